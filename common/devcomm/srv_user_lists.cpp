// The user lists of road B of the print-server synchronisation: once the server's files are in
// the printer's folder, a Terminal Server user's own settings file takes the server's lists
// (install/inst_server_lists.cpp decides when): the custom sizes and watermarks section by section, the preset
// and quality lists with their files saved again as this printer's files in the data directory. The flag file and printer data
// record that the lists were copied, so that it happens once.
//
// The fetched copy is the server's text: a listed file is taken only by a plain base name, counts
// are bounded by the lists' own sizes, and values are copied as text (the setting-file reader
// checks them when they are loaded).
//
// The lists' keys go into the user settings file as one change: gathered per section in memory
// (each key set as the profile API sets it: a key already there keeps its place and its name's
// spelling, a new one goes at the end of its section, a new section at the end of the file),
// each changed section written once into a private copy of the file, and the copy renamed over
// the file under the named mutex, then flushed. A copy cut short leaves the old file; the cost no
// longer grows with the square of the lists.
#include "devcomm/srv.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/list_section_items.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "settings/base/vsu_ini.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "storage/preset_save.h"
#include "storage/quality_list.h"
#include "storage/uset_stage.h"
#include "settings/items/item_blocks.h"
#include "settings/items/item_language.h"
#include <string>
#include <vector>
#include <strsafe.h>

enum {
    VALUE_CHARS = 1025,
    KEY_CHARS = 48,
    SECTION_CHARS = 48,
    QUALITY_ENTRIES_MAX = 256,  // entries of the quality list taken from the server
    SECTION_START_CHARS = 65536,
    SECTION_MAX_CHARS = 4194304,  // a section larger than this is not read whole
    STAGE_ATTEMPTS = 3,
};

// Wide text as the settings model keeps it (WCHAR is 16-bit on every build).
typedef std::basic_string<WCHAR> WString;

// ---- the copy's writes, one section write each ------------------------------------------------------

struct BatchLine {
    WString name, value;
    bool hasValue;
};
struct BatchSection {
    WString name;
    std::vector<BatchLine> lines;
    bool changed;
};
struct CopyBatch {
    LPCWSTR file;
    std::vector<BatchSection> sections;
    bool failed;  // a section could not be read whole: nothing is written
};

