// Code pages: MultiByteToWideChar, WideCharToMultiByte, the ANSI and OEM code pages of the
// machine, lead bytes, the native RTL conversions and TranslateCharsetInfo.
//
// UTF-8 is converted here directly. Every other code page is turned once, through glibc's
// iconv, into a pair of tables (bytes -> UTF-16 and UTF-16 -> bytes); conversions then work
// character by character on those tables, which gives Windows' handling of invalid input,
// default characters and buffer sizes without depending on iconv's error behaviour.
#include "internal_text.h"
#include <wingdi.h>
#include <winternl.h>
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <atomic>
#include <stdlib.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
constexpr uint16_t kUnmapped = 0xFFFF;
constexpr uint16_t kNotYet = 0xFFFE;  // no lead byte is 0xFF, so no code is this

// A table of 65,536 codes that starts as zeros, taken from the allocator already zeroed: its
// pages are only touched where entries are written, and a process writes a few of them (a fresh
// table of 128 KB filled at once costs 32 page faults).
struct ZeroedTable {
    std::unique_ptr<uint16_t[], void (*)(void*)> codes{nullptr, free};
    bool Make()
    {
        codes.reset(static_cast<uint16_t*>(calloc(65536, sizeof(uint16_t))));
        return codes != nullptr;
    }
    uint16_t& operator[](uint32_t c) const { return codes[c]; }
};

struct CpTable {
    UINT cp;
    bool dbcs;
    bool lead[256];
    WCHAR single[256];  // byte -> UTF-16 for bytes that are not lead bytes
    bool singleValid[256];
    std::vector<WCHAR> pair;  // (lead << 8 | trail) -> UTF-16, 0 = not a character (DBCS only)
    // UTF-16 -> byte (< 0x100) or lead << 8 | trail, or kUnmapped, stored XOR kNotYet so that
    // a zeroed entry is a character not asked for yet: each character is converted through
    // iconv on its first use (a process meets a few hundred characters of the 65,535). Read and
    // written through std::atomic_ref.
    ZeroedTable rev;
    // UTF-16 -> the first byte or pair that decodes to it, stored XOR kUnmapped (a zeroed entry
    // decodes from nothing).
    ZeroedTable decodedFrom;
    iconv_t encoder = reinterpret_cast<iconv_t>(-1);
    std::mutex encodeLock;     // the encoder's state
    WCHAR unicodeDefault;      // what an undecodable byte sequence becomes
    BYTE defaultChar;          // what an unmappable character becomes
    bool decodeReady = false;  // single, singleValid and pair are built
    bool encodeReady = false;  // rev, decodedFrom and the encoder are there
};

// Lead-byte ranges as Windows reports them for its double-byte code pages.
struct LeadRanges {
    UINT cp;
    BYTE ranges[6];
} const kLeadRanges[] = {
    {932, {0x81, 0x9F, 0xE0, 0xFC, 0, 0}},
    {936, {0x81, 0xFE, 0, 0, 0, 0}},
    {949, {0x81, 0xFE, 0, 0, 0, 0}},
    {950, {0x81, 0xFE, 0, 0, 0, 0}},
    {1361, {0x84, 0xD3, 0xD8, 0xDE, 0xE0, 0xF9}},
};

const LeadRanges* FindLeadRanges(UINT cp)
{
    for (auto& r : kLeadRanges)
        if (r.cp == cp) return &r;
    return NULL;
}

