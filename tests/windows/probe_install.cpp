// The driver and a printer of it installed for the probes (see probe_install.h).
#include "probe_install.h"
#include <winspool.h>
#include <winddiui.h>
#include <stdarg.h>
#include <string.h>
#include <algorithm>
#ifdef _WIN32
#include "probe_imports.h"
#else
#include <vplxplat.h>
#endif

const WCHAR kProbeDriverName[] = TEXT("ZANDO NOVRA TQ K736 VPLX");
const WCHAR kProbePrinterName[] = TEXT("VPLX Probe");
const char kProbePrinterNameA[] = "VPLX Probe";

namespace {
// The files the driver record names by role; every other file of the stage is a dependent file.
const WCHAR kDriverFile[] = TEXT("vplxgr.dll");
const WCHAR kConfigFile[] = TEXT("vplxui.dll");
const WCHAR kDataFile[] = TEXT("VX95D171.vpd");
const WCHAR kHelpFile[] = TEXT("VX95H1us.chm");

ProbeWString Folded(const ProbeWString& s)
{
    ProbeWString f = s;
    for (WCHAR& c : f)
        if (c >= 'a' && c <= 'z') c = (WCHAR)(c - 32);
    return f;
}

bool verboseInstall = true;

// A line of the installation's story, printed only when it is told.
void Say(const char* format, ...)
{
    if (!verboseInstall) return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

#ifdef _WIN32
// Wine's spooler has no DeletePrinterDataW (its export is a stub that ends the process) and its
// DeletePrinterDataExW refuses every call; Windows' deletes the value of the printer's driver
// data. Under Wine the probe supplies the function in the driver's libraries' imports: it
// deletes the value where Wine's spooler keeps the printer's data, and answers as Windows does
// (ERROR_FILE_NOT_FOUND for a value that is not there).
DWORD WINAPI SuppliedDeletePrinterData(HANDLE printer, LPWSTR valueName)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return ERROR_INVALID_HANDLE;
    ProbeWString key = ProbeWString(TEXT("System\\CurrentControlSet\\Control\\Print\\Printers\\")) +
                       ((const PRINTER_INFO_2W*)info.data())->pPrinterName + TEXT("\\PrinterDriverData");
    HKEY data = NULL;
    LSTATUS r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &data);
    if (r == ERROR_SUCCESS) {
        r = RegDeleteValueW(data, valueName);
        RegCloseKey(data);
    }
    return r == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND : (DWORD)r;
}
#endif

