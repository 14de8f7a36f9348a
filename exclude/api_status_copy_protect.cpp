// Status 55, copy protection: the guard pattern and the protective text pattern of a page, with
// its font, placement (one position or repeated over the page), colour and outline or white
// background, checked against the rules and written, and read back.
#include "api_status_int.h"
#include <string.h>
#include "api_checks.h"

#define CP(field) API_RECORD_OFFSET(ApiCopyProtectRecord, field)
#define CP_BYTES(field) API_RECORD_FIELD_BYTES(ApiCopyProtectRecord, field)
enum {
    CP_SIZE = sizeof(ApiCopyProtectRecord),
    CP_OFF_MODE = CP(mode),
    CP_OFF_COLOR = CP(color),
    CP_OFF_DENSITY = CP(density),
    CP_OFF_MASK = CP(tileMask),
    CP_OFF_SWITCH_PATTERN = CP(switchPattern),
    CP_OFF_TEXT = CP(text),
    CP_TEXT_BYTES = CP_BYTES(text),
    CP_OFF_FONT = CP(fontName),
    CP_FONT_BYTES = CP_BYTES(fontName),
    CP_OFF_SIZE = CP(fontSize),
    CP_OFF_STYLE = CP(fontStyle),
    CP_OFF_ANGLE = CP(angle),
    CP_OFF_POSI = CP(position),
    CP_OFF_PITCH = CP(linePitch),
    CP_OFF_REVERSED = CP(reversed),
    CP_OFF_EDGE = CP(edge),
    CP_REPEAT = 64,
    CP_EDGE_OUTLINE = 3,
    CP_EDGE_WHITE = 255,
    CP_TEXT_CHARS = 64,
};

static LONG_PTR Stored(DriverContext* ctx, UINT16 item) { return ItemGetStoredValueById(ctx, item, NULL); }
static void Put(DriverContext* ctx, UINT16 item, LONG_PTR v) { ItemSetStoredValueById(ctx, item, v, NULL); }
static UINT32 V(const BYTE* r, UINT32 off) { return RecU32(r, off); }

static INT32 Check(DriverContext* ctx, const BYTE* r, UINT32 mode)
{
    if (mode == 2) {
        if (!ApiStatusAccepted(ctx, ITEM_vdmCopyProtectColor, V(r, CP_OFF_COLOR)) ||
            !ApiStatusAccepted(ctx, ITEM_vdmCopyProtectDensity, V(r, CP_OFF_DENSITY)) ||
            (V(r, CP_OFF_MASK) && !ApiStatusAccepted(ctx, ITEM_vdmCopyProtectTileMask, V(r, CP_OFF_MASK))) ||
            V(r, CP_OFF_SWITCH_PATTERN) > 1)
            return -1;
    }
    if (RecTextLength(r, CP_OFF_TEXT, CP_TEXT_BYTES) > CP_TEXT_CHARS) return -1;
    char face[CP_FONT_BYTES + 1];
    UINT32 n = RecTextLength(r, CP_OFF_FONT, CP_FONT_BYTES);
    memcpy(face, r + CP_OFF_FONT, n);
    face[n] = 0;
    if (!n || n >= CP_FONT_BYTES || !ApiIsFontInstalled(ctx, face)) return ApiStatusSetError(ctx, API_ERR_NO_FONT), -1;
    if (!ApiStatusAccepted(ctx, ITEM_vdmCopyProtectFontPoint, V(r, CP_OFF_SIZE)) ||
        !ApiStatusAccepted(ctx, ITEM_vdmCopyProtectFontStyle, V(r, CP_OFF_STYLE)))
        return -1;
    UINT32 posi = V(r, CP_OFF_POSI);
    BOOL repeat = posi == CP_REPEAT;
    if (!repeat && !ApiStatusAccepted(ctx, ITEM_vdmCopyProtectPosi, posi)) return -1;
    if (repeat && (!ApiStatusAccepted(ctx, ITEM_vdmCopyProtectLinePitch, V(r, CP_OFF_PITCH)) || V(r, CP_OFF_REVERSED) > 1))
        return -1;
    if ((repeat || posi == 0) && !ApiStatusAccepted(ctx, ITEM_vdmCopyProtectAngle, V(r, CP_OFF_ANGLE))) return -1;
    UINT32 edge = V(r, CP_OFF_EDGE);
    return edge == 0 || edge == CP_EDGE_OUTLINE || edge == CP_EDGE_WHITE ? 1 : -1;
}

