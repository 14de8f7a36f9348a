// The font selection of a string: the metrics under the font's transform, the record that
// names the font to the printer, and the rules that decide whether the printer draws the text
// with a font of that name or the driver sends the glyph shapes (embedding rights, mirrored
// text, end-user characters, temporary and embedded fonts, the printer's resident faces).
#include "gr_text.h"
#include <string.h>
#include "cmd_encoders.h"

#define TEXT_EMBED_PREVIEW 0x0004  // fsType: print and preview embedding
#define TEXT_EMBED_EDITABLE 0x0008
#define TEXT_EUDC_FIRST 0xE000
#define TEXT_EUDC_LAST 0xF8FF
#define TEXT_SCALE_ANGLE 5000

namespace {

const BYTE kEudc[] = "EUDC";
// Full-width D, F, G in Shift-JIS.
const BYTE kDfgPrefix[6] = {0x82, 0x63, 0x82, 0x65, 0x82, 0x66};
// The printer's resident Mincho and Gothic faces (code page 932) and their vertical forms.
const BYTE kMincho[] = {0x96, 0xBE, 0x92, 0xA9, 0};
const BYTE kGothic[] = {0xBA, 0xDE, 0xBC, 0xAF, 0xB8, 0};
const BYTE kMinchoV[] = {0x40, 0x96, 0xBE, 0x92, 0xA9, 0};
const BYTE kGothicV[] = {0x40, 0xBA, 0xDE, 0xBC, 0xAF, 0xB8, 0};
const WCHAR kGaiji[] = {0x5916, 0x5B57, 0};

bool Equal(const BYTE* field, const BYTE* name) { return strcmp((const char*)field, (const char*)name) == 0; }
bool Contains(const BYTE* field, const char* part) { return strstr((const char*)field, part) != NULL; }

LPCWSTR NameOf(const IFIMETRICS* ifi, PTRDIFF offset)
{
    if (!ifi || offset <= 0 || (ULONG)offset >= ifi->cjThis) return NULL;
    return (LPCWSTR)((const BYTE*)ifi + offset);
}

bool WideContains(LPCWSTR text, const WCHAR* part)
{
    if (!text) return false;
    for (; *text; text++) {
        size_t k = 0;
        while (part[k] && text[k] == part[k]) k++;
        if (!part[k]) return true;
    }
    return false;
}

bool AllDigits(const BYTE* field)
{
    if (!field[0]) return false;
    for (; *field; field++)
        if (*field < '0' || *field > '9') return false;
    return true;
}

bool NewerSystem(const PDEV* device) { return device->osVersion.dwMajorVersion >= 6; }

bool SpecialPrintMethod(const PDEV* device)
{
    return device->printMethod == PDEV_PRINT_METHOD_PLAIN_IMAGES || device->apiUseFlag || device->sendSettingsBlob;
}

// Rules 7 to 9 on one name.
void NameRules(const PDEV* device, const BYTE* field, LPCWSTR wide, BYTE* kind)
{
    if (Equal(field, kEudc)) {
        if (device->hiddenFunc15) *kind = FONT_RENDER_OUTLINES;
        else if (*kind == FONT_RENDER_OUTLINES) *kind = FONT_RENDER_NAMED;
    }
    if (*kind != FONT_RENDER_OUTLINES && memcmp(field, kDfgPrefix, sizeof kDfgPrefix) == 0) *kind = FONT_RENDER_OUTLINES;
    if (device->hiddenFunc15 && WideContains(wide, kGaiji)) *kind = FONT_RENDER_OUTLINES;
}

// Escapement from the transform: the angle of the baseline, counter-clockwise.
INT16 Escapement(const XFORML* xf)
{
    INT16 x = (INT16)MathScaleFloat(xf->eM11, TEXT_SCALE_ANGLE), y = (INT16)MathScaleFloat(xf->eM12, TEXT_SCALE_ANGLE);
    LONG g = MathAngleDegrees(x, y);
    return (INT16)(g > 0 ? 360 - g : -g);
}

void CommonFields(STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* xf, const TextMetrics* m,
                  FontSelectRecord* rec)
{
    memset(rec->familyName, 0, sizeof rec->familyName);
    memset(rec->faceName, 0, sizeof rec->faceName);
    rec->italic = (font->flFontType & FO_SIM_ITALIC) ? 1 : 0;
    rec->bold = (font->flFontType & FO_SIM_BOLD) ? 1 : 0;
    rec->boldAgain = rec->bold;
    rec->reserved = 0;
    rec->vertical = (str->flAccel & SO_VERTICAL) ? 1 : 0;
    rec->weight = ifi->usWinWeight;
    rec->escapement = Escapement(xf);
    rec->emWidth = (INT16)m->emWidth;
    rec->emHeight = (INT16)m->emHeight;
    rec->textKind = (str->flAccel & SO_GLYPHINDEX_TEXTOUT) ? FONT_TEXT_GLYPH_INDICES : FONT_TEXT_UNICODE;
    rec->charSet = ifi->jWinCharSet;
    rec->pitchAndFamily = ifi->jWinPitchAndFamily;
    rec->defaultChar = ifi->wcDefaultChar;
}

// Font-change tracking: the record goes out only when the font or the kind of text changed on
// the page (or when `once` asks for a selection that the next string repeats).
BOOL SendSelection(PDEV* device, FONTOBJ* font, const FontSelectRecord* rec, bool once, bool extended)
{
    if (device->fontSelected && font->iUniq == device->lastFontId && rec->textKind == device->lastTextKind) return TRUE;
    device->lastFontId = font->iUniq;
    device->lastTextKind = rec->textKind;
    device->fontSelected = once ? 0 : 1;
    BYTE* r = extended ? CmdPutFontDefEx(&device->writer, rec) : CmdPutFontDef(&device->writer, rec);
    if (!r) device->fontSelected = 0;
    return r != NULL;
}

// "_" and the font's iUniq in lower-case hexadecimal.
DWORD EudcSuffix(ULONG uniq, char out[TEXT_EUDC_SUFFIX_MAX + 1])
{
    static const char digits[] = "0123456789abcdef";
    char tmp[8];
    DWORD n = 0;
    do {
        tmp[n++] = digits[uniq & 0xF];
        uniq >>= 4;
    } while (uniq && n < 8);
    out[0] = '_';
    for (DWORD i = 0; i < n; i++) out[1 + i] = tmp[n - 1 - i];
    out[1 + n] = 0;
    return n + 1;
}

}  // namespace

