// The one-time preset refresh's part with windows: the notice before the refresh, the
// installed-options dialog the user confirms first (its Cancel hidden while the refresh waits
// for it), and the question before entries leave the preset list. The library installs them at
// load into the settings library's refresh (PresetSetRefreshUi) and takes them out at unload.
#pragma once
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// The warning with OK and Cancel before entries are dropped; 1 for OK.
INT32 DlgPresetRefreshAskDrop(DriverContext* ctx);
// Installs the three into the preset refresh (install = TRUE) or takes them out.
void DlgInstallPresetRefreshUi(BOOL install);
// TRUE for the Cancel of the installed-options dialog while the refresh shows that dialog.
BOOL DlgHiddenByPresetRefresh(DriverContext* ctx, const PageRow* page, const ControlRow* c);
VPLX_END_DECLS
