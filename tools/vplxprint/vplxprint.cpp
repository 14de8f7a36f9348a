// vplxprint: prints N blank pages on a printer of the machine root through vplxgr.dll, calling
// the driver the way GDI does for a print job: the library loaded by name, DrvEnableDriver and
// the hook table, an engine device with DrvEnablePDEV (the printer's default devmode) and
// DrvCompletePDEV, the surface, DrvStartDoc, a DrvStartPage/DrvSendPage pair per page,
// DrvEndDoc, and the device released. The spooler job is made first, as GDI's StartDoc does;
// the output library writes the job's bytes into the spool folder, and the tool names the file.
#include <windows.h>
#include <winspool.h>
#include <winddi.h>
#include <vplxeng.h>
#include <vplxplat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

typedef std::u16string WStr;

static WStr Wide(const char* s)
{
    WStr w;
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, NULL, 0);
    if (n > 0) {
        w.resize((size_t)n);
        MultiByteToWideChar(CP_UTF8, 0, s, -1, &w[0], n);
        w.resize((size_t)n - 1);
    }
    return w;
}

static std::string Utf8(LPCWSTR s)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? (size_t)n : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s, -1, &out[0], n, NULL, NULL);
    out.resize(strlen(out.c_str()));
    return out;
}

template <class F, class P>
static F As(P p)
{
    return (F)(void (*)(void))p;
}

static PFN Hook(const DRVENABLEDATA& data, ULONG index)
{
    for (ULONG i = 0; i < data.c; i++)
        if (data.pdrvfn[i].iFunc == index) return data.pdrvfn[i].pfn;
    return NULL;
}

static int Fail(const char* what)
{
    fprintf(stderr, "vplxprint: %s failed (error %u)\n", what, (unsigned)GetLastError());
    return 1;
}

