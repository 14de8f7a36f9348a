// The common controls: for each control a table of the program's messages and their answers,
// and the notifications of the user's actions in the order they arrive; the library's version
// and class registration; the visual-style switch.
#include "ui_test.h"
#include <commctrl.h>
#include <shlwapi.h>
#include <uxtheme.h>

namespace {
// The parent logs WM_NOTIFY as "N code" (with the details of a few records), scroll messages as
// "H|V code pos", WM_DRAWITEM as "draw item data". g_refuse makes it answer TRUE to one code.
UINT g_refuse;

LRESULT CALLBACK Parent(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NOTIFY) {
        const NMHDR* n = (const NMHDR*)lp;
        std::string line = "N " + std::to_string((int)n->code);
        if (n->code == LVN_ITEMCHANGED || n->code == LVN_ITEMCHANGING) {
            const NMLISTVIEW* lv = (const NMLISTVIEW*)lp;
            line += " " + std::to_string(lv->iItem) + " " + std::to_string(lv->uOldState) + ">" +
                    std::to_string(lv->uNewState);
        }
        if (n->code == UDN_DELTAPOS)
            line += " " + std::to_string(((const NMUPDOWN*)lp)->iPos) + "+" + std::to_string(((const NMUPDOWN*)lp)->iDelta);
        if (n->code == TVN_SELCHANGEDW) line += " " + std::to_string(((const NMTREEVIEWW*)lp)->itemNew.lParam);
        Log().push_back(line);
        return n->code == g_refuse;
    }
    if (msg == WM_HSCROLL || msg == WM_VSCROLL)
        Log().push_back(std::string(msg == WM_HSCROLL ? "H " : "V ") + std::to_string(LOWORD(wp)) + " " +
                        std::to_string(HIWORD(wp)));
    if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* d = (const DRAWITEMSTRUCT*)lp;
        Log().push_back("draw " + std::to_string(d->itemID) + " " + std::to_string(d->itemData) +
                        (d->itemState & ODS_SELECTED ? " selected" : ""));
        return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

std::string N(UINT code) { return "N " + std::to_string((int)code); }

class CommonControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_refuse = 0;
        WNDCLASSEXW wc = {sizeof wc};
        wc.lpfnWndProc = Parent;
        wc.lpszClassName = u"CcParent";
        RegisterClassExW(&wc);
        parent_ = CreateWindowExW(0, u"CcParent", u"p", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
    }
    HWND Make(LPCWSTR cls, DWORD style, int id = 7, int w = 200, int h = 120)
    {
        HWND c = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent_, (HMENU)(UINT_PTR)id,
                                 NULL, NULL);
        EXPECT_TRUE(c);
        Log().clear();
        return c;
    }
    HWND parent_;
};

struct Msg {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT want;
    const char* what;
};

void RunTable(HWND c, const std::vector<Msg>& table)
{
    for (const Msg& m : table) EXPECT_EQ(SendMessageW(c, m.msg, m.wp, m.lp), m.want) << m.what;
}

TEST_F(CommonControlTest, LibraryVersionAndClasses)
{
    HMODULE lib = LoadLibraryW(u"comctl32.dll");
    ASSERT_TRUE(lib);
    DLLGETVERSIONPROC get = (DLLGETVERSIONPROC)(void*)GetProcAddress(lib, "DllGetVersion");
    ASSERT_TRUE(get);
    DLLVERSIONINFO v = {};
    EXPECT_EQ(get(&v), E_INVALIDARG);  // cbSize unset
    v.cbSize = sizeof v;
    EXPECT_EQ(get(&v), S_OK);
    EXPECT_EQ(v.dwMajorVersion, 6u);
    EXPECT_EQ(v.dwMinorVersion, 0u);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    icc.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&icc));
    icc = {sizeof icc, 0x10000};
    EXPECT_FALSE(InitCommonControlsEx(&icc));
    for (LPCWSTR cls : {WC_TABCONTROLW, WC_TREEVIEWW, TRACKBAR_CLASSW, UPDOWN_CLASSW, WC_LISTVIEWW, TOOLTIPS_CLASSW}) {
        WNDCLASSEXW wc = {sizeof wc};
        EXPECT_TRUE(GetClassInfoExW(NULL, cls, &wc)) << U8(cls);
    }
    FreeLibrary(lib);
}

