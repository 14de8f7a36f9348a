// The bidi state of a queue: whether the printer's configuration has been acquired ("BidiFlag"),
// the function byte of the last query ("BidiFunc") and whether the printer's default trays have
// been handed to the user's document settings ("BidiExFlag"), kept as printer data; and the
// device-information cache, the data directory's INI file with one section per printer, that
// keeps the acquired configuration and copies of the flags for users who may not write printer
// data. Off a printer connection a flag whose key the printer's section holds counts from the
// cache; otherwise, and always on a connection, printer data counts.
#include "devcomm/bidi.h"
#include "settings/devmode.h"
#include "settings/env.h"
#include "settings/dm_fields.h"
#include "settings/items.h"
#include "settings/static_tables.h"
#include "settings/loc_names.h"
#include "settings/loc_files.h"
#include "settings/inst_facts.h"
#include "storage/storage_vsu_load.h"
#include "settings/storage_dirs.h"
#include "settings/storage_reg.h"
#include "settings/util.h"
#include "settings/event_ids.h"

enum {
    NUMBER_CHARS = 16,
};

static const WCHAR kCacheFile[] = TEXT("VX00C171.ini");
static const WCHAR kFlagKey[] = TEXT("BidiFlag");
static const WCHAR kFuncKey[] = TEXT("BidiFunc");
static const WCHAR kExFlagKey[] = TEXT("BidiExFlag");

// Event 17 and event 65 records.
typedef struct _BidiStateEvent {
    UINT64 owner;
    INT32 answer;
} BidiStateEvent;
typedef struct _BidiForceEvent {
    INT32 answer;
} BidiForceEvent;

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

// The flag can be read and has bit 0 set.
static BOOL BidiIsBidiFlagSet(HANDLE printer, DriverContext* ctx)
{
    UINT32 v = 0;
    return BidiReadFlag(printer, &v) && (v & 1);
}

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
    wsprintfW(text, TEXT("%u"), value);
    return IniWriteString(section, key, text, path);
}

BOOL BidiHasCachedBidiFlag(DriverContext* ctx) { return HasKey(ctx, kFlagKey); }
BOOL BidiIsCachedBidiFlagSet(DriverContext* ctx) { return ReadKey(ctx, kFlagKey) != 0; }
static BOOL BidiWriteCachedFlag(DriverContext* ctx, BOOL flag) { return WriteKey(ctx, kFlagKey, flag ? 1 : 0); }
BOOL BidiHasCachedExFlag(DriverContext* ctx) { return HasKey(ctx, kExFlagKey); }
BOOL BidiIsCachedExFlagSet(DriverContext* ctx) { return ReadKey(ctx, kExFlagKey) != 0; }
static BOOL BidiWriteCachedExFlag(DriverContext* ctx, BOOL flag) { return WriteKey(ctx, kExFlagKey, flag ? 1 : 0); }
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

// ---- the state of a context -------------------------------------------------------------------------------

static BOOL OffConnection(DriverContext* ctx) { return DmGetCurServerClientMode(ctx) != 1; }

static BOOL BidiSwitchedOff(DriverContext* ctx) { return TblTestFeatureBit(FEATURE_BIT_NO_BIDI) || !BidiIsSupported(ctx); }

INT32 BidiNotifyState(DriverContext* ctx, UINT64 owner)
{
    BidiStateEvent e = {owner, 0};
    CtxBroadcastEvent(ctx, EVENT_QUERY_NOW, &e);
    return e.answer;
}

// Event 65 {answer 0}; non-zero asks for a query although the configuration is acquired.
static INT32 BidiAskForceQuery(DriverContext* ctx)
{
    BidiForceEvent e = {0};
    CtxBroadcastEvent(ctx, EVENT_FORCE_QUERY, &e);
    return e.answer;
}

// vdmBiDirect := 1 when bidi is not switched off, else 0; 1.
static INT32 BidiSetDirectFromSupport(DriverContext* ctx)
{
    DmSetCurBiDirect(ctx, BidiSwitchedOff(ctx) ? 0 : 1);
    return 1;
}

INT32 BidiStartDeviceInfo(DriverContext* ctx, UINT64 owner)
{
    if (!ctx || BidiSwitchedOff(ctx)) return 1;
    if (OffConnection(ctx) && BidiHasCachedBidiFlag(ctx))
        return BidiIsCachedBidiFlagSet(ctx) ? BidiSetDirectFromSupport(ctx) : BidiNotifyState(ctx, owner);
    if (!BidiIsBidiFlagSet(ctx->printer, ctx) || BidiAskForceQuery(ctx)) return BidiNotifyState(ctx, owner);
    BidiSetDirectFromSupport(ctx);
    BYTE func = 0;
    if (!BidiReadFunc(ctx->printer, &func)) func = 0;
    DmSetCurBidiFunc(ctx, func);
    return 1;
}

BOOL BidiIsAcquired(DriverContext* ctx)
{
    if (!ctx) return FALSE;
    if (OffConnection(ctx) && BidiHasCachedBidiFlag(ctx)) return BidiIsCachedBidiFlagSet(ctx);
    return BidiIsBidiFlagSet(ctx->printer, ctx);
}

INT32 BidiStoreExState(DriverContext* ctx)
{
    if (!ctx) return 1;
    BOOL applied = OffConnection(ctx) && BidiHasCachedExFlag(ctx) ? BidiIsCachedExFlagSet(ctx)
                                                                 : BidiIsExFlagSet(ctx->printer, ctx);
    // A user who cannot record the hand-over never gets the defaults applied.
    if (applied || !BidiRewriteBidiFlag(ctx)) return 1;
    return 0;
}

INT32 BidiLoadExState(DriverContext* ctx)
{
    if (!ctx) return 0;
    if (OffConnection(ctx) && BidiHasCachedExFlag(ctx)) return BidiWriteCachedExFlag(ctx, TRUE);
    return BidiSetExFlag(ctx->printer, 1);
}

void BidiRefreshExState(DriverContext* ctx)
{
    if (!ctx || BidiStoreExState(ctx) == 1 || InstHasBatchInstVsu(ctx)) return;
    LONG_PTR cover = ItemGetStoredValueById(ctx, ITEM_vdmCoverDefTray, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmCoverInputTray, cover, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmBackCoverInputTray, cover, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmMPInputTray, ItemGetStoredValueById(ctx, ITEM_vdmMPDefTray, NULL), NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmReverseCoverInputTray, ItemGetStoredValueById(ctx, ITEM_vdmReverseCoverDefTray, NULL), NULL);
    LONG_PTR chapter = ItemGetStoredValueById(ctx, ITEM_vdmChapterDefTray1, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterTray, chapter, NULL);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR section = CtxGetPrinterName(ctx);
    if (ini && ini[0] && section && section[0]) {
        WCHAR text[NUMBER_CHARS];
        wsprintfW(text, TEXT("%ld"), (LONG)chapter);
        IniWriteString(section, TEXT("wdmChapterTray"), text, ini);
    }
}
