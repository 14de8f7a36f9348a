// The standard controls' notifications, each control's table in the order Windows sends them,
// for the user's actions and for the program's (which notify nothing where Windows does not).
#include "ui_test.h"
#include <algorithm>

namespace {
// The parent logs every WM_COMMAND as "ID CODE" and scroll messages as "SCROLL CODE POS".
LRESULT CALLBACK Parent(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // Only the two halves of wParam are logged, so BN_CLICKED from control 6 reads "6 0". Commands
    // and scroll messages still go on to DefWindowProcW below, while the owner-draw messages are
    // answered here with TRUE.
    if (msg == WM_COMMAND) Log().push_back(std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
    if (msg == WM_HSCROLL || msg == WM_VSCROLL)
        Log().push_back(std::string(msg == WM_HSCROLL ? "H" : "V") + " " + std::to_string(LOWORD(wp)) + " " +
                        std::to_string(HIWORD(wp)));
    if (msg == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // itemID is unsigned, and the cast makes a combo box's selection field read as -1 instead
        // of 4294967295.
        Log().push_back("measure " + std::to_string(mis->CtlID) + " " + std::to_string((int)mis->itemID));
        // The owner-drawn combo test reads this 18 back through CB_GETITEMHEIGHT, so the two must
        // change together.
        mis->itemHeight = 18;
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // The line reads "draw ID ITEM ACTION DATA", where action 1 is ODA_DRAWENTIRE and 2 is
        // ODA_SELECT. Thus "draw 52 1 1 187" is entry 1 of control 52 drawn whole, with item data
        // 0xBB.
        Log().push_back("draw " + std::to_string(dis->CtlID) + " " + std::to_string((int)dis->itemID) + " " +
                        std::to_string(dis->itemAction) + " " + std::to_string(dis->itemData));
        return TRUE;
    }
    if (msg == WM_DELETEITEM) {
        auto* del = reinterpret_cast<DELETEITEMSTRUCT*>(lp);
        // The control's ID is left out, so a test that looks at these lines should have just one
        // control that deletes entries.
        Log().push_back("delete " + std::to_string(del->itemID) + " " + std::to_string(del->itemData));
        return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// Gives each test a visible parent window whose procedure writes what the controls send to the
// shared log. A test makes a control, acts on it as the user or as the program, and compares the
// log with the expected lines, mostly in full, so that an extra or misplaced notification fails as
// well.
class ControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        WNDCLASSEXW wc = {sizeof wc};
        wc.lpfnWndProc = Parent;
        wc.lpszClassName = u"Parent";
        RegisterClassExW(&wc);
        parent_ = CreateWindowExW(0, u"Parent", u"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL, NULL,
                                  NULL);
        PlatUiPump();
    }
    // Creates the control, then clears the log, so a test starts without the messages of creation.
    // Tests that want those messages, such as WM_MEASUREITEM, must call CreateWindowExW
    // themselves. Making a second control also drops whatever the first has logged. The check is
    // EXPECT because ASSERT macros need a function that returns void.
    HWND Make(const char16_t* cls, DWORD style, int id, const char16_t* text = u"", int w = 100, int h = 20)
    {
        // For a child window the menu argument carries the control ID, which comes back in the low
        // word of WM_COMMAND's wParam.
        HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent_, (HMENU)(UINT_PTR)id,
                                 NULL, NULL);
        EXPECT_TRUE(c);
        PlatUiPump();
        Log().clear();
        return c;
    }
    // Builds the expected lines in the format Parent writes: Codes(6, {BN_CLICKED}) gives "6 0".
    std::vector<std::string> Codes(int id, std::initializer_list<int> codes)
    {
        std::vector<std::string> out;
        for (int c : codes) out.push_back(std::to_string(id) + " " + std::to_string(c));
        return out;
    }
    std::string Tree(HWND h)
    {
        // The first call, with no buffer, only asks for the length; the extra byte holds the
        // terminator, up to which the returned string is copied.
        std::vector<char> buf(PlatUiDescribeTree(h, NULL, 0) + 1);
        PlatUiDescribeTree(h, buf.data(), (DWORD)buf.size());
        return buf.data();
    }
    HWND parent_;
};

// --- BUTTON ----------------------------------------------------------------------------------

TEST_F(ControlTest, ButtonClicksNotifyByType)
{
    // Each row is the check state set before one click, the state expected after it, and whether
    // the parent hears BN_CLICKED.
    struct {
        DWORD style;
        UINT before, after;
        bool notify;
    } cases[] = {
        {BS_PUSHBUTTON, 0, 0, true},
        {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED, true},
        {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED, true},  // a plain check box leaves the state to the parent
        {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE, true},
        {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED, true},
        {BS_GROUPBOX, 0, 0, false},
    };
    int id = 10;
    for (auto& c : cases) {
        HWND b = Make(u"Button", c.style, ++id);
        // Only the three-state row starts from a state other than 0: it goes from checked (1) to
        // indeterminate (2) in one click.
        if (c.before) SendMessageW(b, BM_SETCHECK, c.before, 0);
        PlatUiClick(b, NULL);
        EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), (LRESULT)c.after) << c.style;
        // The whole log is compared, so this also shows that a button without BS_NOTIFY reports no
        // focus code.
        EXPECT_EQ(Log(), c.notify ? Codes(id, {BN_CLICKED}) : std::vector<std::string>()) << c.style;
        DestroyWindow(b);
    }
}

