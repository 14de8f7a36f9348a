// The one-time preset refresh's part with windows. See dlg_preset_refresh.h.
#include "pages/dlg_preset_refresh.h"
#include "pages/dlg_subdialogs.h"
#include "settings/dlg_messages.h"
#include "settings/storage_install.h"

enum { SUBDIALOG_KIND = 4 };

void DlgPresetRefreshNotice(DriverContext* ctx)
{
    DlgShowMessageStyled(ctx, GetActiveWindow(), DLG_MSG_PRESET_REFRESH_NOTICE, MB_ICONINFORMATION, MB_OK);
}

INT32 DlgPresetRefreshOptionsPage(DriverContext* ctx)
{
    DlgPresetRefreshNotice(ctx);
    return DlgOpenPage(ctx, SUBDIALOG_KIND, DLG_PAGE_INSTALLED_OPTIONS, GetActiveWindow()) == IDOK ? 1 : 0;
}

INT32 DlgPresetRefreshAskDrop(DriverContext* ctx)
{
    return DlgAskWarningOkCancel(ctx, GetActiveWindow(), DLG_MSG_PRESET_REFRESH_DROP) == IDOK ? 1 : 0;
}

void DlgInstallPresetRefreshUi(BOOL install)
{
    const PresetRefreshUi ui = {DlgPresetRefreshOptionsPage, DlgPresetRefreshNotice, DlgPresetRefreshAskDrop};
    PresetSetRefreshUi(install ? &ui : NULL);
}

BOOL DlgHiddenByPresetRefresh(DriverContext* ctx, const PageRow* page, const ControlRow* c)
{
    return page->pageId == DLG_PAGE_INSTALLED_OPTIONS && c->controlId == DLG_CONTROL_OPTIONS_CANCEL &&
           PresetRefreshShowsOptions(ctx);
}