static WString Trimmed(const WString& s)
{
    size_t b = 0, e = s.size();
    while (b < e && VsuIsBlank(s[b])) b++;
    while (e > b && VsuIsBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// The section's entries as the file holds them; FALSE when it is too large to read whole.
static BOOL ReadBatchSection(LPCWSTR file, BatchSection* section)
{
    for (DWORD capacity = SECTION_START_CHARS; capacity <= SECTION_MAX_CHARS; capacity *= 2) {
        std::vector<WCHAR> list(capacity + 2, 0);
        DWORD n = IniGetSection(section->name.c_str(), list.data(), capacity, file);
        if (n + 2 >= capacity) continue;
        for (const WCHAR* line = list.data(); *line; line += lstrlenW(line) + 1) {
            WString l(line);
            size_t eq = l.find('=');
            BatchLine entry;
            entry.hasValue = eq != WString::npos;
            entry.name = Trimmed(entry.hasValue ? l.substr(0, eq) : l);
            if (entry.hasValue) entry.value = Trimmed(l.substr(eq + 1));
            section->lines.push_back(entry);
        }
        return TRUE;
    }
    return FALSE;
}

static BatchSection* BatchFindSection(CopyBatch* b, LPCWSTR name)
{
    WString wanted = Trimmed(name);
    for (BatchSection& s : b->sections)
        if (lstrcmpiW(s.name.c_str(), wanted.c_str()) == 0) return &s;
    BatchSection fresh;
    fresh.name = wanted;
    fresh.changed = false;
    if (!ReadBatchSection(b->file, &fresh)) {
        b->failed = true;
        return NULL;
    }
    b->sections.push_back(fresh);
    return &b->sections.back();
}

// The key set as one profile write sets it.
static void BatchSet(CopyBatch* b, LPCWSTR sectionName, LPCWSTR key, LPCWSTR value)
{
    std::vector<WCHAR> name(sectionName, sectionName + lstrlenW(sectionName) + 1);
    BatchSection* s = BatchFindSection(b, IniSanitizeSectionName(name.data()));
    if (!s) return;
    WString k = Trimmed(key);
    for (BatchLine& line : s->lines) {
        if (lstrcmpiW(line.name.c_str(), k.c_str()) != 0) continue;
        if (line.hasValue && line.value == value) return;
        line.value = value;
        line.hasValue = true;
        s->changed = true;
        return;
    }
    BatchLine entry;
    entry.name = k;
    entry.value = value;
    entry.hasValue = true;
    s->lines.push_back(entry);
    s->changed = true;
}

// Every changed section written once, in the order the copy first touched them.
static BOOL BatchWrite(CopyBatch* b)
{
    if (b->failed) return FALSE;
    for (const BatchSection& s : b->sections) {
        if (!s.changed) continue;
        WString list;
        for (const BatchLine& line : s.lines) {
            list += line.hasValue ? line.name + TEXT("=") + line.value : line.name;
            list.push_back(0);
        }
        list.push_back(0);
        list.push_back(0);
        if (!IniWriteSection(s.name.c_str(), list.c_str(), b->file)) return FALSE;
    }
    return TRUE;
}

// ---- files ---------------------------------------------------------------------------------------------

static LPCWSTR BaseName(LPCWSTR path)
{
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\') base = p + 1;
    return base;
}

BOOL SrvServerUserFileCopy(DriverContext* ctx, LPWSTR out, UINT capacity)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    WCHAR folder[MAX_PATH];
    if (!ini || !ini[0] || !BaseName(ini)[0] || !SrvPrinterFolder(ctx, folder, MAX_PATH)) return FALSE;
    if ((UINT)(lstrlenW(folder) + 1 + lstrlenW(BaseName(ini))) >= capacity) return FALSE;
    StringCchPrintfW(out, capacity, TEXT("%s\\%s"), folder, BaseName(ini));
    return TRUE;
}

// The user settings file is the data directory's own copy (no per-user copy to fill).
static BOOL IsCommonCopy(DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    WCHAR dir[MAX_PATH], common[MAX_PATH];
    if (!ini || !ini[0] || !LocGetDataDir(dir, MAX_PATH, ctx) || !dir[0]) return TRUE;
    if (lstrlenW(dir) + 1 + lstrlenW(BaseName(ini)) >= MAX_PATH) return TRUE;
    StringCchPrintfW(common, ARRAYSIZE(common), TEXT("%s\\%s"), dir, BaseName(ini));
    return lstrcmpiW(common, ini) == 0;
}

// Copies one key's value when the source has it.
static void CopyKey(LPCWSTR from, LPCWSTR fromSection, CopyBatch* to, LPCWSTR toSection, LPCWSTR key, BOOL skipEmpty)
{
    if (!key || !key[0]) return;
    WCHAR value[VALUE_CHARS];
    IniGetString(fromSection, key, TEXT("\x01"), value, VALUE_CHARS, from);
    if (value[0] == 1 && !value[1]) return;
    if (skipEmpty && !value[0]) return;
    BatchSet(to, toSection, key, value);
}

// The numbered sections of one list: the count and, per entry, "VsuVersion" and the items' keys.
static void CopySections(DriverContext* ctx, LPCWSTR from, CopyBatch* to, LPCWSTR countKey, INT32 max, BOOL stamps)
{
    LPCWSTR language = UsetGetLanguageSection(ctx);
    INT32 count = (INT32)IniGetInt(language, countKey, 0, from);
    if (count < 0 || count > max) count = max;
    CopyKey(from, language, to, language, countKey, FALSE);
    const UINT16* items = stamps ? g_StampSectionItems : g_FreeSizeSectionItems;
    UINT itemCount = stamps ? ARRAYSIZE(g_StampSectionItems) : ARRAYSIZE(g_FreeSizeSectionItems);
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
static INT32 CopyList(DriverContext* ctx, ServerModuleState* s, LPCWSTR from, CopyBatch* to, LPCWSTR countKey,
                      LPCWSTR keyFormat, INT32 max, BOOL comments)
{
    LPCWSTR section = UsetGetListSection(ctx);
    WCHAR dir[MAX_PATH];
    if (!section || !LocGetDataDir(dir, MAX_PATH, ctx) || !dir[0]) return 0;
    INT32 count = (INT32)IniGetInt(s->serverPrinter, countKey, 0, from);
    if (count < 0) count = 0;
    if (count > max) count = max;
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), count);
    BatchSet(to, section, countKey, text);
    for (INT32 i = 0; i < count; i++) {
        WCHAR key[KEY_CHARS], entry[MAX_PATH], path[MAX_PATH];
        CHAR ansi[MAX_PATH], base[MAX_PATH];
        StringCchPrintfW(key, ARRAYSIZE(key), keyFormat, i);
        IniGetString(s->serverPrinter, key, TEXT(""), entry, MAX_PATH, from);
        UtilWideToAnsi(ansi, entry, MAX_PATH);
        path[0] = 0;
        if (SrvListedFileName(ansi, base, MAX_PATH)) {
            WCHAR wide[MAX_PATH];
            UtilAnsiToWide(wide, base, MAX_PATH);
            if (lstrlenW(dir) + 1 + lstrlenW(wide) < MAX_PATH)
                StringCchPrintfW(path, ARRAYSIZE(path), TEXT("%s\\%s"), dir, wide);
        }
        BatchSet(to, section, key, path);
        WCHAR nameKey[KEY_CHARS + 8];
        StringCchPrintfW(nameKey, ARRAYSIZE(nameKey), TEXT("%sName"), key);
        CopyKey(from, s->serverPrinter, to, section, nameKey, FALSE);
        if (comments) {
            StringCchPrintfW(nameKey, ARRAYSIZE(nameKey), TEXT("%sComment"), key);
            CopyKey(from, s->serverPrinter, to, section, nameKey, FALSE);
        }
    }
    return count;
}

