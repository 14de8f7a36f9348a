// Fuzz target: the script of a played property page or sheet. Whatever the text, the reader
// either refuses it with a one-line reason and no steps, or gives steps in line order that each
// keep their words' limits; the page's set of steps is never wider than the sheet's.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "props_script.h"

static void Check(const std::string& text, unsigned allowed)
{
    std::vector<PropsStep> steps;
    std::string why;
    if (!PropsScriptParse(text, allowed, &steps, &why)) {
        if (why.empty() || why.find('\n') != std::string::npos || why.find('\r') != std::string::npos || !steps.empty())
            __builtin_trap();
        return;
    }
    if (steps.empty() || steps.size() > PROPS_SCRIPT_MAX_STEPS) __builtin_trap();
    int last = 0;
    for (const PropsStep& s : steps) {
        if (s.line < last || s.line < 1 || !(allowed & (1u << s.kind))) __builtin_trap();
        last = s.line;
        for (char c : s.source)
            if ((unsigned char)c < 0x20) __builtin_trap();
        bool control = s.kind == PROPS_STEP_CLICK || s.kind == PROPS_STEP_TYPE || s.kind == PROPS_STEP_SELECT;
        if (control && (s.id < 1 || s.id > 65535)) __builtin_trap();
        if (s.text.find_first_of(";\n") != std::string::npos) __builtin_trap();
        switch (s.kind) {
        case PROPS_STEP_TAB:
            if (s.number < 0 || s.number > 98) __builtin_trap();
            break;
        case PROPS_STEP_TYPE:
            if (s.text.empty()) __builtin_trap();
            break;
        case PROPS_STEP_SELECT:
            if (s.text.empty() || s.number < -1 || s.number > 65535) __builtin_trap();
            break;
        case PROPS_STEP_SET:
            if (s.name.empty() || s.text.empty()) __builtin_trap();
            break;
        case PROPS_STEP_KEY:
            if (s.number < 1 || s.number > 254) __builtin_trap();
            break;
        case PROPS_STEP_ANSWER:
            if (s.number != 1 && s.number != 2 && s.number != 4 && s.number != 5 && s.number != 6 && s.number != 7)
                __builtin_trap();
            break;
        case PROPS_STEP_WAIT:
            if (s.number < 0 || s.number > PROPS_SCRIPT_MAX_WAIT_MS) __builtin_trap();
            break;
        default: break;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > PROPS_SCRIPT_MAX_BYTES + 16) return 0;
    std::string text((const char*)data, size);
    Check(text, PROPS_STEPS_ALL);
    Check(text, PROPS_STEPS_PAGE);
    return 0;
}
