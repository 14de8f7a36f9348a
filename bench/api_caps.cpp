// The all-capabilities record (about 130 capability handlers in one query) on the default
// model, under version 16: the latency of VPLXDrvGetCaps(0x80000001) with the record given
// back, the time the machine-wide mutex is held for it (the query alone, timed between taking
// and giving back the mutex), one small capability through the export for the cost of the mutex
// itself, and the record of the model with every status id (a list without answer fails it).
// The record is completed on a handle whose status bitmap leaves out the three lists this model
// cannot answer. The record and the one capability are timed beside the same query without the
// mutex (query_us) in the same rounds, with their ratio.
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>
#include "bench_pair.h"
#include "model_printer.h"
#include "api_allcaps.h"
#include "api_caps.h"
#include "exc_session.h"
#include "settings/base/env.h"

namespace {

ApiHandle Handle(bool complete)
{
    static ApiHandle h = [] {
        fuzzprinter::Printer();
        ExcLibraryAttach();
        struct {
            UINT32 size;
            INT32 version;
            UINT32 more[4];
        } rec = {24, 16, {}};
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
        for (UINT32 id : {25u, 27u, 269u}) st->statusSupported[(id - 1) / 8] &= (BYTE) ~(0x80 >> ((id - 1) % 8));
    return h;
}

// Each round: the query alone (the anchor), then the export with its mutex; each must give a
// completed record (a non-zero address), given back after the clocks stopped (giving it back is
// a call of its own).
void BM_AllCapsRecord(benchmark::State& state)
{
    ApiHandle h = Handle(true);
    std::vector<double> a, s;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        UINT32 q = (UINT32)ApiCapsGet(h, API_CAPS_ALL, NULL);
        auto t1 = std::chrono::steady_clock::now();
        UINT32 r = (UINT32)ApiGetCaps(h, API_CAPS_ALL, NULL);
        auto t2 = std::chrono::steady_clock::now();
        state.PauseTiming();
        bool freed = ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)q) == 1 &&
                     ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)r) == 1;
        state.ResumeTiming();
        if (!q || !r || !freed) {
            state.SkipWithError(!q || !r ? "the record could not be completed" : "the record could not be given back");
            return;
        }
        a.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        s.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    double ma = benchpair::Median(a), ms = benchpair::Median(s);
    state.counters["query_us"] = ma;
    state.counters["export_us"] = ms;
    state.counters["subject_over_anchor"] = ma > 0 ? ms / ma : 0;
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
        EnvUnlockGlobalMutexAfterReading(NULL);  // the capabilities are only read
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

// The record on the handle with every status id of the model, lists without answer included:
// timed whether it completes or fails early, each call giving the same answer as the first
// (completed: the counter "completed").
void BM_AllCapsRecordFailing(benchmark::State& state)
{
    ApiHandle h = Handle(false);
    UINT32 first = (UINT32)ApiGetCaps(h, API_CAPS_ALL, NULL);
    if (first) ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)first);
    state.counters["completed"] = first ? 1 : 0;
    for (auto _ : state) {
        UINT32 r = (UINT32)ApiGetCaps(h, API_CAPS_ALL, NULL);
        if (r) ApiGetCaps(h, API_CAPS_FREE_ALL, (void*)(UINT_PTR)r);
        if ((r != 0) != (first != 0)) {
            state.SkipWithError("the record completed once and failed another time");
            break;
        }
    }
}
BENCHMARK(BM_AllCapsRecordFailing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
