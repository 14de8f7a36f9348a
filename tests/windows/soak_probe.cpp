// soak_probe --install STAGE installs the driver from the files of STAGE and a printer of it
// (probe_install.h) and ends. soak_probe SCRIPT ROUNDS [CONTEXT HEAVY] then, in a process of its
// own, loads and frees each driver library ROUNDS times on that printer, as the spooler, the
// isolation host and long-running applications do, with the calls of every kind the library
// offers. (The installation runs apart because under Wine the printer interface stays loaded in
// the process that added the printer: Wine's AddPrinterW asks the printer interface for the new
// printer's devmode and keeps that library loaded, one reference of its own that no FreeLibrary
// of the driver's callers gives back. The printer event leaves nothing loaded: round 1 sends it.)
// - vplxui.dll: the device capabilities (DC_PAPERS), a devmode conversion (the driver's default),
//   the document sheet opened through the common property-sheet service and closed with OK, a
//   job's check (DevQueryPrintEx) and, in round 1, the printer event the spooler sends a printer
//   it added (PRINTER_EVENT_INITIALIZE), so that the library must unload after an event too;
// - vplxgr.dll: a job of the pages of SCRIPT (probe_job.h);
// - vplxexc.dll: an application API session (enable, a capability, a devmode, a status, disable)
//   and a PJL command session (one line checked);
// - kolstat64.dll: the locale, the version, the palette and a peripheral profile.
// Every round loads the library, binds its entry points and frees it, and gets the status data;
// the calls that make a driver context run in round 1 and every CONTEXT-th round after it, the
// sheet and the job every HEAVY-th (see Due below), so that thousands of rounds fit the time a
// test may take under Wine while every kind still meets the load and the unload many times.
// The system DLLs a library imports are kept loaded after its first round, as they are in the
// spooler's process (probe_counts.h).
// After each library's rounds the process must be alive and its counts flat: the next handle's
// value, the TLS index the next TlsAlloc gives and the private bytes (probe_counts.h), each
// compared between the round that ends the warm-up (the first tenth, where process-wide
// first-use work settles) and the last. A leak of one handle or one TLS index a round moves its
// count by the rounds after the warm-up, so the TLS index must not move at all, the next handle
// only by the few the system opens lazily, and the private bytes by at most one 64 KiB step in
// all. Every round also fails when the library is still in the process after its FreeLibrary
// (the round would not have unloaded it) or, after a job, an engine object is left. The time of
// each kind of call, per call, and how many times it ran, are printed with the counts.
//
// The Windows build only: the counts are the system's (probe_counts.h).
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <compstui.h>
#include <prsht.h>
#include <kolstat64.h>
#include <vplxeng.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <fcntl.h>
#include <io.h>
#include "page_script.h"
#include "probe_counts.h"
#include "probe_install.h"
#include "probe_job.h"
#include "vplxexc.h"

