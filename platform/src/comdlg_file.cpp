// The old-style file dialogs of comdlg32 (GetOpenFileNameW, GetSaveFileNameW) and
// CommDlgExtendedError.
//
// Design: the dialog is made from the caller's template (OFN_ENABLETEMPLATE: a module's
// resource; OFN_ENABLETEMPLATEHANDLE: a template in memory) or from the built-in one, and its
// procedure works on whatever of the standard controls the template holds (dlgs.h): the name
// edit edt1, the file list lst1, the folder list lst2 (the path from the drive down, then the
// subfolders), the type list cmb1, the drive list cmb2 and the folder text stc1. The hook
// (OFN_ENABLEHOOK) sees every message before the dialog does, and a non-zero answer means the
// dialog leaves the message alone; it gets WM_INITDIALOG after the dialog has filled its
// controls, with the caller's record as lParam. OK with a name: a pattern ('*' or '?') filters
// the list, a folder is entered, a file is checked against the flags (must exist, overwrite,
// create), offered to the hook (FILEOKSTRING: non-zero keeps the dialog) and returned.
#include "comctl_internal.h"
#include <commdlg.h>
#include <dlgs.h>
#include <algorithm>

namespace {
// Each thread has its own last error. Run clears it on entry and CommDlgExtendedError returns it,
// so the value must be read on the thread that ran the dialog. A cancelled dialog returns FALSE
// with 0 here, which is how a caller tells it from a failure.
thread_local DWORD t_error;

// The state of one open dialog. It lives on the stack of Run for the length of the modal loop, and
// the dialog procedure reaches it through Dialogs(). ofn is the caller's record: it is read
// throughout and written by Deliver.
struct FileDlg {
    OPENFILENAMEW* ofn;
    bool save;
    std::u16string folder;   // without a trailing '\', but "C:\" for a drive root
    std::u16string pattern;  // the current filter: patterns separated by ';'
    // ok is set when a choice has been delivered and accepted; error is set when the caller's
    // buffer was too small. Run returns TRUE just when ok is set and error is 0.
    bool ok = false;
    DWORD error = 0;
};

// Maps each live dialog window to its state without owning it. An entry is made at WM_INITDIALOG
// and goes at WM_NCDESTROY; Run erases it once more before its FileDlg leaves scope. The map is
// allocated once and not freed, so no destructor runs on it at exit.
std::map<HWND, FileDlg*>& Dialogs()
{
    static auto* m = new std::map<HWND, FileDlg*>;
    return *m;
}

// A null answer means the dialog has no state yet or has been destroyed. Code that has run a hook
// or a message box asks again, since either can have ended the dialog.
FileDlg* Of(HWND h)
{
    auto it = Dialogs().find(h);
    return it == Dialogs().end() ? nullptr : it->second;
}

// A null pointer becomes an empty string, so optional members of the caller's record need no
// separate test when only their text matters.
std::u16string Str(LPCWSTR s) { return s ? std::u16string((const char16_t*)s) : std::u16string(); }

// Gives an empty string when the template lacks the control, so OK in a dialog without edt1 does
// nothing.
std::u16string ItemText(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c) return std::u16string();
    int n = GetWindowTextLengthW(c);
    // One extra character holds the terminator that GetWindowTextW writes; the resize below drops
    // it again.
    std::u16string s((size_t)n + 1, u'\0');
    GetWindowTextW(c, (LPWSTR)&s[0], n + 1);
    s.resize((size_t)n);
    return s;
}

// Adds a separator only where the folder does not end in one: "C:\" and "a" give "C:\a", and
// "C:\d" and "a" give "C:\d\a". This is why the folder may be kept as "C:\" for a root and without
// a trailing separator otherwise.
std::u16string Join(const std::u16string& folder, const std::u16string& name)
{
    if (folder.empty()) return name;
    return folder.back() == u'\\' ? folder + name : folder + u"\\" + name;
}

