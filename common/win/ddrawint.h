// Windows builds only: the compiler's winddi.h includes the DirectDraw driver interface,
// which its headers do not have. The driver draws no DirectDraw surfaces; the engine's
// prototypes name these records by pointer only, so they stay incomplete.
#pragma once
typedef struct _VIDEOMEMORY VIDEOMEMORY, *PVIDEOMEMORY;
typedef struct _DD_HALINFO DD_HALINFO, *PDD_HALINFO;
typedef struct _DD_CALLBACKS DD_CALLBACKS, *PDD_CALLBACKS;
typedef struct _DD_SURFACECALLBACKS DD_SURFACECALLBACKS, *PDD_SURFACECALLBACKS;
typedef struct _DD_PALETTECALLBACKS DD_PALETTECALLBACKS, *PDD_PALETTECALLBACKS;
typedef struct _DD_DIRECTDRAW_GLOBAL DD_DIRECTDRAW_GLOBAL, *PDD_DIRECTDRAW_GLOBAL;
typedef struct _DD_SURFACE_LOCAL DD_SURFACE_LOCAL, *PDD_SURFACE_LOCAL;
