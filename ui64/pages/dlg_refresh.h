// The page refresh: brings every control of an open page in line with the current settings and
// the rules of the model description (shown, hidden, greyed, re-initialised or re-selected),
// and the lock overlays over controls that the administrator's limits lock.
#pragma once
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// Refreshes one page; full = 1 treats every setting as changed (after layout, activation,
// Apply and sub-dialogs), 0 refreshes what changed. Nothing for a NULL page, while the page
// waits for its layout, or while a refresh of the context runs.
void DlgRefreshPage(DriverContext* ctx, PageRow* page, INT32 full);
VPLX_END_DECLS