// The stage's files into the printer driver directory, as an installer puts them there; their
// names in name order, or an empty list.
std::vector<ProbeWString> CopyStage(const char* stage, const ProbeWString& driverDir)
{
    std::vector<ProbeWString> names;
#ifdef _WIN32
    ProbeWString from;
    for (const char* p = stage; *p; p++) from.push_back((WCHAR)(unsigned char)*p);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((from + TEXT("\\*")).c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        ProbeWString name = fd.cFileName;
        if (!CopyFileW((from + TEXT("\\") + name).c_str(), (driverDir + TEXT("\\") + name).c_str(), FALSE)) {
            printf("copy %s: error %u\n", ProbeUtf8(name.c_str()).c_str(), (unsigned)GetLastError());
            names.clear();
            break;
        }
        names.push_back(name);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
#else
    // The stand-in's machine root is reached from the host through its import of host files.
    std::vector<WCHAR> list(1 << 16);
    DWORD n = PlatImportHostFiles(stage, driverDir.c_str(), list.data(), (DWORD)list.size());
    if (n == (DWORD)-1) return names;
    for (const WCHAR* p = list.data(); *p; p += ProbeWString(p).size() + 1) names.push_back(p);
#endif
    std::sort(names.begin(), names.end(), ProbeNameLess);
    return names;
}

// The printer driver directory and the dependent files of the driver record, for adding it again.
ProbeWString driverDir, driverDependents;

// The driver record added to the spooler as an installer adds it, level 3 with the files of the
// driver directory base (dependents: a list of names, each ended by a zero, ended by a zero).
bool AddDriver(const ProbeWString& base, ProbeWString dependents)
{
    ProbeWString name = kProbeDriverName, driverFile = base + TEXT("\\") + kDriverFile,
                 configFile = base + TEXT("\\") + kConfigFile, dataFile = base + TEXT("\\") + kDataFile,
                 helpFile = base + TEXT("\\") + kHelpFile, raw = TEXT("RAW");
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = &name[0];
    di.pDriverPath = &driverFile[0];
    di.pDataFile = &dataFile[0];
    di.pConfigFile = &configFile[0];
    di.pHelpFile = &helpFile[0];
    di.pDependentFiles = &dependents[0];
    di.pDefaultDataType = &raw[0];
    BOOL ok = AddPrinterDriverExW(NULL, 3, (LPBYTE)&di, APD_COPY_NEW_FILES);
    Say("AddPrinterDriverExW level 3: %d%s\n", ok, ok ? "" : " (failed)");
    if (!ok) printf("AddPrinterDriverExW level 3: error %u\n", (unsigned)GetLastError());
    return ok != FALSE;
}

HANDLE Install(const char* stage)
{
    Say("== installation\n");
#ifndef _WIN32
    // Drivers and printers are added by an administrator.
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = TRUE;
    PlatSetMachineConfig(&cfg);
#endif
    WCHAR dir[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed)) {
        printf("no printer driver directory: error %u\n", (unsigned)GetLastError());
        return NULL;
    }
    ProbeWString base = dir;
    std::vector<ProbeWString> files = CopyStage(stage, base);
    Say("files copied into the driver directory: %u\n", (unsigned)files.size());
    ProbeWString dependents;
    for (const ProbeWString& f : files) {
        Say("  %s\n", ProbeUtf8(f.c_str()).c_str());
        if (ProbeSameName(f, kDriverFile) || ProbeSameName(f, kConfigFile) || ProbeSameName(f, kDataFile) ||
            ProbeSameName(f, kHelpFile))
            continue;
        dependents += f;
        dependents.push_back(0);
    }
    dependents.push_back(0);
    if (files.empty()) {
        printf("no files in the stage %s\n", stage);
        return NULL;
    }

    driverDir = base;
    driverDependents = dependents;
    if (!AddDriver(base, dependents)) return NULL;

    ProbeWString name = kProbeDriverName, raw = TEXT("RAW");
    ProbeWString printer = kProbePrinterName, port = TEXT("FILE:"), processor = TEXT("winprint");
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = &printer[0];
    pi.pDriverName = &name[0];
    pi.pPortName = &port[0];
    pi.pPrintProcessor = &processor[0];
    pi.pDatatype = &raw[0];
    // The printer's devmode given: the public part alone, with no field set. (Without one Wine's
    // spooler stores a devmode of its own PostScript driver, the stand-in none.)
    DEVMODEW dm = {};
    memcpy(dm.dmDeviceName, kProbePrinterName, sizeof(WCHAR) * (ProbeWString(kProbePrinterName).size() + 1));
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    pi.pDevMode = &dm;
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    Say("AddPrinterW level 2 on FILE:: %s\n", h ? "added" : "failed");
    if (!h) {
        printf("AddPrinterW level 2: error %u\n", (unsigned)GetLastError());
        return NULL;
    }

    std::vector<BYTE> info = ProbeDriverInfo(h, 3);
    if (info.empty()) {
        printf("GetPrinterDriverW level 3: error %u\n", (unsigned)GetLastError());
        ClosePrinter(h);
        return NULL;
    }
    const DRIVER_INFO_3W* d = (const DRIVER_INFO_3W*)info.data();
    Say("driver \"%s\" version %u: driver %s, data %s, config %s, help %s, data type %s\n", ProbeUtf8(d->pName).c_str(),
        (unsigned)d->cVersion, ProbeUtf8(ProbeBaseName(d->pDriverPath).c_str()).c_str(),
        ProbeUtf8(ProbeBaseName(d->pDataFile).c_str()).c_str(), ProbeUtf8(ProbeBaseName(d->pConfigFile).c_str()).c_str(),
        ProbeUtf8(ProbeBaseName(d->pHelpFile).c_str()).c_str(), ProbeUtf8(d->pDefaultDataType).c_str());
    std::vector<ProbeWString> deps;
    for (const WCHAR* p = d->pDependentFiles; p && *p; p += ProbeWString(p).size() + 1) deps.push_back(ProbeBaseName(p));
    std::sort(deps.begin(), deps.end(), ProbeNameLess);
    Say("dependent files:");
    for (const ProbeWString& f : deps) Say(" %s", ProbeUtf8(f.c_str()).c_str());
    Say("\n");
    return h;
}
}  // namespace

