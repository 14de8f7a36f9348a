// The settings a device caches from its driver context at creation: resolution, colour and
// surface mode, paper geometry, the switches the drawing code reads, the direct-image rule,
// the driver directory (also put on PATH for the libraries loaded from it) and the
// metafile-spool rule of the 32-bit print host. The drawing code reads only these fields,
// never the settings model.
#include "gr_device.h"
#include "devcomm/plugin.h"
#include <string.h>
#include "rules/rule_lookup.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"

#define PDEV_DEFAULT_RESOLUTION 600
#define PDEV_MAX_DRIVER_PATH 240
#define PDEV_PATH_CHARS 4096

#define PDEV_NUP_KIND_POSTER 9
#define PDEV_FRONT_FUNC_HIDDEN15 0x80
#define PDEV_ENV_RAW_PASS_THROUGH 0x1

// The devmode value of an item. The device fields keep devmode values (dmColor 1 and 2,
// dmOrientation 1 and 2, ...), which for items with a value map differ from the
// description's option codes.
static LONG_PTR Setting(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// The paper code, paper and printable sizes in dots and 0.1 mm, and the printable offset.
static void PdevReadPaperGeometry(PDEV* device)
{
    DriverContext* ctx = device->context;
    device->paperCode = (DWORD)Setting(ctx, ITEM_dmPaperSize);
    device->paperDots.width = (UINT32)Setting(ctx, ITEM_vdmSrcPaperWidthDot);
    device->paperDots.length = (UINT32)Setting(ctx, ITEM_vdmSrcPaperLengthDot);
    DescPaperSize size = {0, 0};
    if (DescGetPaperSize(ctx, &size, 0)) {
        device->paperSize.width = (UINT32)size.width;
        device->paperSize.length = (UINT32)size.length;
    } else {
        device->paperSize.width = device->paperSize.length = 0;
    }
    device->printableDots.width = (INT32)Setting(ctx, ITEM_vdmSrcPaperPrnWidthDot);
    device->printableDots.length = (INT32)Setting(ctx, ITEM_vdmSrcPaperPrnLengthDot);
    if (device->resolution) {
        device->printableSize.width = (INT32)((INT64)device->printableDots.width * 254 / device->resolution);
        device->printableSize.length = (INT32)((INT64)device->printableDots.length * 254 / device->resolution);
    }
    device->printOffset.x = (LONG)Setting(ctx, ITEM_vdmSrcXOffset);
    device->printOffset.y = (LONG)Setting(ctx, ITEM_vdmSrcYOffset);
}

// Images may go to the printer as the application gave them unless the page is scaled down,
// enlarged, cut into a poster, or printed by a method that rebuilds them.
static DWORD DirectImageRule(PDEV* device)
{
    DriverContext* ctx = device->context;
    if (Setting(ctx, ITEM_vdmSrcPaperPrnLengthDot) < Setting(ctx, ITEM_vdmDstPaperPrnLengthDot)) return 0;
    if (Setting(ctx, ITEM_vdmSrcPaperPrnWidthDot) < Setting(ctx, ITEM_vdmDstPaperPrnWidthDot)) return 0;
    if (Setting(ctx, ITEM_vdmFuncSelectNup) && Setting(ctx, ITEM_vdmNUPPOSTKind) == PDEV_NUP_KIND_POSTER) return 0;
    if (Setting(ctx, ITEM_vdmScaleH) > 100 || Setting(ctx, ITEM_vdmScaleV) > 100) return 0;
    if (device->printMethodIs7) return 0;
    return device->printMethod != PDEV_PRINT_METHOD_PLAIN_IMAGES ? 1 : 0;
}

void PdevReadSettings(PDEV* device)
{
    DriverContext* ctx = device->context;
    device->stateFlags = 0;
    device->pageCount = 0;

    // A resolution of 0 (or one of the negative draft-to-high codes) is the default resolution.
    LONG_PTR resolution = Setting(ctx, ITEM_dmPrintQuality);
    device->resolution = (UINT16)(resolution > 0 && resolution <= 0xFFFF ? resolution : PDEV_DEFAULT_RESOLUTION);
    device->orientation = (INT16)(Setting(ctx, ITEM_dmOrientation) - 1);
    device->colorProcess = (INT16)Setting(ctx, ITEM_vdmColorProcess);
    device->rasterMode = (INT16)Setting(ctx, ITEM_vdmImagePrint);
    device->languageId = (INT16)Setting(ctx, ITEM_vdmLanguageID);

    // Raw pass-through always draws on the vector surface.
    device->rawPassThrough = (INT16)(Setting(ctx, ITEM_vdmQuirewell) & PDEV_ENV_RAW_PASS_THROUGH);
    if (device->rawPassThrough) device->rasterMode = 0;

    device->machineTypeColor = (DWORD)Setting(ctx, ITEM_vdmMachineTypeColor);
    device->emfSpool = (DWORD)Setting(ctx, ITEM_vdmExtOutputEMFSpool);
    device->colorMode = (DWORD)Setting(ctx, ITEM_dmColor);
    device->copies = (INT16)Setting(ctx, ITEM_dmCopies);
    device->colorMatching = (BYTE)Setting(ctx, ITEM_vdmColorMatching);
    device->icmType = (BYTE)Setting(ctx, ITEM_vdmICMType);
    device->printAreaKind = (INT16)Setting(ctx, ITEM_vdmExtPrintArea);
    device->hiddenFunc4 = (DWORD)Setting(ctx, ITEM_vdmHiddenFunc4);
    device->hiddenFunc15 = (Setting(ctx, ITEM_vdmHiddenFunc15) != 0 ||
                            (Setting(ctx, ITEM_vdmFrontFunc) & PDEV_FRONT_FUNC_HIDDEN15))
                               ? 1
                               : 0;
    device->hiddenFunc18 = (DWORD)Setting(ctx, ITEM_vdmHiddenFunc18);
    device->hiddenFunc30 = (INT16)Setting(ctx, ITEM_vdmHiddenFunc30);
    device->hiddenFunc5 = (INT16)Setting(ctx, ITEM_vdmHiddenFunc5);

    if (!device->rasterMode && device->colorProcess == 0 && Setting(ctx, ITEM_vdmHidden2Func9)) device->colorProcess = 2;

    device->pathCurveLimit = (DWORD)Setting(ctx, ITEM_vdmHidden2Func11);
    device->textBitmapMode = (DWORD)(Setting(ctx, ITEM_vdmQualityFuncTextBitmapSupport)
                                         ? Setting(ctx, ITEM_vdmQualityFuncTextBitmap)
                                         : Setting(ctx, ITEM_vdmHiddenFunc26));
    device->printMethod = (DWORD)Setting(ctx, ITEM_vdmPrnMethod);
    device->takeOver = (DWORD)Setting(ctx, ITEM_vdmPrnFuncTakeOver);

    PdevReadPaperGeometry(device);
    device->printMethodIs7 = device->printMethod == 7 ? 1 : 0;
    device->directImageOk = DirectImageRule(device);

    // The driver directory goes on PATH for the libraries loaded from it. The output filters
    // registered for it are used when their libraries lie inside it; one that wants the job raw
    // gets it so.
    WCHAR driverDir[MAX_PATH];
    driverDir[0] = 0;
    PdevGetDriverDir(device, device->printer, driverDir, FALSE);
    device->filterListInUse = 0;
    device->filterList = NULL;
    CHAR ansiDir[MAX_PATH];
    if (driverDir[0] && WideCharToMultiByte(CP_ACP, 0, driverDir, -1, ansiDir, MAX_PATH, NULL, NULL) > 0)
        device->filterList = PluginKeepTrustedEntries(PluginListRead(PLUGIN_CATEGORY_OUTPUT_FILTER, ansiDir), driverDir);
    if (device->filterList) {
        device->filterListInUse = 1;
        for (UINT32 i = 0; i < device->filterList->count; i++)
            if (device->filterList->entries[i]->forceRaw) device->forceRaw = 1;
    }

    device->outputLibraryName = MiGetText(ctx, MI_OUTPUT_LIBRARY);

    // The 32-bit print host of newer Windows plays metafiles itself: the job is always spooled
    // as a metafile there, and output filters get it as it is.
    if (PdevInSplwow64()) {
        device->emfSpool = 1;
        device->forceRaw = 0;
    }
    device->writer.device = device;
}

// ---- driver directory ----------------------------------------------------------------------------

static SIZE_T WideLength(LPCWSTR s)
{
    SIZE_T n = 0;
    while (s && s[n]) n++;
    return n;
}

// TRUE when `part` occurs in `text`.
static BOOL WideContains(LPCWSTR text, LPCWSTR part, SIZE_T partLength)
{
    SIZE_T textLength = WideLength(text);
    for (SIZE_T i = 0; i + partLength <= textLength; i++)
        if (memcmp(text + i, part, partLength * sizeof(WCHAR)) == 0) return TRUE;
    return FALSE;
}

// Adds the directory to PATH unless it is in it already.
static void AddToPath(PDEV* device, LPCWSTR dir)
{
    SIZE_T dirLength = WideLength(dir);
    WCHAR local[PDEV_PATH_CHARS];
    LPWSTR path = local;
    DWORD n = GetEnvironmentVariableW(TEXT("PATH"), local, PDEV_PATH_CHARS);
    SIZE_T length = n;
    if (n == 0) {
        local[0] = 0;
    } else if (n >= PDEV_PATH_CHARS) {
        // Too long for the local buffer: n is the size it needs.
        path = (LPWSTR)PdevAlloc(device->allocList, ((SIZE_T)n + dirLength + 2) * sizeof(WCHAR));
        if (!path) return;
        length = GetEnvironmentVariableW(TEXT("PATH"), path, n);
        if (length >= n) {
            PdevFreeBlock(device->allocList, path);
            return;
        }
    }
    if (!WideContains(path, dir, dirLength)) {
        SIZE_T needed = length + 1 + dirLength + 1;
        if (path == local && needed > PDEV_PATH_CHARS) {
            path = (LPWSTR)PdevAlloc(device->allocList, needed * sizeof(WCHAR));
            if (!path) return;
            memcpy(path, local, length * sizeof(WCHAR));
        }
        path[length] = ';';
        memcpy(path + length + 1, dir, dirLength * sizeof(WCHAR));
        path[length + 1 + dirLength] = 0;
        SetEnvironmentVariableW(TEXT("PATH"), path);
    }
    if (path != local) PdevFreeBlock(device->allocList, path);
}

BOOL PdevGetDriverDir(PDEV* device, HANDLE printer, LPWSTR out, BOOL withLibrary)
{
    if (!out) return 0;
    out[0] = 0;
    if (!device || !device->allocList) return 0;
    DWORD needed = 0;
    GetPrinterDriverW(printer, NULL, 2, NULL, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return 0;
    DRIVER_INFO_2W* info = (DRIVER_INFO_2W*)PdevAlloc(device->allocList, needed);
    if (!info) return 0;
    BOOL ok = GetPrinterDriverW(printer, NULL, 2, (LPBYTE)info, needed, &needed) && info->pDriverPath;
    SIZE_T length = ok ? WideLength(info->pDriverPath) : 0;
    if (ok && length > PDEV_MAX_DRIVER_PATH) ok = FALSE;
    if (ok) {
        memcpy(out, info->pDriverPath, (length + 1) * sizeof(WCHAR));
        SIZE_T cut = length;
        while (cut > 0 && out[cut - 1] != '\\') cut--;
        if (cut == 0) ok = FALSE;
        else out[cut - 1] = 0;
    }
    PdevFreeBlock(device->allocList, info);
    if (!ok) {
        out[0] = 0;
        return 0;
    }
    AddToPath(device, out);
    if (withLibrary) {
        LPCWSTR name = device->outputLibraryName;
        SIZE_T dirLength = WideLength(out), nameLength = WideLength(name);
        if (!nameLength || dirLength + 1 + nameLength + 1 > MAX_PATH) {
            out[0] = 0;
            return 0;
        }
        out[dirLength] = '\\';
        memcpy(out + dirLength + 1, name, (nameLength + 1) * sizeof(WCHAR));
    }
    return 1;
}

// ---- the 32-bit print host -----------------------------------------------------------------------

BOOL PdevWindowsDirFile(LPCWSTR name, LPWSTR out, UINT chars)
{
    if (!out || !chars) return FALSE;
    UINT n = GetWindowsDirectoryW(out, chars);
    SIZE_T nameLength = WideLength(name);
    if (n == 0 || n >= chars || (SIZE_T)n + 1 + nameLength + 1 > chars) {
        out[0] = 0;
        return FALSE;
    }
    out[n] = '\\';
    memcpy(out + n + 1, name, (nameLength + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL PdevInSplwow64(void)
{
    OSVERSIONINFOW version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version)) return FALSE;
    if (!(version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion > 1))) return FALSE;
    LPWSTR exe = (LPWSTR)GlobalAlloc(GMEM_FIXED, MAX_PATH * sizeof(WCHAR));
    LPWSTR host = (LPWSTR)GlobalAlloc(GMEM_FIXED, MAX_PATH * sizeof(WCHAR));
    BOOL result = FALSE;
    if (exe && host) {
        DWORD n = GetModuleFileNameW(NULL, exe, MAX_PATH);
        if (n > 0 && n < MAX_PATH && PdevWindowsDirFile(TEXT("splwow64.exe"), host, MAX_PATH))
            result = lstrcmpiW(exe, host) == 0;
    }
    if (exe) GlobalFree(exe);
    if (host) GlobalFree(host);
    return result;
}
