// The pages of a print job as GDI drives a printer graphics library (see gdi_job.h).
#include "gdi_job.h"
#include "tool_args.h"
#include <vplxeng.h>
#include <stdio.h>
#include <string>

namespace {
template <class F, class P> F As(P p) { return (F)(void (*)(void))p; }

// An engine function as an entry of a hook table.
template <class F> PFN Engine(F f) { return (PFN)(void (*)(void))f; }

PFN Hook(const DRVENABLEDATA& data, ULONG index)
{
    for (ULONG i = 0; i < data.c; i++)
        if (data.pdrvfn[i].iFunc == index) return data.pdrvfn[i].pfn;
    return NULL;
}

// The drawing functions of the script player: the driver's hook where the surface is hooked
// for the call, the engine's function otherwise, as GDI chooses.
void ChooseDrawing(const DRVENABLEDATA& data, FLONG hooks, ScriptTarget* t)
{
    auto pick = [&](FLONG hook, ULONG index, PFN engine) {
        PFN driver = (hooks & hook) ? Hook(data, index) : NULL;
        return driver ? driver : engine;
    };
    t->strokePath = As<PFN_DrvStrokePath>(pick(HOOK_STROKEPATH, INDEX_DrvStrokePath, Engine(EngStrokePath)));
    t->fillPath = As<PFN_DrvFillPath>(pick(HOOK_FILLPATH, INDEX_DrvFillPath, Engine(EngFillPath)));
    t->strokeAndFillPath = As<PFN_DrvStrokeAndFillPath>(
        pick(HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath, Engine(EngStrokeAndFillPath)));
    t->bitBlt = As<PFN_DrvBitBlt>(pick(HOOK_BITBLT, INDEX_DrvBitBlt, Engine(EngBitBlt)));
    t->stretchBltROP = As<PFN_DrvStretchBltROP>(pick(HOOK_STRETCHBLTROP, INDEX_DrvStretchBltROP, Engine(EngStretchBltROP)));
    t->textOut = As<PFN_DrvTextOut>(pick(HOOK_TEXTOUT, INDEX_DrvTextOut, Engine(EngTextOut)));
}

int PlayPage(const GdiJob& job, int page, const ScriptTarget& target, const char* where)
{
    std::string why;
    if (!job.program || ScriptPlayPage(*job.program, page, target, &why)) return 0;
    fprintf(stderr, "%s: page %d%s: %s\n", job.tool, page + 1, where, why.c_str());
    return TOOL_EXIT_FAILED;
}

// One page on a banding surface: the page drawn into each band the driver asks for, each band
// handed back with DrvNextBand; the exit code.
int PrintBands(const GdiJob& job, PFN_DrvStartBanding startBanding, PFN_DrvNextBand nextBand, SURFOBJ* so, int page,
               const ScriptTarget& target)
{
    POINTL origin = {0, 0};
    if (!startBanding(so, &origin)) return job.fail(job.context, "DrvStartBanding");
    for (;;) {
        ScriptTarget band = target;
        band.band = TRUE;
        band.origin = origin;
        std::string where = ", the band at " + std::to_string((long)origin.y);
        if (int rc = PlayPage(job, page, band, where.c_str())) return rc;
        POINTL last = origin;
        if (!nextBand(so, &origin)) return job.fail(job.context, "DrvNextBand");
        if (origin.x == -1 && origin.y == -1) return 0;
        if (origin.y <= last.y && origin.x <= last.x) {
            fprintf(stderr, "%s: page %d: DrvNextBand handed back a band at or before the last one\n", job.tool, page + 1);
            return TOOL_EXIT_FAILED;
        }
    }
}
}  // namespace

