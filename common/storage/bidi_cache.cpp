// The bidi state flags kept as printer data ("BidiFlag", "BidiFunc", "BidiExFlag") and the
// device-information cache: the data directory's INI file with one section per printer that
// keeps the acquired configuration and copies of the flags for users who may not write printer
// data. Printer communication (devcomm/bidi_state.cpp) decides when they change; the stored
// device state and the setting-file load read and clear them.
#include "storage/bidi_cache.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include <strsafe.h>

enum {
    NUMBER_CHARS = 16,
};

static const WCHAR kCacheFile[] = TEXT("VX00C171.ini");
static const WCHAR kFlagKey[] = TEXT("BidiFlag");
static const WCHAR kFuncKey[] = TEXT("BidiFunc");
static const WCHAR kExFlagKey[] = TEXT("BidiExFlag");

// ---- printer data -------------------------------------------------------------------------------------

static BOOL ReadExact(HANDLE printer, LPCWSTR name, void* out, DWORD bytes)
{
    DWORD type = 0, needed = 0;
    if (!printer) return FALSE;
    return GetPrinterDataW(printer, (LPWSTR)name, &type, (LPBYTE)out, bytes, &needed) == ERROR_SUCCESS && needed == bytes;
}

static BOOL Write(HANDLE printer, LPCWSTR name, const void* data, DWORD bytes)
{
    return printer && SetPrinterDataW(printer, (LPWSTR)name, REG_BINARY, (LPBYTE)data, bytes) == ERROR_SUCCESS;
}

BOOL BidiReadFlag(HANDLE printer, UINT32* value) { return value && ReadExact(printer, kFlagKey, value, 4); }
BOOL BidiReadFunc(HANDLE printer, BYTE* value) { return value && ReadExact(printer, kFuncKey, value, 1); }
BOOL BidiSetFlag(HANDLE printer, UINT32 value) { return Write(printer, kFlagKey, &value, 4); }
BOOL BidiSetFunc(HANDLE printer, BYTE value) { return Write(printer, kFuncKey, &value, 1); }
BOOL BidiSetExFlag(HANDLE printer, UINT32 value) { return Write(printer, kExFlagKey, &value, 4); }

BOOL BidiIsExFlagSet(HANDLE printer, DriverContext* ctx)
{
    UINT32 v = 0;
    return ReadExact(printer, kExFlagKey, &v, 4) && (v & 1);
}

BOOL BidiRewriteBidiFlag(DriverContext* ctx)
{
    UINT32 value = 0;
    if (!ctx || !BidiReadFlag(ctx->printer, &value)) return FALSE;
    return BidiSetFlag(ctx->printer, value);
}

// ---- the cache file ------------------------------------------------------------------------------------

BOOL BidiDeviceInfoSection(DriverContext* ctx, LPWSTR path, LPCWSTR* section)
{
    path[0] = 0;
    *section = ctx ? LocGetPrinterName(ctx) : NULL;
    if (!*section || !(*section)[0]) return FALSE;
    LPWSTR made = !EnvIsNt5OrLater() ? PathJoinSystemDir(path, MAX_PATH, kCacheFile)
                                     : PathJoinDataDir(path, MAX_PATH, kCacheFile, ctx);
    return made != NULL && path[0];
}

// 1 when the printer's section holds the key (an empty value counts as present).
static BOOL HasKey(DriverContext* ctx, LPCWSTR key)
{
    WCHAR path[MAX_PATH], value[NUMBER_CHARS];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    // A default no written value can take tells a missing key from any value.
    IniGetString(section, key, TEXT("\x01"), value, NUMBER_CHARS, path);
    return !(value[0] == 1 && value[1] == 0);
}

static UINT ReadKey(DriverContext* ctx, LPCWSTR key)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return 0;
    return IniGetInt(section, key, 0, path);
}

static BOOL WriteKey(DriverContext* ctx, LPCWSTR key, UINT value)
{
    WCHAR path[MAX_PATH], text[NUMBER_CHARS];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%u"), value);
    return IniWriteString(section, key, text, path);
}

BOOL BidiHasCachedBidiFlag(DriverContext* ctx) { return HasKey(ctx, kFlagKey); }
BOOL BidiIsCachedBidiFlagSet(DriverContext* ctx) { return ReadKey(ctx, kFlagKey) != 0; }
static BOOL BidiWriteCachedFlag(DriverContext* ctx, BOOL flag) { return WriteKey(ctx, kFlagKey, flag ? 1 : 0); }
BOOL BidiHasCachedExFlag(DriverContext* ctx) { return HasKey(ctx, kExFlagKey); }
BOOL BidiIsCachedExFlagSet(DriverContext* ctx) { return ReadKey(ctx, kExFlagKey) != 0; }
BOOL BidiWriteCachedExFlag(DriverContext* ctx, BOOL flag) { return WriteKey(ctx, kExFlagKey, flag ? 1 : 0); }
BYTE BidiLoadCachedFunc(DriverContext* ctx) { return (BYTE)ReadKey(ctx, kFuncKey); }
BOOL BidiWriteCachedFunc(DriverContext* ctx, UINT value) { return WriteKey(ctx, kFuncKey, value & 0xFF); }

INT32 BidiLoadDeviceStateSectionFrom(LPCWSTR file, DriverContext* ctx)
{
    LPCWSTR section = ctx ? LocGetPrinterName(ctx) : NULL;
    if (!file || !section || !section[0]) return 0;
    INT32 loaded = VsuLoadFile(ctx->printer, file, VSU_PRINTER_PROPERTY, ctx);
    WCHAR name[ENV_NAME_CHARS];
    lstrcpynW(name, section, ENV_NAME_CHARS);
    IniSanitizeSectionName(name);
    DmSetCurBidiFunc(ctx, IniGetInt(name, kFuncKey, 0, file) & 0xFF);
    return loaded;
}

INT32 BidiLoadDeviceStateSection(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return 0;
    return BidiLoadDeviceStateSectionFrom(path, ctx);
}

BOOL BidiSaveDeviceStateSection(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    INT32 saved = VsuSaveFile(ctx->printer, path, VSU_PRINTER_PROPERTY, ctx);
    BidiWriteCachedFlag(ctx, TRUE);
    BidiWriteCachedFunc(ctx, DmGetCurBidiFunc(ctx));
    BidiWriteCachedExFlag(ctx, TRUE);
    return saved != 0;
}

BOOL BidiDeleteDeviceStateSection(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    IniWriteString(section, NULL, NULL, path);
    return TRUE;
}