void TextNameToField(const IFIMETRICS* ifi, PTRDIFF offset, BYTE* field, DWORD reserve)
{
    memset(field, 0, FONT_NAME_BYTES);
    LPCWSTR name = NameOf(ifi, offset);
    if (!name) return;
    // The name must lie inside the metrics' block.
    DWORD room = (DWORD)((ifi->cjThis - (ULONG)offset) / sizeof(WCHAR)), units = 0;
    while (units < room && units < TEXT_NAME_MAX_CHARS && name[units]) units++;
    DWORD capacity = FONT_NAME_BYTES - 1 - (reserve < FONT_NAME_BYTES - 1 ? reserve : FONT_NAME_BYTES - 1);
    TextUnicodeToPrinterBytesN(field, capacity, name, units);
}

void TextComputeMetrics(const IFIMETRICS* ifi, const XFORML* xf, TextMetrics* out)
{
    LONG U = (LONG)ifi->fwdUnitsPerEm * 10, A = (LONG)ifi->fwdWinAscender * 10, D = (LONG)ifi->fwdWinDescender * 10;
    auto s = [](FLOATL x, LONG v) { return (MathScaleFloat(x, v) + 5) / 10; };
    out->emWidth = MathHypot(s(xf->eM11, U), s(xf->eM12, U));
    out->emHeight = MathHypot(s(xf->eM21, U), s(xf->eM22, U));
    out->ascender = MathHypot(s(xf->eM21, A), s(xf->eM22, A));
    out->descender = MathHypot(s(xf->eM21, D), s(xf->eM22, D));
    INT16 leading = (INT16)(out->ascender + out->descender - out->emHeight);
    out->leading = leading < 0 ? 0 : leading;
}

