// The script reader of vplxprops page --script. See page_script.h.
#include "page_script.h"
#include <stdint.h>
#include "tool_args.h"

namespace {
// The button ids of the answers (winuser.h's IDOK ... IDNO).
const struct { const char* name; long id; } kAnswers[] = {{"ok", 1}, {"cancel", 2}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7}};
const struct { const char* name; long vk; } kKeys[] = {{"enter", 0x0D}, {"escape", 0x1B}, {"tab", 0x09},
                                                      {"space", 0x20}, {"up", 0x26},     {"down", 0x28}};

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
        if (i >= s.size()) break;
        size_t e = i;
        while (e < s.size() && s[e] != ' ' && s[e] != '\t') e++;
        out.push_back(s.substr(i, e - i));
        i = e;
    }
    return out;
}

// The text after the second word (the control id), from the first character after one blank.
std::string Rest(const std::string& step)
{
    size_t i = 0, words = 0;
    while (i < step.size() && words < 2) {
        while (i < step.size() && (step[i] == ' ' || step[i] == '\t')) i++;
        while (i < step.size() && step[i] != ' ' && step[i] != '\t') i++;
        words++;
    }
    return i + 1 < step.size() ? step.substr(i + 1) : std::string();
}

bool Number(const std::string& w, uint64_t lo, uint64_t hi, long* out)
{
    uint64_t v = 0;
    if (!ToolParseNumber(w.c_str(), lo, hi, &v)) return false;
    *out = (long)v;
    return true;
}

// Printable form of a step for a message (control characters as '?').
std::string Quoted(const std::string& step)
{
    std::string s = step.size() > 80 ? step.substr(0, 80) + "..." : step;
    for (char& c : s)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
    return "\"" + s + "\"";
}

bool Step(const std::string& text, PageStep* out, std::string* why)
{
    std::vector<std::string> w = Words(text);
    const std::string& verb = w[0];
    out->source = text;
    auto fail = [&](const std::string& reason) {
        *why = Quoted(text) + ": " + reason;
        return false;
    };
    if (verb == "ok" || verb == "cancel" || verb == "apply") {
        if (w.size() != 1) return fail(verb + " takes no words");
        out->kind = PAGE_STEP_CLOSE;
        out->number = verb == "ok" ? 1 : verb == "cancel" ? 2 : 0;
        return true;
    }
    if (verb == "answer") {
        out->kind = PAGE_STEP_ANSWER;
        for (auto& a : kAnswers)
            if (w.size() == 2 && w[1] == a.name) out->number = a.id;
        return out->number ? true : fail("answer needs one of ok, cancel, yes, no, retry, ignore");
    }
    if (verb == "wait") {
        out->kind = PAGE_STEP_WAIT;
        if (w.size() != 2 || !Number(w[1], 0, PAGE_SCRIPT_MAX_WAIT_MS, &out->number))
            return fail("wait needs milliseconds from 0 to 600000");
        return true;
    }
    if (verb == "key") {
        out->kind = PAGE_STEP_KEY;
        for (auto& k : kKeys)
            if (w.size() == 2 && w[1] == k.name) out->number = k.vk;
        if (!out->number && w.size() == 2 && !Number(w[1], 1, 254, &out->number)) out->number = 0;
        return out->number ? true : fail("key needs enter, escape, tab, space, up, down or a key number from 1 to 254");
    }
    bool select = verb == "select", type = verb == "type", click = verb == "check" || verb == "click";
    if (!select && !type && !click) return fail("unknown step");
    long id = 0;
    if (w.size() < 2 || !Number(w[1], 1, 65535, &id)) return fail("the step needs a control id from 1 to 65535");
    out->id = (int)id;
    if (click) {
        if (w.size() != 2) return fail(verb + " takes a control id only");
        out->kind = PAGE_STEP_CLICK;
        return true;
    }
    out->text = Rest(text);
    if (out->text.empty()) return fail(verb + " needs a text after the control id");
    out->kind = select ? PAGE_STEP_SELECT : PAGE_STEP_TYPE;
    return true;
}
}  // namespace

bool PageScriptParse(const std::string& script, std::vector<PageStep>* steps, std::string* why)
{
    steps->clear();
    if (script.size() > PAGE_SCRIPT_MAX_BYTES) {
        *why = "the script is longer than " + std::to_string((int)PAGE_SCRIPT_MAX_BYTES) + " bytes";
        return false;
    }
    for (size_t start = 0; start <= script.size();) {
        size_t semi = script.find(';', start);
        std::string text = script.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!Words(text).empty()) {
            if (steps->size() >= PAGE_SCRIPT_MAX_STEPS) {
                *why = "the script has more than " + std::to_string((int)PAGE_SCRIPT_MAX_STEPS) + " steps";
                return false;
            }
            PageStep step;
            if (!Step(text, &step, why)) return false;
            steps->push_back(step);
        }
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    if (steps->empty()) {
        *why = "the script has no steps";
        return false;
    }
    return true;
}
