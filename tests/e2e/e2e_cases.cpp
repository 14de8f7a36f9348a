// The suite's cases from the model's text (e2e_cases.h).
#include "e2e_cases.h"
#include "crlf_lines.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"
#include <algorithm>
#include <cctype>
#include <set>

// The list ends at nullptr and its readers loop until they meet it, so a new unit goes before the
// last entry. E2eMakeCases sets each name here to "True" in every case before it adds anything
// else.
const char* const kE2eInstalledUnits[] = {"VPD_OptionDuplex", "VPD_OptionFin500", "VPD_OptionHDD", "VPD_Option1Step",
                                          nullptr};

namespace {

// The counts of the installed units the suite's printer has beside kE2eInstalledUnits: the paper
// feed unit with its three steps (printer data "1StepNum" 3).
const struct {
    // Values are text, as in a case's settings, so a count is written "3" and not as a number.
    const char* feature;
    const char* value;
} kInstalledCounts[] = {
    {"VPD_Option1StepNum", "3"},
};

const char kOrientation[] = "VPD_RADIOLIST_1";
const char kPortrait[] = "IDC_PRESET_RADIO_PORTRAIT";
const char kLandscape[] = "IDC_PRESET_RADIO_LANDSCAPE";
// The one value tried for a String feature, since such a feature has no options to go through.
const char kTextValue[] = "E2E1";

// Settings a case needs beside its own so that no rule of the model changes it: stapling needs
// collated copies (the model turns sorting on with it).
const struct {
    // The first pair is the trigger and the second the setting that must go with it. The trigger
    // is looked up in the whole settings of a case, so it also applies when stapling was switched
    // on only to meet another feature's condition.
    const char* feature;
    const char* value;
    const char* needs;
    const char* needsValue;
} kCompanions[] = {
    {"VPD_IDC_FINISH_CHOICE_STAPLE", "True", "VPD_IDC_FINISH_CHOICE_SORT", "True"},
};

// The options of the settings whose stored value names another option in landscape: the
// portrait option and the option the same stored value names while the sheet is landscape. (The
// binding edges and the N-up layouts need none: the model's rules disable their portrait options
// in landscape, so that those cases name the rule instead of lines.)
const struct {
    const char* portrait;
    const char* landscape;
} kLandscapeOptions[] = {
    {"IDB_E_STP_1L_P", "IDB_E_STP_1L_L"}, {"IDB_E_STP_1R_P", "IDB_E_STP_1R_L"}, {"IDB_E_STP_2L_P", "IDB_E_STP_2L_L"},
    {"IDB_E_STP_2T_P", "IDB_E_STP_2T_L"}, {"IDB_E_STP_2R_P", "IDB_E_STP_2R_L"}, {"IDB_E_PUN_L_P", "IDB_E_PUN_L_L"},
    {"IDB_E_PUN_T_P", "IDB_E_PUN_T_L"},   {"IDB_E_PUN_R_P", "IDB_E_PUN_R_L"},
};

// Settings a job's own devmode cannot change: the printer reads them again from the user settings
// file when the document starts (the print type is stored there as "PrnMethod"; a job whose
// devmode differs is merged again from the stored settings), so the job settings refuse them,
// whichever value is asked.
const struct {
    // One matching name in a case's order is enough to close the set road, even if that feature is
    // there only to satisfy a condition.
    const char* feature;
    const char* reason;
} kStoredOutsideTheJob[] = {
    {"VPD_IDC_PRESET_CHOICE_PRINTTYPE",
     "the print type is kept in the user settings file (\"PrnMethod\"), which the document's start reads again"},
};

// The PJL job variables the application library's command interface sets (its variable table's
// rows open to a job).
const char* const kPjlJobVariables[] = {
    "COLLATE",     "OUTBIN",         "TRAY",        "DUPLEX",         "APLPAGESIZE",    "APLPAGELAYOUT",  "PAPER",
    "COPIES",      "SCALETYPE",      "PAPERSCALEH", "PAPERSCALEW",    "BINDING",        "MARGINODD",      "MARGINEVEN",
    "NUP",         "NUPENCLOSURE",   "MEDIATYPE",   "DSTRESOLUTIONH", "DSTRESOLUTIONW", "SRCRESOLUTIONH", "SRCRESOLUTIONW",
    "COLORSELECT", "SIMPLEXBINDING", "FORCEFEED",   "BOOKLET",        nullptr};

}  // namespace