BOOL TextSelectNamedFont(PDEV* device, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* xf,
                         const TextMetrics* metrics, FontSelectRecord* rec)
{
    CommonFields(str, font, ifi, xf, metrics, rec);
    BYTE kind;
    if (NewerSystem(device)) kind = (ifi->fsType & TEXT_EMBED_PREVIEW) ? FONT_RENDER_OUTLINES : FONT_RENDER_NAMED;
    else kind = (ifi->fsType & (TEXT_EMBED_PREVIEW | TEXT_EMBED_EDITABLE)) ? FONT_RENDER_OUTLINES : FONT_RENDER_NAMED;
    LONG m11 = MathScaleFloat(xf->eM11, TEXT_SCALE_ANGLE), m22 = MathScaleFloat(xf->eM22, TEXT_SCALE_ANGLE);
    if ((m11 > 0 && m22 < 0) || (m11 < 0 && m22 > 0)) kind = FONT_RENDER_OUTLINES;
    LPCWSTR family = NameOf(ifi, ifi->dpwszFamilyName), face = NameOf(ifi, ifi->dpwszFaceName);
    TextNameToField(ifi, ifi->dpwszFamilyName, rec->familyName, 0);
    NameRules(device, rec->familyName, family, &kind);
    if (kind != FONT_RENDER_OUTLINES) {
        const BYTE* n = rec->familyName;
        if (Contains(n, ".tmp") || Contains(n, ".TMP") || (NewerSystem(device) && (Contains(n, "___") || AllDigits(n))))
            kind = FONT_RENDER_OUTLINES;
    }
    TextNameToField(ifi, ifi->dpwszFaceName, rec->faceName, 0);
    NameRules(device, rec->faceName, face, &kind);
    if (kind != FONT_RENDER_OUTLINES && SpecialPrintMethod(device) &&
        (Contains(rec->faceName, ".tmp") || Contains(rec->faceName, ".TMP")))
        kind = FONT_RENDER_OUTLINES;
    if (str->flAccel & SO_GLYPHINDEX_TEXTOUT) kind = FONT_RENDER_OUTLINES;
    // End-user characters.
    bool marked = false;
    if (device->hiddenFunc15) {
        for (ULONG i = 0; str->pwszOrg && i < str->cGlyphs; i++)
            if (str->pwszOrg[i] >= TEXT_EUDC_FIRST && str->pwszOrg[i] <= TEXT_EUDC_LAST) {
                kind = FONT_RENDER_OUTLINES;
                marked = true;
                break;
            }
        if (Equal(rec->familyName, kEudc) || Equal(rec->faceName, kEudc)) marked = true;
    }
    rec->renderKind = kind;
    bool once = false;
    if (marked && kind == FONT_RENDER_OUTLINES) {
        // The suffix always fits: the names are converted again with room left for it.
        char suffix[TEXT_EUDC_SUFFIX_MAX + 1];
        DWORD n = EudcSuffix(font->iUniq, suffix);
        TextNameToField(ifi, ifi->dpwszFamilyName, rec->familyName, n);
        TextNameToField(ifi, ifi->dpwszFaceName, rec->faceName, n);
        strcat((char*)rec->familyName, suffix);
        strcat((char*)rec->faceName, suffix);
        device->fontSelected = 0;
        once = true;
    }
    return SendSelection(device, font, rec, once, false);
}

BOOL TextSelectDownloadFont(PDEV* device, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* xf,
                            const TextMetrics* metrics, FontSelectRecord* rec)
{
    CommonFields(str, font, ifi, xf, metrics, rec);
    BYTE kind = FONT_RENDER_DOWNLOAD;
    TextNameToField(ifi, ifi->dpwszFamilyName, rec->familyName, 0);
    const BYTE* resident[] = {kMincho, kGothic, kMinchoV, kGothicV};
    for (const BYTE* r : resident)
        if (Equal(rec->familyName, r)) kind = FONT_RENDER_NAMED;
    TextNameToField(ifi, ifi->dpwszFaceName, rec->faceName, 0);
    if (kind == FONT_RENDER_DOWNLOAD)
        for (const BYTE* r : resident)
            if (Equal(rec->faceName, r)) kind = FONT_RENDER_NAMED;
    rec->renderKind = kind;
    return SendSelection(device, font, rec, false, kind == FONT_RENDER_DOWNLOAD);
}
