// The spooler's calls into a printer's configuration library (the driver's printer interface,
// pConfigFile): the printer events when a printer or a connection is added or deleted, the
// driver upgrade of the printers of a driver installed again, the driver's default devmode that a
// new printer keeps as its own, and the client calls
// DocumentPropertiesW and DeviceCapabilitiesW that the interface answers.
//
// A configuration library stays loaded once the process has loaded it, as the spooler keeps
// its drivers' libraries: the caches of the driver inside stay warm between calls. A driver
// whose library cannot be loaded, or lacks an entry point, is called for nothing.
#include "internal.h"
#include <vplxui.h>
#include "spooler_internal.h"
#include <winddiui.h>
#include <compstui.h>
#include <vplxplat_test.h>
#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

HMODULE SplLoadDriverFile(const DRIVER_INFO_2W* driver, LPCWSTR path, BOOL besidePrograms)
{
    if (!path || !*path) return NULL;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return LoadLibraryW(path);
    // A driver file that was never copied into the driver folder is the one beside the programs,
    // for the calls that ask for it and only for a driver installed with its description: a bare
    // registration without files (the fixtures of spooler tests) is called for nothing.
    if (!besidePrograms || !driver || !driver->pDataFile || GetFileAttributesW(driver->pDataFile) == INVALID_FILE_ATTRIBUTES)
        return NULL;
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return *base ? LoadLibraryW(base) : NULL;
}

namespace {
std::mutex& g_configLock = *new std::mutex;
// A loaded configuration library: its host path, and the Windows path the driver records with
// the root it was found in, so that a warm call finds it without mapping the path again.
struct ConfigLib {
    std::string host;
    std::u16string winPath;
    DWORD generation;
    HMODULE module;
};
std::vector<ConfigLib>& g_configs = *new std::vector<ConfigLib>;
enum { DRIVER_INFO_GUESS = 2048 };

// The configuration library a driver names, loaded on first use; NULL when it names none or it
// does not load.
HMODULE ConfigOfFile(const DRIVER_INFO_2W* d, BOOL besidePrograms)
{
    if (!d->pConfigFile || !*d->pConfigFile) return NULL;
    if (!besidePrograms && GetFileAttributesW(d->pConfigFile) == INVALID_FILE_ATTRIBUTES) return NULL;
    DWORD generation = PlatGetRootGeneration();
    std::lock_guard<std::mutex> lock(g_configLock);
    for (auto& c : g_configs)
        if (c.generation == generation && PlatWcsICmp(c.winPath.c_str(), d->pConfigFile) == 0) return c.module;
    std::string host;
    if (!PlatMapPath(d->pConfigFile, host)) return NULL;
    for (auto& c : g_configs)
        if (c.host == host) {
            g_configs.push_back({host, d->pConfigFile, generation, c.module});
            return c.module;
        }
    DWORD keep = GetLastError();
    HMODULE m = SplLoadDriverFile(d, d->pConfigFile, besidePrograms);
    SetLastError(keep);
    if (!m) return NULL;
    g_configs.push_back({host, d->pConfigFile, generation, m});
    return m;
}

// The configuration library of a printer's driver, loaded on first use; NULL when the driver
// names none or it does not load.
HMODULE ConfigOf(HANDLE printer, BOOL besidePrograms)
{
    // One call in the common case: the record and its strings fit a small buffer.
    std::vector<BYTE> buf(DRIVER_INFO_GUESS);
    DWORD need = 0;
    if (!GetPrinterDriverW(printer, NULL, 2, buf.data(), (DWORD)buf.size(), &need)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need < sizeof(DRIVER_INFO_2W)) return NULL;
        buf.assign(need, 0);
        if (!GetPrinterDriverW(printer, NULL, 2, buf.data(), need, &need)) return NULL;
    }
    return ConfigOfFile(reinterpret_cast<const DRIVER_INFO_2W*>(buf.data()), besidePrograms);
}

}

PLAT_EXPORT void PlatUnloadSpoolerDrivers(void)
{
    std::vector<HMODULE> loaded;
    {
        std::lock_guard<std::mutex> lock(g_configLock);
        for (const ConfigLib& c : g_configs)
            if (std::find(loaded.begin(), loaded.end(), c.module) == loaded.end()) loaded.push_back(c.module);
        g_configs.clear();
    }
    for (HMODULE m : loaded) FreeLibrary(m);
}

namespace {
template <class F> F ConfigProc(HANDLE printer, const char* name, BOOL besidePrograms = TRUE)
{
    HMODULE m = ConfigOf(printer, besidePrograms);
    return m ? reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(GetProcAddress(m, name))) : nullptr;
}

HANDLE OpenForCall(LPCWSTR name, ACCESS_MASK access)
{
    PRINTER_DEFAULTSW d = {NULL, NULL, access};
    HANDLE h = NULL;
    return OpenPrinterW(const_cast<LPWSTR>(name), &h, &d) ? h : NULL;
}
}

bool SplDriverHearsPrinterEvents(const std::u16string& driverName)
{
    std::u16string config = SplDriverConfigFile(driverName);
    if (config.empty()) return false;
    DRIVER_INFO_2W d = {};
    d.pConfigFile = &config[0];
    DWORD keep = GetLastError();
    HMODULE m = ConfigOfFile(&d, FALSE);
    bool hears = m && GetProcAddress(m, "DrvPrinterEvent");
    SetLastError(keep);
    return hears;
}

