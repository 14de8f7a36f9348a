// A print job through the graphics library as GDI drives it (see probe_job.h).
#include "probe_job.h"
#include <winspool.h>
#include <winddi.h>
#include <vplxeng.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "probe_install.h"
#include "tool_files.h"
#ifdef _WIN32
#include "draw_probe_engine.h"
#else
#include <vplxplat.h>
#endif

const SYSTEMTIME kProbeClock = {2026, 6, 3, 17, 9, 30, 15, 0};

namespace {
bool verboseJob = true;

void Say(const char* format, ...)
{
    if (!verboseJob) return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

template <class F>
F As(PFN p)
{
    return (F)(void (*)(void))p;
}

PFN Hook(const DRVENABLEDATA& data, ULONG index)
{
    for (ULONG i = 0; i < data.c; i++)
        if (data.pdrvfn[i].iFunc == index) return data.pdrvfn[i].pfn;
    return NULL;
}

// What the device told GDI of itself.
void PrintDevice(const GDIINFO& g, const DEVINFO& d)
{
    Say("GDIINFO: version 0x%x technology %u size %d x %d res %u x %u bits %u planes %u colours %u"
        " dpi %u x %u text caps 0x%x pattern %u format %u offset %d,%d paper %d x %d\n",
        (unsigned)g.ulVersion, (unsigned)g.ulTechnology, (int)g.ulHorzSize, (int)g.ulVertSize, (unsigned)g.ulHorzRes,
        (unsigned)g.ulVertRes, (unsigned)g.cBitsPixel, (unsigned)g.cPlanes, (unsigned)g.ulNumColors,
        (unsigned)g.ulLogPixelsX, (unsigned)g.ulLogPixelsY, (unsigned)g.flTextCaps, (unsigned)g.ulHTPatternSize,
        (unsigned)g.ulHTOutputFormat, (int)g.ptlPhysOffset.x, (int)g.ptlPhysOffset.y, (int)g.szlPhysSize.cx,
        (int)g.szlPhysSize.cy);
    Say("DEVINFO: caps 0x%x fonts %u dither %d x %d format %u default font height %d charset %u\n",
        (unsigned)d.flGraphicsCaps, (unsigned)d.cFonts, (int)d.cxDither, (int)d.cyDither, (unsigned)d.iDitherFormat,
        (int)d.lfDefaultFont.lfHeight, (unsigned)d.lfDefaultFont.lfCharSet);
}

// The device's pages through the hooks; 0 when every call succeeded.
int PrintPages(HMODULE module, HANDLE printer, DEVMODEW* devmode, DWORD job, const ScriptProgram& program,
               const char16_t* document)
{
    DRVENABLEDATA data = {};
    auto enableDriver = As<PFN_DrvEnableDriver>((PFN)GetProcAddress(module, "DrvEnableDriver"));
    auto disableDriver = As<PFN_DrvDisableDriver>((PFN)GetProcAddress(module, "DrvDisableDriver"));
    if (!enableDriver || !disableDriver || !enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof data, &data)) {
        printf("DrvEnableDriver failed: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    Say("DrvEnableDriver: version 0x%x, %u hooks\n", (unsigned)data.iDriverVersion, (unsigned)data.c);
    auto enablePdev = As<PFN_DrvEnablePDEV>(Hook(data, INDEX_DrvEnablePDEV));
    auto completePdev = As<PFN_DrvCompletePDEV>(Hook(data, INDEX_DrvCompletePDEV));
    auto disablePdev = As<PFN_DrvDisablePDEV>(Hook(data, INDEX_DrvDisablePDEV));
    auto enableSurface = As<PFN_DrvEnableSurface>(Hook(data, INDEX_DrvEnableSurface));
    auto disableSurface = As<PFN_DrvDisableSurface>(Hook(data, INDEX_DrvDisableSurface));
    auto startDoc = As<PFN_DrvStartDoc>(Hook(data, INDEX_DrvStartDoc));
    auto startPage = As<PFN_DrvStartPage>(Hook(data, INDEX_DrvStartPage));
    auto sendPage = As<PFN_DrvSendPage>(Hook(data, INDEX_DrvSendPage));
    auto endDoc = As<PFN_DrvEndDoc>(Hook(data, INDEX_DrvEndDoc));
    ScriptTarget target = {};
    target.strokePath = As<PFN_DrvStrokePath>(Hook(data, INDEX_DrvStrokePath));
    target.fillPath = As<PFN_DrvFillPath>(Hook(data, INDEX_DrvFillPath));
    target.strokeAndFillPath = As<PFN_DrvStrokeAndFillPath>(Hook(data, INDEX_DrvStrokeAndFillPath));
    target.bitBlt = As<PFN_DrvBitBlt>(Hook(data, INDEX_DrvBitBlt));
    target.stretchBltROP = As<PFN_DrvStretchBltROP>(Hook(data, INDEX_DrvStretchBltROP));
    target.textOut = As<PFN_DrvTextOut>(Hook(data, INDEX_DrvTextOut));
    if (!enablePdev || !completePdev || !disablePdev || !enableSurface || !disableSurface || !startDoc || !startPage ||
        !sendPage || !endDoc || !target.strokePath || !target.fillPath || !target.strokeAndFillPath || !target.bitBlt ||
        !target.stretchBltROP || !target.textOut) {
        printf("the hook table lacks a hook GDI calls\n");
        disableDriver();
        return 1;
    }

    int rc = 1;
    HDEV hdev = PlatEngCreateDevice();
    // The engine asks the driver to realize brushes through its hook table.
    PlatEngSetDeviceHooks(hdev, data.pdrvfn, data.c);
    target.hdev = hdev;
    GDIINFO gdi = {};
    DEVINFO devinfo = {};
    HSURF patterns[HS_DDI_MAX] = {};
    std::u16string printerName = kProbePrinterName;
    DHPDEV pdev = enablePdev(devmode, NULL, HS_DDI_MAX, patterns, sizeof gdi, (ULONG*)&gdi, sizeof devinfo, &devinfo,
                             hdev, &printerName[0], printer);
    if (!pdev) {
        printf("DrvEnablePDEV failed: error %u\n", (unsigned)GetLastError());
    } else {
        PrintDevice(gdi, devinfo);
        PlatEngSetDevicePdev(hdev, pdev);
        completePdev(pdev, hdev);
        HSURF surface = enableSurface(pdev);
        SURFOBJ* so = surface ? EngLockSurface(surface) : NULL;
        if (!so) {
            printf("DrvEnableSurface failed: error %u\n", (unsigned)GetLastError());
        } else {
            Say("surface: type %u format %u size %d x %d\n", (unsigned)so->iType, (unsigned)so->iBitmapFormat,
                (int)so->sizlBitmap.cx, (int)so->sizlBitmap.cy);
            std::u16string doc = document;
            if (!startDoc(so, &doc[0], job)) {
                printf("DrvStartDoc failed: error %u\n", (unsigned)GetLastError());
            } else {
                rc = 0;
                target.surface = so;
                for (int p = 0; p < program.pages && rc == 0; p++) {
                    std::string why;
                    if (!startPage(so)) {
                        printf("page %d: DrvStartPage failed: error %u\n", p + 1, (unsigned)GetLastError());
                        rc = 1;
                    } else if (!ScriptPlayPage(program, p, target, &why)) {
                        printf("page %d: %s\n", p + 1, why.c_str());
                        rc = 1;
                    } else if (!sendPage(so)) {
                        printf("page %d: DrvSendPage failed: error %u\n", p + 1, (unsigned)GetLastError());
                        rc = 1;
                    } else {
                        Say("page %d: printed\n", p + 1);
                    }
                }
                BOOL ended = endDoc(so, rc == 0 ? 0 : ED_ABORTDOC);
                Say("DrvEndDoc: %d\n", ended);
            }
            EngUnlockSurface(so);
            disableSurface(pdev);
        }
        disablePdev(pdev);
    }
    PlatEngDeleteDevice(hdev);
    disableDriver();
    return rc;
}

// The bytes of the job file the output library wrote for `job`, the file then removed; false
// when there is none.
bool TakeJobFile(DWORD job, std::vector<BYTE>* bytes)
{
    WCHAR dir[MAX_PATH];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (!n || n + 32 > MAX_PATH) return false;
    char name[40];
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05u.PRN", (unsigned)job);
    std::u16string path = dir;
    for (const char* c = name; *c; c++) path.push_back((char16_t)*c);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return false;
    bytes->clear();
    BYTE chunk[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(f, chunk, sizeof chunk, &got, NULL) != FALSE) && got) bytes->insert(bytes->end(), chunk, chunk + got);
    CloseHandle(f);
    DeleteFileW(path.c_str());
    return ok;
}
}  // namespace

bool ProbeLoadScript(const char* path, ScriptProgram* program, std::string* why)
{
    std::string text;
    std::string folder = path;
    size_t cut = folder.find_last_of("/\\");
    folder = cut == std::string::npos ? "." : folder.substr(0, cut);
    return ToolReadFile(path, 64u << 20, &text, why) && ScriptParse(text.data(), text.size(), program, why) &&
           ScriptLoadBitmaps(program, folder, why);
}

void ProbeHoldClock()
{
#ifndef _WIN32
    PlatSetTestLocalTime(&kProbeClock);
#endif
}

HMODULE ProbeLoadGraphicsLibrary(HANDLE printer)
{
    std::vector<BYTE> info = ProbeDriverInfo(printer, 2);
    if (info.empty()) {
        printf("GetPrinterDriverW level 2: error %u\n", (unsigned)GetLastError());
        return NULL;
    }
    const DRIVER_INFO_2W* d = (const DRIVER_INFO_2W*)info.data();
    HMODULE m = ProbeLoadDriverLibrary(d->pDriverPath);
    if (!m) {
        printf("the graphics library %s does not load: error %u\n", ProbeUtf8(ProbeBaseName(d->pDriverPath).c_str()).c_str(),
               (unsigned)GetLastError());
        return NULL;
    }
#ifdef _WIN32
    std::string missing;
    if (!DrawProbeSupplyEngine(m, &kProbeClock, &missing)) {
        printf("the graphics library imports engine services the probe does not give: %s\n", missing.c_str());
        FreeLibrary(m);
        return NULL;
    }
#endif
    return m;
}

std::vector<BYTE> ProbePrinterDevmode(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
    const DEVMODEW* dm = ((const PRINTER_INFO_2W*)info.data())->pDevMode;
    if (!dm) return {};
    return std::vector<BYTE>((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
}

int ProbePrintJob(HMODULE module, HANDLE printer, const DEVMODEW* devmode, const ScriptProgram& program,
                  const char16_t* document, bool verbose, std::vector<BYTE>* stream)
{
    verboseJob = verbose;
    std::u16string doc = document;
    DOC_INFO_1W info = {&doc[0], NULL, NULL};
    DWORD job = StartDocPrinterW(printer, 1, (LPBYTE)&info);
    if (!job) {
        printf("StartDocPrinterW failed: error %u\n", (unsigned)GetLastError());
        verboseJob = true;
        return 1;
    }
    // The driver may change the devmode it is given: each job gets its own copy.
    std::vector<BYTE> copy;
    if (devmode) copy.assign((const BYTE*)devmode, (const BYTE*)devmode + devmode->dmSize + devmode->dmDriverExtra);
    int rc = PrintPages(module, printer, copy.empty() ? NULL : (DEVMODEW*)copy.data(), job, program, document);
    if (!EndDocPrinter(printer)) {
        printf("EndDocPrinter failed: error %u\n", (unsigned)GetLastError());
        rc = 1;
    }
    if (!TakeJobFile(job, stream)) {
        printf("the output library wrote no job file: error %u\n", (unsigned)GetLastError());
        rc = 1;
    }
    verboseJob = true;
    return rc;
}
