// Sheet pages and the page dialog procedure. See dlg_pages.h.
#include "pages/dlg_pages.h"
#include "features/module_table.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_hooks.h"
#include "pages/dlg_apply.h"
#include "pages/dlg_closing.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "dlg_host.h"
#include "settings/base/env.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_tips.h"
#include "controls/ctl_dispatch.h"
#include "description/desc_parse.h"
#include "features/cover_chapters.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/preset_list.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include "controls/ctl_type_ids.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/resources/res_pictures.h"
#include "settings/resources/res_files.h"
#include "settings/items/item_blocks.h"
#include <string.h>

// ---- item write bits ------------------------------------------------------------------------------

INT32 DlgAnyItemWritten(DriverContext* ctx)
{
    if (!ctx || !ctx->items || !ctx->items->rows) return 0;
    for (INT i = 0; i < ctx->items->count; i++)
        if (ctx->items->rows[i].stateBits & ITEM_STATE_WRITTEN_MASK) return 1;
    return 0;
}

void DlgClearItemWriteBits(DriverContext* ctx)
{
    if (!ctx || !ctx->items || !ctx->items->rows) return;
    for (INT i = 0; i < ctx->items->count; i++) ctx->items->rows[i].stateBits &= ~ITEM_STATE_WRITTEN_MASK;
}

// ---- presets ---------------------------------------------------------------------------------------

BOOL DlgSetAppendedPreset(DriverContext* ctx, INT32 count)
{
    // The list holds 16 entries: a seventeenth would name no entry (and no snapshot slot).
    if (!ctx || count < 0 || count >= DLG_PRESET_LIMIT) return FALSE;
    return ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, count + DLG_PRESET_BASE - 1, NULL);
}

// Wide INI text into a narrow buffer of capacity bytes, always terminated.
static void IniTextToNarrow(LPCWSTR file, LPCWSTR section, LPCWSTR key, BYTE* out, int capacity)
{
    WCHAR wide[520];
    IniGetString(section, key, TEXT(""), wide, (DWORD)(sizeof wide / sizeof wide[0]), file);
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, (LPSTR)out, capacity, NULL, NULL);
    if (n <= 0) {
        // Too long for the buffer: keep what fits, character by character.
        out[0] = 0;
        int len = lstrlenW(wide);
        for (int keep = len; keep > 0; keep--) {
            WCHAR saved = wide[keep];
            wide[keep] = 0;
            n = WideCharToMultiByte(CP_ACP, 0, wide, -1, (LPSTR)out, capacity, NULL, NULL);
            wide[keep] = saved;
            if (n > 0) break;
        }
        if (n <= 0) out[0] = 0;
    }
    out[capacity - 1] = 0;
}

BOOL DlgLoadPresetTexts(DriverContext* ctx, INT32 index)
{
    if (!ctx || index < 0 || index >= DLG_PRESET_LIMIT) return FALSE;
    BYTE* name = PresetGetNameBuffer(ctx);
    BYTE* comment = PresetGetCommentBuffer(ctx);
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (!name || !comment || !file || !section) return FALSE;
    WCHAR key[48];
    IniTextToNarrow(file, section, PresetFormatListKey(key, index, 1), name, 37);
    IniTextToNarrow(file, section, PresetFormatListKey(key, index, 2), comment, 513);
    return TRUE;
}

// ---- initialisation ---------------------------------------------------------------------------------

// The cursors of clickable pictures come from the string library when first shown; the
// brushes of the pages' painting are made here once.
static void InitCursorsAndBrushes(DialogState* s)
{
    s->savedCursor = NULL;
    s->buttonFaceColour = GetSysColor(COLOR_BTNFACE);
    if (!s->buttonFaceBrush) s->buttonFaceBrush = CreateSolidBrush(s->buttonFaceColour);
    if (!s->whiteBrush) s->whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
}

BOOL DlgCheckInitialWatermark(DriverContext* ctx)
{
    if (!ctx) return FALSE;
    LONG_PTR on = ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL);
    LONG_PTR index = ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL);
    if (on && index >= 0 && index < UsetGetStampCount(ctx)) {
        LONG_PTR kind = ItemGetStoredValueById(ctx, ITEM_vdmWmKind, NULL);
        if (kind >= 1 && kind <= 3) UsetLoadStampIndex(ctx, (INT32)index);
        return TRUE;
    }
    ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, 0, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmWmID, 0, NULL);
    return FALSE;
}

