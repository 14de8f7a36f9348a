// vplxstore's list verbs as a user meets them on a root that vplxctl set up: presets, quality
// sets, watermarks and custom sizes saved, listed, applied and deleted through the tool, a full
// preset list refused, and the one-line refusals of bad arguments with their exit codes.
#include "tool_root.h"
#include <string>

namespace {

class VplxstoreListsTest : public ToolRootTest {
protected:
    VplxstoreListsTest() : ToolRootTest("vplxstore-lists") {}
    ToolRun Store(const std::string& args) { return Run("vplxstore", args + " --printer 'VPLX Sample'"); }
};

TEST_F(VplxstoreListsTest, PresetsRoundTripAndAFullListIsRefused)
{
    // Adding the printer ran the driver's printer event, which installed the model's three
    // presets: the default preset first, then the two of the model.
    ToolRun list = Store("preset list");
    EXPECT_TRUE(Has(list.out, ": 3 ")) << list.out;
    EXPECT_TRUE(Has(list.out, " 0  \"Default settings\"") && Has(list.out, " 1  \"Draft two-up\"") &&
                Has(list.out, " 2  \"Duplex booklet\""))
        << list.out;

    ASSERT_EQ(Store("preset save --name Draft --comment 'quick one'").rc, 0);
    ToolRun photo = Store("preset save --name Photo");
    ASSERT_EQ(photo.rc, 0) << photo.err;
    EXPECT_TRUE(Has(photo.out, "saved preset 4 \"Photo\"")) << photo.out;
    // Saving under a listed name overwrites that entry.
    ASSERT_EQ(Store("preset save --name Photo").rc, 0);
    list = Store("preset list");
    EXPECT_TRUE(Has(list.out, ": 5 ")) << list.out;
    EXPECT_TRUE(Has(list.out, " 3  \"Draft\"") && Has(list.out, "quick one") && Has(list.out, " 4  \"Photo\"")) << list.out;
    ToolRun apply = Store("preset apply --index 4");
    EXPECT_EQ(apply.rc, 0) << apply.err;
    EXPECT_TRUE(Has(apply.out, "applied preset 4 \"Photo\"")) << apply.out;
    ToolRun del = Store("preset delete --index 0");
    EXPECT_EQ(del.rc, 1);
    EXPECT_TRUE(Has(del.err, "never deleted")) << del.err;
    EXPECT_EQ(Store("preset delete --index 4").rc, 0);
    list = Store("preset list");
    EXPECT_TRUE(Has(list.out, ": 4 ") && !Has(list.out, "Photo")) << list.out;

    for (int i = 4; i < 16; i++) ASSERT_EQ(Store("preset save --name P" + std::to_string(i)).rc, 0) << i;
    ToolRun full = Store("preset save --name Seventeen");
    EXPECT_EQ(full.rc, 1);
    EXPECT_TRUE(Has(full.err, "full")) << full.err;
    EXPECT_TRUE(Has(Store("preset list").out, ": 16 "));
}

TEST_F(VplxstoreListsTest, QualitiesStampsAndSizes)
{
    ASSERT_EQ(Store("quality save --name Fine").rc, 0);
    EXPECT_TRUE(Has(Store("quality list").out, "\"Fine\""));
    EXPECT_EQ(Store("quality apply --name Fine").rc, 0);
    EXPECT_EQ(Store("quality apply --name Missing").rc, 1);

    // The list starts with the model's five watermarks; saved ones follow them.
    for (const char* text : {"ONE", "TWO", "THREE"}) ASSERT_EQ(Store(std::string("stamp save --text ") + text).rc, 0);
    ASSERT_EQ(Store("stamp delete --index 5").rc, 0);
    ToolRun stamps = Store("stamp list");
    EXPECT_TRUE(Has(stamps.out, ": 7\n")) << stamps.out;
    EXPECT_TRUE(Has(stamps.out, " 0  [Stamp0us] kind 1 text \"CONFIDENTIAL\"")) << stamps.out;
    EXPECT_TRUE(Has(stamps.out, " 5  [Stamp5us] kind 0 text \"TWO\"") &&
                Has(stamps.out, " 6  [Stamp6us] kind 0 text \"THREE\""))
        << stamps.out;
    EXPECT_FALSE(Has(stamps.out, "Stamp7")) << stamps.out;
    EXPECT_EQ(Store("stamp apply --index 6").rc, 0);
    EXPECT_EQ(Store("stamp delete --index 7").rc, 1);

    ASSERT_EQ(Store("size save --index 2 --name Receipt --width 3402 --length 12000").rc, 0);
    ToolRun sizes = Store("size list");
    EXPECT_TRUE(Has(sizes.out, " 2  paper 386  \"Receipt\"              3402 x 12000")) << sizes.out;
    EXPECT_TRUE(Has(sizes.out, " 3  paper 387")) << sizes.out;
    ASSERT_EQ(Store("size delete --index 2").rc, 0);
    EXPECT_FALSE(Has(Store("size list").out, "Receipt"));
}

TEST_F(VplxstoreListsTest, BadArgumentsAreRefusedInOneLine)
{
    struct Case {
        const char* args;
        int rc;
        const char* says;
    } cases[] = {
        {"preset", 2, "needs an action"},
        {"preset frob", 2, "unknown action"},
        {"size save --index 12", 1, "slot from 0 to 9"},
        {"size save --index 1 --width -5", 2, "--width must be a whole number"},
        {"preset save --index 1x", 2, "--index must be a whole number"},
        {"stamp save --comment x", 2, "unknown option --comment"},
        {"preset apply --index 3", 1, "name an existing preset"},
    };
    for (const Case& c : cases) {
        ToolRun r = Store(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_TRUE(Has(r.err, c.says)) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args;
    }
    ToolRun noPrinter = Run("vplxstore", "preset list");
    EXPECT_EQ(noPrinter.rc, 2);
    EXPECT_TRUE(Has(noPrinter.err, "--printer NAME is needed"));
}

// An applied preset prints what it holds: the preset saved while the printer's defaults were
// 2-sided is applied over 1-sided defaults, and the next job's header asks for both sides. The
// stored devmode's public duplex field follows its private items ("dmDuplex and dmMediaType from
// the items"), or the job's merge would take the public 1-sided field over the preset's items.
TEST_F(VplxstoreListsTest, AnAppliedDuplexPresetPrintsTwoSided)
{
    ToolWrite(dir_ / "duplex.txt", "set vdmFuncSelectDuplex 1\nok\n");
    ToolWrite(dir_ / "simplex.txt", "set vdmFuncSelectDuplex 0\nok\n");
    auto Prefs = [&](const char* script) {
        ToolRun r = Run("vplxprops", std::string("sheet --printer 'VPLX Sample' --doc --preferences --script ") + script);
        return r.rc == 0 && Has(r.out, "stored as the printer's default devmode");
    };
    auto JobHeader = [&]() {
        ToolRun r = Run("vplxprint", "");
        std::string file = ToolJobFile(r.out);
        if (r.rc != 0 || file.empty()) return std::string("<no job> ") + r.out + r.err;
        return ToolSlurp(file);
    };
    ASSERT_TRUE(Prefs("duplex.txt"));
    ASSERT_TRUE(Has(JobHeader(), "@PJL SET DUPLEX = ON"));
    ASSERT_EQ(Store("preset save --name Both").rc, 0);
    ASSERT_TRUE(Prefs("simplex.txt"));
    ASSERT_TRUE(Has(JobHeader(), "@PJL SET DUPLEX = OFF"));
    ToolRun apply = Store("preset apply --name Both");
    ASSERT_EQ(apply.rc, 0) << apply.err;
    std::string job = JobHeader();
    EXPECT_TRUE(Has(job, "@PJL SET DUPLEX = ON")) << job.substr(0, 1200);
    EXPECT_FALSE(Has(job, "@PJL SET DUPLEX = OFF"));
}

// A renamed printer keeps the user's own presets and quality sets ("keep the user's entries"):
// the lists carried under the new name hold the user's entries after the model's default bundle
// is applied again, and its shipped entries once each.
TEST_F(VplxstoreListsTest, RenameKeepsTheUsersOwnPresetsAndQualitySets)
{
    ASSERT_EQ(Store("preset save --name Mine --comment 'my own'").rc, 0);
    ASSERT_EQ(Store("quality save --name MyQuality").rc, 0);
    ToolRun r = Run("vplxstore", "rename --from 'VPLX Sample' --to 'VPLX Renamed'");
    ASSERT_EQ(r.rc, 0) << r.err;
    ToolRun presets = Run("vplxstore", "preset list --printer 'VPLX Renamed'");
    ASSERT_EQ(presets.rc, 0) << presets.err;
    EXPECT_TRUE(Has(presets.out, ": 4 ")) << presets.out;
    EXPECT_TRUE(Has(presets.out, " 0  \"Default settings\"") && Has(presets.out, " 1  \"Draft two-up\"") &&
                Has(presets.out, " 2  \"Duplex booklet\""))
        << presets.out;
    EXPECT_TRUE(Has(presets.out, " 3  \"Mine\"") && Has(presets.out, "my own")) << presets.out;
    ToolRun qualities = Run("vplxstore", "quality list --printer 'VPLX Renamed'");
    EXPECT_TRUE(Has(qualities.out, "\"MyQuality\"")) << qualities.out;
    size_t fine = qualities.out.find("\"Fine text\"");
    EXPECT_NE(fine, std::string::npos) << qualities.out;
    EXPECT_EQ(qualities.out.find("\"Fine text\"", fine + 1), std::string::npos) << qualities.out;
    // The kept entries' files still hold a section of this printer: they load and apply.
    ToolRun check = Run("vplxstore", "preset check --printer 'VPLX Renamed'");
    EXPECT_EQ(check.rc, 0) << check.out;
    ToolRun apply = Run("vplxstore", "preset apply --name Mine --printer 'VPLX Renamed'");
    EXPECT_EQ(apply.rc, 0) << apply.err;
    EXPECT_EQ(Run("vplxstore", "quality apply --name MyQuality --printer 'VPLX Renamed'").rc, 0);
}

}  // namespace
