// Support of the benchmarks that need a printer: a temporary machine root (removed at exit)
// with the default model's driver registered by stand-in files and the printer "VPLX Bench"
// (driver_install.h).
#pragma once
#include <windows.h>
#include <winspool.h>

#include "driver_install.h"
#include "settings/context/context.h"

// Makes the root, installs the context build hooks and adds the printer; its handle, or NULL
// when the root or the printer cannot be made.
inline HANDLE BenchAddModelPrinter(const CtxBuildHooks& hooks)
{
    if (!RootUseForProcess() || !RootInstallStandInDriver()) return NULL;
    CtxSetBuildHooks(&hooks);
    return RootAddModelPrinter(u"VPLX Bench");
}

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>
#include <vplxplat.h>

// The model's driver installed in a new machine root with the built libraries of this build
// as its own: vplxui.dll (host folder `binDir`, or the folder the environment variable
// VPLX_BENCH_UI_DIR names, for the figures of another build's library) put in place of the installed configuration
// library's stand-in before any printer loads it, so that the spooler calls the real printer
// interface (printer events, device capabilities, document properties). FALSE when a step fails.
// With `modelFiles` the driver also carries the model's own files as `vplxctl driver install`
// installs them (the model INI, the default bundle and the files they name), so that a first
// printer add does everything a user's first add does.
inline BOOL BenchInstallModelDriverWithLibraries(const std::string& binDir, bool modelFiles = false)
{
    if (!RootUseForProcess()) return FALSE;
    const char* other = getenv("VPLX_BENCH_UI_DIR");
    std::string from = other && *other ? std::string(other) : binDir;
    ModelDriverInstall how;
    how.dependents.push_back(u"VX95C124.DLL");
    if (modelFiles)
        for (const char16_t* f : {u"VX95D172.ini", u"VX95D175.txt", u"VX95D173.vsb", u"VX95D174.vsc"})
            how.dependents.push_back(f);
    if (!RootInstallModelDriver(how)) return FALSE;
    DWORD need = 0, count = 0;
    EnumPrinterDriversW(NULL, NULL, 2, NULL, 0, &need, &count);
    std::vector<BYTE> buf(need ? need : 1);
    if (!EnumPrinterDriversW(NULL, NULL, 2, buf.data(), need, &need, &count)) return FALSE;
    const DRIVER_INFO_2W* d = (const DRIVER_INFO_2W*)buf.data();
    for (DWORD i = 0; i < count; i++) {
        if (!d[i].pName || std::u16string(d[i].pName) != kModelDriverName || !d[i].pConfigFile) continue;
        char host[4096];
        if (!PlatMapPathToHost(d[i].pConfigFile, host, sizeof host)) return FALSE;
        // A link to the library in place of the stand-in (never the stand-in written over): the
        // process maps the built file itself, so that a profiler finds its symbols.
        std::error_code ec;
        std::filesystem::remove(host, ec);
        std::filesystem::create_symlink(std::filesystem::absolute(from + "/vplxui.dll", ec), host, ec);
        return ec ? FALSE : TRUE;
    }
    return FALSE;
}
