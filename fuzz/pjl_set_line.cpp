// Fuzz target of the "@PJL SET" line grammar, the value lookup and the difference of a base
// and current lines. The input is split into a base, current lines and an update text. Every
// parsed token fits its buffer; the lookup finds what a walk of the lines finds; the change
// lines parse again and name only variables of the base.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "pjl_lines.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string all((const char*)data, size);
    std::string parts[3];
    size_t at = 0;
    for (int i = 0; i < 3; i++) {
        size_t next = i < 2 ? all.find('\x01', at) : std::string::npos;
        parts[i] = all.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (next == std::string::npos) break;
        at = next + 1;
    }
    char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS], found[PJL_TOKEN_CHARS];
    for (const std::string& p : parts) {
        const char* text = p.c_str();
        size_t length = strlen(text);
        for (const char* q = text;;) {
            INT32 used = PjlParseSetLine(q, name, value);
            Check(used >= -1);
            if (used <= 0) break;
            Check(strlen(name) < PJL_TOKEN_CHARS && strlen(value) < PJL_TOKEN_CHARS);
            Check(q + used <= text + length);
            Check(PjlFindLineValue(text, name, found));
            q += used;
        }
    }
    TextBuffer t;
    if (PjlTextInit(&t) != 0) return 0;
    if (PjlDiffLines(&t, parts[0].c_str(), parts[1].c_str(), parts[2].c_str())) {
        for (const char* q = t.data;;) {
            INT32 used = PjlParseSetLine(q, name, value);
            Check(used >= 0);
            if (used == 0) break;
            Check(PjlFindLineValue(parts[0].c_str(), name, found));
            q += used;
        }
    }
    PjlTextFree(&t);
    return 0;
}
