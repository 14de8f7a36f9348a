// Message boxes and the progress window (res_messages.h). Templates come from the language
// library, a file the driver did not write: they are formatted only by the checked formatter,
// with arguments of the kinds the request carries.
#include "res_messages.h"
#include "res_strings.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_names.h"
#include "settings/base/util.h"
#if VPLX_BUILD_UI
#include "settings/base/vplxfmt.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"
#endif

enum {
    TEMPLATE_CHARS = 1025,  // the template: at most 1,024 characters
    CAPTION_CHARS = 261,
    EXTRA_CHARS = 2048,
    NUMBER_CHARS = 32,
};

#if VPLX_BUILD_UI
static UINT Length(LPCWSTR s) { return s ? (UINT)lstrlenW(s) : 0; }

static void Append(LPWSTR out, UINT capacity, UINT* used, LPCWSTR s)
{
    for (; s && *s && *used + 1 < capacity; s++) out[(*used)++] = *s;
    out[*used] = 0;
}

// The template formatted with the request's argument into out; FALSE when the template does not
// take it.
static BOOL FormatTemplate(LPCWSTR tpl, const MessageRequest* r, LPWSTR out, UINT capacity)
{
    if (r->argumentKind == DLG_ARG_NONE) {
        lstrcpynW(out, tpl, (int)capacity);
        return TRUE;
    }
    if (r->argumentKind == DLG_ARG_TEXT) {
        PLAT_FMT_ARG arg = PLAT_FMT_ARG_WSTR((LPCWSTR)r->argument);
        return PlatFormatCheckedW(out, capacity, tpl, &arg, 1) >= 0;
    }
    // Eight numbers, zero beyond the count; the template takes as many as it has conversions. A
    // count beyond eight passes the first number only.
    PLAT_FMT_ARG args[DLG_MAX_NUMBERS];
    const UINT16* numbers = (const UINT16*)r->argument;
    UINT count = r->numberCount > (UINT)DLG_MAX_NUMBERS ? 1u : r->numberCount;
    for (UINT i = 0; i < DLG_MAX_NUMBERS; i++) {
        PLAT_FMT_ARG a = PLAT_FMT_ARG_INT(i < count ? numbers[i] : 0);
        args[i] = a;
    }
    int kinds[DLG_MAX_NUMBERS];
    for (UINT i = 0; i < DLG_MAX_NUMBERS; i++) kinds[i] = PLAT_FMT_INT;
    for (UINT n = 0; n <= DLG_MAX_NUMBERS; n++)
        if (PlatFormatCheckW(tpl, kinds, n)) return PlatFormatCheckedW(out, capacity, tpl, args, n) >= 0;
    return FALSE;
}
#endif

INT32 DlgShowMessage(DriverContext* ctx, const MessageRequest* r, HWND owner)
{
    if (!r) return 0;
    if (r->argument && r->argumentKind == DLG_ARG_NONE) return 0;
    if (r->argumentKind == DLG_ARG_NUMBERS && (!r->numberCount || !r->argument)) return 0;
    if (r->argumentKind > DLG_ARG_NUMBERS) return 0;
#if VPLX_BUILD_UI
    UINT argChars = r->argumentKind == DLG_ARG_TEXT ? Length((LPCWSTR)r->argument)
                                                    : (UINT)NUMBER_CHARS * (UINT)DLG_MAX_NUMBERS;
    UINT capacity = Length(r->prefix) + Length(r->suffix) + argChars + TEMPLATE_CHARS + EXTRA_CHARS;
    LPWSTR text = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    LPWSTR message = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    LPWSTR tpl = (LPWSTR)UtilAllocZero(TEMPLATE_CHARS * sizeof(WCHAR));
    INT32 answer = 0;
    if (text && message && tpl) {
        WCHAR caption[CAPTION_CHARS];
        caption[0] = 0;
        if (r->captionId) ResLoadString(ctx, r->captionId, caption, CAPTION_CHARS, TRUE);
        else lstrcpynW(caption, LocGetPrinterName(ctx) ? LocGetPrinterName(ctx) : TEXT(""), CAPTION_CHARS);
        ResLoadString(ctx, r->messageId, tpl, TEMPLATE_CHARS, TRUE);
        if (FormatTemplate(tpl, r, message, capacity)) {
            UINT used = 0;
            if (r->prefix) {
                Append(text, capacity, &used, r->prefix);
                Append(text, capacity, &used, TEXT("\r\n\r\n"));
            }
            Append(text, capacity, &used, message);
            if (r->suffix) {
                Append(text, capacity, &used, TEXT("\r\n\r\n"));
                Append(text, capacity, &used, r->suffix);
                Append(text, capacity, &used, TEXT("\r\n\r\n"));
            }
            answer = MessageBoxW(owner, text, caption, (UINT)r->iconStyle | r->buttonStyle);
        }
    }
    UtilFreeGlobal(text);
    UtilFreeGlobal(message);
    UtilFreeGlobal(tpl);
    return answer;
#else
    // No window is ever shown by this library.
    (void)ctx;
    (void)owner;
    return 0;
#endif
}

