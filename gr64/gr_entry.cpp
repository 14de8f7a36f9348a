// The graphics library's entry: the process attach and detach duties, the hook table that
// DrvEnableDriver hands to the engine, and the driver-information query.
#include "gr_device.h"
#include <string.h>
#include "description/desc_image.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env.h"
#include "settings/context/context.h"

static HMODULE g_driverModule;
// The cache locks were made by this library (at process attach or at the first enable).
static BOOL g_locksMade;

// A hook as a table entry (through the generic function type, which every function type
// converts to and from).
#define DDI_HOOK(fn) ((PFN)(void (*)(void))(fn))

// The hooks in the order the engine receives them. DrvLineTo is not among them: the engine
// hands a line to DrvStrokePath as a two-point path then.
const DRVFN DdiHookTable[] = {
    {INDEX_DrvEnablePDEV, DDI_HOOK(DrvEnablePDEV)},
    {INDEX_DrvDisablePDEV, DDI_HOOK(DrvDisablePDEV)},
    {INDEX_DrvCompletePDEV, DDI_HOOK(DrvCompletePDEV)},
    {INDEX_DrvResetPDEV, DDI_HOOK(DrvResetPDEV)},
    {INDEX_DrvEnableSurface, DDI_HOOK(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, DDI_HOOK(DrvDisableSurface)},
    {INDEX_DrvStartPage, DDI_HOOK(DrvStartPage)},
    {INDEX_DrvSendPage, DDI_HOOK(DrvSendPage)},
    {INDEX_DrvStartDoc, DDI_HOOK(DrvStartDoc)},
    {INDEX_DrvEndDoc, DDI_HOOK(DrvEndDoc)},
    {INDEX_DrvStartBanding, DDI_HOOK(DrvStartBanding)},
    {INDEX_DrvNextBand, DDI_HOOK(DrvNextBand)},
    {INDEX_DrvBitBlt, DDI_HOOK(DrvBitBlt)},
    {INDEX_DrvStretchBlt, DDI_HOOK(DrvStretchBlt)},
    {INDEX_DrvStrokePath, DDI_HOOK(DrvStrokePath)},
    {INDEX_DrvFillPath, DDI_HOOK(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, DDI_HOOK(DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, DDI_HOOK(DrvRealizeBrush)},
    {INDEX_DrvEscape, DDI_HOOK(DrvEscape)},
    {INDEX_DrvGetGlyphMode, DDI_HOOK(DrvGetGlyphMode)},
    {INDEX_DrvDitherColor, DDI_HOOK(DrvDitherColor)},
    {INDEX_DrvCopyBits, DDI_HOOK(DrvCopyBits)},
    {INDEX_DrvQueryFont, DDI_HOOK(DrvQueryFont)},
    {INDEX_DrvQueryFontData, DDI_HOOK(DrvQueryFontData)},
    {INDEX_DrvQueryFontTree, DDI_HOOK(DrvQueryFontTree)},
    {INDEX_DrvIcmCreateColorTransform, DDI_HOOK(DrvIcmCreateColorTransform)},
    {INDEX_DrvIcmDeleteColorTransform, DDI_HOOK(DrvIcmDeleteColorTransform)},
    {INDEX_DrvStretchBltROP, DDI_HOOK(DrvStretchBltROP)},
    {INDEX_DrvQueryAdvanceWidths, DDI_HOOK(DrvQueryAdvanceWidths)},
    {INDEX_DrvTextOut, DDI_HOOK(DrvTextOut)},
};
const ULONG DdiHookCount = sizeof DdiHookTable / sizeof DdiHookTable[0];

HMODULE PdevGetDriverModule(void) { return g_driverModule; }
void PdevSetDriverModule(HMODULE module) { g_driverModule = module; }

void PdevProcessAttach(HMODULE module)
{
    g_driverModule = module;
    if (!g_locksMade) {
        EnvInitLocks();
        g_locksMade = TRUE;
    }
}

void PdevProcessDetach(void)
{
    // Contexts first: a cached context may still point at a cached description image.
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    g_locksMade = FALSE;
    g_driverModule = NULL;
}

BOOL PdevEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data)
{
    if (engineVersion < DDI_DRIVER_VERSION_NT5) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (size < sizeof(DRVENABLEDATA) || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    data->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
    data->c = DdiHookCount;
    data->pdrvfn = (DRVFN*)DdiHookTable;
    // The locks are made once per load: making them again would drop the cached contexts
    // and recreate critical sections another device may be using.
    if (!g_locksMade) {
        EnvInitLocks();
        g_locksMade = TRUE;
    }
    return TRUE;
}

BOOL PdevQueryDriverInfo(DWORD query, PVOID buffer, DWORD size, PDWORD needed)
{
    if (query != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (needed) *needed = sizeof(DWORD);
    if (!buffer || size < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD userMode = 1;
    memcpy(buffer, &userMode, sizeof userMode);
    return TRUE;
}
