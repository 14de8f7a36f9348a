// The device lifecycle: a device is made for each device context of the queue (its driver
// context with the application's devmode merged in, the cached settings and the capability
// records), completed with the engine's device handle, handed a continued document when the
// application resets the context, and released with everything it holds.
#include "gr_device.h"
#include "gr_text.h"
#include "gr_draw.h"
#include "gr_brush.h"
#include <string.h>
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "install/inst_worker.h"
#include "session/devmode_merge.h"
#include "settings/items/items.h"
#include "settings/base/value_block.h"

#define PDEV_MERGE_FLAGS_CREATE 0x10008u
#define PDEV_VERSION_INFO_SIZE 276
// A devmode copy holds at least the public header up to its field bits.
#define PDEV_DEVMODE_HEADER_BYTES offsetof(DEVMODEW, dmFields)

#define PDEV_OUT_PAPER_AS_INPUT 1024

// A field put back from the new devmode: the item, or with `whole` the whole byte or word
// the item's bit lies in.
typedef struct _PdevPutBack {
    UINT16 item;
    BYTE whole;
} PdevPutBack;

static const PdevPutBack g_PageFields[] = {
    {ITEM_vdmExtPrintArea, 0}, {ITEM_dmOrientation, 0}, {ITEM_dmPaperSize, 0},
    {ITEM_dmCopies, 0},        {ITEM_vdmScaleH, 0},     {ITEM_vdmScaleV, 0},
};
// Put back only when the old devmode printed on the input paper (output paper 1024).
static const PdevPutBack g_OutputPaperFields[] = {
    {ITEM_vdmOutPaperSize, 0}, {ITEM_dmDefaultSource, 0}, {ITEM_dmMediaType, 0},
    {ITEM_vdmMediaType, 0},    {ITEM_vdmOutputTrayID, 0},
};
static const PdevPutBack g_QualityFields[] = {
    {ITEM_vdmImagePrint, 0},
    {ITEM_vdmColorProcess, 0},
    {ITEM_vdmExtOutputEMFSpool, 0},
    {ITEM_vdmColorMatching, 0},
    {ITEM_vdmColorMatchingMode, 0},
    {ITEM_vdmICMType, 0},
    {ITEM_vdmICMIntent, 0},
    {ITEM_vdmAdjustMode, 0},
    {ITEM_vdmAdjustObject, 0},
    {ITEM_vdmColorMode, 0},
    {ITEM_vdmCharBlack, 0},
    {ITEM_vdmAutoCorrectPhoto, 0},
    {ITEM_vdmDitherType, 0},
    {ITEM_vdmBrightness, 0},
    {ITEM_vdmContrast, 0},
    {ITEM_vdmSaturation, 0},
    {ITEM_vdmColorBalanceR, 0},
    {ITEM_vdmColorBalanceG, 0},
    {ITEM_vdmColorBalanceB, 0},
    {ITEM_vdmPlaneUseCMYKCyan, 1},
    {ITEM_vdmDstResolutionBoth, 0},
    {ITEM_vdmQualityFunc168Line, 1},
    {ITEM_vdmUseUserMacro, 0},
    {ITEM_vdmPrintMacro, 0},
    {ITEM_vdmBalanceMacro, 0},
    {ITEM_vdmUserPrintMacro, 0},
    {ITEM_vdmTTFont, 0},
    {ITEM_vdmResBorder, 0},
    {ITEM_vdmSmoothing, 0},
    {ITEM_vdmExtOutputprinterSide, 0},
    {ITEM_vdmCosmeticLine, 0},
    {ITEM_vdmFuncSelectTonerSave, 0},
    {ITEM_vdmTonerSave, 0},
    {ITEM_vdmTonerSaveDensityType, 0},
    {ITEM_vdmTonerSaveDensityText, 0},
    {ITEM_vdmTonerSaveDensityLine, 0},
    {ITEM_vdmTonerSaveDensityImage, 0},
};

