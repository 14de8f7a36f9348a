// The end-to-end suite's own reading of a model description (model_text.h).
#include "model_text.h"
#include "crlf_lines.h"
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// The quoted texts of a value, in order (the quote marks taken off, "%x" kept for the decoder).
std::vector<std::string> Quoted(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = s.find('"', i)) != std::string::npos) {
        std::string q;
        size_t k = i + 1;
        for (; k < s.size() && s[k] != '"'; k++) {
            q += s[k];
            if (s[k] == '%' && k + 1 < s.size()) q += s[++k];
        }
        out.push_back(q);
        i = k + 1;
    }
    return out;
}

// The words of a rule line between its braces.
std::vector<std::string> RuleWords(const std::string& s)
{
    std::string plain = s;
    for (char& c : plain)
        if (c == '{' || c == '}') c = ' ';
    std::istringstream in(plain);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const ModelOption* ModelFeature::Option(const std::string& option) const
{
    for (const ModelOption& o : options)
        if (o.name == option) return &o;
    return nullptr;
}

const ModelFeature* ModelText::Feature(const std::string& name) const
{
    auto it = features.find(name);
    return it == features.end() ? nullptr : &it->second;
}

std::string ModelTextDecode(const std::string& q)
{
    std::string out;
    for (size_t i = 0; i < q.size(); i++) {
        if (q[i] == '%' && i + 1 < q.size()) {
            out += q[++i];
        } else if (q[i] == '<') {
            size_t end = q.find('>', i);
            if (end == std::string::npos) {
                out += q[i];
                continue;
            }
            for (size_t k = i + 1; k + 1 < end; k += 2)
                if (Hex(q[k]) >= 0 && Hex(q[k + 1]) >= 0) out += (char)(Hex(q[k]) * 16 + Hex(q[k + 1]));
            i = end;
        } else {
            out += q[i];
        }
    }
    return out;
}

bool ModelTextRead(const std::string& text, ModelText* m, std::string* why)
{
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    ModelFeature* open = nullptr;
    // The option rule list being read ("*Item n=NAME: {" up to its "}").
    std::vector<ModelOptionRule>* rules = nullptr;
    // The template being read: the stack of item lists that the open braces lead into.
    std::string group;
    std::vector<std::vector<TemplateItem>*> stack;
    auto fail = [&](const std::string& reason) {
        *why = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(in, raw)) {
        number++;
        std::string line = Trim(raw);
        if (line.empty() || StartsWith(line, "*%")) continue;
        if (!stack.empty()) {
            // Inside a template: "Type : StringType n", "Type : GroupType F", "Type : FontType",
            // "Command : C {", "} ElseIf : C {", "} Else {", "}".
            if (line == "}") {
                stack.pop_back();
                continue;
            }
            if (StartsWith(line, "} ElseIf :") || StartsWith(line, "} Else")) {
                stack.pop_back();
                std::vector<TemplateItem>* list = stack.back();
                if (list->empty() || list->back().kind != TemplateItem::kCommand) return fail("an Else without its Command");
                TemplateItem::Branch b;
                if (StartsWith(line, "} ElseIf :")) b.condition = Trim(line.substr(10, line.rfind('{') - 10));
                list->back().branches.push_back(b);
                stack.push_back(&list->back().branches.back().items);
                continue;
            }
            std::vector<TemplateItem>* list = stack.back();
            TemplateItem item;
            if (StartsWith(line, "Type : StringType ")) {
                item.kind = TemplateItem::kString;
                item.string = atoi(line.c_str() + 18);
            } else if (StartsWith(line, "Type : GroupType ")) {
                item.kind = TemplateItem::kGroup;
                item.feature = Trim(line.substr(17));
            } else if (line == "Type : FontType") {
                item.kind = TemplateItem::kFont;
            } else if (StartsWith(line, "Command :") && line.back() == '{') {
                item.kind = TemplateItem::kCommand;
                TemplateItem::Branch b;
                b.condition = Trim(line.substr(9, line.size() - 10));
                item.branches.push_back(b);
                list->push_back(item);
                stack.push_back(&list->back().branches.back().items);
                continue;
            } else {
                return fail("not a template line: " + line);
            }
            list->push_back(item);
            continue;
        }
        if (rules) {
            if (line == "}") {
                rules = nullptr;
                continue;
            }
            std::vector<std::string> w = RuleWords(line);
            if (line[0] != '{' || w.size() != 4) return fail("an option rule without its option and three conditions");
            rules->push_back({w[0], w[1], w[2], w[3]});
            continue;
        }
        if (StartsWith(line, "*Item ")) {
            size_t eq = line.find('='), colon = line.find(':');
            if (eq == std::string::npos || colon == std::string::npos || colon < eq || line.back() != '{')
                return fail("an option rule list without its name");
            std::string name = Trim(line.substr(eq + 1, colon - eq - 1));
            if (m->optionRules.count(name)) return fail("the option rules " + name + " twice");
            rules = &m->optionRules[name];
            continue;
        }
        if (StartsWith(line, "*Exclusive:")) {
            std::vector<std::string> w = RuleWords(line.substr(11));
            if (w.empty() || w.size() % 8 != 0) return fail("a rule set without its eight fields");
            for (size_t i = 0; i < w.size(); i += 8) {
                if (m->ruleSets.count(w[i])) return fail("the rule set of " + w[i] + " twice");
                m->ruleSets[w[i]] = {w[i], w[i + 1], w[i + 2], w[i + 3], w[i + 7]};
            }
            continue;
        }
        if (StartsWith(line, "*OpenUI *")) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) return fail("an OpenUI line without its type");
            ModelFeature f;
            f.name = Trim(line.substr(9, colon - 9));
            std::string type = Trim(line.substr(colon + 1));
            if (StartsWith(type, "Identity *")) {
                f.type = "Identity";
                f.identityOf = Trim(type.substr(10));
            } else {
                f.type = type;
            }
            if (m->features.count(f.name)) return fail("the feature " + f.name + " twice");
            m->featureOrder.push_back(f.name);
            open = &(m->features[f.name] = f);
            continue;
        }
        if (StartsWith(line, "*CloseUI:")) {
            open = nullptr;
            continue;
        }
        if (StartsWith(line, "*CommandString ")) {
            int n = atoi(line.c_str() + 15);
            std::vector<std::string> q = Quoted(line);
            if (q.size() != 1) return fail("a command string without one quoted text");
            m->strings[n] = ModelTextDecode(q[0]);
            continue;
        }
        if (StartsWith(line, "*Judge ")) {
            size_t eq = line.find('='), colon = line.find(':');
            if (eq == std::string::npos || colon == std::string::npos || colon < eq)
                return fail("a condition without its name");
            m->judges[Trim(line.substr(eq + 1, colon - eq - 1))] = Trim(line.substr(colon + 1));
            continue;
        }
        if (StartsWith(line, "*CommandGroup:")) {
            group = Trim(line.substr(14, line.rfind('{') - 14));
            m->templates[group].clear();
            stack.push_back(&m->templates[group]);
            continue;
        }
        if (!open) continue;
        if (StartsWith(line, "*OptionCommand:")) {
            std::vector<std::string> q = Quoted(line);
            if (q.size() != 2) return fail("an OptionCommand without its two texts");
            open->hasOptionCommand = true;
            open->prefix = ModelTextDecode(q[0]);
            open->suffix = ModelTextDecode(q[1]);
        } else if (StartsWith(line, "*Default" + open->name + ":")) {
            open->defaultValue = Trim(line.substr(9 + open->name.size()));
        } else if (StartsWith(line, "*NumericValue:")) {
            std::string v = line.substr(14);
            for (char& c : v)
                if (c == '"') c = ' ';
            std::istringstream nums(v);
            long n;
            while (nums >> n) open->numeric.push_back(n);
            if (open->numeric.size() != 9) return fail("a NumericValue without its nine numbers");
        } else if (StartsWith(line, "*" + open->name + " ")) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) return fail("an option without its command");
            ModelOption o;
            o.name = Trim(line.substr(open->name.size() + 2, colon - open->name.size() - 2));
            std::vector<std::string> q = Quoted(line.substr(colon));
            o.command = q.empty() ? std::string() : ModelTextDecode(q[0]);
            open->options.push_back(o);
        }
    }
    if (!stack.empty()) return fail("the template " + group + " is not closed");
    return true;
}

