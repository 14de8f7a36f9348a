// Settings bundles written from a printer: the bundle folder and its names, the bundle file
// with the user's lists, one member file per preset and per quality set, the list file beside
// the saved setting file, and deleting a bundle again by that list file.
//
// Names. The folder is the data directory, "\vplx\", the local time "%04d%02d%02d%02d%02d%02d"
// and the saved file's base name; a folder of that name that exists already (two bundles in one
// second) gets "_1", "_2", ... . The members share a code of six base-36 digits made from the
// same time; the bundle file is "V<code>1.vsb", preset member i "V<code><i>.vsd", quality
// member i "V<next code><i>.vsq" (entry digits 0-9, then A, B, ...).
#include <winspool.h>
#include "storage/bundle_export.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_props.h"
#include "storage/storage_quality.h"
#include "storage/quality_list.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/static_tables.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "store_ini.h"
#include "settings/context/context_event_ids.h"
#include "store_default_vsu.h"
#include "settings/items/item_language.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    SECTION_BUFFER_CHARS = 32767,
    BUNDLE_NAME_RESERVE = 34,  // "\vplx\", the time text and the member names below the folder
    MAX_COLLISIONS = 99,
    FREE_SIZE_SECTIONS = 10,
    ENTRY_DIGITS = 36,
};

