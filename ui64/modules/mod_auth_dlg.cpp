// The print-type module's pages with secrets (mod_auth_dlg.h): what may be typed or pasted into
// the job fields, the confirmation of a password or network key in its own dialog, the merge
// file's target and the authentication fields handed to the job-credential library.
#include "modules/mod_auth_dlg.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_file_dialogs.h"
#include "controls/ctl_dispatch.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_messages.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "devcomm/jobcred.h"
#include "settings/resources/res_string_ids.h"
#include <prsht.h>
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

enum {
    PT_MERGE = 5,
    FILTER_NAMES = 1,
    FILTER_FREE_TEXT = 2,
    PASTE_USER_ID = 0,
    PASTE_NAME = 1,
    PASTE_AUTH_USER = 2,
    CLIP_CHARS = 260,
    AUTH_FIELDS = 3,
    AUTH_USER_FILLED = 1,
    AUTH_PASSWORD_FILLED = 2,
    JC_FIELD_AUTH_USER = 0x800,
    JC_FIELD_AUTH_PASSWORD = 0x1000,
    JC_NOTIFY_NO_USER = 9,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// Empties a text setting, the whole field wiped so that no byte of an earlier secret stays.
static void Empty(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (!ItemSetString(ctx, d, TEXT(""))) return;
    BYTE* p = ItemValuePtr(ctx, d);
    if (p) SecureZeroMemory(p, ITEM_SIZE(d->sizeType));
}

static void Focus(DriverContext* ctx, PageRow* page, UINT16 controlId)
{
    ControlRow* c = CtxFindControlByItem(ctx, page, controlId);
    if (c && c->window) SetFocus(c->window);
}

// A text setting read into a buffer of its own size; wiped and freed by FreeSecret.
static LPWSTR ReadSecret(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    UINT capacity = d ? ItemStringCapacity(d) : 0;
    if (!capacity) return NULL;
    LPWSTR text = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    if (text && !ItemGetString(ctx, d, text)) text[0] = 0;
    return text;
}

static void FreeSecret(LPWSTR text)
{
    if (!text) return;
    SecureZeroMemory(text, (SIZE_T)(lstrlenW(text) + 1) * sizeof(WCHAR));
    UtilFreeGlobal(text);
}

static BOOL IsEmptySetting(DriverContext* ctx, UINT16 item)
{
    LPWSTR t = ReadSecret(ctx, item);
    BOOL empty = !t || !t[0];
    FreeSecret(t);
    return empty;
}

static BOOL SameText(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b) return FALSE;
    for (; *a && *a == *b; a++, b++) {}
    return *a == *b;
}

// Opens a confirmation dialog for a secret: TRUE when it closed with OK and the text typed
// again equals the secret. A different text shows its warning first. The text typed again is
// emptied before the dialog opens and again when it has closed.
static BOOL ConfirmSecret(DriverContext* ctx, HWND owner, UINT16 dialogId, UINT16 secretItem, UINT16 copyItem,
                          UINT16 differsWarning)
{
    Empty(ctx, copyItem);
    INT_PTR answer = DlgOpenPage(ctx, 4, dialogId, owner);
    BOOL confirmed = FALSE;
    if (answer == IDOK) {
        LPWSTR secret = ReadSecret(ctx, secretItem), copy = ReadSecret(ctx, copyItem);
        confirmed = SameText(secret, copy);
        FreeSecret(secret);
        FreeSecret(copy);
        if (!confirmed) DlgShowWarning(ctx, owner, differsWarning);
    }
    Empty(ctx, copyItem);
    return confirmed;
}

// 1 when the alert check of the page's OK control refuses the change.
static BOOL OkConflicts(DriverContext* ctx, PageRow* page)
{
    ControlRow* ok = CtxFindControlByItem(ctx, page, IDOK);
    return ok && DlgApplyControlValue(ctx, page, ok, 0, 0) != 0;
}

static BOOL IsOkCommand(ControlRow* control, UINT message, WPARAM wParam)
{
    return message == WM_COMMAND && LOWORD(wParam) == IDOK && (!control || control->controlId == IDOK);
}

static BOOL IsCancelCommand(ControlRow* control, UINT message, WPARAM wParam)
{
    return message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && (!control || control->controlId == IDCANCEL);
}

// ---- pasting ---------------------------------------------------------------------------------------------

