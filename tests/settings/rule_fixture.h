// Fixture of the rule tests: a context bound to the default model's rules. The model file is
// parsed and its rule references are linked in place into the addresses the evaluator reads
// (the shape of a built image: rule sets on the nodes, the rule-set list in the header).
#pragma once
#include "settings_fixture.h"
#include <string>
#include "rules/rule_eval.h"
#include "description/desc_reader.h"
#include "settings/tables/name_tables.h"
#include "name_ids.h"

// Parses a description text and links its rules; NULL when the parse fails.
DescParseState* ParseAndLinkRules(const std::string& text);
std::string ReadModelFile();

class RuleModelTest : public SettingsTest {
public:
    void SetUp() override;
    void TearDown() override;
    // Item id, symbol id and option value of the driver's names (the test fails for unknown ones).
    static UINT16 ItemOf(const char* name) { return TestItemOf(name); }
    static UINT16 SymbolOf(const char* name) { return TestSymbolOf(name); }
    static UINT16 OptionOf(const char* name) { return TestOptionOf(name); }
    // Sets a feature to an option value through its value map and checks that it reads back.
    void Set(const char* feature, UINT32 option);
    void SetNamed(const char* feature, const char* optionName) { Set(feature, (UINT32)OptionOf(optionName)); }
    UINT32 Get(const char* feature);
    // The node of a feature and its rule set.
    FeatureNode* Node(const char* feature);
    // The program of a named Judge of the model.
    const ConditionOp* Judge(const char* name);

    static DescParseState* model_;
    DriverContext* ctx_ = nullptr;
};

// Property pages the fixture installs: VPD_IDD_PRESET 201, VPD_IDD_EDIT 202,
// VPD_IDD_FINISH 203; every control of a page has the dialog id symbol id + 30000.
// The pages under their ids of the page rows (the description's rule lines resolve page and
// control names through the rows in every library).
enum { kPagePreset = 1001, kPageEdit = 1003, kPageFinish = 1004 };
