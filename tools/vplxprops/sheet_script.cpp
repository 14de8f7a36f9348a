// The script of a played property sheet (see sheet_script.h).
#include "sheet_script.h"
#include "tool_args.h"

namespace {
std::vector<std::string> Words(const std::string& s)
{
    // Runs of blanks and tabs count as one separator, so no empty word is stored; SheetScriptParse
    // relies on this when it reads w[0][0].
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
        size_t e = i;
        while (e < s.size() && s[e] != ' ' && s[e] != '\t') e++;
        if (e > i) out.push_back(s.substr(i, e - i));
        i = e;
    }
    return out;
}

// The text after the first n words of a line.
std::string RestAfter(const std::string& line, size_t n)
{
    size_t i = 0;
    for (size_t w = 0; w < n; w++) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
    }
    // Skips just one separator, so further blanks belong to the text: "type 12", two spaces and
    // "ab" yields " ab". With nothing after the words the result is empty.
    if (i < line.size()) i++;
    return i < line.size() ? line.substr(i) : std::string();
}

// A line as an error message quotes it: control characters shown as '?', cut after 60.
std::string Quoted(const std::string& line)
{
    std::string q = line.size() > 60 ? line.substr(0, 60) + "..." : line;
    for (char& c : q)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
    return "\"" + q + "\"";
}
}  // namespace

bool SheetScriptNumber(const std::string& s, long lo, long hi, long* out)
{
    // The sign is taken off here and the digits are parsed as a magnitude. With lo at 0 or above a
    // minus is refused at once, even "-0", which also keeps -lo from being cast while negative.
    bool negative = !s.empty() && s[0] == '-';
    if (negative && lo >= 0) return false;
    uint64_t v = 0;
    if (!ToolParseNumber(s.c_str() + (negative ? 1 : 0), 0, (uint64_t)(negative ? -lo : hi), &v)) return false;
    *out = negative ? -(long)v : (long)v;
    // The parse above bounds only the magnitude from 0, so lo is enforced here: "0" for a control
    // id (lo 1) parses but is refused. *out has been written by then, so use it only on true.
    return *out >= lo && *out <= hi;
}

// Steps are appended without clearing the vector, and those before a bad line stay in it on
// failure.
bool SheetScriptParse(const std::string& text, std::vector<SheetStep>* steps, std::string* why)
{
    int lineNo = 0;
    size_t at = 0;
    // The <= lets at reach the text's size once, giving an empty last line that is skipped; size +
    // 1 ends the loop. An empty script thus succeeds with no steps.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        lineNo++;
        // Words doesn't split on '\r', so without this "ok" from a CRLF file would be an unknown
        // step.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = Words(line);
        // Only a leading '#' makes a comment, indented or not; "ok # done" fails as having extra
        // words.
        if (w.empty() || w[0][0] == '#') continue;
        SheetStep s;
        s.line = lineNo;
        const std::string& verb = w[0];
        std::string where = "line " + std::to_string(lineNo) + " (" + Quoted(line) + "): ";
        if (verb == "ok" || verb == "cancel" || verb == "apply") {
            // The comma expression stores the reason, then returns false.
            if (w.size() != 1) return *why = where + verb + " takes nothing after it", false;
            s.kind = verb == "ok" ? SHEET_STEP_OK : verb == "cancel" ? SHEET_STEP_CANCEL : SHEET_STEP_APPLY;
        } else if (verb == "answer") {
            static const struct { const char* name; long id; } buttons[] = {{"ok", 1}, {"cancel", 2}, {"yes", 6}, {"no", 7}};
            s.kind = SHEET_STEP_ANSWER;
            // 0 marks "no button matched", as every id in the table is nonzero.
            s.number = 0;
            for (auto& b : buttons)
                if (w.size() == 2 && w[1] == b.name) s.number = b.id;
            if (!s.number) return *why = where + "answer needs one of ok, cancel, yes, no", false;
        } else if (verb == "tab") {
            if (w.size() != 2 || !SheetScriptNumber(w[1], 0, 98, &s.number)) return *why = where + "tab needs a tab index from 0 to 98", false;
            s.kind = SHEET_STEP_TAB;
        } else if (verb == "click" || verb == "type" || verb == "select") {
            if (w.size() < 2 || !SheetScriptNumber(w[1], 1, 65535, &s.id)) return *why = where + verb + " needs a control id from 1 to 65535", false;
            if (verb == "click") {
                if (w.size() != 2) return *why = where + "click takes only the control id", false;
                s.kind = SHEET_STEP_CLICK;
            } else if (verb == "type") {
                s.kind = SHEET_STEP_TYPE;
                // Text may be empty here, whereas set demands a value.
                s.text = RestAfter(line, 2);
            } else {
                if (w.size() != 3 || !SheetScriptNumber(w[2], 0, 65535, &s.number)) return *why = where + "select needs an entry index from 0 to 65535", false;
                s.kind = SHEET_STEP_SELECT;
            }
        } else if (verb == "set") {
            if (w.size() < 3) return *why = where + "set needs a setting and a value", false;
            s.kind = SHEET_STEP_SET;
            s.name = w[1];
            s.text = RestAfter(line, 2);
        } else {
            return *why = where + "unknown step " + Quoted(verb), false;
        }
        // Checked before the push, so step 1000 fits and step 1001 fails.
        if (steps->size() >= SHEET_SCRIPT_MAX_STEPS) return *why = "a script holds at most " + std::to_string(SHEET_SCRIPT_MAX_STEPS) + " steps", false;
        steps->push_back(s);
    }
    return true;
}