void DlgInitPages(DriverContext* ctx, PageRow* page)
{
    PageTable* t = ctx ? ctx->pages : NULL;
    if (!t || !t->rows || t->count <= 0) return;
    PageRow* probe = page ? page : &t->rows[0];
    for (INT k = 0; k < probe->controlCount; k++)
        if (probe->controls[k].node) return;
    DialogState* s = DlgGetState(ctx);
    if (!s || s->initialised) return;
    s->initialised = 1;
    ItemDescriptor* ui = NULL;
    if (ItemGetOptionValueById(ctx, ITEM_wdmUIStart, &ui) == 0 && ui) {
        ItemSetOptionValue(ctx, ui, 1);
        ui->stateBits &= ~ITEM_STATE_WRITTEN_MASK;
    }
    // The chapter table, sized by the chapter limit within its bound (the chapter module makes it),
    // then the settings the feature modules load late.
    if (!ctx->work->document->chapterRows) {
        PgCoverChapterTable(ctx, NULL);
        CtxNotifyLoadDeferredItems(ctx);
    }
    DlgSetupControlFlags(ctx);
    UINT32* symbols = ItemBuildSymbolIndex(ctx);
    for (INT p = 0; p < t->count; p++) {
        PageRow* row = &t->rows[p];
        for (INT k = 0; k < row->controlCount; k++) {
            ControlRow* c = &row->controls[k];
            c->item = ItemFindBySymbolCodeIn(ctx, symbols, (UINT16)c->symbolId);
            c->node = ctx->image ? ItemGetFeatureNode(ctx, c->symbolId) : NULL;
            // A control whose symbol names no setting, described as standing for a feature
            // that has one (Identity), shows that feature's setting: the layout page's lists
            // of the paper and output sizes.
            if (!c->item && c->node && (c->node->type & DESC_TYPE_IDENTITY) && c->node->subKey)
                c->item = ItemFindBySymbolCodeIn(ctx, symbols, (UINT16)c->node->subKey);
            if (c->controlType == CTL_TYPE_SPIN && c->linkedControlId && ctx->image) {
                for (INT j = 0; j < row->controlCount; j++)
                    if (row->controls[j].controlId == c->linkedControlId)
                        c->node = ItemGetFeatureNode(ctx, row->controls[j].symbolId);
            }
            if (c->homeId == 0) c->homeId = c->controlId;
        }
    }
    ItemFreeSymbolIndex(symbols);
    CtxClearChangeFlags(ctx, 0xFFFFFFFFu);
    UsetLoadFreeSizeList(ctx);
    InitCursorsAndBrushes(s);
    LONG_PTR preset = ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL);
    if (preset >= DLG_PRESET_BASE && preset < DLG_PRESET_BASE + DLG_PRESET_LIMIT)
        DlgLoadPresetTexts(ctx, (INT32)(preset - DLG_PRESET_BASE));
    DlgCheckInitialWatermark(ctx);
    if (ItemGetStoredValueById(ctx, ITEM_vdmUseUserMacro, NULL) == 1) {
        LONG_PTR quality = ItemGetStoredValueById(ctx, ITEM_vdmUserPrintMacro, NULL) - DLG_QUALITY_BASE;
        if (quality >= 0) UsetApplyQualityIndex(ctx, (INT32)quality);
    }
    ctx->work->changed = 0;
    DlgClearItemWriteBits(ctx);
    CtxPushDevmodeHistory(ctx);
}

// ---- layout ------------------------------------------------------------------------------------------

static PageRow* PageOfWindow(DriverContext* ctx, HWND window) { return CtxFindPageByWindow(ctx, window); }

static BOOL IsControlWindow(PageRow* row, HWND child)
{
    for (INT k = 0; row && k < row->controlCount; k++)
        if (row->controls[k].window == child) return TRUE;
    return FALSE;
}

