// Setting-file and picture file dialogs (see dlg_file_dialogs.h).
#include "pages/dlg_file_dialogs.h"
#include "pages/res_bmp_file.h"
#include "pages/dlg_subdialogs.h"
#include "modules/mod_preset_dlg.h"
#include "modules/mod_quality_dlg.h"
#include "features/quality_profiles.h"
#include "dlg_host.h"
#include "settings/resources/res_messages.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/tables/item_ids.h"
#include "settings/base/util.h"
#include "storage/quality_list.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_blocks.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"
#include <shlobj.h>
#include <string.h>

namespace {
// ---- the kinds ---------------------------------------------------------------------------------------

typedef struct _FileKindRow {
    UINT32 flag;
    BOOL save;  // a save dialog
    UINT16 filterText, filterText2;
    LPCWSTR pattern, pattern2;
    UINT16 title;
    UINT16 startControl;  // the start file is the text of this control's item, when not empty
    UINT16 startItem;     // or of this item
    LPCWSTR folderKey;    // NULL: the folder is not remembered
} FileKindRow;

// In the order the kinds are told apart.
const FileKindRow kKinds[] = {
    {DLG_FILE_OPEN, FALSE, STR_FILTER_SETTINGS_FILES, 0, TEXT("*.vsu"), NULL, STR_TITLE_OPEN_SETTINGS_FILE, 0, 0,
     TEXT("OpenFilePath")},
    {DLG_FILE_MANAGER, TRUE, STR_FILTER_SETTINGS_FILES, 0, TEXT("*.vsu"), NULL, STR_TITLE_MANAGE_SETTINGS_FILES, 0, 0,
     TEXT("SaveFilePath")},
    {DLG_FILE_COLOUR, FALSE, STR_FILTER_COLOUR_PROFILES, STR_FILTER_ALL_FILES, TEXT("*.vxm"), TEXT("*.*"),
     STR_TITLE_CHOOSE_COLOUR_PROFILE, CTL_PROFILE_FILE, 0, TEXT("RefFile2Path")},
    {DLG_FILE_STAMP, FALSE, STR_FILTER_BITMAP_FILES, 0, TEXT("*.bmp"), NULL, STR_TITLE_CHOOSE_STAMP_PICTURE,
     CTL_STAMP_IMAGE_FILE, 0, TEXT("RefFilePath")},
    {DLG_FILE_OVERLAY, FALSE, STR_FILTER_OVERLAY_FILES, 0, TEXT("*.vpo"), NULL, STR_TITLE_OPEN_OVERLAY_FILE,
     CTL_OVERLAY_FILE, 0, TEXT("VporefPath")},
    {DLG_FILE_SAVE, TRUE, STR_FILTER_SETTINGS_FILES, 0, TEXT("*.vsu"), NULL, STR_TITLE_SAVE_SETTINGS_FILE, 0, 0,
     TEXT("VsuSavePath")},
    {DLG_FILE_OVERLAY_SAVE, FALSE, STR_FILTER_OVERLAY_FILES, 0, TEXT("*.vpo"), NULL, STR_TITLE_SAVE_OVERLAY_FILE, 0,
     ITEM_wdmOvlPath, NULL},
    {DLG_FILE_FOLDER, FALSE, 0, 0, NULL, NULL, 0, 0, 0, NULL},
};

const UINT32 kLoadPreset = VSU_PRESET, kLoadProbe = VSU_PROBE_DRIVER | VSU_PRESET;
const DWORD kFlagsOpenMany = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT | OFN_NOLONGNAMES;
const DWORD kFlagsPlain = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
const int kSpoolValueBytes = 2050;

const FileKindRow* KindOf(const PageRow* row)
{
    if (!row) return NULL;
    UINT32 flags = row->flags & 0xFFFF;
    for (const FileKindRow& k : kKinds)
        if (flags & k.flag) return &k;
    return NULL;
}

PageRow* CurrentRow(DriverContext* ctx) { return ctx ? CtxFindPageById(ctx, ctx->currentPageId) : NULL; }

// ---- text helpers ----------------------------------------------------------------------------------------

int Len(LPCWSTR s) { return s ? lstrlenW(s) : 0; }

// Copies src into dst of capacity characters; FALSE (dst emptied) when it does not fit.
BOOL CopyText(LPWSTR dst, int capacity, LPCWSTR src)
{
    int n = Len(src);
    if (n >= capacity) {
        if (capacity > 0) dst[0] = 0;
        return FALSE;
    }
    memcpy(dst, src, (size_t)n * sizeof(WCHAR));
    dst[n] = 0;
    return TRUE;
}

BOOL AppendText(LPWSTR dst, int capacity, LPCWSTR src)
{
    int have = Len(dst), n = Len(src);
    if (have + n >= capacity) return FALSE;
    memcpy(dst + have, src, (size_t)n * sizeof(WCHAR));
    dst[have + n] = 0;
    return TRUE;
}

BOOL HasWildcard(LPCWSTR s)
{
    for (; s && *s; s++)
        if (*s == '*' || *s == '?') return TRUE;
    return FALSE;
}

// The position just past the last '\' (0 when there is none).
int NameStart(LPCWSTR path)
{
    int at = 0;
    for (int i = 0; path[i]; i++)
        if (path[i] == '\\') at = i + 1;
    return at;
}

// The name (after the last '\') has a '.'.
BOOL HasExtension(LPCWSTR path)
{
    for (LPCWSTR p = path + NameStart(path); *p; p++)
        if (*p == '.') return TRUE;
    return FALSE;
}

// The folder of a path cut at its last '\'; a drive root ("C:\") keeps its backslash.
void FolderOfPath(LPCWSTR path, LPWSTR out, int capacity)
{
    int cut = NameStart(path);
    if (cut == 0) {
        if (capacity > 0) out[0] = 0;
        return;
    }
    int keep = cut == 3 && path[1] == ':' ? 3 : cut - 1;
    if (keep >= capacity) keep = 0;
    memcpy(out, path, (size_t)keep * sizeof(WCHAR));
    out[keep] = 0;
}

BOOL SameTextNoCase(LPCWSTR a, LPCWSTR b)
{
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

// Adds the pattern's extension (".xyz" of "*.xyz") to a path; FALSE when it does not fit.
BOOL ForceExtension(LPWSTR path, int capacity, LPCWSTR pattern)
{
    if (!pattern || pattern[0] != '*' || pattern[1] != '.' || pattern[2] == '*') return TRUE;
    return AppendText(path, capacity, pattern + 1);
}

// Stores a path into the item a control shows; FALSE (the item emptied) when the item cannot
// hold it whole.
const int kHeldChars = 4096;
BOOL StorePathViaControl(DriverContext* ctx, UINT16 controlId, LPCWSTR path)
{
    if (!ItemSetStringViaControl(ctx, controlId, path)) return FALSE;
    WCHAR back[kHeldChars];
    back[0] = 0;
    if (ItemGetStringViaControl(ctx, controlId, back) && lstrcmpW(back, path) == 0) return TRUE;
    ItemSetStringViaControl(ctx, controlId, TEXT(""));
    return FALSE;
}

// ---- the dialog's controls -------------------------------------------------------------------------

void GetEdit(HWND dialog, LPWSTR out)
{
    out[0] = 0;
    GetDlgItemTextW(dialog, edt1, out, DLG_FILE_TEXT_CHARS);
    out[DLG_FILE_TEXT_CHARS - 1] = 0;
}

// The folder of the folder list's entries 0 to the selected one, each followed by '\' (once).
BOOL FolderFromList(HWND dialog, LPWSTR out, int capacity, BOOL trailing)
{
    out[0] = 0;
    HWND list = GetDlgItem(dialog, lst2);
    if (!list) return FALSE;
    int sel = (int)SendMessageW(list, LB_GETCURSEL, 0, 0);
    for (int i = 0; i <= sel; i++) {
        WCHAR entry[MAX_PATH];
        if (SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0) >= MAX_PATH) return FALSE;
        SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)entry);
        if (!AppendText(out, capacity, entry)) return FALSE;
        int n = Len(out);
        if (n && out[n - 1] != '\\' && !AppendText(out, capacity, TEXT("\\"))) return FALSE;
    }
    int n = Len(out);
    // Without the trailing backslash a drive root keeps its own.
    if (!trailing && n > 3 && out[n - 1] == '\\') out[n - 1] = 0;
    return sel >= 0;
}

