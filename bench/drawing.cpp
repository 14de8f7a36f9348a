// Throughput of the drawing hooks on a bare device whose output only counts bytes: image rows
// against memcpy of the same bytes, a vector page of 10,000 path segments, a full-page image at
// 600 dpi (pages/s and stream bytes per page), and the clip set-up when the cache holds the clip.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winddi.h>
#include <vplxeng.h>
#include <string.h>
#include <vector>

#include "cmd_encoders.h"
#include "gr_device.h"
#include "gr_draw.h"

namespace {

struct Counter {
    size_t bytes = 0;
};

BOOL WINAPI CountingWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    ((Counter*)spool)->bytes += length;
    *written = length;
    return TRUE;
}

const LONG kPageWidth = 4760, kPageHeight = 6814;

// A vector device with a device surface of an A4 page at 600 dpi.
struct Device {
    PDEV* dev;
    Counter counter;
    HDEV hdev;
    HSURF surface;
    SURFOBJ* so;
    Device(bool color = true)
    {
        dev = PdevCreateRecord(NULL);
        hdev = PlatEngCreateDevice();
        PlatEngSetDevicePdev(hdev, (DHPDEV)dev);
        dev->engineDevice = hdev;
        dev->clipCache = ClipCacheCreate(dev);
        dev->machineTypeColor = color ? 1 : 0;
        dev->colorMode = color ? 2 : 1;
        dev->resolution = 600;
        CmdWriterBindOutput(&dev->writer, (HMODULE)dev, (HANDLE)&counter, CountingWrite);
        SIZEL size = {kPageWidth, kPageHeight};
        surface = EngCreateDeviceSurface((DHSURF)dev, size, BMF_24BPP);
        EngAssociateSurface(surface, hdev, HOOK_BITBLT);
        so = EngLockSurface(surface);
    }
    ~Device()
    {
        EngUnlockSurface(so);
        EngDeleteSurface(surface);
        PdevFreeRecord(dev);
        PlatEngDeleteDevice(hdev);
    }
    void BeginPage()
    {
        DrawResetPageState(dev);
        CmdBufReset(&dev->writer);
        CmdPutPageStart(&dev->writer, kPageWidth, kPageHeight, 600, 600);
    }
    bool EndPage() { return CmdPutPageEnd(&dev->writer) && CmdBufFlush(&dev->writer); }
};

// The baseline: the same bytes as the image rows below copied with memcpy.
void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = (size_t)state.range(0);
    std::vector<BYTE> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)bytes * state.iterations());
}
BENCHMARK(BM_Memcpy)->Arg(4800 * 2000)->Arg(2400 * 3 * 1000);

