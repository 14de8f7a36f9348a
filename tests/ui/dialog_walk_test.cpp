// Every dialog a user can open from the pages of both sheets, and every message box on the way,
// in English and in German, on the shipped model: the walk switches on each check box of a page
// (the way the buttons it governs become usable), then presses each of the page's buttons; each
// dialog that opens is looked at, its own buttons are pressed in turn (the dialogs they open
// looked at the same way), and it is cancelled. A dialog shows its title, a message box its text
// and title; no button, check box, radio button or frame is empty; no text or list entry shows a
// string's id ("405 is not string-ID", "IDS_...") or an unfilled placeholder ("%s"); and every
// text fits its control (a static text may stay empty: it is a value the dialog fills when it has
// one; the entries' words, drawn or kept, are measured by the language libraries' list test).
// With VPLX_DIALOG_PICTURES=DIR in the environment the walk writes each dialog it meets as
// DIR/LANGUAGE-PAGE.png (the first time it meets it) for a reviewer to look at.
#include "ui_fixture.h"
#include "text_fit.h"
#include "ui_entry.h"
#include "driver_install.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "pages/dlg_file_dialogs.h"
#include "settings/resources/res_strings.h"
#include "settings/resources/res_string_ids.h"
#include "description/desc_image.h"
#include "description/desc_rules.h"
#include "settings/items/item_nodes.h"
#include "settings/tables/message_table.h"
#include "settings/base/static_tables.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/context/context_pages.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "controls/ctl_type_ids.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <vplxgdi.h>
#include <vplxui.h>
#include <stdlib.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Utf8(LPCWSTR text)
{
    char out[3300];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
    return out;
}

std::string WindowText(HWND w)
{
    WCHAR text[1100] = {0};
    GetWindowTextW(w, text, 1100);
    return Utf8(text);
}

std::string ClassOf(HWND w)
{
    WCHAR cls[64] = {0};
    GetClassNameW(w, cls, 64);
    return Utf8(cls);
}