TEST_F(ControlTest, ButtonCheckStateIsSetBeforeBnClickedArrives)
{
    HWND b = Make(u"Button", BS_AUTOCHECKBOX, 5);
    // A member function of a local class cannot use the test's automatic variables, so the handle
    // has to be static.
    static HWND s_button;
    s_button = b;
    struct Sub {
        static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
        {
            // The state is asked for while BN_CLICKED is being delivered, and is logged before
            // Parent adds its own line, so it comes first in the log.
            if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED)
                Log().push_back("state " + std::to_string(SendMessageW(s_button, BM_GETCHECK, 0, 0)));
            return Parent(h, msg, wp, lp);
        }
    };
    // The old procedure need not be saved, since the new one calls Parent by name.
    SetWindowLongPtrW(parent_, GWLP_WNDPROC, (LONG_PTR)Sub::Proc);
    PlatUiClick(b, NULL);
    // A button that notified before it changed its state would give "state 0" here.
    EXPECT_EQ(Log().front(), "state 1");
}

TEST_F(ControlTest, ButtonReleaseOutsideIsNoClickAndBsNotifyAddsFocusCodes)
{
    HWND b = Make(u"Button", BS_PUSHBUTTON | BS_NOTIFY, 6);
    // Mouse messages carry client coordinates, so this point lies far beyond the 100 by 20 button.
    POINT outside = {500, 500};
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(outside.x, outside.y));
    // The press alone moves the focus to the button; the release outside adds nothing.
    EXPECT_EQ(Log(), Codes(6, {BN_SETFOCUS}));
    Log().clear();
    SendMessageW(b, BM_CLICK, 0, 0);  // BM_CLICK is a press and release at the centre
    // The button kept the focus from the press above, so no second BN_SETFOCUS comes before the
    // click.
    EXPECT_EQ(Log(), Codes(6, {BN_CLICKED}));
    Log().clear();
    PlatUiPressKey(b, VK_SPACE);  // space down pushes, space up clicks
    EXPECT_EQ(Log(), Codes(6, {BN_CLICKED}));
    Log().clear();
    SetFocus(parent_);
    EXPECT_EQ(Log(), Codes(6, {BN_KILLFOCUS}));
}

TEST_F(ControlTest, OwnerDrawnButtonAsksItsParentToDraw)
{
    HWND b = Make(u"Button", BS_OWNERDRAW, 8);
    InvalidateRect(b, NULL, TRUE);
    PlatUiPump();
    // Item 0, action 1 (ODA_DRAWENTIRE) and data 0: a button has no entries, so only the control
    // ID and the action tell anything.
    EXPECT_EQ(LogOf({"8"}), std::vector<std::string>{"draw 8 0 1 0"});
}

// --- EDIT ------------------------------------------------------------------------------------

