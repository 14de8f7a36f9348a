// Constant data of the driver: the model record, the message table, the small per-model tables
// that rules, pages and device queries consult, their lookups, the accessors of single private
// devmode fields, and the fixed switches of this build.
#pragma once
#include "settings/context.h"
#include "settings/ui_services.h"

// ---- ModelInfo ------------------------------------------------------------------------------

typedef union _ModelInfoSlot {
    UINT64 number;
    LPCWSTR text;
    const void* pointer;
} ModelInfoSlot;

#define MODEL_INFO_SLOTS 65
struct _ModelInfo {
    ModelInfoSlot slot[MODEL_INFO_SLOTS];
};
static_assert(sizeof(ModelInfo) == 65 * 8, "ModelInfo: 65 slots of 64 bits");

enum {
    MI_SPEC_VERSION = 0, MI_DRIVER_VERSION = 1, MI_SETTINGS_INI = 2, MI_OUTPUT_LIBRARY = 3,
    MI_DEFAULT_FIELDS = 4, MI_MAX_COPIES = 5, MI_ROTATION = 8, MI_DEFAULT_RESOLUTION = 9,
    MI_DEF_ORIENTATION = 11, MI_DEF_PAPER_SIZE = 12, MI_DEF_PAPER_LENGTH = 13, MI_DEF_PAPER_WIDTH = 14,
    MI_DEF_SCALE = 15, MI_DEF_COPIES = 16, MI_DEF_SOURCE = 17, MI_DEF_PRINT_QUALITY = 18, MI_DEF_COLOR = 19,
    MI_DEF_DUPLEX = 20, MI_DEF_YRESOLUTION = 21, MI_DEF_TTOPTION = 22, MI_DEF_COLLATE = 23,
    MI_DEF_FORM_NAME = 24, MI_SCALE_MIN = 29, MI_SCALE_MAX = 30, MI_COPIES_MIN = 31, MI_COPIES_MAX = 32,
    MI_MODEL_TAG = 33, MI_DEVMODE_VERSION = 35, MI_MODEL_CODE = 36, MI_SUB_MODEL = 37,
    MI_FALLBACK_RES_W = 38, MI_FALLBACK_RES_H = 39, MI_FALLBACK_LANGUAGE = 40, MI_FALLBACK_DSP_LANGUAGE = 41,
    MI_FALLBACK_DSP_UNIT = 42, MI_FALLBACK_EXT_PRINT_AREA = 44, MI_CDC_VERSION = 47, MI_VPJL_VERSION = 48,
    MI_DEFAULT_DRIVER_NAME = 49, MI_MODEL_INI = 51, MI_EXC_LIBRARY = 53, MI_STATUS_LIBRARY = 55,
    MI_DRIVER_VERSION_TEXT = 57, MI_SETTING_FILE_VERSION = 58, MI_CUSTOM_WIDTH_MIN = 59,
    MI_CUSTOM_WIDTH_MAX = 60, MI_CUSTOM_LENGTH_MIN = 61, MI_CUSTOM_LENGTH_MAX = 62, MI_INSTALLER_INI = 63,
    MI_MODEL_TABLE = 64,
};

typedef struct _ModelTableRow {
    LPCWSTR name;
    UINT16 field1;
    UINT16 field2;
    UINT32 field3;
    UINT32 variantBits;
} ModelTableRow;

typedef struct _ModelTable {
    UINT64 count;
    const ModelTableRow* rows;
} ModelTable;

// The message table's rows (settings/tables/message_table.h).
typedef struct _MessageRow MessageRow;

// ---- small tables -------------------------------------------------------------------------------

