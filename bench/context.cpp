// Driver contexts on their hot paths: a device-capability context taken back from the cache,
// a full create and destroy, and typed item reads and writes by id; and the spooler read a
// cache hit makes, a printer's level-2 record read again while nothing changed.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "bench_printer.h"
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/tables/item_catalogue.h"
#include "settings/items/item_blocks.h"

namespace {

// An image of an empty description (a header of zeros): the description lookups find nothing.
alignas(8) BYTE g_Image[sizeof(DescImageHeader)];
DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }

// One machine root with one printer for the whole run.
HANDLE Printer()
{
    static HANDLE printer = BenchAddModelPrinter(CtxBuildHooks{LoadImage, CtxCreateBareBlock, NULL});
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

void BM_GetPrinterUnchanged(benchmark::State& state)
{
    HANDLE p = Printer();
    DWORD need = 0;
    GetPrinterW(p, 2, NULL, 0, &need);
    std::vector<BYTE> buf(need ? need : 1);
    for (auto _ : state) benchmark::DoNotOptimize(GetPrinterW(p, 2, buf.data(), need, &need));
}
BENCHMARK(BM_GetPrinterUnchanged);

void BM_CreateDestroy(benchmark::State& state)
{
    HANDLE p = Printer();
    for (auto _ : state) {
        DriverContext* c = CtxCreate(
            {.printer = p, .secondPrinter = p, .flags = (UINT16)state.range(0), .kind = CTX_KIND_UI});
        benchmark::DoNotOptimize(c);
        CtxDestroy(c, CTX_RELEASE_DESTROY);
    }
}
BENCHMARK(BM_CreateDestroy)->Arg(0x100)->Arg(0x104);  // full (stored settings read) and bare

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
    DriverContext* c = CtxCreate({.printer = p, .secondPrinter = p, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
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
    DriverContext* c = CtxCreate({.printer = p, .secondPrinter = p, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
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
    DriverContext* c = CtxCreate({.printer = p, .secondPrinter = p, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
    ItemSetStoredValueById(c, 8, 9, NULL);
    for (auto _ : state) benchmark::DoNotOptimize(ItemGetOptionValueById(c, 8, NULL));
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
BENCHMARK(BM_OptionValueRead);

}  // namespace

BENCHMARK_MAIN();
