// The administrator limits' half with windows (mod_limit_dlg.h). The lock upkeep of the preset
// and quality files is the window-less half's (features/limit_locks.h).
#include "modules/mod_limit_dlg.h"
#include "modules/mod_summary_dlg.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_state.h"
#include "pages/dlg_refresh.h"
#include "controls/ctl_dispatch.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_messages.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env_identity.h"
#include "session/devmode_merge.h"
#include "features/limit_locks.h"
#include "settings/context/context_event_ids.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_blocks.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"

enum {
    SECTION_CHARS = 64,
    MERGE_PRINTER_DEFAULTS = 0x0408000C,
    TEXT_CHARS = 1025,
    NUP_TEXT_CHARS = 4096,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

static HWND ControlWindow(DriverContext* ctx, PageRow* page, UINT16 id)
{
    ControlRow* c = page ? CtxFindControlByItem(ctx, page, id) : NULL;
    return c ? c->window : NULL;
}

// The text of a locked value: the display copy's stored value as an option of its setting.
static void LockedValueText(DriverContext* ctx, UINT16 setting, UINT16 copy, LPWSTR text, INT32 capacity)
{
    text[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, setting);
    if (!d) return;
    LONG_PTR option = ItemStoredToOptionValue(ctx, d, Get(ctx, copy));
    if (option > 0) ResLoadString(ctx, (UINT)option, text, capacity, TRUE);
}

static void PgLimitInitTexts(DriverContext* ctx, PageRow* page)
{
    static const struct {
        UINT16 control, setting, copy;
    } kTexts[] = {
        {CTL_LIMIT_TRAY, ITEM_dmDefaultSource, ITEM_wdmLock001Info},
        {CTL_LIMIT_MEDIA, ITEM_vdmMediaType, ITEM_wdmLock002Info},
        {CTL_LIMIT_PRINT_TYPE, ITEM_vdmPrnMethod, ITEM_wdmLock006Info},
        {CTL_LIMIT_COLOR, ITEM_dmColor, ITEM_wdmLock008Info},
    };
    WCHAR text[TEXT_CHARS];
    for (const auto& t : kTexts) {
        HWND w = ControlWindow(ctx, page, t.control);
        if (!w) continue;
        LockedValueText(ctx, t.setting, t.copy, text, TEXT_CHARS);
        SetWindowTextW(w, text);
    }
    PgLimitShowNupText(ctx, page);
}

// Appends a piece within the capacity.
static void Append(LPWSTR text, INT32 capacity, LPCWSTR piece)
{
    INT32 n = lstrlenW(text);
    for (; piece && *piece && n < capacity - 1; piece++) text[n++] = *piece;
    text[n] = 0;
}

void PgLimitShowNupText(DriverContext* ctx, PageRow* page)
{
    HWND w = ControlWindow(ctx, page, CTL_LIMIT_NUP);
    if (!ctx || !w) return;
    LPWSTR text = (LPWSTR)UtilAllocZero(NUP_TEXT_CHARS * sizeof(WCHAR));
    if (!text) return;
    if (Get(ctx, ITEM_vdmLock000InfoBitNupKindAll)) {
        // Every N-up kind the rules leave selectable, in the description's order.
        ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmNUPPOSTKind);
        FeatureNode* node = d ? ItemGetFeatureNode(ctx, (UINT16)d->symbolId) : NULL;
        WCHAR piece[TEXT_CHARS];
        BOOL first = TRUE;
        for (const void* e = node ? DescNodeValue(node) : NULL; e; e = ItemGetNodeValueRecord(node, e)) {
            UINT16 option = ItemGetNodeValue(node, e);
            if (RuleIsOptionDisabled(node, option, ctx)) continue;
            ResLoadString(ctx, option, piece, TEXT_CHARS, TRUE);
            if (!first) Append(text, NUP_TEXT_CHARS, TEXT("\r\n"));
            Append(text, NUP_TEXT_CHARS, piece);
            first = FALSE;
        }
    } else {
        LockedValueText(ctx, ITEM_vdmNUPPOSTKind, ITEM_wdmLock003Info, text, NUP_TEXT_CHARS);
    }
    SetWindowTextW(w, text);
    UtilFreeGlobal(text);
}