typedef struct _CustomMediaRow { UINT16 n, stringId, quotItem, nameItem, charSetItem; } CustomMediaRow;
typedef struct _CommandItemRow { UINT16 commandId, itemId; } CommandItemRow;
typedef struct _ItemCodePair { UINT32 itemId, code; } ItemCodePair;
typedef struct _CustomSizeLimitRow {
    UINT16 key1, key2, key3, reserved;
    UINT32 maxLength, minLength, maxWidth, minWidth;
    UINT32 maxLength2, minLength2, maxWidth2, minWidth2;
} CustomSizeLimitRow;
static_assert(sizeof(CustomSizeLimitRow) == 40, "CustomSizeLimitRow: 40-byte rows");
typedef struct _IndexSubstitutionRow { UINT16 listIndex, replacementIndex, conditionItem; } IndexSubstitutionRow;
typedef struct _DriverCustomSizeLimits { UINT32 nameMask; const CustomSizeLimitRow* table; } DriverCustomSizeLimits;
typedef struct _FinisherRow { UINT16 optionItem, code1, code2; } FinisherRow;
static_assert(sizeof(FinisherRow) == 6, "FinisherRow: 6-byte rows");
#define FINISHER_NO_CODE 0xFFFF
typedef struct _NupRow { UINT32 index, pagesPerSheet; } NupRow;
typedef struct _ItemPlacementRow { UINT16 itemId, pageId, controlId; } ItemPlacementRow;
typedef struct _IndexedValueList { UINT16 marker; UINT32 count; const UINT32* values; } IndexedValueList;
typedef struct _ControlTextRow { UINT16 controlId, value, textId, greyedTextId, tipId; } ControlTextRow;
static_assert(sizeof(ControlTextRow) == 10, "ControlTextRow: 10-byte rows");
typedef struct _ControlLabelRow { UINT16 controlId, label; } ControlLabelRow;
#define CONTROL_LABEL_FIXED 0xFFFF

// Item size of an owner-drawn list or combo control (0 or less: the control's own size).
typedef struct _ControlItemSizeRow { UINT16 controlId; INT16 width, height; } ControlItemSizeRow;
static_assert(sizeof(ControlItemSizeRow) == 6, "ControlItemSizeRow: 6-byte rows");

// Layout of an option picture, keyed by its bitmap id.
typedef struct _PictureLayoutRow {
    UINT16 bitmapId;
    UINT16 overlayId;           // bitmap drawn over it, 0 none
    INT16 dx, dy;               // offset of the overlay
    INT32 flags;
    INT32 reserved;
    INT32 kind;                 // PICTURE_LAYOUT_*
    INT32 value;
} PictureLayoutRow;
static_assert(sizeof(PictureLayoutRow) == 24, "PictureLayoutRow: 24-byte rows");
#define PICTURE_LAYOUT_KEY_COLOUR 3   // value: the key background colour (COLORREF)
// Drawing flags of a row: the picture's centre at the centre of its control (half the control's
// width and height, less half the picture's own).
#define PICTURE_LAYOUT_CENTRED 0x50
// Drawing flag of a row: a base picture, which fixes the size of the composition.
#define PICTURE_LAYOUT_BASE 0x2

// A clickable region of the printer picture. It applies while its condition item's option
// value is 1 (no item: always) and its compare item's option value equals the compare value
// (no item: always); each shift whose item's option value is 1 moves the rectangle.
typedef struct _PictureRegionShift { UINT16 itemId; INT32 dx, dy; } PictureRegionShift;
typedef struct _PictureRegion {
    UINT32 modelCode;           // not compared
    RECT rect;                  // picture coordinates
    UINT16 conditionItem;
    UINT16 value;               // the option the region selects (0 ends the table)
    UINT16 compareItem;
    INT32 compareValue;
    const PictureRegionShift* shifts;   // ended by item 0, or NULL
} PictureRegion;

#define TBL_INDEXED_LIST_COUNT 13
#define TBL_ITEM_CONTROL_COUNT 11

VPLX_BEGIN_DECLS
// ---- the template's tables ----------------------------------------------------------------------
const ModelInfo* TblGetModelInfo(void);
// Reads of a context's (or, for NULL, the template's) ModelInfo.
UINT32 MiGetNumber(DriverContext* ctx, int slot);
LPCWSTR MiGetText(DriverContext* ctx, int slot);

// ---- name lookups -------------------------------------------------------------------------------
LPCWSTR ItemGetKeyName(DriverContext* ctx, UINT16 itemId);
// The message table: its row count and a row by index (NULL out of range).
INT32 CtxMessageCount(DriverContext* ctx);
const MessageRow* CtxGetMessageRow(DriverContext* ctx, INT32 index);
const MessageRow* CtxFindMessageById(DriverContext* ctx, UINT16 messageId);
const MessageRow* CtxFindMessageByName(DriverContext* ctx, const char* name);
const ItemPlacementRow* TblFindItemPlacement(UINT16 itemId);

