// The LISTBOX and COMBOBOX classes: entries with texts and item data, sorted or in insertion
// order, owner-drawn (fixed or variable heights, with or without texts), single, multiple and
// extended selection. Owner-drawn fixed lists measure their items once at creation (a combo box
// its selection field, itemID -1, and then its list, itemID 0), before the dialog's
// WM_INITDIALOG. Selection notifications (LBN_SELCHANGE, CBN_SELCHANGE) come only from the
// user's actions, never from the program's LB_SETCURSEL / CB_SETCURSEL.
//
// The combo box's list is part of the combo box here (there is no separate list window): the
// user's choice is a drop-down (CBN_DROPDOWN), the choice (CBN_SELENDOK), the close
// (CBN_CLOSEUP) and the selection change (CBN_SELCHANGE).
#include "user_internal.h"
#include "gdi_internal.h"
#include <algorithm>

namespace {
// Both window procedures hand each message to ListBody, with a flag that says which class the
// window is. Common turns combo box message numbers into their list box twins, so one set of cases
// over one ListState serves both, and Kind supplies the style bits and error values that differ.
// Messages peculiar to one class are handled in the two switches after the shared one.
// Notifications and owner-draw requests go to the parent and run its code, which may change the
// list or destroy the window. For that reason the state is looked up again with UserControlOf
// after such calls, before it is used further.
struct Item {
    // Stays empty in an owner-drawn list without the has-strings style; the value passed when the
    // entry was added is then kept in data.
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
    // Set only with the variable-height owner-draw style, by Insert or LB_SETITEMHEIGHT. Other
    // lists leave it 0 and use the itemHeight of the whole list.
    UINT height = 0;
};

struct ListState : UserControl {
    bool combo = false;
    std::vector<Item> items;
    int cur = -1;     // the selection (single) or the caret (multiple)
    int anchor = -1;  // of an extended selection
    // The first entry shown in a list box. UpdateListBar pulls it back when fewer entries remain
    // below it than the box has rows.
    int top = 0;
    // Starting values only: WM_CREATE replaces them with the font's cell height and that height
    // plus 2, and an owner-drawn list may then change them through WM_MEASUREITEM.
    UINT itemHeight = 13, fieldHeight = 15;
    // ComboDrop sets dropped and ComboClose clears it, so a list box leaves it false.
    bool dropped = false, focused = false;
    HBRUSH brush = NULL;
    std::string Describe() const override
    {
        // Gives for example "items=4 cur=2 sel=0,2" for a list box with two selected entries. A
        // combo box omits the sel part, because its choice is held in cur alone.
        std::string s = "items=" + std::to_string(items.size());
        if (cur >= 0) s += " cur=" + std::to_string(cur);
        if (!combo) {
            std::string sel;
            for (size_t i = 0; i < items.size(); i++)
                if (items[i].selected) sel += (sel.empty() ? "" : ",") + std::to_string(i);
            if (!sel.empty()) s += " sel=" + sel;
        }
        if (dropped) s += " dropped";
        return s;
    }
};

// Style bits, the owner-draw control type and the error results of one class. The same bit can
// mean different things in the two classes: 0x2 is LBS_SORT for a list box but CBS_DROPDOWN for a
// combo box, so a style must be tested with the record of its own class.
struct Kind {
    // Message numbers of the two classes, so that one body serves both.
    UINT ownerFixed, ownerVariable, hasStrings, sort;
    UINT ctlType;
    int err, errSpace;
};
const Kind kList = {LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS, LBS_SORT, ODT_LISTBOX, LB_ERR, LB_ERRSPACE};
const Kind kCombo = {CBS_OWNERDRAWFIXED, CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS, CBS_SORT, ODT_COMBOBOX, CB_ERR, CB_ERRSPACE};

void UpdateListBar(HWND h);

bool OwnerDraw(DWORD style, const Kind& k) { return (style & (k.ownerFixed | k.ownerVariable)) != 0; }
// Plain lists have strings whatever their style says; owner-drawn ones only with the has-strings
// bit. This decides whether the LPARAM of an add or find message is read as a text pointer or as a
// bare value.
bool HasStrings(DWORD style, const Kind& k) { return !OwnerDraw(style, k) || (style & k.hasStrings); }
// The combo test has to come first, since 0x800 is LBS_EXTENDEDSEL in a list box style but
// CBS_DISABLENOSCROLL in a combo box style.
bool Multiple(DWORD style, bool combo) { return !combo && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)); }

