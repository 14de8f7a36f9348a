// The small per-model tables that rules, pages and device queries consult (item_tables.cpp),
// their lookups, the accessors of single private devmode fields, and the fixed switches of this
// build.
#pragma once
#include "settings/context/context.h"
#include "settings/context/context_pages.h"

// ---- small tables -------------------------------------------------------------------------------

// A row of the model's resolution table (TblGetResolutionTable).
typedef struct _ResolutionRow {
    UINT16 id;
    UINT16 xdpi;
    UINT16 ydpi;
} ResolutionRow;

typedef struct _CustomMediaRow {
    UINT16 n, stringId, quotItem, nameItem, charSetItem;
} CustomMediaRow;
typedef struct _CommandItemRow {
    UINT16 commandId, itemId;
} CommandItemRow;
typedef struct _ItemCodePair {
    UINT32 itemId, code;
} ItemCodePair;
typedef struct _CustomSizeLimitRow {
    UINT16 key1, key2, key3, reserved;
    UINT32 maxLength, minLength, maxWidth, minWidth;
    UINT32 maxLength2, minLength2, maxWidth2, minWidth2;
} CustomSizeLimitRow;
static_assert(sizeof(CustomSizeLimitRow) == 40, "CustomSizeLimitRow: 40-byte rows");
typedef struct _IndexSubstitutionRow {
    UINT16 listIndex, replacementIndex, conditionItem;
} IndexSubstitutionRow;
typedef struct _DriverCustomSizeLimits {
    UINT32 nameMask;
    const CustomSizeLimitRow* table;
} DriverCustomSizeLimits;
typedef struct _FinisherRow {
    UINT16 optionItem, code1, code2;
} FinisherRow;
static_assert(sizeof(FinisherRow) == 6, "FinisherRow: 6-byte rows");
#define FINISHER_NO_CODE 0xFFFF
typedef struct _NupRow {
    UINT32 index, pagesPerSheet;
} NupRow;
typedef struct _ItemPlacementRow {
    UINT16 itemId, pageId, controlId;
} ItemPlacementRow;
typedef struct _IndexedValueList {
    UINT16 marker;
    UINT32 count;
    const UINT32* values;
} IndexedValueList;
typedef struct _ControlTextRow {
    UINT16 controlId, value, textId, greyedTextId, tipId;
} ControlTextRow;
static_assert(sizeof(ControlTextRow) == 10, "ControlTextRow: 10-byte rows");
typedef struct _ControlLabelRow {
    UINT16 controlId, label;
} ControlLabelRow;
#define CONTROL_LABEL_FIXED 0xFFFF

#define TBL_INDEXED_LIST_COUNT 13
#define TBL_ITEM_CONTROL_COUNT 11

VPLX_BEGIN_DECLS

// ---- name lookups -------------------------------------------------------------------------------
const ItemPlacementRow* TblFindItemPlacement(UINT16 itemId);

// ---- getters ------------------------------------------------------------------------------------
const CustomMediaRow* TblGetCustomMediaTable(void);
const CommandItemRow* TblGetCommandItemMap(void);
const ResolutionRow* TblGetResolutionTable(void);
// The installed options and the codes they stand for.
const ItemCodePair* TblGetOptionCodeMap(void);
const CustomSizeLimitRow* TblGetCustomSizeLimits(void);
const IndexSubstitutionRow* TblGetIndexSubstitutions(void);        // Used by the pages' apply and the options dialog.
const DriverCustomSizeLimits* TblGetDriverCustomSizeLimits(void);  // Empty in this build.
const FinisherRow* TblFindInstalledFinisher(DriverContext* ctx);
BOOL TblIsFinisherCode(UINT16 code, char kind);
const NupRow* TblGetNupTable(INT32* count);
BOOL TblIsListedOptionCode(UINT32 code);
// The device-code lists of the bidi answer decoding, by number (1-9 and 1-6); NULL for another
// number. Used by the bidi answer decoding (bidi_codes).
const ItemCodePair* TblGetBidiCodeList(int n);       // 1-9
const ItemCodePair* TblGetBidiCodeModelList(int n);  // 1-6
// No caller in the driver: kept for the interface.
const UINT32* TblGetAutoPaperGroups(void);  // The list TblIsPaperInAutoGroup walks.
// The item placement rows behind TblFindItemPlacement, and their count.
const ItemPlacementRow* TblGetItemControlTable(void);
INT32 TblGetItemControlCount(void);
const FeatureModuleRow* TblGetFeatureModules(INT32* count);

