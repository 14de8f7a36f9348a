// ANSI forms of the kernel functions (CreateFileA, LoadLibraryA, GetUserNameA, ...): their
// strings are in the machine's ANSI code page (1252 by default), converted through iconv.
#include "kernel_internal.h"
#include <errno.h>
#include <iconv.h>
#include <stdio.h>

namespace {
std::string CodePageName()
{
    UINT cp = PlatConfig().acp;
    if (cp == 65001) return "UTF-8";
    if (cp == 20127) return "ASCII";
    if (cp == 28591) return "ISO-8859-1";
    char buf[32];
    snprintf(buf, sizeof buf, "CP%u", cp);
    return buf;
}

// Converts `in` with an iconv descriptor; FALSE on a byte sequence the code page does not hold.
bool Convert(iconv_t cd, const char* in, size_t inLen, std::string& out)
{
    out.clear();
    iconv(cd, NULL, NULL, NULL, NULL);
    char buf[256];
    char* src = const_cast<char*>(in);
    while (inLen > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &inLen, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}
}

BOOL KAnsiToWide(LPCSTR s, std::u16string& out)
{
    out.clear();
    if (!s) return TRUE;
    iconv_t cd = iconv_open("UTF-16LE", CodePageName().c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-16LE", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return FALSE;
    }
    std::string bytes;
    bool ok = Convert(cd, s, strlen(s), bytes);
    iconv_close(cd);
    if (!ok) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return FALSE;
    }
    out.resize(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return TRUE;
}

std::string KWideToAnsi(LPCWSTR s)
{
    std::string out;
    if (!s) return out;
    iconv_t cd = iconv_open(CodePageName().c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("CP1252", "UTF-16LE");
    size_t n = PlatWcsLen(s);
    for (size_t i = 0; i < n; i++) {
        size_t units = (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ? 2 : 1;
        char in[4];
        for (size_t k = 0; k < units; k++) {
            in[2 * k] = static_cast<char>(s[i + k] & 0xFF);
            in[2 * k + 1] = static_cast<char>(s[i + k] >> 8);
        }
        std::string piece;
        if (cd != reinterpret_cast<iconv_t>(-1) && Convert(cd, in, 2 * units, piece) && !piece.empty()) out += piece;
        else if (s[i] < 0x80) out += static_cast<char>(s[i]);
        else out += '?';
        i += units - 1;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return out;
}
