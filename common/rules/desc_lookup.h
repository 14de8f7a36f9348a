// Lookups in the bound description image of a driver context: the feature node of a settings
// item (one indexed read for the item ids with a header slot, a walk of the node list for the
// others), its type, default, options and option count, the node whose rules let it be used,
// printable areas and paper sizes of papers, papers by size, the font lists and the language
// resource library's name. Every operation takes the context and only reads its image; a
// context without an image, or an item without a node, gives the neutral answer (NULL, 0 or -1)
// and leaves out-parameters untouched unless said otherwise.
#pragma once
#include "description/desc_image.h"
#include "settings/context.h"
#include "settings/rule_services.h"

// Tests of DescGetActiveNode.
#define DESC_TEST_DISABLED 0x1
#define DESC_TEST_GREYED 0x2

// The rule tests the active-node lookup asks: whether an option of a rule set is disabled or
// greyed under the context's current settings (non-zero: it is). By default they are the rule
// evaluator's (RuleOptionIsDisabledRec, RuleOptionIsGreyedRec); tests may put others in place.
// A member left NULL counts every option as passing that test.
typedef struct _DescRuleTests {
    INT32 (*optionIsDisabled)(DriverContext* ctx, const RuleSet* rules, UINT16 option);
    INT32 (*optionIsGreyed)(DriverContext* ctx, const RuleSet* rules, UINT16 option);
} DescRuleTests;

VPLX_BEGIN_DECLS
// Test seam.
void DescSetRuleTests(const DescRuleTests* tests);  // NULL restores the evaluator's tests

// Number of records of a list linked through their first field (0 for NULL).
INT32 DescListLength(const void* first);

// The first node of the item that passes the requested tests (DESC_TEST_*): the item's own
// node, else the first base node of the list with that item id that passes; NULL when none.
FeatureNode* DescGetActiveNode(UINT16 itemId, DriverContext* ctx, UINT32 tests);


// Size (0.1 mm) of the document paper: a custom-size paper (256, 384-393, 448) through
// RuleGetCustomPaperSize in devmode mode, any other through DescGetPaperSize. 0 without an
// image or a paper feature.
INT32 DescGetInputPaperSize(DriverContext* ctx, DescPaperSize* size);
// Size (0.1 mm) of a custom-size paper; always 1, the size written when given.
// Mode 1 (the devmode's view): with DM_PAPERSIZE set and a document paper other than 256, the
// built-in size is filled and the paper's free-size section loaded into items 915-919, which
// give the size; else, while item 85 marks an over-size custom paper, the slot's built-in
// size; else the devmode's dmPaperWidth and dmPaperLength. Exchanged for landscape.
// Mode 0 (the slots' view): paper 448 from its built-in slot, any other from its free-size
// section; never exchanged.
INT32 RuleGetCustomPaperSize(DriverContext* ctx, DescPaperSize* size, LONG_PTR paperId, INT32 mode);
// The next paper option after `after` (NULL: from the first) whose size matches width x
// length in either orientation: exactly, or when tolerant with the given size up to 1.7 mm
// larger than the option's, never smaller. NULL when none is left.
const PaperOptionRecord* DescNextPaperOfSize(DriverContext* ctx, const PaperOptionRecord* after, INT16 width,
                                             INT16 length, BOOL tolerant);

// The option-support item an installed-option item maps onto for the mapped condition lists
// (10014-10045 -> 244-275, 10046-10077 -> 276-307, 10078-10109 -> 308-339, 10290-10321 ->
// 412-443, 10322-10353 -> 479-510); 0 for an id without a mapping.
UINT16 RuleMapConditionItem(UINT16 itemId);

// After a trial change of the settings: dmPrintQuality held to the paper's resolution cap,
// DM_PRINTQUALITY set, the resolution items from dmPrintQuality, the source and destination
// paper items (no swap), then the action list of every item's node. Always 0.
INT32 RuleResyncPaperAfterChange(DriverContext* ctx);
VPLX_END_DECLS
