// The hand-written setup and texts of the pages. See dlg_hooks.h.
#include "pages/dlg_hooks.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"
#include <string.h>

BOOL DlgIsFilePage(const PageRow* page) { return page && (page->flags & 0xBF00u) != 0; }
BOOL DlgIsPlainPage(const PageRow* page) { return !DlgIsFilePage(page); }

// ---- the tables of the setup ----------------------------------------------------------------------

// Items whose writes change the choices of the paper page (orientation, paper, source, output
// paper, media, scale, N-up, duplex, fold, print method, installed options, tray orientations
// and papers): inclusive id ranges.
static const UINT16 kPaperItems[][2] = {
    {7, 8},         {13, 13},       {46, 46},       {54, 56},       {58, 58},       {78, 78},       {91, 91},
    {94, 94},       {209, 209},     {511, 511},     {10013, 10014}, {10018, 10018}, {10020, 10021}, {10023, 10023},
    {10047, 10049}, {10056, 10059}, {10062, 10062}, {10066, 10070}, {10143, 10206}, {10290, 10290},
};
static const UINT16 kSignedLengthItems[] = {96, 97, 98, 99, 691, 692};

typedef struct _FlagRule {
    UINT16 controlId;
    UINT16 pageId;             // 0: every page
    UINT16 typeLow, typeHigh;  // 0, 0: any type
    UINT32 flags;
    BOOL replace;  // set instead of add
} FlagRule;

static const FlagRule kFlagRules[] = {
    {2032, 0, 0, 0, 0x100000, TRUE},     {2041, 0, 0, 0, 0x100000, TRUE},     {2100, 0, 0, 0, 0x10000, TRUE},
    {2102, 0, 0, 0, 0x20000, TRUE},      {2895, 0, 0, 0, 0x1000000, TRUE},    {2038, 0, 0, 0, 0x2000000, FALSE},
    {2080, 0, 0, 0, 0x2000000, FALSE},   {2097, 0, 0, 0, 0x2000000, FALSE},   {2115, 0, 0, 0, 0x2000000, FALSE},
    {2715, 0, 0, 0, 0x2000000, FALSE},   {2923, 0, 0, 0, 0x2000000, FALSE},   {3115, 0, 0, 0, 0x2000000, FALSE},
    {2263, 0, 0, 0, 0x200000, FALSE},    {2266, 0, 0, 0, 0x200000, FALSE},    {2269, 0, 0, 0, 0x200000, FALSE},
    {2272, 0, 0, 0, 0x200000, FALSE},    {2274, 0, 0, 0, 0x200000, FALSE},    {2276, 0, 0, 0, 0x200000, FALSE},
    {2322, 0, 0, 0, 0x200000, FALSE},    {2325, 0, 0, 0, 0x200000, FALSE},    {2328, 0, 0, 0, 0x200000, FALSE},
    {2344, 0, 0, 0, 0x200000, FALSE},    {2419, 0, 0, 0, 0x200000, FALSE},    {2421, 0, 0, 0, 0x200000, FALSE},
    {2470, 0, 0, 0, 0x200000, FALSE},    {2602, 0, 0, 0, 0x200000, FALSE},    {2649, 0, 0, 0, 0x200000, FALSE},
    {2935, 0, 0, 0, 0x200000, FALSE},    {2953, 0, 0, 0, 0x200000, FALSE},    {2956, 0, 0, 0, 0x200000, FALSE},
    {2965, 0, 0, 0, 0x200000, FALSE},    {3031, 0, 0, 0, 0x200000, FALSE},    {3034, 0, 0, 0, 0x200000, FALSE},
    {3037, 0, 0, 0, 0x200000, FALSE},    {2341, 0, 0, 0, 0x400000, FALSE},    {2586, 0, 0, 0, 0x400000, FALSE},
    {2243, 0, 0, 0, 0x800000, FALSE},    {2423, 0, 0, 0, 0x800000, FALSE},    {2532, 0, 0, 0, 0x800000, FALSE},
    {2988, 0, 0, 0, 0x800000, FALSE},    {2996, 0, 0, 0, 0x800000, FALSE},    {2999, 0, 0, 0, 0x800000, FALSE},
    {3003, 0, 0, 0, 0x800000, FALSE},    {3006, 0, 0, 0, 0x800000, FALSE},    {3058, 0, 0, 0, 0x800000, FALSE},
    {3059, 0, 0, 0, 0x800000, FALSE},    {3107, 0, 0, 0, 0x800000, FALSE},    {2667, 1039, 0, 0, 0x800000, FALSE},
    {2085, 0, 47, 47, 0x8000000, FALSE}, {2087, 0, 47, 47, 0x8000000, FALSE}, {2100, 0, 47, 47, 0x8000000, FALSE},
    {2102, 0, 47, 47, 0x8000000, FALSE}, {2895, 0, 47, 47, 0x8000000, FALSE}, {2941, 0, 47, 47, 0x8000000, FALSE},
    {2457, 0, 47, 47, 0x8000000, FALSE}, {2164, 0, 42, 49, 0x4000000, FALSE}, {2036, 0, 42, 49, 0x4000000, FALSE},
    {2078, 0, 42, 49, 0x4000000, FALSE}, {2095, 0, 42, 49, 0x4000000, FALSE}, {2921, 0, 42, 49, 0x4000000, FALSE},
    {3112, 0, 42, 49, 0x4000000, FALSE}, {2109, 0, 42, 49, 0x4000000, FALSE}, {2713, 0, 42, 49, 0x4000000, FALSE},
    {2134, 0, 42, 49, 0x4000000, FALSE}, {2384, 0, 42, 49, 0x4000000, FALSE},
};

