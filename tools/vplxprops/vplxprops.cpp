// vplxprops: the user interface as the spooler and applications call it.
//
//   vplxprops dialog --bundle FILE --id N [--script S] [--png FILE]
//     makes dialog N of a resource bundle (a host file, copied into the machine root's
//     C:\VPLX\Props, or a Windows path in the root), plays the script on it, and prints the
//     notifications the dialog received and its window tree; with --png, also writes the
//     dialog as it looks after the script as a PNG picture (a host path).
//
//   vplxprops sheet --bundle FILE --pages ID[,ID...] [--wizard] [--script S] [--png FILE]
//     makes a property sheet of those dialogs of the bundle as pages (each made when its tab is
//     first chosen), plays the script on it and prints the pages' notifications, the sheet's
//     result and its window tree. A step's control id is looked up in the current page first,
//     then in the sheet (OK 1, Cancel 2, Apply 12321); --png writes the sheet as a picture. Two
//     more steps:
//       tab INDEX          the user chooses the tab INDEX
//       changed            the current page tells the sheet that it changed (PSM_CHANGED)
//     --wizard shows the pages as a wizard instead, with Back 12323, Next 12324, Finish 12325
//     and Cancel 2.
//
// A script is steps separated by ';':
//   click ID             a mouse click on the control ID
//   type ID TEXT         TEXT typed into the control ID (the rest of the step)
//   add ID TEXT          the program adds an entry TEXT to the list or combo box ID
//   select ID INDEX      the user chooses entry INDEX of the list or combo box ID
//   key NAME             a key to the control that has the focus: enter, escape, tab, space, up,
//                        down, left, right, or a virtual-key number
//   scroll ID ACTION     the user's action on scroll bar ID: lineup, linedown, pageup, pagedown,
//                        or thumb POSITION
#include <windows.h>
#include <commctrl.h>
#include <vplxplat.h>
#include <vplxui.h>
#include <vplxgdi.h>
#include <stdio.h>
#include <string.h>
#include <fstream>
#include <string>
#include <vector>
#include "ui_verbs.h"
#include "page_verbs.h"
#include "sheet_run_verbs.h"
#include "script_verbs.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_root.h"
#include "tool_text.h"

