// A stored custom size on the shipped model from the dialog to the printer: the size the user
// chose and changed in the Custom Paper Sizes dialog is kept in his list and, chosen as the job's
// paper, is the size of the printed page.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

class ShippedFreeSizesToolTest : public ToolRootTest {
protected:
    ShippedFreeSizesToolTest() : ToolRootTest("shipped-free-sizes") {}

    // The demo printer anew, as installed (the demo prints in inches).
    void FreshPrinter()
    {
        std::filesystem::remove_all(dir_ / "r");
        ASSERT_EQ(Run("vplxctl", "--root ./r demo").rc, 0);
    }

    // The printing preferences played with the script, which opens the custom size dialog and
    // ends with OK: the sheet's output ("" when it failed).
    std::string PlayCustomSizeDialog(const char* script)
    {
        ToolRun sheet = PlaySheet("--doc --preferences", script);
        EXPECT_EQ(sheet.rc, 0) << sheet.err << sheet.out;
        EXPECT_TRUE(Has(sheet.out, "dialog: page 1041 \"Custom Paper Size\"")) << sheet.out;
        EXPECT_TRUE(Has(sheet.out, "preferences: stored as the printer's default devmode")) << sheet.out;
        return sheet.rc == 0 ? sheet.out : "";
    }

    // A job printed on the demo printer with the options, as its stream shows it ("" when a tool
    // failed).
    std::string PrintedStream(const std::string& options)
    {
        ToolRun p = Run("vplxprint", "--printer 'VPLX Sample' " + options);
        EXPECT_EQ(p.rc, 0) << p.err;
        std::string job = ToolJobFile(p.out);
        EXPECT_FALSE(job.empty()) << p.out;
        if (p.rc != 0 || job.empty()) return "";
        ToolRun s = Run("vplxstream", "'" + job + "'");
        EXPECT_EQ(s.rc, 0) << s.err;
        return s.rc == 0 ? s.out : "";
    }
};

}  // namespace

// "User Size 4" (slot 3, paper 387) given a width of 8.00 in on the dialog, taken with OK: the
// list keeps 9600 x 14031 (1/1200 inch; the length stays A4's), and a job on paper 387 prints a
// page of that size: at 600 dpi 4800 x 7015 dots, less the model's 99-dot margin on each side of
// its custom paper ("99 99 ..."), 4602 x 6817.
TEST_F(ShippedFreeSizesToolTest, ChangedSizeIsKeptAndPrintedAsTheJobsPaper)
{
    ToolRun r = PlayPage("1017", "type 2364 User Size 4; type 2224 8.00; ok");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "item 916 wdmFreeSizeWidth: 9921 -> 9600")) << r.out;

    ToolRun list = Run("vplxstore", "size list --printer 'VPLX Sample'");
    ASSERT_EQ(list.rc, 0) << list.err;
    EXPECT_TRUE(Has(list.out, " 3  paper 387  \"User Size 4\"          9600 x 14031  tray 4 orientation 1")) << list.out;
    EXPECT_TRUE(Has(list.out, " 2  paper 386  \"User Size 3\"          9921 x 14031  tray 4 orientation 1")) << list.out;

    std::string stream = PrintedStream("--set dmPaperSize=387 --name custom");
    EXPECT_TRUE(Has(stream, "@PJL SET APLPAGESIZE = CUSTOM")) << stream;
    EXPECT_TRUE(Has(stream, "page-start 4602x6817 dots 600x600 dpi")) << stream;
}

// The document's own custom paper from the printing preferences to the printer: "Custom Size"
// chosen on the Basic page opens the custom paper size dialog; the width typed there and taken
// with OK, and the preferences with OK, are the job's paper: the model's custom paper
// ("*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"CUSTOM\"") of that width, less the
// model's 99-dot margins on each side ("4.2 mm margins") at the job's 600 dpi. 8.00 in are 4800
// dots (a page 4602 dots wide); the length the dialog shows in inches, 11.70 in (A4's 14031
// dots "rounded up" to a display step), is the paper's: 7020 dots, a page 6822 long. Switched
// to millimetres in the dialog's units, 127.0 mm (5 in) are 3000 dots (2802) and the length, the
// description's own A4 value ("when L equals the description's value it stays"), is 297.0 mm:
// 7015 dots (6817), as a stored A4 size prints.
TEST_F(ShippedFreeSizesToolTest, CustomPaperTypedInItsDialogIsTheJobsPaper)
{
    const struct {
        const char* unit;
        const char* script;
        const char* width;  // vdmPaperFreeSizeWidth as the devmode's changes show it
        const char* page;
    } cases[] = {
        {"inches", "tab 1\ntype 2017 Custom Size\ntype 2689 8.00\nok\nok\n", "vdmPaperFreeSizeWidth: 9921 -> 9600",
         "page-start 4602x6822 dots 600x600 dpi"},
        // The dialog's Units... (2740) switched to millimetres (2182) before the width is typed.
        {"millimetres", "tab 1\ntype 2017 Custom Size\nclick 2740\nclick 2182\nok\ntype 2689 127.0\nok\nok\n",
         "vdmPaperFreeSizeWidth: 9921 -> 6000", "page-start 2802x6817 dots 600x600 dpi"},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.unit);
        // Each case on a printer of its own.
        if (i) ASSERT_NO_FATAL_FAILURE(FreshPrinter());
        std::string sheet = PlayCustomSizeDialog(c.script);
        EXPECT_TRUE(Has(sheet, c.width)) << sheet;

        std::string stream = PrintedStream("--name custom");
        EXPECT_TRUE(Has(stream, "@PJL SET APLPAGESIZE = CUSTOM")) << stream;
        EXPECT_TRUE(Has(stream, c.page)) << stream;
    }
}