// ---- getters ------------------------------------------------------------------------------------
const CustomMediaRow* TblGetCustomMediaTable(void);
const CommandItemRow* TblGetCommandItemMap(void);
const ResolutionRow* TblGetResolutionTable(void);
// The installed options and the codes they stand for.
const ItemCodePair* TblGetOptionCodeMap(void);
const CustomSizeLimitRow* TblGetCustomSizeLimits(void);
const IndexSubstitutionRow* TblGetIndexSubstitutions(void);  // Used by the pages' apply and the options dialog.
const DriverCustomSizeLimits* TblGetDriverCustomSizeLimits(void);  // Empty in this build.
const FinisherRow* TblFindInstalledFinisher(DriverContext* ctx);
BOOL TblIsFinisherCode(UINT16 code, char kind);
const NupRow* TblGetNupTable(INT32* count);
BOOL TblIsListedOptionCode(UINT32 code);
// The device-code lists of the bidi answer decoding, by number (1-9 and 1-6); NULL for another
// number. Used by the bidi answer decoding (bidi_codes).
const ItemCodePair* TblGetBidiCodeList(int n);        // 1-9
const ItemCodePair* TblGetBidiCodeModelList(int n);   // 1-6
// No caller in the driver: kept for the interface.
const UINT32* TblGetAutoPaperGroups(void);  // The list TblIsPaperInAutoGroup walks.
// The item placement rows behind TblFindItemPlacement, and their count.
const ItemPlacementRow* TblGetItemControlTable(void);
INT32 TblGetItemControlCount(void);
const FeatureModuleRow* TblGetFeatureModules(INT32* count);
const ControlItemSizeRow* TblGetControlItemSizes(void);  // The rows behind TblFindControlItemSize.
const ControlItemSizeRow* TblFindControlItemSize(UINT16 controlId);
const PictureLayoutRow* TblGetPictureLayouts(void);
INT32 TblFindPictureLayoutIndex(UINT16 bitmapId);   // -1 when the bitmap has no row
const PictureRegion* TblGetPictureHitRegions2007(UINT32 ignoredModelCode);
const PictureRegion* TblGetPictureHitRegions2066(UINT32 ignoredModelCode);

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
    FEATURE_BIT_SERVER_ROAD_A = 0,          // sync from the print server through the other module
    FEATURE_BIT_SETTINGS_SWITCH = 1,        // the registry switch of the function-enable flags
    FEATURE_BIT_LATIN1_TEXT = 2,            // the text filter passes the whole Latin-1 range
    FEATURE_BIT_AUTO_OUTPUT_PAPER = 4,      // the job start picks the output paper itself
    FEATURE_BIT_SERVER_SYNC = 7,            // sync from the print server, mutex around install work
    FEATURE_BIT_TINT_BLOCK = 8,             // the tint-block plug-in
    FEATURE_BIT_UI_CONTROL_PLUGINS = 10,    // the user-interface control plug-ins
    FEATURE_BIT_CUSTOM_MEDIA_QUERY = 11,    // the device query may ask for custom media
    FEATURE_BIT_CUSTOM_PAPER = 12,          // custom paper items in setting files and device answers
    FEATURE_BIT_FREE_SIZE_TRAY_OVERRIDE = 15,   // the model tray-override list of the free-size page
    FEATURE_BIT_NO_BIDI = 37,               // no bidirectional device query at all
};

// Switched features (TblIsFeatureEnabled) that the code asks for.
enum {
    FEATURE_AUTHENTICATION = 0,     // the authentication fields of a job
    FEATURE_PRINT_NOTIFICATION = 1, // the print-notification module and its capabilities
    FEATURE_LOCK = 2,               // the administrator lock items
    FEATURE_CUSTOM_PAPER = 5,       // custom paper items
    FEATURE_TINT_BLOCK = 3,         // the tint-block plug-in and its capability record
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
