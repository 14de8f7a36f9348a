// The document-start texts: three localised texts of the printer's text library handed to the
// graphics library in escape 122 when a document starts.
//
// The text library shares its base name with the printer's help file (printer data
// "HelpFileName") and lies in the printer's driver folder. The value comes from printer data,
// so only its file name counts (a folder or drive in it is dropped), and the library is mapped
// as data: nothing of it runs.
#include "ui_entry.h"
#include "ui_tables.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "settings/resources/res_strings.h"

namespace {
// The library's path: the driver folder, the help file's name without folders, its extension
// (the text after the last '.') replaced by "dll". FALSE when either part is missing or the
// path does not fit.
BOOL TextLibraryPath(HANDLE printer, LPWSTR path, UINT capacity)
{
    WCHAR help[MAX_PATH];
    if (!LocGetDriverDirByHandle(printer, path, capacity) || !path[0]) return FALSE;
    if (!PrnDataGetHelpFileNameByHandle(help, sizeof help, printer)) return FALSE;
    LPCWSTR base = help;
    for (LPCWSTR p = help; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    WCHAR name[MAX_PATH];
    lstrcpynW(name, base, MAX_PATH);
    INT32 dot = -1;
    for (INT32 i = 0; name[i]; i++)
        if (name[i] == '.') dot = i;
    if (dot <= 0 || (name[0] == '.' && name[1] == '.')) return FALSE;
    name[dot + 1] = 0;
    SIZE_T have = (SIZE_T)lstrlenW(path), need = (SIZE_T)lstrlenW(name) + 3;
    if (have + need + 1 > capacity) return FALSE;
    lstrcatW(path, name);
    lstrcatW(path, TEXT("dll"));
    return TRUE;
}

HMODULE DocGetTextLibrary(HANDLE printer, HMODULE* slot, BOOL* tried)
{
    if (*tried) return *slot;
    *tried = TRUE;
    WCHAR path[MAX_PATH];
    if (TextLibraryPath(printer, path, MAX_PATH)) *slot = LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    return *slot;
}

void DocLoadStartText(HANDLE printer, HMODULE* slot, BOOL* tried, UINT id, LPWSTR text, INT32 capacity)
{
    ZeroMemory(text, (SIZE_T)capacity * sizeof(WCHAR));
    HMODULE m = DocGetTextLibrary(printer, slot, tried);
    if (!m) return;
    ResReadStringTable(m, id, text, capacity);
}
}

void DocBuildStartTexts(HANDLE printer, DocStartTextRow* table)
{
    CopyMemory(table, DocGetStartTextTable(), DOC_TEXT_BLOCK_SIZE);
    HMODULE library = NULL;
    BOOL tried = FALSE;
    for (INT32 i = 0; i < DOC_TEXT_ROWS && table[i].key; i++)
        DocLoadStartText(printer, &library, &tried, table[i].stringId, table[i].text, DOC_TEXT_CHARS);
    if (library) FreeLibrary(library);
}

void DocSendStartTexts(HANDLE printer, HDC dc)
{
    DocStartTextRow table[DOC_TEXT_ROWS];
    DocBuildStartTexts(printer, table);
    ExtEscape(dc, DOC_TEXT_ESCAPE, DOC_TEXT_BLOCK_SIZE, (LPCSTR)table, 0, NULL);
}