// The values of the interface's job variables with a value list of their own, where the model's
// commands give values the list lacks.
const struct {
    // A variable without a row here is not limited: PjlValueRefused then takes whatever value the
    // line has. A variable with a row takes exactly the listed spellings.
    const char* variable;
    std::vector<std::string> values;
} kPjlValueLists[] = {
    {"TRAY", {"ALL", "TRAY1", "TRAY2", "TRAY3", "MULTI"}},
    {"OUTBIN", {"UPPER"}},
    {"PAPER", {"SAME", "A4", "A5", "A6", "JPOST", "JPOSTD", "JISB5", "JISB6", "LETTER", "LEGAL", "HALFLETTER", "CUSTOM"}},
};

// "" when the interface takes the line's value, else the reason.
std::string PjlValueRefused(const std::string& line)
{
    // The value is what follows the first " = ", without trailing blanks, so a line ending in
    // "PAPER = A4  " is checked as "A4". A line without " = " gives an empty value, which a
    // variable with a list refuses.
    std::string var = ModelTextVariable(line);
    size_t eq = line.find(" = ");
    std::string value = eq == std::string::npos ? "" : line.substr(eq + 3);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    for (const auto& l : kPjlValueLists) {
        if (var != l.variable) continue;
        // The comparison is exact: "TRAY2" passes for TRAY, while "TRAY4" gets a reason that names
        // the five values of the list.
        if (std::find(l.values.begin(), l.values.end(), value) != l.values.end()) return "";
        std::string all;
        for (const std::string& v : l.values) all += (all.empty() ? "" : ", ") + v;
        return "the interface's " + var + " takes " + all + " only, not " + value;
    }
    // No list was found for the variable. This says nothing about whether a job may set it at all;
    // E2eIsPjlJobVariable answers that separately.
    return "";
}

bool E2eIsPjlJobVariable(const std::string& v)
{
    for (const char* const* p = kPjlJobVariables; *p; p++)
        if (v == *p) return true;
    return false;
}

