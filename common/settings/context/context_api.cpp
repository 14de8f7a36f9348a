// The application interface's slot in the work record. The settings library only carries the
// pointer: the interface creates and frees its state (when an application enables and disables
// a queue), the library never reads or frees it.
// The record is the application library's (ApiContextState, exclude/api_entry.h): its enable
// and disable entry points set and clear it (exclude/api_entry.cpp).
#include "context_api.h"

ApiContextState* ApiGetContextState(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->api : NULL; }

void ApiSetContextState(DriverContext* ctx, ApiContextState* state)
{
    if (ctx && ctx->work) ctx->work->api = state;
}