BOOL PtReadClipboardText(HWND owner, char* buf, INT32 capacity)
{
    if (!buf || capacity <= 0) return FALSE;
    buf[0] = 0;
    if (!OpenClipboard(owner)) return FALSE;
    BOOL ok = FALSE;
    HANDLE h = GetClipboardData(CF_TEXT);
    const char* text = h ? (const char*)GlobalLock(h) : NULL;
    if (text) {
        INT32 n = 0;
        for (; n < capacity - 1 && text[n]; n++) buf[n] = text[n];
        buf[n] = 0;
        GlobalUnlock(h);
        ok = TRUE;
    }
    CloseClipboard();
    return ok;
}

BOOL PtPasteAllowed(const char* text, INT32 limit, INT32 kind)
{
    if (!text) return FALSE;
    for (INT32 i = 0; i < limit && text[i]; i++) {
        BYTE b = (BYTE)text[i];
        BOOL lead = IsDBCSLeadByte(b);
        switch (kind) {
        case PASTE_USER_ID:
            if (lead || !((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))) return FALSE;
            break;
        case PASTE_NAME:
            if (lead) {
                i++;  // the trail byte of the pair may be anything
                break;
            }
            if (b == '"') return FALSE;
            break;
        default:
            if (lead || !ItemIsTextCharAllowed((WCHAR)b, FILTER_NAMES)) return FALSE;
            break;
        }
    }
    return TRUE;
}

static INT32 PasteRule(HWND owner, INT32 limit, INT32 kind)
{
    char text[CLIP_CHARS];
    if (!PtReadClipboardText(owner, text, sizeof text)) return 0;
    BOOL allowed = PtPasteAllowed(text, limit, kind);
    SecureZeroMemory(text, sizeof text);
    return allowed ? 0 : 1;
}

// ---- the print-type dialog --------------------------------------------------------------------------------

static UINT16 PasswordControl(LONG_PTR printType)
{
    switch (printType) {
    case 1: return CTL_PRINT_TYPE_PASSWORD;
    case 3: return CTL_PRINT_TYPE_STORED_PASSWORD;
    case 9: return CTL_PRINT_TYPE_SAVE_PASSWORD;
    default: return CTL_PRINT_TYPE_OTHER_PASSWORD;
    }
}

static UINT16 PasswordItem(LONG_PTR printType) { return printType == 1 ? ITEM_vdmJOBPassword : ITEM_vdmStoredPassword; }

static BOOL IsPasswordControl(UINT16 id)
{
    return id == CTL_PRINT_TYPE_PASSWORD || id == CTL_PRINT_TYPE_STORED_PASSWORD || id == CTL_PRINT_TYPE_SAVE_PASSWORD ||
           id == CTL_PRINT_TYPE_OTHER_PASSWORD;
}

// The typed file name refused when it holds a character a file name cannot hold.
static BOOL IsBadFileNameChar(WCHAR c)
{
    static const WCHAR kBad[] = TEXT("\\/:;,*?\"<>|");
    for (const WCHAR* b = kBad; *b; b++)
        if (c == *b) return TRUE;
    return FALSE;
}

static BOOL StartsWith(LPCWSTR text, LPCWSTR prefix)
{
    for (; *prefix; text++, prefix++)
        if (*text != *prefix) return FALSE;
    return TRUE;
}

// Appends text to path within capacity; FALSE when it did not fit.
static BOOL AppendPath(LPWSTR path, INT32 capacity, LPCWSTR text)
{
    INT32 n = lstrlenW(path);
    for (; text && *text; text++) {
        if (n >= capacity - 1) {
            path[n] = 0;
            return FALSE;
        }
        path[n++] = *text;
    }
    path[n] = 0;
    return TRUE;
}

