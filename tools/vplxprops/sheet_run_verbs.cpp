// vplxprops sheet --script (see sheet_run_verbs.h): the document sheet as an application's
// print dialog opens it (a document-properties request that prompts, with an output devmode) or
// the device sheet as PrinterProperties opens it, both through the library's entry-point bodies
// in this process, played by the script's steps one per turn of the sheet's modal loop.
//
// A script is a text file of the steps props_script.h reads (one a line, or separated by ';'):
// tab, click, type, select, set, key, answer, wait, ok, cancel, apply, show. A control step acts on the
// current page (or on the sheet: OK 1, Cancel 2); set sets a setting (its key name, or its item
// number) of the sheet's settings as a control of the page does: a number for a numeric
// setting, the rest of the step for a text setting; a message box without an answer queued gets
// its default button.
// What the sheet wrote is found by comparing the printer's state before and after: the devmode
// (the output devmode for the document sheet, the printer's defaults for the device sheet) item
// by item, the printer-data values of every key, and the keys of every INI file of the machine
// root.
#include "sheet_run_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <commctrl.h>
#include <prsht.h>
#include <vplxgdi.h>
#include <vplxplat.h>
#include <vplxui.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "item_text.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode_decode.h"
#include "settings/items/items.h"
#include "settings/base/reg_values.h"
#include "settings/items/item_validate.h"
#include "settings/base/static_tables.h"
#include "settings/tables/name_tables.h"
#include "tool_args.h"
#include "tool_files.h"
#include "tool_targets.h"
#include "tool_text.h"
#include "play_input.h"
#include "props_script.h"
#include "ui_entry.h"
#include "ui_tables.h"
#include "storage/preset_refresh.h"

namespace {
const char kTool[] = "vplxprops";
const size_t kMaxIniBytes = 4 * 1024 * 1024;

int Fail(const std::string& why)
{
    fprintf(stderr, "%s: %s\n", kTool, why.c_str());
    return TOOL_EXIT_FAILED;
}

// A wrong command line: the reason and the verb's usage, on one line; exit code 2.
int Usage(const std::string& why)
{
    fprintf(stderr,
            "%s: %s (usage: vplxprops sheet --printer NAME --doc|--device --script FILE [--png DIR] [--preferences] "
            "[--out FILE])\n",
            kTool, why.c_str());
    return TOOL_EXIT_USAGE;
}

// ---- the printer's state ---------------------------------------------------------------------------

typedef std::map<std::string, std::string> StateMap;

std::string DataText(DWORD type, const BYTE* data, DWORD size)
{
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && size % 2 == 0) {
        std::u16string s((const char16_t*)data, size / 2);
        while (!s.empty() && s.back() == 0) s.pop_back();
        return "\"" + ToolUtf8((LPCWSTR)s.c_str(), s.size()) + "\"";
    }
    if (type == REG_DWORD && size == 4) {
        DWORD v;
        memcpy(&v, data, 4);
        return std::to_string(v);
    }
    if (size <= 8) {
        std::string hex;
        for (DWORD i = 0; i < size; i++) {
            char b[4];
            snprintf(b, sizeof b, "%02x", data[i]);
            hex += (i ? " " : "") + std::string(b);
        }
        return "[" + hex + "]";
    }
    return std::to_string(size) + " bytes";
}

// Every printer-data value under the key, with its subkeys.
void SnapshotData(HANDLE printer, const std::u16string& key, StateMap* out, int depth)
{
    if (depth > 8) return;
    DWORD need = 0, count = 0;
    if (EnumPrinterDataExW(printer, (LPCWSTR)key.c_str(), NULL, 0, &need, &count) == ERROR_MORE_DATA && need) {
        std::vector<BYTE> buf(need);
        if (EnumPrinterDataExW(printer, (LPCWSTR)key.c_str(), buf.data(), need, &need, &count) == ERROR_SUCCESS) {
            const PRINTER_ENUM_VALUESW* v = (const PRINTER_ENUM_VALUESW*)buf.data();
            for (DWORD i = 0; i < count; i++) {
                std::string name = ToolUtf8(key.c_str()) + "\\" + ToolUtf8(v[i].pValueName);
                (*out)[name] = DataText(v[i].dwType, v[i].pData, v[i].cbData);
            }
        }
    }
    need = 0;
    if (EnumPrinterKeyW(printer, (LPCWSTR)key.c_str(), NULL, 0, &need) != ERROR_MORE_DATA || !need) return;
    std::vector<WCHAR> keys(need / 2 + 1, 0);
    if (EnumPrinterKeyW(printer, (LPCWSTR)key.c_str(), keys.data(), need, &need) != ERROR_SUCCESS) return;
    for (const WCHAR* k = keys.data(); *k; k += std::char_traits<char16_t>::length(k) + 1)
        SnapshotData(printer, key.empty() ? std::u16string(k) : key + u"\\" + std::u16string(k), out, depth + 1);
}

