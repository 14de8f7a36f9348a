// The settings summary's half with windows: the summary text of a page's control, rebuilt from
// the current settings on every paint and set as the control's text only when it changed (so
// that repainting neither loops nor flickers). The status page's own control is handled here;
// the preset maintenance dialog, the version page and the limitation status page call
// PgSummaryBuild from their own modules.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Builds the summary of a control: from its page's summary list when it has one (10,240
// characters at most), else the text of its setting, else its own window text (1,025). In a
// multi-line control a backslash followed by "n" becomes CR LF. SetWindowTextW only when the
// text differs from the one shown; nothing when a buffer cannot be had.
void PgSummaryBuild(DriverContext* ctx, PageRow* page, ControlRow* control);
// On the status page (1020), WM_PAINT of its list control (2248) builds the summary. Always 0,
// so that the control still paints itself.
INT32 PgSummaryDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                      void* priv);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgSummaryDrivenControls(INT32* count);
VPLX_END_DECLS