TEST_F(ControlTest, EditTypingSendsUpdateBeforeChangeAndRefusesBeyondTheLimit)
{
    HWND e = Make(u"Edit", ES_AUTOHSCROLL, 20);
    SendMessageW(e, EM_LIMITTEXT, 3, 0);
    PlatUiType(e, u"ab");
    // The focus comes first, then one update and change pair for each of the two characters.
    EXPECT_EQ(Log(), Codes(20, {EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    Log().clear();
    PlatUiType(e, u"cd");  // "d" does not fit
    // "c" is the third character and still fits the limit of 3, giving one pair. "d" gives
    // EN_MAXTEXT alone, because the text does not change.
    EXPECT_EQ(Log(), Codes(20, {EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
    WCHAR buf[8];
    GetWindowTextW(e, buf, 8);
    EXPECT_EQ(std::u16string(buf), u"abc");
    EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
    // The limit binds the user, not WM_SETTEXT; a single-line edit notifies a set text.
    Log().clear();
    SetWindowTextW(e, u"longer");
    EXPECT_EQ(Log(), Codes(20, {EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(GetWindowTextLengthW(e), 6);
    // Setting the text clears the modify flag that the typing had set.
    EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
}

TEST_F(ControlTest, MultiLineEditDoesNotNotifyWmSetText)
{
    HWND e = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN, 21);
    SetWindowTextW(e, u"one\r\ntwo");
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(ControlTest, EditModesFilterWhatTheUserTypes)
{
    // Each row types into a new edit control of the given style and names the text that must
    // remain. In "ab\bc" the backspace removes the "b", which leaves "ac".
    struct {
        DWORD style;
        const char16_t* typed;
        const char16_t* result;
    } cases[] = {
        {ES_NUMBER, u"1a2", u"12"}, {ES_UPPERCASE, u"abC", u"ABC"}, {ES_LOWERCASE, u"AbC", u"abc"},
        {ES_READONLY, u"xyz", u""}, {0, u"ab\bc", u"ac"},  // backspace
        {0, u"a\rb", u"ab"},                               // a single line has no line breaks
    };
    int id = 30;
    for (auto& c : cases) {
        HWND e = Make(u"Edit", c.style, ++id);
        PlatUiType(e, c.typed);
        WCHAR buf[16];
        GetWindowTextW(e, buf, 16);
        EXPECT_EQ(std::u16string(buf), c.result) << U8(c.typed);
        DestroyWindow(e);
    }
}

TEST_F(ControlTest, EditPasteTakesTheClipboardUpToTheLimitAndTheFirstLineBreak)
{
    HWND e = Make(u"Edit", 0, 40);
    // Five of the eight characters pasted below fit, so the text becomes "abcde" and the log shows
    // EN_MAXTEXT ahead of the update and change pair.
    SendMessageW(e, EM_LIMITTEXT, 5, 0);
    PlatUiSetClipboardText(u"abcdefgh");
    // The focus is taken before the log is cleared, so that EN_SETFOCUS stays out of the expected
    // list.
    SetFocus(e);
    Log().clear();
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Log(), Codes(40, {EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
    WCHAR buf[16];
    GetWindowTextW(e, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    // The field is full after the first paste; emptying it makes room, so that the line break and
    // not the limit cuts the next one.
    SetWindowTextW(e, u"");
    PlatUiSetClipboardText(u"xy\r\nz");
    SendMessageW(e, WM_PASTE, 0, 0);
    GetWindowTextW(e, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"xy");
    // Selection, replace and copy back out.
    SendMessageW(e, EM_SETSEL, 0, 1);
    // The selection from 0 to 1 covers "x", so "xy" becomes "Qy". TRUE asks for a replacement that
    // can be undone.
    SendMessageW(e, EM_REPLACESEL, TRUE, (LPARAM)u"Q");
    GetWindowTextW(e, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"Qy");
    // A start of 0 with an end of -1 selects the whole text.
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_COPY, 0, 0);
    OpenClipboard(NULL);
    // The handle belongs to the clipboard: it is locked and unlocked here, but must not be freed.
    HANDLE clip = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(clip);
    EXPECT_EQ(std::u16string((const char16_t*)GlobalLock(clip)), u"Qy");
    GlobalUnlock(clip);
    CloseClipboard();
}

TEST_F(ControlTest, PasswordEditMasksItsTextInTheTreeAndNeverCopiesIt)
{
    HWND e = Make(u"Edit", ES_PASSWORD, 41);
    PlatUiType(e, u"secret");
    // ES_PASSWORD by itself sets the asterisk; no EM_SETPASSWORDCHAR was sent.
    EXPECT_EQ(SendMessageW(e, EM_GETPASSWORDCHAR, 0, 0), '*');
    WCHAR buf[16];
    GetWindowTextW(e, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"secret");  // the program reads the real text
    std::string tree = Tree(e);
    EXPECT_NE(tree.find("\"******\""), std::string::npos) << tree;
    EXPECT_EQ(tree.find("secret"), std::string::npos);
    // A known text is put on the clipboard first, so that a refused copy shows as "kept" still
    // being there.
    PlatUiSetClipboardText(u"kept");
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_COPY, 0, 0);
    OpenClipboard(NULL);
    EXPECT_EQ(std::u16string((const char16_t*)GlobalLock(GetClipboardData(CF_UNICODETEXT))), u"kept");
    CloseClipboard();
}

// --- COMBOBOX ----------------------------------------------------------------------------------

TEST_F(ControlTest, ComboUserChoiceNotifiesDropDownSelEndOkCloseUpSelChange)
{
    // A combo box's creation height includes its dropped list, which is why it is 100 here and not
    // the height of one line.
    HWND c = Make(u"ComboBox", CBS_DROPDOWNLIST, 50, u"", 100, 100);
    for (const char16_t* s : {u"A4", u"A3", u"Letter"}) SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)s);
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(Log().empty());  // the program's selection notifies nothing
    ASSERT_TRUE(PlatUiSelect(c, 2));
    // CBN_SELENDOK comes while the list is still open, and CBN_SELCHANGE only after it has closed.
    // CBN_SETFOCUS leads because the combo box did not have the focus yet.
    EXPECT_EQ(Log(), Codes(50, {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    WCHAR buf[16];
    GetWindowTextW(c, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"Letter");
    Log().clear();
    PlatUiPressKey(c, VK_UP);  // the keyboard changes a closed list's selection
    // The selection moves from 2 to 1. The list stays closed and the focus is already here, so the
    // change is the only code.
    EXPECT_EQ(Log(), Codes(50, {CBN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)u"a3"), 1);  // without regard to case
    // The search starts at entry 2, "Letter", and wraps to entry 0, "A4", before it would come to
    // entry 1, "A3".
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRING, 1, (LPARAM)u"A"), 0);                 // from after the start, wrapping
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 2, 0), 6);
    // Three entries have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
}

TEST_F(ControlTest, SortedComboInsertsInOrderAndKeepsItemData)
{
    // Sorting ignores case: "b", "C", "a" end up as "a", "b", "C", where an order by character
    // code would put "C" first.
    HWND c = Make(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, 51);
    for (const char16_t* s : {u"b", u"C", u"a"}) SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)s);
    // CB_GETLBTEXT is given no buffer size, so the buffer must hold the longest entry and its
    // terminator.
    WCHAR buf[4];
    SendMessageW(c, CB_GETLBTEXT, 0, (LPARAM)buf);
    EXPECT_EQ(std::u16string(buf), u"a");
    SendMessageW(c, CB_GETLBTEXT, 2, (LPARAM)buf);
    EXPECT_EQ(std::u16string(buf), u"C");
    SendMessageW(c, CB_SETITEMDATA, 1, 0x1234);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 1, 0), 0x1234);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 5, 0), CB_ERR);
}

TEST_F(ControlTest, OwnerDrawnComboMeasuresFieldThenItemsAndDeletesItsEntries)
{
    // The control is created directly because Make would clear the measure lines that this test
    // checks first.
    Log().clear();
    HWND c = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0, 0, 100,
                             100, parent_, (HMENU)52, NULL, NULL);
    // The selection field (itemID -1), then the list's items (itemID 0).
    std::vector<std::string> measure = {"measure 52 -1", "measure 52 0"};
    EXPECT_EQ(LogOf({"52"}), measure);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0), 18);
    // Without CBS_HASSTRINGS an entry is its item data.
    SendMessageW(c, CB_ADDSTRING, 0, 0xAA);
    SendMessageW(c, CB_ADDSTRING, 0, 0xBB);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 1, 0), 0xBB);
    // With no strings to compare, the search looks for the item data itself and finds 0xBB at
    // entry 1.
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, (WPARAM)-1, 0xBB), 1);
    Log().clear();
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    PlatUiPump();
    // 187 is 0xBB, the data of entry 1, and action 1 means that the entry is drawn whole.
    EXPECT_EQ(LogOf({"draw"}), std::vector<std::string>{"draw 52 1 1 187"});
    Log().clear();
    SendMessageW(c, CB_DELETESTRING, 0, 0);
    DestroyWindow(c);
    // Deleting entry 0 reports 0xAA (170) and moves 0xBB (187) up to index 0, so destroying the
    // combo box reports index 0 again.
    std::vector<std::string> deleted = {"delete 0 170", "delete 0 187"};
    EXPECT_EQ(LogOf({"delete"}).size(), 2u);
    EXPECT_EQ(LogOf({"delete"}), deleted);
}

