// Items beyond plain values: strings with their ANSI conversion, display units and custom-size
// limits, the change-flag word, the printer font lists, and the derived items and predicates
// that many callers share.
#include "items.h"
#include "settings/base/util.h"
#include "settings/context/context_internal.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/storage_state.h"
#include "settings/base/template_context.h"
#include "item_tables.h"
#include "item_language.h"

// ---- strings ----------------------------------------------------------------------------------------

static BOOL IsNarrowText(UINT type) { return type == ITYPE_TEXT7 || type == ITYPE_TEXT; }
static BOOL IsWideText(UINT type) { return type == ITYPE_WTEXT8 || type == ITYPE_WTEXT; }

UINT ItemStringCapacity(const ItemDescriptor* d) { return d ? ITEM_SIZE(d->sizeType) + 1 : 0; }

static UINT WideLength(LPCWSTR s, UINT max)
{
    UINT n = 0;
    while (n < max && s[n]) n++;
    return n;
}

BYTE* ItemGetString(DriverContext* ctx, const ItemDescriptor* d, LPWSTR buf)
{
    if (!d || !buf) return NULL;
    BYTE* p = ItemValuePtr(ctx, d);
    if (!p) return NULL;
    UINT type = ITEM_TYPE(d->sizeType);
    UINT size = ITEM_SIZE(d->sizeType);
    buf[0] = 0;
    if (IsNarrowText(type)) {
        UINT n = 0;
        while (n < size && p[n]) n++;
        int w = n ? MultiByteToWideChar(CP_ACP, 0, (LPCSTR)p, (int)n, buf, (int)size) : 0;
        buf[w > 0 ? w : 0] = 0;
    } else if (IsWideText(type)) {
        UINT chars = size / 2;
        UINT n = 0;
        for (; n < chars; n++) {
            WCHAR c = VbGetU16(p + 2 * n);
            if (!c) break;
            buf[n] = c;
        }
        buf[n] = 0;
    } else {
        static const WCHAR wrong[] = TEXT("wrong");
        memcpy(buf, wrong, sizeof wrong);
    }
    return p;
}

BYTE* ItemSetString(DriverContext* ctx, ItemDescriptor* d, LPCWSTR text)
{
    if (!d || !text) return NULL;
    if (!ItemWriteStoredValue(ctx, d, 0)) return NULL;
    BYTE* p = ItemValuePtr(ctx, d);
    if (!p) return NULL;
    UINT type = ITEM_TYPE(d->sizeType);
    UINT size = ITEM_SIZE(d->sizeType);
    if (size == 0) return p;
    if (IsNarrowText(type)) {
        // Convert the whole text, then keep what fits before the terminator without
        // splitting a double-byte character.
        CHAR narrow[4 * CTX_SCRATCH_CHARS];
        UINT len = WideLength(text, CTX_SCRATCH_CHARS);
        int n = len ? WideCharToMultiByte(CP_ACP, 0, text, (int)len, narrow, sizeof narrow, NULL, NULL) : 0;
        UINT keep = 0;
        while (keep < (UINT)(n > 0 ? n : 0)) {
            UINT step = IsDBCSLeadByteEx(CP_ACP, (BYTE)narrow[keep]) ? 2 : 1;
            if (keep + step > size - 1) break;
            keep += step;
        }
        memcpy(p, narrow, keep);
        p[keep] = 0;
    } else if (IsWideText(type)) {
        UINT chars = size / 2;
        if (chars == 0) return p;
        UINT n = WideLength(text, chars - 1);
        for (UINT i = 0; i < n; i++) VbPutU16(p + 2 * i, text[i]);
        VbPutU16(p + 2 * n, 0);
    }
    return p;
}

static ItemDescriptor* ItemOfControlId(DriverContext* ctx, UINT16 controlId)
{
    ControlRow* c = CtxFindControlByItem(ctx, NULL, controlId);
    if (!c) return NULL;
    return c->item ? c->item : ItemFindBySymbolCode(ctx, c->symbolId);
}

BYTE* ItemGetStringViaControl(DriverContext* ctx, UINT16 controlId, LPWSTR buf)
{
    return ItemGetString(ctx, ItemOfControlId(ctx, controlId), buf);
}