bool SplRunPrinterEvent(HANDLE printer, const std::u16string& name, int event)
{
    auto fn = ConfigProc<PFN_DrvPrinterEvent>(printer, "DrvPrinterEvent", FALSE);
    if (!fn) return true;
    std::u16string n = name;
    return fn(&n[0], event, 0, 0) != FALSE;
}

bool SplRunPrinterEventByName(const std::u16string& name, int event)
{
    HANDLE h = OpenForCall(name.c_str(), PRINTER_READ);
    if (!h) return true;
    bool ok = SplRunPrinterEvent(h, name, event);
    ClosePrinter(h);
    return ok;
}

bool SplDriverDefaultDevmode(HANDLE printer, const std::u16string& name, std::string* devmode)
{
    devmode->clear();
    auto fn = ConfigProc<PFN_DrvConvertDevMode>(printer, "DrvConvertDevMode", FALSE);
    if (!fn) return false;
    std::u16string n = name;
    // The size first: a driver answers a buffer too small with the size it needs.
    LONG size = 0;
    DEVMODEW probe = {};
    if (fn(&n[0], NULL, &probe, &size, CDM_DRIVER_DEFAULT) || size <= 0 || size > 0x10000) return false;
    std::vector<BYTE> buf((size_t)size, 0);
    LONG given = size;
    if (!fn(&n[0], NULL, reinterpret_cast<PDEVMODEW>(buf.data()), &given, CDM_DRIVER_DEFAULT)) return false;
    const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(buf.data());
    if ((size_t)dm->dmSize + dm->dmDriverExtra > buf.size()) return false;
    std::string copy;
    if (!SplCopyDevmode(dm, &copy)) return false;
    *devmode = SplCheckedDevmode(copy);
    return !devmode->empty();
}

void SplUpgradePrinters(const std::vector<std::u16string>& printers, const std::u16string& oldDir)
{
    for (const std::u16string& name : printers) {
        HANDLE h = OpenForCall(name.c_str(), PRINTER_READ);
        if (!h) continue;
        auto fn = ConfigProc<PFN_DrvUpgradePrinter>(h, "DrvUpgradePrinter", FALSE);
        ClosePrinter(h);
        if (!fn) continue;
        std::u16string n = name, dir = oldDir;
        DRIVER_UPGRADE_INFO_1 info = {&n[0], &dir[0]};
        fn(1, reinterpret_cast<LPBYTE>(&info));
    }
}

namespace {
// The driver's document-sheet callback for the sheet running on this thread.
thread_local PFN_DrvDocumentPropertySheets t_sheetFn;
LONG CALLBACK DocumentSheetTrampoline(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    return t_sheetFn ? static_cast<LONG>(t_sheetFn(info, lParam)) : -1;
}
}

PLAT_EXPORT LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                            PDEVMODEW pDevModeInput, DWORD fMode)
{
    SplCount("DocumentPropertiesW");
    auto fn = ConfigProc<PFN_DrvDocumentPropertySheets>(hPrinter, "DrvDocumentPropertySheets");
    if (!fn) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    (void)hWnd;
    DOCUMENTPROPERTYHEADER h = {};
    h.cbSize = sizeof h;
    h.hPrinter = hPrinter;
    h.pszPrinterName = pDeviceName;
    h.pdmIn = pDevModeInput;
    h.pdmOut = pDevModeOutput;
    h.fMode = fMode;
    if (fMode == 0 || !pDevModeOutput) {
        h.fMode = 0;
        h.pdmOut = NULL;
        LONG_PTR r = fn(NULL, reinterpret_cast<LPARAM>(&h));
        return r > 0 ? static_cast<LONG>(h.cbOut) : -1;
    }
    if (fMode & DM_IN_PROMPT) {
        // The user sees the driver's document sheet in the frame an application's document
        // properties have ("<printer> Document Properties", OK, Cancel, Apply); the result the
        // driver passes up decides.
        t_sheetFn = fn;
        DWORD result = 0;
        LONG r = PlatUiOpenDriverSheet(hWnd, PLAT_UI_SHEET_DOCUMENT, pDeviceName, DocumentSheetTrampoline,
                                       reinterpret_cast<LPARAM>(&h), &result);
        t_sheetFn = nullptr;
        if (r < 0) return -1;
        return result > 0 ? 1 : 2;  // IDOK, IDCANCEL
    }
    LONG_PTR r = fn(NULL, reinterpret_cast<LPARAM>(&h));
    return r > 0 ? 1 : r == 0 ? 2 : -1;  // IDOK, IDCANCEL
}

PLAT_EXPORT int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                           const DEVMODEW* pDevMode)
{
    SplCount("DeviceCapabilitiesW");
    (void)pPort;
    if (!pDevice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HANDLE h = OpenForCall(pDevice, PRINTER_ACCESS_USE);
    if (!h) return -1;
    auto fn = ConfigProc<PFN_DrvDeviceCapabilities>(h, "DrvDeviceCapabilities");
    int r = -1;
    if (fn) {
        std::u16string device = pDevice;
        r = static_cast<int>(fn(h, &device[0], fwCapability, pOutput, const_cast<PDEVMODEW>(pDevMode)));
    } else {
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    ClosePrinter(h);
    return r;
}