// The state and rectangle a closed combo box's selection field was last drawn with.
UINT g_fieldState = 0;
RECT g_fieldRect = {};
// Answers the owner-draw messages without logging, and keeps what the field was last drawn with in
// the two globals. A test resets the global it reads before it repaints.
LRESULT CALLBACK FieldParent(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 18;
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // ODS_COMBOBOXEDIT marks the selection field, so drawing a row of the list does not
        // overwrite the values kept.
        if (dis->itemState & ODS_COMBOBOXEDIT) g_fieldState = dis->itemState, g_fieldRect = dis->rcItem;
        return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// As the plain combo box paints it, the owner-drawn selection field is highlighted (drawn
// selected) only while the combo box has the focus.
TEST_F(ControlTest, OwnerDrawnComboFieldIsSelectedOnlyWithTheFocus)
{
    HWND parent = MakeTopWindow(u"FieldParent", FieldParent, WS_OVERLAPPED | WS_VISIBLE, 300, 200);
    HWND c = CreateWindowExW(0, u"ComboBox", u"",
                             WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 0, 100, 100,
                             parent, (HMENU)53, NULL, NULL);
    SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)u"a");
    SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)u"b");
    // The focus goes to the parent, to the combo box and back, so the highlight is seen both to
    // appear and to go away.
    struct Step {
        HWND focus;
        UINT selected;
    } steps[] = {{parent, 0}, {c, ODS_SELECTED}, {parent, 0}};
    for (const Step& s : steps) {
        SetFocus(s.focus);
        // Cleared for each step, so that a step in which the field is not drawn fails the
        // ODS_COMBOBOXEDIT check instead of passing on the last step's state.
        g_fieldState = 0;
        SendMessageW(c, CB_SETCURSEL, 1, 0);
        InvalidateRect(c, NULL, TRUE);
        PlatUiPump();
        EXPECT_EQ(g_fieldState & ODS_SELECTED, s.selected) << (s.focus == c ? "focused" : "not focused");
        EXPECT_TRUE(g_fieldState & ODS_COMBOBOXEDIT);
    }
    DestroyWindow(parent);
}

