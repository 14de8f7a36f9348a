// uxtheme: the switch for visual styles (off by default), theme handles for the class lists a
// window asks for, and the per-window theme names of SetWindowTheme. Drawing a themed part is
// recorded (part, state, rectangle) for tests; the pixels belong to the drawing layer.
#include "user_internal.h"
#include <uxtheme.h>
#include <algorithm>
#include <mutex>

namespace {
// Keeps a process-wide record of open themes, draw calls and per-window application names, all
// guarded by one mutex. OpenThemeData hands out the address of a heap-allocated Theme as the
// handle, and the drawing and closing calls accept a handle only while that address is still in
// the list. Drawing appends to a log that the PlatUi functions read back by index. ThemeReset
// returns everything to the initial, inactive state.
struct Theme {
    HWND window;
    std::u16string cls;  // the class name of the list that was found
};

// Guards the flag and the three containers below. It is not recursive, so the accessors, which do
// not lock, need a caller that already holds it.
std::mutex g_themeLock;
bool g_active;
std::vector<Theme*>& Themes()
{
    // Allocated once and never deleted, so no static destructor can tear the list down while other
    // code still uses it at exit.
    static auto* v = new std::vector<Theme*>;
    return *v;
}
std::vector<PLAT_UI_THEME_DRAW>& Draws()
{
    static auto* v = new std::vector<PLAT_UI_THEME_DRAW>;
    return *v;
}
std::map<HWND, std::u16string>& WindowApps()
{
    static auto* m = new std::map<HWND, std::u16string>;
    return *m;
}

// The class names that have themes here: the standard and common controls the pages use.
const char16_t* const kThemedClasses[] = {u"BUTTON",  u"EDIT",     u"COMBOBOX", u"LISTBOX",  u"SCROLLBAR",
                                          u"TAB",     u"TRACKBAR", u"TREEVIEW", u"LISTVIEW", u"SPIN",
                                          u"TOOLTIP", u"WINDOW",   u"STATIC",   u"HEADER"};

bool Known(const std::u16string& name)
{
    for (const char16_t* c : kThemedClasses)
        if (PlatWcsICmp((LPCWSTR)c, (LPCWSTR)name.c_str()) == 0) return true;
    return false;
}

// Compares addresses without dereferencing h, so an unknown or null handle yields nullptr. The
// caller must hold g_themeLock.
Theme* FindTheme(HTHEME h)
{
    for (Theme* t : Themes())
        if ((HTHEME)t == h) return t;
    return nullptr;
}
}  // namespace

PLAT_EXPORT void PlatUiSetThemeActive(BOOL active)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    // Affects only later OpenThemeData calls; handles already open can still draw and be closed.
    g_active = active != FALSE;
}

PLAT_EXPORT UINT PlatUiGetThemeDrawCount(void)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    return (UINT)Draws().size();
}

PLAT_EXPORT BOOL PlatUiGetThemeDraw(UINT index, PLAT_UI_THEME_DRAW* draw)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    if (!draw || index >= Draws().size()) return FALSE;
    *draw = Draws()[index];
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI IsThemeActive(void)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    return g_active;
}

PLAT_EXPORT HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR list)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    if (!g_active || !list) {
        SetLastError(ERROR_NOT_FOUND);
        return NULL;
    }
    // A window whose theme was switched off (an empty application name) gets none.
    auto app = WindowApps().find(hwnd);
    // A window with no entry passes this test; only a stored empty name blocks it.
    if (hwnd && app != WindowApps().end() && app->second.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return NULL;
    }
    std::u16string names = (const char16_t*)list;
    size_t start = 0;
    // The bound includes size() so that a trailing semicolon is handled: for "FOO;" start becomes
    // 4, substr gives an empty name, nothing matches and the loop breaks.
    while (start <= names.size()) {
        size_t end = names.find(u';', start);
        std::u16string one = names.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        while (!one.empty() && one.front() == u' ') one.erase(one.begin());
        while (!one.empty() && one.back() == u' ') one.pop_back();
        if (Known(one)) {
            // The first known name wins, so "FOO; EDIT" opens EDIT. The caller owns the handle
            // until CloseThemeData or ThemeReset.
            Theme* t = new Theme{hwnd, one};
            Themes().push_back(t);
            return (HTHEME)t;
        }
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    SetLastError(ERROR_NOT_FOUND);
    return NULL;
}

PLAT_EXPORT HRESULT WINAPI CloseThemeData(HTHEME h)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    Theme* t = FindTheme(h);
    if (!t) return E_HANDLE;
    Themes().erase(std::find(Themes().begin(), Themes().end(), t));
    delete t;
    return S_OK;
}

PLAT_EXPORT HRESULT WINAPI DrawThemeBackground(HTHEME h, HDC dc, int part, int state, LPCRECT rect, LPCRECT clip)
{
    (void)clip;
    std::lock_guard<std::mutex> lock(g_themeLock);
    Theme* t = FindTheme(h);
    if (!t) return E_HANDLE;
    if (!rect) return E_POINTER;
    PLAT_UI_THEME_DRAW d = {};
    d.dc = dc;
    d.part = part;
    d.state = state;
    d.rect = *rect;
    // The copy stops at 31 characters, and the zeroed record supplies the terminator after a
    // shorter name.
    size_t n = t->cls.size() < 31 ? t->cls.size() : 31;
    for (size_t i = 0; i < n; i++) d.className[i] = t->cls[i];
    Draws().push_back(d);
    return S_OK;
}

PLAT_EXPORT HRESULT WINAPI SetWindowTheme(HWND hwnd, LPCWSTR app, LPCWSTR ids)
{
    (void)ids;
    if (!IsWindow(hwnd)) return E_HANDLE;
    std::lock_guard<std::mutex> lock(g_themeLock);
    // A null app removes the entry and so restores the default, whereas an empty string is stored
    // and makes OpenThemeData refuse the window.
    if (app) WindowApps()[hwnd] = (const char16_t*)app;
    else WindowApps().erase(hwnd);
    return S_OK;
}

void ThemeReset(void)
{
    std::lock_guard<std::mutex> lock(g_themeLock);
    g_active = false;
    // Frees themes that were never closed, which must happen before clear() drops the pointers to
    // them.
    for (Theme* t : Themes()) delete t;
    Themes().clear();
    Draws().clear();
    WindowApps().clear();
}
