// One edit of a list section of the user settings file (list_edit.h): the section read
// whole under the named mutex, changed in memory and written back as one section write, so
// that a neighbour's edit is never lost between the read and the write and a killed edit
// leaves the section as it was or as it became.
#include <windows.h>
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "settings/base/vsu_ini.h"
#include "storage/list_edit.h"
#include <string>
#include <vector>
#include <strsafe.h>

// Wide text as the settings model keeps it (WCHAR is 16-bit on every build).
typedef std::basic_string<WCHAR> WString;

enum { SECTION_START_CHARS = 65536, SECTION_MAX_CHARS = 1048576 };

struct ListEdit {
    DriverContext* ctx;
    WString file, section;
    std::vector<WString> keys, values;
    bool changed;
};

// Without the blanks the profile API trims around names and values.
static WString Trimmed(const WString& s)
{
    size_t b = 0, e = s.size();
    while (b < e && VsuIsBlank(s[b])) b++;
    while (e > b && VsuIsBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// The entry of the key as the profile API finds it (VsuSameName).
static int Find(const ListEdit* e, LPCWSTR key)
{
    UINT32 n = (UINT32)lstrlenW(key);
    for (size_t i = 0; i < e->keys.size(); i++)
        if (VsuSameName(e->keys[i].c_str(), (UINT32)e->keys[i].size(), key, n)) return (int)i;
    return -1;
}

// The section's entries; FALSE when it is too large to read whole.
static BOOL ReadEntries(ListEdit* e)
{
    for (DWORD capacity = SECTION_START_CHARS; capacity <= SECTION_MAX_CHARS; capacity *= 2) {
        std::vector<WCHAR> list(capacity + 2, 0);
        DWORD n = IniGetSection(e->section.c_str(), list.data(), capacity, e->file.c_str());
        if (n + 2 >= capacity) continue;
        for (const WCHAR* line = list.data(); *line; line += lstrlenW(line) + 1) {
            WString l(line);
            size_t eq = l.find('=');
            // A line without '=' is kept as a key without a value.
            e->keys.push_back(Trimmed(eq == WString::npos ? l : l.substr(0, eq)));
            e->values.push_back(eq == WString::npos ? WString() : l.substr(eq + 1));
        }
        return TRUE;
    }
    return FALSE;
}

// A setting file of the list that no entry names: the printer's section goes from it, and the
// file when nothing is left in it (other printers' favourites may live in the same file).
static void GiveUpFile(LPCWSTR path, LPCWSTR section)
{
    if (!IniWriteString(section, NULL, NULL, path)) return;
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &a) && !(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        a.nFileSizeHigh == 0 && a.nFileSizeLow == 0)
        DeleteFileW(path);
}

ListEdit* ListEditBegin(DriverContext* ctx, LPCWSTR file, LPCWSTR section, UINT32 flags)
{
    if (!ctx || !file || !file[0] || !section || !section[0]) return NULL;
    ListEdit* e = new ListEdit;
    e->ctx = ctx;
    e->file = file;
    std::vector<WCHAR> name(section, section + lstrlenW(section) + 1);
    e->section = IniSanitizeSectionName(name.data());
    e->changed = false;
    EnvLockGlobalMutex(ctx);
    if (!ReadEntries(e)) {
        EnvUnlockGlobalMutexAfterReading(ctx);  // the list could not be read: nothing was written
        delete e;
        return NULL;
    }
    // A save killed after it recorded its new file and before the list named it: the file is
    // removed unless an entry names it, and so are the private copies the killed save was
    // writing it through (its own name and the stage tag; no save runs while the mutex is held).
    int pending = (flags & LIST_EDIT_KEEP_PENDING) ? -1 : Find(e, LIST_PENDING_FILE_KEY);
    if (pending >= 0) {
        WString path = Trimmed(e->values[pending]);
        bool named = false;
        for (size_t i = 0; i < e->values.size() && !named; i++)
            named = (int)i != pending && lstrcmpiW(Trimmed(e->values[i]).c_str(), path.c_str()) == 0;
        if (!named && !path.empty()) GiveUpFile(path.c_str(), e->section.c_str());
        if (!path.empty()) VsuRemoveStaleStages(path.c_str());
        ListEditSet(e, LIST_PENDING_FILE_KEY, NULL);
    }
    return e;
}

DWORD ListEditGet(ListEdit* e, LPCWSTR key, LPWSTR out, DWORD capacity)
{
    if (!out || !capacity) return 0;
    out[0] = 0;
    int i = e && key ? Find(e, key) : -1;
    if (i < 0) return 0;
    WString v = Trimmed(e->values[i]);
    // One pair of surrounding quotes is not part of the value, as the profile API reads it.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    DWORD n = (DWORD)v.size() < capacity - 1 ? (DWORD)v.size() : capacity - 1;
    for (DWORD k = 0; k < n; k++) out[k] = v[k];
    out[n] = 0;
    return n;
}

INT32 ListEditGetInt(ListEdit* e, LPCWSTR key, INT32 def)
{
    WCHAR text[16];
    if (!ListEditGet(e, key, text, 16) || !text[0]) return def;
    return (INT32)UtilParseLong(text);
}

BOOL ListEditSet(ListEdit* e, LPCWSTR key, LPCWSTR value)
{
    if (!e || !key || !key[0]) return FALSE;
    if (value)
        for (LPCWSTR p = value; *p; p++)
            if (*p == '\r' || *p == '\n') return FALSE;
    int i = Find(e, key);
    if (!value) {
        if (i >= 0) {
            e->keys.erase(e->keys.begin() + i);
            e->values.erase(e->values.begin() + i);
            e->changed = true;
        }
        return TRUE;
    }
    // Written so that the profile API reads the value back unchanged: blanks at either end, or
    // a pair of quotes around it, go inside one more pair of quotes.
    std::vector<WCHAR> text((size_t)lstrlenW(value) + 3, 0);
    if (!VsuFormatValue(value, text.data(), (UINT32)text.size())) return FALSE;
    WString v = text.data();
    if (i >= 0) {
        if (e->values[i] != v) e->changed = true;
        e->values[i] = v;
    } else {
        e->keys.push_back(key);
        e->values.push_back(v);
        e->changed = true;
    }
    return TRUE;
}

BOOL ListEditSetInt(ListEdit* e, LPCWSTR key, INT32 value)
{
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), (int)value);
    return ListEditSet(e, key, text);
}

