// The second half of road B of the print-server synchronisation: once the server's files are in
// the printer's folder and the install stamps allow it, a Terminal Server user's own settings
// file takes the server's lists: the custom sizes and watermarks section by section, the preset
// and quality lists with their files saved again as this printer's files in the data directory. The flag file and printer data
// record that the lists were copied, so that it happens once.
//
// The fetched copy is the server's text: a listed file is taken only by a plain base name, counts
// are bounded by the lists' own sizes, and values are copied as text (the setting-file reader
// checks them when they are loaded).
#include "devcomm/srv.h"
#include "settings/storage_dirs.h"
#include "settings/loc_names.h"
#include "settings/loc_files.h"
#include "storage/storage_freesize.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/storage_reg.h"
#include "settings/storage_lists.h"
#include "settings/storage_upkeep.h"
#include "settings/env.h"
#include "settings/util.h"
#include "settings/items.h"
#include "settings/static_tables.h"


enum {
    VALUE_CHARS = 1025,
    KEY_CHARS = 48,
    SECTION_CHARS = 48,
    FLAG_FETCHED = 1,
    FLAG_LISTS_COPIED = 2,
    QUALITY_ENTRIES_MAX = 256,      // entries of the quality list taken from the server
};

// The keys a watermark entry's section carries between the two files.
static const UINT16 s_StampItems[] = {
    ITEM_vdmWmKind,     ITEM_wdmWmOpaque,    ITEM_wdmWmUnit,      ITEM_wdmWmDensity,   ITEM_wdmWmEffect,
    ITEM_wdmWmPosi,     ITEM_wdmWmPosiTile,  ITEM_wdmWmPage,      ITEM_wdmWmStartPage, ITEM_wdmWmEndPage,
    ITEM_wdmWmAngle,    ITEM_vdmWmID,        ITEM_wdmWmFontName,  ITEM_wdmWmFontPoint, ITEM_wdmWmColor,
    ITEM_wdmWmColorR,   ITEM_wdmWmColorG,    ITEM_wdmWmColorB,    ITEM_wdmWmFontStyle, ITEM_wdmWmFontScale,
    ITEM_wdmWmChar,     ITEM_wdmWmImage,     ITEM_wdmWmCharName,  ITEM_wdmWmImageName, ITEM_wdmWmFont,
    ITEM_wdmWMPrinterStamp2PlanePrint, ITEM_wdmWMFuncSelectOrder,
};
static const UINT16 s_FreeSizeItems[] = {
    ITEM_wdmFreeSizeName, ITEM_wdmFreeSizeWidth, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeTray, ITEM_wdmFreeSizeOrient,
};

// ---- files ---------------------------------------------------------------------------------------------

static LPCWSTR BaseName(LPCWSTR path)
{
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\') base = p + 1;
    return base;
}

// The server's copy of the user settings file: its name in the printer's folder (the flag file).
static BOOL ServerCopy(DriverContext* ctx, LPWSTR out, UINT capacity)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    WCHAR folder[MAX_PATH];
    if (!ini || !ini[0] || !BaseName(ini)[0] || !SrvPrinterFolder(ctx, folder, MAX_PATH)) return FALSE;
    if ((UINT)(lstrlenW(folder) + 1 + lstrlenW(BaseName(ini))) >= capacity) return FALSE;
    wsprintfW(out, TEXT("%s\\%s"), folder, BaseName(ini));
    return TRUE;
}

// The user settings file is the data directory's own copy (no per-user copy to fill).
static BOOL IsCommonCopy(DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    WCHAR dir[MAX_PATH], common[MAX_PATH];
    if (!ini || !ini[0] || !LocGetDataDir(dir, MAX_PATH, ctx) || !dir[0]) return TRUE;
    if (lstrlenW(dir) + 1 + lstrlenW(BaseName(ini)) >= MAX_PATH) return TRUE;
    wsprintfW(common, TEXT("%s\\%s"), dir, BaseName(ini));
    return lstrcmpiW(common, ini) == 0;
}

// Copies one key's value when the source has it; 1 when copied or absent.
static BOOL CopyKey(LPCWSTR from, LPCWSTR fromSection, LPCWSTR to, LPCWSTR toSection, LPCWSTR key, BOOL skipEmpty)
{
    if (!key || !key[0]) return TRUE;
    WCHAR value[VALUE_CHARS];
    IniGetString(fromSection, key, TEXT("\x01"), value, VALUE_CHARS, from);
    if (value[0] == 1 && !value[1]) return TRUE;
    if (skipEmpty && !value[0]) return TRUE;
    return IniWriteString(toSection, key, value, to);
}