TEST_F(CommonControlTest, TabControlMessagesAndTheUsersChoice)
{
    HWND tab = Make(WC_TABCONTROLW, WS_TABSTOP);
    TCITEMW a = {TCIF_TEXT | TCIF_PARAM, 0, 0, (LPWSTR)u"One", 0, 0, 11};
    TCITEMW b = {TCIF_TEXT | TCIF_PARAM, 0, 0, (LPWSTR)u"Two", 0, 0, 22};
    RunTable(tab, {
                      {TCM_GETCURSEL, 0, 0, -1, "empty: no current tab"},
                      {TCM_INSERTITEMW, 0, (LPARAM)&a, 0, "first insert"},
                      {TCM_GETCURSEL, 0, 0, 0, "the first tab becomes current"},
                      {TCM_INSERTITEMW, 9, (LPARAM)&b, 1, "an index past the end appends"},
                      {TCM_GETITEMCOUNT, 0, 0, 2, "count"},
                      {TCM_SETCURSEL, 1, 0, 0, "answers the previous tab"},
                      {TCM_SETCURSEL, 5, 0, -1, "no such tab"},
                      {TCM_DELETEITEM, 1, 0, TRUE, "deleting the current tab"},
                      {TCM_GETCURSEL, 0, 0, -1, "leaves none current"},
                      {TCM_INSERTITEMW, 1, (LPARAM)&b, 1, "again: still none current"},
                      {TCM_SETCURSEL, 0, 0, -1, "so the first answers none before it"},
                  });
    EXPECT_TRUE(Log().empty());  // the program's changes notify nothing
    WCHAR text[8];
    TCITEMW get = {TCIF_TEXT | TCIF_PARAM, 0, 0, text, 8, 0, 0};
    EXPECT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, (LPARAM)&get));
    EXPECT_EQ(U8(text), "Two");
    EXPECT_EQ(get.lParam, 22);
    // The user's choice: asked, changed, told, clicked; a refusal keeps the tab.
    EXPECT_TRUE(PlatUiSelect(tab, 1));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(TCN_SELCHANGING), N(TCN_SELCHANGE), N(NM_CLICK)}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    Log().clear();
    g_refuse = TCN_SELCHANGING;
    PlatUiSelect(tab, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{N(TCN_SELCHANGING), N(NM_CLICK)}));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    RECT r = {0, 0, 200, 120};
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 120);  // the two directions undo each other
}

TEST_F(CommonControlTest, TrackbarMessagesAndMoves)
{
    HWND tb = Make(TRACKBAR_CLASSW, TBS_AUTOTICKS);
    RunTable(tb, {
                     {TBM_GETRANGEMAX, 0, 0, 100, "default range 0..100"},
                     {TBM_GETPAGESIZE, 0, 0, 20, "default page: a fifth of the range"},
                     {TBM_SETRANGE, TRUE, MAKELPARAM(10, 50), 0, "range 10..50"},
                     {TBM_GETPOS, 0, 0, 10, "the position follows the range"},
                     {TBM_GETPAGESIZE, 0, 0, 8, "and so does the page"},
                     {TBM_SETPOS, TRUE, 99, 0, "beyond the range"},
                     {TBM_GETPOS, 0, 0, 50, "is clamped"},
                     {TBM_SETTICFREQ, 10, 0, 0, "ticks every 10"},
                     {TBM_GETNUMTICS, 0, 0, 5, "both ends and 20, 30, 40"},
                     {TBM_GETTIC, 0, 0, 20, "first inner tick"},
                     {TBM_GETTIC, 3, 0, -1, "no fourth inner tick"},
                     {TBM_SETLINESIZE, 0, 5, 1, "answers the old line size"},
                     {TBM_SETPOS, TRUE, 30, 0, "back to 30"},
                 });
    EXPECT_TRUE(Log().empty());
    struct Move {
        UINT code;
        int pos;
        int after;
        std::vector<std::string> log;
    } moves[] = {
        {TB_LINEDOWN, 0, 35, {"H 1 0", "H 8 0"}},
        {TB_PAGEUP, 0, 27, {"H 2 0", "H 8 0"}},
        {TB_THUMBTRACK, 44, 44, {"H 5 44", "H 4 44", "H 8 0"}},
        {TB_BOTTOM, 0, 50, {"H 7 0", "H 8 0"}},
        {TB_LINEDOWN, 0, 50, {"H 1 0", "H 8 0"}},  // at the end it stays
    };
    for (const Move& m : moves) {
        Log().clear();
        EXPECT_TRUE(PlatUiScroll(tb, m.code, m.pos)) << m.code;
        EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), m.after) << m.code;
        EXPECT_EQ(Log(), m.log) << m.code;
    }
    EXPECT_FALSE(PlatUiScroll(tb, TB_THUMBTRACK, 51));  // no such position
}

