// Every setting control of every page and dialog on the shipped model answers from the model:
// a control whose symbol names a setting (check boxes, radio buttons, lists, combo boxes, edits)
// finds the description node of its symbol, unless the list of controls without a node names it
// with its reason (the feature modules' own settings, and functions this model does not have).
#include "settings/context/context.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/context/context_pages.h"
#include "settings/tables/name_tables.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace {

// The control types that show and set a setting: check box, radio button, list, combo box,
// edit, numeric edit.
const std::set<UINT16> kSettingTypes = {22, 41, 47, 48, 61, 63};

// The controls of a setting that the shipped model gives no node, each page's with its reason
// (fixtures/controls_without_node.txt): "PAGE/CONTROL SYMBOL" lines.
std::set<std::string> ControlsWithoutNode()
{
    std::ifstream in(std::string(VPLX_FIXTURE_DIR) + "/controls_without_node.txt");
    std::set<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.insert(line);
    return out;
}

}  // namespace

TEST_F(UiContextTest, EverySettingControlAnswersFromTheModel)
{
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows);
    const std::set<std::string> allowed = ControlsWithoutNode();
    ASSERT_FALSE(allowed.empty()) << "the list of controls without a node is missing";
    int checked = 0;
    std::string missing;
    for (INT16 p = 0; p < ctx_->pages->count; p++) {
        const PageRow& page = ctx_->pages->rows[p];
        for (UINT16 c = 0; c < page.controlCount; c++) {
            const ControlRow& control = page.controls[c];
            if (!kSettingTypes.count(control.controlType)) continue;
            const SymbolRow* symbol = CtxFindSymbolByCode(control.symbolId);
            if (!symbol || !symbol->itemId) continue;  // no setting to answer for
            checked++;
            bool hasNode = DescFindNodeByNameIndex(control.symbolId, ctx_) != nullptr;
            std::string line = std::to_string(page.pageId) + "/" + std::to_string(control.controlId) + " " +
                               (symbol->name ? symbol->name : "?");
            bool excused = allowed.count(line) != 0;
            if (!hasNode && !excused) missing += line + "\n";
            if (hasNode && excused)
                ADD_FAILURE() << page.pageId << "/" << control.controlId << " has a node now: take it off the list";
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(missing, "") << "controls of a setting without a node of the model";
}