namespace {

// The conditions' operands are features, numbers, option names and other conditions; values are
// numbers where both sides are numbers, names where one side is an option name.
struct Value {
    bool isName = false;
    long n = 0;
    std::string name;
};

struct Evaluator {
    const ModelText& m;
    const ModelSettings& s;
    std::string* why;
    int depth = 0;

    bool Current(const std::string& feature, Value* v)
    {
        const ModelFeature* f = m.Feature(feature);
        std::string value;
        auto it = s.find(feature);
        if (it != s.end()) value = it->second;
        else if (f) value = f->defaultValue;
        if (f && f->type == "Boolean") {
            v->n = value == "True" || value == "1";
            return true;
        }
        if (f && f->type == "Numeric") {
            v->n = it != s.end() ? atol(value.c_str()) : (f->numeric.size() == 9 ? f->numeric[2] : 0);
            return true;
        }
        v->isName = true;
        v->name = value;
        return true;
    }

    bool Operand(const std::string& t, Value* v)
    {
        if (!t.empty() && (isdigit((unsigned char)t[0]) || t[0] == '-')) {
            v->n = atol(t.c_str());
            return true;
        }
        if (m.judges.count(t)) {
            bool b;
            if (!Eval(m.judges.at(t), &b)) return false;
            v->n = b;
            return true;
        }
        if (m.Feature(t)) return Current(t, v);
        v->isName = true;
        v->name = t;
        return true;
    }

