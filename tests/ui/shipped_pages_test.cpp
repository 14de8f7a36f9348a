// Every property page and dialog of the page table made on the shipped model: each opens, and
// each of its check boxes that stands for a switch of the model shows the switch as the model's
// text sets it by default ("*DefaultVPD_...: True" or "False", a feature declared as "Identity"
// of another taking that one's default). EMF spooling is the one switch the settings set
// themselves: every merge ends with "Item 193 vdmExtOutputEMFSpool := 1", so its box is checked
// whatever the model's default.
#include "ui_fixture.h"
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/context/context_pages.h"
#include "settings/tables/name_tables.h"
#include "controls/ctl_type_ids.h"
#include "settings/items/items.h"
#include <vplxui.h>
#include "settings/tables/item_ids.h"

namespace {

class ShippedPagesTest : public UiHostTest {};

// The default of every Boolean feature of the model's text, by feature name (identities resolved).
std::map<std::string, bool> BooleanDefaults()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::map<std::string, std::string> identity;
    std::map<std::string, bool> value;
    std::map<std::string, bool> boolean;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string open = "*OpenUI *";
        if (line.compare(0, open.size(), open) == 0) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(open.size(), colon - open.size());
            std::string kind = line.substr(colon + 2);
            if (kind == "Boolean") boolean[name] = true;
            const std::string id = "Identity *";
            if (kind.compare(0, id.size(), id) == 0) identity[name] = kind.substr(id.size());
            continue;
        }
        const std::string def = "*Default";
        if (line.compare(0, def.size(), def) == 0) {
            size_t colon = line.find(": ");
            if (colon == std::string::npos) continue;
            std::string v = line.substr(colon + 2);
            if (v == "True" || v == "False") value[line.substr(def.size(), colon - def.size())] = v == "True";
        }
    }
    std::map<std::string, bool> out;
    for (const auto& b : boolean)
        if (value.count(b.first)) out[b.first] = value[b.first];
    for (const auto& i : identity)
        if (out.count(i.second)) out[i.first] = out[i.second];
    return out;
}

}  // namespace

TEST_F(ShippedPagesTest, EveryPageOpensWithTheModelsSwitches)
{
    const std::map<std::string, bool> defaults = BooleanDefaults();
    ASSERT_GT(defaults.size(), 20u);
    ASSERT_TRUE(ctx_->pages && ctx_->pages->rows);
    std::vector<UINT16> ids;
    for (INT16 p = 0; p < ctx_->pages->count; p++) ids.push_back(ctx_->pages->rows[p].pageId);
    std::string notOpened, wrong;
    int checked = 0;
    for (UINT16 id : ids) {
        PageRow* page = OpenPage(id);
        if (!page) {
            notOpened += " " + std::to_string(id);
            continue;
        }
        for (UINT16 c = 0; c < page->controlCount; c++) {
            const ControlRow& control = page->controls[c];
            if (control.controlType != CTL_TYPE_CHECK_BOX || !control.node) continue;
            const SymbolRow* symbol = CtxFindSymbolByCode(control.symbolId);
            if (!symbol || !symbol->name) continue;
            auto d = defaults.find(symbol->name);
            if (d == defaults.end()) continue;
            checked++;
            bool on = control.item && control.item->id == ITEM_vdmExtOutputEMFSpool ? true : d->second;
            UINT shown = IsDlgButtonChecked(page_, control.controlId);
            if (shown != (on ? (UINT)BST_CHECKED : (UINT)BST_UNCHECKED))
                wrong += std::to_string(id) + "/" + std::to_string(control.controlId) + " " + symbol->name + " shows " +
                         std::to_string(shown) + "\n";
        }
        DestroyWindow(page_);
        page_ = NULL;
    }
    EXPECT_EQ(notOpened, "") << "pages that could not be made";
    EXPECT_EQ(wrong, "") << "switches shown otherwise than the model's default";
    RecordProperty("switches", checked);
    EXPECT_GT(checked, 30);
}

// The Utility page's job notices: each box names its own setting ("1675
// VPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT:530", "1676 VPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR:531"),
// unchecked as the model's "False" defaults, and a click switches that notice alone.
TEST_F(ShippedPagesTest, UtilityPageNoticesSwitchTheirOwnSettings)
{
    ASSERT_TRUE(OpenPage(4023));
    auto stored = [&](UINT16 item) { return ItemGetStoredValueById(ctx_, item, NULL); };
    EXPECT_EQ(IsDlgButtonChecked(page_, 3000), (UINT)BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page_, 3001), (UINT)BST_UNCHECKED);
    ASSERT_TRUE(PlatUiClickItem(page_, 3000));
    EXPECT_EQ(stored(ITEM_vdmFunc2SelectJobComplete), 1);
    EXPECT_EQ(stored(ITEM_vdmFunc2SelectJobErr), 0);
    ASSERT_TRUE(PlatUiClickItem(page_, 3001));
    EXPECT_EQ(stored(ITEM_vdmFunc2SelectJobErr), 1);
    ASSERT_TRUE(PlatUiClickItem(page_, 3000));
    EXPECT_EQ(stored(ITEM_vdmFunc2SelectJobComplete), 0);
    EXPECT_EQ(stored(ITEM_vdmFunc2SelectJobErr), 1);
}

// "a control whose rule disables it is hidden": the model has no print balance, and its rule
// hides the Print Quality page's whole "Print Balance" group (frame 2208, picture 2209, the
// paper-type texts 2210 and 2211, the buttons 3169-3171 and the help line 2213), while every
// radio group of the document pages that stays shown shows exactly one choice.
TEST_F(ShippedPagesTest, ShownRadioGroupsShowOneChoiceAndThePrintBalanceGroupIsHidden)
{
    std::string wrong;
    for (UINT16 id : {1001, 1002, 1003, 1004, 1005, 1006}) {
        PageRow* page = OpenPage(id, true);
        ASSERT_TRUE(page) << id;
        // The host window is hidden: a control is shown when its own style says so.
        auto visible = [](HWND w) { return w && (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0; };
        std::map<UINT16, int> checked, shown;
        for (UINT16 c = 0; c < page->controlCount; c++) {
            const ControlRow& control = page->controls[c];
            HWND window = GetDlgItem(page_, control.controlId);
            if (id == 1006) {
                bool balance = false;
                for (UINT16 b : {2208, 2209, 2210, 2211, 3169, 3170, 3171, 2213})
                    balance = balance || b == control.controlId;
                if (balance && visible(window))
                    wrong += "1006/" + std::to_string(control.controlId) + " of the Print Balance group is shown\n";
            }
            if (control.controlType != CTL_TYPE_RADIO || !visible(window)) continue;
            shown[control.symbolId]++;
            if (IsDlgButtonChecked(page_, control.controlId) == BST_CHECKED) checked[control.symbolId]++;
        }
        for (const auto& group : shown)
            if (checked[group.first] != 1)
                wrong += std::to_string(id) + ": radio group of symbol " + std::to_string(group.first) + " shows " +
                         std::to_string(checked[group.first]) + " choices\n";
        DestroyWindow(page_);
        page_ = NULL;
        if (id == 1006) { EXPECT_EQ(shown.size(), 2u) << "the print mode and the quality and speed groups are shown"; }
    }
    EXPECT_EQ(wrong, "");
}
