// Reading a settings bundle into a printer: the settings and printer items of its language
// section, and its custom paper sizes and watermarks into the user settings file.
//
// The bundle's sections are loaded through the setting-file code (each value checked against
// the model as any setting file's) and saved through the user lists' own savers, so that a
// bundle edited by hand cannot put a value into the user settings file that a load refuses.
#include <winspool.h>
#include "settings/storage_install.h"
#include "settings/loc_names.h"
#include "storage/storage_freesize.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "storage/storage_quality.h"
#include "settings/storage_dirs.h"
#include "settings/storage_reg.h"
#include "settings/items.h"
#include "settings/util.h"
#include "settings/tables/item_ids.h"

enum { FREE_SIZE_FIRST_ITEM = 915, FREE_SIZE_LAST_ITEM = 919 };

// Loads one section of the bundle with the flags, the section name lent to the printer-name
// field for the call.
static INT32 LoadSection(DriverContext* ctx, LPCWSTR bundle, LPCWSTR section, UINT32 flags)
{
    WCHAR saved[ENV_NAME_CHARS];
    LocGetPrinterName(ctx);
    lstrcpynW(saved, ctx->work->identity.printerName, ENV_NAME_CHARS);
    lstrcpynW(ctx->work->identity.printerName, section, ENV_NAME_CHARS);
    INT32 result = VsuLoadFile(ctx->printer, bundle, flags, ctx);
    lstrcpynW(ctx->work->identity.printerName, saved, ENV_NAME_CHARS);
    return result;
}

INT32 BundleLoadSettings(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx)
{
    if (!bundle || !section || !ctx || !ctx->work) return 1;
    VsuLoadFile(ctx->printer, bundle, VSU_DEFAULT_FILE, ctx);
    VsuReadPrinterPropertyFile(bundle, VSU_DEFAULT_FILE, ctx);
    BOOL present = ItemGetStoredValueById(ctx, ITEM_vdmUIModeChange, NULL) != 0;
    ItemSetStoredValueById(ctx, ITEM_vdmPresentUIMode, present ? 1 : 0, NULL);
    return 1;
}

INT32 BundleImportFreeSizes(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx)
{
    if (!bundle || !section || !ctx || !ctx->work) return 1;
    const VsuListOps* ops = VsuGetListOps();
    UINT count = IniGetInt(section, TEXT("FreeSizeCount"), 0, bundle);
    if (count > FREE_SIZE_SLOT_COUNT) count = FREE_SIZE_SLOT_COUNT;
    for (UINT n = 0; n < count; n++) {
        WCHAR name[FREE_SIZE_SECTION_CHARS];
        wsprintfW(name, TEXT("FreeSize%d%s"), (int)n, section);
        for (UINT16 id = FREE_SIZE_FIRST_ITEM; id <= FREE_SIZE_LAST_ITEM; id++) {
            ItemDescriptor* d = ItemFindById(ctx, id);
            if (d) ItemWriteStoredValue(ctx, d, 0);
        }
        if (LoadSection(ctx, bundle, name, VSU_CUSTOM_SIZE) && ops && ops->saveFreeSizeIndex)
            ops->saveFreeSizeIndex(ctx, (UINT16)n);
    }
    return 1;
}

INT32 BundleImportStamps(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx)
{
    if (!bundle || !section || !ctx || !ctx->work) return 1;
    const VsuListOps* ops = VsuGetListOps();
    UINT count = IniGetInt(section, TEXT("StampCount"), 0, bundle);
    if (count > USET_STAMP_MAX) count = USET_STAMP_MAX;
    if ((INT32)count > UsetGetStampCount(ctx)) UsetSetStampCount(ctx, (INT32)count);
    LONG_PTR selected = ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL);
    for (UINT n = 0; n < count; n++) {
        WCHAR name[FREE_SIZE_SECTION_CHARS];
        wsprintfW(name, TEXT("Stamp%d%s"), (int)n, section);
        if (LoadSection(ctx, bundle, name, VSU_STAMP) && ops && ops->saveStampIndex) ops->saveStampIndex(ctx, (INT32)n);
    }
    ItemSetStoredValueById(ctx, ITEM_vdmWmID, selected, NULL);
    return 1;
}