namespace {

// Returns 0 for a name the symbol table lacks. The callers take 0 as "no item" and must test it
// before any lookup by item.
UINT16 ItemOf(const std::string& feature)
{
    const SymbolRow* s = CtxFindSymbolByName(feature.c_str());
    return s ? s->itemId : 0;
}

// The feature's setting is an item of another section than the devmode's.
bool OutsideTheDevmode(const std::string& feature)
{
    // A feature with no item or no row gives false, so true means a known item in another section.
    // E2eMakeCases uses the difference only to pick the wording of its reason.
    const StaticItemRow* row = ItemOf(feature) ? TblFindStaticItemById(ItemOf(feature)) : nullptr;
    return row && ITEM_SECTION(row->sizeType) != 1;
}

// Narrows each wide character to a single byte, which holds for ASCII key names only. Null gives
// an empty string.
std::string Utf8(LPCWSTR w)
{
    std::string s;
    for (; w && *w; w++) s += (char)*w;
    return s;
}

// The features a condition names, through the conditions it names.
void Names(const ModelText& m, const std::string& expr, std::set<std::string>* out, int depth = 0)
{
    // Conditions can name one another, so the depth limit ends a circle that would otherwise
    // recurse without end.
    if (depth > 50) return;
    std::string word;
    // The loop runs one step past the end and reads a blank there, so that a word at the very end
    // of the expression is flushed like the others.
    for (size_t i = 0; i <= expr.size(); i++) {
        char c = i < expr.size() ? expr[i] : ' ';
        if (isalnum((unsigned char)c) || c == '_') {
            word += c;
            continue;
        }
        if (!word.empty()) {
            // Named conditions are looked up before features, so a name that is both is opened and
            // not collected.
            if (m.judges.count(word)) Names(m, m.judges.at(word), out, depth + 1);
            else if (m.Feature(word)) out->insert(word);
            word.clear();
        }
    }
}

// The conditions on the way to the first reference of the feature: each with whether it must hold.
bool PathTo(const std::vector<TemplateItem>& items, const std::string& feature,
            std::vector<std::pair<std::string, bool>>* path)
{
    // A depth-first search that stops at the first reference found. The path then holds the
    // conditions of the branches entered on the way, outermost first; when nothing is found the
    // path is as it was on entry.
    for (const TemplateItem& it : items) {
        if (it.kind == TemplateItem::kGroup && it.feature == feature) return true;
        if (it.kind != TemplateItem::kCommand) continue;
        for (size_t b = 0; b < it.branches.size(); b++) {
            size_t mark = path->size();
            // A branch is taken only when those before it fail. For the third branch of a command,
            // conditions one and two are recorded as false, then its own as true; a last branch
            // with an empty condition adds nothing of its own.
            for (size_t k = 0; k < b; k++) path->push_back({it.branches[k].condition, false});
            if (!it.branches[b].condition.empty()) path->push_back({it.branches[b].condition, true});
            if (PathTo(it.branches[b].items, feature, path)) return true;
            // The reference is not in this branch, so its conditions are taken off again before
            // the next branch is tried.
            path->resize(mark);
        }
    }
    return false;
}

// A setting that makes a simple condition ("F == v", "F != v") come out as wanted, or "".
bool Satisfy(const ModelText& m, const std::string& cond, bool want, ModelSettings* s, std::vector<std::string>* order)
{
    // The condition may be a named one, in which case its text is used; this is done for one level
    // only.
    std::string expr = m.judges.count(cond) ? m.judges.at(cond) : cond;
    std::string f, op, v;
    {
        // Cuts the text at its first two blanks into feature, operator and value.
        size_t a = expr.find(' ');
        if (a == std::string::npos) return false;
        size_t b = expr.find(' ', a + 1);
        if (b == std::string::npos) return false;
        f = expr.substr(0, a);
        op = expr.substr(a + 1, b - a - 1);
        v = expr.substr(b + 1);
    }
    const ModelFeature* feat = m.Feature(f);
    // A blank left in the value means a compound condition such as one with several comparisons.
    // It is not handled: the result is false and neither the settings nor the order have been
    // touched.
    if (!feat || v.find(' ') != std::string::npos || (op != "==" && op != "!=")) return false;
    // Whether the feature must equal v. "F != v" that must be false gives (false == false), hence
    // true, the same as "F == v" that must hold.
    bool equal = (op == "==") == want;
    std::string value;
    if (feat->type == "Boolean") {
        // Conditions write an on/off value as 1, settings as "True" or "False". For "F == 1" that
        // must not hold, on is true and equal false, so the setting becomes "False".
        bool on = v == "1";
        value = (equal ? on : !on) ? "True" : "False";
    } else if (equal) {
        value = v;
    } else {
        // To be unequal, the first option in the model's order with another name will do.
        for (const ModelOption& o : feat->options)
            if (o.name != v) {
                value = o.name;
                break;
            }
        // A number without options gets 1, or 2 when 1 is the very value to avoid.
        if (value.empty() && feat->type == "Numeric") value = v == "1" ? "2" : "1";
    }
    // For instance, a feature whose only option is v cannot be made different from v.
    if (value.empty()) return false;
    (*s)[f] = value;
    order->push_back(f);
    return true;
}

// The values for which E2eMakeCases builds cases. An empty result means that the feature gets no
// case at all.
std::vector<std::string> Values(const ModelFeature& f)
{
    std::vector<std::string> out;
    if (f.type == "Boolean") return {"True", "False"};
    if (f.type == "Numeric") {
        // Positions 2 to 4 are read below, and only a full record of nine numbers is accepted.
        if (f.numeric.size() != 9) return out;
        // Equal numbers are given once: with 1 at positions 3 and 2 and 99 at position 4, the
        // values are "1" and "99".
        for (long n : {f.numeric[3], f.numeric[2], f.numeric[4]})
            if (std::find(out.begin(), out.end(), std::to_string(n)) == out.end()) out.push_back(std::to_string(n));
        return out;
    }
    if (f.type == "String") return {kTextValue};
    for (const ModelOption& o : f.options) out.push_back(o.name);
    return out;
}

// Collects the names of the PJL variables that the feature's commands can set, over all its
// options and not just the chosen one. Each name comes once, in order of first appearance; lines
// without a variable are skipped.
std::vector<std::string> VariablesOf(const ModelFeature& f)
{
    std::vector<std::string> out;
    auto add = [&](const std::string& text) {
        for (const std::string& line : CrlfLines(text)) {
            std::string v = ModelTextVariable(line);
            if (!v.empty() && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
        }
    };
    // Only the variable's name is read from the line, so any text may take the value's place, here
    // "x".
    if (f.hasOptionCommand) add(f.prefix + "x" + f.suffix);
    for (const ModelOption& o : f.options) add(f.prefix + o.command + f.suffix);
    return out;
}

// Goes into every branch whatever its condition, since a case can be given the settings that open
// it. The order of first appearance is kept, and names already in the list from an earlier call
// are not added again, so cases and table rows keep a fixed order.
void CollectReferences(const std::vector<TemplateItem>& items, std::vector<std::string>* out)
{
    for (const TemplateItem& it : items) {
        if (it.kind == TemplateItem::kGroup && std::find(out->begin(), out->end(), it.feature) == out->end())
            out->push_back(it.feature);
        for (const TemplateItem::Branch& b : it.branches) CollectReferences(b.items, out);
    }
}

// The command the model gives the option in landscape: the landscape option's, where a feature of
// the same setting describes it, else the option's own (the landscape control shares the
// portrait options).
const ModelOption* LandscapeOption(const ModelText& m, const ModelFeature& f, const std::string& option)
{
    for (const auto& pair : kLandscapeOptions) {
        if (option != pair.portrait) continue;
        // Two features belong to the same setting when their symbols lead to the same item. Item 0
        // means unknown and would match unrelated features, so it is ruled out in the loop.
        UINT16 item = ItemOf(f.name);
        for (const std::string& name : m.featureOrder) {
            const ModelFeature& other = m.features.at(name);
            if (other.type == "Identity" || !item || ItemOf(name) != item) continue;
            if (const ModelOption* o = other.Option(pair.landscape)) return o;
        }
    }
    // Null tells the caller to keep the lines the template expansion gave.
    return nullptr;
}

}  // namespace

// For example "VPD_IDC_EDIT_CHOICE_DUPLEX=True landscape".
std::string E2eCase::Name() const { return feature + "=" + value + (landscape ? " landscape" : " portrait"); }

std::string E2eSetArgument(const ModelText& m, const std::string& feature, const std::string& value)
{
    // An empty result means that --set cannot carry the setting, and E2eMakeCases turns it into a
    // reason. An on/off value is written as 1 or 0 after the key, an option by its name and a
    // number as it stands.
    const ModelFeature* f = m.Feature(feature);
    UINT16 item = ItemOf(feature);
    LPCWSTR key = item ? TblGetStaticItemName(item) : nullptr;
    if (!f || !key) return "";
    // Only the devmode's own settings (the item table's section 1) are --set's to write.
    const StaticItemRow* row = TblFindStaticItemById(item);
    if (!row || ITEM_SECTION(row->sizeType) != 1) return "";
    if (f->type == "String") return "";
    if (f->type == "Boolean") return Utf8(key) + "=" + (value == "True" ? "1" : "0");
    return Utf8(key) + "=" + value;
}

// Keeps the lines that set one of the variables, in their order and with repeats, so a line that
// appears twice can still be counted.
std::vector<std::string> E2eLinesOf(const std::vector<std::string>& lines, const std::vector<std::string>& variables)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (std::find(variables.begin(), variables.end(), ModelTextVariable(l)) != variables.end()) out.push_back(l);
    return out;
}