namespace {
struct Session {
    bool ended = false;
    INT_PTR result = 0;
    std::vector<std::string> log;
};
Session g_session;

std::u16string Wide(const std::string& s)
{
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.c_str(), (int)s.size(), NULL, 0);
    if (n <= 0) return std::u16string();
    std::u16string out((size_t)n, u'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.c_str(), (int)s.size(), (LPWSTR)&out[0], n);
    return out;
}

int Fail(const std::string& why)
{
    fprintf(stderr, "vplxprops: %s\n", why.c_str());
    return 1;
}

// A wrong command line: the reason on one line; exit code 2.
int Wrong(const std::string& why)
{
    fprintf(stderr, "vplxprops: %s (vplxprops --help shows every verb)\n", why.c_str());
    return TOOL_EXIT_USAGE;
}

// The argument no branch of the dialog and sheet verbs took.
int WrongArgument(const std::string& a, bool last)
{
    if (last && (a == "--bundle" || a == "--script" || a == "--png" || a == "--id" || a == "--pages"))
        return Wrong(a + " needs a value");
    return Wrong(a[0] == '-' && a.size() > 1 ? "unknown option " + a : "unexpected argument \"" + a + "\"");
}

int Usage(FILE* to)
{
    fputs("usage: vplxprops dialog --bundle FILE --id N [--script S] [--png FILE]\n"
          "       vplxprops sheet --bundle FILE --pages ID[,ID...] [--wizard] [--script S] [--png FILE]\n"
          "  makes dialog N of a resource bundle, plays the script S on it (steps separated by ';':\n"
          "  click ID, type ID TEXT, add ID TEXT, select ID INDEX, key NAME, scroll ID ACTION [POS]),\n"
          "  and prints the dialog's notifications and its window tree; --png FILE also writes\n"
          "  the dialog as a picture; sheet shows the dialogs as the pages of a property sheet, with\n"
          "  the steps tab INDEX and changed as well; --wizard makes the sheet a wizard (Back 12323,\n"
          "  Next 12324, Finish 12325, Cancel 2)\n"
          "       vplxprops caps --printer P\n"
          "  every device capability of the printer (DeviceCapabilitiesW) with the entries of the lists\n"
          "       vplxprops convert --printer P (--default | --in FILE [--to351]) --out FILE\n"
          "  the driver's default devmode, or a devmode file converted (to the NT 3.51 form with --to351)\n"
          "       vplxprops events --printer P [--pages N] [--name DOCUMENT]\n"
          "  a job through a printer DC: the printer interface hears the DC, the document and each page\n"
          "       vplxprops page --printer P --page ID --png FILE\n"
          "  one property page of the printer's model laid out by the driver, as a picture\n"
          "       vplxprops page --printer P --page ID --script S [--png FILE]\n"
          "  the page played by the script S (steps separated by ';': select ID TEXT, check ID, click ID,\n"
          "  type ID TEXT, key NAME, answer BUTTON, wait MS, show ID, state ID, ok, cancel, apply); prints\n"
          "  the items changed, the message boxes and their answers, the lock overlays and the\n"
          "  feature-module events seen;\n"
          "  a step on a control of another page of the same sheet shows that page as its tab would,\n"
          "  and typing into a drop-down list chooses the first entry that begins with the text\n"
          "       vplxprops sheet --printer P --doc|--device --png DIR\n"
          "  every page of the document or device sheet as the sheet shows it, as DIR/page-ID.png\n"
          "       vplxprops sheet --printer P --doc|--device --script FILE [--png DIR] [--preferences] [--out FILE]\n"
          "  the whole sheet played by the script FILE (the steps of page --script, one a line or\n"
          "  separated by ';', '#' starts a comment line, and tab N, set SETTING VALUE); prints the result, the\n"
          "  devmode's changes and the printer data and INI keys written; --png writes every page,\n"
          "  shown in the sheet, as DIR/sheet-ID.png; a step that opens a dialog of the driver over\n"
          "  the sheet hands the steps after it to that dialog until one closes it (ok, cancel), and\n"
          "  --png writes the dialog as DIR/dialog-ID.png when it closes;\n"
          "  --preferences keeps an accepted document sheet as the printer's default devmode, --out FILE\n"
          "  writes its devmode to FILE\n",
          to);
    return to == stdout ? 0 : 2;
}

// A whole decimal number within [lo, hi].
bool Number(const std::string& s, long lo, long hi, long* out)
{
    if (s.empty() || s.size() > 10) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    long v = 0;
    for (; i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

const char* CodeName(HWND control, UINT code)
{
    WCHAR cls[32] = {0};
    if (control) GetClassNameW(control, cls, 32);
    std::u16string c((const char16_t*)cls);
    if (c == u"Button") {
        static const char* n[] = {"BN_CLICKED", "BN_PAINT",  "2",           "3",
                                  "BN_DISABLE", "BN_DBLCLK", "BN_SETFOCUS", "BN_KILLFOCUS"};
        return code < 8 ? n[code] : "?";
    }
    if (c == u"Edit") {
        switch (code) {
        case EN_SETFOCUS: return "EN_SETFOCUS";
        case EN_KILLFOCUS: return "EN_KILLFOCUS";
        case EN_CHANGE: return "EN_CHANGE";
        case EN_UPDATE: return "EN_UPDATE";
        case EN_MAXTEXT: return "EN_MAXTEXT";
        }
        return "?";
    }
    if (c == u"ComboBox") {
        static const char* n[] = {"0",
                                  "CBN_SELCHANGE",
                                  "CBN_DBLCLK",
                                  "CBN_SETFOCUS",
                                  "CBN_KILLFOCUS",
                                  "CBN_EDITCHANGE",
                                  "CBN_EDITUPDATE",
                                  "CBN_DROPDOWN",
                                  "CBN_CLOSEUP",
                                  "CBN_SELENDOK",
                                  "CBN_SELENDCANCEL"};
        return code < 11 ? n[code] : "?";
    }
    if (c == u"ListBox") {
        static const char* n[] = {"0", "LBN_SELCHANGE", "LBN_DBLCLK", "LBN_SELCANCEL", "LBN_SETFOCUS", "LBN_KILLFOCUS"};
        return code < 6 ? n[code] : "?";
    }
    if (c == u"Static") {
        static const char* n[] = {"STN_CLICKED", "STN_DBLCLK", "STN_ENABLE", "STN_DISABLE"};
        return code < 4 ? n[code] : "?";
    }
    return "?";
}

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    char line[160];
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        snprintf(line, sizeof line, "WM_COMMAND id=%u %s", (unsigned)LOWORD(wp),
                 lp ? CodeName((HWND)lp, HIWORD(wp)) : "(no control)");
        g_session.log.push_back(line);
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            g_session.ended = true;
            g_session.result = LOWORD(wp);
            EndDialog(dlg, LOWORD(wp));
        }
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        static const char* codes[] = {"SB_LINEUP",     "SB_LINEDOWN", "SB_PAGEUP", "SB_PAGEDOWN", "SB_THUMBPOSITION",
                                      "SB_THUMBTRACK", "SB_TOP",      "SB_BOTTOM", "SB_ENDSCROLL"};
        UINT code = LOWORD(wp);
        snprintf(line, sizeof line, "%s id=%d %s pos=%u", msg == WM_HSCROLL ? "WM_HSCROLL" : "WM_VSCROLL",
                 lp ? GetDlgCtrlID((HWND)lp) : 0, code < 9 ? codes[code] : "?", (unsigned)HIWORD(wp));
        g_session.log.push_back(line);
        return TRUE;
    }
    }
    return FALSE;
}

