// The user's quality sets and watermarks kept in the per-user settings file: the list entries
// "QualityList%d" (a setting file) with their names, and the watermark sections "Stamp%d%s".
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "storage/quality_list.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    PATH_CHARS = 260,
};

LPCWSTR UsetGetListSection(DriverContext* ctx) { return LocGetPrinterName(ctx); }

BOOL UsetLoadQualityName(DriverContext* ctx, LPCWSTR listKey)
{
    ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmUserSetName);
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (!d || !listKey || !file || !section) return FALSE;
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS + 8];
    if (lstrlenW(listKey) > USET_QUALITY_LIST_KEY_CHARS) return FALSE;
    StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%sName"), listKey);
    WCHAR name[PATH_CHARS + 1];
    IniGetString(section, key, TEXT(""), name, PATH_CHARS + 1, file);
    return ItemSetString(ctx, d, name) != NULL;
}

INT32 UsetApplyQualityByKey(DriverContext* ctx, LPCWSTR listKey)
{
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (!ctx || !listKey || !file || !section) return 0;
    WCHAR path[PATH_CHARS + 1];
    IniGetString(section, listKey, TEXT(""), path, PATH_CHARS + 1, file);
    INT32 result = VsuLoadFile(ctx->printer, path, VSU_QUALITY, ctx);
    UsetLoadQualityName(ctx, listKey);
    return result;
}

INT32 UsetApplyQualityIndex(DriverContext* ctx, INT32 index)
{
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    return UsetApplyQualityByKey(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE));
}

// ---- watermarks ---------------------------------------------------------------------------------

// The user settings file as the watermark list reads it: from the context's printer and driver records.
static LPCWSTR StampFile(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    return LocGetUserIniPathFromInfo(ctx, ctx->work->identity.printerInfo, ctx->work->identity.driverInfo);
}

BOOL UsetSetStampCount(DriverContext* ctx, INT32 count)
{
    LPCWSTR file = StampFile(ctx);
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), count);
    return file && file[0] && IniWriteString(UsetGetLanguageSection(ctx), TEXT("StampCount"), text, file);
}

LPWSTR UsetFormatStampSection(LPWSTR buf, INT32 index, DriverContext* ctx)
{
    if (!buf) return NULL;
    UINT16 language = (UINT16)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL);
    StringCchPrintfW(buf, USET_STAMP_SECTION_CHARS, TEXT("Stamp%d%s"), index, TblLanguageCodeOfId(language));
    return buf;
}

INT32 UsetLoadStampSection(DriverContext* ctx, LPCWSTR section)
{
    if (!ctx || !ctx->work || !section) return 0;
    // The setting-file code reads the section named by the printer-name field.
    LPCWSTR file = LocGetUserIniPath(ctx);
    WCHAR saved[ENV_NAME_CHARS];
    LocGetPrinterName(ctx);
    lstrcpynW(saved, ctx->work->identity.printerName, ENV_NAME_CHARS);
    lstrcpynW(ctx->work->identity.printerName, section, ENV_NAME_CHARS);
    INT32 result = file ? VsuLoadFile(ctx->printer, file, VSU_STAMP, ctx) : 0;
    lstrcpynW(ctx->work->identity.printerName, saved, ENV_NAME_CHARS);
    return result;
}

INT32 UsetLoadStampIndex(DriverContext* ctx, INT32 index)
{
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    INT32 result = UsetLoadStampSection(ctx, UsetFormatStampSection(section, index, ctx));
    ItemSetOptionValueById(ctx, ITEM_vdmWmID, index, NULL);
    return result;
}

INT32 UsetGetStampCount(DriverContext* ctx)
{
    LPCWSTR file = StampFile(ctx);
    LPCWSTR section = ctx ? UsetGetLanguageSection(ctx) : NULL;
    if (!file || !file[0] || !section || !section[0]) return 0;
    // A count the file claims beyond the list's size is cut to it.
    UINT count = IniGetInt(section, TEXT("StampCount"), 0, file);
    return count > USET_STAMP_MAX ? USET_STAMP_MAX : (INT32)count;
}

INT32 UsetLoadSelectedStamp(DriverContext* ctx)
{
    if (!ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL)) return 0;
    LONG_PTR kind = ItemGetOptionValueById(ctx, ITEM_vdmWmKind, NULL);
    if (kind < 0 || kind > 0xFFFFFFFF || !TblIsValueAllowed(ITEM_vdmWmKind, (DWORD)kind)) return 0;
    return UsetLoadStampIndex(ctx, (INT32)ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL));
}
