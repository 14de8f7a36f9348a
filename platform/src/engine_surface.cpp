// Engine surfaces: bitmaps whose pixels live in memory (the engine's own buffer or the
// caller's), device-managed surfaces of which the engine keeps only the size and format,
// their association with an engine device and its hooks, banding marks, locking and erasing.
#include "engine_internal.h"
#include <new>
#include <stdlib.h>

// Zero stands for a format without a fixed depth here, and the creation calls use it as their test
// for unsupported formats.
ULONG EngBitsPerPixel(ULONG format)
{
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

// Makes a surface that is not yet registered: callers fill in the rest and then pass it to
// RegisterSurface. The handle is the object's own address, which lets EngDeleteSurface cast it
// back.
static EngSurface* NewSurface()
{
    EngSurface* s = new (std::nothrow) EngSurface();
    if (!s) return NULL;
    s->base.kind = ENG_KIND_SURFACE;
    s->so.hsurf = (HSURF)s;
    s->so.iUniq = EngNextUniq();
    return s;
}

// Takes over the surface on failure: it frees the engine's pixel buffer, if there is one, and the
// object, so callers must only return NULL and not touch s again.
static bool RegisterSurface(EngSurface* s)
{
    if (EngRegister(&s->base)) return true;
    free(s->ownBits);
    delete s;
    return false;
}

PLAT_EXPORT HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits)
{
    if (EngShouldFail("EngCreateBitmap")) return NULL;
    ULONG bits = EngBitsPerPixel(iFormat);
    if (!bits || sizl.cx <= 0 || sizl.cy <= 0 || lWidth < 0) return NULL;
    UINT64 packed = ((UINT64)sizl.cx * bits + 7) / 8;
    // Without a given width, rows are padded to 4 bytes. For 10 pixels at 24 bpp the packed row is
    // 30 bytes and the default stride 32; a caller's width of 30 is accepted and 29 refused.
    UINT64 stride = lWidth ? (UINT64)lWidth : (((UINT64)sizl.cx * bits + 31) / 32) * 4;
    if (stride < packed) return NULL;
    UINT64 total = stride * (UINT64)sizl.cy;
    // Sizes are computed in 64 bits and checked before they are narrowed: the total has to fit
    // cjBits, and the stride a LONG that can also be negated.
    if (total > 0xFFFFFFFFull || stride > 0x7FFFFFFFull) return NULL;
    EngSurface* s = NewSurface();
    if (!s) return NULL;
    BYTE* buffer = (BYTE*)pvBits;
    if (!buffer) {
        // Only a buffer allocated here is kept in ownBits and freed with the surface. A caller's
        // buffer stays the caller's and has to outlive the surface.
        s->ownBits = (BYTE*)((fl & BMF_NOZEROINIT) ? malloc((size_t)total) : calloc(1, (size_t)total));
        if (!s->ownBits) {
            delete s;
            return NULL;
        }
        buffer = s->ownBits;
    }
    SURFOBJ* so = &s->so;
    so->sizlBitmap = sizl;
    so->cjBits = (ULONG)total;
    so->pvBits = buffer;
    if (fl & BMF_TOPDOWN) {
        so->pvScan0 = buffer;
        so->lDelta = (LONG)stride;
    } else {
        // Row y is found at pvScan0 + y * lDelta in both orientations. Bottom-up with 4 rows of 32
        // bytes, pvScan0 is buffer + 96 and lDelta is -32, so row 3 lies at the start of the
        // buffer.
        so->pvScan0 = buffer + (size_t)(stride * (UINT64)(sizl.cy - 1));
        so->lDelta = -(LONG)stride;
    }
    so->iBitmapFormat = iFormat;
    so->iType = STYPE_BITMAP;
    so->fjBitmap = (USHORT)(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM | BMF_KMSECTION |
                                  BMF_NOTSYSMEM | BMF_WINDOW_BLT));
    if (!RegisterSurface(s)) return NULL;
    return (HBITMAP)s;
}

PLAT_EXPORT HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat)
{
    if (EngShouldFail("EngCreateDeviceSurface")) return NULL;
    if (sizl.cx <= 0 || sizl.cy <= 0 || !EngBitsPerPixel(iFormatCompat)) return NULL;
    EngSurface* s = NewSurface();
    if (!s) return NULL;
    s->so.dhsurf = dhsurf;
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormatCompat;
    // No pixel memory is attached, and this type is what makes EngMarkBandingSurface and
    // EngEraseSurface refuse the surface.
    s->so.iType = STYPE_DEVICE;
    if (!RegisterSurface(s)) return NULL;
    return (HSURF)s;
}

PLAT_EXPORT BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks)
{
    if (EngShouldFail("EngAssociateSurface")) return FALSE;
    EngSurface* s = (EngSurface*)EngLookup(hsurf, ENG_KIND_SURFACE);
    EngDevice* d = (EngDevice*)EngLookup(hdev, ENG_KIND_DEVICE);
    // A hook bit outside HOOK_FLAGS fails the whole call before any field changes.
    if (!s || !d || (flHooks & ~(FLONG)HOOK_FLAGS)) return FALSE;
    s->so.hdev = hdev;
    // The device's pdev is copied at this moment; associating again replaces the device, the copy
    // and the hooks.
    s->so.dhpdev = d->pdev;
    s->hooks = flHooks;
    s->associated = TRUE;
    return TRUE;
}

