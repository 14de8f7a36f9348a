// The print-type module's half with windows (mod_print_type_dlg.h): the dispatch by page, the
// version, disk-limit and hidden-function dialogs, the focus after an alert, and the hooks of
// the initial-settings, utility, print post-processing, finishing and main pages. The pages with
// secrets are in mod_auth_dlg.cpp.
#include "modules/mod_print_type_dlg.h"
#include "modules/mod_auth_dlg.h"
#include "modules/mod_summary_dlg.h"
#include "features/print_type.h"
#include "pages/dlg_state.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_reinit.h"
#include "pages/dlg_traylabel.h"
#include "controls/ctl_dispatch.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_messages.h"
#include "settings/base/static_tables.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/devmode/devmode.h"
#include "devcomm/bidi.h"
#include "devcomm/jobcred.h"
#include "settings/context/context_event_ids.h"
#include "settings/tables/message_table.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include <prsht.h>
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"

enum {
    MSG_FOCUS_ALERT_CONTROL = 32775,
    VERSION_CHARS = 9,
    JC_FIELD_USER_CODE = 0x1,
    TEXT_CHARS = 1025,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

static void Focus(DriverContext* ctx, PageRow* page, UINT16 controlId)
{
    ControlRow* c = CtxFindControlByItem(ctx, page, controlId);
    if (c && c->window) SetFocus(c->window);
}

static void SheetChanged(PageRow* page)
{
    if (page && page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
}

static BOOL IsPageCommand(ControlRow* control, UINT message, WPARAM wParam, UINT16 id)
{
    return message == WM_COMMAND && LOWORD(wParam) == id && (!control || control->controlId == id);
}

// ---- queries and events ------------------------------------------------------------------------------------

static void LastCommandAlert(DriverContext* ctx)
{
    PageRow* page = CtxFindPageById(ctx, ctx->currentPageId);
    DialogState* s = DlgGetState(ctx);
    ControlRow* c = page && s ? CtxFindControlByItem(ctx, page, s->lastCommandId) : NULL;
    if (c && c->node) DlgShowConflictAlert(ctx, page, c->node);
}

INT32 PgPrintTypeOnQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (!ctx) return 0;
    switch (code) {
    case QUERY_PARTIAL_DEVICE_QUERY: {
        PageRow* page = CtxFindPageById(ctx, ctx->currentPageId);
        if (page && page->window) {
            BidiQueryDeviceInfoPartial(ctx, page->window);
            JobCredPullFields(ctx, JC_FIELD_USER_CODE);
        }
        return 1;
    }
    case QUERY_LAST_COMMAND_ALERT: LastCommandAlert(ctx); return 1;
    default: return PgPrintTypeQuery(ctx, code, priv, rowPosition);
    }
}

INT32 PgPrintTypeOnEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (event != EVENT_HIDDEN_GESTURE) return PgPrintTypeEvent(ctx, event, data, priv);
    const PgControlEventData* e = (const PgControlEventData*)data;  // the page and the control of the gesture
    if (!ctx || !e || !e->page) return 1;
    if ((BYTE)Get(ctx, ITEM_vdmCallSrc) != 1) return 1;
    if (DlgOpenPage(ctx, 4, PAGE_HIDDEN_FUNC, e->page->window) == IDOK) {
        PageRow* current = CtxFindPageById(ctx, ctx->currentPageId);
        SheetChanged(current ? current : e->page);
    }
    return 1;
}

// ---- the focus after an alert ----------------------------------------------------------------------------------

static INT32 FocusAlertControl(DriverContext* ctx, PageRow* page, WPARAM wParam)
{
    const MessageRow* m = CtxFindMessageById(ctx, LOWORD(wParam));
    UINT16 string = m ? m->stringId : 0;
    if (page->pageId == PAGE_PRINT_TYPE) {
        static const UINT16 kUserIdMessages[] = {10003, 10004, 12025, 12026, 12031};
        for (UINT16 s : kUserIdMessages)
            if (string == s) {
                Focus(ctx, page, CTL_PRINT_TYPE_USER_ID);
                return 1;
            }
        LONG_PTR type = Get(ctx, ITEM_vdmPrnMethod);
        UINT16 control = type == 1 ? 2245 : type == 3 ? 2533 : type == 9 ? 3060 : 3108;
        ItemSetString(ctx, ItemFindById(ctx, type == 1 ? ITEM_vdmJOBPassword : ITEM_vdmStoredPassword), TEXT(""));
        Focus(ctx, page, control);
    } else if (page->pageId == PAGE_AUTHENTICATION) {
        if (string == 12015) Focus(ctx, page, CTL_AUTHENTICATION_USER);
        if (string == 12016) Focus(ctx, page, CTL_AUTHENTICATION_PASSWORD);
    }
    return 1;
}

