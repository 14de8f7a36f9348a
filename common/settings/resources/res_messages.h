// Message boxes and the progress window of the user interface: every warning, question and
// error the driver shows is a string of the language resource library, formatted with one text
// or up to eight numbers and framed by a prefix and a suffix, captioned with the printer's name
// or a caption string. The builds without a user interface (the application and graphics
// libraries) show nothing: each call gives the answer of a box that was not shown.
#pragma once
#include "settings/context/context.h"

// What a message box shows.
enum { DLG_ARG_NONE = 0, DLG_ARG_TEXT = 1, DLG_ARG_NUMBERS = 2, DLG_MAX_NUMBERS = 8 };
typedef struct _MessageRequest {
    UINT16 messageId;      // string id of the message template
    UINT16 captionId;      // string id of the caption; 0: the printer name
    UINT16 iconStyle;      // MB_ICON... bits
    UINT16 buttonStyle;    // MB_OK, MB_OKCANCEL ...
    LPCWSTR prefix;        // before the message and an empty line, or NULL
    UINT16 argumentKind;   // DLG_ARG_*
    UINT16 numberCount;    // 1-8 for DLG_ARG_NUMBERS
    const void* argument;  // a wide text, or an array of numberCount 16-bit numbers
    LPCWSTR suffix;        // after the message and an empty line, or NULL
} MessageRequest;

VPLX_BEGIN_DECLS
// Shows the request's box (MessageBoxW with icon | buttons) and returns its answer; 0 and no
// box for a NULL request, an argument with kind 0, numbers with a count of 0, a template that
// does not take the request's arguments, or when memory runs out. The text is the prefix and two
// line ends, the template (decorated, at most 1,024 characters) formatted with the text, or
// with eight 16-bit numbers (the count given, the rest 0) of which the template takes as many
// as it has conversions, then two line ends, the suffix and two line ends.
INT32 DlgShowMessage(DriverContext* ctx, const MessageRequest* request, HWND owner);
// The four short forms share DlgShowWarningBox: no argument (or the text), caption the printer
// name, MB_ICONWARNING (or the given styles); a NULL owner becomes the active window.
INT32 DlgShowWarningBox(DriverContext* ctx, HWND owner, UINT16 messageId, UINT16 buttonStyle);
INT32 DlgShowWarning(DriverContext* ctx, HWND owner, UINT16 messageId);
INT32 DlgAskWarningOkCancel(DriverContext* ctx, HWND owner, UINT16 messageId);
INT32 DlgShowWarningWithText(DriverContext* ctx, HWND owner, UINT16 messageId, LPCWSTR text);
INT32 DlgShowMessageStyled(DriverContext* ctx, HWND owner, UINT16 messageId, UINT16 iconStyle, UINT16 buttonStyle);
// The system's text of an error code in a warning box captioned with the printer name; 1, also
// when the system has no text for the code (no box then).
INT32 DlgShowSystemError(DriverContext* ctx, DWORD code, HWND owner);
// A warning of a text already loaded, under the given caption, owned by the owner or else the
// active window; the answer of the box, 0 in the libraries without user interface (which show
// no window).
INT32 DlgShowTextWarning(HWND owner, LPCWSTR text, LPCWSTR caption);
// The modeless progress window (template 4006 of the string library, owned by the active
// window; the owner argument is not used), captioned with the printer name, its control 5005
// showing string messageId; NULL when it cannot be created.
HWND DlgOpenProgress(DriverContext* ctx, HWND owner, UINT16 messageId);
void DlgCloseProgress(DriverContext* ctx, HWND window);
VPLX_END_DECLS