// The closed owner-drawn combo box keeps the sunken frame and the drop-down button of the plain
// one: its owner gets only the selection field inside them, one pixel in from the frame.
TEST_F(ControlTest, OwnerDrawnComboFieldLiesInsideTheFrameAndLeavesTheButton)
{
    HWND parent = MakeTopWindow(u"FieldParent", FieldParent, WS_OVERLAPPED | WS_VISIBLE, 300, 200);
    HWND c = CreateWindowExW(0, u"ComboBox", u"",
                             WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 0, 120, 100,
                             parent, (HMENU)54, NULL, NULL);
    SendMessageW(c, CB_ADDSTRING, 0, (LPARAM)u"a");
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    g_fieldRect = {};
    InvalidateRect(c, NULL, TRUE);
    PlatUiPump();
    // The field height is asked for, and the button width below comes from the system metrics, so
    // the expected rectangle follows both.
    LONG field = (LONG)SendMessageW(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    int button = GetSystemMetrics(SM_CXVSCROLL);
    // Three pixels are the two of the sunken frame and the one inside it. With a button 17 wide,
    // the right edge would be 120 - 3 - 17 = 100.
    EXPECT_EQ(g_fieldRect.left, 3);
    EXPECT_EQ(g_fieldRect.top, 3);
    EXPECT_EQ(g_fieldRect.right, 120 - 3 - button);
    EXPECT_EQ(g_fieldRect.bottom, 3 + field);
    DestroyWindow(parent);
}

// --- LISTBOX -----------------------------------------------------------------------------------

TEST_F(ControlTest, ListBoxNotifiesSelChangeOnlyWithLbsNotifyAndOnlyForTheUser)
{
    struct {
        DWORD style;
        std::vector<int> codes;
    } cases[] = {
        {LBS_NOTIFY, {LBN_SETFOCUS, LBN_SELCHANGE}},
        {0, {LBN_SETFOCUS}},  // focus codes come always, selection codes only with LBS_NOTIFY
    };
    int id = 60;
    for (auto& c : cases) {
        HWND l = Make(u"ListBox", c.style, ++id, u"", 100, 80);
        for (const char16_t* s : {u"one", u"two", u"three"}) SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)s);
        // This selection comes from the program; a code for it would show up as an extra
        // LBN_SELCHANGE in the log.
        SendMessageW(l, LB_SETCURSEL, 0, 0);
        PlatUiSelect(l, 2);
        // Codes takes an initializer list, which a vector cannot be turned into, so the lines are
        // built here in the same format.
        std::vector<std::string> want;
        for (int code : c.codes) want.push_back(std::to_string(id) + " " + std::to_string(code));
        EXPECT_EQ(Log(), want) << c.style;
        EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
        DestroyWindow(l);
        SetFocus(parent_);
        Log().clear();
    }
}

