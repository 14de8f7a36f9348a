// Item lookups on the hot paths: by id (direct index), by item name through the hash index
// and by the linear first-match scan it replaces, and the allowed-value test.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <vector>

#include "settings/tables/item_catalogue.h"

namespace {

std::vector<UINT> AllIds()
{
    std::vector<UINT> ids;
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < TblGetStaticItemCount(); i++) ids.push_back((UINT)rows[i].id);
    return ids;
}

std::vector<LPCWSTR> AllNames()
{
    std::vector<LPCWSTR> names;
    const StaticItemRow* rows = TblGetStaticItemRows();
    for (INT i = 0; i < TblGetStaticItemCount(); i++)
        if (rows[i].itemName) names.push_back(rows[i].itemName);
    return names;
}

void BM_FindById(benchmark::State& state)
{
    std::vector<UINT> ids = AllIds();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TblFindStaticItemById(ids[i]));
        if (++i == ids.size()) i = 0;
    }
}
BENCHMARK(BM_FindById);

void BM_FindByIdMiss(benchmark::State& state)
{
    const UINT misses[] = {0, 1558, 5000, 9999, 10000, 10435, 60000};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TblFindStaticItemById(misses[i]));
        if (++i == sizeof misses / sizeof misses[0]) i = 0;
    }
}
BENCHMARK(BM_FindByIdMiss);

void BM_FindByNameIndexed(benchmark::State& state)
{
    std::vector<LPCWSTR> names = AllNames();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TblFindStaticItemByItemName(names[i]));
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(BM_FindByNameIndexed);

void BM_FindByNameLinear(benchmark::State& state)
{
    std::vector<LPCWSTR> names = AllNames();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TblFindStaticItemByItemNameLinear(names[i]));
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(BM_FindByNameLinear);

void BM_FindByNameMissIndexed(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TblFindStaticItemByItemName(u"vdmNoSuchItemName"));
}
BENCHMARK(BM_FindByNameMissIndexed);

void BM_FindByNameMissLinear(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TblFindStaticItemByItemNameLinear(u"vdmNoSuchItemName"));
}
BENCHMARK(BM_FindByNameMissLinear);

void BM_IsValueAllowed(benchmark::State& state)
{
    // The largest lists: media types of item 54 and paper sizes of item 46.
    UINT items[] = {8, 46, 54, 954, 10434};
    size_t i = 0;
    DWORD v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TblIsValueAllowed(items[i], v));
        if (++i == sizeof items / sizeof items[0]) i = 0;
        v = (v + 37) & 0x7FF;
    }
}
BENCHMARK(BM_IsValueAllowed);

}  // namespace

BENCHMARK_MAIN();
