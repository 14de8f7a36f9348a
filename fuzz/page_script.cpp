// Fuzz target: the script of a scripted property page. Whatever the text, the reader either
// refuses it with a one-line reason or gives steps that each keep their words' limits.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "page_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > PAGE_SCRIPT_MAX_BYTES + 16) return 0;
    std::string text((const char*)data, size);
    std::vector<PageStep> steps;
    std::string why;
    if (!PageScriptParse(text, &steps, &why)) {
        if (why.empty() || why.find('\n') != std::string::npos || why.find('\r') != std::string::npos) __builtin_trap();
        return 0;
    }
    if (steps.empty() || steps.size() > PAGE_SCRIPT_MAX_STEPS) __builtin_trap();
    for (const PageStep& s : steps) {
        switch (s.kind) {
        case PAGE_STEP_SELECT:
        case PAGE_STEP_TYPE:
            if (s.id < 1 || s.id > 65535 || s.text.empty() || s.text.find(';') != std::string::npos) __builtin_trap();
            break;
        case PAGE_STEP_CLICK:
            if (s.id < 1 || s.id > 65535) __builtin_trap();
            break;
        case PAGE_STEP_KEY:
            if (s.number < 1 || s.number > 254) __builtin_trap();
            break;
        case PAGE_STEP_ANSWER:
            if (s.number < 1 || s.number > 7) __builtin_trap();
            break;
        case PAGE_STEP_WAIT:
            if (s.number < 0 || s.number > PAGE_SCRIPT_MAX_WAIT_MS) __builtin_trap();
            break;
        case PAGE_STEP_CLOSE:
            if (s.number != 0 && s.number != 1 && s.number != 2) __builtin_trap();
            break;
        default: __builtin_trap();
        }
    }
    return 0;
}
