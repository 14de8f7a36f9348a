// The list and combo control types: the entries the option walk offers, the entry that follows
// the setting (16-bit items in combo boxes, the written rule of the owner-drawn combo box), the
// greyed choice, the check list's toggles and the preset list's length.
#include "controls/ctl_lists.h"
#include "controls/ctl_types.h"
#include "ctl_list_fixture.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "storage/storage_quality.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"
#include "pages/dlg_draw.h"
#include "settings/context/context_event_ids.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vplxui.h>

namespace {

const UINT16 kCombo = 2007;  // an owner-drawn combo box of the page

// An owner-drawn control of the page and the handler that draws its entries.
struct DrawnControl {
    ControlRow* row;
    UINT type;
    CtlMessageFn draw;
};

class CtlListsTest : public CtlListTest {
protected:
    // The owner-drawn combo box and the picture list on one setting, set up with `state`:
    // both draw their entries through the same rules. Empty rows when either is missing.
    std::vector<DrawnControl> OwnerDrawnPair(ItemDescriptor* item, TestListNode& node, UINT32 state = 0)
    {
        ControlRow* combo = Row(kCombo, u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, item,
                                &node.node);
        ControlRow* list = Row(kCombo, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED, item, &node.node);
        if (!combo || !list) return {};
        combo->state = list->state = state;
        CtlInitCombo(ctx_, page_, combo);
        CtlInitPictureList(ctx_, page_, list);
        return {{combo, ODT_COMBOBOX, CtlDrawComboItem}, {list, ODT_LISTBOX, CtlDrawPictureListItem}};
    }
};

TEST_F(CtlListsTest, EntriesAreTheOfferedOptionsUpToCodeZero)
{
    struct Case {
        const char* name;
        std::vector<UINT16> codes, disabled;
        std::vector<LONG_PTR> entries;
    } cases[] = {
        {"all options", {101, 102, 103}, {}, {101, 102, 103}},
        {"code 0 ends the list", {101, 0, 103}, {}, {101}},
        {"code 0 first", {0, 102}, {}, {}},
        {"disabled options left out", {101, 102, 103}, {102}, {101, 103}},
        {"every option disabled", {101, 102}, {101, 102}, {}},
    };
    ItemDescriptor* item = ItemOfType(ITYPE_U16);
    ASSERT_TRUE(item);
    for (const Case& c : cases) {
        TestListNode node(c.codes, c.disabled);
        ControlRow* combo = Row(kCombo, u"ComboBox", CBS_DROPDOWNLIST, item, &node.node);
        ControlRow* list = Row(kCombo, u"ListBox", LBS_NOTIFY, item, &node.node);
        ControlRow* pictures = Row(kCombo, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED, item, &node.node);
        ASSERT_TRUE(combo && list && pictures);
        // What a list held before is replaced.
        SendMessageW(combo->window, CB_ADDSTRING, 0, (LPARAM)u"old");
        SendMessageW(list->window, LB_ADDSTRING, 0, (LPARAM)u"old");
        EXPECT_EQ(CtlInitCombo(ctx_, page_, combo), 0);
        EXPECT_EQ(CtlInitList(ctx_, page_, list), 0);
        EXPECT_EQ(CtlInitPictureList(ctx_, page_, pictures), 0);
        EXPECT_EQ(Data(combo->window, true), c.entries) << c.name;
        EXPECT_EQ(Data(list->window, false), c.entries) << c.name;
        EXPECT_EQ(Data(pictures->window, false), c.entries) << c.name;
        // Texts are the strings of the codes.
        for (size_t i = 0; i < c.entries.size(); i++) {
            WCHAR text[32] = {};
            SendMessageW(combo->window, CB_GETLBTEXT, i, (LPARAM)text);
            std::string want = "S" + std::to_string(c.entries[i]);
            EXPECT_EQ(std::u16string(text), std::u16string(want.begin(), want.end())) << c.name;
        }
    }
    // Without a node the list is emptied; without an item nothing is touched.
    ControlRow* bare = Row(kCombo, u"ListBox", LBS_NOTIFY, item, nullptr);
    SendMessageW(bare->window, LB_ADDSTRING, 0, (LPARAM)u"old");
    CtlInitList(ctx_, page_, bare);
    EXPECT_EQ(SendMessageW(bare->window, LB_GETCOUNT, 0, 0), 0);
    TestListNode node({101});
    ControlRow* noItem = Row(kCombo, u"ListBox", LBS_NOTIFY, item, &node.node);
    noItem->item = nullptr;
    SendMessageW(noItem->window, LB_ADDSTRING, 0, (LPARAM)u"old");
    CtlInitList(ctx_, page_, noItem);
    EXPECT_EQ(SendMessageW(noItem->window, LB_GETCOUNT, 0, 0), 1);
}

// Which entry the refresh selects: combo boxes of 16-bit items compare the low 16 bits, list
// boxes the whole value; type 43 and the lists clear a selection that has no entry, type 48
// leaves it, and selects only once the item was written.
TEST_F(CtlListsTest, SelectionFollowsTheValue)
{
    ItemDescriptor* s16 = ItemOfType(ITYPE_S16);
    ItemDescriptor* s32 = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(s16 && s32);
    TestListNode node({101, 0xFFFE, 103});
    enum Kind { COMBO43, COMBO48, LIST };
    struct Case {
        const char* name;
        Kind kind;
        ItemDescriptor* item;
        LONG_PTR value;
        bool written;
        int before, after;
    } cases[] = {
        {"combo selects the value", COMBO43, s32, 103, true, 0, 2},
        {"combo, 16-bit item with high bits", COMBO43, s16, -2, true, 0, 1},
        {"combo, 32-bit item compares all bits", COMBO43, s32, -2, true, 0, -1},
        {"combo, no entry clears", COMBO43, s32, 555, true, 1, -1},
        {"written combo selects", COMBO48, s32, 103, true, 0, 2},
        {"written combo, 16-bit item", COMBO48, s16, -2, true, 0, 1},
        {"written combo, no entry keeps", COMBO48, s32, 555, true, 1, 1},
        {"unwritten combo keeps", COMBO48, s32, 103, false, 0, 0},
        {"list selects", LIST, s32, 101, true, 2, 0},
        {"list, 16-bit item compares all bits", LIST, s16, -2, true, 0, -1},
        {"list, no entry clears", LIST, s32, 555, true, 1, -1},
    };
    for (const Case& c : cases) {
        bool combo = c.kind != LIST;
        ControlRow* row = Row(kCombo, combo ? u"ComboBox" : u"ListBox", combo ? CBS_DROPDOWNLIST : LBS_NOTIFY, c.item,
                              &node.node);
        ASSERT_TRUE(row);
        ASSERT_TRUE(ItemSetOptionValue(ctx_, c.item, c.value));
        if (combo) {
            for (UINT16 code : {101, 0xFFFE, 103}) {
                LRESULT at = SendMessageW(row->window, CB_ADDSTRING, 0, (LPARAM)u"x");
                SendMessageW(row->window, CB_SETITEMDATA, at, code);
            }
        } else {
            CtlInitList(ctx_, page_, row);
        }
        SendMessageW(row->window, combo ? CB_SETCURSEL : LB_SETCURSEL, c.before, 0);
        if (!c.written) c.item->stateBits &= ~ITEM_STATE_WRITTEN_MASK;
        if (c.kind == COMBO43) CtlRefreshCombo(ctx_, page_, row);
        else if (c.kind == COMBO48) CtlRefreshWrittenCombo(ctx_, page_, row);
        else CtlRefreshList(ctx_, page_, row);
        EXPECT_EQ(SendMessageW(row->window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), c.after) << c.name;
    }
}

// Choosing an option the rules grey, on a control with the information block: the message in
// an information box, the old entry selected again, nothing stored. Without the block's flag
// or the message the choice is an ordinary one.
TEST_F(CtlListsTest, GreyedChoiceShowsTheInformationAndKeepsTheValue)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({101, 102, 103}, {}, {102});
    strings_[24001] = u"Not with this finisher.";
    struct Case {
        const char* name;
        bool combo;
        INT32 flag;
        UINT16 message;
        bool shown;
    } cases[] = {
        {"combo", true, 1, 24001, true},
        {"list", false, 1, 24001, true},
        {"combo, flag not set", true, 0, 24001, false},
        {"list, no message", false, 1, 0, false},
    };
    for (const Case& c : cases) {
        PlatUiClearRecords();
        ControlRow* row = Row(kCombo, c.combo ? u"ComboBox" : u"ListBox", c.combo ? CBS_DROPDOWNLIST : LBS_NOTIFY, item,
                              &node.node);
        ASSERT_TRUE(row);
        BYTE block[12] = {4, 0, 0, 0};
        memcpy(block + 4, &c.flag, 4);
        UINT16 picture = 7005;
        memcpy(block + 8, &picture, 2);
        row->extra = block;
        row->messageStringId = c.message;
        ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 101));
        if (c.combo) CtlInitCombo(ctx_, page_, row);
        else CtlInitPictureList(ctx_, page_, row);
        SendMessageW(row->window, c.combo ? CB_SETCURSEL : LB_SETCURSEL, 1, 0);
        WPARAM w = MAKEWPARAM(kCombo, c.combo ? CBN_SELCHANGE : LBN_SELCHANGE);
        INT32 handled = c.combo ? CtlComboCommand(ctx_, page_, row, w, (LPARAM)row->window)
                                : CtlListCommand(ctx_, page_, row, w, (LPARAM)row->window);
        EXPECT_EQ(handled, 1) << c.name;
        ASSERT_EQ(PlatUiGetMessageBoxCount(), c.shown ? 1u : 0u) << c.name;
        if (c.shown) {
            PLAT_UI_MSGBOX box;
            ASSERT_TRUE(PlatUiGetMessageBox(0, &box));
            EXPECT_EQ(std::u16string(box.text), u"Not with this finisher.");
            EXPECT_EQ(std::u16string(box.caption), u"Information");
            EXPECT_EQ(box.flags & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
            EXPECT_EQ(ItemGetOptionValue(ctx_, item), 101) << c.name;
            EXPECT_EQ(SendMessageW(row->window, c.combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), 0) << c.name;
        } else {
            EXPECT_EQ(ItemGetOptionValue(ctx_, item), 102) << c.name;
        }
    }
}