// Shows and greys a control by its rule states: hidden while its node is disabled, greyed by
// the grey state (2 and 3 leave the window's enabled state alone).
static void ApplyControlState(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    if (!c->window) return;
    UINT32 hidden = c->node && ItemIsNodeDisabled(ctx, c->node, 0) ? 1 : 0;
    UINT32 grey = ItemComputeControlState(ctx, page, c) & 3;
    c->state = (c->state & ~0xFu) | hidden | grey << CONTROL_STATE_GREY_SHIFT;
    ShowWindow(c->window, hidden ? SW_HIDE : SW_SHOWNA);
    if (grey < 2) EnableWindow(c->window, grey == 0);
}

typedef struct _LayoutWalk {
    HWND page;
    RECT need;
    int availW, availH;
    int needW, needH;
    int pass;  // 0 measure, 1 scale
} LayoutWalk;

static BOOL CALLBACK LayoutChild(HWND child, LPARAM data)
{
    LayoutWalk* w = (LayoutWalk*)data;
    if (GetParent(child) != w->page) return TRUE;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(NULL, w->page, (LPPOINT)&r, 2);
    if (w->pass == 0) {
        if (r.right > w->needW) w->needW = r.right;
        if (r.bottom > w->needH) w->needH = r.bottom;
    } else {
        int l = MulDiv(r.left, w->availW, w->needW), t = MulDiv(r.top, w->availH, w->needH);
        int rr = MulDiv(r.right, w->availW, w->needW), b = MulDiv(r.bottom, w->availH, w->needH);
        MoveWindow(child, l, t, rr - l, b - t, FALSE);
    }
    return TRUE;
}

static BOOL CALLBACK ShowFrame(HWND child, LPARAM data)
{
    LayoutWalk* w = (LayoutWalk*)data;
    DriverContext* ctx = (DriverContext*)GetWindowLongPtrW(w->page, DWLP_USER);
    if (GetParent(child) == w->page && !IsControlWindow(PageOfWindow(ctx, w->page), child)) ShowWindow(child, SW_SHOWNA);
    return TRUE;
}

void DlgLayoutPage(DriverContext* ctx, HWND page)
{
    if (!ctx || !page) return;
    RECT client;
    GetClientRect(page, &client);
    LayoutWalk w;
    memset(&w, 0, sizeof w);
    w.page = page;
    w.availW = client.right - 3;
    w.availH = client.bottom - 3;
    w.needW = w.availW;
    w.needH = w.availH;
    EnumChildWindows(page, LayoutChild, (LPARAM)&w);
    if (w.availW > 0 && w.availH > 0 && (w.needW > w.availW || w.needH > w.availH)) {
        w.pass = 1;
        EnumChildWindows(page, LayoutChild, (LPARAM)&w);
    }
    EnumChildWindows(page, ShowFrame, (LPARAM)&w);
    PageRow* row = PageOfWindow(ctx, page);
    for (INT k = 0; row && k < row->controlCount; k++) ApplyControlState(ctx, row, &row->controls[k]);
    EnableWindow(page, TRUE);
    DialogState* s = DlgGetState(ctx);
    if (s) s->layoutPending = 0;
    DlgClearItemWriteBits(ctx);
    InvalidateRect(page, NULL, TRUE);
}

ControlRow* DlgHitTestControl(PageRow* page, int x, int y)
{
    if (!page) return NULL;
    for (INT k = page->controlCount - 1; k >= 0; k--) {
        ControlRow* c = &page->controls[k];
        if (!c->window || (c->state & 3) == 1) continue;
        RECT r;
        GetWindowRect(c->window, &r);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c;
    }
    return NULL;
}

// ---- sheets --------------------------------------------------------------------------------------------

LONG DlgRunCommonPropertySheet(HWND owner, PFNPROPSHEETUI callback, LPARAM param, LPDWORD result)
{
    typedef LONG(WINAPI * RunFn)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
    HMODULE m = LoadLibraryA("compstui.dll");
    if (!m) return -1;
    RunFn run = (RunFn)(void*)GetProcAddress(m, "CommonPropertySheetUIW");
    LONG r = run ? run(owner, callback, param, result) : -1;
    FreeLibrary(m);
    return r;
}