static const WCHAR kDigits[] = TEXT("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// ---- names -------------------------------------------------------------------------------------

UINT32 BundleTimeValue(const SYSTEMTIME* t)
{
    UINT32 v = (UINT32)(t->wYear - 1970) * 372u + (UINT32)(t->wMonth - 1) * 31u + (UINT32)(t->wDay - 1);
    v = v * 24u + t->wHour;
    v = v * 60u + t->wMinute;
    return v * 60u + t->wSecond;
}

void BundleEncodeBase36(UINT32 value, LPWSTR code)
{
    for (int i = BUNDLE_CODE_CHARS - 1; i >= 0; i--) {
        code[i] = kDigits[value % 36];
        value /= 36;
    }
    code[BUNDLE_CODE_CHARS] = 0;
}

void BundleIncrementBase36(LPWSTR code)
{
    for (int i = BUNDLE_CODE_CHARS - 1; i >= 0; i--) {
        if (code[i] == '9') {
            code[i] = 'A';
            return;
        }
        if (code[i] == 'Z') {
            code[i] = '0';
            continue;
        }
        code[i]++;
        return;
    }
}

void BundleDecrementBase36(LPWSTR code)
{
    for (int i = BUNDLE_CODE_CHARS - 1; i >= 0; i--) {
        if (code[i] == 'A') {
            code[i] = '9';
            return;
        }
        if (code[i] == '0') {
            code[i] = 'Z';
            continue;
        }
        code[i]--;
        return;
    }
}

WCHAR BundleEntryDigit(INT32 index) { return (index >= 0 && index < ENTRY_DIGITS) ? kDigits[index] : 0; }

// "V" + code + digit + "." + ext in the folder of `bundle`.
static BOOL MemberPath(LPWSTR out, LPCWSTR bundle, LPCWSTR code, INT32 index, LPCWSTR ext)
{
    LPCWSTR base = PathGetBaseName(bundle);
    int folderLen = (int)(base - bundle);
    WCHAR digit = BundleEntryDigit(index);
    if (!digit || folderLen + 1 + BUNDLE_CODE_CHARS + 1 + 1 + lstrlenW(ext) >= MAX_PATH) return FALSE;
    lstrcpynW(out, bundle, folderLen + 1);
    WCHAR name[32];
    StringCchPrintfW(name, ARRAYSIZE(name), TEXT("V%s%c.%s"), code, digit, ext);
    lstrcatW(out, name);
    return TRUE;
}

// The code of a bundle file "V<code>1.vsb".
static BOOL CodeOf(LPCWSTR bundle, LPWSTR code)
{
    LPCWSTR base = PathGetBaseName(bundle);
    if (lstrlenW(base) < 1 + BUNDLE_CODE_CHARS) return FALSE;
    lstrcpynW(code, base + 1, BUNDLE_CODE_CHARS + 1);
    return TRUE;
}

// ---- work folders -----------------------------------------------------------------------------------

// A bundle folder is made with this file in it and loses it once the export is whole and the
// list file names it. The mark names the list file. Exports hold the named mutex for their
// whole run, which a killed export's process leaves abandoned: a folder that still holds the
// mark when the next export has the mutex is the work of an export whose process is gone.
// When the list file names the folder's bundle, that export was killed after the bundle was
// whole (only the mark was still to go); otherwise the folder is half a bundle.
static const WCHAR kWorkMark[] = TEXT("~export.tmp");
static const WCHAR kMarkSection[] = TEXT("Export");

static BOOL MarkPath(LPCWSTR folder, LPWSTR path)
{
    if (lstrlenW(folder) + 1 + lstrlenW(kWorkMark) >= MAX_PATH) return FALSE;
    StringCchPrintfW(path, MAX_PATH, TEXT("%s\\%s"), folder, kWorkMark);
    return TRUE;
}

static BOOL MarkWorkFolder(LPCWSTR folder, LPCWSTR list)
{
    WCHAR path[MAX_PATH];
    return MarkPath(folder, path) && IniWriteString(kMarkSection, TEXT("List"), list, path);
}

static BOOL UnmarkWorkFolder(LPCWSTR folder)
{
    WCHAR path[MAX_PATH];
    if (!MarkPath(folder, path)) return FALSE;
    return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The folder of a file in it, without the trailing '\'.
static BOOL FolderOf(LPCWSTR fileInFolder, LPWSTR folder)
{
    LPCWSTR base = PathGetBaseName(fileInFolder);
    int folderLen = (int)(base - fileInFolder);
    if (folderLen <= 1 || folderLen >= MAX_PATH) return FALSE;
    lstrcpynW(folder, fileInFolder, folderLen);
    return TRUE;
}

static BOOL UnmarkBundleFolder(LPCWSTR bundlePath)
{
    WCHAR folder[MAX_PATH];
    return bundlePath && FolderOf(bundlePath, folder) && UnmarkWorkFolder(folder);
}

// Whether the list file the mark names names a bundle file of the folder.
static BOOL ListNamesFolder(LPCWSTR mark, LPCWSTR folder)
{
    WCHAR list[MAX_PATH], bundle[MAX_PATH], named[MAX_PATH];
    if (!IniGetString(kMarkSection, TEXT("List"), TEXT(""), list, MAX_PATH, mark) || !list[0] || !PathFileExists(list))
        return FALSE;
    if (!IniGetString(TEXT("ScenarioInstallData"), STORE_KEY_DEFAULT_VSU, TEXT(""), bundle, MAX_PATH, list) ||
        !FolderOf(bundle, named))
        return FALSE;
    return lstrcmpiW(named, folder) == 0;
}

// The bundle folders of the data directory's "vplx" folder that exports killed before they
// finished left behind: a marked folder is finished (its list file names it: only the mark
// goes) or removed; a folder left empty (killed before its mark was written) is removed.
// Exports hold the named mutex, so under it none of them is in use.
static void RemoveKilledExports(LPCWSTR dir)
{
    WCHAR pattern[MAX_PATH], folder[MAX_PATH], mark[MAX_PATH];
    if (lstrlenW(dir) + 4 >= MAX_PATH) return;
    StringCchPrintfW(pattern, ARRAYSIZE(pattern), TEXT("%s\\*"), dir);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == '.') continue;
        if (lstrlenW(dir) + 2 + lstrlenW(found.cFileName) + lstrlenW(kWorkMark) >= MAX_PATH) continue;
        StringCchPrintfW(folder, ARRAYSIZE(folder), TEXT("%s\\%s"), dir, found.cFileName);
        if (!MarkPath(folder, mark)) continue;
        if (!PathFileExists(mark)) {
            RemoveDirectoryW(folder);  // only an empty one goes
            continue;
        }
        if (ListNamesFolder(mark, folder)) UnmarkWorkFolder(folder);
        else BundleDeleteFolder(mark);
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

BOOL BundleMakeExportPath(LPCWSTR savedPath, LPWSTR out, DriverContext* ctx)
{
    if (!savedPath || !out || !ctx) return FALSE;
    out[0] = 0;
    WCHAR base[MAX_PATH];
    lstrcpynW(base, PathGetBaseName(savedPath), MAX_PATH);
    for (int i = lstrlenW(base) - 1; i >= 0; i--)
        if (base[i] == '.') {
            base[i] = 0;
            break;
        }
    WCHAR dataDir[MAX_PATH];
    if (!LocGetVplxDataDir(dataDir, MAX_PATH, ctx) || !dataDir[0]) return FALSE;
    // A data directory so long that the names do not fit makes no bundle.
    int room = MAX_PATH - BUNDLE_NAME_RESERVE - lstrlenW(dataDir) - 4;
    if (room <= 0) return FALSE;
    if (lstrlenW(base) > room) base[room] = 0;
    if (!LocEnsureVplxDataDir(ctx)) return FALSE;

    WCHAR folder[MAX_PATH], dir[MAX_PATH];
    StringCchPrintfW(dir, ARRAYSIZE(dir), TEXT("%s\\vplx"), dataDir);
    if (!PathCreateDir(dir)) return FALSE;
    RemoveKilledExports(dir);
    SYSTEMTIME t;
    GetLocalTime(&t);
    WCHAR stamp[32];
    StringCchPrintfW(stamp, ARRAYSIZE(stamp), TEXT("%04d%02d%02d%02d%02d%02d"), t.wYear, t.wMonth, t.wDay, t.wHour,
                     t.wMinute, t.wSecond);
    StringCchPrintfW(folder, ARRAYSIZE(folder), TEXT("%s\\%s%s"), dir, stamp, base);
    // Two bundles in the same second get folders of their own.
    int len = lstrlenW(folder);
    for (int n = 1; StoreIsDirectory(folder) || PathFileExists(folder); n++) {
        if (n > MAX_COLLISIONS) return FALSE;
        folder[len] = 0;
        WCHAR suffix[8];
        StringCchPrintfW(suffix, ARRAYSIZE(suffix), TEXT("_%d"), n);
        lstrcatW(folder, suffix);
    }
    WCHAR list[MAX_PATH];
    if (!BundleListFilePath(savedPath, list) || !PathCreateDir(folder) || !MarkWorkFolder(folder, list)) return FALSE;
    WCHAR code[BUNDLE_CODE_CHARS + 1];
    BundleEncodeBase36(BundleTimeValue(&t), code);
    StringCchPrintfW(out, MAX_PATH, TEXT("%s\\V%s1.vsb"), folder, code);
    return TRUE;
}

// ---- writing ---------------------------------------------------------------------------------------

typedef struct _ExportState {
    LPCWSTR saved;
    LPCWSTR bundle;
    LPCWSTR lang;
    LPCWSTR userIni;
    LPCWSTR printer;
    WCHAR code[BUNDLE_CODE_CHARS + 1];
    WCHAR nextCode[BUNDLE_CODE_CHARS + 1];
    WCHAR* buffer;
    DriverContext* ctx;
} ExportState;

// The names one step of the export works with: the user's language section, settings file and
// printer section, the code of the bundle file and the next code, and a section buffer.
static BOOL OpenExport(ExportState* s, LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx)
{
    memset(s, 0, sizeof *s);
    if (!bundlePath || !ctx) return FALSE;
    s->saved = savedPath;
    s->bundle = bundlePath;
    s->ctx = ctx;
    s->lang = UsetGetLanguageSection(ctx);
    s->userIni = LocGetUserIniPath(ctx);
    s->printer = LocGetPrinterName(ctx);
    if (!s->lang || !s->lang[0] || !s->userIni || !StoreHasDrive(s->userIni) || !s->printer || !s->printer[0]) return FALSE;
    if (!CodeOf(bundlePath, s->code)) return FALSE;
    lstrcpynW(s->nextCode, s->code, BUNDLE_CODE_CHARS + 1);
    BundleIncrementBase36(s->nextCode);
    s->buffer = (WCHAR*)UtilAllocZero(SECTION_BUFFER_CHARS * sizeof(WCHAR));
    return s->buffer != NULL;
}

static void CloseExport(ExportState* s)
{
    if (s->buffer) UtilFreeGlobal(s->buffer);
    s->buffer = NULL;
}

INT32 BundleWriteScenarioHeader(LPCWSTR file, LPCWSTR defaultVsuName, DriverContext* ctx)
{
    static const LPCWSTR kSection = TEXT("ScenarioInstallData");
    if (!file || !file[0] || !ctx) return 0;
    WCHAR driver[ENV_NAME_CHARS];
    LPCWSTR name = LocGetDriverName(ctx);
    lstrcpynW(driver, name ? name : TEXT(""), ENV_NAME_CHARS);
    LPCWSTR version = MiGetText(ctx, MI_DRIVER_VERSION_TEXT);
    BOOL ok = IniWriteString(kSection, TEXT("DriverType"), TEXT("VPLX"), file) &&
              IniWriteString(kSection, TEXT("VsuFileOSVersion"), TEXT("1"), file) &&
              IniWriteString(kSection, TEXT("DriverVersion"), version ? version : TEXT(""), file) &&
              IniWriteString(kSection, TEXT("DrvInst"), driver, file);
    if (ok && defaultVsuName) ok = IniWriteString(kSection, TEXT("DefaultVsuName"), defaultVsuName, file);
    return ok ? 1 : 0;
}

// Copies a whole section from one file into another (under another name); FALSE when it is
// missing, empty, or too large for the buffer.
static BOOL CopySection(const ExportState* s, LPCWSTR from, LPCWSTR fromSection, LPCWSTR to, LPCWSTR toSection)
{
    DWORD n = IniGetSection(fromSection, s->buffer, SECTION_BUFFER_CHARS, from);
    if (n == 0 || n >= SECTION_BUFFER_CHARS - 2) return FALSE;
    return IniWriteSection(toSection, s->buffer, to);
}

static INT32 ListCount(const ExportState* s, LPCWSTR key)
{
    INT32 n = (INT32)IniGetInt(s->printer, key, 0, s->userIni);
    return n < 0 ? 0 : (n > ENTRY_DIGITS ? ENTRY_DIGITS : n);
}

static BOOL WriteMain(const ExportState* s)
{
    INT32 presets = ListCount(s, TEXT("Count"));
    INT32 qualities = ListCount(s, TEXT("QualityCount"));
    WCHAR key[32], value[MAX_PATH], member[MAX_PATH];
    StringCchPrintfW(value, ARRAYSIZE(value), TEXT("%d"), presets);
    if (!IniWriteString(s->lang, TEXT("NumDeficonfiles"), value, s->bundle)) return FALSE;
    for (INT32 i = 0; i < presets; i++) {
        if (!MemberPath(member, s->bundle, s->code, i, TEXT("vsd"))) return FALSE;
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Deficonfiles%u"), (UINT)(i + 1));
        StringCchPrintfW(value, ARRAYSIZE(value), TEXT("%%sysdir%%%s"), PathGetBaseName(member));
        if (!IniWriteString(s->lang, key, value, s->bundle)) return FALSE;
    }
    StringCchPrintfW(value, ARRAYSIZE(value), TEXT("%d"), qualities);
    if (!IniWriteString(s->lang, TEXT("NumDefqualityfiles"), value, s->bundle)) return FALSE;
    for (INT32 i = 0; i < qualities; i++) {
        if (!MemberPath(member, s->bundle, s->nextCode, i, TEXT("vsq"))) return FALSE;
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Defqualityfiles%u"), (UINT)(i + 1));
        StringCchPrintfW(value, ARRAYSIZE(value), TEXT("%%sysdir%%%s"), PathGetBaseName(member));
        if (!IniWriteString(s->lang, key, value, s->bundle)) return FALSE;
    }
    if (!VsuWriteHeader(s->bundle, NULL, 0, s->ctx, s->lang, NULL, FALSE)) return FALSE;
    VsuTransferPrinterItems(s->bundle, VSU_WRITE | VSU_DEFAULT_FILE, s->ctx, s->lang, 10001, 10434);
    VsuTransferPrinterItems(s->bundle, VSU_WRITE | VSU_DEFAULT_FILE, s->ctx, s->lang, 1453, 1543);

    // The lists, each section copied whole. A custom size the user never saved has no section
    // (a model without custom sizes gives a new user none) and is not carried: the import skips
    // it. So is a watermark entry without a section (saving an entry beyond the count leaves the
    // entries between without one): the count is carried, the import skips the gap.
    if (!IniWriteString(s->lang, TEXT("FreeSizeCount"), TEXT("10"), s->bundle)) return FALSE;
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    for (int n = 0; n < FREE_SIZE_SECTIONS; n++) {
        StringCchPrintfW(section, ARRAYSIZE(section), TEXT("FreeSize%d%s"), n, s->lang);
        if (IniGetSection(section, s->buffer, 4, s->userIni) && !CopySection(s, s->userIni, section, s->bundle, section))
            return FALSE;
    }
    INT32 stamps = UsetGetStampCount(s->ctx);
    StringCchPrintfW(value, ARRAYSIZE(value), TEXT("%d"), stamps);
    if (!IniWriteString(s->lang, TEXT("StampCount"), value, s->bundle)) return FALSE;
    for (INT32 n = 0; n < stamps; n++) {
        StringCchPrintfW(section, ARRAYSIZE(section), TEXT("Stamp%d%s"), (int)n, s->lang);
        if (IniGetSection(section, s->buffer, 4, s->userIni) && !CopySection(s, s->userIni, section, s->bundle, section))
            return FALSE;
    }
    return BundleWriteScenarioHeader(s->bundle, s->saved, s->ctx);
}

INT32 BundleWriteMain(LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx)
{
    ExportState s;
    if (!savedPath) return 0;
    BOOL ok = OpenExport(&s, savedPath, bundlePath, ctx) && WriteMain(&s);
    CloseExport(&s);
    return ok ? 1 : 0;
}

static BOOL WriteMembers(const ExportState* s, BOOL presets)
{
    INT32 count = ListCount(s, presets ? TEXT("Count") : TEXT("QualityCount"));
    for (INT32 i = 0; i < count; i++) {
        WCHAR key[48], file[MAX_PATH], member[MAX_PATH], text[520];
        if (presets) PresetFormatListKey(key, i, 0);
        else UsetFormatQualityListKey(key, i, LIST_KEY_FILE);
        if (!IniGetString(s->printer, key, TEXT(""), file, MAX_PATH, s->userIni)) return FALSE;
        if (!MemberPath(member, s->bundle, presets ? s->code : s->nextCode, i, presets ? TEXT("vsd") : TEXT("vsq")))
            return FALSE;
        if (!CopySection(s, file, s->printer, member, s->lang)) return FALSE;
        if (presets) {
            IniGetString(s->printer, PresetFormatListKey(key, i, 1), TEXT(""), text, 520, s->userIni);
            if (!IniWriteString(s->lang, TEXT("setname"), text, member)) return FALSE;
            IniGetString(s->printer, PresetFormatListKey(key, i, 2), TEXT(""), text, 520, s->userIni);
            if (!IniWriteString(s->lang, TEXT("setcomment"), text, member)) return FALSE;
            static const LPCWSTR kExtra[] = {TEXT("condition"), TEXT("disable")};
            for (LPCWSTR extra : kExtra)
                if (IniGetSection(extra, s->buffer, 4, file) && !CopySection(s, file, extra, member, extra)) return FALSE;
        } else {
            lstrcatW(key, TEXT("Name"));
            IniGetString(s->printer, key, TEXT(""), text, 520, s->userIni);
            if (!IniWriteString(s->lang, TEXT("qualityname"), text, member)) return FALSE;
        }
        if (!BundleWriteScenarioHeader(member, NULL, s->ctx)) return FALSE;
    }
    return TRUE;
}

INT32 BundleWritePresets(LPCWSTR bundlePath, DriverContext* ctx)
{
    ExportState s;
    BOOL ok = OpenExport(&s, NULL, bundlePath, ctx) && WriteMembers(&s, TRUE);
    CloseExport(&s);
    return ok ? 1 : 0;
}

INT32 BundleWriteQualities(LPCWSTR bundlePath, DriverContext* ctx)
{
    ExportState s;
    BOOL ok = OpenExport(&s, NULL, bundlePath, ctx) && WriteMembers(&s, FALSE);
    CloseExport(&s);
    return ok ? 1 : 0;
}

// The list file: the saved file's path with the three characters after its last '.' replaced
// by "lst"; a name without '.' gets ".lst".
BOOL BundleListFilePath(LPCWSTR savedPath, LPWSTR out)
{
    if (!savedPath || !out || !savedPath[0]) return FALSE;
    int len = lstrlenW(savedPath);
    LPCWSTR base = PathGetBaseName(savedPath);
    int dot = -1;
    for (int i = len - 1; i >= (int)(base - savedPath); i--)
        if (savedPath[i] == '.') {
            dot = i;
            break;
        }
    if (dot < 0) {
        if (len + 4 >= MAX_PATH) return FALSE;
        StringCchPrintfW(out, MAX_PATH, TEXT("%s.lst"), savedPath);
        return TRUE;
    }
    if (dot + 4 >= MAX_PATH) return FALSE;
    lstrcpynW(out, savedPath, dot + 2);
    lstrcatW(out, TEXT("lst"));
    // Text after the three replaced characters stays.
    if (dot + 4 < len) lstrcatW(out, savedPath + dot + 4);
    return TRUE;
}

static BOOL WriteFileListTo(const ExportState* s, LPCWSTR list)
{
    static const LPCWSTR kSection = TEXT("ScenarioInstallData");
    INT32 presets = ListCount(s, TEXT("Count"));
    INT32 qualities = ListCount(s, TEXT("QualityCount"));
    WCHAR key[32], member[MAX_PATH];
    if (!IniWriteString(kSection, TEXT("ZANDOVPLXDriverFileList"), TEXT("1"), list) ||
        !IniWriteString(kSection, STORE_KEY_DEFAULT_VSU, s->bundle, list))
        return FALSE;
    INT32 n = 1;
    for (INT32 i = 0; i < presets + qualities; i++) {
        BOOL preset = i < presets;
        if (!MemberPath(member, s->bundle, preset ? s->code : s->nextCode, preset ? i : i - presets,
                        preset ? TEXT("vsd") : TEXT("vsq")))
            return FALSE;
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("OtherFiles%d"), (int)n++);
        if (!IniWriteString(kSection, key, member, list)) return FALSE;
    }
    return BundleWriteScenarioHeader(list, NULL, s->ctx);
}

// The list file is written whole under a private name beside it and then takes its place.
static BOOL WriteFileList(const ExportState* s)
{
    WCHAR list[MAX_PATH], stage[MAX_PATH];
    if (!BundleListFilePath(s->saved, list) || lstrlenW(list) + 20 >= MAX_PATH) return FALSE;
    VsuRemoveStaleStages(list);
    StringCchPrintfW(stage, ARRAYSIZE(stage), TEXT("%s.~vs%08lX%08lX"), list, (unsigned long)GetCurrentProcessId(),
                     (unsigned long)GetCurrentThreadId());
    DeleteFileW(stage);
    BOOL ok = WriteFileListTo(s, stage) && MoveFileExW(stage, list, MOVEFILE_REPLACE_EXISTING);
    if (!ok) DeleteFileW(stage);
    return ok;
}

INT32 BundleWriteFileList(LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx)
{
    ExportState s;
    if (!savedPath) return 0;
    BOOL ok = OpenExport(&s, savedPath, bundlePath, ctx) && WriteFileList(&s);
    CloseExport(&s);
    return ok ? 1 : 0;
}

INT32 BundleExport(LPCWSTR savedPath, LPCWSTR bundlePath, DriverContext* ctx)
{
    if (!savedPath || !bundlePath || !ctx) return 0;
    BOOL locked = ItemAnyLockBitSet(ctx);
    // The administrator-limits module takes the bundle file's path and finds the members by it.
    LPCWSTR path = bundlePath;
    BOOL ok = BundleWriteScenarioHeader(bundlePath, NULL, ctx) && BundleWriteMain(savedPath, bundlePath, ctx) &&
              BundleWritePresets(bundlePath, ctx);
    if (ok && locked) CtxBroadcastEvent(ctx, EVENT_BUNDLE_PRESET_LOCKS, &path);
    ok = ok && BundleWriteQualities(bundlePath, ctx);
    if (ok && locked) CtxBroadcastEvent(ctx, EVENT_BUNDLE_QUALITY_LOCKS, &path);
    // The bundle is whole before the list file names it; its mark goes once the list names it.
    ok = ok && BundleWriteFileList(savedPath, bundlePath, ctx) && UnmarkBundleFolder(bundlePath);
    return ok ? 1 : 0;
}

// ---- deleting ----------------------------------------------------------------------------------------

INT32 BundleDeleteFolder(LPCWSTR fileInFolder)
{
    if (!fileInFolder) return 0;
    LPCWSTR base = PathGetBaseName(fileInFolder);
    int folderLen = (int)(base - fileInFolder);
    if (folderLen <= 1 || folderLen + 4 >= MAX_PATH) return 0;
    WCHAR folder[MAX_PATH], pattern[MAX_PATH];
    lstrcpynW(folder, fileInFolder, folderLen);  // without the trailing '\'
    StringCchPrintfW(pattern, ARRAYSIZE(pattern), TEXT("%s\\*.*"), folder);
    if (!PathDeleteMatching(pattern)) return 0;
    return RemoveDirectoryW(folder) ? 1 : 0;
}

// A bundle file "V<code>1.vsb" in a folder of a "vplx" folder: a list file edited to name any
// other file must not empty that file's folder.
static BOOL IsExportedBundle(LPCWSTR bundle)
{
    LPCWSTR base = PathGetBaseName(bundle);
    if (lstrlenW(base) != 1 + BUNDLE_CODE_CHARS + 1 + 4 || (base[0] != 'V' && base[0] != 'v') ||
        base[1 + BUNDLE_CODE_CHARS] != '1' || lstrcmpiW(base + 2 + BUNDLE_CODE_CHARS, TEXT(".vsb")) != 0)
        return FALSE;
    for (int i = 1; i <= BUNDLE_CODE_CHARS; i++) {
        WCHAR c = base[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return FALSE;
    }
    // The folder's parent must be named "vplx".
    int end = (int)(base - bundle) - 1;
    int start = end - 1;
    while (start >= 0 && bundle[start] != '\\') start--;
    if (start < 5) return FALSE;
    return StoreHasPrefixNoCase(bundle + start - 5, TEXT("\\vplx\\"));
}

INT32 BundleDeleteByList(LPCWSTR savedPath)
{
    WCHAR list[MAX_PATH], bundle[MAX_PATH];
    if (!BundleListFilePath(savedPath, list) || !PathFileExists(list)) return 1;
    if (IniGetString(TEXT("ScenarioInstallData"), STORE_KEY_DEFAULT_VSU, TEXT(""), bundle, MAX_PATH, list) &&
        PathFileExists(bundle) && IsExportedBundle(bundle))
        BundleDeleteFolder(bundle);
    PathDeleteFile(list);
    return 1;
}