// The full path of a typed name: as it is when it starts with '\' (on the folder list's drive)
// or names a drive, else below the folder of the folder list.
BOOL FullPath(HWND dialog, LPCWSTR name, LPWSTR out, int capacity)
{
    if (name[0] && name[1] == ':') return CopyText(out, capacity, name);
    WCHAR folder[DLG_FILE_TEXT_CHARS];
    if (!FolderFromList(dialog, folder, DLG_FILE_TEXT_CHARS, TRUE)) return CopyText(out, capacity, name);
    if (name[0] == '\\') {
        folder[2] = 0;  // the drive of entry 0
        return CopyText(out, capacity, folder) && AppendText(out, capacity, name);
    }
    return CopyText(out, capacity, folder) && AppendText(out, capacity, name);
}

// ---- messages ----------------------------------------------------------------------------------------

INT32 Warn(DriverContext* ctx, HWND dialog, UINT16 id)
{
    INT32 r = DlgShowWarningWithText(ctx, dialog, id, ctx->work->scratchText);
    return r ? r : DlgShowWarning(ctx, dialog, id);
}

// A question with OK and Cancel; a box that cannot be shown counts as Cancel.
BOOL AskOk(DriverContext* ctx, HWND dialog, UINT16 id)
{
    MessageRequest r;
    ZeroMemory(&r, sizeof r);
    r.messageId = id;
    r.iconStyle = MB_ICONWARNING;
    r.buttonStyle = MB_OKCANCEL;
    r.argumentKind = DLG_ARG_TEXT;
    r.argument = ctx->work->scratchText;
    INT32 a = DlgShowMessage(ctx, &r, dialog);
    if (!a) a = DlgShowMessageStyled(ctx, dialog, id, MB_ICONWARNING, MB_OKCANCEL);
    return a == IDOK;
}

// ---- trial loads ---------------------------------------------------------------------------------------