// ---- version dialogs ---------------------------------------------------------------------------------------------

// While a version dialog is open the model's substitute version (model INI "DummyVersion" of
// "common") may stand in wdmDriverVersion; the real one is kept and comes back however the
// dialog closes.
static void ShowSubstituteVersion(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmDriverVersion);
    if (!s || !d) return;
    if (s->savedDriverVersion[0]) return;  // already showing one (a nested open)
    WCHAR dummy[VERSION_CHARS];
    LPCWSTR ini = LocGetModelIniPath(ctx);
    dummy[0] = 0;
    if (ini) IniGetString(TEXT("common"), TEXT("DummyVersion"), TEXT(""), dummy, VERSION_CHARS, ini);
    if (!dummy[0]) return;
    WCHAR current[TEXT_CHARS];
    current[0] = 0;
    if (ItemStringCapacity(d) <= TEXT_CHARS && ItemGetString(ctx, d, current))
        lstrcpynW(s->savedDriverVersion, current, VERSION_CHARS);
    if (!s->savedDriverVersion[0]) return;  // no real version to come back: leave it shown as it is
    ItemSetString(ctx, d, dummy);
}

static void RestoreVersion(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !s->savedDriverVersion[0]) return;
    ItemSetString(ctx, ItemFindById(ctx, ITEM_wdmDriverVersion), s->savedDriverVersion);
    SecureZeroMemory(s->savedDriverVersion, sizeof s->savedDriverVersion);
}

static INT32 VersionPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam)
{
    if (message == WM_INITDIALOG) {
        ShowSubstituteVersion(ctx);  // once: a version already kept is not replaced
        return 0;
    }
    if (IsPageCommand(control, message, wParam, IDOK) || IsPageCommand(control, message, wParam, IDCANCEL) ||
        (message == WM_DESTROY && !control)) {
        RestoreVersion(ctx);
        return 0;
    }
    if (message == WM_PAINT && control && control->controlId == CTL_VERSION2_STATUS && page->pageId == PAGE_VERSION2)
        PgSummaryBuild(ctx, page, control);
    return 0;
}

// ---- disk limit and hidden functions ----------------------------------------------------------------------

static INT32 DiskLimitPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam)
{
    if (message == WM_PASTE && control && control->controlId == CTL_DISK_LIMIT) return 1;
    if (!IsPageCommand(control, message, wParam, IDOK)) return 0;
    LONG_PTR space = Get(ctx, ITEM_vdmDiskSpace);
    if ((INT32)space == -1) {
        Focus(ctx, page, CTL_DISK_LIMIT);
        return 1;
    }
    DWORD value = (DWORD)space;
    PrnDataSetTyped(ctx->printer, &value, sizeof value, REG_DWORD, TEXT("DiskLimit"));
    return 0;
}

static void SaveHiddenSwitch(DriverContext* ctx, UINT16 item, LPCWSTR name)
{
    DWORD value = (DWORD)Get(ctx, item);
    if (value) PrnDataSetTyped(ctx->printer, &value, sizeof value, REG_DWORD, name);
    else DeletePrinterDataW(ctx->printer, (LPWSTR)name);
}

static INT32 HiddenFunctionPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam)
{
    if (!IsPageCommand(control, message, wParam, IDOK)) return 0;
    SaveHiddenSwitch(ctx, ITEM_vdmHidden2Func3, TEXT("VHFSave"));
    SaveHiddenSwitch(ctx, ITEM_vdmHidden2Func4, TEXT("VDFSave"));
    if (Get(ctx, ITEM_vdmHidden2Func5) && DlgOpenPage(ctx, 4, PAGE_DISK_LIMIT, page->window) != IDOK) {
        DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    return 0;
}

// ---- pages the module carries hooks for -------------------------------------------------------------------

// The printer's configuration asked for again (the Initial Settings' Options button, the Utility
// page's Refresh Printer Info): 0 when it answered; otherwise two-way communication is switched on
// for the next try, the user is told the configuration could not be read, and 1.
static INT32 QueryPrinter(DriverContext* ctx, PageRow* page)
{
    if (BidiQueryDeviceInfo(ctx, page->window)) return 0;
    DmSetCurBiDirectOn(ctx);
    BidiShowDialog(ctx, page->window);
    return 1;
}

static INT32 UtilityPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message)
{
    if (message != WM_COMMAND || !control || control->controlId != CTL_UTILITY_REFRESH_INFO) return 0;
    QueryPrinter(ctx, page);
    DlgRefreshPage(ctx, page, 1);
    return 1;
}