bool IsDir(const std::u16string& path)
{
    DWORD a = GetFileAttributesW((LPCWSTR)path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
    // test a missing path would count as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::u16string& path)
{
    DWORD a = GetFileAttributesW((LPCWSTR)path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder part of a path ("C:\" for a file at a drive root).
std::u16string FolderOf(const std::u16string& path)
{
    size_t at = path.find_last_of(u'\\');
    if (at == std::u16string::npos) return std::u16string();
    // For "C:\a.txt" the last separator is at 2, so three characters are kept and the result is
    // "C:\". For "C:\d\a.txt" it is at 4 and the result is "C:\d".
    return at == 2 && path[1] == u':' ? path.substr(0, 3) : path.substr(0, at);
}

// A name the user typed made into a full path: "\x" on the current drive, "C:..." as it is, a
// relative name below the current folder; "." and ".." steps are resolved.
std::u16string FullPath(const FileDlg* f, const std::u16string& name)
{
    std::u16string p;
    if (name.size() >= 2 && name[1] == u':') p = name;
    else if (!name.empty() && name[0] == u'\\') p = f->folder.substr(0, 2) + name;
    else p = Join(f->folder, name);
    // The path is cut at each separator and rebuilt from the parts that remain. "C:\a\..\b" leaves
    // "C:" and "b", which gives "C:\b". Empty parts from doubled or trailing separators drop out
    // as well.
    std::vector<std::u16string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t e = p.find(u'\\', i);
        std::u16string part = p.substr(i, e == std::u16string::npos ? std::u16string::npos : e - i);
        if (part == u"..") {
            // The first part is the drive and is not removed, so surplus ".." steps stop at the
            // root.
            if (parts.size() > 1) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        if (e == std::u16string::npos) break;
        i = e + 1;
    }
    std::u16string out;
    for (size_t k = 0; k < parts.size(); k++) out += (k ? u"\\" : u"") + parts[k];
    // A drive alone gets its separator back, so "C:" comes out as "C:\", the form that
    // FileDlg::folder uses for a root.
    if (parts.size() == 1) out += u"\\";
    return out;
}

bool HasWildcard(const std::u16string& s) { return s.find_first_of(u"*?") != std::u16string::npos; }

// Wildcards are not counted as invalid here, because OnOk treats them as a filter and a caller may
// pass a pattern as the start name.
bool InvalidName(const std::u16string& s) { return s.find_first_of(u"<>|\"") != std::u16string::npos; }

// The filter pairs of lpstrFilter: (text, pattern).
std::vector<std::pair<std::u16string, std::u16string>> Filters(const OPENFILENAMEW* ofn)
{
    std::vector<std::pair<std::u16string, std::u16string>> out;
    const WCHAR* p = ofn->lpstrFilter;
    // A filter list is bounded: pairs until an empty text.
    for (int n = 0; p && *p && n < 256; n++) {
        std::u16string text = (const char16_t*)p;
        p += text.size() + 1;
        std::u16string pattern = (const char16_t*)p;
        p += pattern.size() + 1;
        out.push_back({text, pattern});
    }
    return out;
}

// Empty parts are dropped, so "C:\" split at the separator gives just "C:". FillFolders and
// FolderFromList both count path entries this way and must stay in step.
std::vector<std::u16string> Split(const std::u16string& s, char16_t sep)
{
    std::vector<std::u16string> out;
    size_t i = 0;
    while (i <= s.size()) {
        size_t e = s.find(sep, i);
        std::u16string part = s.substr(i, e == std::u16string::npos ? std::u16string::npos : e - i);
        if (!part.empty()) out.push_back(part);
        if (e == std::u16string::npos) break;
        i = e + 1;
    }
    return out;
}

// Rebuilds lst2 in an order that FolderFromList decodes by index: first one entry for each part of
// the current path, then the subfolders. For "C:\a\b" entries 0 to 2 are "c:\", "a" and "b", and
// the subfolders of b start at 3.
void FillFolders(HWND dlg, FileDlg* f)
{
    HWND list = GetDlgItem(dlg, lst2);
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The path from the drive down (the drive root as "c:\"), the current folder selected, then
    // its subfolders.
    std::vector<std::u16string> parts = Split(f->folder, u'\\');
    int selected = -1;
    for (size_t i = 0; i < parts.size(); i++) {
        std::u16string entry = i == 0 ? parts[0] + u"\\" : parts[i];
        if (i == 0 && !entry.empty()) entry[0] = (char16_t)(entry[0] >= u'A' && entry[0] <= u'Z' ? entry[0] + 32 : entry[0]);
        // The value left after the loop is the index of the deepest path entry, the current
        // folder, which is selected at the end.
        selected = (int)SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)entry.c_str());
    }
    std::vector<std::u16string> subs;
    WIN32_FIND_DATAW fd;
    std::u16string all = Join(f->folder, u"*");
    HANDLE h = FindFirstFileW((LPCWSTR)all.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = (const char16_t*)fd.cFileName;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != u"." && name != u"..") subs.push_back(name);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // The subfolders are sorted here by character code, since the built-in lst2 has no sort style.
    // Sorting in the list itself would mix them with the path entries and break the index scheme.
    std::sort(subs.begin(), subs.end());
    for (const std::u16string& s : subs) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)s.c_str());
    SendMessageW(list, LB_SETCURSEL, (WPARAM)selected, 0);
}

// Runs one search for each part of the pattern, so "*.txt;*.doc" makes two passes over the folder.
// A pattern without a match is skipped and the others still count.
void FillFiles(HWND dlg, FileDlg* f)
{
    HWND list = GetDlgItem(dlg, lst1);
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::u16string> names;
    for (const std::u16string& pat : Split(f->pattern, u';')) {
        WIN32_FIND_DATAW fd;
        std::u16string query = Join(f->folder, pat);
        HANDLE h = FindFirstFileW((LPCWSTR)query.c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            std::u16string name = (const char16_t*)fd.cFileName;
            // Patterns can overlap, as "*.txt;*.*" does, so a name already found is not added
            // again.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    std::sort(names.begin(), names.end());
    for (const std::u16string& n : names) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)n.c_str());
}

// Lists the drives whose root answers as a folder, shown as "c:". Adding 32 turns a capital letter
// into its small one. The current drive is matched in both cases because a folder picked from this
// list begins with a small letter.
void FillDrives(HWND dlg, FileDlg* f)
{
    HWND combo = GetDlgItem(dlg, cmb2);
    if (!combo) return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (char16_t d = u'A'; d <= u'Z'; d++) {
        char16_t root[4] = {d, u':', u'\\', 0};
        if (!IsDir(root)) continue;
        char16_t shown[3] = {(char16_t)(d + 32), u':', 0};
        int i = (int)SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)shown);
        if (!f->folder.empty() && (f->folder[0] == d || f->folder[0] == d + 32))
            SendMessageW(combo, CB_SETCURSEL, (WPARAM)i, 0);
    }
}