// Loads the file on a pushed history snapshot that is always restored; the load's status.
INT32 TrialLoad(DriverContext* ctx, LPCWSTR path, UINT32 flags, BOOL saveAgain)
{
    CtxPushDevmodeHistory(ctx);
    CtxSetFileLoadError(ctx, 0);
    VsuLoadFile(ctx->printer, path, flags, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    if (saveAgain && status == 0) {
        LPCWSTR printer = LocGetPrinterName(ctx), driver = LocGetDriverName(ctx);
        if (printer && driver && !SameTextNoCase(printer, driver)) VsuSaveFile(ctx->printer, path, flags, ctx);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return status;
}

// Records the chosen file(s) in the NUL-separated form: folder, each name, an empty name.
BOOL RecordChosenMany(DriverContext* ctx, DialogState* s, LPCWSTR folder, LPCWSTR const* names, int count)
{
    int at = 0, cap = DLG_FILE_TEXT_CHARS;
    auto put = [&](LPCWSTR t) {
        int n = Len(t);
        if (at + n + 1 >= cap) return FALSE;
        memcpy(s->chosenPath + at, t, (size_t)n * sizeof(WCHAR));
        at += n;
        s->chosenPath[at++] = 0;
        return TRUE;
    };
    if (!put(folder)) return FALSE;
    PgPresetSetChosenFileNameOffset(ctx, at);
    for (int i = 0; i < count; i++)
        if (!put(names[i])) return FALSE;
    s->chosenPath[at] = 0;
    return TRUE;
}

void RecordChosenOne(DriverContext* ctx, DialogState* s, LPCWSTR path)
{
    if (!CopyText(s->chosenPath, DLG_FILE_TEXT_CHARS, path)) s->chosenPath[0] = 0;
    PgPresetSetChosenFileNameOffset(ctx, NameStart(s->chosenPath));
}

// ---- the hook's branches ----------------------------------------------------------------------------------

enum { NAMES_MAX = 64 };

// Several files of the open dialog at once: the names are the file list's selected entries.
// Returns the hook's answer.
UINT_PTR OpenSeveral(DriverContext* ctx, HWND dialog, DialogState* s, HWND files, int count)
{
    if (PresetGetCount(ctx) + count > 16) {
        Warn(ctx, dialog, STR_MSG_PRESET_LIST_FULL);
        return 1;
    }
    int indexes[NAMES_MAX];
    count = (int)SendMessageW(files, LB_GETSELITEMS, NAMES_MAX, (LPARAM)indexes);
    static WCHAR names[NAMES_MAX][MAX_PATH];
    LPCWSTR list[NAMES_MAX];
    WCHAR folder[DLG_FILE_TEXT_CHARS];
    if (!FolderFromList(dialog, folder, DLG_FILE_TEXT_CHARS, FALSE)) return 1;
    for (int i = 0; i < count; i++) {
        if (SendMessageW(files, LB_GETTEXTLEN, (WPARAM)indexes[i], 0) >= MAX_PATH) return 1;
        SendMessageW(files, LB_GETTEXT, (WPARAM)indexes[i], (LPARAM)names[i]);
        list[i] = names[i];
        WCHAR path[DLG_FILE_TEXT_CHARS];
        if (!FullPath(dialog, names[i], path, DLG_FILE_TEXT_CHARS)) return 1;
        CopyText(ctx->work->scratchText, CTX_SCRATCH_CHARS, path);
        // A file that does not load keeps the dialog open.
        if (TrialLoad(ctx, path, kLoadPreset, FALSE) != 0) return 1;
    }
    if (!RecordChosenMany(ctx, s, folder, list, count)) {
        Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE);
        return 1;
    }
    s->accepted = 1;
    EndDialog(dialog, IDOK);
    return 1;
}

UINT_PTR FolderOk(DriverContext* ctx, HWND dialog, LPWSTR text)
{
    if (lstrcmpW(text, TEXT("*.*")) == 0) {
        text[0] = 0;
        SetDlgItemTextW(dialog, edt1, TEXT(""));
    }
    if (text[0]) return 0;  // the dialog goes into the typed folder
    WCHAR folder[DLG_FILE_TEXT_CHARS], fallback[MAX_PATH];
    if (!FolderFromList(dialog, folder, DLG_FILE_TEXT_CHARS, FALSE)) return 1;
    UINT n = GetWindowsDirectoryW(fallback, MAX_PATH);
    if (!n || n + 6 > MAX_PATH) fallback[0] = 0;
    else AppendText(fallback, MAX_PATH, TEXT("\\temp"));
    if (ItemGetStoredValueById(ctx, ITEM_wdmSpoolDirectoryAll, NULL) == 1) {
        LPCWSTR value = SameTextNoCase(folder, fallback) ? TEXT("") : folder;
        RegWriteDriverValue(TEXT("SpoolDirectory"), value, (DWORD)(Len(value) + 1) * sizeof(WCHAR));
    } else {
        PrnDataSetTyped(ctx->printer, folder, (DWORD)(Len(folder) + 1) * sizeof(WCHAR), REG_SZ, TEXT("SpoolDirectory"));
    }
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return 1;
}

UINT_PTR OverlaySaveOk(DriverContext* ctx, HWND dialog, const PageRow* row, LPWSTR text, DialogState* s)
{
    if (!text[0]) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    WCHAR path[DLG_FILE_TEXT_CHARS];
    if (!FullPath(dialog, text, path, DLG_FILE_TEXT_CHARS)) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    int n = Len(path);
    if (n < 4 || !DlgHasFilterExtension(dialog, row, path + n - 4)) {
        if (!AskOk(ctx, dialog, STR_MSG_FILE_WRONG_EXTENSION)) return 1;
        if (!ForceExtension(path, DLG_FILE_TEXT_CHARS, DlgGetFileFilter(dialog, row)))
            return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
        SetDlgItemTextW(dialog, edt1, path + NameStart(path));
    }
    if (DlgFileExists(path) && !AskOk(ctx, dialog, STR_MSG_FILE_EXISTS_REPLACE)) return 1;
    s->accepted = 1;
    return 0;
}

UINT_PTR SaveOk(DriverContext* ctx, HWND dialog, const PageRow* row, LPWSTR text, DialogState* s)
{
    WCHAR path[DLG_FILE_TEXT_CHARS];
    if (!FullPath(dialog, text, path, DLG_FILE_TEXT_CHARS)) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    BOOL lacked = !HasExtension(path);
    if (lacked && !ForceExtension(path, DLG_FILE_TEXT_CHARS, DlgGetFileFilter(dialog, row)))
        return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    if (Len(path) > DLG_FILE_SAVE_PATH_LIMIT) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    CopyText(ctx->work->scratchText, CTX_SCRATCH_CHARS, path);
    if (DlgFileExists(path)) {
        if (!AskOk(ctx, dialog, STR_MSG_FILE_EXISTS_REPLACE)) return 1;
    } else if (lacked && !AskOk(ctx, dialog, STR_MSG_FILE_NO_EXTENSION)) {
        return 1;
    }
    // The dialog returns the name as typed; the forced extension goes with it.
    SetDlgItemTextW(dialog, edt1, path);
    s->pendingFileAction = DLG_FILE_ACTION_SAVE;
    return 0;
}

// The setting-file manager's buttons: save, load or delete the named file.
UINT_PTR ManagerButton(DriverContext* ctx, HWND dialog, const PageRow* row, UINT16 button, DialogState* s)
{
    WCHAR text[DLG_FILE_TEXT_CHARS];
    GetEdit(dialog, text);
    if (HasWildcard(text)) {
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    }
    // A name: not empty, and looking back from its end the first '.' or '\' is a '.' that is
    // neither the first character nor right after a '\' (or there is neither).
    BOOL isName = text[0] != 0;
    for (int i = Len(text) - 1; isName && i >= 0; i--) {
        if (text[i] == '\\') {
            isName = FALSE;
            break;
        }
        if (text[i] == '.') {
            isName = i > 0 && text[i - 1] != '\\';
            break;
        }
    }
    if (!isName) {
        if (button == DLG_FILE_ACTION_SAVE) Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE);
        return 1;
    }
    BOOL overlay = (row->flags & DLG_FILE_OVERLAY_SAVE) != 0;
    LPCWSTR pattern = DlgGetFileFilter(dialog, row);
    WCHAR path[DLG_FILE_TEXT_CHARS];
    if (!FullPath(dialog, text, path, DLG_FILE_TEXT_CHARS)) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    BOOL lacked = !HasExtension(path);
    if (lacked && !ForceExtension(path, DLG_FILE_TEXT_CHARS, pattern))
        return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    if (Len(path) > DLG_FILE_SAVE_PATH_LIMIT) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
    CopyText(ctx->work->scratchText, CTX_SCRATCH_CHARS, path);
    if (!DlgFileExists(path)) {
        if (button == DLG_FILE_ACTION_LOAD) return Warn(ctx, dialog, STR_MSG_SETTINGS_FILE_FOREIGN), 1;
        if (button == DLG_FILE_ACTION_DELETE) return Warn(ctx, dialog, STR_MSG_FILE_NOT_TO_DELETE), 1;
        if (lacked && !AskOk(ctx, dialog, STR_MSG_FILE_NO_EXTENSION)) return 1;
    } else {
        if (lacked && !AskOk(ctx, dialog, STR_MSG_FILE_NO_EXTENSION)) return 1;
        if (!overlay) {
            if (!PresetIsFileWritable(ctx, path)) return Warn(ctx, dialog, STR_MSG_FILE_OF_FIXED_PRESET), 1;
            if (button == DLG_FILE_ACTION_SAVE && !AskOk(ctx, dialog, STR_MSG_FILE_EXISTS_REPLACE)) return 1;
            if (button == DLG_FILE_ACTION_DELETE && DlgIsSettingsFileRegistered(ctx, path))
                return Warn(ctx, dialog, STR_MSG_FILE_OF_LISTED_PRESET), 1;
        }
    }
    if (button == DLG_FILE_ACTION_DELETE) {
        if (!AskOk(ctx, dialog, STR_MSG_FILE_DELETE)) return 1;
        if (overlay) {
            DeleteFileW(path);
            SetDlgItemTextW(dialog, edt1, pattern);
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            return 1;
        }
    }
    SetDlgItemTextW(dialog, edt1, path);
    s->pendingFileAction = button;
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    return 1;
}