BOOL ListEditCommit(ListEdit* e)
{
    if (!e) return FALSE;
    BOOL ok = TRUE;
    if (e->changed) {
        WString list;
        for (size_t i = 0; i < e->keys.size(); i++) {
            list += e->keys[i] + TEXT("=") + e->values[i];
            list.push_back(0);
        }
        list.push_back(0);
        list.push_back(0);
        ok = IniWriteSection(e->section.c_str(), list.c_str(), e->file.c_str());
    }
    // The section may be held until the mutex goes: a write that cannot reach the disk then
    // fails the edit (the list keeps its old bytes).
    if (!EnvUnlockGlobalMutex(e->ctx)) ok = FALSE;
    delete e;
    return ok;
}

void ListEditCancel(ListEdit* e)
{
    if (!e) return;
    EnvUnlockGlobalMutexAfterReading(e->ctx);  // a cancelled edit writes nothing
    delete e;
}

// ---- a new file for an entry ----------------------------------------------------------------------

// Removes the new file of a save that failed unless an entry of the list names it.
static void GiveUpUnnamedFile(DriverContext* ctx, const ListNewEntry* n, LPCWSTR path)
{
    WCHAR key[LIST_KEY_CHARS];
    ListEdit* check = ListEditBegin(ctx, n->ini, n->section, LIST_EDIT_KEEP_PENDING);
    BOOL named = FALSE;
    for (INT32 i = 0; check && !named && i < LIST_SCAN_LIMIT; i++) {
        WCHAR value[USET_VSU_NAME_CHARS];
        named = ListEditGet(check, n->formatKey(key, i, 0), value, USET_VSU_NAME_CHARS) && !lstrcmpiW(value, path);
    }
    ListEditCancel(check);
    if (!named) DeleteFileW(path);
}

static BOOL RecordPending(DriverContext* ctx, const ListNewEntry* n, LPCWSTR path, BOOL set)
{
    ListEdit* e = ListEditBegin(ctx, n->ini, n->section, LIST_EDIT_KEEP_PENDING);
    if (!e) return FALSE;
    ListEditSet(e, LIST_PENDING_FILE_KEY, set ? path : NULL);
    return ListEditCommit(e);
}