// An INI file's text: UTF-16 with its byte-order mark, else the bytes as they are.
std::string IniText(const std::string& bytes)
{
    if (bytes.size() >= 2 && (BYTE)bytes[0] == 0xFF && (BYTE)bytes[1] == 0xFE)
        return ToolUtf8((LPCWSTR)(bytes.data() + 2), (bytes.size() - 2) / 2);
    return bytes;
}

// The keys of every INI file of the machine root, as "C:\path [section] key".
void SnapshotIni(StateMap* out)
{
    std::error_code ec;
    std::filesystem::path root = PlatGetRootDir();
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return (char)tolower((unsigned char)c); });
        if (ext != ".ini" || it->path().filename() == "machine.ini") continue;
        std::string bytes, why;
        if (!ToolReadFile(it->path().string().c_str(), kMaxIniBytes, &bytes, &why)) continue;
        std::string rel = std::filesystem::relative(it->path(), root, ec).generic_string();
        // The drive folder is the drive letter.
        size_t slash = rel.find('/');
        if (slash == 1) rel = rel.substr(0, 1) + ":" + rel.substr(1);
        std::replace(rel.begin(), rel.end(), '/', '\\');
        std::string text = IniText(bytes), section;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                size_t close = line.find(']');
                section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
                continue;
            }
            size_t eq = line.find('=');
            if (eq == std::string::npos || line[0] == ';') continue;
            (*out)[rel + " [" + section + "] " + line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
}

// Prints the entries that differ; their number.
int PrintChanges(const char* what, const StateMap& before, const StateMap& after)
{
    std::vector<std::string> lines;
    for (auto& a : after) {
        auto b = before.find(a.first);
        if (b == before.end()) lines.push_back("  " + a.first + ": (none) -> " + a.second);
        else if (b->second != a.second) lines.push_back("  " + a.first + ": " + b->second + " -> " + a.second);
    }
    for (auto& b : before)
        if (!after.count(b.first)) lines.push_back("  " + b.first + ": " + b.second + " -> (deleted)");
    printf("%s: %zu written\n", what, lines.size());
    for (const std::string& l : lines) printf("%s\n", l.c_str());
    return (int)lines.size();
}

// ---- the devmode, item by item ----------------------------------------------------------------------

// The items whose bytes lie in the devmode and differ between the two devmodes: first those
// the script set by name (the user's changes), then those the driver changed with them.
void PrintDevmodeChanges(DriverContext* ctx, const std::vector<BYTE>& before, const std::vector<BYTE>& after,
                         const std::vector<PropsStep>& steps)
{
    std::vector<std::string> set;
    for (const PropsStep& s : steps)
        if (s.kind == PROPS_STEP_SET) set.push_back(s.name);
    std::vector<std::string> users;
    BYTE* values = (BYTE*)ctx->values;
    std::vector<BYTE> own(values, values + UI_EXCHANGE_SIZE);
    std::vector<std::string> lines;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (ItemIsListId(row->id)) continue;
        BYTE* p = ItemValuePtr(ctx, row);
        UINT size = ITEM_SIZE(row->sizeType);
        if (!p || !size || p < values || p + size > values + UI_EXCHANGE_SIZE) continue;
        size_t at = (size_t)(p - values);
        if (!memcmp(before.data() + at, after.data() + at, size)) continue;
        memcpy(values, before.data(), UI_EXCHANGE_SIZE);
        std::string was = PropsItemValueText(ctx, row);
        memcpy(values, after.data(), UI_EXCHANGE_SIZE);
        std::string now = PropsItemValueText(ctx, row);
        if (was == now) continue;
        // Named as the devmode listing names it: by its key, else by its first symbol.
        LPCWSTR key = ItemGetKeyName(ctx, (UINT16)row->id);
        const SymbolRow* symbol = key ? NULL : TblFindFirstSymbolOfItem((UINT16)row->id);
        std::string name = key      ? ToolUtf8(key)
                           : symbol ? symbol->name
                                    : "item " + std::to_string((unsigned long long)row->id);
        bool byScript = std::find(set.begin(), set.end(), name) != set.end();
        (byScript ? users : lines).push_back("  " + name + ": " + was + " -> " + now);
    }
    memcpy(values, own.data(), UI_EXCHANGE_SIZE);
    printf("devmode: %zu settings changed\n", users.size() + lines.size());
    if (!users.empty()) {
        printf(" set by the script (%zu):\n", users.size());
        for (const std::string& l : users) printf("%s\n", l.c_str());
        if (!lines.empty()) printf(" changed by the driver with them (%zu):\n", lines.size());
    }
    for (const std::string& l : lines) printf("%s\n", l.c_str());
}

