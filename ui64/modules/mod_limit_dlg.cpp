// The administrator limits' half with windows (mod_limit_dlg.h). The lock upkeep of the preset
// and quality files is the window-less half's (features/limit_locks.h).
#include "modules/mod_limit_dlg.h"
#include "modules/mod_summary_dlg.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_state.h"
#include "settings/items.h"
#include "settings/util.h"
#include "settings/ui_services.h"
#include "settings/dlg_messages.h"
#include "settings/rule_services.h"
#include "settings/storage_services.h"

enum {
    PAGE_LIMITATION = 4031, PAGE_LIMITATION_STATUS = 4032,
    CTL_TRAY_TEXT = 3142, CTL_PRINT_TYPE_TEXT = 3144, CTL_MEDIA_TEXT = 3146, CTL_NUP_TEXT = 3150,
    CTL_COLOR_TEXT = 3154, CTL_STATUS_LIST = 3164,
    MSG_CONFIRM_LOCKS = 12034,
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

static void InitTexts(DriverContext* ctx, PageRow* page)
{
    static const struct {
        UINT16 control, setting, copy;
    } kTexts[] = {
        {CTL_TRAY_TEXT, ITEM_dmDefaultSource, ITEM_wdmLock001Info},
        {CTL_MEDIA_TEXT, ITEM_vdmMediaType, ITEM_wdmLock002Info},
        {CTL_PRINT_TYPE_TEXT, ITEM_vdmPrnMethod, ITEM_wdmLock006Info},
        {CTL_COLOR_TEXT, ITEM_dmColor, ITEM_wdmLock008Info},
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
    HWND w = ControlWindow(ctx, page, CTL_NUP_TEXT);
    if (!ctx || !w) return;
    LPWSTR text = (LPWSTR)UtilAllocZero(NUP_TEXT_CHARS * sizeof(WCHAR));
    if (!text) return;
    if (Get(ctx, ITEM_vdmLock000InfoBitNupKindAll)) {
        // Every N-up kind the rules leave selectable, in the description's order.
        ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmNUPPOSTKind);
        FeatureNode* node = d ? ItemGetFeatureNode(ctx, (UINT16)d->symbolId) : NULL;
        WCHAR piece[TEXT_CHARS];
        BOOL first = TRUE;
        for (const void* e = node ? node->value : NULL; e; e = ItemGetNodeValueRecord(node, e)) {
            UINT16 option = ItemGetNodeValue(node, e, NULL);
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
static void LoadPresetText(DriverContext* ctx)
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
    if (DlgShowWarningBox(ctx, page->window, MSG_CONFIRM_LOCKS, MB_OKCANCEL) != IDOK) return 1;
    ItemSetStoredValueById(ctx, ITEM_wdmLock007Info, Get(ctx, ITEM_vdmLockDstResolutionBoth), NULL);
    DialogState* s = DlgGetState(ctx);
    if (s) s->locksChanged = 1;
    return 0;
}

static INT32 LimitationDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (control) return 0;   // the page's own message, not each control's
        InitTexts(ctx, page);
        LoadPresetText(ctx);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && (!control || control->controlId == IDOK)) return ConfirmLocks(ctx, page);
        return 0;
    default:
        return 0;
    }
}

INT32 PgLimitOnDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void* priv)
{
    if (!ctx || !page) return 0;
    if (message == WM_COMMAND && control && LOWORD(wParam) != control->controlId) return 0;
    if (page->pageId == PAGE_LIMITATION) return LimitationDialog(ctx, page, control, message, wParam);
    if (page->pageId == PAGE_LIMITATION_STATUS && control && control->controlId == CTL_STATUS_LIST &&
        message == WM_PAINT)
        PgSummaryBuild(ctx, page, control);
    return 0;
}
