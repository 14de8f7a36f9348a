// Status 16, the current watermark: its record (kind, placement, text and font, image path,
// tile and hidden patterns, two-plane printing) checked and saved as the current watermark
// entry of the user settings file, and read back from that entry. Both work between a devmode
// history push and a pop with restore, so the working settings never change: only the stored
// entry does.
#include "api_status_int.h"
#include "api_status_ids.h"
#include <string.h>
#include "api_checks.h"
#include "api_model.h"
#include "api_tables.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/stamp_list.h"
#include "settings/items/item_blocks.h"

#define WM(field) API_RECORD_OFFSET(ApiWatermarkRecord, field)
#define WM_BYTES(field) API_RECORD_FIELD_BYTES(ApiWatermarkRecord, field)
enum {
    WM_OFF_KIND = WM(kind),
    WM_OFF_POSI = WM(position),
    WM_OFF_OPAQUE = WM(opaque),
    WM_OFF_PAGE = WM(firstPageOnly),
    WM_OFF_STYLE = WM(fontStyle),
    WM_OFF_EFFECT = WM(effect),
    WM_OFF_COLOR = WM(colorCode),
    WM_OFF_DENSITY = WM(density),
    WM_OFF_SIZE = WM(size),
    WM_OFF_ANGLE = WM(angle),
    WM_OFF_TEXT = WM(text),
    WM_TEXT_BYTES = WM_BYTES(text),
    WM_OFF_FONT = WM(fontName),
    WM_FONT_BYTES = WM_BYTES(fontName),
    WM_OFF_IMAGE = WM(imagePath),
    WM_IMAGE_BYTES = WM_BYTES(imagePath),
    WM_OFF_PITCH = WM(linePitch),
    WM_OFF_TEXT_PATTERN = WM(textPattern),
    WM_OFF_TILE_PATTERN = WM(tilePattern),
    WM_OFF_TILE_COLOR = WM(tileColorCode),
    WM_OFF_TILE_DENSITY = WM(tileDensity),
    WM_OFF_TILE_MASK = WM(tileMask),
    WM_OFF_FLAGS = WM(flags),
    WM_OFF_HIDDEN = WM(hiddenPattern),
    WM_OFF_RESERVED = WM(reserved2),
    WM_OFF_TWO_PLANE = WM(twoPlanePrint),
    WM_OFF_ORDER = WM(order),
    WM_KIND_TEXT = 1,
    WM_KIND_IMAGE = 2,
    WM_KIND_OVERLAY = 3,
    WM_KIND_SELVANT = 128,
    WM_CURRENT = 256,
};

static BOOL InSet(UINT32 v, const UINT32* set, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (set[i] == v) return TRUE;
    return FALSE;
}

static BOOL CapsListHas(DriverContext* ctx, UINT32 caps, UINT32 value)
{
    return ApiStatusCapsListHas(ctx, caps, value) != 0;
}

static void SetColor(DriverContext* ctx, UINT32 code, UINT16 item, UINT16 red)
{
    ItemSetStoredValueById(ctx, item, (LONG_PTR)code, NULL);
    const ApiColorRow* c = code < 7 ? ApiFindColorRow(code) : NULL;
    if (!c) return;
    ItemSetStoredValueById(ctx, red, c->red, NULL);
    ItemSetStoredValueById(ctx, (UINT16)(red + 1), c->green, NULL);
    ItemSetStoredValueById(ctx, (UINT16)(red + 2), c->blue, NULL);
}

static BOOL FieldNonEmpty(const BYTE* r, UINT32 off) { return r[off] != 0; }

static BOOL FontOk(DriverContext* ctx, const BYTE* r)
{
    char face[WM_FONT_BYTES + 1];
    UINT32 n = RecTextLength(r, WM_OFF_FONT, WM_FONT_BYTES);
    memcpy(face, r + WM_OFF_FONT, n);
    face[n] = 0;
    return n && ApiIsFontInstalled(ctx, face);
}

