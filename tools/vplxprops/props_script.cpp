// The script reader of vplxprops (see props_script.h).
#include "props_script.h"
#include <stdint.h>
#include "tool_args.h"

namespace {
const char* const kVerbs[PROPS_STEP_KINDS] = {"tab",  "click", "type",   "select", "set",  "key",  "answer",
                                              "wait", "ok",    "cancel", "apply",  "show", "state"};
const struct {
    const char* name;
    long id;
} kAnswers[] = {{"ok", 1}, {"cancel", 2}, {"retry", 4}, {"ignore", 5}, {"yes", 6}, {"no", 7}};
const struct {
    const char* name;
    long vk;
} kKeys[] = {{"enter", 0x0D}, {"escape", 0x1B}, {"tab", 0x09}, {"space", 0x20}, {"up", 0x26}, {"down", 0x28}};

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        while (i < s.size() && Blank(s[i])) i++;
        size_t e = i;
        while (e < s.size() && !Blank(s[e])) e++;
        if (e > i) out.push_back(s.substr(i, e - i));
        i = e;
    }
    return out;
}

// The text after the first n words of a step, from the first character after one blank.
std::string RestAfter(const std::string& step, size_t n)
{
    size_t i = 0;
    for (size_t w = 0; w < n; w++) {
        while (i < step.size() && Blank(step[i])) i++;
        while (i < step.size() && !Blank(step[i])) i++;
    }
    if (i < step.size()) i++;
    return i < step.size() ? step.substr(i) : std::string();
}

// A step as a message quotes it: control characters shown as '?', cut after 60.
std::string Printable(const std::string& step)
{
    std::string q = step.size() > 60 ? step.substr(0, 60) + "..." : step;
    for (char& c : q)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
    return q;
}

// Reads one step (not empty); FALSE with the reason alone.
bool ReadStep(const std::string& text, unsigned allowed, PropsStep* s, std::string* why)
{
    std::vector<std::string> w = Words(text);
    const std::string& verb = w[0] == "check" ? std::string("click") : w[0];
    int kind = -1;
    for (int k = 0; k < PROPS_STEP_KINDS; k++)
        if (verb == kVerbs[k]) kind = k;
    if (kind < 0) return *why = "unknown step \"" + Printable(w[0]) + "\"", false;
    if (!(allowed & (1u << kind))) return *why = w[0] + " is not a step of this script", false;
    s->kind = (PropsStepKind)kind;
    switch (s->kind) {
    case PROPS_STEP_OK:
    case PROPS_STEP_CANCEL:
    case PROPS_STEP_APPLY:
        if (w.size() != 1) return *why = w[0] + " takes nothing after it", false;
        return true;
    case PROPS_STEP_TAB:
        if (w.size() != 2 || !PropsScriptNumber(w[1], 0, 98, &s->number))
            return *why = "tab needs a tab index from 0 to 98", false;
        return true;
    case PROPS_STEP_WAIT:
        if (w.size() != 2 || !PropsScriptNumber(w[1], 0, PROPS_SCRIPT_MAX_WAIT_MS, &s->number))
            return *why = "wait needs milliseconds from 0 to 600000", false;
        return true;
    case PROPS_STEP_ANSWER:
        for (auto& a : kAnswers)
            if (w.size() == 2 && w[1] == a.name) s->number = a.id;
        if (s->number < 0) return *why = "answer needs one of ok, cancel, yes, no, retry, ignore", false;
        return true;
    case PROPS_STEP_KEY:
        for (auto& k : kKeys)
            if (w.size() == 2 && w[1] == k.name) s->number = k.vk;
        if (s->number < 0 && !(w.size() == 2 && PropsScriptNumber(w[1], 1, 254, &s->number)))
            return *why = "key needs enter, escape, tab, space, up, down or a key number from 1 to 254", false;
        return true;
    case PROPS_STEP_SET:
        if (w.size() < 3) return *why = "set needs a setting and a value", false;
        s->name = w[1];
        s->text = RestAfter(text, 2);
        return true;
    default: break;
    }
    if (w.size() < 2 || !PropsScriptNumber(w[1], 1, 65535, &s->id))
        return *why = w[0] + " needs a control id from 1 to 65535", false;
    if (s->kind == PROPS_STEP_CLICK || s->kind == PROPS_STEP_SHOW || s->kind == PROPS_STEP_STATE) {
        if (w.size() != 2) return *why = w[0] + " takes only the control id", false;
        return true;
    }
    s->text = RestAfter(text, 2);
    if (s->text.empty()) return *why = w[0] + " needs a text after the control id", false;
    if (s->kind == PROPS_STEP_SELECT && !PropsScriptNumber(s->text, 0, 65535, &s->number)) s->number = -1;
    return true;
}
}  // namespace

bool PropsScriptNumber(const std::string& s, long lo, long hi, long* out)
{
    bool negative = !s.empty() && s[0] == '-';
    if (negative && lo >= 0) return false;
    uint64_t v = 0;
    if (!ToolParseNumber(s.c_str() + (negative ? 1 : 0), 0, (uint64_t)(negative ? -lo : hi), &v)) return false;
    *out = negative ? -(long)v : (long)v;
    return *out >= lo && *out <= hi;
}

bool PropsScriptParse(const std::string& text, unsigned allowed, std::vector<PropsStep>* steps, std::string* why)
{
    steps->clear();
    if (text.size() > PROPS_SCRIPT_MAX_BYTES)
        return *why = "the script is longer than " + std::to_string((int)PROPS_SCRIPT_MAX_BYTES) + " bytes", false;
    int line = 1;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find_first_of(";\n", at);
        if (end == std::string::npos) end = text.size();
        std::string step = text.substr(at, end - at);
        if (!step.empty() && step.back() == '\r') step.pop_back();
        std::vector<std::string> w = Words(step);
        bool comment = !w.empty() && w[0][0] == '#';
        if (comment && end < text.size() && text[end] == ';') end = text.find('\n', end);  // the whole line
        if (end == std::string::npos) end = text.size();
        if (!w.empty() && !comment) {
            if (steps->size() >= PROPS_SCRIPT_MAX_STEPS) {
                steps->clear();
                return *why = "the script has more than " + std::to_string((int)PROPS_SCRIPT_MAX_STEPS) + " steps", false;
            }
            PropsStep s;
            s.line = line;
            s.source = Printable(step);
            std::string reason;
            if (!ReadStep(step, allowed, &s, &reason)) {
                steps->clear();
                return *why = "line " + std::to_string(line) + " (\"" + s.source + "\"): " + reason, false;
            }
            steps->push_back(s);
        }
        if (end < text.size() && text[end] == '\n') line++;
        at = end + 1;
    }
    if (steps->empty()) return *why = "the script has no steps", false;
    return true;
}