// The numbered sections of one list: the count and, per entry, "VsuVersion" and the items' keys.
static void CopySections(DriverContext* ctx, LPCWSTR from, LPCWSTR to, LPCWSTR countKey, INT32 max, BOOL stamps)
{
    LPCWSTR language = UsetGetLanguageSection(ctx);
    INT32 count = (INT32)IniGetInt(language, countKey, 0, from);
    if (count < 0 || count > max) count = max;
    CopyKey(from, language, to, language, countKey, FALSE);
    const UINT16* items = stamps ? s_StampItems : s_FreeSizeItems;
    UINT itemCount = stamps ? sizeof s_StampItems / sizeof *s_StampItems : sizeof s_FreeSizeItems / sizeof *s_FreeSizeItems;
    for (INT32 i = 0; i < count; i++) {
        WCHAR section[SECTION_CHARS];
        if (stamps) UsetFormatStampSection(section, i, ctx);
        else UsetFormatFreeSizeSection(section, (UINT16)i, ctx);
        CopyKey(from, section, to, section, TEXT("VsuVersion"), TRUE);
        for (UINT k = 0; k < itemCount; k++) CopyKey(from, section, to, section, ItemGetKeyName(ctx, items[k]), FALSE);
    }
}

// One list of the server printer's section: the count, then per entry the file (its base name
// in the data directory; an entry whose name is not a plain file name gets no file) and the
// name keys. The number of entries copied.
static INT32 CopyList(DriverContext* ctx, ServerModuleState* s, LPCWSTR from, LPCWSTR to, LPCWSTR countKey,
                      LPCWSTR keyFormat, INT32 max, BOOL comments)
{
    LPCWSTR section = UsetGetListSection(ctx);
    WCHAR dir[MAX_PATH];
    if (!section || !LocGetDataDir(dir, MAX_PATH, ctx) || !dir[0]) return 0;
    INT32 count = (INT32)IniGetInt(s->serverPrinter, countKey, 0, from);
    if (count < 0) count = 0;
    if (count > max) count = max;
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), count);
    IniWriteString(section, countKey, text, to);
    for (INT32 i = 0; i < count; i++) {
        WCHAR key[KEY_CHARS], entry[MAX_PATH], path[MAX_PATH];
        CHAR ansi[MAX_PATH], base[MAX_PATH];
        wsprintfW(key, keyFormat, i);
        IniGetString(s->serverPrinter, key, TEXT(""), entry, MAX_PATH, from);
        UtilWideToAnsi(ansi, entry, MAX_PATH);
        path[0] = 0;
        if (SrvListedFileName(ansi, base, MAX_PATH)) {
            WCHAR wide[MAX_PATH];
            UtilAnsiToWide(wide, base, MAX_PATH);
            if (lstrlenW(dir) + 1 + lstrlenW(wide) < MAX_PATH) wsprintfW(path, TEXT("%s\\%s"), dir, wide);
        }
        IniWriteString(section, key, path, to);
        WCHAR nameKey[KEY_CHARS + 8];
        wsprintfW(nameKey, TEXT("%sName"), key);
        CopyKey(from, s->serverPrinter, to, section, nameKey, FALSE);
        if (comments) {
            wsprintfW(nameKey, TEXT("%sComment"), key);
            CopyKey(from, s->serverPrinter, to, section, nameKey, FALSE);
        }
    }
    return count;
}

// The entry's file as the server sent it: the same base name in the printer's folder.
static BOOL ServerFileOf(DriverContext* ctx, LPCWSTR to, LPCWSTR key, LPWSTR out)
{
    WCHAR path[MAX_PATH], folder[MAX_PATH];
    IniGetString(UsetGetListSection(ctx), key, TEXT(""), path, MAX_PATH, to);
    if (!path[0] || !SrvPrinterFolder(ctx, folder, MAX_PATH)) return FALSE;
    if (lstrlenW(folder) + 1 + lstrlenW(BaseName(path)) >= MAX_PATH) return FALSE;
    wsprintfW(out, TEXT("%s\\%s"), folder, BaseName(path));
    return PathFileExists(out);
}

