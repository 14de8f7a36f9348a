// What the settings and storage code asks of the model's rules: the feature node of an item that
// its rules enable, the paper sizes, the option tests, the action lists and alerts, and the
// sheet, resolution and selectable-value rules. The rules layer (common/rules) implements these
// on top of the settings library. The settings library reaches them through its rule table
// (settings/ctx_seams.h, filled by the session); they are declared here, and not beside their
// code, for the session that fills the table, for storage, and for the devmode files that still
// call some of them directly (the up-calls scripts/link_graph_allowed.txt names). What only the
// layers above ask of the rules is declared beside its code (rules/*.h).
#pragma once
#include "context.h"
#include "description/desc_node_rules.h"
#include "desc_nodes.h"


VPLX_BEGIN_DECLS
// ---- feature nodes of items (the plain lookups: desc_nodes.h) ----------------------------------
// The node the settings code uses for an item: for the free-size width and length (340, 341)
// the node that is not disabled while the free-size type (1019) is 1; else the item's node.
FeatureNode* DescGetNodeForItem(UINT16 itemId, DriverContext* ctx);
FeatureNode* DescFindNodeByNameIndex(UINT16 symbolId, DriverContext* ctx);
RuleSet* DescFindRuleSetByNameIndex(UINT16 symbolId, DriverContext* ctx);

// ---- option tests and actions ----------------------------------------------------------------
// Option value 0 tests the feature itself, any other value that option's own entry.
UINT32 RuleIsOptionDisabled(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleIsOptionGreyed(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionCondition3(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
// Runs the groups whose conditions hold; the page id of the first page entry reached ends the
// walk and is the result, else 0.
UINT16 RuleRunActionList(const ActionGroupEntry* first, DriverContext* ctx);
UINT16 RuleRunNodeActions(const FeatureNode* node, DriverContext* ctx);
// The value of the node's first alert whose condition holds (0: none).
UINT16 RuleGetActiveAlertValue(const FeatureNode* node, DriverContext* ctx);

// ---- papers ----------------------------------------------------------------------------------
// Size (0.1 mm) of the output paper (item 46): the document paper for code 1024, a custom size
// through RuleGetCustomPaperSize in slot mode, any other paper as if it were the document
// paper (item 8 is unchanged afterwards). 0 when the paper is not found.
INT32 DescGetOutputPaperSize(DriverContext* ctx, DescPaperSize* size);
// The stored dmPaperSize value of the first paper option of that size (as DescNextPaperOfSize
// matches) that the output paper item accepts and that is no custom size (256, 384-393); 0
// when none.
INT32 DescFindPaperBySize(DriverContext* ctx, INT16 width, INT16 length, BOOL tolerant);

// ---- sheet, resolution and selectable values -------------------------------------------------
// 1 when the printed sheet lies landscape: with 2-up layouts (and the booklet duplex types)
// a portrait document prints on a landscape sheet and the other way round.
INT32 RuleIsPrintPaperLandscape(DriverContext* ctx);
// The cap to apply to the resolution (mode 0).
UINT16 RuleLimitResolutionForPaper(DriverContext* ctx, INT32 which);
// The selectable values of an item, off values included. Results as RuleCollectSelectableValues.
INT32 RuleListSelectableValues(DriverContext* ctx, UINT16 itemId, INT32 capacity, INT32* values, INT32* count);


VPLX_END_DECLS