INT32 DlgAddSheetPages(DriverContext* ctx, INT32 kind, DlgAddPageFn addPage, HANDLE sheet)
{
    if (!ctx || !addPage || !ctx->pages || !ctx->pages->rows) return 0;
    DialogState* s = DlgGetState(ctx);
    if (s) s->accepted = 0;
    INT32 added = 0;
    for (INT p = 0; p < ctx->pages->count; p++) {
        PageRow* row = &ctx->pages->rows[p];
        if (!(row->flags & (UINT32)kind) || ItemIsRuleIdDisabled(ctx, row->symbolId)) continue;
        PROPSHEETPAGEW psp;
        memset(&psp, 0, sizeof psp);
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_HASHELP;
        psp.hInstance = ResGetStringModule(ctx);
        psp.pszTemplate = MAKEINTRESOURCEW(row->pageId);
        psp.pfnDlgProc = DlgSheetPageProc;
        psp.lParam = (LPARAM)ctx;
        HPROPSHEETPAGE h = CreatePropertySheetPageW(&psp);
        if (h && addPage(sheet, 0, (LPARAM)h, 0)) added++;
    }
    return added;
}

static BOOL CALLBACK HideChild(HWND child, LPARAM page)
{
    if (GetParent(child) == (HWND)page) ShowWindow(child, SW_HIDE);
    return TRUE;
}

static void SetButtonText(DriverContext* ctx, HWND button, UINT stringId)
{
    WCHAR text[256];
    ResLoadString(ctx, stringId, text, 256, TRUE);
    SetWindowTextW(button, text);
}

// Places the extra OK-side buttons the change-flag word asks for (bits 31 and 30) on the sheet
// of a page: OK widened by a third; both asked: a new button 11111 left of OK and OK becomes
// 22222; one asked: OK becomes that button. Raises the bit that makes OK run the extra button
// first. FALSE when nothing was asked or the sheet has no OK button.
static BOOL DlgPlaceExtraButtons(DriverContext* ctx, HWND page)
{
    UINT32 want = CtxGetChangeFlags(ctx) & (DLG_CHANGE_WANT_SAVE_NEW | DLG_CHANGE_WANT_OVERWRITE);
    HWND sheet = page ? GetParent(page) : NULL;
    HWND ok = sheet ? GetDlgItem(sheet, IDOK) : NULL;
    if (!want || !ok) return FALSE;
    RECT r;
    GetWindowRect(ok, &r);
    MapWindowPoints(NULL, sheet, (LPPOINT)&r, 2);
    int width = (r.right - r.left) * 4 / 3, height = r.bottom - r.top;
    r.left = r.right - width;
    MoveWindow(ok, r.left, r.top, width, height, TRUE);
    HWND cancel = GetDlgItem(sheet, IDCANCEL);
    int step = width + 6;
    if (cancel) {
        RECT c;
        GetWindowRect(cancel, &c);
        MapWindowPoints(NULL, sheet, (LPPOINT)&c, 2);
        step = c.left - r.left;
    }
    if (want == (DLG_CHANGE_WANT_SAVE_NEW | DLG_CHANGE_WANT_OVERWRITE)) {
        DWORD style = (DWORD)GetWindowLongW(ok, GWL_STYLE) & ~(DWORD)BS_DEFPUSHBUTTON;
        HWND extra = CreateWindowExW((DWORD)GetWindowLongW(ok, GWL_EXSTYLE), TEXT("BUTTON"), TEXT(""), style, r.left - step,
                                     r.top, width, height, sheet, (HMENU)(UINT_PTR)DLG_CMD_SAVE_NEW, NULL, NULL);
        if (extra) {
            SetButtonText(ctx, extra, 372);
            SetWindowLongPtrW(extra, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
            SendMessageW(extra, WM_SETFONT, (WPARAM)SendMessageW(ok, WM_GETFONT, 0, 0), FALSE);
        }
        CtxClearChangeFlags(ctx, DLG_CHANGE_WANT_SAVE_NEW);
    }
    if (CtxGetChangeFlags(ctx) & DLG_CHANGE_WANT_SAVE_NEW) {
        SetButtonText(ctx, ok, 372);
        SetWindowLongPtrW(ok, GWLP_ID, DLG_CMD_SAVE_NEW);
        CtxClearChangeFlags(ctx, DLG_CHANGE_WANT_SAVE_NEW);
    } else if (CtxGetChangeFlags(ctx) & DLG_CHANGE_WANT_OVERWRITE) {
        SetButtonText(ctx, ok, 373);
        SetWindowLongPtrW(ok, GWLP_ID, DLG_CMD_OVERWRITE);
        CtxClearChangeFlags(ctx, DLG_CHANGE_WANT_OVERWRITE);
    }
    CtxAddChangeFlags(ctx, DLG_CHANGE_OK_RUNS_EXTRA);
    return TRUE;
}

INT_PTR CALLBACK DlgSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const PROPSHEETPAGEW* psp = (const PROPSHEETPAGEW*)lParam;
        DriverContext* ctx = psp ? (DriverContext*)psp->lParam : NULL;
        if (ctx && psp && IS_INTRESOURCE(psp->pszTemplate)) ctx->currentPageId = (UINT16)(UINT_PTR)psp->pszTemplate;
        if (ctx && DlgPlaceExtraButtons(ctx, page)) DlgResetChildWndProcsForHost(ctx, GetParent(page));
        DlgResetChildWndProcsForHost(ctx, page);
        EnumChildWindows(page, HideChild, (LPARAM)page);
        return DlgPageProc(page, message, wParam, (LPARAM)ctx);
    }
    return DlgPageProc(page, message, wParam, lParam);
}

