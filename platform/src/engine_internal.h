// Internals of the graphics engine stand-in: the engine objects behind HDEV, HSURF and
// HPALETTE handles, their registry (a handle is the object's address, valid while the object
// is registered) and the test hook that makes engine functions fail.
#pragma once
#include "internal.h"
#include <winddi.h>
#include <vplxeng.h>
#include <vector>

enum EngKind {
    ENG_KIND_DEVICE = PLAT_ENG_DEVICES,
    ENG_KIND_SURFACE = PLAT_ENG_SURFACES,
    ENG_KIND_PALETTE = PLAT_ENG_PALETTES,
    ENG_KIND_BRUSH = PLAT_ENG_BRUSHES,
    ENG_KIND_XLATE = PLAT_ENG_XLATES,
    ENG_KIND_PATH = PLAT_ENG_PATHS,
    ENG_KIND_CLIP = PLAT_ENG_CLIPS,
    ENG_KIND_XFORM = PLAT_ENG_XFORMS,
    ENG_KIND_FONT = PLAT_ENG_FONTS,
    ENG_KIND_STRING = PLAT_ENG_STRINGS
};

struct EngObject {
    int kind;
};

struct EngDevice {
    EngObject base;
    DHPDEV pdev;
    std::vector<DRVFN> hooks;  // the driver's hook table
};

struct EngBrush {
    EngObject base;
    BRUSHOBJ bo;
    PLAT_ENG_BRUSH_DESC desc;
    void* alloc;  // the realization's memory (BRUSHOBJ_pvAllocRbrush)
    LONG realizeCalls;
};

struct EngXlate {
    EngObject base;
    XLATEOBJ xlo;
    std::vector<ULONG> table;
    HPALETTE palettes[2];  // source, destination
};

struct EngSurface {
    EngObject base;
    SURFOBJ so;
    FLONG hooks;
    BOOL associated;
    BOOL banding;
    BYTE* ownBits;  // pixels the engine allocated (NULL: none, or the caller's)
    LONG locks;
};

// A path: its points in order and, per subpath, where its points start, how many it has and
// whether it is closed; per point after a subpath's start, whether it belongs to a Bezier.
struct EngSubpath {
    size_t first;  // index of the start point
    size_t count;  // points including the start point
    bool closed;
};

struct EngPath {
    EngObject base;
    PATHOBJ po;
    std::vector<POINTFIX> points;
    std::vector<BYTE> bezier;  // one per point: 1 when the point is part of a Bezier segment
    std::vector<EngSubpath> subpaths;
    ULONG batch;         // most points per enumerated batch (0: whole runs)
    size_t enumSubpath;  // enumeration position: subpath and point within it
    size_t enumPoint;
};

struct EngClip {
    EngObject base;
    CLIPOBJ co;
    std::vector<RECTL> rects;
    size_t enumAt;
};

struct EngXform {
    EngObject base;
    XFORMOBJ xo;
    ULONG kind;
    XFORML matrix;
};

struct EngPalette {
    EngObject base;
    ULONG mode;
    std::vector<ULONG> colors;
    FLONG masks[3];
};

// Registers a new object; false when memory is short (the caller frees it).
bool EngRegister(EngObject* obj);
// Removes an object of that kind from the registry; false when the handle is not one.
bool EngUnregister(void* handle, int kind);
// The object behind a handle, or NULL. The object stays valid until it is unregistered.
EngObject* EngLookup(const void* handle, int kind);
// True when the test hook says this call of the named function fails.
bool EngShouldFail(const char* function);
// Unique number of a new surface.
ULONG EngNextUniq();
// The hook of an engine device's driver with this index, or NULL.
PFN EngDeviceHook(HDEV hdev, ULONG index);
// Entries of a palette into a vector; false for an unknown palette.
bool EngPaletteEntries(HPALETTE hpal, std::vector<ULONG>* out);

// Pixels of uncompressed bitmaps: bits per pixel of a format (0 for others), and one pixel's
// value (index or packed colour, low byte first) read from or written into a row.
ULONG EngBitsPerPixel(ULONG format);
ULONG EngGetPixel(const BYTE* row, LONG x, ULONG bits);
void EngPutPixel(BYTE* row, LONG x, ULONG bits, ULONG color);

// The engine objects behind the DDI pointers handed to the driver (NULL for unknown ones).
EngPath* EngPathOf(PATHOBJ* ppo);
EngClip* EngClipOf(CLIPOBJ* pco);
EngBrush* EngBrushOf(BRUSHOBJ* pbo);
// The surface object of a registered surface, or NULL.
EngSurface* EngSurfaceOf(SURFOBJ* pso);
