// The tint-block plug-in's page on the device sheet: loaded after the driver's pages were added,
// kept for the life of the sheet, released when the sheet goes (see plugin.h).
#include "devcomm/plugin.h"
#include "devcomm/devcomm_state.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/base/ui_sheet_state.h"
#include <compstui.h>
#include <string.h>

namespace {
const UINT16 kFixed17 = 17, kFixed1 = 1;

// The driver's entry in the model's driver table, or NULL when the driver is not one of the model's.
const ModelTableRow* DriverRow(DriverContext* ctx)
{
    LPCWSTR driver = LocGetDriverName(ctx);
    return driver ? (const ModelTableRow*)CtxFindDriverName(ctx, driver) : NULL;
}

void BuildRequest(DriverContext* ctx, const ModelTableRow* row, PluginTbPageRequest* r)
{
    memset(r, 0, sizeof *r);
    r->size = sizeof *r;
    r->printerName = LocGetPrinterName(ctx);
    r->changeable = ItemGetStoredValueById(ctx, ITEM_vdmNoPermission, NULL) == 0 ? 1 : 0;
    r->color = (ItemGetStoredValueById(ctx, ITEM_vdmMachineTypeColor, NULL) & 1) ? 1 : 0;
    r->authenticationMode = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmPrnFuncAuthenticationMode, NULL);
    r->driver[0] = row->field1;
    r->driver[1] = row->field2;
    r->driver[2] = (UINT16)row->field3;
    r->fixed17 = kFixed17;
    r->fixed1 = kFixed1;
}

// Steps 2-4 of the load; FALSE at the first failure (the caller releases what was bound).
BOOL Bind(DriverContext* ctx, ToolbarPluginBinding* b, LPCSTR path)
{
    b->module = LoadLibraryA(path);
    if (!b->module) return FALSE;
    const ModelTableRow* row = DriverRow(ctx);
    if (!row) return FALSE;
    PluginTbGetInterfaceFn get = (PluginTbGetInterfaceFn)(void (*)(void))GetProcAddress(b->module,
                                                                                        PLUGIN_TBUI_GET_INTERFACE);
    PluginTbDisposeInterfaceFn dispose = (PluginTbDisposeInterfaceFn)(void (*)(
        void))GetProcAddress(b->module, PLUGIN_TBUI_DISPOSE_INTERFACE);
    if (!get || !dispose) return FALSE;
    b->getInterface = (void*)get;
    b->disposeInterface = (void*)dispose;
    PluginTintBlockTable* table = NULL;
    if (get(PLUGIN_INTERFACE_VERSION, &table) != 0 || !table) return FALSE;
    b->table = table;
    void* instance = NULL;
    if (!table->create || !table->page) return FALSE;
    table->create(&instance);
    if (!instance) return FALSE;
    b->instance = instance;
    PluginTbPageRequest request;
    BuildRequest(ctx, row, &request);
    HPROPSHEETPAGE page = NULL;
    if (table->page(&request, &page, instance) != 0 || !page) return FALSE;
    SheetState* s = ctx->work->sheet;
    if (!s->callback || !s->callback(s->sheetHandle, CPSFUNC_ADD_HPROPSHEETPAGE, (LPARAM)page, 0)) {
        // The sheet did not take the page: it is still the plug-in's to free.
        DestroyPropertySheetPage(page);
        return FALSE;
    }
    return TRUE;
}
}  // namespace

INT32 PluginToolbarLoad(DriverContext* ctx)
{
    ToolbarPluginBinding* b = PluginGetToolbarBinding(ctx);
    if (!b) return 0;
    CHAR path[MAX_PATH];
    path[0] = 0;
    b->listed = PluginIsTintBlockListed(ctx) ? 1 : 0;
    b->found = PluginFindTintBlockPlugin(ctx, path) ? 1 : 0;
    if (!b->listed || !b->found) return 0;
    b->module = NULL;
    b->getInterface = b->disposeInterface = b->table = b->instance = NULL;
    if (Bind(ctx, b, path)) return 1;
    PluginToolbarUnload(ctx);
    return 0;
}