// The custom output size from the printing preferences to the printer: "Custom Size" chosen as the
// output size on the Basic page opens the custom size dialog on the output size; the size typed
// there and taken with OK, and the preferences with OK, are what the job tells the printer beside
// the output size's own line ("*VPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_FREESIZE_INPUT: \"CUSTOM\""):
// its width and length in 1/1200 inch ("@PJL SET CUSTOMPRINTWIDTH = ", "... CUSTOMPRINTLENGTH = ").
// 8.00 in are 9600, 127.0 mm (5 in, typed after the dialog's Units... switched to millimetres) 6000;
// the length stays the model's starting A4 length, 14031 (297 mm), since no inch copy is kept for
// the output size; Cancel keeps the starting width, 9921 (210 mm). The page itself is the
// document's A4 ("@PJL SET APLPAGESIZE = A4", its 600 dpi printable area "4763 6818"). A custom
// paper chosen after it opens the dialog on the paper again: 7.00 in (8400 dots) is the paper's
// width, a page 4002 dots wide (4200 less the 99-dot margins), 6822 long (11.70 in, 7020 dots, less
// the margins), while the output size keeps its 9600.
TEST_F(ShippedFreeSizesToolTest, CustomOutputSizeTypedInItsDialogIsTheJobsOutputSize)
{
    const struct {
        const char* name;
        const char* script;
        const char* width;  // the output size's width line
        const char* paper;  // the job's paper line
        const char* page;
    } cases[] = {
        {"inches", "tab 1\ntype 2053 Custom Size\ntype 2689 8.00\nok\nok\n", "@PJL SET CUSTOMPRINTWIDTH = 9600 ",
         "@PJL SET APLPAGESIZE = A4 ", "page-start 4763x6818 dots 600x600 dpi"},
        {"millimetres", "tab 1\ntype 2053 Custom Size\nclick 2740\nclick 2182\nok\ntype 2689 127.0\nok\nok\n",
         "@PJL SET CUSTOMPRINTWIDTH = 6000 ", "@PJL SET APLPAGESIZE = A4 ", "page-start 4763x6818 dots 600x600 dpi"},
        {"cancelled", "tab 1\ntype 2053 Custom Size\ntype 2689 7.00\ncancel\nok\n", "@PJL SET CUSTOMPRINTWIDTH = 9921 ",
         "@PJL SET APLPAGESIZE = A4 ", "page-start 4763x6818 dots 600x600 dpi"},
        {"then the paper",
         "tab 1\ntype 2053 Custom Size\ntype 2689 8.00\nok\ntype 2017 Custom Size\ntype 2689 7.00\nok\nok\n",
         "@PJL SET CUSTOMPRINTWIDTH = 9600 ", "@PJL SET APLPAGESIZE = CUSTOM ", "page-start 4002x6822 dots 600x600 dpi"},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case on a printer of its own.
        if (i) ASSERT_NO_FATAL_FAILURE(FreshPrinter());
        std::string sheet = PlayCustomSizeDialog(c.script);
        EXPECT_TRUE(Has(sheet, "vdmOutPaperSize: 1024 -> 448")) << sheet;

        std::string stream = PrintedStream("--name custom");
        EXPECT_TRUE(Has(stream, "@PJL SET PAPER = CUSTOM ")) << stream;
        EXPECT_TRUE(Has(stream, c.width)) << stream;
        EXPECT_TRUE(Has(stream, "@PJL SET CUSTOMPRINTLENGTH = 14031 ")) << stream;
        EXPECT_TRUE(Has(stream, c.paper)) << stream;
        EXPECT_TRUE(Has(stream, c.page)) << stream;
    }
}
