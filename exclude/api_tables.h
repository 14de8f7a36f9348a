// The small static tables of the application interface: the status-to-item table, the stamp
// kinds, the colours, the load-share groups, the tray slots, the per-object colour items and
// the bidi module's error map.
#pragma once
#include "settings/context/context.h"

typedef struct _ApiStatusItemRow {
    UINT32 statusId;
    UINT16 itemId;
    UINT32 kind;
} ApiStatusItemRow;

typedef struct _ApiColorRow {
    BYTE code, red, green, blue;
} ApiColorRow;

// A load-share group: its group, its kind and whether a queue's rules refused its value.
typedef struct _ApiLoadShareRow {
    UINT32 group, kind, marked;
} ApiLoadShareRow;

typedef struct _ApiObjectColorRow {
    UINT16 pageId, controlId, item, textItem, lineItem, imageItem;
} ApiObjectColorRow;

typedef struct _ApiBidiErrorRow {
    INT32 bidiCode, apiCode;
} ApiBidiErrorRow;

#define API_STATUS_ITEM_ROWS 16
#define API_PLANE_ROWS 4
#define API_COLOR_ROWS 7
#define API_LOAD_SHARE_ROWS 6
#define API_TRAY_SLOTS 32
#define API_OBJECT_COLOR_ROWS 17

VPLX_BEGIN_DECLS
const ApiStatusItemRow* ApiGetStatusItemTable(void);  // no caller: kept for the interface
// The item of a status id (0 for an id not in the table); the row into *row when given.
UINT16 ApiStatusIdToItem(UINT32 statusId, const ApiStatusItemRow** row);
const UINT32* ApiGetPlaneTable(void);
const ApiColorRow* ApiGetColorTable(void);  // no caller: kept for the interface
// The row whose code is the low byte of the argument, or NULL.
const ApiColorRow* ApiFindColorRow(UINT32 code);
const INT32* ApiGetTraySlotTable(void);
// The item of the per-object colour table for the object kind (0 text, 1 line, 2 image):
// the first row whose item is the given one; other kinds and other items unchanged.
UINT16 ApiMapItemByObject(DriverContext* ctx, UINT16 item, INT32 kind);
// With vdmAdjustMode 1 the per-object item of vdmAdjustObject's kind; else the item itself.
UINT16 ApiMapItemForAdjustObject(DriverContext* ctx, UINT16 item);
// The API code of a bidi module's error code (200 for a code not in the table).
INT32 ApiMapBidiError(INT32 bidiCode, const ApiBidiErrorRow* table);

// The load-share groups as a queue's rules see them. The marks belong to one queue: every
// refresh clears them and marks again for that queue, so a group one queue refused does not
// stay refused for the next. The table is process-wide; the caller keeps one refresh at a time.
const ApiLoadShareRow* ApiGetLoadShareTable(void);
// The vdmLoadShare value of a row's kind (0 when none).
INT32 ApiLoadShareValue(UINT32 kind);
// Marks the rows whose value's condition evaluates to 0 for the context; returns 6.
INT32 ApiRefreshLoadShareTable(DriverContext* ctx);
// Condition seam of the refresh: (context, item, value) -> 1 holds, 0 fails, -1 no condition.
typedef INT32 (*ApiItemConditionFn)(DriverContext* ctx, UINT16 item, INT32 value);
ApiItemConditionFn ApiSetItemConditionFn(ApiItemConditionFn fn);
VPLX_END_DECLS
