// Strings: the lstr* family, CompareString, LCMapString and the CharUpper/CharLower/CharNext helpers.
//
// CompareString sorts the way Windows' default table does in outline: punctuation and
// symbols before digits before letters; letters alphabetically with accents and case as
// later tie-breaks (secondary and tertiary levels, lower case before upper case); hyphen
// and apostrophe ignored except as a last tie-break ("word sort") unless SORT_STRINGSORT.
// Case mapping is Unicode's simple mapping (glibc's C.UTF-8 tables).
#include "internal_text.h"
#include <winuser.h>
#include <locale.h>
#include <wctype.h>

namespace {
// The locale is made on the first call and kept for the life of the process; a function-local
// static makes that first call safe between threads. A failed newlocale leaves 0, which is kept
// too, so each caller tests for it and falls back to a simpler rule.
locale_t UnicodeLocale()
{
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

// Half of a surrogate pair has no case of its own, so the case mappings return it unchanged and
// Weigh orders it by its code unit.
bool IsSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDFFF; }

// Both collation and the stepping of CharNextW and CharPrevW rest on these ranges, so a change
// here moves both.
bool IsCombining(WCHAR c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Base letters of U+00C0-U+017F ('\0' for the two signs × and ÷).
const char kLatinBase[] = "aaaaaaaceeeeiiii"
                          "dnooooo\0ouuuuyts"
                          "aaaaaaaceeeeiiii"
                          "dnooooo\0ouuuuyty"  // U+00C0-U+00FF
                          "aaaaaaccccccccdd"
                          "ddeeeeeeeeeegggg"
                          "gggghhhhiiiiiiii"
                          "iiiijjkkklllllll"  // U+0100-U+013F
                          "lllnnnnnnnnnoooo"
                          "oooorrrrrrssssss"
                          "ssttttttuuuuuuuu"
                          "uuuuwwyyyzzzzzzs";  // U+0140-U+017F
// sizeof counts the two embedded zeros and the terminator, so a letter dropped from or added to a
// row stops the build instead of shifting every later entry.
static_assert(sizeof(kLatinBase) == 0xC0 + 1, "one base letter per character of U+00C0-U+017F");

// Collation weights of one character at the three levels; 0 at a level means the
// character does not take part at that level.
struct Weights {
    uint32_t primary;
    uint32_t secondary;
    uint32_t tertiary;
    bool wordSort;  // hyphen or apostrophe, compared only as a last tie-break
};

// The primary ranges must not overlap, since their order is the sort order: symbols end at 0x1000
// + 0xFFFF = 0x10FFF, digits at 0x20009 and Latin letters at 0x30190. The kTert values are bits
// that combine within one tertiary weight.
enum : uint32_t {
    kSymbolBase = 0x1000,
    kDigitBase = 0x20000,
    kLatinBaseWeight = 0x30000,
    kOtherLetterBase = 0x40000,
    kTertCase = 1,
    kTertWidth = 2,
    kTertKana = 4,
    kTertSuper = 8,
};

// Returns -1 for anything but a digit, and adds to *tert without clearing what the caller has
// already set there.
int DigitValue(WCHAR c, uint32_t* tert)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 0xFF10 && c <= 0xFF19) {
        *tert |= kTertWidth;
        return c - 0xFF10;
    }
    if (c == 0xB9) {
        *tert |= kTertSuper;
        return 1;
    }
    if (c == 0xB2 || c == 0xB3) {
        *tert |= kTertSuper;
        // 0xB2 gives 2 and 0xB3 gives 3; superscript one lies apart at 0xB9 and needs its own
        // case.
        return c - 0xB0;
    }
    return -1;
}

