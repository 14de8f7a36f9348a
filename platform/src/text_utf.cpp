// UTF-16 <-> UTF-8 conversion for the stand-in's own use (host paths, database text), and
// the simple case folding that names in the file system and the registry compare by.
#include "internal.h"

size_t PlatWcsLen(LPCWSTR s)
{
    size_t n = 0;
    if (s)
        while (s[n]) n++;
    return n;
}

// Lone surrogates are kept as three-byte sequences (as WTF-8 does), so that every UTF-16
// name maps to a distinct host name and back.
size_t PlatPutUtf8(const WCHAR* s, size_t avail, char* out, size_t* used)
{
    uint32_t c = s[0];
    *used = 1;
    if (c >= 0xD800 && c <= 0xDBFF && avail > 1 && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
        *used = 2;
    }
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

std::string PlatWideToUtf8(LPCWSTR s, ptrdiff_t len)
{
    std::string out;
    if (!s) return out;
    size_t n = len < 0 ? PlatWcsLen(s) : static_cast<size_t>(len);
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            out.push_back(static_cast<char>(s[i++]));
            continue;
        }
        char buf[4];
        size_t used;
        size_t k = PlatPutUtf8(s + i, n - i, buf, &used);
        out.append(buf, k);
        i += used;
    }
    return out;
}

std::u16string PlatUtf8ToWide(const char* s, ptrdiff_t len)
{
    std::u16string out;
    if (!s) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    size_t n = len < 0 ? strlen(s) : static_cast<size_t>(len);
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        uint32_t c = p[i];
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t v = extra <= 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; k++) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else v = (v << 6) | (p[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        i += extra + 1;
        if (v >= 0x10000) {
            v -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(v));
        }
    }
    return out;
}

WCHAR PlatFoldCase(WCHAR c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<WCHAR>(c - 32) : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<WCHAR>(c - 32);  // Latin-1
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs: even upper, odd lower (with the shifted run 0x139-0x148 and 0x179-0x17E).
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : static_cast<WCHAR>(c - 1);
        return (c & 1) ? static_cast<WCHAR>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<WCHAR>(c - 32);  // Greek
    if (c >= 0x430 && c <= 0x44F) return static_cast<WCHAR>(c - 32);                // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<WCHAR>(c - 32);  // full-width Latin
    return c;
}

int PlatWcsICmp(LPCWSTR a, LPCWSTR b)
{
    for (;; a++, b++) {
        WCHAR x = PlatFoldCase(*a), y = PlatFoldCase(*b);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

bool PlatUtf8IEqual(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    std::u16string wa = PlatUtf8ToWide(a.c_str(), static_cast<ptrdiff_t>(a.size()));
    std::u16string wb = PlatUtf8ToWide(b.c_str(), static_cast<ptrdiff_t>(b.size()));
    return PlatWcsICmp(wa.c_str(), wb.c_str()) == 0;
}