namespace {

// Handle slots the system may take on first use after the warm-up (registry keys it caches, a
// window station's objects): a handle left open each round moves the next handle by hundreds.
const unsigned long long kHandleSlack = 8 * 4;
// The private bytes' growth allowed from the end of the warm-up to the last round, in all: one
// 64 KiB step of the heap's committed memory. A library's load and free leave none (the runtime's
// own pool included, common/win/win_eh_globals.cpp), so a leak of some tens of bytes a load, or of
// under a KiB a context's calls, fails over 1,800 rounds.
const unsigned long long kBytesSlack = 64 * 1024;
// The growth of the heaps' blocks in use allowed in all over the same rounds: what the system
// keeps on first use (a cache's entries); a leak of 8 bytes a load moves it by 14 KiB over 1,800
// rounds. The document sheets get no allowance of their own: a sheet through the common
// property-sheet service leaves nothing in the heaps once the library is unloaded (measured: 0
// bytes over the 18 sheets after the warm-up of 2,000 rounds). The 2,416 bytes each sheet once
// left were the pages' record of the sheet's context, which the library's unload destroyed from
// the cache after it had taken away the record's release; so a sheet that leaves a record, or
// anything of more than about 230 bytes, now fails over 18 sheets.
const unsigned long long kHeapSlack = 4 * 1024;

typedef DWORD(WINAPI* DeviceCapabilitiesFn)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
typedef BOOL(WINAPI* ConvertDevModeFn)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef LONG_PTR(WINAPI* SheetsFn)(PPROPSHEETUI_INFO, LPARAM);
typedef BOOL(WINAPI* QueryPrintFn)(PDEVQUERYPRINT_INFO);
typedef BOOL(WINAPI* PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);

// One round of a library: false, with the reason printed, when a call failed.
typedef bool (*RoundFn)(HANDLE printer, const ScriptProgram& program);

int sheetTicks = 0;
// Whether the sheet of the call under way had a window of its own at one of the timer's ticks.
bool sheetSeen = false;

// The time each kind of call of a library's rounds took, summed over the rounds, and how many
// times it ran.
struct StepTime {
    const char* name;
    unsigned long long us;
    unsigned calls;
};
std::vector<StepTime> stepTimes;
const char* stepName = NULL;
unsigned long long stepStart = 0;

// Ends the step under way (if any) and starts `name` (NULL: none).
void Step(const char* name)
{
    unsigned long long now = ProbeMicroseconds();
    if (stepName) {
        bool found = false;
        for (StepTime& t : stepTimes)
            if (!strcmp(t.name, stepName)) t.us += now - stepStart, t.calls++, found = true;
        if (!found) stepTimes.push_back({stepName, now - stepStart, 1});
    }
    stepName = name;
    stepStart = now;
}

// The round under way (from 1) and the spacing of the kinds of call that cost tens of ms or
// more under Wine (soak_probe's command line): every round loads its library, binds its entry
// points and frees it; the calls that make a driver context (capabilities, the devmode
// conversion, the job's check, the API and PJL sessions) run in round 1 and every
// `contextEvery`-th round after it, the sheet and the job (seconds and a tenth of one) every
// `heavyEvery`-th, a multiple of it; the status data every round. So each kind still meets many
// loads and unloads, and the counts are taken over all the rounds.
unsigned currentRound = 1;
unsigned contextEvery = 1;
unsigned heavyEvery = 1;

// Whether a kind of call that runs every `every`-th round is due in this round.
bool Due(unsigned every) { return (currentRound - 1) % every == 0; }

// Prints why a round failed; false.
bool Failed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    return false;
}

