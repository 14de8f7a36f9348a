// Every control of every page and dialog shows its setting in the control kind the model's
// feature for it needs: a check box or a choice of two for an on/off feature, a list of some kind
// (radios, lists, combo boxes; a check box for two options) for a feature of options, a number's
// control (numeric edit, spin, scroll bar, slider) for a numeric feature and a text edit for a text
// feature; static texts and pictures show any, push buttons show none. Read from the page table's text (ui64/pages/page_rows.txt: "SYMBOL ID TYPE
// ...", "its item is the symbol's item") and the model's text, each by this suite's own reading.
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
const std::set<int> kShowsAnything = {1, 2, 3, 4, 5, 6, 21, 24, 44, 45, 46, 64, 65, 83, 101, 102, 104};
const std::set<int> kChoice = {41, 42, 43, 47, 48, 49, 50, 84, 85, 105};
const std::set<int> kOnOff = {22, 41, 42, 43, 47, 48, 49, 50, 84, 85, 105};
const std::set<int> kChoiceOfTwo = {22, 41, 42, 43, 47, 48, 49, 50, 84, 85, 105};
const std::set<int> kNumber = {23, 63, 81, 82, 84, 85};
const std::set<int> kText = {61, 62};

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
