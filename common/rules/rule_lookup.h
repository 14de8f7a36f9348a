// The lookups in the bound description image of a driver context that ask the rules: the node
// of an item that passes the rule tests, the node the settings code uses for an item, the paper
// sizes through the custom-size rules, the condition items' mapping. The plain lookups (an
// item's node, type, default and options, papers, fonts) are the settings library's:
// settings/items/item_nodes.h, which this header brings along.
#pragma once
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"

// Tests of DescGetActiveNode.
#define DESC_TEST_DISABLED 0x1
#define DESC_TEST_GREYED 0x2

// The rule tests the active-node lookup asks: whether an option of a rule set is disabled or
// greyed under the context's current settings (non-zero: it is). By default they are the rule
// evaluator's (RuleOptionIsDisabledRec, RuleOptionIsGreyedRec); tests may put others in place.
// A member left NULL counts every option as passing that test.
typedef struct _RuleActiveNodeTests {
    INT32 (*optionIsDisabled)(DriverContext* ctx, const RuleSet* rules, UINT16 option);
    INT32 (*optionIsGreyed)(DriverContext* ctx, const RuleSet* rules, UINT16 option);
} RuleActiveNodeTests;

VPLX_BEGIN_DECLS
// Test seam.
void RuleSetActiveNodeTests(const RuleActiveNodeTests* tests);  // NULL restores the evaluator's tests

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

// The option-support item an installed-option item maps onto for the mapped condition lists
// (10014-10045 -> 244-275, 10046-10077 -> 276-307, 10078-10109 -> 308-339, 10290-10321 ->
// 412-443, 10322-10353 -> 479-510); 0 for an id without a mapping.
UINT16 RuleMapConditionItem(UINT16 itemId);

// After a trial change of the settings: dmPrintQuality held to the paper's resolution cap,
// DM_PRINTQUALITY set, the resolution items from dmPrintQuality, the source and destination
// paper items (no swap), then the action list of every item's node. Always 0.
INT32 RuleResyncPaperAfterChange(DriverContext* ctx);
// The node the settings code uses for an item: for the free-size width and length (340, 341)
// the node that is not disabled while the free-size type (1019) is 1; else the item's node.
FeatureNode* DescGetNodeForItem(UINT16 itemId, DriverContext* ctx);
VPLX_END_DECLS