// Presses the sheet's OK once its first page is up and has had 20 ticks to settle (a sheet
// closed before its page has initialised hands back no devmode), or gives up after 400 ticks.
VOID CALLBACK EndSheet(HWND, UINT, UINT_PTR id, DWORD)
{
    static int pageTicks;
    HWND sheet = (HWND)ProbeThreadDialog();
    HWND page = sheet ? (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) : NULL;
    if (sheet) sheetSeen = true;
    if (!page) pageTicks = 0;
    if ((!page || ++pageTicks < 20) && ++sheetTicks < 400) return;
    pageTicks = 0;
    KillTimer(NULL, id);
    if (sheet) PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

// After FreeLibrary the library must be gone from the process, or the round did not unload it.
bool Unloaded(const WCHAR* name, const char* text)
{
    if (!GetModuleHandleW(name)) return true;
    return Failed("%s is still loaded after FreeLibrary\n", text);
}

bool InterfaceRound(HANDLE printer, const ScriptProgram&)
{
    Step("load");
    std::vector<BYTE> info = ProbeDriverInfo(printer, 2);
    if (info.empty()) return Failed("GetPrinterDriverW level 2: error %u\n", (unsigned)GetLastError());
    HMODULE m = ProbeLoadDriverLibrary(((const DRIVER_INFO_2W*)info.data())->pConfigFile);
    if (!m) return Failed("vplxui.dll does not load: error %u\n", (unsigned)GetLastError());
    if (currentRound == 1) ProbeKeepSystemImports(m);
    auto caps = ProbeBind<DeviceCapabilitiesFn>(m, "DrvDeviceCapabilities");
    auto convert = ProbeBind<ConvertDevModeFn>(m, "DrvConvertDevMode");
    auto sheets = ProbeBind<SheetsFn>(m, "DrvDocumentPropertySheets");
    auto query = ProbeBind<QueryPrintFn>(m, "DevQueryPrintEx");
    auto event = ProbeBind<PrinterEventFn>(m, "DrvPrinterEvent");
    bool ok = caps && convert && sheets && query && event;
    ProbeWString name = kProbePrinterName;
    bool calls = Due(contextEvery);
    if (ok && calls) {
        Step("capabilities");
        DWORD papers = caps(printer, &name[0], DC_PAPERS, NULL, NULL);
        std::vector<WORD> list(papers != (DWORD)-1 && papers ? papers : 1);
        if (papers == (DWORD)-1 || !papers || caps(printer, &name[0], DC_PAPERS, list.data(), NULL) != papers)
            ok = Failed("DrvDeviceCapabilities(DC_PAPERS): %ld\n", (long)papers);
    }
    std::vector<BYTE> devmode;
    if (ok && calls) {
        Step("devmode conversion");
        LONG size = 0;
        convert(&name[0], NULL, NULL, &size, CDM_DRIVER_DEFAULT);
        devmode.assign(size > 0 ? (size_t)size : 1, 0);
        if (size <= 0 || !convert(&name[0], NULL, (PDEVMODEW)devmode.data(), &size, CDM_DRIVER_DEFAULT))
            ok = Failed("DrvConvertDevMode(CDM_DRIVER_DEFAULT): size %ld error %u\n", (long)size, (unsigned)GetLastError());
    }
    if (ok && Due(heavyEvery)) {
        Step("sheet");
        std::vector<BYTE> out(devmode.size(), 0);
        DOCUMENTPROPERTYHEADER dph = {};
        dph.cbSize = sizeof dph;
        dph.hPrinter = printer;
        dph.pszPrinterName = &name[0];
        dph.pdmIn = (PDEVMODEW)devmode.data();
        dph.pdmOut = (PDEVMODEW)out.data();
        dph.cbOut = (DWORD)out.size();
        dph.fMode = DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT;
        sheetTicks = 0;
        sheetSeen = false;
        SetTimer(NULL, 0, 5, EndSheet);
        DWORD result = 0;
        PFNPROPSHEETUI fn = reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void*>(sheets));
        LONG answer = CommonPropertySheetUIW(NULL, fn, (LPARAM)&dph, &result);
        // A sheet whose window never came up (a desktop that can make no window) was not pressed
        // and hands back nothing: said as such, not as a sheet that lost its devmode.
        if (!sheetSeen)
            ok = Failed("the document sheet never showed a window: %ld result %ld\n", (long)answer, (long)(LONG)result);
        else if (answer < 0 || ((const DEVMODEW*)out.data())->dmSize == 0)
            ok = Failed("the document sheet: %ld result %ld\n", (long)answer, (long)(LONG)result);
    }
    if (ok && calls) {
        Step("job check");
        WCHAR error[256] = {0};
        DEVQUERYPRINT_INFO q = {};
        q.cbSize = sizeof q;
        q.Level = 1;
        q.hPrinter = printer;
        q.pDevMode = (PDEVMODEW)devmode.data();
        q.pszErrorStr = error;
        q.cchErrorStr = 256;
        if (!query(&q)) ok = Failed("DevQueryPrintEx: \"%s\"\n", ProbeUtf8(error).c_str());
    }
    if (ok && currentRound == 1) {
        Step("printer event");
        if (!event(&name[0], PRINTER_EVENT_INITIALIZE, 0, 0))
            ok = Failed("DrvPrinterEvent(PRINTER_EVENT_INITIALIZE): error %u\n", (unsigned)GetLastError());
    }
    Step("free");
    if (!FreeLibrary(m)) ok = Failed("FreeLibrary(vplxui.dll): error %u\n", (unsigned)GetLastError());
    ok = Unloaded(TEXT("vplxui.dll"), "vplxui.dll") && ok;
    Step(NULL);
    return ok;
}

bool GraphicsRound(HANDLE printer, const ScriptProgram& program)
{
    Step("load");
    HMODULE m = ProbeLoadGraphicsLibrary(printer);
    if (!m) return false;
    if (currentRound == 1) ProbeKeepSystemImports(m);
    bool ok = true;
    if (Due(heavyEvery)) {
        Step("job");
        std::vector<BYTE> devmode = ProbePrinterDevmode(printer), stream;
        ok = ProbePrintJob(m, printer, devmode.empty() ? NULL : (const DEVMODEW*)devmode.data(), program, u"soak_probe",
                           false, &stream) == 0;
        if (ok && stream.empty()) ok = Failed("the job wrote no bytes\n");
    }
    Step("free");
    // Every engine object the job made is gone with its device.
    LONG objects = PlatEngObjectCount(PLAT_ENG_ALL);
    if (objects) ok = Failed("%ld engine objects are left after the job\n", (long)objects);
    if (!FreeLibrary(m)) ok = Failed("FreeLibrary(vplxgr.dll): error %u\n", (unsigned)GetLastError());
    ok = Unloaded(TEXT("vplxgr.dll"), "vplxgr.dll") && ok;
    Step(NULL);
    return ok;
}

