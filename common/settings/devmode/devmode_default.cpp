// The default devmode: every item's default from the model description, the checks of the
// public fields against the description with the model's fallbacks, the finishing steps, and
// the default value block of a new context, taken from the queue's stored devmode when that
// one is of this model.
#include "devmode.h"
#include "settings/base/build_variant.h"
#include "devmode_desc.h"
#include "devmode_derived.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "settings/base/language.h"
#include "settings/resources/res_strings.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"
#include "settings/caps/caps_resolutions.h"
#include <winspool.h>

enum {
    PRESET_OPTION_FIRST = 119,    // the description numbers presets from 119
    PRESET_OPTION_NONE = 118,     // and 118 stands for no preset
    INDEXED_LIST_FONT_LISTS = 2,  // ids 10004-10009: the font and option-font lists
    SECTION3_FIRST_ROW = 722,
    // ModelInfo slots of the last four public-field defaults.
    MI_DEF_ICM_METHOD = 25,
    MI_DEF_ICM_INTENT = 26,
    MI_DEF_MEDIA_TYPE = 27,
    MI_DEF_DITHER_TYPE = 28,
};

static DmDefaultHooks g_DefaultHooks;

DmDefaultHooks DmSetDefaultHooks(const DmDefaultHooks* hooks)
{
    DmDefaultHooks old = g_DefaultHooks;
    if (hooks) g_DefaultHooks = *hooks;
    else memset(&g_DefaultHooks, 0, sizeof g_DefaultHooks);
    return old;
}

// The context's devmode (the start of its value block); never the template's shared block.
static DEVMODEW* CurDevmode(DriverContext* ctx)
{
    return ctx && ctx->values && ctx->work && ctx != TblGetTemplateContext() ? (DEVMODEW*)ctx->values : NULL;
}

// ---- description defaults --------------------------------------------------------------------------------

static void SetItemDefault(DriverContext* ctx, ItemDescriptor* row, ResStringMemo* strings)
{
    UINT16 id = (UINT16)row->id;
    if (id == ITEM_vdmPresetNo) {
        // A description without presets has no default to take; it stands for "no preset".
        DmFeatureFacts f;
        LONG_PTR def = DmGetFeatureFacts(ctx, id, &f) ? f.defaultValue : (LONG_PTR)PRESET_OPTION_NONE;
        ItemSetOptionValue(ctx, row, def - PRESET_OPTION_FIRST);
        return;
    }
    if (TblIsValueInIndexedList(INDEXED_LIST_FONT_LISTS, id)) return;
    ItemSetRowOptionValueOrText(ctx, row, DmGetFeatureDefault(ctx, id), strings);
}

// The items an administrator's lock covers, with the lock; in the application library they keep
// their value when the description defaults are set.
static const struct {
    UINT16 id;
    BOOL (*locked)(DriverContext*);
} s_LockedDefaults[] = {
    {ITEM_dmDefaultSource, ItemIsTrayLocked},
    {ITEM_vdmMediaType, ItemIsMediaLocked},
    {ITEM_vdmNUPPOSTKind, ItemIsNupKindLocked},
    {ITEM_vdmFuncSelectDuplex, ItemIsDuplexLocked},
    {ITEM_vdmLockPrnMethod, ItemIsPrintTypeLocked},
    {ITEM_vdmLockDstResolutionBoth, ItemIsResolutionLocked},
    {ITEM_dmColor, ItemIsColorLocked},
};
enum { LOCKED_DEFAULTS = sizeof s_LockedDefaults / sizeof s_LockedDefaults[0] };

BOOL DmIsItemAdminLocked(DriverContext* ctx, UINT16 id)
{
    for (int k = 0; k < LOCKED_DEFAULTS; k++)
        if (s_LockedDefaults[k].id == id) return s_LockedDefaults[k].locked(ctx);
    return FALSE;
}