static BOOL ImageOk(DriverContext* ctx, UINT32 kind, const BYTE* r)
{
    char path[WM_IMAGE_BYTES + 1];
    UINT32 n = RecTextLength(r, WM_OFF_IMAGE, WM_IMAGE_BYTES);
    memcpy(path, r + WM_OFF_IMAGE, n);
    path[n] = 0;
    return n && ApiCheckWatermarkImage(ctx, (INT32)kind, path);
}

// A text stamp printed in two planes is black: its colour is neither checked nor kept. Only a
// record that asks for two-plane printing, on a model that offers it, loses its colour; a record
// of version 3 without it keeps the colour it gives.
static BOOL TwoPlaneChosen(const BYTE* r, BOOL twoPlaneText) { return twoPlaneText && RecU32(r, WM_OFF_TWO_PLANE) == 1; }

// Checks the record: 1, or -1 with the handler's own last error where it has one.
static INT32 CheckStamp(DriverContext* ctx, const BYTE* r, UINT32 version, UINT32 kind, BOOL textKind, BOOL twoPlaneText,
                        BOOL twoPlaneImage)
{
    static const UINT32 positions[] = {0, 1, 2, 4, 8, 16, 32, 64, 65, 66, 68, 72, 80, 96};
    UINT32 posi = RecU32(r, WM_OFF_POSI);
    if ((kind == WM_KIND_IMAGE || textKind) && !InSet(posi, positions, sizeof positions / sizeof positions[0])) return -1;
    if ((kind == WM_KIND_TEXT || kind == WM_KIND_IMAGE || kind == WM_KIND_OVERLAY || textKind) &&
        RecU32(r, WM_OFF_OPAQUE) > 1)
        return -1;
    if (RecU32(r, WM_OFF_PAGE) > 1) return -1;
    UINT32 size = RecU32(r, WM_OFF_SIZE);
    if (textKind) {
        UINT32 color = RecU32(r, WM_OFF_COLOR);
        if (RecU32(r, WM_OFF_STYLE) > 3 || RecU32(r, WM_OFF_EFFECT) > 4) return -1;
        if (kind == WM_KIND_SELVANT ? (color != 0 && color != 4 && color != 5)
                                    : !TwoPlaneChosen(r, twoPlaneText) && color > 7)
            return -1;
        if (RecU32(r, WM_OFF_DENSITY) > 100 || size < 6 || size > 999 || RecU32(r, WM_OFF_ANGLE) >= 360) return -1;
        if (kind == WM_KIND_TEXT && !FieldNonEmpty(r, WM_OFF_TEXT)) return -1;
        if (!FontOk(ctx, r)) return ApiStatusSetError(ctx, API_ERR_NO_FONT), -1;
        if (posi != 0 && posi != 64 && RecU32(r, WM_OFF_ANGLE) != 0) return -1;
    }
    if (kind == WM_KIND_IMAGE && (size < 30 || size > 999)) return -1;
    if ((kind == WM_KIND_IMAGE || kind == WM_KIND_OVERLAY) && !ImageOk(ctx, kind, r))
        return ApiStatusSetError(ctx, API_ERR_NO_FILE), -1;
    if (kind == WM_KIND_SELVANT && RecTextLength(r, WM_OFF_IMAGE, WM_IMAGE_BYTES) > 32) return -1;
    if (kind == WM_KIND_SELVANT && textKind &&
        (RecU32(r, WM_OFF_PITCH) >= 1000 || RecU32(r, WM_OFF_TEXT_PATTERN) > 10 || RecU32(r, WM_OFF_TILE_PATTERN) > 10 ||
         RecU32(r, WM_OFF_TILE_COLOR) > 7 || RecU32(r, WM_OFF_TILE_DENSITY) > 100 || RecU32(r, WM_OFF_TILE_MASK) > 10))
        return -1;
    if (kind == WM_KIND_SELVANT && RecU32(r, WM_OFF_HIDDEN) > 7) return -1;
    if (version >= 3 && (kind == WM_KIND_TEXT || kind == WM_KIND_IMAGE)) {
        BOOL twoPlane = kind == WM_KIND_TEXT ? twoPlaneText : twoPlaneImage;
        if (twoPlane && RecU32(r, WM_OFF_TWO_PLANE) > 1) return -1;
        INT32 order = ApiStatusCaps(ctx, 78);
        if (order != -1 && order != 0 && RecU32(r, WM_OFF_ORDER) > 1) return -1;
    }
    return 1;
}

