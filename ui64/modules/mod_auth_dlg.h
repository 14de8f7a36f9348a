// The print-type module's pages with secrets (mod_auth_dlg.cpp): the print-type dialog, the
// authentication dialog and its confirmation, and the advanced device page's network key.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"

// Change-flag bits the module keeps while a secret waits for its confirmation.
#define PT_CHANGE_PASSWORD_EDITED 0x8000000u
#define PT_CHANGE_NETWORK_KEY_EDITED 0x400000u

VPLX_BEGIN_DECLS
INT32 PtPrintTypePage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
INT32 PtAuthenticationPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                           LPARAM lParam);
INT32 PtAdvancedPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// The confirmation dialogs' character filters (pages 4020 and 4021).
INT32 PtConfirmationPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam);
// The merge target of print type 5 for a file name: 0 when it may be used (or the name is
// empty), else the string of the refusal (10051 a character a file name cannot hold or a path
// too long, 10050 the file exists). The template is the user settings file's
// "DrvDefJobMergePath" ("<OS>\Temp\Vhp" by default, "<OS>" the Windows folder, "<OSDRIVE>" its
// drive) and the extension its "DrvDefJobMergeFileExt" ("vhp"). path (capacity characters)
// receives the target, always ended inside the buffer; empty when it does not fit.
UINT16 PtCheckMergeTarget(DriverContext* ctx, LPCWSTR fileName, LPWSTR path, INT32 capacity);
// Whether a pasted ANSI text passes a field's rule: kind 0 a user id (letters and digits
// only), 1 a name without a double quote outside a double-byte pair, 2 an authentication user
// name (no double-byte lead byte, every byte a name character); the first limit bytes count.
BOOL PtPasteAllowed(const char* text, INT32 limit, INT32 kind);
// The clipboard's ANSI text into buf (NUL-terminated within capacity); FALSE without one.
BOOL PtReadClipboardText(HWND owner, char* buf, INT32 capacity);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgAuthDrivenControls(INT32* count);
VPLX_END_DECLS