    static std::vector<std::string> Tokens(const std::string& e)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < e.size();) {
            char c = e[i];
            if (isspace((unsigned char)c)) {
                i++;
            } else if (c == '(' || c == ')') {
                out.push_back(std::string(1, c));
                i++;
            } else if (strchr("=!<>&|", c)) {
                size_t k = i;
                while (k < e.size() && strchr("=!<>&|", e[k])) k++;
                out.push_back(e.substr(i, k - i));
                i = k;
            } else {
                size_t k = i;
                while (k < e.size() && !isspace((unsigned char)e[k]) && !strchr("()=!<>&|", e[k])) k++;
                out.push_back(e.substr(i, k - i));
                i = k;
            }
        }
        return out;
    }

    bool Apply(const std::string& op, const Value& a, const Value& b, Value* r)
    {
        r->isName = false;
        if (op == "&&" || op == "||") {
            if (a.isName || b.isName) return *why = "a name joined by " + op, false;
            r->n = op == "&&" ? (a.n && b.n) : (a.n || b.n);
            return true;
        }
        if (a.isName != b.isName) {
            // A list feature against a number: the reading has no option numbers.
            return *why = "a name compared with a number (" + (a.isName ? a.name : b.name) + ")", false;
        }
        if (a.isName) {
            if (op == "==") r->n = a.name == b.name;
            else if (op == "!=") r->n = a.name != b.name;
            // Names ordered (a binding of the booklet kind, between two of its names): the names
            // are of a setting the model gives no feature, so no option of the text lies
            // between them and the order holds for none.
            else r->n = 0;
            return true;
        }
        if (op == "==") r->n = a.n == b.n;
        else if (op == "!=") r->n = a.n != b.n;
        else if (op == "<") r->n = a.n < b.n;
        else if (op == "<=") r->n = a.n <= b.n;
        else if (op == ">") r->n = a.n > b.n;
        else if (op == ">=") r->n = a.n >= b.n;
        else return *why = "the operator " + op, false;
        return true;
    }

    // Strictly left to right; parentheses group.
    bool Seq(const std::vector<std::string>& t, size_t* i, Value* out)
    {
        Value acc;
        if (!Term(t, i, &acc)) return false;
        while (*i < t.size() && t[*i] != ")") {
            std::string op = t[(*i)++];
            Value b;
            if (!Term(t, i, &b)) return false;
            Value r;
            if (!Apply(op, acc, b, &r)) return false;
            acc = r;
        }
        *out = acc;
        return true;
    }

    bool Term(const std::vector<std::string>& t, size_t* i, Value* out)
    {
        if (*i >= t.size()) return *why = "a condition ends early", false;
        if (t[*i] == "(") {
            (*i)++;
            if (!Seq(t, i, out)) return false;
            if (*i >= t.size() || t[*i] != ")") return *why = "an unclosed parenthesis", false;
            (*i)++;
            return true;
        }
        return Operand(t[(*i)++], out);
    }

    bool Eval(const std::string& e, bool* b)
    {
        if (++depth > 50) return *why = "conditions that name each other", false;
        std::vector<std::string> t = Tokens(e);
        size_t i = 0;
        Value v;
        bool ok = Seq(t, &i, &v) && i == t.size();
        depth--;
        if (!ok) return false;
        if (v.isName) return *why = "a condition that is a name", false;
        *b = v.n != 0;
        return true;
    }
};

