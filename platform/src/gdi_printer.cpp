// Printer device contexts: what GDI does for a DC on a printer. CreateDCW loads the printer's
// graphics driver (pDriverPath) and its configuration library (pConfigFile), tells the
// configuration library of the DC (DrvDocumentEvent before and after), and makes a device of
// the driver for the devmode with its surface; ExtEscape reaches the driver's DrvEscape;
// StartDocW, StartPage, EndPage, EndDoc and AbortDoc run a spooler job through the driver,
// the configuration library hearing each document and page start first. DeleteDC releases the
// device, both libraries and the printer.
#include "internal.h"
#include "gdi_internal.h"
#include "spooler_internal.h"
#include <vplxeng.h>
#include <winddi.h>
#include <winddiui.h>
#include <winspool.h>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
// Everything one printer DC owns. The members fill up step by step during creation, and each keeps
// its null or zero value until its step has succeeded, which is how Release knows what to undo.
struct PrinterDc {
    HANDLE printer = NULL;
    std::u16string name;
    HMODULE driver = NULL;
    HMODULE config = NULL;
    // The function table from DrvEnableDriver. A count of zero means the driver is not enabled, so
    // Hook finds nothing and Release does not call DrvDisableDriver.
    DRVENABLEDATA hooks = {};
    HDEV hdev = NULL;
    DHPDEV dhpdev = NULL;
    HSURF surface = NULL;
    SURFOBJ* so = NULL;
    std::vector<BYTE> devmode;
    // The spooler job, nonzero from a successful StartDocW until FinishDoc; it doubles as the flag
    // for an open document.
    DWORD job = 0;
    bool inPage = false;
    PFN_DrvDocumentEvent documentEvent = nullptr;
};

// Guards the map only, not the PrinterDc objects in it. Both objects live on the heap and are
// never destroyed, so they still exist while static destructors run at exit.
std::mutex& g_dcLock = *new std::mutex;
std::unordered_map<HDC, PrinterDc*>& g_dcs = *new std::unordered_map<HDC, PrinterDc*>;

// Looks up an export, giving null for a null module as well as for a missing name. The cast goes
// through void (*)(void), the generic function pointer type, since the real signature differs from
// the one GetProcAddress returns.
template <class F> F Proc(HMODULE m, const char* name)
{
    return m ? reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(GetProcAddress(m, name))) : nullptr;
}

// Searches the driver's table for a DDI index. Null means that the driver does not offer the
// function, so callers must test the result.
template <class F> F Hook(const PrinterDc* d, ULONG index)
{
    for (ULONG i = 0; i < d->hooks.c; i++)
        if (d->hooks.pdrvfn[i].iFunc == index)
            return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(d->hooks.pdrvfn[i].pfn));
    return nullptr;
}

// The pointer is used after the lock is dropped and stays valid only until GdiDeletePrinterDc runs
// for the same handle.
PrinterDc* Find(HDC hdc)
{
    std::lock_guard<std::mutex> lock(g_dcLock);
    auto it = g_dcs.find(hdc);
    return it == g_dcs.end() ? nullptr : it->second;
}

INT Event(PrinterDc* d, HDC hdc, INT event)
{
    return d->documentEvent ? d->documentEvent(d->printer, hdc, event, 0, NULL, 0, NULL) : DOCUMENTEVENT_UNSUPPORTED;
}

// Undoes creation in reverse order and accepts a PrinterDc at any stage of it. The surface goes
// before the PDEV, the PDEV before the driver, and each library is unloaded only after its last
// call. The printer handle is closed last because AbortPrinter still needs it.
void Release(PrinterDc* d)
{
    if (d->so) EngUnlockSurface(d->so);
    if (d->surface) {
        auto disableSurface = Hook<PFN_DrvDisableSurface>(d, INDEX_DrvDisableSurface);
        if (disableSurface) disableSurface(d->dhpdev);
    }
    if (d->dhpdev) {
        auto disablePdev = Hook<PFN_DrvDisablePDEV>(d, INDEX_DrvDisablePDEV);
        if (disablePdev) disablePdev(d->dhpdev);
    }
    if (d->hdev) PlatEngDeleteDevice(d->hdev);
    if (d->driver) {
        auto disableDriver = Proc<PFN_DrvDisableDriver>(d->driver, "DrvDisableDriver");
        if (disableDriver && d->hooks.c) disableDriver();
        FreeLibrary(d->driver);
    }
    if (d->config) FreeLibrary(d->config);
    if (d->job) AbortPrinter(d->printer);
    if (d->printer) ClosePrinter(d->printer);
    delete d;
}

// Asks for the size first, then fills a buffer of that size. The strings and the devmode in the
// result are pointers into the same buffer, so the vector must outlive every use of the structure.
bool Fetch(HANDLE h, DWORD level, bool driver, std::vector<BYTE>* out)
{
    DWORD need = 0;
    if (driver) GetPrinterDriverW(h, NULL, level, NULL, 0, &need);
    else GetPrinterW(h, level, NULL, 0, &need);
    if (!need) return false;
    out->assign(need, 0);
    return driver ? GetPrinterDriverW(h, NULL, level, out->data(), need, &need) != FALSE
                  : GetPrinterW(h, level, out->data(), need, &need) != FALSE;
}

