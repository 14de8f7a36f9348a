// Formatting with Windows' rules: wsprintf (user32's formatter: integers, characters and
// strings, at most 1024 characters, no floating point) and the strsafe family (the C
// run-time's formatter with flags, '*' widths and floating point), plus MulDiv.
//
// In a wide format %s and %c take wide arguments and %S and %C narrow ones; in a narrow
// format the other way round; %hs/%hc are always narrow and %ls/%lc/%ws/%wc always wide.
// %ld is 32-bit (a Windows LONG), %lld and %I64d are 64-bit, %Id, %zd and %td pointer-sized.
// Narrow text in a wide format (and wide text in a narrow one) is converted with the ANSI
// code page. Output never goes past the destination: the formatter counts what it drops.
#include "internal_text.h"
#include <strsafe.h>
#include <winuser.h>
#include <stdio.h>
#include <string>

namespace {
enum Dialect { DIALECT_USER32, DIALECT_CRT };

// Destination of formatted output: at most cap - 1 characters and a terminator.
template <typename C> struct Sink {
    C* buf;
    size_t cap;
    size_t len;
    bool truncated;
    void Put(C c)
    {
        if (len + 1 < cap) buf[len++] = c;
        else truncated = true;
    }
    void Repeat(C c, size_t n)
    {
        size_t room = cap > len + 1 ? cap - len - 1 : 0;
        if (n > room) {
            truncated = true;
            n = room;
        }
        for (size_t i = 0; i < n; i++) buf[len++] = c;
    }
    void Append(const C* s, size_t n)
    {
        size_t room = cap > len + 1 ? cap - len - 1 : 0;
        if (n > room) {
            truncated = true;
            n = room;
        }
        memcpy(buf + len, s, n * sizeof(C));
        len += n;
    }
    void Finish()
    {
        if (cap) buf[len] = 0;
    }
};

enum Size { SZ_DEFAULT, SZ_CHAR, SZ_SHORT, SZ_LONG, SZ_LONGLONG, SZ_PTR, SZ_WIDE, SZ_LONGDOUBLE };

struct Spec {
    bool left, plus, space, alt, zero;
    int width;      // -1: none
    int precision;  // -1: none
    int size;
};

// Writes prefix (sign, 0x) and body padded to the field width: spaces before, zeros between
// prefix and body with '0', spaces after with '-'.
template <typename C> void Pad(Sink<C>& out, const Spec& sp, const C* prefix, size_t np, const C* body, size_t nb)
{
    size_t total = np + nb;
    size_t width = sp.width > 0 ? static_cast<size_t>(sp.width) : 0;
    size_t fill = width > total ? width - total : 0;
    if (sp.left) {
        out.Append(prefix, np);
        out.Append(body, nb);
        out.Repeat(' ', fill);
    } else if (sp.zero) {
        out.Append(prefix, np);
        out.Repeat('0', fill);
        out.Append(body, nb);
    } else {
        out.Repeat(' ', fill);
        out.Append(prefix, np);
        out.Append(body, nb);
    }
}

template <typename C> void FormatInteger(Sink<C>& out, Spec sp, C type, uint64_t mag, bool negative, Dialect d)
{
    int base = (type == 'x' || type == 'X' || type == 'p') ? 16 : type == 'o' ? 8 : 10;
    const char* digits = (type == 'X' || type == 'p') ? "0123456789ABCDEF" : "0123456789abcdef";
    C tmp[72];
    size_t n = 0;
    uint64_t v = mag;
    while (v) {
        tmp[n++] = static_cast<C>(digits[v % base]);
        v /= base;
    }
    int precision = sp.precision;
    if (d == DIALECT_USER32 && precision <= 0) precision = 1;  // wsprintf: 0 or none means 1
    if (precision < 0) precision = 1;
    else if (d == DIALECT_CRT) sp.zero = false;  // a precision disables '0'
    C prefix[3];
    size_t np = 0;
    if (negative) prefix[np++] = '-';
    else if (type == 'd' || type == 'i') {
        if (sp.plus) prefix[np++] = '+';
        else if (sp.space) prefix[np++] = ' ';
    }
    if (sp.alt && mag && base == 16 && type != 'p') {
        prefix[np++] = '0';
        prefix[np++] = type == 'X' ? 'X' : 'x';
    }
    bool octalZero = sp.alt && base == 8 && (n >= static_cast<size_t>(precision));
    size_t zeros = static_cast<size_t>(precision) > n ? static_cast<size_t>(precision) - n : 0;
    if (octalZero && !(mag == 0 && zeros)) zeros++;
    // Body: leading zeros of the precision, then the digits (stored reversed in tmp).
    size_t bodyLen = zeros + n;
    size_t width = sp.width > 0 ? static_cast<size_t>(sp.width) : 0;
    size_t fill = width > np + bodyLen ? width - np - bodyLen : 0;
    if (!sp.left && !sp.zero) out.Repeat(' ', fill);
    out.Append(prefix, np);
    if (!sp.left && sp.zero) out.Repeat('0', fill);
    out.Repeat('0', zeros);
    for (size_t i = 0; i < n; i++) out.Put(tmp[n - 1 - i]);
    if (sp.left) out.Repeat(' ', fill);
}

template <typename C> void FormatString(Sink<C>& out, const Spec& sp, const C* s, size_t n)
{
    if (sp.precision >= 0 && n > static_cast<size_t>(sp.precision)) n = static_cast<size_t>(sp.precision);
    Pad<C>(out, sp, s, 0, s, n);
}

template <typename C> size_t BoundedLen(const C* s, int precision)
{
    size_t n = 0;
    while ((precision < 0 || n < static_cast<size_t>(precision)) && s[n]) n++;
    return n;
}

// A narrow string in the output's character type.
std::u16string NarrowToOut(const char* s, int precision, const WCHAR*)
{
    // Convert whole characters until the precision is reached (the precision counts output units).
    size_t n = precision < 0 ? strlen(s) : 0;
    if (precision >= 0) {
        size_t bytes = 0, units = 0;
        size_t avail = strlen(s);
        while (bytes < avail && units < static_cast<size_t>(precision)) {
            bytes += PlatMultiCharLen(CP_ACP, s + bytes, avail - bytes);
            units++;
        }
        n = bytes;
    }
    return PlatMultiToWide(CP_ACP, s, n);
}
std::string NarrowToOut(const char* s, int precision, const char*) { return std::string(s, BoundedLen(s, precision)); }
std::u16string WideToOut(const WCHAR* s, int precision, const WCHAR*) { return std::u16string(s, BoundedLen(s, precision)); }
std::string WideToOut(const WCHAR* s, int precision, const char*)
{
    std::string m = PlatWideToMulti(CP_ACP, s, BoundedLen(s, -1));
    if (precision >= 0 && m.size() > static_cast<size_t>(precision)) {
        // Cut at a character boundary at or before the precision.
        size_t keep = 0;
        while (keep < m.size()) {
            size_t l = PlatMultiCharLen(CP_ACP, m.data() + keep, m.size() - keep);
            if (keep + l > static_cast<size_t>(precision)) break;
            keep += l;
        }
        m.resize(keep);
    }
    return m;
}

template <typename C> void FormatFloat(Sink<C>& out, const Spec& sp, C type, double v)
{
    char fmt[16];
    size_t k = 0;
    fmt[k++] = '%';
    if (sp.plus) fmt[k++] = '+';
    else if (sp.space) fmt[k++] = ' ';
    if (sp.alt) fmt[k++] = '#';
    fmt[k++] = '.';
    fmt[k++] = '*';
    fmt[k++] = static_cast<char>(type);
    fmt[k] = 0;
    int precision = sp.precision < 0 ? 6 : (sp.precision > 512 ? 512 : sp.precision);
    if (sp.precision < 0 && (type == 'a' || type == 'A')) precision = 13;
    int need = snprintf(NULL, 0, fmt, precision, v);
    if (need < 0) return;
    std::string text(static_cast<size_t>(need) + 1, '\0');
    snprintf(&text[0], text.size(), fmt, precision, v);
    text.resize(static_cast<size_t>(need));
    // The sign (and 0x of %a) is the prefix; zero padding never applies to inf and nan.
    size_t np = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) np = 1;
    if ((type == 'a' || type == 'A') && text.size() >= np + 2 && text[np] == '0') np += 2;
    bool finite = text.find_first_of("nN") == std::string::npos;
    std::basic_string<C> wide(text.begin(), text.end());
    Spec s2 = sp;
    if (!finite) s2.zero = false;
    Pad<C>(out, s2, wide.data(), np, wide.data() + np, wide.size() - np);
}