// The job-credential items a raster successor takes over, in this order.
static const UINT16 g_JobCredentialItems[] = {
    ITEM_vdmUserCode,
    ITEM_vdmOwnerName,
    ITEM_vdmJOBPassword,
    ITEM_vdmUserID,
    ITEM_vdmDocumentName,
    ITEM_vdmTelNo,
    ITEM_vdmTelLine,
    ITEM_vdmStoredPassword,
    ITEM_wdmAuthenticationUserName,
    ITEM_wdmAuthenticationNetworkKey,
    ITEM_wdmAuthenticationPassword,
};

static BOOL CheckDevice(PDEV* device)
{
    if (PdevIsValid(device)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Bytes of a devmode copy: dmSize + dmDriverExtra.
static SIZE_T DevmodeBytes(const BYTE* copy)
{
    return (SIZE_T)VbGetU16(copy + offsetof(DEVMODEW, dmSize)) + VbGetU16(copy + offsetof(DEVMODEW, dmDriverExtra));
}

// ---- creation ------------------------------------------------------------------------------------

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                              ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                              HANDLE hDriver)
{
    PDEV* device = PdevCreateRecord(hDriver);
    if (!device) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    BOOL ok = FALSE;
    do {
        // A library that never saw its process attach has no module handle.
        device->driverModule = PdevGetDriverModule();
        if (!device->driverModule) {
            SetLastError(ERROR_DLL_INIT_FAILED);
            break;
        }
        // A printer whose set-up was cut short is set up whole first, or refused with the reason
        // in the last error: a job would go out from half a set-up (without its fonts).
        if (!InstCompleteHalfMadePrinter(hDriver)) break;
        device->context = CtxOpen(hDriver, hDriver, NULL, CTX_KIND_GRAPHICS_REQUEST);
        if (!device->context) break;
        if (!DmMerge(device->context, pdm, PDEV_MERGE_FLAGS_CREATE)) break;
        // A devmode too short to hold its own size fields is no devmode to keep.
        if (pdm && DevmodeBytes((const BYTE*)pdm) >= PDEV_DEVMODE_HEADER_BYTES) {
            SIZE_T bytes = DevmodeBytes((const BYTE*)pdm);
            device->devmodeCopy = (BYTE*)PdevAlloc(device->allocList, bytes);
            if (!device->devmodeCopy) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                break;
            }
            memcpy(device->devmodeCopy, pdm, bytes);
        }
        PdevReadSettings(device);
        device->clipCache = ClipCacheCreate(device);
        if (!device->clipCache) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            break;
        }
        if (!PdevFillGdiInfo(device, cjCaps, (GDIINFO*)pdevcaps)) break;
        if (!PdevFillDevInfo(device, cjDevInfo, pdi, PdevGdiPatternSize(device))) break;
        // The device names its fonts when the engine asks for them.
        if (pdi && cjDevInfo >= offsetof(DEVINFO, cFonts) + sizeof pdi->cFonts) pdi->cFonts = 0;
        if (phsurfPatterns && cPat) memset(phsurfPatterns, 0, (SIZE_T)cPat * sizeof(HSURF));
        device->osVersion.dwOSVersionInfoSize = PDEV_VERSION_INFO_SIZE;
        GetVersionExW(&device->osVersion);
        ok = TRUE;
    } while (0);
    if (!ok) {
        PdevFree(device);
        return NULL;
    }
    return (DHPDEV)device;
}

VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    PDEV* device = (PDEV*)dhpdev;
    if (!CheckDevice(device)) return;
    device->engineDevice = hdev;
}

VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev)
{
    PDEV* device = (PDEV*)dhpdev;
    if (!CheckDevice(device)) return;
    if (device->palette) EngDeletePalette(device->palette);
    device->palette = NULL;
    // A transform GDI has not deleted goes with its device.
    ColorReleaseTransform(device);
    ClipCacheFree(device, device->clipCache);
    device->clipCache = NULL;
    PdevFree(device);
}

// ---- hand-over on ResetDC -------------------------------------------------------------------------

