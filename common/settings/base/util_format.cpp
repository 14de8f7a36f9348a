// The checked formatter of vplxfmt.h: resource texts used as formats, each conversion checked
// against the kind of its argument before anything is written.
#include "settings/base/vplxfmt.h"
#include <string>

namespace {
// Limits both width and precision. It is tested after each digit, so "%600d" is refused at its
// third digit and a long number cannot overflow the int.
const int kMaxWidth = 512;

struct Spec {
    bool left, plus, space, zero, alt;
    int width, precision;  // precision -1: none
    int bits;              // 16, 32 or 64 for integers
    bool narrow, wide;     // text size prefixes
    WCHAR conv;
};

// Reads one conversion after '%'; false for a refused one. *p is left after it.
bool ParseSpec(const WCHAR*& p, Spec* s)
{
    *s = Spec{};
    s->precision = -1;
    s->bits = 32;
    // Flags may come in any order. A leading 0 is taken here, so "%08d" gives the zero flag and
    // width 8.
    for (;; p++) {
        if (*p == '-') s->left = true;
        else if (*p == '+') s->plus = true;
        else if (*p == ' ') s->space = true;
        else if (*p == '0') s->zero = true;
        else if (*p == '#') s->alt = true;
        else break;
    }
    // A width taken from the argument list would use up an argument that Walk does not count.
    if (*p == '*') return false;
    while (*p >= '0' && *p <= '9') {
        s->width = s->width * 10 + (*p++ - '0');
        if (s->width > kMaxWidth) return false;
    }
    if (*p == '.') {
        p++;
        if (*p == '*') return false;
        s->precision = 0;
        while (*p >= '0' && *p <= '9') {
            s->precision = s->precision * 10 + (*p++ - '0');
            if (s->precision > kMaxWidth) return false;
        }
    }
    // The double l must be tested before the single one; otherwise "%lld" would leave the second l
    // as the conversion and be refused.
    if (p[0] == 'l' && p[1] == 'l') s->bits = 64, p += 2;
    else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') s->bits = 64, p += 3;
    else if (*p == 'l') s->wide = true, p++;
    else if (*p == 'w') s->wide = true, p++;
    else if (*p == 'h') s->bits = 16, s->narrow = true, p++;
    s->conv = *p;
    if (!*p) return false;
    p++;
    switch (s->conv) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o': return true;
    case 'c':
    case 's':
    case 'S': return s->bits != 64;
    }
    return false;  // %n, floating point and anything else
}

// The argument kind a conversion takes.
int KindOf(const Spec& s)
{
    switch (s.conv) {
    case 'd':
    case 'i': return PLAT_FMT_INT;
    case 'u':
    case 'x':
    case 'X':
    case 'o': return PLAT_FMT_UINT;
    case 'c': return PLAT_FMT_CHAR;
    case 's': return s.narrow ? PLAT_FMT_STR : PLAT_FMT_WSTR;
    case 'S': return s.wide ? PLAT_FMT_WSTR : PLAT_FMT_STR;
    }
    return 0;
}

// Signed and unsigned integers may stand in for each other, because PutInteger reads the bits by
// the conversion. Characters and both text kinds must match exactly, so a narrow pointer is not
// read as wide text.
bool Compatible(int want, int have)
{
    bool wantInt = want == PLAT_FMT_INT || want == PLAT_FMT_UINT, haveInt = have == PLAT_FMT_INT || have == PLAT_FMT_UINT;
    if (wantInt) return haveInt;
    return want == have;
}

// One cell is kept for the terminator: with cap 4, three characters are stored and a fourth sets
// full. So buf[len] is a valid cell whenever cap is at least 1.
struct Out {
    LPWSTR buf;
    size_t cap, len;
    bool full;
    void Put(WCHAR c)
    {
        if (len + 1 < cap) buf[len++] = c;
        else full = true;
    }
    void Pad(int n, WCHAR c)
    {
        for (int i = 0; i < n; i++) Put(c);
    }
};

// Zeros go between prefix and body, spaces outside both: -42 with "%06d" has n 3 and pad 3 and
// gives "-00042". The left flag overrides zeroPad.
void PutField(Out& o, const Spec& s, const std::u16string& body, const std::u16string& prefix, bool zeroPad)
{
    int n = (int)(body.size() + prefix.size());
    int pad = s.width > n ? s.width - n : 0;
    if (!s.left && !zeroPad) o.Pad(pad, ' ');
    for (char16_t c : prefix) o.Put(c);
    if (!s.left && zeroPad) o.Pad(pad, '0');
    for (char16_t c : body) o.Put(c);
    if (s.left) o.Pad(pad, ' ');
}

