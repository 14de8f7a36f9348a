// The description parse against the PPD reader a Linux user knows: libcups's ppdOpenFile with
// ppdMarkDefaults (and ppdClose) on a PPD file, and our DescParseFile (and the parse state's
// free) on a description file, both built here with the same features, the same options per
// feature and the same number of bytes, both read from files of the same folder.
//
//   BM_LibcupsPpd/F, BM_DescParse/F   MB/s of each at F features (12 options each)
//   BM_DescOverLibcups/400            both timed in turn in one loop: libcups_MB_s, desc_MB_s
//                                     and ratio (our MB/s over libcups's)
//   BM_DescParse/35, /140, /560       the growth in the number of features: MB/s stays flat
//                                     when the parse time is linear
#include <benchmark/benchmark.h>
#include <windows.h>
#include <vplxplat.h>
#include <cups/ppd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <stdlib.h>
#include <string>
#include <vector>

#include "description/desc_parse.h"
#include "driver_install.h"
#include "settings/tables/name_tables.h"

namespace {

const int kOptionsPerFeature = 12;

struct Pair {
    std::string ppd;
    std::string desc;
    int features = 0;
};

// Pads the shorter of two quoted commands with blanks so that both lines have one length,
// then ends each with its tail.
void PadToSameLength(std::string& a, std::string& b, const std::string& aTail, const std::string& bTail)
{
    size_t la = a.size() + aTail.size(), lb = b.size() + bTail.size();
    if (la < lb) a.append(lb - la, ' ');
    if (lb < la) b.append(la - lb, ' ');
    a += aTail;
    b += bTail;
}

// A name both readers take as an option or feature word: at most 40 letters, digits and
// the few marks the PPD syntax allows in keywords (a feature name at most 33, so that
// "Default" and the name fit the 40 of a PPD keyword).
bool PlainWord(const char* name, size_t most = 40)
{
    size_t n = 0;
    for (const char* c = name; *c; c++, n++)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-' ||
              *c == '.'))
            return false;
    return n > 0 && n <= most;
}

// F features from the driver's own names (symbols that name a settings item), each with 12
// options (value names), a default and a command per option: once as a PPD, once as a
// description. Line by line the two files are padded to the same length.
Pair MakePair(int features)
{
    const SymbolTable* symbols = TblGetSymbolTable();
    const ValueNameTable* values = TblGetValueNameTable(0);
    Pair p;
    p.ppd = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"9.00\"\n*LanguageVersion: English\n"
            "*LanguageEncoding: ISOLatin1\n*PCFileName: \"BENCH.PPD\"\n*Manufacturer: \"Bench\"\n"
            "*Product: \"(Bench)\"\n*ModelName: \"Bench\"\n*ShortNickName: \"Bench\"\n*NickName: \"Bench\"\n"
            "*PSVersion: \"(3010.000) 0\"\n";
    p.desc = "*FileVersion: 9.00\n*UIResDLLName: \"VX95R1us.DLL\"\n*% ";
    p.desc.append(p.ppd.size() > p.desc.size() + 1 ? p.ppd.size() - p.desc.size() - 1 : 0, '-');
    p.desc += "\n";
    int v = 0;
    for (INT32 s = 0; s < symbols->count && p.features < features; s++) {
        const SymbolRow& row = symbols->rows[s];
        if (!row.itemId || !row.name || !PlainWord(row.name, 33)) continue;
        std::string name = row.name;
        std::vector<std::string> options;
        std::set<UINT16> codes;
        for (int tries = 0; (int)options.size() < kOptionsPerFeature && tries < 200; tries++, v = (v + 1) % values->count) {
            const ValueNameRow& val = values->rows[v];
            if (!val.name || !PlainWord(val.name) || !codes.insert(val.optionCode).second) continue;
            options.push_back(val.name);
        }
        if ((int)options.size() < kOptionsPerFeature) break;
        // Feature head: OpenUI and OrderDependency against OpenUI and OptionCommand, the
        // latter padded inside its first command.
        std::string ppdHead = "*OpenUI *" + name + "/" + name + ": PickOne\n*OrderDependency: 10 AnySetup *" + name + "\n";
        std::string descHead = "*OpenUI *" + name + ": PickOne\n*OptionCommand: {\"@PJL SET " + name + " = ";
        const std::string tail = "\" \"<0D0A>\"}\n";
        if (descHead.size() + tail.size() > ppdHead.size()) continue;  // a name too short to pad
        descHead.append(ppdHead.size() - descHead.size() - tail.size(), ' ');
        descHead += tail;
        p.ppd += ppdHead;
        p.desc += descHead;
        std::string defA = "*Default" + name + ": " + options[0] + "\n";
        p.ppd += defA;
        p.desc += defA;
        for (const std::string& o : options) {
            std::string la2 = "*" + name + " " + o + "/" + o + ": \"<</" + name + " (" + o + ")";
            std::string lb2 = "*" + name + " " + o + ": \"@PJL SET " + name + " = " + o;
            PadToSameLength(la2, lb2, ">>setpagedevice\"\n", "\"\n");
            p.ppd += la2;
            p.desc += lb2;
        }
        std::string close = "*CloseUI: *" + name + "\n";
        p.ppd += close;
        p.desc += close;
        p.features++;
    }
    return p;
}

