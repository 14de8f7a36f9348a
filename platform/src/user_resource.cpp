// Icons, cursors and menus: the user objects made from a module's RT_GROUP_ICON / RT_ICON,
// RT_GROUP_CURSOR / RT_CURSOR and RT_MENU resources, the system's own icons and cursors, menus
// built in code, and the headless popup menu answered by the test script. Resources are outside
// input: every directory and template is read within its resource's size.
//
// Group directories: u16 0, u16 type (1 icon, 2 cursor), u16 count, then 14-byte entries:
//   icon:   u8 width, u8 height, u8 colours, u8 0, u16 planes, u16 bits, u32 bytes, u16 id
//   cursor: u16 width, u16 height (doubled), u16 planes, u16 bits, u32 bytes, u16 id
// An RT_ICON entry is a DIB whose height counts the colour and the mask rows; an RT_CURSOR
// entry starts with its hot spot (u16 x, u16 y) before the DIB.
// Menu templates (version 0): u16 0, u16 header size, then items: u16 flags, [u16 id unless
// MF_POPUP], terminated text; a popup's items follow it; MF_END closes a level.
#include "user_internal.h"
#include <algorithm>
#include <mutex>
#include <set>

namespace {
// One icon or cursor, whose address serves as the HICON or HCURSOR. Icons() holds each live object
// and decides whether a handle is valid; SharedIcons() and ImageIcons() only point at some of the
// same objects.
struct UserIcon {
    bool icon, shared, system;
    int width, height, hotX, hotY;
    // The picture with its header, palette, colour rows and mask rows, without a cursor's hot spot
    // bytes. Empty for the system objects.
    std::vector<BYTE> dib;
};

// For a popup entry id and sub hold the same submenu handle; for other entries sub is NULL.
// CheckMenuItem and EnableMenuItem rewrite the flags in place.
struct MenuItem {
    UINT flags;
    UINT_PTR id;
    std::u16string text;
    HMENU sub;
};
struct UserMenu {
    bool popup;
    std::vector<MenuItem> items;
};

// Guards the four registries below. It is not recursive, so FindIcon, FindMenu, Keep, CreateMenu
// and DestroyMenu must be called with it free, which is why the locks sit in small scopes.
std::mutex g_lock;
// Allocated once and never freed, so the set remains usable while other static objects are
// destroyed. The other registries are built the same way; callers hold g_lock while using the
// reference.
std::set<UserIcon*>& Icons()
{
    static auto* s = new std::set<UserIcon*>;
    return *s;
}
std::map<std::pair<const void*, int>, UserIcon*>& SharedIcons()
{
    static auto* m = new std::map<std::pair<const void*, int>, UserIcon*>;
    return *m;
}
std::map<std::string, UserIcon*>& ImageIcons()
{
    static auto* m = new std::map<std::string, UserIcon*>;
    return *m;
}
std::set<UserMenu*>& Menus()
{
    static auto* s = new std::set<UserMenu*>;
    return *s;
}

UserIcon* FindIcon(HICON h)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Icons().find((UserIcon*)h);
    return it == Icons().end() ? nullptr : *it;
}

UserMenu* FindMenu(HMENU h)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Menus().find((UserMenu*)h);
    return it == Menus().end() ? nullptr : *it;
}

HICON Keep(UserIcon* ic)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Icons().insert(ic);
    return (HICON)ic;
}

