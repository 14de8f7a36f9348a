// The pictures' tables (res_pictures.cpp): the item sizes of owner-drawn list controls, the
// layouts of the option pictures and the clickable regions of the printer picture.
#pragma once
#include "settings/context/context.h"

// Item size of an owner-drawn list or combo control (0 or less: the control's own size).
typedef struct _ControlItemSizeRow {
    UINT16 controlId;
    INT16 width, height;
} ControlItemSizeRow;
static_assert(sizeof(ControlItemSizeRow) == 6, "ControlItemSizeRow: 6-byte rows");

// Layout of an option picture, keyed by its bitmap id.
typedef struct _PictureLayoutRow {
    UINT16 bitmapId;
    UINT16 overlayId;  // bitmap drawn over it, 0 none
    INT16 dx, dy;      // offset of the overlay
    INT32 flags;
    INT32 reserved;
    INT32 kind;  // PICTURE_LAYOUT_*
    INT32 value;
} PictureLayoutRow;
static_assert(sizeof(PictureLayoutRow) == 24, "PictureLayoutRow: 24-byte rows");
#define PICTURE_LAYOUT_KEY_COLOUR 3  // value: the key background colour (COLORREF)
// Drawing flags of a row: the picture's centre at the centre of its control (half the control's
// width and height, less half the picture's own).
#define PICTURE_LAYOUT_CENTRED 0x50
// Drawing flag of a row: a base picture, which fixes the size of the composition.
#define PICTURE_LAYOUT_BASE 0x2

// A clickable region of the printer picture. It applies while its condition item's option
// value is 1 (no item: always) and its compare item's option value equals the compare value
// (no item: always); each shift whose item's option value is 1 moves the rectangle.
typedef struct _PictureRegionShift {
    UINT16 itemId;
    INT32 dx, dy;
} PictureRegionShift;
typedef struct _PictureRegion {
    UINT32 modelCode;  // not compared
    RECT rect;         // picture coordinates
    UINT16 conditionItem;
    UINT16 value;  // the option the region selects (0 ends the table)
    UINT16 compareItem;
    INT32 compareValue;
    const PictureRegionShift* shifts;  // ended by item 0, or NULL
} PictureRegion;

VPLX_BEGIN_DECLS
const ControlItemSizeRow* TblGetControlItemSizes(void);  // The rows behind TblFindControlItemSize.
const ControlItemSizeRow* TblFindControlItemSize(UINT16 controlId);
const PictureLayoutRow* TblGetPictureLayouts(void);
INT32 TblFindPictureLayoutIndex(UINT16 bitmapId);  // -1 when the bitmap has no row
const PictureRegion* TblGetPictureHitRegions2007(UINT32 ignoredModelCode);
const PictureRegion* TblGetPictureHitRegions2066(UINT32 ignoredModelCode);
VPLX_END_DECLS
