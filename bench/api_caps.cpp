// The all-capabilities record (about 130 capability handlers in one query) on the default
// model, under version 16: the latency of VPLXDrvGetCaps(0x80000001) with the record given
// back, the time the machine-wide mutex is held for it (the query alone, timed between taking
// and giving back the mutex), one small capability through the export for the cost of the mutex
// itself, and the failing record of the model as it is (a list without answer fails it early).
// The record is completed on a handle whose status bitmap leaves out the three lists this model
// cannot answer.
#include <benchmark/benchmark.h>
#include <chrono>
#include "model_printer.h"
#include "api_allcaps.h"
#include "api_caps.h"
#include "exc_session.h"
#include "settings/env.h"

namespace {

ApiHandle Handle(bool complete)
{
    static ApiHandle h = [] {
        fuzzprinter::Printer();
        ExcLibraryAttach();
        struct { UINT32 size; INT32 version; UINT32 more[4]; } rec = {24, 16, {}};
        ApiGetGlobalState()->requestedVersion = 16;
        ApiInit(1, &rec);
        return ApiEnable("VPLX Fuzz");
    }();
    static BYTE full[API_BITMAP_BYTES];
    static bool saved = [] {
        memcpy(full, ApiStateOf(h)->statusSupported, sizeof full);
        return true;
    }();
    (void)saved;
    ApiContextState* st = ApiStateOf(h);
    memcpy(st->statusSupported, full, sizeof full);
    if (complete)
        for (UINT32 id : {25u, 27u, 269u}) st->statusSupported[(id - 1) / 8] &= (BYTE)~(0x80 >> ((id - 1) % 8));
    return h;
}

void BM_AllCapsRecord(benchmark::State& state)
{
    ApiHandle h = Handle(true);
    for (auto _ : state) {
        UINT32 r = (UINT32)ApiGetCaps(h, API_CAPS_ALL, NULL);
        if (!r) state.SkipWithError("the record could not be completed");
        ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)r);
    }
    INT32 groups = 0;
    ApiAllCapsGroups(&groups);
    state.counters["groups"] = groups;
}
BENCHMARK(BM_AllCapsRecord)->Unit(benchmark::kMillisecond);

void BM_AllCapsMutexHold(benchmark::State& state)
{
    ApiHandle h = Handle(true);
    for (auto _ : state) {
        EnvLockGlobalMutex(NULL);
        auto start = std::chrono::steady_clock::now();
        UINT32 r = (UINT32)ApiCapsGet(h, API_CAPS_ALL, NULL);
        auto held = std::chrono::steady_clock::now() - start;
        EnvUnlockGlobalMutex(NULL);
        state.SetIterationTime(std::chrono::duration<double>(held).count());
        ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)r);
    }
}
BENCHMARK(BM_AllCapsMutexHold)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OneCapabilityThroughTheMutex(benchmark::State& state)
{
    ApiHandle h = Handle(true);
    for (auto _ : state) benchmark::DoNotOptimize(ApiGetCaps(h, 1, NULL));
}
BENCHMARK(BM_OneCapabilityThroughTheMutex)->Unit(benchmark::kMicrosecond);

void BM_AllCapsRecordFailing(benchmark::State& state)
{
    ApiHandle h = Handle(false);
    for (auto _ : state) benchmark::DoNotOptimize(ApiGetCaps(h, API_CAPS_ALL, NULL));
}
BENCHMARK(BM_AllCapsRecordFailing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
