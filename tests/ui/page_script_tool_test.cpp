// vplxprops page --script on a demo root: a page played as a user plays it reports the items
// that changed and the module events seen, writes its picture, and bad scripts are refused
// with their reason.
#include "tool_root.h"
#include <gtest/gtest.h>

namespace {

class PageScriptToolTest : public ToolRootTest {
protected:
    PageScriptToolTest() : ToolRootTest("page-script-tool-test") {}
};

// The arrow keys step the copies edit: up, up, down, up leave it two higher, with one
// step event per key.
TEST_F(PageScriptToolTest, ScriptedPageReportsItsChanges)
{
    ToolRun r = PlayPage("1001", "click 2022; key up; key up; key down; key up; ok", "--png preset.png");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "item 12 dmCopies: 1 -> 3")) << r.out;
    EXPECT_TRUE(Has(r.out, " 55x4")) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "preset.png"));
    r = PlayPage("1001", "wait 1500; cancel");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "items: none changed")) << r.out;
}

// The sample on the Basic page: the stamp check box lives on the layout page, which the
// run shows as the sheet's tab would; typing into the colour drop-down list searches its
// entries as the keyboard does and, with no entry beginning with the keys, leaves the choice.
TEST_F(PageScriptToolTest, StepsOnOtherPagesOfTheSheetShowThosePages)
{
    ToolRun r = PlayPage("1002", "select 2017 A3; check 2088; type 2050 12; ok", "--png basic.png");
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* line : {"page 1003 shown for control 2088\n", "page 1002 shown for control 2050\n",
                             "control 2050: no entry begins with \"12\", the choice stays \"Colour\"\n",
                             "item 8 dmPaperSize: 9 -> 8\n", "item 60 vdmFuncSelectWaterMark: 0 -> 1\n"})
        EXPECT_TRUE(Has(r.out, line)) << line << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "basic.png"));
    // Keys that begin an entry choose it; cancel leaves every page as it was.
    r = PlayPage("1002", "type 2017 a3; ok");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "item 8 dmPaperSize: 9 -> 8\n")) << r.out;
    r = PlayPage("1002", "check 2088; cancel");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "page 1003 shown")) << r.out;
}

// "show ID" prints what the control shows the user: a drop-down list its chosen entry, an edit its
// text. The favourite in use on the demo's new printer is the model's default preset; a paper
// chosen is no favourite's ("Changing any setting while a preset is selected switches the preset
// selection to 118 on the next refresh"), so the favourite choice then shows none.
TEST_F(PageScriptToolTest, ShowPrintsWhatAControlShows)
{
    ToolRun r = PlayPage("1002", "show 2036; show 2388; select 2017 A3; show 2017; show 2036; cancel");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "shown: page 1002 control 2036 \"Default settings\"\n"
                           "shown: page 1002 control 2388 \"Default settings\"\n"
                           "shown: page 1002 control 2017 \"A3\"\n"
                           "shown: page 1002 control 2036 \"\"\n"))
        << r.out;
    r = PlayPage("1002", "show 9999; cancel");
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(Has(r.err, "no page of the sheet has control 9999")) << r.err;
}

// The Print Quality page lists the user's saved quality settings: the demo installs one, and
// using a saved setting applies it (its name arrives) and keeps it the chosen one.
TEST_F(PageScriptToolTest, SavedQualitySettingIsOfferedAndApplied)
{
    ToolRun r = PlayPage("1006", "check 2133; ok");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "item 176 vdmUseUserMacro: 0 -> 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "item 927 wdmUserSetName: \"\" -> \"Fine text\"\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "vdmUserPrintMacro")) << r.out;
}

TEST_F(PageScriptToolTest, BadScriptsAreRefusedWithTheirReason)
{
    struct Case {
        const char* script;
        int rc;
        const char* says;
    } cases[] = {
        {"frob 2022", 1, "unknown step"},
        {"click 9999", 1, "no page of the sheet has control 9999"},
        {"click abc", 1, "control id from 1 to 65535"},
        {"select 2017 NoSuchPaper", 1, "no entry \"NoSuchPaper\""},
        {"answer maybe", 1, "answer needs"},
        {"wait soon", 1, "wait needs milliseconds"},
        {"key sideways", 1, "key needs"},
        {"ok now", 1, "ok takes nothing after it"},
    };
    for (const Case& c : cases) {
        ToolRun r = PlayPage("1001", c.script);
        EXPECT_EQ(r.rc, c.rc) << c.script << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.script << ": " << r.err;
    }
    ToolRun r = Run("vplxprops", "page --printer 'VPLX Sample' --script 'ok'");
    EXPECT_EQ(r.rc, 2) << r.err;
    r = PlayPage("1001", "ok", "--loud");
    EXPECT_EQ(r.rc, 2) << r.err;
    EXPECT_TRUE(Has(r.err, "unknown option")) << r.err;
}

}  // namespace