TEST_F(CommonControlTest, UpDownWithANumberBuddy)
{
    HWND edit = Make(u"Edit", 0, 8, 60, 20);
    HWND ud = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 9, 16, 20);
    EXPECT_EQ((HWND)SendMessageW(ud, UDM_GETBUDDY, 0, 0), edit);
    RunTable(ud, {
                     {UDM_GETRANGE, 0, 0, MAKELRESULT(0, 100), "default: from 100 down to 0"},
                     {UDM_SETRANGE32, 0, 2000, 0, "0..2000"},
                     {UDM_SETPOS32, 0, 1234, 0, "answers the old position"},
                     {UDM_SETPOS32, 0, 5000, 1234, "beyond the range"},
                     {UDM_GETPOS32, 0, 0, 2000, "is clamped"},
                     {UDM_SETBASE, 7, 0, 0, "no such base"},
                 });
    WCHAR text[16];
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(U8(text), "2,000");  // thousands separators
    SetWindowTextW(edit, u"1,999");
    Log().clear();
    EXPECT_TRUE(PlatUiScroll(ud, SB_LINEDOWN, 0));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(UDN_DELTAPOS) + " 1999+-1", "V 4 1998", "V 8 0"}));
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(U8(text), "1,998");
    Log().clear();
    g_refuse = UDN_DELTAPOS;
    PlatUiScroll(ud, SB_LINEUP, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{N(UDN_DELTAPOS) + " 1998+1", "V 8 0"}));
    SetWindowTextW(edit, u"abc");
    EXPECT_EQ(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 1);  // the buddy holds no number
}

TEST_F(CommonControlTest, ArrowKeysStepTheUpDownFromItsBuddy)
{
    struct Case {
        DWORD style;
        UINT key;
        std::vector<std::string> log;
        const char* text;
    } cases[] = {
        {UDS_ARROWKEYS, VK_UP, {N(UDN_DELTAPOS) + " 5+1", "V 4 6", "V 8 0"}, "6"},
        {UDS_ARROWKEYS, VK_DOWN, {N(UDN_DELTAPOS) + " 5+-1", "V 4 4", "V 8 0"}, "4"},
        {UDS_ARROWKEYS, VK_LEFT, {}, "5"},  // only up and down
        {0, VK_UP, {}, "5"},                // the buddy keeps its keys
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.key));
        HWND edit = Make(u"Edit", 0, 8, 60, 20);
        HWND ud = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | c.style, 9, 16, 20);
        SendMessageW(ud, UDM_SETRANGE32, 0, 10);
        SendMessageW(ud, UDM_SETPOS32, 0, 5);
        Log().clear();
        PlatUiPressKey(edit, c.key);
        EXPECT_EQ(Log(), c.log);
        WCHAR text[16];
        GetWindowTextW(edit, text, 16);
        EXPECT_EQ(U8(text), c.text);
        // Once the up-down is gone the buddy is an edit as before.
        DestroyWindow(ud);
        Log().clear();
        PlatUiPressKey(edit, c.key);
        EXPECT_TRUE(PlatUiType(edit, u"7"));
        EXPECT_TRUE(Log().empty());
        DestroyWindow(edit);
    }
    // A new buddy takes the keys over from the old one.
    HWND first = Make(u"Edit", 0, 8, 60, 20), second = Make(u"Edit", 0, 10, 60, 20);
    HWND ud = Make(UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_SETBUDDYINT, 9, 16, 20);
    SendMessageW(ud, UDM_SETRANGE32, 0, 10);
    SendMessageW(ud, UDM_SETBUDDY, (WPARAM)first, 0);
    SendMessageW(ud, UDM_SETBUDDY, (WPARAM)second, 0);
    Log().clear();
    PlatUiPressKey(first, VK_UP);
    EXPECT_TRUE(Log().empty());
    PlatUiPressKey(second, VK_UP);
    EXPECT_EQ(Log().size(), 3u);
}