// The driver, its device for the devmode and the surface; false with the last error set.
bool EnableDevice(PrinterDc* d, const DRIVER_INFO_2W* di)
{
    d->driver = SplLoadDriverFile(di, di->pDriverPath, TRUE);
    if (!d->driver) return false;
    auto enableDriver = Proc<PFN_DrvEnableDriver>(d->driver, "DrvEnableDriver");
    if (!enableDriver || !enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof d->hooks, &d->hooks)) {
        // Clears whatever the failed call left in the table, so that Release does not disable a
        // driver that was never enabled.
        d->hooks = {};
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return false;
    }
    auto enablePdev = Hook<PFN_DrvEnablePDEV>(d, INDEX_DrvEnablePDEV);
    auto completePdev = Hook<PFN_DrvCompletePDEV>(d, INDEX_DrvCompletePDEV);
    auto enableSurface = Hook<PFN_DrvEnableSurface>(d, INDEX_DrvEnableSurface);
    // These three hooks are the least a device needs; without any one of them creation stops
    // before a device exists.
    if (!enablePdev || !completePdev || !enableSurface) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    d->hdev = PlatEngCreateDevice();
    if (!d->hdev) return false;
    PlatEngSetDeviceHooks(d->hdev, d->hooks.pdrvfn, d->hooks.c);
    // The driver fills these three, but nothing reads them after the call.
    GDIINFO gdi;
    DEVINFO devinfo;
    HSURF patterns[HS_DDI_MAX];
    DEVMODEW* dm = d->devmode.empty() ? NULL : reinterpret_cast<DEVMODEW*>(d->devmode.data());
    d->dhpdev = enablePdev(dm, NULL, HS_DDI_MAX, patterns, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof devinfo,
                           &devinfo, d->hdev, &d->name[0], d->printer);
    if (!d->dhpdev) return false;
    PlatEngSetDevicePdev(d->hdev, d->dhpdev);
    // The driver learns the engine's device handle here, and the DDI requires that before it is
    // asked for a surface.
    completePdev(d->dhpdev, d->hdev);
    // Stored before locking, so that Release still disables the surface if the lock fails.
    d->surface = enableSurface(d->dhpdev);
    d->so = d->surface ? EngLockSurface(d->surface) : NULL;
    return d->so != NULL;
}
}

bool GdiIsPrinterDriverName(LPCWSTR driver) { return !driver || PlatWcsICmp(driver, u"WINSPOOL") == 0; }

HDC GdiCreatePrinterDc(LPCWSTR device, const DEVMODEW* dm)
{
    if (!device) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PrinterDc* d = new PrinterDc;
    d->name = device;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    std::vector<BYTE> pi2, di;
    if (!OpenPrinterW(&d->name[0], &d->printer, &defaults)) {
        d->printer = NULL;
        Release(d);
        return NULL;
    }
    if (!Fetch(d->printer, 2, false, &pi2) || !Fetch(d->printer, 2, true, &di)) {
        // Saved first, because the clean-up calls inside Release can change the last error.
        DWORD err = GetLastError();
        Release(d);
        SetLastError(err ? err : ERROR_INVALID_PRINTER_NAME);
        return NULL;
    }
    // The caller's devmode wins over the printer's default. If both are null, devmode stays empty
    // and the driver is handed NULL.
    const DEVMODEW* use = dm ? dm : reinterpret_cast<PRINTER_INFO_2W*>(pi2.data())->pDevMode;
    if (use) {
        // The driver's private data follows the public part, so both sizes count: dmSize 220 with
        // dmDriverExtra 100 copies 320 bytes.
        size_t size = static_cast<size_t>(use->dmSize) + use->dmDriverExtra;
        d->devmode.assign(reinterpret_cast<const BYTE*>(use), reinterpret_cast<const BYTE*>(use) + size);
    }
    const DRIVER_INFO_2W* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    d->config = SplLoadDriverFile(info, info->pConfigFile, TRUE);
    d->documentEvent = Proc<PFN_DrvDocumentEvent>(d->config, "DrvDocumentEvent");
    // The handle is the object's address, but it is recognised only through g_dcs and never cast
    // back.
    HDC hdc = reinterpret_cast<HDC>(d);
    Event(d, NULL, DOCUMENTEVENT_CREATEDCPRE);
    if (!EnableDevice(d, info)) {
        DWORD err = GetLastError();
        Release(d);
        SetLastError(err ? err : ERROR_INVALID_PARAMETER);
        return NULL;
    }
    {
        // Registered only once the device is complete, so Find never returns a half-built DC, yet
        // before the event below, so the configuration library can already use the handle. The
        // lock ends before that event, as the mutex is not recursive and a callback into ExtEscape
        // would lock it again.
        std::lock_guard<std::mutex> lock(g_dcLock);
        g_dcs[hdc] = d;
    }
    Event(d, hdc, DOCUMENTEVENT_CREATEDCPOST);
    return hdc;
}