int GdiJobPrintPages(const GdiJob& job)
{
    int rc = TOOL_EXIT_FAILED;
    DRVENABLEDATA data = {};
    auto enableDriver = As<PFN_DrvEnableDriver>(GetProcAddress(job.module, "DrvEnableDriver"));
    auto disableDriver = As<PFN_DrvDisableDriver>(GetProcAddress(job.module, "DrvDisableDriver"));
    if (!enableDriver || !enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof data, &data))
        return job.fail(job.context, "DrvEnableDriver");
    auto enablePdev = As<PFN_DrvEnablePDEV>(Hook(data, INDEX_DrvEnablePDEV));
    auto completePdev = As<PFN_DrvCompletePDEV>(Hook(data, INDEX_DrvCompletePDEV));
    auto disablePdev = As<PFN_DrvDisablePDEV>(Hook(data, INDEX_DrvDisablePDEV));
    auto enableSurface = As<PFN_DrvEnableSurface>(Hook(data, INDEX_DrvEnableSurface));
    auto disableSurface = As<PFN_DrvDisableSurface>(Hook(data, INDEX_DrvDisableSurface));
    auto startDoc = As<PFN_DrvStartDoc>(Hook(data, INDEX_DrvStartDoc));
    auto startPage = As<PFN_DrvStartPage>(Hook(data, INDEX_DrvStartPage));
    auto sendPage = As<PFN_DrvSendPage>(Hook(data, INDEX_DrvSendPage));
    auto endDoc = As<PFN_DrvEndDoc>(Hook(data, INDEX_DrvEndDoc));
    auto startBanding = As<PFN_DrvStartBanding>(Hook(data, INDEX_DrvStartBanding));
    auto nextBand = As<PFN_DrvNextBand>(Hook(data, INDEX_DrvNextBand));
    if (!enablePdev || !completePdev || !disablePdev || !enableSurface || !disableSurface || !startDoc || !startPage ||
        !sendPage || !endDoc) {
        rc = job.fail(job.context, "the hook table");
        if (disableDriver) disableDriver();
        return rc;
    }

    HDEV hdev = PlatEngCreateDevice();
    // The engine asks the driver to realize brushes through its hook table.
    PlatEngSetDeviceHooks(hdev, data.pdrvfn, data.c);
    ScriptTarget target = {};
    target.hdev = hdev;
    GDIINFO gdi = {};
    DEVINFO devinfo = {};
    HSURF patterns[HS_DDI_MAX] = {};
    DHPDEV dhpdev = enablePdev(job.devmode, NULL, HS_DDI_MAX, patterns, sizeof gdi, (ULONG*)&gdi, sizeof devinfo, &devinfo,
                               hdev, job.printerName, job.printer);
    if (!dhpdev) {
        job.fail(job.context, "DrvEnablePDEV");
    } else {
        PlatEngSetDevicePdev(hdev, dhpdev);
        completePdev(dhpdev, hdev);
        HSURF surface = enableSurface(dhpdev);
        SURFOBJ* so = surface ? EngLockSurface(surface) : NULL;
        PLAT_ENG_SURFACE_INFO info = {};
        if (so) PlatEngGetSurfaceInfo(surface, &info);
        // The page's size: on a banding surface the bitmap is one band of it.
        SIZEL pageSize = {(LONG)gdi.ulHorzRes, (LONG)gdi.ulVertRes};
        if (!so) {
            job.fail(job.context, "DrvEnableSurface");
        } else if (info.banding && (!startBanding || !nextBand)) {
            job.fail(job.context, "the banding hooks of the hook table");
        } else {
            if (job.device) job.device(job.context, gdi, devinfo, so, info.banding);
            ChooseDrawing(data, info.hooks, &target);
            if (!startDoc(so, job.document, job.job)) {
                job.fail(job.context, "DrvStartDoc");
            } else {
                rc = 0;
                target.surface = so;
                for (int p = 0; p < job.pages && rc == 0; p++) {
                    if (!startPage(so)) rc = job.fail(job.context, "DrvStartPage");
                    else if (info.banding) rc = PrintBands(job, startBanding, nextBand, so, p, target);
                    else if ((rc = PlayPage(job, p, target, "")) != 0) {
                    } else if (!sendPage(so)) rc = job.fail(job.context, "DrvSendPage");
                    if (rc == 0 && job.pageDone) rc = job.pageDone(job.context, p, pageSize);
                }
                endDoc(so, rc == 0 ? 0 : ED_ABORTDOC);
            }
            EngUnlockSurface(so);
            disableSurface(dhpdev);
        }
        disablePdev(dhpdev);
    }
    PlatEngDeleteDevice(hdev);
    if (disableDriver) disableDriver();
    return rc;
}
