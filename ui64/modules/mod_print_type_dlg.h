// The print-type module's half with windows: the print-type dialog and its password
// confirmation, the authentication dialog and the network key of the advanced device page with
// their confirmation dialogs, the disk-limit and hidden-function dialogs, the version dialogs,
// and the hooks the module carries for the initial-settings, print post-processing, finishing
// and main pages.
//
// Secrets: a confirmation typed again is compared and then emptied from the settings at once,
// whatever the outcome, and the texts read for the comparison are wiped before they are freed.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Codes 250 (the partial printer query for the current page, then the user code from the
// job-credential library) and 324 (the conflict alert of the control of the page's last
// command): 1. Every other code: PgPrintTypeQuery's answer.
INT32 PgPrintTypeOnQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// Event 14, the hidden gesture ({page; control}): while the property sheets are the caller
// (vdmCallSrc 1) the hidden-function dialog opens; its OK marks the sheet changed. 1. Every
// other event: PgPrintTypeEvent's answer.
INT32 PgPrintTypeOnEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// The module's dialog callback: by page; non-zero when handled (1 also means "stay": the
// dialog neither closes nor changes page). A WM_PASTE or WM_CHAR that a field refuses is
// swallowed (1).
INT32 PgPrintTypeOnDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                          void* priv);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgPrintTypeDrivenControls(INT32* count);
VPLX_END_DECLS
