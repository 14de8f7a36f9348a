// Every control of every page and dialog shows its setting in the control kind the model's
// feature for it needs: a check box or a choice of two for an on/off feature, a list of some kind
// (radios, lists, combo boxes; a check box for two options) for a feature of options, a number's
// control (numeric edit, spin, scroll bar, slider) for a numeric feature and a text edit for a text
// feature; static texts and pictures show any, push buttons show none. Read from the page table's text (ui64/pages/page_rows.txt: "SYMBOL ID TYPE
// ...", "its item is the symbol's item") and the model's text, each by this suite's own reading.
#include "controls/ctl_type_ids.h"
#include "model_text.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Control types by what they show (the page table's numbers).
const std::set<int> kShowsAnything = {CTL_TYPE_STATIC_TEXT,
                                      CTL_TYPE_PICTURE,
                                      CTL_TYPE_ICON,
                                      CTL_TYPE_GROUP_BOX,
                                      CTL_TYPE_STATIC_TEXT_5,
                                      CTL_TYPE_STATIC_TEXT_6,
                                      CTL_TYPE_BUTTON,
                                      CTL_TYPE_LABEL_BUTTON,
                                      CTL_TYPE_STATIC_TEXT_44,
                                      CTL_TYPE_STATIC_TEXT_45,
                                      CTL_TYPE_STATIC_TEXT_46,
                                      CTL_TYPE_STATIC_TEXT_64,
                                      CTL_TYPE_STATIC_TEXT_65,
                                      CTL_TYPE_STATIC_TEXT_83,
                                      CTL_TYPE_STATIC_TEXT_101,
                                      CTL_TYPE_STATIC_TEXT_102,
                                      CTL_TYPE_TAB};
const std::set<int> kChoice = {CTL_TYPE_RADIO,       CTL_TYPE_LIST_BOX,   CTL_TYPE_COMBO,       CTL_TYPE_PICTURE_LIST,
                               CTL_TYPE_DRAWN_COMBO, CTL_TYPE_CHECK_LIST, CTL_TYPE_PRESET_LIST, CTL_TYPE_SLIDER,
                               CTL_TYPE_TRACKBAR,    CTL_TYPE_TREE};
// An on/off feature: a check box, or a choice of its two values.
const std::set<int> kOnOff = [] {
    std::set<int> s = kChoice;
    s.insert(CTL_TYPE_CHECK_BOX);
    return s;
}();
const std::set<int> kChoiceOfTwo = kOnOff;
const std::set<int> kNumber = {CTL_TYPE_SPIN,       CTL_TYPE_NUM_EDIT, CTL_TYPE_SPIN_81,
                               CTL_TYPE_SCROLL_BAR, CTL_TYPE_SLIDER,   CTL_TYPE_TRACKBAR};
const std::set<int> kText = {CTL_TYPE_EDIT, CTL_TYPE_EDIT_62};

const std::set<int>* KindsFor(const ModelFeature& f)
{
    const std::string& type = f.type;
    if (type == "Boolean") return &kOnOff;
    if (type == "PickOne" && f.options.size() == 2) return &kChoiceOfTwo;
    if (type == "Numeric") return &kNumber;
    if (type == "String") return &kText;
    if (type == "PickOne" || type == "PickMany" || type == "PickPage" || type == "PickSlot" || type == "FontTbl")
        return &kChoice;
    return nullptr;
}

}  // namespace

TEST(ControlKindTest, EveryControlOfTheModelShowsItsFeatureInTheKindItsTypeNeeds)
{
    ModelText m;
    std::string why;
    ASSERT_TRUE(ModelTextRead(ReadText(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd"), &m, &why)) << why;
    std::istringstream rows(ReadText(std::string(VPLX_SOURCE_DIR) + "/ui64/pages/page_rows.txt"));
    std::string line, page;
    int checked = 0;
    std::vector<std::string> wrong;
    while (std::getline(rows, line)) {
        if (line.rfind("page ", 0) == 0) {
            page = line.substr(5, line.find(' ', 5) - 5);
            continue;
        }
        if (line.rfind("  ", 0) != 0 || page.empty()) continue;
        std::istringstream words(line);
        std::string symbol;
        int id = 0, type = 0;
        if (!(words >> symbol >> id >> type)) continue;
        const ModelFeature* f = m.Feature(symbol);
        for (int hops = 0; f && f->type == "Identity" && hops < 8; hops++) f = m.Feature(f->identityOf);
        if (!f || kShowsAnything.count(type)) continue;
        const std::set<int>* kinds = KindsFor(*f);
        if (!kinds) continue;
        checked++;
        if (!kinds->count(type))
            wrong.push_back("page " + page + ": " + symbol + " (control " + std::to_string(id) + ") is of type " +
                            std::to_string(type) + " for a " + f->type + " feature");
    }
    EXPECT_GT(checked, 100);
    std::string all;
    for (const std::string& w : wrong) all += "  " + w + "\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " controls of the wrong kind:\n" << all;
}
