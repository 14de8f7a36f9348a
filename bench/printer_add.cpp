// Adding a printer: AddPrinterW on the default model's driver, whose configuration library (the
// built vplxui.dll) initialises the printer in its printer event (the install worker: the
// printer's data, its INI files and the user's files), against the anchor, AddPrinterW on a
// driver without a configuration library (what the spooler stand-in itself costs). Each round
// adds one printer of each kind, timed apart, and deletes both untimed. Reported: the medians
// and their ratio (and the processor time of each, which a machine shared with other work
// does not stretch), the fsync and fdatasync calls of one add of each kind and the files the
// model's add replaced through a temporary file (every INI write is one), counted by this
// program's own fsync, fdatasync and rename, which the libraries call in place of the C
// library's.
// An add fails the benchmark unless the printer is there afterwards with its driver, and the
// model's printer has its install stamp in printer data.
#include <benchmark/benchmark.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <vplxplat.h>
#include "bench_pair.h"
#include "bench_printer.h"
#include "settings/base/env.h"

namespace {
std::atomic<long> g_syncs{0};
std::atomic<long> g_renames{0};
}

// Every sync of the process, counted; the calls go on to the kernel.
extern "C" int fsync(int fd)
{
    g_syncs++;
    return (int)syscall(SYS_fsync, fd);
}
extern "C" int fdatasync(int fd)
{
    g_syncs++;
    return (int)syscall(SYS_fdatasync, fd);
}
// Every file replaced through a temporary file (each write of an INI file is one), counted.
extern "C" int rename(const char* from, const char* to)
{
    g_renames++;
    return (int)syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to);
}

namespace {
const char16_t kBareDriver[] = u"VPLX Bare";

// The processor time of the whole process so far (every thread), in milliseconds.
double CpuMs()
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

// The model's driver with the built vplxui.dll as its configuration library, and a driver of
// stand-in files beside it.
bool Drivers()
{
    static bool ok = [] {
        if (!BenchInstallModelDriverWithLibraries(VPLX_BIN_DIR)) return false;
        atexit(EnvTermLocks);
        std::u16string files[3] = {u"C:\\Bare\\BARE.DLL", u"C:\\Bare\\BARE.vpd", u"C:\\Bare\\BAREUI.DLL"};
        for (auto& f : files)
            if (!RootWriteFile(f.c_str(), "stand-in")) return false;
        std::u16string name = kBareDriver;
        DRIVER_INFO_3W di = {};
        di.cVersion = 3;
        di.pName = name.data();
        di.pDriverPath = files[0].data();
        di.pDataFile = files[1].data();
        di.pConfigFile = files[2].data();
        return AddPrinterDriverW(NULL, 3, (LPBYTE)&di) != FALSE;
    }();
    return ok;
}

HANDLE Add(const std::u16string& name, const char16_t* driver)
{
    std::u16string n = name, d = driver, port = u"FILE:", proc = u"winprint";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = n.data();
    pi.pDriverName = d.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    return AddPrinterW(NULL, 2, (LPBYTE)&pi);
}

// The printer is there with the driver; the model's one has printer data of its own.
bool Check(HANDLE h, const char16_t* driver, bool initialised, std::string* why)
{
    std::vector<BYTE> buf(16384);
    DWORD need = 0;
    if (!h || !GetPrinterW(h, 2, buf.data(), (DWORD)buf.size(), &need)) {
        *why = "the printer is not there, error " + std::to_string(GetLastError());
        return false;
    }
    if (std::u16string(((PRINTER_INFO_2W*)buf.data())->pDriverName) != driver) {
        *why = "the printer has another driver";
        return false;
    }
    if (!initialised) return true;
    DWORD type = 0, count = 0, size = 0;
    // The printer event leaves the printer's items in its printer data.
    LONG r = EnumPrinterDataW(h, 0, NULL, 0, &size, &type, NULL, 0, &count);
    if (r != ERROR_SUCCESS || size == 0) {
        *why = "the printer event left no printer data";
        return false;
    }
    return true;
}

void BM_PrinterAdd(benchmark::State& state)
{
    if (!Drivers()) {
        state.SkipWithError("the drivers could not be installed");
        return;
    }
    int round = 0;
    std::vector<HANDLE> added;
    long syncsModel = 0, syncsBare = 0, adds = 0, renamesModel = 0;
    benchpair::Timed anchor{[&](std::string* why) {
        long before = g_syncs;
        HANDLE h = Add(u"VPLX Bare " + std::u16string(1, (char16_t)('A' + round % 26)) + std::u16string(1, (char16_t)('a' + round / 26 % 26)), kBareDriver);
        syncsBare += g_syncs - before;
        added.push_back(h);
        return Check(h, kBareDriver, false, why);
    }};
    benchpair::Timed subject{[&](std::string* why) {
        long before = g_syncs, renamed = g_renames;
        HANDLE h = Add(u"VPLX Add " + std::u16string(1, (char16_t)('A' + round % 26)) + std::u16string(1, (char16_t)('a' + round / 26 % 26)), kModelDriverName);
        syncsModel += g_syncs - before;
        renamesModel += g_renames - renamed;
        adds++;
        added.push_back(h);
        bool ok = Check(h, kModelDriverName, true, why);
        round++;
        return ok;
    }};
    // As benchpair::Run, with the deletions between rounds outside both clocks.
    std::vector<double> a, s, cpuA, cpuS;
    std::string why;
    for (auto _ : state) {
        double c0 = CpuMs();
        auto t0 = std::chrono::steady_clock::now();
        bool okA = anchor.call(&why);
        auto t1 = std::chrono::steady_clock::now();
        double c1 = CpuMs();
        bool okS = okA && subject.call(&why);
        auto t2 = std::chrono::steady_clock::now();
        double c2 = CpuMs();
        cpuA.push_back(c1 - c0);
        cpuS.push_back(c2 - c1);
        state.PauseTiming();
        for (HANDLE h : added)
            if (h) {
                DeletePrinter(h);
                ClosePrinter(h);
            }
        added.clear();
        state.ResumeTiming();
        if (!okA || !okS) {
            state.SkipWithError((std::string(okA ? "model printer: " : "bare printer: ") + why).c_str());
            return;
        }
        a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        s.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    double ma = benchpair::Median(a), ms = benchpair::Median(s);
    state.counters["bare_add_ms"] = ma;
    state.counters["model_add_ms"] = ms;
    state.counters["subject_over_anchor"] = ma > 0 ? ms / ma : 0;
    state.counters["bare_add_cpu_ms"] = benchpair::Median(cpuA);
    state.counters["model_add_cpu_ms"] = benchpair::Median(cpuS);
    double n = adds ? (double)adds : 1;
    state.counters["bare_syncs"] = syncsBare / n;
    state.counters["model_syncs"] = syncsModel / n;
    state.counters["model_file_replacements"] = renamesModel / n;
}
BENCHMARK(BM_PrinterAdd)->Unit(benchmark::kMillisecond)->Iterations(12);
}  // namespace

BENCHMARK_MAIN();
