// Support of the benchmarks that need a printer: a temporary machine root (removed at exit)
// with the default model's driver registered by stand-in files and the printer "VPLX Bench"
// (driver_install.h).
#pragma once
#include <windows.h>
#include <winspool.h>

#include "driver_install.h"
#include "settings/context.h"

// Makes the root, installs the context build hooks and adds the printer; its handle, or NULL
// when the root or the printer cannot be made.
inline HANDLE BenchAddModelPrinter(const CtxBuildHooks& hooks)
{
    if (!RootUseForProcess() || !RootInstallStandInDriver()) return NULL;
    CtxSetBuildHooks(&hooks);
    return RootAddModelPrinter(u"VPLX Bench");
}