INT32 ApiStatusSetStamp(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 version = RecU32(r, 0) > 3 ? 3 : RecU32(r, 0);
    if (!ApiStatusVersionGate(API_STATUS_STAMP, version)) return -1;
    UINT32 kind = RecU32(r, WM_OFF_KIND);
    if (kind > 3 && kind != WM_KIND_SELVANT) return -1;
    if (kind == WM_KIND_SELVANT && (ApiGetCurrentVersion() < 3 || version < 2 || !ApiFuncBit0(ctx))) return -1;
    BOOL textKind = kind == WM_KIND_TEXT || (kind == WM_KIND_SELVANT && FieldNonEmpty(r, WM_OFF_TEXT));
    BOOL twoPlaneText = version >= 3 && kind == WM_KIND_TEXT && CapsListHas(ctx, 77, 1);
    BOOL twoPlaneImage = version >= 3 && kind == WM_KIND_IMAGE && CapsListHas(ctx, 77, 2);
    if (CheckStamp(ctx, r, version, kind, textKind, twoPlaneText, twoPlaneImage) != 1) return -1;

    if (!CtxPushDevmodeHistory(ctx)) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    ItemDescriptor* text = ItemFindById(ctx, ITEM_wdmWmChar);
    ItemDescriptor* image = ItemFindById(ctx, ITEM_wdmWmImage);
    if (text) ItemSetString(ctx, text, TEXT(""));
    if (image) ItemSetString(ctx, image, TEXT(""));
    ItemSetStoredValueById(ctx, ITEM_vdmWmKind, (LONG_PTR)kind, NULL);
    if (textKind) ItemSetStoredValueById(ctx, ITEM_wdmWmUnit, 0, NULL);
    if (kind == WM_KIND_IMAGE || textKind)
        ItemSetStoredValueById(ctx, ITEM_wdmWmPosi, (LONG_PTR)RecU32(r, WM_OFF_POSI), NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmWmOpaque, (LONG_PTR)RecU32(r, WM_OFF_OPAQUE), NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmWmPage, (LONG_PTR)RecU32(r, WM_OFF_PAGE), NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmWmStartPage, 1, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmWmEndPage, 1, NULL);
    if (textKind) {
        ItemSetStoredValueById(ctx, ITEM_wdmWmFontStyle, (LONG_PTR)RecU32(r, WM_OFF_STYLE), NULL);
        ItemSetStoredValueById(ctx, ITEM_wdmWmEffect, (LONG_PTR)RecU32(r, WM_OFF_EFFECT), NULL);
        SetColor(ctx, TwoPlaneChosen(r, twoPlaneText) ? 0 : RecU32(r, WM_OFF_COLOR), ITEM_wdmWmColor, ITEM_wdmWmColorR);
        ItemSetStoredValueById(ctx, ITEM_wdmWmDensity, (LONG_PTR)RecU32(r, WM_OFF_DENSITY), NULL);
        ItemSetStoredValueById(ctx, ITEM_wdmWmFontPoint, (LONG_PTR)RecU32(r, WM_OFF_SIZE), NULL);
        ItemSetStoredValueById(ctx, ITEM_wdmWmAngle, (LONG_PTR)RecU32(r, WM_OFF_ANGLE), NULL);
        ApiItemSetTextField(ctx, ITEM_wdmWmChar, r, WM_OFF_TEXT, WM_TEXT_BYTES);
        ApiItemSetTextField(ctx, ITEM_wdmWmFontName, r, WM_OFF_FONT, WM_FONT_BYTES);
    } else if (kind == WM_KIND_IMAGE) {
        ItemSetStoredValueById(ctx, ITEM_wdmWmFontScale, (LONG_PTR)RecU32(r, WM_OFF_SIZE), NULL);
    }
    if (kind == WM_KIND_IMAGE || kind == WM_KIND_OVERLAY || kind == WM_KIND_SELVANT)
        ApiItemSetTextField(ctx, ITEM_wdmWmImage, r, WM_OFF_IMAGE, WM_IMAGE_BYTES);
    if (kind == WM_KIND_SELVANT) {
        if (textKind) {
            ItemSetStoredValueById(ctx, ITEM_wdmWmLinePitch, (LONG_PTR)RecU32(r, WM_OFF_PITCH), NULL);
            ItemSetStoredValueById(ctx, ITEM_wdmWmTextPattern, (LONG_PTR)RecU32(r, WM_OFF_TEXT_PATTERN), NULL);
            ItemSetStoredValueById(ctx, ITEM_wdmWmTilePattern, (LONG_PTR)RecU32(r, WM_OFF_TILE_PATTERN), NULL);
            SetColor(ctx, RecU32(r, WM_OFF_TILE_COLOR), ITEM_wdmWmTileColor, ITEM_wdmWmTileColorR);
            ItemSetStoredValueById(ctx, ITEM_wdmWmTileDensity, (LONG_PTR)RecU32(r, WM_OFF_TILE_DENSITY), NULL);
            ItemSetStoredValueById(ctx, ITEM_wdmWmTileMask, (LONG_PTR)RecU32(r, WM_OFF_TILE_MASK), NULL);
            ItemSetStoredValueById(ctx, ITEM_wdmWmTileRotate, (RecU32(r, WM_OFF_FLAGS) & 1) ? 2 : 0, NULL);
        }
        ApiItemSetTextField(ctx, ITEM_wdmWmChar, r, WM_OFF_TEXT, WM_TEXT_BYTES);
        ItemSetStoredValueById(ctx, ITEM_wdmWmSecretPattern, (LONG_PTR)RecU32(r, WM_OFF_HIDDEN), NULL);
    }
    if (version >= 3) {
        if (twoPlaneText || twoPlaneImage)
            ItemSetStoredValueById(ctx, ITEM_wdmWMPrinterStamp2PlanePrint, (LONG_PTR)RecU32(r, WM_OFF_TWO_PLANE), NULL);
        INT32 order = ApiStatusCaps(ctx, 78);
        if (order != -1 && order != 0)
            ItemSetStoredValueById(ctx, ITEM_wdmWMFuncSelectOrder, (LONG_PTR)RecU32(r, WM_OFF_ORDER), NULL);
    }
    INT32 saved = UsetSaveStampIndex(ctx, WM_CURRENT);
    CtxPopDevmodeHistory(ctx, TRUE);
    return saved ? 1 : -1;
}

