// The capability items of the application interface: what one enabled queue can do, asked by a
// 32-bit id. Besides the per-id answers there are three special ids: 0 (the bitmap of the
// status ids the handle supports), API_CAPS_ALL (every capability at once in one record the
// library allocates, see api_allcaps.h) and API_CAPS_FREE_ALL (give that record back).
//
// The per-id answers come from one static table of rows (api_caps_rows.cpp): an id, the item it
// is about, the kind of answer and the handler. Most rows share a handler by kind (a flag of
// availability or offer, a list of selectable or enabled values, their names, a numeric range);
// the rest have handlers of their own (api_caps_special.cpp). Every answer is computed from the
// queue's description and rules for the handle's current settings; a handler that changes a
// setting for a while (a snapshot, a history push, a temporary value) puts it back on every
// path, so that only capability 18 leaves the settings changed.
//
// Answer conventions: flags and numbers are returned; lists answer their number of entries with
// a NULL buffer and fill the buffer (u32 values, or fixed-width ANSI names) and answer the same
// number with one; -1 means the answer cannot be given, 0 not offered or empty.
// VPLXDrvGetCaps holds the machine-wide named mutex for the whole query; the nested queries of
// handlers (ApiCapsGet) do not take it again.
#pragma once
#include "api_entry.h"
#include "api_predicates.h"

#define API_CAPS_ALL 0x80000001u
#define API_CAPS_FREE_ALL 0x80000002u
#define API_CAPS_COLOR_MACHINE 0x30000u
// Name widths of the name lists (bytes per entry, NUL included).
#define API_CAPS_TRAY_NAME 24
#define API_CAPS_NAME 64
#define API_CAPS_LONG_NAME 260

typedef struct _ApiCapsRow ApiCapsRow;
// (context, handle, row, buffer or NULL) -> the answer.
typedef INT32 (*ApiCapsHandlerFn)(DriverContext* ctx, ApiHandle handle, const ApiCapsRow* row, void* buffer);

// Kinds of answer of the shared handlers.
enum {
    API_CAPS_SPECIAL = 0,       // the row's own handler
    API_CAPS_AVAILABLE,         // 1 when the item has a description node of a known type
    API_CAPS_OFFERED,           // 1 when the item is offered (arg: flags 1, or 3 = and not greyed)
    API_CAPS_SELECTABLE,        // the values that can be chosen now
    API_CAPS_ENABLED,           // the item's list values no rule disables
    API_CAPS_SELECTABLE_NAMES,  // names of the selectable values (arg: width, arg2: lister)
    API_CAPS_ENABLED_NAMES,     // names of the enabled values (arg: width, arg2: mode)
    API_CAPS_RANGE_MAX,         // the numeric range's maximum (arg: unit, below)
    API_CAPS_RANGE_MIN,
    API_CAPS_TEXT_LIMIT,  // the longest text the item's node allows
};
// Units of the ranges: device dots at 1200 dpi shown in 0.1 mm; the low 16 bits of the number
// (0xFFFF without a record); the number as it is.
enum { API_CAPS_UNIT_DOTS = 0, API_CAPS_UNIT_LOW16 = 1, API_CAPS_UNIT_RAW = 2 };
// The listers of the selectable names.
enum { API_CAPS_LIST_TRAYS = 0, API_CAPS_LIST_ITEM = 1, API_CAPS_LIST_OPTIONS = 2 };
// The longest list a capability answers.
#define API_CAPS_MAX_LIST 4096

struct _ApiCapsRow {
    UINT32 id;
    UINT16 item;  // the item the answer is about (0 none); the gate tests it
    BYTE kind;
    BYTE gated;  // the item must be shown on the context's pages, else the answer is 0
    UINT16 arg, arg2;
    ApiCapsHandlerFn handler;  // API_CAPS_SPECIAL rows
};

VPLX_BEGIN_DECLS
// The export's work: the machine-wide mutex around ApiCapsGet.
INT32 ApiGetCaps(ApiHandle handle, UINT32 id, void* buffer);
// The dispatcher: -1 for handle 0; id 0 the supported bitmap; API_CAPS_ALL a new record's
// address (0 when it cannot be made, last error 100); API_CAPS_FREE_ALL frees the record at
// `buffer` (1, also for NULL; 0 for an address that is no live record, which is left alone);
// an id the handle does not enable 0; else the row's handler.
INT32 ApiCapsGet(ApiHandle handle, UINT32 id, void* buffer);
// Capability 0: 32 bytes below version 6, else 64; NULL answers the size. The bit of each status
// id 1 .. low limit and 257 .. high limit of the current version that the handle enables.
INT32 ApiCapsSupportedBitmap(ApiHandle handle, void* buffer);
// The handler of a row of a shared kind (0 for API_CAPS_SPECIAL rows).
INT32 ApiCapsRunShared(DriverContext* ctx, const ApiCapsRow* row, void* buffer);
// The row of an id in the handler table, or NULL.
const ApiCapsRow* ApiCapsFindHandlerRow(UINT32 id);
const ApiCapsRow* ApiCapsHandlerTable(INT32* count);

// ---- listers the handlers share (the description predicates: api_predicates.h) ---------------
// Selectable values (u32) of the item: the count with NULL; -1 when the rules cannot answer.
// For vdmOutputTrayID a leading 0 (automatic) and the nonzero values; {0} alone when fewer
// than two of those remain.
INT32 ApiCapsSelectableValues(DriverContext* ctx, UINT32* buffer, UINT16 item);
// The stored codes of the item's options no rule disables, widened to u32; -1 without a list.
INT32 ApiCapsEnabledValues(DriverContext* ctx, UINT32* buffer, UINT16 item);
// The adapters of the listers (API_CAPS_LIST_*): the 16-bit codes (NULL counts) and the wide
// names of width characters; the lister's count, -1 when it fails.
INT32 ApiCapsCodeList(DriverContext* ctx, INT32 lister, UINT16 item, UINT16* out, INT32 capacity);
// An UTF-16 text into an ANSI field of `width` bytes, zero-padded; a text that does not fit is
// cut to width - 1 bytes. FALSE when the conversion fails.
BOOL ApiCapsToAnsiField(LPCWSTR text, char* field, INT32 width);
VPLX_END_DECLS