UINT16 PtCheckMergeTarget(DriverContext* ctx, LPCWSTR fileName, LPWSTR path, INT32 capacity)
{
    if (!path || capacity <= 0) return STR_WARN_FILE_NAME_CHARS;
    path[0] = 0;
    if (!fileName || !fileName[0]) return 0;
    for (LPCWSTR c = fileName; *c; c++)
        if (IsBadFileNameChar(*c)) return STR_WARN_FILE_NAME_CHARS;
    LPCWSTR ini = LocGetUserIniPath(ctx), section = LocGetPrinterName(ctx);
    WCHAR folder[MAX_PATH], extension[MAX_PATH], windows[MAX_PATH];
    IniGetString(section, TEXT("DrvDefJobMergePath"), TEXT("<OS>\\Temp\\Vhp"), folder, MAX_PATH, ini);
    IniGetString(section, TEXT("DrvDefJobMergeFileExt"), TEXT("vhp"), extension, MAX_PATH, ini);
    UINT w = GetWindowsDirectoryW(windows, MAX_PATH);
    if (w == 0 || w >= MAX_PATH) windows[0] = 0;
    LPCWSTR rest = folder;
    BOOL fits = TRUE;
    if (StartsWith(folder, TEXT("<OSDRIVE>"))) {
        WCHAR drive[3] = {windows[0], windows[0] ? windows[1] : (WCHAR)0, 0};
        fits = AppendPath(path, capacity, drive);
        rest = folder + 9;
    } else if (StartsWith(folder, TEXT("<OS>"))) {
        fits = AppendPath(path, capacity, windows);
        rest = folder + 4;
    }
    fits = fits && AppendPath(path, capacity, rest) && AppendPath(path, capacity, TEXT("\\")) &&
           AppendPath(path, capacity, fileName) && AppendPath(path, capacity, TEXT(".")) &&
           AppendPath(path, capacity, extension);
    if (!fits) {
        path[0] = 0;  // a path too long for the buffer is no path
        return STR_WARN_FILE_NAME_CHARS;
    }
    return DlgFileExists(path) ? STR_WARN_FILE_NAME_EXISTS : 0;
}

// The text fields the current print type sends; a filled one marks the ANSI character set.
static void MarkCharacterSet(DriverContext* ctx, LONG_PTR printType)
{
    UINT16 fields[2] = {0, 0};
    switch (printType) {
    case 3:
        fields[0] = ITEM_vdmOwnerName;
        fields[1] = ITEM_vdmDocumentName;
        break;
    case 5: fields[0] = ITEM_vdmMergeFileName; break;
    case 8:
    case 9:
    case 10: fields[0] = ITEM_vdmDocumentName; break;
    default: break;
    }
    for (UINT16 f : fields)
        if (f && !IsEmptySetting(ctx, f)) ItemSetAcpCharset(ctx, ITEM_vdmCharSet);
}

static INT32 PrintTypeOk(DriverContext* ctx, PageRow* page)
{
    LONG_PTR printType = Get(ctx, ITEM_vdmPrnMethod);
    if (CtxGetChangeFlags(ctx) & PT_CHANGE_PASSWORD_EDITED) {
        if (OkConflicts(ctx, page)) return 1;
        UINT16 password = PasswordItem(printType), control = PasswordControl(printType);
        if (!IsEmptySetting(ctx, password) &&
            !ConfirmSecret(ctx, page->window, PAGE_PASSWORD_INPUT, password, ITEM_IDC_PASSWORD_INPUT_EDIT_PASSWORD,
                           STR_WARN_PASSWORD_DIFFERS)) {
            Empty(ctx, password);
            Focus(ctx, page, control);
            return 1;
        }
        CtxClearChangeFlags(ctx, PT_CHANGE_PASSWORD_EDITED);
    }
    if (printType == PT_MERGE) {
        LPWSTR name = ReadSecret(ctx, ITEM_vdmMergeFileName);
        WCHAR path[MAX_PATH];
        UINT16 refusal = name ? PtCheckMergeTarget(ctx, name, path, MAX_PATH) : 0;
        FreeSecret(name);
        if (refusal) {
            DlgShowWarning(ctx, page->window, refusal);
            Focus(ctx, page, CTL_PRINT_TYPE_NAME);
            return 1;
        }
    }
    MarkCharacterSet(ctx, printType);
    return 0;
}

static BOOL RefusesQuote(UINT16 id)
{
    return id == CTL_PRINT_TYPE_OWNER || id == CTL_PRINT_TYPE_DOCUMENT || id == CTL_PRINT_TYPE_DOCUMENT_SAVE ||
           id == CTL_PRINT_TYPE_DOCUMENT_PRINT_SAVE || id == CTL_PRINT_TYPE_DOCUMENT_OTHER || id == CTL_PRINT_TYPE_NAME;
}

static INT32 PasteLimit(UINT16 id)
{
    switch (id) {
    case CTL_PRINT_TYPE_USER_ID: return 8;
    case CTL_PRINT_TYPE_OWNER: return 16;
    case CTL_PRINT_TYPE_NAME: return 65;
    default: return 17;
    }
}