// A change that took effect is announced to the feature modules; choosing the value again is not.
TEST_F(CtlListsTest, ComboChangeIsAnnouncedOnce)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({101, 102});
    ControlRow* combo = Row(kCombo, u"ComboBox", CBS_DROPDOWNLIST, item, &node.node);
    ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 101));
    CtlInitCombo(ctx_, page_, combo);
    struct Case {
        int entry;
        LONG_PTR value;
        size_t announced;
    } cases[] = {{1, 102, 1}, {1, 102, 0}, {0, 101, 1}};
    for (const Case& c : cases) {
        RecordModuleEvents();
        SendMessageW(combo->window, CB_SETCURSEL, c.entry, 0);
        EXPECT_EQ(CtlComboCommand(ctx_, page_, combo, MAKEWPARAM(kCombo, CBN_SELCHANGE), 0), 1);
        EXPECT_EQ(ItemGetOptionValue(ctx_, item), c.value);
        EXPECT_EQ((size_t)std::count(events_.begin(), events_.end(), (UINT)EVENT_CONTROL_CHANGED), c.announced)
            << "entry " << c.entry;
    }
}

TEST_F(CtlListsTest, CommandsTheHandlersDoNotTake)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({101, 102});
    ControlRow* combo = Row(kCombo, u"ComboBox", CBS_DROPDOWNLIST, item, &node.node);
    ControlRow* list = Row(kCombo, u"ListBox", LBS_NOTIFY, item, &node.node);
    ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 101));
    CtlInitCombo(ctx_, page_, combo);
    CtlInitList(ctx_, page_, list);
    // No selection.
    SendMessageW(combo->window, CB_SETCURSEL, (WPARAM)-1, 0);
    SendMessageW(list->window, LB_SETCURSEL, (WPARAM)-1, 0);
    EXPECT_EQ(CtlComboCommand(ctx_, page_, combo, MAKEWPARAM(kCombo, CBN_SELCHANGE), 0), 0);
    EXPECT_EQ(CtlListCommand(ctx_, page_, list, MAKEWPARAM(kCombo, LBN_SELCHANGE), 0), 0);
    // Other notifications.
    SendMessageW(combo->window, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(CtlComboCommand(ctx_, page_, combo, MAKEWPARAM(kCombo, CBN_DROPDOWN), 0), 0);
    // The list's value chosen again.
    SendMessageW(list->window, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(CtlListCommand(ctx_, page_, list, MAKEWPARAM(kCombo, LBN_SELCHANGE), 0), 0);
    // A combo box on a page that is not the current page.
    ctx_->currentPageId = 1002;
    EXPECT_EQ(CtlComboCommand(ctx_, page_, combo, MAKEWPARAM(kCombo, CBN_SELCHANGE), 0), 0);
    EXPECT_EQ(ItemGetOptionValue(ctx_, item), 101);
}

// The check list: a space or a click toggles the item of the selected entry unless the list is
// greyed or has no selection; the sheet hears of it every time.
TEST_F(CtlListsTest, CheckListTogglesTheSelectedEntrysItem)
{
    TestListNode node({101, 102, 103});
    UINT16 ids[] = {ITEM_vdmHiddenFunc1, ITEM_vdmHiddenFunc2, 0};
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        int selection;
        bool greyed;
        LONG_PTR first, second;
    } cases[] = {
        {"space on entry 1", WM_CHAR, ' ', 1, false, 0, 1}, {"click on entry 0", WM_LBUTTONUP, 0, 0, false, 1, 0},
        {"other key", WM_CHAR, 'a', 1, false, 0, 0},        {"greyed list", WM_CHAR, ' ', 1, true, 0, 0},
        {"no selection", WM_LBUTTONUP, 0, -1, false, 0, 0}, {"entry past the item ids", WM_CHAR, ' ', 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        ControlRow* row = Row(kCombo, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED, ItemOfType(ITYPE_S32), &node.node);
        ASSERT_TRUE(row);
        row->extra = ids;
        row->state = c.greyed ? 0x4 : 0;
        ItemSetOptionValueById(ctx_, ids[0], 0, NULL);
        ItemSetOptionValueById(ctx_, ids[1], 0, NULL);
        CtlInitPictureList(ctx_, page_, row);
        SendMessageW(row->window, LB_SETCURSEL, (WPARAM)c.selection, 0);
        int changes = sheetChanges_;
        EXPECT_EQ(CtlCheckListMessage(ctx_, page_, row, c.message, c.key, 0), 0) << c.name;
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ids[0], NULL), c.first) << c.name;
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ids[1], NULL), c.second) << c.name;
        EXPECT_EQ(sheetChanges_ - changes, c.message == WM_CHAR && c.key != ' ' ? 0 : 1) << c.name;
    }
}