// Brings the folder text and the three lists in line with f->folder and f->pattern, so both must
// be set before the call. The name edit is left to the caller.
void Refresh(HWND dlg, FileDlg* f)
{
    SetDlgItemTextW(dlg, stc1, (LPCWSTR)f->folder.c_str());
    FillFolders(dlg, f);
    FillFiles(dlg, f);
    FillDrives(dlg, f);
}

// The folder of entries 0..i of the folder list.
std::u16string FolderFromList(HWND dlg, FileDlg* f, int i)
{
    HWND list = GetDlgItem(dlg, lst2);
    std::vector<std::u16string> parts = Split(f->folder, u'\\');
    int pathEntries = (int)parts.size();
    // An index within the path means going up: with "C:\a\b", index 1 builds "C:\" and then
    // "C:\a". A higher index is a subfolder, whose text is joined to the current folder.
    if (i < pathEntries) {
        std::u16string out;
        for (int k = 0; k <= i; k++) out = k ? Join(out, parts[(size_t)k]) : parts[0] + u"\\";
        return out;
    }
    WCHAR buf[MAX_PATH];
    if (!list || SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buf) <= 0) return f->folder;
    return Join(f->folder, Str(buf));
}

// Shows a message box under the dialog's own title. The box runs a message loop, so the dialog may
// be gone when this returns. answer receives the button pressed and may be left out when there is
// just one.
void Warn(HWND dlg, const std::u16string& text, UINT type, int* answer = nullptr)
{
    const OPENFILENAMEW* ofn = Of(dlg) ? Of(dlg)->ofn : nullptr;
    std::u16string caption = ofn && ofn->lpstrTitle ? Str(ofn->lpstrTitle)
                                                    : (Of(dlg) && Of(dlg)->save ? u"Save As" : u"Open");
    int a = MessageBoxW(dlg, (LPCWSTR)text.c_str(), (LPCWSTR)caption.c_str(), type);
    if (answer) *answer = a;
}