TEST_F(ControlTest, MultipleSelectionListTogglesEntries)
{
    HWND l = Make(u"ListBox", LBS_NOTIFY | LBS_MULTIPLESEL, 70, u"", 100, 80);
    for (const char16_t* s : {u"a", u"b", u"c", u"d"}) SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)s);
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 1, 0), LB_ERR);  // not for a multiple-selection list
    PlatUiSelect(l, 1);
    PlatUiSelect(l, 3);
    PlatUiSelect(l, 1);
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 1);
    // -1 is no entry's index, so a slot that was not filled in can be told from a selected entry.
    int items[4] = {-1, -1, -1, -1};
    // Entry 1 was switched on and off again, which leaves only entry 3 selected.
    EXPECT_EQ(SendMessageW(l, LB_GETSELITEMS, 4, (LPARAM)items), 1);
    EXPECT_EQ(items[0], 3);
    EXPECT_EQ(LogOf({"70"}).size(), 4u);  // focus once, three selection changes
    // An index of -1 applies the change to all entries.
    SendMessageW(l, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 4);
    EXPECT_NE(Tree(l).find("sel=0,1,2,3"), std::string::npos);
}

// "Normally, the system sizes a list box so that the list box does not display partial items"
// (unless LBS_NOINTEGRALHEIGHT); a WS_VSCROLL list's bar "is hidden when the list box does not
// contain enough items to scroll" unless LBS_DISABLENOSCROLL, and shown when it does.
TEST_F(ControlTest, ListBoxShowsWholeRowsAndItsBarOnlyWhenTheEntriesDoNotFit)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // The list is sized for five and a half rows, so 3 entries fit and 8 do not. Each row says
    // whether the half row is cut off and whether the bar takes its width from the client area.
    struct {
        DWORD style;
        int entries;
        bool whole;  // the height cut to whole rows
        bool shown;  // the vertical bar shown
    } cases[] = {
        {WS_VSCROLL, 3, true, false},
        {WS_VSCROLL, 8, true, true},
        {WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 8, false, true},
        {WS_VSCROLL | LBS_DISABLENOSCROLL, 3, true, true},
        {0, 8, true, false},
        {LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL, 8, true, true},
    };
    int id = 90;
    for (auto& c : cases) {
        HWND l = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 100, 10, parent_,
                                 (HMENU)(UINT_PTR)++id, NULL, NULL);
        int row = (int)SendMessageW(l, LB_GETITEMHEIGHT, 0, 0);
        // With a row height of 1, half a row would round to 0 and the cut and uncut heights would
        // be the same.
        ASSERT_GT(row, 1);
        // Five and a half rows asked for.
        SetWindowPos(l, NULL, 0, 0, 100, 5 * row + row / 2, SWP_NOMOVE | SWP_NOZORDER);
        for (int i = 0; i < c.entries; i++) SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)u"entry");
        RECT r;
        GetClientRect(l, &r);
        // The owner-drawn list has rows of 18, as Parent answers: 5 * 18 + 9 = 99 is asked for,
        // and 90 is left after the cut.
        EXPECT_EQ(r.bottom, c.whole ? 5 * row : 5 * row + row / 2) << c.style;
        EXPECT_EQ(r.right, c.shown ? 100 - bar : 100) << c.style << " " << c.entries;
        if (c.shown) {
            SCROLLINFO si = {sizeof si, SIF_ALL};
            ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
            EXPECT_EQ(si.nMin, 0);
            // The range counts entries from 0, so 8 entries give a maximum of 7.
            EXPECT_EQ(si.nMax, c.entries - 1);
        }
        DestroyWindow(l);
    }
}