bool ApplicationRound(HANDLE, const ScriptProgram&)
{
    Step("load");
    HMODULE m = ProbeLoadDriverLibrary(TEXT("vplxexc.dll"));
    if (!m) return Failed("vplxexc.dll does not load: error %u\n", (unsigned)GetLastError());
    if (currentRound == 1) ProbeKeepSystemImports(m);
    auto enable = ProbeBind<VPLXDrvEnableFn>(m, "VPLXDrvEnable");
    auto disable = ProbeBind<VPLXDrvHandleFn>(m, "VPLXDrvDisable");
    auto caps = ProbeBind<VPLXDrvGetCapsFn>(m, "VPLXDrvGetCaps");
    auto devmode = ProbeBind<VPLXDrvGetDevmodeFn>(m, "VPLXDrvGetDevmode");
    auto status = ProbeBind<VPLXDrvGetStatusFn>(m, "VPLXDrvGetStatus");
    auto exclusive = ProbeBind<ExcGetExclusiveFn>(m, "ExcGetExclusive");
    auto update = ProbeBind<ExcUpdateCommandFn>(m, "ExcUpdateCommand");
    auto freeExclusive = ProbeBind<ExcFreeExclusiveFn>(m, "ExcFreeExclusive");
    bool ok = enable && disable && caps && devmode && status && exclusive && update && freeExclusive;
    if (ok && Due(contextEvery)) {
        Step("API session");
        UINT32 h = enable(kProbePrinterNameA);
        if (!h) {
            ok = Failed("VPLXDrvEnable: no handle\n");
        } else {
            // Capability 1 (the papers), the printer's devmode, status 9 (copies) in its own version.
            std::vector<BYTE> buffer(1 << 16, 0);
            INT32 n = caps(h, 1, NULL);
            if (n <= 0 || caps(h, 1, buffer.data()) <= 0) ok = Failed("VPLXDrvGetCaps(1): %d\n", (int)n);
            INT32 size = devmode(h, 1, NULL);
            std::vector<BYTE> dm(size > 0 ? (size_t)size : 1);
            if (size <= 0 || devmode(h, 1, dm.data()) <= 0) ok = Failed("VPLXDrvGetDevmode(1): %d\n", (int)size);
            BYTE record[4096] = {0};
            UINT32 version = 0;
            status(h, 9, record, 0);
            memcpy(&version, record, sizeof version);
            if (status(h, 9, record, version) <= 0) ok = Failed("VPLXDrvGetStatus(9): no record\n");
            if (!disable(h)) ok = Failed("VPLXDrvDisable: failed\n");
        }
        Step("PJL session");
        HANDLE s = exclusive(kProbePrinterNameA);
        if (!s) {
            ok = Failed("ExcGetExclusive: no session\n");
        } else {
            INT32 change = 0;
            update(s, "@PJL SET COPIES = 2 \r\n", &change);
            freeExclusive(s);
        }
    }
    Step("free");
    if (!FreeLibrary(m)) ok = Failed("FreeLibrary(vplxexc.dll): error %u\n", (unsigned)GetLastError());
    ok = Unloaded(TEXT("vplxexc.dll"), "vplxexc.dll") && ok;
    Step(NULL);
    return ok;
}

bool StatusDataRound(HANDLE, const ScriptProgram&)
{
    Step("load");
    HMODULE m = LoadLibraryW(TEXT("kolstat64.dll"));
    if (!m) return Failed("kolstat64.dll does not load: error %u\n", (unsigned)GetLastError());
    if (currentRound == 1) ProbeKeepSystemImports(m);
    auto setLocale = ProbeBind<PFN_PatSetLocale>(m, "PatSetLocale");
    auto version = ProbeBind<PFN_PatGetDllVersion>(m, "PatGetDllVersion");
    auto palette = ProbeBind<PFN_PatGetPalette>(m, "PatGetPalette");
    auto profile = ProbeBind<PFN_PatGetPeripheralProfile>(m, "PatGetPeripheralProfile");
    bool ok = setLocale && version && palette && profile;
    Step("status data");
    if (ok) {
        PatDllVersion v = {};
        v.size = sizeof v;
        if (!setLocale("EN") || !version(&v)) ok = Failed("PatSetLocale/PatGetDllVersion failed\n");
        // (The model may have no palette: only the calls are made.)
        DWORD size = 0;
        palette(NULL, &size);
        std::vector<BYTE> pal(size ? size : 4);
        if (size) palette((LOGPALETTE*)pal.data(), &size);
        PatPeripheralProfile p = {};
        DWORD psize = sizeof p;
        profile(1, &p, &psize);
    }
    Step("free");
    if (!FreeLibrary(m)) ok = Failed("FreeLibrary(kolstat64.dll): error %u\n", (unsigned)GetLastError());
    ok = Unloaded(TEXT("kolstat64.dll"), "kolstat64.dll") && ok;
    Step(NULL);
    return ok;
}

struct Library {
    const char* name;
    RoundFn round;
};