// Shown: visible, and not a section a dialog took away by shrinking it to a pixel.
bool Shown(HWND w)
{
    RECT r;
    GetClientRect(w, &r);
    return (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0 && r.right - r.left > 1 && r.bottom - r.top > 1;
}

// What a text shows in place of words: a string's id, or a placeholder nobody filled.
std::string RawText(const std::string& text)
{
    if (text.find("is not string-ID") != std::string::npos) return "a string's id";
    for (const char* prefix : {"IDS_", "IDC_", "IDB_", "IDD_", "VPD_", "DMRESO_", "DMPAPER_"})
        if (text.find(prefix) != std::string::npos) return std::string("a symbol (") + prefix + "...)";
    for (const char* p : {"%s", "%d", "%u", "%ls", "%1", "%x"})
        if (text.find(p) != std::string::npos) return std::string("an unfilled ") + p;
    return "";
}

// A static text or a button that says something in words (not a picture, a frame or an icon).
bool IsWordControl(HWND w)
{
    std::string cls = ClassOf(w);
    LONG style = GetWindowLongW(w, GWL_STYLE);
    if (cls == "Static") {
        UINT kind = style & SS_TYPEMASK;
        return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE;
    }
    if (cls == "Button") {
        UINT kind = style & BS_TYPEMASK;
        return kind != BS_OWNERDRAW && !(style & (BS_BITMAP | BS_ICON));
    }
    return false;
}

struct Walk {
    DriverContext* ctx = nullptr;
    std::string language;
    std::string faults;
    std::set<UINT16> dialogs;  // the pages met as dialogs
    std::set<UINT16> buttons;  // those of them the pages' buttons opened
    int boxes = 0;
    std::vector<std::string> where;  // the path of clicks to the dialog now open
    std::string pictures;            // the folder of the pictures, "" for none
    std::function<void(HWND)> play;  // when set, what the user does in the next dialog instead
    std::vector<std::string> texts;  // the texts of the message boxes, in order
    int depth = 0;
    std::string pressing;                  // "PAGE/BUTTON" of the press now waiting for its dialog
    std::map<std::string, UINT16> opened;  // "PAGE/BUTTON" -> the first dialog the press opened
};
Walk* g_walk = nullptr;

std::string Where()
{
    std::string out = g_walk->language + ":";
    for (const std::string& w : g_walk->where) out += " " + w;
    return out;
}

// The faults of one window of words (a dialog or a page of a sheet): its controls and their
// lists, and the fit of its texts.
void Look(HWND dialog, UINT16 pageId, bool titled)
{
    Walk& w = *g_walk;
    std::string at = Where() + " (page " + std::to_string(pageId) + ")";
    if (titled) {
        std::string t = WindowText(dialog);
        if (t.empty()) w.faults += at + ": the dialog has no title\n";
        if (!RawText(t).empty()) w.faults += at + ": the title shows " + RawText(t) + ": \"" + t + "\"\n";
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!Shown(child)) continue;
        std::string control = at + "/" + std::to_string(GetDlgCtrlID(child));
        std::string text = WindowText(child), cls = ClassOf(child);
        if (!RawText(text).empty()) w.faults += control + " shows " + RawText(text) + ": \"" + text + "\"\n";
        // A button, check box, radio button or frame says what it is; a static text may be a
        // value the dialog fills when it has one.
        if (IsWordControl(child) && text.empty() && cls == "Button") {
            bool frame = (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
            w.faults += control + ": an empty " + (frame ? "frame title" : "button") + "\n";
        }
        bool combo = cls == "ComboBox";
        if (combo || cls == "ListBox") {
            LONG style = GetWindowLongW(child, GWL_STYLE);
            bool strings = combo ? ((style & CBS_HASSTRINGS) || !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
                                 : ((style & LBS_HASSTRINGS) || !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)));
            LRESULT count = strings ? SendMessageW(child, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0) : 0;
            for (LRESULT i = 0; i < count; i++) {
                WCHAR entry[1100] = {0};
                LRESULT n = SendMessageW(child, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)i, 0);
                if (n > 0 && n < 1100) SendMessageW(child, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)entry);
                std::string e = Utf8(entry);
                if (!RawText(e).empty())
                    w.faults += control + " entry " + std::to_string(i) + " shows " + RawText(e) + ": \"" + e + "\"\n";
            }
        }
    }
    std::string cut = TextsCutOff(dialog, pageId, true);
    if (!cut.empty()) w.faults += at + ": texts cut off by their controls:\n" + cut;
}

void Press(HWND dialog, UINT16 pageId);

// The picture of a dialog (of a sheet with one of its pages shown) for the reviewer.
void Picture(HWND window, UINT16 pageId)
{
    std::string png = g_walk->pictures + "/" + g_walk->language + "-" + std::to_string(pageId) + ".png";
    EXPECT_TRUE(PlatUiWriteWindowPng(window, png.c_str())) << png;
}

// A modal dialog opened by the walk: looked at (each page of a sheet in turn), pictured on
// request, its buttons pressed, then cancelled.
BOOL OnModal(void*, HWND modal, UINT iteration)
{
    if (iteration != 0 || !g_walk) return FALSE;
    Walk& w = *g_walk;
    UINT16 pageId = w.ctx->currentPageId;
    if (!w.pressing.empty()) {
        w.opened.emplace(w.pressing, pageId);
        w.pressing.clear();
    }
    if (w.play) {
        std::function<void(HWND)> play = w.play;
        w.play = nullptr;
        play(modal);
        PlatUiPump();
        if (IsWindow(modal)) PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    bool fresh = w.dialogs.insert(pageId).second;
    HWND tabs = FindWindowExW(modal, NULL, WC_TABCONTROLW, NULL);
    if (tabs) {
        // A sheet: each of its pages, chosen by its tab.
        Look(modal, pageId, true);
        LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
        for (LRESULT t = 0; t < count; t++) {
            PlatUiSelect(tabs, (int)t);
            PlatUiPump();
            HWND page = (HWND)SendMessageW(modal, PSM_GETCURRENTPAGEHWND, 0, 0);
            if (!page) continue;
            UINT16 shown = w.ctx->currentPageId;
            bool first = w.dialogs.insert(shown).second;
            Look(page, shown, false);
            if (first && !w.pictures.empty()) Picture(modal, shown);
        }
    } else {
        Look(modal, pageId, true);
    }
    if (fresh && !tabs && !w.pictures.empty()) Picture(modal, pageId);
    // (The buttons of a dialog met before were pressed then.)
    if (fresh && !tabs && w.depth < 3) {
        w.depth++;
        Press(modal, pageId);
        w.depth--;
    }
    PlatUiPump();
    if (IsWindow(modal)) {
        if (tabs) PostMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        else PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(modal, IDCANCEL));
    }
    return TRUE;
}