// The hidden-function page's own check list: its row lists the hidden functions in turn, its
// window is an owner-drawn list box of the page, and a toggle there reaches the entry's item.
class CtlHiddenFunctionListTest : public CtlListTest {
public:
    CtlHiddenFunctionListTest() { pageId_ = 1065; }
};

TEST_F(CtlHiddenFunctionListTest, PageCheckListTogglesItsHiddenFunctions)
{
    ControlRow* real = CtxFindControlByItem(ctx_, page_, 2817);
    ASSERT_TRUE(real && real->window);
    EXPECT_EQ(real->controlType, 49);
    const UINT16* ids = (const UINT16*)real->extra;
    ASSERT_TRUE(ids);
    size_t n = 0;
    while (n < 200 && ids[n]) n++;
    ASSERT_EQ(n, 96u);
    EXPECT_EQ(ids[0], ITEM_vdmHiddenFunc0);
    EXPECT_EQ(ids[31], ITEM_vdmHiddenFunc31);
    EXPECT_EQ(ids[95], ITEM_vdmHiddenDstResolutionBoth);
    WCHAR cls[16] = {0};
    GetClassNameW(real->window, cls, 16);
    EXPECT_EQ(std::u16string((const char16_t*)cls), u"ListBox");
    EXPECT_TRUE(GetWindowLongW(real->window, GWL_STYLE) & LBS_OWNERDRAWFIXED);

    TestListNode node({101, 102, 103, 104});
    ControlRow* row = Row(2817, NULL, 0, NULL, &node.node);
    ASSERT_TRUE(row);
    row->extra = real->extra;
    CtlInitPictureList(ctx_, page_, row);
    ASSERT_EQ(SendMessageW(row->window, LB_GETCOUNT, 0, 0), 4);
    struct Case {
        int entry;
        UINT16 item;
    } cases[] = {{0, ITEM_vdmHiddenFunc0}, {3, ITEM_vdmHiddenFunc3}};
    for (const Case& c : cases) {
        ItemSetOptionValueById(ctx_, c.item, 0, NULL);
        SendMessageW(row->window, LB_SETCURSEL, (WPARAM)c.entry, 0);
        CtlCheckListMessage(ctx_, page_, row, WM_CHAR, ' ', 0);
        EXPECT_EQ(ItemGetOptionValueById(ctx_, c.item, NULL), 1) << c.entry;
        CtlCheckListMessage(ctx_, page_, row, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(ItemGetOptionValueById(ctx_, c.item, NULL), 0) << c.entry;
    }
}

// The preset page's own combo rows carry the information block: with the control's message, a
// greyed choice on source tray 2007 is turned down without a block of the test's making, and a
// combo without the block (paper size 2017) takes the same choice.
TEST_F(CtlListsTest, PresetCombosCarryTheirGreyedInformation)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({101, 102, 103}, {}, {102});
    strings_[24001] = u"Not with this finisher.";
    for (UINT16 id : {2007, 2017}) {
        SCOPED_TRACE(id);
        PlatUiClearRecords();
        ControlRow* row = Row(id, u"ComboBox", CBS_DROPDOWNLIST, item, &node.node);
        ASSERT_TRUE(row);
        row->extra = CtxFindControlByItem(ctx_, page_, id)->extra;  // the page's own block (Row leaves none)
        CtlGreyedInfo info = {};
        ASSERT_EQ(CtlGetGreyedInfo(row, &info), id == 2007);
        row->messageStringId = 24001;
        ASSERT_TRUE(ItemSetOptionValue(ctx_, item, 101));
        CtlInitCombo(ctx_, page_, row);
        SendMessageW(row->window, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(CtlComboCommand(ctx_, page_, row, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)row->window), 1);
        EXPECT_EQ(PlatUiGetMessageBoxCount(), id == 2007 ? 1u : 0u);
        EXPECT_EQ(ItemGetOptionValue(ctx_, item), id == 2007 ? 101 : 102);
    }
}