UINT_PTR OnOk(DriverContext* ctx, HWND dialog, const PageRow* row, DialogState* s)
{
    WCHAR text[DLG_FILE_TEXT_CHARS];
    GetEdit(dialog, text);
    CopyText(ctx->work->scratchText, CTX_SCRATCH_CHARS, text);
    UINT32 kind = DlgGetFileKind(row);
    if (row->pageId == PAGE_FILE_OPEN) {
        HWND files = GetDlgItem(dialog, lst1);
        int selected = files ? (int)SendMessageW(files, LB_GETSELCOUNT, 0, 0) : 0;
        if (selected > 1 && !HasWildcard(text)) return OpenSeveral(ctx, dialog, s, files, selected);
    }
    if (row->pageId == PAGE_SPOOL_FOLDER) return FolderOk(ctx, dialog, text);
    if (HasWildcard(text)) return 0;  // the dialog lists the pattern
    LPCWSTR pattern = DlgGetFileFilter(dialog, row);
    if (text[0] && !HasExtension(text) && kind != DLG_FILE_OVERLAY_SAVE && kind != DLG_FILE_SAVE) {
        if (ForceExtension(text, DLG_FILE_TEXT_CHARS, pattern)) SetDlgItemTextW(dialog, edt1, text);
    }
    WCHAR path[DLG_FILE_TEXT_CHARS];
    switch (kind) {
    case DLG_FILE_STAMP:
    case DLG_FILE_COLOUR: {
        if (!FullPath(dialog, text, path, DLG_FILE_TEXT_CHARS)) return Warn(ctx, dialog, STR_MSG_FILE_UNUSABLE), 1;
        if (kind == DLG_FILE_COLOUR) {
            if (!DlgFileExists(path)) return Warn(ctx, dialog, STR_MSG_FILE_UNUSABLE), 1;
            // A colour-data file must carry the driver's profile signature.
            if (!PgQualityCheckProfileFile(path)) return Warn(ctx, dialog, STR_MSG_NOT_COLOUR_PROFILE), 1;
            s->accepted = 1;
            return 0;
        }
        HBITMAP bmp = ResLoadBmpFile(path, NULL, NULL);
        if (!bmp) return Warn(ctx, dialog, STR_MSG_FILE_UNUSABLE), 1;
        DeleteObject(bmp);
        s->accepted = 1;
        return 0;
    }
    case DLG_FILE_OVERLAY_SAVE: return OverlaySaveOk(ctx, dialog, row, text, s);
    case DLG_FILE_OVERLAY: {
        if (!FullPath(dialog, text, path, DLG_FILE_TEXT_CHARS)) return Warn(ctx, dialog, STR_MSG_FILE_UNUSABLE), 1;
        int n = Len(path);
        if (!DlgFileExists(path)) return Warn(ctx, dialog, STR_MSG_FILE_UNUSABLE), 1;
        if (n < 4 || !DlgHasFilterExtension(dialog, row, path + n - 4))
            return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
        s->accepted = 1;
        return 0;
    }
    case DLG_FILE_SAVE: return SaveOk(ctx, dialog, row, text, s);
    case DLG_FILE_MANAGER:
        if (s->pendingFileAction == 0) {
            s->pendingFileAction = DLG_FILE_ACTION_SAVE;
            return ManagerButton(ctx, dialog, row, DLG_FILE_ACTION_SAVE, s);
        }
        break;
    default: break;
    }
    // Open one setting file, or the manager's action: the file must load.
    if (s->pendingFileAction != DLG_FILE_ACTION_SAVE) {
        if (!FullPath(dialog, text, path, DLG_FILE_TEXT_CHARS)) return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
        if (!HasExtension(path) && !ForceExtension(path, DLG_FILE_TEXT_CHARS, pattern))
            return Warn(ctx, dialog, STR_MSG_PRESET_NOT_WRITABLE), 1;
        if (TrialLoad(ctx, path, kLoadProbe, kind == DLG_FILE_OPEN) != 0) return 1;
        if (kind == DLG_FILE_OPEN) {
            // The open dialog takes several names at once and would split this one at its
            // blanks: the hook hands the file on itself.
            RecordChosenOne(ctx, s, path);
            s->accepted = 1;
            EndDialog(dialog, IDOK);
            return 1;
        }
    }
    s->accepted = 1;
    return 0;
}