// Every message box the walk meets: its text and its title are words, filled in.
int OnMessageBox(void*, const PLAT_UI_MSGBOX* box)
{
    if (!g_walk) return 0;
    Walk& w = *g_walk;
    w.boxes++;
    std::string text = Utf8(box->text), caption = Utf8(box->caption);
    w.texts.push_back(text);
    std::string at = Where() + ": message box \"" + text + "\" (\"" + caption + "\")";
    if (text.empty()) w.faults += at + ": no text\n";
    if (caption.empty() || caption == "Error") w.faults += at + ": no title\n";
    if (!RawText(text).empty()) w.faults += at + ": shows " + RawText(text) + "\n";
    if (!RawText(caption).empty()) w.faults += at + ": the title shows " + RawText(caption) + "\n";
    return (box->flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

// Presses every shown, enabled button of a dialog but its closing ones (OK, Cancel, Help).
void Press(HWND dialog, UINT16 pageId)
{
    std::vector<int> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != "Button" || !Shown(child) || !IsWindowEnabled(child)) continue;
        UINT kind = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_OWNERDRAW) continue;
        int id = GetDlgCtrlID(child);
        if (id == IDOK || id == IDCANCEL || id == IDHELP || id == IDCLOSE) continue;
        ids.push_back(id);
    }
    for (int id : ids) {
        if (!IsWindow(dialog)) return;
        HWND button = GetDlgItem(dialog, id);
        if (!button || !Shown(button) || !IsWindowEnabled(button)) continue;
        std::string key = std::to_string(pageId) + "/" + std::to_string(id);
        g_walk->where.push_back(key);
        g_walk->pressing = key;
        PlatUiClickItem(dialog, id);
        PlatUiPump();
        g_walk->pressing.clear();
        g_walk->where.pop_back();
    }
}

// The dialog each button of the shipped model's pages opens when pressed: a button runs the
// actions the model gives its node, and an action that names a page opens it. "The Utility button
// loads the print-notification capabilities and runs the button's command: it opens the utility
// page"; "Save Quality Setting applies the selected set and runs the button's command: it opens
// the dialog that names it"; the advanced device page carries the button of the administrator
// limits dialog; the Maintenance buttons open the favourites' maintenance. The others open the
// dialog their name and the page table give them (About and Version the version dialog,
// Extensions the extension units, and so on).
struct ButtonDialog {
    UINT16 page;
    int button;
    UINT16 dialog;
    const char* what;
};
const ButtonDialog kButtonDialogs[] = {
    {1001, 2002, 1007, "Maintenance"},
    {1001, 3010, 4023, "Utility..."},
    {1001, 2013, 1025, "About..."},
    {1001, 2029, 1019, "Print Type..."},
    {1002, 2048, 1019, "Print Type..."},
    {1002, 2067, 4033, "Extensions..."},
    {1002, 2074, 1025, "About..."},
    {1003, 2119, 1024, "Margins..."},
    {1003, 2929, 4017, "Copy Protection..."},
    {1005, 2197, 4002, "Save / Restore..."},
    {1006, 2136, 1033, "Save Quality Setting..."},
    {1006, 2224, 1020, "Summary..."},
    {1010, 2231, 1012, "Rotation..."},
    {1010, 2232, 1040, "Printer Commands..."},
    {1010, 2233, 1014, "Sorting..."},
    {1010, 2234, 1015, "Output Bin Names..."},
    {1010, 2235, 4013, "Bypass Tray Orientation..."},
    {1010, 2236, 4018, "Paper Position..."},
    {1010, 2239, 1016, "Job Actions..."},
    {1010, 2240, 1017, "Custom Sizes..."},
    {1010, 2244, 4033, "Extensions..."},
    {1010, 2246, 4015, "Intermediate Files..."},
    {1010, 2112, 1025, "Version..."},
    {1011, 2274, 4033, "Extensions..."},
    {1011, 2294, 1025, "Version..."},
    {1008, 2307, 1026, "Change..."},
    {4019, 2973, 1009, "Font Substitution..."},
    {4019, 2974, 1015, "Output Bin Names..."},
    {4019, 3140, 4031, "Administrator Limits..."},
    {4023, 3003, 4025, "Image Form..."},
};

