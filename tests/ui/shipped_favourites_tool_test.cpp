// The favourite in use as the document sheet shows it on the shipped model's printer, played with
// vplxprops sheet as a user meets it: the name beside the Favourites page's list and, on the four
// pages that follow it (Basic, Layout, Finishing, Others), the favourite choice and its name field.
// A new printer shows the driver's default preset, whose settings it has; a favourite the user
// chooses is shown on every page and brings its settings; a changed setting leaves none shown.
#include "tool_root.h"
#include <sstream>
#include <string>
#include <vector>

namespace {

// "2001 preset icon list (vdmPresetNo)" of page 1001, whose favourite's name stands in 2408; "preset
// choice 2036 / 2078 / 2095 / 2109 (vdmPresetNo); name edit 2388 / 2389 / 2390 / 2391
// (wdmPresetName)" of pages 1002-1005, the sheet's tabs 0-4.
const struct {
    int tab, page, control;
} kFavouriteControls[] = {{0, 1001, 2408}, {1, 1002, 2036}, {1, 1002, 2388}, {2, 1003, 2078}, {2, 1003, 2389},
                          {3, 1004, 2095}, {3, 1004, 2390}, {4, 1005, 2109}, {4, 1005, 2391}};

class ShippedFavouritesToolTest : public ToolRootTest {
protected:
    ShippedFavouritesToolTest() : ToolRootTest("shipped-favourites") {}
    // The document sheet played by the steps before, then every favourite control shown page by
    // page, then the closing steps; options such as --preferences go on the command line.
    ToolRun Sheet(const std::string& before, const std::string& close, const std::string& options = "")
    {
        std::string script = before;
        for (const auto& c : kFavouriteControls)
            script += "tab " + std::to_string(c.tab) + "\nshow " + std::to_string(c.control) + "\n";
        ToolWrite(dir_ / "favourites.txt", script + close + "\n");
        return Run("vplxprops", "sheet --printer 'VPLX Sample' --doc " + options + " --script favourites.txt");
    }
    // What the sheet's favourite controls showed, one line each, in the order shown.
    static std::vector<std::string> Shown(const std::string& out)
    {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("shown: ", 0) == 0) lines.push_back(line);
        return lines;
    }
    // The lines of every favourite control showing name.
    static std::vector<std::string> Showing(const std::string& name)
    {
        std::vector<std::string> lines;
        for (const auto& c : kFavouriteControls)
            lines.push_back("shown: page " + std::to_string(c.page) + " control " + std::to_string(c.control) + " \"" +
                            name + "\"");
        return lines;
    }
};

// "Entry 0 is the driver's default preset"; the model's icon list defaults to its first key
// ("*DefaultVPD_IDC_PRESET_ICONLIST: IDS_PRESET_KEY1", option 119, entry 0), and each choice
// selects "position vdmPresetNo - 119": a new printer shows entry 0, the bundle's first preset
// "Default settings". Its settings are the printer's: the Default button, which "applies preset 0,
// sets vdmPresetNo = 119", changes none of them.
TEST_F(ShippedFavouritesToolTest, NewPrinterShowsItsDefaultPresetWhoseSettingsItHas)
{
    ToolRun r = Sheet("", "cancel");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Shown(r.out), Showing("Default settings")) << r.out;

    r = Sheet("click 2034\n", "ok");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Shown(r.out), Showing("Default settings")) << r.out;
    EXPECT_TRUE(Has(r.out, "result IDOK\ndevmode: 0 settings changed\n")) << r.out;
}

// A choice's "WM_COMMAND from the control: ... apply preset s, set the control's item to d, ...
// re-initialise the preset controls": the favourite chosen on the Basic page is the one every page
// shows, its settings come with it (the bundle's "Draft two-up" is N-up, "Duplex booklet" 2-sided),
// and kept as the printing preferences it is what the next sheet shows. The Default button then
// takes the printer back to its default preset.
TEST_F(ShippedFavouritesToolTest, ChosenFavouriteIsShownOnEveryPageWithItsSettings)
{
    const struct {
        const char* name;
        const char* number;   // vdmPresetNo, the entry's index
        const char* setting;  // what the favourite holds over the defaults
    } favourites[] = {
        {"Draft two-up", "  vdmPresetNo: 0 -> 1\n", "  vdmFuncSelectNup: 0 -> 1\n"},
        {"Duplex booklet", "  vdmPresetNo: 0 -> 2\n", "  vdmFuncSelectDuplex: 0 -> 1\n"},
    };
    for (const auto& f : favourites) {
        SCOPED_TRACE(f.name);
        ToolRun r = Sheet(std::string("tab 1\nselect 2036 ") + f.name + "\n", "ok", "--preferences");
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(Shown(r.out), Showing(f.name)) << r.out;
        EXPECT_TRUE(Has(r.out, f.number) && Has(r.out, f.setting)) << r.out;

        r = Sheet("", "cancel");
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(Shown(r.out), Showing(f.name)) << r.out;

        r = Sheet("click 2034\n", "ok", "--preferences");
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(Shown(r.out), Showing("Default settings")) << r.out;
    }
    // A favourite applied outside the sheet ("apply makes entry N the printer's default settings")
    // is the one the sheet shows.
    ToolRun apply = Run("vplxstore", "preset apply --printer 'VPLX Sample' --index 2");
    ASSERT_EQ(apply.rc, 0) << apply.err;
    ToolRun r = Sheet("", "cancel");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Shown(r.out), Showing("Duplex booklet")) << r.out;
}

// "Changing any setting while a preset is selected switches the preset selection to 118 on the
// next refresh", "PresetSelectIndex (-1) clears the preset name": the settings are no favourite's,
// so no page shows one (a choice selects nothing for option 118, "select position vdmPresetNo -
// 119 when that is not negative").
TEST_F(ShippedFavouritesToolTest, ChangedSettingShowsNoFavourite)
{
    ToolRun r = Sheet("tab 2\nclick 2082\n", "ok");  // Layout: "Print several pages per sheet"
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Shown(r.out), Showing("")) << r.out;
    EXPECT_TRUE(Has(r.out, "  vdmFuncSelectNup: 0 -> 1\n")) << r.out;
}

}  // namespace