// The documents folder (Vista and later) or the system directory.
void DefaultFolder(LPWSTR out)
{
    out[0] = 0;
    if (EnvIsVistaOrLater() && SHGetFolderPathW(NULL, CSIDL_PERSONAL, NULL, SHGFP_TYPE_CURRENT, out) == S_OK) return;
    out[0] = 0;
    if (!GetSystemDirectoryW(out, MAX_PATH)) out[0] = 0;
}

// The folder-kind preparation: the stored folder of intermediate files as the initial folder.
void PrepareFolderKind(DriverContext* ctx, OPENFILENAMEW* ofn, DlgFileDialogTexts* texts)
{
    ItemSetStoredValueById(ctx, ITEM_wdmSpoolDirectoryAll, 0, NULL);
    WCHAR value[kSpoolValueBytes / sizeof(WCHAR)];
    memset(value, 0, sizeof value);
    if (!RegReadDriverRegistry(TEXT("SpoolDirectory"), value, sizeof value - sizeof(WCHAR))) {
        value[0] = 0;
        RegWriteDriverValue(TEXT("SpoolDirectory"), TEXT(""), sizeof(WCHAR));
    }
    value[kSpoolValueBytes / sizeof(WCHAR) - 1] = 0;
    if (value[0]) {
        ItemSetStoredValueById(ctx, ITEM_wdmSpoolDirectoryAll, 1, NULL);
    } else {
        memset(value, 0, sizeof value);
        if (!PrnDataGetValue(ctx->printer, value, sizeof value - sizeof(WCHAR), TEXT("SpoolDirectory"))) {
            value[0] = 0;
            PrnDataSetTyped(ctx->printer, TEXT(""), sizeof(WCHAR), REG_SZ, TEXT("SpoolDirectory"));
        }
        value[kSpoolValueBytes / sizeof(WCHAR) - 1] = 0;
    }
    WCHAR windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (!n || n >= MAX_PATH) windows[0] = 0;
    if (!value[0]) {
        CopyText(value, MAX_PATH, windows);
        AppendText(value, MAX_PATH, TEXT("\\temp"));
    }
    if (GetFileAttributesW(value) == INVALID_FILE_ATTRIBUTES) CopyText(value, MAX_PATH, windows);
    if (!CopyText(texts->initialDir, MAX_PATH, value)) CopyText(texts->initialDir, MAX_PATH, windows);
    ofn->lpstrInitialDir = texts->initialDir;
    ofn->lpstrFile[0] = 0;
    ofn->lpstrDefExt = NULL;
    ofn->lpstrCustomFilter = NULL;
    ofn->lpstrFilter = NULL;
    ofn->lpstrTitle = NULL;
}

