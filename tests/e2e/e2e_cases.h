// The cases of the end-to-end suite, worked out from the model's text alone (model_text.h): for
// every feature the job and page templates reference, every value it offers, in both
// orientations, the settings a road is given and the header lines the template then gives for the
// feature's PJL variables. Also the table of features by roads that docs/end-to-end.md holds.
#pragma once
#include "model_text.h"
#include <string>
#include <vector>

// The roads of a setting, in the table's order.
enum E2eRoad { kRoadSet, kRoadPjl, kRoadCount };

struct E2eCase {
    std::string feature;  // the referenced feature
    std::string value;    // the option name, "True"/"False", the number or the text
    bool landscape = false;
    ModelSettings settings;               // what the case sets, the conditions of the reference included
    std::vector<std::string> order;       // the features of `settings` in the order a road sets them
    std::vector<std::string> variables;   // the PJL variables the feature can give
    std::vector<std::string> job, page;   // the expected lines of those variables, job and page header
    std::vector<ExpandedLine> expanded;   // every line of the job template for the case
    std::string unreachable[kRoadCount];  // why a road cannot take the case ("" = it can)
    std::string forbidden;                // the model's rule that forbids the case ("" = none does)
    std::string unfollowed;               // a rule of the case's settings the reading cannot evaluate
    std::string Name() const;             // "VPD_IDC_EDIT_CHOICE_DUPLEX=True landscape"
};

// The cases of the model; false with the reason when the model cannot be read.
bool E2eMakeCases(const std::string& modelText, std::vector<E2eCase>* out, std::string* why);

// What the road is given for one setting: "key=value" of a devmode setting (--set), or the PJL
// line (the PJL interface); "" when the road cannot take it.
std::string E2eSetArgument(const ModelText& m, const std::string& feature, const std::string& value);

// The lines of `lines` whose PJL variable is one of `variables`, in order.
std::vector<std::string> E2eLinesOf(const std::vector<std::string>& lines, const std::vector<std::string>& variables);

// TRUE for a PJL variable the application library's command interface takes as a job variable.
bool E2eIsPjlJobVariable(const std::string& variable);

// The table of docs/end-to-end.md written from the cases.
std::string E2eTable(const std::vector<E2eCase>& cases);

// The features of the installed options the suite's printer has (every unit installed).
extern const char* const kE2eInstalledUnits[];
