// The all-capabilities record (about 130 capability handlers in one query) on the default
// model, under version 16: the latency of VPLXDrvGetCaps(0x80000001) with the record given
// back, the time the machine-wide mutex is held for it (the query alone, timed between taking
// and giving back the mutex), one small capability through the export for the cost of the mutex
// itself, and the failing record of the model as it is (a list without answer fails it early).
// The record is completed on a handle whose status bitmap leaves out the three lists this model
// cannot answer. The record and the one capability are timed beside the same query without the
// mutex (query_us) in the same rounds, with their ratio.
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include "bench_pair.h"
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

// A completed record (a non-zero address) given back at once; `locked`: through the export,
// which takes the machine-wide mutex, else the query alone (the anchor).
bool Record(ApiHandle h, bool locked, std::string* why)
{
    UINT32 r = (UINT32)(locked ? ApiGetCaps(h, API_CAPS_ALL, NULL) : ApiCapsGet(h, API_CAPS_ALL, NULL));
    if (!r) {
        *why = "the record could not be completed";
        return false;
    }
    if (ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)r) != 1) {
        *why = "the record could not be given back";
        return false;
    }
    return true;
}

// Each round: the query alone, then the export with its mutex.
void BM_AllCapsRecord(benchmark::State& state)
{
    ApiHandle h = Handle(true);
    benchpair::Timed anchor{[&](std::string* why) { return Record(h, false, why); }};
    benchpair::Timed subject{[&](std::string* why) { return Record(h, true, why); }};
    benchpair::Run(state, anchor, subject, 1, "query_us", "export_us");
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
        if (!r) {
            state.SkipWithError("the record could not be completed");
            break;
        }
        ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)r);
    }
}
BENCHMARK(BM_AllCapsMutexHold)->UseManualTime()->Unit(benchmark::kMillisecond);

// Capability 1 through the export (with the mutex) beside the same query without it; both must
// give the same answer, and one that is an answer.
void BM_OneCapabilityThroughTheMutex(benchmark::State& state)
{
    ApiHandle h = Handle(true);
    INT32 want = ApiCapsGet(h, 1, NULL);
    benchpair::Timed anchor{[&](std::string* why) {
        INT32 r = ApiCapsGet(h, 1, NULL);
        if (r != -1 && r == want) return true;
        *why = "capability 1 answered " + std::to_string(r);
        return false;
    }};
    benchpair::Timed subject{[&](std::string* why) {
        INT32 r = ApiGetCaps(h, 1, NULL);
        if (r != -1 && r == want) return true;
        *why = "capability 1 answered " + std::to_string(r) + " through the export, " + std::to_string(want) + " without it";
        return false;
    }};
    benchpair::Run(state, anchor, subject, 16, "query_us", "export_us");
}
BENCHMARK(BM_OneCapabilityThroughTheMutex)->Unit(benchmark::kMicrosecond);

void BM_AllCapsRecordFailing(benchmark::State& state)
{
    ApiHandle h = Handle(false);
    for (auto _ : state)
        if (ApiGetCaps(h, API_CAPS_ALL, NULL) != 0) {
            state.SkipWithError("a record of a list without answer was completed");
            break;
        }
}
BENCHMARK(BM_AllCapsRecordFailing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
