// The list view (SysListView32) in the shape the driver's pages use it: a report of columns
// (heading, format, width) and items with sub-item texts, an item parameter and the focused and
// selected states. Every state change, by the program (LVM_SETITEMSTATE) or by the user (a click,
// the arrow keys), asks first (LVN_ITEMCHANGING: TRUE refuses) and reports after
// (LVN_ITEMCHANGED); a single-selection list takes the selection from the other item first.
// An owner-drawn report (LVS_OWNERDRAWFIXED) asks its parent to draw each row with WM_DRAWITEM
// (ODT_LISTVIEW, the item's parameter as item data) when it paints.
// Check boxes (LVS_EX_CHECKBOXES) are state images: 1 a clear box, 2 a checked one, 0 none. Items
// get a clear box when the style is set or when they come without a state image; a click on the
// box or the space bar on the focused item toggles it as a state change (with its two
// notifications), leaving the selection alone.
#include "comctl_internal.h"
#include "gdi_internal.h"
#include <algorithm>

namespace {
// Holds the items and columns of a report list and answers its messages in ListViewProc. State
// changes made after insertion go through ChangeState, reached from SetState, ToggleCheck and
// UserChoose, apart from the boxes given when the check box style is switched on. Notifications
// are sent synchronously, so the parent may destroy the control or edit its items before they
// return; code that goes on afterwards fetches the record again with Of and checks its index anew.
// Painting copies the records into plain rows and columns for GdiPaintListView. There is no
// scrolling, so a row's place follows from its index alone.
struct LvItem {
    std::vector<std::u16string> texts;  // [0] the item, [n] sub-item n
    LPARAM param;
    UINT state;
    int image, indent;
};

struct LvColumn {
    int fmt, cx;
    std::u16string text;
    // Kept apart from the column's position, so inserting or deleting another column does not
    // change it.
    int subItem;
};

// Named apart from the list box's state (user_list.cpp): the controls are found by dynamic_cast,
// and with some compilers the run-time types of two classes of the same name in unnamed
// namespaces of different files compare equal.
struct ListViewState : UserControl {
    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    DWORD exStyle = 0;
    // Set by a button press here and taken back by the release, so a release without such a press
    // sends no NM_CLICK.
    bool pressed = false;
    // Indexed directly by the LVSIL_ value, which is why messages carrying a larger one are turned
    // away.
    HIMAGELIST lists[3] = {NULL, NULL, NULL};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
    std::string Describe() const override
    {
        int selected = 0;
        for (const LvItem& it : items) selected += (it.state & LVIS_SELECTED) ? 1 : 0;
        return "items=" + std::to_string(items.size()) + " columns=" + std::to_string(columns.size()) +
               " selected=" + std::to_string(selected);
    }
};

// Callers use this after each notification and take null to mean that the control is gone.
ListViewState* Of(HWND h) { return UserControlOf<ListViewState>(h); }

int RowHeight(HWND h)
{
    int cw, ch;
    ComctlCell(h, &cw, &ch);
    return ch + 4;
}

// Zero when no headings are shown, so the rows then start at the top of the client area.
int HeaderHeight(HWND h)
{
    UserWnd* w = UserFind(h);
    if (!w || (w->style & LVS_NOCOLUMNHEADER) || (w->style & LVS_TYPEMASK) != LVS_REPORT) return 0;
    int cw, ch;
    ComctlCell(h, &cw, &ch);
    return ch + 8;
}

RECT RowRect(HWND h, ListViewState* l, int i)
{
    RECT c;
    GetClientRect(h, &c);
    int width = 0;
    for (const LvColumn& col : l->columns) width += col.cx;
    // Without columns, or with all of them at width 0, a row spans the client area.
    if (width <= 0) width = c.right;
    // With a character cell 16 high the header takes 24 and a row 20, so row 3 runs from 24 + 3 *
    // 20 = 84 to 104.
    int top = HeaderHeight(h) + i * RowHeight(h);
    RECT r = {0, top, width, top + RowHeight(h)};
    return r;
}

// Changes the state bits of item i under mask with the two notifications; false when the parent
// refused or nothing changed.
bool ChangeState(HWND h, int i, UINT state, UINT mask)
{
    ListViewState* l = Of(h);
    if (!l || i < 0 || i >= (int)l->items.size()) return false;
    UINT old = l->items[(size_t)i].state;
    // Bits outside the mask survive. An item both focused (1) and selected (2), given state 0
    // under mask 2, goes from 3 to 1.
    UINT now = (old & ~mask) | (state & mask);
    // Stops before any notification, so a parent that sets the same state again while handling
    // LVN_ITEMCHANGED does not start another round.
    if (now == old) return false;
    NMLISTVIEW nm = {};
    nm.iItem = i;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = l->items[(size_t)i].param;
    if (ComctlNotify(h, LVN_ITEMCHANGING, &nm.hdr)) return false;
    // The parent has just run and may have destroyed the control or shortened the list.
    if (!(l = Of(h)) || i >= (int)l->items.size()) return false;
    l->items[(size_t)i].state = now;
    InvalidateRect(h, NULL, TRUE);
    // Built afresh because the first notification used this record, and the parameter is read
    // again in case the parent changed it.
    nm = NMLISTVIEW{};
    nm.iItem = i;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = l->items[(size_t)i].param;
    // Sent after the new state is stored, so a parent that queries the item now sees it.
    ComctlNotify(h, LVN_ITEMCHANGED, &nm.hdr);
    return true;
}

// Sets state bits the way LVM_SETITEMSTATE does: one item, or all (-1); in a single-selection
// list a newly selected item first takes the selection from the others, and a focused item the
// focus.
void SetState(HWND h, int i, UINT state, UINT mask)
{
    ListViewState* l = Of(h);
    UserWnd* w = UserFind(h);
    if (!l || !w) return;
    if (i < 0) {
        // The record is fetched on every turn because each change runs the parent's code.
        for (size_t k = 0; (l = Of(h)) && k < l->items.size(); k++) ChangeState(h, (int)k, state, mask);
        return;
    }
    // The bit counts only when it is both in the mask and set, so clearing a selection does not
    // touch the other items.
    if ((mask & state & LVIS_SELECTED) && (w->style & LVS_SINGLESEL))
        for (size_t k = 0; (l = Of(h)) && k < l->items.size(); k++)
            if ((int)k != i && (l->items[k].state & LVIS_SELECTED)) ChangeState(h, (int)k, 0, LVIS_SELECTED);
    // Focus is unique in every list, also where several items may be selected.
    if (mask & state & LVIS_FOCUSED)
        for (size_t k = 0; (l = Of(h)) && k < l->items.size(); k++)
            if ((int)k != i && (l->items[k].state & LVIS_FOCUSED)) ChangeState(h, (int)k, 0, LVIS_FOCUSED);
    ChangeState(h, i, state, mask);
}

// The check box at the left of every row, in row coordinates.
const int kCheckLeft = 2, kCheckSize = 13;

// The image number sits in bits 12 to 15: a state of 0x2003 gives 2.
UINT StateImage(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }

// The user's toggle of item i's check box (a state image 1 or 2).
void ToggleCheck(HWND h, int i)
{
    ListViewState* l = Of(h);
    // Also catches -1, which the space bar passes when no item has the focus.
    if (!l || i < 0 || i >= (int)l->items.size()) return;
    UINT image = StateImage(l->items[(size_t)i].state);
    // An item with no state image, or with one beyond the two boxes, is not a check box and stays
    // as it is.
    if (image != 1 && image != 2) return;
    // The mask confines the change to the state image, and going through ChangeState lets the
    // parent refuse it.
    ChangeState(h, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

// The user's choice of one item: it alone is selected and focused.
void UserChoose(HWND h, int i)
{
    ListViewState* l = Of(h);
    if (!l) return;
    // Done here for every list, since SetState clears other selections only with LVS_SINGLESEL.
    // With i = -1 this loop is all that happens: the selection goes and the focus stays.
    for (size_t k = 0; (l = Of(h)) && k < l->items.size(); k++)
        if ((int)k != i && (l->items[k].state & LVIS_SELECTED)) ChangeState(h, (int)k, 0, LVIS_SELECTED);
    if (i >= 0) SetState(h, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool GetItem(ListViewState* l, LVITEMW* it)
{
    if (!it || it->iItem < 0 || it->iItem >= (int)l->items.size() || it->iSubItem < 0) return false;
    const LvItem& s = l->items[(size_t)it->iItem];
    // A sub-item that never got a text reads as empty instead of failing.
    if (it->mask & LVIF_TEXT)
        ComctlCopyText((size_t)it->iSubItem < s.texts.size() ? s.texts[(size_t)it->iSubItem] : std::u16string(), it->pszText,
                       it->cchTextMax);
    // These values exist once per item. Asked for on a sub-item, they are left unwritten and the
    // call still succeeds.
    if (it->iSubItem == 0) {
        if (it->mask & LVIF_PARAM) it->lParam = s.param;
        if (it->mask & LVIF_STATE) it->state = s.state & it->stateMask;
        if (it->mask & LVIF_IMAGE) it->iImage = s.image;
        if (it->mask & LVIF_INDENT) it->iIndent = s.indent;
    }
    return true;
}

void SetText(LvItem* s, int sub, LPCWSTR text)
{
    // Grows the texts up to the wanted one: setting sub-item 3 on an item with one text leaves 1
    // and 2 empty. Callers have already refused negative indexes.
    if (s->texts.size() <= (size_t)sub) s->texts.resize((size_t)sub + 1);
    s->texts[(size_t)sub] = ComctlTextOf(text);
}

void Paint(HWND h, HDC dc, const RECT* client)
{
    UserWnd* w = UserFind(h);
    ListViewState* l = Of(h);
    if (!w || !l) return;
    bool ownerDraw = (w->style & LVS_OWNERDRAWFIXED) && (w->style & LVS_TYPEMASK) == LVS_REPORT;
    GdiListLook look = {
        w->style,  l->exStyle, HeaderHeight(h),       RowHeight(h),         GetFocus() == h, IsWindowEnabled(h) != FALSE,
        ownerDraw, w->font,    l->lists[LVSIL_SMALL], l->lists[LVSIL_STATE]};
    // Columns and rows are copied, so GdiPaintListView works on plain data and not on the
    // control's record.
    std::vector<GdiListColumn> columns;
    for (const LvColumn& c : l->columns) columns.push_back(GdiListColumn{c.text, c.cx, c.fmt, c.subItem});
    std::vector<GdiListRow> rows;
    for (const LvItem& it : l->items) {
        GdiListRow row = {it.texts, (it.state & LVIS_SELECTED) != 0, (it.state & LVIS_FOCUSED) != 0, 0,
                          l->lists[LVSIL_SMALL] ? it.image : -1};
        // With a state image list the number is passed on as it is. With plain check boxes
        // anything above 2 becomes a clear box, and without either the 0 set above stands.
        if (l->lists[LVSIL_STATE]) row.check = (int)StateImage(it.state);
        else if (l->exStyle & LVS_EX_CHECKBOXES) row.check = StateImage(it.state) <= 2 ? (int)StateImage(it.state) : 1;
        rows.push_back(row);
    }
    GdiPaintListView(dc, client, &look, columns, rows);
    if (ownerDraw) {
        // Runs after the common painting, on the same DC. The parent's drawing code may change the
        // list, hence the fresh lookup for each row.
        for (size_t i = 0; (l = Of(h)) && i < l->items.size(); i++) {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = (UINT)GetDlgCtrlID(h);
            dis.itemID = (UINT)i;
            dis.itemAction = ODA_DRAWENTIRE;
            UINT st = l->items[i].state;
            // The focus flag is given only while the control itself has the keyboard focus.
            dis.itemState = ((st & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                            ((st & LVIS_FOCUSED) && GetFocus() == h ? ODS_FOCUS : 0) |
                            (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
            dis.hwndItem = h;
            dis.hDC = dc;
            dis.rcItem = RowRect(h, l, (int)i);
            dis.itemData = (ULONG_PTR)l->items[i].param;
            UserSendToParent(h, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        }
    }
}

LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    ListViewState* l = ComctlState<ListViewState>(h, msg);
    UserWnd* w = UserFind(h);
    // From here on both pointers are valid, but l must be fetched again after any call that can
    // run other window procedures.
    if (!l || !w || msg == WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    // Keeps the dialog's keyboard handling from using the arrow keys to move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: w->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)w->font;
    case WM_PAINT: ComctlPaint(h, Paint); return 0;
    case WM_DESTROY:
        // The control's image lists go with it unless they are shared.
        if (!(w->style & LVS_SHAREIMAGELISTS))
            for (HIMAGELIST& list : l->lists) {
                if (list) ImageList_Destroy(list);
                // Emptied so that no later message can hand out a destroyed list.
                list = NULL;
            }
        return 0;
    case LVM_SETIMAGELIST: {
        if (wp > LVSIL_STATE) return 0;
        // The earlier list is handed back to the caller, not destroyed.
        HIMAGELIST old = l->lists[wp];
        l->lists[wp] = (HIMAGELIST)lp;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)old;
    }
    case LVM_GETIMAGELIST: return wp <= LVSIL_STATE ? (LRESULT)l->lists[wp] : 0;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        // The focus change sends messages, and a handler may have destroyed the control.
        if (!(l = Of(h))) return 0;
        int y = GET_Y_LPARAM(lp) - HeaderHeight(h), x = GET_X_LPARAM(lp);
        // The sign is tested first because division rounds toward zero: -5 / 20 is 0, which would
        // turn a click on the header into one on row 0. With rows 20 high, y = 45 gives row 2.
        int i = y >= 0 ? y / RowHeight(h) : -1;
        if (i >= (int)l->items.size()) i = -1;
        if (i >= 0 && (l->exStyle & LVS_EX_CHECKBOXES) && x >= kCheckLeft && x < kCheckLeft + kCheckSize) ToggleCheck(h, i);
        else UserChoose(h, i);  // a click on no item clears the selection
        // Choosing or toggling has notified the parent, so the record may no longer exist.
        if ((l = Of(h))) l->pressed = true;
        return 0;
    }
    case WM_LBUTTONUP: {
        bool was = l->pressed;
        // Cleared before NM_CLICK is sent, since the parent may destroy the control while handling
        // it.
        l->pressed = false;
        NMHDR hdr = {};
        if (was) ComctlNotify(h, NM_CLICK, &hdr);
        return 0;
    }
    case WM_KEYDOWN: {
        // Stays at -1 when no item has the focus.
        int n = (int)l->items.size(), at = -1;
        for (int i = 0; i < n; i++)
            if (l->items[(size_t)i].state & LVIS_FOCUSED) at = i;
        if (wp == VK_SPACE && (l->exStyle & LVS_EX_CHECKBOXES)) {
            ToggleCheck(h, at);
            return 0;
        }
        int to = at;
        // The ends do not wrap. Without a focused item both arrows go to item 0, Down because -1 +
        // 1 = 0; in an empty list neither finds a target.
        if (wp == VK_DOWN) to = at + 1 < n ? at + 1 : at;
        else if (wp == VK_UP) to = at > 0 ? at - 1 : (at < 0 && n ? 0 : at);
        else if (wp == VK_HOME && n) to = 0;
        else if (wp == VK_END && n) to = n - 1;
        // A key that leads nowhere new sends no notifications.
        if (to != at && to >= 0) UserChoose(h, to);
        return 0;
    }
    case LVM_GETITEMCOUNT: return (LRESULT)l->items.size();
    case LVM_INSERTITEMW: {
        const LVITEMW* it = (const LVITEMW*)lp;
        if (!it || it->iSubItem != 0 || it->iItem < 0) return -1;
        // An item starts with one empty text and SetText only ever grows the list, so texts[0]
        // exists for the sorting comparison below.
        LvItem s = {{std::u16string()}, 0, 0, 0, 0};
        if (it->mask & LVIF_TEXT) SetText(&s, 0, it->pszText);
        if (it->mask & LVIF_PARAM) s.param = it->lParam;
        // The initial state is stored directly; the parent hears of the item through
        // LVN_INSERTITEM alone.
        if (it->mask & LVIF_STATE) s.state = it->state & it->stateMask;
        if ((l->exStyle & LVS_EX_CHECKBOXES) && !StateImage(s.state)) s.state |= INDEXTOSTATEIMAGEMASK(1);
        if (it->mask & LVIF_IMAGE) s.image = it->iImage;
        if (it->mask & LVIF_INDENT) s.indent = it->iIndent;
        // An index past the end appends: 99 in a list of 3 becomes 3, and the real place is
        // returned.
        size_t at = (size_t)it->iItem > l->items.size() ? l->items.size() : (size_t)it->iItem;
        // A sorting style overrides the requested index, and descending wins if both bits are set.
        // Equal texts keep their order of arrival in either direction: a second B put into A, B, C
        // lands at 2.
        if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            bool down = (w->style & LVS_SORTDESCENDING) != 0;
            at = 0;
            while (at < l->items.size() &&
                   (down ? l->items[at].texts[0] >= s.texts[0] : l->items[at].texts[0] <= s.texts[0]))
                at++;
        }
        l->items.insert(l->items.begin() + (ptrdiff_t)at, s);
        InvalidateRect(h, NULL, TRUE);
        NMLISTVIEW nm = {};
        nm.iItem = (int)at;
        nm.lParam = s.param;
        ComctlNotify(h, LVN_INSERTITEM, &nm.hdr);
        return (LRESULT)at;
    }
    case LVM_GETITEMW: return GetItem(l, (LVITEMW*)lp);
    case LVM_SETITEMW: {
        LVITEMW* it = (LVITEMW*)lp;
        if (!it || it->iItem < 0 || it->iItem >= (int)l->items.size() || it->iSubItem < 0) return FALSE;
        LvItem& s = l->items[(size_t)it->iItem];
        if (it->mask & LVIF_TEXT) SetText(&s, it->iSubItem, it->pszText);
        if (it->iSubItem == 0) {
            if (it->mask & LVIF_PARAM) s.param = it->lParam;
            if (it->mask & LVIF_IMAGE) s.image = it->iImage;
            if (it->mask & LVIF_INDENT) s.indent = it->iIndent;
            // Comes last because its notifications let the parent change the items, after which
            // the reference s may point nowhere.
            if (it->mask & LVIF_STATE) SetState(h, it->iItem, it->state, it->stateMask);
        }
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case LVM_SETITEMTEXTW: {
        const LVITEMW* it = (const LVITEMW*)lp;
        if (!it || (int)wp < 0 || wp >= l->items.size() || it->iSubItem < 0) return FALSE;
        SetText(&l->items[wp], it->iSubItem, it->pszText);
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        LVITEMW* it = (LVITEMW*)lp;
        if (!it || (int)wp < 0 || wp >= l->items.size() || it->iSubItem < 0) return 0;
        const LvItem& s = l->items[wp];
        std::u16string t = (size_t)it->iSubItem < s.texts.size() ? s.texts[(size_t)it->iSubItem] : std::u16string();
        ComctlCopyText(t, it->pszText, it->cchTextMax);
        // Returns the length that fits, without the terminator: a text of 10 in a buffer of 6
        // gives 5.
        return it->cchTextMax > 0 ? (LRESULT)std::min<size_t>(t.size(), (size_t)it->cchTextMax - 1) : 0;
    }
    case LVM_SETITEMSTATE: {
        const LVITEMW* it = (const LVITEMW*)lp;
        // A negative index passes on purpose, as SetState takes it to mean all items.
        if (!it || ((int)wp >= 0 && wp >= l->items.size())) return FALSE;
        SetState(h, (int)wp, it->state, it->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        if ((int)wp < 0 || wp >= l->items.size()) return 0;
        return l->items[wp].state & (UINT)lp;
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (const LvItem& it : l->items) n += (it.state & LVIS_SELECTED) ? 1 : 0;
        return n;
    }
    case LVM_GETNEXTITEM: {
        UINT flags = LOWORD(lp) & (LVNI_SELECTED | LVNI_FOCUSED);
        // Starts after the given item, so -1 searches from the top. Every requested flag must be
        // set, and with neither flag the very next item matches.
        for (int i = (int)wp + 1; i < (int)l->items.size(); i++)
            if ((l->items[(size_t)i].state & flags) == flags) return i;
        return -1;
    }
    case LVM_DELETEITEM: {
        int i = (int)wp;
        if (i < 0 || i >= (int)l->items.size()) return FALSE;
        NMLISTVIEW nm = {};
        nm.iItem = i;
        nm.lParam = l->items[(size_t)i].param;
        // Sent while the item is still there, so the parent can read it one last time; the index
        // is checked again before the removal.
        ComctlNotify(h, LVN_DELETEITEM, &nm.hdr);
        if (!(l = Of(h)) || i >= (int)l->items.size()) return FALSE;
        l->items.erase(l->items.begin() + i);
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        // LVN_DELETEALLITEMS answered TRUE spares the parent one LVN_DELETEITEM per item.
        NMLISTVIEW nm = {};
        nm.iItem = -1;
        bool quiet = ComctlNotify(h, LVN_DELETEALLITEMS, &nm.hdr) != 0;
        // Always removes from the front, so the item announced as 0 is the one erased next.
        while ((l = Of(h)) && !l->items.empty()) {
            if (!quiet) {
                NMLISTVIEW one = {};
                one.iItem = 0;
                one.lParam = l->items[0].param;
                ComctlNotify(h, LVN_DELETEITEM, &one.hdr);
                // The parent may have destroyed the control or emptied the list itself during the
                // notification.
                if (!(l = Of(h)) || l->items.empty()) break;
            }
            l->items.erase(l->items.begin());
        }
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
        const LVCOLUMNW* c = (const LVCOLUMNW*)lp;
        if (!c || (int)wp < 0) return -1;
        // By default a column is tied to the sub-item numbered by the columns already there: 0 for
        // the first, 1 for the second.
        LvColumn col = {LVCFMT_LEFT, 0, std::u16string(), (int)l->columns.size()};
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH) col.cx = c->cx;
        if (c->mask & LVCF_TEXT) col.text = ComctlTextOf(c->pszText);
        if (c->mask & LVCF_SUBITEM) col.subItem = c->iSubItem;
        size_t at = wp > l->columns.size() ? l->columns.size() : wp;
        l->columns.insert(l->columns.begin() + (ptrdiff_t)at, col);
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)at;
    }
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
        LVCOLUMNW* c = (LVCOLUMNW*)lp;
        if (!c || (int)wp < 0 || wp >= l->columns.size()) return FALSE;
        LvColumn& col = l->columns[wp];
        if (msg == LVM_GETCOLUMNW) {
            if (c->mask & LVCF_FMT) c->fmt = col.fmt;
            if (c->mask & LVCF_WIDTH) c->cx = col.cx;
            if (c->mask & LVCF_TEXT) ComctlCopyText(col.text, c->pszText, c->cchTextMax);
            if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
        } else {
            if (c->mask & LVCF_FMT) col.fmt = c->fmt;
            if (c->mask & LVCF_WIDTH) col.cx = c->cx;
            if (c->mask & LVCF_TEXT) col.text = ComctlTextOf(c->pszText);
            if (c->mask & LVCF_SUBITEM) col.subItem = c->iSubItem;
            InvalidateRect(h, NULL, TRUE);
        }
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if ((int)wp < 0 || wp >= l->columns.size()) return FALSE;
        l->columns.erase(l->columns.begin() + (ptrdiff_t)wp);
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    case LVM_GETCOLUMNWIDTH: return (int)wp >= 0 && wp < l->columns.size() ? l->columns[wp].cx : 0;
    case LVM_SETCOLUMNWIDTH: {
        // Read as a signed 16-bit value, so 0xFFFF becomes -1 and is refused with every other
        // negative width.
        int cx = (int)(short)LOWORD(lp);
        if ((int)wp < 0 || wp >= l->columns.size() || cx < 0) return FALSE;
        l->columns[wp].cx = cx;
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case LVM_GETITEMRECT: {
        RECT* r = (RECT*)lp;
        if (!r || (int)wp < 0 || wp >= l->items.size()) return FALSE;
        // The caller passes the wanted part in left, so it must be read before the rectangle is
        // overwritten.
        int part = r->left;
        *r = RowRect(h, l, (int)wp);
        if (part == LVIR_LABEL && !l->columns.empty()) r->right = r->left + l->columns[0].cx;
        // The icon part is reported as an empty strip at the row's left edge.
        if (part == LVIR_ICON) r->right = r->left;
        return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A zero mask replaces all the bits. Otherwise only masked bits change: 0x20 with mask and
        // value 0x4 becomes 0x24.
        DWORD old = l->exStyle, mask = wp ? (DWORD)wp : 0xFFFFFFFFu;
        l->exStyle = (old & ~mask) | ((DWORD)lp & mask);
        // Acts only when the style is newly switched on, and writes the state directly without
        // notifications.
        if ((l->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (LvItem& it : l->items)
                if (!StateImage(it.state)) it.state |= INDEXTOSTATEIMAGEMASK(1);
        InvalidateRect(h, NULL, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return l->exStyle;
    // Nothing can scroll, so the answer only says whether the item exists.
    case LVM_ENSUREVISIBLE: return (int)wp >= 0 && wp < l->items.size();
    case LVM_GETTOPINDEX: return 0;
    case LVM_GETCOUNTPERPAGE: {
        RECT c;
        GetClientRect(h, &c);
        // Counts whole rows: a client height of 124 with a 24 header and rows of 20 gives 5. A
        // client area shorter than the header would go negative and is reported as 0.
        int rows = (c.bottom - HeaderHeight(h)) / RowHeight(h);
        return rows > 0 ? rows : 0;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(h, NULL, TRUE); return TRUE;
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

int ComctlListUserSelect(HWND control, int index)
{
    ListViewState* l = Of(control);
    if (!l) return -1;
    if (index < 0 || index >= (int)l->items.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return FALSE;
    }
    // Clicks the middle of the row through PlatUiClick instead of setting the state here. For a
    // row 200 wide that is x = 100, well past the check box, which ends before 15.
    RECT r = RowRect(control, l, index);
    POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return PlatUiClick(control, &pt);
}

void ComctlRegisterListView(void)
{
    UserRegisterSystemClass(u"SysListView32", CS_DBLCLKS | CS_GLOBALCLASS, ListViewProc, 0, NULL, NULL);
}
