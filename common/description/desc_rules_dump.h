// Readable text of the rule and template records of a parse state, and of single condition
// programs. Each function returns a new NUL-terminated text (free it with DescFreeBlock), or
// NULL when memory runs out.
#pragma once
#include "desc_rules.h"
#include "desc_text.h"

VPLX_BEGIN_DECLS
// Command strings, Judges (postfix and as read), rule lists, rule sets and template trees.
char* DescDumpRuleRecords(const DescParseState* state);
// The ops without the end op, separated by blanks: items as NAME@id (or @id), constants in
// decimal, operators by their text; for example "VPD_PrintQuality@14 1200 ==".
char* DescFormatProgramPostfix(const ConditionProgram* program);
// The expression a valid program computes, fully parenthesised except the outermost pair, for
// example "(VPD_PrintQuality@14 == 1200) && VPD_IDC_EDIT_CHOICE_DUPLEX@58"; NULL when the
// program is not valid.
char* DescFormatProgramInfix(const ConditionProgram* program);
VPLX_END_DECLS

// The postfix text of DescFormatProgramPostfix appended to t (nothing for no program), for a
// dump that holds many programs: no text of its own is made for each.
void DescPutProgramPostfix(DescText* t, const ConditionProgram* program);
