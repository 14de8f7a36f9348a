// Brush objects and colour translation objects of the engine: the brush's realization, made by
// the driver's DrvRealizeBrush on first use and kept with the brush, the solid brush colour, and
// index translation through a table or unchanged.
#include "engine_internal.h"
#include <new>
#include <stddef.h>
#include <stdlib.h>

// Brushes and colour translations are handed out as pointers to the public struct embedded in a
// larger engine object; the entry points that need the private part step back by the member's
// offset and have EngLookup check the result for its kind. Creation registers an object before its
// pointer leaves, and deletion unregisters it before freeing. A brush is realized lazily:
// BRUSHOBJ_pvGetRbrush calls the driver's hook, which is expected to call BRUSHOBJ_pvAllocRbrush
// on the same brush, and the block left in alloc becomes the realization.
static EngBrush* BrushOf(BRUSHOBJ* pbo)
{
    if (!pbo) return NULL;
    EngBrush* b = (EngBrush*)((BYTE*)pbo - offsetof(EngBrush, bo));
    return (EngBrush*)EngLookup(b, ENG_KIND_BRUSH);
}

EngBrush* EngBrushOf(BRUSHOBJ* pbo) { return BrushOf(pbo); }

static EngXlate* XlateOf(XLATEOBJ* pxlo)
{
    if (!pxlo) return NULL;
    EngXlate* x = (EngXlate*)((BYTE*)pxlo - offsetof(EngXlate, xlo));
    return (EngXlate*)EngLookup(x, ENG_KIND_XLATE);
}

PLAT_EXPORT BRUSHOBJ* PlatEngCreateBrush(const PLAT_ENG_BRUSH_DESC* desc)
{
    if (!desc) return NULL;
    EngBrush* b = new (std::nothrow) EngBrush();
    if (!b) return NULL;
    b->base.kind = ENG_KIND_BRUSH;
    // A shallow copy: the surfaces and the translation it points to stay the caller's and must
    // outlive their use through the brush, since deletion frees only alloc.
    b->desc = *desc;
    b->bo.iSolidColor = desc->solidColor;
    b->bo.flColorType = desc->colorType;
    if (!EngRegister(&b->base)) {
        delete b;
        return NULL;
    }
    return &b->bo;
}

PLAT_EXPORT BOOL PlatEngDeleteBrush(BRUSHOBJ* pbo)
{
    EngBrush* b = BrushOf(pbo);
    if (!b || !EngUnregister(b, ENG_KIND_BRUSH)) return FALSE;
    free(b->alloc);
    delete b;
    return TRUE;
}

PLAT_EXPORT LONG PlatEngBrushRealizeCalls(BRUSHOBJ* pbo)
{
    EngBrush* b = BrushOf(pbo);
    // -1 tells an unknown brush from one not realized yet, which gives 0.
    return b ? b->realizeCalls : -1;
}

PLAT_EXPORT PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj)
{
    EngBrush* b = BrushOf(pbo);
    if (!b || cj == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (EngShouldFail("BRUSHOBJ_pvAllocRbrush")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    // Allocated before the old block is freed, so a failure here leaves the earlier realization
    // usable.
    void* p = malloc(cj);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    // A brush has one realization: a new one replaces the earlier block.
    if (b->alloc) {
        // Cleared only when it points at the block about to be freed, which would otherwise
        // dangle.
        if (b->bo.pvRbrush == b->alloc) b->bo.pvRbrush = NULL;
        free(b->alloc);
    }
    b->alloc = p;
    return p;
}

PLAT_EXPORT PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo)
{
    EngBrush* b = BrushOf(pbo);
    if (!b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (b->bo.pvRbrush) return b->bo.pvRbrush;
    SURFOBJ* target = b->desc.target;
    PFN hook = target ? EngDeviceHook(target->hdev, INDEX_DrvRealizeBrush) : NULL;
    if (!hook) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return NULL;
    }
    // Counts attempts, failed ones included; a call answered from pvRbrush above is not counted.
    b->realizeCalls++;
    PFN_DrvRealizeBrush realize = (PFN_DrvRealizeBrush)(void (*)(void))hook;
    BOOL ok = realize(&b->bo, target, b->desc.pattern, b->desc.mask, b->desc.xlate, b->desc.hatch);
    // A hook that reports success without having allocated a block counts as failed too. With
    // pvRbrush cleared, the next call runs the hook again.
    if (!ok || !b->alloc) {
        free(b->alloc);
        b->alloc = NULL;
        b->bo.pvRbrush = NULL;
        return NULL;
    }
    b->bo.pvRbrush = b->alloc;
    return b->bo.pvRbrush;
}

PLAT_EXPORT ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo)
{
    EngBrush* b = BrushOf(pbo);
    // 0xFFFFFFFF in iSolidColor marks a brush that is not solid; the same value answers an unknown
    // brush.
    if (!b || b->bo.iSolidColor == 0xFFFFFFFFu) return 0xFFFFFFFFu;
    return b->desc.rgb;
}

PLAT_EXPORT XLATEOBJ* PlatEngCreateXlate(FLONG flXlate, ULONG cEntries, const ULONG* table, HPALETTE source,
                                         HPALETTE destination)
{
    EngXlate* x = new (std::nothrow) EngXlate();
    if (!x) return NULL;
    x->base.kind = ENG_KIND_XLATE;
    try {
        // The entries are copied, so the caller's array may go after the call.
        if (table && cEntries) x->table.assign(table, table + cEntries);
    } catch (const std::bad_alloc&) {
        delete x;
        return NULL;
    }
    x->xlo.iUniq = EngNextUniq();
    x->xlo.flXlate = flXlate;
    x->xlo.cEntries = (ULONG)x->table.size();
    // Points into the vector's own storage, so the table must not be resized while the object
    // lives.
    x->xlo.pulXlate = x->table.empty() ? NULL : x->table.data();
    x->palettes[0] = source;
    x->palettes[1] = destination;
    if (!EngRegister(&x->base)) {
        delete x;
        return NULL;
    }
    return &x->xlo;
}

PLAT_EXPORT BOOL PlatEngDeleteXlate(XLATEOBJ* pxlo)
{
    EngXlate* x = XlateOf(pxlo);
    if (!x || !EngUnregister(x, ENG_KIND_XLATE)) return FALSE;
    delete x;
    return TRUE;
}

PLAT_EXPORT ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor)
{
    // No translation object means unchanged, and XO_TRIVIAL wins over XO_TABLE when both are set.
    if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
    if (pxlo->flXlate & XO_TABLE) {
        // With 16 entries, index 15 is the last one translated; 16 gives 0xFFFFFFFF.
        if (!pxlo->pulXlate || iColor >= pxlo->cEntries) return 0xFFFFFFFFu;
        return pxlo->pulXlate[iColor];
    }
    return iColor;
}

PLAT_EXPORT ULONG APIENTRY XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal)
{
    EngXlate* x = XlateOf(pxlo);
    if (!x || (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<ULONG> entries;
    if (!EngPaletteEntries(x->palettes[iPal == XO_SRCPALETTE ? 0 : 1], &entries)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ULONG n = (ULONG)entries.size();
    // Without a buffer the answer is the full entry count, whatever cPal says, so a caller can
    // size its buffer first.
    if (!pPal) return n;
    // For 256 entries and a cPal of 16, 16 are written and 16 is returned.
    if (cPal < n) n = cPal;
    for (ULONG i = 0; i < n; i++) pPal[i] = entries[i];
    return n;
}
