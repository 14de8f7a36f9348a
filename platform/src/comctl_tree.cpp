// The tree view (SysTreeView32): items under parents in order (first, last, sorted or after an
// item), texts, item parameters and states, expansion, the caret (the selected item) and the
// walks of TVM_GETNEXTITEM. Selecting asks first (TVN_SELCHANGINGW: TRUE refuses) and reports
// after (TVN_SELCHANGEDW, with the old and new items). Expansion by the user always notifies
// (TVN_ITEMEXPANDINGW: TRUE refuses, then TVN_ITEMEXPANDEDW); TVM_EXPAND notifies only the first
// time an item is expanded (TVIS_EXPANDEDONCE). A click on an item's +/- button (TVS_HASBUTTONS)
// opens or closes it, a click elsewhere on its row selects it. Deleting notifies TVN_DELETEITEMW
// per item, children before their parent. Item handles are never reused within a control.
#include "comctl_internal.h"
#include "gdi_internal.h"
#include <algorithm>

namespace {
// An item, owned by its parent's kids. Top-level items have the state's root as their parent, so
// parent is null only for the root. children is the program's own word that there are children,
// which may hold while kids is still empty.
struct TreeNode {
    HTREEITEM handle;
    TreeNode* parent;
    std::vector<TreeNode*> kids;
    std::u16string text;
    LPARAM param;
    UINT state;
    int image, selImage, children;
};

struct TreeState : UserControl {
    // A hidden parent of the top-level items. It has no handle and is not in byHandle, so Find
    // does not return it and the item count leaves it out.
    TreeNode root{};
    std::map<HTREEITEM, TreeNode*> byHandle;
    // Only ever counts up, which keeps a deleted item's handle from coming back.
    uintptr_t next = 1;
    // Handles and not pointers, so they can be looked up again after a notification that may have
    // deleted the item.
    HTREEITEM caret = NULL, drop = NULL;
    int indent = 19;
    HIMAGELIST images = NULL, states = NULL;  // TVSIL_NORMAL, TVSIL_STATE
    ~TreeState() override { Free(&root); }
    // Deletes everything below n but not n itself, because the root is a member of the state.
    // Nothing is notified on this path, unlike in Delete.
    static void Free(TreeNode* n)
    {
        for (TreeNode* k : n->kids) {
            Free(k);
            delete k;
        }
        n->kids.clear();
    }
    std::string Describe() const override { return "items=" + std::to_string(byHandle.size()); }
};

TreeState* Of(HWND h) { return UserControlOf<TreeState>(h); }

TreeNode* Find(TreeState* t, HTREEITEM item)
{
    // Any value may be passed, also null or the handle of a deleted item. It is only compared with
    // the known handles and never dereferenced.
    auto it = t->byHandle.find(item);
    return it == t->byHandle.end() ? nullptr : it->second;
}

bool Expanded(const TreeNode* n) { return (n->state & TVIS_EXPANDED) != 0; }
// An item without kids still counts as a parent when the program said so. Its button then works,
// and the parent window can add the children on TVN_ITEMEXPANDINGW.
bool HasKids(const TreeNode* n) { return !n->kids.empty() || n->children > 0; }

// n must have a parent, so this is not for the root. The search is linear in the number of
// siblings.
size_t IndexIn(const TreeNode* n)
{
    const std::vector<TreeNode*>& s = n->parent->kids;
    return (size_t)(std::find(s.begin(), s.end(), n) - s.begin());
}

// Pre-order walk of the shown items (children of expanded items only), or of all items.
void Walk(TreeNode* n, bool shownOnly, std::vector<TreeNode*>& out)
{
    // A parent comes before its children and n itself is left out. With A holding B and C,
    // followed by D, the shown order is A, B, C, D while A is open and A, D when it is closed. The
    // place in this order is the row number used for clicks and rectangles.
    for (TreeNode* k : n->kids) {
        out.push_back(k);
        if (!shownOnly || Expanded(k)) Walk(k, shownOnly, out);
    }
}

void FillItem(const TreeNode* n, TVITEMW* it)
{
    *it = TVITEMW{};
    if (!n) return;
    it->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    it->hItem = n->handle;
    it->state = n->state;
    it->lParam = n->param;
}

// Moves the caret with the notifications; false when the parent refused.
bool Select(HWND h, HTREEITEM item, UINT action)
{
    TreeState* t = Of(h);
    if (!t) return false;
    TreeNode* to = item ? Find(t, item) : nullptr;
    if (item && !to) return false;
    // Selecting the caret again succeeds without notifications. A null item is allowed and clears
    // the selection.
    if (t->caret == item) return true;
    NMTREEVIEWW nm = {};
    nm.action = action;
    FillItem(t->caret ? Find(t, t->caret) : nullptr, &nm.itemOld);
    FillItem(to, &nm.itemNew);
    if (ComctlNotify(h, TVN_SELCHANGINGW, &nm.hdr)) return false;
    // The handler may have destroyed the control or deleted the item, so both are looked up again
    // and the old pointers dropped.
    if (!(t = Of(h)) || (item && !(to = Find(t, item)))) return false;
    // Read after the notification, because the handler may have changed the caret itself.
    HTREEITEM old = t->caret;
    if (TreeNode* o = old ? Find(t, old) : nullptr) o->state &= ~TVIS_SELECTED;
    t->caret = item;
    if (to) {
        to->state |= TVIS_SELECTED;
        // The chosen item is shown: its parents open (without notifications).
        for (TreeNode* p = to->parent; p && p != &t->root; p = p->parent) p->state |= TVIS_EXPANDED;
    }
    InvalidateRect(h, NULL, TRUE);
    // Filled anew, so that the states in the report are those after the change: the old item
    // without TVIS_SELECTED and the new one with it.
    nm = NMTREEVIEWW{};
    nm.action = action;
    FillItem(old ? Find(t, old) : nullptr, &nm.itemOld);
    FillItem(to, &nm.itemNew);
    ComctlNotify(h, TVN_SELCHANGEDW, &nm.hdr);
    return true;
}

// Expands, collapses or toggles an item; notify says whether the parent hears of it.
LRESULT Expand(HWND h, TreeNode* n, UINT code, bool byUser)
{
    TreeState* t = Of(h);
    // The low two bits hold the action, and flags such as TVE_COLLAPSERESET lie above them.
    // TVE_TOGGLE is both bits, and 0 is no action.
    UINT what = code & 3;
    if (!t || !n || !HasKids(n) || what == 0) return FALSE;
    bool open = Expanded(n);
    bool toOpen = what == TVE_EXPAND ? true : (what == TVE_COLLAPSE ? false : !open);
    if (toOpen == open) return toOpen ? TRUE : FALSE;  // expanding an open item succeeds
    // A collapse by the program is silent, and so is an expansion after the first.
    bool notify = byUser || (toOpen && !(n->state & TVIS_EXPANDEDONCE));
    // Kept because the node may be deleted during the notification; the handle then tells whether
    // it still exists.
    HTREEITEM handle = n->handle;
    NMTREEVIEWW nm = {};
    nm.action = toOpen ? TVE_EXPAND : TVE_COLLAPSE;
    if (notify) {
        FillItem(n, &nm.itemNew);
        if (ComctlNotify(h, TVN_ITEMEXPANDINGW, &nm.hdr)) return FALSE;
        if (!(t = Of(h)) || !(n = Find(t, handle))) return FALSE;
    }
    if (toOpen) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else n->state &= ~TVIS_EXPANDED;
    // With the mark gone, the next TVM_EXPAND that opens the item notifies again.
    if (!toOpen && (code & TVE_COLLAPSERESET)) n->state &= ~TVIS_EXPANDEDONCE;
    InvalidateRect(h, NULL, TRUE);
    if (notify) {
        FillItem(n, &nm.itemNew);
        ComctlNotify(h, TVN_ITEMEXPANDEDW, &nm.hdr);
    }
    return TRUE;
}

// Removes n with everything below it, the last child first. Called with the root it empties the
// tree and keeps the root.
void Delete(HWND h, TreeState* t, TreeNode* n)
{
    while (!n->kids.empty()) Delete(h, t, n->kids.back());
    if (n == &t->root) return;
    NMTREEVIEWW nm = {};
    FillItem(n, &nm.itemOld);
    // Sent while the item is still in the tree and in byHandle, so the handler can still ask for
    // its text or parameter, for example to free what lParam points to.
    ComctlNotify(h, TVN_DELETEITEMW, &nm.hdr);
    std::vector<TreeNode*>& s = n->parent->kids;
    s.erase(std::find(s.begin(), s.end(), n));
    t->byHandle.erase(n->handle);
    // The caret and the drop target must not keep the handle of a deleted item. The selection just
    // ends here, without TVN_SELCHANGEDW.
    if (t->caret == n->handle) t->caret = NULL;
    if (t->drop == n->handle) t->drop = NULL;
    delete n;
}

HTREEITEM Insert(HWND h, TreeState* t, const TVINSERTSTRUCTW* is)
{
    // No parent or TVI_ROOT means the top level; an unknown parent handle fails with NULL before
    // anything is allocated.
    TreeNode* parent = (!is->hParent || is->hParent == TVI_ROOT) ? &t->root : Find(t, is->hParent);
    if (!parent) return NULL;
    const TVITEMW& it = is->item;
    TreeNode* n = new TreeNode{};
    // Handles run 16, 32, 48 and so on, so none is null, the value that stands for no item.
    n->handle = (HTREEITEM)(t->next++ * 16);
    n->parent = parent;
    if (it.mask & TVIF_TEXT) n->text = ComctlTextOf(it.pszText);
    if (it.mask & TVIF_PARAM) n->param = it.lParam;
    // A new item cannot arrive selected: the TVIS_SELECTED bit has to go together with the caret,
    // which only Select moves.
    if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~TVIS_SELECTED;
    if (it.mask & TVIF_IMAGE) n->image = it.iImage;
    if (it.mask & TVIF_SELECTEDIMAGE) n->selImage = it.iSelectedImage;
    if (it.mask & TVIF_CHILDREN) n->children = it.cChildren;
    std::vector<TreeNode*>& s = parent->kids;
    size_t at = s.size();
    if (is->hInsertAfter == TVI_FIRST) at = 0;
    else if (is->hInsertAfter == TVI_SORT) {
        // Stops before the first sibling with a greater text, so equal texts keep the order of
        // insertion. The comparison is by character code, so "Z" comes before "a". The place is
        // right only if the siblings are sorted already.
        at = 0;
        while (at < s.size() && s[at]->text <= n->text) at++;
    } else if (is->hInsertAfter && is->hInsertAfter != TVI_LAST) {
        TreeNode* after = Find(t, is->hInsertAfter);
        // A handle that is unknown or belongs to another parent leaves the place at the end.
        if (after && after->parent == parent) at = IndexIn(after) + 1;
    }
    s.insert(s.begin() + (ptrdiff_t)at, n);
    t->byHandle[n->handle] = n;
    InvalidateRect(h, NULL, TRUE);
    return n->handle;
}

HTREEITEM Next(TreeState* t, UINT code, HTREEITEM item)
{
    TreeNode* n = item ? Find(t, item) : nullptr;
    // These codes do not look at the item, so they are answered before it has to exist.
    switch (code) {
    case TVGN_ROOT: return t->root.kids.empty() ? NULL : t->root.kids[0]->handle;
    case TVGN_CARET: return t->caret;
    case TVGN_DROPHILITE: return t->drop;
    case TVGN_FIRSTVISIBLE: return t->root.kids.empty() ? NULL : t->root.kids[0]->handle;
    case TVGN_LASTVISIBLE: {
        std::vector<TreeNode*> shown;
        Walk(&t->root, true, shown);
        return shown.empty() ? NULL : shown.back()->handle;
    }
    }
    // The children of no item are the top-level items, so a program can start its walk with
    // TVGN_CHILD and a null handle.
    if (!n && code == TVGN_CHILD && !item) return t->root.kids.empty() ? NULL : t->root.kids[0]->handle;
    if (!n) return NULL;
    switch (code) {
    case TVGN_NEXT: {
        size_t i = IndexIn(n);
        return i + 1 < n->parent->kids.size() ? n->parent->kids[i + 1]->handle : NULL;
    }
    case TVGN_PREVIOUS: {
        size_t i = IndexIn(n);
        return i > 0 ? n->parent->kids[i - 1]->handle : NULL;
    }
    case TVGN_PARENT: return n->parent == &t->root ? NULL : n->parent->handle;
    case TVGN_CHILD: return n->kids.empty() ? NULL : n->kids[0]->handle;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        std::vector<TreeNode*> shown;
        Walk(&t->root, true, shown);
        auto it = std::find(shown.begin(), shown.end(), n);
        // An item under a closed parent is not in the list of shown items and has no visible
        // neighbours.
        if (it == shown.end()) return NULL;
        if (code == TVGN_NEXTVISIBLE) return it + 1 == shown.end() ? NULL : (*(it + 1))->handle;
        return it == shown.begin() ? NULL : (*(it - 1))->handle;
    }
    }
    return NULL;
}