// Each entry's server file loaded (the server printer's section) and saved as the entry's file.
static void SaveEntries(DriverContext* ctx, ServerModuleState* s, LPCWSTR to, INT32 count, BOOL presets)
{
    if (!CtxPushDevmodeHistory(ctx)) return;
    LPWSTR field = LocGetPrinterName(ctx);
    for (INT32 i = 0; i < count && field; i++) {
        WCHAR key[KEY_CHARS], file[MAX_PATH];
        if (presets) PresetFormatListKey(key, i, 0);
        else UsetFormatQualityKey(key, i);
        if (!ServerFileOf(ctx, to, key, file)) continue;
        WCHAR saved[ENV_NAME_CHARS];
        lstrcpynW(saved, field, ENV_NAME_CHARS);
        lstrcpynW(field, s->serverPrinter, ENV_NAME_CHARS);
        CtxSetFileLoadError(ctx, VSU_STATUS_OK);
        VsuLoadFile(ctx->printer, file, presets ? (VSU_SILENT | VSU_PRESET) : VSU_QUALITY, ctx);
        lstrcpynW(field, saved, ENV_NAME_CHARS);
        // A server file this printer does not accept leaves the entry's file as it is.
        if (CtxGetFileLoadError(ctx) != VSU_STATUS_OK) continue;
        if (presets) PresetSaveSettingsIndex(ctx, i);
        else UsetSaveQualitySettingsIndex(ctx, i);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
}

INT32 SrvCopyUserLists(ServerModuleState* s, DriverContext* ctx)
{
    if (!s || !ctx || !ctx->work || !s->serverPrinter[0] || IsCommonCopy(ctx)) return 0;
    WCHAR from[MAX_PATH];
    LPCWSTR to = LocGetUserIniPath(ctx);
    if (!ServerCopy(ctx, from, MAX_PATH) || !PathFileExists(from)) return 0;
    CopySections(ctx, from, to, TEXT("FreeSizeCount"), FREE_SIZE_SLOT_COUNT, FALSE);
    CopySections(ctx, from, to, TEXT("StampCount"), USET_STAMP_MAX, TRUE);
    INT32 presets = CopyList(ctx, s, from, to, TEXT("Count"), TEXT("PresetList%d"), PRESET_LIST_MAX, TRUE);
    INT32 qualities = CopyList(ctx, s, from, to, TEXT("QualityCount"), TEXT("QualityList%d"), QUALITY_ENTRIES_MAX, FALSE);
    SaveEntries(ctx, s, to, presets, TRUE);
    SaveEntries(ctx, s, to, qualities, FALSE);
    PresetSnapshot(ctx, NULL, 3);
    return 1;
}

// ---- the second half of road B ---------------------------------------------------------------------

static BOOL FlagFile(DriverContext* ctx, LPWSTR out) { return ServerCopy(ctx, out, MAX_PATH); }

// The install stamps allow the copy: the user's copy is current (kind 0), or it is a first use
// (kind 1, or 5) whose upgrade check (without the connection checks) went through. Kinds 2 and 3
// (installed again since) wait for the per-user migration.
// Printer information not given is fetched (and freed) here.
static BOOL InstallTimesAllowCopy(DriverContext* ctx, PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo)
{
    PRINTER_INFO_2W* own = printerInfo ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(ctx->printer, 2);
    PRINTER_INFO_2W* pi = printerInfo ? printerInfo : own;
    UINT16 kind = 0;
    BOOL allowed = FALSE;
    if (pi && InstCompareInstallTimes(ctx->printer, &kind, pi))
        allowed = kind == 0 || ((kind == 1 || kind == 5) && InstCheckUpgradeAndMigrate(ctx->printer, 0, pi, driverInfo) == 1);
    UtilFreeGlobal(own);
    return allowed;
}

INT32 SrvSyncUserSettingsFromServer(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo,
                                    struct _DRIVER_INFO_3W* driverInfo)
{
    if (!ctx || !ctx->work || !InstallTimesAllowCopy(ctx, printerInfo, driverInfo) || !SrvIsAvailable(ctx->printer))
        return 0;
    WCHAR flags[MAX_PATH];
    if (!FlagFile(ctx, flags)) return 0;
    UINT32 flag = IniGetInt(TEXT("mirvex"), TEXT("MirvexFlg"), 0, flags);
    UINT32 connection = 0, ini = 0;
    if (!SrvReadPrinterDword(ctx->printer, TEXT("MirvexConnection"), &connection) || connection != 1) {
        if (flag) {
            SrvWritePrinterDword(ctx->printer, TEXT("MirvexConnection"), 1);
            SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), flag);
        }
        if (flag != FLAG_FETCHED) return 0;
    }
    if ((!SrvReadPrinterDword(ctx->printer, TEXT("MirvexIni"), &ini) || ini == 0) && flag)
        SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), flag);
    if (flag != FLAG_FETCHED) return 0;
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    if (!s) return 0;
    INT32 result = 0;
    // The files are the ones the first half fetched: only the server printer's name is asked for
    // here, and the type it comes with is not looked at.
    BOOL bound = SrvBindModule(s);
    if (bound) SrvReadServerType(s, LocGetPrinterName(ctx), NULL);
    if (bound && SrvCopyUserLists(s, ctx)) {
        // Each fetched file's handler on the copy the first half left in the printer's folder.
        WCHAR folder[MAX_PATH], path[MAX_PATH], file[MAX_PATH];
        UINT count = 0;
        const SrvFetchFileRow* rows = SrvFetchFiles(&count);
        for (UINT i = 0; i < count && SrvPrinterFolder(ctx, folder, MAX_PATH); i++) {
            UtilAnsiToWide(file, rows[i].file, MAX_PATH);
            if (lstrlenW(folder) + 1 + lstrlenW(file) >= MAX_PATH) continue;
            wsprintfW(path, TEXT("%s\\%s"), folder, file);
            rows[i].handler(path, s, ctx);
        }
        SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), FLAG_LISTS_COPIED);
        IniWriteString(TEXT("mirvex"), TEXT("MirvexFlg"), TEXT("2"), flags);
        result = 1;
    }
    SrvRelease(s);
    UtilFreeGlobal(s);
    return result;
}