// The current preset's name and comment, or empty texts without a preset.
static void PgLimitLoadPresetText(DriverContext* ctx)
{
    LONG_PTR n = ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL) - DLG_PRESET_BASE;
    if (n >= 0 && n < DLG_PRESET_LIMIT && DlgLoadPresetTexts(ctx, (INT32)n)) return;
    BYTE* name = PresetGetNameBuffer(ctx);
    BYTE* comment = PresetGetCommentBuffer(ctx);
    if (name) name[0] = 0;
    if (comment) comment[0] = 0;
}

BOOL PgLimitLocksChanged(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    return s && s->locksChanged;
}

void PgLimitClearLocksChanged(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (s) s->locksChanged = 0;
}

// OK of the limitation dialog: the administrator confirms that the locks apply to every user.
static INT32 ConfirmLocks(DriverContext* ctx, PageRow* page)
{
    if (DlgShowWarningBox(ctx, page->window, STR_MSG_LOCKED_RESOLUTION, MB_OKCANCEL) != IDOK) return 1;
    ItemSetStoredValueById(ctx, ITEM_wdmLock007Info, Get(ctx, ITEM_vdmLockDstResolutionBoth), NULL);
    DialogState* s = DlgGetState(ctx);
    if (s) s->locksChanged = 1;
    return 0;
}

static BOOL IsChecked(const ControlRow* control)
{
    return control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The check boxes and the button whose commands do more than their control type's.
static INT32 LimitationCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    switch (control->controlId) {
    case CTL_LIMIT_RESOLUTION:
        CtlRunCommand(ctx, page, control, wParam, lParam);
        ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitResolution, IsChecked(control) ? 1 : 0, NULL);
        return 1;
    case CTL_LIMIT_NUP_ALL: {
        // Only a click that changes the box's state counts.
        LONG_PTR old = ItemGetOptionValueById(ctx, ITEM_vdmLock000InfoBitNupKindAll, NULL);
        BOOL checked = IsChecked(control);
        if ((checked ? 1 : 0) == (old ? 1 : 0)) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitNupKindAll, old ? 0 : 1, NULL);
        PgLimitShowNupText(ctx, page);
        DlgRefreshPage(ctx, page, 0);
        return 1;
    }
    case CTL_LIMIT_DEFAULT:
        CtlRunCommand(ctx, page, control, wParam, lParam);
        PgLimitShowNupText(ctx, page);
        DlgRefreshPage(ctx, page, 0);
        return 1;
    default: return 0;
    }
}

static INT32 PgLimitDialogProc(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                               LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (control) return 0;  // the page's own message, not each control's
        PgLimitInitTexts(ctx, page);
        PgLimitLoadPresetText(ctx);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && (!control || control->controlId == IDOK)) return ConfirmLocks(ctx, page);
        return control ? LimitationCommand(ctx, page, control, wParam, lParam) : 0;
    default: return 0;
    }
}

INT32 PgLimitOnDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                      void* priv)
{
    if (!ctx || !page) return 0;
    if (message == WM_COMMAND && control && LOWORD(wParam) != control->controlId) return 0;
    if (page->pageId == PAGE_LIMITATION)
        return TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) ? PgLimitDialogProc(ctx, page, control, message, wParam, lParam)
                                                         : 0;
    if (page->pageId == PAGE_LIMITATION_STATUS && control && control->controlId == CTL_LIMIT_STATUS_LIST &&
        message == WM_PAINT)
        PgSummaryBuild(ctx, page, control);
    return 0;
}

// ---- the sheet's codes and events ------------------------------------------------------------------------

LPWSTR PgLimitStampLockSection(DriverContext* ctx, INT32 index, LPWSTR buf)
{
    buf[0] = 0;
    UsetFormatStampSection(buf, index, ctx);
    INT32 n = lstrlenW(buf);
    if (n + 5 < SECTION_CHARS) lstrcpyW(buf + n, TEXT("Lock"));
    return buf;
}

// Runs a load or save of the user settings file with the section of watermark index's locked
// copy in place of the printer's name (the section such a file transfer uses).
static INT32 WithStampSection(DriverContext* ctx, INT32 index, BOOL save)
{
    LPWSTR name = LocGetPrinterName(ctx);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    if (!name || !ini) return 0;
    WCHAR kept[ENV_NAME_CHARS], section[SECTION_CHARS];
    lstrcpynW(kept, name, ENV_NAME_CHARS);
    lstrcpynW(name, PgLimitStampLockSection(ctx, index, section), ENV_NAME_CHARS);
    INT32 result = save ? VsuSaveFile(ctx->printer, ini, VSU_STAMP, ctx) : VsuLoadFile(ctx->printer, ini, VSU_STAMP, ctx);
    lstrcpynW(name, kept, ENV_NAME_CHARS);
    return result;
}