static INT32 InitPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) return 0;
    UINT16 id = control->controlId;
    if (message == WM_COMMAND && id == CTL_INIT_VERSION) {
        BidiQueryDeviceInfoPartial(ctx, page->window);
        JobCredPullFields(ctx, JC_FIELD_USER_CODE);
        return 0;
    }
    if (message == WM_COMMAND && id == CTL_INIT_OPTIONS) return QueryPrinter(ctx, page);
    if (message == WM_COMMAND && id == CTL_INIT_USER_CODE) {
        JobCredOpen(ctx);
        JobCredSendLanguage(ctx);
        JobCredClose(ctx);
        return 0;
    }
    if (message == WM_COMMAND && id == CTL_INIT_PRINT_AREA && HIWORD(wParam) == CBN_SELCHANGE && control->window) {
        INT32 at = (INT32)SendMessageW(control->window, CB_GETCURSEL, 0, 0);
        LONG_PTR data = at >= 0 ? (LONG_PTR)SendMessageW(control->window, CB_GETITEMDATA, (WPARAM)at, 0) : 0;
        if (at >= 0 && control->item && data != ItemGetOptionValue(ctx, control->item))
            DlgShowWarning(ctx, page->window, STR_WARN_PRINT_AREA);
        return 0;
    }
    if (message == WM_PAINT && id == CTL_INIT_FEED_TEXT && control->window && IsWindowVisible(control->window)) {
        WCHAR text[TEXT_CHARS];
        ResLoadString(ctx, ItemIsLetterPaperRegion(ctx) ? STR_FEED_A4_ON_LETTER : STR_FEED_LETTER_ON_A4, text, TEXT_CHARS,
                      TRUE);
        SetWindowTextW(control->window, text);
        return 0;
    }
    if (message == WM_PASTE && id == CTL_PRINT_TYPE_USER_ID) {
        char clip[260];
        if (!PtReadClipboardText(page->window, clip, sizeof clip)) return 0;
        BOOL allowed = PtPasteAllowed(clip, 8, 0);
        SecureZeroMemory(clip, sizeof clip);
        return allowed ? 0 : 1;
    }
    if (id == CTL_INIT_OPTION_GROUP) {
        // The option group's messages go to the tray labels of the group, in this order. The
        // group still handles them itself: a WM_PAINT it did not paint would stay pending and
        // come back for ever.
        static const UINT16 kGroupLabels[] = {2410, 2411, 2412, 2413, 2538, 2566, 2770, 2539, 2540};
        for (UINT16 label : kGroupLabels) {
            ControlRow* c = CtxFindControlByItem(ctx, page, label);
            if (c) DlgPaintTrayLabelByTable(ctx, page, c, message);
        }
        return 0;
    }
    static const UINT16 kNamed[] = {CTL_INIT_VERSION,    CTL_INIT_OPTIONS,   CTL_INIT_USER_CODE,
                                    CTL_INIT_PRINT_AREA, CTL_INIT_FEED_TEXT, CTL_PRINT_TYPE_USER_ID};
    for (UINT16 named : kNamed)
        if (id == named) return 0;
    return DlgPaintTrayLabelByTable(ctx, page, control, message);
}

static INT32 PrintPostPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                           LPARAM lParam)
{
    if (!control || control->controlId < CTL_PRINT_POST_TRAY_NAME_FIRST ||
        control->controlId > CTL_PRINT_POST_TRAY_NAME_LAST || (control->controlId - CTL_PRINT_POST_TRAY_NAME_FIRST) % 2)
        return 0;
    INT32 tray = (control->controlId - CTL_PRINT_POST_TRAY_NAME_FIRST) / 2 + 1;
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ItemSetStoredValueById(ctx, ITEM_wdmPrintPostTrayNo, message == WM_SETFOCUS ? tray : 0, NULL);
        DlgRefreshPage(ctx, page, 0);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != EN_CHANGE) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        DlgReinitOutputTrayChoices(ctx);
        return 1;
    default: return 0;
    }
}

// With the document default locked, the default button brings the staple and punch types'
// locked values back through their actions.
static INT32 FinishPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control || control->controlId != CTL_FINISH_DEFAULT || message != WM_COMMAND) return 0;
    CtlRunCommand(ctx, page, control, wParam, lParam);
    if (ItemIsDefaultLocked(ctx)) {
        ControlRow* staple = CtxFindControlByItem(ctx, page, CTL_FINISH_STAPLE_TYPE);
        ControlRow* punch = CtxFindControlByItem(ctx, page, CTL_FINISH_PUNCH_TYPE);
        if (staple && staple->node && Get(ctx, ITEM_vdmFuncSelectStaple)) RuleRunNodeActions(staple->node, ctx);
        if (punch && punch->node && Get(ctx, ITEM_vdmFuncSelectPunch)) RuleRunNodeActions(punch->node, ctx);
    }
    return 1;
}

