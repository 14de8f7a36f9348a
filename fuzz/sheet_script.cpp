// Fuzz target: the script of a played property sheet. Whatever the text, the reader either
// refuses it with a one-line reason or gives steps that each keep their words' limits.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "sheet_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > SHEET_SCRIPT_MAX_BYTES) return 0;
    std::string text((const char*)data, size);
    std::vector<SheetStep> steps;
    std::string why;
    if (!SheetScriptParse(text, &steps, &why)) {
        if (why.empty() || why.find('\n') != std::string::npos || why.find('\r') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (steps.size() > SHEET_SCRIPT_MAX_STEPS) __builtin_trap();
    int last = 0;
    for (const SheetStep& s : steps) {
        if (s.line <= last) __builtin_trap();
        last = s.line;
        switch (s.kind) {
        case SHEET_STEP_TAB:
            if (s.number < 0 || s.number > 98) __builtin_trap();
            break;
        case SHEET_STEP_CLICK:
        case SHEET_STEP_TYPE:
            if (s.id < 1 || s.id > 65535) __builtin_trap();
            break;
        case SHEET_STEP_SELECT:
            if (s.id < 1 || s.id > 65535 || s.number < 0 || s.number > 65535) __builtin_trap();
            break;
        case SHEET_STEP_SET:
            if (s.name.empty() || s.text.empty()) __builtin_trap();
            break;
        case SHEET_STEP_ANSWER:
            if (s.number != 1 && s.number != 2 && s.number != 6 && s.number != 7) __builtin_trap();
            break;
        default: break;
        }
    }
    return 0;
}
