// Engine palettes: indexed palettes with their entries, bit-field palettes with their masks,
// and the fixed RGB and BGR orders.
#include "engine_internal.h"
#include <new>

// Creates, deletes and reads palette objects whose handle is the object's own address. Creation
// checks the arguments for the mode, fills the object and registers it last, so a handle is given
// out only for a complete palette. Only an indexed palette keeps colours; the masks are stored for
// whichever mode. The readers find the object through the registry and copy entries out, and
// deletion unregisters before freeing.
PLAT_EXPORT HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                               FLONG flBlue)
{
    if (EngShouldFail("EngCreatePalette")) return NULL;
    if (iMode != PAL_INDEXED && iMode != PAL_BITFIELDS && iMode != PAL_RGB && iMode != PAL_BGR && iMode != PAL_CMYK)
        return NULL;
    if (iMode == PAL_INDEXED && (cColors == 0 || cColors > 65536 || !pulColors)) return NULL;
    if (iMode == PAL_BITFIELDS && (!flRed || !flGreen || !flBlue)) return NULL;
    EngPalette* p = new (std::nothrow) EngPalette();
    if (!p) return NULL;
    p->base.kind = ENG_KIND_PALETTE;
    p->mode = iMode;
    try {
        if (iMode == PAL_INDEXED) p->colors.assign(pulColors, pulColors + cColors);
    } catch (const std::bad_alloc&) {
        delete p;
        return NULL;
    }
    p->masks[0] = flRed;
    p->masks[1] = flGreen;
    p->masks[2] = flBlue;
    if (!EngRegister(&p->base)) {
        delete p;
        return NULL;
    }
    return (HPALETTE)p;
}

PLAT_EXPORT BOOL APIENTRY EngDeletePalette(HPALETTE hpal)
{
    if (!EngUnregister(hpal, ENG_KIND_PALETTE)) return FALSE;
    delete (EngPalette*)hpal;
    return TRUE;
}

PLAT_EXPORT ULONG PlatEngGetPalette(HPALETTE hpal, ULONG* mode, ULONG* colors, ULONG cColors)
{
    EngPalette* p = (EngPalette*)EngLookup(hpal, ENG_KIND_PALETTE);
    // (ULONG)-1 marks an unknown handle, as 0 is a valid result for a palette without entries.
    if (!p) return (ULONG)-1;
    if (mode) *mode = p->mode;
    ULONG n = (ULONG)p->colors.size();
    // Copies at most cColors entries but returns the full number, so a call without a buffer asks
    // for the size.
    for (ULONG i = 0; colors && i < n && i < cColors; i++) colors[i] = p->colors[i];
    return n;
}

bool EngPaletteEntries(HPALETTE hpal, std::vector<ULONG>* out)
{
    EngPalette* p = (EngPalette*)EngLookup(hpal, ENG_KIND_PALETTE);
    if (!p) return false;
    try {
        *out = p->colors;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