// Writes the chosen path(s) into the caller's record; false (with the extended error) when the
// buffer is too small.
bool Deliver(HWND dlg, FileDlg* f, const std::u16string& folder, const std::vector<std::u16string>& names)
{
    OPENFILENAMEW* ofn = f->ofn;
    std::u16string out;
    WORD offset = 0, ext = 0;
    bool nulForm = (ofn->Flags & OFN_EXPLORER) != 0;
    if (names.size() == 1) {
        out = Join(folder, names[0]);
        size_t slash = out.find_last_of(u'\\');
        // Both offsets count characters from the start of the buffer. For "C:\a\b.txt" the last
        // separator is at 4 and the dot at 6, so the name starts at 5 and the extension at 7. A
        // dot in a folder name does not count, and 0 means there is no extension.
        offset = (WORD)(slash == std::u16string::npos ? 0 : slash + 1);
        size_t dot = out.find_last_of(u'.');
        ext = (WORD)(dot != std::u16string::npos && dot > slash ? dot + 1 : 0);
    } else {
        out = folder;
        offset = (WORD)(folder.size() + 1);
        for (const std::u16string& n : names) out += (nulForm ? std::u16string(1, u'\0') : std::u16string(u" ")) + n;
        // The explorer form ends in two terminators. "C:\a" with x and y takes 4 + 2 + 2
        // characters, one more here and the final one below, so need is 10. Without OFN_EXPLORER
        // the separator is a blank and one terminator ends the text.
        if (nulForm) out.push_back(u'\0');
    }
    size_t need = out.size() + 1;
    if (need > ofn->nMaxFile || need > 0xFFFF) {
        // The length needed, in characters, in the first WORD of the buffer.
        if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = (WCHAR)(need > 0xFFFF ? 0xFFFF : need);
        f->error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    memcpy(ofn->lpstrFile, out.data(), out.size() * 2);
    ofn->lpstrFile[out.size()] = 0;
    ofn->nFileOffset = offset;
    ofn->nFileExtension = ext;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle && names.size() == 1)
        ComctlCopyText(names[0], ofn->lpstrFileTitle, (int)ofn->nMaxFileTitle);
    HWND types = GetDlgItem(dlg, cmb1);
    if (types) {
        LRESULT sel = SendMessageW(types, CB_GETCURSEL, 0, 0);
        // The list counts from 0 and nFilterIndex from 1. Without a selection the caller's value
        // stays.
        if (sel >= 0) ofn->nFilterIndex = (DWORD)sel + 1;
    }
    if (!f->save) {
        HWND ro = GetDlgItem(dlg, chx1);
        if (ro && SendMessageW(ro, BM_GETCHECK, 0, 0) == BST_CHECKED) ofn->Flags |= OFN_READONLY;
        else ofn->Flags &= ~(DWORD)OFN_READONLY;
    }
    return true;
}

// Answers 0, meaning not handled, when there is no hook or the dialog has no state. Messages that
// arrive before WM_INITDIALOG therefore do not reach the hook.
UINT_PTR CallHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    FileDlg* f = Of(dlg);
    if (!f || !(f->ofn->Flags & OFN_ENABLEHOOK) || !f->ofn->lpfnHook) return 0;
    return f->ofn->lpfnHook(dlg, msg, wp, lp);
}

