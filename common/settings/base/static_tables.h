// Constant data of the driver: the model record (ModelInfo, read through MiGetNumber and
// MiGetText) and the message table's lookups.
#pragma once
#include "context_record.h"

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
    MI_SPEC_VERSION = 0,
    MI_DRIVER_VERSION = 1,
    MI_SETTINGS_INI = 2,
    MI_OUTPUT_LIBRARY = 3,
    MI_DEFAULT_FIELDS = 4,
    MI_MAX_COPIES = 5,
    MI_ROTATION = 8,
    MI_DEFAULT_RESOLUTION = 9,
    MI_DEF_ORIENTATION = 11,
    MI_DEF_PAPER_SIZE = 12,
    MI_DEF_PAPER_LENGTH = 13,
    MI_DEF_PAPER_WIDTH = 14,
    MI_DEF_SCALE = 15,
    MI_DEF_COPIES = 16,
    MI_DEF_SOURCE = 17,
    MI_DEF_PRINT_QUALITY = 18,
    MI_DEF_COLOR = 19,
    MI_DEF_DUPLEX = 20,
    MI_DEF_YRESOLUTION = 21,
    MI_DEF_TTOPTION = 22,
    MI_DEF_COLLATE = 23,
    MI_DEF_FORM_NAME = 24,
    MI_SCALE_MIN = 29,
    MI_SCALE_MAX = 30,
    MI_COPIES_MIN = 31,
    MI_COPIES_MAX = 32,
    MI_MODEL_TAG = 33,
    MI_DEVMODE_VERSION = 35,
    MI_MODEL_CODE = 36,
    MI_SUB_MODEL = 37,
    MI_FALLBACK_RES_W = 38,
    MI_FALLBACK_RES_H = 39,
    MI_FALLBACK_LANGUAGE = 40,
    MI_FALLBACK_DSP_LANGUAGE = 41,
    MI_FALLBACK_DSP_UNIT = 42,
    MI_FALLBACK_EXT_PRINT_AREA = 44,
    MI_CDC_VERSION = 47,
    MI_VPJL_VERSION = 48,
    MI_DEFAULT_DRIVER_NAME = 49,
    MI_MODEL_INI = 51,
    MI_EXC_LIBRARY = 53,
    MI_STATUS_LIBRARY = 55,
    MI_DRIVER_VERSION_TEXT = 57,
    MI_SETTING_FILE_VERSION = 58,
    MI_CUSTOM_WIDTH_MIN = 59,
    MI_CUSTOM_WIDTH_MAX = 60,
    MI_CUSTOM_LENGTH_MIN = 61,
    MI_CUSTOM_LENGTH_MAX = 62,
    MI_INSTALLER_INI = 63,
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

VPLX_BEGIN_DECLS
// ---- the template's tables ----------------------------------------------------------------------
const ModelInfo* TblGetModelInfo(void);
// Reads of a context's (or, for NULL, the template's) ModelInfo.
UINT32 MiGetNumber(DriverContext* ctx, int slot);
LPCWSTR MiGetText(DriverContext* ctx, int slot);
// The message table: its row count and a row by index (NULL out of range).
INT32 CtxMessageCount(DriverContext* ctx);
const MessageRow* CtxGetMessageRow(DriverContext* ctx, INT32 index);
const MessageRow* CtxFindMessageById(DriverContext* ctx, UINT16 messageId);
const MessageRow* CtxFindMessageByName(DriverContext* ctx, const char* name);
VPLX_END_DECLS
