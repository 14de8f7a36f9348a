// The two language libraries, English (VX95R1us.DLL) and German (VX95R1gm.DLL), hold every
// string the driver asks for on the shipped model: the strings the sheet loads while each of its
// pages and dialogs opens, the texts and captions of the message table, the decorated strings,
// the tip, message and lock texts of the control rows, the labels the driver draws on buttons, the
// names of the options whose value names a string, and the suffixes of the numeric settings. Ids the driver asks for whose emptiness is
// intended are listed below with their reason. Both libraries hold a dialog template for every page
// and dialog, and every caption and control text of a template fits its control; a German entry of
// a list fits its combo box wherever the English one does. (Both libraries' id sets and the
// arguments of their formats are compared on the sources by scripts/lang_strings.py, with the ids
// the code names.)
#include "ui_fixture.h"
#include "description/desc_parse.h"
#include "settings/context.h"
#include "settings/desc_nodes.h"
#include "settings/items.h"
#include "settings/res_strings.h"
#include "settings/static_tables.h"
#include "settings/tables/message_table.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "settings/ui_services.h"
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Ids the driver asks for whose text is empty on purpose (an empty string and a missing one read
// alike from a string table).
const std::map<UINT, const char*> kEmptyOnPurpose = {
    {1202, "a summary line of the quality page with no label of its own"},
    {13442, "a summary line of the initial settings page with no label of its own"},
    {0xFFFF, "the button label that means no text"},
};

std::set<UINT>* g_Asked;

// Forwards to the context's library and notes each id asked for.
INT32 Recording(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity)
{
    if (g_Asked) g_Asked->insert(id);
    return ResLoadLibraryString(ctx, id, buf, capacity);
}

class LanguageLibrariesTest : public UiHostTest {
protected:
    void TearDown() override
    {
        ResSetStringProvider(saved_);
        g_Asked = nullptr;
        UiHostTest::TearDown();
    }
    // Where each id comes from, for the message of a missing one.
    void Note(UINT id, const std::string& from)
    {
        std::string& s = sources_[id];
        if (s.find(from) == std::string::npos) s += (s.empty() ? "" : ", ") + from;
    }
    std::map<UINT, std::string> sources_;
    ResStringProvider saved_ = nullptr;
};

// Whether the option's value name says that its code is a string id (the value names of the
// option codes that are pictures or radio buttons say so otherwise: IDB_, IDC_, DMRESO_ ...).
bool NamesAString(UINT16 itemId, UINT16 code)
{
    const ValueNameRow* v = CtxFindValueSymbol(itemId, code);
    return v && v->name && std::string(v->name).compare(0, 4, "IDS_") == 0;
}

}  // namespace

