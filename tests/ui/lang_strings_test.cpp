// The two language libraries, English (VX95R1us.DLL) and German (VX95R1gm.DLL), hold every
// string the driver asks for on the shipped model: the strings the sheet loads while each of its
// pages and dialogs opens, the texts and captions of the message table, the decorated strings,
// the tip, message and lock texts of the control rows, the labels the driver draws on buttons, the
// names of the options whose value names a string, the strings options are shown through by the
// option-text table, the settings summary's labels, the names the printer's capabilities give
// applications, and the suffixes of the numeric settings; whatever model offers them, every string
// of the option-text table, every option of the settings' value maps that names a string and the
// key of every installable option (the installed-options page and the summary write its string);
// no summary label names a unit its value carries again; and the options the model draws as
// pictures have their pictures, in both libraries where the string library holds them. Ids the driver asks for whose emptiness is
// intended are listed below with their reason. Both libraries hold a dialog template for every page
// and dialog, and every caption and control text of a template fits its control; every entry of
// every list (drop-down or list box) shows whole in both languages, and a German entry of a list
// fits wherever the English one does. (Both libraries' id sets and the
// arguments of their formats are compared on the sources by scripts/lang_strings.py, with the ids
// the code names.)
#include "ui_fixture.h"
#include "text_fit.h"
#include "description/desc_parse.h"
#include "session/ctx_open.h"
#include "settings/context/context.h"
#include "settings/items/item_nodes.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/static_tables.h"
#include "settings/tables/message_table.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "settings/context/context_pages.h"
#include "features/summary.h"
#include "settings/resources/res_bitmaps.h"
#include "ui_entry.h"
#include "controls/ctl_lists.h"
#include "controls/ctl_type_ids.h"
#include "controls/tbl_swatches.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_display.h"
#include "settings/tables/value_map_data.h"
#include "features/options_tables.h"
#include "description/desc_node_rules.h"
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
    for (const ResDecorationRow* r = ResGetDecorationTable(); r->stringId; r++) Note((UINT)r->stringId, "decorated string");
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
    // The strings a list or a summary shows for an option code through the option-text table.
    for (INT16 i = 0; i < ctx_->items->count; i++) {
        const FeatureNode* n = DescFindFeatureNode((UINT16)ctx_->items->rows[i].id, ctx_);
        if (!n || (n->type & 0xFF) != DESC_TYPE_PICKONE) continue;
        for (const OptionRecord* o = (const OptionRecord*)n->valueRecord; o; o = o->next) {
            UINT16 shown = ItemOptionTextStringId((UINT32)o->value);
            if (shown && shown != (UINT16)o->value)
                Note(shown,
                     "option " + std::to_string((UINT16)o->value) + " of item " + std::to_string(n->itemId) + " as shown");
        }
    }
    // Whatever model offers them: the strings of every option the option-text table shows
    // through another string, the option of every row of the settings' value maps whose value
    // name makes it a string, and the key of every installable option of the installed-options
    // page (its check list and the summary write the key's string).
    std::set<UINT16> shownThrough;
    for (UINT32 code = 1; code <= 0xFFFF; code++)
        if (UINT16 shown = ItemOptionTextStringId(code)) {
            shownThrough.insert((UINT16)code);
            Note(shown, "the option-text table's string for option " + std::to_string(code));
        }
    UINT maps = 0;
    const ValueMapIndexRow* index = TblGetValueMapIndex(&maps);
    ASSERT_TRUE(index && maps > 50);
    for (UINT m = 0; m < maps; m++)
        for (UINT32 r = 0; r < index[m].rowCount; r++) {
            UINT16 code = index[m].map[r].optionCode;
            if (!code || code == ITEM_OPTION_NOT_OFFERED || shownThrough.count(code)) continue;
            if (NamesAString(index[m].itemId, code))
                Note(code, "option of the value map of item " + std::to_string(index[m].itemId));
        }
    int keys = 0;
    for (const OptRuleRow* r = TblGetOptionRuleTable(0); r->key; r++, keys++)
        Note(r->key, "key of the installed-options rule table");
    EXPECT_EQ(keys, 6) << "the installed-options rule table has six rows";
    // The settings summary's labels, on every page that has one (the paper-region label has a
    // Letter form).
    for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
        for (INT16 k = 0; k < l->count; k++) Note(l->entries[k].label, "summary label of page " + std::to_string(l->pageId));
    Note(13628, "summary label in the Letter paper region");
    // The names the printer's capabilities give applications (papers, trays, media types, the
    // media loaded), each asked of the library while the capability is answered.
    {
        std::set<UINT> named;
        for (WORD capability : {DC_PAPERNAMES, DC_BINNAMES, DC_MEDIATYPENAMES, DC_MEDIAREADY}) {
            DWORD count = UiDeviceCapabilities(printer_, u"VPLX Sample", capability, NULL, NULL);
            if (count == (DWORD)-1 || count == 0) continue;
            std::vector<WCHAR> names((size_t)count * 64 + 64);
            g_Asked = &named;
            saved_ = ResSetStringProvider(Recording);
            UiDeviceCapabilities(printer_, u"VPLX Sample", capability, names.data(), NULL);
            ResSetStringProvider(saved_);
            g_Asked = nullptr;
        }
        EXPECT_GT(named.size(), 5u) << "the capabilities asked for few names";
        for (UINT id : named) Note(id, "name of a capability list");
    }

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
    // The options the model names by a picture (IDB_): the picture is there, and a picture of
    // the string library is in both languages' libraries.
    std::string pictures;
    int drawn = 0;
    for (INT16 i = 0; i < ctx_->items->count; i++) {
        const FeatureNode* n = DescFindFeatureNode((UINT16)ctx_->items->rows[i].id, ctx_);
        if (!n || (n->type & 0xFF) != DESC_TYPE_PICKONE) continue;
        for (const OptionRecord* o = (const OptionRecord*)n->valueRecord; o; o = o->next) {
            const ValueNameRow* v = CtxFindValueSymbol(n->itemId, (UINT16)o->value);
            if (!v || !v->name || std::string(v->name).compare(0, 4, "IDB_") != 0) continue;
            UINT16 code = (UINT16)o->value;
            std::string where = std::to_string(code) + " " + v->name + " (option of item " + std::to_string(n->itemId) + ")";
            HBITMAP b = ResLoadBitmap(ctx_, code);
            if (!b) pictures += where + ": no picture\n";
            else DeleteObject(b);
            HBITMAP inEnglish = LoadBitmapW(english, MAKEINTRESOURCEW(code)),
                    inGerman = LoadBitmapW(german, MAKEINTRESOURCEW(code));
            if (inEnglish && !inGerman) pictures += where + ": not in the German library\n";
            if (inEnglish) DeleteObject(inEnglish);
            if (inGerman) DeleteObject(inGerman);
            drawn++;
        }
    }
    EXPECT_GT(drawn, 5) << "the model's pictured options were not found";
    EXPECT_EQ(pictures, "") << "options drawn as pictures whose picture is missing";
    EXPECT_EQ(missing, "") << "strings the driver asks for that a library lacks";
    EXPECT_EQ(stale, "") << "ids listed as empty on purpose that have a text now: take them off the list";
    FreeLibrary(german);
    FreeLibrary(english);
}

