// The drawing surface of a device and the banding of raster pages. A vector device has a
// device-managed surface on which the engine calls the drawing hooks; a raster device has an
// engine bitmap that holds one band of the page: the engine renders the page into it band by
// band, and each finished band goes to the printer as image records at its place on the page.
#include "gr_device.h"
#include "gr_draw.h"
#include <string.h>
#include "cmd_encoders.h"
#include "stream_records.h"

#define PDEV_BAND_BYTES 307200
#define PDEV_BAND_QUANTUM 32
#define PDEV_RASTER_HOOKS (HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT)
#define PDEV_VECTOR_HOOKS \
    (HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS)
#define PDEV_ROP_SRCCOPY 0xCC
#define PDEV_BAND_WHITE 0xFF

// ---- band services -------------------------------------------------------------------------------

static INT32 ResetClipRecord(PDEV* device) { return VecSelectClip(device, NULL) == -1 ? -1 : 0; }

static PdevBandServices g_BandServices;

PdevBandServices PdevSetBandServices(const PdevBandServices* services)
{
    PdevBandServices previous = g_BandServices;
    if (services) g_BandServices = *services;
    else memset(&g_BandServices, 0, sizeof g_BandServices);
    return previous;
}

static BOOL StartPage(SURFOBJ* so) { return (g_BandServices.startPage ? g_BandServices.startPage : DrvStartPage)(so); }

static BOOL SendPage(SURFOBJ* so) { return (g_BandServices.sendPage ? g_BandServices.sendPage : DrvSendPage)(so); }

static INT32 ResetClip(PDEV* d) { return (g_BandServices.resetClip ? g_BandServices.resetClip : ResetClipRecord)(d); }

static BOOL SetRop(PDEV* d, BYTE rop) { return (g_BandServices.setRop ? g_BandServices.setRop : DrawSetRop)(d, rop); }

static BOOL SendBand(PDEV* d, SURFOBJ* band, const POINTL* source, const RECTL* target)
{
    return (g_BandServices.sendBand ? g_BandServices.sendBand : BltSendBand)(d, band, source, target);
}

// ---- surfaces ------------------------------------------------------------------------------------

LONG PdevBandHeight(LONG pageWidth, LONG pageHeight)
{
    INT64 rowBytes = (((INT64)pageWidth + 31) / 32) * 4;
    if (rowBytes <= 0) return 0;
    INT64 height = (PDEV_BAND_BYTES / rowBytes) / PDEV_BAND_QUANTUM * PDEV_BAND_QUANTUM + PDEV_BAND_QUANTUM;
    return (LONG)(height > pageHeight ? pageHeight : height);
}

// Row bytes of a bitmap row of the format, dword-aligned.
static LONG SurfaceRowBytes(LONG width, ULONG format)
{
    INT64 bits = format == BMF_1BPP ? 1 : 24;
    INT64 bytes = ((INT64)width * bits + 31) / 32 * 4;
    return bytes > 0x7FFFFFFF ? 0 : (LONG)bytes;
}

static PDEV* SurfaceDevice(SURFOBJ* so)
{
    PDEV* device = so ? (PDEV*)so->dhpdev : NULL;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return device;
}

HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev)
{
    PDEV* device = (PDEV*)dhpdev;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (device->surface) {
        EngDeleteSurface(device->surface);
        device->surface = NULL;
    }
    HSURF surface;
    FLONG hooks;
    if (device->rasterMode) {
        LONG width = device->surfaceSize.cx, height = device->surfaceSize.cy;
        if (width <= 0 || height <= 0) return NULL;
        ULONG format = device->colorProcess == 1 && device->colorMode == 1 ? BMF_1BPP : BMF_24BPP;
        SIZEL band = {width, PdevBandHeight(width, height)};
        LONG rowBytes = SurfaceRowBytes(width, format);
        if (!rowBytes) return NULL;
        surface = (HSURF)EngCreateBitmap(band, rowBytes, format, BMF_TOPDOWN, NULL);
        if (!surface) return NULL;
        if (!EngMarkBandingSurface(surface)) {
            EngDeleteSurface(surface);
            return NULL;
        }
        hooks = PDEV_RASTER_HOOKS;
    } else {
        ULONG format = device->hiddenFunc30 && device->colorProcess == 1 && device->colorMode == 1 ? BMF_1BPP : BMF_24BPP;
        SIZEL size = {device->printableDots.width, device->printableDots.length};
        surface = EngCreateDeviceSurface((DHSURF)device, size, format);
        if (!surface) return NULL;
        hooks = PDEV_VECTOR_HOOKS | (device->hiddenFunc5 ? 0 : HOOK_STRETCHBLTROP);
    }
    if (!EngAssociateSurface(surface, device->engineDevice, hooks)) {
        EngDeleteSurface(surface);
        return NULL;
    }
    device->surface = surface;
    return surface;
}

VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev)
{
    PDEV* device = (PDEV*)dhpdev;
    if (!PdevIsValid(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    if (device->surface) EngDeleteSurface(device->surface);
    device->surface = NULL;
}

// ---- banding -------------------------------------------------------------------------------------

static void FillBandWhite(SURFOBJ* so)
{
    if (so->pvBits && so->cjBits) memset(so->pvBits, PDEV_BAND_WHITE, so->cjBits);
}

BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl)
{
    PDEV* device = SurfaceDevice(pso);
    if (!device || !pptl) {
        if (device) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A metafile-spooled job reaches banding without a page start of its own.
    if (device->emfSpool && !device->pageStarted) {
        if (!StartPage(pso)) return FALSE;
        device->pageStarted = 0;
    }
    device->bandOrigin.x = device->bandOrigin.y = 0;
    pptl->x = pptl->y = 0;
    device->bandCount = 0;
    if (ResetClip(device) == -1) return FALSE;
    if (!SetRop(device, PDEV_ROP_SRCCOPY)) return FALSE;
    FillBandWhite(pso);
    return TRUE;
}

BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl)
{
    PDEV* device = SurfaceDevice(pso);
    if (!device || !pptl) {
        if (device) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device->bandCount++;
    LONG bandWidth = pso->sizlBitmap.cx, bandHeight = pso->sizlBitmap.cy;
    POINTL origin = device->bandOrigin;
    RECTL target = {origin.x, origin.y, (LONG)((INT64)origin.x + bandWidth), (LONG)((INT64)origin.y + bandHeight)};
    // The band bitmap holds the band alone: the band's place on the page is its pixel (0, 0),
    // so the image's source is the whole bitmap from (0, 0), whichever band it is.
    POINTL source = {0, 0};
    if (!SendBand(device, pso, &source, &target)) return FALSE;
    FillBandWhite(pso);
    if (bandHeight <= 0 || (INT64)origin.y + bandHeight >= device->surfaceSize.cy) {
        pptl->x = pptl->y = -1;
        return SendPage(pso);
    }
    device->bandOrigin.y = origin.y + bandHeight;
    *pptl = device->bandOrigin;
    return TRUE;
}