// The buttons of the table that did not open their dialog, one line each.
std::string ButtonsNotOpening(const std::map<std::string, UINT16>& opened)
{
    std::string out;
    for (const ButtonDialog& b : kButtonDialogs) {
        auto it = opened.find(std::to_string(b.page) + "/" + std::to_string(b.button));
        if (it != opened.end() && it->second == b.dialog) continue;
        out += "page " + std::to_string(b.page) + " button " + std::to_string(b.button) + " \"" + b.what + "\" must open " +
               std::to_string(b.dialog) + ", opened " +
               (it == opened.end() ? std::string("nothing") : std::to_string(it->second)) + "\n";
    }
    return out;
}

// The printer set up as the spooler sets up a new printer (its initialisation event: the model's
// default favourites, quality set and watermarks installed, the installed options read), so that
// the dialogs show what a user meets.
class DialogWalkTest : public UiHostTest {
protected:
    void SetUp() override
    {
        UiHostTest::SetUp();
        if (HasFatalFailure()) return;
        // The model's INI and default bundle beside the driver, as the driver's package has them.
        std::u16string dir = DriverDir();
        ASSERT_TRUE(RootImportModelFiles((LPCWSTR)dir.c_str()));
        std::u16string name = u"VPLX Sample";
        ASSERT_TRUE(UiPrinterEvent((LPWSTR)&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        g_walk = nullptr;
        UiHostTest::TearDown();
    }
    // A context opened anew in the language of code, the walk's user playing on it.
    void UseLanguage(const char16_t* code, const std::string& language, Walk* walk)
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_TRUE(ctx_);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, TblLanguageIdOfCode(code), NULL));
        ResFreeModules(ctx_);
        walk->ctx = ctx_;
        walk->language = language;
        g_walk = walk;
        PLAT_UI_SCRIPT script = {};
        script.onModal = OnModal;
        script.onMessageBox = OnMessageBox;
        PlatUiSetScript(&script);
    }
    // The walk in one language and what it met: the dialogs the pages' buttons open, every other
    // dialog of the page table, a message box on the way, and no fault.
    void CheckWalk(const char16_t* code, const char* language)
    {
        Walk walk;
        ASSERT_NO_FATAL_FAILURE(WalkIn(code, language, &walk));
        const std::set<UINT16> byButtons = {1007, 4001, 4009, 1042, 1030, 1043, 4014, 1031, 1044,
                                            4022, 1022, 1023, 1037, 1032, 1002, 1003, 1004, 1005};
        std::set<UINT16> every;
        for (INT16 p = 0; p < ctx_->pages->count; p++)
            if (!(ctx_->pages->rows[p].flags & 0x3)) every.insert(ctx_->pages->rows[p].pageId);
        std::string missed, unopened;
        for (UINT16 d : byButtons)
            if (!walk.buttons.count(d)) missed += " " + std::to_string(d);
        for (UINT16 d : every)
            if (!walk.dialogs.count(d)) unopened += " " + std::to_string(d);
        EXPECT_EQ(missed, "") << language << ": dialogs the pages' buttons did not open";
        EXPECT_EQ(unopened, "") << language << ": dialogs never looked at";
        EXPECT_GT(walk.boxes, 0) << language << ": the walk met no message box";
        EXPECT_EQ(ButtonsNotOpening(walk.opened), "") << language << ": buttons that open nothing or the wrong dialog";
        EXPECT_EQ(walk.faults, "") << language;
    }
    // The walk of both sheets' pages in the language of code.
    void WalkIn(const char16_t* code, const std::string& language, Walk* walk)
    {
        ASSERT_NO_FATAL_FAILURE(UseLanguage(code, language, walk));
        const char* pictures = getenv("VPLX_DIALOG_PICTURES");
        if (pictures && *pictures) {
            walk->pictures = pictures;
            std::filesystem::create_directories(pictures);
        }
        std::vector<UINT16> pages;
        for (INT16 p = 0; p < ctx_->pages->count; p++)
            if (ctx_->pages->rows[p].flags & 0x3) pages.push_back(ctx_->pages->rows[p].pageId);
        for (UINT16 id : pages) {
            PageRow* page = OpenPage(id, true);
            if (!page) continue;
            walk->where.push_back("page");
            Look(page_, id, false);
            walk->where.pop_back();
            // The check boxes first, the way the buttons they govern become usable.
            std::vector<int> checks;
            for (UINT16 c = 0; c < page->controlCount; c++)
                if (page->controls[c].controlType == CTL_TYPE_CHECK_BOX) checks.push_back(page->controls[c].controlId);
            for (int c : checks) {
                HWND box = GetDlgItem(page_, c);
                if (!box || !Shown(box) || !IsWindowEnabled(box) || IsDlgButtonChecked(page_, c) == BST_CHECKED) continue;
                walk->where.push_back(std::to_string(id) + "/" + std::to_string(c) + " on");
                PlatUiClickItem(page_, c);
                PlatUiPump();
                walk->where.pop_back();
            }
            Press(page_, id);
            DestroyWindow(page_);
            page_ = NULL;
        }
        // The dialogs no button of the shipped model opens (the model names no action for it,
        // or it opens from a choice or a module's question), opened as a page opens them.
        walk->buttons = walk->dialogs;
        std::vector<UINT16> rest;
        for (INT16 p = 0; p < ctx_->pages->count; p++) {
            const PageRow& row = ctx_->pages->rows[p];
            if (!(row.flags & 0x3) && !walk->dialogs.count(row.pageId)) rest.push_back(row.pageId);
        }
        for (UINT16 id : rest) {
            if (walk->dialogs.count(id)) continue;
            walk->where.push_back("(" + std::to_string(id) + ")");
            DlgOpenPage(ctx_, 4, id, host_);
            PlatUiPump();
            walk->where.pop_back();
        }
        PlatUiSetScript(NULL);
        g_walk = nullptr;
        EXPECT_EQ(PlatUiGetLoopFailures(), 0u) << language << ": " << PlatUiGetLastLoopFailure();
    }
};

}  // namespace