const Library kLibraries[] = {
    {"vplxui.dll", InterfaceRound},
    {"vplxgr.dll", GraphicsRound},
    {"vplxexc.dll", ApplicationRound},
    {"kolstat64.dll", StatusDataRound},
};

// The library's rounds and the verdict on its counts; 0 when it passed.
int Soak(const Library& lib, HANDLE printer, const ScriptProgram& program, unsigned rounds)
{
    unsigned warm = rounds / 10 ? rounds / 10 : 1;
    ProbeProcessCounts settled = {}, last = {};
    stepTimes.clear();
    unsigned long long start = ProbeMicroseconds();
    for (unsigned r = 1; r <= rounds; r++) {
        currentRound = r;
        if (!lib.round(printer, program)) {
            Step(NULL);
            printf("%s: round %u failed\n", lib.name, r);
            return 1;
        }
        if ((r == warm && !ProbeReadProcessCounts(&settled)) || (r == rounds && !ProbeReadProcessCounts(&last))) {
            printf("%s: the process's counts cannot be read: error %u\n", lib.name, (unsigned)GetLastError());
            return 1;
        }
    }
    double ms = (ProbeMicroseconds() - start) / 1000.0;
    long long growth = (long long)last.privateBytes - (long long)settled.privateBytes;
    bool handlesFlat = last.nextHandle <= settled.nextHandle + kHandleSlack;
    bool tlsFlat = last.tlsIndex == settled.tlsIndex;
    long long heapGrowth = (long long)last.heapBytes - (long long)settled.heapBytes;
    bool bytesFlat = growth <= (long long)kBytesSlack && heapGrowth <= (long long)kHeapSlack;
    printf("%s: %u rounds in %.1f s (%.1f ms a round; ms a call:", lib.name, rounds, ms / 1000, ms / rounds);
    for (const StepTime& t : stepTimes) printf(" %s %.1f x%u", t.name, t.us / 1000.0 / t.calls, t.calls);
    printf("); after round %u and %u: next handle 0x%llx and 0x%llx, next TLS index %lu and %lu, private bytes %llu "
           "and %llu (%+lld KiB), heap bytes in use %llu and %llu (%+lld bytes)%s\n",
           warm, rounds, settled.nextHandle, last.nextHandle, settled.tlsIndex, last.tlsIndex, settled.privateBytes,
           last.privateBytes, growth / 1024, settled.heapBytes, last.heapBytes, heapGrowth,
           handlesFlat && tlsFlat && bytesFlat ? "" : ": NOT FLAT");
    return handlesFlat && tlsFlat && bytesFlat ? 0 : 1;
}

// A whole number from 1 to 100000, digits only.
bool ParseCount(const char* text, unsigned long* out)
{
    if (!*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 6) return false;
    *out = strtoul(text, NULL, 10);
    return *out >= 1 && *out <= 100000;
}

}  // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 3 && !strcmp(argv[1], "--install")) {
        HANDLE printer = ProbeInstallPrinter(argv[2], false);
        if (!printer) return 1;
        ClosePrinter(printer);
        return 0;
    }
    unsigned long numbers[3] = {0, 1, 1};
    bool good = argc == 3 || argc == 5;
    for (int i = 2; good && i < argc; i++) good = ParseCount(argv[i], &numbers[i - 2]);
    unsigned long rounds = numbers[0];
    good = good && numbers[1] <= rounds && numbers[2] <= rounds && numbers[2] % numbers[1] == 0;
    if (!good) {
        fprintf(stderr, "usage: soak_probe --install STAGE | soak_probe SCRIPT ROUNDS [CONTEXT HEAVY] (the folder of the "
                        "driver's files; a page script, 1 to 100000 rounds per library, the calls that make a driver "
                        "context in round 1 and every CONTEXT-th round after it, the sheet and the job every HEAVY-th, "
                        "a multiple of CONTEXT, both 1 by default and at most ROUNDS)\n");
        return 2;
    }
    contextEvery = (unsigned)numbers[1];
    heavyEvery = (unsigned)numbers[2];
    std::string why;
    ScriptProgram program;
    if (!ProbeLoadScript(argv[1], &program, &why)) {
        fprintf(stderr, "soak_probe: the page script %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    ProbeWString name = kProbePrinterName;
    HANDLE printer = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(&name[0], &printer, &defaults)) {
        printf("the printer \"%s\" cannot be opened (soak_probe --install makes it): error %u\n", kProbePrinterNameA,
               (unsigned)GetLastError());
        return 1;
    }
    int rc = 0;
    for (const Library& lib : kLibraries) {
        rc |= Soak(lib, printer, program, (unsigned)rounds);
        fflush(stdout);
    }
    ClosePrinter(printer);
    return rc;
}
