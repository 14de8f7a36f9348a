// Window classes and windows: the window table, creation and destruction with their message
// order, the window's data (styles, id, user data, window procedure, extra bytes, properties,
// text), the parent/child/owner relations in z-order, visibility, enabling, geometry and
// coordinate mapping.
#include "user_internal.h"
#include <algorithm>
#include <mutex>

namespace {
// Guards the window table, the creation order and the next handle. It is not recursive and
// UserFind takes it, so do not send a message or call UserFind while holding it.
std::mutex g_tableLock;
// The window table: handles are given out in steps of kHandleStep from kFirstHandle and never
// again, so a handle's window sits at its place in the order of creation (null once destroyed).
// Finding a window is the most frequent call of the window manager.
const UINT_PTR kFirstHandle = 0x10000, kHandleStep = 4;
std::vector<UserWnd*>& Table()
{
    // Allocated on first use and not deleted, so the table can still be used while static objects
    // are being destroyed at process exit.
    static auto* t = new std::vector<UserWnd*>;
    return *t;
}
std::vector<HWND>& CreationOrder()
{
    static auto* v = new std::vector<HWND>;
    return *v;
}
std::vector<UserClass*>& Classes()
{
    static auto* v = new std::vector<UserClass*>;
    return *v;
}
UINT_PTR g_nextHandle = kFirstHandle;
ATOM g_nextAtom = 0xC000;

const int kScreenWidth = 1920, kScreenHeight = 1080;

// Compares two names after folding case. The loop ends with the shorter name, so the final test is
// what refuses a prefix: "Edit" against "EditX" stops at i = 4 with b[4] still set.
bool SameName(const std::u16string& a, LPCWSTR b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; i++)
        if (PlatFoldCase(a[i]) != PlatFoldCase(b[i])) return false;
    return i == a.size() && !b[i];
}

// Takes the handle out of its parent's child list. The window's own parent field keeps its value,
// so SetParent has to store the new one afterwards.
void Unlink(UserWnd* w)
{
    if (!w->parent) return;
    UserWnd* p = UserFind(w->parent);
    if (!p) return;
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
}

// Climbs from a child to the first window that lacks WS_CHILD or a parent. A null argument comes
// back as null, which CreateWindowExW relies on for a window without an owner.
UserWnd* TopLevelOf(UserWnd* w)
{
    while (w && (w->style & WS_CHILD) && w->parent) w = UserFind(w->parent);
    return w;
}
}  // namespace

// Turns a handle into its slot by arithmetic: 0x10008 gives (0x10008 - 0x10000) / 4 = slot 2,
// while 0x1000A falls between two steps and is refused. An unknown or destroyed handle yields
// null. The pointer is good until the window is destroyed, so code that has sent a message must
// look the handle up again.
UserWnd* UserFind(HWND h)
{
    UINT_PTR v = (UINT_PTR)h;
    if (v < kFirstHandle || (v - kFirstHandle) % kHandleStep) return nullptr;
    size_t i = (size_t)((v - kFirstHandle) / kHandleStep);
    std::lock_guard<std::mutex> lock(g_tableLock);
    const std::vector<UserWnd*>& t = Table();
    return i < t.size() ? t.data()[i] : nullptr;
}

// Unlike UserFind, this leaves ERROR_INVALID_WINDOW_HANDLE behind, for exported calls that report
// a bad handle to their caller.
UserWnd* UserCheck(HWND h)
{
    UserWnd* w = UserFind(h);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Returns a copy, so a caller may create or destroy windows while walking it. A handle destroyed
// in the meantime then comes back as null from UserFind.
std::vector<HWND> UserAllWindows(void)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    return CreationOrder();
}

// Lists the windows without a parent in order of creation. A thread of 0 means no filter by
// thread.
std::vector<HWND> UserTopLevelWindows(DWORD thread)
{
    std::vector<HWND> out;
    for (HWND h : UserAllWindows()) {
        UserWnd* w = UserFind(h);
        if (w && !w->parent && (!thread || w->thread == thread)) out.push_back(h);
    }
    return out;
}

bool UserIsTopLevel(UserWnd* w) { return !(w->style & WS_CHILD) || !w->parent; }

// A class registered by the asking module wins at once. Failing that, the first system or
// CS_GLOBALCLASS class of the name is taken, so a module can register its own "Button" and get it
// for its own windows.
UserClass* UserFindClass(LPCWSTR name, HINSTANCE module)
{
    UserEnsureSystemClasses();
    if (!name) return nullptr;
    UserClass* system = nullptr;
    for (UserClass* c : Classes()) {
        bool match = IS_INTRESOURCE(name) ? false : SameName(c->name, name);
        if (!match) continue;
        if (!c->system && c->module == module) return c;
        if (c->system || (c->style & CS_GLOBALCLASS)) system = system ? system : c;
    }
    return system;
}

// Runs inside the call_once of UserEnsureSystemClasses, so it appends to the list directly. Going
// through RegisterClassExW or UserFindClass would enter that same call_once from within.
void UserRegisterSystemClass(LPCWSTR name, UINT style, WNDPROC proc, int wndExtra, HCURSOR cursor, HBRUSH background)
{
    UserClass* c = new UserClass{};
    c->name = name;
    c->style = style;
    c->proc = proc;
    c->wndExtra = wndExtra;
    c->cursor = cursor;
    c->background = background;
    c->system = true;
    Classes().push_back(c);
}

