// A reading of a model description's own text, written for the end-to-end suite apart from the
// driver's parser: its features with their options and command strings, its numbered command
// strings, its named conditions, its option rules and the features' rule sets, and its header
// templates. What a job header must carry is worked
// out from this reading alone, so that a fault of the driver's reader cannot hide in both sides.
#pragma once
#include <map>
#include <string>
#include <vector>

struct ModelOption {
    std::string name;     // "IDB_E_DUP_L_P", "True", "False"
    std::string command;  // decoded bytes
};

struct ModelFeature {
    std::string name;        // "VPD_IDC_EDIT_CHOICE_DUPLEX"
    std::string type;        // "PickOne", "Boolean", "Numeric", "String", "FontTbl", "PickPage", "PickSlot", "Identity", ...
    std::string identityOf;  // for "Identity *OTHER": OTHER
    bool hasOptionCommand = false;
    std::string prefix, suffix;        // of "*OptionCommand: {"prefix" "suffix"}"
    std::string defaultValue;          // of "*DefaultNAME:"
    std::vector<ModelOption> options;  // in the order of the text
    std::vector<long> numeric;         // "*NumericValue: a "b c d e f g h i"": a, b, ..., i
    const ModelOption* Option(const std::string& option) const;
};

// One node of a header template.
struct TemplateItem {
    enum Kind { kString, kGroup, kFont, kCommand } kind = kString;
    int string = 0;       // kString: the command string's number
    std::string feature;  // kGroup: the feature
    // kCommand: the branches in order, each with its condition ("" for the Else).
    struct Branch {
        std::string condition;
        std::vector<TemplateItem> items;
    };
    std::vector<Branch> branches;
};

// One entry of an option rule list ("*Item n=NAME: {" with a line "{OPTION disable grey lock}"
// each): the option and the names of its three conditions ("NULL" for none).
struct ModelOptionRule {
    std::string option, disable, grey, lock;
};

// The rule set of a feature ("*Exclusive: { {FEATURE disable grey options alerts actions actions2
// lock} }"): the conditions that disable or grey the whole feature, the name of its option rule
// list and of its lock condition ("NULL" for none).
struct ModelRuleSet {
    std::string feature, disable, grey, options, lock;
};

struct ModelText {
    std::map<std::string, ModelFeature> features;
    std::vector<std::string> featureOrder;
    std::map<int, std::string> strings;                               // "*CommandString n:"
    std::map<std::string, std::string> judges;                        // condition name -> expression text
    std::map<std::string, std::vector<ModelOptionRule>> optionRules;  // "*Item" name -> its entries
    std::map<std::string, ModelRuleSet> ruleSets;                     // feature -> its rule set
    std::map<std::string, std::vector<TemplateItem>> templates;       // "JobStart", "PageStart", ...
    const ModelFeature* Feature(const std::string& name) const;
};

// Reads the description text; false with the line and the reason when a line cannot be read.
bool ModelTextRead(const std::string& text, ModelText* out, std::string* why);

// The decoding of a quoted command text: "%x" is x itself, "<0D0A>" the bytes of its hexadecimal digits.
std::string ModelTextDecode(const std::string& quoted);

// The value of each feature for one job: option names for lists, numbers for the rest.
typedef std::map<std::string, std::string> ModelSettings;

// Evaluates a named condition (or a condition text) on the settings, features missing from them
// taking their default; false with the reason when it holds what this reading cannot evaluate.
bool ModelTextCondition(const ModelText& m, const std::string& condition, const ModelSettings& s, bool* value,
                        std::string* why);

// Whether the model's rules forbid the feature's value under the settings (features missing from
// them taking their default): the feature's rule set disables the whole feature, or the option rule
// list it names disables that option. True with *forbidden the reason in the model's words, or ""
// when no rule forbids it; false with the reason when a condition of those rules holds what this
// reading cannot evaluate.
bool ModelTextRuleForbids(const ModelText& m, const std::string& feature, const std::string& value, const ModelSettings& s,
                          std::string* forbidden, std::string* why);

// One line a template gives, and the feature whose reference gave it ("" for a command string).
struct ExpandedLine {
    std::string feature;
    std::string line;  // without its CR LF
};

// Expands a template for the settings: every reference gives the command of the feature's current
// option between the feature's prefix and suffix (a number between them for numeric features, the
// text for string features), split into lines. False with the reason when a condition cannot be
// evaluated.
bool ModelTextExpand(const ModelText& m, const std::string& group, const ModelSettings& s, std::vector<ExpandedLine>* out,
                     std::string* why);

// The PJL variable of a line: "DUPLEX" of "@PJL SET DUPLEX = ON "; "" for any other line.
std::string ModelTextVariable(const std::string& line);