// The dialogs the shipped model's buttons open are met, each with its title and words: the
// favourites' maintenance ("*Action 60=OpenPresetMaintenance: { {VPD_IDD_MAINTENANCE 0} }") with
// its import and export file dialogs, the covers and slip sheets page and the dialogs of its
// buttons (actions 30-35: VPD_IDD_CVRMARK, _COVER, _BACKCOVER, _REVERSECOVER, _MARK, _CHAPTER), the
// authentication dialog (action 90), the watermark editors of the layout page's New buttons, the
// overlay dialog and the dialog that names a new favourite; the favourite's change button opens
// the favourite's sheet. Every other dialog of the page table is opened as a page opens it.
TEST_F(DialogWalkTest, EveryDialogAndMessageOfBothSheetsShowsItsWordsInEnglish) { CheckWalk(u"us", "English"); }

TEST_F(DialogWalkTest, EveryDialogAndMessageOfBothSheetsShowsItsWordsInGerman) { CheckWalk(u"gm", "German"); }

// Every alert the shipped model's rules can show (each node's alerts, as a change of its control
// shows them) is a message box with its words: the text and the title are filled, in English and
// in German, with no id and no placeholder left. The model's six alerts ("*Alert 1=StapleAlerts"
// to "*Alert 6=NupAlerts") name these messages.
const std::set<std::string> kModelAlerts = {"VPD_StaplePunchOnMessage",  "VPD_DuplexOnMessage",
                                            "VPD_ResoLockOn1200Message", "VPD_MediaTypeManualOnlyMessage",
                                            "VPD_PostCardMessage",       "VPD_NupOnMessage"};