void UserEnsureSystemClasses(void)
{
    static std::once_flag once;
    // Happens once per process, which is why PlatUiReset has to leave the system classes in the
    // list: they would not be registered a second time.
    std::call_once(once, [] {
        UserRegisterSystemClass(u"#32770", CS_DBLCLKS | CS_SAVEBITS, DefDlgProcW, DLGWINDOWEXTRA, NULL, NULL);
        UserRegisterButton();
        UserRegisterStatic();
        UserRegisterEdit();
        UserRegisterLists();
        UserRegisterScrollBar();
        ComctlRegisterClasses();
    });
}

// The name must be text, and the window's extra bytes must lie within 0 to 40000. The duplicate
// test looks at classes of the same module, so a name already used by a system class or by another
// module is accepted.
PLAT_EXPORT ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc)
{
    UserEnsureSystemClasses();
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpfnWndProc || !wc->lpszClassName ||
        IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] || wc->cbWndExtra < 0 || wc->cbWndExtra > 40000 ||
        wc->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UserClass* c : Classes())
        if (!c->system && c->module == wc->hInstance && SameName(c->name, wc->lpszClassName)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    UserClass* c = new UserClass{};
    c->name = wc->lpszClassName;
    c->module = wc->hInstance;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->icon = wc->hIcon;
    c->iconSmall = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    Classes().push_back(c);
    return g_nextAtom++;
}