TEST_F(LanguageLibrariesTest, EveryStringTheDriverAsksForIsInBothLibraries)
{
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows && ctx_->items);
    // The strings the sheet loads while every page and dialog opens and is shown.
    std::set<UINT> asked;
    g_Asked = &asked;
    saved_ = ResSetStringProvider(Recording);
    std::vector<UINT16> pages;
    for (INT16 p = 0; p < ctx_->pages->count; p++) pages.push_back(ctx_->pages->rows[p].pageId);
    for (UINT16 id : pages) {
        if (!OpenPage(id, true)) continue;
        DestroyWindow(page_);
        page_ = NULL;
    }
    ResSetStringProvider(saved_);
    g_Asked = nullptr;
    EXPECT_GT(asked.size(), 200u) << "the pages asked for few strings: were they made?";
    for (UINT id : asked) {
        // An option code that is a picture is drawn, not written, where a list asks for it.
        const ValueNameRow* v = nullptr;
        for (INT16 i = -1; i < ctx_->items->count && !v; i++) {
            // (Item 0: the value names of no one item, the buttons' pictures among them.)
            const ValueNameRow* r = CtxFindValueSymbol(i < 0 ? 0 : (UINT16)ctx_->items->rows[i].id, (UINT16)id);
            if (r && r->name && std::string(r->name).compare(0, 4, "IDB_") == 0) v = r;
        }
        if (!v) Note(id, "asked by the sheet");
    }
    // The messages of the rules' alerts: text and caption.
    const MessageTable* messages = TblGetMessageTable();
    ASSERT_TRUE(messages && messages->count > 0);
    for (INT16 i = 0; i < messages->count; i++) {
        const MessageRow& m = messages->rows[i];
        Note(m.stringId, std::string("message ") + m.name);
        if (m.reserved & 0xFFFF) Note(m.reserved & 0xFFFF, std::string("caption of ") + m.name);
    }
    // The strings the decorations complete.
    for (const ResDecorationRow* r = ResGetDecorationTable(); r->stringId; r++)
        Note((UINT)r->stringId, "decorated string");
    // The control rows' tips, greyed-choice messages and lock messages.
    for (INT16 p = 0; p < ctx_->pages->count; p++) {
        const PageRow& page = ctx_->pages->rows[p];
        for (UINT16 c = 0; c < page.controlCount; c++) {
            const ControlRow& k = page.controls[c];
            std::string where = std::to_string(page.pageId) + "/" + std::to_string(k.controlId);
            if (k.tipStringId) Note(k.tipStringId, "tip of " + where);
            if (k.messageStringId) Note(k.messageStringId, "message of " + where);
            if (k.lockMessageId) Note(k.lockMessageId, "lock message of " + where);
            // The label the driver draws on a push button of the label table.
            CtxSetControlLabelId(ctx_, &k);
            UINT label = ctx_->work->pendingLabelId;
            CtxClearControlLabelId(ctx_);
            if (label && label != CONTROL_LABEL_FIXED) Note(label, "label of " + where);
        }
    }
    // The shipped model: the options whose value names a string (the lists, summaries and
    // capability lists show them by that id) and the suffixes of its numeric settings.
    int options = 0;
    for (INT16 i = 0; i < ctx_->items->count; i++) {
        const FeatureNode* n = DescFindFeatureNode((UINT16)ctx_->items->rows[i].id, ctx_);
        if (!n) continue;
        if ((n->type & 0xFF) == DESC_TYPE_PICKONE) {
            for (const OptionRecord* o = (const OptionRecord*)n->valueRecord; o; o = o->next)
                if (NamesAString(n->itemId, (UINT16)o->value)) {
                    Note((UINT)o->value, "option of item " + std::to_string(n->itemId));
                    options++;
                }
        } else if (DESC_KIND(n->type) == DESC_TYPE_NUMERIC && n->valueRecord) {
            UINT16 suffix = (UINT16)((const NumericValueRecord*)n->valueRecord)->leading;
            if (suffix) Note(suffix, "suffix of item " + std::to_string(n->itemId));
        }
    }
    EXPECT_GT(options, 50) << "the model's options were not found";

    HMODULE english = LoadLibraryW(u"VX95R1us.DLL");
    HMODULE german = LoadLibraryW(u"VX95R1gm.DLL");
    ASSERT_TRUE(english && german);
    std::string missing, stale;
    for (const auto& s : sources_) {
        WCHAR text[1100];
        auto quiet = kEmptyOnPurpose.find(s.first);
        bool inEnglish = ResReadStringTable(english, s.first, text, 1100) > 0;
        bool inGerman = ResReadStringTable(german, s.first, text, 1100) > 0;
        if (quiet != kEmptyOnPurpose.end()) {
            if (inEnglish || inGerman) stale += std::to_string(s.first) + " ";
            continue;
        }
        if (!inEnglish) missing += std::to_string(s.first) + " English (" + s.second + ")\n";
        if (!inGerman) missing += std::to_string(s.first) + " German (" + s.second + ")\n";
    }
    EXPECT_EQ(missing, "") << "strings the driver asks for that a library lacks";
    EXPECT_EQ(stale, "") << "ids listed as empty on purpose that have a text now: take them off the list";
    FreeLibrary(german);
    FreeLibrary(english);
}

namespace {

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The texts of a dialog's controls that do not fit them, as "PAGE/CONTROL "TEXT"" lines: a static
// text that needs more lines than its height holds or a word wider than it, a check box's or
// radio button's single line wider than the room beside its box, a push button's wider than its
// face, a group box's title wider than its frame.
std::string TextsCutOff(HWND dialog, UINT16 pageId)
{
    std::string out;
    HDC dc = GetDC(dialog);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR text[1100], cls[32];
        if (GetWindowTextW(child, text, 1100) <= 0 || GetClassNameW(child, cls, 32) <= 0) continue;
        std::u16string name(cls);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        RECT client;
        GetClientRect(child, &client);
        int width = client.right - client.left, height = client.bottom - client.top;
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(child, WM_GETFONT, 0, 0));
        SIZE ext = {0, 0};
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &ext);
        bool fits = true;
        if (name == u"Static") {
            UINT kind = style & SS_TYPEMASK;
            if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) {
                RECT need = {0, 0, width, 0};
                DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK);
                fits = need.right - need.left <= width && need.bottom - need.top <= height;
            } else if (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE) {
                fits = ext.cx <= width;
            }
        } else if (name == u"Button") {
            UINT kind = style & BS_TYPEMASK;
            if (kind == BS_GROUPBOX) fits = 10 + ext.cx <= width;
            else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ||
                     kind == BS_3STATE || kind == BS_AUTO3STATE)
                fits = (style & BS_MULTILINE) || 17 + ext.cx <= width;
            else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW)
                fits = (style & BS_MULTILINE) || 4 + ext.cx <= width;
        }
        SelectObject(dc, old);
        if (!fits) {
            char utf8[3300];
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
            out += std::to_string(pageId) + "/" + std::to_string(GetDlgCtrlID(child)) + " \"" + utf8 + "\"\n";
        }
    }
    ReleaseDC(dialog, dc);
    return out;
}

}  // namespace