// The dialog's own OK: the text of the name edit decides.
void OnOk(HWND dlg, FileDlg* f)
{
    std::u16string text = ItemText(dlg, edt1);
    while (!text.empty() && text.back() == u' ') text.pop_back();
    while (!text.empty() && text.front() == u' ') text.erase(text.begin());
    if (text.empty()) return;
    if (InvalidName(text)) {
        Warn(dlg, text + u"\nThe file name is not valid.", MB_OK | MB_ICONWARNING);
        return;
    }
    OPENFILENAMEW* ofn = f->ofn;
    std::vector<std::u16string> names;
    std::u16string folder = f->folder;
    // A text with a wildcard is taken as one pattern even when it holds blanks, so it goes to the
    // other branch.
    if ((ofn->Flags & OFN_ALLOWMULTISELECT) && text.find(u' ') != std::u16string::npos && !HasWildcard(text)) {
        // Several names of the current folder, separated by blanks.
        names = Split(text, u' ');
    } else {
        std::u16string full = FullPath(f, text);
        if (HasWildcard(text)) {
            // A pattern: the list shows what matches it (in its folder, when it names one).
            std::u16string where = FolderOf(full);
            // "sub\*.txt" typed in "C:\a" becomes "C:\a\sub\*.txt": the folder moves to "C:\a\sub"
            // and the pattern becomes "*.txt". If that folder does not exist the current one
            // stays, but the new pattern is still used.
            if (!where.empty() && IsDir(where)) f->folder = where;
            f->pattern = full.substr(full.find_last_of(u'\\') + 1);
            Refresh(dlg, f);
            return;
        }
        if (IsDir(full)) {
            f->folder = full;
            // After entering a folder the edit shows the pattern again, so the folder's name does
            // not stay behind as the choice.
            SetDlgItemTextW(dlg, edt1, (LPCWSTR)f->pattern.c_str());
            Refresh(dlg, f);
            return;
        }
        folder = FolderOf(full);
        names.push_back(full.substr(full.find_last_of(u'\\') + 1));
    }
    // Checks every name before anything is delivered; one refusal leaves the dialog open with the
    // caller's record untouched. Names are changed in place, so an added extension reaches
    // Deliver.
    for (std::u16string& name : names) {
        std::u16string full = Join(folder, name);
        // The default extension is added only to a name without a dot that is not an existing
        // file. With "txt", "notes" becomes "notes.txt", unless a file called "notes" is there.
        // The checks below then use the longer name.
        if (ofn->lpstrDefExt && ofn->lpstrDefExt[0] && name.find(u'.') == std::u16string::npos && !IsFile(full)) {
            name += u"." + Str(ofn->lpstrDefExt);
            full = Join(folder, name);
        }
        if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsDir(folder)) {
            Warn(dlg, full + u"\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING);
            return;
        }
        bool exists = IsFile(full);
        if (!f->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
            Warn(dlg, full + u"\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
            return;
        }
        if (!exists && (ofn->Flags & OFN_CREATEPROMPT)) {
            int a = 0;
            Warn(dlg, full + u"\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION, &a);
            if (a != IDYES) return;
        }
        if (f->save && exists && (ofn->Flags & OFN_OVERWRITEPROMPT)) {
            int a = 0;
            Warn(dlg, full + u" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING, &a);
            if (a != IDYES) return;
        }
    }
    // The message boxes above handle messages, so the dialog can have been destroyed in the
    // meantime.
    if (!(f = Of(dlg))) return;
    // The hook has the last word on a valid choice.
    if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
        // The record is filled before the hook is asked, because the hook receives it as lParam
        // and judges the choice from it. If the hook refuses, the dialog stays open and the record
        // keeps what was written.
        if (!Deliver(dlg, f, folder, names)) {
            EndDialog(dlg, IDABORT);
            return;
        }
        UINT okMsg = RegisterWindowMessageW(FILEOKSTRINGW);
        if (CallHook(dlg, okMsg, 0, (LPARAM)ofn)) return;
        if (!(f = Of(dlg))) return;
        f->ok = true;
        EndDialog(dlg, IDOK);
        return;
    }
    if (!Deliver(dlg, f, folder, names)) {
        EndDialog(dlg, IDABORT);
        return;
    }
    f->ok = true;
    EndDialog(dlg, IDOK);
}

// Sets the pattern and the folder first, then fills the lists from them through Refresh. The name
// edit comes last.
void OnInit(HWND dlg, FileDlg* f)
{
    OPENFILENAMEW* ofn = f->ofn;
    std::u16string title = ofn->lpstrTitle ? Str(ofn->lpstrTitle) : (f->save ? u"Save As" : u"Open");
    SetWindowTextW(dlg, (LPCWSTR)title.c_str());
    HWND types = GetDlgItem(dlg, cmb1);
    auto filters = Filters(ofn);
    for (auto& p : filters)
        if (types) SendMessageW(types, CB_ADDSTRING, 0, (LPARAM)p.first.c_str());
    // nFilterIndex counts from 1; 0 or a value past the last pair selects the first. With no
    // filters at all the pattern is "*.*".
    size_t index = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= filters.size() ? ofn->nFilterIndex - 1 : 0;
    f->pattern = filters.empty() ? std::u16string(u"*.*") : filters[index].second;
    if (types && !filters.empty()) SendMessageW(types, CB_SETCURSEL, index, 0);
    HWND ro = GetDlgItem(dlg, chx1);
    if (ro) {
        if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(ro, SW_HIDE);
        SendMessageW(ro, BM_SETCHECK, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    HWND help = GetDlgItem(dlg, psh15);
    if (help && !(ofn->Flags & OFN_SHOWHELP)) ShowWindow(help, SW_HIDE);
    HWND files = GetDlgItem(dlg, lst1);
    (void)files;
    // The start: the file named by lpstrFile (its folder when it is a path), else the pattern.
    std::u16string start = ofn->lpstrFile ? Str(ofn->lpstrFile) : std::u16string();
    std::u16string name = start;
    if (start.find(u'\\') != std::u16string::npos) {
        std::u16string dir = FolderOf(start);
        // The folder of the start name is used only when the caller gave no initial folder.
        // "C:\docs\a.txt" then opens "C:\docs" with "a.txt" in the edit.
        if (IsDir(dir) && !ofn->lpstrInitialDir) f->folder = dir;
        name = start.substr(start.find_last_of(u'\\') + 1);
    }
    Refresh(dlg, f);
    SetDlgItemTextW(dlg, edt1, (LPCWSTR)(name.empty() ? f->pattern : name).c_str());
}

INT_PTR CALLBACK FileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        FileDlg* f = (FileDlg*)lp;
        // The state has to be registered before OnInit, because filling the controls can send
        // messages back to this procedure, which finds its state through Of.
        Dialogs()[dlg] = f;
        OnInit(dlg, f);
        if (!Of(dlg)) return FALSE;
        // The hook's answer decides the focus, as a dialog procedure's would.
        if ((f->ofn->Flags & OFN_ENABLEHOOK) && f->ofn->lpfnHook)
            return (INT_PTR)f->ofn->lpfnHook(dlg, msg, wp, (LPARAM)f->ofn);
        HWND edit = GetDlgItem(dlg, edt1);
        if (edit) {
            // FALSE tells the dialog manager that the focus has been set here; TRUE lets it choose
            // the control itself. The whole name is selected so that typing replaces it.
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, 0, -1);
            return FALSE;
        }
        return TRUE;
    }
    FileDlg* f = Of(dlg);
    if (!f) return FALSE;
    if (msg == WM_NCDESTROY) {
        // The hook sees this last message while the state is still registered. Its answer is
        // ignored, since the entry must go in any case.
        CallHook(dlg, msg, wp, lp);
        Dialogs().erase(dlg);
        return FALSE;
    }
    UINT_PTR hooked = CallHook(dlg, msg, wp, lp);
    if (hooked) return (INT_PTR)hooked;
    // The hook may have destroyed the dialog and still answered 0, so the state is looked up again
    // before use.
    if (!(f = Of(dlg))) return FALSE;
    if (msg != WM_COMMAND) return FALSE;
    WORD id = LOWORD(wp), code = HIWORD(wp);
    switch (id) {
    case IDOK: OnOk(dlg, f); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case psh15: {
        UINT helpMsg = RegisterWindowMessageW(HELPMSGSTRINGW);
        if (f->ofn->hwndOwner) SendMessageW(f->ofn->hwndOwner, helpMsg, (WPARAM)dlg, (LPARAM)f->ofn);
        return TRUE;
    }
    case lst1:
        if (code == LBN_SELCHANGE) {
            // The chosen names go into the edit (blank-separated when several are chosen).
            HWND list = GetDlgItem(dlg, lst1);
            std::u16string names;
            int count = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
            int last = -1;
            for (int i = 0; i < count; i++) {
                // A multiple-selection list is asked about each entry, a single-selection one for
                // its current entry. The caller's flag decides which, so a custom template's lst1
                // must have the matching style.
                bool sel = (f->ofn->Flags & OFN_ALLOWMULTISELECT) ? SendMessageW(list, LB_GETSEL, (WPARAM)i, 0) > 0
                                                                  : SendMessageW(list, LB_GETCURSEL, 0, 0) == i;
                if (!sel) continue;
                WCHAR buf[MAX_PATH];
                // The buffer holds MAX_PATH characters with the terminator, so a name of that
                // length or more is left out.
                if (SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0) >= MAX_PATH) continue;
                SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
                names += (names.empty() ? u"" : u" ") + Str(buf);
                last = i;
            }
            SetDlgItemTextW(dlg, edt1, (LPCWSTR)names.c_str());
            UINT selMsg = RegisterWindowMessageW(LBSELCHSTRINGW);
            // The hook gets the list's id as wParam, and in lParam the highest selected index (low
            // word) with the kind of change (high word). With nothing selected the index is 0 and
            // the kind is CD_LBSELNOITEMS.
            CallHook(dlg, selMsg, lst1, MAKELPARAM(last < 0 ? 0 : last, last < 0 ? CD_LBSELNOITEMS : CD_LBSELCHANGE));
        } else if (code == LBN_DBLCLK) {
            OnOk(dlg, f);
        }
        return TRUE;
    case lst2:
        if (code == LBN_DBLCLK) {
            int i = (int)SendDlgItemMessageW(dlg, lst2, LB_GETCURSEL, 0, 0);
            if (i >= 0) {
                f->folder = FolderFromList(dlg, f, i);
                Refresh(dlg, f);
            }
        }
        return TRUE;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            int i = (int)SendDlgItemMessageW(dlg, cmb1, CB_GETCURSEL, 0, 0);
            auto filters = Filters(f->ofn);
            if (i >= 0 && (size_t)i < filters.size()) {
                f->pattern = filters[(size_t)i].second;
                // Only the file list depends on the pattern, so the folder and drive lists are not
                // rebuilt.
                FillFiles(dlg, f);
            }
        }
        return TRUE;
    case cmb2:
        if (code == CBN_SELCHANGE) {
            WCHAR buf[8] = {0};
            int i = (int)SendDlgItemMessageW(dlg, cmb2, CB_GETCURSEL, 0, 0);
            if (i >= 0 && SendDlgItemMessageW(dlg, cmb2, CB_GETLBTEXTLEN, (WPARAM)i, 0) < 8) {
                SendDlgItemMessageW(dlg, cmb2, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
                std::u16string root = Str(buf) + u"\\";
                // A drive that no longer answers leaves the current folder as it was.
                if (IsDir(root)) {
                    f->folder = root;
                    Refresh(dlg, f);
                }
            }
        }
        return TRUE;
    }
    return FALSE;
}