// The formatter. C is the character type of format and output.
template <typename C> void FormatCore(Sink<C>& out, const C* fmt, va_list* ap, Dialect d)
{
    const bool wideFormat = sizeof(C) == 2;
    while (*fmt) {
        if (*fmt != '%') {
            out.Put(*fmt++);
            continue;
        }
        fmt++;
        Spec sp = {false, false, false, false, false, -1, -1, SZ_DEFAULT};
        // Flags.
        for (;; fmt++) {
            C f = *fmt;
            if (f == '-') sp.left = true;
            else if (f == '#') sp.alt = true;
            else if (f == '0') sp.zero = true;
            else if (d == DIALECT_CRT && f == '+') sp.plus = true;
            else if (d == DIALECT_CRT && f == ' ') sp.space = true;
            else break;
        }
        // Width.
        if (d == DIALECT_CRT && *fmt == '*') {
            int w = va_arg(*ap, int);
            if (w < 0) {
                sp.left = true;
                w = w == INT32_MIN ? INT32_MAX : -w;
            }
            sp.width = w;
            fmt++;
        } else {
            long long w = 0;
            bool any = false;
            while (*fmt >= '0' && *fmt <= '9') {
                if (w < 100000000) w = w * 10 + (*fmt - '0');
                fmt++;
                any = true;
            }
            if (any) sp.width = static_cast<int>(w);
        }
        // Precision.
        if (*fmt == '.') {
            fmt++;
            if (d == DIALECT_CRT && *fmt == '*') {
                int p = va_arg(*ap, int);
                sp.precision = p < 0 ? -1 : p;
                fmt++;
            } else {
                long long p = 0;
                while (*fmt >= '0' && *fmt <= '9') {
                    if (p < 100000000) p = p * 10 + (*fmt - '0');
                    fmt++;
                }
                sp.precision = static_cast<int>(p);
            }
        }
        // Size.
        if (*fmt == 'h') {
            fmt++;
            sp.size = SZ_SHORT;
            if (*fmt == 'h') {
                fmt++;
                sp.size = SZ_CHAR;
            }
        } else if (*fmt == 'l') {
            fmt++;
            sp.size = SZ_LONG;
            if (*fmt == 'l') {
                fmt++;
                sp.size = SZ_LONGLONG;
            }
        } else if (*fmt == 'w') {
            fmt++;
            sp.size = SZ_WIDE;
        } else if (*fmt == 'I') {
            if (fmt[1] == '6' && fmt[2] == '4') {
                fmt += 3;
                sp.size = SZ_LONGLONG;
            } else if (fmt[1] == '3' && fmt[2] == '2') {
                fmt += 3;
                sp.size = SZ_LONG;
            } else {
                fmt++;
                sp.size = SZ_PTR;
            }
        } else if (*fmt == 'z' || *fmt == 't') {
            fmt++;
            sp.size = SZ_PTR;
        } else if (*fmt == 'j') {
            fmt++;
            sp.size = SZ_LONGLONG;
        } else if (*fmt == 'L' && d == DIALECT_CRT) {
            fmt++;
            sp.size = SZ_LONGDOUBLE;
        }
        C type = *fmt;
        if (!type) break;  // a lone '%' at the end prints nothing
        fmt++;
        switch (type) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            if (type == 'o' && d == DIALECT_USER32) goto literal;
            bool isSigned = type == 'd' || type == 'i';
            uint64_t mag;
            bool neg = false;
            if (sp.size == SZ_LONGLONG || sp.size == SZ_PTR) {
                uint64_t raw = va_arg(*ap, unsigned long long);
                if (isSigned && static_cast<int64_t>(raw) < 0) {
                    neg = true;
                    mag = 0 - raw;
                } else {
                    mag = raw;
                }
            } else {
                unsigned raw = va_arg(*ap, unsigned);
                if (sp.size == SZ_SHORT)
                    raw = isSigned ? static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(raw)))
                                   : static_cast<uint16_t>(raw);
                else if (sp.size == SZ_CHAR)
                    raw = isSigned ? static_cast<unsigned>(static_cast<int>(static_cast<int8_t>(raw)))
                                   : static_cast<uint8_t>(raw);
                if (isSigned && static_cast<int>(raw) < 0) {
                    neg = true;
                    mag = 0 - static_cast<uint64_t>(static_cast<int64_t>(static_cast<int>(raw)));
                } else {
                    mag = raw;
                }
            }
            // wsprintf's %u of a negative number and %x print the 32-bit pattern, as here.
            FormatInteger(out, sp, type, mag, neg, d);
            break;
        }
        case 'p': {
            uintptr_t p = reinterpret_cast<uintptr_t>(va_arg(*ap, void*));
            Spec ps = sp;
            ps.precision = static_cast<int>(sizeof(void*) * 2);
            ps.alt = false;
            ps.plus = ps.space = false;
            FormatInteger(out, ps, static_cast<C>('p'), p, false, DIALECT_CRT);
            break;
        }
        case 'c':
        case 'C': {
            // Which width: h always narrow, l/w always wide, else c is the format's own
            // width and C the other one.
            bool wide = sp.size == SZ_SHORT                          ? false
                        : (sp.size == SZ_LONG || sp.size == SZ_WIDE) ? true
                                                                     : (type == 'c') == wideFormat;
            int v = va_arg(*ap, int);
            if (d == DIALECT_USER32 && v == 0) break;  // wsprintf drops a NUL character
            std::basic_string<C> text;
            if (wide) {
                WCHAR w = static_cast<WCHAR>(v);
                if (wideFormat) text.assign(1, static_cast<C>(w));
                else {
                    std::string m = PlatWideToMulti(CP_ACP, &w, 1);
                    text.assign(m.begin(), m.end());
                }
            } else {
                char ch = static_cast<char>(v);
                if (wideFormat) {
                    std::u16string w = PlatMultiToWide(CP_ACP, &ch, 1);
                    text.assign(w.begin(), w.end());
                } else {
                    text.assign(1, static_cast<C>(ch));
                }
            }
            Spec cs = sp;
            cs.precision = -1;
            FormatString(out, cs, text.data(), text.size());
            break;
        }
        case 's':
        case 'S': {
            bool wide = sp.size == SZ_SHORT                          ? false
                        : (sp.size == SZ_LONG || sp.size == SZ_WIDE) ? true
                                                                     : (type == 's') == wideFormat;
            const void* p = va_arg(*ap, const void*);
            std::basic_string<C> text;
            if (!p) {
                const char* nul = "(null)";
                size_t n = BoundedLen(nul, sp.precision);
                text.assign(nul, nul + n);
            } else if (wide) {
                text = WideToOut(static_cast<const WCHAR*>(p), sp.precision, static_cast<const C*>(NULL));
            } else {
                text = NarrowToOut(static_cast<const char*>(p), sp.precision, static_cast<const C*>(NULL));
            }
            Spec ss = sp;
            ss.precision = -1;
            FormatString(out, ss, text.data(), text.size());
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (d == DIALECT_USER32) goto literal;
            FormatFloat(out, sp, type, va_arg(*ap, double));
            break;
        case 'n':
            // Writing through %n is refused, as the Windows run-time does by default; the
            // argument is consumed so that later ones stay in place.
            (void)va_arg(*ap, void*);
            break;
        case '%': out.Put('%'); break;
        default:
        literal:
            // A character that is no conversion is copied as it is.
            out.Put(type);
            break;
        }
    }
}

