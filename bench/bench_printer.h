// Support of the benchmarks that need a printer: a temporary machine root (removed at exit)
// with the default model's driver registered by stand-in files and the printer "VPLX Bench".
#pragma once
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>

#include <filesystem>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "settings/context.h"

// Makes the root, installs the context build hooks and adds the printer; its handle.
inline HANDLE BenchAddModelPrinter(const CtxBuildHooks& hooks)
{
    static std::string root = PlatCreateTempRoot();
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    });
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = TRUE;
    PlatSetMachineConfig(&cfg);
    std::u16string files[3] = {u"C:\\Drivers\\VX95G.DLL", u"C:\\Drivers\\VX95D171.vpd", u"C:\\Drivers\\VX95U.DLL"};
    CreateDirectoryW(u"C:\\Drivers", NULL);
    for (auto& f : files) {
        HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(h, "x", 1, &written, NULL);
        CloseHandle(h);
    }
    std::u16string model = u"ZANDO NOVRA TQ K736 VPLX", env = u"Windows x64";
    DRIVER_INFO_3W di;
    memset(&di, 0, sizeof di);
    di.cVersion = 3;
    di.pName = model.data();
    di.pEnvironment = env.data();
    di.pDriverPath = files[0].data();
    di.pDataFile = files[1].data();
    di.pConfigFile = files[2].data();
    AddPrinterDriverW(NULL, 3, (LPBYTE)&di);
    CtxSetBuildHooks(&hooks);
    std::u16string name = u"VPLX Bench", port = u"FILE:", proc = u"winprint";
    PRINTER_INFO_2W pi;
    memset(&pi, 0, sizeof pi);
    pi.pPrinterName = name.data();
    pi.pDriverName = model.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    return AddPrinterW(NULL, 2, (LPBYTE)&pi);
}