PLAT_EXPORT BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE module)
{
    auto& all = Classes();
    for (size_t i = 0; i < all.size(); i++) {
        UserClass* c = all[i];
        if (c->system || c->module != module || !name || IS_INTRESOURCE(name) || !SameName(c->name, name)) continue;
        // Windows point straight at their class record. A class with a living window therefore has
        // to stay, or w->cls would dangle.
        for (HWND h : UserAllWindows()) {
            UserWnd* w = UserFind(h);
            if (w && w->cls == c) {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return FALSE;
            }
        }
        all.erase(all.begin() + (ptrdiff_t)i);
        delete c;
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

PLAT_EXPORT BOOL WINAPI GetClassInfoExW(HINSTANCE module, LPCWSTR name, LPWNDCLASSEXW wc)
{
    UserClass* c = UserFindClass(name, module);
    if (!c || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->module;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // This pointer and the class name below point into the class record and become invalid when
    // the class is unregistered.
    wc->lpszMenuName = c->menuName.empty() ? NULL : (LPCWSTR)c->menuName.c_str();
    wc->lpszClassName = (LPCWSTR)c->name.c_str();
    wc->hIconSm = c->iconSmall;
    return TRUE;
}

PLAT_EXPORT int WINAPI GetClassNameW(HWND h, LPWSTR out, int cch)
{
    UserWnd* w = UserCheck(h);
    if (!w || !out || cch <= 0) return 0;
    // One unit is kept for the terminator: "Button" into a buffer of 4 gives "But", a zero and the
    // result 3.
    int n = (int)std::min<size_t>(w->cls->name.size(), (size_t)cch - 1);
    memcpy(out, w->cls->name.data(), (size_t)n * 2);
    out[n] = 0;
    return n;
}

PLAT_EXPORT ULONG_PTR WINAPI GetClassLongPtrW(HWND h, int index)
{
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    switch (index) {
    case GCLP_HCURSOR: return (ULONG_PTR)w->cls->cursor;
    case GCLP_HICON: return (ULONG_PTR)w->cls->icon;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)w->cls->background;
    // This is the procedure that new windows start with. SetWindowLongPtrW replaces the procedure
    // of one window and leaves this one as it is.
    case GCLP_WNDPROC: return (ULONG_PTR)w->cls->proc;
    case GCL_STYLE: return w->cls->style;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)w->cls->wndExtra;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

bool UserIsClass(HWND h, const char16_t* name)
{
    UserWnd* w = UserFind(h);
    return w && SameName(w->cls->name, (LPCWSTR)name);
}

// Derives the frame's width on the four sides from the styles alone, with the caption counted into
// the top. A plain WS_CAPTION window gets 3 at the sides and bottom and 3 + 23 = 26 at the top.
// AdjustWindowRectEx, GetClientRect and UserClientOrigin share this result, which keeps sizes and
// positions in agreement.
void UserFrameInsets(DWORD style, DWORD exStyle, RECT* in)
{
    int b = 0, top = 0;
    // WS_CAPTION consists of the WS_BORDER and WS_DLGFRAME bits, so both are compared, and this
    // test has to come before the ones for the single bits.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        b = GetSystemMetrics(SM_CXDLGFRAME);
        top = GetSystemMetrics(SM_CYCAPTION);
    } else if (style & (WS_DLGFRAME)) {
        b = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        b = GetSystemMetrics(SM_CXBORDER);
    }
    // A sizing frame replaces the width chosen so far but not the caption height: with WS_CAPTION
    // the sides become 4 and the top 4 + 23 = 27.
    if (style & WS_THICKFRAME) b = GetSystemMetrics(SM_CXFRAME);
    if ((exStyle & WS_EX_DLGMODALFRAME) && !(style & WS_THICKFRAME)) b = std::max(b, GetSystemMetrics(SM_CXDLGFRAME));
    // Edges are added to the frame instead of replacing it: WS_BORDER with WS_EX_CLIENTEDGE gives
    // 1 + 2 = 3.
    if (exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
    in->left = in->right = in->bottom = b;
    in->top = b + top;
}

// Finds the client area's corner on the screen. A child's rect is relative to its parent's client
// area, so rects and insets are summed up the chain. A captioned window at (100, 100) gives (103,
// 126), and a frameless child at (10, 10) inside it gives (113, 136). A null window gives (0, 0).
POINT UserClientOrigin(UserWnd* w)
{
    POINT p = {0, 0};
    while (w) {
        RECT in;
        UserFrameInsets(w->style, w->exStyle, &in);
        p.x += w->rect.left + in.left;
        p.y += w->rect.top + in.top;
        w = (w->style & WS_CHILD) ? UserFind(w->parent) : nullptr;
    }
    return p;
}

// Grows a wanted client rectangle outward to the window rectangle that holds it. With a plain
// caption and a menu the top moves up by 26 + 20 = 46.
PLAT_EXPORT BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!r) return FALSE;
    RECT in;
    UserFrameInsets(style, exStyle, &in);
    r->left -= in.left;
    r->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    r->right += in.right;
    r->bottom += in.bottom;
    return TRUE;
}

// --- creation and destruction -----------------------------------------------------------------

PLAT_EXPORT HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, int x, int y, int cx,
                                        int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    UserClass* cls = UserFindClass(className, instance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return NULL;
    }
    UserWnd* p = NULL;
    // A message-only window is made as an ordinary window that has neither parent nor owner.
    if (parent == HWND_MESSAGE) parent = NULL;
    if (parent) {
        p = UserCheck(parent);
        if (!p) return NULL;
    } else if (style & WS_CHILD) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return NULL;
    }
    UserWnd* w = new UserWnd{};
    w->cls = cls;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    // The window gets its own copy of the procedure, so subclassing it later does not affect other
    // windows of the class.
    w->proc = cls->proc;
    w->extra.assign((size_t)cls->wndExtra, 0);
    w->thread = GetCurrentThreadId();
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child the menu argument carries the control id that GetDlgItem and WM_COMMAND use;
        // only a window without WS_CHILD takes it as a menu.
        w->id = (UINT_PTR)menu;
    } else {
        // A top-level window's "parent" argument is its owner, always a top-level window.
        UserWnd* o = TopLevelOf(p);
        w->owner = o ? o->handle : NULL;
        w->menu = menu;
    }
    // CW_USEDEFAULT in x discards y as well, and in cx it discards cy. Negative sizes become 0, so
    // that right and bottom do not fall before left and top.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = 400, cy = 300;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    w->rect = {x, y, x + cx, y + cy};
    {
        // The window enters the table before the first message goes out, because handlers of
        // WM_NCCREATE and WM_CREATE already need UserFind to succeed for it.
        std::lock_guard<std::mutex> lock(g_tableLock);
        w->handle = (HWND)g_nextHandle;
        size_t slot = (size_t)((g_nextHandle - kFirstHandle) / kHandleStep);
        g_nextHandle += kHandleStep;
        if (Table().size() <= slot) Table().resize(slot + 1, nullptr);
        Table()[slot] = w;
        CreationOrder().push_back(w->handle);
    }
    HWND h = w->handle;
    // The front of a child list is the top of the z-order, so a new child starts below its
    // existing siblings. No message has been sent since p was looked up, so the pointer still
    // holds.
    if (w->parent) p->children.push_back(h);

    CREATESTRUCTW cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = (LONG)style;
    cs.lpszName = name;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A zero answer to WM_NCCREATE, like -1 from WM_CREATE below, calls the creation off. The
    // window is then destroyed in the normal way unless a handler has already done that.
    if (!SendMessageW(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
        if (IsWindow(h)) DestroyWindow(h);
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The handler works on a copy that is not read back; GetClientRect computes the client area
    // from the styles and the shown scroll bars.
    RECT rc = w->rect;
    if (IsWindow(h)) SendMessageW(h, WM_NCCALCSIZE, FALSE, (LPARAM)&rc);
    if (!IsWindow(h) || SendMessageW(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        if (IsWindow(h)) DestroyWindow(h);
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // A handler may destroy the window and thereby free w, so the handle is looked up again after
    // the messages before w is used.
    if (!(w = UserFind(h))) return NULL;
    w->created = true;
    RECT client;
    GetClientRect(h, &client);
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!(w = UserFind(h))) return NULL;
    POINT o = UserClientOrigin(w);
    // WM_MOVE carries the client corner relative to the parent's client area. Both origins are
    // screen positions, so their difference gives it; without a parent the screen position is
    // sent.
    if (w->parent) {
        POINT po = UserClientOrigin(UserFind(w->parent));
        o.x -= po.x;
        o.y -= po.y;
    }
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    if (!(w = UserFind(h))) return NULL;
    if ((w->style & WS_CHILD) && w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)w->id), (LPARAM)h);
    if (!(w = UserFind(h))) return NULL;
    if (w->style & WS_VISIBLE) {
        // ShowWindow returns early when the bit already matches the request. Clearing it first
        // makes the call send WM_SHOWWINDOW and, for a top-level window, activate it.
        w->style &= ~WS_VISIBLE;
        ShowWindow(h, SW_SHOW);
    }
    return IsWindow(h) ? h : NULL;
}

