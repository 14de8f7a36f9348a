// The engine services of the Windows build of draw_probe (see draw_probe_engine.h). The
// stand-in's engine is built into the probe from its own sources; only its fonts are not: they
// are rendered with FreeType, which the cross compiler has no Windows build of. Its font and
// string functions therefore fail here with ERROR_NOT_SUPPORTED, so that a script with text
// fails on this build with the reason instead of printing something else.
#include "draw_probe_engine.h"
#include <winddi.h>
#include <vplxeng.h>
#include <string.h>
#include "probe_imports.h"

namespace {
SYSTEMTIME heldClock;

VOID APIENTRY HeldLocalTime(PENG_TIME_FIELDS ptf)
{
    if (!ptf) return;
    ptf->usYear = heldClock.wYear;
    ptf->usMonth = heldClock.wMonth;
    ptf->usDay = heldClock.wDay;
    ptf->usHour = heldClock.wHour;
    ptf->usMinute = heldClock.wMinute;
    ptf->usSecond = heldClock.wSecond;
    ptf->usMilliseconds = heldClock.wMilliseconds;
    ptf->usWeekday = heldClock.wDayOfWeek;
}

struct EngineService {
    const char* name;
    void* function;
};

#define SERVICE(f) {#f, (void*)&f}
const EngineService kServices[] = {
    SERVICE(BRUSHOBJ_pvAllocRbrush), SERVICE(BRUSHOBJ_pvGetRbrush),  SERVICE(BRUSHOBJ_ulGetBrushColor),
    SERVICE(CLIPOBJ_bEnum),          SERVICE(CLIPOBJ_cEnumStart),    SERVICE(CLIPOBJ_ppoGetPath),
    SERVICE(EngAssociateSurface),    SERVICE(EngBitBlt),             SERVICE(EngCopyBits),
    SERVICE(EngCreateBitmap),        SERVICE(EngCreateDeviceSurface), SERVICE(EngCreatePalette),
    SERVICE(EngCreatePath),          SERVICE(EngDeletePalette),      SERVICE(EngDeletePath),
    SERVICE(EngDeleteSurface),       SERVICE(EngEraseSurface),       SERVICE(EngFillPath),
    SERVICE(EngGetCurrentCodePage),  SERVICE(EngLockSurface),        SERVICE(EngMarkBandingSurface),
    SERVICE(EngStretchBlt),          SERVICE(EngStretchBltROP),      SERVICE(EngStrokeAndFillPath),
    SERVICE(EngStrokePath),          SERVICE(EngTextOut),            SERVICE(EngUnicodeToMultiByteN),
    SERVICE(EngUnlockSurface),       SERVICE(FONTOBJ_cGetGlyphs),    SERVICE(FONTOBJ_pifi),
    SERVICE(FONTOBJ_pxoGetXform),    SERVICE(PATHOBJ_bCloseFigure),  SERVICE(PATHOBJ_bEnum),
    SERVICE(PATHOBJ_bMoveTo),        SERVICE(PATHOBJ_bPolyBezierTo), SERVICE(PATHOBJ_bPolyLineTo),
    SERVICE(PATHOBJ_vEnumStart),     SERVICE(PATHOBJ_vGetBounds),    SERVICE(STROBJ_bEnum),
    SERVICE(STROBJ_vEnumStart),      SERVICE(XFORMOBJ_iGetXform),    SERVICE(XLATEOBJ_cGetPalette),
    SERVICE(XLATEOBJ_iXlate),        {"EngQueryLocalTime", (void*)&HeldLocalTime},
};
#undef SERVICE

struct Supply {
    std::string missing;
};

void SupplyOne(const char* function, void** slot, void* context)
{
    Supply* s = (Supply*)context;
    for (const EngineService& e : kServices)
        if (!strcmp(e.name, function)) return ProbeSetImportSlot(slot, e.function);
    if (!s->missing.empty()) s->missing += ", ";
    s->missing += function;
}
}  // namespace

// ---- the fonts this build lacks -----------------------------------------------------------------

FONTOBJ* PlatEngCreateFont(const PLAT_ENG_FONT_DESC*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
}
BOOL PlatEngDeleteFont(FONTOBJ*) { return FALSE; }
STROBJ* PlatEngCreateString(FONTOBJ*, LPCWSTR, ULONG, LONG, LONG, FLONG)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
}
BOOL PlatEngDeleteString(STROBJ*) { return FALSE; }
VOID APIENTRY STROBJ_vEnumStart(STROBJ*) {}
BOOL APIENTRY STROBJ_bEnum(STROBJ*, ULONG* pc, GLYPHPOS** ppgpos)
{
    if (pc) *pc = 0;
    if (ppgpos) *ppgpos = NULL;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
}
XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
}
ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ*, ULONG, ULONG, HGLYPH*, PVOID*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}
BOOL APIENTRY EngTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

bool DrawProbeSupplyEngine(HMODULE module, const SYSTEMTIME* clock, std::string* missing)
{
    heldClock = *clock;
    Supply s;
    ProbeListImports(module, "gdi32.dll", SupplyOne, &s);
    *missing = s.missing;
    return s.missing.empty();
}