TEST_F(CommonControlTest, ListViewCheckBoxesAreStateImages)
{
    HWND lv = Make(WC_LISTVIEWW, LVS_REPORT);
    LVCOLUMNW col = {LVCF_TEXT | LVCF_WIDTH, 0, 120, (LPWSTR)u"Option"};
    SendMessageW(lv, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
    LVITEMW a = {LVIF_TEXT, 0, 0, 0, 0, (LPWSTR)u"Disk"};
    SendMessageW(lv, LVM_INSERTITEMW, 0, (LPARAM)&a);
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), 0);  // no box before the style
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVITEMW b = {LVIF_TEXT, 1, 0, 0, 0, (LPWSTR)u"Finisher"};
    SendMessageW(lv, LVM_INSERTITEMW, 0, (LPARAM)&b);
    EXPECT_EQ(ListView_GetCheckState(lv, 0), 0u);  // both clear boxes
    EXPECT_EQ(ListView_GetCheckState(lv, 1), 0u);
    Log().clear();
    ListView_SetCheckState(lv, 1, TRUE);
    EXPECT_EQ(ListView_GetCheckState(lv, 1), 1u);
    std::string clear = std::to_string(INDEXTOSTATEIMAGEMASK(1)), checked = std::to_string(INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(LVN_ITEMCHANGING) + " 1 " + clear + ">" + checked,
                                               N(LVN_ITEMCHANGED) + " 1 " + clear + ">" + checked}));
    // The user: a click on item 0's box toggles it and leaves the selection alone; a click on
    // its text selects it; the space bar toggles the focused item.
    RECT r = {LVIR_BOUNDS};
    SendMessageW(lv, LVM_GETITEMRECT, 0, (LPARAM)&r);
    POINT box = {r.left + 6, (r.top + r.bottom) / 2}, text = {r.left + 60, (r.top + r.bottom) / 2};
    EXPECT_TRUE(PlatUiClick(lv, &box));
    EXPECT_EQ(ListView_GetCheckState(lv, 0), 1u);
    EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_TRUE(PlatUiClick(lv, &text));
    EXPECT_EQ(ListView_GetCheckState(lv, 0), 1u);
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
    PlatUiPressKey(lv, VK_SPACE);
    EXPECT_EQ(ListView_GetCheckState(lv, 0), 0u);
    // A refused change keeps the box; a state image of 0 has no box to toggle.
    g_refuse = LVN_ITEMCHANGING;
    PlatUiClick(lv, &box);
    EXPECT_EQ(ListView_GetCheckState(lv, 0), 0u);
    g_refuse = 0;
    ListView_SetItemState(lv, 0, 0, LVIS_STATEIMAGEMASK);
    PlatUiClick(lv, &box);
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), 0);
}

TEST_F(CommonControlTest, ListViewReportStatesAndOwnerDrawing)
{
    HWND lv = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED);
    LVCOLUMNW col = {LVCF_TEXT | LVCF_WIDTH, 0, 50, (LPWSTR)u"Tray"};
    LVITEMW a = {LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, (LPWSTR)u"Tray 1", 0, 0, 2};
    LVITEMW b = {LVIF_TEXT | LVIF_PARAM, 1, 0, 0, 0, (LPWSTR)u"Tray 2", 0, 0, 3};
    RunTable(lv, {
                     {LVM_INSERTCOLUMNW, 0, (LPARAM)&col, 0, "column"},
                     {LVM_GETCOLUMNWIDTH, 0, 0, 50, "its width"},
                     {LVM_INSERTITEMW, 0, (LPARAM)&a, 0, "item"},
                     {LVM_INSERTITEMW, 0, (LPARAM)&b, 1, "second item"},
                     {LVM_GETITEMCOUNT, 0, 0, 2, "count"},
                     {LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED, -1, "nothing selected"},
                 });
    Log().clear();
    LVITEMW sel = {};
    sel.state = sel.stateMask = LVIS_SELECTED;
    SendMessageW(lv, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
    SendMessageW(lv, LVM_SETITEMSTATE, 1, (LPARAM)&sel);  // single selection: item 0 lets go first
    EXPECT_EQ(Log(), (std::vector<std::string>{N(LVN_ITEMCHANGING) + " 0 0>2", N(LVN_ITEMCHANGED) + " 0 0>2",
                                               N(LVN_ITEMCHANGING) + " 0 2>0", N(LVN_ITEMCHANGED) + " 0 2>0",
                                               N(LVN_ITEMCHANGING) + " 1 0>2", N(LVN_ITEMCHANGED) + " 1 0>2"}));
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
    // The user's click on row 0, refused by the parent: nothing changes.
    Log().clear();
    g_refuse = LVN_ITEMCHANGING;
    PlatUiSelect(lv, 0);
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
    g_refuse = 0;
    WCHAR text[16];
    LVITEMW get = {LVIF_TEXT | LVIF_PARAM, 1, 0, 0, 0, text, 16};
    EXPECT_TRUE(SendMessageW(lv, LVM_GETITEMW, 0, (LPARAM)&get));
    EXPECT_EQ(U8(text), "Tray 2");
    EXPECT_EQ(get.lParam, 3);
    Log().clear();
    InvalidateRect(lv, NULL, TRUE);
    UpdateWindow(lv);
    EXPECT_EQ(Log(), (std::vector<std::string>{"draw 0 2", "draw 1 3 selected"}));
    Log().clear();
    EXPECT_TRUE(SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(LVN_DELETEALLITEMS), N(LVN_DELETEITEM), N(LVN_DELETEITEM)}));
}

