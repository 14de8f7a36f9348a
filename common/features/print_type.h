// Print type and user authentication without windows: the separation-sheet cycle, the events
// the module answers for the device query, the value defaults, the colour-matching memory and
// the control states that plug-ins take over.
#pragma once
#include "settings/context/context.h"

// Record of event 17: who wants the device query (a window, or 0) and the query's result.
typedef struct _PgPrintTypeQueryEvent {
    UINT64 owner;
    INT32 answer;
} PgPrintTypeQueryEvent;

VPLX_BEGIN_DECLS
// The module's callbacks: query 901; events 17, 21, 30, 32, 34, 35, 54, 66 and 67.
INT32 PgPrintTypeQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgPrintTypeEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