static void PgLimitLoadStampLock(DriverContext* ctx, INT32 index)
{
    WithStampSection(ctx, index, FALSE);
    ItemSetOptionValueById(ctx, ITEM_vdmWmID, index, NULL);
}

static void PgLimitResetToPrinterDefaults(DriverContext* ctx)
{
    LONG_PTR biDirect = Get(ctx, ITEM_vdmBiDirect), function = Get(ctx, ITEM_vdmBidiFunc);
    if (!DmTakePrinterDevmode(ctx)) return;
    ItemSetStoredValueById(ctx, ITEM_vdmBiDirect, biDirect, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmBidiFunc, function, NULL);
    PrnDataLoadItems(ctx->printer, ctx, 1);
    ItemSetStoredValueById(ctx, ITEM_vdmPropertyType, 1, NULL);
    DmMerge(ctx, NULL, MERGE_PRINTER_DEFAULTS);
}

static void PgLimitKeepPrnMethod(DriverContext* ctx)
{
    LONG_PTR type = Get(ctx, ITEM_vdmPrnMethod);
    if (type != 2 && type != 5 && type != 7) ItemSetStoredValueById(ctx, ITEM_vdmLockPrnMethod, type, NULL);
}

INT32 PgLimitOnQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (!ctx) return 0;
    if (code >= QUERY_STAMP_LOCK_FIRST && code <= QUERY_STAMP_LOCK_LAST) {
        if (!Get(ctx, ITEM_vdmLock000InfoBitDefault)) return 0;
        PgLimitLoadStampLock(ctx, code - QUERY_STAMP_LOCK_FIRST);
        return 1;
    }
    if (code == QUERY_PRINTER_DEFAULTS) {
        PgLimitResetToPrinterDefaults(ctx);
        return 1;
    }
    if (code == QUERY_DOCUMENT_APPLY) {
        PgLimitKeepPrnMethod(ctx);
        return 1;
    }
    return PgLimitQuery(ctx, code, priv, rowPosition);
}

static void PgLimitSaveStampLocks(DriverContext* ctx)
{
    if (!CtxPushDevmodeHistory(ctx)) return;
    INT32 count = UsetGetStampCount(ctx);
    for (INT32 i = 0; i < count; i++) {
        UsetLoadStampIndex(ctx, i);
        ItemSetOptionValueById(ctx, ITEM_vdmWmID, i, NULL);
        WithStampSection(ctx, i, TRUE);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
}

static void PgLimitDeleteStampLocks(DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    if (!ini) return;
    INT32 count = UsetGetStampCount(ctx);
    WCHAR section[SECTION_CHARS];
    for (INT32 i = 0; i < count; i++) IniWriteString(PgLimitStampLockSection(ctx, i, section), NULL, NULL, ini);
}

INT32 PgLimitOnEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (!ctx) return 0;
    if (event == EVENT_SAVE_STAMP_LOCKS) {
        PgLimitSaveStampLocks(ctx);
        return 1;
    }
    if (event == EVENT_DELETE_STAMP_LOCKS) {
        PgLimitDeleteStampLocks(ctx);
        return 1;
    }
    if (event == EVENT_BUNDLE_PRESET_LOCKS || event == EVENT_BUNDLE_QUALITY_LOCKS) {
        if (data) {
            if (event == EVENT_BUNDLE_PRESET_LOCKS) PgLimitStripBundlePresetLocks(ctx, *(LPCWSTR*)data);
            else PgLimitStripBundleQualityLocks(ctx, *(LPCWSTR*)data);
        }
        return 1;
    }
    return PgLimitEvent(ctx, event, data, priv);
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_LIMITATION, CTL_LIMIT_TRAY},
                                                {PAGE_LIMITATION, CTL_LIMIT_PRINT_TYPE},
                                                {PAGE_LIMITATION, CTL_LIMIT_MEDIA},
                                                {PAGE_LIMITATION, CTL_LIMIT_NUP},
                                                {PAGE_LIMITATION, CTL_LIMIT_COLOR},
                                                {PAGE_LIMITATION, CTL_LIMIT_RESOLUTION},
                                                {PAGE_LIMITATION, CTL_LIMIT_NUP_ALL},
                                                {PAGE_LIMITATION, CTL_LIMIT_DEFAULT},
                                                {PAGE_LIMITATION_STATUS, CTL_LIMIT_STATUS_LIST}};

const ModControlRef* PgLimitDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
