// The chapter dialog through the covers module's callbacks on the default model: the page text
// added by the Add code, the questions before Delete and Delete all, the Delete button's grey
// state, Cancel and OK of the dialog, the history snapshot, the lists' rows and the chapter
// switch's warning.
#include "gdi_log.h"
#include "module_page.h"
#include "features/cover_chapters.h"
#include "modules/mod_cover_dlg.h"
#include "pages/dlg_closing.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "description/desc_parse.h"
#include "description/desc_image_kinds.h"
#include "rules/rule_item_actions.h"
#include "features/options_tables.h"
#include "settings/items/item_blocks.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum { TEXT_EDIT = 2776, LIST = 2800, DELETE_BUTTON = 2802, SWITCH = 2726, CVRMARK_LIST = 2813 };

class CoverDialogTest : public ModulePageTest {
protected:
    void SetUp() override
    {
        ModulePageTest::SetUp();
        if (HasFatalFailure()) return;
        Store(ITEM_wdmChapterMax, 10);
        Store(ITEM_wdmChapterTrayMax, 3);
        Store(ITEM_wdmChapterNum, 0);
        page_ = UsePage(1044, {{TEXT_EDIT, u"Edit", 0, ITEM_wdmChapterPage},
                               {LIST, u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 0},
                               {DELETE_BUTTON, u"Button", 0, 0}});
        ASSERT_TRUE(page_);
        ASSERT_EQ(Dialog(FM_COVERS, page_, LIST, WM_INITDIALOG), 1);
    }
    // Types a page text and presses Add (the description's action code).
    void Add(const char16_t* text, int kind = 0)
    {
        Store(ITEM_wdmChapterKind, kind);
        SetText(ITEM_wdmChapterPage, text);
        CtxQueryFeatureModules(ctx_, 300);
    }
    std::vector<int> Pages()
    {
        std::vector<int> p;
        for (INT32 i = 0; i < PgCoverChapterCount(ctx_); i++) {
            ChapterRecord* r = PgCoverChapterRecord(ctx_, i);
            if (r) p.push_back(r->page);
        }
        return p;
    }
    INT32 Selected() { return (INT32)SendMessageW(Window(page_, LIST), LB_GETCURSEL, 0, 0); }
    PageRow* page_ = nullptr;
};

