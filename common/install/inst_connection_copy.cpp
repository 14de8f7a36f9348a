// The copy of a new connection's common lists into the user's own settings file: the bundle keys,
// the bundle's settings, custom sizes and watermarks, and private copies of the preset and
// quality files the common lists name (their files' sections copied into the per-user
// directory). Only plain file names of list entries are moved; an entry whose name is not one is
// left out of the copy.
#include "inst_sections.h"
#include "settings/base/loc_names.h"
#include "storage/prn_store.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/base/util.h"
#include "install/inst_connection_copy.h"
#include "storage/bundle_import.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"
#include "settings/items/item_language.h"
#include <winspool.h>
#include <strsafe.h>

enum {
    SECTION_CHARS = 261,
    KEY_CHARS = 40,
    VALUE_CHARS = 261,
    OPEN_FLAGS_COPY = 0x300,
    STORAGE_CLASS_JOB = 3,
};

// One list of the common file (count key, entry key prefix, the sections each entry file gives
// its copy; NULL stands for the printer's section, and the keys beside each entry).
typedef struct _ListCopy {
    LPCWSTR countKey;
    LPCWSTR entryKey;
    LPCWSTR sections[3];
    LPCWSTR sideKeys[2];  // "%s%u" + suffix, copied when present
} ListCopy;

static const ListCopy kLists[] = {
    {TEXT("Count"), TEXT("PresetList"), {NULL, TEXT("condition"), TEXT("disable")}, {TEXT("Name"), TEXT("Comment")}},
    {TEXT("QualityCount"), TEXT("QualityList"), {NULL, NULL, NULL}, {TEXT("Name"), NULL}},
};

// FALSE at the first copy or key that could not be written (the reason in the last error); an
// entry names its private copy only once the copy holds its file's sections.
static BOOL CopyList(const ListCopy* l, LPCWSTR section, LPCWSTR commonPath, LPCWSTR userPath, LPCWSTR userDir)
{
    WCHAR count[VALUE_CHARS], key[KEY_CHARS], entry[MAX_PATH], target[MAX_PATH], value[VALUE_CHARS];
    IniGetString(section, l->countKey, TEXT(""), count, VALUE_CHARS, commonPath);
    if (!IniWriteString(section, l->countKey, count, userPath)) return FALSE;
    LONG parsed = UtilParseLong(count);
    UINT n = parsed > 0 ? (UINT)parsed : 0;
    for (UINT i = 0; i < n && i < INST_LIST_ENTRIES_MAX; i++) {
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u"), l->entryKey, i);
        if (!IniGetString(section, key, TEXT(""), entry, MAX_PATH, commonPath) || !entry[0]) continue;
        LPCWSTR name = InstPlainFileName(entry);
        if (!name || !InstJoinPath(target, userDir, name)) continue;
        for (UINT s = 0; s < 3; s++) {
            if (s > 0 && !l->sections[s]) break;
            LPCWSTR sec = l->sections[s] ? l->sections[s] : section;
            if (!InstCopyIniSection(entry, sec, target, sec, INST_LIST_SECTION_CHARS)) return FALSE;
        }
        if (!IniWriteString(section, key, target, userPath)) return FALSE;
        for (LPCWSTR suffix : l->sideKeys) {
            if (!suffix) continue;
            StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u%s"), l->entryKey, i, suffix);
            if (IniGetString(section, key, TEXT(""), value, VALUE_CHARS, commonPath) && value[0] &&
                !IniWriteString(section, key, value, userPath))
                return FALSE;
        }
    }
    return TRUE;
}

// Copies a key of the section from the common into the per-user file: 1 copied, 0 empty (nothing
// to copy), -1 when it could not be written (the reason in the last error).
static INT32 CopyBundleKey(LPCWSTR section, LPCWSTR key, LPCWSTR commonPath, LPCWSTR userPath, LPWSTR value)
{
    IniGetString(section, key, TEXT(""), value, MAX_PATH, commonPath);
    if (!value[0]) return 0;
    return IniWriteString(section, key, value, userPath) ? 1 : -1;
}

INT32 InstCorrectConnectionIni(HANDLE printer, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    if (!info) return 0;
    WCHAR commonPath[MAX_PATH], userPath[MAX_PATH], section[SECTION_CHARS], userDir[MAX_PATH];
    WCHAR bundle[MAX_PATH], batch[MAX_PATH];
    if (!InstUserIniPath(printer, info, INST_FILE_COMMON, commonPath) ||
        !InstUserIniPath(printer, info, INST_FILE_PER_USER, userPath) || !InstPrinterSection(printer, info, section))
        return 1;
    UINT dir = InstFolderLength(userPath);
    if (dir < 2) return 1;
    lstrcpynW(userDir, userPath, (int)dir);  // without its last backslash
    if (!InstTakeMutex()) return 1;
    DriverContext* ctx = NULL;
    // With something to copy, the per-user directory (in the user's profile folder) is made for
    // the user's own file.
    INT32 r = 0;
    IniGetString(section, TEXT("DefaultVsu"), TEXT(""), bundle, MAX_PATH, commonPath);
    if (bundle[0] && !PathCreateDir(userDir)) r = 1;
    INT32 keys = r ? -1 : CopyBundleKey(section, TEXT("DefaultVsu"), commonPath, userPath, bundle);
    if (keys > 0) keys = CopyBundleKey(section, TEXT("BatchInstVsu"), commonPath, userPath, batch);
    if (keys < 0) r = 1;
    if (keys > 0 &&
        (ctx = CtxOpenWithFlags(printer, printer, NULL, OPEN_FLAGS_COPY, CTX_KIND_UI, info, driverInfo)) != NULL) {
        LPCWSTR language = UsetGetLanguageSection(ctx);
        if (language && language[0]) {
            BundleLoadSettings(batch, language, ctx);
            BundleImportFreeSizes(batch, language, ctx);
            BundleImportStamps(batch, language, ctx);
        }
        PrnDataSaveItems(printer, ctx, STORAGE_CLASS_JOB, 0);
        for (const ListCopy& l : kLists)
            if (!CopyList(&l, section, commonPath, userPath, userDir)) {
                r = 1;
                break;
            }
    }
    DWORD why = GetLastError();
    // The copies that could not reach the disk as the mutex went: the correction comes back.
    if (!InstReleaseMutex()) {
        r = 1;
        why = GetLastError();
    }
    if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    if (r) SetLastError(why);  // why a copy or a key could not be written
    return r;
}