namespace {

// The text of a string of a library, in UTF-8 ("" without one).
std::string LibraryText(HMODULE library, UINT id)
{
    WCHAR text[1100] = {0};
    if (ResReadStringTable(library, id, text, 1100) <= 0) return "";
    char utf8[3300];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    return utf8;
}

// The unit a summary label names in brackets at its end ("Printer memory (MB): " names "MB");
// "" when it names none.
std::string LabelUnit(const std::string& label)
{
    size_t close = label.rfind(')'), open = label.rfind('(');
    if (close == std::string::npos || open == std::string::npos || open > close) return "";
    if (label.find_first_not_of(": ", close + 1) != std::string::npos) return "";
    return label.substr(open + 1, close - open - 1);
}

// Whether text holds the unit as a word of its own ("256 MB" holds "MB", "MBit" does not).
bool HoldsUnit(const std::string& text, const std::string& unit)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (unsigned char)c >= 0x80; };
    for (size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at + 1)) {
        size_t end = at + unit.size();
        if ((at == 0 || !letter(text[at - 1])) && (end >= text.size() || !letter(text[end]))) return true;
    }
    return false;
}

}  // namespace

// A label of the settings summary that names the unit of its value ("Size (pt): ") is followed
// by the value without it: no option string of a listed value and no unit text of a number on
// the shipped model carries the unit again ("Printer memory (MB): 256 MB"), in either library.
TEST_F(LanguageLibrariesTest, NoSummaryLabelNamesAUnitItsValueRepeats)
{
    int labelled = 0;
    std::string twice;
    for (const char16_t* file : {u"VX95R1us.DLL", u"VX95R1gm.DLL"}) {
        HMODULE library = LoadLibraryW(file);
        ASSERT_TRUE(library);
        for (const PgSummaryList* l = PgSummaryLists(); l->entries; l++)
            for (INT16 k = 0; k < l->count; k++) {
                const SummaryEntry& e = l->entries[k];
                std::string label = LibraryText(library, e.label), unit = LabelUnit(label);
                const FeatureNode* n = e.valueItem ? DescFindFeatureNode(e.valueItem, ctx_) : NULL;
                if (unit.empty() || !n) continue;
                labelled++;
                std::vector<UINT> shown;
                DescNumericRange range;
                if ((n->type & 0xFF) == DESC_TYPE_PICKONE) {
                    for (const OptionRecord* o = (const OptionRecord*)n->valueRecord; o; o = o->next) {
                        UINT16 code = (UINT16)o->value, through = ItemOptionTextStringId(code);
                        shown.push_back(through ? through : code);
                    }
                } else if (DescGetNodeNumericRange(n, &range) && range.unitTextId) {
                    shown.push_back(range.unitTextId);
                }
                for (UINT id : shown) {
                    std::string text = LibraryText(library, id);
                    if (HoldsUnit(text, unit))
                        twice += std::string(file, file + 12) + " page " + std::to_string(l->pageId) + " label " +
                                 std::to_string(e.label) + " \"" + label + "\" and string " + std::to_string(id) + " \"" +
                                 text + "\"\n";
                }
            }
        FreeLibrary(library);
    }
    EXPECT_GT(labelled, 10) << "few summary labels name a unit: were the lists read?";
    EXPECT_EQ(twice, "") << "summary labels whose value carries their unit again";
}