// The printer's default devmode as a silent document-properties request gives it.
// The driver's sheet functions, as the print UI calls them.
LONG CALLBACK DocumentSheets(PPROPSHEETUI_INFO info, LPARAM lParam) { return (LONG)UiDocumentPropertySheets(info, lParam); }
LONG CALLBACK DeviceSheets(PPROPSHEETUI_INFO info, LPARAM lParam) { return (LONG)UiDevicePropertySheets(info, lParam); }

bool DefaultDevmode(HANDLE printer, std::u16string& name, std::vector<BYTE>* out)
{
    out->assign(UI_EXCHANGE_SIZE, 0);
    return UiDocumentProperties(NULL, printer, &name[0], (DEVMODEW*)out->data(), NULL, DM_OUT_BUFFER) == IDOK;
}

// ---- playing the sheet -----------------------------------------------------------------------------

struct Play {
    const std::vector<PropsStep>* steps;
    size_t next = 0;
    std::string error;
    std::string pngDir;
    int pictures = 0;
    std::vector<std::string> boxes;
    std::vector<int> answers;       // queued for the next message boxes
    bool optionsConfirmed = false;  // the one-time installed-options dialog was confirmed
    bool framed = false;            // the sheet's frame was told
    std::set<int> dialogsTold;      // the dialogs over the sheet whose title was told
};

// The sheet's frame as the user sees it first: its title and its buttons, those greyed in
// brackets.
void TellFrame(HWND sheet)
{
    WCHAR title[300] = {0};
    GetWindowTextW(sheet, title, 300);
    std::string buttons;
    static const struct {
        int id;
        const char* name;
    } kButtons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {12321, "Apply"}, {IDHELP, "Help"}};
    for (const auto& b : kButtons) {
        HWND w = GetDlgItem(sheet, b.id);
        if (!w) continue;
        buttons += std::string(buttons.empty() ? "" : " ") + (IsWindowEnabled(w) ? b.name : "(" + std::string(b.name) + ")");
    }
    printf("frame: \"%s\", buttons %s\n", ToolVisible(ToolUtf8(title)).c_str(), buttons.c_str());
}

ItemDescriptor* FindSetting(DriverContext* ctx, const std::string& name)
{
    long id;
    if (PropsScriptNumber(name, 1, 65535, &id)) return ItemFindById(ctx, (UINT16)id);
    std::u16string w = ToolWide(name.c_str());
    for (INT i = 0; i < ctx->items->count; i++) {
        LPCWSTR key = ItemGetKeyName(ctx, (UINT16)ctx->items->rows[i].id);
        if (key && !lstrcmpiW(key, (LPCWSTR)w.c_str())) return &ctx->items->rows[i];
    }
    return NULL;
}

