// Text through the driver on a bare vector device whose output only counts bytes: a page of
// 4,000 glyphs (50 lines of 80 characters, one font) as downloaded glyph bitmaps, with the
// glyph cache cleared before every page (cold: every distinct glyph is fetched, packed and
// sent) or kept (warm: every glyph is a reference in the run), reported per glyph; and one
// lookup in a cache that holds a page's worth of glyphs.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winddi.h>
#include <vplxeng.h>
#include <string.h>
#include <vector>

#include "cmd_encoders.h"
#include "gr_device.h"
#include "gr_draw.h"
#include "gr_text.h"

namespace {

BOOL WINAPI CountingWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    *(size_t*)spool += length;
    *written = length;
    return TRUE;
}

const LONG kPageWidth = 4760, kPageHeight = 6814;
const int kLines = 50, kPerLine = 80;

struct TextPage {
    PDEV* dev;
    size_t bytes = 0;
    HDEV hdev;
    HSURF surface;
    SURFOBJ* so;
    FONTOBJ* font;
    BRUSHOBJ* brush;
    std::vector<STROBJ*> lines;
    TextPage()
    {
        dev = PdevCreateRecord(NULL);
        hdev = PlatEngCreateDevice();
        PlatEngSetDevicePdev(hdev, (DHPDEV)dev);
        PlatEngSetDeviceHooks(hdev, DdiHookTable, DdiHookCount);
        dev->engineDevice = hdev;
        dev->clipCache = ClipCacheCreate(dev);
        dev->machineTypeColor = 1;
        dev->colorMode = 2;
        dev->resolution = 600;
        dev->textBitmapMode = 1;
        CmdWriterBindOutput(&dev->writer, (HMODULE)dev, (HANDLE)&bytes, CountingWrite);
        SIZEL size = {kPageWidth, kPageHeight};
        surface = EngCreateDeviceSurface((DHSURF)dev, size, BMF_24BPP);
        EngAssociateSurface(surface, hdev, HOOK_BITBLT | HOOK_TEXTOUT);
        so = EngLockSurface(surface);
        PLAT_ENG_FONT_DESC d = {};
        d.height = 100;  // 12 points at 600 dpi
        font = PlatEngCreateFont(&d);
        PLAT_ENG_BRUSH_DESC b = {};
        b.solidColor = b.rgb = 0;
        b.target = so;
        b.hatch = HS_DDI_MAX;
        brush = PlatEngCreateBrush(&b);
        const char16_t words[] =
            u"The quick brown fox jumps over the lazy dog; PACK MY BOX WITH FIVE DOZEN JUGS 0123456789. ";
        for (int l = 0; l < kLines; l++) {
            char16_t text[kPerLine];
            for (int i = 0; i < kPerLine; i++) text[i] = words[(l * 7 + i) % (sizeof words / 2 - 1)];
            lines.push_back(PlatEngCreateString(font, (LPCWSTR)text, kPerLine, 100, 150 + l * 130, 0));
        }
    }
    ~TextPage()
    {
        for (STROBJ* s : lines) PlatEngDeleteString(s);
        PlatEngDeleteBrush(brush);
        PlatEngDeleteFont(font);
        EngUnlockSurface(so);
        EngDeleteSurface(surface);
        PdevFreeRecord(dev);
        PlatEngDeleteDevice(hdev);
    }
    bool Page()
    {
        DrawResetPageState(dev);
        CmdBufReset(&dev->writer);
        CmdPutPageStart(&dev->writer, kPageWidth, kPageHeight, 600, 600);
        POINTL org = {0, 0};
        for (STROBJ* s : lines)
            if (!DrvTextOut(so, s, font, NULL, NULL, NULL, brush, NULL, &org, R2_COPYPEN | R2_NOP << 8)) return false;
        return CmdPutPageEnd(&dev->writer) && CmdBufFlush(&dev->writer);
    }
};

void TextPageRun(benchmark::State& state, bool warm)
{
    TextPage p;
    size_t before = 0;
    for (auto _ : state) {
        if (!warm) GlyphCacheClear(p.dev);
        before = p.bytes;
        if (!p.Page()) state.SkipWithError("text failed");
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
    state.counters["us_per_glyph"] = benchmark::Counter((double)state.iterations() * kLines * kPerLine,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                        benchmark::Counter::kIs1000);
    state.counters["stream_bytes_per_page"] = (double)(p.bytes - before);
}
void BM_TextPageCold(benchmark::State& state) { TextPageRun(state, false); }
void BM_TextPageWarm(benchmark::State& state) { TextPageRun(state, true); }
BENCHMARK(BM_TextPageCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPageWarm)->Unit(benchmark::kMicrosecond);

// A hit and a miss in a cache of 4,000 entries.
void BM_GlyphCacheLookup(benchmark::State& state)
{
    PDEV* dev = PdevCreateRecord(NULL);
    for (UINT16 c = 0; c < 4000; c++) GlyphCacheInsert(dev, GlyphCacheHash(dev, 77, 0, c), 77, 0, c, FONT_TEXT_UNICODE);
    UINT16 code = 0;
    for (auto _ : state) {
        code = (UINT16)((code + 1237) % 8000);
        UINT index = GlyphCacheHash(dev, 77, 0, code);
        benchmark::DoNotOptimize(GlyphCacheLookup(dev, index, 77, 0, code, FONT_TEXT_UNICODE));
    }
    PdevFreeRecord(dev);
}
BENCHMARK(BM_GlyphCacheLookup);

}  // namespace

BENCHMARK_MAIN();