// The resolution lock as it applies: set, with a locked id that names a row of the resolution
// table (an id without a row names no resolution, and the lock cannot be applied).
static BOOL ResolutionLockApplies(DriverContext* ctx)
{
    return ItemIsResolutionLocked(ctx) &&
           CapsFindResolutionRow((UINT16)ItemGetStoredValueById(ctx, ITEM_vdmLockDstResolutionBoth, NULL)) != NULL;
}

// The settings a lock brings to its locked value beside its own item: the binding, which the
// duplex lock's data is read into with 2-sided printing; N-up printing and its layout, which the
// N-up lock switches on and reads with the kind; the print type itself beside the locked one; the
// device resolution pair, which the resolution lock's row gives, with the resolution id and the
// job's resolution, which follow it.
static const struct {
    UINT16 id;
    BOOL (*locked)(DriverContext*);
} s_LockCompanions[] = {
    {ITEM_vdmDuplexType, ItemIsDuplexLocked},
    {ITEM_vdmFuncSelectNup, ItemIsNupKindLocked},
    {ITEM_vdmNUPType, ItemIsNupKindLocked},
    {ITEM_vdmPrnMethod, ItemIsPrintTypeLocked},
    {ITEM_vdmDstResolutionW, ResolutionLockApplies},
    {ITEM_vdmDstResolutionH, ResolutionLockApplies},
    {ITEM_vdmDstResolutionBoth, ResolutionLockApplies},
    {ITEM_dmPrintQuality, ResolutionLockApplies},
    {ITEM_dmYResolution, ResolutionLockApplies},
};

BOOL DmIsItemHeldByLock(DriverContext* ctx, UINT16 id)
{
    if (DmIsItemAdminLocked(ctx, id)) return TRUE;
    for (const auto& c : s_LockCompanions)
        if (c.id == id) return c.locked(ctx);
    return FALSE;
}

void DmSetDefaultsFromDescription(DriverContext* ctx)
{
    DEVMODEW* dm = CurDevmode(ctx);
    if (!dm || !ctx->items) return;
    DmDevmodePrivateHeaderInit(dm, ctx);
    // The string library is chosen by the display language when it is first needed: the
    // driver's language is put in place before the text items load their strings, so that a
    // fresh block (language id 0) does not ask for another language's library.
    UINT16 language = TblGetDriverHelpLanguageId(ctx);
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, language, NULL);
    // The locks as they stand before any default is set (the lock items get theirs too).
    BOOL kept[LOCKED_DEFAULTS] = {};
    BOOL anyKept = FALSE;
    if (BuildKeepsLockedItemsAtDefaults())
        for (int k = 0; k < LOCKED_DEFAULTS; k++) anyKept |= kept[k] = s_LockedDefaults[k].locked(ctx);
    // The rows are the table's own, one for each id: each is set where it stands. Text items
    // whose defaults name the same string share one load of it.
    ResStringMemo strings;
    strings.held = FALSE;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        BOOL keep = FALSE;
        for (int k = 0; anyKept && k < LOCKED_DEFAULTS && !keep; k++) keep = kept[k] && s_LockedDefaults[k].id == row->id;
        if (!keep) SetItemDefault(ctx, row, &strings);
    }

    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, language, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmDspLanguageID, language, NULL);

    WCHAR face[64];
    UtilGetDefaultFontName(ctx, face);
    ItemSetString(ctx, ItemFindById(ctx, ITEM_vdmHFFontName), face);
    ItemSetString(ctx, ItemFindById(ctx, ITEM_vdmCopyProtectFontName), face);

    ItemSetAcpCharset(ctx, ITEM_vdmAuthUserNameCharSet);
    ItemSetAcpCharset(ctx, ITEM_vdmAuthPasswordCharSet);
    ItemDriverIdLoad(ctx);
    ItemSetAcpCharset(ctx, ITEM_vdmCharSet);
}

static void DmSetDriverVersionItem(DriverContext* ctx)
{
    if (!CurDevmode(ctx)) return;
    ItemSetString(ctx, ItemFindById(ctx, ITEM_wdmDriverVersion), MiGetText(ctx, MI_DRIVER_VERSION_TEXT));
}

