// What the settings library knows of the application driver interface: only that it keeps
// its own per-context state behind the work record's api pointer, which the settings
// library never reads or frees, and that it opens contexts of kind 0x200000.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// The interface's state of a context (NULL in contexts the interface did not open). Used by the
// application library's entry, status and check code.
ApiContextState* ApiGetContextState(DriverContext* ctx);
void ApiSetContextState(DriverContext* ctx, ApiContextState* state);
VPLX_END_DECLS