// (page, control) -> (page, control): the second takes the symbol (and so the item) of the first.
typedef struct _ControlPair {
    UINT16 fromPage, fromControl, toPage, toControl;
} ControlPair;
static const ControlPair kSharedSymbols[] = {
    {1002, 2036, 1003, 2078}, {1002, 2036, 1004, 2095}, {1002, 2036, 4016, 2921}, {1002, 2036, 4030, 3112},
    {1002, 2036, 1005, 2109}, {1002, 2036, 1042, 2713}, {1007, 2145, 1001, 2408}, {1007, 2145, 1032, 2452},
    {1007, 2146, 1032, 2453}, {1021, 2281, 1033, 2455}, {4004, 2289, 4004, 2385}, {4004, 2290, 4004, 2384},
    {1009, 2380, 1009, 2385}, {1009, 2382, 1009, 2384},
};
// The second item uses the value offset (and for page 1017 the size and type) of the first.
static const ControlPair kSharedStorage[] = {
    {1007, 2145, 1002, 2388}, {1007, 2145, 1003, 2389}, {1007, 2145, 1004, 2390}, {1007, 2145, 4016, 2924},
    {1007, 2145, 4030, 3113}, {1007, 2145, 1005, 2391}, {1007, 2145, 1042, 2733}, {1017, 2220, 1017, 2392},
    {1017, 2221, 1017, 2393}, {1017, 2224, 1017, 2394}, {1017, 2225, 1017, 2395},
};
static const UINT16 kItemAliases[][2] = {
    {92, 954},   {94, 955},   {120, 956},  {121, 957},  {511, 1097}, {522, 1110},
    {343, 1163}, {343, 1164}, {347, 1165}, {347, 1166}, {919, 1167}, {919, 1168},
};
// The preset number's values: stored n is option 119 + n, stored -1 (no preset) option 118.
static const ItemValueMap kPresetValues[] = {
    {0, 119, 0},  {1, 120, 0},  {2, 121, 0},  {3, 122, 0},  {4, 123, 0},           {5, 124, 0},
    {6, 125, 0},  {7, 126, 0},  {8, 127, 0},  {9, 128, 0},  {10, 129, 0},          {11, 130, 0},
    {12, 131, 0}, {13, 132, 0}, {14, 133, 0}, {15, 134, 0}, {0xFFFFFFFFu, 118, 0}, {0, 0, 0},
};

// ---- helpers -----------------------------------------------------------------------------------------

static ControlRow* ControlOn(DriverContext* ctx, UINT16 pageId, UINT16 controlId)
{
    PageRow* page = CtxFindPageById(ctx, pageId);
    return page ? CtxFindControlByItem(ctx, page, controlId) : NULL;
}

static ItemDescriptor* ItemOfControl(DriverContext* ctx, const ControlRow* c)
{
    return c ? ItemFindBySymbolCode(ctx, c->symbolId) : NULL;
}

// Copies a picture control's extra block into the context's dialog record and points the
// control at the copy; NULL when the record cannot hold it.
static UINT16* OwnExtra(DialogState* s, UINT16* block, SIZE_T words, const ControlRow* c)
{
    if (!c || !c->extra || words > 16) return NULL;
    memcpy(block, c->extra, words * sizeof(UINT16));
    (void)s;
    return block;
}

// ---- the setup ---------------------------------------------------------------------------------------