// Runs the formatter into dest[cap]; returns the length stored, *truncated when output was lost.
template <typename C> size_t Format(C* dest, size_t cap, const C* fmt, va_list ap, Dialect d, bool* truncated)
{
    Sink<C> out = {dest, cap, 0, false};
    va_list copy;
    va_copy(copy, ap);
    FormatCore(out, fmt, &copy, d);
    va_end(copy);
    out.Finish();
    if (truncated) *truncated = out.truncated;
    return out.len;
}

constexpr size_t kWsprintfMax = 1024;

// --- strsafe workers -----------------------------------------------------------------------

template <typename C> HRESULT CopyWorker(C* dest, size_t cch, const C* src, size_t maxCopy)
{
    if (!dest || cch == 0 || cch > STRSAFE_MAX_CCH) {
        if (dest && cch && cch <= STRSAFE_MAX_CCH) dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    if (maxCopy > STRSAFE_MAX_CCH) {
        dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    size_t i = 0;
    if (src)
        for (; i < maxCopy && src[i]; i++) {
            if (i + 1 >= cch) {
                dest[i] = 0;
                return STRSAFE_E_INSUFFICIENT_BUFFER;
            }
            dest[i] = src[i];
        }
    dest[i] = 0;
    return S_OK;
}

template <typename C> HRESULT LengthWorker(const C* s, size_t cchMax, size_t* out)
{
    if (!s || cchMax > STRSAFE_MAX_CCH) {
        if (out) *out = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    size_t n = 0;
    while (n < cchMax && s[n]) n++;
    if (n == cchMax) {
        if (out) *out = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    if (out) *out = n;
    return S_OK;
}

template <typename C> HRESULT CatWorker(C* dest, size_t cch, const C* src, size_t maxAppend)
{
    if (!dest || cch == 0 || cch > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    size_t have;
    if (FAILED(LengthWorker(dest, cch, &have))) return STRSAFE_E_INVALID_PARAMETER;
    return CopyWorker(dest + have, cch - have, src, maxAppend);
}

template <typename C> HRESULT PrintfWorker(C* dest, size_t cch, const C* fmt, va_list ap)
{
    if (!dest || cch == 0 || cch > STRSAFE_MAX_CCH) {
        if (dest && cch && cch <= STRSAFE_MAX_CCH) dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    if (!fmt) {
        dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    bool truncated;
    Format(dest, cch, fmt, ap, DIALECT_CRT, &truncated);
    return truncated ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}
}

// --- wsprintf ------------------------------------------------------------------------------

PLAT_EXPORT int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist)
{
    if (!lpOut || !lpFmt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<int>(Format(lpOut, kWsprintfMax, lpFmt, arglist, DIALECT_USER32, NULL));
}

PLAT_EXPORT int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist)
{
    if (!lpOut || !lpFmt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<int>(Format(lpOut, kWsprintfMax, lpFmt, arglist, DIALECT_USER32, NULL));
}

PLAT_EXPORT int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...)
{
    va_list ap;
    va_start(ap, lpFmt);
    int n = wvsprintfW(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

PLAT_EXPORT int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...)
{
    va_list ap;
    va_start(ap, lpFmt);
    int n = wvsprintfA(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

// --- strsafe ---------------------------------------------------------------------------------

PLAT_EXPORT HRESULT StringCchCopyW(STRSAFE_LPWSTR pszDest, size_t cchDest, STRSAFE_LPCWSTR pszSrc)
{
    return CopyWorker(pszDest, cchDest, pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCchCopyA(STRSAFE_LPSTR pszDest, size_t cchDest, STRSAFE_LPCSTR pszSrc)
{
    return CopyWorker(pszDest, cchDest, pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCchCopyNW(STRSAFE_LPWSTR pszDest, size_t cchDest, STRSAFE_LPCWSTR pszSrc, size_t cchToCopy)
{
    return CopyWorker(pszDest, cchDest, pszSrc, cchToCopy);
}
PLAT_EXPORT HRESULT StringCchCopyNA(STRSAFE_LPSTR pszDest, size_t cchDest, STRSAFE_LPCSTR pszSrc, size_t cchToCopy)
{
    return CopyWorker(pszDest, cchDest, pszSrc, cchToCopy);
}
PLAT_EXPORT HRESULT StringCchCatW(STRSAFE_LPWSTR pszDest, size_t cchDest, STRSAFE_LPCWSTR pszSrc)
{
    return CatWorker(pszDest, cchDest, pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCchCatA(STRSAFE_LPSTR pszDest, size_t cchDest, STRSAFE_LPCSTR pszSrc)
{
    return CatWorker(pszDest, cchDest, pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCchCatNW(STRSAFE_LPWSTR pszDest, size_t cchDest, STRSAFE_LPCWSTR pszSrc, size_t cchToAppend)
{
    return CatWorker(pszDest, cchDest, pszSrc, cchToAppend);
}
PLAT_EXPORT HRESULT StringCchCatNA(STRSAFE_LPSTR pszDest, size_t cchDest, STRSAFE_LPCSTR pszSrc, size_t cchToAppend)
{
    return CatWorker(pszDest, cchDest, pszSrc, cchToAppend);
}
PLAT_EXPORT HRESULT StringCchLengthW(STRSAFE_LPCWSTR psz, size_t cchMax, size_t* pcchLength)
{
    return LengthWorker(psz, cchMax, pcchLength);
}
PLAT_EXPORT HRESULT StringCchLengthA(STRSAFE_LPCSTR psz, size_t cchMax, size_t* pcchLength)
{
    return LengthWorker(psz, cchMax, pcchLength);
}
PLAT_EXPORT HRESULT StringCchVPrintfW(STRSAFE_LPWSTR pszDest, size_t cchDest, STRSAFE_LPCWSTR pszFormat, va_list argList)
{
    return PrintfWorker(pszDest, cchDest, pszFormat, argList);
}
PLAT_EXPORT HRESULT StringCchVPrintfA(STRSAFE_LPSTR pszDest, size_t cchDest, STRSAFE_LPCSTR pszFormat, va_list argList)
{
    return PrintfWorker(pszDest, cchDest, pszFormat, argList);
}
PLAT_EXPORT HRESULT StringCchPrintfW(STRSAFE_LPWSTR pszDest, size_t cchDest, STRSAFE_LPCWSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    HRESULT hr = PrintfWorker(pszDest, cchDest, pszFormat, ap);
    va_end(ap);
    return hr;
}
PLAT_EXPORT HRESULT StringCchPrintfA(STRSAFE_LPSTR pszDest, size_t cchDest, STRSAFE_LPCSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    HRESULT hr = PrintfWorker(pszDest, cchDest, pszFormat, ap);
    va_end(ap);
    return hr;
}

// The byte-count forms: a wide buffer holds cbDest / 2 characters.
PLAT_EXPORT HRESULT StringCbCopyW(STRSAFE_LPWSTR pszDest, size_t cbDest, STRSAFE_LPCWSTR pszSrc)
{
    return CopyWorker(pszDest, cbDest / sizeof(WCHAR), pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCbCopyA(STRSAFE_LPSTR pszDest, size_t cbDest, STRSAFE_LPCSTR pszSrc)
{
    return CopyWorker(pszDest, cbDest, pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCbCopyNW(STRSAFE_LPWSTR pszDest, size_t cbDest, STRSAFE_LPCWSTR pszSrc, size_t cbToCopy)
{
    return CopyWorker(pszDest, cbDest / sizeof(WCHAR), pszSrc, cbToCopy / sizeof(WCHAR));
}
PLAT_EXPORT HRESULT StringCbCatW(STRSAFE_LPWSTR pszDest, size_t cbDest, STRSAFE_LPCWSTR pszSrc)
{
    return CatWorker(pszDest, cbDest / sizeof(WCHAR), pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCbCatA(STRSAFE_LPSTR pszDest, size_t cbDest, STRSAFE_LPCSTR pszSrc)
{
    return CatWorker(pszDest, cbDest, pszSrc, STRSAFE_MAX_CCH);
}
PLAT_EXPORT HRESULT StringCbLengthW(STRSAFE_LPCWSTR psz, size_t cbMax, size_t* pcbLength)
{
    size_t n = 0;
    HRESULT hr = LengthWorker(psz, cbMax / sizeof(WCHAR), &n);
    if (pcbLength) *pcbLength = n * sizeof(WCHAR);
    return hr;
}
PLAT_EXPORT HRESULT StringCbLengthA(STRSAFE_LPCSTR psz, size_t cbMax, size_t* pcbLength)
{
    return LengthWorker(psz, cbMax, pcbLength);
}
PLAT_EXPORT HRESULT StringCbVPrintfW(STRSAFE_LPWSTR pszDest, size_t cbDest, STRSAFE_LPCWSTR pszFormat, va_list argList)
{
    return PrintfWorker(pszDest, cbDest / sizeof(WCHAR), pszFormat, argList);
}
PLAT_EXPORT HRESULT StringCbPrintfW(STRSAFE_LPWSTR pszDest, size_t cbDest, STRSAFE_LPCWSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    HRESULT hr = PrintfWorker(pszDest, cbDest / sizeof(WCHAR), pszFormat, ap);
    va_end(ap);
    return hr;
}
PLAT_EXPORT HRESULT StringCbPrintfA(STRSAFE_LPSTR pszDest, size_t cbDest, STRSAFE_LPCSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    HRESULT hr = PrintfWorker(pszDest, cbDest, pszFormat, ap);
    va_end(ap);
    return hr;
}

// --- MulDiv ----------------------------------------------------------------------------------

PLAT_EXPORT int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0) return -1;
    int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
    bool negative = (product < 0) != (nDenominator < 0);
    uint64_t p = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    uint64_t q = nDenominator < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(nDenominator))
                                  : static_cast<uint64_t>(nDenominator);
    uint64_t r = (p + q / 2) / q;  // half away from zero
    // Windows treats -2^31 as an overflow too: the result's magnitude must fit in 31 bits.
    if (r > 0x7FFFFFFFull) return -1;
    return negative ? static_cast<int>(0 - static_cast<int64_t>(r)) : static_cast<int>(r);
}