static void DmRefreshSection3Defaults(DriverContext* ctx)
{
    if (!CurDevmode(ctx) || !ctx->items) return;
    ResStringMemo strings;
    strings.held = FALSE;
    for (INT i = SECTION3_FIRST_ROW; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (ITEM_SECTION(d->sizeType) == 3) SetItemDefault(ctx, d, &strings);
    }
    DmSetDriverVersionItem(ctx);
}

// ---- public fields -------------------------------------------------------------------------------------------

// What one public-field step knows of its item's node.
typedef struct _NodeOf {
    BOOL has;
    UINT16 type;
    BOOL hasRange;
    INT32 minimum, maximum;
} NodeOf;

static NodeOf Node(DriverContext* ctx, UINT16 id)
{
    DmFeatureFacts f;
    NodeOf n;
    memset(&n, 0, sizeof n);
    if (DmGetFeatureFacts(ctx, id, &f)) {
        n.has = TRUE;
        n.type = f.type;
        n.hasRange = f.hasRange;
        n.minimum = f.minimum;
        n.maximum = f.maximum;
    }
    return n;
}

static BOOL IsType(const NodeOf& n, UINT16 type) { return n.has && n.type == type; }
static BOOL InRange(const NodeOf& n, LONG v)
{
    return IsType(n, DM_FEATURE_NUMERIC) && n.hasRange && v >= n.minimum && v <= n.maximum;
}

static short ModelDefault(DriverContext* ctx, int slot) { return (short)MiGetNumber(ctx, slot); }

static void CheckPrintQuality(DEVMODEW* dm, DriverContext* ctx)
{
    NodeOf n = Node(ctx, ITEM_dmPrintQuality);
    LONG v = dm->dmPrintQuality;
    BOOL keep = (IsType(n, DM_FEATURE_PICKONE) && v > 0) || InRange(n, v) ||
                ((IsType(n, DM_FEATURE_PICKONE) || IsType(n, DM_FEATURE_NUMERIC)) && v >= -4 && v <= -1);
    if (!keep) dm->dmPrintQuality = ModelDefault(ctx, MI_DEF_PRINT_QUALITY);
    dm->dmFields |= DM_PRINTQUALITY;
}

// A paper dimension: kept when positive (its bit then follows the other dimension) or exactly
// 0 (untouched); anything else, or no numeric node, becomes 0 with the bit cleared.
static void CheckPaperDimension(DEVMODEW* dm, DriverContext* ctx, UINT16 id, short* value, short other, DWORD bit)
{
    NodeOf n = Node(ctx, id);
    if (IsType(n, DM_FEATURE_NUMERIC) && *value > 0) {
        if (other > 0) dm->dmFields |= bit;
        else dm->dmFields &= ~bit;
    } else if (!(IsType(n, DM_FEATURE_NUMERIC) && *value == 0)) {
        *value = 0;
        dm->dmFields &= ~bit;
    }
}

// A 32-bit field that is kept when its node is a list and it is not 0.
static void CheckListDword(DEVMODEW* dm, DriverContext* ctx, UINT16 id, DWORD* value, int slot, DWORD bit)
{
    if (IsType(Node(ctx, id), DM_FEATURE_PICKONE) && *value != 0) {
        dm->dmFields |= bit;
    } else {
        *value = MiGetNumber(ctx, slot);
    }
}