static UINT32 Value(DriverContext* ctx, UINT16 item) { return (UINT32)ItemGetStoredValueById(ctx, item, NULL); }

static void PutText(DriverContext* ctx, UINT16 item, BYTE* r, UINT32 off, UINT32 size)
{
    char text[WM_IMAGE_BYTES + 1];
    ApiItemGetText(ctx, item, text, size < sizeof text ? size : sizeof text);
    RecPutText(r, off, size, text);
}

INT32 ApiStatusGetStamp(DriverContext* ctx, UINT32 id, BYTE* r, UINT32 version)
{
    INT32 size = ApiStatusVersionedSize(ctx, id, version);
    if (size < 0) return -1;
    if (!r) return size;
    if (!ApiHasApiStampSlot(ctx)) return ApiStatusSetError(ctx, API_ERR_NO_STAMP_SLOT), -1;
    UINT32 fields = version ? version : 1;
    if (!CtxPushDevmodeHistory(ctx)) return ApiStatusSetError(ctx, API_ERR_GENERAL), -1;
    ItemDescriptor* text = ItemFindById(ctx, ITEM_wdmWmChar);
    ItemDescriptor* image = ItemFindById(ctx, ITEM_wdmWmImage);
    if (text) ItemSetString(ctx, text, TEXT(""));
    if (image) ItemSetString(ctx, image, TEXT(""));
    UsetLoadStampIndex(ctx, WM_CURRENT);
    UINT32 kind = Value(ctx, ITEM_vdmWmKind);
    INT32 result = size;
    if (kind == WM_KIND_SELVANT && fields < 2) {
        ApiStatusSetError(ctx, API_ERR_BAD_VERSION);
        result = -1;
    } else {
        BOOL textKind = kind == WM_KIND_TEXT || kind == WM_KIND_SELVANT;
        RecPutU32(r, WM_OFF_KIND, kind);
        RecPutU32(r, WM_OFF_POSI, Value(ctx, ITEM_wdmWmPosi));
        RecPutU32(r, WM_OFF_OPAQUE, Value(ctx, ITEM_wdmWmOpaque));
        RecPutU32(r, WM_OFF_PAGE, Value(ctx, ITEM_wdmWmPage));
        RecPutU32(r, WM_OFF_STYLE, Value(ctx, ITEM_wdmWmFontStyle));
        RecPutU32(r, WM_OFF_EFFECT, Value(ctx, ITEM_wdmWmEffect));
        RecPutU32(r, WM_OFF_COLOR, Value(ctx, ITEM_wdmWmColor));
        RecPutU32(r, WM_OFF_DENSITY, Value(ctx, ITEM_wdmWmDensity));
        RecPutU32(r, WM_OFF_SIZE, Value(ctx, kind == WM_KIND_IMAGE ? ITEM_wdmWmFontScale : ITEM_wdmWmFontPoint));
        RecPutU32(r, WM_OFF_ANGLE, Value(ctx, ITEM_wdmWmAngle));
        memset(r + WM_OFF_TEXT, 0, WM_TEXT_BYTES + WM_FONT_BYTES + WM_IMAGE_BYTES);
        if (textKind) {
            PutText(ctx, ITEM_wdmWmChar, r, WM_OFF_TEXT, WM_TEXT_BYTES);
            PutText(ctx, ITEM_wdmWmFontName, r, WM_OFF_FONT, WM_FONT_BYTES);
        }
        if (kind == WM_KIND_IMAGE || kind == WM_KIND_OVERLAY || kind == WM_KIND_SELVANT)
            PutText(ctx, ITEM_wdmWmImage, r, WM_OFF_IMAGE, WM_IMAGE_BYTES);
        if (fields >= 2) {
            static const UINT16 tail[] = {ITEM_wdmWmLinePitch, ITEM_wdmWmTextPattern, ITEM_wdmWmTilePattern,
                                          ITEM_wdmWmTileColor, ITEM_wdmWmTileDensity, ITEM_wdmWmTileMask};
            for (UINT32 i = 0; i < 6; i++) RecPutU32(r, WM_OFF_PITCH + 4 * i, Value(ctx, tail[i]));
            RecPutU32(r, WM_OFF_FLAGS, Value(ctx, ITEM_wdmWmTileRotate) == 2 ? 1 : 0);
            RecPutU32(r, WM_OFF_HIDDEN, Value(ctx, ITEM_wdmWmSecretPattern));
            memset(r + WM_OFF_RESERVED, 0, 8);
        }
        if (fields >= 3) {
            RecPutU32(r, WM_OFF_TWO_PLANE, Value(ctx, ITEM_wdmWMPrinterStamp2PlanePrint));
            RecPutU32(r, WM_OFF_ORDER, Value(ctx, ITEM_wdmWMFuncSelectOrder));
        }
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return result;
}