// "If necessary, the list box scrolls the string into view" (LB_SETCURSEL); the box's own bar
// scrolls it a row, to the ends, and never past the last whole page; the bar goes when the
// entries fit again.
TEST_F(ControlTest, ListBoxScrollsTheSelectionIntoViewAndFollowsItsBar)
{
    HWND l = Make(u"ListBox", WS_VSCROLL, 99, u"", 100, 10);
    int row = (int)SendMessageW(l, LB_GETITEMHEIGHT, 0, 0);
    // Four rows show at once, so with ten entries the highest top index is 10 - 4 = 6.
    SetWindowPos(l, NULL, 0, 0, 100, 4 * row, SWP_NOMOVE | SWP_NOZORDER);
    for (int i = 0; i < 10; i++) SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)u"entry");
    SendMessageW(l, LB_SETCURSEL, 7, 0);
    // Entry 7 becomes the last visible row, so the top is 7 - 3 = 4. Entry 1, selected next, lies
    // above that and becomes the top row itself.
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 4);  // rows 4-7 shown
    EXPECT_EQ(GetScrollPos(l, SB_VERT), 4);
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 1);
    // The steps build on each other, starting from top 1. A page is four rows, so SB_PAGEDOWN goes
    // from 1 to 5; a step up at 0 and a step down at 6 change nothing.
    struct {
        UINT code;
        int top;
    } steps[] = {{SB_LINEUP, 0}, {SB_LINEUP, 0},   {SB_LINEDOWN, 1}, {SB_PAGEDOWN, 5},
                 {SB_BOTTOM, 6}, {SB_LINEDOWN, 6}, {SB_TOP, 0}};
    for (auto& s : steps) {
        SendMessageW(l, WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), s.top) << s.code;
        EXPECT_EQ(GetScrollPos(l, SB_VERT), s.top) << s.code;
    }
    // Deleting starts with the list at its last page, so the top index has to come back from 6 to
    // 0 as the entries go.
    SendMessageW(l, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    while (SendMessageW(l, LB_GETCOUNT, 0, 0) > 4) SendMessageW(l, LB_DELETESTRING, 0, 0);
    RECT r;
    GetClientRect(l, &r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ControlTest, OwnerDrawnListDrawsTheEntriesWhoseSelectionChanged)
{
    HWND l = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 0,
                             0, 100, 80, parent_, (HMENU)71, NULL, NULL);
    // A fixed-height list asks for one height only, under item 0, and before any entry exists.
    EXPECT_EQ(LogOf({"measure"}), std::vector<std::string>{"measure 71 0"});
    SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)u"x");
    SendMessageW(l, LB_ADDSTRING, 0, (LPARAM)u"y");
    SendMessageW(l, LB_SETCURSEL, 0, 0);
    PlatUiPump();
    Log().clear();
    PlatUiSelect(l, 1);
    // Entry 0 loses the selection, entry 1 gets it, then the parent hears of the change.
    auto& log = Log();
    auto at = std::find(log.begin(), log.end(), "71 " + std::to_string(LBN_SELCHANGE));
    ASSERT_NE(at, log.end());
    // The two lines just before the notification are compared below, so they must exist before the
    // iterator is moved back.
    ASSERT_GE(at - log.begin(), 2);
    // Action 2 is ODA_SELECT: only the selection changed. The data is 0 because the entries hold
    // strings and no item data was set.
    std::vector<std::string> want = {"draw 71 0 2 0", "draw 71 1 2 0"};
    EXPECT_EQ(std::vector<std::string>(at - 2, at), want);
}

// --- SCROLLBAR ----------------------------------------------------------------------------------

TEST_F(ControlTest, ScrollBarReportsTheCodesOfTheUsersClicksAndNeverMovesItself)
{
    HWND s = Make(u"ScrollBar", SBS_HORZ, 80, u"", 200, 17);
    // The members after the mask are minimum 0, maximum 100, page 10, position 50 and the track
    // position.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
    SetScrollInfo(s, SB_CTL, &si, TRUE);
    // The second number is the code and the third the position, which only the thumb codes carry.
    // Code 8 is SB_ENDSCROLL, which closes each action.
    struct {
        UINT code;
        std::vector<std::string> log;
    } cases[] = {
        {SB_LINEUP, {"H 0 0", "H 8 0"}},
        {SB_LINEDOWN, {"H 1 0", "H 8 0"}},
        {SB_PAGEUP, {"H 2 0", "H 8 0"}},
        {SB_PAGEDOWN, {"H 3 0", "H 8 0"}},
    };
    for (auto& c : cases) {
        Log().clear();
        ASSERT_TRUE(PlatUiScroll(s, c.code, 0)) << c.code;
        EXPECT_EQ(Log(), c.log) << c.code;
    }
    Log().clear();
    ASSERT_TRUE(PlatUiScroll(s, SB_THUMBTRACK, 70));
    // Dragging reports SB_THUMBTRACK (5) while the thumb moves, SB_THUMBPOSITION (4) on release,
    // both with position 70, and then the end.
    std::vector<std::string> drag = {"H 5 70", "H 4 70", "H 8 0"};
    EXPECT_EQ(Log(), drag);
    EXPECT_EQ(GetScrollPos(s, SB_CTL), 50);            // the parent moves the bar, not the bar
    // The highest position is 100 - (10 - 1) = 91, so 95 cannot be reached by dragging.
    EXPECT_FALSE(PlatUiScroll(s, SB_THUMBTRACK, 95));  // beyond max - (page - 1)
}

