// The printer interface's hot paths: DeviceCapabilitiesW as applications call it, warm (the
// device-capabilities context borrowed from its cache within its age limit) and cold (the
// caches emptied before each call, so a context is built from the description), and the
// page-start document event, which runs at every page of a job (reported per page of a
// 1,000-page job).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <vplxplat.h>
#include "model_printer.h"
#include "ui_entry.h"
#include "settings/context.h"

namespace {
// The printer with the built vplxui.dll as its configuration library.
HANDLE Printer()
{
    static HANDLE h = [] {
        HANDLE p = fuzzprinter::Printer();
        std::vector<BYTE> info(8192);
        DWORD need = 0;
        GetPrinterDriverW(p, NULL, 2, info.data(), (DWORD)info.size(), &need);
        char host[4096];
        PlatMapPathToHost(((DRIVER_INFO_2W*)info.data())->pConfigFile, host, sizeof host);
        std::error_code ec;
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/vplxui.dll", host,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        UiDllMain(NULL, DLL_PROCESS_ATTACH);
        return p;
    }();
    return h;
}

// The spooler calls one iteration makes, in all and of the busiest functions (each is a
// transaction of the stand-in's database).
void SpoolerCounters(benchmark::State& state)
{
    double n = state.iterations() ? (double)state.iterations() : 1;
    state.counters["spooler_calls"] = PlatGetSpoolerCallCount(NULL) / n;
    for (const char* f : {"GetPrinterDataExW", "GetPrinterDataW", "GetPrinterW", "GetPrinterDriverW", "OpenPrinterW"})
        state.counters[f] = PlatGetSpoolerCallCount(f) / n;
}

void BM_DeviceCapabilitiesWarm(benchmark::State& state)
{
    Printer();
    WORD index = (WORD)state.range(0);
    DeviceCapabilitiesW(u"VPLX Fuzz", NULL, index, NULL, NULL);
    PlatResetSpoolerCallCounts();
    for (auto _ : state) benchmark::DoNotOptimize(DeviceCapabilitiesW(u"VPLX Fuzz", NULL, index, NULL, NULL));
    SpoolerCounters(state);
}
BENCHMARK(BM_DeviceCapabilitiesWarm)->Arg(DC_PAPERS)->Arg(DC_BINNAMES)->Arg(DC_ENUMRESOLUTIONS)->Unit(benchmark::kMicrosecond);

// The same body without the spooler's part, cold: every call builds its context.
void BM_DeviceCapabilitiesCold(benchmark::State& state)
{
    HANDLE p = Printer();
    for (auto _ : state) {
        state.PauseTiming();
        CtxCachePurge(TRUE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(UiDeviceCapabilities(p, u"VPLX Fuzz", DC_PAPERS, NULL, NULL));
    }
}
BENCHMARK(BM_DeviceCapabilitiesCold)->Unit(benchmark::kMicrosecond);

void BM_PageStartEventPer1000PageJob(benchmark::State& state)
{
    HANDLE p = Printer();
    PlatResetSpoolerCallCounts();
    for (auto _ : state) {
        for (int page = 0; page < 1000; page++)
            benchmark::DoNotOptimize(UiDocumentEvent(p, NULL, DOCUMENTEVENT_STARTPAGE, 0, NULL, 0, NULL));
    }
    // Seconds per page.
    state.counters["per_page"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SpoolerCounters(state);
}
BENCHMARK(BM_PageStartEventPer1000PageJob)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