// All rows have this one height, so a row number and a y coordinate convert by division: with a
// cell 13 high, rows are 16 high and y = 40 is in row 2. Painting, clicks and TVM_GETITEMRECT rely
// on it.
int RowHeight(HWND h)
{
    int cw, ch;
    ComctlCell(h, &cw, &ch);
    return ch + 3;
}

// Paint, the button test and the text rectangles build their measures here, so a click is judged
// by the same layout that was drawn.
GdiTreeLook Look(HWND h, TreeState* t)
{
    UserWnd* w = UserFind(h);
    GdiTreeLook look = {w ? w->style : 0,   t->indent, RowHeight(h), GetFocus() == h, IsWindowEnabled(h) != FALSE,
                        w ? w->font : NULL, t->images, t->states};
    return look;
}

// Top-level items have depth 0, since the root is not counted.
int Depth(TreeState* t, const TreeNode* n)
{
    int depth = 0;
    for (TreeNode* p = n->parent; p && p != &t->root; p = p->parent) depth++;
    return depth;
}

// The shown rows with what the lines need: for each level above the item whether a line passes.
void Rows(TreeState* t, TreeNode* n, std::vector<bool>& through, DWORD style, std::vector<GdiTreeRow>& out)
{
    // Visits the items in the same order as Walk with shownOnly, so row n painted here is row n of
    // a click.
    for (size_t i = 0; i < n->kids.size(); i++) {
        TreeNode* k = n->kids[i];
        GdiTreeRow row = {};
        row.text = k->text;
        // through has one entry for each level above the item, so its size is the depth.
        row.depth = (int)through.size();
        row.hasKids = HasKids(k);
        row.expanded = Expanded(k);
        row.last = i + 1 == n->kids.size();
        row.selected = t->caret == k->handle;
        row.dropTarget = t->drop == k->handle;
        row.through = through;
        // The state image index sits in bits 12 to 15: a state of 0x2000 gives 2.
        UINT stateImage = (k->state & TVIS_STATEIMAGEMASK) >> 12;
        if (t->states) row.check = (int)stateImage;
        else if (style & TVS_CHECKBOXES) row.check = stateImage == 2 ? 2 : 1;
        row.image = t->images ? (row.selected ? k->selImage : k->image) : -1;
        out.push_back(row);
        if (Expanded(k)) {
            // A line passes beside the children only if this item has a sibling below it to lead
            // to. The entry is removed after the children, so through is unchanged for the next
            // sibling.
            through.push_back(!row.last);
            Rows(t, k, through, style, out);
            through.pop_back();
        }
    }
}

