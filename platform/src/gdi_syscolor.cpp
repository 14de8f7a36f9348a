// System colours: the table of the standard look (a light, flat theme) that GetSysColor
// answers, and one shared brush per colour for GetSysColorBrush and (HBRUSH)(COLOR_* + 1).
#include "gdi_internal.h"

namespace {
struct SysColor {
    int index;
    COLORREF color;
};

// Entries are found by their index field, so their order doesn't matter and gaps in the numbering
// are allowed.
const SysColor kColors[] = {
    {COLOR_SCROLLBAR, RGB(200, 200, 200)},
    {COLOR_BACKGROUND, RGB(0, 0, 0)},
    {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
    {COLOR_INACTIVECAPTION, RGB(191, 205, 219)},
    {COLOR_MENU, RGB(240, 240, 240)},
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
    {COLOR_MENUTEXT, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_CAPTIONTEXT, RGB(0, 0, 0)},
    {COLOR_ACTIVEBORDER, RGB(180, 180, 180)},
    {COLOR_INACTIVEBORDER, RGB(244, 247, 252)},
    {COLOR_APPWORKSPACE, RGB(171, 171, 171)},
    {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(240, 240, 240)},
    {COLOR_BTNSHADOW, RGB(160, 160, 160)},
    {COLOR_GRAYTEXT, RGB(109, 109, 109)},
    {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
    {COLOR_3DLIGHT, RGB(227, 227, 227)},
    {COLOR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, RGB(0, 102, 204)},
    {COLOR_GRADIENTACTIVECAPTION, RGB(185, 209, 234)},
    {COLOR_GRADIENTINACTIVECAPTION, RGB(215, 228, 242)},
    {COLOR_MENUHILIGHT, RGB(0, 120, 215)},
    {COLOR_MENUBAR, RGB(240, 240, 240)},
};
// Sizes the brush cache and bounds GetSysColorBrush, so it must stay one above the highest index
// in the table.
const int kCount = COLOR_MENUBAR + 1;
GdiBrush* g_brushes[kCount];
}

// An index that is not in the table gives 0, the same value as black, so the caller can't tell the
// two apart. Index 25 is such a gap.
COLORREF GdiSysColor(int index)
{
    for (const SysColor& c : kColors)
        if (c.index == index) return c.color;
    return 0;
}

PLAT_EXPORT DWORD WINAPI GetSysColor(int index) { return GdiSysColor(index); }

// Creates the brush on first request and returns the same one from then on. The lock covers both
// test and creation, so two threads can't each make one. An index outside 0 to kCount - 1 gives
// NULL.
PLAT_EXPORT HBRUSH WINAPI GetSysColorBrush(int index)
{
    if (index < 0 || index >= kCount) return NULL;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!g_brushes[index]) {
        GdiBrush* b = new GdiBrush;
        b->type = OBJ_BRUSH;
        // The brush is shared by all callers and the cache keeps its pointer, so it is marked as
        // stock.
        b->stock = true;
        b->sysColor = index;
        b->color = GdiSysColor(index);
        g_brushes[index] = b;
        GdiAdd(b);
    }
    return (HBRUSH)g_brushes[index];
}
