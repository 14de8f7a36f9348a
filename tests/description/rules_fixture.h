// Test support of the rule and template tests: the driver's own name tables, a small table of
// property pages and dialog controls, the alert messages (each message name is also a symbol
// whose id is the message id), and helpers to compile a condition and to read a program.
#pragma once
#include <vector>
#include "desc_fixture.h"
#include "description/desc_rules.h"
#include "description/desc_rules_dump.h"
#include "description/desc_templates.h"

// Pages of the fixture: VPD_IDD_PRESET 101, VPD_IDD_BASIC 102, VPD_IDD_EDIT 103,
// VPD_IDD_FINISH 104. A page holds the control symbols named after it (VPD_IDD_FINISH the
// VPD_IDC_FINISH_... controls); a control's dialog id is its symbol id + 20000.
extern const DescRuleLookup kFixtureRuleLookup;

class RulesTest : public DescTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Compiles an expression as the value of a Judge line would be compiled.
struct Compiled {
    bool compiled;  // the compiler gave a program
    bool valid;     // and the validator accepts it
    std::string postfix;
};
Compiled CompileExpression(DescParseState* state, const std::string& expression);
std::string Postfix(const ConditionOp* program);
std::string Infix(const ConditionOp* program);

// Runs a program on a stack machine with the evaluator's arities ("!" pops one value and
// pushes one, the other operators pop two) and the given item values; the end op pops the
// result. False when a pop finds no value.
bool RunBalanced(const ConditionOp* program, UINT32 (*itemValue)(UINT16 itemId, void* user), void* user, UINT32* result);

// List entries of a rule list line, in order.
template <typename T> std::vector<const T*> Entries(const DescRuleList* list)
{
    std::vector<const T*> out;
    for (const T* e = list ? (const T*)list->first : nullptr; e; e = e->next) out.push_back(e);
    return out;
}
