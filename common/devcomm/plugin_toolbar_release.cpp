// The release of the tint-block plug-in's page binding (see plugin.h). A file of its own: every
// library releases a context's binding, but only the device sheet loads one, and the loading adds
// a property page, which only the user-interface library may do.
#include "devcomm/plugin.h"
#include "devcomm/devcomm_state.h"
#include <string.h>

void PluginToolbarUnload(DriverContext* ctx)
{
    ToolbarPluginBinding* b = PluginGetToolbarBinding(ctx);
    if (!b || !b->listed || !b->found || !b->module) return;
    PluginTintBlockTable* table = (PluginTintBlockTable*)b->table;
    if (table && b->instance && table->destroy) table->destroy(b->instance);
    if (table && b->disposeInterface) ((PluginTbDisposeInterfaceFn)b->disposeInterface)(table);
    FreeLibrary(b->module);
    memset(b, 0, sizeof *b);
}
