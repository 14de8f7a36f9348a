// The printer interface library's load and unload work and the queue records its entry points
// share.
#include "ui_entry.h"
#include "settings/context.h"
#include "settings/env.h"
#include "settings/util.h"
#include "description/desc_image.h"

static HMODULE g_UiModule;

BOOL UiDllMain(HMODULE module, DWORD reason)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_UiModule = module;
        EnvInitLocks();
    } else if (reason == DLL_PROCESS_DETACH) {
        // Contexts first: a cached context points at its description image.
        CtxCachePurge(TRUE);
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

void UiQueueEnd(UiQueue* q)
{
    if (!q) return;
    UtilFreeGlobal(q->pi2);
    UtilFreeGlobal(q->di3);
    q->pi2 = NULL;
    q->di3 = NULL;
}

INT32 UiCheckQueue(UiQueue* q, UINT32 flags)
{
    // The upgrade and first-use check of the settings storage joins here when it is built;
    // until then every queue is taken as it is.
    (void)q;
    (void)flags;
    return 1;
}
