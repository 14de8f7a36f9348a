// Palettes: logical palettes, selection and realization, GetNearestColor and
// GetNearestPaletteIndex, and the switch that turns the display into a palette device with
// the 20 static colours Windows reserves.
#include "gdi_internal.h"
#include <algorithm>

namespace {
bool g_paletteDisplay = false;

// The static colours of a palette display: the first ten and the last ten entries.
const UINT32 kStatic[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Returns the squared distance over the three colour channels. Leaving out the square root does
// not change which colour is nearest, and the largest result, 3 * 255 * 255 = 195075, fits a
// 32-bit long. For 0x800000 against 0xFF0000 it is 127 * 127 = 16129.
long Distance(UINT32 a, UINT32 b)
{
    long dr = (long)((a >> 16) & 0xFF) - (long)((b >> 16) & 0xFF);
    long dg = (long)((a >> 8) & 0xFF) - (long)((b >> 8) & 0xFF);
    long db = (long)(a & 0xFF) - (long)(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Packs an entry as 0x00RRGGBB, the layout of kStatic and the reverse byte order of a COLORREF, so
// colours must be converted before they are compared with it. peFlags is dropped.
UINT32 Word(const PALETTEENTRY& e) { return ((UINT32)e.peRed << 16) | ((UINT32)e.peGreen << 8) | e.peBlue; }
}

bool GdiPaletteDisplayOn(void) { return g_paletteDisplay; }
void GdiResetPalettes(void) { g_paletteDisplay = false; }

// Builds a fresh list on each call: the 20 static colours first, then the entries of the palette
// selected into dc. A null dc, or one with a stock palette, gives the static colours alone.
std::vector<UINT32> GdiDisplayPalette(GdiDc* dc)
{
    std::vector<UINT32> out(kStatic, kStatic + 20);
    GdiPalette* p = dc ? GdiAs<GdiPalette>(dc->st.palette, OBJ_PAL) : nullptr;
    if (p && !p->stock)
        for (const PALETTEENTRY& e : p->entries) out.push_back(Word(e));
    return out;
}

PLAT_EXPORT void PlatGdiSetPaletteDisplay(BOOL on) { g_paletteDisplay = on != FALSE; }
PLAT_EXPORT BOOL PlatGdiIsPaletteDisplay(void) { return g_paletteDisplay; }

PLAT_EXPORT HPALETTE WINAPI CreatePalette(const LOGPALETTE* lp)
{
    // 0x300 is the version Windows defines for LOGPALETTE. An empty palette is refused here,
    // before anything is allocated.
    if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    GdiPalette* p = new GdiPalette;
    p->type = OBJ_PAL;
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return (HPALETTE)GdiAdd(p);
}

// Swaps the handle and returns the previous one, so the caller can restore it. A handle that is no
// palette leaves the selection as it was. GetNearestColor reads the selection directly, so the
// change counts there even before RealizePalette.
PLAT_EXPORT HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE h, BOOL background)
{
    (void)background;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !GdiAs<GdiPalette>(h, OBJ_PAL)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    HPALETTE old = (HPALETTE)dc->st.palette;
    dc->st.palette = h;
    return old;
}

PLAT_EXPORT UINT WINAPI RealizePalette(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return GDI_ERROR;
    GdiPalette* p = GdiAs<GdiPalette>(dc->st.palette, OBJ_PAL);
    // A palette display maps the entries into its system palette; a true-colour one has none.
    if (!p || p->stock || !g_paletteDisplay) return 0;
    GdiLog("realizepalette entries %zu", p->entries.size());
    // 236 is the 256 entries of a palette device less the 20 static ones: a palette of 256 entries
    // reports 236, one of 16 reports 16.
    return (UINT)std::min<size_t>(p->entries.size(), 236);
}

PLAT_EXPORT UINT WINAPI GetPaletteEntries(HPALETTE h, UINT start, UINT n, LPPALETTEENTRY out)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiPalette* p = GdiAs<GdiPalette>(h, OBJ_PAL);
    if (!p) return 0;
    if (!out) return (UINT)p->entries.size();
    // This test must come before the subtraction below, which is unsigned and would wrap for a
    // start past the end. With 16 entries, start 10 and n 20, k becomes 6.
    if (start >= p->entries.size()) return 0;
    UINT k = std::min<UINT>(n, (UINT)p->entries.size() - start);
    memcpy(out, p->entries.data() + start, k * sizeof(PALETTEENTRY));
    return k;
}

PLAT_EXPORT UINT WINAPI SetPaletteEntries(HPALETTE h, UINT start, UINT n, const PALETTEENTRY* in)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiPalette* p = GdiAs<GdiPalette>(h, OBJ_PAL);
    // Stock palettes are read-only here. The write is cut off at the current size, so this call
    // never grows a palette.
    if (!p || !in || p->stock || start >= p->entries.size()) return 0;
    UINT k = std::min<UINT>(n, (UINT)p->entries.size() - start);
    memcpy(p->entries.data() + start, in, k * sizeof(PALETTEENTRY));
    return k;
}

PLAT_EXPORT UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiPalette* p = GdiAs<GdiPalette>(h, OBJ_PAL);
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT32 want = GdiPixelOf(color & 0xFFFFFF);
    UINT best = 0;
    // -1 marks that nothing has been compared yet, as a real distance is never negative. The
    // strict comparison below keeps the lowest index when two entries are equally near.
    long bestD = -1;
    for (size_t i = 0; i < p->entries.size(); i++) {
        long d = Distance(Word(p->entries[i]), want);
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = (UINT)i;
        }
    }
    return best;
}

PLAT_EXPORT COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return CLR_INVALID;
    GdiPalette* sel = GdiAs<GdiPalette>(dc->st.palette, OBJ_PAL);
    // The flag must be tested before the high byte is masked off, because the low 16 bits are then
    // an index and not a colour.
    if (color & 0x01000000) {
        // PALETTEINDEX: the entry of the selected palette.
        UINT i = color & 0xFFFF;
        if (!sel || i >= sel->entries.size()) return CLR_INVALID;
        color = GdiColorOf(Word(sel->entries[i]));
    }
    color &= 0xFFFFFF;
    GdiSurface* s = GdiDcSurface(dc);
    // A monochrome bitmap holds only black and white, so the channel sum decides, with 384 = 3 *
    // 128 as the limit: grey 128 gives 384 and turns white, grey 127 gives 381 and turns black.
    if (dc->kind == GDI_DC_MEMORY && s && s->mono)
        return (((color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF)) >= 384) ? RGB(255, 255, 255) : 0;
    if (!g_paletteDisplay || dc->kind == GDI_DC_MEMORY) return color;
    UINT32 want = GdiPixelOf(color), best = 0;
    long bestD = -1;
    // The static colours come first in the list, so they win a tie against an entry of the
    // selected palette.
    for (UINT32 c : GdiDisplayPalette(dc)) {
        long d = Distance(c, want);
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return GdiColorOf(best);
}

PLAT_EXPORT UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT n, LPPALETTEENTRY out)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !g_paletteDisplay) return 0;
    std::vector<UINT32> all = GdiDisplayPalette(dc);
    if (!out) return 256;
    UINT k = 0;
    // Stops at the end of the list, so k can be less than n: with only the static colours, start
    // 18 and n 10 copy two entries.
    for (UINT i = start; i < start + n && i < all.size(); i++, k++)
        out[k] = PALETTEENTRY{(BYTE)(all[i] >> 16), (BYTE)(all[i] >> 8), (BYTE)all[i], 0};
    return k;
}
