// Name lookups of the description parser and the setting-file loader: symbol names and value
// names, through the hash index and by a scan of the tables in order. Each iteration looks up
// one name of a fixed mix: names spread over the whole table (hits) and a share of misses.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "settings/tables/name_tables.h"

namespace {

// Every 7th symbol name, and for each a name that is not in the table.
std::vector<std::string> SymbolNames()
{
    std::vector<std::string> names;
    const SymbolTable* t = TblGetSymbolTable();
    for (INT16 i = 0; i < t->count; i += 7) {
        names.push_back(t->rows[i].name);
        if (i % 28 == 0) names.push_back(std::string(t->rows[i].name) + "_X");
    }
    return names;
}

std::vector<std::string> ValueNames()
{
    std::vector<std::string> names;
    for (UINT k = 0; k < 2; k++) {
        const ValueNameTable* t = TblGetValueNameTable(k);
        for (INT16 i = 0; i < t->count; i += 11) {
            names.push_back(t->rows[i].name);
            if (i % 44 == 0) names.push_back(std::string(t->rows[i].name) + "_X");
        }
    }
    return names;
}

template <typename Row>
void RunLookups(benchmark::State& state, const std::vector<std::string>& names, const Row* (*find)(const char*))
{
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Row* r = find(names[i].c_str());
        benchmark::DoNotOptimize(r);
        hits += r != nullptr;
        if (++i == names.size()) i = 0;
    }
    state.counters["hit_share"] = state.iterations() ? double(hits) / double(state.iterations()) : 0.0;
}

void BM_SymbolByName_Indexed(benchmark::State& state)
{
    static const std::vector<std::string> names = SymbolNames();
    RunLookups(state, names, CtxFindSymbolByName);
}
void BM_SymbolByName_Scan(benchmark::State& state)
{
    static const std::vector<std::string> names = SymbolNames();
    RunLookups(state, names, TblScanSymbolByName);
}
void BM_ValueName_Indexed(benchmark::State& state)
{
    static const std::vector<std::string> names = ValueNames();
    RunLookups(state, names, CtxFindValueSymbolByName);
}
void BM_ValueName_Scan(benchmark::State& state)
{
    static const std::vector<std::string> names = ValueNames();
    RunLookups(state, names, TblScanValueSymbolByName);
}

// Value row of an item option (the mapping direction the capability answers use).
void BM_ValueByItemOption(benchmark::State& state, const ValueNameRow* (*find)(UINT16, UINT16))
{
    std::vector<std::pair<UINT16, UINT16>> keys;
    for (UINT k = 0; k < 2; k++) {
        const ValueNameTable* t = TblGetValueNameTable(k);
        for (INT16 i = 0; i < t->count; i += 13) keys.push_back({t->rows[i].itemId, t->rows[i].optionCode});
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find(keys[i].first, keys[i].second));
        if (++i == keys.size()) i = 0;
    }
}

void BM_SymbolByCode_Indexed(benchmark::State& state)
{
    UINT16 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CtxFindSymbolByCode(id));
        id = (UINT16)(id % 1900 + 37);
    }
}

}  // namespace

BENCHMARK(BM_SymbolByName_Indexed);
BENCHMARK(BM_SymbolByName_Scan);
BENCHMARK(BM_ValueName_Indexed);
BENCHMARK(BM_ValueName_Scan);
BENCHMARK_CAPTURE(BM_ValueByItemOption, Indexed, CtxFindValueSymbol);
BENCHMARK_CAPTURE(BM_ValueByItemOption, Scan, TblScanValueSymbol);
BENCHMARK(BM_SymbolByCode_Indexed);

BENCHMARK_MAIN();
