// Decorated strings of the language library: tray names with the tray's own name, custom sizes
// with their dimensions and unit, the unit name, texts of the feature modules, size ranges and
// custom media names; the fixed-point numbers of the display; and the library of a bitmap id.
// Every text written is cut to the caller's buffer. A template that comes from the library is
// formatted only by the checked formatter.
#include "res_strings.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/base/build_variant.h"
#include "settings/base/vplxfmt.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/storage_state.h"
#include "res_string_ids.h"
#include "settings/items/item_tables.h"
#include <strsafe.h>
#include "settings/context/context_page_ids.h"

enum {
    SCRATCH_CHARS = 1025,
    UNIT_CHARS = 16,
    NAME_CHARS = 257,
    SLOT_NAME_CHARS = 63,
};

static ResSizeLimitsFn g_SizeLimits;

ResSizeLimitsFn ResSetSizeLimits(ResSizeLimitsFn fn)
{
    ResSizeLimitsFn old = g_SizeLimits;
    g_SizeLimits = fn;
    return old;
}

// Appends s to text (capacity characters), cut to fit.
static void Append(LPWSTR text, INT32 capacity, LPCWSTR s)
{
    INT32 n = lstrlenW(text);
    for (; s && *s && n + 1 < capacity; s++) text[n++] = *s;
    text[n] = 0;
}

static void UnitName(DriverContext* ctx, LPWSTR out)
{
    ResLoadString(ctx, ItemIsUnitMillimetre(ctx) ? STR_UNIT_MM : STR_UNIT_INCH, out, UNIT_CHARS, FALSE);
}

// ---- custom sizes ---------------------------------------------------------------------------------------

// A length clamped into the limits of its tray and orientation (unchanged without limits).
static LONG Clamp(DriverContext* ctx, LONG value, LONG_PTR tray, LONG_PTR orientation, INT32 lengthFlag)
{
    LONG maximum = 0, minimum = 0;
    if (!g_SizeLimits || !g_SizeLimits(ctx, tray, orientation, &maximum, &minimum, lengthFlag)) return value;
    if (value > maximum) return maximum;
    return value < minimum ? minimum : value;
}

static void DecorateCustomSize(DriverContext* ctx, UINT id, LPWSTR text, INT32 capacity)
{
    LONG width, length;
    if (id >= STR_FREE_SIZE_NAME_FIRST && id < (UINT)STR_FREE_SIZE_NAME_FIRST + (UINT)FREE_SIZE_SLOT_COUNT) {
        if (!ctx || !ctx->work) return;
        const FreeSizeSlot* slot = &ctx->work->storage->freeSizeSlots[id - STR_FREE_SIZE_NAME_FIRST];
        INT32 keep = capacity < SLOT_NAME_CHARS + 1 ? capacity : SLOT_NAME_CHARS + 1;
        lstrcpynW(text, slot->name, keep);
        width = ItemGetInDisplayUnits(ctx, 0, Clamp(ctx, slot->width, slot->tray, slot->orientation, 0));
        length = ItemGetInDisplayUnits(ctx, 0, Clamp(ctx, slot->length, slot->tray, slot->orientation, 1));
    } else if (id == STR_CUSTOM_SIZE || id == STR_CUSTOM_PAGE_SIZE) {
        width = ItemGetInDisplayUnits(ctx, ITEM_vdmPaperFreeSizeWidth, 0);
        length = ItemGetInDisplayUnits(ctx, ITEM_vdmPaperFreeSizeLength, 0);
    } else {
        width = ItemGetInDisplayUnits(ctx, ITEM_vdmPrintFreeSizeWidth, 0);
        length = ItemGetInDisplayUnits(ctx, ITEM_vdmPrintFreeSizeLength, 0);
    }
    WCHAR dims[64], unit[UNIT_CHARS];
    if (ItemIsUnitMillimetre(ctx))
        StringCchPrintfW(dims, ARRAYSIZE(dims), TEXT("(%ld.%01d x %ld.%01d"), width / 10, (int)(width % 10), length / 10,
                         (int)(length % 10));
    else
        StringCchPrintfW(dims, ARRAYSIZE(dims), TEXT("(%ld.%02d x %ld.%02d"), width / 100, (int)(width % 100), length / 100,
                         (int)(length % 100));
    UnitName(ctx, unit);
    Append(text, capacity, dims);
    Append(text, capacity, unit);
    Append(text, capacity, TEXT(")"));
    if (ItemLanguageUsesDecimalComma(ctx)) ResUseDecimalComma(text);
}

// ---- size ranges ----------------------------------------------------------------------------------------

