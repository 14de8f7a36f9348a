// PJL command sessions on their hot paths: ExcSetCommandBase builds the session's context from
// the queue's stored settings every time (contexts per second; the global memory a context
// holds is reported as the counter global_blocks_per_context, the stand-in counting blocks, not bytes), and the changeable values of PAPER,
// which cost one trial of the rules per candidate value.
#include <benchmark/benchmark.h>
#include "model_printer.h"
#include "exc_session.h"
#include "session/ctx_open.h"

namespace {

const char kBase[] = "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
                     "@PJL SET TRAY = ALL \r\n@PJL SET COPIES = 2 \r\n@PJL SET DUPLEX = OFF \r\n";

ExcSession* Session()
{
    static ExcSession* s = [] {
        fuzzprinter::Printer();
        ExcLibraryAttach();
        return ExcSessionOpen("VPLX Fuzz");
    }();
    return s;
}

void BM_SetCommandBase(benchmark::State& state)
{
    ExcSession* s = Session();
    for (auto _ : state) benchmark::DoNotOptimize(ExcSessionSetBase(s, kBase, NULL));
    state.counters["contexts_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    // The global memory blocks one session context holds: the process's blocks with and without it.
    DWORD with = PlatGetGlobalBlockCount();
    CtxClose(s->context);
    s->context = NULL;
    CtxCachePurge(TRUE);
    DWORD without = PlatGetGlobalBlockCount();
    state.counters["global_blocks_per_context"] = (double)(with - without);
    ExcSessionSetBase(s, kBase, NULL);
}
BENCHMARK(BM_SetCommandBase)->Unit(benchmark::kMillisecond);

void BM_ChangeableValuesOfPaper(benchmark::State& state)
{
    ExcSession* s = Session();
    ExcSessionSetBase(s, kBase, NULL);
    char buf[4096];
    INT32 length = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ExcSessionGetValues(s, "PAPER", 1, sizeof buf, buf, &length));
}
BENCHMARK(BM_ChangeableValuesOfPaper)->Unit(benchmark::kMillisecond);

void BM_AllValuesOfPaper(benchmark::State& state)
{
    ExcSession* s = Session();
    ExcSessionSetBase(s, kBase, NULL);
    char buf[4096];
    INT32 length = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ExcSessionGetValues(s, "PAPER", 0, sizeof buf, buf, &length));
}
BENCHMARK(BM_AllValuesOfPaper)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
