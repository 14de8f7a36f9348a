// The storage a driver context needs while it is built: the stored device
// state (the item store's full load, and the device state cached while printer data was not
// writable), the preset refresh handler and the install-time mark.
// (The item store itself, the names, directories and paths are the storage layer's,
// common/storage.)
#include "storage/prn_store.h"
#include "storage/prn_fonts.h"
#include "storage/device_state.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_internal.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/tables/name_tables.h"
#include "settings/base/env.h"
#include "settings/base/loc_dirs.h"
#include "storage/bidi_cache.h"
#include "settings/devmode/devmode_fields.h"
#include "storage/preset_refresh.h"
#include <winspool.h>
#include <strsafe.h>

// ---- the stored device state ------------------------------------------------------------------------------

INT32 PrnDataLoadDeviceState(DriverContext* ctx)
{
    if (!ctx) return 1;
    PrnDataLoadItems(ctx->printer, ctx, -1);
    if (DmGetCurServerClientMode(ctx) == 1 || !BidiIsCachedBidiFlagSet(ctx)) return 1;
    BidiLoadDeviceStateSection(ctx);
    // The cached state moves into printer data once this user may write it.
    if (BidiRewriteBidiFlag(ctx)) {
        PrnDataSaveItems(ctx->printer, ctx, 2, PRNDATA_SAVE_FORCE | PRNDATA_SAVE_PRINTER_PROPERTIES);
        BidiDeleteDeviceStateSection(ctx);
    }
    return 1;
}

#if VPLX_BUILD_GR
INT32 PrnDataLoadDeviceStateForPrinting(DriverContext* ctx)
{
    if (!ctx) return 1;
    PrnDataReadPrinterItems(ctx->printer, ctx, -1, PRNDATA_LOAD_READ_ONLY, NULL);
    PrnDataReadFontTables(ctx->printer, ctx);
    if (DmGetCurServerClientMode(ctx) != 1 && BidiIsCachedBidiFlagSet(ctx)) BidiLoadDeviceStateSection(ctx);
    return 1;
}
#endif

// ---- presets, install-time directives -----------------------------------------------------------------------

// The storage layer's refresh, unless another handler is installed (NULL: none).
static PresetRefreshFn g_PresetRefresh = PresetRefreshStep;

PresetRefreshFn PresetSetRefreshHandler(PresetRefreshFn handler)
{
    PresetRefreshFn old = g_PresetRefresh;
    g_PresetRefresh = handler;
    return old;
}

INT32 PresetRefreshOnce(DriverContext* ctx, INT32 mode)
{
    if (g_PresetRefresh && ctx) g_PresetRefresh(ctx, mode);
    return 1;
}

BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName)
{
    if (!iniPath || !iniPath[0] || !printerName || !printerName[0]) return FALSE;
    return IniGetInt(printerName, TEXT("DrvInstSet"), 0, iniPath) != 0;
}

BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value)
{
    if (!iniPath || !iniPath[0] || !printerName || !printerName[0]) return FALSE;
    WCHAR text[16], current[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), value);
    // An unchanged marker is not written again: a run that changes nothing leaves the file as it was.
    IniGetString(printerName, TEXT("DrvInstSet"), TEXT(""), current, 16, iniPath);
    if (lstrcmpW(current, text) == 0) return TRUE;
    return IniWriteString(printerName, TEXT("DrvInstSet"), text, iniPath);
}
