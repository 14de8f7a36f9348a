// Item validators: whether a stored value of an item is one the model description offers and
// its rules allow, the repair of a value that is not, the checks of the public devmode fields,
// and the fallback walk over the private settings (items 35-634) that the default build and
// the merge run.
#pragma once
#include "settings/context/context.h"
#include "item_nup_codes.h"

// Answers of ItemGetValueSelectState.
enum {
    ISEL_NO = 0,  // not offered (value map, option list, Boolean, range)
    ISEL_YES = 1,
    ISEL_DISABLED = 4,  // an option a rule disables
    ISEL_GREYED = 5,    // an option a rule greys out (still valid)
};

// Answers of the four item checks.
enum {
    ICHECK_INVALID = 0,
    ICHECK_VALID = 1,
    ICHECK_NO_CONTROL = 2,  // no item row, or the item has no symbol id
    ICHECK_NO_NODE = 3,     // the description has no node for the item
};

// Merge flags the repair reads (the merge keeps them in the context's work record).
#define ITEM_MERGE_KEEP_DISABLED 0x80000u   // a value a rule only disables is kept
#define ITEM_MERGE_CLAMP_SCALE 0x40000000u  // vdmScaleH/V out of range are clamped

// Modes of the fallback walk and its handlers.
enum { IFALLBACK_DEFAULT = 1, IFALLBACK_CHECK = 2 };

#define IFALLBACK_FIRST 35
#define IFALLBACK_LAST_ROW 615  // the fallback table has rows for 35-615
#define IFALLBACK_LAST 634      // the walk checks 35-634

// A fallback handler: (item id, stored value, item row, the row's default, mode, ctx). In
// check mode it answers 1 for an acceptable value and otherwise writes the default and
// answers 0; in default mode it writes the default and answers 0 (unless its kind says
// otherwise).
typedef INT32 (*ItemFallbackFn)(UINT16 id, LONG_PTR value, ItemDescriptor* row, UINT32 defaultValue, INT32 mode,
                                DriverContext* ctx);

typedef struct _FallbackRow {
    UINT32 itemId;
    ItemFallbackFn handler;  // NULL: the item has no fallback
    UINT32 defaultValue;     // a stored value of the item
} FallbackRow;

VPLX_BEGIN_DECLS
// ---- value tests -------------------------------------------------------------------------------
// The full test of a stored value against a node (0, 1, 4 or 5); for item 92 vdmNUPType it also
// brings items 91 and 92 in line with each other.
INT32 ItemGetValueSelectState(ItemDescriptor* row, UINT16 id, LONG_PTR value, DriverContext* ctx, FeatureNode* node);
// The option-list, Boolean and range tests alone; an option a rule disables is not selectable.
BOOL ItemIsValueSelectable(ItemDescriptor* row, UINT16 id, LONG_PTR value, DriverContext* ctx);
BOOL ItemIsOptionInList(const void* optionList, LONG_PTR optionValue);
// The N-up kind (NUP_KIND_*) of an N-up type code; NUP_KIND_NONE for any other code.
INT32 ItemNupKindFromType(LONG_PTR nupType);
// The first N-up type of a kind (the layout a kind starts with), drawn upright or lying for the
// kinds that have both; NUP_TYPE_NONE for a code that is no kind.
LONG_PTR ItemNupFirstTypeOfKind(LONG_PTR kind, BOOL landscape);
// The N-up kind and type are one choice: when the type is not of the kind, the type becomes the
// kind's first layout in the page's orientation. Every write of the kind runs it (not while
// the administrator locks the N-up kind: the lock gives both).
void ItemTieNupTypeToKind(DriverContext* ctx);

// ---- item checks (0 invalid, 1 valid, 2 no control, 3 no node) ---------------------------------
INT32 ItemValidateAndFix(UINT16 id, LONG_PTR value, DriverContext* ctx);
// The same with the item's row already found (ItemFindById of id; NULL when there is none).
INT32 ItemValidateRowAndFix(ItemDescriptor* row, UINT16 id, LONG_PTR value, DriverContext* ctx);
INT32 ItemCheckValueAllowed(UINT16 id, LONG_PTR value, DriverContext* ctx);
INT32 ItemValidateListValue(UINT16 id, LONG_PTR value, DriverContext* ctx);
INT32 ItemCheckListValue(UINT16 id, LONG_PTR value, DriverContext* ctx);
// A stored value from outside the settings (a script, a tool, an application) written to the
// item only when its type holds it and the item's check accepts it (ItemCheckValueAllowed:
// an item without a control or a node is bound by its type alone). FALSE, nothing written,
// for a value the type cannot hold (a bit item takes 0 and 1), a refused value or a text item.
BOOL ItemSetCheckedValue(DriverContext* ctx, ItemDescriptor* row, LONG_PTR value);
// The item's option value := its description default (0 without one).
void ItemSetDescriptionDefault(DriverContext* ctx, ItemDescriptor* row);

// ---- public fields (1 valid, 0 not) ---------------------------------------------------------------
BOOL ItemIsDefaultSourceValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsOrientationValid(LONG_PTR value, DriverContext* ctx);  // may repair item 7
BOOL ItemIsPaperSizeValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsPrintQualityValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsDuplexValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsColorValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsTTOptionValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsICMMethodValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsICMIntentValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsMediaTypeValid(LONG_PTR value, DriverContext* ctx);
BOOL ItemIsDitherTypeValid(LONG_PTR value, DriverContext* ctx);
// 1-118 or an allowed value of dmPaperSize.
BOOL ItemIsPaperIdValue(LONG_PTR paperId);

// ---- fallback walk --------------------------------------------------------------------------------
// Rows 35-615 in id order, then a row of zeros.
const FallbackRow* ItemGetFallbackTable(void);  // The rows behind ItemFindFallbackRow.
// The row of an id, or NULL outside 35-615.
const FallbackRow* ItemFindFallbackRow(UINT16 id);
// Checks and repairs items 35-634 of the context in id order; an item without a control gets
// its fallback row's handler. Mode 1 (default build) or 2 (check, after a merge).
void ItemFallbackWalk(DEVMODEW* devmode, DriverContext* ctx, INT32 mode);
VPLX_END_DECLS