// The colour of a list's background: button face while greyed, else white; only for its own list.
TEST_F(CtlListsTest, ListBackgroundByGreyState)
{
    TestListNode node({101});
    ControlRow* row = Row(kCombo, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED, ItemOfType(ITYPE_S32), &node.node);
    ASSERT_TRUE(row);
    for (UINT32 state : {0u, 0x4u, 0x8u}) {
        row->state = state;
        for (auto handler : {CtlDrawPictureListItem, CtlCheckListMessage}) {
            SetWindowLongPtrW(pageWindow_, DWLP_MSGRESULT, 0);
            EXPECT_EQ(handler(ctx_, page_, row, WM_CTLCOLORLISTBOX, 0, (LPARAM)row->window), 1);
            HBRUSH want = state ? GetSysColorBrush(COLOR_BTNFACE) : (HBRUSH)GetStockObject(WHITE_BRUSH);
            EXPECT_EQ((HBRUSH)GetWindowLongPtrW(pageWindow_, DWLP_MSGRESULT), want) << state;
            EXPECT_EQ(handler(ctx_, page_, row, WM_CTLCOLORLISTBOX, 0, (LPARAM)pageWindow_), 0);
        }
    }
}

// The preset list offers at most as many entries as the user's preset list holds.
TEST_F(CtlListsTest, PresetListIsAsLongAsTheUsersList)
{
    std::vector<UINT16> codes;
    for (UINT16 i = 0; i < 16; i++) codes.push_back((UINT16)(119 + i));
    TestListNode node(codes);
    struct Case {
        const char16_t* count;
        size_t entries;
    } cases[] = {{u"0", 0}, {u"3", 3}, {u"16", 16}, {u"40", 16}};
    for (const Case& c : cases) {
        ASSERT_TRUE(IniWriteString(UsetGetListSection(ctx_), u"Count", c.count, LocGetUserIniPath(ctx_)));
        ControlRow* row = Row(2001, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, NULL, &node.node);
        ASSERT_TRUE(row);
        EXPECT_EQ(CtlInitPresetList(ctx_, page_, row), 0);
        EXPECT_EQ(Data(row->window, false).size(), c.entries) << "count " << c.entries;
    }
}

}  // namespace