// Compares folded code units one by one, with no locale rules. When one text is the start of the
// other the shorter sorts first, so "Ab" comes before "abc".
int CompareNoCase(const std::u16string& a, const std::u16string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        WCHAR x = PlatFoldCase(a[i]), y = PlatFoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An empty prefix matches every text, so a search for "" stops at the first entry it tries.
bool PrefixNoCase(const std::u16string& text, const std::u16string& prefix)
{
    if (prefix.size() > text.size()) return false;
    return CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The height parameter works both ways: it goes to the owner as the suggested height and is
// replaced only by a nonzero answer. The owner's code runs inside this call, so callers must look
// up the ListState again afterwards.
void Measure(HWND h, ListState* s, const Kind& k, UINT itemId, ULONG_PTR data, UINT* height)
{
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = k.ctlType;
    mis.CtlID = (UINT)GetDlgCtrlID(h);
    mis.itemID = itemId;
    RECT r;
    GetClientRect(h, &r);
    mis.itemWidth = (UINT)r.right;
    mis.itemHeight = *height;
    mis.itemData = data;
    (void)s;
    UserSendToParent(h, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
    if (mis.itemHeight) *height = mis.itemHeight;
}

// Takes the index and data rather than the entry itself, because the delete and reset cases have
// already removed the entry from the list when they call this.
void SendDeleteItem(HWND h, const Kind& k, UINT index, ULONG_PTR data)
{
    DELETEITEMSTRUCT dis = {k.ctlType, (UINT)GetDlgCtrlID(h), index, h, data};
    UserSendToParent(h, WM_DELETEITEM, dis.CtlID, (LPARAM)&dis);
}

// Asks the owner to draw one entry; at, when given, is the rectangle to draw it in (the
// selection field inside a closed combo box's frame).
void DrawItem(HWND h, ListState* s, const Kind& k, int index, UINT action, HDC dc, const RECT* at = nullptr)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = k.ctlType;
    dis.CtlID = (UINT)GetDlgCtrlID(h);
    dis.itemID = (UINT)index;
    dis.itemAction = action;
    // The entries of a combo box carry no selected flags, so there the choice is compared with
    // cur. The range check lets index -1, a combo box with no choice, pass as unselected.
    bool sel = index >= 0 && (size_t)index < s->items.size() &&
               (s->combo ? index == s->cur : s->items[(size_t)index].selected);
    // A closed combo box's selection field is drawn highlighted only while the box has the focus.
    bool field = s->combo && !s->dropped;
    if (field) sel = sel && s->focused;
    dis.itemState = (sel ? ODS_SELECTED : 0) | (s->focused && index == s->cur ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    if (field) dis.itemState |= ODS_COMBOBOXEDIT;
    dis.hwndItem = h;
    dis.hDC = dc;
    RECT r;
    GetClientRect(h, &r);
    // Rows are placed relative to the top entry: with top 3 and rows of 13 pixels, entry 5 starts
    // at y = 26. A combo box draws only its selection field, which starts at 0.
    int y = s->combo ? 0 : (index - s->top) * (int)s->itemHeight;
    dis.rcItem = {0, y, r.right, y + (int)(s->combo ? s->fieldHeight : s->itemHeight)};
    if (at) dis.rcItem = *at;
    dis.itemData = index >= 0 && (size_t)index < s->items.size() ? s->items[(size_t)index].data : 0;
    UserSendToParent(h, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
}

// Adds an entry and returns its index, or the class's error value. With add true the position is
// found here, sorted or at the end; otherwise the caller's position is used, and a negative one
// means the end.
int Insert(HWND h, ListState* s, const Kind& k, DWORD style, int at, LPARAM lp, bool add)
{
    Item it;
    if (HasStrings(style, k)) {
        // A list with strings needs a text pointer, so a null one is refused before anything
        // changes.
        if (!lp) return k.err;
        it.text = (const char16_t*)lp;
    } else {
        it.data = (ULONG_PTR)lp;
    }
    int n = (int)s->items.size();
    if (add && (style & k.sort) && HasStrings(style, k)) {
        // Stops at the first entry that sorts after the new text, so equal texts keep their order
        // of arrival: "b" added to "a", "B", "c" goes to index 2.
        at = 0;
        while (at < n && CompareNoCase(s->items[(size_t)at].text, it.text) <= 0) at++;
    } else if (add || at < 0 || at > n) {
        // Inserting at n appends, while a position beyond n is an error.
        if (!add && at > n) return k.err;
        at = n;
    }
    // Only variable-height entries are measured one at a time. The owner is asked before the entry
    // is in the list, and if its handler destroys the control the insertion is given up.
    if (style & k.ownerVariable) {
        it.height = s->itemHeight;
        Measure(h, s, k, (UINT)at, it.data, &it.height);
        if (!(s = UserControlOf<ListState>(h))) return k.err;
    }
    s->items.insert(s->items.begin() + at, it);
    // Keeps cur on the same entry when something goes in at or before it: with cur 2, an insertion
    // at 1 makes it 3. A cur of -1 is below any position and stays. A multiple-selection list
    // leaves its caret index alone.
    if (s->cur >= at && !Multiple(style, s->combo)) s->cur++;
    InvalidateRect(h, NULL, TRUE);
    UpdateListBar(h);
    return at;
}

// Searches the whole list once, wrapping past the end, and returns the index found or the error
// value.
int Find(ListState* s, DWORD style, const Kind& k, int start, LPARAM lp, bool exact)
{
    int n = (int)s->items.size();
    if (!n) return k.err;
    // A null text is treated as an empty key: a prefix search then matches the first entry tried,
    // an exact search only an entry with empty text.
    std::u16string key = HasStrings(style, k) && lp ? std::u16string((const char16_t*)lp) : std::u16string();
    // The search begins after start, so start itself is tried last: with 4 entries and start 2 the
    // order is 3, 0, 1, 2. A start of -1 or one out of range begins at entry 0.
    int first = (start < -1 || start >= n) ? 0 : start + 1;
    for (int i = 0; i < n; i++) {
        int at = (first + i) % n;
        const Item& it = s->items[(size_t)at];
        // Without strings the item data is compared with the LPARAM itself, and exact makes no
        // difference.
        bool match = HasStrings(style, k) ? (exact ? CompareNoCase(it.text, key) == 0 : PrefixNoCase(it.text, key))
                                          : it.data == (ULONG_PTR)lp;
        if (match) return at;
    }
    return k.err;
}

// Changes the selection as the user's action; true when it changed.
bool UserChoose(HWND h, ListState* s, DWORD style, int index)
{
    // Sends no notification itself: callers use the result to decide whether to send one, after
    // updating whatever the handler may read.
    int n = (int)s->items.size();
    if (index < 0 || index >= n) return false;
    bool changed = false;
    if (Multiple(style, s->combo)) {
        if (style & LBS_MULTIPLESEL) {
            // A multiple-selection list toggles the entry and leaves the others, so this always
            // counts as a change.
            s->items[(size_t)index].selected = !s->items[(size_t)index].selected;
            changed = true;
        } else {
            // An extended list ends with just this entry selected. It counts as changed when any
            // flag differed, even if the entry was already among those selected.
            for (int i = 0; i < n; i++) {
                bool want = i == index;
                if (s->items[(size_t)i].selected != want) changed = true;
                s->items[(size_t)i].selected = want;
            }
            s->anchor = index;
        }
        s->cur = index;
    } else {
        changed = s->cur != index;
        // A single-selection list box keeps the selected flags in step with cur, because LB_GETSEL
        // and the owner-drawn painting read the flags.
        if (!s->combo) {
            for (Item& it : s->items) it.selected = false;
            s->items[(size_t)index].selected = true;
        }
        s->cur = index;
    }
    InvalidateRect(h, NULL, TRUE);
    return changed;
}

LRESULT ListBody(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool combo);

// The whole rows a list box's client area shows (at least one).
int VisibleRows(HWND h, const ListState* s)
{
    RECT c;
    GetClientRect(h, &c);
    // A client height of 100 with rows of 13 gives 7. The inner limit prevents a division by zero,
    // and the outer one keeps paging and scrolling arithmetic working in a box lower than one row.
    return std::max(1, (int)(c.bottom / (LONG)std::max<UINT>(1, s->itemHeight)));
}

// A list box's vertical bar: a list with WS_VSCROLL shows it while its entries do not fit (always,
// greyed when they do, with LBS_DISABLENOSCROLL), ranged over the entries with a page of the
// rows shown and the top entry as its position. The top entry is kept where the last rows fill
// the box.
void UpdateListBar(HWND h)
{
    UserWnd* w = UserFind(h);
    ListState* s = UserControlOf<ListState>(h);
    if (!w || !s || s->combo) return;
    int n = (int)s->items.size();
    // With 10 entries, 4 rows and top 8 the top becomes 6, so the last four entries fill the box.
    // This comes before the WS_VSCROLL test because lists without a bar have a top entry too.
    if (s->top > 0 && s->top > n - VisibleRows(h, s)) s->top = std::max(0, n - VisibleRows(h, s));
    if (!(w->style & WS_VSCROLL)) return;
    bool show = n > VisibleRows(h, s) || (w->style & LBS_DISABLENOSCROLL);
    // The bar is switched only when its visibility differs. Showing or hiding it changes the frame
    // and can send messages, so the state is looked up again before it is read.
    if (w->barShown[SB_VERT] != show) {
        ShowScrollBar(h, SB_VERT, show);
        if (!(s = UserControlOf<ListState>(h))) return;
    }
    // The range covers entry indexes and the page covers the visible rows, so the furthest
    // position is n minus the rows: 10 entries and a page of 4 give a range of 0 to 9 and a last
    // position of 6, the same limit as the clamp on top above.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, n - 1), (UINT)VisibleRows(h, s), s->top, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Brings an entry into view, scrolling as little as needed.
void ScrollIntoView(HWND h, ListState* s, int index)
{
    if (s->combo || index < 0) return;
    int rows = VisibleRows(h, s);
    // With 4 rows and top 2, entry 7 makes the top 4 and so appears as the last row. An entry
    // already in view leaves the top unchanged.
    if (index < s->top) s->top = index;
    else if (index >= s->top + rows) s->top = index - rows + 1;
    UpdateListBar(h);
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return ListBody(h, msg, wp, lp, false); }
LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return ListBody(h, msg, wp, lp, true); }

// Combo box and list box messages that mean the same, as list box numbers.
UINT Common(UINT msg, bool combo)
{
    // Messages with no twin come back unchanged and are picked up by the class's own switch in
    // ListBody, which tests the original number.
    if (!combo) return msg;
    switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    case CB_SETITEMHEIGHT: return LB_SETITEMHEIGHT;
    }
    return msg;
}

// Closes an open list and reports acceptance or cancellation, then CBN_CLOSEUP. The flag is
// cleared before the first notification, so a handler that closes the list again returns at once
// and sends nothing twice.
void ComboClose(HWND h, bool accept)
{
    ListState* s = UserControlOf<ListState>(h);
    if (!s || !s->dropped) return;
    s->dropped = false;
    InvalidateRect(h, NULL, TRUE);
    UserNotifyParent(h, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (IsWindow(h)) UserNotifyParent(h, CBN_CLOSEUP);
}

// The CBN_DROPDOWN handler runs while the list still counts as closed and may fill it or destroy
// the control, hence the second lookup before the flag is set.
void ComboDrop(HWND h)
{
    ListState* s = UserControlOf<ListState>(h);
    if (!s || s->dropped) return;
    UserNotifyParent(h, CBN_DROPDOWN);
    if ((s = UserControlOf<ListState>(h))) s->dropped = true;
    InvalidateRect(h, NULL, TRUE);
}

LRESULT ListBody(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool combo)
{
    UserWnd* w = UserFind(h);
    if (!w) return 0;
    ListState* s = dynamic_cast<ListState*>(w->control);
    // Until WM_NCCREATE has attached a ListState there is nothing to work on, so earlier messages
    // get the default handling.
    if (!s && msg != WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    const Kind& k = combo ? kCombo : kList;
    DWORD style = w->style;
    // A list box reports selection changes and double clicks only with LBS_NOTIFY; a combo box
    // needs no such style.
    bool notify = combo || (style & LBS_NOTIFY);
    UINT m = Common(msg, combo);
    switch (m) {
    case WM_NCCREATE:
        // The window record owns its control state, so any earlier one is freed before the new one
        // takes its place.
        delete w->control;
        s = new ListState;
        s->combo = combo;
        w->control = s;
        return DefWindowProcW(h, msg, wp, lp);
    case WM_CREATE: {
        int cw = 6, ch = 13;
        HWND parent = GetParent(h);
        // The row height comes from the parent's font, which is asked for while the control is
        // being created.
        HFONT f = parent ? (HFONT)SendMessageW(parent, WM_GETFONT, 0, 0) : NULL;
        UserFontCell(f, &cw, &ch, nullptr, nullptr);
        s->itemHeight = (UINT)ch;
        s->fieldHeight = (UINT)ch + 2;
        // Owner-drawn lists ask their owner for the item height now, before WM_INITDIALOG.
        if (style & (k.ownerFixed | k.ownerVariable)) {
            // The answers are collected in locals because either request may destroy the control;
            // they are stored only if the state is still there.
            UINT field = s->fieldHeight, item = s->itemHeight;
            if (combo) Measure(h, s, k, (UINT)-1, 0, &field);
            // Only fixed-height lists have one height to ask for here. Entries of variable height
            // are measured as Insert adds them.
            if ((s = UserControlOf<ListState>(h)) && (style & k.ownerFixed)) Measure(h, s, k, 0, 0, &item);
            if ((s = UserControlOf<ListState>(h))) {
                s->fieldHeight = field;
                s->itemHeight = item;
            }
        }
        return 0;
    }
    case WM_DESTROY: {
        // Owners of owner-drawn entries and of entries with data hear of each entry's end.
        std::vector<Item> items = s->items;
        // Runs over a copy, since the owner's WM_DELETEITEM handler may change the list during the
        // loop.
        for (size_t i = 0; i < items.size(); i++)
            if (OwnerDraw(style, k) || items[i].data) SendDeleteItem(h, k, (UINT)i, items[i].data);
        return 0;
    }
    // Tells the dialog keyboard handling to leave the arrow keys to this control instead of moving
    // the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: return Insert(h, s, k, style, -1, lp, true);
    case LB_INSERTSTRING: return Insert(h, s, k, style, (int)wp, lp, false);
    case LB_DELETESTRING: {
        int i = (int)wp;
        if (i < 0 || (size_t)i >= s->items.size()) return k.err;
        // The entry is copied before it is erased because its data must still go out with
        // WM_DELETEITEM. The owner hears of it once the list is already shorter.
        Item gone = s->items[(size_t)i];
        s->items.erase(s->items.begin() + i);
        // Deleting the current entry leaves none current; deleting an earlier one moves cur down,
        // so cur 3 becomes 2 when entry 1 goes.
        if (s->cur == i) s->cur = -1;
        else if (s->cur > i) s->cur--;
        InvalidateRect(h, NULL, TRUE);
        UpdateListBar(h);
        if (OwnerDraw(style, k) || gone.data) SendDeleteItem(h, k, (UINT)i, gone.data);
        // The count is read after the owner has run, so it includes changes made by its handler;
        // if the control is gone the result is the error value.
        s = UserControlOf<ListState>(h);
        return s ? (LRESULT)s->items.size() : k.err;
    }
    case LB_RESETCONTENT: {
        std::vector<Item> items;
        // The entries move to a local first, so a WM_DELETEITEM handler that asks for the count
        // finds an empty list and can add new entries without disturbing this loop.
        items.swap(s->items);
        s->cur = -1;
        s->top = 0;
        InvalidateRect(h, NULL, TRUE);
        if (combo) w->text.clear();
        UpdateListBar(h);
        for (size_t i = 0; i < items.size(); i++)
            if (OwnerDraw(style, k) || items[i].data) SendDeleteItem(h, k, (UINT)i, items[i].data);
        return combo ? CB_OKAY : 0;
    }
    case LB_GETCOUNT: return (LRESULT)s->items.size();
    case LB_GETCURSEL:
        if (Multiple(style, combo)) return s->cur;  // the caret of a multiple-selection list
        return s->cur;
    case LB_SETCURSEL: {
        if (Multiple(style, combo)) return LB_ERR;
        int i = (int)wp;
        if (!combo)
            for (Item& it : s->items) it.selected = false;
        // An index of -1 is the usual way to clear the selection. It returns the error value too,
        // so that result alone does not mean failure.
        if (i < 0 || (size_t)i >= s->items.size()) {
            s->cur = -1;
            InvalidateRect(h, NULL, TRUE);
            return k.err;
        }
        s->cur = i;
        if (!combo) s->items[(size_t)i].selected = true;
        // The window text follows the choice, so that reading the combo box's text gives the
        // chosen entry.
        if (combo && HasStrings(style, k)) w->text = s->items[(size_t)i].text;
        // The list box scrolls the entry into view.
        ScrollIntoView(h, s, i);
        InvalidateRect(h, NULL, TRUE);
        return i;
    }
    case LB_GETTEXT: {
        int i = (int)wp;
        if (i < 0 || (size_t)i >= s->items.size() || !lp) return k.err;
        const Item& it = s->items[(size_t)i];
        // Without strings the caller gets the item data, and its buffer must have room for a
        // ULONG_PTR.
        if (!HasStrings(style, k)) {
            memcpy((void*)lp, &it.data, sizeof it.data);
            return sizeof it.data;
        }
        // The terminator is copied but not counted: "abc" writes 8 bytes and returns 3. The
        // caller's buffer must hold the length from LB_GETTEXTLEN plus one character.
        memcpy((void*)lp, it.text.c_str(), (it.text.size() + 1) * 2);
        return (LRESULT)it.text.size();
    }
    case LB_GETTEXTLEN: {
        int i = (int)wp;
        if (i < 0 || (size_t)i >= s->items.size()) return k.err;
        return HasStrings(style, k) ? (LRESULT)s->items[(size_t)i].text.size() : (LRESULT)sizeof(ULONG_PTR);
    }
    case LB_FINDSTRING: return Find(s, style, k, (int)wp, lp, false);
    case LB_FINDSTRINGEXACT: return Find(s, style, k, (int)wp, lp, true);
    case LB_SELECTSTRING: {
        int i = Find(s, style, k, (int)wp, lp, false);
        if (i < 0 || Multiple(style, combo)) return k.err;
        // Goes through the set-selection case so that the flags, window text and scrolling are
        // handled in one place; the result is the index found.
        return ListBody(h, combo ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)i, 0, combo);
    }
    case LB_GETITEMDATA: {
        int i = (int)wp;
        if (i < 0 || (size_t)i >= s->items.size()) return k.err;
        return (LRESULT)s->items[(size_t)i].data;
    }
    case LB_SETITEMDATA: {
        int i = (int)wp;
        if (i < 0 || (size_t)i >= s->items.size()) return k.err;
        s->items[(size_t)i].data = (ULONG_PTR)lp;
        return TRUE;
    }
    case LB_GETITEMHEIGHT: {
        int i = (int)wp;
        // For a combo box, index -1 means the selection field rather than an entry.
        if (combo && i == -1) return s->fieldHeight;
        if ((style & k.ownerVariable) && i >= 0 && (size_t)i < s->items.size()) return s->items[(size_t)i].height;
        return s->itemHeight;
    }
    case LB_SETITEMHEIGHT: {
        int i = (int)wp;
        UINT hgt = (UINT)LOWORD(lp);
        // Heights from 1 to 255 are accepted, which also keeps zero out of the row arithmetic.
        if (!hgt || hgt > 255) return k.err;
        if (combo && i == -1) s->fieldHeight = hgt;
        else if ((style & k.ownerVariable) && i >= 0 && (size_t)i < s->items.size()) s->items[(size_t)i].height = hgt;
        else s->itemHeight = hgt;
        InvalidateRect(h, NULL, TRUE);
        UpdateListBar(h);
        return 0;
    }
    }
    if (combo) {
        switch (msg) {
        case CB_SHOWDROPDOWN:
            if (wp) ComboDrop(h);
            else ComboClose(h, false);
            return TRUE;
        case CB_GETDROPPEDSTATE: return s->dropped;
        case CB_GETEDITSEL:
        case CB_SETEDITSEL:
        // The low two style bits hold the kind of combo box. A drop-down list has no edit field,
        // so the edit messages fail there.
        case CB_LIMITTEXT: return (style & 3) == CBS_DROPDOWNLIST ? CB_ERR : TRUE;
        case CB_GETDROPPEDCONTROLRECT: {
            RECT* r = (RECT*)lp;
            if (!r) return CB_ERR;
            GetWindowRect(h, r);
            // The 6 is the frame, 3 pixels above and below the field as in WM_PAINT, and at most
            // 30 rows are counted: a field of 15 and 40 entries of 13 give 15 + 6 + 390 = 411
            // pixels.
            r->bottom = r->top + (LONG)s->fieldHeight + 6 + (LONG)(s->itemHeight * std::min<size_t>(s->items.size(), 30));
            return TRUE;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(h);
            // Moving the focus runs handlers that may destroy the combo box, so it is checked
            // before the list is opened or closed.
            if (!IsWindow(h)) return 0;
            if ((s = UserControlOf<ListState>(h)) && s->dropped) ComboClose(h, false);
            else ComboDrop(h);
            return 0;
        case WM_KEYDOWN: {
            int n = (int)s->items.size(), to = s->cur;
            if (wp == VK_F4) {
                if (s->dropped) ComboClose(h, true);
                else ComboDrop(h);
                return 0;
            }
            if (wp == VK_RETURN && s->dropped) {
                ComboClose(h, true);
                return 0;
            }
            if (wp == VK_ESCAPE && s->dropped) {
                ComboClose(h, false);
                return 0;
            }
            // Moves stop at the ends. With no choice yet (-1), both down and up lead to entry 0.
            if (wp == VK_DOWN || wp == VK_RIGHT) to = std::min(n - 1, to + 1);
            else if (wp == VK_UP || wp == VK_LEFT) to = std::max(0, to - 1);
            else if (wp == VK_HOME) to = 0;
            else if (wp == VK_END) to = n - 1;
            else return 0;
            // An empty list is skipped, as the target can be -1 there. Pressing a key at the end
            // of the list changes nothing and so sends no notification.
            if (n && UserChoose(h, s, style, to)) {
                // The text is updated before CBN_SELCHANGE goes out, so a handler that reads it
                // sees the new choice.
                if (HasStrings(style, k)) UserFind(h)->text = s->items[(size_t)to].text;
                UserNotifyParent(h, CBN_SELCHANGE);
            }
            return 0;
        }
        case WM_SETFOCUS:
            s->focused = true;
            InvalidateRect(h, NULL, FALSE);
            UserNotifyParent(h, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // An open list is cancelled before the focus flag is cleared, so the parent hears
            // CBN_SELENDCANCEL and CBN_CLOSEUP ahead of CBN_KILLFOCUS.
            ComboClose(h, false);
            if ((s = UserControlOf<ListState>(h))) s->focused = false;
            if (IsWindow(h)) UserNotifyParent(h, CBN_KILLFOCUS);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (OwnerDraw(style, k)) {
                // The closed owner-drawn combo box has the frame and the drop-down button of the
                // plain one; its owner draws the selection field inside them.
                RECT c;
                GetClientRect(h, &c);
                // Only the closed box is painted: a field height of 15 gives 21 pixels, or less if
                // the client area is lower.
                c.bottom = std::min<LONG>(c.bottom, (LONG)s->fieldHeight + 6);
                UserWnd* cw = UserFind(h);
                // The frame is painted with empty text and no focus, since the content of the
                // field is left to the owner.
                GdiPaintCombo(dc, &c, u"", false, IsWindowEnabled(h) != FALSE, cw ? cw->font : NULL, NULL);
                // The field lies inside the 3 pixel frame and ends before the button. In a very
                // narrow box the right edge would pass the left one, so the next line makes the
                // field empty instead.
                RECT field = {3, 3, c.right - 3 - GetSystemMetrics(SM_CXVSCROLL), c.bottom - 3};
                if (field.right < field.left) field.right = field.left;
                if ((s = UserControlOf<ListState>(h))) DrawItem(h, s, k, s->cur, ODA_DRAWENTIRE, dc, &field);
            } else if ((s = UserControlOf<ListState>(h))) {
                HBRUSH brush = (HBRUSH)UserSendToParent(h, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)h);
                if ((s = UserControlOf<ListState>(h))) {
                    s->brush = brush;
                    RECT c;
                    GetClientRect(h, &c);
                    // The closed combo box shows its selection field; the list is not dropped.
                    c.bottom = std::min<LONG>(c.bottom, (LONG)s->fieldHeight + 6);
                    std::u16string text = s->cur >= 0 && (size_t)s->cur < s->items.size() ? s->items[(size_t)s->cur].text
                                                                                          : std::u16string();
                    if (UserWnd* cw = UserFind(h)) {
                        // An edit-style combo box shows its own text.
                        if ((cw->style & 3) == CBS_DROPDOWN || (cw->style & 3) == CBS_SIMPLE) text = cw->text;
                        GdiPaintCombo(dc, &c, (LPCWSTR)text.c_str(), s->focused, IsWindowEnabled(h) != FALSE, cw->font,
                                      brush);
                    }
                }
            }
            EndPaint(h, &ps);
            return 0;
        }
        }
        return DefWindowProcW(h, msg, wp, lp);
    }
    switch (msg) {
    case LB_SETSEL: {
        // Setting single entries makes sense only with multiple selection; a single-selection list
        // uses LB_SETCURSEL.
        if (!Multiple(style, false)) return LB_ERR;
        int i = (int)lp;
        // Here the LPARAM is the index and the WPARAM the new state. Index -1 sets every entry and
        // leaves the caret where it was.
        if (i == -1) {
            for (Item& it : s->items) it.selected = wp != 0;
        } else {
            if (i < 0 || (size_t)i >= s->items.size()) return LB_ERR;
            s->items[(size_t)i].selected = wp != 0;
            s->cur = i;
        }
        InvalidateRect(h, NULL, TRUE);
        return 0;
    }
    case LB_GETSEL: {
        int i = (int)wp;
        if (i < 0 || (size_t)i >= s->items.size()) return LB_ERR;
        return s->items[(size_t)i].selected ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
        if (!Multiple(style, false)) return LB_ERR;
        LRESULT n = 0;
        for (const Item& it : s->items) n += it.selected;
        return n;
    }
    case LB_GETSELITEMS: {
        if (!Multiple(style, false)) return LB_ERR;
        int* out = (int*)lp;
        LRESULT n = 0;
        // Indexes come out in ascending order and stop at the caller's capacity in wp, so the
        // buffer is not overrun and the result is the number of entries reported.
        for (size_t i = 0; i < s->items.size() && (WPARAM)n < wp; i++)
            if (s->items[i].selected) {
                if (out) out[n] = (int)i;
                n++;
            }
        return n;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        // Position 0 is accepted even for an empty list. A position too near the end is taken here
        // and then pulled back by UpdateListBar.
        if ((int)wp < 0 || (wp && wp >= s->items.size())) return LB_ERR;
        s->top = (int)wp;
        UpdateListBar(h);
        InvalidateRect(h, NULL, TRUE);
        return 0;
    case WM_SIZE: {
        // Without LBS_NOINTEGRALHEIGHT the box is made as high as the whole rows it shows, so
        // that no row shows in part (a variable-height list keeps its size).
        RECT c;
        GetClientRect(h, &c);
        LONG row = (LONG)std::max<UINT>(1, s->itemHeight), rest = c.bottom % row;
        // With rows of 13, a client height of 100 leaves 9, so the window shrinks by 9 and shows 7
        // whole rows. The resize brings another WM_SIZE with nothing left over, which updates the
        // bar. A box lower than one row is left alone, as it would shrink to nothing.
        if (!(style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) && rest && c.bottom > row) {
            RECT r;
            GetWindowRect(h, &r);
            SetWindowPos(h, NULL, 0, 0, r.right - r.left, r.bottom - r.top - rest,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        UpdateListBar(h);
        return 0;
    }
    case WM_VSCROLL: {
        // The box's own bar: a row, a page of rows, the thumb, the ends.
        int n = (int)s->items.size(), rows = VisibleRows(h, s), top = s->top;
        switch (LOWORD(wp)) {
        case SB_LINEUP: top--; break;
        case SB_LINEDOWN: top++; break;
        case SB_PAGEUP: top -= rows; break;
        case SB_PAGEDOWN: top += rows; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = (int)HIWORD(wp); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n - rows; break;
        default: return 0;
        }
        // The lower limit is applied last on purpose: with 3 entries and 7 rows, n - rows is -4,
        // and the outer max turns that into 0.
        top = std::max(0, std::min(top, n - rows));
        if (top != s->top) {
            s->top = top;
            UpdateListBar(h);
            InvalidateRect(h, NULL, TRUE);
        }
        return 0;
    }
    case LB_GETCARETINDEX: return s->cur;
    case LB_SETCARETINDEX:
        if ((int)wp < 0 || wp >= s->items.size()) return LB_ERR;
        s->cur = (int)wp;
        return 0;
    case LB_GETITEMRECT: {
        RECT* r = (RECT*)lp;
        int i = (int)wp;
        // Index 0 is answered even for an empty list, giving the place where a first entry would
        // appear.
        if (!r || i < 0 || ((size_t)i >= s->items.size() && i)) return LB_ERR;
        RECT c;
        GetClientRect(h, &c);
        int y = (i - s->top) * (int)s->itemHeight;
        *r = {0, y, c.right, y + (int)s->itemHeight};
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        int y = GET_Y_LPARAM(lp);
        // With top 2 and rows of 13, y = 30 is two rows down and gives entry 4. A point above the
        // box counts as the top row but is marked outside.
        int i = s->top + (y >= 0 ? y / (int)std::max<UINT>(1, s->itemHeight) : 0);
        bool outside = y < 0 || i >= (int)s->items.size();
        if (i >= (int)s->items.size()) i = (int)s->items.size() - 1;
        // The low word is the nearest entry, or 0 in an empty list, and the high word is 1 for a
        // point on no entry. The mouse handler ignores such clicks.
        return MAKELRESULT((WORD)std::max(i, 0), outside ? 1 : 0);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(h);
        if (!(s = UserControlOf<ListState>(h))) return 0;
        LRESULT at = ListBody(h, LB_ITEMFROMPOINT, 0, lp, false);
        if (HIWORD(at) || s->items.empty()) return 0;
        int i = (int)LOWORD(at);
        // A double click only notifies, since the first click of the pair has already made the
        // selection.
        if (msg == WM_LBUTTONDBLCLK) {
            if (notify) UserNotifyParent(h, LBN_DBLCLK);
            return 0;
        }
        // Remembers the flags so that afterwards the owner is asked to draw only the entries whose
        // state changed. The state is looked up on each pass because drawing runs the owner's
        // code.
        std::vector<bool> before;
        for (const Item& it : s->items) before.push_back(it.selected);
        UserChoose(h, s, style, i);
        if (OwnerDraw(style, k))
            for (size_t j = 0; (s = UserControlOf<ListState>(h)) && j < s->items.size() && j < before.size(); j++)
                if (before[j] != s->items[j].selected) DrawItem(h, s, k, (int)j, ODA_SELECT, GetDC(h));
        // Sent for every click on an entry, even when the selection stayed the same.
        if (notify && IsWindow(h)) UserNotifyParent(h, LBN_SELCHANGE);
        return 0;
    }
    case WM_KEYDOWN: {
        if (style & LBS_WANTKEYBOARDINPUT) {
            LRESULT r = UserSendToParent(h, WM_VKEYTOITEM, MAKEWPARAM((WORD)wp, (WORD)std::max(s->cur, 0)), (LPARAM)h);
            // The parent's answer decides: -2 means it dealt with the key, 0 or more names an
            // entry to choose, and -1 goes on to the usual key handling.
            if (r == -2 || !(s = UserControlOf<ListState>(h))) return 0;
            if (r >= 0) {
                if (UserChoose(h, s, style, (int)r) && notify) UserNotifyParent(h, LBN_SELCHANGE);
                return 0;
            }
        }
        int n = (int)s->items.size(), to = s->cur;
        if (wp == VK_DOWN) to = std::min(n - 1, to + 1);
        else if (wp == VK_UP) to = std::max(0, to - 1);
        else if (wp == VK_HOME) to = 0;
        else if (wp == VK_END) to = n - 1;
        else if (wp == VK_SPACE && (style & LBS_MULTIPLESEL)) to = std::max(0, s->cur);
        else return 0;
        if (!n) return 0;
        if ((style & LBS_MULTIPLESEL) && wp != VK_SPACE) {
            s->cur = to;  // arrows move the caret only; LBN_SELCHANGE all the same
            if (notify) UserNotifyParent(h, LBN_SELCHANGE);
            return 0;
        }
        // Reached by single and extended lists, and by the space key in a multiple-selection list,
        // which toggles the entry at the caret. Only a single-selection list stays silent when
        // nothing changed.
        bool changed = UserChoose(h, s, style, to);
        ScrollIntoView(h, s, to);
        if (notify && (changed || Multiple(style, false))) UserNotifyParent(h, LBN_SELCHANGE);
        return 0;
    }
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(h, NULL, FALSE);
        UserNotifyParent(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(h, NULL, FALSE);
        UserNotifyParent(h, LBN_KILLFOCUS);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH brush = (HBRUSH)UserSendToParent(h, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)h);
        if ((s = UserControlOf<ListState>(h))) {
            s->brush = brush;
            if (OwnerDraw(style, k)) {
                RECT c;
                GetClientRect(h, &c);
                // One row more than fits, so that a row cut off at the bottom edge is drawn too.
                int visible = (int)(c.bottom / (LONG)std::max<UINT>(1, s->itemHeight)) + 1;
                // Each WM_DRAWITEM may alter the list or destroy the control, so the state and the
                // entry count are checked again before each row.
                for (int i = s->top; (s = UserControlOf<ListState>(h)) && i < (int)s->items.size() && i < s->top + visible;
                     i++)
                    DrawItem(h, s, k, i, ODA_DRAWENTIRE, dc);
            } else if (UserWnd* lw = UserFind(h)) {
                RECT c;
                GetClientRect(h, &c);
                std::vector<std::u16string> texts;
                std::vector<bool> selected;
                for (size_t i = 0; i < s->items.size(); i++) {
                    texts.push_back(s->items[i].text);
                    // A single-selection list is painted from cur, a multiple-selection one from
                    // the flags.
                    selected.push_back(Multiple(style, false) ? s->items[i].selected : (int)i == s->cur);
                }
                GdiPaintList(dc, &c, texts, selected, s->top, (int)s->itemHeight, s->cur, s->focused,
                             IsWindowEnabled(h) != FALSE, lw->font, brush);
            }
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// Chooses an entry as a user would, with the notifications that brings. An index out of range or a
// window of another kind fails with ERROR_INVALID_PARAMETER.
BOOL UserListUserSelect(HWND h, int index)
{
    ListState* s = UserControlOf<ListState>(h);
    if (!s || index < 0 || (size_t)index >= s->items.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (s->combo) {
        // Drop the list with a click on the combo box, choose the entry, close.
        if (GetFocus() != h) SetFocus(h);
        if (!(s = UserControlOf<ListState>(h))) return FALSE;
        // The click is made only on a closed list, since a click on an open one would close it.
        if (!s->dropped) PlatUiClick(h, NULL);
        // The CBN_DROPDOWN handler may have refilled the list or destroyed the control, so the
        // index is checked again.
        if (!(s = UserControlOf<ListState>(h)) || (size_t)index >= s->items.size()) return FALSE;
        UserWnd* w = UserFind(h);
        bool changed = UserChoose(h, s, w->style, index);
        if (HasStrings(w->style, kCombo)) w->text = s->items[(size_t)index].text;
        ComboClose(h, true);
        // Comes after the close, and only for a different choice: picking the current entry again
        // opens and closes the list without CBN_SELCHANGE.
        if (changed && IsWindow(h)) UserNotifyParent(h, CBN_SELCHANGE);
        PlatUiPump();
        return IsWindow(h);
    }
    // A list box: bring the entry into view and click it.
    if (index < s->top) s->top = index;
    RECT c;
    GetClientRect(h, &c);
    int rows = std::max(1, (int)(c.bottom / (LONG)std::max<UINT>(1, s->itemHeight)));
    if (index >= s->top + rows) s->top = index - rows + 1;
    // Aims at the middle of the row: entry 5 with top 2 and rows of 13 gives y = 39 + 6 = 45,
    // which LB_ITEMFROMPOINT turns back into entry 5.
    POINT p = {c.right / 2, (index - s->top) * (int)s->itemHeight + (int)s->itemHeight / 2};
    return PlatUiClick(h, &p);
}

void UserRegisterLists(void)
{
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and so LBN_DBLCLK would not be
    // sent.
    UserRegisterSystemClass(u"ListBox", CS_DBLCLKS | CS_PARENTDC, ListBoxProc, 0, NULL, NULL);
    // The redraw styles repaint the whole combo box on a change of size, since its button is
    // placed from the right edge.
    UserRegisterSystemClass(u"ComboBox", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, ComboBoxProc, 0, NULL, NULL);
}