// Builds one case for each referenced feature, value and orientation and appends it to out.
// Settings are completed first, then both templates are expanded with them, then the roads are
// judged, and the rules come last because they override the rest. On false, why holds the reason
// and out may already hold some cases.
bool E2eMakeCases(const std::string& text, std::vector<E2eCase>* out, std::string* why)
{
    ModelText m;
    if (!ModelTextRead(text, &m, why)) return false;
    std::vector<std::string> refs;
    for (const char* group : {"JobStart", "PageStart"})
        if (m.templates.count(group)) CollectReferences(m.templates.at(group), &refs);
    // The variables of the default job's header: the command base an application starts from.
    // The interface changes a variable only when the base carries it ("changeable when its item
    // is recorded").
    std::set<std::string> baseVariables;
    {
        // Empty settings leave every feature at the model's own default.
        ModelSettings defaults;
        std::vector<ExpandedLine> lines;
        if (!ModelTextExpand(m, "JobStart", defaults, &lines, why)) return false;
        // A base line whose value the interface does not know leaves its variable unrecorded.
        for (const ExpandedLine& l : lines)
            if (PjlValueRefused(l.line).empty()) baseVariables.insert(ModelTextVariable(l.line));
        // The variables every base must carry (the interface refuses a base without them).
        for (const char* required : {"APLPAGESIZE", "APLPAGELAYOUT", "PAPER", "TRAY"}) baseVariables.insert(required);
    }
    for (const std::string& name : refs) {
        const ModelFeature* f = m.Feature(name);
        // The comma expression stores the message and then returns false.
        if (!f) return *why = "the template names " + name + ", which the model does not describe", false;
        std::vector<std::pair<std::string, bool>> path;
        // Only the job template is searched. A feature referenced by the page template alone
        // leaves the path empty, so its cases get no settings for conditions.
        PathTo(m.templates.at("JobStart"), name, &path);
        for (const std::string& value : Values(*f)) {
            for (bool landscape : {false, true}) {
                // The orientation feature is its own orientation, so each of its values makes one
                // case and not two: the landscape option only with landscape true, the others only
                // with false.
                if (name == kOrientation && landscape != (value == kLandscape)) continue;
                E2eCase c;
                c.feature = name;
                c.value = value;
                c.landscape = landscape;
                c.variables = VariablesOf(*f);
                // The units come first so that a condition on the path can still change one of
                // them.
                for (const char* const* u = kE2eInstalledUnits; *u; u++) c.settings[*u] = "True";
                for (const auto& n : kInstalledCounts) c.settings[n.feature] = n.value;
                for (const auto& step : path) {
                    std::set<std::string> named;
                    Names(m, step.first, &named);
                    // A condition that names the tested feature is left alone, because its outcome
                    // depends on the value under test.
                    if (named.count(name)) continue;
                    // The result is not needed: if the condition cannot be met, the expansion
                    // below works with the settings as they are, and the expected lines still
                    // agree with them.
                    Satisfy(m, step.first, step.second, &c.settings, &c.order);
                }
                // Set after the conditions so that the tested value has the last word over them.
                c.settings[name] = value;
                for (const auto& comp : kCompanions) {
                    auto it = c.settings.find(comp.feature);
                    // The companion is not forced when it is the tested setting itself, otherwise
                    // its "False" case would be turned into "True".
                    if (it != c.settings.end() && it->second == comp.value && name != comp.needs) {
                        c.settings[comp.needs] = comp.needsValue;
                        // Put in front so that it comes before the setting that needs it. The
                        // stapling case "True", with no conditions on its path, ends with the
                        // order sort, staple, orientation.
                        c.order.insert(c.order.begin(), comp.needs);
                    }
                }
                c.order.push_back(name);
                if (name != kOrientation) {
                    // Written after the conditions, so the orientation of the case holds even if
                    // one of them had asked for the other.
                    c.settings[kOrientation] = landscape ? kLandscape : kPortrait;
                    c.order.push_back(kOrientation);
                }
                std::vector<ExpandedLine> job, page;
                if (!ModelTextExpand(m, "JobStart", c.settings, &job, why) ||
                    !ModelTextExpand(m, "PageStart", c.settings, &page, why))
                    return *why = c.Name() + ": " + *why, false;
                // The complete header, with the lines of all features, is kept beside the filtered
                // lines in c.job.
                c.expanded = job;
                // In landscape the option a stored value names may be another of the same setting.
                const ModelOption* land = landscape ? LandscapeOption(m, *f, value) : nullptr;
                // The same filter serves both headers; comparing the pointer tells which list of
                // the case receives the lines.
                for (auto* lines : {&job, &page}) {
                    std::vector<std::string>& dest = lines == &job ? c.job : c.page;
                    bool replaced = false;
                    for (const ExpandedLine& l : *lines) {
                        // The landscape option's command takes the place of all the lines this
                        // feature gave. It is written once, where the first of them stood, and the
                        // others are dropped.
                        if (land && l.feature == name) {
                            if (!replaced) {
                                for (const std::string& one : CrlfLines(f->prefix + land->command + f->suffix))
                                    if (std::find(c.variables.begin(), c.variables.end(), ModelTextVariable(one)) !=
                                        c.variables.end())
                                        dest.push_back(one);
                                replaced = true;
                            }
                            continue;
                        }
                        // Lines are chosen by variable and not by feature, so a line from another
                        // feature that sets the same variable is expected too.
                        if (std::find(c.variables.begin(), c.variables.end(), ModelTextVariable(l.line)) !=
                            c.variables.end())
                            dest.push_back(l.line);
                    }
                }
                // What each road can take.
                if (E2eSetArgument(m, name, value).empty())
                    c.unreachable[kRoadSet] =
                        f->type == "String" ? "a text setting: --set takes a whole number or a choice's name"
                        : OutsideTheDevmode(name)
                            ? "kept outside the devmode (the item table's watermark section), which --set does not write"
                            : "no devmode setting carries the feature";
                // Every setting on the way must be possible by --set as well, since the job would
                // otherwise not reach the feature's line. This reason replaces one found before.
                for (const std::string& pre : c.order)
                    if (pre != name && E2eSetArgument(m, pre, c.settings[pre]).empty())
                        c.unreachable[kRoadSet] = "its condition needs " + pre + ", which no devmode setting carries";
                // The inner f is a name from the order and hides the feature pointer. A reason
                // already given is kept.
                for (const auto& st : kStoredOutsideTheJob)
                    for (const std::string& f : c.order)
                        if (f == st.feature && c.unreachable[kRoadSet].empty()) c.unreachable[kRoadSet] = st.reason;
                // The PJL road needs at least one variable, and each must be a job variable. The
                // tests that follow go from general to particular: lines exist, the tested option
                // gave one of them, the interface takes their values, and the base carries their
                // variables. The first reason found stays.
                bool pjl = !c.variables.empty();
                for (const std::string& v : c.variables)
                    if (!E2eIsPjlJobVariable(v)) pjl = false;
                if (!pjl)
                    c.unreachable[kRoadPjl] = c.variables.empty()
                                                  ? "the feature gives no PJL variable"
                                                  : "the PJL interface has no job variable " + c.variables.front();
                else if (c.job.empty()) c.unreachable[kRoadPjl] = "the template gives no line for it: nothing to set";
                else if (std::none_of(job.begin(), job.end(), [&](const ExpandedLine& l) { return l.feature == name; }))
                    c.unreachable[kRoadPjl] = "its own option gives no line (another feature's line stands for it)";
                else
                    for (const std::string& l : c.job)
                        if (c.unreachable[kRoadPjl].empty() && !PjlValueRefused(l).empty())
                            c.unreachable[kRoadPjl] = PjlValueRefused(l);
                        else if (!baseVariables.count(ModelTextVariable(l)) && c.unreachable[kRoadPjl].empty())
                            c.unreachable[kRoadPjl] = "the default job's header has no " + ModelTextVariable(l) +
                                                      " line, and the interface changes only the variables of its base";
                // A value the model's rules forbid under the case's settings has no lines to expect:
                // the case names the rule instead, and no road is given it.
                for (const std::string& f : c.order) {
                    // The whole order is checked, so a case also falls when a rule forbids one of
                    // its conditions, its companion or its orientation.
                    std::string reason, cannot;
                    if (!ModelTextRuleForbids(m, f, c.settings[f], c.settings, &reason, &cannot)) {
                        // False means that the rule could not be evaluated. The first such text is
                        // noted for the table, and the case goes on as allowed.
                        if (c.unfollowed.empty()) c.unfollowed = cannot;
                        continue;
                    }
                    // An empty reason after a successful reading means that the rules allow this
                    // setting.
                    if (reason.empty()) continue;
                    // The first rule that forbids settles the case: its expected lines are emptied
                    // and the reasons of all roads are overwritten. The unfiltered c.expanded
                    // keeps its lines.
                    c.forbidden = reason;
                    c.job.clear();
                    c.page.clear();
                    for (std::string& road : c.unreachable) road = "the model forbids the case";
                    break;
                }
                out->push_back(c);
            }
        }
    }
    return true;
}