TEST_F(CommonControlTest, TreeViewItemsSelectionAndExpansion)
{
    HWND tv = Make(WC_TREEVIEWW, TVS_HASBUTTONS);
    auto add = [&](HTREEITEM parent, HTREEITEM after, const char16_t* text, LPARAM param) {
        TVINSERTSTRUCTW is = {};
        is.hParent = parent;
        is.hInsertAfter = after;
        is.item.mask = TVIF_TEXT | TVIF_PARAM;
        is.item.pszText = (LPWSTR)text;
        is.item.lParam = param;
        return (HTREEITEM)SendMessageW(tv, TVM_INSERTITEMW, 0, (LPARAM)&is);
    };
    HTREEITEM page = add(TVI_ROOT, TVI_LAST, u"Page", 1);
    HTREEITEM b = add(page, TVI_LAST, u"b", 3);
    HTREEITEM a = add(page, TVI_SORT, u"a", 2);
    HTREEITEM first = add(TVI_ROOT, TVI_FIRST, u"First", 0);
    struct Walk {
        UINT code;
        HTREEITEM from, want;
        const char* what;
    } walks[] = {
        {TVGN_ROOT, NULL, first, "TVI_FIRST went first"},
        {TVGN_NEXT, first, page, "next sibling"},
        {TVGN_CHILD, page, a, "sorted before b"},
        {TVGN_NEXT, a, b, "then b"},
        {TVGN_PARENT, b, page, "parent"},
        {TVGN_PARENT, page, NULL, "a top item has none"},
        {TVGN_NEXTVISIBLE, page, NULL, "children of a closed item are not shown"},
    };
    for (const Walk& w : walks)
        EXPECT_EQ((HTREEITEM)SendMessageW(tv, TVM_GETNEXTITEM, w.code, (LPARAM)w.from), w.want) << w.what;
    EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 4);
    // The first TVM_EXPAND notifies, the next ones do not; a leaf cannot be expanded.
    Log().clear();
    EXPECT_TRUE(SendMessageW(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)page));
    EXPECT_TRUE(SendMessageW(tv, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)page));
    EXPECT_TRUE(SendMessageW(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)page));
    EXPECT_FALSE(SendMessageW(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(TVN_ITEMEXPANDINGW), N(TVN_ITEMEXPANDEDW)}));
    // The user picks the third item shown (First, Page, a): asked, then told.
    Log().clear();
    EXPECT_TRUE(PlatUiSelect(tv, 2));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(TVN_SELCHANGINGW), N(TVN_SELCHANGEDW) + " 2", N(NM_CLICK)}));
    EXPECT_EQ((HTREEITEM)SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CARET, 0), a);
    g_refuse = TVN_SELCHANGINGW;
    EXPECT_FALSE(SendMessageW(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b));
    g_refuse = 0;
    Log().clear();
    EXPECT_TRUE(SendMessageW(tv, TVM_DELETEITEM, 0, (LPARAM)page));
    EXPECT_EQ(Log(), (std::vector<std::string>{N(TVN_DELETEITEMW), N(TVN_DELETEITEMW), N(TVN_DELETEITEMW)}));
    EXPECT_EQ(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
    TVITEMW stale = {TVIF_PARAM, a};
    EXPECT_FALSE(SendMessageW(tv, TVM_GETITEMW, 0, (LPARAM)&stale));  // a deleted handle is refused
}