void DlgSetupControlFlags(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!ctx || !ctx->items || !ctx->items->rows || !ctx->pages || !s) return;
    // 1. Change kinds of the items.
    for (INT i = 0; i < ctx->items->count; i++) ctx->items->rows[i].runtimeFlags = 0;
    for (const auto& r : kPaperItems)
        for (UINT id = r[0]; id <= r[1]; id++) {
            ItemDescriptor* d = ItemFindById(ctx, (UINT16)id);
            if (d) d->runtimeFlags |= DLG_CHANGE_PAPER;
        }
    static const UINT16 kFoldItems[] = {10062, 10070};
    for (UINT16 id : kFoldItems) {
        ItemDescriptor* d = ItemFindById(ctx, id);
        if (d) d->runtimeFlags |= DLG_CHANGE_FOLD;
    }
    for (UINT16 id : kSignedLengthItems) {
        ItemDescriptor* d = ItemFindById(ctx, id);
        if (d) d->runtimeFlags |= DLG_FLAG_DISPLAY_UNITS;
    }
    // 2. Control flags by control id.
    BOOL propertyTypeZero = ItemGetOptionValueById(ctx, ITEM_vdmPropertyType, NULL) == 0;
    for (INT p = 0; p < ctx->pages->count; p++) {
        PageRow* page = &ctx->pages->rows[p];
        for (INT k = 0; k < page->controlCount; k++) {
            ControlRow* c = &page->controls[k];
            for (const FlagRule& r : kFlagRules) {
                if (r.controlId != c->controlId || (r.pageId && r.pageId != page->pageId)) continue;
                if (r.typeHigh && (c->controlType < r.typeLow || c->controlType > r.typeHigh)) continue;
                c->flags = r.replace ? r.flags : c->flags | r.flags;
            }
            if (propertyTypeZero && ((page->pageId == PAGE_VERSION && c->controlId == CTL_VERSION_DRIVER_NAME) ||
                                     (page->pageId == PAGE_VERSION2 && c->controlId == CTL_VERSION2_BRAND)))
                c->flags |= 0x20000000u;
        }
    }
    // 3. The fixed preset value list, for the preset number and the maintenance list's item.
    ItemDescriptor* preset = ItemFindById(ctx, ITEM_vdmPresetNo);
    if (preset && preset->aux) preset->aux->valueMap = kPresetValues;
    ItemDescriptor* list = ItemOfControl(ctx, ControlOn(ctx, PAGE_MAINTENANCE, CTL_MAINTENANCE_LIST));
    if (list && list->aux) list->aux->valueMap = kPresetValues;
    // 4. Shared symbols: only pairs whose two controls exist on their pages.
    for (const ControlPair& r : kSharedSymbols) {
        ControlRow *from = ControlOn(ctx, r.fromPage, r.fromControl), *to = ControlOn(ctx, r.toPage, r.toControl);
        if (from && to) to->symbolId = from->symbolId;
    }
    // 5. The maintenance page's name and comment items are greyed by their state bits.
    static const UINT16 kMaintenanceTexts[] = {CTL_MAINTENANCE_NAME, CTL_MAINTENANCE_COMMENT};
    for (UINT16 id : kMaintenanceTexts) {
        ItemDescriptor* d = ItemOfControl(ctx, ControlOn(ctx, PAGE_MAINTENANCE, id));
        if (d) d->stateBits = (d->stateBits & ~0xCull) | 0x4ull;
    }
    // 6. Shared storage.
    for (UINT i = 0; i < sizeof kSharedStorage / sizeof kSharedStorage[0]; i++) {
        const ControlPair& r = kSharedStorage[i];
        ItemDescriptor* from = ItemOfControl(ctx, ControlOn(ctx, r.fromPage, r.fromControl));
        ItemDescriptor* to = ItemOfControl(ctx, ControlOn(ctx, r.toPage, r.toControl));
        if (!from || !to || from == to) continue;
        to->offset = from->offset;
        if (r.toPage == PAGE_FREE_SIZE) to->sizeType = from->sizeType;
    }
    // 7. Item aliases by id.
    for (const auto& a : kItemAliases) {
        ItemDescriptor *from = ItemFindById(ctx, a[0]), *to = ItemFindById(ctx, a[1]);
        if (!from || !to) continue;
        to->sizeType = from->sizeType;
        to->offset = from->offset;
    }
    // 8. The picture controls' extra blocks, copied into this context's own record.
    ControlRow* sample = ControlOn(ctx, PAGE_USER_BALANCE, CTL_USER_BALANCE_SAMPLE);
    if (sample && sample->extra) {
        UINT16 kind;
        memcpy(&kind, sample->extra, sizeof kind);
        if (kind == 1 && OwnExtra(s, s->adjustBlock, 9, sample)) {
            static const UINT16 kDefaults[6] = {ITEM_vdmBrightness,    ITEM_vdmContrast,      ITEM_vdmSaturation,
                                                ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG, ITEM_vdmColorBalanceB};
            PageRow* page = CtxFindPageById(ctx, PAGE_USER_BALANCE);
            for (int w = 3; w <= 8; w++) {
                ControlRow* c = s->adjustBlock[w] ? CtxFindControlByItem(ctx, page, s->adjustBlock[w]) : NULL;
                ItemDescriptor* d = ItemOfControl(ctx, c);
                s->adjustBlock[w] = s->adjustBlock[w] == 0 ? kDefaults[w - 3] : d ? (UINT16)d->id : 0;
            }
            sample->extra = s->adjustBlock;
        }
    }
    ControlRow* preview = ControlOn(ctx, PAGE_BASIC, CTL_BASIC_PREVIEW);
    if (preview && preview->extra) {
        UINT16 kind;
        memcpy(&kind, preview->extra, sizeof kind);
        if (kind == 8 && OwnExtra(s, s->watermarkBlock, 15, preview)) {
            for (int w = 1; w <= 14; w++) {
                if (w == 2) {
                    s->watermarkBlock[w] = ITEM_wdmWmFontName;
                    continue;
                }
                ItemDescriptor* d = s->watermarkBlock[w] ? ItemFindBySymbolCode(ctx, s->watermarkBlock[w]) : NULL;
                s->watermarkBlock[w] = d ? (UINT16)d->id : 0;
            }
            for (INT p = 0; p < ctx->pages->count; p++) {
                PageRow* page = &ctx->pages->rows[p];
                for (INT k = 0; k < page->controlCount; k++) {
                    ControlRow* c = &page->controls[k];
                    if (c->controlId == CTL_BASIC_PREVIEW ||
                        (page->pageId == PAGE_PRESET && c->controlId == CTL_PRESET_ICON_LIST) ||
                        (page->pageId == PAGE_MAINTENANCE && c->controlId == CTL_MAINTENANCE_LIST))
                        c->extra = s->watermarkBlock;
                }
            }
        }
    }
}