TEST_F(DialogWalkTest, EveryAlertOfTheModelShowsItsWords)
{
    ASSERT_TRUE(ctx_->items);
    for (const auto& language : {std::pair<const char16_t*, const char*>{u"us", "English"}, {u"gm", "German"}}) {
        Walk walk;
        ASSERT_NO_FATAL_FAILURE(UseLanguage(language.first, language.second, &walk));
        std::set<UINT16> shown;
        for (INT16 i = 0; i < ctx_->items->count; i++) {
            const FeatureNode* node = DescFindFeatureNode((UINT16)ctx_->items->rows[i].id, ctx_);
            const RuleSet* rules = node ? DescImageNodeRules(ctx_->image, node) : NULL;
            for (const AlertEntry* a = rules ? rules->alerts : NULL; a; a = a->next) {
                if (!shown.insert(a->messageId).second) continue;
                walk.where = {"alert " + std::to_string(a->messageId) + " of item " +
                              std::to_string(ctx_->items->rows[i].id)};
                UINT before = PlatUiGetMessageBoxCount();
                DlgShowAlertMessage(ctx_, a, host_);
                EXPECT_EQ(PlatUiGetMessageBoxCount(), before + 1) << Where() << ": no message box";
            }
        }
        walk.where.clear();
        PlatUiSetScript(NULL);
        g_walk = nullptr;
        std::set<std::string> names;
        for (UINT16 id : shown) {
            const MessageRow* row = CtxFindMessageById(ctx_, id);
            names.insert(row && row->name ? row->name : std::to_string(id));
        }
        EXPECT_EQ(names, kModelAlerts) << language.second << ": the model's alerts";
        EXPECT_EQ(walk.faults, "") << language.second;
    }
}