INT32 ApiStatusSetCopyProtect(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 mode = V(r, CP_OFF_MODE);
    if (mode == 0) return Put(ctx, ITEM_vdmFuncSelectCopyProtect, 0), 1;
    if (mode > 3) return -1;
    if (mode >= 2 && Check(ctx, r, mode) != 1) return -1;
    Put(ctx, ITEM_vdmFuncSelectCopyProtect, 1);
    ItemDescriptor* text = ItemFindById(ctx, ITEM_vdmCopyProtectChar);
    if (mode == 1) {
        Put(ctx, ITEM_vdmCopyProtectFuncSelectCopyGuard, 1);
        if (text) ItemSetString(ctx, text, TEXT(""));
        return 1;
    }
    Put(ctx, ITEM_vdmCopyProtectFuncSelectCopyGuard, mode == 3 ? 1 : 0);
    if (mode == 2) {
        Put(ctx, ITEM_vdmCopyProtectColor, V(r, CP_OFF_COLOR));
        Put(ctx, ITEM_vdmCopyProtectDensity, V(r, CP_OFF_DENSITY));
        Put(ctx, ITEM_vdmCopyProtectFuncSelectMaskPattern, V(r, CP_OFF_MASK) ? 1 : 0);
        if (V(r, CP_OFF_MASK)) Put(ctx, ITEM_vdmCopyProtectTileMask, V(r, CP_OFF_MASK));
        Put(ctx, ITEM_vdmCopyProtectFuncSelectSwitchPattern, V(r, CP_OFF_SWITCH_PATTERN));
    }
    UINT32 posi = V(r, CP_OFF_POSI), edge = V(r, CP_OFF_EDGE);
    BOOL repeat = posi == CP_REPEAT;
    if (repeat) {
        Put(ctx, ITEM_vdmCopyProtectFuncSelectRepeat, 1);
        Put(ctx, ITEM_vdmCopyProtectFuncSelectReverse, V(r, CP_OFF_REVERSED));
        Put(ctx, ITEM_vdmCopyProtectLinePitch, V(r, CP_OFF_PITCH));
    } else {
        Put(ctx, ITEM_vdmCopyProtectPosi, posi);
        Put(ctx, ITEM_vdmCopyProtectFuncSelectRepeat, 0);
    }
    Put(ctx, ITEM_vdmCopyProtectAngle, repeat || posi == 0 ? V(r, CP_OFF_ANGLE) : 0);
    Put(ctx, ITEM_vdmCopyProtectFuncSelectOutline, edge == CP_EDGE_OUTLINE ? 1 : 0);
    Put(ctx, ITEM_vdmCopyProtectFuncSelectWhiteBackground, edge == CP_EDGE_WHITE ? 1 : 0);
    ApiItemSetTextField(ctx, ITEM_vdmCopyProtectChar, r, CP_OFF_TEXT, CP_TEXT_BYTES);
    ApiItemSetTextField(ctx, ITEM_vdmCopyProtectFontName, r, CP_OFF_FONT, CP_FONT_BYTES);
    Put(ctx, ITEM_vdmCopyProtectFontPoint, V(r, CP_OFF_SIZE));
    Put(ctx, ITEM_vdmCopyProtectFontStyle, V(r, CP_OFF_STYLE));
    return 1;
}