static void FillTemplate(LPCWSTR tpl, LPCWSTR first, LPCWSTR second, LPWSTR text, INT32 capacity)
{
    PLAT_FMT_ARG args[2] = {PLAT_FMT_ARG_WSTR(first), PLAT_FMT_ARG_WSTR(second)};
    // A template that does not take two texts leaves an empty text.
    PlatFormatCheckedW(text, (size_t)capacity, tpl, args, 2);
}

static void DecorateSizeRange(DriverContext* ctx, UINT id, LPWSTR text, INT32 capacity)
{
    LPWSTR tpl = (LPWSTR)UtilAllocZero(SCRATCH_CHARS * sizeof(WCHAR));
    if (!tpl) return;
    lstrcpynW(tpl, text, SCRATCH_CHARS);
    BOOL mm = ItemIsUnitMillimetre(ctx);
    LONG_PTR tray, orientation;
    if (ctx->currentPageId == PAGE_FREE_SIZE) {
        tray = ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeTray, NULL);
        orientation = ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeOrient, NULL);
    } else if (ctx->currentPageId == PAGE_FREE_SIZE_INPUT) {
        BOOL paper = ItemGetStoredValueById(ctx, ITEM_wdmInputFreeSizeType, NULL) == 1;
        tray = ItemGetStoredValueById(ctx, paper ? ITEM_vdmPaperFreeSizeTray : ITEM_vdmPrintFreeSizeTray, NULL);
        orientation = ItemGetStoredValueById(ctx, paper ? ITEM_vdmPaperFreeSizeOrient : ITEM_vdmPrintFreeSizeOrient, NULL);
    } else {
        LPCWSTR zero = mm ? TEXT("0") : TEXT("0.00");
        FillTemplate(tpl, zero, zero, text, capacity);
        UtilFreeGlobal(tpl);
        return;
    }
    INT32 lengthFlag = (id == 13273 || id == 13274) ? 1 : 0;
    LONG maximum = 0, minimum = 0;
    if (g_SizeLimits) g_SizeLimits(ctx, tray, orientation, &maximum, &minimum, lengthFlag);
    WCHAR low[32], high[32];
    LONG scale = mm ? 10 : 100;
    ResFormatFixedPoint(low, scale, ItemGetInDisplayUnits(ctx, 0, minimum), ctx);
    ResFormatFixedPoint(high, scale, ItemGetInDisplayUnits(ctx, 0, maximum), ctx);
    if (mm) {
        // Whole millimetres are shown without their decimal: 210.0 as 210, 210.5 as it is.
        LPWSTR both[2] = {low, high};
        for (LPWSTR s : both) {
            INT32 n = lstrlenW(s);
            if (n >= 2 && s[n - 1] == '0') s[n - 2] = 0;
        }
    }
    FillTemplate(tpl, low, high, text, capacity);
    UtilFreeGlobal(tpl);
}

// ---- the decoration ---------------------------------------------------------------------------------------

BOOL ResHasDecoration(UINT id)
{
    const ResDecorationRow* row = ResGetDecorationTable();
    while (row->stringId && (UINT)row->stringId != id) row++;
    return row->stringId != 0;
}

void ResDecorateString(DriverContext* ctx, UINT id, LPWSTR text, INT32 capacity)
{
    if (!ctx || !text || capacity <= 0) return;
    const ResDecorationRow* row = ResGetDecorationTable();
    while (row->stringId && (UINT)row->stringId != id) row++;
    if (!row->stringId) return;
    switch (row->kind) {
    case RES_DECORATE_TRAY_NAME: {
        ItemDescriptor* item = ItemFindById(ctx, row->itemId);
        WCHAR name[NAME_CHARS];
        name[0] = 0;
        if (item && ItemStringCapacity(item) <= NAME_CHARS) ItemGetString(ctx, item, name);
        Append(text, capacity, TEXT(":"));
        Append(text, capacity, name);
        break;
    }
    case RES_DECORATE_CUSTOM_SIZE: DecorateCustomSize(ctx, id, text, capacity); break;
    case RES_DECORATE_UNIT: {
        WCHAR unit[UNIT_CHARS];
        UnitName(ctx, unit);
        lstrcpynW(text, unit, capacity);
        break;
    }
    case RES_DECORATE_MODULE: {
        ResModuleTextEvent e = {(INT64)id, text, (INT64)capacity};
        CtxBroadcastEvent(ctx, EVENT_MODULE_TEXT, &e);
        text[capacity - 1] = 0;
        break;
    }
    case RES_DECORATE_SIZE_RANGE: DecorateSizeRange(ctx, id, text, capacity); break;
    case RES_DECORATE_CUSTOM_MEDIA: {
        if (!TblIsFeatureEnabled(ctx, FEATURE_CUSTOM_PAPER, 0) || !TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER) ||
            !CtxTestModeFlags(ctx, 1))
            break;
        ItemDescriptor* item = ItemFindById(ctx, row->itemId);
        WCHAR name[NAME_CHARS];
        name[0] = 0;
        if (item && ItemStringCapacity(item) <= NAME_CHARS) ItemGetString(ctx, item, name);
        if (!name[0]) break;
        if (BuildCutsSettingTextAsAnsi()) ResCopyCutAsAnsi(name, text, capacity);
        else lstrcpynW(text, name, capacity);
        break;
    }
    default: break;
    }
}

