// The tab control (SysTabControl32): one row of tabs with a text and an item parameter each, the
// current tab, hit testing, the display area inside the control (TCM_ADJUSTRECT), and the user's
// choice of a tab: TCN_SELCHANGING (an answer of TRUE keeps the current tab), the change,
// TCN_SELCHANGE, then NM_CLICK when the button comes up. Setting the tab with TCM_SETCURSEL sends
// nothing. Tab widths come from the texts' widths in the control's font, so layouts are repeatable.
#include "comctl_internal.h"
#include "gdi_internal.h"

namespace {
// One tab. Its position in TabState::items is the index that the messages use, so inserting or
// deleting a tab shifts the indices of those after it. An image of -1 means the tab has none.
struct TabItem {
    std::u16string text;
    LPARAM param;
    DWORD state;
    int image;
};

struct TabState : UserControl {
    std::vector<TabItem> items;
    // Both are indices into items, with -1 for none. cur can be -1 while tabs exist, because
    // deleting the current tab leaves the control without one.
    int cur = -1, focus = -1;
    // Zero means no fixed size: the width then comes from the text and the height from the font.
    // The readers test for > 0, so a negative size has the same effect.
    int fixedWidth = 0, fixedHeight = 0;
    bool pressed = false;
    // A borrowed handle: the program sets it with TCM_SETIMAGELIST, and nothing in this state
    // destroys it.
    HIMAGELIST images = NULL;
    std::string Describe() const override { return "tabs=" + std::to_string(items.size()) + " cur=" + std::to_string(cur); }
};

TabState* Of(HWND h) { return UserControlOf<TabState>(h); }

// Without a fixed height a row is the character cell plus 6, so a cell 13 high gives 19. ItemRect,
// Paint and TCM_ADJUSTRECT take the height from here, which keeps the tabs, the painted row and
// the display area aligned.
int RowHeight(HWND h, TabState* t)
{
    int cw, ch;
    ComctlCell(h, &cw, &ch);
    return t->fixedHeight > 0 ? t->fixedHeight : ch + 6;
}

// The width of a tab's text in the control's font (the character cell's estimate without one).
int TextWidth(HWND h, const std::u16string& text, int cellWidth)
{
    UserWnd* w = UserFind(h);
    // Held from the font lookup until the text is measured, so f is not used outside the lock. The
    // mutex is recursive, so a caller may already hold it.
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = GdiFontOf(w && w->font ? w->font : UserDialogFont(u"MS Shell Dlg", 8, 400, false));
    return f ? GdiTextWidth(f, (LPCWSTR)text.c_str(), (int)text.size()) : (int)text.size() * cellWidth;
}

// The rectangle of tab i in client coordinates (one row from the left edge).
RECT ItemRect(HWND h, TabState* t, int i)
{
    int cw, ch;
    ComctlCell(h, &cw, &ch);
    // Tabs stand side by side, so a tab's left edge is 2 plus the widths of all tabs before it.
    // With text widths of 30 and 40 and no images, tab 0 spans 2..44 and tab 1 spans 44..96.
    int x = 2;
    // An index outside the list never meets k == i below, so the caller gets this empty rectangle.
    RECT r = {0, 0, 0, 0};
    for (int k = 0; k <= i && k < (int)t->items.size(); k++) {
        int icx = 0, icy = 0;
        bool image = t->images && t->items[(size_t)k].image >= 0 && ImageList_GetIconSize(t->images, &icx, &icy);
        // A fixed width overrides text and image. Otherwise a text 30 wide with an icon 16 wide
        // gives 30 + 12 + 16 + 6 = 64.
        int w = t->fixedWidth > 0 ? t->fixedWidth : TextWidth(h, t->items[(size_t)k].text, cw) + 12 + (image ? icx + 6 : 0);
        if (k == i) SetRect(&r, x, 2, x + w, 2 + RowHeight(h, t));
        x += w;
    }
    return r;
}

// PtInRect leaves out the right and bottom edges, so at an edge shared by two tabs only the
// right-hand one matches.
int HitTest(HWND h, TabState* t, POINT pt)
{
    for (int i = 0; i < (int)t->items.size(); i++) {
        RECT r = ItemRect(h, t, i);
        if (PtInRect(&r, pt)) return i;
    }
    return -1;
}

void Paint(HWND h, HDC dc, const RECT* client)
{
    TabState* t = Of(h);
    UserWnd* w = UserFind(h);
    if (!t || !w) return;
    GdiTabLook look = {};
    for (int i = 0; i < (int)t->items.size(); i++) {
        // The rectangles come from the same function that HitTest uses, so a click lands on the
        // tab that is drawn there.
        look.tabs.push_back(ItemRect(h, t, i));
        look.texts.push_back(t->items[(size_t)i].text);
    }
    look.cur = t->cur;
    look.focus = t->focus;
    look.rowBottom = 2 + RowHeight(h, t);
    look.buttons = (w->style & TCS_BUTTONS) != 0;
    look.focused = GetFocus() == h;
    look.enabled = IsWindowEnabled(h) != FALSE;
    look.font = w->font;
    look.images = t->images;
    for (const TabItem& it : t->items) look.image.push_back(it.image);
    GdiPaintTabs(dc, client, &look);
}

// The user's choice of tab i, with the notifications; false when the parent kept the old tab.
bool UserChoose(HWND h, int i)
{
    TabState* t = Of(h);
    if (!t || i < 0 || i >= (int)t->items.size()) return false;
    // Choosing the current tab again succeeds without a notification.
    if (i == t->cur) return true;
    NMHDR hdr = {};
    if (ComctlNotify(h, TCN_SELCHANGING, &hdr)) return false;
    // The parent's handler may have destroyed the control or deleted tabs, so the state is looked
    // up anew and the index checked again before either is used.
    if (!(t = Of(h)) || i >= (int)t->items.size()) return false;
    t->cur = t->focus = i;
    InvalidateRect(h, NULL, TRUE);
    // cur is already the new tab here, so a handler that sends TCM_GETCURSEL sees it. t is not
    // used after this call, because the handler may destroy the window.
    ComctlNotify(h, TCN_SELCHANGE, &hdr);
    return true;
}

// The mask picks the fields to fill; the others keep what the caller had in them. A null item or
// an index out of range gives FALSE.
LRESULT GetItem(TabState* t, int i, TCITEMW* it)
{
    if (!it || i < 0 || i >= (int)t->items.size()) return FALSE;
    const TabItem& s = t->items[(size_t)i];
    if (it->mask & TCIF_TEXT) ComctlCopyText(s.text, it->pszText, it->cchTextMax);
    if (it->mask & TCIF_PARAM) it->lParam = s.param;
    if (it->mask & TCIF_IMAGE) it->iImage = s.image;
    if (it->mask & TCIF_STATE) it->dwState = s.state & it->dwStateMask;
    return TRUE;
}

void SetItem(TabItem* s, const TCITEMW* it)
{
    if (it->mask & TCIF_TEXT) s->text = ComctlTextOf(it->pszText);
    if (it->mask & TCIF_PARAM) s->param = it->lParam;
    if (it->mask & TCIF_IMAGE) s->image = it->iImage;
    // Bits outside dwStateMask survive. State 5 with mask 6 and new value 2 becomes (5 & ~6) | (2
    // & 6) = 1 | 2 = 3.
    if (it->mask & TCIF_STATE) s->state = (s->state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
}

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    TabState* t = ComctlState<TabState>(h, msg);
    UserWnd* w = UserFind(h);
    if (!t || !w || msg == WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: w->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)w->font;
    case WM_LBUTTONDOWN: {
        POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int i = HitTest(h, t, pt);
        if (!(w->style & TCS_FOCUSNEVER)) SetFocus(h);
        if (i >= 0) UserChoose(h, i);
        // The state is fetched again because the notifications in UserChoose may have destroyed
        // the window. The press is recorded even when no tab was hit, so NM_CLICK also follows a
        // click beside the tabs.
        if ((t = Of(h))) t->pressed = true;
        return 0;
    }
    case WM_LBUTTONUP: {
        bool was = t->pressed;
        // Cleared before the notification, since t may be gone when the handler returns.
        t->pressed = false;
        NMHDR hdr = {};
        if (was) ComctlNotify(h, NM_CLICK, &hdr);
        return 0;
    }
    case WM_KEYDOWN: {
        struct {
            NMHDR hdr;
            WORD wVKey;
            UINT flags;
        } key = {};
        key.wVKey = (WORD)wp;
        ComctlNotify(h, TCN_KEYDOWN, &key.hdr);
        if (!(t = Of(h))) return 0;
        int n = (int)t->items.size();
        if (!n) return 0;
        int at = t->cur < 0 ? 0 : t->cur;
        // The arrow keys stop at the first and last tab and do not wrap around. The moves go
        // through UserChoose, so the parent can refuse them as it can a click.
        if (wp == VK_LEFT && at > 0) UserChoose(h, at - 1);
        else if (wp == VK_RIGHT && at + 1 < n) UserChoose(h, at + 1);
        else if (wp == VK_HOME) UserChoose(h, 0);
        else if (wp == VK_END) UserChoose(h, n - 1);
        return 0;
    }
    case WM_PAINT: ComctlPaint(h, Paint); return 0;
    case TCM_GETITEMCOUNT: return (LRESULT)t->items.size();
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = t->images;
        t->images = (HIMAGELIST)lp;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)old;
    }
    case TCM_GETIMAGELIST: return (LRESULT)t->images;
    case TCM_INSERTITEMW: {
        const TCITEMW* it = (const TCITEMW*)lp;
        if (!it || (int)wp < 0) return -1;
        // An index past the end appends, and the index really used is returned: inserting at 9
        // into three tabs returns 3.
        size_t at = (size_t)wp > t->items.size() ? t->items.size() : (size_t)wp;
        TabItem s = {std::u16string(), 0, 0, -1};
        SetItem(&s, it);
        t->items.insert(t->items.begin() + (ptrdiff_t)at, s);
        // An insertion at or before the current tab moves that tab one place up, so cur follows
        // it: with cur 1, inserting at 0 makes cur 2. A cur of -1 stays -1, as no position is that
        // low.
        if (t->items.size() == 1) t->cur = 0;  // the first tab of an empty control is current
        else if ((int)at <= t->cur && t->items.size() > 1) t->cur++;
        if (t->focus < 0) t->focus = t->cur;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)at;
    }
    case TCM_GETITEMW: return GetItem(t, (int)wp, (TCITEMW*)lp);
    case TCM_SETITEMW:
        if (!lp || (int)wp < 0 || (size_t)wp >= t->items.size()) return FALSE;
        SetItem(&t->items[(size_t)wp], (const TCITEMW*)lp);
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    case TCM_DELETEITEM: {
        int i = (int)wp;
        if (i < 0 || i >= (int)t->items.size()) return FALSE;
        t->items.erase(t->items.begin() + i);
        // Deleting a tab before the current one shifts it down: with cur 3, deleting tab 1 makes
        // cur 2.
        if (t->cur == i) t->cur = -1;  // the parent chooses the next one
        else if (t->cur > i) t->cur--;
        // Keeps focus inside the list; when the last tab goes, this gives -1.
        if (t->focus >= (int)t->items.size()) t->focus = (int)t->items.size() - 1;
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        t->items.clear();
        t->cur = t->focus = -1;
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    case TCM_GETCURSEL: return t->cur;
    case TCM_SETCURSEL: {
        int i = (int)wp, old = t->cur;
        if (i < 0 || i >= (int)t->items.size()) return -1;
        t->cur = t->focus = i;
        InvalidateRect(h, NULL, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS: return t->focus;
    case TCM_SETCURFOCUS:
        if ((int)wp >= 0 && (size_t)wp < t->items.size()) t->focus = (int)wp;
        return 0;
    case TCM_GETROWCOUNT: return t->items.empty() ? 0 : 1;
    case TCM_SETITEMSIZE: {
        LRESULT old = MAKELRESULT(t->fixedWidth, t->fixedHeight);
        // The width counts only under TCS_FIXEDWIDTH, the height under any style. The casts to
        // short keep the sign of each 16-bit half.
        t->fixedWidth = (w->style & TCS_FIXEDWIDTH) ? (int)(short)LOWORD(lp) : 0;
        t->fixedHeight = (int)(short)HIWORD(lp);
        return old;
    }
    case TCM_GETITEMRECT: {
        RECT* r = (RECT*)lp;
        if (!r || (int)wp < 0 || (size_t)wp >= t->items.size()) return FALSE;
        *r = ItemRect(h, t, (int)wp);
        return TRUE;
    }
    case TCM_HITTEST: {
        TCHITTESTINFO* hi = (TCHITTESTINFO*)lp;
        if (!hi) return -1;
        int i = HitTest(h, t, hi->pt);
        hi->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return i;
    }
    case TCM_ADJUSTRECT: {
        // FALSE: the display area of a window rectangle; TRUE: the window rectangle of a display area.
        RECT* r = (RECT*)lp;
        if (!r) return 0;
        // With a row height of 19, row is 21 and the top moves by 23. A window rectangle (0, 0,
        // 200, 100) gives the display area (4, 23, 196, 96), and the TRUE case turns that back
        // into the first one.
        int row = RowHeight(h, t) + 2;
        if (wp) {
            r->left -= 4, r->right += 4, r->top -= row + 2, r->bottom += 4;
        } else {
            r->left += 4, r->right -= 4, r->top += row + 2, r->bottom -= 4;
            // A control smaller than its borders gives an empty rectangle instead of an inverted
            // one.
            if (r->right < r->left) r->right = r->left;
            if (r->bottom < r->top) r->bottom = r->top;
        }
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// Returns -1 when the window has no tab state, FALSE with ERROR_INVALID_INDEX for a bad index, and
// otherwise the result of the click. The click is aimed at the middle of the tab's rectangle, a
// point that HitTest maps back to the same index.
int ComctlTabUserSelect(HWND control, int index)
{
    TabState* t = Of(control);
    if (!t) return -1;
    if (index < 0 || index >= (int)t->items.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return FALSE;
    }
    // A click on the tab: its notifications, then NM_CLICK.
    RECT r = ItemRect(control, t, index);
    POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return PlatUiClick(control, &pt);
}

void ComctlRegisterTab(void)
{
    UserRegisterSystemClass(u"SysTabControl32", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS, TabProc, 0, NULL,
                            NULL);
}