// The built-in template: the standard controls at the places of the classic layout.
UserDlgTemplate BuiltIn(bool multi)
{
    UserDlgTemplate t = {};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
    t.cx = 280, t.cy = 164;
    t.pointSize = 8, t.weight = 400;
    t.face = u"MS Shell Dlg";
    // Items are created in the order of these calls, which is also the tab order. Each label
    // stands directly before its control, because the mnemonic of a label moves the focus to the
    // next control that can take it.
    auto item = [&](DWORD id, WORD ord, DWORD style, short x, short y, short cx, short cy, const char16_t* text) {
        UserDlgItem it = {};
        it.id = id;
        it.clsOrd = ord;
        it.style = style | WS_CHILD | WS_VISIBLE;
        it.x = x, it.y = y, it.cx = cx, it.cy = cy;
        it.title = text;
        t.items.push_back(it);
    };
    item(stc3, 0x82, SS_LEFT, 6, 6, 76, 9, u"File &name:");
    item(edt1, 0x81, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 6, 16, 90, 12, u"");
    // The multiple-selection styles follow OFN_ALLOWMULTISELECT, which the lst1 handler also uses
    // to choose how it reads the selection.
    item(lst1, 0x83,
         WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS |
             (multi ? LBS_EXTENDEDSEL | LBS_MULTIPLESEL : 0),
         6, 32, 90, 68, u"");
    item(0xFFFF, 0x82, SS_LEFT, 110, 6, 96, 9, u"&Folders:");
    item(stc1, 0x82, SS_LEFT | SS_NOPREFIX, 110, 16, 96, 9, u"");
    item(lst2, 0x83, WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS, 110, 32, 96, 68, u"");
    item(stc2, 0x82, SS_LEFT, 6, 104, 90, 9, u"List files of &type:");
    item(cmb1, 0x85, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 6, 114, 90, 60, u"");
    item(stc4, 0x82, SS_LEFT, 110, 104, 96, 9, u"Dri&ves:");
    item(cmb2, 0x85, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS, 110, 114, 96, 60, u"");
    item(IDOK, 0x80, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 222, 6, 50, 14, u"OK");
    item(IDCANCEL, 0x80, WS_TABSTOP | WS_GROUP, 222, 24, 50, 14, u"Cancel");
    item(psh15, 0x80, WS_TABSTOP | WS_GROUP, 222, 46, 50, 14, u"&Help");
    item(chx1, 0x80, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 222, 68, 50, 12, u"&Read only");
    return t;
}