std::string ProbeUtf8(const WCHAR* s)
{
    if (!s || !*s) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, NULL, 0, NULL, NULL);
    if (n <= 0) return "?";
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s, -1, &out[0], n, NULL, NULL);
    out.resize((size_t)n - 1);
    return out;
}

ProbeWString ProbeBaseName(const WCHAR* path)
{
    if (!path) return ProbeWString();
    const WCHAR* base = path;
    for (const WCHAR* p = path; *p; p++)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

bool ProbeSameName(const ProbeWString& a, const WCHAR* b) { return Folded(a) == Folded(b); }
bool ProbeNameLess(const ProbeWString& a, const ProbeWString& b) { return Folded(a) < Folded(b); }

bool ProbeRunningUnderWine()
{
    HMODULE ntdll = GetModuleHandleW(TEXT("ntdll.dll"));
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != NULL;
}

HMODULE ProbeLoadDriverLibrary(LPCWSTR path)
{
    HMODULE m = LoadLibraryW(path);
#ifdef _WIN32
    if (m && ProbeRunningUnderWine())
        ProbeSupplyImport(m, "winspool.drv", "DeletePrinterDataW", (void*)SuppliedDeletePrinterData);
#endif
    return m;
}

std::vector<BYTE> ProbeDriverInfo(HANDLE printer, DWORD level)
{
    DWORD needed = 0;
    GetPrinterDriverW(printer, NULL, level, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (!needed || !GetPrinterDriverW(printer, NULL, level, info.data(), needed, &needed)) info.clear();
    return info;
}

HMODULE ProbeLoadConfig(HANDLE printer)
{
    std::vector<BYTE> info = ProbeDriverInfo(printer, 2);
    if (info.empty()) return NULL;
    const DRIVER_INFO_2W* d = (const DRIVER_INFO_2W*)info.data();
    HMODULE m = ProbeLoadDriverLibrary(d->pConfigFile);
    if (!m)
        printf("the configuration library %s does not load: error %u\n",
               ProbeUtf8(ProbeBaseName(d->pConfigFile).c_str()).c_str(), (unsigned)GetLastError());
    return m;
}

HANDLE ProbeInstallPrinter(const char* stage, bool verbose)
{
    verboseInstall = verbose;
    HANDLE printer = Install(stage);
    if (printer && ProbeRunningUnderWine()) {
        // Wine's spooler calls no printer event; Windows' calls PRINTER_EVENT_INITIALIZE when a
        // printer is added.
        typedef BOOL(WINAPI * PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);
        HMODULE m = ProbeLoadConfig(printer);
        PrinterEventFn event = m ? ProbeBind<PrinterEventFn>(m, "DrvPrinterEvent") : NULL;
        ProbeWString name = kProbePrinterName;
        bool set = event && event(&name[0], PRINTER_EVENT_INITIALIZE, 0, 0);
        // The spooler frees the library after the event; the probes load it again as they need it.
        if (m) FreeLibrary(m);
        if (!set) {
            printf("the driver did not set the printer up\n");
            ClosePrinter(printer);
            printer = NULL;
        }
    }
    verboseInstall = true;
    return printer;
}

bool ProbeAddDriverAgain()
{
    if (driverDir.empty()) {
        printf("the driver was not installed before\n");
        return false;
    }
    return AddDriver(driverDir, driverDependents);
}

ProbeWString ProbeDriverDirectory() { return driverDir; }