// Returns false, with nothing changed, for a handle that is not a printer DC. The entry leaves the
// map first, so no later Find can return it.
bool GdiDeletePrinterDc(HDC hdc)
{
    PrinterDc* d;
    {
        std::lock_guard<std::mutex> lock(g_dcLock);
        auto it = g_dcs.find(hdc);
        if (it == g_dcs.end()) return false;
        d = it->second;
        g_dcs.erase(it);
    }
    Event(d, hdc, DOCUMENTEVENT_DELETEDC);
    // A document still open is aborted in the driver here. The job stays set, so that Release then
    // aborts it in the spooler too.
    if (d->job) {
        auto endDoc = Hook<PFN_DrvEndDoc>(d, INDEX_DrvEndDoc);
        if (endDoc) endDoc(d->so, ED_ABORTDOC);
    }
    Release(d);
    return true;
}

PLAT_EXPORT int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData)
{
    PrinterDc* d = Find(hdc);
    if (!d || cjInput < 0 || cjOutput < 0) {
        SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return d ? -1 : 0;
    }
    auto escape = Hook<PFN_DrvEscape>(d, INDEX_DrvEscape);
    // Zero tells the caller that the escape is not supported; -1 above is for negative sizes.
    if (!escape) return 0;
    ULONG r = escape(d->so, static_cast<ULONG>(iEscape), static_cast<ULONG>(cjInput), const_cast<LPSTR>(lpInData),
                     static_cast<ULONG>(cjOutput), lpOutData);
    return static_cast<int>(r);
}

PLAT_EXPORT int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi)
{
    PrinterDc* d = Find(hdc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    if (d->job) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    // The only event whose answer is checked: the configuration library can stop the document
    // before a spooler job exists.
    if (Event(d, hdc, DOCUMENTEVENT_STARTDOC) == DOCUMENTEVENT_FAILURE) return SP_ERROR;
    std::u16string doc = lpdi && lpdi->lpszDocName ? lpdi->lpszDocName : u"";
    DOC_INFO_1W info = {&doc[0], NULL, NULL};
    DWORD job = StartDocPrinterW(d->printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (!job) return SP_ERROR;
    auto startDoc = Hook<PFN_DrvStartDoc>(d, INDEX_DrvStartDoc);
    if (!startDoc || !startDoc(d->so, &doc[0], job)) {
        // The spooler job already exists when the driver refuses, so it must be dropped. d->job is
        // still zero, which leaves the DC ready for another StartDocW.
        AbortPrinter(d->printer);
        return SP_ERROR;
    }
    d->job = job;
    Event(d, hdc, DOCUMENTEVENT_STARTDOCPOST);
    return static_cast<int>(job);
}

PLAT_EXPORT int WINAPI StartPage(HDC hdc)
{
    PrinterDc* d = Find(hdc);
    // A page needs an open document and cannot be nested in another page.
    if (!d || !d->job || d->inPage) {
        SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    Event(d, hdc, DOCUMENTEVENT_STARTPAGE);
    auto startPage = Hook<PFN_DrvStartPage>(d, INDEX_DrvStartPage);
    if (!startPage || !startPage(d->so)) return SP_ERROR;
    d->inPage = true;
    return 1;
}

PLAT_EXPORT int WINAPI EndPage(HDC hdc)
{
    PrinterDc* d = Find(hdc);
    if (!d || !d->inPage) {
        SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    // Cleared before the driver is called, so a page that fails to send is still closed and
    // StartPage can be called again.
    d->inPage = false;
    auto sendPage = Hook<PFN_DrvSendPage>(d, INDEX_DrvSendPage);
    if (!sendPage || !sendPage(d->so)) return SP_ERROR;
    Event(d, hdc, DOCUMENTEVENT_ENDPAGE);
    return 1;
}

// Shared end of EndDoc and AbortDoc. The document counts as closed whatever the driver answers. A
// driver that fails, or has no DrvEndDoc, turns a normal end into an abort of the job and
// SP_ERROR, while a requested abort returns 1 in any case.
static int FinishDoc(HDC hdc, bool abort)
{
    PrinterDc* d = Find(hdc);
    if (!d || !d->job) {
        SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    Event(d, hdc, abort ? DOCUMENTEVENT_ABORTDOC : DOCUMENTEVENT_ENDDOC);
    auto endDoc = Hook<PFN_DrvEndDoc>(d, INDEX_DrvEndDoc);
    BOOL ok = endDoc ? endDoc(d->so, abort ? ED_ABORTDOC : 0) : FALSE;
    d->job = 0;
    d->inPage = false;
    if (abort || !ok) {
        AbortPrinter(d->printer);
        return abort ? 1 : SP_ERROR;
    }
    return EndDocPrinter(d->printer) ? 1 : SP_ERROR;
}

PLAT_EXPORT int WINAPI EndDoc(HDC hdc) { return FinishDoc(hdc, false); }
PLAT_EXPORT int WINAPI AbortDoc(HDC hdc) { return FinishDoc(hdc, true); }
