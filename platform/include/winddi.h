// Services of the graphics engine that a printer graphics driver calls (the DDI side of GDI).
// Only what the driver uses is declared here; the engine's surfaces, palettes and drawing
// objects come with the drawing code.
#pragma once
#include "windef.h"

#define ENGAPI

// The local time as the engine reports it.
typedef struct _ENG_TIME_FIELDS {
    USHORT usYear;          // 1601 ...
    USHORT usMonth;         // 1-12
    USHORT usDay;           // 1-31
    USHORT usHour;          // 0-23
    USHORT usMinute;        // 0-59
    USHORT usSecond;        // 0-59
    USHORT usMilliseconds;  // 0-999
    USHORT usWeekday;       // 0 Sunday ... 6 Saturday
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;

VPLX_BEGIN_DECLS
// The current local time into the caller's record (nothing for NULL).
ENGAPI VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf);
VPLX_END_DECLS
