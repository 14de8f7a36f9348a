// What the settings code asks of the model's rules and of the description bound to a context:
// the feature node of an item with its type, default and options, the paper sizes and
// printable areas, the option tests, the action lists, the value stack of the evaluator and
// the sheet and resolution rules. The rules layer (common/rules) implements these on top of
// the settings library; they are declared here so that settings reads no header of that
// layer and includes between the two run one way.
#pragma once
#include "context.h"
#include "description/desc_node_rules.h"

// Paper width and length (0.1 mm for paper sizes, device dots for printable areas).
typedef struct _DescPaperSize {
    INT32 width;
    INT32 length;
} DescPaperSize;

// One row of the device-font and cartridge lists.
typedef struct _DescFontRow {
    UINT16 id;          // low 16 bits of the entry's id
    UINT16 reserved;
    WCHAR name[32];
} DescFontRow;

// One TrueType face and the device font printed in its place.
typedef struct _DescFontSubstitutionRow {
    WCHAR trueTypeName[32];
    WCHAR deviceName[32];
} DescFontSubstitutionRow;

static_assert(sizeof(DescFontRow) == 68 && offsetof(DescFontRow, name) == 4, "DescFontRow");
static_assert(sizeof(DescFontSubstitutionRow) == 128, "DescFontSubstitutionRow");

VPLX_BEGIN_DECLS
// ---- the rules' record of a context ------------------------------------------------------------
// Makes the context's rule record (empty, no value stack yet): 0 on success (also when it has
// one), -1 for the template, a context without a work record or no memory.
INT32 RuleCreateState(DriverContext* ctx);
// Frees the record with its value stack; nothing for a context without one.
void RuleFreeState(DriverContext* ctx);

// ---- the evaluator's value stack -------------------------------------------------------------
// Allocates the context's value stack (depth 0) in its rule record: 0 on success, -1 without a
// rule record or when there is no memory.
INT32 RuleAllocValueStack(DriverContext* ctx);
void RuleFreeValueStack(DriverContext* ctx);

// ---- feature nodes of items ------------------------------------------------------------------
FeatureNode* DescFindFeatureNode(UINT16 itemId, DriverContext* ctx);
// The type word without the Identity and TypeUnknown flags; 0 without a node.
UINT16 DescGetFeatureType(UINT16 itemId, DriverContext* ctx);
UINT16 DescGetFeatureTypeRaw(UINT16 itemId, DriverContext* ctx);
#if VPLX_BUILD_GR
// The graphics library's form: the type word reduced to its low byte, so that every member of
// the PickOne family (1, 0x101, 0x201, 0x401) and their flagged forms answer 1; 0 without a node.
UINT16 DescGetFeatureTypeLow(UINT16 itemId, DriverContext* ctx);
#endif
// The default value: the option value at the default index (list kinds), the Boolean, numeric
// or string default; 0 without a node or value, or for a default index past the options.
INT32 DescGetFeatureDefault(UINT16 itemId, DriverContext* ctx);
// The node's value (first option for the list kinds); for a node of the PickOne family the
// default index goes to *defaultIndex (when given).
void* DescGetOptionList(UINT16 itemId, DriverContext* ctx, INT16* defaultIndex);
// -1 without a node; 0 for Boolean, Numeric and String nodes; else the number of options.
INT32 DescGetOptionCount(UINT16 itemId, DriverContext* ctx);
// The node the settings code uses for an item: for the free-size width and length (340, 341)
// the node that is not disabled while the free-size type (1019) is 1; else the item's node.
FeatureNode* DescGetNodeForItem(UINT16 itemId, DriverContext* ctx);
// The "UIResDLLName" text of the image, or NULL.
LPCWSTR DescGetUiResDllName(DriverContext* ctx);
// The description node the settings code uses for the item in that row of the context's item
// table; NULL for a row outside the table or an item without a node.
FeatureNode* DescGetNodeByItemRow(DriverContext* ctx, INT32 row);
// The first node of each item that has no slot in the image's header, from one walk of the node
// list: a walk over every row of the item table finds those items here instead of walking the
// list once for each. `complete` is FALSE when the image has more such items than the record
// holds.
#define DESC_UNSLOTTED_ITEMS 32
typedef struct _DescUnslottedNodes {
    UINT count;
    BOOL complete;
    UINT16 ids[DESC_UNSLOTTED_ITEMS];
    FeatureNode* first[DESC_UNSLOTTED_ITEMS];
} DescUnslottedNodes;
void DescCollectUnslottedNodes(DriverContext* ctx, DescUnslottedNodes* out);
// DescGetNodeByItemRow's answers for rows [first, first + count) into nodes[0..count), the record
// (of the same context's image) used for the items without a slot; the rows outside the table
// get NULL.
void DescGetNodesByItemRows(DriverContext* ctx, INT32 first, INT32 count, const DescUnslottedNodes* unslotted,
                            FeatureNode** nodes);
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
// Printable area of the paper option with value paperValue (low 16 bits) at the context's
// resolution (item 38) and orientation (item 7): 1 with both outputs filled, else 0. An entry
// only for the other orientation gives the rectangle with the axes exchanged.
INT32 DescGetPrintableArea(DriverContext* ctx, RECT* area, DescPaperSize* size, UINT32 paperValue);
// Size (0.1 mm) of the paper selected by an item (0: the paper feature's own item), exchanged
// for landscape (item 7 stored as 2): 1 when the paper option was found.
INT32 DescGetPaperSize(DriverContext* ctx, DescPaperSize* size, UINT16 itemId);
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

// ---- font lists of the description -------------------------------------------------------------
// New arrays of rows (global memory, the caller frees them with GlobalFree); *count (when
// given) receives the number of rows (0 with no array) for the two font lists, and is written
// only when an array is made for the substitutions. NULL without an image or rows. The font-table store seeds a queue's
// lists from these.
DescFontRow* DescListDeviceFonts(DriverContext* ctx, INT32* count);
DescFontRow* DescListFontCartridges(DriverContext* ctx, INT32* count);
DescFontSubstitutionRow* DescListFontSubstitutions(DriverContext* ctx, INT32* count);

VPLX_END_DECLS
