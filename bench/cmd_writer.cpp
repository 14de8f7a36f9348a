// Throughput of the command writer: records written in place into the block chain and flushed
// through the single output path in 4,096-byte pieces to an output that only counts bytes.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <vector>

#include "cmd_encoders.h"
#include "gr_device.h"

namespace {

struct Counter {
    size_t bytes = 0, calls = 0;
};

BOOL WINAPI CountingWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    Counter* c = (Counter*)spool;
    c->bytes += length;
    c->calls++;
    *written = length;
    return TRUE;
}

struct Device {
    PDEV* dev;
    Counter counter;
    Device()
    {
        dev = PdevCreateRecord(NULL);
        CmdWriterBindOutput(&dev->writer, (HMODULE)dev, (HANDLE)&counter, CountingWrite);
    }
    ~Device() { PdevFreeRecord(dev); }
};

// A fill as the bitmap hooks send it: colour, ROP and a rectangle, `range(0)` per page.
void BM_FillPage(benchmark::State& state)
{
    Device d;
    CommandWriter* w = &d.dev->writer;
    ColorState c = {};
    c.bkMode = 2;
    const int fills = (int)state.range(0);
    for (auto _ : state) {
        CmdBufReset(w);
        CmdPutPageStart(w, 4760, 6814, 600, 600);
        for (int i = 0; i < fills; i++) {
            RECTL r = {i, i, i + 100, i + 50};
            c.color = (DWORD)i;
            CmdPutColor(w, &c);
            CmdPutRop(w, (BYTE)(0xCC + (i & 1)));
            CmdPutRect(w, &r, nullptr, 1);
        }
        CmdPutPageEnd(w);
        if (!CmdBufFlush(w)) state.SkipWithError("flush failed");
    }
    state.SetBytesProcessed((int64_t)d.counter.bytes);
    state.counters["writes/page"] = (double)d.counter.calls / (double)state.iterations();
}
BENCHMARK(BM_FillPage)->Arg(100)->Arg(10000)->Arg(100000);

// An 8-bit image of `range(0)` x 2000 pixels with its palette: rows copied in 1 MiB chunks.
void BM_Image8(benchmark::State& state)
{
    Device d;
    CommandWriter* w = &d.dev->writer;
    const LONG width = (LONG)state.range(0), rows = 2000;
    std::vector<BYTE> bits((size_t)width * rows, 0x5A), palette(768, 0x11);
    for (auto _ : state) {
        CmdBufReset(w);
        if (!CmdPutImage(w, 0, 0, width, rows, 0, 0, width, rows, 2, bits.data(), palette.data(), FALSE))
            state.SkipWithError("image refused");
        if (!CmdBufFlush(w)) state.SkipWithError("flush failed");
    }
    state.SetBytesProcessed((int64_t)d.counter.bytes);
}
BENCHMARK(BM_Image8)->Arg(1024)->Arg(4800);

// A 24-bit image sent as 8-bit grey on a monochrome device.
void BM_ImageGrey(benchmark::State& state)
{
    Device d;
    d.dev->machineTypeColor = 0;
    CommandWriter* w = &d.dev->writer;
    const LONG width = 2400, rows = 1000;
    std::vector<BYTE> bits((size_t)width * 3 * rows, 0x77);
    for (auto _ : state) {
        CmdBufReset(w);
        if (!CmdPutImage(w, 0, 0, width, rows, 0, 0, width, rows, 4, bits.data(), nullptr, FALSE))
            state.SkipWithError("image refused");
        if (!CmdBufFlush(w)) state.SkipWithError("flush failed");
    }
    state.SetBytesProcessed((int64_t)bits.size() * state.iterations());
}
BENCHMARK(BM_ImageGrey);

}  // namespace

BENCHMARK_MAIN();