BYTE* ItemSetStringViaControl(DriverContext* ctx, UINT16 controlId, LPCWSTR text)
{
    return ItemSetString(ctx, ItemOfControlId(ctx, controlId), text);
}

// ---- units ----------------------------------------------------------------------------------------------

UINT32 UnitDotsToTenthMm(UINT32 n, UINT32 r)
{
    if (!r) return 0;
    return (n / r) * 254 + ((n % r) * 254) / r;
}

UINT32 UnitDotsToHundredthInch(UINT32 n, UINT32 r)
{
    UINT32 perHundredth = r / 100;
    return perHundredth ? n / perHundredth : 0;  // below 100 dpi no dot is 0.01 inch wide
}

UINT32 UnitTenthMmToDots(UINT32 m, UINT32 r) { return r * (m / 254) + (r * (m % 254)) / 254; }
static UINT32 UnitHundredthInchToDots(UINT32 i, UINT32 r) { return i * (r / 100); }

UINT32 UnitRescale(UINT32 a, UINT32 p, UINT32 q)
{
    if (!p || !q) return 0;
    return q * (a / p) + (q * (a % p)) / p;
}

static UINT32 ToUnit(UINT kind, UINT32 dots)
{
    return kind == UNIT_TENTH_MM ? UnitDotsToTenthMm(dots, UNIT_DOTS_PER_INCH)
                                 : UnitDotsToHundredthInch(dots, UNIT_DOTS_PER_INCH);
}
static UINT32 FromUnit(UINT kind, UINT32 v)
{
    return kind == UNIT_TENTH_MM ? UnitTenthMmToDots(v, UNIT_DOTS_PER_INCH) : UnitHundredthInchToDots(v, UNIT_DOTS_PER_INCH);
}
static BOOL IsUnitKind(UINT kind) { return kind == UNIT_TENTH_MM || kind == UNIT_HUNDREDTH_INCH; }

UINT32 ItemDisplayUnitsToDots(UINT kind, UINT32 v, UINT32 res)
{
    if (!IsUnitKind(kind)) return 0;
    UINT32 n = FromUnit(kind, v);
    while (n > 0 && (ToUnit(kind, n) > v || (n & 1))) n--;
    return UnitRescale(n, UNIT_DOTS_PER_INCH, res);
}

// FromUnit without the 32-bit wrap: near the top of the range the dots of a unit count no
// longer fit, and the search below must still see them grow.
static UINT64 FromUnitWide(UINT kind, UINT32 v)
{
    const UINT64 r = UNIT_DOTS_PER_INCH;
    return kind == UNIT_TENTH_MM ? r * (v / 254) + (r * (v % 254)) / 254 : (r / 100) * v;
}

UINT32 ItemDotsToDisplayUnits(UINT kind, UINT32 n, UINT32 res)
{
    if (!IsUnitKind(kind)) return 0;
    UINT32 t = UnitRescale(n, res, UNIT_DOTS_PER_INCH);
    UINT32 i = ToUnit(kind, t);
    while (FromUnitWide(kind, i) < t) i++;
    return i;
}

BOOL ItemIsUnitMillimetre(DriverContext* ctx) { return ItemGetStoredValueById(ctx, ITEM_vdmDspUnit, NULL) == 0; }

static UINT UnitKind(DriverContext* ctx) { return ItemIsUnitMillimetre(ctx) ? UNIT_TENTH_MM : UNIT_HUNDREDTH_INCH; }

LONG ItemGetInDisplayUnits(DriverContext* ctx, UINT16 id, LONG value)
{
    if (id) value = (LONG)ItemGetOptionValueById(ctx, id, NULL);
    if (value < 0) return 0;
    return (LONG)ItemDotsToDisplayUnits(UnitKind(ctx), (UINT32)value, UNIT_DOTS_PER_INCH);
}

LONG ItemSetFromDisplayUnits(DriverContext* ctx, UINT16 id, LONG displayValue)
{
    if (displayValue < 0) return 0;
    LONG dots = (LONG)ItemDisplayUnitsToDots(UnitKind(ctx), (UINT32)displayValue, UNIT_DOTS_PER_INCH);
    if (id) ItemSetOptionValueById(ctx, id, dots, NULL);
    return dots;
}