// iconv's name of a Windows code page.
void IconvName(UINT cp, char* buf, size_t size)
{
    struct {
        UINT cp;
        const char* name;
    } const names[] = {
        {20127, "ANSI_X3.4-1968"}, {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
        {28594, "ISO-8859-4"},     {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
        {28598, "ISO-8859-8"},     {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
        {10000, "MACINTOSH"},      {20866, "KOI8-R"},     {21866, "KOI8-U"},      {874, "WINDOWS-874"},
        {1361, "JOHAB"},           {20932, "EUC-JP"},
    };
    for (auto& n : names)
        if (n.cp == cp) {
            snprintf(buf, size, "%s", n.name);
            return;
        }
    snprintf(buf, size, "CP%u", cp);
}

// One conversion through iconv; the number of UTF-16 units (or bytes) produced, -1 on failure.
int IconvOne(iconv_t cd, const void* in, size_t inLen, void* out, size_t outCap)
{
    iconv(cd, NULL, NULL, NULL, NULL);
    char* ip = const_cast<char*>(static_cast<const char*>(in));
    char* op = static_cast<char*>(out);
    size_t il = inLen, ol = outCap;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return -1;
    // Flush any state (stateful encodings) so the output is complete.
    if (iconv(cd, NULL, NULL, &op, &ol) == static_cast<size_t>(-1)) return -1;
    return static_cast<int>(outCap - ol);
}

// What a caller of a code page's tables reads: the code page's facts (lead bytes, default
// characters), also the decoding tables, or also the encoding table. Each part is built on
// the first use that needs it: the encoding table alone takes 65,535 iconv calls.
enum CpNeed { CP_NEED_INFO, CP_NEED_DECODE, CP_NEED_ENCODE };

// The facts of a code page, or NULL when iconv cannot convert it both ways.
CpTable* BuildCodePageInfo(UINT cp)
{
    if (cp == CP_UTF8 || cp == CP_UTF7 || cp == 1200 || cp == 1201 || cp == 12000 || cp == 12001 || cp == 0) return NULL;
    char name[32];
    IconvName(cp, name, sizeof name);
    iconv_t fwd = iconv_open("UTF-16LE", name);
    if (fwd == reinterpret_cast<iconv_t>(-1)) return NULL;
    iconv_close(fwd);
    iconv_t bwd = iconv_open(name, "UTF-16LE");
    if (bwd == reinterpret_cast<iconv_t>(-1)) return NULL;
    iconv_close(bwd);
    CpTable* t = new CpTable;
    t->cp = cp;
    const LeadRanges* lr = FindLeadRanges(cp);
    t->dbcs = lr != NULL;
    t->unicodeDefault = cp == 932 ? 0x30FB : '?';
    t->defaultChar = '?';
    for (int b = 0; b < 256; b++) {
        t->lead[b] = false;
        if (lr)
            for (int k = 0; k < 6; k += 2)
                if (lr->ranges[k] && b >= lr->ranges[k] && b <= lr->ranges[k + 1]) t->lead[b] = true;
        t->singleValid[b] = false;
        t->single[b] = 0;
    }
    return t;
}

// The bytes -> UTF-16 tables; FALSE when iconv cannot be opened any more.
bool BuildDecoding(CpTable* t)
{
    char name[32];
    IconvName(t->cp, name, sizeof name);
    iconv_t fwd = iconv_open("UTF-16LE", name);
    if (fwd == reinterpret_cast<iconv_t>(-1)) return false;
    for (int b = 0; b < 256; b++) {
        if (t->lead[b]) continue;
        unsigned char in = static_cast<unsigned char>(b);
        WCHAR out[4];
        if (IconvOne(fwd, &in, 1, out, sizeof out) >= 2) {
            t->single[b] = out[0];
            t->singleValid[b] = true;
        } else if (!t->dbcs) {
            // Bytes a single-byte Windows code page leaves undefined map to the same value.
            t->single[b] = static_cast<WCHAR>(b);
            t->singleValid[b] = true;
        }
    }
    if (t->cp == 932) {
        // Windows' additions to Shift-JIS for the bytes that are neither characters nor leads.
        const struct {
            BYTE b;
            WCHAR w;
        } extra[] = {{0x80, 0x80}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
        for (auto& e : extra) {
            t->single[e.b] = e.w;
            t->singleValid[e.b] = true;
        }
    }
    if (t->dbcs) {
        t->pair.assign(65536, 0);
        for (int l = 0; l < 256; l++) {
            if (!t->lead[l]) continue;
            for (int tr = 1; tr < 256; tr++) {
                unsigned char in[2] = {static_cast<unsigned char>(l), static_cast<unsigned char>(tr)};
                WCHAR out[4];
                if (IconvOne(fwd, in, 2, out, sizeof out) == 2) t->pair[(l << 8) | tr] = out[0];
            }
        }
    }
    iconv_close(fwd);
    return true;
}

// The UTF-16 -> bytes lookup (the decoding tables are built first): the encoder, kept open,
// and what a character iconv does not encode falls back to.
bool BuildEncoding(CpTable* t)
{
    char name[32];
    IconvName(t->cp, name, sizeof name);
    iconv_t bwd = iconv_open(name, "UTF-16LE");
    if (bwd == reinterpret_cast<iconv_t>(-1)) return false;
    t->encoder = bwd;
    if (!t->rev.Make() || !t->decodedFrom.Make()) {
        iconv_close(bwd);
        t->encoder = reinterpret_cast<iconv_t>(-1);
        return false;
    }
    // Characters that decode from the tables but that iconv does not encode (the bytes a
    // single-byte page leaves undefined, Windows' additions) encode back to the first byte,
    // else the first pair, that decodes to them.
    const ZeroedTable& from = t->decodedFrom;
    for (int b = 0; b < 256; b++)
        if (t->singleValid[b] && !from[t->single[b]]) from[t->single[b]] = static_cast<uint16_t>(b ^ kUnmapped);
    if (t->dbcs)
        for (uint32_t c = 0; c < 65536; c++)
            if (t->pair[c] && !from[t->pair[c]]) from[t->pair[c]] = static_cast<uint16_t>(c ^ kUnmapped);
    return true;
}

// The code of a character in the code page (kUnmapped when it has none). The surrogates have
// none.
uint16_t Encoded(const CpTable* t, WCHAR c)
{
    std::atomic_ref<uint16_t> entry(t->rev[c]);
    uint16_t code = entry.load(std::memory_order_acquire) ^ kNotYet;
    if (code != kNotYet) return code;
    if (c == 0) code = 0;
    else if (c >= 0xD800 && c <= 0xDFFF) code = kUnmapped;
    else {
        unsigned char out[8];
        int n;
        {
            std::lock_guard<std::mutex> lock(const_cast<CpTable*>(t)->encodeLock);
            n = IconvOne(t->encoder, &c, 2, out, sizeof out);
        }
        if (n == 1) code = out[0];
        else if (n == 2 && t->dbcs && t->lead[out[0]]) code = static_cast<uint16_t>((out[0] << 8) | out[1]);
        else code = t->decodedFrom[c] ^ kUnmapped;
    }
    entry.store(code ^ kNotYet, std::memory_order_release);
    return code;
}

std::mutex g_cpLock;
std::map<UINT, CpTable*>& g_codePages = *new std::map<UINT, CpTable*>;  // NULL: not supported

// The tables of a code page (CP_ACP and the like already resolved) with at least the parts
// `need` names built, NULL when it is not supported or for UTF-8.
const CpTable* GetCodePage(UINT cp, CpNeed need = CP_NEED_ENCODE)
{
    std::lock_guard<std::mutex> lock(g_cpLock);
    auto it = g_codePages.find(cp);
    CpTable* t;
    if (it != g_codePages.end()) t = it->second;
    else t = g_codePages[cp] = BuildCodePageInfo(cp);
    if (!t) return NULL;
    if (need >= CP_NEED_DECODE && !t->decodeReady) {
        if (!BuildDecoding(t)) return NULL;
        t->decodeReady = true;
    }
    if (need >= CP_NEED_ENCODE && !t->encodeReady) {
        if (!BuildEncoding(t)) return NULL;
        t->encodeReady = true;
    }
    return t;
}

// Whether a code page can be used at all (UTF-8 or a table page).
bool CodePageUsable(UINT cp) { return cp == CP_UTF8 || GetCodePage(cp, CP_NEED_INFO) != NULL; }

// --- character decoders and encoders -----------------------------------------------------

// Decodes one character; returns the number of UTF-16 units stored in out (1 or 2) and the
// bytes consumed; *invalid when the bytes were not a valid character.
int DecodeUtf8(const unsigned char* s, size_t n, WCHAR out[2], size_t* used, bool* invalid)
{
    *invalid = false;
    unsigned c = s[0];
    if (c < 0x80) {
        out[0] = static_cast<WCHAR>(c);
        *used = 1;
        return 1;
    }
    int extra;
    uint32_t v;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        v = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        v = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *invalid = true;
        *used = 1;
        out[0] = 0xFFFD;
        return 1;
    }
    size_t i = 1;
    for (; i <= static_cast<size_t>(extra); i++) {
        unsigned b = i < n ? s[i] : 0x100;
        unsigned l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
        if (b < l || b > h) break;
        v = (v << 6) | (b & 0x3F);
    }
    if (i <= static_cast<size_t>(extra)) {
        // A maximal ill-formed part becomes one replacement character.
        *invalid = true;
        *used = i;
        out[0] = 0xFFFD;
        return 1;
    }
    *used = i;
    if (v >= 0x10000) {
        v -= 0x10000;
        out[0] = static_cast<WCHAR>(0xD800 + (v >> 10));
        out[1] = static_cast<WCHAR>(0xDC00 + (v & 0x3FF));
        return 2;
    }
    out[0] = static_cast<WCHAR>(v);
    return 1;
}

int DecodeTable(const CpTable* t, const unsigned char* s, size_t n, WCHAR out[2], size_t* used, bool* invalid)
{
    *invalid = false;
    unsigned c = s[0];
    if (t->dbcs && t->lead[c]) {
        if (n >= 2 && s[1] && t->pair[(c << 8) | s[1]]) {
            out[0] = t->pair[(c << 8) | s[1]];
            *used = 2;
            return 1;
        }
        // A lead byte without a valid trail byte: the lead alone is the bad character; a
        // trail byte that is itself a character is decoded on its own next.
        *invalid = true;
        *used = 1;
        out[0] = t->unicodeDefault;
        return 1;
    }
    *used = 1;
    if (!t->singleValid[c]) {
        *invalid = true;
        out[0] = t->unicodeDefault;
        return 1;
    }
    out[0] = t->single[c];
    return 1;
}

// Best-fit replacement of a character the code page cannot encode: full-width ASCII becomes
// ASCII and Latin letters with diacritics lose them, as Windows' best-fit tables do.
uint16_t BestFit(const CpTable* t, WCHAR c)
{
    WCHAR alt = 0;
    if (c >= 0xFF01 && c <= 0xFF5E) alt = static_cast<WCHAR>(c - 0xFF01 + 0x21);
    else if (char base = PlatLatinBase(c))
        alt = PlatToLower(c) != c ? static_cast<WCHAR>(base - 32) : static_cast<WCHAR>(base);
    if (!alt) return kUnmapped;
    return Encoded(t, alt);
}

bool RoundTrips(const CpTable* t, uint16_t code, WCHAR c)
{
    if (code < 0x100) return t->singleValid[code] && t->single[code] == c && !(t->dbcs && t->lead[code]);
    return t->dbcs && t->pair[code] == c;
}

struct EncodeState {
    DWORD flags;
    const char* defaultChar;  // NULL: the code page's
    BOOL usedDefault;
};

// Encodes one character (one unit or a surrogate pair) into out; returns the byte count and
// the units consumed; *invalid for a lone surrogate.
int EncodeUtf8(const WCHAR* s, size_t n, unsigned char out[4], size_t* used, bool* invalid)
{
    *invalid = false;
    uint32_t c = s[0];
    *used = 1;
    if (c >= 0xD800 && c <= 0xDBFF && n >= 2 && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
        *used = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        *invalid = true;
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

int EncodeTable(const CpTable* t, const WCHAR* s, size_t n, unsigned char out[4], size_t* used, EncodeState* st)
{
    WCHAR c = s[0];
    *used = 1;
    uint16_t code = kUnmapped;
    if (c >= 0xD800 && c <= 0xDBFF && n >= 2 && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
        *used = 2;  // a character outside the BMP: one default character for the pair
    } else if (c < 0xD800 || c > 0xDFFF) {
        code = Encoded(t, c);
        if (code != kUnmapped && (st->flags & WC_NO_BEST_FIT_CHARS) && !RoundTrips(t, code, c)) code = kUnmapped;
        if (code == kUnmapped && !(st->flags & WC_NO_BEST_FIT_CHARS)) code = BestFit(t, c);
    }
    if (code == kUnmapped) {
        st->usedDefault = TRUE;
        if (st->defaultChar && st->defaultChar[0]) {
            unsigned char d0 = static_cast<unsigned char>(st->defaultChar[0]);
            out[0] = d0;
            if (t->dbcs && t->lead[d0] && st->defaultChar[1]) {
                out[1] = static_cast<unsigned char>(st->defaultChar[1]);
                return 2;
            }
            return 1;
        }
        out[0] = st->defaultChar ? 0 : t->defaultChar;
        return 1;
    }
    if (code < 0x100) {
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    out[0] = static_cast<unsigned char>(code >> 8);
    out[1] = static_cast<unsigned char>(code & 0xFF);
    return 2;
}

// Which ANSI code page a locale uses, by its primary language (and the Chinese sublanguage).
UINT AnsiCodePageOfLcid(LCID lcid)
{
    LANGID lang = LANGIDFROMLCID(lcid);
    WORD primary = PRIMARYLANGID(lang);
    switch (primary) {
    case 0x11: return 932;  // Japanese
    case 0x12: return 949;  // Korean
    case 0x04: {            // Chinese
        WORD sub = SUBLANGID(lang);
        return (sub == 0x01 || sub == 0x03 || sub == 0x05) ? 950 : 936;  // Taiwan, Hong Kong, Macao
    }
    case 0x1E: return 874;  // Thai
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1B:
    case 0x24:
    case 0x1C: return 1250;  // Czech Hungarian Polish Romanian Slovak Slovenian Albanian
    case 0x19:
    case 0x22:
    case 0x02:
    case 0x23:
    case 0x2F:
    case 0x3F:
    case 0x40:
    case 0x44:
    case 0x50: return 1251;  // Russian Ukrainian Bulgarian Belarusian Macedonian Kazakh Kyrgyz Tatar Mongolian
    case 0x1A: {             // Croatian, Serbian, Bosnian
        WORD sub = SUBLANGID(lang);
        return (sub == 0x03 || sub == 0x07 || sub == 0x0A || sub == 0x0C) ? 1251 : 1250;
    }
    case 0x08: return 1253;  // Greek
    case 0x1F:
    case 0x2C:
    case 0x43: return 1254;  // Turkish Azeri Uzbek
    case 0x0D: return 1255;  // Hebrew
    case 0x01:
    case 0x29:
    case 0x20: return 1256;  // Arabic Farsi Urdu
    case 0x25:
    case 0x26:
    case 0x27: return 1257;  // Estonian Latvian Lithuanian
    case 0x2A: return 1258;  // Vietnamese
    default: return 1252;
    }
}

struct CharsetRow {
    UINT charset;
    UINT cp;
    int bit;
};
const CharsetRow kCharsets[] = {
    {ANSI_CHARSET, 1252, 0},         {EASTEUROPE_CHARSET, 1250, 1},  {RUSSIAN_CHARSET, 1251, 2},
    {GREEK_CHARSET, 1253, 3},        {TURKISH_CHARSET, 1254, 4},     {HEBREW_CHARSET, 1255, 5},
    {ARABIC_CHARSET, 1256, 6},       {BALTIC_CHARSET, 1257, 7},      {VIETNAMESE_CHARSET, 1258, 8},
    {THAI_CHARSET, 874, 16},         {SHIFTJIS_CHARSET, 932, 17},    {GB2312_CHARSET, 936, 18},
    {HANGEUL_CHARSET, 949, 19},      {CHINESEBIG5_CHARSET, 950, 20}, {JOHAB_CHARSET, 1361, 21},
    {SYMBOL_CHARSET, CP_SYMBOL, 31},
};
}

// --- shared helpers ------------------------------------------------------------------------

UINT PlatResolveCodePage(UINT cp)
{
    switch (cp) {
    case CP_ACP:
    case CP_THREAD_ACP: {
        UINT acp = PlatConfig().acp;
        return acp && CodePageUsable(acp) ? acp : 1252;
    }
    case CP_OEMCP: {
        UINT oem = PlatConfig().oemcp;
        return oem && CodePageUsable(oem) ? oem : 437;
    }
    case CP_MACCP: return 10000;
    default: return cp;
    }
}

std::u16string PlatMultiToWide(UINT cp, const char* s, size_t len)
{
    std::u16string out;
    if (!s) return out;
    cp = PlatResolveCodePage(cp);
    const CpTable* t = cp == CP_UTF8 ? NULL : GetCodePage(cp, CP_NEED_DECODE);
    if (cp != CP_UTF8 && !t) t = GetCodePage(1252, CP_NEED_DECODE);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    // No character takes more units than it has bytes.
    out.resize(len);
    size_t i = 0, o = 0;
    while (i < len) {
        unsigned c = p[i];
        // A byte that is a character by itself, written straight (what DecodeTable gives it).
        if (t && !(t->dbcs && t->lead[c])) {
            out[o++] = t->singleValid[c] ? t->single[c] : t->unicodeDefault;
            i++;
            continue;
        }
        if (!t && c < 0x80) {
            out[o++] = static_cast<WCHAR>(c);
            i++;
            continue;
        }
        WCHAR w[2];
        size_t used;
        bool bad;
        int n = t ? DecodeTable(t, p + i, len - i, w, &used, &bad) : DecodeUtf8(p + i, len - i, w, &used, &bad);
        for (int k = 0; k < n; k++) out[o++] = w[k];
        i += used;
    }
    out.resize(o);
    return out;
}

std::string PlatWideToMulti(UINT cp, const WCHAR* s, size_t len)
{
    std::string out;
    if (!s) return out;
    cp = PlatResolveCodePage(cp);
    const CpTable* t = cp == CP_UTF8 ? NULL : GetCodePage(cp);
    if (cp != CP_UTF8 && !t) t = GetCodePage(1252);
    out.reserve(len);
    EncodeState st = {0, NULL, FALSE};
    size_t i = 0;
    while (i < len) {
        unsigned char b[4];
        size_t used;
        bool bad;
        int n = t ? EncodeTable(t, s + i, len - i, b, &used, &st) : EncodeUtf8(s + i, len - i, b, &used, &bad);
        out.append(reinterpret_cast<char*>(b), n);
        i += used;
    }
    return out;
}

size_t PlatMultiCharLen(UINT cp, const char* s, size_t avail)
{
    if (avail == 0) return 0;
    cp = PlatResolveCodePage(cp);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    if (cp == CP_UTF8) {
        WCHAR w[2];
        size_t used;
        bool bad;
        DecodeUtf8(p, avail, w, &used, &bad);
        return used;
    }
    const CpTable* t = GetCodePage(cp, CP_NEED_INFO);
    if (t && t->dbcs && t->lead[p[0]] && avail >= 2 && p[1]) return 2;
    return 1;
}

// --- Win32 entry points --------------------------------------------------------------------

PLAT_EXPORT UINT WINAPI GetACP(void) { return PlatResolveCodePage(CP_ACP); }
PLAT_EXPORT UINT WINAPI GetOEMCP(void) { return PlatResolveCodePage(CP_OEMCP); }

PLAT_EXPORT BOOL WINAPI IsValidCodePage(UINT CodePage)
{
    if (CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_MACCP || CodePage == CP_THREAD_ACP) return FALSE;
    return CodePageUsable(CodePage);
}

PLAT_EXPORT BOOL WINAPI GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo)
{
    UINT cp = PlatResolveCodePage(CodePage);
    if (!lpCPInfo || !CodePageUsable(cp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    memset(lpCPInfo, 0, sizeof *lpCPInfo);
    if (cp == CP_UTF8) {
        lpCPInfo->MaxCharSize = 4;
        lpCPInfo->DefaultChar[0] = '?';
        return TRUE;
    }
    const CpTable* t = GetCodePage(cp, CP_NEED_INFO);
    lpCPInfo->MaxCharSize = t->dbcs ? 2 : 1;
    lpCPInfo->DefaultChar[0] = t->defaultChar;
    if (const LeadRanges* lr = FindLeadRanges(cp))
        for (int k = 0; k < 6; k++) lpCPInfo->LeadByte[k] = lr->ranges[k];
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar)
{
    UINT cp = PlatResolveCodePage(CodePage);
    if (cp == CP_UTF8) return FALSE;
    const CpTable* t = GetCodePage(cp, CP_NEED_INFO);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return t->dbcs && t->lead[TestChar];
}

PLAT_EXPORT BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

PLAT_EXPORT int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                           LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar && !lpWideCharStr) ||
        (cchWideChar && reinterpret_cast<const void*>(lpMultiByteStr) == reinterpret_cast<const void*>(lpWideCharStr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT cp = PlatResolveCodePage(CodePage);
    const CpTable* t = NULL;
    if (cp == CP_UTF8) {
        if (dwFlags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    } else {
        t = GetCodePage(cp, CP_NEED_DECODE);
        if (!t) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if ((dwFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) ||
            ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE))) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    }
    size_t len = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
    size_t i = 0, count = 0;
    while (i < len) {
        WCHAR w[2];
        size_t used;
        bool bad;
        int n = t ? DecodeTable(t, p + i, len - i, w, &used, &bad) : DecodeUtf8(p + i, len - i, w, &used, &bad);
        if (bad && (dwFlags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (cchWideChar) {
            if (count + n > static_cast<size_t>(cchWideChar)) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            for (int k = 0; k < n; k++) lpWideCharStr[count + k] = w[k];
        }
        count += n;
        if (count > 0x7FFFFFFF) {
            SetLastError(ERROR_ARITHMETIC_OVERFLOW);
            return 0;
        }
        i += used;
    }
    return static_cast<int>(count);
}

PLAT_EXPORT int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                           LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                           LPBOOL lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte && !lpMultiByteStr) ||
        (cbMultiByte && reinterpret_cast<const void*>(lpMultiByteStr) == reinterpret_cast<const void*>(lpWideCharStr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT cp = PlatResolveCodePage(CodePage);
    const CpTable* t = NULL;
    if (cp == CP_UTF8) {
        if (lpDefaultChar || lpUsedDefaultChar) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    } else {
        t = GetCodePage(cp);
        if (!t) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (dwFlags &
            ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    }
    size_t len = cchWideChar == -1 ? PlatWcsLen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    EncodeState st = {dwFlags, lpDefaultChar, FALSE};
    size_t i = 0, count = 0;
    while (i < len) {
        unsigned char b[4];
        size_t used;
        bool bad = false;
        int n = t ? EncodeTable(t, lpWideCharStr + i, len - i, b, &used, &st)
                  : EncodeUtf8(lpWideCharStr + i, len - i, b, &used, &bad);
        if (bad && (dwFlags & WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (cbMultiByte) {
            if (count + n > static_cast<size_t>(cbMultiByte)) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            memcpy(lpMultiByteStr + count, b, n);
        }
        count += n;
        if (count > 0x7FFFFFFF) {
            SetLastError(ERROR_ARITHMETIC_OVERFLOW);
            return 0;
        }
        i += used;
    }
    if (lpUsedDefaultChar) *lpUsedDefaultChar = st.usedDefault;
    return static_cast<int>(count);
}

PLAT_EXPORT NTSTATUS NTAPI RtlMultiByteToUnicodeN(WCHAR* UnicodeString, ULONG MaxBytesInUnicodeString,
                                                  ULONG* BytesInUnicodeString, const CHAR* MultiByteString,
                                                  ULONG BytesInMultiByteString)
{
    UINT cp = PlatResolveCodePage(CP_ACP);
    const CpTable* t = cp == CP_UTF8 ? NULL : GetCodePage(cp, CP_NEED_DECODE);
    size_t cap = MaxBytesInUnicodeString / sizeof(WCHAR), count = 0, i = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(MultiByteString);
    while (p && UnicodeString && i < BytesInMultiByteString) {
        WCHAR w[2];
        size_t used;
        bool bad;
        int n = t ? DecodeTable(t, p + i, BytesInMultiByteString - i, w, &used, &bad)
                  : DecodeUtf8(p + i, BytesInMultiByteString - i, w, &used, &bad);
        if (count + n > cap) break;  // the output is full: what fits is the result
        for (int k = 0; k < n; k++) UnicodeString[count + k] = w[k];
        count += n;
        i += used;
    }
    if (BytesInUnicodeString) *BytesInUnicodeString = static_cast<ULONG>(count * sizeof(WCHAR));
    return STATUS_SUCCESS;
}

PLAT_EXPORT NTSTATUS NTAPI RtlUnicodeToMultiByteN(CHAR* MultiByteString, ULONG MaxBytesInMultiByteString,
                                                  ULONG* BytesInMultiByteString, const WCHAR* UnicodeString,
                                                  ULONG BytesInUnicodeString)
{
    UINT cp = PlatResolveCodePage(CP_ACP);
    const CpTable* t = cp == CP_UTF8 ? NULL : GetCodePage(cp);
    size_t units = BytesInUnicodeString / sizeof(WCHAR), count = 0, i = 0;
    EncodeState st = {0, NULL, FALSE};
    while (UnicodeString && MultiByteString && i < units) {
        unsigned char b[4];
        size_t used;
        bool bad;
        int n = t ? EncodeTable(t, UnicodeString + i, units - i, b, &used, &st)
                  : EncodeUtf8(UnicodeString + i, units - i, b, &used, &bad);
        if (count + n > MaxBytesInMultiByteString) break;
        memcpy(MultiByteString + count, b, n);
        count += n;
        i += used;
    }
    if (BytesInMultiByteString) *BytesInMultiByteString = static_cast<ULONG>(count);
    return STATUS_SUCCESS;
}

PLAT_EXPORT BOOL WINAPI TranslateCharsetInfo(DWORD* lpSrc, LPCHARSETINFO lpCs, DWORD dwFlags)
{
    if (!lpCs) return FALSE;
    const CharsetRow* row = NULL;
    UINT_PTR src = reinterpret_cast<UINT_PTR>(lpSrc);
    switch (dwFlags) {
    case TCI_SRCCHARSET:
        for (auto& r : kCharsets)
            if (r.charset == src) row = &r;
        break;
    case TCI_SRCCODEPAGE:
        for (auto& r : kCharsets)
            if (r.cp == src) row = &r;
        break;
    case TCI_SRCFONTSIG:
        // lpSrc is the fsCsb of a font signature: the lowest code page bit set.
        if (!lpSrc) return FALSE;
        for (auto& r : kCharsets)
            if ((lpSrc[0] >> r.bit) & 1) {
                row = &r;
                break;
            }
        break;
    case TCI_SRCLOCALE: {
        LCID lcid = static_cast<LCID>(src);
        if (lcid == LOCALE_USER_DEFAULT || lcid == 0) lcid = PlatConfig().userLcid;
        else if (lcid == LOCALE_SYSTEM_DEFAULT) lcid = PlatConfig().systemLcid;
        UINT cp = AnsiCodePageOfLcid(lcid);
        for (auto& r : kCharsets)
            if (r.cp == cp) row = &r;
        break;
    }
    default: return FALSE;
    }
    if (!row) return FALSE;
    memset(lpCs, 0, sizeof *lpCs);
    lpCs->ciCharset = row->charset;
    lpCs->ciACP = row->cp;
    lpCs->fs.fsCsb[0] = 1u << row->bit;
    return TRUE;
}