static HWND OwnerOr(HWND owner)
{
#if VPLX_BUILD_UI
    return owner ? owner : GetActiveWindow();
#else
    return owner;
#endif
}

static INT32 Box(DriverContext* ctx, HWND owner, UINT16 id, UINT16 icon, UINT16 buttons, LPCWSTR text)
{
    MessageRequest r;
    ZeroMemory(&r, sizeof r);
    r.messageId = id;
    r.iconStyle = icon;
    r.buttonStyle = buttons;
    if (text) {
        r.argumentKind = DLG_ARG_TEXT;
        r.argument = text;
    }
    return DlgShowMessage(ctx, &r, OwnerOr(owner));
}

INT32 DlgShowWarningBox(DriverContext* ctx, HWND owner, UINT16 messageId, UINT16 buttonStyle)
{
    return Box(ctx, owner, messageId, MB_ICONWARNING, buttonStyle, NULL);
}
INT32 DlgShowWarning(DriverContext* ctx, HWND owner, UINT16 messageId)
{
    return DlgShowWarningBox(ctx, owner, messageId, MB_OK);
}
INT32 DlgAskWarningOkCancel(DriverContext* ctx, HWND owner, UINT16 messageId)
{
    return DlgShowWarningBox(ctx, owner, messageId, MB_OKCANCEL);
}
INT32 DlgShowWarningWithText(DriverContext* ctx, HWND owner, UINT16 messageId, LPCWSTR text)
{
    return Box(ctx, owner, messageId, MB_ICONWARNING, MB_OK, text ? text : TEXT(""));
}
INT32 DlgShowMessageStyled(DriverContext* ctx, HWND owner, UINT16 messageId, UINT16 iconStyle, UINT16 buttonStyle)
{
    return Box(ctx, owner, messageId, iconStyle, buttonStyle, NULL);
}

INT32 DlgShowTextWarning(HWND owner, LPCWSTR text, LPCWSTR caption)
{
#if VPLX_BUILD_UI
    return text ? MessageBoxW(OwnerOr(owner), text, caption ? caption : TEXT(""), MB_OK | MB_ICONWARNING) : 0;
#else
    (void)owner;
    (void)text;
    (void)caption;
    return 0;
#endif
}

INT32 DlgShowSystemError(DriverContext* ctx, DWORD code, HWND owner)
{
#if VPLX_BUILD_UI
    LPWSTR text = NULL;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             NULL, code, 0x0400, (LPWSTR)&text, 0, NULL);
    if (n && text) MessageBoxW(owner, text, LocGetPrinterName(ctx) ? LocGetPrinterName(ctx) : TEXT(""), MB_ICONWARNING);
    if (text) LocalFree(text);
#else
    (void)ctx;
    (void)code;
    (void)owner;
#endif
    return 1;
}

HWND DlgOpenProgress(DriverContext* ctx, HWND owner, UINT16 messageId)
{
    (void)owner;
#if VPLX_BUILD_UI
    HMODULE library = ResGetStringModule(ctx);
    if (!library || !ctx || !ctx->work) return NULL;
    HWND window = CreateDialogParamW(library, MAKEINTRESOURCEW(PAGE_PROGRESS), GetActiveWindow(), NULL, 0);
    if (!window) return NULL;
    SetWindowTextW(window, LocGetPrinterName(ctx) ? LocGetPrinterName(ctx) : TEXT(""));
    ResLoadString(ctx, messageId, ctx->work->scratchText, CTX_SCRATCH_CHARS, TRUE);
    SetDlgItemTextW(window, CTL_PROGRESS_MESSAGE, ctx->work->scratchText);
    return window;
#else
    (void)ctx;
    (void)messageId;
    return NULL;
#endif
}

void DlgCloseProgress(DriverContext* ctx, HWND window)
{
    (void)ctx;
#if VPLX_BUILD_UI
    if (window) DestroyWindow(window);
#else
    (void)window;
#endif
}