namespace {
// First pass of destruction, from the parent down: WM_DESTROY is sent while the records are still
// in the table, so handlers can query their windows and children. The destroying flag makes a
// DestroyWindow call on the same window from a handler return at once.
void SendDestroy(HWND h)
{
    UserWnd* w = UserFind(h);
    if (!w) return;
    w->destroying = true;
    SendMessageW(h, WM_DESTROY, 0, 0);
    w = UserFind(h);
    if (!w) return;
    // Copied because a child's handler may change the parent's list during the loop.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) SendDestroy(c);
}

// Second pass, children before their parent. The record is removed and freed after WM_NCDESTROY
// returns, so that handler can still use its window; afterwards the handle is invalid for good.
void FreeTree(HWND h)
{
    UserWnd* w = UserFind(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) FreeTree(c);
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    w = UserFind(h);
    if (!w) return;
    UserForgetWindowMessages(h);
    UserWindowGone(h);
    // Stays outside the locked block below, since Unlink calls UserFind and that takes the same
    // lock.
    Unlink(w);
    {
        std::lock_guard<std::mutex> lock(g_tableLock);
        Table()[(size_t)(((UINT_PTR)h - kFirstHandle) / kHandleStep)] = nullptr;
        auto& order = CreationOrder();
        order.erase(std::remove(order.begin(), order.end(), h), order.end());
    }
    delete w->control;
    delete w;
}
}  // namespace

// Works in a fixed order: owned windows, WM_PARENTNOTIFY, hiding, WM_DESTROY down the tree, then
// WM_NCDESTROY up the tree. A window that is already being destroyed yields TRUE with nothing
// done, which stops recursion from its handlers.
PLAT_EXPORT BOOL WINAPI DestroyWindow(HWND h)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    if (!w->parent) {
        // Owned windows go first.
        for (HWND o : UserAllWindows()) {
            UserWnd* ow = UserFind(o);
            if (ow && ow->owner == h && !ow->destroying) DestroyWindow(o);
        }
    }
    if (!(w = UserFind(h))) return TRUE;
    if ((w->style & WS_CHILD) && w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)w->id), (LPARAM)h);
    if (!(w = UserFind(h))) return TRUE;
    if (w->style & WS_VISIBLE) {
        // The bit is cleared directly, so no WM_SHOWWINDOW is sent here; the parent is invalidated
        // to repaint the area the child covered.
        w->style &= ~WS_VISIBLE;
        if (w->parent) UserInvalidate(w->parent);
    }
    SendDestroy(h);
    FreeTree(h);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI IsWindow(HWND h) { return UserFind(h) != nullptr; }

// Tests parents at any depth, as long as the chain consists of WS_CHILD windows. A window does not
// count as its own child.
PLAT_EXPORT BOOL WINAPI IsChild(HWND parent, HWND h)
{
    UserWnd* w = UserFind(h);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = UserFind(w->parent);
    }
    return FALSE;
}