// The order of the steps matters: width and kana are folded first, so every later test sees the
// folded character. Full-width A (U+FF21) becomes 0x41, gets primary 0x30000 like a, and tertiary
// 1 + 2 (width) + 1 (case) = 4.
Weights Weigh(WCHAR c, DWORD flags)
{
    Weights w = {0, 0, 0, false};
    uint32_t tert = 0;
    if (c >= 0xFF01 && c <= 0xFF5E) {
        // Full-width ASCII weighs as ASCII, differing at the third level unless ignored.
        c = static_cast<WCHAR>(c - 0xFF01 + 0x21);
        if (!(flags & NORM_IGNOREWIDTH)) tert |= kTertWidth;
    }
    if (c >= 0x3041 && c <= 0x3096) {
        // Hiragana weighs as katakana, differing at the third level unless ignored.
        c = static_cast<WCHAR>(c + 0x60);
        if (!(flags & NORM_IGNOREKANATYPE)) tert |= kTertKana;
    }
    // Tab, line feed, vertical tab, form feed and carriage return pass this test and weigh as
    // symbols, a tab as 0x1009. NUL does not pass, so a NUL inside a counted string has no effect
    // on the levels.
    if (c < 0x20 ? (c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
                 : (c == 0x7F || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF))
        return w;  // control characters and invisible formatting are ignored altogether
    // These characters keep zero weights, so all three levels skip them and only the flag remains
    // for the last tie-break. With NORM_IGNORESYMBOLS even the flag stays off; with
    // SORT_STRINGSORT they go on to the tests below.
    if ((c == '-' || c == '\'' || c == 0x2010 || c == 0x2011 || c == 0xAD) && !(flags & SORT_STRINGSORT)) {
        if (!(flags & NORM_IGNORESYMBOLS)) w.wordSort = true;
        return w;
    }
    // A mark counts at the second level only, so a letter followed by marks still equals the bare
    // letter at the first.
    if (IsCombining(c)) {
        w.secondary = c;
        return w;
    }
    int d = DigitValue(c, &tert);
    if (d >= 0) {
        w.primary = kDigitBase + static_cast<uint32_t>(d);
        w.secondary = 1;
        w.tertiary = 1 + tert;
        return w;
    }
    // Case is found by mapping: a character that changes when lowered is upper case. Lower and
    // upper case then share a primary weight and differ in kTertCase.
    WCHAR lower = PlatToLower(c);
    bool upper = lower != c;
    if (upper) tert |= kTertCase;
    if (lower >= 'a' && lower <= 'z') {
        w.primary = kLatinBaseWeight + static_cast<uint32_t>(lower - 'a') * 16;
        w.secondary = 1;
    } else if (char base = PlatLatinBase(lower)) {
        // For U+00E9 the base is e, giving primary 0x30000 + 4 * 16 = 0x30040 and secondary 0xE9.
        // Plain e has secondary 1 and so sorts before it. The signs at U+00D7 and U+00F7 have base
        // 0 and fall through.
        w.primary = kLatinBaseWeight + static_cast<uint32_t>(base - 'a') * 16;
        w.secondary = lower;  // the accented letter itself orders the accents
    } else if (IsSurrogate(c)) {
        w.primary = kOtherLetterBase + c;
        w.secondary = 1;
    } else {
        locale_t loc = UnicodeLocale();
        // Without the locale, everything from 0x80 up that gets here counts as a letter.
        bool alpha = loc ? iswalnum_l(c, loc) != 0 : c >= 0x80;
        if (!alpha) {
            if (flags & NORM_IGNORESYMBOLS) return w;
            w.primary = kSymbolBase + c;
        } else {
            // The upper-case form is used so that both cases of a letter get one primary weight.
            w.primary = kOtherLetterBase + PlatToUpper(c);
        }
        w.secondary = 1;
    }
    // Only the case bit is cleared; width, kana and superscript differences still count.
    if (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) tert &= ~static_cast<uint32_t>(kTertCase);
    // The added 1 keeps the weight of a plain character above 0, which would mean "skip". So a
    // weighs 1 and A weighs 2, which puts lower case first.
    w.tertiary = 1 + tert;
    return w;
}

// Weights of the characters below U+0180 for the flag combinations that matter, computed once.
struct WeightCache {
    Weights plain[0x180], ignoreCase[0x180];
    WeightCache()
    {
        // The tables are filled through Weigh, not WeightOf: WeightOf would enter the
        // initialization of its own static cache again.
        for (int c = 0; c < 0x180; c++) {
            plain[c] = Weigh(static_cast<WCHAR>(c), 0);
            ignoreCase[c] = Weigh(static_cast<WCHAR>(c), NORM_IGNORECASE);
        }
    }
};

inline Weights WeightOf(WCHAR c, DWORD flags)
{
    // Built on the first comparison, once, also when several threads compare at the same time.
    static const WeightCache cache;
    if (c < 0x180) {
        // The flags must match exactly; any further flag takes the slower path through Weigh, with
        // the same kind of result.
        if (flags == 0) return cache.plain[c];
        if (flags == NORM_IGNORECASE) return cache.ignoreCase[c];
    }
    return Weigh(c, flags);
}

uint32_t Level(const Weights& w, int level) { return level == 0 ? w.primary : level == 1 ? w.secondary : w.tertiary; }

// Compares at one level, skipping the characters that have no weight there.
int CompareLevel(LPCWSTR a, size_t na, LPCWSTR b, size_t nb, DWORD flags, int level)
{
    // The two positions move independently, because skipped characters may stand at different
    // places: co-op and coop are equal at the first level.
    size_t i = 0, j = 0;
    for (;;) {
        uint32_t wa = 0, wb = 0;
        while (i < na && !(wa = Level(WeightOf(a[i], flags), level))) i++;
        while (j < nb && !(wb = Level(WeightOf(b[j], flags), level))) j++;
        // When both strings run out together they are equal at this level; otherwise the one that
        // ends first sorts first, as ab before abc.
        if (i >= na || j >= nb) return (i >= na) == (j >= nb) ? 0 : (i >= na ? -1 : 1);
        if (wa != wb) return wa < wb ? -1 : 1;
        i++;
        j++;
    }
}

// Each level runs over the whole strings before the next one is tried, so a later letter outweighs
// an earlier case difference: Ab sorts before ac although A alone sorts after a. The result is -1,
// 0 or 1.
int CollateCompare(LPCWSTR a, size_t na, LPCWSTR b, size_t nb, DWORD flags)
{
    // Fast path for the common case of equal code units.
    if (na == nb && memcmp(a, b, na * sizeof(WCHAR)) == 0) return 0;
    int r = CompareLevel(a, na, b, nb, flags, 0);
    if (!r && !(flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC))) r = CompareLevel(a, na, b, nb, flags, 1);
    // This level runs even when case is ignored, since Weigh has already removed the case bit and
    // width and kana may still differ.
    if (!r) r = CompareLevel(a, na, b, nb, flags, 2);
    if (r) return r;
    // Last tie-break: the hyphens and apostrophes of word sort. The string with fewer of them
    // sorts first, otherwise the code units decide (case-folded when case is ignored).
    size_t ca = 0, cb = 0;
    for (size_t i = 0; i < na; i++) ca += WeightOf(a[i], flags).wordSort;
    for (size_t j = 0; j < nb; j++) cb += WeightOf(b[j], flags).wordSort;
    if (ca != cb) return ca < cb ? -1 : 1;
    // Without word-sort characters the strings are equal here, even if their code units differ in
    // ignored characters.
    if (!ca) return 0;
    bool fold = (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) != 0;
    // Reached only with equal, nonzero counts. For a-bc and ab-c the second code units decide: the
    // hyphen (0x2D) is below b (0x62), so a-bc sorts first.
    for (size_t k = 0; k < na && k < nb; k++) {
        WCHAR x = fold ? PlatToLower(a[k]) : a[k], y = fold ? PlatToLower(b[k]) : b[k];
        if (x != y) return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// CompareStringW refuses any flag outside this set with ERROR_INVALID_FLAGS.
constexpr DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_DIGITSASNUMBERS |
                                LINGUISTIC_IGNORECASE | LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT | NORM_IGNOREKANATYPE |
                                NORM_IGNOREWIDTH | NORM_LINGUISTIC_CASING;

// Counts code units without the terminator; s must not be null. The host's wcslen does not fit, as
// wchar_t has 32 bits on Linux and WCHAR has 16.
template <typename C> size_t Len(const C* s)
{
    size_t n = 0;
    while (s[n]) n++;
    return n;
}

// max includes the terminator: with max 4, abcdef is copied as abc. With max 0 or less nothing is
// written, not even a terminator.
template <typename C> C* CopyN(C* dst, const C* src, int max)
{
    if (!dst || !src) return NULL;
    if (max <= 0) return dst;
    int i = 0;
    for (; i < max - 1 && src[i]; i++) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

// In-place case mapping of one ANSI character of one byte (double-byte characters stay).
void MapAnsiCase(char* s, size_t n, bool upper)
{
    size_t i = 0;
    while (i < n) {
        // Stepping by whole characters keeps the second byte of a double-byte character from being
        // taken for a letter.
        size_t len = PlatMultiCharLen(CP_ACP, s + i, n - i);
        if (len == 1) {
            std::u16string w = PlatMultiToWide(CP_ACP, s + i, 1);
            if (w.size() == 1) {
                WCHAR m = upper ? PlatToUpper(w[0]) : PlatToLower(w[0]);
                std::string back = PlatWideToMulti(CP_ACP, &m, 1);
                // The mapped letter is stored only if it fits one byte and converts back to the
                // same character. This refuses approximate conversions and keeps the string's
                // length.
                if (m != w[0] && back.size() == 1 && PlatMultiToWide(CP_ACP, back.data(), 1) == std::u16string(1, m))
                    s[i] = back[0];
            }
        }
        // A length of 0 still moves on one byte, so the loop ends.
        i += len ? len : 1;
    }
}
}

// --- shared helpers ------------------------------------------------------------------------

WCHAR PlatToUpper(WCHAR c)
{
    // ASCII is settled without the locale, which also makes it independent of whether the locale
    // could be made.
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<WCHAR>(c - 32) : c;
    if (IsSurrogate(c)) return c;
    locale_t loc = UnicodeLocale();
    if (!loc) return PlatFoldCase(c);
    wint_t u = towupper_l(c, loc);
    // A result that does not fit one code unit is dropped in favour of the character itself, not
    // cut to 16 bits.
    return u < 0x10000 ? static_cast<WCHAR>(u) : c;
}

WCHAR PlatToLower(WCHAR c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<WCHAR>(c + 32) : c;
    if (IsSurrogate(c)) return c;
    locale_t loc = UnicodeLocale();
    // U+00D7 is left out because adding 32 would turn the multiplication sign into the division
    // sign, U+00F7.
    if (!loc) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<WCHAR>(c + 32) : c;
    wint_t l = towlower_l(c, loc);
    return l < 0x10000 ? static_cast<WCHAR>(l) : c;
}

// 0 means "no base letter", both outside the table and for its two signs.
char PlatLatinBase(WCHAR c) { return (c >= 0xC0 && c <= 0x17F) ? kLatinBase[c - 0xC0] : 0; }

// --- Win32 entry points --------------------------------------------------------------------

PLAT_EXPORT int WINAPI CompareStringW(LCID Locale, DWORD dwCmpFlags, PCWSTR lpString1, int cchCount1, PCWSTR lpString2,
                                      int cchCount2)
{
    if (!lpString1 || !lpString2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwCmpFlags & ~kCompareFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    DWORD flags = dwCmpFlags & ~static_cast<DWORD>(SORT_DIGITSASNUMBERS | NORM_LINGUISTIC_CASING);
    // The LINGUISTIC flags are rewritten as their NORM equivalents, so the exact flag tests in
    // WeightOf can find the cached weights.
    if (flags & LINGUISTIC_IGNORECASE) flags = (flags & ~static_cast<DWORD>(LINGUISTIC_IGNORECASE)) | NORM_IGNORECASE;
    if (flags & LINGUISTIC_IGNOREDIACRITIC)
        flags = (flags & ~static_cast<DWORD>(LINGUISTIC_IGNOREDIACRITIC)) | NORM_IGNORENONSPACE;
    // A negative count means a terminated string; any other count is taken as given and may run
    // past a NUL.
    size_t n1 = cchCount1 < 0 ? Len(lpString1) : static_cast<size_t>(cchCount1);
    size_t n2 = cchCount2 < 0 ? Len(lpString2) : static_cast<size_t>(cchCount2);
    int r = CollateCompare(lpString1, n1, lpString2, n2, flags);
    return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

PLAT_EXPORT int WINAPI LCMapStringW(LCID Locale, DWORD dwMapFlags, LPCWSTR lpSrcStr, int cchSrc, LPWSTR lpDestStr,
                                    int cchDest)
{
    if (!lpSrcStr || cchSrc == 0 || cchDest < 0 || (cchDest > 0 && !lpDestStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Exactly one of the two mappings must be asked for; both together or any extra flag is
    // refused.
    if (dwMapFlags != LCMAP_UPPERCASE && dwMapFlags != LCMAP_LOWERCASE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // A negative count includes the terminator, so abc gives 4 and the result is terminated. With
    // an explicit count no terminator is added.
    size_t n = cchSrc < 0 ? Len(lpSrcStr) + 1 : static_cast<size_t>(cchSrc);
    // A destination size of 0 only asks for the length needed, which equals the source length
    // since each code unit maps to one.
    if (cchDest == 0) return static_cast<int>(n);
    if (n > static_cast<size_t>(cchDest)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Each unit is read before its own place is written, so source and destination may be the same
    // buffer.
    for (size_t i = 0; i < n; i++)
        lpDestStr[i] = dwMapFlags == LCMAP_UPPERCASE ? PlatToUpper(lpSrcStr[i]) : PlatToLower(lpSrcStr[i]);
    return static_cast<int>(n);
}

PLAT_EXPORT int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, PCSTR lpString1, int cchCount1, PCSTR lpString2,
                                      int cchCount2)
{
    if (!lpString1 || !lpString2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string a = PlatMultiToWide(CP_ACP, lpString1,
                                       cchCount1 < 0 ? strlen(lpString1) : static_cast<size_t>(cchCount1));
    std::u16string b = PlatMultiToWide(CP_ACP, lpString2,
                                       cchCount2 < 0 ? strlen(lpString2) : static_cast<size_t>(cchCount2));
    // The converted lengths are passed, not the byte counts, as a double-byte character becomes
    // fewer units than bytes. data() of an empty string is not null, so empty input passes the
    // pointer check.
    return CompareStringW(Locale, dwCmpFlags, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
}

PLAT_EXPORT int WINAPI lstrlenW(LPCWSTR lpString) { return lpString ? static_cast<int>(Len(lpString)) : 0; }
PLAT_EXPORT int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(strlen(lpString)) : 0; }

PLAT_EXPORT LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2)
{
    if (!lpString1 || !lpString2) return NULL;
    size_t n = Len(lpString2);
    // The length is taken before anything moves and memmove allows overlap. The caller must
    // provide room for n + 1 units.
    memmove(lpString1, lpString2, (n + 1) * sizeof(WCHAR));
    return lpString1;
}

PLAT_EXPORT LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2) return NULL;
    memmove(lpString1, lpString2, strlen(lpString2) + 1);
    return lpString1;
}

PLAT_EXPORT LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength)
{
    return CopyN(lpString1, lpString2, iMaxLength);
}
PLAT_EXPORT LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength)
{
    return CopyN(lpString1, lpString2, iMaxLength);
}

PLAT_EXPORT LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2)
{
    if (!lpString1 || !lpString2) return NULL;
    // The copy starts on the old terminator. Appending a string to itself works, because lstrcpyW
    // measures the source before overwriting that terminator: ab becomes abab.
    lstrcpyW(lpString1 + Len(lpString1), lpString2);
    return lpString1;
}

PLAT_EXPORT LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2) return NULL;
    lstrcpyA(lpString1 + strlen(lpString1), lpString2);
    return lpString1;
}

