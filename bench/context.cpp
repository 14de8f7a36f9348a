// Driver contexts on their hot paths: a device-capability context taken back from the cache,
// a full create and destroy, and typed item reads and writes by id.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "settings/context.h"
#include "settings/items.h"
#include "settings/tables/item_catalogue.h"

namespace {

BYTE g_Image[16];
DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }

// One machine root with one printer for the whole run.
HANDLE Printer()
{
    static HANDLE printer = [] {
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
        CtxBuildHooks hooks = {LoadImage, NULL, NULL};
        CtxSetBuildHooks(&hooks);
        std::u16string name = u"VPLX Bench", driver = u"ZANDO NOVRA TQ K736 VPLX", port = u"FILE:", proc = u"winprint";
        PRINTER_INFO_2W pi;
        memset(&pi, 0, sizeof pi);
        pi.pPrinterName = name.data();
        pi.pDriverName = driver.data();
        pi.pPortName = port.data();
        pi.pPrintProcessor = proc.data();
        return AddPrinterW(NULL, 2, (LPBYTE)&pi);
    }();
    return printer;
}

void BM_OpenFromCache(benchmark::State& state)
{
    HANDLE p = Printer();
    DriverContext* c = CtxOpen(p, p, NULL, CTX_KIND_DEVCAPS);
    for (auto _ : state) {
        CtxCloseMode(c, CTX_RELEASE_CACHE_DEVCAPS);
        c = CtxOpen(p, p, NULL, CTX_KIND_DEVCAPS);
        benchmark::DoNotOptimize(c);
    }
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
BENCHMARK(BM_OpenFromCache);

void BM_CreateDestroy(benchmark::State& state)
{
    HANDLE p = Printer();
    for (auto _ : state) {
        DriverContext* c = CtxCreate(p, p, NULL, (UINT16)state.range(0), CTX_KIND_UI, 0, NULL, NULL);
        benchmark::DoNotOptimize(c);
        CtxDestroy(c, CTX_RELEASE_DESTROY);
    }
}
BENCHMARK(BM_CreateDestroy)->Arg(0x100)->Arg(0x104);   // full (stored settings read) and bare

std::vector<UINT16> NumericIds(DriverContext* c)
{
    std::vector<UINT16> ids;
    for (INT i = 0; i < c->items->count; i++) {
        UINT t = ITEM_TYPE(c->items->rows[i].sizeType);
        if (ITEM_SECTION(c->items->rows[i].sizeType) && ((t >= 1 && t <= 6) || (t >= 16 && t <= 47)))
            ids.push_back((UINT16)c->items->rows[i].id);
    }
    return ids;
}

void BM_ItemRead(benchmark::State& state)
{
    HANDLE p = Printer();
    DriverContext* c = CtxCreate(p, p, NULL, 0x100, CTX_KIND_UI, 0, NULL, NULL);
    std::vector<UINT16> ids = NumericIds(c);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ItemGetStoredValueById(c, ids[i], NULL));
        if (++i == ids.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
BENCHMARK(BM_ItemRead);

void BM_ItemWrite(benchmark::State& state)
{
    HANDLE p = Printer();
    DriverContext* c = CtxCreate(p, p, NULL, 0x100, CTX_KIND_UI, 0, NULL, NULL);
    std::vector<UINT16> ids = NumericIds(c);
    size_t i = 0;
    LONG_PTR v = 0;
    for (auto _ : state) {
        ItemSetStoredValueById(c, ids[i], v++ & 0x7F, NULL);
        if (++i == ids.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
BENCHMARK(BM_ItemWrite);

void BM_OptionValueRead(benchmark::State& state)
{
    HANDLE p = Printer();
    DriverContext* c = CtxCreate(p, p, NULL, 0x100, CTX_KIND_UI, 0, NULL, NULL);
    ItemSetStoredValueById(c, 8, 9, NULL);
    for (auto _ : state) benchmark::DoNotOptimize(ItemGetOptionValueById(c, 8, NULL));
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
BENCHMARK(BM_OptionValueRead);

}  // namespace

BENCHMARK_MAIN();