namespace {

// A 32-bit memory DC of w x h pixels for owner drawing.
struct TestCanvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    TestCanvas(int w, int h)
    {
        dc = CreateCompatibleDC(NULL);
        bitmap = CreateBitmap(w, h, 1, 32, NULL);
        old = SelectObject(dc, bitmap);
    }
    ~TestCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

DRAWITEMSTRUCT DrawOf(UINT type, UINT16 id, HWND window, UINT index, UINT action, UINT state, HDC dc, ULONG_PTR data)
{
    DRAWITEMSTRUCT d = {};
    d.CtlType = type;
    d.CtlID = id;
    d.itemID = index;
    d.itemAction = action;
    d.itemState = state;
    d.hwndItem = window;
    d.hDC = dc;
    d.rcItem = {0, 0, 120, 16};
    d.itemData = data;
    return d;
}

// The background of a drawn entry: button face on a greyed control, the highlight for the
// selected entry, the window colour otherwise; only whole-entry and selection draws are done.
TEST_F(CtlListsTest, DrawnEntriesTakeTheirBackgroundFromGreyAndSelection)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({101, 102});
    struct Case {
        const char* name;
        UINT32 state;
        UINT itemState, action;
        INT32 result;
        int colour;  // system colour index, -1: nothing drawn
    } cases[] = {
        {"plain", 0, 0, ODA_DRAWENTIRE, 1, COLOR_WINDOW},
        {"selected", 0, ODS_SELECTED, ODA_SELECT, 1, COLOR_HIGHLIGHT},
        {"greyed control", 0x4, ODS_SELECTED, ODA_DRAWENTIRE, 1, COLOR_BTNFACE},
        {"focus only", 0, 0, ODA_FOCUS, 0, -1},
    };
    for (const Case& c : cases) {
        std::vector<DrawnControl> controls = OwnerDrawnPair(item, node, c.state);
        ASSERT_EQ(controls.size(), 2u);
        for (auto& k : controls) {
            TestCanvas canvas(120, 16);
            RECT all = {0, 0, 120, 16};
            DlgFillRectSolid(canvas.dc, &all, RGB(1, 2, 3));
            DRAWITEMSTRUCT d = DrawOf(k.type, kCombo, k.row->window, 1, c.action, c.itemState, canvas.dc, 102);
            EXPECT_EQ(k.draw(ctx_, page_, k.row, WM_DRAWITEM, kCombo, (LPARAM)&d), c.result) << c.name;
            COLORREF want = c.colour < 0 ? RGB(1, 2, 3) : GetSysColor(c.colour);
            EXPECT_EQ(GetPixel(canvas.dc, 118, 1), want) << c.name << " type " << k.type;
            // Another control's entry is not drawn.
            DRAWITEMSTRUCT other = DrawOf(k.type, kCombo + 1, k.row->window, 1, ODA_DRAWENTIRE, 0, canvas.dc, 102);
            EXPECT_EQ(k.draw(ctx_, page_, k.row, WM_DRAWITEM, kCombo + 1, (LPARAM)&other), 0);
        }
    }
}