INT32 PtPrintTypePage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsOkCommand(control, message, wParam)) return PrintTypeOk(ctx, page);
    if (IsCancelCommand(control, message, wParam)) {
        CtxClearChangeFlags(ctx, PT_CHANGE_PASSWORD_EDITED);
        return 0;
    }
    if (!control) return 0;
    UINT16 id = control->controlId;
    switch (message) {
    case WM_CHAR: return RefusesQuote(id) && wParam == '"' ? 1 : 0;
    case WM_PASTE:
        if (IsPasswordControl(id)) return 1;
        if (id == CTL_PRINT_TYPE_USER_ID) return PasteRule(page->window, PasteLimit(id), PASTE_USER_ID);
        if (RefusesQuote(id)) return PasteRule(page->window, PasteLimit(id), PASTE_NAME);
        return 0;
    case WM_COMMAND: {
        UINT code = HIWORD(wParam);
        if (!IsPasswordControl(id) || (code != EN_CHANGE && code != EN_UPDATE)) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        BOOL written = control->item && (control->item->stateBits & ITEM_STATE_WRITTEN_MASK);
        BOOL greyed = (control->state & CONTROL_STATE_GREY_MASK) != 0;
        if (written && !greyed) CtxAddChangeFlags(ctx, PT_CHANGE_PASSWORD_EDITED);
        return 1;
    }
    default: return 0;
    }
}

// ---- authentication ----------------------------------------------------------------------------------------

static INT32 AuthenticationOk(DriverContext* ctx, PageRow* page)
{
    if (OkConflicts(ctx, page)) return 1;
    if (Get(ctx, ITEM_vdmPrnFuncAuthenticationMode) && !IsEmptySetting(ctx, ITEM_wdmAuthenticationPassword) &&
        !ConfirmSecret(ctx, page->window, PAGE_AT_PASSWORD_INPUT, ITEM_wdmAuthenticationPassword,
                       ITEM_wdmChkAuthenticationPassword, STR_WARN_AUTH_PASSWORD_DIFFERS)) {
        Empty(ctx, ITEM_wdmAuthenticationPassword);
        Focus(ctx, page, CTL_AUTHENTICATION_PASSWORD);
        return 1;
    }
    INT32 filled = ItemGetAuthFieldsFilled(ctx, AUTH_FIELDS);
    JobCredOpen(ctx);
    if (filled & AUTH_USER_FILLED) {
        JobCredPutFields(ctx, JC_FIELD_AUTH_USER);
        ItemSetAuthCharsets(ctx, AUTH_USER_FILLED);
    } else {
        JobCredNotify(ctx, JC_NOTIFY_NO_USER);
        Empty(ctx, ITEM_wdmAuthenticationUserName);
    }
    if (filled & AUTH_PASSWORD_FILLED) {
        JobCredPutFields(ctx, JC_FIELD_AUTH_PASSWORD);
        ItemSetAuthCharsets(ctx, AUTH_PASSWORD_FILLED);
    } else {
        Empty(ctx, ITEM_wdmAuthenticationPassword);
        JobCredPutFields(ctx, JC_FIELD_AUTH_PASSWORD);
    }
    JobCredClose(ctx);
    return 0;
}

INT32 PtAuthenticationPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                           LPARAM lParam)
{
    if (IsOkCommand(control, message, wParam)) return AuthenticationOk(ctx, page);
    if (!control) return 0;
    UINT16 id = control->controlId;
    if (message == WM_CHAR) {
        if (wParam == VK_BACK) return 0;
        if (id == CTL_AUTHENTICATION_USER) return ItemIsTextCharAllowed((WCHAR)wParam, FILTER_NAMES) ? 0 : 1;
        if (id == CTL_AUTHENTICATION_PASSWORD) return ItemIsTextCharAllowed((WCHAR)wParam, FILTER_FREE_TEXT) ? 0 : 1;
        return 0;
    }
    if (message == WM_PASTE) {
        if (id == CTL_AUTHENTICATION_PASSWORD) return 1;
        if (id == CTL_AUTHENTICATION_USER) return PasteRule(page->window, 128, PASTE_AUTH_USER);
    }
    return 0;
}

static BOOL IsKeyChar(WPARAM c) { return c == VK_BACK || (c >= 32 && c <= 126); }

