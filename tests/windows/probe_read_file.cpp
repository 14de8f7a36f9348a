// The Windows build of draw_probe reads its page script and bitmaps with the host tools' reader
// (tool_files.h), whose own file also writes files the POSIX way; this is its reader alone, on
// the C library.
#include "tool_files.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>

bool ToolReadFile(const char* path, size_t maxBytes, std::string* out, std::string* why)
{
    out->clear();
    FILE* f = fopen(path, "rb");
    if (!f) {
        *why = std::string("cannot be read: ") + strerror(errno);
        return false;
    }
    char chunk[65536];
    size_t n;
    bool ok = true;
    while (ok && (n = fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out->size() + n > maxBytes) {
            *why = "is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
        } else {
            out->append(chunk, n);
        }
    }
    if (ok && ferror(f)) {
        *why = std::string("cannot be read: ") + strerror(errno);
        ok = false;
    }
    fclose(f);
    return ok;
}