// ---- the page procedure -----------------------------------------------------------------------------

// A command for the controls: the first control whose type handles it; then the sheet learns
// of a change and the page is refreshed. FALSE when no control took it.
static INT_PTR DispatchPageCommand(DriverContext* ctx, PageRow* row, HWND page, WPARAM wParam, LPARAM lParam)
{
    for (INT k = 0; row && k < row->controlCount; k++) {
        ControlRow* c = &row->controls[k];
        if (!c->window || !CtlDispatchCommand(ctx, row, c, wParam, lParam)) continue;
        DlgKeepPresetAfterCommand(ctx, row);
        if (DlgAnyItemWritten(ctx) && GetParent(page)) SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
        DlgRefreshPage(ctx, row, 0);
        return TRUE;
    }
    return FALSE;
}

// Help, the feature modules' control event and deferred alerts of a page: context help for a
// control (not for controls with the no-help flag under the pointer), Ctrl+Shift+right double
// click on a control with that flag (event 14), and an alert shown after the message that
// caused it, with the focus on its control.
static INT_PTR DlgPageHelpAndAlerts(DriverContext* ctx, PageRow* row, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    DlgShowItemTipAt(ctx, NULL, page, 0, 0);
    if (message == WM_HELP) {
        const HELPINFO* info = (const HELPINFO*)lParam;
        if (info) DlgShowContextHelp(page, (HWND)info->hItemHandle, WM_HELP);
        return TRUE;
    }
    if (message == DLG_MSG_DEFERRED_ALERT) {
        ControlRow* c = row ? CtxFindControlByItem(ctx, row, (UINT16)wParam) : NULL;
        if (c && lParam) {
            DlgShowAlertMessage(ctx, (const AlertEntry*)lParam, page);
            if (c->window) SetFocus(c->window);
        }
        return 0;
    }
    POINT at = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    if (message == WM_CONTEXTMENU && (HWND)wParam != page) {
        DlgShowContextHelp(page, (HWND)wParam, WM_CONTEXTMENU);
        return TRUE;
    }
    if (message == WM_RBUTTONDBLCLK) ClientToScreen(page, &at);
    ControlRow* c = row ? DlgHitTestControl(row, at.x, at.y) : NULL;
    BOOL special = c && (c->flags & DLG_CONTROL_NO_CONTEXT_HELP);
    if (message == WM_CONTEXTMENU) {
        if (c && !special) DlgShowContextHelp(page, c->window, WM_CONTEXTMENU);
        return TRUE;
    }
    if ((wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT) && special) {
        PgControlEventData e = {row, c};
        CtxBroadcastEvent(ctx, EVENT_HIDDEN_GESTURE, &e);
    }
    return 0;
}