UINT KeyCode(const std::string& name)
{
    static const struct {
        const char* name;
        UINT vk;
    } keys[] = {
        {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},       {"space", VK_SPACE},
        {"up", VK_UP},        {"down", VK_DOWN},     {"left", VK_LEFT},     {"right", VK_RIGHT},
        {"home", VK_HOME},    {"end", VK_END},       {"delete", VK_DELETE}, {"backspace", VK_BACK},
    };
    for (auto& k : keys)
        if (name == k.name) return k.vk;
    long v;
    return Number(name, 1, 254, &v) ? (UINT)v : 0;
}

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') i++;
        size_t e = s.find(' ', i);
        if (i < s.size()) out.push_back(s.substr(i, e == std::string::npos ? std::string::npos : e - i));
        i = e == std::string::npos ? s.size() : e;
    }
    return out;
}

// One script step on the dialog; false with the reason.
bool Step(HWND dlg, const std::string& step, std::string& why)
{
    std::vector<std::string> w = Words(step);
    if (w.empty()) return true;
    const std::string& verb = w[0];
    long id = 0;
    HWND control = NULL;
    bool needsControl = verb != "key";
    if (needsControl) {
        if (w.size() < 2 || !Number(w[1], -1, 65535, &id)) {
            why = "\"" + step + "\": the step needs a control id";
            return false;
        }
        control = GetDlgItem(dlg, (int)id);
        if (!control) {
            why = "\"" + step + "\": the dialog has no control " + std::to_string(id);
            return false;
        }
    }
    // The text of "type" and "add": everything after the id.
    std::string text;
    if (verb == "type" || verb == "add") {
        size_t at = step.find(w[1]) + w[1].size();
        text = at < step.size() ? step.substr(at + 1) : std::string();
    }
    bool ok;
    if (verb == "click" && w.size() == 2) {
        ok = PlatUiClick(control, NULL);
    } else if (verb == "type" && w.size() >= 3) {
        ok = PlatUiType(control, (LPCWSTR)Wide(text).c_str());
    } else if (verb == "add" && w.size() >= 3) {
        WCHAR cls[32] = {0};
        GetClassNameW(control, cls, 32);
        UINT msg = std::u16string((const char16_t*)cls) == u"ComboBox" ? CB_ADDSTRING : LB_ADDSTRING;
        std::u16string t = Wide(text);
        ok = SendMessageW(control, msg, 0, (LPARAM)t.c_str()) >= 0;
    } else if (verb == "select" && w.size() == 3) {
        long index;
        ok = Number(w[2], 0, 65535, &index) && PlatUiSelect(control, (int)index);
    } else if (verb == "key" && w.size() == 2) {
        UINT vk = KeyCode(w[1]);
        ok = vk && PlatUiPressKey(NULL, vk);
    } else if (verb == "scroll" && (w.size() == 3 || w.size() == 4)) {
        static const struct {
            const char* name;
            UINT code;
        } acts[] = {{"lineup", SB_LINEUP},
                    {"linedown", SB_LINEDOWN},
                    {"pageup", SB_PAGEUP},
                    {"pagedown", SB_PAGEDOWN},
                    {"thumb", SB_THUMBTRACK}};
        ok = false;
        for (auto& a : acts)
            if (w[2] == a.name) {
                long pos = 0;
                if ((a.code == SB_THUMBTRACK) != (w.size() == 4) || (w.size() == 4 && !Number(w[3], -32768, 32767, &pos)))
                    break;
                ok = PlatUiScroll(control, a.code, (int)pos);
            }
    } else {
        why = "\"" + step + "\": unknown step or wrong number of words";
        return false;
    }
    if (!ok) why = "\"" + step + "\": the control refused the action: " + ToolErrorText(GetLastError());
    return ok;
}