// ---- text cut in ANSI bytes -----------------------------------------------------------------------------

static BOOL IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

INT32 ResAnsiCutLength(const BYTE* text, INT32 length, INT32 capacity)
{
    if (!text || length <= 0 || capacity < 2) return 0;
    if (length < capacity) return length;
    // Walk whole characters; a lead byte whose trail would fall on the terminator's place ends
    // the text before it.
    INT32 limit = capacity - 1, at = 0;
    while (at < limit) {
        INT32 step = IsLeadByte(text[at]) ? 2 : 1;
        if (at + step > limit) break;
        at += step;
    }
    return at;
}

INT32 ResCopyCutAsAnsi(LPCWSTR src, LPWSTR out, INT32 capacity)
{
    enum { ANSI_BYTES = 257 };  // the ANSI text held, its terminator included
    if (!out || capacity <= 0) return 0;
    out[0] = 0;
    if (!src || !src[0]) return 0;
    int needed = WideCharToMultiByte(CP_ACP, 0, src, -1, NULL, 0, NULL, NULL);
    if (needed <= 0) return 0;
    char* ansi = (char*)UtilAllocZero((DWORD)needed + 1);
    if (!ansi) return 0;
    INT32 chars = 0;
    if (WideCharToMultiByte(CP_ACP, 0, src, -1, ansi, needed, NULL, NULL) > 0) {
        INT32 length = ResAnsiCutLength((const BYTE*)ansi, lstrlenA(ansi), ANSI_BYTES);
        INT32 keep = ResAnsiCutLength((const BYTE*)ansi, length, capacity);
        if (keep > 0) chars = MultiByteToWideChar(CP_ACP, 0, ansi, keep, out, capacity - 1);
        if (chars < 0) chars = 0;
        out[chars] = 0;
    }
    UtilFreeGlobal(ansi);
    return chars;
}

// ---- numbers ------------------------------------------------------------------------------------------------

LPWSTR ResFormatFixedPoint(LPWSTR buf, LONG scale, LONG value, DriverContext* ctx)
{
    if (!buf) return NULL;
    int decimals = 0;
    for (LONG s = scale; s > 1 && s % 10 == 0; s /= 10) decimals++;
    if (value < 0) value = 0;
    switch (decimals) {
    case 1: StringCchPrintfW(buf, RES_FIXED_POINT_CHARS, TEXT("%ld.%01u"), value / 10, (UINT)(value % 10)); break;
    case 2: StringCchPrintfW(buf, RES_FIXED_POINT_CHARS, TEXT("%ld.%02u"), value / 100, (UINT)(value % 100)); break;
    case 3: StringCchPrintfW(buf, RES_FIXED_POINT_CHARS, TEXT("%ld.%03u"), value / 1000, (UINT)(value % 1000)); break;
    case 4: StringCchPrintfW(buf, RES_FIXED_POINT_CHARS, TEXT("%ld.%04u"), value / 10000, (UINT)(value % 10000)); break;
    default: StringCchPrintfW(buf, RES_FIXED_POINT_CHARS, TEXT("%ld"), value); break;
    }
    if (ItemLanguageUsesDecimalComma(ctx)) ResUseDecimalComma(buf);
    return buf;
}

// ---- bitmaps ------------------------------------------------------------------------------------------------

INT32 ResBitmapLibraryOf(UINT id)
{
    for (const ResPictureRange* r = ResGetPictureRangeTable(); r->first; r++)
        if ((INT32)id >= r->first && (INT32)id <= r->last) return r->library;
    return -1;
}

// The library of the first matching row that loads (the search goes on past one that does not).
HMODULE ResGetBitmapModule(DriverContext* ctx, UINT id)
{
    for (const ResPictureRange* r = ResGetPictureRangeTable(); r->first; r++) {
        if ((INT32)id < r->first || (INT32)id > r->last) continue;
        HMODULE m = r->library == RES_PICTURE_LIBRARY ? ResGetPictureModule(ctx) : ResGetStringModule(ctx);
        if (m) return m;
    }
    return NULL;
}

HGLOBAL ResLoadBitmapResource(DriverContext* ctx, UINT id)
{
    HMODULE m = ResGetBitmapModule(ctx, id);
    HRSRC r = m ? FindResourceW(m, MAKEINTRESOURCEW(id), (LPCWSTR)RT_BITMAP) : NULL;
    return r ? LoadResource(m, r) : NULL;
}