// The folder part of a path (up to its last backslash) into out; FALSE without one.
static BOOL FolderOf(LPCWSTR path, LPWSTR out, int capacity)
{
    int last = -1;
    for (int i = 0; path[i]; i++)
        if (path[i] == '\\') last = i;
    if (last < 0 || last >= capacity) return FALSE;
    lstrcpynW(out, path, last + 1);
    return TRUE;
}

// TRUE when both paths name files of one folder: the old file is one the saves made there.
static BOOL SameFolder(LPCWSTR a, LPCWSTR b)
{
    WCHAR fa[USET_VSU_NAME_CHARS], fb[USET_VSU_NAME_CHARS];
    return FolderOf(a, fa, ARRAYSIZE(fa)) && FolderOf(b, fb, ARRAYSIZE(fb)) && !lstrcmpiW(fa, fb);
}

INT32 ListSaveNewEntry(DriverContext* ctx, const ListNewEntry* n)
{
    if (!ctx || !n || !n->ini || !n->section || !n->formatKey) return -1;
    WCHAR key[LIST_KEY_CHARS], path[USET_VSU_NAME_CHARS];
    path[0] = 0;
    // The whole save holds the mutex: its pending mark is never seen as stale by a neighbour.
    EnvLockGlobalMutex(ctx);
    INT32 index = -1;
    BOOL retire = FALSE;
    ListEdit* e = ListEditBegin(ctx, n->ini, n->section, 0);
    if (e) {
        INT32 count = ListEditGetInt(e, n->countKey, 0);
        INT32 at = n->index < 0 ? count : n->index;
        BOOL fits = count >= 0 && at >= 0 && (n->index < 0 ? count < n->limit : at < n->limit);
        if (fits && UsetMakeNewVsuName(ctx, path) && ListEditSet(e, LIST_PENDING_FILE_KEY, path)) { index = at; }
        if (!ListEditCommit(e)) index = -1;
    }
    // The file exists before an entry names it; a kill before the entry is written leaves the
    // pending mark, and the next edit of the list removes the file.
    if (index >= 0 && !VsuSaveFile(ctx->printer, path, n->saveFlags, ctx)) index = -1;
    if (index >= 0) {
        e = ListEditBegin(ctx, n->ini, n->section, LIST_EDIT_KEEP_PENDING);
        BOOL ok = e != NULL;
        if (ok) ok = ListEditSet(e, n->formatKey(key, index, 0), path);
        for (INT32 k = 0; ok && (n->index < 0 || n->textsOfIndex) && k < n->textCount; k++)
            ok = ListEditSet(e, n->formatKey(key, index, k + 1), n->texts[k] ? n->texts[k] : TEXT(""));
        if (ok && n->index < 0) ok = ListEditSetInt(e, n->countKey, index + 1);
        // The entry's old file is given up in the same write that names the new one, when the
        // saves made it (a file of the folder the new one is in); one elsewhere stays.
        retire = n->retire && n->retire[0] && lstrcmpiW(n->retire, path) && SameFolder(n->retire, path);
        if (ok) ok = ListEditSet(e, LIST_PENDING_FILE_KEY, retire ? n->retire : NULL);
        if (ok) ok = ListEditCommit(e);
        else ListEditCancel(e);
        if (!ok) index = -1;
    }
    // A save that failed leaves no file (the setting file is written whole or not at all) and
    // no mark; one whose entry could not be written gives its file up.
    // The clean-up's own calls do not hide why the save failed.
    DWORD why = index < 0 ? GetLastError() : ERROR_SUCCESS;
    if (index < 0 && path[0] && RecordPending(ctx, n, path, FALSE)) GiveUpUnnamedFile(ctx, n, path);
    if (!EnvUnlockGlobalMutex(ctx) && index >= 0) {
        why = GetLastError();
        // The entry did not reach the disk as the mutex went: the list is the old one, and the
        // file no entry names goes (a mark that did not reach the disk cannot name it either).
        index = -1;
        EnvLockGlobalMutex(ctx);
        GiveUpUnnamedFile(ctx, n, path);
        EnvUnlockGlobalMutexAfterReading(ctx);  // only a file was removed, nothing held
    }
    if (index < 0) SetLastError(why);
    // The list naming the new file is on the disk: the next edit's start removes the old file,
    // and this one makes it now. A failure here leaves the mark for the next edit.
    else if (retire) {
        if (ListEdit* sweep = ListEditBegin(ctx, n->ini, n->section, 0)) (void)ListEditCommit(sweep);
    }
    return index;
}