// NULL sorts before every string, as an empty pointer does on Windows.
#define NULL_ORDER(a, b) \
    if (!(a) || !(b)) return (a) ? 1 : (b) ? -1 : 0

PLAT_EXPORT int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    NULL_ORDER(lpString1, lpString2);
    // CSTR_EQUAL is 2, so results 1, 2 and 3 become -1, 0 and 1. The failure value 0 cannot occur
    // here, as the pointers and flags are valid.
    return CompareStringW(LOCALE_USER_DEFAULT, 0, lpString1, -1, lpString2, -1) - CSTR_EQUAL;
}

PLAT_EXPORT int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    NULL_ORDER(lpString1, lpString2);
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, lpString1, -1, lpString2, -1) - CSTR_EQUAL;
}

PLAT_EXPORT int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2)
{
    NULL_ORDER(lpString1, lpString2);
    return CompareStringA(LOCALE_USER_DEFAULT, 0, lpString1, -1, lpString2, -1) - CSTR_EQUAL;
}

PLAT_EXPORT int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2)
{
    NULL_ORDER(lpString1, lpString2);
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, lpString1, -1, lpString2, -1) - CSTR_EQUAL;
}

// A pointer whose high bits are zero is a single character, converted and returned in place
// of the pointer.
static bool IsCharArg(const void* p) { return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0; }