namespace {

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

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

// Whether each entry of a page's lists shows whole, by "PAGE/CONTROL/ENTRY", with the entry's
// text: the text's extent in the control's font against the room the control gives it. A combo
// box writes its entry in its field: its client less the drop-down button, the sunken edge and
// the text's margin (and the square of the picture that an owner-drawn entry with a picture
// draws before its text). A list box writes its entries across its client (less its scroll bar
// when it shows one) after a margin; a check list after the check box it draws in front; a list
// of pictures only writes none. An owner-drawn list keeps no texts: its entries are the strings
// of their item data, the option codes the driver draws.
struct Entry {
    bool fits;
    std::string text;
    int need, room;
};
void MeasureEntries(DriverContext* ctx, HWND page, UINT16 pageId, std::map<std::string, Entry>* out)
{
    HDC dc = GetDC(page);
    PageRow* row = CtxFindPageById(ctx, pageId);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR cls[32];
        if (GetClassNameW(child, cls, 32) <= 0) continue;
        bool combo = std::u16string(cls) == u"ComboBox";
        if (!combo && std::u16string(cls) != u"ListBox") continue;
        LONG style = GetWindowLongW(child, GWL_STYLE);
        bool ownerDrawn = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                                : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
        bool hasStrings = combo ? (style & CBS_HASSTRINGS) != 0 : (style & LBS_HASSTRINGS) != 0;
        const ControlRow* control = row ? CtxFindControlByWindow(ctx, row, child) : NULL;
        // (The favourites list writes the names its user gave, shortened with an ellipsis.)
        if (control && ((control->flags & CTL_FLAG_PICTURES_ONLY) || control->controlType == CTL_TYPE_PRESET_LIST)) continue;
        RECT client;
        GetClientRect(child, &client);
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(child, WM_GETFONT, 0, 0));
        SIZE line = {0, 0};
        GetTextExtentPoint32W(dc, u"X", 1, &line);
        int room = client.right - client.left;
        if (combo) room -= GetSystemMetrics(SM_CXVSCROLL) + 8;
        else if (control && control->controlType == CTL_TYPE_CHECK_LIST) room -= 2 * line.cy;
        else room -= 4;
        int square = combo ? (int)SendMessageW(child, CB_GETITEMHEIGHT, (WPARAM)-1, 0) : 0;
        LRESULT count = SendMessageW(child, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; i++) {
            WCHAR text[1100] = {0};
            LRESULT code = SendMessageW(child, combo ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)i, 0);
            // The driver's owner-drawn list boxes write the string of the entry's code whatever
            // they keep; the combo boxes write the text they keep, or that string without one.
            bool fromCode = ownerDrawn && !combo;
            LRESULT n = !fromCode && (hasStrings || !ownerDrawn)
                            ? SendMessageW(child, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)i, 0)
                            : 0;
            if (n > 0 && n < 1100) SendMessageW(child, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            if (!text[0] && ownerDrawn && code > 0 && code <= 0xFFFF) ResLoadString(ctx, (UINT)code, text, 1100, TRUE);
            if (!text[0]) continue;
            SIZE ext = {0, 0};
            GetTextExtentPoint32W(dc, text, lstrlenW(text), &ext);
            int left = room;
            if (combo && ownerDrawn && control && code > 0 && code <= 0xFFFF &&
                TblGetControlPictureId(control, (UINT16)code))
                left -= square;
            char utf8[3300];
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
            (*out)[std::to_string(pageId) + "/" + std::to_string(GetDlgCtrlID(child)) + "/" + std::to_string(i)] =
                Entry{ext.cx <= left, utf8, (int)ext.cx, left};
        }
        SelectObject(dc, old);
    }
    ReleaseDC(page, dc);
}

