// A stored custom size on the shipped model from the dialog to the printer: the size the user
// chose and changed in the Custom Paper Sizes dialog is kept in his list and, chosen as the job's
// paper, is the size of the printed page.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class ShippedFreeSizesToolTest : public ToolRootTest {
protected:
    ShippedFreeSizesToolTest() : ToolRootTest("shipped-free-sizes") {}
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

    ToolRun p = Run("vplxprint", "--printer 'VPLX Sample' --set dmPaperSize=387 --name custom");
    ASSERT_EQ(p.rc, 0) << p.err;
    std::string job = ToolJobFile(p.out);
    ASSERT_FALSE(job.empty()) << p.out;
    ToolRun s = Run("vplxstream", "'" + job + "'");
    ASSERT_EQ(s.rc, 0) << s.err;
    EXPECT_TRUE(Has(s.out, "@PJL SET APLPAGESIZE = CUSTOM")) << s.out;
    EXPECT_TRUE(Has(s.out, "page-start 4602x6817 dots 600x600 dpi")) << s.out;
}