PLAT_EXPORT LPWSTR WINAPI CharUpperW(LPWSTR lpsz)
{
    // A null pointer also counts as a character, 0, and comes back as null, so the loop below
    // never sees it.
    if (IsCharArg(lpsz))
        return reinterpret_cast<LPWSTR>(
            static_cast<UINT_PTR>(PlatToUpper(static_cast<WCHAR>(reinterpret_cast<UINT_PTR>(lpsz)))));
    for (LPWSTR p = lpsz; *p; p++) *p = PlatToUpper(*p);
    return lpsz;
}

PLAT_EXPORT LPWSTR WINAPI CharLowerW(LPWSTR lpsz)
{
    if (IsCharArg(lpsz))
        return reinterpret_cast<LPWSTR>(
            static_cast<UINT_PTR>(PlatToLower(static_cast<WCHAR>(reinterpret_cast<UINT_PTR>(lpsz)))));
    for (LPWSTR p = lpsz; *p; p++) *p = PlatToLower(*p);
    return lpsz;
}

PLAT_EXPORT DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength)
{
    if (!lpsz) return 0;
    // Runs over the full count and does not stop at a NUL.
    for (DWORD i = 0; i < cchLength; i++) lpsz[i] = PlatToUpper(lpsz[i]);
    return cchLength;
}