// A list of pictures only shows each entry's picture centred on the entry's background, the
// selected entry's as well as the others' (the saved quality settings' icons, 32 x 32: the
// sheet's white at the centre, its black frame on the left).
TEST_F(CtlListsTest, PictureEntriesShowTheirPictureSelectedOrNot)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({6137, 6138});
    ControlRow* pictures = Row(kCombo, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED, item, &node.node);
    ASSERT_TRUE(pictures);
    pictures->flags |= CTL_FLAG_PICTURES_ONLY;
    CtlInitPictureList(ctx_, page_, pictures);
    for (UINT state : {0u, (UINT)ODS_SELECTED}) {
        TestCanvas canvas(60, 36);
        DRAWITEMSTRUCT d = DrawOf(ODT_LISTBOX, kCombo, pictures->window, 0, state ? ODA_SELECT : ODA_DRAWENTIRE, state,
                                  canvas.dc, 6137);
        d.rcItem = {0, 0, 60, 36};
        EXPECT_EQ(CtlDrawPictureListItem(ctx_, page_, pictures, WM_DRAWITEM, kCombo, (LPARAM)&d), 1);
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), GetSysColor(state ? COLOR_HIGHLIGHT : COLOR_WINDOW)) << state;
        EXPECT_EQ(GetPixel(canvas.dc, 30, 18), RGB(255, 255, 255)) << state;  // the sheet
        EXPECT_EQ(GetPixel(canvas.dc, 21, 18), RGB(0, 0, 0)) << state;        // its frame
    }
}

