// A printer keeps the language it was installed in when its driver's help file changes: the
// default favourites are made once, when the printer is initialised, from the default bundle's
// section of the language of the help file of that time (the container's "us" + member sections:
// "setname=Default settings", "Draft two-up", "Duplex booklet"), and their names are written into
// the user settings file's list; the help file's name is published as the printer data
// "HelpFileName" at that initialisation too, and that value, not the driver's file of the day,
// gives every later context its language code. So a driver installed again with a German help
// file (VX95H1gm.chm) leaves a printer installed with "us" with its English favourites, in the
// list of settings, on the sheet and in the spooler's default devmode, and no German name appears;
// a printer added after the change is German.
#include "tool_root.h"
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class HelpChangeToolTest : public ToolRootTest {
protected:
    HelpChangeToolTest() : ToolRootTest("help-change") {}
};

const char kEnglishFavourites[] =
    ": *IDS_PRESET_KEY1/\"Default settings\" IDS_PRESET_KEY2/\"Draft two-up\" IDS_PRESET_KEY3/\"Duplex booklet\"\n";
const char* const kGermanNames[] = {"Standardeinstellungen", "Entwurf zwei auf eins", "Beidseitiges Heft"};

}  // namespace

TEST_F(HelpChangeToolTest, AnEnglishPrinterKeepsItsEnglishFavouritesWhenItsHelpFileBecomesGerman)
{
    ToolRun r = Run("vplxprint", "--list");
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_TRUE(Has(r.out, kEnglishFavourites)) << r.out;

    // The driver installed again from the model's files with the German help file.
    fs::copy(VPLX_SOURCE_DIR "/models", dir_ / "m");
    fs::rename(dir_ / "m/VX95H1us.chm", dir_ / "m/VX95H1gm.chm");
    r = Run("vplxctl", "driver install --from m --help-file VX95H1gm.chm --force");
    ASSERT_EQ(r.rc, 0) << r.err;
    r = Run("vplxctl", "driver list");
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_TRUE(Has(r.out, "help file     C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95H1gm.chm")) << r.out;

    // The spooler asks for the default devmode; the printer data still names the help file the
    // printer was initialised with.
    r = Run("vplxctl", "devmode default --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    r = Run("vplxctl", "data get 'VPLX Sample' HelpFileName");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "VX95H1us.chm")) << r.out;

    // Every place a user meets the favourites: the list of settings and the Basic page's
    // favourite choice, with the first favourite in use.
    ToolRun list = Run("vplxprint", "--list");
    ASSERT_EQ(list.rc, 0) << list.err;
    EXPECT_TRUE(Has(list.out, kEnglishFavourites)) << list.out;
    ToolRun page = PlayPage("1002", "show 2036; cancel");
    ASSERT_EQ(page.rc, 0) << page.err;
    EXPECT_TRUE(Has(page.out, "shown: page 1002 control 2036 \"Default settings\"\n")) << page.out;
    for (const char* german : kGermanNames) EXPECT_FALSE(Has(list.out + page.out, german)) << german;

    // A printer initialised after the change is one of the new help file's language: its
    // favourites are the container's "gm" sections' ("setname=Standardeinstellungen" ...).
    r = Run("vplxctl", "printer add 'VPLX Zwei' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(r.rc, 0) << r.err;
    r = Run("vplxprint", "--printer 'VPLX Zwei' --list");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, ": *IDS_PRESET_KEY1/Standardeinstellungen IDS_PRESET_KEY2/\"Entwurf zwei auf eins\" "
                           "IDS_PRESET_KEY3/\"Beidseitiges Heft\"\n"))
        << r.out;
    // And the first printer is still English afterwards.
    r = Run("vplxprint", "--list");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, kEnglishFavourites)) << r.out;
}