// One machine root for the run; both files are written into its C:\Bench folder.
std::string RootDir()
{
    static std::string root = [] {
        const char* r = RootUseForProcess();
        CreateDirectoryW(u"C:\\Bench", NULL);
        return std::string(r ? r : "");
    }();
    return root;
}

struct Files {
    std::string ppdPath;      // host path for libcups
    std::u16string descPath;  // Windows path of the machine root for the parser
    size_t bytes = 0;         // of each file
    int features = 0;
};

const Files& FilesFor(int features)
{
    static std::vector<std::pair<int, Files>> made;
    for (auto& m : made)
        if (m.first == features) return m.second;
    std::string root = RootDir();
    Pair p = MakePair(features);
    Files f;
    std::string tag = std::to_string(features);
    f.ppdPath = root + "/C/Bench/bench" + tag + ".ppd";
    f.descPath = u"C:\\Bench\\bench";
    for (char c : tag) f.descPath += (char16_t)c;
    f.descPath += u".vpd";
    std::ofstream(f.ppdPath, std::ios::binary) << p.ppd;
    HANDLE h = CreateFileW(f.descPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(h, p.desc.data(), (DWORD)p.desc.size(), &written, NULL);
    CloseHandle(h);
    f.bytes = p.desc.size();
    f.features = p.features;
    // Both files hold the same number of bytes (the benchmark compares MB/s).
    if (p.ppd.size() != p.desc.size()) f.bytes = 0;
    made.emplace_back(features, f);
    return made.back().second;
}

bool ParseCups(const Files& f)
{
    ppd_file_t* ppd = ppdOpenFile(f.ppdPath.c_str());
    if (!ppd) {
        int line = 0;
        ppd_status_t st = ppdLastError(&line);
        fprintf(stderr, "%s: %s on line %d\n", f.ppdPath.c_str(), ppdErrorString(st), line);
        return false;
    }
    ppdMarkDefaults(ppd);
    benchmark::DoNotOptimize(ppd);
    ppdClose(ppd);
    return true;
}

bool ParseDesc(const Files& f)
{
    DescParseState* s = DescParseFile(f.descPath.c_str());
    if (!s) return false;
    benchmark::DoNotOptimize(s);
    DescFreeParseState(s);
    return true;
}

bool Usable(benchmark::State& state, const Files& f)
{
    if (!f.bytes) {
        state.SkipWithError("the PPD and the description differ in size");
        return false;
    }
    if (f.features != state.range(0)) {
        state.SkipWithError("not enough names for that many features");
        return false;
    }
    state.counters["features"] = f.features;
    state.counters["KB"] = (double)f.bytes / 1024.0;
    return true;
}

void BM_LibcupsPpd(benchmark::State& state)
{
    const Files& f = FilesFor((int)state.range(0));
    if (!Usable(state, f)) return;
    for (auto _ : state)
        if (!ParseCups(f)) {
            state.SkipWithError("ppdOpenFile failed");
            return;
        }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.bytes);
}
BENCHMARK(BM_LibcupsPpd)->Arg(35)->Arg(140)->Arg(400)->Arg(560)->Unit(benchmark::kMicrosecond);

void BM_DescParse(benchmark::State& state)
{
    const Files& f = FilesFor((int)state.range(0));
    if (!Usable(state, f)) return;
    for (auto _ : state)
        if (!ParseDesc(f)) {
            state.SkipWithError("DescParseFile failed");
            return;
        }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.bytes);
}
BENCHMARK(BM_DescParse)->Arg(35)->Arg(140)->Arg(400)->Arg(560)->Unit(benchmark::kMicrosecond);

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Both readers in turn in the same loop, so that the machine's state of the moment weighs on
// both alike.
void BM_DescOverLibcups(benchmark::State& state)
{
    const Files& f = FilesFor((int)state.range(0));
    if (!Usable(state, f)) return;
    double cups = 0, desc = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool a = ParseCups(f);
        auto t1 = std::chrono::steady_clock::now();
        bool b = ParseDesc(f);
        auto t2 = std::chrono::steady_clock::now();
        if (!a || !b) {
            state.SkipWithError("a parse failed");
            return;
        }
        cups += Seconds(t1 - t0);
        desc += Seconds(t2 - t1);
    }
    double mb = (double)f.bytes * (double)state.iterations() / 1e6;
    state.counters["libcups_MB_s"] = mb / cups;
    state.counters["desc_MB_s"] = mb / desc;
    state.counters["ratio"] = cups / desc;
}
BENCHMARK(BM_DescOverLibcups)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