BOOL ItemGetCustomSizeLimits(DriverContext* ctx, UINT16 id, LONG* minimum, LONG* maximum)
{
    int minSlot, maxSlot;
    if (id == ITEM_wdmFreeSizeWidth) minSlot = MI_CUSTOM_WIDTH_MIN, maxSlot = MI_CUSTOM_WIDTH_MAX;
    else if (id == ITEM_wdmFreeSizeLength) minSlot = MI_CUSTOM_LENGTH_MIN, maxSlot = MI_CUSTOM_LENGTH_MAX;
    else return FALSE;
    LONG modelMin = (LONG)MiGetNumber(ctx, minSlot), modelMax = (LONG)MiGetNumber(ctx, maxSlot);
    LONG hi = ItemGetInDisplayUnits(ctx, 0, modelMax);
    if (ItemSetFromDisplayUnits(ctx, 0, hi) > modelMax) hi--;
    LONG lo = ItemGetInDisplayUnits(ctx, 0, modelMin);
    if (ItemSetFromDisplayUnits(ctx, 0, lo) < modelMin) lo++;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return TRUE;
}

// ---- change flags and the setting-file result -----------------------------------------------------------

UINT32 CtxAddChangeFlags(DriverContext* ctx, UINT32 bits)
{
    if (!ctx || !ctx->work || CtxIsTemplate(ctx)) return 0;
    UINT32* w = &ctx->work->changeFlags;
    if (bits == 0) *w = 0;
    else {
        if (bits & 0xFFFF) *w &= ~0xFFFFu;
        *w |= bits;
    }
    return *w;
}

UINT32 CtxGetChangeFlags(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->changeFlags : 0; }

void CtxClearChangeFlags(DriverContext* ctx, UINT32 bits)
{
    if (!ctx || !ctx->work || CtxIsTemplate(ctx)) return;
    ctx->work->changeFlags &= ~bits;
    if (bits & 0xF0000000u)
        for (int i = 0; i < CTX_HISTORY_DEPTH; i++) ctx->work->historyChangeMasks[i] &= ~(bits & 0xF0000000u);
}

void CtxSetFileLoadError(DriverContext* ctx, INT32 code)
{
    if (ctx && ctx->work && !CtxIsTemplate(ctx)) ctx->work->storage->fileLoadError = code;
}

INT32 CtxGetFileLoadError(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->storage->fileLoadError : 0; }

// ---- fonts ------------------------------------------------------------------------------------------------

INT32 DmGetPrinterFontCount(DriverContext* ctx)
{
    return (INT32)(ItemGetStoredValueById(ctx, ITEM_vdmDeviceFontNum, NULL) +
                   ItemGetStoredValueById(ctx, ITEM_vdmOptionFontNum, NULL));
}

LPCWSTR DmGetPrinterFontName(DriverContext* ctx, INT32 index)
{
    static const WCHAR empty[1] = {0};
    INT32 devices = (INT32)ItemGetStoredValueById(ctx, ITEM_vdmDeviceFontNum, NULL);
    INT32 options = (INT32)ItemGetStoredValueById(ctx, ITEM_vdmOptionFontNum, NULL);
    const BYTE* list;
    if (index < 0) return empty;
    if (index < devices) list = (const BYTE*)ItemGetStoredValueById(ctx, ITEM_vdmDeviceFont, NULL);
    else if (index - devices < options) {
        list = (const BYTE*)ItemGetStoredValueById(ctx, ITEM_vdmOptionFont, NULL);
        index -= devices;
    } else return empty;
    if (!list) return empty;
    return (LPCWSTR)(list + (SIZE_T)index * PRINTER_FONT_ROW_BYTES + 2 * sizeof(WCHAR));
}