// Any other message for the controls (drawing, measuring, colours, scrolling, notifications):
// the first control whose type handles it; for drawing and measuring only the control named
// by wParam. The colour messages answer with the brush the handler left in the result word.
static INT_PTR DispatchToControls(DriverContext* ctx, PageRow* row, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    BOOL named = message == WM_MEASUREITEM || message == WM_DRAWITEM;
    for (INT k = 0; row && k < row->controlCount; k++) {
        ControlRow* c = &row->controls[k];
        if (!c->window && message != WM_MEASUREITEM) continue;
        if (named && c->controlId != (UINT16)wParam) continue;
        if (!CtlDispatchMessage(ctx, row, c, message, wParam, lParam)) continue;
        if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX)
            return (INT_PTR)GetWindowLongPtrW(page, DWLP_MSGRESULT);
        return TRUE;
    }
    return FALSE;
}

// The page's own topic of the driver's help file (Help button and PSN_HELP).
static void ShowPageHelp(DriverContext* ctx, PageRow* row, HWND page)
{
    if (!row) return;
    WCHAR file[MAX_PATH];
    file[0] = 0;
    LocGetHelpFilePath(ctx, file, MAX_PATH);
    WinHelpW(page, file, HELP_CONTEXT, (ULONG_PTR)row->helpContextId);
}