PLAT_EXPORT BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf)
{
    if (EngShouldFail("EngMarkBandingSurface")) return FALSE;
    EngSurface* s = (EngSurface*)EngLookup(hsurf, ENG_KIND_SURFACE);
    if (!s || s->so.iType != STYPE_BITMAP) return FALSE;
    s->banding = TRUE;
    return TRUE;
}

PLAT_EXPORT BOOL APIENTRY EngDeleteSurface(HSURF hsurf)
{
    // The registry check has to come first, since the handle is used as a pointer right after. The
    // lock count is not consulted, so a SURFOBJ from EngLockSurface ends with its surface.
    if (!EngUnregister(hsurf, ENG_KIND_SURFACE)) return FALSE;
    EngSurface* s = (EngSurface*)hsurf;
    free(s->ownBits);
    delete s;
    return TRUE;
}

PLAT_EXPORT SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf)
{
    EngSurface* s = (EngSurface*)EngLookup(hsurf, ENG_KIND_SURFACE);
    if (!s) return NULL;
    // Locking only counts; it does not keep other callers out.
    s->locks++;
    return &s->so;
}

static EngSurface* SurfaceOf(SURFOBJ* pso)
{
    if (!pso) return NULL;
    EngSurface* s = (EngSurface*)EngLookup(pso->hsurf, ENG_KIND_SURFACE);
    // The address has to match too, so a copied SURFOBJ that carries a valid hsurf is not accepted
    // as the surface.
    return s && &s->so == pso ? s : NULL;
}

EngSurface* EngSurfaceOf(SURFOBJ* pso) { return SurfaceOf(pso); }

PLAT_EXPORT VOID APIENTRY EngUnlockSurface(SURFOBJ* pso)
{
    EngSurface* s = SurfaceOf(pso);
    // An extra unlock leaves the count at zero.
    if (s && s->locks > 0) s->locks--;
}

ULONG EngGetPixel(const BYTE* row, LONG x, ULONG bits)
{
    switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 5. At 4 bpp the even pixel
    // is the high half of the byte.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    default: {
        ULONG bytes = bits / 8, v = 0;
        // Whole-byte formats are read lowest byte first; at 24 bpp, x = 2 takes bytes 6 to 8.
        for (ULONG i = 0; i < bytes; i++) v |= (ULONG)row[(size_t)x * bytes + i] << (8 * i);
        return v;
    }
    }
}

// The inverse of EngGetPixel. Pixels that share a byte with the target keep their value, and
// colour bits beyond the pixel's depth are dropped.
void EngPutPixel(BYTE* row, LONG x, ULONG bits, ULONG color)
{
    switch (bits) {
    case 1: {
        BYTE mask = (BYTE)(0x80u >> (x & 7));
        if (color & 1) row[x >> 3] |= mask;
        else row[x >> 3] &= (BYTE)~mask;
        return;
    }
    case 4: {
        BYTE& b = row[x >> 1];
        if (x & 1) b = (BYTE)((b & 0xF0) | (color & 0x0F));
        else b = (BYTE)((b & 0x0F) | ((color & 0x0F) << 4));
        return;
    }
    default: {
        ULONG bytes = bits / 8;
        for (ULONG i = 0; i < bytes; i++) row[(size_t)x * bytes + i] = (BYTE)(color >> (8 * i));
        return;
    }
    }
}

PLAT_EXPORT BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor)
{
    EngSurface* s = SurfaceOf(pso);
    if (!s || s->so.iType != STYPE_BITMAP || !s->so.pvScan0) return FALSE;
    ULONG bits = EngBitsPerPixel(s->so.iBitmapFormat);
    // The rectangle is cut to the surface, as EngPutPixel does no bounds check. If nothing is left
    // the loops do not run and the call still succeeds.
    RECTL r = {0, 0, s->so.sizlBitmap.cx, s->so.sizlBitmap.cy};
    if (prcl) {
        if (prcl->left > r.left) r.left = prcl->left;
        if (prcl->top > r.top) r.top = prcl->top;
        if (prcl->right < r.right) r.right = prcl->right;
        if (prcl->bottom < r.bottom) r.bottom = prcl->bottom;
    }
    for (LONG y = r.top; y < r.bottom; y++) {
        // The offset must be signed because lDelta is negative for bottom-up bitmaps.
        BYTE* row = (BYTE*)s->so.pvScan0 + (ptrdiff_t)y * s->so.lDelta;
        for (LONG x = r.left; x < r.right; x++) EngPutPixel(row, x, bits, iColor);
    }
    return TRUE;
}

PLAT_EXPORT BOOL PlatEngGetSurfaceInfo(HSURF hsurf, PLAT_ENG_SURFACE_INFO* info)
{
    EngSurface* s = (EngSurface*)EngLookup(hsurf, ENG_KIND_SURFACE);
    if (!s || !info) return FALSE;
    info->type = s->so.iType;
    info->format = s->so.iBitmapFormat;
    info->size = s->so.sizlBitmap;
    info->hooks = s->hooks;
    info->associated = s->associated;
    info->hdev = s->so.hdev;
    info->dhpdev = s->so.dhpdev;
    info->banding = s->banding;
    info->ownsBits = s->ownBits != NULL;
    info->locks = s->locks;
    return TRUE;
}