// The system's own icons and cursors: one shared object per id.
HICON SystemObject(bool icon, WORD id)
{
    static const WORD icons[] = {32512, 32513, 32514, 32515, 32516, 32517, 32518};
    static const WORD cursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                   32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
    bool known = false;
    if (icon) known = std::find(std::begin(icons), std::end(icons), id) != std::end(icons);
    else known = std::find(std::begin(cursors), std::end(cursors), id) != std::end(cursors);
    if (!known) {
        SetLastError(icon ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    // Icons and cursors have ids such as 32512 in common, so 1 or 2 fills the pointer half of the
    // key: icon 32512 is (1, 32512) and cursor 32512 is (2, 32512). These values are never
    // dereferenced.
    std::pair<const void*, int> key((const void*)(UINT_PTR)(icon ? 1 : 2), id);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = SharedIcons().find(key);
        if (it != SharedIcons().end()) return (HICON)it->second;
    }
    // No picture is stored, only the size, with the hot spot at the centre (16, 16) for an icon
    // and at the top left corner for a cursor.
    UserIcon* ic = new UserIcon{icon, true, true, 32, 32, icon ? 16 : 0, icon ? 16 : 0, {}};
    HICON h = Keep(ic);
    std::lock_guard<std::mutex> lock(g_lock);
    SharedIcons()[key] = ic;
    return h;
}

// The test at > size comes first so that size - at cannot wrap. With size 5, offset 3 is readable,
// while offset 4 leaves one byte and fails. Using memcpy allows odd offsets.
bool ReadU16(const BYTE* p, DWORD size, DWORD at, WORD* v)
{
    if (at > size || size - at < 2) return false;
    memcpy(v, p + at, 2);
    return true;
}

// Checks a DIB of an icon or cursor image; its size from the header (height halved).
bool IconDib(const BYTE* p, DWORD size, int* w, int* h)
{
    BITMAPINFOHEADER bh;
    if (size < sizeof bh) return false;
    memcpy(&bh, p, sizeof bh);
    // The header may be longer than the basic one but must fit in the resource. An even height is
    // required because it is halved below, which allows up to 1024 picture rows.
    if (bh.biSize < sizeof bh || bh.biSize > size || bh.biWidth <= 0 || bh.biWidth > 1024 || bh.biHeight <= 0 ||
        bh.biHeight > 2048 || bh.biHeight % 2 || bh.biPlanes != 1)
        return false;
    if (bh.biBitCount != 1 && bh.biBitCount != 4 && bh.biBitCount != 8 && bh.biBitCount != 24 && bh.biBitCount != 32)
        return false;
    unsigned long long colours = bh.biBitCount <= 8 ? (bh.biClrUsed ? bh.biClrUsed : (1u << bh.biBitCount)) : 0;
    unsigned long long rows = (unsigned long long)bh.biHeight / 2;
    // Both strides are rounded up to 4 bytes. A 32 by 32 picture at 4 bits with its full palette
    // of 16 has strides of 16 and 4, so it needs 40 + 16 * 4 + 32 * 20 = 744 bytes. The 64-bit
    // sums keep a huge palette count from wrapping past the size test.
    unsigned long long xorStride = ((unsigned long long)bh.biWidth * bh.biBitCount + 31) / 32 * 4;
    unsigned long long andStride = ((unsigned long long)bh.biWidth + 31) / 32 * 4;
    unsigned long long need = bh.biSize + colours * 4 + rows * (xorStride + andStride);
    if (need > size) return false;
    *w = bh.biWidth;
    *h = (int)rows;
    return true;
}

// Loads an icon (or cursor) of a module: the group's entry nearest the wanted size.
HICON LoadFromModule(HINSTANCE inst, LPCWSTR name, bool icon, int cx, int cy)
{
    HRSRC group = FindResourceW(inst, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (!group) return NULL;
    const BYTE* dir = (const BYTE*)LockResource(LoadResource(inst, group));
    DWORD dirSize = SizeofResource(inst, group);
    WORD reserved, type, count;
    // The reads stop at the first failure, so each value is tested only after it was read. Two
    // entries need 6 + 2 * 14 = 34 bytes; past this test the loop can read each entry without
    // further checks.
    if (!dir || !ReadU16(dir, dirSize, 0, &reserved) || !ReadU16(dir, dirSize, 2, &type) ||
        !ReadU16(dir, dirSize, 4, &count) || reserved || type != (icon ? 1 : 2) || !count ||
        6 + (DWORD)count * 14 > dirSize) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; i++) {
        const BYTE* e = dir + 6 + i * 14;
        int w, h;
        if (icon) {
            w = e[0] ? e[0] : 256;
            h = e[1] ? e[1] : 256;
        } else {
            WORD ww, hh;
            memcpy(&ww, e, 2);
            memcpy(&hh, e + 2, 2);
            w = ww;
            h = hh / 2;
        }
        // Distance in width plus distance in height. For a wanted 32 by 32, square entries of 16,
        // 48 and 32 score 32, 32 and 0, so the last wins; on a tie the earlier entry stays. When
        // cx is not positive every score is 0 and the first entry is taken.
        long score = cx > 0 ? labs(w - cx) + labs(h - cy) : 0;
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    const BYTE* e = dir + 6 + best * 14;
    WORD id;
    memcpy(&id, e + 12, 2);
    HRSRC image = FindResourceW(inst, MAKEINTRESOURCEW(id), icon ? RT_ICON : RT_CURSOR);
    if (!image) return NULL;
    const BYTE* bytes = (const BYTE*)LockResource(LoadResource(inst, image));
    DWORD size = SizeofResource(inst, image);
    int hotX = 0, hotY = 0;
    if (!icon) {
        WORD x, y;
        if (!bytes || !ReadU16(bytes, size, 0, &x) || !ReadU16(bytes, size, 2, &y)) {
            SetLastError(ERROR_INVALID_DATA);
            return NULL;
        }
        hotX = x;
        hotY = y;
        // From here bytes and size describe the DIB alone. The two reads above proved that size is
        // at least 4, so the subtraction cannot wrap.
        bytes += 4;
        size -= 4;
    }
    int w, h;
    if (!bytes || !IconDib(bytes, size, &w, &h)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    if (icon) hotX = w / 2, hotY = h / 2;
    // Loading the same picture again gives the same shared object. The key is the image itself,
    // so that a module loaded later at the same address never gets an earlier module's picture.
    std::string key(icon ? "I" : "C");
    // The leading letter separates an icon from a cursor with the same bytes, and the hot spot
    // separates two cursors sharing a picture. The length is passed because the bytes may contain
    // zeros.
    key.append((const char*)bytes, size);
    key.append((const char*)&hotX, sizeof hotX).append((const char*)&hotY, sizeof hotY);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = ImageIcons().find(key);
        if (it != ImageIcons().end()) return (HICON)it->second;
    }
    // The vector copies the bytes, so the object does not depend on the module staying loaded.
    UserIcon* ic = new UserIcon{icon, true, false, w, h, hotX, hotY, std::vector<BYTE>(bytes, bytes + size)};
    HICON handle = Keep(ic);
    std::lock_guard<std::mutex> lock(g_lock);
    ImageIcons()[key] = ic;
    return handle;
}

HICON LoadIconOrCursor(HINSTANCE inst, LPCWSTR name, bool icon, int cx, int cy)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!inst) {
        if (!IS_INTRESOURCE(name)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return NULL;
        }
        return SystemObject(icon, (WORD)(UINT_PTR)name);
    }
    return LoadFromModule(inst, name, icon, cx, cy);
}