// A picture-list entry that is no picture (the control lacks the pictures-only flag) shows its
// option's text in the colour of its state; an option without a string stays a plain entry,
// and a pictures-only entry shows no text.
TEST_F(CtlListsTest, PictureListEntriesThatAreNoPicturesShowTheirText)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({101, 102});
    strings_[101] = u"";
    strings_[102] = u"Top right";
    struct Case {
        const char* name;
        UINT16 code;
        UINT32 flags, state;
        UINT itemState;
        int text;  // system colour of the text, -1: no text drawn
    } cases[] = {
        {"plain", 102, 0, 0, 0, COLOR_WINDOWTEXT},
        {"selected", 102, 0, 0, ODS_SELECTED, COLOR_HIGHLIGHTTEXT},
        {"greyed control", 102, 0, 0x4, 0, COLOR_GRAYTEXT},
        {"no string", 101, 0, 0, 0, -1},
        {"pictures only", 102, CTL_FLAG_PICTURES_ONLY, 0, 0, -1},
    };
    for (const Case& c : cases) {
        ControlRow* list = Row(kCombo, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED, item, &node.node);
        ASSERT_TRUE(list);
        list->flags |= c.flags;
        list->state = c.state;
        CtlInitPictureList(ctx_, page_, list);
        TestCanvas canvas(120, 16);
        DRAWITEMSTRUCT d = DrawOf(ODT_LISTBOX, kCombo, list->window, 1, ODA_DRAWENTIRE, c.itemState, canvas.dc, c.code);
        EXPECT_EQ(CtlDrawPictureListItem(ctx_, page_, list, WM_DRAWITEM, kCombo, (LPARAM)&d), 1) << c.name;
        int inText = 0, other = 0;
        COLORREF want = c.text < 0 ? 0 : GetSysColor(c.text);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 120; x++) {
                COLORREF p = GetPixel(canvas.dc, x, y);
                if (c.text >= 0 && p == want) inText++;
                else if (p != GetPixel(canvas.dc, 119, 0)) other++;
            }
        if (c.text >= 0) EXPECT_GT(inText, 10) << c.name;
        else EXPECT_EQ(other, 0) << c.name;  // one fill, nothing on it
    }
}

// An entry whose option has no text of its own is the picture its code names, in a picture
// list without the pictures-only flag and in a combo box alike (the landscape order and
// binding lists): the sheet's white at the centre, its black frame on the left.
TEST_F(CtlListsTest, EntriesWithoutTextShowThePictureOfTheirCode)
{
    ItemDescriptor* item = ItemOfType(ITYPE_S32);
    ASSERT_TRUE(item);
    TestListNode node({6137, 6138});
    strings_[6137] = u"";
    std::vector<DrawnControl> controls = OwnerDrawnPair(item, node);
    ASSERT_EQ(controls.size(), 2u);
    for (auto& k : controls) {
        TestCanvas canvas(60, 36);
        DRAWITEMSTRUCT d = DrawOf(k.type, kCombo, k.row->window, 0, ODA_DRAWENTIRE, 0, canvas.dc, 6137);
        d.rcItem = {0, 0, 60, 36};
        EXPECT_EQ(k.draw(ctx_, page_, k.row, WM_DRAWITEM, kCombo, (LPARAM)&d), 1) << k.type;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), GetSysColor(COLOR_WINDOW)) << k.type;
        EXPECT_EQ(GetPixel(canvas.dc, 30, 18), RGB(255, 255, 255)) << k.type;  // the sheet
        EXPECT_EQ(GetPixel(canvas.dc, 21, 18), RGB(0, 0, 0)) << k.type;        // its frame
    }
}