// The identity of a file (volume and file index); FALSE when it does not open.
BOOL FileIdentity(LPCWSTR path, BY_HANDLE_FILE_INFORMATION* info)
{
    if (!path || !path[0]) return FALSE;
    HANDLE h = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BOOL ok = GetFileInformationByHandle(h, info);
    CloseHandle(h);
    return ok;
}

BOOL SameFile(const BY_HANDLE_FILE_INFORMATION& a, LPCWSTR path)
{
    BY_HANDLE_FILE_INFORMATION b;
    return FileIdentity(path, &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}
}  // namespace

// ---- the interfaces ------------------------------------------------------------------------------------------

UINT32 DlgGetFileKind(const PageRow* row)
{
    const FileKindRow* k = KindOf(row);
    return k ? k->flag : 0;
}

LPCWSTR DlgGetFileFilter(HWND dialog, const PageRow* row)
{
    UINT32 kind = DlgGetFileKind(row);
    if (kind == DLG_FILE_COLOUR) {
        HWND types = dialog ? GetDlgItem(dialog, cmb1) : NULL;
        LRESULT sel = types ? SendMessageW(types, CB_GETCURSEL, 0, 0) : 0;
        return sel > 0 ? TEXT("*.*") : TEXT("*.vxm");
    }
    if (kind == DLG_FILE_STAMP) return TEXT("*.bmp");
    if (kind == DLG_FILE_OVERLAY_SAVE || kind == DLG_FILE_OVERLAY || (row && row->pageId == PAGE_OVERLAY))
        return TEXT("*.vpo");
    return TEXT("*.vsu");
}

BOOL DlgHasFilterExtension(HWND dialog, const PageRow* row, LPCWSTR path)
{
    LPCWSTR pattern = DlgGetFileFilter(dialog, row);
    if (!lstrcmpW(pattern, TEXT("*.*"))) return TRUE;
    if (!path || Len(path) < 4) return FALSE;
    LPCWSTR last = path + Len(path) - 4;
    if (last[0] != '.') return FALSE;
    for (int i = 1; i < 4; i++) {
        WCHAR want = pattern[1 + i], got = last[i];
        WCHAR upper = want >= 'a' && want <= 'z' ? (WCHAR)(want - 32) : want;
        if (got != want && got != upper) return FALSE;
    }
    return TRUE;
}