// The output library is one of the driver's files: when the printer's driver directory lacks
// it, the built one is installed there.
static void InstallOutputLibrary(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterDriverW(printer, NULL, 2, NULL, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return;
    std::vector<BYTE> buf(needed);
    DRIVER_INFO_2W* info = (DRIVER_INFO_2W*)buf.data();
    if (!GetPrinterDriverW(printer, NULL, 2, buf.data(), needed, &needed) || !info->pDriverPath) return;
    WStr dir = info->pDriverPath;
    size_t cut = dir.rfind(u'\\');
    if (cut == WStr::npos) return;
    dir.resize(cut);
    WStr file = dir + u"\\VX95C124.DLL";
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    PlatImportHostFiles(VPLX_DRIVER_FILES_DIR, dir.c_str(), NULL, 0);
}

int main(int argc, char** argv)
{
    const char* printerName = "VPLX Sample";
    const char* docName = "vplxprint";
    int pages = 1;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--root") && i + 1 < argc) {
            if (!PlatSetRootDir(argv[++i])) {
                fprintf(stderr, "vplxprint: cannot use the machine root %s\n", argv[i]);
                return 1;
            }
        } else if (!strcmp(argv[i], "--printer") && i + 1 < argc) printerName = argv[++i];
        else if (!strcmp(argv[i], "--pages") && i + 1 < argc) pages = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--name") && i + 1 < argc) docName = argv[++i];
        else {
            puts("usage: vplxprint [--root DIR] [--printer NAME] [--pages N] [--name DOCUMENT]\n"
                 "  prints N blank pages (default 1) on the printer (default \"VPLX Sample\") through vplxgr.dll");
            return 2;
        }
    }
    if (pages < 0 || pages > 10000) pages = 1;
    WStr printer = Wide(printerName), doc = Wide(docName);

    HANDLE h = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(&printer[0], &h, &defaults)) return Fail("OpenPrinterW");
    InstallOutputLibrary(h);

    // The printer's default devmode, as GDI hands it to the driver when the application gives
    // none.
    std::vector<BYTE> pi2;
    DWORD needed = 0;
    GetPrinterW(h, 2, NULL, 0, &needed);
    pi2.resize(needed ? needed : 1);
    DEVMODEW* devmode = NULL;
    if (needed && GetPrinterW(h, 2, pi2.data(), needed, &needed)) devmode = ((PRINTER_INFO_2W*)pi2.data())->pDevMode;

    DOC_INFO_1W info = {&doc[0], NULL, NULL};
    DWORD job = StartDocPrinterW(h, 1, (LPBYTE)&info);
    if (!job) return Fail("StartDocPrinterW");

    int rc = 1;
    HMODULE module = LoadLibraryW(u"vplxgr.dll");
    if (!module) return Fail("LoadLibraryW(vplxgr.dll)");
    DRVENABLEDATA data = {};
    auto enableDriver = As<PFN_DrvEnableDriver>(GetProcAddress(module, "DrvEnableDriver"));
    auto disableDriver = As<PFN_DrvDisableDriver>(GetProcAddress(module, "DrvDisableDriver"));
    if (!enableDriver || !enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof data, &data)) return Fail("DrvEnableDriver");
    auto enablePdev = As<PFN_DrvEnablePDEV>(Hook(data, INDEX_DrvEnablePDEV));
    auto completePdev = As<PFN_DrvCompletePDEV>(Hook(data, INDEX_DrvCompletePDEV));
    auto disablePdev = As<PFN_DrvDisablePDEV>(Hook(data, INDEX_DrvDisablePDEV));
    auto enableSurface = As<PFN_DrvEnableSurface>(Hook(data, INDEX_DrvEnableSurface));
    auto disableSurface = As<PFN_DrvDisableSurface>(Hook(data, INDEX_DrvDisableSurface));
    auto startDoc = As<PFN_DrvStartDoc>(Hook(data, INDEX_DrvStartDoc));
    auto startPage = As<PFN_DrvStartPage>(Hook(data, INDEX_DrvStartPage));
    auto sendPage = As<PFN_DrvSendPage>(Hook(data, INDEX_DrvSendPage));
    auto endDoc = As<PFN_DrvEndDoc>(Hook(data, INDEX_DrvEndDoc));
    if (!enablePdev || !completePdev || !disablePdev || !enableSurface || !disableSurface || !startDoc || !startPage ||
        !sendPage || !endDoc)
        return Fail("the hook table");

    HDEV hdev = PlatEngCreateDevice();
    GDIINFO gdi;
    DEVINFO devinfo;
    HSURF patterns[6];
    DHPDEV dhpdev = enablePdev(devmode, NULL, 6, patterns, sizeof gdi, (ULONG*)&gdi, sizeof devinfo, &devinfo, hdev,
                               &printer[0], h);
    if (!dhpdev) {
        Fail("DrvEnablePDEV");
    } else {
        PlatEngSetDevicePdev(hdev, dhpdev);
        completePdev(dhpdev, hdev);
        HSURF surface = enableSurface(dhpdev);
        SURFOBJ* so = surface ? EngLockSurface(surface) : NULL;
        if (!so) {
            Fail("DrvEnableSurface");
        } else {
            if (!startDoc(so, &doc[0], job)) {
                Fail("DrvStartDoc");
            } else {
                rc = 0;
                for (int p = 0; p < pages && rc == 0; p++) {
                    if (!startPage(so)) rc = Fail("DrvStartPage");
                    else if (!sendPage(so)) rc = Fail("DrvSendPage");
                }
                endDoc(so, 0);
            }
            EngUnlockSurface(so);
            disableSurface(dhpdev);
        }
        disablePdev(dhpdev);
    }
    PlatEngDeleteDevice(hdev);
    if (disableDriver) disableDriver();
    FreeLibrary(module);
    EndDocPrinter(h);
    ClosePrinter(h);

    WCHAR system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    char name[64];
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05u.PRN", (unsigned)job);
    WStr file = WStr(system) + Wide(name);
    char host[1024];
    if (!PlatMapPathToHost(file.c_str(), host, sizeof host)) host[0] = 0;
    if (rc == 0)
        printf("job %u: %d page%s printed to %s\n  (%s)\n", (unsigned)job, pages, pages == 1 ? "" : "s",
               Utf8(file.c_str()).c_str(), host);
    return rc;
}