TEST_F(LanguageLibrariesTest, EveryDialogTextFitsItsControl)
{
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows);
    for (const char16_t* file : {u"VX95R1us.DLL", u"VX95R1gm.DLL"}) {
        HMODULE library = LoadLibraryW(file);
        ASSERT_TRUE(library);
        std::string cut, absent;
        for (INT16 p = 0; p < ctx_->pages->count; p++) {
            UINT16 id = ctx_->pages->rows[p].pageId;
            HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(id), host_, QuietDialog, 0);
            if (!dialog) {
                absent += " " + std::to_string(id);
                continue;
            }
            cut += TextsCutOff(dialog, id);
            DestroyWindow(dialog);
        }
        std::string which(file, file + 12);
        EXPECT_EQ(absent, "") << which << ": pages without a dialog template";
        EXPECT_EQ(cut, "") << which << ": texts cut off by their controls";
        FreeLibrary(library);
    }
}

namespace {

// Whether each entry of a page's combo boxes shows whole in the box's field (its client less the
// drop button, the sunken edge and the text's margin), by "PAGE/CONTROL/ENTRY", with the entry's
// text. An owner-drawn box keeps no texts: its entries are the strings of their item data, the
// option codes the driver draws.
struct Entry { bool fits; std::string text; };
void MeasureEntries(DriverContext* ctx, HWND page, UINT16 pageId, std::map<std::string, Entry>* out)
{
    HDC dc = GetDC(page);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR cls[32];
        if (GetClassNameW(child, cls, 32) <= 0 || std::u16string(cls) != u"ComboBox") continue;
        RECT client;
        GetClientRect(child, &client);
        int room = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 8;
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(child, WM_GETFONT, 0, 0));
        LRESULT count = SendMessageW(child, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; i++) {
            WCHAR text[1100] = {0};
            LRESULT n = SendMessageW(child, CB_GETLBTEXTLEN, (WPARAM)i, 0);
            if (n > 0 && n < 1100) SendMessageW(child, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            else ResLoadString(ctx, (UINT)SendMessageW(child, CB_GETITEMDATA, (WPARAM)i, 0), text, 1100, TRUE);
            SIZE ext = {0, 0};
            GetTextExtentPoint32W(dc, text, lstrlenW(text), &ext);
            char utf8[3300];
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
            (*out)[std::to_string(pageId) + "/" + std::to_string(GetDlgCtrlID(child)) + "/" + std::to_string(i)] =
                Entry{ext.cx <= room, utf8};
        }
        SelectObject(dc, old);
    }
    ReleaseDC(page, dc);
}

}  // namespace

// The German library keeps the room the English one keeps: an entry of a list that the English
// box shows whole, the German box shows whole too (some English entries are wider than their
// boxes already, and are cut in both languages).
TEST_F(LanguageLibrariesTest, GermanListEntriesFitWhereTheEnglishOnesFit)
{
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows);
    std::vector<UINT16> pages;
    for (INT16 p = 0; p < ctx_->pages->count; p++) pages.push_back(ctx_->pages->rows[p].pageId);
    std::map<std::string, Entry> shown[2];
    const char16_t* codes[2] = {u"us", u"gm"};
    for (int k = 0; k < 2; k++) {
        // The display language of the context, and its library loaded anew.
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, TblLanguageIdOfCode(codes[k]), NULL));
        ResFreeModules(ctx_);
        for (UINT16 id : pages) {
            if (!OpenPage(id, true)) continue;
            MeasureEntries(ctx_, page_, id, &shown[k]);
            DestroyWindow(page_);
            page_ = NULL;
        }
    }
    ResFreeModules(ctx_);
    EXPECT_GT(shown[0].size(), 100u) << "the pages listed few entries";
    EXPECT_EQ(shown[0].size(), shown[1].size()) << "both languages list the same entries";
    std::string cut;
    int german = 0;
    for (const auto& e : shown[0]) {
        auto g = shown[1].find(e.first);
        if (g == shown[1].end() || g->second.text.empty()) continue;
        german += g->second.text != e.second.text;
        if (e.second.fits && !g->second.fits) cut += e.first + " \"" + g->second.text + "\" (\"" + e.second.text + "\")\n";
    }
    EXPECT_GT(german, 100) << "the entries are not in German";
    EXPECT_EQ(cut, "") << "German entries cut where the English ones show whole";
}