// TRUE when the file of the root holds exactly `data` (read through a handle that lets others
// read too; a file being written by another process does not open, and so does not match).
bool RootFileHolds(const std::u16string& path, const std::string& data)
{
    HANDLE f = CreateFileW((LPCWSTR)path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool same = GetFileSizeEx(f, &size) && (ULONGLONG)size.QuadPart == data.size();
    std::string got(same ? data.size() : 0, '\0');
    DWORD read = 0;
    if (same && !data.empty()) same = ReadFile(f, &got[0], (DWORD)got.size(), &read, NULL) && read == got.size();
    CloseHandle(f);
    return same && got == data;
}

// Writes a new file of the root; FALSE with the last error, and nothing half-written left.
bool WriteRootFile(const std::u16string& path, const std::string& data)
{
    HANDLE f = CreateFileW((LPCWSTR)path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f, data.data(), (DWORD)data.size(), &written, NULL) && written == data.size();
    DWORD err = GetLastError();
    CloseHandle(f);
    if (!ok) {
        DeleteFileW((LPCWSTR)path.c_str());
        SetLastError(err ? err : ERROR_WRITE_FAULT);
    }
    return ok;
}

// A host bundle as a file of the machine root, C:\VPLX\Props\NAME, where the resource loader
// can open it. A copy that is already there with the same bytes is used as it lies; one that
// differs is rewritten, unless another process has it loaded or open (Windows refuses to
// overwrite a loaded file): then the bundle goes into a fresh name of this process.
std::u16string ImportBundle(const std::string& hostPath, std::string* why)
{
    if (hostPath.size() > 2 && hostPath[1] == ':' && hostPath[2] == '\\') return Wide(hostPath);
    // A bundle of the tree is a few hundred kilobytes; 64 MB is no bundle.
    std::string data;
    if (!ToolReadFile(hostPath.c_str(), 64u << 20, &data, why)) return std::u16string();
    std::string name = hostPath.substr(hostPath.find_last_of('/') == std::string::npos ? 0 : hostPath.find_last_of('/') + 1);
    PlatEnsureRootLayout();
    CreateDirectoryW(u"C:\\VPLX", NULL);
    CreateDirectoryW(u"C:\\VPLX\\Props", NULL);
    std::u16string path = u"C:\\VPLX\\Props\\" + Wide(name);
    if (RootFileHolds(path, data) || WriteRootFile(path, data)) return path;
    DWORD err = GetLastError();
    if (err == ERROR_USER_MAPPED_FILE || err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED) {
        size_t dot = name.find_last_of('.');
        std::string fresh = (dot == std::string::npos ? name : name.substr(0, dot)) + "-" +
                            std::to_string((unsigned long)GetCurrentProcessId()) +
                            (dot == std::string::npos ? std::string() : name.substr(dot));
        path = u"C:\\VPLX\\Props\\" + Wide(fresh);
        if (RootFileHolds(path, data) || WriteRootFile(path, data)) return path;
        err = GetLastError();
    }
    *why = "cannot be copied into the machine root: " + ToolErrorText(err);
    return std::u16string();
}

int DialogVerb(int argc, char** argv)
{
    std::string bundle, script, png;
    long id = -1;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help") return Usage(stdout);
        if (i + 1 >= argc) return WrongArgument(a, true);
        if (a == "--bundle") bundle = argv[++i];
        else if (a == "--script") script = argv[++i];
        else if (a == "--png") png = argv[++i];
        else if (a == "--id") {
            if (!Number(argv[++i], 0, 65535, &id))
                return Wrong(std::string("--id needs a dialog id from 0 to 65535, not \"") + argv[i] + "\"");
        } else {
            return WrongArgument(a, false);
        }
    }
    if (bundle.empty() || id < 0) return Wrong("dialog needs --bundle FILE and --id N");
    std::string why;
    std::u16string path = ImportBundle(bundle, &why);
    if (path.empty()) return Fail("the bundle " + bundle + " " + why);
    HMODULE module = LoadLibraryExW((LPCWSTR)path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return Fail("the bundle " + bundle + " cannot be opened as a resource library: " + ToolErrorText(GetLastError()));
    if (!FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG)) {
        FreeLibrary(module);
        return Fail("the bundle has no dialog " + std::to_string(id));
    }
    HWND dlg = CreateDialogParamW(module, MAKEINTRESOURCEW(id), NULL, DialogProc, 0);
    if (!dlg) {
        FreeLibrary(module);
        return Fail("dialog " + std::to_string(id) + " cannot be made from its template: " + ToolErrorText(GetLastError()));
    }
    ShowWindow(dlg, SW_SHOW);
    PlatUiPump();
    int rc = 0;
    size_t start = 0;
    while (start <= script.size() && !script.empty()) {
        size_t semi = script.find(';', start);
        std::string step = script.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        std::string why;
        if (g_session.ended && !Words(step).empty()) {
            rc = Fail("\"" + step + "\": the dialog has already ended");
            break;
        }
        if (!Step(dlg, step, why)) {
            rc = Fail(why);
            break;
        }
        PlatUiPump();
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    for (const std::string& l : g_session.log) printf("%s\n", l.c_str());
    if (g_session.ended) printf("ended with %lld\n", (long long)g_session.result);
    if (PlatUiGetLoopFailures()) {
        fprintf(stderr, "vplxprops: %s\n", PlatUiGetLastLoopFailure());
        rc = 1;
    }
    DWORD need = PlatUiDescribeTree(dlg, NULL, 0);
    std::vector<char> tree(need + 1);
    PlatUiDescribeTree(dlg, tree.data(), (DWORD)tree.size());
    fputs(tree.data(), stdout);
    if (!png.empty() && IsWindow(dlg)) {
        // An ended dialog is hidden; its picture shows it as it was left.
        if (!IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNA);
        if (!PlatUiWriteWindowPng(dlg, png.c_str()))
            rc = Fail("the picture cannot be written to " + png + ": " + ToolErrorText(GetLastError()));
    } else if (!png.empty()) {
        rc = Fail("the dialog was destroyed before its picture could be taken");
    }
    DestroyWindow(dlg);
    FreeLibrary(module);
    return rc;
}
// The pages' procedure: their commands as a dialog's, and the sheet's notifications.
INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        const PROPSHEETPAGEW* psp = (const PROPSHEETPAGEW*)lp;
        SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
        g_session.log.push_back("page " + std::to_string(psp->lParam) + " WM_INITDIALOG");
        return TRUE;
    }
    if (msg == WM_NOTIFY) {
        const NMHDR* n = (const NMHDR*)lp;
        static const struct {
            UINT code;
            const char* name;
        } codes[] = {
            {PSN_SETACTIVE, "PSN_SETACTIVE"}, {PSN_KILLACTIVE, "PSN_KILLACTIVE"},   {PSN_APPLY, "PSN_APPLY"},
            {PSN_RESET, "PSN_RESET"},         {PSN_QUERYCANCEL, "PSN_QUERYCANCEL"}, {PSN_HELP, "PSN_HELP"},
            {PSN_WIZBACK, "PSN_WIZBACK"},     {PSN_WIZNEXT, "PSN_WIZNEXT"},         {PSN_WIZFINISH, "PSN_WIZFINISH"}};
        for (auto& c : codes)
            if (c.code == n->code)
                g_session.log.push_back("page " + std::to_string(GetWindowLongPtrW(page, DWLP_USER)) + " " + c.name);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        char line[160];
        snprintf(line, sizeof line, "WM_COMMAND id=%u %s", (unsigned)LOWORD(wp),
                 lp ? CodeName((HWND)lp, HIWORD(wp)) : "(no control)");
        g_session.log.push_back(line);
        return TRUE;
    }
    return FALSE;
}