void PutInteger(Out& o, const Spec& s, const PLAT_FMT_ARG& a)
{
    ULONGLONG raw = a.kind == PLAT_FMT_INT ? (ULONGLONG)a.i : a.u;
    bool isSigned = s.conv == 'd' || s.conv == 'i';
    bool negative = false;
    ULONGLONG v;
    // The value is cut to the size the format names: 65537 with "%hu" prints 1.
    if (s.bits == 16) raw &= 0xFFFF;
    else if (s.bits == 32) raw &= 0xFFFFFFFFull;
    if (isSigned) {
        LONGLONG sv = s.bits == 16 ? (LONGLONG)(SHORT)raw : s.bits == 32 ? (LONGLONG)(LONG)(UINT)raw : (LONGLONG)raw;
        negative = sv < 0;
        // Negating as unsigned also works for the smallest 64-bit value, whose positive
        // counterpart does not fit a LONGLONG.
        v = negative ? (ULONGLONG)0 - (ULONGLONG)sv : (ULONGLONG)sv;
    } else {
        v = raw;
    }
    int base = s.conv == 'x' || s.conv == 'X' ? 16 : s.conv == 'o' ? 8 : 10;
    const char* digits = s.conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string body;
    do {
        body.insert(body.begin(), (char16_t)digits[v % (ULONGLONG)base]);
        v /= (ULONGLONG)base;
    } while (v);
    // Zero with precision 0 prints no digits, as in the C library.
    if (s.precision == 0 && body == u"0") body.clear();
    while (s.precision > 0 && (int)body.size() < s.precision) body.insert(body.begin(), u'0');
    std::u16string prefix;
    if (negative) prefix = u"-";
    else if (isSigned && s.plus) prefix = u"+";
    else if (isSigned && s.space) prefix = u" ";
    if (s.alt && raw && base == 16) prefix += s.conv == 'X' ? u"0X" : u"0x";
    // The octal mark is a digit of the body: 8 gives "010". Testing after the precision step
    // avoids a second zero and brings back "0" when the digits were cleared above.
    if (s.alt && base == 8 && (body.empty() || body[0] != '0')) body.insert(body.begin(), u'0');
    PutField(o, s, body, prefix, s.zero && s.precision < 0);
}

// Text must be terminated even when a precision is given, since all of it is converted before the
// cut.
void PutText(Out& o, const Spec& s, const PLAT_FMT_ARG& a)
{
    std::u16string body;
    if (a.kind == PLAT_FMT_CHAR) {
        body.push_back((char16_t)a.i);
    } else if (a.kind == PLAT_FMT_WSTR) {
        body = a.ws ? std::u16string((const char16_t*)a.ws) : std::u16string(u"(null)");
    } else {
        if (!a.s) {
            body = u"(null)";
        } else {
            int n = MultiByteToWideChar(CP_ACP, 0, a.s, -1, NULL, 0);
            if (n > 0) {
                // n includes the terminator, which needs room during the conversion and is then
                // dropped.
                body.resize((size_t)n);
                MultiByteToWideChar(CP_ACP, 0, a.s, -1, (LPWSTR)&body[0], n);
                body.resize((size_t)n - 1);
            }
        }
    }
    // The cut counts UTF-16 units and also applies to the replacement text: "%.3s" with a NULL
    // pointer gives "(nu".
    if (a.kind != PLAT_FMT_CHAR && s.precision >= 0 && (size_t)s.precision < body.size()) body.resize((size_t)s.precision);
    PutField(o, s, body, std::u16string(), false);
}

// Walks the format; with o NULL only checks it against the kinds.
bool Walk(LPCWSTR format, const int* kinds, const PLAT_FMT_ARG* args, UINT count, Out* o)
{
    if (!format) return false;
    UINT used = 0;
    for (const WCHAR* p = format; *p;) {
        if (*p != '%') {
            if (o) o->Put(*p);
            p++;
            continue;
        }
        p++;
        if (*p == '%') {
            if (o) o->Put('%');
            p++;
            continue;
        }
        Spec s;
        if (!ParseSpec(p, &s)) return false;
        // This must come before the kind lookup, because with count 0 both arrays may be NULL.
        if (used >= count) return false;
        int have = args ? args[used].kind : kinds[used];
        if (!Compatible(KindOf(s), have)) return false;
        if (o) {
            if (s.conv == 'c' || s.conv == 's' || s.conv == 'S') PutText(*o, s, args[used]);
            else PutInteger(*o, s, args[used]);
        }
        used++;
    }
    // Left-over arguments are refused too: the format must use exactly count of them.
    return used == count;
}
}  // namespace

// Returns the length without the terminator, or -1 with the last error set; on overflow the part
// that fitted stays in out. out must not overlap the format or a text argument, because its first
// cell is cleared before they are read.
int PlatFormatCheckedW(LPWSTR out, size_t cch, LPCWSTR format, const PLAT_FMT_ARG* args, UINT count)
{
    if (!out || !cch || (count && !args)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    out[0] = 0;
    // Checked first, so that a refused format writes nothing.
    if (!Walk(format, NULL, args, count, NULL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Out o = {out, cch, 0, false};
    Walk(format, NULL, args, count, &o);
    out[o.len] = 0;
    if (o.full) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return -1;
    }
    return (int)o.len;
}

// Runs the same test as PlatFormatCheckedW on the kinds alone, so a format can be checked before
// there are values.
BOOL PlatFormatCheckW(LPCWSTR format, const int* kinds, UINT count)
{
    if (count && !kinds) return FALSE;
    return Walk(format, kinds, NULL, count, NULL);
}
