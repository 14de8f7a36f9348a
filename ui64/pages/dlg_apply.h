// The OK/Apply work of a sheet and the extra OK-side buttons of the detail sheet: the page's own
// alert, saving the settings as a new preset or over the current one, and the Apply that the
// first page of the sheet does for all of them (feature-module queries, the administrator's
// lock data and saved defaults on the device sheet, the commit of the device sheet).
#pragma once
#include "pages/dlg_state.h"

// Change-flag bits of this work.
#define DLG_CHANGE_BY_EXTRA_BUTTON 0x10000000u
// Messages of the extra buttons.
enum {
    DLG_MSG_ALERT_RESTORED = 0x8007,
};

VPLX_BEGIN_DECLS
// The work of extra button command (11111 save as a new preset, 22222 overwrite the current
// one) on page window window: the page's alert, the name checks (22222) or the save dialog
// (11111), a setting file for the preset, the append (refused past the list's 16 entries), the
// save, the preset controls re-initialised; then OK is pressed again (command 32771 posted).
// Always 0 (what the page procedure answers).
INT_PTR DlgRunExtraButton(DriverContext* ctx, PageRow* page, HWND window, UINT16 command);
// PSN_APPLY on page window window: with the extra button pending it runs first (the Apply is
// refused until it pressed OK again); the page's alert may refuse the Apply; the first page of
// the sheet does the sheet's work, writing the administrator's locks and saved defaults once
// the limitation dialog marked them changed (the mark is cleared then). Sets the page's message
// result; always TRUE.
INT_PTR DlgApplySheetPage(DriverContext* ctx, PageRow* page, HWND window);
// After a control of the paper page took a command while a preset is current: the preset is
// selected again with the paper source, media type, output tray and colour kept as they are,
// and the preset list's actions run. Nothing on other pages or without a current preset.
void DlgKeepPresetAfterCommand(DriverContext* ctx, PageRow* page);
VPLX_END_DECLS
