// Fuzz target: glyph books, the recorded glyphs that the engine's fonts answer from where the
// faces cannot be rendered: the book read, and when it is taken, a font of each face made from
// it and every glyph of a short string asked for as a bitmap and as an outline.
#include <windows.h>
#include <winddi.h>
#include <vplxeng.h>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<char> bytes(data, data + size);
    if (!PlatEngUseGlyphBook(bytes.empty() ? "" : bytes.data(), (ULONG)bytes.size())) return 0;
    static const char16_t text[] = u"Ag 0";
    for (int mono = 0; mono < 2; mono++) {
        PLAT_ENG_FONT_DESC d = {};
        d.mono = mono;
        d.height = 20;
        FONTOBJ* f = PlatEngCreateFont(&d);
        if (!f) continue;
        STROBJ* s = PlatEngCreateString(f, (LPCWSTR)text, 4, 10, 40, 0);
        for (ULONG i = 0; s && i < s->cGlyphs; i++) {
            HGLYPH hg = s->pgp[i].hg;
            GLYPHDATA* gd = NULL;
            if (FONTOBJ_cGetGlyphs(f, FO_GLYPHBITS, 1, &hg, (PVOID*)&gd) == 1 && gd && gd->gdf.pgb) {
                volatile BYTE sink = gd->gdf.pgb->aj[0];
                (void)sink;
            }
            if (FONTOBJ_cGetGlyphs(f, FO_PATHOBJ, 1, &hg, (PVOID*)&gd) == 1 && gd && gd->gdf.ppo) {
                RECTFX r;
                PATHOBJ_vGetBounds(gd->gdf.ppo, &r);
            }
        }
        if (s) PlatEngDeleteString(s);
        PlatEngDeleteFont(f);
    }
    PlatEngUseGlyphBook(NULL, 0);
    return 0;
}