// The table values holds is the only reference to it (the applied copy and the history keep
// their own copies), so a replaced table is freed at once.
BOOL DmReplaceFontTable(DriverContext* ctx, INT32 count, void* table)
{
    if (!ctx || !ctx->values || !ctx->work || CtxIsTemplate(ctx)) return FALSE;
    if (!table) {
        // Reloading the default tables is the font loader's work.
        return FALSE;
    }
    if (!ctx->work->storage->undoFontTableCount)
        ctx->work->storage->undoFontTableCount = (INT32)ItemGetStoredValueById(ctx, ITEM_vdmFontTableNum, NULL);
    BYTE* slot = ItemListSlot(ctx->values, ITEM_vdmFontTable);
    void* old = VbGetPtr(slot);
    if (old && old != table) UtilFreeGlobal(old);
    ItemSetStoredValueById(ctx, ITEM_vdmFontTableNum, count, NULL);
    VbPutPtr(slot, table);
    return TRUE;
}

// A row's face name (32 characters, terminated when shorter) equals the given name.
static BOOL FaceNameEquals(const BYTE* row, LPCWSTR face)
{
    for (UINT k = 0; k < 32; k++) {
        WCHAR c = VbGetU16(row + 2 * k);
        if (c != face[k]) return FALSE;
        if (!c) return TRUE;
    }
    return face[32] == 0;
}

LPCWSTR DmLookupFontSubstitute(DriverContext* ctx, LPCWSTR faceName)
{
    INT32 count = (INT32)ItemGetStoredValueById(ctx, ITEM_vdmFontTableNum, NULL);
    const BYTE* table = (const BYTE*)ItemGetStoredValueById(ctx, ITEM_vdmFontTable, NULL);
    if (faceName && table)
        for (INT32 i = 0; i < count; i++) {
            const BYTE* row = table + (SIZE_T)i * FONT_TABLE_ROW_BYTES;
            if (FaceNameEquals(row, faceName)) return (LPCWSTR)(row + 64);
        }
    return DmGetPrinterFontName(ctx, 0);
}

LPWSTR UtilGetDefaultFontName(DriverContext* ctx, LPWSTR buf)
{
    static const WCHAR japanese[] = TEXT("ＭＳ Ｐゴシック");
    static const WCHAR western[] = TEXT("Arial");
    if (!buf) return NULL;
    if (LocIsJapaneseUi(ctx)) memcpy(buf, japanese, sizeof japanese);
    else memcpy(buf, western, sizeof western);
    return buf;
}

// ---- derived items and predicates -----------------------------------------------------------------------

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

BOOL ItemNeedsFitToAutoPaper(DriverContext* ctx)
{
    if (!(Get(ctx, ITEM_vdmFrontFunc) & 0x8)) return FALSE;
    if (!Get(ctx, ITEM_vdmExtOutput2A4Fit)) return FALSE;
    LONG_PTR out = Get(ctx, ITEM_vdmOutPaperSize);
    if (out < 1024 || out > 1028) return FALSE;
    LONG_PTR method = Get(ctx, ITEM_vdmPrnMethod);
    if (method == 5 || method == 7) return FALSE;
    if (Get(ctx, ITEM_vdmFuncSelectScale) && Get(ctx, ITEM_vdmScaleType) != 2) return FALSE;
    LONG_PTR paper = Get(ctx, ITEM_dmPaperSize);
    if (ItemGetAutoOutputPaper(ctx) == paper) return FALSE;
    return TblIsPaperInAutoGroup(ctx, (UINT32)paper);
}

BOOL ItemIsLetterPaperRegion(DriverContext* ctx)
{
    BOOL r = Get(ctx, ITEM_vdmDriverType) != 0 && Get(ctx, ITEM_vdmLocaleID) != 0;
    return Get(ctx, ITEM_vdmHiddenFunc16) == 1 ? !r : r;
}

INT32 ItemGetAutoOutputPaper(DriverContext* ctx)
{
    INT64 sizeClass = 0;
    CtxBroadcastEvent(ctx, EVENT_PAPER_SIZE_CLASS, &sizeClass);
    BOOL small = sizeClass == 1;
    if (ItemIsLetterPaperRegion(ctx)) return small ? DMPAPER_LETTER : DMPAPER_TABLOID;
    return small ? DMPAPER_A4 : DMPAPER_A3;
}