// ---- further operations ---------------------------------------------------------------------------
BOOL TblIsPaperInAutoGroup(DriverContext* ctx, UINT32 paper);
BOOL TblIsValueInIndexedList(UINT32 index, UINT32 value);
const IndexedValueList* TblGetIndexedValueList(UINT32 index);
BOOL TblSubDialogMarksChanged(UINT16 pageId);
void ItemSet1StepOptionNum(UINT16 itemId, UINT32 deviceCode, INT32* state, DriverContext* ctx);
BOOL ItemSetDefaultOther(DriverContext* ctx);
void UtilEmptyHook(LONG_PTR value, DriverContext* ctx);  // Does nothing.
INT32 CtxGetModuleComputedValue(DriverContext* ctx, UINT16 id);
// Text and tip ids of a control for a value (the greyed text when the state bits say so).
UINT16 TblGetControlTextId(const ControlRow* control, UINT16 value);
UINT16 TblGetControlTipId(const ControlRow* control, UINT16 value);
void CtxSetControlLabelId(DriverContext* ctx, const ControlRow* control);
void CtxClearControlLabelId(DriverContext* ctx);

// ---- build switches -----------------------------------------------------------------------------
#define TBL_FEATURE_BITMAP 0xD94u

// Bits of the feature bitmap (TblTestFeatureBit) that the code reads.
enum {
    FEATURE_BIT_SERVER_ROAD_A = 0,             // sync from the print server through the other module
    FEATURE_BIT_SETTINGS_SWITCH = 1,           // the registry switch of the function-enable flags
    FEATURE_BIT_LATIN1_TEXT = 2,               // the text filter passes the whole Latin-1 range
    FEATURE_BIT_AUTO_OUTPUT_PAPER = 4,         // the job start picks the output paper itself
    FEATURE_BIT_SERVER_SYNC = 7,               // sync from the print server, mutex around install work
    FEATURE_BIT_TINT_BLOCK = 8,                // the tint-block plug-in
    FEATURE_BIT_UI_CONTROL_PLUGINS = 10,       // the user-interface control plug-ins
    FEATURE_BIT_CUSTOM_MEDIA_QUERY = 11,       // the device query may ask for custom media
    FEATURE_BIT_CUSTOM_PAPER = 12,             // custom paper items in setting files and device answers
    FEATURE_BIT_FREE_SIZE_TRAY_OVERRIDE = 15,  // the model tray-override list of the free-size page
    FEATURE_BIT_NO_BIDI = 37,                  // no bidirectional device query at all
};

// Switched features (TblIsFeatureEnabled) that the code asks for.
enum {
    FEATURE_AUTHENTICATION = 0,      // the authentication fields of a job
    FEATURE_PRINT_NOTIFICATION = 1,  // the print-notification module and its capabilities
    FEATURE_LOCK = 2,                // the administrator lock items
    FEATURE_CUSTOM_PAPER = 5,        // custom paper items
    FEATURE_TINT_BLOCK = 3,          // the tint-block plug-in and its capability record
};
BOOL TblTestFeatureBit(UINT n);
BOOL TblIsFeatureEnabled(DriverContext* ctx, UINT n, LONG_PTR ignored);
// The build's switch table: 1 for switch 1 (the one-time preset refresh), 0 for every other n.
BOOL TblIsBuildSwitchOn(UINT n);
// The user-code file and provider switch: 0, off in this build.
INT32 TblSwitchOff(void);
// The job-credential switch: 1, on in this build.
INT32 TblSwitchOn(void);
VPLX_END_DECLS