// Choosing a preset makes it the current one: its code in the item; without a selection the
// list takes nothing.
TEST_F(CtlListsTest, ChoosingAPresetStoresItsCode)
{
    std::vector<UINT16> codes;
    for (UINT16 i = 0; i < 4; i++) {
        codes.push_back((UINT16)(119 + i));
        std::string key = "PresetList" + std::to_string(i);
        strings_[119u + i] = std::u16string(key.begin(), key.end());
    }
    ASSERT_TRUE(IniWriteString(UsetGetListSection(ctx_), u"Count", u"4", LocGetUserIniPath(ctx_)));
    TestListNode node(codes);
    ControlRow* row = Row(2001, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, NULL, &node.node);
    ASSERT_TRUE(row);
    CtlInitPresetList(ctx_, page_, row);
    SendMessageW(row->window, LB_SETCURSEL, (WPARAM)-1, 0);
    EXPECT_EQ(CtlPresetListCommand(ctx_, page_, row, MAKEWPARAM(2001, LBN_SELCHANGE), 0), 0);
    for (int entry : {2, 0, 3}) {
        SendMessageW(row->window, LB_SETCURSEL, entry, 0);
        EXPECT_EQ(CtlPresetListCommand(ctx_, page_, row, MAKEWPARAM(2001, LBN_SELCHANGE), 0), 1);
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, row), 119 + entry);
        EXPECT_EQ(SendMessageW(row->window, LB_GETCURSEL, 0, 0), entry);
    }
    EXPECT_EQ(CtlPresetListCommand(ctx_, page_, row, MAKEWPARAM(2001, LBN_DBLCLK), 0), 0);
}

// Drawing a preset entry applies the preset to the working settings and takes it back: after
// painting sixteen presets the settings are byte for byte what they were.
TEST_F(CtlListsTest, PaintingSixteenPresetsLeavesTheSettingsAsTheyWere)
{
    std::vector<UINT16> codes;
    for (UINT16 i = 0; i < 16; i++) {
        codes.push_back((UINT16)(119 + i));
        std::string key = "PresetList" + std::to_string(i);
        strings_[119u + i] = std::u16string(key.begin(), key.end());
        std::u16string name = u"Preset " + std::u16string(key.begin() + 10, key.end());
        ASSERT_TRUE(IniWriteString(UsetGetListSection(ctx_), (std::u16string(key.begin(), key.end()) + u"Name").c_str(),
                                   name.c_str(), LocGetUserIniPath(ctx_)));
    }
    ASSERT_TRUE(IniWriteString(UsetGetListSection(ctx_), u"Count", u"16", LocGetUserIniPath(ctx_)));
    TestListNode node(codes);
    ControlRow* row = Row(2001, u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, NULL, &node.node);
    ASSERT_TRUE(row);
    CtlInitPresetList(ctx_, page_, row);
    ASSERT_EQ(SendMessageW(row->window, LB_GETCOUNT, 0, 0), 16);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_dmCopies, 7, NULL));
    // The list-pointer slots hold copies of the same lists after a restore: they are left out.
    auto settings = [&] {
        std::vector<BYTE> b(VbBytes(ctx_->values), VbBytes(ctx_->values) + VB_BLOCK_SIZE);
        memset(b.data() + VB_OFS_LIST_SLOTS, 0, VB_LIST_SLOTS_BYTES);
        return b;
    };
    std::vector<BYTE> before = settings();
    TestCanvas canvas(160, 64);
    for (UINT i = 0; i < 16; i++) {
        DRAWITEMSTRUCT d = DrawOf(ODT_LISTBOX, 2001, row->window, i, ODA_DRAWENTIRE, i == 3 ? ODS_SELECTED : 0, canvas.dc,
                                  119 + i);
        d.rcItem = {0, 0, 160, 64};
        EXPECT_EQ(CtlDrawPresetListItem(ctx_, page_, row, WM_DRAWITEM, 2001, (LPARAM)&d), 1) << i;
        std::vector<BYTE> after = settings();
        std::string diff;
        for (size_t k = 0; k < after.size(); k++)
            if (after[k] != before[k] && diff.size() < 200) diff += " " + std::to_string(k);
        EXPECT_TRUE(after == before) << "entry " << i << " bytes" << diff;
    }
}

}  // namespace
