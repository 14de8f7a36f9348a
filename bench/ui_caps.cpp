// The printer interface's hot paths: DeviceCapabilitiesW as applications call it, warm (the
// device-capabilities context borrowed from its cache within its age limit) and cold (the
// caches emptied before each call, so a context is built from the description), and the
// page-start document event, which runs at every page of a job (reported per page of a
// 1,000-page job).
//
// The warm calls go through the spooler stand-in, which opens a handle of its own for every
// call and calls the printer's configuration library (the built vplxui.dll), for each of the
// fourteen capabilities that need a context. Each round times one GetPrinterW of the level-2
// record on an open handle (the anchor: one spooler call) and then the capability; both
// medians and their ratio are reported. A call fails the benchmark unless the driver was
// reached (it reads the printer's record) and gave the answer the capability table asks for:
// the count of a list equal to the one the driver linked into this program gives on its own
// handle, every field of the list filled, fixed answers as the table has them.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>
#include <vplxplat.h>
#include "bench_pair.h"
#include "bench_printer.h"
#include "settings/base/env.h"
#include "ui_entry.h"
#include "settings/context/context.h"

namespace {
const DWORD kFail = (DWORD)-1;
const char16_t kPrinter[] = u"VPLX Fuzz";

// The printer with the built vplxui.dll as its configuration library (aborts when it cannot be
// made).
HANDLE Printer()
{
    static HANDLE h = [] {
        if (!BenchInstallModelDriverWithLibraries(VPLX_BIN_DIR)) abort();
        atexit(EnvTermLocks);
        HANDLE p = RootAddModelPrinter(kPrinter);
        if (!p) abort();
        UiDllMain(NULL, DLL_PROCESS_ATTACH);
        return p;
    }();
    return h;
}

// The spooler calls one iteration makes, in all and of the busiest functions (each is a
// transaction of the stand-in's database); `anchor` GetPrinterW calls of each iteration are
// not the subject's.
void SpoolerCounters(benchmark::State& state, double calls, double anchor = 0)
{
    double n = calls > 0 ? calls : 1;
    state.counters["spooler_calls"] = PlatGetSpoolerCallCount(NULL) / n - anchor;
    for (const char* f : {"GetPrinterDataExW", "GetPrinterDataW", "GetPrinterW", "GetPrinterDriverW", "OpenPrinterW"})
        state.counters[f] = PlatGetSpoolerCallCount(f) / n - (std::string(f) == "GetPrinterW" ? anchor : 0);
}

// How a capability's answer is checked.
enum Expect {
    LIST_U16,       // a count and that many non-zero u16 codes
    LIST_SIZES,     // a count and that many {width, length} pairs, the first positive
    LIST_NAMES,     // a count and that many non-empty names of `chars` characters
    LIST_PAIRS,     // a count and that many positive {x, y} pairs
    FIELDS,         // dmFields with the paper size and orientation among them
    TRUETYPE,       // 1 or 5
    BOOLEAN,        // 0 or 1
    NOT_SUPPORTED,  // -1, answered after the context was opened
    MEDIA_READY,    // a count of names (0 when the trays hold no known paper)
};

struct Capability {
    WORD index;
    Expect expect;
    int chars;  // characters per name for LIST_NAMES and MEDIA_READY
};

const Capability kCapabilities[] = {
    {DC_FIELDS, FIELDS, 0},
    {DC_PAPERS, LIST_U16, 0},
    {DC_PAPERSIZE, LIST_SIZES, 0},
    {DC_BINS, LIST_U16, 0},
    {DC_BINNAMES, LIST_NAMES, 24},
    {DC_ENUMRESOLUTIONS, LIST_PAIRS, 0},
    {DC_TRUETYPE, TRUETYPE, 0},
    {DC_PAPERNAMES, LIST_NAMES, 64},
    {DC_BINADJUST, NOT_SUPPORTED, 0},
    {DC_EMF_COMPLIANT, NOT_SUPPORTED, 0},
    {DC_DATATYPE_PRODUCED, NOT_SUPPORTED, 0},
    {DC_COLLATE, BOOLEAN, 0},
    {DC_MEDIAREADY, MEDIA_READY, 64},
    {DC_STAPLE, BOOLEAN, 0},
};

const Capability& CapabilityOf(WORD index)
{
    for (const Capability& c : kCapabilities)
        if (c.index == index) return c;
    return kCapabilities[0];
}

// The answer's shape as the capability table has it; `want` is the count the driver linked
// into this program gave on its own handle (lists only).
bool CheckAnswer(const Capability& c, DWORD r, const std::vector<BYTE>& out, DWORD want, std::string* why)
{
    auto fail = [&](const char* what) {
        *why = "capability " + std::to_string(c.index) + ": " + what + " (answer " + std::to_string((LONG)r) + ")";
        return false;
    };
    switch (c.expect) {
    case LIST_U16:
    case LIST_SIZES:
    case LIST_PAIRS:
    case LIST_NAMES:
        if (r == kFail || r == 0) return fail("no list");
        if (r != want) return fail("a count other than the driver's own");
        for (DWORD i = 0; i < r; i++) {
            if (c.expect == LIST_U16 && ((const UINT16*)out.data())[i] == 0) return fail("an empty code");
            // A custom size slot that was never set gives 0 by 0; nothing gives less.
            if (c.expect == LIST_SIZES &&
                (((const INT32*)out.data())[2 * i] < 0 || ((const INT32*)out.data())[2 * i + 1] < 0))
                return fail("a negative size");
            if ((c.expect == LIST_PAIRS || (c.expect == LIST_SIZES && i == 0)) &&
                (((const INT32*)out.data())[2 * i] <= 0 || ((const INT32*)out.data())[2 * i + 1] <= 0))
                return fail("a pair that is not positive");
            if (c.expect == LIST_NAMES && ((const WCHAR*)out.data())[(SIZE_T)i * c.chars] == 0) return fail("an empty name");
        }
        return true;
    case FIELDS:
        return (r != kFail && (r & DM_PAPERSIZE) && (r & DM_ORIENTATION)) || fail("no paper size or orientation field");
    case TRUETYPE: return r == DCTT_BITMAP || r == (DCTT_BITMAP | DCTT_SUBDEV) || fail("not a TrueType answer");
    case BOOLEAN: return r == 0 || r == 1 || fail("neither 0 nor 1");
    case NOT_SUPPORTED: return r == kFail || fail("an answer where none is given");
    case MEDIA_READY: return (r != kFail && r == want) || fail("a count other than the driver's own");
    }
    return false;
}

// The count the driver linked into this program answers on the printer's own handle.
DWORD OwnCount(WORD index)
{
    std::vector<BYTE> out(1 << 16);
    return UiDeviceCapabilities(Printer(), kPrinter, index, out.data(), NULL);
}

void BM_DeviceCapabilitiesWarm(benchmark::State& state)
{
    HANDLE p = Printer();
    const Capability& c = CapabilityOf((WORD)state.range(0));
    DWORD want = OwnCount(c.index);
    std::vector<BYTE> out(1 << 16), info(8192);
    // The first call loads the library and fills the caches.
    DeviceCapabilitiesW(kPrinter, NULL, c.index, (LPWSTR)out.data(), NULL);
    PlatResetSpoolerCallCounts();
    double calls = 0;
    benchpair::Timed anchor{[&](std::string* why) {
        DWORD need = 0;
        if (GetPrinterW(p, 2, info.data(), (DWORD)info.size(), &need)) return true;
        *why = "GetPrinterW failed, error " + std::to_string(GetLastError());
        return false;
    }};
    benchpair::Timed subject{[&](std::string* why) {
        DWORD before = PlatGetSpoolerCallCount("GetPrinterW");
        SetLastError(ERROR_SUCCESS);
        DWORD r = (DWORD)DeviceCapabilitiesW(kPrinter, NULL, c.index, (LPWSTR)out.data(), NULL);
        calls++;
        if (PlatGetSpoolerCallCount("GetPrinterW") == before) {
            *why = "the driver was not reached, error " + std::to_string(GetLastError());
            return false;
        }
        return CheckAnswer(c, r, out, want, why);
    }};
    benchpair::Run(state, anchor, subject, 1, "getprinter_us", "devcaps_us");
    SpoolerCounters(state, calls, 1);
}
BENCHMARK(BM_DeviceCapabilitiesWarm)
    ->Arg(DC_FIELDS)
    ->Arg(DC_PAPERS)
    ->Arg(DC_PAPERSIZE)
    ->Arg(DC_BINS)
    ->Arg(DC_BINNAMES)
    ->Arg(DC_ENUMRESOLUTIONS)
    ->Arg(DC_TRUETYPE)
    ->Arg(DC_PAPERNAMES)
    ->Arg(DC_BINADJUST)
    ->Arg(DC_EMF_COMPLIANT)
    ->Arg(DC_DATATYPE_PRODUCED)
    ->Arg(DC_COLLATE)
    ->Arg(DC_MEDIAREADY)
    ->Arg(DC_STAPLE)
    ->Unit(benchmark::kMicrosecond);

// The same body without the spooler's part, cold: every call builds its context.
void BM_DeviceCapabilitiesCold(benchmark::State& state)
{
    HANDLE p = Printer();
    const Capability& c = CapabilityOf(DC_PAPERS);
    DWORD want = OwnCount(c.index);
    std::vector<BYTE> out(1 << 16);
    std::string why;
    for (auto _ : state) {
        state.PauseTiming();
        CtxCachePurge(TRUE);
        state.ResumeTiming();
        DWORD r = UiDeviceCapabilities(p, kPrinter, c.index, out.data(), NULL);
        if (!CheckAnswer(c, r, out, want, &why)) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
}
BENCHMARK(BM_DeviceCapabilitiesCold)->Unit(benchmark::kMicrosecond);

void BM_PageStartEventPer1000PageJob(benchmark::State& state)
{
    HANDLE p = Printer();
    PlatResetSpoolerCallCounts();
    for (auto _ : state) {
        for (int page = 0; page < 1000; page++)
            if (UiDocumentEvent(p, NULL, DOCUMENTEVENT_STARTPAGE, 0, NULL, 0, NULL) != DOCUMENTEVENT_SUCCESS) {
                state.SkipWithError("the page-start event failed");
                return;
            }
    }
    // Seconds per page.
    state.counters["per_page"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
    SpoolerCounters(state, (double)state.iterations());
}
BENCHMARK(BM_PageStartEventPer1000PageJob)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