// The entry's file as the server sent it: the same base name in the printer's folder.
static BOOL ServerFileOf(DriverContext* ctx, LPCWSTR to, LPCWSTR key, LPWSTR out, UINT capacity)
{
    WCHAR path[MAX_PATH], folder[MAX_PATH];
    IniGetString(UsetGetListSection(ctx), key, TEXT(""), path, MAX_PATH, to);
    if (!path[0] || !SrvPrinterFolder(ctx, folder, MAX_PATH)) return FALSE;
    if (lstrlenW(folder) + 1 + lstrlenW(BaseName(path)) >= MAX_PATH) return FALSE;
    StringCchPrintfW(out, capacity, TEXT("%s\\%s"), folder, BaseName(path));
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
        else UsetFormatQualityListKey(key, i, LIST_KEY_FILE);
        if (!ServerFileOf(ctx, to, key, file, ARRAYSIZE(file))) continue;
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

// The lists' keys, gathered and written into the user settings file.
static BOOL CopyListKeys(DriverContext* ctx, ServerModuleState* s, LPCWSTR from, LPCWSTR to, INT32* presets,
                         INT32* qualities)
{
    CopyBatch batch;
    batch.file = to;
    batch.failed = false;
    CopySections(ctx, from, &batch, TEXT("FreeSizeCount"), FREE_SIZE_SLOT_COUNT, FALSE);
    CopySections(ctx, from, &batch, TEXT("StampCount"), USET_STAMP_MAX, TRUE);
    *presets = CopyList(ctx, s, from, &batch, TEXT("Count"), TEXT("PresetList%d"), PRESET_LIST_MAX, TRUE);
    *qualities = CopyList(ctx, s, from, &batch, TEXT("QualityCount"), TEXT("QualityList%d"), QUALITY_ENTRIES_MAX, FALSE);
    return BatchWrite(&batch);
}

// The keys as one change of the user settings file on its private copy (UsetStageBegin), made
// again (up to three times) when a writer that does not take the mutex changed the file
// meanwhile; a read-only file (no copy) is written in place under the mutex, where its writes
// fail as before. The file is flushed once at the end.
static BOOL CopyListsWhole(DriverContext* ctx, ServerModuleState* s, LPCWSTR from, INT32* presets, INT32* qualities)
{
    WCHAR file[MAX_PATH];
    lstrcpynW(file, LocGetUserIniPath(ctx), MAX_PATH);
    BOOL ok = FALSE;
    for (int attempt = 0; attempt < STAGE_ATTEMPTS; attempt++) {
        UsetStage* stage = UsetStageBegin(ctx);
        if (!stage) {
            EnvLockGlobalMutex(ctx);
            ok = CopyListKeys(ctx, s, from, file, presets, qualities);
            if (!EnvUnlockGlobalMutex(ctx)) ok = FALSE;  // the copied keys did not reach the disk
            break;
        }
        ok = CopyListKeys(ctx, s, from, LocGetUserIniPath(ctx), presets, qualities);
        INT32 ended = UsetStageEnd(stage, ok);
        if (ended == 1) break;
        ok = FALSE;
        if (ended == 0) break;
    }
    IniFlush(file);
    return ok;
}

INT32 SrvCopyUserLists(ServerModuleState* s, DriverContext* ctx)
{
    if (!s || !ctx || !ctx->work || !s->serverPrinter[0] || IsCommonCopy(ctx)) return 0;
    WCHAR from[MAX_PATH], to[MAX_PATH];
    LPCWSTR user = LocGetUserIniPath(ctx);
    if (!user || lstrlenW(user) >= MAX_PATH || !SrvServerUserFileCopy(ctx, from, MAX_PATH) || !PathFileExists(from))
        return 0;
    lstrcpynW(to, user, MAX_PATH);
    INT32 presets = 0, qualities = 0;
    if (!CopyListsWhole(ctx, s, from, &presets, &qualities)) return 0;
    SaveEntries(ctx, s, to, presets, TRUE);
    SaveEntries(ctx, s, to, qualities, FALSE);
    PresetSnapshot(ctx, NULL, 3);
    return 1;
}