// WS_CHILD decides the answer: a window without that style reports its owner, even after SetParent
// has given it a parent.
PLAT_EXPORT HWND WINAPI GetParent(HWND h)
{
    UserWnd* w = UserCheck(h);
    if (!w) return NULL;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Puts a window on top of the new parent's children, or makes it parentless when parent is NULL.
// Its styles and rect are left alone, so a caller switching between child and top-level has to
// change those itself. Having had no parent is reported as the desktop handle, since NULL means
// failure.
PLAT_EXPORT HWND WINAPI SetParent(HWND child, HWND parent)
{
    UserWnd* w = UserCheck(child);
    if (!w) return NULL;
    UserWnd* p = parent ? UserCheck(parent) : nullptr;
    if (parent && !p) return NULL;
    // Walks up from the new parent. Meeting the window itself would close a loop in which climbing
    // to the top never ends; this also refuses a window as its own parent.
    for (UserWnd* a = p; a; a = a->parent ? UserFind(a->parent) : nullptr)
        if (a == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
    HWND old = w->parent;
    Unlink(w);
    w->parent = parent;
    if (p) p->children.insert(p->children.begin(), child);
    return old ? old : GetDesktopWindow();
}

// The value lies below kFirstHandle, so UserFind returns null for it and calls that check their
// handle refuse it.
PLAT_EXPORT HWND WINAPI GetDesktopWindow(void) { return (HWND)0x10; }

PLAT_EXPORT HWND WINAPI GetAncestor(HWND h, UINT flags)
{
    UserWnd* w = UserCheck(h);
    if (!w) return NULL;
    if (flags == GA_PARENT) return (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    UserWnd* top = TopLevelOf(w);
    // Flags other than GA_PARENT and GA_ROOT are treated as GA_ROOTOWNER: from the top-level
    // window the owners are followed until one is missing or no longer alive.
    if (flags == GA_ROOT) return top->handle;
    while (top->owner && UserFind(top->owner)) top = UserFind(top->owner);
    return top->handle;
}

namespace {
// The siblings of a window in z-order: the parent's children or the top-level windows.
std::vector<HWND> Siblings(UserWnd* w)
{
    if (w->parent) {
        UserWnd* p = UserFind(w->parent);
        if (p) return p->children;
    }
    return UserTopLevelWindows(0);
}
}  // namespace

// Children and owner are answered from the window itself, the rest from a copy of the sibling
// list. Its front is the top, so GW_HWNDNEXT moves downward, and stepping past either end gives
// NULL.
PLAT_EXPORT HWND WINAPI GetWindow(HWND h, UINT cmd)
{
    UserWnd* w = UserCheck(h);
    if (!w) return NULL;
    if (cmd == GW_CHILD) return w->children.empty() ? NULL : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    std::vector<HWND> s = Siblings(w);
    auto it = std::find(s.begin(), s.end(), h);
    if (s.empty() || it == s.end()) return NULL;
    switch (cmd) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return it + 1 == s.end() ? NULL : *(it + 1);
    case GW_HWNDPREV: return it == s.begin() ? NULL : *(it - 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
}

PLAT_EXPORT HWND WINAPI GetTopWindow(HWND h)
{
    if (!h) {
        std::vector<HWND> top = UserTopLevelWindows(0);
        return top.empty() ? NULL : top.front();
    }
    return GetWindow(h, GW_CHILD);
}

// Uses a stack instead of recursion. With children A and B, and A1 and A2 inside A, the callback
// sees A, A1, A2, B. A callback returning FALSE ends the walk, but the result is still TRUE.
PLAT_EXPORT BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam)
{
    UserWnd* w = UserCheck(parent);
    if (!w || !fn) return FALSE;
    // Every descendant, depth first, each before its own children.
    std::vector<HWND> stack(w->children.rbegin(), w->children.rend());
    while (!stack.empty()) {
        HWND c = stack.back();
        stack.pop_back();
        UserWnd* cw = UserFind(c);
        if (!cw) continue;
        // Taken before the callback, which may destroy the window and free cw. Children that went
        // with it are skipped later, when UserFind returns null.
        std::vector<HWND> kids = cw->children;
        if (!fn(c, lParam)) return TRUE;
        // Pushed in reverse, so that the topmost child is popped and visited first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return TRUE;
}

// Searches direct children, or the top-level windows when parent is NULL, starting behind `after`;
// if that handle is not in the list, nothing is found. Class names are compared without case, but
// titles must match exactly. The title is read from the stored text, without sending WM_GETTEXT.
PLAT_EXPORT HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR cls, LPCWSTR name)
{
    std::vector<HWND> list;
    if (parent) {
        UserWnd* p = UserCheck(parent);
        if (!p) return NULL;
        list = p->children;
    } else {
        list = UserTopLevelWindows(0);
    }
    bool started = after == NULL;
    for (HWND h : list) {
        if (!started) {
            started = h == after;
            continue;
        }
        UserWnd* w = UserFind(h);
        if (!w) continue;
        if (cls && (IS_INTRESOURCE(cls) || !SameName(w->cls->name, cls))) continue;
        if (name && w->text != std::u16string((const char16_t*)name)) continue;
        return h;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return NULL;
}

PLAT_EXPORT HWND WINAPI FindWindowW(LPCWSTR cls, LPCWSTR name) { return FindWindowExW(NULL, NULL, cls, name); }

PLAT_EXPORT DWORD WINAPI GetWindowThreadProcessId(HWND h, LPDWORD pid)
{
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    if (pid) *pid = GetCurrentProcessId();
    return w->thread;
}

// --- window data -----------------------------------------------------------------------------

// Reads the window's extra bytes at `index` as a T into *old and, when `value` is given, writes
// it there; FALSE with ERROR_INVALID_INDEX when the T does not fit in the window's extra bytes.
template <typename T> static BOOL SwapExtra(UserWnd* w, int index, const T* value, T* old)
{
    // Callers pass an index of 0 or more. With 8 extra bytes and a 4-byte T, index 4 fits since 4
    // + 4 = 8, while index 5 needs 9 and is refused before memory is touched.
    if ((size_t)index + sizeof(T) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return FALSE;
    }
    // memcpy is used because the index need not be aligned for T.
    memcpy(old, w->extra.data() + index, sizeof(T));
    if (value) memcpy(w->extra.data() + index, value, sizeof(T));
    return TRUE;
}

PLAT_EXPORT LONG_PTR WINAPI GetWindowLongPtrW(HWND h, int index)
{
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    if (index >= 0) {
        LONG_PTR v = 0;
        return SwapExtra<LONG_PTR>(w, index, nullptr, &v) ? v : 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)((w->style & WS_CHILD) ? w->parent : w->owner);
    // The cast through LONG extends the sign: a style with WS_POPUP, 0x80000000, comes back as a
    // negative number on 64-bit too.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return (LONG_PTR)w->id;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

PLAT_EXPORT LONG_PTR WINAPI SetWindowLongPtrW(HWND h, int index, LONG_PTR value)
{
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    LONG_PTR old = 0;
    // An old value of 0 looks the same as a failure, so the error is cleared first and a caller
    // can tell the two apart by GetLastError.
    SetLastError(0);
    if (index >= 0) return SwapExtra(w, index, &value, &old) ? old : 0;
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = (LONG_PTR)w->proc;
        w->proc = (WNDPROC)value;
        return old;
    case GWLP_HINSTANCE:
        old = (LONG_PTR)w->instance;
        w->instance = (HINSTANCE)value;
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    case GWLP_ID:
        old = (LONG_PTR)w->id;
        w->id = (UINT_PTR)value;
        return old;
    case GWLP_HWNDPARENT:
        // A child's parent cannot be changed through this index; the break leads to
        // ERROR_INVALID_INDEX, and SetParent is the call for it.
        if (w->style & WS_CHILD) break;
        old = (LONG_PTR)w->owner;
        w->owner = (HWND)value;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // WM_STYLECHANGING may adjust the new style; WM_STYLECHANGED follows.
        struct {
            DWORD oldStyle, newStyle;
        } ss;
        ss.oldStyle = index == GWL_STYLE ? w->style : w->exStyle;
        ss.newStyle = (DWORD)value;
        SendMessageW(h, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
        if (!(w = UserFind(h))) return 0;
        // The value is stored as the handler left it. Changing WS_VISIBLE or WS_DISABLED here
        // sends neither WM_SHOWWINDOW nor WM_ENABLE; ShowWindow and EnableWindow do that.
        if (index == GWL_STYLE) w->style = ss.newStyle;
        else w->exStyle = ss.newStyle;
        SendMessageW(h, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
        return (LONG_PTR)(LONG)ss.oldStyle;
    }
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

PLAT_EXPORT LONG WINAPI GetWindowLongW(HWND h, int index)
{
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    // Extra bytes are read as a LONG here, not as a LONG_PTR, so neighbouring LONG fields remain
    // separate. Negative indexes share the pointer-sized version.
    if (index >= 0) {
        LONG v = 0;
        return SwapExtra<LONG>(w, index, nullptr, &v) ? v : 0;
    }
    return (LONG)GetWindowLongPtrW(h, index);
}

PLAT_EXPORT LONG WINAPI SetWindowLongW(HWND h, int index, LONG value)
{
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    if (index >= 0) {
        LONG old = 0;
        return SwapExtra(w, index, &value, &old) ? old : 0;
    }
    return (LONG)SetWindowLongPtrW(h, index, value);
}

PLAT_EXPORT BOOL WINAPI SetPropW(HWND h, LPCWSTR name, HANDLE data)
{
    UserWnd* w = UserCheck(h);
    if (!w || !name || IS_INTRESOURCE(name)) return FALSE;
    // A second call with the same name replaces the stored handle.
    w->props[(const char16_t*)name] = data;
    return TRUE;
}

PLAT_EXPORT HANDLE WINAPI GetPropW(HWND h, LPCWSTR name)
{
    UserWnd* w = UserFind(h);
    if (!w || !name || IS_INTRESOURCE(name)) return NULL;
    auto it = w->props.find((const char16_t*)name);
    return it == w->props.end() ? NULL : it->second;
}

PLAT_EXPORT HANDLE WINAPI RemovePropW(HWND h, LPCWSTR name)
{
    UserWnd* w = UserFind(h);
    if (!w || !name || IS_INTRESOURCE(name)) return NULL;
    auto it = w->props.find((const char16_t*)name);
    if (it == w->props.end()) return NULL;
    // Handed back so that the caller can release what it refers to; erasing the entry merely
    // forgets the handle.
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}

PLAT_EXPORT int WINAPI GetWindowTextW(HWND h, LPWSTR out, int cch)
{
    if (!out || cch <= 0) return 0;
    // Terminated before the handle is checked, so the caller has a valid empty text even when the
    // call fails.
    out[0] = 0;
    if (!UserCheck(h)) return 0;
    // Goes through a message instead of reading the stored text, so a window procedure can supply
    // its own.
    return (int)SendMessageW(h, WM_GETTEXT, (WPARAM)cch, (LPARAM)out);
}

PLAT_EXPORT int WINAPI GetWindowTextLengthW(HWND h)
{
    if (!UserCheck(h)) return 0;
    return (int)SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
}

PLAT_EXPORT BOOL WINAPI SetWindowTextW(HWND h, LPCWSTR text)
{
    if (!UserCheck(h)) return FALSE;
    // Only a positive result counts as success, so a negative error code from a control becomes
    // FALSE.
    return SendMessageW(h, WM_SETTEXT, 0, (LPARAM)text) > 0;
}

// --- state and geometry ------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI ShowWindow(HWND h, int cmd)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    // Nothing is sent when the state would not change. Every command but SW_HIDE counts as
    // showing, so a visible window is not activated again here.
    if (show == (bool)was) return was;
    SendMessageW(h, WM_SHOWWINDOW, show, 0);
    if (!(w = UserFind(h))) return was;
    if (show) w->style |= WS_VISIBLE;
    else w->style &= ~WS_VISIBLE;
    WINDOWPOS wp = {
        h, NULL, 0, 0, 0, 0, (UINT)(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW))};
    SendMessageW(h, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (!(w = UserFind(h))) return was;
    if (show) {
        UserInvalidate(h);
        // Children are not activated by being shown, and neither are windows shown with one of the
        // three commands that leave the active window alone.
        if (!w->parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE) SetActiveWindow(h);
    } else {
        if (w->parent) UserInvalidate(w->parent);
        HWND focus = GetFocus();
        // Focus must not stay in a window that has just been hidden, nor in one of its
        // descendants. It moves to the parent, which is NULL for a top-level window.
        if (focus && (focus == h || IsChild(h, focus))) SetFocus(w->parent);
    }
    return was;
}

// The window and its chain of parents must all have WS_VISIBLE: a child with the bit set inside a
// hidden parent is not visible.
PLAT_EXPORT BOOL WINAPI IsWindowVisible(HWND h)
{
    UserWnd* w = UserFind(h);
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD) || !w->parent) return TRUE;
        w = UserFind(w->parent);
    }
    return FALSE;
}

PLAT_EXPORT BOOL WINAPI EnableWindow(HWND h, BOOL enable)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Compares the request with the present state: enabling a window that is already enabled
    // returns FALSE here, without WM_ENABLE. The result tells whether the window was disabled
    // before the call.
    if ((bool)enable == !wasDisabled) return wasDisabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (!enable) {
        // Keyboard focus is taken from the window or its descendants before WM_ENABLE is sent,
        // when the style bit has already been changed.
        HWND focus = GetFocus();
        if (focus && (focus == h || IsChild(h, focus))) SetFocus(NULL);
    }
    SendMessageW(h, WM_ENABLE, enable, 0);
    UserInvalidate(h);
    return wasDisabled;
}

// Looks at the window's own bit; a disabled parent does not make its children report as disabled.
PLAT_EXPORT BOOL WINAPI IsWindowEnabled(HWND h)
{
    UserWnd* w = UserFind(h);
    return w && !(w->style & WS_DISABLED);
}

// Stores the new rect and z-order between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED, then sends
// WM_SIZE and WM_MOVE itself if the size or position differs. Showing, hiding and repainting come
// last.
PLAT_EXPORT BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    WINDOWPOS wp = {h, after, x, y, cx, cy, flags};
    // The parts that the flags exclude are filled in from the current rect, so handlers see a
    // complete position and the assignment below needs no special cases.
    if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
    if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
    SendMessageW(h, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    if (!(w = UserFind(h))) return FALSE;
    RECT old = w->rect;
    // The WM_WINDOWPOSCHANGING handler may have edited the structure, so the size is limited after
    // the message and not before it.
    if (wp.cx < 0) wp.cx = 0;
    if (wp.cy < 0) wp.cy = 0;
    w->rect = {wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    if (!(flags & SWP_NOZORDER) && w->parent) {
        UserWnd* p = UserFind(w->parent);
        if (p) {
            auto& c = p->children;
            // Removed before `after` is searched, so that the found place is right for the
            // shortened list.
            c.erase(std::remove(c.begin(), c.end(), h), c.end());
            if (after == HWND_BOTTOM) c.push_back(h);
            else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) c.insert(c.begin(), h);
            else {
                // The window goes directly below `after`: moving C behind A in A, B, C gives A, C,
                // B. If `after` is not a sibling, the window goes to the top.
                auto it = std::find(c.begin(), c.end(), after);
                c.insert(it == c.end() ? c.begin() : it + 1, h);
            }
        }
    }
    SendMessageW(h, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (!(w = UserFind(h))) return TRUE;
    // Compared with the stored rect, not with the request, so a further move made by the
    // WM_WINDOWPOSCHANGED handler is counted.
    bool moved = old.left != w->rect.left || old.top != w->rect.top;
    bool sized = old.right - old.left != w->rect.right - w->rect.left ||
                 old.bottom - old.top != w->rect.bottom - w->rect.top;
    if (sized) {
        RECT client;
        GetClientRect(h, &client);
        SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    // The WM_SIZE handler may have destroyed the window. Handles are not reused, so a live h still
    // stands for the same w.
    if (moved && IsWindow(h)) {
        POINT o = UserClientOrigin(w);
        if (w->parent) {
            POINT po = UserClientOrigin(UserFind(w->parent));
            o.x -= po.x;
            o.y -= po.y;
        }
        SendMessageW(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    // SW_SHOWNA shows the window without activating it.
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    if (!(flags & SWP_NOREDRAW) && (moved || sized) && IsWindow(h)) {
        UserInvalidate(h);
        if (w->parent) UserInvalidate(w->parent);
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(h, NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

PLAT_EXPORT BOOL WINAPI BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

PLAT_EXPORT BOOL WINAPI GetWindowRect(HWND h, LPRECT r)
{
    UserWnd* w = UserCheck(h);
    if (!w || !r) return FALSE;
    *r = w->rect;
    // A child's rect is relative to its parent's client area, so the parent's client origin is
    // added to get screen coordinates.
    if ((w->style & WS_CHILD) && w->parent) {
        POINT o = UserClientOrigin(UserFind(w->parent));
        OffsetRect(r, o.x, o.y);
    }
    return TRUE;
}

// The result starts at (0, 0) and is not below zero in size. A captioned window of 400 by 300 has
// 400 - 6 = 394 by 300 - 29 = 271; a vertical scroll bar reduces the width to 377.
PLAT_EXPORT BOOL WINAPI GetClientRect(HWND h, LPRECT r)
{
    UserWnd* w = UserCheck(h);
    if (!w || !r) return FALSE;
    RECT in;
    UserFrameInsets(w->style, w->exStyle, &in);
    // A scroll bar shown takes its width from the client area (right, or bottom for the
    // horizontal bar).
    LONG width = w->rect.right - w->rect.left - in.left - in.right -
                 (w->barShown[SB_VERT] ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    LONG height = w->rect.bottom - w->rect.top - in.top - in.bottom -
                  (w->barShown[SB_HORZ] ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    *r = {0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
    return TRUE;
}

// NULL on either side stands for the screen, with its origin at (0, 0). From a client area at
// (103, 126) to the screen, the point (5, 5) becomes (108, 131). The offset is also returned, with
// dx in the low word and dy in the high word.
PLAT_EXPORT int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count)
{
    POINT a = {0, 0}, b = {0, 0};
    if (from) {
        UserWnd* w = UserCheck(from);
        if (!w) return 0;
        a = UserClientOrigin(w);
    }
    if (to) {
        UserWnd* w = UserCheck(to);
        if (!w) return 0;
        b = UserClientOrigin(w);
    }
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < count; i++) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    // Two areas with the same origin give a result of 0, as a failure does; the cleared error lets
    // the caller distinguish them.
    SetLastError(0);
    return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

PLAT_EXPORT BOOL WINAPI ClientToScreen(HWND h, LPPOINT p)
{
    if (!UserCheck(h) || !p) return FALSE;
    MapWindowPoints(h, NULL, p, 1);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI ScreenToClient(HWND h, LPPOINT p)
{
    if (!UserCheck(h) || !p) return FALSE;
    MapWindowPoints(NULL, h, p, 1);
    return TRUE;
}

// The point and the children's rects are both in the parent's client coordinates. Hidden and
// disabled children count too. A point on no child gives the parent, and one outside the client
// area gives NULL.
PLAT_EXPORT HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt)
{
    UserWnd* p = UserCheck(parent);
    if (!p) return NULL;
    RECT client;
    GetClientRect(parent, &client);
    if (!PtInRect(&client, pt)) return NULL;
    for (HWND c : p->children) {
        UserWnd* w = UserFind(c);
        if (w && PtInRect(&w->rect, pt)) return c;
    }
    return parent;
}

PLAT_EXPORT HWND WINAPI WindowFromPoint(POINT pt)
{
    // The deepest visible, enabled window under the point that does not answer HTTRANSPARENT,
    // top-level windows and children in z-order.
    std::vector<HWND> list = UserTopLevelWindows(0);
    HWND found = NULL;
    for (;;) {
        HWND next = NULL;
        for (HWND h : list) {
            UserWnd* w = UserFind(h);
            if (!w || !(w->style & WS_VISIBLE)) continue;
            RECT r;
            GetWindowRect(h, &r);
            if (!PtInRect(&r, pt)) continue;
            // Only children are asked, since found is still NULL at the top level. A static
            // without SS_NOTIFY is passed over here, so the point falls to a sibling below it or
            // to the parent.
            if (found && SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTTRANSPARENT) continue;
            next = h;
            break;
        }
        if (!next) break;
        found = next;
        UserWnd* w = UserFind(found);
        // A disabled window is itself the answer, and its children are not considered.
        if (!w || (w->style & WS_DISABLED)) break;
        list = w->children;
    }
    return found;
}

// Searches direct children from the top of the z-order and takes the first match, so with
// duplicate ids the upper one is found.
PLAT_EXPORT HWND WINAPI GetDlgItem(HWND dlg, int id)
{
    UserWnd* w = UserCheck(dlg);
    if (!w) return NULL;
    for (HWND c : w->children) {
        UserWnd* cw = UserFind(c);
        if (cw && (int)(INT_PTR)cw->id == id) return c;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return NULL;
}

PLAT_EXPORT int WINAPI GetDlgCtrlID(HWND h)
{
    UserWnd* w = UserCheck(h);
    if (!w || !(w->style & WS_CHILD)) return 0;
    return (int)w->id;
}

PLAT_EXPORT int WINAPI GetSystemMetrics(int index)
{
    // The metrics of a 96-dpi desktop with the classic window frame.
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return kScreenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return kScreenHeight;
    case SM_CYFULLSCREEN: return kScreenHeight - 40;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    // UserFrameInsets builds on the caption, border, frame and edge values, so changing one moves
    // client areas and the sizes computed from them.
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION: return 0;
    }
    return 0;
}

// --- notifications of the controls ----------------------------------------------------------------

LRESULT UserSendToParent(HWND control, UINT msg, WPARAM wParam, LPARAM lParam)
{
    UserWnd* w = UserFind(control);
    if (!w || !w->parent) return 0;
    return SendMessageW(w->parent, msg, wParam, lParam);
}

// Packs the control id into the low word and the code into the high word: id 5 with STN_DBLCLK,
// which is 1, gives 0x00010005. The handler may destroy the control, so callers must look it up
// again before using it.
LRESULT UserNotifyParent(HWND control, UINT code)
{
    UserWnd* w = UserFind(control);
    if (!w || !w->parent) return 0;
    return SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM((WORD)w->id, (WORD)code), (LPARAM)control);
}

// --- reset ------------------------------------------------------------------------------------

PLAT_EXPORT void PlatUiReset(void)
{
    for (HWND h : UserTopLevelWindows(0))
        if (IsWindow(h)) DestroyWindow(h);
    // Catches windows that the first pass did not reach, such as one created by a handler during
    // destruction.
    for (HWND h : UserAllWindows())
        if (IsWindow(h)) DestroyWindow(h);
    auto& all = Classes();
    // Runs after the windows are gone, because they point to their classes. The index advances
    // only past a class that is kept, as erasing moves the next one into its place.
    for (size_t i = 0; i < all.size();) {
        if (!all[i]->system) {
            delete all[i];
            all.erase(all.begin() + (ptrdiff_t)i);
        } else {
            i++;
        }
    }
    UserResetMessages();
    UserResetInput();
    UserResetDialogs();
    UserResetResources();
    UserResetClipboard();
    UserResetRecords();
    ComctlResetSheets();
    ComctlResetImageLists();
    ComdlgReset();
    ThemeReset();
}