void DmCheckPublicFields(DEVMODEW* dm, DriverContext* ctx)
{
    if (!dm) return;
    if (!Node(ctx, ITEM_dmSpecVersion).has) dm->dmSpecVersion = (WORD)MiGetNumber(ctx, MI_SPEC_VERSION);
    if (!Node(ctx, ITEM_dmDriverVersion).has) dm->dmDriverVersion = (WORD)MiGetNumber(ctx, MI_DRIVER_VERSION);
    if (!Node(ctx, ITEM_dmSize).has) dm->dmSize = VDM_PUBLIC_SIZE;
    if (!Node(ctx, ITEM_dmDriverExtra).has) dm->dmDriverExtra = VDM_PRIVATE_SIZE;
    if (!Node(ctx, ITEM_dmFields).has) dm->dmFields = MiGetNumber(ctx, MI_DEFAULT_FIELDS);

    NodeOf n = Node(ctx, ITEM_dmOrientation);
    if (!(IsType(n, DM_FEATURE_PICKONE) && (dm->dmOrientation == 1 || dm->dmOrientation == 2)))
        dm->dmOrientation = ModelDefault(ctx, MI_DEF_ORIENTATION);
    dm->dmFields |= DM_ORIENTATION;

    n = Node(ctx, ITEM_dmPaperSize);
    short paper = dm->dmPaperSize;
    if (!(IsType(n, DM_FEATURE_PICKPAGE) && ((paper >= 1 && paper <= 118) || paper >= 256)))
        dm->dmPaperSize = ModelDefault(ctx, MI_DEF_PAPER_SIZE);
    dm->dmFields |= DM_PAPERSIZE;

    CheckPaperDimension(dm, ctx, 9, &dm->dmPaperLength, dm->dmPaperWidth, DM_PAPERLENGTH);
    CheckPaperDimension(dm, ctx, 10, &dm->dmPaperWidth, dm->dmPaperLength, DM_PAPERWIDTH);

    n = Node(ctx, ITEM_dmScale);
    if (!((IsType(n, DM_FEATURE_PICKONE) && dm->dmScale > 0) || InRange(n, dm->dmScale)))
        dm->dmScale = ModelDefault(ctx, MI_DEF_SCALE);

    n = Node(ctx, ITEM_dmCopies);
    if (!(InRange(n, dm->dmCopies) && dm->dmCopies > 0)) dm->dmCopies = ModelDefault(ctx, MI_DEF_COPIES);
    dm->dmFields |= DM_COPIES;

    n = Node(ctx, ITEM_dmDefaultSource);
    short source = dm->dmDefaultSource;
    if (!(IsType(n, DM_FEATURE_PICKSLOT) && ((source >= 1 && source <= 15) || source >= 256)))
        dm->dmDefaultSource = ModelDefault(ctx, MI_DEF_SOURCE);
    dm->dmFields |= DM_DEFAULTSOURCE;

    CheckPrintQuality(dm, ctx);

    if (IsType(Node(ctx, ITEM_dmColor), DM_FEATURE_PICKONE) && dm->dmColor > 0) dm->dmFields |= DM_COLOR;
    else dm->dmColor = ModelDefault(ctx, MI_DEF_COLOR);

    n = Node(ctx, ITEM_dmDuplex);
    if (!((IsType(n, DM_FEATURE_PICKONE) || IsType(n, DM_FEATURE_BOOLEAN)) && dm->dmDuplex > 0))
        dm->dmDuplex = ModelDefault(ctx, MI_DEF_DUPLEX);
    dm->dmFields |= DM_DUPLEX;

    n = Node(ctx, ITEM_dmYResolution);
    if ((IsType(n, DM_FEATURE_PICKONE) && dm->dmYResolution > 0) || InRange(n, dm->dmYResolution)) {
        dm->dmFields |= DM_YRESOLUTION;
    } else if (Node(ctx, ITEM_dmPrintQuality).has) {
        CheckPrintQuality(dm, ctx);
        dm->dmYResolution = dm->dmPrintQuality;
    } else {
        dm->dmYResolution = ModelDefault(ctx, MI_DEF_YRESOLUTION);
    }

    if (!(IsType(Node(ctx, ITEM_dmTTOption), DM_FEATURE_PICKONE) && dm->dmTTOption > 0))
        dm->dmTTOption = ModelDefault(ctx, MI_DEF_TTOPTION);
    dm->dmFields |= DM_TTOPTION;

    if (!DmCanCollate(ctx)) {
        dm->dmFields &= ~DM_COLLATE;
        dm->dmCollate = DMCOLLATE_FALSE;
    } else if (!(dm->dmFields & DM_COLLATE)) {
        dm->dmCollate = ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectSort, NULL) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        dm->dmFields |= DM_COLLATE;
    }

    if (Node(ctx, ITEM_dmFormName).has && dm->dmFormName[0]) {
        dm->dmFields |= DM_FORMNAME;
    } else {
        memset(dm->dmFormName, 0, sizeof dm->dmFormName);
        LPCWSTR form = MiGetText(ctx, MI_DEF_FORM_NAME);
        if (form) lstrcpynW(dm->dmFormName, form, CCHFORMNAME);
        dm->dmFields &= ~DM_FORMNAME;
    }

    CheckListDword(dm, ctx, 27, &dm->dmICMMethod, MI_DEF_ICM_METHOD, DM_ICMMETHOD);
    CheckListDword(dm, ctx, 28, &dm->dmICMIntent, MI_DEF_ICM_INTENT, DM_ICMINTENT);
    CheckListDword(dm, ctx, 29, &dm->dmMediaType, MI_DEF_MEDIA_TYPE, 0);
    CheckListDword(dm, ctx, 30, &dm->dmDitherType, MI_DEF_DITHER_TYPE, DM_DITHERTYPE);
}