INT32 ApiStatusVerifyCopyProtect(DriverContext* ctx, UINT32, BYTE* r, BYTE*, INT32)
{
    UINT32 mode = V(r, CP_OFF_MODE);
    if (mode == 0) return Stored(ctx, ITEM_vdmFuncSelectCopyProtect) ? -1 : 1;
    if (!Stored(ctx, ITEM_vdmFuncSelectCopyProtect)) return -1;
    char text[CP_TEXT_BYTES + 1];
    ApiItemGetText(ctx, ITEM_vdmCopyProtectChar, text, sizeof text);
    if (mode == 1) return Stored(ctx, ITEM_vdmCopyProtectFuncSelectCopyGuard) && !text[0] ? 1 : -1;
    if ((Stored(ctx, ITEM_vdmCopyProtectFuncSelectCopyGuard) != 0) != (mode == 3)) return -1;
    UINT32 n = RecTextLength(r, CP_OFF_TEXT, CP_TEXT_BYTES);
    return strlen(text) == n && memcmp(text, r + CP_OFF_TEXT, n) == 0 ? 1 : -1;
}

INT32 ApiStatusGetCopyProtect(DriverContext* ctx, UINT32, BYTE* r, UINT32)
{
    INT32 c = ApiStatusCaps(ctx, 84);
    if (c == -1 || c == 0) return -1;
    if (!r) return CP_SIZE;
    char text[CP_TEXT_BYTES + 1];
    ApiItemGetText(ctx, ITEM_vdmCopyProtectChar, text, sizeof text);
    BOOL guard = Stored(ctx, ITEM_vdmCopyProtectFuncSelectCopyGuard) != 0, hasText = text[0] != 0;
    UINT32 mode = !Stored(ctx, ITEM_vdmFuncSelectCopyProtect) ? 0 : guard ? (hasText ? 3 : 1) : hasText ? 2 : 0;
    RecPutU32(r, CP_OFF_MODE, mode);
    RecPutU32(r, CP_OFF_COLOR, (UINT32)Stored(ctx, ITEM_vdmCopyProtectColor));
    RecPutU32(r, CP_OFF_DENSITY, (UINT32)Stored(ctx, ITEM_vdmCopyProtectDensity));
    RecPutU32(r, CP_OFF_MASK,
              Stored(ctx, ITEM_vdmCopyProtectFuncSelectMaskPattern) ? (UINT32)Stored(ctx, ITEM_vdmCopyProtectTileMask) : 0);
    RecPutU32(r, CP_OFF_SWITCH_PATTERN, (UINT32)Stored(ctx, ITEM_vdmCopyProtectFuncSelectSwitchPattern));
    RecPutText(r, CP_OFF_TEXT, CP_TEXT_BYTES, text);
    char face[CP_FONT_BYTES + 1];
    ApiItemGetText(ctx, ITEM_vdmCopyProtectFontName, face, sizeof face);
    RecPutText(r, CP_OFF_FONT, CP_FONT_BYTES, face);
    RecPutU32(r, CP_OFF_SIZE, (UINT32)Stored(ctx, ITEM_vdmCopyProtectFontPoint));
    RecPutU32(r, CP_OFF_STYLE, (UINT32)Stored(ctx, ITEM_vdmCopyProtectFontStyle));
    RecPutU32(r, CP_OFF_ANGLE, (UINT32)Stored(ctx, ITEM_vdmCopyProtectAngle));
    RecPutU32(r, CP_OFF_POSI,
              Stored(ctx, ITEM_vdmCopyProtectFuncSelectRepeat) ? (UINT32)CP_REPEAT
                                                               : (UINT32)Stored(ctx, ITEM_vdmCopyProtectPosi));
    RecPutU32(r, CP_OFF_PITCH, (UINT32)Stored(ctx, ITEM_vdmCopyProtectLinePitch));
    RecPutU32(r, CP_OFF_REVERSED, (UINT32)Stored(ctx, ITEM_vdmCopyProtectFuncSelectReverse));
    RecPutU32(r, CP_OFF_EDGE,
              Stored(ctx, ITEM_vdmCopyProtectFuncSelectOutline)           ? (UINT32)CP_EDGE_OUTLINE
              : Stored(ctx, ITEM_vdmCopyProtectFuncSelectWhiteBackground) ? (UINT32)CP_EDGE_WHITE
                                                                          : 0u);
    return CP_SIZE;
}