// The messages of the file dialogs, each where the user's choice brings it, in English and in
// German: each shows its library text with the file named where the text names it, no
// placeholder left. The overlay save (kind 0x800): an empty name gives 10024, a name without the
// overlay extension the question 10060, an existing file the question 10026; the overlay open
// (0x1000): an existing file of another extension 10024, a missing one 10043; the settings save
// (0x2000): an existing file the question 10026; the settings manager's Load of a missing file
// 10023 and its Delete 10027; the stamp picture (0x400) that is no picture 10043.
TEST_F(DialogWalkTest, TheFileDialogsMessagesNameTheFile)
{
    CreateDirectoryW(u"C:\\Sets", NULL);
    for (const char16_t* f : {u"C:\\Sets\\kept.vpo", u"C:\\Sets\\over.txt", u"C:\\Sets\\kept.vsu", u"C:\\Sets\\flat.bmp"}) {
        HANDLE h = CreateFileW(f, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        WriteFile(h, "x", 1, &n, NULL);
        CloseHandle(h);
    }
    const struct Case {
        UINT16 page;
        const char16_t* typed;
        int button;
        UINT16 message;
        const char* file;  // the name the message gives, "" for a message without one
    } cases[] = {
        {4007, u"", IDOK, STR_MSG_PRESET_NOT_WRITABLE, ""},
        {4007, u"C:\\Sets\\over.txt", IDOK, STR_MSG_FILE_WRONG_EXTENSION, "over.txt"},
        {4007, u"C:\\Sets\\kept.vpo", IDOK, STR_MSG_FILE_EXISTS_REPLACE, "kept.vpo"},
        {4008, u"C:\\Sets\\over.txt", IDOK, STR_MSG_PRESET_NOT_WRITABLE, ""},
        {4008, u"C:\\Sets\\none.vpo", IDOK, STR_MSG_FILE_UNUSABLE, ""},
        {4009, u"C:\\Sets\\kept.vsu", IDOK, STR_MSG_FILE_EXISTS_REPLACE, "kept.vsu"},
        {4002, u"C:\\Sets\\none.vsu", DLG_FILE_ACTION_LOAD, STR_MSG_SETTINGS_FILE_FOREIGN, "none.vsu"},
        {4002, u"C:\\Sets\\none.vsu", DLG_FILE_ACTION_DELETE, STR_MSG_FILE_NOT_TO_DELETE, "none.vsu"},
        {4003, u"C:\\Sets\\flat.bmp", IDOK, STR_MSG_FILE_UNUSABLE, ""},
    };
    for (const auto& language : {std::pair<const char16_t*, const char*>{u"us", "English"}, {u"gm", "German"}}) {
        Walk walk;
        ASSERT_NO_FATAL_FAILURE(UseLanguage(language.first, language.second, &walk));
        for (const Case& c : cases) {
            std::string what = std::string(language.second) + ": page " + std::to_string(c.page) + " \"" +
                               Utf8((LPCWSTR)c.typed) + "\" " + std::to_string(c.button);
            SCOPED_TRACE(what);
            walk.where = {what};
            walk.texts.clear();
            const Case* k = &c;
            walk.play = [k](HWND d) {
                SetDlgItemTextW(d, edt1, (LPCWSTR)k->typed);
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(k->button, BN_CLICKED), 0);
            };
            DlgOpenPage(ctx_, 4, c.page, host_);
            PlatUiPump();
            EXPECT_FALSE(walk.play) << "the dialog did not open";
            walk.play = nullptr;
            ASSERT_EQ(walk.texts.size(), 1u) << "one message box";
            WCHAR format[1100];
            ResLoadString(ctx_, c.message, format, 1100, TRUE);
            std::string library = Utf8(format), shown = walk.texts[0];
            size_t at = library.find("%s");
            if (!*c.file) {
                EXPECT_EQ(at, std::string::npos) << library;
                EXPECT_EQ(shown, library);
                continue;
            }
            ASSERT_NE(at, std::string::npos) << library;
            std::string before = library.substr(0, at), after = library.substr(at + 2);
            ASSERT_GE(shown.size(), before.size() + after.size()) << shown;
            EXPECT_EQ(shown.substr(0, before.size()), before) << shown;
            EXPECT_EQ(shown.substr(shown.size() - after.size()), after) << shown;
            std::string named = shown.substr(before.size(), shown.size() - before.size() - after.size());
            EXPECT_NE(named.find(c.file), std::string::npos) << shown;
        }
        walk.where.clear();
        PlatUiSetScript(NULL);
        g_walk = nullptr;
        EXPECT_EQ(walk.faults, "") << language.second;
    }
}

// Each page's Restore Defaults (or Defaults) button puts the page's settings back to the model's
// defaults: a setting of the page is changed, the button pressed, and the setting reads its
// default again. The Favourites page's button applies the default favourite ("Default: apply
// preset 0"), which holds the model's defaults of the favourite's settings (colour "IDS_COLOR");
// every other page's
// button runs the actions the model gives it, a setting's "Default" being the default the model
// gives the feature (the switches below are "False" by default).
TEST_F(DialogWalkTest, EachDefaultsButtonPutsItsPageBackToTheModelsDefaults)
{
    const struct Case {
        UINT16 page;
        int button;
        UINT16 control;  // the setting changed
        LONG_PTR changed, restored;
        const char* what;
    } cases[] = {
        {1001, 2034, 2032, 39, 38, "Favourites: black and white (IDS_MONO 39, default IDS_COLOR 38)"},
        {1002, 2093, 2061, 1, 0, "Basic: scaling on"},
        {1003, 2093, 2082, 1, 0, "Layout: pages per sheet on"},
        {1005, 2181, 2194, 1, 0, "Others: spooled as drawing records"},
        {1006, 2221, 2215, 1, 0, "Print Quality: toner save"},
        {1010, 2247, 2877, 1, 0, "Initial Settings: A4 and Letter on each other's paper"},
        {1011, 2176, 2551, 1, 0, "Installable Options: tray lock"},
        {4019, 2979, 2976, 1, 0, "Advanced: reduced downloaded fonts"},
        {4023, 3005, 3000, 1, 0, "Utility: notice when printed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRow* page = OpenPage(c.page, true);
        ASSERT_TRUE(page);
        const ControlRow* control = NULL;
        for (UINT16 i = 0; i < page->controlCount; i++)
            if (page->controls[i].controlId == c.control) control = &page->controls[i];
        ASSERT_TRUE(control) << "the page has no control " << c.control;
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, control, c.changed));
        ASSERT_EQ(ItemGetControlOptionValue(ctx_, control), c.changed);
        HWND button = GetDlgItem(page_, c.button);
        ASSERT_TRUE(button && IsWindowEnabled(button)) << "button " << c.button;
        PlatUiClickItem(page_, c.button);
        PlatUiPump();
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, control), c.restored);
        DestroyWindow(page_);
        page_ = NULL;
    }
}