// Image rows through DrvCopyBits of a whole 8-bit bitmap (4800 x 2000), or a 24-bit one (2400 x
// 1000) on a device in colour or (grey conversion) in monochrome: source bytes per second.
void ImageRows(benchmark::State& state, ULONG format, LONG width, LONG height, bool color)
{
    Device d(color);
    SIZEL size = {width, height};
    HBITMAP h = EngCreateBitmap(size, 0, format, BMF_TOPDOWN, NULL);
    SURFOBJ* src = EngLockSurface((HSURF)h);
    memset(src->pvBits, 0x77, src->cjBits);
    RECTL target = {0, 0, width, height};
    POINTL origin = {0, 0};
    for (auto _ : state) {
        CmdBufReset(&d.dev->writer);
        if (!DrvCopyBits(d.so, src, NULL, NULL, &target, &origin) || !CmdBufFlush(&d.dev->writer))
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed((int64_t)src->cjBits * state.iterations());
    EngUnlockSurface(src);
    EngDeleteSurface((HSURF)h);
}
void BM_ImageRows8(benchmark::State& state) { ImageRows(state, BMF_8BPP, 4800, 2000, true); }
void BM_ImageRows24(benchmark::State& state) { ImageRows(state, BMF_24BPP, 2400, 1000, true); }
void BM_ImageRows24ToGrey(benchmark::State& state) { ImageRows(state, BMF_24BPP, 2400, 1000, false); }
BENCHMARK(BM_ImageRows8);
BENCHMARK(BM_ImageRows24);
BENCHMARK(BM_ImageRows24ToGrey);

// A page of 10,000 path segments: 1,000 filled and stroked polygons of 10 segments each.
void BM_VectorPage10k(benchmark::State& state)
{
    Device d;
    PLAT_ENG_BRUSH_DESC desc = {};
    desc.solidColor = desc.rgb = 0x336699;
    desc.hatch = HS_DDI_MAX;
    BRUSHOBJ* fill = PlatEngCreateBrush(&desc);
    desc.solidColor = desc.rgb = 0;
    BRUSHOBJ* pen = PlatEngCreateBrush(&desc);
    XFORMOBJ* xform = PlatEngCreateXform(GX_IDENTITY, NULL);
    std::vector<PATHOBJ*> paths;
    for (int i = 0; i < 1000; i++) {
        PATHOBJ* p = EngCreatePath();
        LONG x = (i % 40) * 110, y = (i / 40) * 260;
        PATHOBJ_bMoveTo(p, POINTFIX{x * 16, y * 16});
        POINTFIX pts[10];
        for (int k = 0; k < 10; k++) pts[k] = POINTFIX{(x + (k * 37) % 100) * 16, (y + (k * 53) % 250) * 16};
        PATHOBJ_bPolyLineTo(p, pts, 10);
        PATHOBJ_bCloseFigure(p);
        paths.push_back(p);
    }
    LINEATTRS la = {};
    la.elWidth.l = 1;
    POINTL org = {0, 0};
    size_t before = 0;
    for (auto _ : state) {
        d.BeginPage();
        for (PATHOBJ* p : paths)
            if (!DrvStrokeAndFillPath(d.so, p, NULL, xform, pen, &la, fill, &org, R2_COPYPEN | R2_NOP << 8,
                                      FP_ALTERNATEMODE))
                state.SkipWithError("path failed");
        if (!d.EndPage()) state.SkipWithError("flush failed");
    }
    state.counters["pages/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["bytes/page"] = (double)(d.counter.bytes - before) / (double)state.iterations();
    for (PATHOBJ* p : paths) EngDeletePath(p);
    PlatEngDeleteBrush(fill);
    PlatEngDeleteBrush(pen);
    PlatEngDeleteXform(xform);
}
BENCHMARK(BM_VectorPage10k)->Unit(benchmark::kMillisecond);

// A full page of 24-bit image at 600 dpi through DrvCopyBits.
void BM_FullPageImage600(benchmark::State& state)
{
    Device d;
    SIZEL size = {kPageWidth, kPageHeight};
    HBITMAP h = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* src = EngLockSurface((HSURF)h);
    memset(src->pvBits, 0x9C, src->cjBits);
    RECTL target = {0, 0, kPageWidth, kPageHeight};
    POINTL origin = {0, 0};
    for (auto _ : state) {
        d.BeginPage();
        if (!DrvCopyBits(d.so, src, NULL, NULL, &target, &origin) || !d.EndPage()) state.SkipWithError("copy failed");
    }
    state.counters["pages/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["bytes/page"] = (double)d.counter.bytes / (double)state.iterations();
    EngUnlockSurface(src);
    EngDeleteSurface((HSURF)h);
}
BENCHMARK(BM_FullPageImage600)->Unit(benchmark::kMillisecond);

// The clip set-up of an object under the clip already in force: a cache hit, whatever the
// number of clips made before.
void BM_ClipCacheHit(benchmark::State& state)
{
    Device d;
    std::vector<CLIPOBJ*> clips;
    for (int i = 0; i < state.range(0); i++) {
        RECTL r = {i, i, i + 100, i + 100};
        clips.push_back(PlatEngCreateClip(&r, 1));
    }
    d.BeginPage();
    CLIPOBJ* last = clips.back();
    VecSelectClip(d.dev, last);
    for (auto _ : state) benchmark::DoNotOptimize(VecSelectClip(d.dev, last));
    for (CLIPOBJ* c : clips) PlatEngDeleteClip(c);
}
BENCHMARK(BM_ClipCacheHit)->Arg(1)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