bool SetSetting(HWND page, const PropsStep& s, std::string* why)
{
    DriverContext* ctx = page ? (DriverContext*)GetWindowLongPtrW(page, DWLP_USER) : NULL;
    if (!ctx) return *why = "the sheet shows no page of the driver", false;
    ItemDescriptor* d = FindSetting(ctx, s.name);
    if (!d) return *why = "the model has no setting \"" + s.name + "\"", false;
    UINT type = ITEM_TYPE(d->sizeType);
    if (type == ITYPE_TEXT || type == ITYPE_WTEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT8) {
        if (s.text.size() + 1 > ItemStringCapacity(d))
            return *why = "the text is longer than \"" + s.name + "\" holds", false;
        if (!ItemSetString(ctx, d, (LPCWSTR)ToolWide(s.text.c_str()).c_str()))
            return *why = "\"" + s.name + "\" refused the text", false;
        return true;
    }
    long v;
    if (!PropsScriptNumber(s.text, -2147483647L, 2147483647L, &v))
        return *why = "\"" + s.name + "\" takes a whole number, not \"" + s.text + "\"", false;
    // As a control of the page would: only a value the setting's type holds and the model allows.
    if (!ItemSetCheckedValue(ctx, d, v))
        return *why = "\"" + s.name + "\" does not take " + s.text + " (not a value the model allows)", false;
    return true;
}