INT32 PtConfirmationPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam)
{
    if (!control || message != WM_CHAR) return 0;
    if (page->pageId == PAGE_AT_PASSWORD_INPUT && control->controlId == CTL_AT_PASSWORD_INPUT_PASSWORD)
        return wParam == VK_BACK || ItemIsTextCharAllowed((WCHAR)wParam, FILTER_FREE_TEXT) ? 0 : 1;
    if (page->pageId == PAGE_NETWORK_KEY_INPUT && control->controlId == CTL_NETWORK_KEY_INPUT_KEY)
        return IsKeyChar(wParam) ? 0 : 1;
    return 0;
}

// ---- the advanced device page's network key ---------------------------------------------------------------

static INT32 ApplyNetworkKey(DriverContext* ctx, PageRow* page)
{
    if (!(CtxGetChangeFlags(ctx) & PT_CHANGE_NETWORK_KEY_EDITED)) return PSNRET_NOERROR;
    if (Get(ctx, ITEM_vdmPrnFuncAuthenticationMode) && Get(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode) &&
        !IsEmptySetting(ctx, ITEM_wdmAuthenticationNetworkKey) &&
        !ConfirmSecret(ctx, page->window, PAGE_NETWORK_KEY_INPUT, ITEM_wdmAuthenticationNetworkKey,
                       ITEM_wdmChkAuthenticationNetworkKey, STR_WARN_NETWORK_KEY_DIFFERS)) {
        Empty(ctx, ITEM_wdmAuthenticationNetworkKey);
        if (ctx->currentPageId == page->pageId) Focus(ctx, page, CTL_ADVANCED_NETWORK_KEY);
        DlgRefreshPage(ctx, page, 0);
        // The sheet reads the refusal from the page's message result.
        if (page->window) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    CtxClearChangeFlags(ctx, PT_CHANGE_NETWORK_KEY_EDITED);
    return PSNRET_NOERROR;
}

// A switch's command runs only when the box and its setting disagree.
static INT32 SwitchCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    BOOL checked = SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    LONG_PTR option = control->item ? ItemGetOptionValue(ctx, control->item) : 0;
    if ((checked && option == 0) || (!checked && option == 1)) {
        CtlRunCommand(ctx, page, control, wParam, lParam);
        return 1;
    }
    return 0;
}

INT32 PtAdvancedPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        const NMHDR* h = (const NMHDR*)lParam;
        if (h->code == PSN_APPLY) return ApplyNetworkKey(ctx, page);
        if (h->code == PSN_RESET) CtxClearChangeFlags(ctx, PT_CHANGE_NETWORK_KEY_EDITED);
        return 0;
    }
    if (!control) return 0;
    UINT16 id = control->controlId;
    if (id == CTL_ADVANCED_NETWORK_KEY) {
        switch (message) {
        case WM_CHAR: return IsKeyChar(wParam) ? 0 : 1;
        case WM_PASTE: return 1;
        case WM_SETFOCUS: CtxAddChangeFlags(ctx, PT_CHANGE_NETWORK_KEY_EDITED); return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE) return 0;
            CtlRunCommand(ctx, page, control, wParam, lParam);
            return 1;
        default: return 0;
        }
    }
    if ((id == CTL_ADVANCED_AUTHENTICATION || id == CTL_ADVANCED_NETWORK) && message == WM_COMMAND && control->window)
        return SwitchCommand(ctx, page, control, wParam, lParam);
    return 0;
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {
    {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_USER_ID},           {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_NAME},
    {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_PASSWORD},          {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_OWNER},
    {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_DOCUMENT},          {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_STORED_PASSWORD},
    {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_DOCUMENT_SAVE},     {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_DOCUMENT_PRINT_SAVE},
    {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_SAVE_PASSWORD},     {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_DOCUMENT_OTHER},
    {PAGE_PRINT_TYPE, CTL_PRINT_TYPE_OTHER_PASSWORD},    {PAGE_AUTHENTICATION, CTL_AUTHENTICATION_USER},
    {PAGE_AUTHENTICATION, CTL_AUTHENTICATION_PASSWORD},  {PAGE_AT_PASSWORD_INPUT, CTL_AT_PASSWORD_INPUT_PASSWORD},
    {PAGE_NETWORK_KEY_INPUT, CTL_NETWORK_KEY_INPUT_KEY}, {PAGE_ADVANCED, CTL_ADVANCED_NETWORK_KEY},
    {PAGE_ADVANCED, CTL_ADVANCED_AUTHENTICATION},        {PAGE_ADVANCED, CTL_ADVANCED_NETWORK}};

const ModControlRef* PgAuthDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