void Paint(HWND h, HDC dc, const RECT* client)
{
    TreeState* t = Of(h);
    UserWnd* w = UserFind(h);
    if (!t || !w) return;
    std::vector<GdiTreeRow> rows;
    std::vector<bool> through;
    Rows(t, &t->root, through, w->style, rows);
    GdiTreeLook look = Look(h, t);
    GdiPaintTree(dc, client, &look, rows);
}

LRESULT CALLBACK TreeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    TreeState* t = ComctlState<TreeState>(h, msg);
    UserWnd* w = UserFind(h);
    if (!t || !w || msg == WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: w->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)w->font;
    case WM_PAINT: ComctlPaint(h, Paint); return 0;
    case TVM_SETIMAGELIST: {
        if (wp != TVSIL_NORMAL && wp != TVSIL_STATE) return 0;
        // A reference, so the assignment below changes the chosen member itself. The replaced list
        // is returned, and the control does not destroy it.
        HIMAGELIST& slot = wp == TVSIL_NORMAL ? t->images : t->states;
        HIMAGELIST old = slot;
        slot = (HIMAGELIST)lp;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)old;
    }
    case TVM_GETIMAGELIST: return (LRESULT)(wp == TVSIL_NORMAL ? t->images : wp == TVSIL_STATE ? t->states : NULL);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(h);
        // SetFocus sends messages that can run the program's code, so the state is fetched again.
        if (!(t = Of(h))) return 0;
        std::vector<TreeNode*> shown;
        Walk(&t->root, true, shown);
        int row = GET_Y_LPARAM(lp) / RowHeight(h);
        if (row < 0 || row >= (int)shown.size()) return 0;
        // The double click case notifies before it uses the item, so it needs the handle; the
        // pointers in shown may be stale by then.
        HTREEITEM item = shown[(size_t)row]->handle;
        // A click on the +/- button opens or closes the item and leaves the selection alone.
        GdiTreeLook look = Look(h, t);
        int column = GdiTreeButtonColumn(&look, Depth(t, shown[(size_t)row])), x = GET_X_LPARAM(lp);
        // The button fills one indent wide column: with an indent of 19 and column 1, x from 19 to
        // 37 hits it. Items without children have no button, so a click there goes on to the
        // selection.
        if ((w->style & TVS_HASBUTTONS) && HasKids(shown[(size_t)row]) && column >= 0 && x >= column * t->indent &&
            x < (column + 1) * t->indent) {
            Expand(h, shown[(size_t)row], TVE_TOGGLE, true);
            return 0;
        }
        if (msg == WM_LBUTTONDBLCLK) {
            NMHDR hdr = {};
            // A nonzero answer to NM_DBLCLK keeps the item as it is. The item is looked up again,
            // as the handler may have deleted it.
            if (!ComctlNotify(h, NM_DBLCLK, &hdr) && (t = Of(h)) && Find(t, item))
                Expand(h, Find(t, item), TVE_TOGGLE, true);
        } else {
            Select(h, item, TVC_BYMOUSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        NMHDR hdr = {};
        ComctlNotify(h, NM_CLICK, &hdr);
        return 0;
    }
    case WM_KEYDOWN: {
        struct {
            NMHDR hdr;
            WORD wVKey;
            UINT flags;
        } key = {};
        key.wVKey = (WORD)wp;
        ComctlNotify(h, TVN_KEYDOWN, &key.hdr);
        if (!(t = Of(h))) return 0;
        TreeNode* cur = t->caret ? Find(t, t->caret) : nullptr;
        if (wp == VK_DOWN || wp == VK_UP) {
            // Without a caret, either key starts at the first top-level item.
            HTREEITEM to = cur ? Next(t, wp == VK_DOWN ? TVGN_NEXTVISIBLE : TVGN_PREVIOUSVISIBLE, t->caret)
                               : Next(t, TVGN_ROOT, NULL);
            if (to) Select(h, to, TVC_BYKEYBOARD);
        } else if (cur && (wp == VK_RIGHT || wp == VK_LEFT)) {
            // VK_RIGHT first opens a closed item and then steps to its first child; VK_LEFT first
            // closes an open item and then steps to its parent. A right step on an item without
            // children ends in Expand, which does nothing.
            if (wp == VK_RIGHT && !Expanded(cur)) Expand(h, cur, TVE_EXPAND, true);
            else if (wp == VK_RIGHT && !cur->kids.empty()) Select(h, cur->kids[0]->handle, TVC_BYKEYBOARD);
            else if (wp == VK_LEFT && Expanded(cur)) Expand(h, cur, TVE_COLLAPSE, true);
            else if (wp == VK_LEFT && cur->parent != &t->root) Select(h, cur->parent->handle, TVC_BYKEYBOARD);
        }
        return 0;
    }
    case TVM_INSERTITEMW: return lp ? (LRESULT)Insert(h, t, (const TVINSERTSTRUCTW*)lp) : 0;
    case TVM_DELETEITEM: {
        HTREEITEM item = (HTREEITEM)lp;
        // A null handle or TVI_ROOT stands for the root, which deletes all items.
        TreeNode* n = (!item || item == TVI_ROOT) ? &t->root : Find(t, item);
        if (!n) return FALSE;
        Delete(h, t, n);
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case TVM_GETCOUNT: return (LRESULT)t->byHandle.size();
    case TVM_GETINDENT: return t->indent;
    case TVM_SETINDENT: t->indent = (int)wp; return 0;
    case TVM_GETVISIBLECOUNT: {
        RECT c;
        GetClientRect(h, &c);
        // Only whole rows count: a client height of 100 with rows 16 high gives 6.
        return c.bottom / RowHeight(h);
    }
    case TVM_GETNEXTITEM: return (LRESULT)Next(t, (UINT)wp, (HTREEITEM)lp);
    case TVM_SELECTITEM:
        if (wp == TVGN_CARET) return Select(h, (HTREEITEM)lp, TVC_UNKNOWN);
        if (wp == TVGN_DROPHILITE || wp == TVGN_FIRSTVISIBLE) {
            if (lp && !Find(t, (HTREEITEM)lp)) return FALSE;
            if (wp == TVGN_DROPHILITE) t->drop = (HTREEITEM)lp;
            return TRUE;
        }
        return FALSE;
    case TVM_EXPAND: return Expand(h, Find(t, (HTREEITEM)lp), (UINT)wp, false);
    case TVM_ENSUREVISIBLE: {
        TreeNode* n = Find(t, (HTREEITEM)lp);
        if (!n) return FALSE;
        // Opens the parents silently, as Select does; the item's own expansion is left alone.
        for (TreeNode* p = n->parent; p && p != &t->root; p = p->parent) p->state |= TVIS_EXPANDED;
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        TreeNode* n = Find(t, (HTREEITEM)wp);
        return n ? n->state & (UINT)lp : 0;
    }
    case TVM_GETITEMW: {
        TVITEMW* it = (TVITEMW*)lp;
        TreeNode* n = it ? Find(t, it->hItem) : nullptr;
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) ComctlCopyText(n->text, it->pszText, it->cchTextMax);
        if (it->mask & TVIF_PARAM) it->lParam = n->param;
        // A state mask of 0 is taken as a request for all bits.
        if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFFFFFFu);
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
        // Real children count first. Without any, the program's own statement decides, and the
        // answer is 1 or 0 whatever number was stored.
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->kids.empty() ? (n->children > 0 ? 1 : 0) : 1;
        return TRUE;
    }
    case TVM_SETITEMW: {
        const TVITEMW* it = (const TVITEMW*)lp;
        TreeNode* n = it ? Find(t, it->hItem) : nullptr;
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) n->text = ComctlTextOf(it->pszText);
        if (it->mask & TVIF_PARAM) n->param = it->lParam;
        if (it->mask & TVIF_STATE) {
            // The selection moves only through TVM_SELECTITEM.
            UINT mask = it->stateMask & ~TVIS_SELECTED;
            n->state = (n->state & ~mask) | (it->state & mask);
        }
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
        if (it->mask & TVIF_CHILDREN) n->children = it->cChildren;
        InvalidateRect(h, NULL, TRUE);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        // wParam TRUE: the text only; lParam points at the item handle on the way in.
        RECT* r = (RECT*)lp;
        if (!r) return FALSE;
        HTREEITEM item;
        // The caller's rectangle holds the handle on entry and is overwritten with the answer, so
        // the handle is copied out first. An item that is not shown gives FALSE and leaves the
        // rectangle as it was.
        memcpy(&item, r, sizeof item);
        std::vector<TreeNode*> shown;
        Walk(&t->root, true, shown);
        for (size_t i = 0; i < shown.size(); i++) {
            if (shown[i]->handle != item) continue;
            RECT c;
            GetClientRect(h, &c);
            int depth = Depth(t, shown[i]);
            int cw, ch;
            ComctlCell(h, &cw, &ch);
            GdiTreeLook look = Look(h, t);
            int left = wp ? (int)GdiTreeTextLeft(&look, depth, (w->style & TVS_CHECKBOXES) || t->states) : 0;
            // The text's width is estimated from the character cell: five characters of width 6
            // give 5 * 6 + 4 = 34.
            int right = wp ? left + (int)shown[i]->text.size() * cw + 4 : c.right;
            SetRect(r, left, (int)i * RowHeight(h), right, (int)(i + 1) * RowHeight(h));
            return TRUE;
        }
        return FALSE;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// Returns -1 when the window has no tree state and FALSE with ERROR_INVALID_INDEX when no such row
// is shown; otherwise the result of the click.
int ComctlTreeUserSelect(HWND control, int index)
{
    TreeState* t = Of(control);
    if (!t) return -1;
    // index counts the shown items from the top, as the user sees them.
    std::vector<TreeNode*> shown;
    Walk(&t->root, true, shown);
    if (index < 0 || index >= (int)shown.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return FALSE;
    }
    // A click on the item's text.
    GdiTreeLook look = Look(control, t);
    UserWnd* w = UserFind(control);
    LONG left = GdiTreeTextLeft(&look, Depth(t, shown[(size_t)index]), w && ((w->style & TVS_CHECKBOXES) || t->states));
    // Just inside the text and halfway down the row, which WM_LBUTTONDOWN turns back into the same
    // index: with rows 16 high, index 2 gives y = 40, and 40 / 16 is 2.
    POINT pt = {left + 2, index * RowHeight(control) + RowHeight(control) / 2};
    return PlatUiClick(control, &pt);
}

void ComctlRegisterTree(void)
{
    UserRegisterSystemClass(u"SysTreeView32", CS_DBLCLKS | CS_GLOBALCLASS, TreeProc, 0, NULL, NULL);
}