// ---- finishing and the complete default ---------------------------------------------------------------------

static void DmFinishDefaults(DEVMODEW* devmode, DriverContext* ctx)
{
    if (!devmode || !ctx) return;
    DmDefaultHooks hooks = g_DefaultHooks;
    if (hooks.fallbackWalk) hooks.fallbackWalk(ctx, IFALLBACK_DEFAULT);
    else ItemFallbackWalk(devmode, ctx, IFALLBACK_DEFAULT);
    if (hooks.refreshDerivedFields) hooks.refreshDerivedFields(devmode, ctx, REFRESH_KIND_DEFAULTS);
    else DmRefreshDerivedFields(devmode, ctx, REFRESH_KIND_DEFAULTS);
    DmInitCommonBlock(ctx);
}

void DmFillDefaults(DriverContext* ctx)
{
    DEVMODEW* dm = CurDevmode(ctx);
    if (!dm) return;
    DmSetDefaultsFromDescription(ctx);
    DmSetDriverVersionItem(ctx);
    DmCheckPublicFields(dm, ctx);
    DmFinishDefaults(dm, ctx);
    DmSetCurEnvironmentFlags(ctx);
    UINT16 language = TblPrinterHelpLanguageId(ctx);
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, language, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmDspLanguageID, language, NULL);
    // The country class of the user's locale, as the printer's set-up and every sheet put it
    // there: a default devmode that a sheet opened and closed without a change gives back as
    // it came.
    ItemSetStoredValueById(ctx, ITEM_vdmLocaleID, TblUserCountryClass(), NULL);
    // What the machine's print-notification module offers, asked as every sheet asks it (the
    // user's two notice switches kept): without the module the printer offers neither notice,
    // whatever the description's default.
    if (TblIsFeatureEnabled(ctx, FEATURE_PRINT_NOTIFICATION, 0)) ItemLoadPrintNotificationCaps(ctx, 1);
}

// ---- the queue's stored devmode -----------------------------------------------------------------------------------

WORD DmGetSpecVersion(const DEVMODEW* devmode)
{
    if (!devmode) return 0;
    switch (devmode->dmSize) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    }
    return devmode->dmSpecVersion;
}