// Reads one level of the template into menu. The offset is shared with the recursive calls, so
// after a popup's items the parent carries on right behind them. On failure menu keeps the items
// added so far and the caller has to destroy it.
bool ParseMenuItems(const BYTE* p, DWORD size, DWORD* at, HMENU menu, int depth)
{
    // The top level is depth 0, so 17 levels are accepted; the limit bounds the recursion.
    if (depth > 16) return false;
    for (;;) {
        WORD flags, id = 0;
        if (!ReadU16(p, size, *at, &flags)) return false;
        *at += 2;
        if (!(flags & MF_POPUP)) {
            if (!ReadU16(p, size, *at, &id)) return false;
            *at += 2;
        }
        std::u16string text;
        for (;;) {
            WORD c;
            if (!ReadU16(p, size, *at, &c)) return false;
            *at += 2;
            if (!c) break;
            if (text.size() >= 1024) return false;
            text.push_back((char16_t)c);
        }
        // MF_END has the same value as MF_HILITE. Left in, it would make GetMenuState report the
        // last item of a level as highlighted.
        UINT itemFlags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!ParseMenuItems(p, size, at, sub, depth + 1)) {
                // The submenu is not attached yet, so destroying the parent would not reach it.
                DestroyMenu(sub);
                return false;
            }
            AppendMenuW(menu, itemFlags | MF_POPUP, (UINT_PTR)sub, (LPCWSTR)text.c_str());
        } else if (!id && text.empty() && !(flags & ~MF_END)) {
            AppendMenuW(menu, MF_SEPARATOR, 0, NULL);
        } else {
            AppendMenuW(menu, itemFlags | MF_STRING, id, (LPCWSTR)text.c_str());
        }
        // Tested after the item is added, because the item carrying MF_END still belongs to the
        // level; a popup's own items have been read by then.
        if (flags & MF_END) return true;
    }
}

