// The spooler's calls into a printer's configuration library (the driver's printer interface,
// pConfigFile): the printer events when a printer or a connection is added or deleted, the
// driver upgrade of the printers of a driver installed again, and the client calls
// DocumentPropertiesW and DeviceCapabilitiesW that the interface answers.
//
// A configuration library stays loaded once the process has loaded it, as the spooler keeps
// its drivers' libraries: the caches of the driver inside stay warm between calls. A driver
// whose library cannot be loaded, or lacks an entry point, is called for nothing.
#include "internal.h"
#include "spooler_internal.h"
#include <winddiui.h>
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
    if (!besidePrograms || !driver || !driver->pDataFile ||
        GetFileAttributesW(driver->pDataFile) == INVALID_FILE_ATTRIBUTES)
        return NULL;
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return *base ? LoadLibraryW(base) : NULL;
}

namespace {
std::mutex& g_configLock = *new std::mutex;
// Host path of a loaded configuration library and its module.
std::vector<std::pair<std::string, HMODULE>>& g_configs = *new std::vector<std::pair<std::string, HMODULE>>;

// The configuration library of a printer's driver, loaded on first use; NULL when the driver
// names none or it does not load.
HMODULE ConfigOf(HANDLE printer, BOOL besidePrograms)
{
    DWORD need = 0;
    GetPrinterDriverW(printer, NULL, 2, NULL, 0, &need);
    if (need < sizeof(DRIVER_INFO_2W)) return NULL;
    std::vector<BYTE> buf(need);
    if (!GetPrinterDriverW(printer, NULL, 2, buf.data(), need, &need)) return NULL;
    const DRIVER_INFO_2W* d = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
    std::string host;
    if (!d->pConfigFile || !PlatMapPath(d->pConfigFile, host)) return NULL;
    if (!besidePrograms && GetFileAttributesW(d->pConfigFile) == INVALID_FILE_ATTRIBUTES) return NULL;
    std::lock_guard<std::mutex> lock(g_configLock);
    for (auto& c : g_configs)
        if (c.first == host) return c.second;
    DWORD keep = GetLastError();
    HMODULE m = SplLoadDriverFile(d, d->pConfigFile, besidePrograms);
    SetLastError(keep);
    if (!m) return NULL;
    g_configs.emplace_back(host, m);
    return m;
}

template <class F>
F ConfigProc(HANDLE printer, const char* name, BOOL besidePrograms = TRUE)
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
