// The engine services of the Windows build of draw_probe (see draw_probe_engine.h). The
// stand-in's engine is built into the probe from its own sources, its fonts and strings
// included; only the faces' rasteriser is not: the stand-in renders the faces with FreeType,
// which the cross compiler has no Windows build of. Here the fonts take their glyphs (metrics,
// character map, advances, bitmaps, outlines) from a glyph book that the Linux build recorded
// from the faces (draw_probe --record-glyphs, then --glyphs), and a question the book cannot
// answer fails the call that asked it, with the question as the reason, instead of drawing
// something else.
#include "draw_probe_engine.h"
#include <winddi.h>
#include <vplxeng.h>
#include <string.h>
#include "engine_glyph_source.h"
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

#define SERVICE(f)    \
    {                 \
#f, (void*)&f \
    }
const EngineService kServices[] = {
    SERVICE(BRUSHOBJ_pvAllocRbrush),
    SERVICE(BRUSHOBJ_pvGetRbrush),
    SERVICE(BRUSHOBJ_ulGetBrushColor),
    SERVICE(CLIPOBJ_bEnum),
    SERVICE(CLIPOBJ_cEnumStart),
    SERVICE(CLIPOBJ_ppoGetPath),
    SERVICE(EngAssociateSurface),
    SERVICE(EngBitBlt),
    SERVICE(EngCopyBits),
    SERVICE(EngCreateBitmap),
    SERVICE(EngCreateDeviceSurface),
    SERVICE(EngCreatePalette),
    SERVICE(EngCreatePath),
    SERVICE(EngDeletePalette),
    SERVICE(EngDeletePath),
    SERVICE(EngDeleteSurface),
    SERVICE(EngEraseSurface),
    SERVICE(EngFillPath),
    SERVICE(EngGetCurrentCodePage),
    SERVICE(EngLockSurface),
    SERVICE(EngMarkBandingSurface),
    SERVICE(EngStretchBlt),
    SERVICE(EngStretchBltROP),
    SERVICE(EngStrokeAndFillPath),
    SERVICE(EngStrokePath),
    SERVICE(EngTextOut),
    SERVICE(EngUnicodeToMultiByteN),
    SERVICE(EngUnlockSurface),
    SERVICE(FONTOBJ_cGetGlyphs),
    SERVICE(FONTOBJ_pifi),
    SERVICE(FONTOBJ_pxoGetXform),
    SERVICE(PATHOBJ_bCloseFigure),
    SERVICE(PATHOBJ_bEnum),
    SERVICE(PATHOBJ_bMoveTo),
    SERVICE(PATHOBJ_bPolyBezierTo),
    SERVICE(PATHOBJ_bPolyLineTo),
    SERVICE(PATHOBJ_vEnumStart),
    SERVICE(PATHOBJ_vGetBounds),
    SERVICE(STROBJ_bEnum),
    SERVICE(STROBJ_vEnumStart),
    SERVICE(XFORMOBJ_iGetXform),
    SERVICE(XLATEOBJ_cGetPalette),
    SERVICE(XLATEOBJ_iXlate),
    {"EngQueryLocalTime", (void*)&HeldLocalTime},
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

// ---- the faces this build lacks ----------------------------------------------------------------

// Without FreeType the faces answer nothing: every glyph comes from the glyph book in use
// (PlatEngUseGlyphBook), and a question it lacks fails with its reason.
namespace {
EngGlyphAnswer NoFace(bool, EngFaceMetrics*) { return ENG_GLYPH_UNKNOWN; }
EngGlyphAnswer NoIndex(bool, ULONG, ULONG*) { return ENG_GLYPH_UNKNOWN; }
EngGlyphAnswer NoAdvance(const EngGlyphKey&, LONG*, LONG*) { return ENG_GLYPH_UNKNOWN; }
EngGlyphAnswer NoBitmap(const EngGlyphKey&, EngGlyphBitmap*) { return ENG_GLYPH_UNKNOWN; }
EngGlyphAnswer NoOutline(const EngGlyphKey&, EngGlyphOutline*) { return ENG_GLYPH_UNKNOWN; }
const EngGlyphSource kNoFaces = {NoFace, NoIndex, NoAdvance, NoBitmap, NoOutline};
}  // namespace

const EngGlyphSource* EngFaceGlyphs() { return &kNoFaces; }

bool DrawProbeSupplyEngine(HMODULE module, const SYSTEMTIME* clock, std::string* missing)
{
    heldClock = *clock;
    Supply s;
    ProbeListImports(module, "gdi32.dll", SupplyOne, &s);
    *missing = s.missing;
    return s.missing.empty();
}