// Each page of the sheet, shown in turn in the sheet, as DIR/sheet-PAGE.png; the current page is
// shown again afterwards.
void WritePictures(HWND sheet, Play* p)
{
    HWND current = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    int count = tab ? (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
    int currentIndex = (int)SendMessageW(sheet, PSM_HWNDTOINDEX, (WPARAM)current, 0);
    for (int i = 0; i < count; i++) {
        // A page is made when its tab is first chosen: choose it, then ask for its window.
        SendMessageW(sheet, PSM_SETCURSEL, (WPARAM)i, 0);
        PlatUiPump();
        HWND page = (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, (WPARAM)i, 0);
        if (!page) continue;
        DriverContext* ctx = (DriverContext*)GetWindowLongPtrW(page, DWLP_USER);
        std::string file = p->pngDir + "/sheet-" + std::to_string(ctx ? ctx->currentPageId : i) + ".png";
        if (PlatUiWriteWindowPng(sheet, file.c_str())) {
            printf("picture: %s\n", file.c_str());
            p->pictures++;
        }
    }
    if (currentIndex >= 0) SendMessageW(sheet, PSM_SETCURSEL, (WPARAM)currentIndex, 0);
}

// A dialog of the driver that a step opened over the sheet, as DIR/dialog-PAGE.png.
void WriteDialogPicture(HWND dialog, Play* p)
{
    DriverContext* ctx = (DriverContext*)GetWindowLongPtrW(dialog, DWLP_USER);
    std::string file = p->pngDir + "/dialog-" + std::to_string(ctx ? ctx->currentPageId : 0) + ".png";
    if (PlatUiWriteWindowPng(dialog, file.c_str())) {
        printf("picture: %s\n", file.c_str());
        p->pictures++;
    }
}

// One step on the sheet, or on a dialog of the driver open over it (a window that is no sheet:
// its controls are the step's, its OK and Cancel close it).
bool RunStep(HWND sheet, const PropsStep& s, Play* p, std::string* why)
{
    const bool dialog = !SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    HWND page = dialog ? sheet : (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    auto control = [&](long id) -> HWND {
        HWND c = page ? GetDlgItem(page, (int)id) : NULL;
        return c ? c : GetDlgItem(sheet, (int)id);
    };
    switch (s.kind) {
    case PROPS_STEP_TAB: {
        HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
        if (!tab || s.number >= SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0))
            return *why = "the sheet has no tab " + std::to_string(s.number), false;
        return PlatUiSelect(tab, (int)s.number) ? true : (*why = "the tab could not be chosen", false);
    }
    case PROPS_STEP_CLICK:
    case PROPS_STEP_TYPE:
    case PROPS_STEP_SELECT: {
        HWND c = control(s.id);
        if (!c) return *why = "the page has no control " + std::to_string(s.id), false;
        std::string note;
        if (!PropsPlayControlStep(c, s, &note, why)) return false;
        if (!note.empty()) printf("%s\n", note.c_str());
        return true;
    }
    case PROPS_STEP_SHOW: {
        HWND c = control(s.id);
        if (!c) return *why = "the page has no control " + std::to_string(s.id), false;
        DriverContext* ctx = page ? (DriverContext*)GetWindowLongPtrW(page, DWLP_USER) : NULL;
        printf("shown: page %d control %ld \"%s\"\n", ctx ? (int)ctx->currentPageId : 0, s.id,
               ToolVisible(PropsShownText(c)).c_str());
        return true;
    }
    case PROPS_STEP_STATE: {
        HWND c = control(s.id);
        if (!c) return *why = "the page has no control " + std::to_string(s.id), false;
        DriverContext* ctx = page ? (DriverContext*)GetWindowLongPtrW(page, DWLP_USER) : NULL;
        printf("state: page %d control %ld %s\n", ctx ? (int)ctx->currentPageId : 0, s.id, PropsShownState(ctx, c).c_str());
        return true;
    }
    case PROPS_STEP_SET: return SetSetting(page, s, why);
    case PROPS_STEP_KEY: return PlatUiPressKey(NULL, (UINT)s.number) ? true : (*why = "the key was refused", false);
    case PROPS_STEP_WAIT: PlatUiAdvanceClock((DWORD)s.number); return true;
    case PROPS_STEP_ANSWER: return true;  // taken by OnModal before the step that brings the box up
    case PROPS_STEP_OK:
    case PROPS_STEP_CANCEL:
    case PROPS_STEP_APPLY: {
        if (s.kind != PROPS_STEP_APPLY && !p->pngDir.empty())
            dialog ? WriteDialogPicture(sheet, p) : WritePictures(sheet, p);
        int id = s.kind == PROPS_STEP_OK ? IDOK : s.kind == PROPS_STEP_CANCEL ? IDCANCEL : 12321;
        HWND b = GetDlgItem(sheet, id);
        if (!b || !IsWindowEnabled(b))
            return *why = std::string(dialog ? "the dialog's" : "the sheet's") + " button " + std::to_string(id) +
                          " cannot be pressed",
                   false;
        return PlatUiClickItem(sheet, id) ? true : (*why = "the button did not take the click", false);
    }
    default: break;
    }
    return false;
}

BOOL OnModal(void* context, HWND modal, UINT)
{
    Play* p = (Play*)context;
    if (!p->error.empty() || p->next >= p->steps->size()) return FALSE;
    // A step acts on the sheet; a dialog box over it waits for a step of its own kind.
    if (!SendMessageW(modal, PSM_GETTABCONTROL, 0, 0)) {
        // The printer's one-time confirmation of its installed options (the preset refresh
        // before the first sheet of the user's own defaults) is confirmed as it stands.
        DriverContext* ctx = (DriverContext*)GetWindowLongPtrW(modal, DWLP_USER);
        if (ctx && PresetRefreshShowsOptions(ctx) && !p->optionsConfirmed) {
            p->optionsConfirmed = true;
            if (PlatUiClickItem(modal, IDOK)) return TRUE;
        }
        // Another dialog of the driver, opened by the step before: the steps that follow are its
        // own, until one of them closes it.
        if (!ctx || p->next >= p->steps->size() || (*p->steps)[p->next].kind == PROPS_STEP_TAB) {
            p->error = "a dialog the script does not answer is open over the sheet";
            return FALSE;
        }
        if (p->dialogsTold.insert(ctx->currentPageId).second) {
            WCHAR title[300] = {0};
            GetWindowTextW(modal, title, 300);
            printf("dialog: page %d \"%s\"\n", (int)ctx->currentPageId, ToolVisible(ToolUtf8(title)).c_str());
        }
    } else if (!p->framed) {
        p->framed = true;
        TellFrame(modal);
    }
    // Answers wait for the boxes the next steps bring up.
    while (p->next < p->steps->size() && (*p->steps)[p->next].kind == PROPS_STEP_ANSWER)
        p->answers.push_back((int)(*p->steps)[p->next++].number);
    if (p->next >= p->steps->size()) return FALSE;
    const PropsStep& s = (*p->steps)[p->next++];
    std::string why;
    if (!RunStep(modal, s, p, &why)) {
        p->error = "line " + std::to_string(s.line) + ": " + why;
        return FALSE;
    }
    return TRUE;
}

int OnMessageBox(void* context, const PLAT_UI_MSGBOX* box)
{
    Play* p = (Play*)context;
    p->boxes.push_back(ToolUtf8(box->text));
    if (p->answers.empty()) return 0;
    int answer = p->answers.front();
    p->answers.erase(p->answers.begin());
    return answer;
}
}  // namespace

