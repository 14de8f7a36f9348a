// The printer interface library's load and unload work and the queue records its entry points
// share.
#include "ui_entry.h"
#include "pages/dlg_hooks.h"
#include "pages/dlg_preset_refresh.h"
#include "pages/dlg_state.h"
#include "pages/page_tables.h"
#include "modules/mod_dialogs.h"
#include "controls/ctl_buttons.h"
#include "controls/ctl_common.h"
#include "features/module_table.h"
#include "settings/context/context.h"
#include "settings/context/context_pages.h"
#include "rules/rule_eval.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "description/desc_image.h"
#include "install/inst_worker.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "install/inst_upgrade.h"
#include "install/inst_csr.h"

static HMODULE g_UiModule;

// The settings library changes a control's text (the network key the sheet's commit empties)
// through this library's windows.
static BOOL SetControlText(HWND window, LPCWSTR text) { return SetWindowTextW(window, text); }
// An alert's answer moves the keyboard focus to the control it names on its page.
static void FocusControl(DriverContext*, HWND pageWindow, UINT16 controlId)
{
    HWND control = GetDlgItem(pageWindow, controlId);
    if (control) SetFocus(control);
}

BOOL UiDllMain(HMODULE module, DWORD reason)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_UiModule = module;
        EnvInitLocks();
        PgTblInstall();  // the property pages' tables, which every context copies
        DlgInstallStateRelease();
        DlgSetPageHandler(DlgPageTextsHook);
        ModInstallDialogs();
        DlgInstallPresetRefreshUi(TRUE);     // the preset refresh's notice, options dialog and question
        CtlSetRepeatStep(CtlApplyStepRows);  // what a held step button adds each tick
        UiSetWindowTextSetter(SetControlText);
        RuleSetFocusHandler(FocusControl);
    } else if (reason == DLL_PROCESS_DETACH) {
        // Contexts first, while what the attach installed is still there: a cached sheet's
        // context frees its pages' record through the release installed above, and points at
        // its description image.
        CtxCachePurge(TRUE);
        UiSetStaticPageTable(NULL);
        UiSetDialogStateRelease(NULL);
        DlgSetPageHandler(NULL);
        DlgInstallPresetRefreshUi(FALSE);
        CtlSetRepeatStep(NULL);
        UiSetWindowTextSetter(NULL);
        RuleSetFocusHandler(NULL);
        PgResetFeatureModules();
        DescFreeAllCachedImages();
        EnvTermLocks();
        g_UiModule = NULL;
    }
    return TRUE;
}

HMODULE UiGetModule(void) { return g_UiModule; }

BOOL UiQueueBegin(HANDLE printer, UiQueue* q)
{
    q->printer = printer;
    q->di3 = NULL;
    q->pi2 = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    if (!q->pi2) return FALSE;
    q->di3 = (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    return TRUE;
}

BOOL UiQueueBeginWithCleanUp(HANDLE printer, UiQueue* q)
{
    q->cleanUp = TRUE;
    q->lacksName = InstLacksDsPrinterName(printer);
    BOOL ok = UiQueueBegin(printer, q);
    q->csr = ok && InstIsCsrQueue(printer, q->pi2);
    // A printer set-up cut short is completed before the entry point looks at the queue (a
    // printer not yet named as its set-up names it would otherwise count as renamed).
    if (ok) InstResumeInitialization(printer, q->pi2, q->di3);
    return ok;
}

void UiQueueEnd(UiQueue* q)
{
    if (!q) return;
    if (q->cleanUp) {
        if (q->lacksName) InstCleanCsrEntriesUi(q->printer, q->pi2);
        else if (q->csr) InstCleanCsrPrinterValues(q->printer, q->pi2);
        q->cleanUp = FALSE;
    }
    UtilFreeGlobal(q->pi2);
    UtilFreeGlobal(q->di3);
    q->pi2 = NULL;
    q->di3 = NULL;
}

INT32 UiCheckQueue(UiQueue* q, UINT32 flags)
{
    return q && q->pi2 ? InstCheckUpgradeAndMigrate(q->printer, flags, q->pi2, q->di3) : 0;
}

void UiSetCallSource(DriverContext* ctx, DWORD mode)
{
    if (EnvIsWin2000BeforeSp4() == 1) {
        DmSetCurCallSrc(ctx, 1);
        DmSetCurOsKind(ctx, 2);
        return;
    }
    UINT32 callSrc = (mode & DM_USER_DEFAULT) ? 1 : 0;
    if (callSrc && EnvIsWin2000Sp4() == 1 && !LocIsHostExplorer()) callSrc = 0;
    DmSetCurCallSrc(ctx, callSrc);
    DmSetCurOsKind(ctx, EnvIsNt5OrLater() ? 2 : 1);
}