// By position only this menu is looked at: with three items, 2 is the last and 3 gives nullptr. By
// command, the default since MF_BYCOMMAND is 0, the search goes depth first into submenus and
// returns the first match; a popup entry itself is passed over, as its id is a handle. The result
// points into the items vector, so appending to that menu may invalidate it.
MenuItem* ItemOf(UserMenu* m, UINT which, UINT flags)
{
    if (flags & MF_BYPOSITION) return which < m->items.size() ? &m->items[which] : nullptr;
    for (MenuItem& it : m->items) {
        if (!(it.flags & MF_POPUP) && it.id == which) return &it;
        if (it.flags & MF_POPUP) {
            UserMenu* sub = FindMenu(it.sub);
            MenuItem* found = sub ? ItemOf(sub, which, flags) : nullptr;
            if (found) return found;
        }
    }
    return nullptr;
}

bool HasEnabledCommand(UserMenu* m, UINT id)
{
    MenuItem* it = ItemOf(m, id, MF_BYCOMMAND);
    return it && !(it->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}
}  // namespace

bool UserParseMenuTemplate(const BYTE* p, DWORD size, HMENU* out)
{
    WORD version, header;
    *out = NULL;
    if (!p || !ReadU16(p, size, 0, &version) || !ReadU16(p, size, 2, &header) || version != 0) return false;
    DWORD at = 4 + header;
    if (at > size) return false;
    HMENU menu = CreateMenu();
    // Fewer than two bytes after the header means no items, which gives an empty menu rather than
    // an error.
    if (size - at >= 2 && !ParseMenuItems(p, size, &at, menu, 0)) {
        DestroyMenu(menu);
        return false;
    }
    *out = menu;
    return true;
}

// Each icon is in Icons() once, whichever map also points to it, so deleting through that set
// alone frees it once. Submenus are entries of Menus() themselves, so the items need no walk.
// Handles obtained before the call must not be used again.
void UserResetResources(void)
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (UserIcon* ic : Icons()) delete ic;
    Icons().clear();
    SharedIcons().clear();
    ImageIcons().clear();
    for (UserMenu* m : Menus()) delete m;
    Menus().clear();
}