// Checks the record, gets a template, runs the dialog modally and turns the outcome into the
// return value and t_error. Each check fails before a window exists or the owner is disabled, so
// an early return has nothing to undo.
BOOL Run(LPOPENFILENAMEW ofn, bool save)
{
    t_error = 0;
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W)) {
        t_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || !ofn->nMaxFile) {
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        t_error = CDERR_NOHOOK;
        return FALSE;
    }
    // The start text is copied by the size of the buffer and then cut at its first terminator, so
    // a buffer without one is not read past its end here.
    std::u16string start = std::u16string(ofn->lpstrFile, ofn->lpstrFile + ofn->nMaxFile);
    start = Str((LPCWSTR)start.c_str());
    if (InvalidName(start)) {
        t_error = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    UserDlgTemplate t;
    if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
        const char* why = nullptr;
        if (!ofn->hInstance) {
            t_error = CDERR_NOHINSTANCE;
            return FALSE;
        }
        if (!UserParseDialogTemplate((const BYTE*)ofn->hInstance, 0x10000, &t, &why)) {
            t_error = CDERR_LOADRESFAILURE;
            return FALSE;
        }
    } else if (ofn->Flags & OFN_ENABLETEMPLATE) {
        if (!ofn->hInstance) {
            t_error = CDERR_NOHINSTANCE;
            return FALSE;
        }
        if (!ofn->lpTemplateName) {
            t_error = CDERR_NOTEMPLATE;
            return FALSE;
        }
        if (!FindResourceW(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG)) {
            t_error = CDERR_FINDRESFAILURE;
            return FALSE;
        }
        if (!UserLoadDialogTemplate(ofn->hInstance, ofn->lpTemplateName, &t)) {
            t_error = CDERR_LOADRESFAILURE;
            return FALSE;
        }
    } else {
        t = BuiltIn((ofn->Flags & OFN_ALLOWMULTISELECT) != 0);
    }
    FileDlg f;
    f.ofn = ofn;
    f.save = save;
    WCHAR cwd[MAX_PATH];
    // GetCurrentDirectoryW returns 0 on failure and the size needed when the buffer is too small,
    // so only a value between them means cwd was filled. Otherwise the dialog starts at "C:\".
    DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
    f.folder = ofn->lpstrInitialDir && IsDir(Str(ofn->lpstrInitialDir))
                   ? Str(ofn->lpstrInitialDir)
                   : (n && n < MAX_PATH ? Str(cwd) : std::u16string(u"C:\\"));
    // Keeps the form that FileDlg::folder promises: "C:\docs\" loses its last character, while
    // "C:\" with its three characters stays.
    if (f.folder.size() > 3 && f.folder.back() == u'\\') f.folder.pop_back();
    // A caller may pass a child window; its top-level window is the one to disable, or the user
    // could still work in the rest of it.
    HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? GetAncestor(ofn->hwndOwner, GA_ROOT) : NULL;
    // hInstance is a module only with OFN_ENABLETEMPLATE. With OFN_ENABLETEMPLATEHANDLE it points
    // to the template in memory and must not be passed on as a module.
    HINSTANCE module = (ofn->Flags & OFN_ENABLETEMPLATE) ? ofn->hInstance : NULL;
    // Remembered so that an owner the caller had already disabled is not enabled afterwards.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    HWND dlg = UserCreateDialogFromTemplate(module, t, owner, FileDlgProc, (LPARAM)&f, true);
    bool looped = false;
    if (dlg) {
        looped = UserRunModalLoop(dlg);
        // The window must be gone before f leaves scope, because its procedure uses f through the
        // map. The erase below does nothing when WM_NCDESTROY has already removed the entry or no
        // dialog was made.
        if (IsWindow(dlg)) DestroyWindow(dlg);
    }
    Dialogs().erase(dlg);
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    if (!dlg || !looped) {
        t_error = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    t_error = f.error;
    return f.ok && !f.error;
}
}  // namespace

PLAT_EXPORT BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return Run(ofn, false); }

PLAT_EXPORT BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return Run(ofn, true); }

PLAT_EXPORT DWORD WINAPI CommDlgExtendedError(void) { return t_error; }

// Forgets the registered dialogs without closing their windows; their procedure then finds no
// state and answers FALSE. The error is cleared for the calling thread only.
void ComdlgReset(void)
{
    Dialogs().clear();
    t_error = 0;
}