bool SheetVerbHasScript(int argc, char** argv)
{
    for (int i = 2; i < argc; i++)
        if (!strcmp(argv[i], "--script")) return true;
    return false;
}

int SheetRunVerb(int argc, char** argv)
{
    const char *printerArg = nullptr, *scriptArg = nullptr, *pngArg = nullptr, *outArg = nullptr;
    int kinds = 0;
    bool doc = false, preferences = false;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            printf(
                "usage: vplxprops sheet --printer NAME --doc|--device --script FILE [--png DIR] [--preferences] [--out FILE]\n"
                "  plays the driver's document or device sheet by the script (one step a line: tab N, click ID,\n"
                "  type ID TEXT, select ID N, set SETTING VALUE, answer BUTTON, show ID, state ID, ok, cancel,\n"
                "  apply) and prints the result, the devmode's changes and the printer data and INI keys written;\n"
                "  the steps after one that opens a dialog of the driver over the sheet are that dialog's, until\n"
                "  one closes it (ok, cancel)\n");
            return TOOL_EXIT_OK;
        }
        if (a == "--doc" || a == "--device") {
            kinds++;
            doc = a == "--doc";
        } else if (a == "--preferences") {
            preferences = true;
        } else if (a == "--printer" || a == "--script" || a == "--png" || a == "--out") {
            if (i + 1 >= argc) return Usage(a + " needs a value");
            (a == "--printer" ? printerArg : a == "--script" ? scriptArg : a == "--png" ? pngArg : outArg) = argv[++i];
        } else {
            return Usage(a[0] == '-' && a.size() > 1 ? "unknown option " + a : "unexpected argument \"" + a + "\"");
        }
    }
    if (!printerArg || !scriptArg || kinds != 1)
        return Usage(kinds > 1     ? "choose one of --doc and --device"
                     : !printerArg ? "--printer NAME is needed"
                     : !scriptArg  ? "--script FILE is needed"
                                   : "--doc or --device is needed");
    if (!doc && (preferences || outArg)) return Usage("--preferences and --out belong to the document sheet (--doc)");
    std::string text, why;
    if (!ToolReadFile(scriptArg, PROPS_SCRIPT_MAX_BYTES, &text, &why))
        return Fail(std::string("the script ") + scriptArg + ": " + why);
    std::vector<PropsStep> steps;
    if (!PropsScriptParse(text, PROPS_STEPS_ALL, &steps, &why))
        return Fail(std::string("the script ") + scriptArg + ": " + why);
    if (pngArg && !ToolPrepareOutputDir(kTool, "the picture folder", pngArg)) return TOOL_EXIT_FAILED;
    if (outArg && !ToolCheckOutputFile(kTool, "the devmode file", outArg)) return TOOL_EXIT_FAILED;
    std::u16string name = ToolWide(printerArg);
    // The printer opened as its administrator opens it (so that the sheet may store the printer's
    // settings), else as a user.
    HANDLE printer = NULL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS}, use = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(&name[0], &printer, &all) && !OpenPrinterW(&name[0], &printer, &use))
        return Fail(std::string("cannot open the printer \"") + printerArg + "\": " + ToolErrorText(GetLastError()));
    UiDllMain(NULL, DLL_PROCESS_ATTACH);
    int rc = TOOL_EXIT_OK;
    std::vector<BYTE> before, after(UI_EXCHANGE_SIZE, 0);
    StateMap dataBefore, dataAfter, iniBefore, iniAfter;
    if (!DefaultDevmode(printer, name, &before)) {
        rc = Fail("the printer's default devmode cannot be had: " + ToolErrorText(GetLastError()));
    } else {
        SnapshotData(printer, u"", &dataBefore, 0);
        SnapshotIni(&iniBefore);
        Play play;
        play.steps = &steps;
        if (pngArg) play.pngDir = pngArg;
        PLAT_UI_SCRIPT script = {};
        script.context = &play;
        script.onModal = OnModal;
        script.onMessageBox = OnMessageBox;
        PlatUiSetScript(&script);
        std::string result;
        bool written = false;
        if (doc) {
            // The printing preferences start from the printer's default devmode, as the shell
            // opens them, and keep what the user accepted as that default.
            // The sheet's frame is the one the printers folder draws around them.
            DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (preferences ? DM_IN_BUFFER | DM_USER_DEFAULT : 0);
            std::vector<BYTE> in = before;
            DOCUMENTPROPERTYHEADER h = {};
            h.cbSize = sizeof h;
            h.hPrinter = printer;
            h.pszPrinterName = &name[0];
            h.pdmIn = preferences ? (DEVMODEW*)in.data() : NULL;
            h.pdmOut = (DEVMODEW*)after.data();
            h.fMode = mode;
            DWORD accepted = 0;
            LONG answer = PlatUiOpenDriverSheet(NULL, PLAT_UI_SHEET_PREFERENCES, name.c_str(), DocumentSheets, (LPARAM)&h,
                                                &accepted);
            LONG r = answer < 0 ? answer : accepted > 0 ? IDOK : IDCANCEL;
            result = r == IDOK ? "IDOK" : r == IDCANCEL ? "IDCANCEL" : std::to_string((long)r);
            written = r == IDOK;
            if (written && preferences) {
                PRINTER_INFO_8W pi8 = {(LPDEVMODEW)after.data()};
                if (!SetPrinterW(printer, 8, (LPBYTE)&pi8, 0))
                    rc = Fail("the preferences could not be stored as the printer's default devmode: " +
                              ToolErrorText(GetLastError()));
                else printf("preferences: stored as the printer's default devmode\n");
            }
            if (written && outArg && !ToolWriteFile(outArg, after.data(), after.size(), &why))
                rc = Fail(std::string("the devmode could not be written to ") + outArg + ": " + why);
        } else {
            // The printer's own sheet in the frame of the printers folder's Properties; a user
            // who may not change the printer's settings sees them unchangeable.
            DEVICEPROPERTYHEADER h = {};
            h.cbSize = sizeof h;
            h.hPrinter = printer;
            h.pszPrinterName = &name[0];
            DWORD one = 1;
            if (!RegSetPermission(printer, &one, sizeof one)) h.Flags |= DPS_NOPERMISSION;
            DWORD accepted = 0;
            LONG answer = PlatUiOpenDriverSheet(NULL, PLAT_UI_SHEET_PRINTER, name.c_str(), DeviceSheets, (LPARAM)&h,
                                                &accepted);
            result = answer >= 0 && (LONG)accepted > 0 ? "TRUE" : "FALSE";
        }
        PlatUiSetScript(NULL);
        for (const std::string& b : play.boxes) printf("message box: %s\n", b.c_str());
        if (play.optionsConfirmed) printf("installed options: confirmed as they stand (once per printer)\n");
        if (!play.error.empty() && rc == TOOL_EXIT_OK) rc = Fail("the script stopped at " + play.error);
        else if (rc == TOOL_EXIT_OK && play.next < steps.size())
            rc = Fail("the sheet closed before the script's line " + std::to_string(steps[play.next].line));
        else if (rc == TOOL_EXIT_OK && PlatUiGetLoopFailures())
            rc = Fail(std::string("the sheet was still open at the end of the script (") + PlatUiGetLastLoopFailure() + ")");
        printf("sheet: %s, result %s\n", doc ? "document" : "device", result.c_str());
        if (!doc) written = DefaultDevmode(printer, name, &after);
        DriverContext* ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .kind = CTX_KIND_UI});
        if (!ctx) rc = Fail("no driver context to read the settings with: " + ToolErrorText(GetLastError()));
        else if (written) PrintDevmodeChanges(ctx, before, after, steps);
        else printf("devmode: not written\n");
        if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        SnapshotData(printer, u"", &dataAfter, 0);
        SnapshotIni(&iniAfter);
        PrintChanges("printer data", dataBefore, dataAfter);
        PrintChanges("ini", iniBefore, iniAfter);
    }
    UiDllMain(NULL, DLL_PROCESS_DETACH);
    ClosePrinter(printer);
    return rc;
}
