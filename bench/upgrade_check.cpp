// The upgrade check on its common path, nothing to do, as the document event pays it at every
// page: a local queue outside a Terminal Server whose common folder was cleaned once (its marker
// set), with the caller's printer and driver records or fetching them itself; and the same check
// in full every time, without the answer of the completed check.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>

#include "bench_printer.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "install/inst_upgrade.h"
#include "install/inst_stamps.h"
#include "settings/items/item_blocks.h"

namespace {

BYTE g_Image[16];
DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }

HANDLE Printer()
{
    static HANDLE printer = BenchAddModelPrinter(CtxBuildHooks{LoadImage, CtxCreateBareBlock, NULL});
    return printer;
}

// The user settings file of a mode with its folder, holding the section and the marker.
void Prepare(HANDLE p, PRINTER_INFO_2W* pi, INT32 mode)
{
    WCHAR path[MAX_PATH];
    if (!InstUserIniPath(p, pi, mode, path)) abort();
    WCHAR dir[MAX_PATH];
    lstrcpyW(dir, path);
    for (int i = lstrlenW(dir); i > 0; i--)
        if (dir[i] == '\\') {
            dir[i] = 0;
            break;
        }
    CreateDirectoryW(dir, NULL);
    WritePrivateProfileStringW(u"COMMON", u"CSRIniCorrectDone", u"1", path);
    WritePrivateProfileStringW(NULL, NULL, NULL, path);
}

void BM_UnchangedLocal(benchmark::State& state)
{
    HANDLE p = Printer();
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(p, 2);
    DRIVER_INFO_3W* di = (DRIVER_INFO_3W*)EnvGetDriverInfo(p, 3);
    Prepare(p, pi, INST_FILE_COMMON);
    bool fetch = state.range(0) != 0;
    for (auto _ : state) {
        INT32 r = InstCheckUpgradeAndMigrate(p, INST_CHECK_CONNECTION, fetch ? NULL : pi, fetch ? NULL : di);
        if (r != 1) state.SkipWithError("the check failed");
    }
    UtilFreeGlobal(pi);
    UtilFreeGlobal(di);
}
BENCHMARK(BM_UnchangedLocal)->Arg(0)->Arg(1)->ArgName("fetch")->Unit(benchmark::kMicrosecond);

// The whole check every time (the completed answers forgotten before each one): what the memo saves.
void BM_FullCheckLocal(benchmark::State& state)
{
    HANDLE p = Printer();
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(p, 2);
    DRIVER_INFO_3W* di = (DRIVER_INFO_3W*)EnvGetDriverInfo(p, 3);
    Prepare(p, pi, INST_FILE_COMMON);
    for (auto _ : state) {
        InstForgetIdleChecks();
        if (InstCheckUpgradeAndMigrate(p, INST_CHECK_CONNECTION, pi, di) != 1) state.SkipWithError("the check failed");
    }
    UtilFreeGlobal(pi);
    UtilFreeGlobal(di);
}
BENCHMARK(BM_FullCheckLocal)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
