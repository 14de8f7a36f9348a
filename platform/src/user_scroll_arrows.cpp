// EnableScrollBar: which arrows of a scroll bar take the user's clicks. The state is kept per
// bar as a window property; a scroll bar control is a disabled window while both its arrows are
// disabled, so the user's clicks do not reach it, and an enabled one while either arrow works.
#include "user_internal.h"

namespace {

const char16_t* ArrowsProperty(UINT bar)
{
    switch (bar) {
    case SB_HORZ: return u"PlatScrollArrowsH";
    case SB_VERT: return u"PlatScrollArrowsV";
    case SB_CTL: return u"PlatScrollArrowsC";
    default: return nullptr;
    }
}

// Sets one bar's arrows; TRUE when they were otherwise before.
BOOL SetArrows(HWND h, UINT bar, UINT arrows)
{
    const char16_t* key = ArrowsProperty(bar);
    UINT before = (UINT)(UINT_PTR)GetPropW(h, (LPCWSTR)key);
    BOOL enabled = bar == SB_CTL ? IsWindowEnabled(h) : TRUE;
    BOOL wantEnabled = arrows != ESB_DISABLE_BOTH;
    if (before == arrows && (bar != SB_CTL || !enabled == !wantEnabled)) return FALSE;
    if (arrows) SetPropW(h, (LPCWSTR)key, (HANDLE)(UINT_PTR)arrows);
    else RemovePropW(h, (LPCWSTR)key);
    if (bar == SB_CTL && !enabled != !wantEnabled) EnableWindow(h, wantEnabled);
    return TRUE;
}

}  // namespace

PLAT_EXPORT BOOL WINAPI EnableScrollBar(HWND h, UINT bar, UINT arrows)
{
    if (!UserCheck(h)) return FALSE;
    if (arrows > ESB_DISABLE_BOTH || bar > SB_BOTH || (bar == SB_CTL && !UserIsClass(h, u"ScrollBar"))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bar == SB_BOTH) {
        BOOL h1 = SetArrows(h, SB_HORZ, arrows);
        BOOL v1 = SetArrows(h, SB_VERT, arrows);
        return h1 || v1;
    }
    return SetArrows(h, bar, arrows);
}
