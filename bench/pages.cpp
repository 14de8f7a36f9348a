// The property pages' hot paths on the default model: a full layout pass of the largest page
// (page 1024, 68 controls: children measured and fitted, every control row shown and greyed by
// its rule states), a page picture drawn transparent, and a page made from its template. The
// refresh of that page is measured in page_refresh.cpp.
#include "page_fixture.h"
#include "pages/res_pictures.h"

namespace {
using benchpages::Fixture;
using benchpages::OpenPage;
using benchpages::Pages;
using benchpages::Pump;

void BM_LayoutLargestPage(benchmark::State& state)
{
    Fixture& f = Pages();
    HWND page = OpenPage(state, 1024);
    if (!page) return;
    for (auto _ : state) {
        DlgLayoutPage(f.ctx, page);
        Pump();
    }
    DestroyWindow(page);
}
BENCHMARK(BM_LayoutLargestPage)->Unit(benchmark::kMicrosecond);

void BM_TransparentPagePicture(benchmark::State& state)
{
    Fixture& f = Pages();
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP canvas = CreateBitmap(64, 64, 1, 32, NULL);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT r = {0, 0, 64, 64};
    for (auto _ : state)
        benchmark::DoNotOptimize(ResDrawThemedPicture(f.ctx, NULL, NULL, dc, &r, 16, 16, MAKEINTRESOURCEW(6001), 0, FALSE));
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}
BENCHMARK(BM_TransparentPagePicture)->Unit(benchmark::kMicrosecond);

void BM_MakeLargestPage(benchmark::State& state)
{
    Fixture& f = Pages();
    for (auto _ : state) {
        HWND page = DlgCreatePageWindow(f.ctx, 1024, f.host);
        Pump();
        DestroyWindow(page);
    }
}
BENCHMARK(BM_MakeLargestPage)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
