// vplxprops page and sheet --printer on a demo root: pictures of the laid-out pages, and the
// refusals of bad arguments with their exit codes.
#include "tool_root.h"
#include <vplxpng.h>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

class PagesToolTest : public ToolRootTest {
protected:
    PagesToolTest() : ToolRootTest("pages-tool-test") {}
    // Width and height of a written picture, 0 when it does not read back.
    static void PngSize(const std::filesystem::path& path, LONG* w, LONG* h)
    {
        *w = *h = 0;
        UINT32* px = PlatReadPng(path.string().c_str(), w, h);
        if (px) PlatFreePng(px);
    }
};

TEST_F(PagesToolTest, PageAndSheetWriteTheirPictures)
{
    ToolRun r = Run("vplxprops", "page --printer 'VPLX Sample' --page 1024 --png margins.png");
    ASSERT_EQ(r.rc, 0) << r.err;
    LONG w, h;
    PngSize(dir_ / "margins.png", &w, &h);
    EXPECT_GT(w, 300);
    EXPECT_GT(h, 200);
    r = Run("vplxprops", "sheet --printer 'VPLX Sample' --device --png device");
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* f : {"page-1011.png", "page-1008.png", "page-1015.png", "page-4019.png"}) {
        PngSize(dir_ / "device" / f, &w, &h);
        EXPECT_GT(w, 100) << f;
    }
    EXPECT_TRUE(Has(r.out, "page 4019 VPD_IDD_ADVANCED"));
}

TEST_F(PagesToolTest, BadArgumentsAreRefusedWithTheirReason)
{
    struct Case {
        const char* args;
        int rc;
        const char* says;
    } cases[] = {
        {"page --printer 'VPLX Sample' --page 9999 --png x.png", 1, "no page 9999"},
        {"page --printer 'VPLX Sample' --page 10x2 --png x.png", 2, "--page must be a whole number from 1 to 65535"},
        {"page --printer 'VPLX Sample' --page 0 --png x.png", 2,
         "--page must be a whole number from 1 to 65535 (decimal), not \"0\""},
        {"page --printer 'VPLX Sample' --png x.png --page", 2, "--page needs a value"},
        {"page --printer 'VPLX Sample' --png x.png --page 1002 extra", 2, "unexpected argument \"extra\""},
        {"page --printer Nobody --page 1002 --png x.png", 1, "cannot open the printer"},
        {"page --printer 'VPLX Sample' --page 1002", 2, "usage"},
        {"page --printer 'VPLX Sample' --page 1002 --png x.png --colour red", 2, "unknown option"},
        {"sheet --printer 'VPLX Sample' --doc --device --png out", 2, "--doc and --device exclude each other (usage"},
        {"sheet --printer 'VPLX Sample' --png out", 2, "--doc or --device is needed"},
        {"sheet --printer 'VPLX Sample' --doc --script", 2, "--script needs a value"},
        {"sheet --printer 'VPLX Sample' --device --script s.txt --preferences", 2, "belong to the document sheet"},
        {"caps", 2, "--printer NAME is needed"},
        {"caps --printer 'VPLX Sample' --all", 2, "unknown option --all"},
        {"convert --printer 'VPLX Sample' --out x.dm", 2, "either --default or --in FILE is needed"},
        {"events --printer 'VPLX Sample' --pages 0x", 2, "--pages must be a whole number from 1 to 1000"},
        {"dialog --bundle missing.res --id 1", 1, "the bundle missing.res cannot be read: No such file or directory"},
        {"dialog --bundle b.res --id 70000", 2, "--id needs a dialog id from 0 to 65535, not \"70000\""},
        {"dialog --bundle b.res --id", 2, "--id needs a value"},
        {"", 2, "no verb given"},
        {"render", 2, "unknown verb \"render\""},
        {"--verbose caps", 2, "unknown option --verbose"},
    };
    for (const Case& c : cases) {
        ToolRun r = Run("vplxprops", c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.png"));
}

}  // namespace