static INT32 MainPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control || message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
    UINT16 id = control->controlId;
    BOOL paper = id == 2007 || id == 2017 || id == 2070 || (page->pageId == PAGE_PRESET && id == 2023) ||
                 (page->pageId == PAGE_BASIC && id == 2053);
    if (!paper) return 0;
    CtlRunCommand(ctx, page, control, wParam, lParam);
    SheetChanged(page);
    DlgRefreshPage(ctx, page, 1);
    return 1;
}

static INT32 UserCodeInputPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam)
{
    if (!IsPageCommand(control, message, wParam, IDOK)) return 0;
    return DlgOpenPage(ctx, 4, PAGE_USERCODE_CONFIRMATION, page->window) == IDNO ? 1 : 0;
}

// The pages' hooks, by page.
static INT32 PgPrintTypeDialogProc(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    if (message == WM_COMMAND && control && LOWORD(wParam) != control->controlId) return 0;
    if (message == MSG_FOCUS_ALERT_CONTROL) return FocusAlertControl(ctx, page, wParam);
    switch (page->pageId) {
    case PAGE_PRINT_TYPE: return PtPrintTypePage(ctx, page, control, message, wParam, lParam);
    case PAGE_AUTHENTICATION: return PtAuthenticationPage(ctx, page, control, message, wParam, lParam);
    case PAGE_AT_PASSWORD_INPUT:
    case PAGE_NETWORK_KEY_INPUT: return PtConfirmationPage(ctx, page, control, message, wParam);
    case PAGE_ADVANCED: return PtAdvancedPage(ctx, page, control, message, wParam, lParam);
    case PAGE_UTILITY: return UtilityPage(ctx, page, control, message);
    case PAGE_VERSION:
    case PAGE_VERSION2: return VersionPage(ctx, page, control, message, wParam);
    case PAGE_DISK_LIMIT: return DiskLimitPage(ctx, page, control, message, wParam);
    case PAGE_HIDDEN_FUNC: return HiddenFunctionPage(ctx, page, control, message, wParam);
    case PAGE_USERCODE_INPUT: return UserCodeInputPage(ctx, page, control, message, wParam);
    case PAGE_INIT: return InitPage(ctx, page, control, message, wParam, lParam);
    case PAGE_PRINT_POST: return PrintPostPage(ctx, page, control, message, wParam, lParam);
    case PAGE_FINISH: return FinishPage(ctx, page, control, message, wParam, lParam);
    case PAGE_PRESET:
    case PAGE_BASIC: return MainPage(ctx, page, control, message, wParam, lParam);
    default: return 0;
    }
}

INT32 PgPrintTypeOnDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                          void* priv)
{
    if (!ctx || !page) return 0;
    return PgPrintTypeDialogProc(ctx, page, control, message, wParam, lParam);
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_PRINT_TYPE, CTL_PRINT_TYPE_USER_ID},
                                                {PAGE_INIT, CTL_PRINT_TYPE_USER_ID},
                                                {PAGE_VERSION2, CTL_VERSION2_STATUS},
                                                {PAGE_DISK_LIMIT, CTL_DISK_LIMIT},
                                                {PAGE_INIT, CTL_INIT_VERSION},
                                                {PAGE_INIT, CTL_INIT_OPTIONS},
                                                {PAGE_INIT, CTL_INIT_USER_CODE},
                                                {PAGE_UTILITY, CTL_UTILITY_REFRESH_INFO},
                                                {PAGE_INIT, CTL_INIT_PRINT_AREA},
                                                {PAGE_INIT, CTL_INIT_FEED_TEXT},
                                                {PAGE_INIT, CTL_INIT_OPTION_GROUP},
                                                {PAGE_FINISH, CTL_FINISH_DEFAULT},
                                                {PAGE_FINISH, CTL_FINISH_STAPLE_TYPE},
                                                {PAGE_FINISH, CTL_FINISH_PUNCH_TYPE},
                                                {PAGE_PRINT_POST, CTL_PRINT_POST_TRAY_NAME_FIRST},
                                                {PAGE_PRINT_POST, CTL_PRINT_POST_TRAY_NAME_LAST},
                                                {PAGE_AUTHENTICATION, CTL_AUTHENTICATION_USER},
                                                {PAGE_AUTHENTICATION, CTL_AUTHENTICATION_PASSWORD},
                                                // the tray labels of the option group (kGroupLabels)
                                                {PAGE_INIT, 2410},
                                                {PAGE_INIT, 2411},
                                                {PAGE_INIT, 2412},
                                                {PAGE_INIT, 2413},
                                                {PAGE_INIT, 2538},
                                                {PAGE_INIT, 2566},
                                                {PAGE_INIT, 2770},
                                                {PAGE_INIT, 2539},
                                                {PAGE_INIT, 2540}};

const ModControlRef* PgPrintTypeDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