// Depends on nothing but the cases and their order, so equal cases give equal text, which the
// comparison with the committed file needs. A change of wording here changes that file as well.
std::string E2eTable(const std::vector<E2eCase>& cases)
{
    std::string t =
        "# End to end: what each setting puts into the job header\n\n"
        "Generated by the end-to-end suite (`tests/e2e/`) from the text of `models/VX95D171.vpd` alone: for every\n"
        "feature the job and page templates reference, every value it offers, in both orientations, the lines of\n"
        "the feature's PJL variables that the job header (and, for the page template's features, the page header)\n"
        "must carry, and the roads that take the setting. `E2eTableTest.CommittedTableMatchesTheModel` checks that\n"
        "this file is what the suite writes; `E2E_WRITE_TABLE=1` makes the test write it.\n\n"
        "Roads: **set**, a job's own settings as `vplxprint --set` gives them (the devmode setting by its key name,\n"
        "a choice by its option name); **pjl**, the application library's PJL interface (`ExcUpdateCommand` on the\n"
        "job's command base). A road that cannot take a case says why. The suite's printer has every unit\n"
        "installed (duplex unit, finisher, hard disk); a setting the template reaches only under a condition is given\n"
        "with the settings that make the condition hold (listed under \"with\"). A case that the model's rules\n"
        "forbid (the feature's rule set disables the feature, or its option rules disable the value, under the\n"
        "case's settings) names the rule instead of lines, and no road is given it.\n\n"
        "Beside this table the suite drives the document sheet through its controls (the orientation radios,\n"
        "\"2-sided printing\", the pages-per-sheet choice, \"Collate\" and \"Staple\", in both orientations:\n"
        "`E2eRoadsTest.DocumentSheetControlsReachTheJobHeader`), checks the model's rules and the missing units on\n"
        "the job settings and the PJL interface (`E2eRoadsTest.RulesAndMissingUnitsHoldOnEveryRoad`), and the\n"
        "sheets' OK without a change (`SheetInvariantsTest`); a preset applied and a setting file imported on a\n"
        "second printer carry the sheet's \"2-sided printing\" in both orientations\n"
        "(`E2eRoadsTest.PresetAndImportedSettingsReachTheJobHeader`); a settings bundle exported from the sheet's\n"
        "\"2-sided printing\" and deployed on a new printer through the install-state INI \"VPLX.ini\" carries the\n"
        "orientation, 2-sided printing and its binding into that printer's default devmode in both orientations\n"
        "(`E2eBundleRoadTest`); the application interface's status set\n"
        "gives the orientation, 2-sided printing, four pages per sheet and stapling\n"
        "(`E2eRoadsTest.ApplicationStatusSetReachesTheJobHeader`); the administrator's locks of colour, duplex\n"
        "with its binding and the resolution hold on the printer's own job, the job settings and the PJL interface\n"
        "(`E2eRoadsTest.LocksHoldOnEveryRoad`); with 2-sided printing locked on, a choice the model answers by\n"
        "turning it off (transparencies, labels, A6) is refused on the job settings, vplxprint, the application\n"
        "interface's status set, the PJL interface and the document sheet, and a free choice keeps 2-sided printing\n"
        "(`LockRuleTest`).\n\n"
        "The guards hold on the other roads as well (`E2eGuardsTest`): the application interface's status set, the\n"
        "document sheet, a preset saved and then applied, a setting file exported and imported (one also changed by\n"
        "hand) and a settings bundle deployed on a new printer are each given colour and 1-sided printing on a\n"
        "printer locked to black and white and to 2-sided printing bound on the right; 2-sided printing on\n"
        "transparencies or A6 paper and stapling on A6 paper, which the model's rules forbid; 2-sided printing and\n"
        "stapling on a printer whose duplex unit or finisher is missing (printer data \"Duplex\" or \"Fin500\" 0, as\n"
        "the administrator leaves them or, on the status set and the sheet, as the printer's bidi answer writes them).\n"
        "A road either refuses with its own answer (the status set's last error 7, the sheet's greyed control, the\n"
        "import's refusal of a file that differs from the locked settings, which leaves the printer's settings as\n"
        "they were) or its job carries the locked lines and what the rule leaves, never the refused line. A setting\n"
        "file exported from a locked printer and a bundle made on one hold the locked settings, so the file imports\n"
        "into that printer again and a printer deployed from the bundle prints black and white and 2-sided. A bundle\n"
        "cannot bring a rule's conflict: it carries the settings as the rules of the sheet it was made from left\n"
        "them, paper and media with the duplex and staple choices.\n\n";
    // The rules whose conditions the reading cannot evaluate: their cases are listed as if allowed.
    std::set<std::string> unfollowed;
    // The set names each rule once, however many cases met it, and sorts them.
    for (const E2eCase& c : cases)
        if (!c.unfollowed.empty()) unfollowed.insert(c.unfollowed);
    if (!unfollowed.empty()) {
        t += "Rules whose conditions this reading cannot evaluate, so that their cases are listed as if the rules allowed\n"
             "them:\n\n";
        for (const std::string& u : unfollowed) t += "- " + u + "\n";
        t += "\n";
    }
    // Seven columns; each row built below must have as many cells.
    t += "| feature | value | orientation | with | job header lines | set | pjl |\n"
         "|---|---|---|---|---|---|---|\n";
    for (const E2eCase& c : cases) {
        std::string with;
        // The orientation has a column of its own and is left out here. Each name in the order was
        // given a value when the case was made, so at() finds it.
        for (const std::string& f : c.order)
            if (f != c.feature && f != "VPD_RADIOLIST_1") with += (with.empty() ? "" : ", ") + f + "=" + c.settings.at(f);
        std::string lines;
        // A table cell must stay on one text line, so several header lines are joined by an HTML
        // break.
        for (const std::string& l : c.job) lines += (lines.empty() ? "" : "<br>") + std::string("`") + l + "`";
        // Tested first because a forbidden case has no lines left and would otherwise read "none".
        if (!c.forbidden.empty()) lines = "forbidden: " + c.forbidden;
        else if (lines.empty()) lines = "none";
        // An empty reason means that the road takes the case, shown as "yes"; otherwise the cell
        // holds the reason itself.
        t += "| " + c.feature + " | " + c.value + " | " + (c.landscape ? "landscape" : "portrait") + " | " + with + " | " +
             lines + " | " + (c.unreachable[kRoadSet].empty() ? "yes" : c.unreachable[kRoadSet]) + " | " +
             (c.unreachable[kRoadPjl].empty() ? "yes" : c.unreachable[kRoadPjl]) + " |\n";
    }
    return t;
}