INT32 ItemGetOutputPaperSize(DriverContext* ctx)
{
    INT32 out = (INT32)Get(ctx, ITEM_vdmOutPaperSize);
    if (out == 1024) return ItemNeedsFitToAutoPaper(ctx) ? ItemGetAutoOutputPaper(ctx) : (INT32)Get(ctx, ITEM_dmPaperSize);
    if (out >= 1025 && out <= 1028) return ItemGetAutoOutputPaper(ctx);
    return out;
}

static BOOL TextFilled(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    const BYTE* p = ItemValuePtr(ctx, d);
    if (!p || ITEM_SIZE(d->sizeType) == 0) return FALSE;
    return IsWideText(ITEM_TYPE(d->sizeType)) ? (ITEM_SIZE(d->sizeType) >= 2 && VbGetU16(p) != 0) : p[0] != 0;
}

INT32 ItemGetAuthFieldsFilled(DriverContext* ctx, UINT32 mask)
{
    if (!Get(ctx, ITEM_vdmPrnFuncAuthenticationMode)) return 0;
    INT32 sum = 0;
    if ((mask & 1) && TextFilled(ctx, ITEM_wdmAuthenticationUserName)) sum += 1;
    if ((mask & 2) && TextFilled(ctx, ITEM_wdmAuthenticationPassword)) sum += 2;
    if ((mask & 4) && Get(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode) && TextFilled(ctx, ITEM_wdmAuthenticationNetworkKey))
        sum += 4;
    return sum;
}

void ItemSetAuthCharsets(DriverContext* ctx, UINT32 mask)
{
    if (mask & 1) ItemSetAcpCharset(ctx, ITEM_vdmAuthUserNameCharSet);
    if (mask & 2) ItemSetAcpCharset(ctx, ITEM_vdmAuthPasswordCharSet);
}

UINT32 ItemAcpCharsetCode(void)
{
    // The code of the ANSI code page's character set, by code page (the character set is the one
    // TranslateCharsetInfo gives for it): a table, since the graphics library may import nothing
    // of gdi32 but its engine services.
    static const UINT16 table[][2] = {
        {932, 1}, {1252, 2}, {1250, 3},  {1253, 4},  {1251, 5}, {1254, 6},  {1257, 7},
        {936, 8}, {950, 9},  {1255, 10}, {1256, 11}, {874, 12}, {1361, 13}, {949, 13},
    };
    UINT acp = GetACP();
    for (const auto& row : table)
        if (row[0] == acp) return row[1];
    return 0;
}

BOOL ItemSetAcpCharset(DriverContext* ctx, UINT16 id) { return ItemSetStoredValueById(ctx, id, ItemAcpCharsetCode(), NULL); }

BOOL ItemIsTextCharAllowed(WCHAR c, int kind)
{
    // Feature bit 2 of this build lets the filter pass the whole Latin-1 range.
    const WCHAR bound = TblTestFeatureBit(FEATURE_BIT_LATIN1_TEXT) ? 255 : 127;
    if (kind == 1) return c == 8 || (c >= 32 && c <= bound && c != '"');
    if (kind == 2) return c == 8 || (c >= 32 && c <= bound);
    return FALSE;
}

BOOL ItemAnyLockBitSet(DriverContext* ctx)
{
    for (UINT16 id = ITEM_vdmLock000InfoBitDefault; id <= ITEM_vdmLock001InfoBit7; id++)
        if (Get(ctx, id)) return TRUE;
    return FALSE;
}

LONG_PTR ItemGetLockInfo(DriverContext* ctx) { return Get(ctx, ITEM_vdmLockInfoLockInfo); }
BOOL ItemIsDefaultLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitDefault) != 0; }
BOOL ItemIsTrayLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitTray) != 0; }
BOOL ItemIsMediaLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitMedia) != 0; }
BOOL ItemIsNupKindLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitNupKind) != 0; }
BOOL ItemIsNupKindAllLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitNupKindAll) != 0; }
BOOL ItemIsDuplexLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitDuplex) != 0; }
BOOL ItemIsPrintTypeLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitPrintType) != 0; }
BOOL ItemIsResolutionLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock000InfoBitResolution) != 0; }
BOOL ItemIsColorLocked(DriverContext* ctx) { return Get(ctx, ITEM_vdmLock001InfoBitColor) != 0; }