PLAT_EXPORT DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength)
{
    if (!lpsz) return 0;
    for (DWORD i = 0; i < cchLength; i++) lpsz[i] = PlatToLower(lpsz[i]);
    return cchLength;
}

PLAT_EXPORT LPSTR WINAPI CharUpperA(LPSTR lpsz)
{
    if (IsCharArg(lpsz)) {
        char c = static_cast<char>(reinterpret_cast<UINT_PTR>(lpsz));
        MapAnsiCase(&c, 1, true);
        // The step through unsigned char keeps a byte such as 0xE4 from being sign-extended into
        // the high bits of the returned pointer.
        return reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c)));
    }
    MapAnsiCase(lpsz, strlen(lpsz), true);
    return lpsz;
}

PLAT_EXPORT LPSTR WINAPI CharLowerA(LPSTR lpsz)
{
    if (IsCharArg(lpsz)) {
        char c = static_cast<char>(reinterpret_cast<UINT_PTR>(lpsz));
        MapAnsiCase(&c, 1, false);
        return reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c)));
    }
    MapAnsiCase(lpsz, strlen(lpsz), false);
    return lpsz;
}

// CharNext moves past a character and the combining marks that belong to it; surrogate pairs
// are two characters, as on Windows.
PLAT_EXPORT LPWSTR WINAPI CharNextW(LPCWSTR lpsz)
{
    if (!lpsz) return NULL;
    // At the terminator the pointer stays where it is, so a loop over the string cannot run past
    // its end.
    if (!*lpsz) return const_cast<LPWSTR>(lpsz);
    lpsz++;
    while (*lpsz && IsCombining(*lpsz)) lpsz++;
    return const_cast<LPWSTR>(lpsz);
}