TEST_F(CoverDialogTest, TheListOpensWithOnePlaceholderRowPerEntryAndThePageTextEmpty)
{
    EXPECT_EQ(SendMessageW(Window(page_, LIST), LB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(Selected(), 0);
    SetText(ITEM_wdmChapterPage, u"4");
    EXPECT_EQ(Dialog(FM_COVERS, page_, TEXT_EDIT, WM_INITDIALOG), 0);
    EXPECT_EQ(Text(ITEM_wdmChapterPage), u"");
    // Another page's controls are not the module's.
    PageRow* other = CtxFindPageById(ctx_, 1001);
    ASSERT_TRUE(other);
    EXPECT_EQ(CtxDispatchDialogMessage(ctx_, other, NULL, WM_INITDIALOG, 0, 0), 0);
}

TEST_F(CoverDialogTest, AddTakesThePageTextOrNamesItsWarning)
{
    struct Case {
        const char16_t* text;
        int kind;
        std::vector<int> pages;
        const char16_t* warning;  // the box shown, or nullptr
        INT32 selected;
    } cases[] = {
        {u"3,1,2", 0, {1, 2, 3}, nullptr, 2}, {u"5-3", 0, {3, 4, 5}, nullptr, 2}, {u"5-3", 3, {3}, nullptr, 0},
        {u"7-", 0, {}, u"#10073", 0},         {u"1,,2", 0, {}, u"#10073", 0},     {u"30001", 0, {}, u"#10073", 0},
        {u"12a", 0, {}, u"#12049", 0},        {u"1-11", 0, {}, u"#10065", 0},     {u"", 0, {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        PgCoverClearChapters(ctx_);
        SendMessageW(Window(page_, LIST), LB_SETCURSEL, 0, 0);
        TakeBoxes();
        Add(c.text, c.kind);
        std::vector<std::u16string> boxes = TakeBoxes();
        std::string name(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(Pages(), c.pages) << name << " kind " << c.kind;
        if (c.warning) {
            ASSERT_EQ(boxes.size(), 1u) << name;
            EXPECT_NE(boxes[0].find(c.warning), std::u16string::npos) << name;
        } else {
            EXPECT_TRUE(boxes.empty()) << name;
        }
        EXPECT_EQ(Selected(), c.selected) << name;
    }
    // The range entry keeps its text.
    PgCoverClearChapters(ctx_);
    Add(u"5-3", 3);
    ASSERT_EQ(Pages(), std::vector<int>{3});
    EXPECT_EQ(std::u16string(PgCoverChapterRecord(ctx_, 0)->range), u"3-5");
}

TEST_F(CoverDialogTest, DeleteAsksFirstAndKeepsTheSelectionOnTheList)
{
    Add(u"1,2,3");
    struct Case {
        INT32 select;
        int answer;
        std::vector<int> pages;
        INT32 selected;
    } cases[] = {
        {1, IDCANCEL, {1, 2, 3}, 1},
        {1, IDOK, {1, 3}, 1},
        {1, IDOK, {1}, 0},  // the last entry went: the row before it is selected
        {0, IDOK, {}, 0},
    };
    for (const Case& c : cases) {
        SendMessageW(Window(page_, LIST), LB_SETCURSEL, (WPARAM)c.select, 0);
        Answer({c.answer});
        CtxQueryFeatureModules(ctx_, 301);
        std::vector<std::u16string> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(u"#10064"), std::u16string::npos);
        EXPECT_EQ(Pages(), c.pages);
        EXPECT_EQ(Selected(), c.selected);
    }
    // Nothing selected, or a row past the entries: no question, nothing deleted.
    Add(u"4");
    SendMessageW(Window(page_, LIST), LB_SETCURSEL, (WPARAM)-1, 0);
    CtxQueryFeatureModules(ctx_, 301);
    SendMessageW(Window(page_, LIST), LB_SETCURSEL, 5, 0);
    CtxQueryFeatureModules(ctx_, 301);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Pages(), std::vector<int>{4});
}

TEST_F(CoverDialogTest, DeleteAllAsksFirst)
{
    Add(u"2,4");
    Answer({IDCANCEL});
    CtxQueryFeatureModules(ctx_, 302);
    EXPECT_EQ(Pages(), (std::vector<int>{2, 4}));
    SendMessageW(Window(page_, LIST), LB_SETCURSEL, 1, 0);
    Answer({IDOK});
    CtxQueryFeatureModules(ctx_, 302);
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(Stored(ITEM_wdmChapterNum), 0);
    EXPECT_EQ(Selected(), 0);
    std::vector<std::u16string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(u"#12001"), std::u16string::npos);
}

TEST_F(CoverDialogTest, TheDeleteButtonIsGreyWithoutASelectedEntry)
{
    Add(u"6");
    ControlRow* button = Control(page_, DELETE_BUTTON);
    struct Case {
        INT32 select;
        UINT64 handled;
    } cases[] = {{0, 0}, {-1, 1}, {3, 1}};
    for (const Case& c : cases) {
        SendMessageW(Window(page_, LIST), LB_SETCURSEL, (WPARAM)c.select, 0);
        button->state = 0;
        ControlStateEvent e = {button, page_, 0};
        CtxBroadcastEvent(ctx_, EVENT_CONTROL_STATE, &e);
        EXPECT_EQ(e.handled, c.handled) << c.select;
        EXPECT_EQ((button->state & CONTROL_STATE_GREY_MASK) >> CONTROL_STATE_GREY_SHIFT, (UINT32)c.handled) << c.select;
    }
}

TEST_F(CoverDialogTest, CancelRestoresTheCountAndTheHistoryTheTable)
{
    Add(u"1,5");
    ASSERT_TRUE(CtxPushDevmodeHistory(ctx_));  // the dialog opens
    ASSERT_EQ(Dialog(FM_COVERS, page_, LIST, WM_INITDIALOG), 1);
    SendMessageW(Window(page_, LIST), LB_SETCURSEL, 0, 0);
    Answer({IDOK});
    CtxQueryFeatureModules(ctx_, 301);
    Add(u"9");
    ASSERT_EQ(Pages(), (std::vector<int>{5, 9}));
    DlgButtonEvent closed = {page_, NULL, IDCANCEL};
    CtxBroadcastEvent(ctx_, 25, &closed);
    ASSERT_TRUE(CtxPopDevmodeHistory(ctx_, TRUE));
    EXPECT_EQ(Stored(ITEM_wdmChapterNum), 2);
    EXPECT_EQ(Pages(), (std::vector<int>{1, 5}));

    // Cancel right after opening restores the count the dialog opened with.
    ASSERT_EQ(Dialog(FM_COVERS, page_, LIST, WM_INITDIALOG), 1);
    Add(u"7");
    CtxBroadcastEvent(ctx_, 25, &closed);
    EXPECT_EQ(Stored(ITEM_wdmChapterNum), 2);
}

TEST_F(CoverDialogTest, OkRecountsTheUsedTrays)
{
    Store(ITEM_wdmChapterTray, 4);
    Add(u"2");
    Store(ITEM_wdmChapterTray, 5);
    Add(u"8");
    for (UINT16 slot : {ITEM_wdmChapterUseTray1, ITEM_wdmChapterUseTray2}) Store(slot, 0);
    Store(ITEM_wdmChapterTrayNum, 0);
    DlgButtonEvent ok = {page_, NULL, IDOK};
    CtxBroadcastEvent(ctx_, 25, &ok);
    EXPECT_EQ(Stored(ITEM_wdmChapterTrayNum), 2);
    EXPECT_EQ(Stored(ITEM_wdmChapterUseTray1), 4);
    EXPECT_EQ(Stored(ITEM_wdmChapterUseTray2), 5);
    // Another page's sub-dialog leaves the chapters alone.
    Store(ITEM_wdmChapterTrayNum, 0);
    PageRow* other = CtxFindPageById(ctx_, 1030);
    DlgButtonEvent elsewhere = {other, NULL, IDOK};
    CtxBroadcastEvent(ctx_, 25, &elsewhere);
    EXPECT_EQ(Stored(ITEM_wdmChapterTrayNum), 0);
}

// The settings' re-validation (event 11) in the property sheets checks each entry's tray and print
// side; "The kind is neither written nor checked": the kind setting's description actions never
// run and an entry keeps even a kind the setting cannot hold. The shipped model's chapter kind (the
// chapter dialog's kind choice) has no actions, so the kind borrows the paper size's node for the
// test, whose actions turn duplex off on A6 paper.
TEST_F(CoverDialogTest, RevalidationNeitherWritesNorChecksTheKind)
{
    Add(u"1,4");
    ASSERT_EQ(Pages(), (std::vector<int>{1, 4}));
    PgCoverChapterRecord(ctx_, 0)->kind = 9;
    Store(ITEM_wdmChapterKind, 2);
    FeatureNode** slot = (FeatureNode**)((BYTE*)&ctx_->image->header + DescImageSlotOffset(ITEM_wdmChapterKind));
    FeatureNode* own = *slot;
    ASSERT_NE(own, nullptr);
    *slot = DescFindFeatureNode(ITEM_dmPaperSize, ctx_);
    Store(ITEM_dmPaperSize, 70);  // A6
    Store(ITEM_vdmFuncSelectDuplex, 1);
    CtxBroadcastEvent(ctx_, 11, NULL);
    const LONG_PTR duplex = Stored(ITEM_vdmFuncSelectDuplex);
    ItemRunActions(ctx_, ITEM_wdmChapterKind);
    const LONG_PTR byTheActions = Stored(ITEM_vdmFuncSelectDuplex);
    *slot = own;
    ASSERT_EQ(byTheActions, 0) << "the borrowed actions turn duplex off";
    EXPECT_EQ(duplex, 1);
    EXPECT_EQ(PgCoverChapterRecord(ctx_, 0)->kind, 9);
    EXPECT_EQ(Stored(ITEM_wdmChapterKind), 2);
}

TEST_F(CoverDialogTest, ARowShowsItsNumberPageKindTrayAndPrint)
{
    strings_ = {{906, u"Copy"}, {13535, u"Range"}, {909, u"Simplex"}, {915, u"Off"}};
    Store(ITEM_wdmChapterPrint, 1);
    Add(u"4-6", 3);
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 320, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    struct Case {
        UINT row;
        std::vector<const char*> shown, absent;
    } cases[] = {
        {0, {"'1'", "'4-6'", "'Range'", "'Simplex'"}, {}},
        {1, {"'2'"}, {"'Range'", "'Simplex'"}},  // a row without an entry shows its number only
    };
    for (const Case& c : cases) {
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = LIST;
        item.itemID = c.row;
        item.itemAction = ODA_DRAWENTIRE;
        item.hDC = dc;
        item.rcItem = {0, 0, 320, 20};
        UINT first = PlatGdiGetOpCount();
        EXPECT_EQ(Dialog(FM_COVERS, page_, LIST, WM_DRAWITEM, LIST, (LPARAM)&item), 1);
        std::string log = GdiOpLogSince(first);
        for (const char* s : c.shown) EXPECT_NE(log.find(s), std::string::npos) << c.row << " " << s << "\n" << log;
        for (const char* s : c.absent) EXPECT_EQ(log.find(s), std::string::npos) << c.row << " " << s;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(CoverDialogTest, SwitchingChaptersOnWarnsOfAnEntryOnTheMainSource)
{
    PageRow* cvrmark = UsePage(1042, {{SWITCH, u"Button", BS_AUTOCHECKBOX, ITEM_vdmFuncSelectChapter}});
    ASSERT_TRUE(cvrmark);
    Store(ITEM_wdmChapterTray, 4);
    Add(u"3");
    struct Case {
        BOOL checked;
        LONG_PTR setting, source;
        bool warns;
    } cases[] = {
        {TRUE, 0, 4, true}, {TRUE, 0, 7, false}, {TRUE, 0, 5, false}, {TRUE, 1, 4, false}, {FALSE, 0, 4, false},
    };
    for (const Case& c : cases) {
        SendMessageW(Window(cvrmark, SWITCH), BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        Store(ITEM_vdmFuncSelectChapter, c.setting);
        Store(ITEM_dmDefaultSource, c.source);
        TakeBoxes();
        EXPECT_EQ(Dialog(FM_COVERS, cvrmark, SWITCH, WM_COMMAND, MAKEWPARAM(SWITCH, BN_CLICKED)), 0);
        std::vector<std::u16string> boxes = TakeBoxes();
        EXPECT_EQ(boxes.size(), c.warns ? 1u : 0u) << c.source;
        if (c.warns && !boxes.empty()) { EXPECT_NE(boxes[0].find(u"#10074"), std::u16string::npos); }
    }
}

// The tray choices of the inserted sheets and of the chapter dialog list the options the rules
// leave selectable, in the description's order, each with its option code as item data; "when
// the function bit is set in vdmBidiFunc and the option's stored value equals the default,
// append "   " (three spaces) and the mark string".
class TrayChoiceTest : public ModulePageTest {
protected:
    // The page with one combo box in place of its controls, bound like the page's own control,
    // or (where the model binds the control to nothing) to the given setting with the trays of
    // the paper source.
    ControlRow* UseCombo(UINT16 pageId, UINT16 controlId, UINT16 fallbackItem = 0)
    {
        PageRow* own = CtxFindPageById(ctx_, pageId);
        if (!own) return nullptr;
        ControlRow* original = Control(own, controlId);
        if (!original) return nullptr;
        ItemDescriptor* item = ItemFindBySymbolCode(ctx_, original->symbolId);
        FeatureNode* node = ItemGetFeatureNode(ctx_, original->symbolId);
        if ((!item || !node) && fallbackItem) {
            item = ItemFindById(ctx_, fallbackItem);
            node = ItemGetFeatureNode(ctx_, (UINT16)ItemFindById(ctx_, ITEM_dmDefaultSource)->symbolId);
        }
        if (!item || !node) return nullptr;
        page_ = UsePage(pageId, {{controlId, u"ComboBox", CBS_DROPDOWNLIST, 0, 200}});
        ControlRow* c = page_ ? Control(page_, controlId) : nullptr;
        if (c) {
            c->item = item;
            c->node = node;
        }
        return c;
    }
    // The options the rules leave selectable, in node order.
    std::vector<UINT16> Selectable(ControlRow* c)
    {
        std::vector<UINT16> out;
        for (const void* e = c->node ? DescNodeValue(c->node) : NULL; e; e = ItemGetNodeValueRecord(c->node, e)) {
            UINT16 option = ItemGetNodeValue(c->node, e);
            if (!RuleIsOptionDisabled(c->node, option, ctx_)) out.push_back(option);
        }
        return out;
    }
    std::vector<std::u16string> Entries(ControlRow* c, std::vector<LONG_PTR>* data = nullptr)
    {
        std::vector<std::u16string> out;
        INT32 n = (INT32)SendMessageW(c->window, CB_GETCOUNT, 0, 0);
        for (INT32 i = 0; i < n; i++) {
            WCHAR buf[256];
            SendMessageW(c->window, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
            out.push_back(buf);
            if (data) data->push_back((LONG_PTR)SendMessageW(c->window, CB_GETITEMDATA, (WPARAM)i, 0));
        }
        return out;
    }
    static std::u16string Id(UINT id)
    {
        std::string n = "#" + std::to_string(id);
        return std::u16string(n.begin(), n.end());
    }
    LONG_PTR StoredOf(ControlRow* c, UINT16 option) { return ItemOptionToStoredValue(ctx_, c->item, option); }
    PageRow* page_ = nullptr;
};

TEST_F(TrayChoiceTest, TheCoverTrayChoiceMarksThePrintersDefaultTrayOnlyWhenThePrinterToldIt)
{
    ControlRow* c = UseCombo(1030, 2440);
    ASSERT_TRUE(c);
    std::vector<UINT16> options = Selectable(c);
    ASSERT_GE(options.size(), 2u);
    Store(ITEM_vdmCoverDefTray, StoredOf(c, options[1]));
    ItemSetOptionValue(ctx_, c->item, options[0]);
    for (BYTE function : {0x00, 0x01, 0xFE}) {
        Store(ITEM_vdmBidiFunc, function);
        ASSERT_EQ(Dialog(FM_COVERS, page_, 2440, WM_INITDIALOG), 1);
        std::vector<LONG_PTR> data;
        std::vector<std::u16string> shown = Entries(c, &data);
        ASSERT_EQ(shown.size(), options.size()) << (int)function;  // filled afresh each time
        for (size_t i = 0; i < options.size(); i++) {
            std::u16string expect = Id(options[i]);
            if (i == 1 && (function & 0x01)) expect += u"   " + Id(916);
            EXPECT_EQ(shown[i], expect) << (int)function << " " << i;
            EXPECT_EQ(data[i], (LONG_PTR)options[i]);
        }
        EXPECT_EQ(SendMessageW(c->window, CB_GETCURSEL, 0, 0), 0);  // the current value
    }
}

TEST_F(TrayChoiceTest, TheChapterTrayChoiceMarksUpToThreeDefaultOrSeparatorTrays)
{
    // The shipped model binds the chapter tray choice to no setting of its own.
    ControlRow* c = UseCombo(1044, 2771, ITEM_wdmChapterTray);
    ASSERT_TRUE(c);
    std::vector<UINT16> options = Selectable(c);
    // The first three trays and their slots of the tray key table (two may share one).
    ASSERT_GE(options.size(), 3u);
    std::vector<UINT16> trays(options.begin(), options.begin() + 3);
    std::vector<INT32> slots;
    for (UINT16 o : trays) slots.push_back(OptTrayIndexOfKey(o));
    auto Mark = [&](UINT16 option) {
        std::vector<std::u16string> shown = Entries(c);
        for (size_t i = 0; i < options.size() && i < shown.size(); i++)
            if (options[i] == option) return shown[i].substr(Id(option).size());
        return std::u16string(u"<missing>");
    };
    const UINT16 kMasks[3] = {ITEM_vdmTrayChapterSep1, ITEM_vdmTrayChapterSep2, ITEM_vdmTrayChapterSep3};
    Store(ITEM_vdmChapterDefTray1, StoredOf(c, trays[0]));
    Store(ITEM_vdmChapterDefTray2, StoredOf(c, trays[1]));
    Store(ITEM_vdmChapterDefTray3, StoredOf(c, trays[2]));
    struct Case {
        LONG_PTR trayMax;
        BYTE function;
        int mask, tray;            // separator mask 1-3 holding the slot of that tray (0: none)
        const char16_t* marks[3];  // after the option's own text
    } cases[] = {
        {3, 0x1C, 0, 0, {u"   #912", u"   #913", u"   #914"}},
        {3, 0x04, 0, 0, {u"   #912", u"", u""}},                // only the defaults the printer told
        {1, 0x1C, 0, 0, {u"   #912", u"", u""}},                // "default 2 ... when m is at least 2"
        {0, 0x1C, 3, 2, {u"", u"", u"   #914"}},                // a separator tray is marked whatever m is
        {3, 0x1C, 1, 1, {u"   #912", u"   #912", u"   #914"}},  // mask 1 comes before default 2
    };
    for (const Case& k : cases) {
        Store(ITEM_wdmChapterTrayMax, k.trayMax);
        Store(ITEM_vdmBidiFunc, k.function);
        for (int m = 0; m < 3; m++) Store(kMasks[m], m + 1 == k.mask ? (LONG_PTR)(1u << slots[k.tray]) : 0);
        ASSERT_EQ(Dialog(FM_COVERS, page_, 2771, WM_INITDIALOG), 1);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Mark(trays[i]), k.marks[i]) << "max " << k.trayMax << " function " << (int)k.function << " tray " << i;
    }
}

}  // namespace