// The queue's level-2 printer information in one block, with the devmode it carries when the
// whole exchanged devmode lies inside that block (a record whose devmode is shorter than its
// sizes claim, or lies elsewhere, offers none).
static PRINTER_INFO_2W* FetchPrinterInfo2(HANDLE printer, const DEVMODEW** devmode)
{
    *devmode = NULL;
    DWORD needed = 0;
    if (!printer || GetPrinterW(printer, 2, NULL, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed)
        return NULL;
    BYTE* block = (BYTE*)UtilAllocZero(needed);
    if (!block) return NULL;
    DWORD size = needed;
    if (!GetPrinterW(printer, 2, block, size, &needed)) {
        UtilFreeGlobal(block);
        return NULL;
    }
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)block;
    const BYTE* dm = (const BYTE*)pi->pDevMode;
    if (dm && dm >= block + sizeof *pi && dm <= block + size && (SIZE_T)(block + size - dm) >= VDM_SIZE &&
        (UINT)pi->pDevMode->dmSize + pi->pDevMode->dmDriverExtra >= VDM_SIZE)
        *devmode = pi->pDevMode;
    return pi;
}

BOOL DmCopyPrinterDevmode(DriverContext* ctx)
{
    DEVMODEW* own = CurDevmode(ctx);
    if (!own) return FALSE;
    const DEVMODEW* stored;
    PRINTER_INFO_2W* pi = FetchPrinterInfo2(ctx->printer, &stored);
    BOOL copied = FALSE;
    if (stored && DmGetSpecVersion(stored) && stored->dmSize == VDM_PUBLIC_SIZE &&
        stored->dmDriverExtra == VDM_PRIVATE_SIZE) {
        memcpy(own, stored, VDM_SIZE);
        copied = TRUE;
    }
    UtilFreeGlobal(pi);
    return copied;
}

BOOL DmTakePrinterDevmode(DriverContext* ctx) { return DmCopyPrinterDevmode(ctx) && DmIsSameSizeAndModel(CurDevmode(ctx)); }

static void DmTakePrinterDefaultIfCurrent(DriverContext* ctx)
{
    DEVMODEW* own = CurDevmode(ctx);
    if (!own) return;
    const DEVMODEW* stored;
    PRINTER_INFO_2W* pi = FetchPrinterInfo2(ctx->printer, &stored);
    if (stored && stored->dmSize && stored->dmDriverExtra && stored->dmDriverVersion && stored->dmSize == own->dmSize &&
        stored->dmDriverExtra == own->dmDriverExtra && stored->dmDriverVersion == own->dmDriverVersion &&
        DmIsCurrentFormat(stored)) {
        memcpy(own, stored, VDM_SIZE);
        // The section bases are the context's, whatever the queue's copy holds there.
        DmResetSectionBases(own);
    }
    UtilFreeGlobal(pi);
}

// ---- the default block of a new context ------------------------------------------------------------------------------

SettingsValueBlock* DmCreateDefault(DriverContext* ctx, int kind)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext()) return NULL;
    SettingsValueBlock* block = (SettingsValueBlock*)UtilAllocZero(VDM_BLOCK_SIZE);
    if (!block) return NULL;
    SettingsValueBlock* previous = ctx->values;
    ctx->values = block;
    DEVMODEW* dm = (DEVMODEW*)block;
    if (DmTakePrinterDevmode(ctx) && kind != CTX_MODE_CURRENT_VERSION) {
        DmResetSectionBases(dm);
        DmRefreshSection3Defaults(ctx);
        if (kind == CTX_MODE_DRIVER_LANGUAGE) {
            if (g_DefaultHooks.refreshDerivedFields) g_DefaultHooks.refreshDerivedFields(dm, ctx, REFRESH_KIND_DEFAULTS);
            else DmRefreshDerivedFields(dm, ctx, REFRESH_KIND_DEFAULTS);
        }
    } else {
        // Nothing of a stored devmode that was not taken stays behind, reserved bytes included.
        memset(dm, 0, VDM_SIZE);
        DmFillDefaults(ctx);
        DmTakePrinterDefaultIfCurrent(ctx);
    }
    ctx->values = previous;
    return block;
}

// The block a context being created starts from: the build hooks' own, else the devmode's default.
SettingsValueBlock* DescCreateDefaultBlock(DriverContext* ctx, int mode)
{
    const CtxBuildHooks* hooks = CtxGetBuildHooks();
    return hooks->createDefault ? hooks->createDefault(ctx, mode) : DmCreateDefault(ctx, mode);
}