PLAT_EXPORT LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent)
{
    if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart) return const_cast<LPWSTR>(lpszStart);
    // Steps back over marks to their base letter, but not before lpszStart, even if the string
    // begins with a mark.
    LPCWSTR p = lpszCurrent - 1;
    while (p > lpszStart && IsCombining(*p)) p--;
    return const_cast<LPWSTR>(p);
}

PLAT_EXPORT LPSTR WINAPI CharNextA(LPCSTR lpsz)
{
    if (!lpsz) return NULL;
    if (!*lpsz) return const_cast<LPSTR>(lpsz);
    // A lead byte directly before the terminator counts as one byte; stepping two would jump over
    // the end.
    return const_cast<LPSTR>(lpsz + (IsDBCSLeadByte(static_cast<BYTE>(*lpsz)) && lpsz[1] ? 2 : 1));
}

PLAT_EXPORT LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent)
{
    if (!lpszStart || !lpszCurrent || lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart);
    // Walks forward from the start, since a byte looked at from behind does not show whether it is
    // the second half of a character. The cost grows with the distance from lpszStart.
    LPCSTR p = lpszStart;
    for (;;) {
        LPCSTR next = CharNextA(p);
        // If lpszCurrent points into the middle of a double-byte character, that character's start
        // is returned. next == p means the string ended before lpszCurrent, and returning there
        // ends the loop.
        if (next >= lpszCurrent || next == p) return const_cast<LPSTR>(p);
        p = next;
    }
}