int SheetVerb(int argc, char** argv)
{
    std::string bundle, script, pagesArg, png;
    bool wizard = false;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help") return Usage(stdout);
        if (a == "--wizard") {
            wizard = true;
            continue;
        }
        if (i + 1 >= argc) return WrongArgument(a, true);
        if (a == "--bundle") bundle = argv[++i];
        else if (a == "--script") script = argv[++i];
        else if (a == "--pages") pagesArg = argv[++i];
        else if (a == "--png") png = argv[++i];
        else return WrongArgument(a, false);
    }
    if (bundle.empty() || pagesArg.empty()) return Wrong("sheet needs --bundle FILE and --pages ID[,ID...]");
    std::vector<long> ids;
    size_t at = 0;
    while (at <= pagesArg.size()) {
        size_t comma = pagesArg.find(',', at);
        std::string one = pagesArg.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        long id;
        if (!Number(one, 0, 65535, &id))
            return Wrong("--pages needs dialog ids from 0 to 65535 separated by ',', not \"" + one + "\"");
        ids.push_back(id);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (ids.size() > 99) return Wrong("a sheet holds at most 99 pages");
    std::string why;
    std::u16string path = ImportBundle(bundle, &why);
    if (path.empty()) return Fail("the bundle " + bundle + " " + why);
    HMODULE module = LoadLibraryExW((LPCWSTR)path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return Fail("the bundle " + bundle + " cannot be opened as a resource library: " + ToolErrorText(GetLastError()));
    std::vector<HPROPSHEETPAGE> pages;
    for (size_t i = 0; i < ids.size(); i++) {
        if (!FindResourceW(module, MAKEINTRESOURCEW(ids[i]), RT_DIALOG)) {
            for (HPROPSHEETPAGE p : pages) DestroyPropertySheetPage(p);
            FreeLibrary(module);
            return Fail("the bundle has no dialog " + std::to_string(ids[i]));
        }
        PROPSHEETPAGEW psp = {};
        psp.dwSize = sizeof psp;
        psp.hInstance = module;
        psp.pszTemplate = MAKEINTRESOURCEW(ids[i]);
        psp.pfnDlgProc = PageProc;
        psp.lParam = (LPARAM)i;
        pages.push_back(CreatePropertySheetPageW(&psp));
    }
    PROPSHEETHEADERW h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS | PSH_NOCONTEXTHELP | (wizard ? PSH_WIZARD : 0);
    h.hInstance = module;
    h.pszCaption = u"Pages";
    h.nPages = (UINT)pages.size();
    h.phpage = pages.data();
    HWND sheet = (HWND)PropertySheetW(&h);
    if (!sheet || sheet == (HWND)(INT_PTR)-1) {
        FreeLibrary(module);
        return Fail("the sheet cannot be made from the pages' templates: " + ToolErrorText(GetLastError()));
    }
    PlatUiPump();
    int rc = 0;
    size_t start = 0;
    auto ended = [&] { return SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == 0; };
    while (start <= script.size() && !script.empty()) {
        size_t semi = script.find(';', start);
        std::string step = script.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        std::vector<std::string> w = Words(step);
        std::string why;
        if (!w.empty() && ended()) {
            rc = Fail("\"" + step + "\": the sheet has already closed");
            break;
        }
        HWND page = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        long n = 0;
        bool ok = true;
        if (w.empty()) {
        } else if (w[0] == "tab" && w.size() == 2 && Number(w[1], 0, 98, &n)) {
            ok = PlatUiSelect((HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0), (int)n);
            if (!ok) why = "\"" + step + "\": the sheet has no tab " + w[1];
        } else if (w[0] == "changed" && w.size() == 1) {
            SendMessageW(sheet, PSM_CHANGED, (WPARAM)page, 0);
        } else {
            long id = 0;
            bool onPage = w.size() >= 2 && Number(w[1], -1, 65535, &id) && GetDlgItem(page, (int)id);
            ok = Step(onPage || w[0] == "key" ? page : sheet, step, why);
        }
        if (!ok) {
            rc = Fail(why);
            break;
        }
        PlatUiPump();
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    for (const std::string& l : g_session.log) printf("%s\n", l.c_str());
    if (ended()) printf("ended with %lld\n", (long long)SendMessageW(sheet, PSM_GETRESULT, 0, 0));
    if (PlatUiGetLoopFailures()) {
        fprintf(stderr, "vplxprops: %s\n", PlatUiGetLastLoopFailure());
        rc = 1;
    }
    DWORD need = PlatUiDescribeTree(sheet, NULL, 0);
    std::vector<char> tree(need + 1);
    PlatUiDescribeTree(sheet, tree.data(), (DWORD)tree.size());
    fputs(tree.data(), stdout);
    if (!png.empty() && !PlatUiWriteWindowPng(sheet, png.c_str()))
        rc = Fail("the picture cannot be written to " + png + ": " + ToolErrorText(GetLastError()));
    DestroyWindow(sheet);
    FreeLibrary(module);
    return rc;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Wrong("no verb given: dialog, sheet, caps, convert, events or page");
    bool sheetRun = !strcmp(argv[1], "sheet") && SheetVerbNamesPrinter(argc, argv) && SheetVerbHasScript(argc, argv);
    if (ToolWantsHelp(argc, argv) && !sheetRun) return Usage(stdout);
    if (ToolEmptyPrinterArg("vplxprops", argc, argv)) return TOOL_EXIT_USAGE;
    if (!ToolUsePrinterRoot("vplxprops", argc, argv)) return TOOL_EXIT_FAILED;
    if (!strcmp(argv[1], "dialog")) return DialogVerb(argc, argv);
    if (!strcmp(argv[1], "sheet") && SheetVerbNamesPrinter(argc, argv) && SheetVerbHasScript(argc, argv))
        return SheetRunVerb(argc, argv);
    if (!strcmp(argv[1], "sheet") && SheetVerbNamesPrinter(argc, argv)) return PrinterSheetVerb(argc, argv);
    if (!strcmp(argv[1], "sheet")) return SheetVerb(argc, argv);
    if (!strcmp(argv[1], "page") && PageVerbHasScript(argc, argv)) return PageScriptVerb(argc, argv);
    if (!strcmp(argv[1], "page")) return PageVerb(argc, argv);
    if (!strcmp(argv[1], "caps")) return CapsVerb(argc, argv);
    if (!strcmp(argv[1], "convert")) return ConvertVerb(argc, argv);
    if (!strcmp(argv[1], "events")) return EventsVerb(argc, argv);
    if (argv[1][0] == '-' && argv[1][1]) return Wrong(std::string("unknown option ") + argv[1]);
    return Wrong(std::string("unknown verb \"") + argv[1] + "\": dialog, sheet, caps, convert, events or page");
}