TEST_F(ControlTest, ScrollPositionIsClampedToTheRangeLessThePage)
{
    HWND s = Make(u"ScrollBar", SBS_VERT, 81, u"", 17, 200);
    // The highest position is max - (page - 1), or max itself for a page of 0: asking for 150 in 0
    // to 100 gives 91 with a page of 10, and 100 without one.
    struct {
        int min, max;
        UINT page;
        int pos, want;
    } cases[] = {
        {0, 100, 0, 150, 100}, {0, 100, 10, 150, 91}, {0, 100, 10, -5, 0}, {10, 20, 0, 15, 15}, {0, 0, 0, 3, 0},
    };
    for (auto& c : cases) {
        SCROLLINFO si = {sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        // The return value is the position after clamping, not the one asked for.
        EXPECT_EQ(SetScrollInfo(s, SB_CTL, &si, FALSE), c.want);
        EXPECT_EQ(GetScrollPos(s, SB_CTL), c.want);
    }
    // The last row above left the range at 0 to 0; this gives the arrow key something to scroll.
    SetScrollRange(s, SB_CTL, 0, 10, FALSE);
    Log().clear();
    PlatUiPressKey(s, VK_DOWN);
    std::vector<std::string> want = {"V 1 0", "V 8 0"};
    EXPECT_EQ(Log(), want);
}

// "If the arrows are enabled or disabled as specified, the return value is nonzero. If the arrows
// are already in the requested state or an error occurs, the return value is zero"; SB_CTL: "The
// hWnd must be the handle to the scroll bar control". A control with both arrows disabled is
// disabled as a whole and takes no click.
TEST_F(ControlTest, EnableScrollBarSwitchesAControlsArrowsAndTellsWhetherAnythingChanged)
{
    HWND s = Make(u"ScrollBar", SBS_VERT, 82, u"", 17, 200);
    SetScrollRange(s, SB_CTL, 0, 10, FALSE);
    // Each step starts from the state the one before it left. ESB_DISABLE_UP after
    // ESB_DISABLE_BOTH gives the down arrow back, so the control as a whole is enabled again.
    struct {
        UINT arrows;
        BOOL result, enabled;
    } steps[] = {
        {ESB_ENABLE_BOTH, FALSE, TRUE},                                     // already so
        {ESB_DISABLE_BOTH, TRUE, FALSE}, {ESB_DISABLE_BOTH, FALSE, FALSE},  // already so
        {ESB_DISABLE_UP, TRUE, TRUE},    {ESB_ENABLE_BOTH, TRUE, TRUE},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arrows);
        EXPECT_EQ(EnableScrollBar(s, SB_CTL, step.arrows), step.result);
        EXPECT_EQ(IsWindowEnabled(s), step.enabled);
    }
    ASSERT_TRUE(EnableScrollBar(s, SB_CTL, ESB_DISABLE_BOTH));
    Log().clear();
    EXPECT_FALSE(PlatUiScroll(s, SB_LINEDOWN, 0));
    EXPECT_TRUE(Log().empty());
    // Not a scroll bar control, or arrows that are no ESB_ value: an error, nothing changes.
    HWND b = Make(u"Button", BS_PUSHBUTTON, 83, u"OK", 60, 20);
    // Cleared first, so that the error checked below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(EnableScrollBar(b, SB_CTL, ESB_DISABLE_BOTH));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(IsWindowEnabled(b));
    EXPECT_FALSE(EnableScrollBar(s, SB_CTL, 7));
    // The bar is still disabled from before, so the refused value has not switched it on.
    EXPECT_FALSE(IsWindowEnabled(s));
}

// --- STATIC -------------------------------------------------------------------------------------

TEST_F(ControlTest, StaticIsTransparentToTheMouseUnlessSsNotify)
{
    HWND plain = Make(u"Static", SS_LEFT, 90, u"text");
    HWND notify = Make(u"Static", SS_LEFT | SS_NOTIFY, 91, u"text");
    // HTTRANSPARENT tells the system to offer the mouse to a window beneath in the same thread.
    EXPECT_EQ(SendMessageW(plain, WM_NCHITTEST, 0, MAKELPARAM(15, 15)), HTTRANSPARENT);
    PlatUiClick(plain, NULL);
    EXPECT_TRUE(Log().empty());
    PlatUiClick(notify, NULL);
    EXPECT_EQ(Log(), Codes(91, {STN_CLICKED}));
    Log().clear();
    PlatUiDoubleClick(notify, NULL);
    // The first press reports STN_CLICKED and the second STN_DBLCLK, with no second STN_CLICKED.
    EXPECT_EQ(Log(), Codes(91, {STN_CLICKED, STN_DBLCLK}));
    HICON icon = LoadIconW(NULL, IDI_WARNING);
    // STM_SETICON returns the icon it replaces, and here there was none.
    EXPECT_EQ(SendMessageW(plain, STM_SETICON, (WPARAM)icon, 0), 0);
    EXPECT_EQ(SendMessageW(plain, STM_GETICON, 0, 0), (LRESULT)icon);
}
}  // namespace