void SplitLines(const std::string& feature, const std::string& text, std::vector<ExpandedLine>* out)
{
    for (const std::string& line : CrlfLines(text)) out->push_back({feature, line});
}

bool ExpandList(const ModelText& m, const std::vector<TemplateItem>& items, const ModelSettings& s,
                std::vector<ExpandedLine>* out, std::string* why)
{
    for (const TemplateItem& it : items) {
        if (it.kind == TemplateItem::kString) {
            auto sit = m.strings.find(it.string);
            if (sit != m.strings.end()) SplitLines("", sit->second, out);
        } else if (it.kind == TemplateItem::kCommand) {
            for (const TemplateItem::Branch& b : it.branches) {
                bool holds = true;
                if (!b.condition.empty() && !ModelTextCondition(m, b.condition, s, &holds, why)) return false;
                if (holds) {
                    if (!ExpandList(m, b.items, s, out, why)) return false;
                    break;
                }
            }
        } else if (it.kind == TemplateItem::kGroup) {
            const ModelFeature* f = m.Feature(it.feature);
            if (!f) return *why = "the template names " + it.feature + ", which the model does not describe", false;
            auto v = s.find(f->name);
            std::string value = v != s.end() ? v->second : f->defaultValue;
            std::string text;
            if (f->type == "Numeric") {
                if (f->numeric.size() != 9) return *why = f->name + " has no numeric value", false;
                long n = v != s.end() ? atol(value.c_str()) : f->numeric[2];
                long long scaled = f->numeric[8] ? (long long)n * f->numeric[7] / f->numeric[8] : n;
                text = f->prefix + std::to_string(scaled) + f->suffix;
            } else if (f->type == "String") {
                if (!value.empty()) text = f->prefix + value + f->suffix;
            } else {
                if (f->type == "Boolean") value = value == "1" || value == "True" ? "True" : "False";
                const ModelOption* o = f->Option(value);
                if (o && !o->command.empty()) text = f->prefix + o->command + f->suffix;
            }
            SplitLines(f->name, text, out);
        }
    }
    return true;
}

}  // namespace

bool ModelTextCondition(const ModelText& m, const std::string& condition, const ModelSettings& s, bool* value,
                        std::string* why)
{
    Evaluator e{m, s, why};
    return e.Eval(condition, value);
}

bool ModelTextRuleForbids(const ModelText& m, const std::string& feature, const std::string& value, const ModelSettings& s,
                          std::string* forbidden, std::string* why)
{
    forbidden->clear();
    auto set = m.ruleSets.find(feature);
    if (set == m.ruleSets.end()) return true;
    // A condition of the rules: the named one, with its text for the reason.
    auto holds = [&](const std::string& name, bool* value) {
        if (name == "NULL") return *value = false, true;
        if (!m.judges.count(name)) return *why = "the rules name " + name + ", which the model does not define", false;
        if (!ModelTextCondition(m, name, s, value, why)) return *why = name + ": " + *why, false;
        return true;
    };
    bool on = false;
    if (!holds(set->second.disable, &on)) return *why = "the rule set of " + feature + ", " + *why, false;
    if (on) {
        *forbidden = "the model disables " + feature + " while " + set->second.disable + " (" +
                     m.judges.at(set->second.disable) + ")";
        return true;
    }
    if (set->second.options == "NULL") return true;
    auto list = m.optionRules.find(set->second.options);
    if (list == m.optionRules.end())
        return *why = "the rule set of " + feature + " names " + set->second.options + ", which the model does not define",
               false;
    for (const ModelOptionRule& r : list->second) {
        if (r.option != value) continue;
        if (!holds(r.disable, &on)) return *why = list->first + ", " + *why, false;
        if (on)
            *forbidden = "the model's " + list->first + " disable " + value + " while " + r.disable + " (" +
                         m.judges.at(r.disable) + ")";
        return true;
    }
    return true;
}

bool ModelTextExpand(const ModelText& m, const std::string& group, const ModelSettings& s, std::vector<ExpandedLine>* out,
                     std::string* why)
{
    auto it = m.templates.find(group);
    if (it == m.templates.end()) return *why = "the model has no template " + group, false;
    return ExpandList(m, it->second, s, out, why);
}

std::string ModelTextVariable(const std::string& line)
{
    static const std::string kSet = "@PJL SET ";
    if (!StartsWith(line, kSet)) return "";
    size_t eq = line.find(" = ", kSet.size());
    return eq == std::string::npos ? std::string() : line.substr(kSet.size(), eq - kSet.size());
}