PLAT_EXPORT HICON WINAPI LoadIconW(HINSTANCE inst, LPCWSTR name)
{
    return LoadIconOrCursor(inst, name, true, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

PLAT_EXPORT HCURSOR WINAPI LoadCursorW(HINSTANCE inst, LPCWSTR name)
{
    return (HCURSOR)LoadIconOrCursor(inst, name, false, GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
}

PLAT_EXPORT HANDLE WINAPI LoadImageW(HINSTANCE inst, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (flags & LR_LOADFROMFILE) {
        // Pictures are resources of a bundle here; loose picture files are not read.
        SetLastError(ERROR_NOT_SUPPORTED);
        return NULL;
    }
    if (type == IMAGE_BITMAP) return (HANDLE)LoadBitmapW(inst, name);
    if (type != IMAGE_ICON && type != IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    bool icon = type == IMAGE_ICON;
    // Without LR_DEFAULTSIZE a width of 0 stays 0, and LoadFromModule then takes the group's first
    // entry.
    if (!cx && (flags & LR_DEFAULTSIZE)) cx = GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
    if (!cy && (flags & LR_DEFAULTSIZE)) cy = GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
    return (HANDLE)LoadIconOrCursor(inst, name, icon, cx, cy);
}

PLAT_EXPORT BOOL WINAPI DestroyIcon(HICON h)
{
    UserIcon* ic = FindIcon(h);
    if (!ic) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // Shared icons and cursors (from resources, the system's) stay for the session.
    if (ic->shared) return TRUE;
    std::lock_guard<std::mutex> lock(g_lock);
    Icons().erase(ic);
    delete ic;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DestroyCursor(HCURSOR h)
{
    if (!FindIcon(h)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    return DestroyIcon(h);
}

PLAT_EXPORT BOOL WINAPI GetIconInfo(HICON h, PICONINFO info)
{
    UserIcon* ic = FindIcon(h);
    if (!ic || !info) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // The image's bitmaps belong to the drawing layer; none are made here.
    info->fIcon = ic->icon;
    info->xHotspot = (DWORD)ic->hotX;
    info->yHotspot = (DWORD)ic->hotY;
    info->hbmMask = NULL;
    info->hbmColor = NULL;
    return TRUE;
}

// Each output pointer may be null. The DIB pointer refers to the icon's own buffer and lasts only
// as long as the icon; a system object gives a null pointer and size 0.
bool UserIconImage(HICON h, int* width, int* height, const BYTE** dib, DWORD* size)
{
    UserIcon* ic = FindIcon(h);
    if (!ic) return false;
    if (width) *width = ic->width;
    if (height) *height = ic->height;
    if (dib) *dib = ic->dib.empty() ? nullptr : ic->dib.data();
    if (size) *size = (DWORD)ic->dib.size();
    return true;
}

// --- menus ----------------------------------------------------------------------------------------

PLAT_EXPORT HMENU WINAPI CreateMenu(void)
{
    UserMenu* m = new UserMenu{false, {}};
    std::lock_guard<std::mutex> lock(g_lock);
    Menus().insert(m);
    return (HMENU)m;
}

PLAT_EXPORT HMENU WINAPI CreatePopupMenu(void)
{
    HMENU h = CreateMenu();
    ((UserMenu*)h)->popup = true;
    return h;
}

PLAT_EXPORT BOOL WINAPI DestroyMenu(HMENU h)
{
    UserMenu* m = FindMenu(h);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    std::vector<HMENU> subs;
    for (const MenuItem& it : m->items)
        if (it.flags & MF_POPUP) subs.push_back(it.sub);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // The menu leaves the registry before its submenus are destroyed, so if a menu contains
        // itself the nested call no longer finds it and the recursion ends.
        Menus().erase(m);
    }
    delete m;
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

// Each successful call builds a new menu that the caller owns, unlike icons, which are shared
// between loads.
PLAT_EXPORT HMENU WINAPI LoadMenuW(HINSTANCE inst, LPCWSTR name)
{
    HRSRC res = FindResourceW(inst, name, RT_MENU);
    if (!res) return NULL;
    const BYTE* bytes = (const BYTE*)LockResource(LoadResource(inst, res));
    HMENU menu;
    if (!UserParseMenuTemplate(bytes, SizeofResource(inst, res), &menu)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    return menu;
}

PLAT_EXPORT BOOL WINAPI AppendMenuW(HMENU h, UINT flags, UINT_PTR id, LPCWSTR text)
{
    UserMenu* m = FindMenu(h);
    if (!m || ((flags & MF_POPUP) && !FindMenu((HMENU)id))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    MenuItem it{flags, id, std::u16string(), (flags & MF_POPUP) ? (HMENU)id : NULL};
    // For an owner-drawn item the pointer is the application's own data and need not be a string,
    // so it is not read.
    if (!(flags & (MF_SEPARATOR | MF_OWNERDRAW)) && text) it.text = (const char16_t*)text;
    m->items.push_back(it);
    return TRUE;
}

PLAT_EXPORT int WINAPI GetMenuItemCount(HMENU h)
{
    UserMenu* m = FindMenu(h);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return (int)m->items.size();
}

PLAT_EXPORT UINT WINAPI GetMenuItemID(HMENU h, int pos)
{
    UserMenu* m = FindMenu(h);
    if (!m || pos < 0 || (size_t)pos >= m->items.size()) return (UINT)-1;
    const MenuItem& it = m->items[(size_t)pos];
    return (it.flags & MF_POPUP) ? (UINT)-1 : (UINT)it.id;
}

PLAT_EXPORT HMENU WINAPI GetSubMenu(HMENU h, int pos)
{
    UserMenu* m = FindMenu(h);
    if (!m || pos < 0 || (size_t)pos >= m->items.size()) return NULL;
    return m->items[(size_t)pos].sub;
}

PLAT_EXPORT int WINAPI GetMenuStringW(HMENU h, UINT which, LPWSTR out, int cch, UINT flags)
{
    UserMenu* m = FindMenu(h);
    MenuItem* it = m ? ItemOf(m, which, flags) : nullptr;
    if (!it) return 0;
    if (!out || cch <= 0) return (int)it->text.size();
    // One place is kept for the terminator: "Cancel" into a buffer of 4 gives "Can" and returns 3.
    int n = (int)std::min<size_t>(it->text.size(), (size_t)cch - 1);
    memcpy(out, it->text.data(), (size_t)n * 2);
    out[n] = 0;
    return n;
}

PLAT_EXPORT UINT WINAPI GetMenuState(HMENU h, UINT which, UINT flags)
{
    UserMenu* m = FindMenu(h);
    MenuItem* it = m ? ItemOf(m, which, flags) : nullptr;
    if (!it) return (UINT)-1;
    UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_HILITE);
    if (it->flags & MF_POPUP) {
        int n = GetMenuItemCount(it->sub);
        // A popup's state has its flags in the low byte and its item count above them: three items
        // and no other flag give 0x310. A submenu that no longer exists counts as 0.
        state = (state & 0xFF) | ((UINT)(n < 0 ? 0 : n) << 8);
    }
    return state;
}

PLAT_EXPORT DWORD WINAPI CheckMenuItem(HMENU h, UINT which, UINT check)
{
    UserMenu* m = FindMenu(h);
    MenuItem* it = m ? ItemOf(m, which, check) : nullptr;
    // -1 marks a missing item, since 0 is the answer for one that was not checked.
    if (!it) return (DWORD)-1;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

PLAT_EXPORT BOOL WINAPI EnableMenuItem(HMENU h, UINT which, UINT enable)
{
    UserMenu* m = FindMenu(h);
    MenuItem* it = m ? ItemOf(m, which, enable) : nullptr;
    if (!it) return -1;
    BOOL old = (BOOL)(it->flags & (MF_GRAYED | MF_DISABLED));
    // Clearing both flags first lets MF_ENABLED, which is 0, switch the item on.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

PLAT_EXPORT BOOL WINAPI TrackPopupMenu(HMENU h, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect)
{
    (void)x, (void)y, (void)reserved, (void)rect;
    UserMenu* m = FindMenu(h);
    if (!m || !IsWindow(owner)) {
        SetLastError(m ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
        // Sent before the script chooses, so that the owner can still add, check or disable items.
        SendMessageW(owner, WM_INITMENUPOPUP, (WPARAM)h, 0);
    }
    UINT chosen = UserScriptMenu(h, owner);
    // Message handlers may have destroyed the menu meanwhile, so the old pointer is dropped and
    // the handle looked up again.
    if (!(m = FindMenu(h))) return FALSE;
    if (chosen && !HasEnabledCommand(m, chosen)) {
        UserLoopFailed("the script chose a command the popup menu does not offer");
        chosen = 0;
    }
    if (notify && IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    // With TPM_RETURNCMD the id is the result and no WM_COMMAND is posted. Otherwise the result
    // only tells whether something was chosen, and TPM_NONOTIFY holds the WM_COMMAND back too.
    if (flags & TPM_RETURNCMD) return (BOOL)chosen;
    if (chosen && IsWindow(owner) && notify) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}
