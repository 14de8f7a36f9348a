// The one-time preset refresh's part with windows. See dlg_preset_refresh.h.
#include "pages/dlg_preset_refresh.h"
#include "pages/dlg_subdialogs.h"
#include "settings/resources/res_messages.h"
#include "storage/preset_refresh.h"
#include "settings/resources/res_string_ids.h"
#include "settings/context/context_page_ids.h"

enum { SUBDIALOG_KIND = 4 };

// The notice (information icon, OK) owned by the active window.
static void DlgPresetRefreshNotice(DriverContext* ctx)
{
    DlgShowMessageStyled(ctx, GetActiveWindow(), STR_MSG_PRESET_REFRESH_NOTICE, MB_ICONINFORMATION, MB_OK);
}

// The notice, then the installed-options dialog opened modally as a sub-dialog; 1 when it was
// closed with OK.
static INT32 DlgPresetRefreshOptionsPage(DriverContext* ctx)
{
    DlgPresetRefreshNotice(ctx);
    return DlgOpenPage(ctx, SUBDIALOG_KIND, PAGE_OPTIONS, GetActiveWindow()) == IDOK ? 1 : 0;
}

INT32 DlgPresetRefreshAskDrop(DriverContext* ctx)
{
    return DlgAskWarningOkCancel(ctx, GetActiveWindow(), STR_MSG_PRESET_REFRESH_DROP) == IDOK ? 1 : 0;
}

void DlgInstallPresetRefreshUi(BOOL install)
{
    const PresetRefreshUi ui = {
        .optionsPage = DlgPresetRefreshOptionsPage,
        .notice = DlgPresetRefreshNotice,
        .askDrop = DlgPresetRefreshAskDrop,
    };
    PresetSetRefreshUi(install ? &ui : NULL);
}

BOOL DlgHiddenByPresetRefresh(DriverContext* ctx, const PageRow* page, const ControlRow* c)
{
    return page->pageId == PAGE_OPTIONS && c->controlId == IDCANCEL && PresetRefreshShowsOptions(ctx);
}