// The entries of the lists of every page and dialog of both sheets, as the English display
// ([0]) and the German one ([1]) show them: each on a context opened anew in its language, so
// that the texts a context keeps (the names of the custom sizes among them) are that language's.
void ShowEntries(UiHostTest* test, std::map<std::string, Entry> shown[2])
{
    const char16_t* codes[2] = {u"us", u"gm"};
    for (int k = 0; k < 2; k++) {
        if (k > 0) {
            CtxDestroy(test->ctx_, CTX_RELEASE_DESTROY);
            test->ctx_ = CtxCreate({.printer = test->printer_, .secondPrinter = test->printer_, .kind = CTX_KIND_UI});
            ASSERT_TRUE(test->ctx_);
        }
        DriverContext* ctx = test->ctx_;
        ASSERT_TRUE(ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, TblLanguageIdOfCode(codes[k]), NULL));
        ResFreeModules(ctx);
        std::vector<UINT16> pages;
        for (INT16 p = 0; p < ctx->pages->count; p++) pages.push_back(ctx->pages->rows[p].pageId);
        for (UINT16 id : pages) {
            if (!test->OpenPage(id, true)) continue;
            MeasureEntries(ctx, test->page_, id, &shown[k]);
            DestroyWindow(test->page_);
            test->page_ = NULL;
        }
        ResFreeModules(ctx);
    }
}

// The entries as ShowEntries measured them, once for the tests that read them (opening every
// page in both languages is most of their time).
const std::map<std::string, Entry>* ShownEntries(UiHostTest* test)
{
    static std::map<std::string, Entry> shown[2];
    static bool measured = false;
    if (!measured) {
        ShowEntries(test, shown);
        measured = !::testing::Test::HasFatalFailure();
    }
    return shown;
}

}  // namespace

// Every entry of every list shows whole, in English and in German: a drop-down list's entry fits
// its field beside the drop-down button, a list box's fits across the box.
TEST_F(LanguageLibrariesTest, EveryListEntryFitsItsControl)
{
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows);
    const std::map<std::string, Entry>* shown = ShownEntries(this);
    ASSERT_FALSE(HasFatalFailure());
    const char* language[2] = {"English", "German"};
    for (int k = 0; k < 2; k++) {
        std::string cut;
        std::set<std::string> controls;
        for (const auto& e : shown[k]) {
            controls.insert(e.first.substr(0, e.first.rfind('/')));
            if (!e.second.fits)
                cut += e.first + " \"" + e.second.text + "\" (" + std::to_string(e.second.need) + " pixels wide, room for " +
                       std::to_string(e.second.room) + ")\n";
        }
        EXPECT_GT(shown[k].size(), 100u) << language[k] << ": the pages listed few entries";
        EXPECT_GT(controls.size(), 50u) << language[k] << ": few lists were measured";
        EXPECT_EQ(cut, "") << language[k] << ": list entries wider than their controls";
    }
}

// The German library keeps the room the English one keeps: an entry of a list that the English
// box shows whole, the German box shows whole too.
TEST_F(LanguageLibrariesTest, GermanListEntriesFitWhereTheEnglishOnesFit)
{
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows);
    const std::map<std::string, Entry>* shown = ShownEntries(this);
    ASSERT_FALSE(HasFatalFailure());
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
