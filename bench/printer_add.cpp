// Adding a printer: AddPrinterW on the default model's driver, whose configuration library (the
// built vplxui.dll) initialises the printer in its printer event (the install worker: the
// printer's data, its INI files and the user's files).
// BM_PrinterAdd: the repeat add on a root that had printers before, against the anchor,
// AddPrinterW on a driver without a configuration library (what the spooler stand-in itself
// costs). Each round adds one printer of each kind, timed apart, and deletes both untimed.
// BM_FirstPrinterAdd: the first printer of a new root, added as `vplxctl printer add` adds it,
// against the anchor `printer list` (EnumPrintersW) right after it.
// Reported: the medians and their ratio (and the processor time, which a machine shared with
// other work does not stretch), the fsync and fdatasync calls of one add (for the first add, with
// the time spent waiting for them, which a busy disk stretches) and the files it
// replaced or moved into place (rename: an INI file written, a setting file published),
// counted by this program's own fsync, fdatasync and rename, which the libraries call in
// place of the C library's.
// An add fails the benchmark unless the printer is there afterwards with its driver, and the
// model's printer has its install stamp in printer data; the list must name the printer added.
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
std::atomic<long> g_syncNs{0};
std::atomic<long> g_renames{0};

// Runs one sync call, counted, with the time the process waited for it.
long Synced(long call, int fd)
{
    auto t0 = std::chrono::steady_clock::now();
    long r = syscall(call, fd);
    g_syncNs += (long)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    g_syncs++;
    return r;
}
}

// Every sync of the process, counted and timed; the calls go on to the kernel.
extern "C" int fsync(int fd) { return (int)Synced(SYS_fsync, fd); }
extern "C" int fdatasync(int fd) { return (int)Synced(SYS_fdatasync, fd); }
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

// A printer added as `vplxctl printer add NAME` adds it: on the printer's port VPLX_1: with
// bidirectional communication on.
HANDLE AddAsTool(const std::u16string& name, const char16_t* driver)
{
    std::u16string n = name, d = driver, port = u"VPLX_1:", proc = u"winprint", type = u"RAW";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = n.data();
    pi.pDriverName = d.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    pi.pDatatype = type.data();
    pi.Attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
    pi.Priority = 1;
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
        HANDLE h = Add(u"VPLX Bare " + std::u16string(1, (char16_t)('A' + round % 26)) +
                           std::u16string(1, (char16_t)('a' + round / 26 % 26)),
                       kBareDriver);
        syncsBare += g_syncs - before;
        added.push_back(h);
        return Check(h, kBareDriver, false, why);
    }};
    benchpair::Timed subject{[&](std::string* why) {
        long before = g_syncs, renamed = g_renames;
        HANDLE h = Add(u"VPLX Add " + std::u16string(1, (char16_t)('A' + round % 26)) +
                           std::u16string(1, (char16_t)('a' + round / 26 % 26)),
                       kModelDriverName);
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

// The names of the local printers (`printer list`); FALSE when the spooler does not answer.
bool ListPrinters(std::vector<std::u16string>* names, std::string* why)
{
    DWORD need = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, NULL, 2, NULL, 0, &need, &count);
    std::vector<BYTE> buf(need ? need : 1);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, NULL, 2, buf.data(), (DWORD)buf.size(), &need, &count)) {
        *why = "the printers could not be listed, error " + std::to_string(GetLastError());
        return false;
    }
    names->clear();
    const PRINTER_INFO_2W* p = (const PRINTER_INFO_2W*)buf.data();
    for (DWORD i = 0; i < count; i++) names->push_back(p[i].pPrinterName ? p[i].pPrinterName : u"");
    return true;
}

// The first printer of a machine: every round makes a new machine root with the model's driver
// (untimed), adds the first printer on it (the printer event initialises the data directory,
// the user settings file, the default presets and quality file from nothing) and then lists the
// printers (the anchor, `printer list`, which must name the new printer), each on its own clock.
// The process itself is warm after the first round (the libraries loaded, their caches filled):
// what is timed is the first add of a root.
void BM_FirstPrinterAdd(benchmark::State& state)
{
    const std::u16string name = u"VPLX First";
    std::vector<double> adds, lists, cpu, syncWait;
    long syncs = 0, renames = 0, rounds = 0;
    std::string why;
    for (auto _ : state) {
        state.PauseTiming();
        bool ready = BenchInstallModelDriverWithLibraries(VPLX_BIN_DIR, true);
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("a new root with the model's driver could not be made");
            return;
        }
        long s0 = g_syncs, r0 = g_renames, w0 = g_syncNs;
        double c0 = CpuMs();
        auto t0 = std::chrono::steady_clock::now();
        HANDLE h = AddAsTool(name, kModelDriverName);
        auto t1 = std::chrono::steady_clock::now();
        double c1 = CpuMs();
        syncs += g_syncs - s0;
        renames += g_renames - r0;
        syncWait.push_back((double)(g_syncNs - w0) / 1e6);
        rounds++;
        bool ok = Check(h, kModelDriverName, true, &why);
        std::vector<std::u16string> names;
        auto t2 = std::chrono::steady_clock::now();
        bool listed = ok && ListPrinters(&names, &why);
        auto t3 = std::chrono::steady_clock::now();
        if (h) ClosePrinter(h);
        if (!ok || !listed) {
            state.SkipWithError((std::string(ok ? "printer list: " : "first add: ") + why).c_str());
            return;
        }
        if (names.size() != 1 || names[0] != name) {
            state.SkipWithError("printer list: the new root does not list the one printer added");
            return;
        }
        adds.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        lists.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        cpu.push_back(c1 - c0);
    }
    double ma = benchpair::Median(lists), ms = benchpair::Median(adds);
    double n = rounds ? (double)rounds : 1;
    state.counters["printer_list_ms"] = ma;
    state.counters["first_add_ms"] = ms;
    state.counters["subject_over_anchor"] = ma > 0 ? ms / ma : 0;
    state.counters["first_add_cpu_ms"] = benchpair::Median(cpu);
    state.counters["first_add_syncs"] = syncs / n;
    // The part of the wall time spent waiting for the disk to take the syncs.
    state.counters["first_add_sync_wait_ms"] = benchpair::Median(syncWait);
    state.counters["first_add_file_replacements"] = renames / n;
}
BENCHMARK(BM_FirstPrinterAdd)->Unit(benchmark::kMillisecond)->Iterations(12);
}  // namespace

BENCHMARK_MAIN();
