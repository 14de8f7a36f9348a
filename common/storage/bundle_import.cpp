// Reading a settings bundle into a printer: the settings and printer items of its language
// section, and its custom paper sizes and watermarks into the user settings file.
//
// The bundle's sections are loaded through the setting-file code (each value checked against
// the model as any setting file's) and saved through the user lists' own savers, so that a
// bundle edited by hand cannot put a value into the user settings file that a load refuses.
#include <winspool.h>
#include "storage/bundle_import.h"
#include "settings/base/loc_names.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include <strsafe.h>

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

INT32 BundleGetFreeSizeCount(LPCWSTR bundle, LPCWSTR section)
{
    if (!bundle || !bundle[0] || !section || !section[0]) return 0;
    // A count the bundle claims beyond the ten custom sizes is cut to them.
    UINT count = IniGetInt(section, TEXT("FreeSizeCount"), 0, bundle);
    return count > FREE_SIZE_SLOT_COUNT ? FREE_SIZE_SLOT_COUNT : (INT32)count;
}

INT32 BundleLoadFreeSizeSection(DriverContext* ctx, LPCWSTR bundle, LPCWSTR section)
{
    if (!ctx || !ctx->work || !bundle || !section) return 0;
    return LoadSection(ctx, bundle, section, VSU_CUSTOM_SIZE);
}

INT32 BundleLoadFreeSizeIndex(DriverContext* ctx, LPCWSTR bundle, LPCWSTR language, UINT16 slot)
{
    if (!ctx || !ctx->work || !bundle || !language || slot >= FREE_SIZE_SLOT_COUNT) return 0;
    for (UINT16 id = FREE_SIZE_FIRST_ITEM; id <= FREE_SIZE_LAST_ITEM; id++) {
        ItemDescriptor* d = ItemFindById(ctx, id);
        if (d) ItemWriteStoredValue(ctx, d, 0);
    }
    WCHAR name[FREE_SIZE_SECTION_CHARS];
    StringCchPrintfW(name, ARRAYSIZE(name), TEXT("FreeSize%d%s"), (int)slot, language);
    return BundleLoadFreeSizeSection(ctx, bundle, name);
}

INT32 BundleGetStampCount(LPCWSTR bundle, LPCWSTR section)
{
    if (!bundle || !bundle[0] || !section || !section[0]) return 0;
    // A count the bundle claims beyond the list's size is cut to it.
    UINT count = IniGetInt(section, TEXT("StampCount"), 0, bundle);
    return count > USET_STAMP_MAX ? USET_STAMP_MAX : (INT32)count;
}

INT32 BundleLoadStampSection(DriverContext* ctx, LPCWSTR bundle, LPCWSTR section)
{
    if (!ctx || !ctx->work || !bundle || !section) return 0;
    return LoadSection(ctx, bundle, section, VSU_STAMP);
}

INT32 BundleLoadStampIndex(DriverContext* ctx, LPCWSTR bundle, LPCWSTR language, INT32 index)
{
    if (!ctx || !ctx->work || !bundle || !language || index < 0 || index >= USET_STAMP_MAX) return 0;
    WCHAR name[FREE_SIZE_SECTION_CHARS];
    StringCchPrintfW(name, ARRAYSIZE(name), TEXT("Stamp%d%s"), (int)index, language);
    INT32 result = BundleLoadStampSection(ctx, bundle, name);
    ItemSetOptionValueById(ctx, ITEM_vdmWmID, index, NULL);
    return result;
}

INT32 BundleImportFreeSizes(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx)
{
    if (!bundle || !section || !ctx || !ctx->work) return 1;
    const VsuListOps* ops = VsuGetListOps();
    INT32 count = BundleGetFreeSizeCount(bundle, section);
    for (INT32 n = 0; n < count; n++)
        if (BundleLoadFreeSizeIndex(ctx, bundle, section, (UINT16)n) && ops && ops->saveFreeSizeIndex)
            ops->saveFreeSizeIndex(ctx, (UINT16)n);
    return 1;
}

INT32 BundleImportStamps(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx)
{
    if (!bundle || !section || !ctx || !ctx->work) return 1;
    const VsuListOps* ops = VsuGetListOps();
    INT32 count = BundleGetStampCount(bundle, section);
    if (count > UsetGetStampCount(ctx)) UsetSetStampCount(ctx, count);
    LONG_PTR selected = ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL);
    for (INT32 n = 0; n < count; n++) {
        // A watermark whose section the bundle lacks is not saved (its load would leave the
        // previous entry's items to be saved in its place).
        WCHAR name[FREE_SIZE_SECTION_CHARS], probe[4];
        StringCchPrintfW(name, ARRAYSIZE(name), TEXT("Stamp%d%s"), (int)n, section);
        if (!IniGetSection(name, probe, 4, bundle)) continue;
        BundleLoadStampIndex(ctx, bundle, section, n);
        if (ops && ops->saveStampIndex) ops->saveStampIndex(ctx, n);
    }
    ItemSetStoredValueById(ctx, ITEM_vdmWmID, selected, NULL);
    return 1;
}