INT_PTR CALLBACK DlgPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        if (CtxDispatchDialogMessage(NULL, NULL, NULL, message, wParam, lParam)) return TRUE;
        const ControlItemSizeRow* size = DlgFindItemSize((UINT16)wParam);
        MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lParam;
        if (size && m) {
            if (size->width > 0) m->itemWidth = (UINT)size->width;
            if (size->height > 0) m->itemHeight = (UINT)size->height;
            return TRUE;
        }
    }
    DriverContext* ctx;
    PageRow* row;
    if (message == WM_INITDIALOG) {
        ctx = (DriverContext*)lParam;
        SetWindowLongPtrW(page, DWLP_USER, (LONG_PTR)ctx);
        row = ctx ? CtxFindPageById(ctx, ctx->currentPageId) : NULL;
        DialogState* s = DlgGetState(ctx);
        if (row) row->window = page;
        if (s && row && s->firstPageId == 0) s->firstPageId = row->pageId;
        DlgInitPages(ctx, NULL);
    } else {
        ctx = (DriverContext*)GetWindowLongPtrW(page, DWLP_USER);
        row = ctx ? PageOfWindow(ctx, page) : NULL;
    }
    if (!ctx) return FALSE;
    DialogState* s = DlgGetState(ctx);
    if (message == WM_COMMAND && s) s->lastCommandId = LOWORD(wParam);
    DlgResetConflictState(ctx, message, wParam, message == WM_NOTIFY ? (const NMHDR*)lParam : NULL, 0);
    if (message != WM_INITDIALOG && CtxDispatchDialogMessage(ctx, row, NULL, message, wParam, lParam)) {
        DlgRefreshPage(ctx, row, 0);
        return message == WM_PAINT ? FALSE : TRUE;
    }
    switch (message) {
    case WM_TIMER:
        if (DlgOnItemTipTimer(ctx, page, (UINT_PTR)wParam)) return TRUE;
        break;
    case WM_NCPAINT: return FALSE;
    case WM_INITDIALOG:
        if (!row) return TRUE;
        if (s) s->layoutPending = 1;
        EnableWindow(page, FALSE);
        if (EnvIsVistaOrLater()) SetWindowLongW(page, GWL_EXSTYLE, GetWindowLongW(page, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
        {
            WCHAR text[2] = {0};
            GetWindowTextW(page, text, 2);
            LPWSTR printer = text[0] ? NULL : LocGetPrinterName(ctx);
            if (printer && printer[0]) SetWindowTextW(page, printer);
        }
        for (INT k = 0; k < row->controlCount; k++) {
            row->controls[k].window = GetDlgItem(page, row->controls[k].controlId);
            row->controls[k].savedWindowProc = NULL;
            CtlInitControl(ctx, row, &row->controls[k]);
        }
        CtxDispatchDialogMessage(ctx, row, NULL, message, wParam, lParam);
        DlgResetChildWndProcsForHost(ctx, page);
        PostMessageW(page, DLG_MSG_LAYOUT, 0, 0);
        return TRUE;
    case DLG_MSG_LAYOUT:
        DlgLayoutPage(ctx, page);
        DlgRefreshPage(ctx, row, 1);
        return 0;
    case WM_COMMAND: {
        DlgShowItemTipAt(ctx, NULL, page, 0, 0);
        UINT16 id = LOWORD(wParam);
        ControlRow* sender = row ? CtxFindControlByItem(ctx, row, id) : NULL;
        if (sender && (sender->flags & DLG_CONTROL_SAVES_PRESET)) id = DLG_CMD_SAVE_NEW;
        switch (id) {
        case DLG_CMD_SAVE_NEW:
            CtxAddChangeFlags(ctx, DLG_CHANGE_BY_EXTRA_BUTTON);
            return DlgRunExtraButton(ctx, row, page, id);
        case DLG_CMD_OVERWRITE: return DlgRunExtraButton(ctx, row, page, id);
        case DLG_CMD_PRESS_OK: PostMessageW(GetParent(page), PSM_PRESSBUTTON, PSBTN_OK, 0); return 0;
        case IDOK:
        case IDCANCEL:
        case IDYES:
        case IDNO:
        case IDCLOSE: return DlgClosePage(ctx, row, page, id);
        case IDHELP: ShowPageHelp(ctx, row, page); return 0;
        default: return DispatchPageCommand(ctx, row, page, wParam, lParam);
        }
    }
    case WM_PAINT:
        if (row && row->window) {
            if (DlgAnyItemWritten(ctx)) {
                DlgRefreshPage(ctx, row, 0);
            } else {
                PAINTSTRUCT ps;
                BeginPaint(page, &ps);
                if (!IsRectEmpty(&ps.rcPaint)) DlgRefreshPage(ctx, row, 0);
                EndPaint(page, &ps);
            }
        }
        return 0;
    case WM_ERASEBKGND:
        DlgShowItemTipAt(ctx, NULL, page, 0, 0);
        if (row && row->window) DlgRefreshPage(ctx, row, 0);
        return 0;
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        ControlRow* c = row ? CtxFindControlByWindow(ctx, row, GetCapture()) : NULL;
        if (!c && row) {
            POINT at = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            ClientToScreen(page, &at);
            c = DlgHitTestControl(row, at.x, at.y);
        }
        if (c && (CtlDispatchMessage(ctx, row, c, message, wParam, lParam) || DlgItemTipDescribes(ctx, c))) return 0;
        if (message == WM_MOUSEMOVE) DlgShowItemTipAt(ctx, NULL, page, 0, 0);
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lParam;
        if (!n) return FALSE;
        DlgShowItemTipAt(ctx, NULL, page, 0, 0);
        if (n->code == PSN_SETACTIVE && row) {
            ctx->currentPageId = row->pageId;
            DlgRefreshPage(ctx, row, 1);
        }
        if (n->code == PSN_RESET && s) s->accepted = 0;
        if (n->code == PSN_HELP) ShowPageHelp(ctx, row, page);
        if (n->code == PSN_APPLY) return DlgApplySheetPage(ctx, row, page);
        break;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_RBUTTONDBLCLK:
    case DLG_MSG_DEFERRED_ALERT: return DlgPageHelpAndAlerts(ctx, row, page, message, wParam, lParam);
    case WM_LBUTTONDBLCLK: return 0;
    default: break;
    }
    return DispatchToControls(ctx, row, page, message, wParam, lParam);
}

HWND DlgCreatePageWindow(DriverContext* ctx, UINT16 pageId, HWND parent)
{
    HMODULE m = ctx ? ResGetStringModule(ctx) : NULL;
    if (!m || !CtxFindPageById(ctx, pageId)) return NULL;
    ctx->currentPageId = pageId;
    return CreateDialogParamW(m, MAKEINTRESOURCEW(pageId), parent, DlgPageProc, (LPARAM)ctx);
}