// A tool window that answers TTN_GETDISPINFOW with a text of its own.
LRESULT CALLBACK ToolOwner(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NOTIFY) {
        NMHDR* n = (NMHDR*)lp;
        Log().push_back("tool " + std::to_string((int)n->code));
        if (n->code == TTN_GETDISPINFOW) {
            NMTTDISPINFOW* di = (NMTTDISPINFOW*)lp;
            memcpy(di->szText, u"Asked", 12);
        }
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(CommonControlTest, TooltipsHoldToolsAndAskForCallbackTexts)
{
    HWND owner = MakeTopWindow(u"ToolOwner", ToolOwner, WS_POPUP, 100, 100);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, owner, NULL, NULL, NULL);
    ASSERT_TRUE(tip);
    TTTOOLINFOW fixed = {sizeof fixed, 0, owner, 1, {0, 0, 50, 50}, NULL, (LPWSTR)u"Fixed"};
    TTTOOLINFOW asked = {sizeof asked, 0, owner, 2, {50, 0, 100, 50}, NULL, LPSTR_TEXTCALLBACKW};
    RunTable(tip, {
                      {TTM_ADDTOOLW, 0, (LPARAM)&fixed, TRUE, "add"},
                      {TTM_ADDTOOLW, 0, (LPARAM)&fixed, FALSE, "the same tool twice"},
                      {TTM_ADDTOOLW, 0, (LPARAM)&asked, TRUE, "a callback tool"},
                      {TTM_GETTOOLCOUNT, 0, 0, 2, "count"},
                  });
    WCHAR buf[80] = {0};
    TTTOOLINFOW q = {sizeof q, 0, owner, 1};
    q.lpszText = buf;
    SendMessageW(tip, TTM_GETTEXTW, 80, (LPARAM)&q);
    EXPECT_EQ(U8(buf), "Fixed");
    Log().clear();
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&asked);
    EXPECT_TRUE(IsWindowVisible(tip));
    GetWindowTextW(tip, buf, 80);
    EXPECT_EQ(U8(buf), "Asked");
    SendMessageW(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"tool " + std::to_string((int)TTN_GETDISPINFOW),
                                        "tool " + std::to_string((int)TTN_SHOW), "tool " + std::to_string((int)TTN_POP)}));
    SendMessageW(tip, TTM_DELTOOLW, 0, (LPARAM)&fixed);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(CommonControlTest, VisualStylesAreOffUntilSwitchedOn)
{
    HMODULE ux = LoadLibraryW(u"UxTheme.DLL");
    ASSERT_TRUE(ux);  // the pages load it by name
    EXPECT_TRUE(GetProcAddress(ux, "DrawThemeBackground"));
    EXPECT_FALSE(IsThemeActive());
    EXPECT_EQ(OpenThemeData(parent_, u"TRACKBAR"), (HTHEME)NULL);
    PlatUiSetThemeActive(TRUE);
    HTHEME t = OpenThemeData(parent_, u"NOSUCH; Trackbar");
    ASSERT_TRUE(t);
    RECT r = {1, 2, 3, 4};
    EXPECT_EQ(DrawThemeBackground(t, NULL, 3, 1, &r, NULL), S_OK);
    PLAT_UI_THEME_DRAW d;
    ASSERT_TRUE(PlatUiGetThemeDraw(0, &d));
    EXPECT_EQ(U8(d.className), "Trackbar");
    EXPECT_EQ(d.part, 3);
    EXPECT_EQ(CloseThemeData(t), S_OK);
    EXPECT_EQ(CloseThemeData(t), E_HANDLE);
    EXPECT_EQ(DrawThemeBackground(t, NULL, 3, 1, &r, NULL), E_HANDLE);
    EXPECT_EQ(SetWindowTheme(parent_, u"", u""), S_OK);  // the window's theme switched off
    EXPECT_EQ(OpenThemeData(parent_, u"BUTTON"), (HTHEME)NULL);
    EXPECT_EQ(SetWindowTheme((HWND)0x1234, NULL, NULL), E_HANDLE);
    FreeLibrary(ux);
}
}  // namespace