BOOL ItemLanguageUsesDecimalComma(DriverContext* ctx)
{
    LONG_PTR id = Get(ctx, ITEM_vdmLanguageID);
    return id >= 2 && id <= 15;
}

LONG_PTR ItemGetCustomFunc(DriverContext* ctx, UINT16 id)
{
    return id >= ITEM_wdmCustomFunc0 && id <= ITEM_wdmCustomFunc31 ? Get(ctx, id) : 0;
}

// The option values of vdmUserPrintMacro number the user quality sets from 135.
enum { USER_MACRO_OPTION_BASE = 135 };

LONG_PTR ItemGetActiveWatermarkId(DriverContext* ctx)
{
    return Get(ctx, ITEM_vdmFuncSelectWaterMark) ? Get(ctx, ITEM_vdmWmID) : -1;
}

LONG_PTR ItemGetActiveUserMacroIndex(DriverContext* ctx)
{
    if (Get(ctx, ITEM_vdmUseUserMacro) != 1) return -1;
    return ItemGetOptionValueById(ctx, ITEM_vdmUserPrintMacro, NULL) - USER_MACRO_OPTION_BASE;
}

BOOL ItemSetUnlessCodeOne(UINT32 deviceCode, UINT16 id, LONG_PTR value, DriverContext* ctx)
{
    return ItemSetStoredValueById(ctx, id, deviceCode == 1 ? 0 : value, NULL);
}

// ---- model INI and print notification ------------------------------------------------------------------

BOOL ItemDriverIdLoad(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    LPCWSTR ini = LocGetModelIniPath(ctx);
    LONG_PTR id = 0;
    if (ini && ini[0] && ini[1] == ':') {
        LPCWSTR section = LocGetDriverName(ctx);
        if (section && section[0]) id = (LONG_PTR)(INT)IniGetInt(section, TEXT("DriverID"), 0, ini);
    }
    return ItemSetStoredValueById(ctx, ITEM_vdmDriverID, id, NULL);
}

typedef DWORD (*PrintNotificationCapabilityFn)(LPCSTR printerName, DWORD* flags);
typedef DWORD (*PrintNotificationValueFn)(DWORD* flags);

void ItemLoadPrintNotificationCaps(DriverContext* ctx, UINT32 flags)
{
    if (!ctx) return;
    BOOL ok = FALSE;
    DWORD caps = 0, value = 0;
    WCHAR* path = (WCHAR*)UtilAllocZero(MAX_PATH * sizeof(WCHAR));
    HMODULE module = NULL;
    if (path) {
        UINT n = GetSystemDirectoryW(path, MAX_PATH);
        static const WCHAR name[] = TEXT("\\ZIRADev.dll");
        if (n && n + sizeof name / sizeof name[0] <= MAX_PATH) {
            memcpy(path + n, name, sizeof name);
            module = LoadLibraryW(path);
        }
    }
    PrintNotificationCapabilityFn capability =
        module ? (PrintNotificationCapabilityFn)(void*)GetProcAddress(module, "VHGetPrintNotificationCapability") : NULL;
    PrintNotificationValueFn valueFn = module
                                           ? (PrintNotificationValueFn)(void*)GetProcAddress(module,
                                                                                             "VHGetPrintNotificationValue")
                                           : NULL;
    if (capability && valueFn) {
        CHAR printer[MAX_PATH];
        UtilWideToAnsi(printer, CtxGetPrinterName(ctx), MAX_PATH);
        ok = capability(printer, &caps) == 0;
    }
    if (ok) {
        ItemSetStoredValueById(ctx, ITEM_vdmSupportFunc2SelectJobComplete, caps & 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmSupportFunc2SelectJobErr, (caps >> 1) & 1, NULL);
        if (!(flags & 1) && valueFn(&value) == 0) {
            ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectJobComplete, value & 1, NULL);
            ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectJobErr, (value >> 1) & 1, NULL);
        }
    } else {
        ItemSetStoredValueById(ctx, ITEM_vdmSupportFunc2SelectJobComplete, 0, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmSupportFunc2SelectJobErr, 0, NULL);
    }
    if (module) FreeLibrary(module);
    UtilFreeGlobal(path);
}
