// The application interface's slot in the work record. The settings library only carries the
// pointer: the interface creates and frees its state (when an application enables and disables
// a queue), the library never reads or frees it.
//
// Still to come with the application driver interface: its state record and the enable and
// disable entry points that open kind-0x200000 contexts and purge the caches.
#include "api_services.h"

ApiContextState* ApiGetContextState(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->api : NULL; }

void ApiSetContextState(DriverContext* ctx, ApiContextState* state)
{
    if (ctx && ctx->work) ctx->work->api = state;
}