// ---- the lists of one orientation -----------------------------------------------------------------

// Pairs of lists of one setting on one page: the portrait one and the landscape one.
static const struct {
    UINT16 pageId, portrait, landscape;
} kOrientationLists[] = {
    {1003, 2085, 2135},  // N-up orders
    {1003, 2087, 2138},  // binding edges
};

BOOL DlgIsOrientationList(const PageRow* page, const ControlRow* control)
{
    if (!page || !control) return FALSE;
    for (const auto& pair : kOrientationLists)
        if (pair.pageId == page->pageId && (control->controlId == pair.portrait || control->controlId == pair.landscape))
            return TRUE;
    return FALSE;
}

BOOL DlgHiddenByOrientation(DriverContext* ctx, const PageRow* page, const ControlRow* control)
{
    if (!ctx || !page || !control) return FALSE;
    for (const auto& pair : kOrientationLists) {
        if (pair.pageId != page->pageId || (control->controlId != pair.portrait && control->controlId != pair.landscape))
            continue;
        BOOL landscape = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL) == DMORIENT_LANDSCAPE;
        return control->controlId == (landscape ? pair.portrait : pair.landscape);
    }
    return FALSE;
}

// ---- texts on opening -----------------------------------------------------------------------------

static void SetChildText(DriverContext* ctx, HWND page, UINT16 controlId, UINT stringId)
{
    WCHAR text[1025];
    ResLoadString(ctx, stringId, text, 1025, TRUE);
    HWND child = GetDlgItem(page, controlId);
    if (child) SetWindowTextW(child, text);
}

INT32 DlgPageTextsHook(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!ctx || !page || control || message != WM_INITDIALOG || !page->window) return 0;
    if (page->pageId == PAGE_EDIT) {
        ControlRow* marker = CtxFindControlByItem(ctx, page, CTL_EDIT_OVERLAY);
        if (marker && !ItemIsNodeDisabled(ctx, marker->node, 2407)) SetChildText(ctx, page->window, CTL_EDIT_STAMP, 563);
    } else if (page->pageId == PAGE_OPTIONS) {
        BOOL feedZero = ItemGetStoredValueById(ctx, ITEM_vdmMachineTypeFeed, NULL) == 0;
        SetChildText(ctx, page->window, CTL_OPTIONS_PORTRAIT, feedZero ? 13725 : 13724);
        SetChildText(ctx, page->window, CTL_OPTIONS_LANDSCAPE, feedZero ? 13724 : 13725);
    }
    return 0;
}
