// Fuzz target: the names a print server sends. Whatever the bytes, a name taken as a listed file
// or a printer folder is a plain file name: no separator, drive colon, "." or "..", and it fits
// the buffer it was written to.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include "devcomm/srv.h"

static bool Plain(const char* s)
{
    if (!*s || !strcmp(s, ".") || !strcmp(s, "..")) return false;
    return !strpbrk(s, "/\\:");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string entry((const char*)data, size);
    entry = entry.c_str();
    char out[64];
    if (SrvListedFileName(entry.c_str(), out, sizeof out)) {
        if (!memchr(out, 0, sizeof out) || !Plain(out)) __builtin_trap();
    }
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) wide.push_back((char16_t)(data[i] | data[i + 1] << 8));
    wide = wide.c_str();
    WCHAR folder[32];
    if (SrvSanitizeName(wide.c_str(), folder, 32)) {
        std::string n;
        for (WCHAR* p = folder; *p; p++) n.push_back(*p < 0x80 ? (char)*p : 'x');
        if (!Plain(n.c_str()) || !SrvIsPlainFileName(folder)) __builtin_trap();
    }
    return 0;
}
