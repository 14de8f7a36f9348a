// Fuzz target: the page script vplxprint prints. Whatever the text, the parser either refuses it
// with one line that names the line at fault ("line N: ...", N within the text), or gives
// commands in line order whose coordinates stay within their range and at most 1000 pages; a
// number it refuses is quoted at most 32 characters long.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "page_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    const char* text = (const char*)data;
    int lines = 1;
    for (size_t i = 0; i < size; i++) lines += text[i] == '\n';
    ScriptProgram program;
    std::string why;
    if (!ScriptParse(text, size, &program, &why)) {
        if (why.compare(0, 5, "line ") || why.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        int line = atoi(why.c_str() + 5);
        if (line < 1 || line > lines) __builtin_trap();
        size_t quote = why.find(", not \"");
        if (quote != std::string::npos && why.find('"', quote + 7) - (quote + 7) > 35) __builtin_trap();
        return 0;
    }
    if (program.pages < 1 || program.pages > 1000) __builtin_trap();
    int last = 0;
    for (const ScriptOp& op : program.ops) {
        if (op.line < last || op.line > lines) __builtin_trap();
        last = op.line;
        for (const POINTL& p : op.points)
            if (p.x < -1000000 || p.x > 1000000 || p.y < -1000000 || p.y > 1000000) __builtin_trap();
    }
    return 0;
}