// The buttons that ask the printer for its configuration again: the Initial Settings' Options
// ("query the device information; when it fails, two-way communication is switched on and the
// user told") and the Utility page's Refresh Printer Info, which does the same. The test's printer
// does not answer: each press shows the message that the configuration could not be read.
TEST_F(DialogWalkTest, TheButtonsThatAskThePrinterAgainSayWhenItDoesNotAnswer)
{
    const struct Case {
        UINT16 page;
        int button;
        const char* what;
    } cases[] = {
        {1010, 2160, "Initial Settings: Options..."},
        {4023, 2999, "Utility: Refresh Printer Info"},
    };
    WCHAR format[1100];
    ResLoadString(ctx_, STR_MSG_CONFIGURATION_UNREAD, format, 1100, TRUE);
    const std::string unread = Utf8(format);
    ASSERT_FALSE(unread.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walk walk;
        ASSERT_NO_FATAL_FAILURE(UseLanguage(u"us", "English", &walk));
        PageRow* page = OpenPage(c.page, true);
        ASSERT_TRUE(page);
        HWND button = GetDlgItem(page_, c.button);
        ASSERT_TRUE(button && IsWindowEnabled(button));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmBiDirect, 0, NULL));
        PlatUiClickItem(page_, c.button);
        PlatUiPump();
        PlatUiSetScript(NULL);
        g_walk = nullptr;
        EXPECT_EQ(walk.texts, std::vector<std::string>{unread});
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmBiDirect, NULL), 1) << "two-way communication on for the next try";
        DestroyWindow(page_);
        page_ = NULL;
    }
}

// The chapter dialog's notes say how the document prints: "2-sided printing:" followed by "On" or
// "Off" (strings 370 and 371), "Pages per sheet:" by "Off" or the pages-per-sheet choice, whose
// value is the string of its name (IDS_NUP_4IN1, "4 in 1").
TEST_F(DialogWalkTest, TheChapterDialogSaysHowTheDocumentPrints)
{
    auto text = [this](UINT id) {
        WCHAR s[1100];
        ResLoadString(ctx_, id, s, 1100, TRUE);
        return Utf8(s);
    };
    const ValueNameRow* fourUp = CtxFindValueSymbolByName("IDS_NUP_4IN1");
    ASSERT_TRUE(fourUp);
    const struct Case {
        LONG_PTR duplex, nup;
        std::string duplexShown, nupShown;
    } cases[] = {
        {0, 0, text(STR_OFF), text(STR_OFF)},
        {1, 1, text(STR_ON), text(fourUp->optionCode)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("duplex " + std::to_string(c.duplex) + ", pages per sheet " + std::to_string(c.nup));
        Walk walk;
        ASSERT_NO_FATAL_FAILURE(UseLanguage(u"us", "English", &walk));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectDuplex, c.duplex, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectNup, c.nup, NULL));
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmNUPPOSTKind, fourUp->optionCode, NULL));
        std::string duplex, nup;
        walk.play = [&](HWND d) {
            duplex = WindowText(GetDlgItem(d, 2826));
            nup = WindowText(GetDlgItem(d, 2827));
        };
        DlgOpenPage(ctx_, 4, 1044, host_);
        PlatUiPump();
        PlatUiSetScript(NULL);
        g_walk = nullptr;
        EXPECT_EQ(duplex, "2-sided printing: " + c.duplexShown);
        EXPECT_EQ(nup, "Pages per sheet: " + c.nupShown);
    }
}