// Copies the stored job-credential items from one context into another.
static void PdevCarryJobCredentials(DriverContext* from, DriverContext* to)
{
    for (UINT16 id : g_JobCredentialItems) {
        ItemDescriptor* source = ItemFindById(from, id);
        ItemDescriptor* target = ItemFindById(to, id);
        if (!source || !target) continue;
        ItemWriteStoredValue(to, target, ItemReadStoredValue(from, source));
    }
}

// The value of an item in a devmode block of at least the exchanged size.
static LONG_PTR BlockValue(BYTE* block, UINT16 id)
{
    return ItemReadBlockValue((SettingsValueBlock*)block, ItemFindById(NULL, id));
}

// Both devmodes agree in dmColor, dmPrintQuality and the duplex function bit. Both are value
// blocks of at least the exchanged size.
static BOOL PdevDevmodesAgree(const BYTE* a, const BYTE* b)
{
    if (VbGetU16(a + offsetof(DEVMODEW, dmColor)) != VbGetU16(b + offsetof(DEVMODEW, dmColor))) return FALSE;
    if (VbGetU16(a + offsetof(DEVMODEW, dmPrintQuality)) != VbGetU16(b + offsetof(DEVMODEW, dmPrintQuality))) return FALSE;
    return BlockValue((BYTE*)a, ITEM_vdmFuncSelectDuplex) == BlockValue((BYTE*)b, ITEM_vdmFuncSelectDuplex);
}

// Copies one field from `from` to `to` when it lies inside `limit` bytes of both.
static void PutBack(BYTE* to, BYTE* from, SIZE_T limit, const PdevPutBack* field)
{
    const ItemDescriptor* d = ItemFindById(NULL, field->item);
    if (!d) return;
    BYTE* target = ItemBlockValuePtr((SettingsValueBlock*)to, d);
    BYTE* source = ItemBlockValuePtr((SettingsValueBlock*)from, d);
    SIZE_T size = ITEM_SIZE(d->sizeType);
    if (!target || !source || (SIZE_T)(target - to) + size > limit) return;
    if (field->whole) memcpy(target, source, size);
    else ItemWriteBlockValue((SettingsValueBlock*)to, d, ItemReadBlockValue((SettingsValueBlock*)from, d));
}

static void PutBackAll(BYTE* to, BYTE* from, SIZE_T limit, const PdevPutBack* fields, SIZE_T count)
{
    for (SIZE_T i = 0; i < count; i++) PutBack(to, from, limit, &fields[i]);
}

INT32 PdevTakeOverDevmode(PDEV* newDevice, const BYTE* oldCopy)
{
    BYTE* newCopy = newDevice->devmodeCopy;
    if (!oldCopy || !newCopy) return 0;
    // (Copies are made only of devmodes that hold their size fields.)
    SIZE_T oldBytes = DevmodeBytes(oldCopy), newBytes = DevmodeBytes(newCopy);
    // Both copies are read as value blocks of at least the exchanged size, zero behind their
    // own bytes, whichever of them is the longer.
    SIZE_T size = oldBytes > newBytes ? oldBytes : newBytes;
    if (size < VB_EXCHANGE_SIZE) size = VB_EXCHANGE_SIZE;
    BYTE* scratch = (BYTE*)GlobalAlloc(GPTR, size);
    BYTE* result = (BYTE*)GlobalAlloc(GPTR, size);
    INT32 taken = 0;
    if (scratch && result) {
        memcpy(scratch, newCopy, newBytes);
        memcpy(result, oldCopy, oldBytes);
        if (PdevDevmodesAgree(result, scratch)) {
            // The old document settings with the new page-level fields, within both devmodes.
            SIZE_T limit = oldBytes < newBytes ? oldBytes : newBytes;
            BOOL outputPaperToo = BlockValue(result, ITEM_vdmOutPaperSize) == PDEV_OUT_PAPER_AS_INPUT;
            PutBackAll(result, scratch, limit, g_PageFields, sizeof g_PageFields / sizeof g_PageFields[0]);
            if (outputPaperToo)
                PutBackAll(result, scratch, limit, g_OutputPaperFields,
                           sizeof g_OutputPaperFields / sizeof g_OutputPaperFields[0]);
            PutBackAll(result, scratch, limit, g_QualityFields, sizeof g_QualityFields / sizeof g_QualityFields[0]);
            BYTE* target = newCopy;
            if (oldBytes > newBytes) target = (BYTE*)PdevAlloc(newDevice->allocList, oldBytes);
            if (target) {
                memcpy(target, result, oldBytes);
                if (target != newCopy) {
                    PdevFreeBlock(newDevice->allocList, newCopy);
                    newDevice->devmodeCopy = target;
                }
                taken = 1;
            }
        }
    }
    if (scratch) GlobalFree(scratch);
    if (result) GlobalFree(result);
    return taken;
}

BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew)
{
    PDEV* oldDevice = (PDEV*)dhpdevOld;
    PDEV* newDevice = (PDEV*)dhpdevNew;
    if (!PdevIsValid(oldDevice) || !PdevIsValid(newDevice)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(oldDevice->stateFlags & PDEV_STATE_DOC_STARTED)) return TRUE;

    newDevice->pageCount = oldDevice->pageCount;
    // The glyphs the old device sent are forgotten; the new one continues the generations.
    GlyphCacheClear(oldDevice);
    newDevice->glyphGeneration = oldDevice->glyphGeneration;
    oldDevice->stateFlags |= PDEV_STATE_CONTINUED;
    newDevice->stateFlags |= PDEV_STATE_CONTINUED | PDEV_STATE_DOC_STARTED;
    newDevice->jobId = oldDevice->jobId;

    // What the old device has collected goes out first; then the open channel changes hands,
    // and only the new device writes to it from now on.
    if (!CmdBufFlush(&oldDevice->writer)) return FALSE;
    CommandWriter* from = &oldDevice->writer;
    CommandWriter* to = &newDevice->writer;
    CmdWriterBindOutput(to, from->outputModule, from->spoolHandle, from->writeFunction);
    to->pending = from->pending;
    to->recordCount = from->recordCount;
    CmdWriterBindOutput(from, NULL, NULL, NULL);

    // The filter chain changes hands the same way.
    newDevice->filterListInUse = oldDevice->filterListInUse;
    newDevice->filterChain = oldDevice->filterChain;
    newDevice->filterTable = oldDevice->filterTable;
    newDevice->filterGetInterface = oldDevice->filterGetInterface;
    newDevice->filterDisposeInterface = oldDevice->filterDisposeInterface;
    oldDevice->filterChain = NULL;
    oldDevice->filterTable = NULL;
    oldDevice->filterGetInterface = oldDevice->filterDisposeInterface = NULL;
    // So does the colour transform with its profile.
    newDevice->colorTransform = oldDevice->colorTransform;
    newDevice->colorProfile = oldDevice->colorProfile;
    oldDevice->colorTransform = NULL;
    oldDevice->colorProfile = NULL;
    if (oldDevice->documentName && oldDevice->documentNameLength > 0) {
        SIZE_T bytes = (SIZE_T)oldDevice->documentNameLength;
        BYTE* name = (BYTE*)PdevAlloc(newDevice->allocList, bytes + 2);
        if (name) {
            memcpy(name, oldDevice->documentName, bytes);
            name[bytes] = name[bytes + 1] = 0;
            if (newDevice->documentName) PdevFreeBlock(newDevice->allocList, newDevice->documentName);
            newDevice->documentName = name;
            newDevice->documentNameLength = oldDevice->documentNameLength;
        }
    }

    if (newDevice->rasterMode) PdevCarryJobCredentials(oldDevice->context, newDevice->context);

    newDevice->takeOver = oldDevice->takeOver;
    if (newDevice->takeOver && PdevTakeOverDevmode(newDevice, oldDevice->devmodeCopy)) {
        newDevice->rawPassThrough = oldDevice->rawPassThrough;
        newDevice->printMethod = oldDevice->printMethod;
    }
    return TRUE;
}