BOOL DlgFileExists(LPCWSTR path)
{
    char narrow[DLG_FILE_TEXT_CHARS];
    BOOL lossy = FALSE;
    if (!path || !WideCharToMultiByte(CP_ACP, 0, path, -1, narrow, sizeof narrow, NULL, &lossy) || lossy) return FALSE;
    HANDLE h = CreateFileA(narrow, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(h);
    return TRUE;
}

LPCWSTR DlgGetFolderKey(const PageRow* row)
{
    const FileKindRow* k = KindOf(row);
    return k ? k->folderKey : NULL;
}

DWORD DlgGetRememberedFolder(DriverContext* ctx, const PageRow* row, LPWSTR buf)
{
    if (buf) buf[0] = 0;
    LPCWSTR key = DlgGetFolderKey(row);
    LPCWSTR file = ctx ? LocGetUserIniPath(ctx) : NULL, section = ctx ? LocGetPrinterName(ctx) : NULL;
    if (!key || !buf || !file || !file[0] || !section) return 0;
    return IniGetString(section, key, TEXT(""), buf, MAX_PATH, file);
}

void DlgRememberFolder(DriverContext* ctx, const PageRow* row, LPCWSTR path)
{
    LPCWSTR key = DlgGetFolderKey(row);
    LPCWSTR file = ctx ? LocGetUserIniPath(ctx) : NULL, section = ctx ? LocGetPrinterName(ctx) : NULL;
    if (!key || !path || !file || !file[0] || !section) return;
    WCHAR folder[DLG_FILE_TEXT_CHARS];
    FolderOfPath(path, folder, DLG_FILE_TEXT_CHARS);
    if (folder[0]) IniWriteString(section, key, folder, file);
}

BOOL DlgPrepareFileDialog(DriverContext* ctx, const PageRow* row, OPENFILENAMEW* ofn, DlgFileDialogTexts* texts)
{
    const FileKindRow* k = KindOf(row);
    if (!ctx || !k || !ofn || !texts || !ofn->lpstrFile || ofn->nMaxFile < 2) return FALSE;
    ofn->Flags = row->pageId == PAGE_FILE_OPEN ? kFlagsOpenMany : kFlagsPlain;
    if (k->flag == DLG_FILE_FOLDER) {
        PrepareFolderKind(ctx, ofn, texts);
        return TRUE;
    }
    texts->title[0] = 0;
    ResLoadString(ctx, k->title, texts->title, DLG_FILE_TEXT_CHARS, TRUE);
    ofn->lpstrTitle = texts->title;
    // The filter: text, NUL, pattern, NUL (twice for the colour kind), then an empty text.
    int at = 0, cap = (int)(sizeof texts->filter / sizeof texts->filter[0]);
    auto add = [&](LPCWSTR t) {
        int n = Len(t);
        if (at + n + 2 > cap) return;
        memcpy(texts->filter + at, t, (size_t)n * sizeof(WCHAR));
        at += n;
        texts->filter[at++] = 0;
    };
    WCHAR text[DLG_FILE_TEXT_CHARS];
    ResLoadString(ctx, k->filterText, text, DLG_FILE_TEXT_CHARS, TRUE);
    add(text);
    add(k->pattern);
    if (k->pattern2) {
        ResLoadString(ctx, k->filterText2, text, DLG_FILE_TEXT_CHARS, TRUE);
        add(text);
        add(k->pattern2);
    }
    texts->filter[at] = 0;
    ofn->lpstrFilter = texts->filter;
    // The start file: the path the kind's item holds, else the bare pattern.
    WCHAR start[DLG_FILE_TEXT_CHARS];
    start[0] = 0;
    WCHAR held[kHeldChars];
    held[0] = 0;
    if (k->startControl) {
        if (ItemGetStringViaControl(ctx, k->startControl, held)) CopyText(start, DLG_FILE_TEXT_CHARS, held);
    } else if (k->startItem) {
        ItemDescriptor* d = ItemFindById(ctx, k->startItem);
        if (d && ItemStringCapacity(d) <= kHeldChars && ItemGetString(ctx, d, held))
            CopyText(start, DLG_FILE_TEXT_CHARS, held);
    }
    BOOL bare = start[0] == 0;
    if (bare) CopyText(start, DLG_FILE_TEXT_CHARS, k->pattern);
    if (!CopyText(ofn->lpstrFile, (int)ofn->nMaxFile, start)) CopyText(ofn->lpstrFile, (int)ofn->nMaxFile, k->pattern);
    // The initial folder: the remembered one for a bare pattern, the start file's own when it
    // exists, else the documents folder.
    texts->initialDir[0] = 0;
    if (bare) DlgGetRememberedFolder(ctx, row, texts->initialDir);
    else if (DlgFileExists(start) || k->flag == DLG_FILE_OVERLAY_SAVE) FolderOfPath(start, texts->initialDir, MAX_PATH);
    if (!texts->initialDir[0]) DefaultFolder(texts->initialDir);
    ofn->lpstrInitialDir = texts->initialDir[0] ? texts->initialDir : NULL;
    // The colour data is checked by the quality module's own hook.
    if (k->flag == DLG_FILE_COLOUR) ofn->lpfnHook = PgQualityProfileFileHook;
    return TRUE;
}

BOOL DlgRunFileDialog(DriverContext* ctx, const PageRow* row, OPENFILENAMEW* ofn)
{
    const FileKindRow* k = KindOf(row);
    DialogState* s = DlgGetState(ctx);
    if (!k || !s || !ofn || !ofn->lpstrFile) return FALSE;
    ctx->currentPageId = row->pageId;
    s->accepted = 0;
    s->pendingFileAction = 0;
    s->chosenPath[0] = 0;
    PgPresetSetChosenFileNameOffset(ctx, 0);
    BOOL ok = k->save ? GetSaveFileNameW(ofn) : GetOpenFileNameW(ofn);
    if (k->flag == DLG_FILE_FOLDER) return ok;
    // The open dialog's choice the hook recorded itself (one file, or several from the file list).
    if (!ok && k->flag == DLG_FILE_OPEN && s->accepted == 1 && s->chosenPath[0]) {
        WCHAR first[DLG_FILE_TEXT_CHARS];
        if (DlgGetChosenFile(ctx, 0, first, DLG_FILE_TEXT_CHARS)) DlgRememberFolder(ctx, row, first);
        return TRUE;
    }
    if (!ok) {
        // A dialog that failed (rather than being cancelled) leaves no conflict open.
        if (CommDlgExtendedError()) DlgResetConflictState(ctx, 0, 0, NULL, TRUE);
        s->accepted = 0;
        return FALSE;
    }
    ofn->lpstrFile[ofn->nMaxFile - 1] = 0;
    LPCWSTR path = ofn->lpstrFile;
    BOOL stored = TRUE;
    if (k->flag == DLG_FILE_COLOUR) stored = StorePathViaControl(ctx, CTL_PROFILE_FILE, path);
    else if (k->flag == DLG_FILE_STAMP) stored = StorePathViaControl(ctx, CTL_STAMP_IMAGE_FILE, path);
    else if (k->flag == DLG_FILE_OVERLAY_SAVE) {
        ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmOvlPath);
        stored = d && (UINT)Len(path) + 1 <= ItemStringCapacity(d) && ItemSetString(ctx, d, path);
    } else if (k->flag == DLG_FILE_OVERLAY) stored = StorePathViaControl(ctx, CTL_OVERLAY_FILE, path);
    if (!stored) {
        // A path the setting cannot hold whole is not taken.
        s->accepted = 0;
        return FALSE;
    }
    DlgRememberFolder(ctx, row, path);
    RecordChosenOne(ctx, s, path);
    if (ofn->nFileOffset < (WORD)Len(path)) PgPresetSetChosenFileNameOffset(ctx, ofn->nFileOffset);
    return TRUE;
}

BOOL DlgOpenFileDialog(DriverContext* ctx, UINT16 pageId, HWND owner)
{
    PageRow* row = ctx ? CtxFindPageById(ctx, pageId) : NULL;
    HMODULE strings = ctx ? ResGetStringModule(ctx) : NULL;
    if (!row || !DlgGetFileKind(row) || !strings) return FALSE;
    static DlgFileDialogTexts texts;
    static WCHAR file[DLG_FILE_TEXT_CHARS];
    OPENFILENAMEW ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = strings;
    ofn.lpTemplateName = MAKEINTRESOURCEW(pageId);
    ofn.lpfnHook = DlgFileDialogHook;
    ofn.lCustData = (LPARAM)ctx;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DLG_FILE_TEXT_CHARS;
    file[0] = 0;
    if (!DlgPrepareFileDialog(ctx, row, &ofn, &texts)) return FALSE;
    return DlgRunFileDialog(ctx, row, &ofn);
}

