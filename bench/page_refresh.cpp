// The page refresh on the default model: a full refresh of the largest page (page 1024, 68
// controls: each control's hide and grey state from the rules and the modules, its window
// brought in line, its lock overlay decided, its value shown), a partial refresh after one
// write, and the refreshes that one user action (an arrow key on a numeric edit, a mouse move
// over the page) causes, as the counter refreshes_per_action.
#include "page_fixture.h"
#include "pages/dlg_refresh.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"

namespace {
using benchpages::Fixture;
using benchpages::OpenPage;
using benchpages::Pages;
using benchpages::Pump;

void BM_FullRefreshLargestPage(benchmark::State& state)
{
    Fixture& f = Pages();
    HWND page = OpenPage(state, 1024);
    if (!page) return;
    PageRow* row = CtxFindPageById(f.ctx, 1024);
    state.counters["controls"] = row->controlCount;
    for (auto _ : state) DlgRefreshPage(f.ctx, row, 1);
    DestroyWindow(page);
}
BENCHMARK(BM_FullRefreshLargestPage)->Unit(benchmark::kMicrosecond);

void BM_PartialRefreshAfterOneWrite(benchmark::State& state)
{
    Fixture& f = Pages();
    HWND page = OpenPage(state, 1024);
    if (!page) return;
    PageRow* row = CtxFindPageById(f.ctx, 1024);
    LONG_PTR orientation = ItemGetOptionValueById(f.ctx, ITEM_dmOrientation, NULL);
    for (auto _ : state) {
        ItemSetOptionValueById(f.ctx, ITEM_dmOrientation, orientation, NULL);
        DlgRefreshPage(f.ctx, row, 0);
    }
    DestroyWindow(page);
}
BENCHMARK(BM_PartialRefreshAfterOneWrite)->Unit(benchmark::kMicrosecond);

// One user action on page 1001 and everything it queues; the refreshes it caused per action.
void Action(benchmark::State& state, int kind)
{
    Fixture& f = Pages();
    HWND page = OpenPage(state, 1001);
    if (!page) return;
    PageRow* row = CtxFindPageById(f.ctx, 1001);
    ControlRow* copies = CtxFindControlByItem(f.ctx, row, 2022);
    if (!copies || !copies->window) {
        state.SkipWithError("page 1001 has no copies edit");
        return;
    }
    DialogState* s = DlgGetState(f.ctx);
    UINT32 before = s->refreshRuns;
    UINT64 actions = 0;
    for (auto _ : state) {
        if (kind == 0) {
            ItemSetControlOptionValue(f.ctx, copies, 5);
            SendMessageW(copies->window, WM_KEYDOWN, VK_UP, 0);
        } else {
            SendMessageW(page, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        }
        Pump();
        actions++;
    }
    state.counters["refreshes_per_action"] = actions ? (double)(s->refreshRuns - before) / (double)actions : 0;
    DestroyWindow(page);
}
void BM_ArrowKeyOnNumericEdit(benchmark::State& state) { Action(state, 0); }
void BM_MouseMoveOverPage(benchmark::State& state) { Action(state, 1); }
BENCHMARK(BM_ArrowKeyOnNumericEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MouseMoveOverPage)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