BOOL DlgGetChosenFile(DriverContext* ctx, INT32 index, LPWSTR out, INT32 capacity)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !out || capacity <= 0 || index < 0 || !s->chosenPath[0]) return FALSE;
    out[0] = 0;
    INT32 offset = PgPresetChosenFileNameOffset(ctx);
    // One path: its offset points into it, past its last '\'.
    if (offset <= 0 || s->chosenPath[offset - 1] != 0) return index == 0 && CopyText(out, capacity, s->chosenPath);
    LPCWSTR name = s->chosenPath + offset;
    for (INT32 i = 0; i < index && *name; i++) name += Len(name) + 1;
    if (!*name) return FALSE;
    LPCWSTR folder = s->chosenPath;
    if (!CopyText(out, capacity, folder)) return FALSE;
    int n = Len(out);
    if ((n && out[n - 1] != '\\' && !AppendText(out, capacity, TEXT("\\"))) || !AppendText(out, capacity, name)) {
        out[0] = 0;
        return FALSE;
    }
    return TRUE;
}

INT32 DlgIsSettingsFileRegistered(DriverContext* ctx, LPCWSTR path)
{
    BY_HANDLE_FILE_INFORMATION target;
    LPCWSTR file = ctx ? LocGetUserIniPath(ctx) : NULL, section = ctx ? UsetGetListSection(ctx) : NULL;
    if (!file || !file[0] || !section || !FileIdentity(path, &target)) return 0;
    WCHAR key[48], entry[MAX_PATH];
    INT32 presets = PresetGetCount(ctx);
    for (INT32 i = 0; i < presets && i < 16; i++) {
        IniGetString(section, PresetFormatListKey(key, i, 0), TEXT(""), entry, MAX_PATH, file);
        if (SameFile(target, entry)) return 1;
    }
    INT32 qualities = UsetGetQualityCount(ctx);
    for (INT32 i = 0; i < qualities && i < 64; i++) {
        IniGetString(section, UsetFormatQualityListKey(key, i, LIST_KEY_FILE), TEXT(""), entry, MAX_PATH, file);
        if (SameFile(target, entry)) return 1;
    }
    return 0;
}

UINT_PTR CALLBACK DlgFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const OPENFILENAMEW* ofn = (const OPENFILENAMEW*)lParam;
        DriverContext* ctx = ofn ? (DriverContext*)ofn->lCustData : NULL;
        SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR)ctx);
        if (EnvIsVistaOrLater())
            SetWindowLongW(dialog, GWL_EXSTYLE, GetWindowLongW(dialog, GWL_EXSTYLE) & ~(LONG)WS_EX_CONTEXTHELP);
        DlgResetChildWndProcsForHost(ctx, dialog);
        PageRow* row = CurrentRow(ctx);
        if (row && row->pageId == PAGE_SPOOL_FOLDER)
            CheckDlgButton(dialog, CTL_SPOOL_FOLDER_ALL_PRINTERS,
                           ItemGetStoredValueById(ctx, ITEM_wdmSpoolDirectoryAll, NULL) == 1 ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    DriverContext* ctx = (DriverContext*)GetWindowLongPtrW(dialog, DWLP_USER);
    // Every message may end a conflict's resolving: the closing commands and notifications do.
    DlgResetConflictState(ctx, message, wParam, message == WM_NOTIFY ? (const NMHDR*)lParam : NULL, 0);
    if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
    if (message != WM_COMMAND) return 0;
    PageRow* row = CurrentRow(ctx);
    DialogState* s = DlgGetState(ctx);
    if (!row || !s || !DlgGetFileKind(row)) return 0;
    UINT16 id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDCANCEL: s->accepted = 0; return 0;
    case IDOK: return OnOk(ctx, dialog, row, s);
    case cmb1:
        if (code != CBN_SELCHANGE) return 0;
        SetDlgItemTextW(dialog, edt1, DlgGetFileFilter(dialog, row));
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    case DLG_FILE_ACTION_SAVE:
    case DLG_FILE_ACTION_LOAD:
    case DLG_FILE_ACTION_DELETE: return ManagerButton(ctx, dialog, row, id, s);
    default: break;
    }
    if (row->pageId == PAGE_SPOOL_FOLDER && id == CTL_SPOOL_FOLDER_DEFAULT) {
        WCHAR folder[MAX_PATH];
        UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
        if (!n || n >= MAX_PATH) return 1;
        WCHAR temp[MAX_PATH];
        CopyText(temp, MAX_PATH, folder);
        if (AppendText(temp, MAX_PATH, TEXT("\\temp")) && GetFileAttributesW(temp) != INVALID_FILE_ATTRIBUTES)
            CopyText(folder, MAX_PATH, temp);
        SetDlgItemTextW(dialog, edt1, folder);
        s->accepted = 0;
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    }
    if (row->pageId == PAGE_SPOOL_FOLDER && id == CTL_SPOOL_FOLDER_ALL_PRINTERS) {
        ItemSetStoredValueById(ctx, ITEM_wdmSpoolDirectoryAll,
                               IsDlgButtonChecked(dialog, CTL_SPOOL_FOLDER_ALL_PRINTERS) == BST_CHECKED ? 1 : 0, NULL);
        return 0;
    }
    return 0;
}
