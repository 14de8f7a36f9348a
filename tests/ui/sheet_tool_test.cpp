// vplxprops sheet --script on a demo root: a played document sheet reports the devmode's
// changes, a played device sheet the printer data it stored, Cancel writes nothing, and bad
// scripts are refused with the line and the reason.
#include "tool_root.h"
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

class SheetToolTest : public ToolRootTest {
protected:
    SheetToolTest() : ToolRootTest("sheet-tool-test") {}
};

TEST_F(SheetToolTest, PlayedSheetsReportWhatTheyChanged)
{
    ToolRun r = PlaySheet("--doc --png pics", "# three copies, landscape\nset dmCopies 3\nset dmOrientation 2\ntab 1\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "sheet: document, result IDOK")) << r.out;
    EXPECT_TRUE(Has(r.out, "  dmCopies: 1 -> 3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  dmOrientation: 1 -> 2\n")) << r.out;
    // The paper turns with the orientation.
    EXPECT_TRUE(Has(r.out, "  dmPaperWidth: 2100 -> 2970\n")) << r.out;
    // Every page of the sheet is shown in turn for its picture, not only those the script showed.
    for (const char* page : {"sheet-1001.png", "sheet-1002.png", "sheet-1006.png", "sheet-4023.png"})
        EXPECT_TRUE(std::filesystem::exists(dir_ / "pics" / page)) << page;

    r = PlaySheet("--doc", "set dmCopies 4\ncancel\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "result IDCANCEL\ndevmode: not written\nprinter data: 0 written\nini: 0 written\n")) << r.out;

    // As the printing preferences: the accepted sheet becomes the printer's default devmode.
    r = PlaySheet("--doc --preferences --out prefs.dm", "set dmCopies 2\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "preferences: stored as the printer's default devmode")) << r.out;
    // The call source has no key name: it is named by its symbol, not by a bare number.
    EXPECT_TRUE(Has(r.out, "  VPD_vdmCallSrc: 0 -> 1\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "  item ")) << r.out;
    EXPECT_EQ(ToolSlurp(dir_ / "prefs.dm").size(), 1236u);
    r = Run("vplxctl", "devmode default --printer 'VPLX Sample' --out default.dm");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(ToolSlurp(dir_ / "default.dm"), ToolSlurp(dir_ / "prefs.dm"));

    r = PlaySheet("--device", "set vdmSourceOptionTypeDuplex 0\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "sheet: device, result TRUE")) << r.out;
    EXPECT_TRUE(Has(r.out, "  PrinterDriverData\\Duplex: [01 00 00 00] -> [00 00 00 00]\n")) << r.out;
}

// The frame the printers folder draws around the driver's sheets: "<printer> Printing
// Preferences" for the document sheet and "<printer> Properties" for the printer's own, each with
// OK, Cancel, Apply and Help (the pages ask for it), Apply greyed until a page reports a change;
// Apply then applies and the sheet stays open for the next step.
TEST_F(SheetToolTest, SheetsOpenInTheFrameOfThePrintersFolder)
{
    const struct {
        const char* kind;
        const char* frame;
    } cases[] = {
        {"--doc", "frame: \"VPLX Sample Printing Preferences\", buttons OK Cancel (Apply) Help\n"},
        {"--device", "frame: \"VPLX Sample Properties\", buttons OK Cancel (Apply) Help\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = PlaySheet(c.kind, "cancel\n");
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_TRUE(Has(r.out, c.frame)) << r.out;
    }
    // A change on the Basic tab lights Apply; Apply keeps the sheet for the OK after it.
    ToolRun r = PlaySheet("--doc", "click 2034\napply\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err << r.out;
    EXPECT_TRUE(Has(r.out, "sheet: document, result IDOK")) << r.out;
}

TEST_F(SheetToolTest, BadScriptsAreRefusedWithTheirLine)
{
    struct Case {
        const char* script;
        int rc;
        const char* says;
    } cases[] = {
        {"tub 1\n", 1, "line 1 (\"tub 1\"): unknown step \"tub\""},
        {"# fine\nclick x\n", 1, "line 2 (\"click x\"): click needs a control id"},
        {"ok now\n", 1, "ok takes nothing after it"},
        {"set vdmNoSuchThing 1\nok\n", 1, "line 1: the model has no setting \"vdmNoSuchThing\""},
        {"set dmCopies many\nok\n", 1, "takes a whole number, not \"many\""},
        {"tab 1\n", 1, "still open at the end of the script"},
        {"ok\ncancel\n", 1, "closed before the script's line 2"},
        {"tab 40\nok\n", 1, "the sheet has no tab 40"},
        {"answer maybe\nok\n", 1, "answer needs one of ok, cancel, yes, no"},
    };
    for (const Case& c : cases) {
        ToolRun r = PlaySheet("--doc", c.script);
        EXPECT_EQ(r.rc, c.rc) << c.script << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.script << ": " << r.err;
    }
    // The options refused with the last script played.
    ToolRun r = Run("vplxprops", "sheet --printer 'VPLX Sample' --device --preferences --script script.txt");
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(Has(r.err, "belong to the document sheet")) << r.err;
    r = Run("vplxprops", "sheet --printer 'VPLX Sample' --doc --device --script script.txt");
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(Has(r.err, "choose one of --doc and --device")) << r.err;
    r = Run("vplxprops", "sheet --printer 'VPLX Sample' --doc --script missing.txt");
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(Has(r.err, "missing.txt")) << r.err;
}

// A value enters the devmode only as the setting allows it: the copies setting of the model
// takes 1 to 999 (its numeric range, and DC_COPIES); anything else is refused with the line
// and the reason, and the printer's default devmode stays as it was.
TEST_F(SheetToolTest, ScriptValuesTheSettingDoesNotTakeAreRefused)
{
    ToolRun r = Run("vplxctl", "devmode default --printer 'VPLX Sample' --out before.dm");
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* value : {"99999999", "0", "1000", "-1"}) {
        SCOPED_TRACE(value);
        r = PlaySheet("--doc --preferences", std::string("set dmCopies ") + value + "\nok\n");
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_TRUE(Has(r.err, std::string("line 1: \"dmCopies\" does not take ") + value)) << r.err;
        r = Run("vplxctl", "devmode default --printer 'VPLX Sample' --out after.dm");
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(ToolSlurp(dir_ / "after.dm"), ToolSlurp(dir_ / "before.dm"));
    }
    // An on/off setting takes 0 and 1 only.
    r = PlaySheet("--device", "set vdmSourceOptionTypeDuplex 2\nok\n");
    EXPECT_EQ(r.rc, 1) << r.out;
    r = PlaySheet("--doc --preferences", "set dmCopies 999\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  dmCopies: 1 -> 999\n")) << r.out;
}

// The demo's preferences played twice: the second round changes nothing the script did not
// ask for (the binding, punch and staple settings of the landscape page stay as they were).
TEST_F(SheetToolTest, PreferencesPlayedTwiceLeaveTheUntouchedSettings)
{
    const char* prefs = "set dmCopies 2\nset dmOrientation 2\ntab 1\nok\n";
    ToolRun r = PlaySheet("--doc --preferences", prefs);
    ASSERT_EQ(r.rc, 0) << r.err;
    r = PlaySheet("--doc --preferences", prefs);
    ASSERT_EQ(r.rc, 0) << r.err;
    for (const char* name : {"DuplexType", "PunchType", "StapleType", "NUPType", "dmCopies", "dmOrientation"})
        EXPECT_FALSE(Has(r.out, name)) << name << ": " << r.out;
}

TEST_F(SheetToolTest, PreferencesChangedInTheSheetArriveInThePrintedJob)
{
    // The job's PJL lines, as the printer receives them.
    auto pjl = [&](const std::string& printed) {
        std::string job = ToolJobFile(printed);
        EXPECT_FALSE(job.empty()) << printed;
        return job.empty() ? std::string() : ToolSlurp(job);
    };
    ToolRun before = Run("vplxprint", "--printer 'VPLX Sample' --pages 1 --name job");
    ASSERT_EQ(before.rc, 0) << before.err;
    std::string was = pjl(before.out);
    EXPECT_TRUE(Has(was, "@PJL SET COPIES = 1 ")) << was;
    EXPECT_TRUE(Has(was, "@PJL SET ORIENTATION = PORTRAIT ")) << was;
    ToolRun r = PlaySheet("--doc --preferences", "set dmCopies 3\nset dmOrientation 2\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    ToolRun after = Run("vplxprint", "--printer 'VPLX Sample' --pages 1 --name job");
    ASSERT_EQ(after.rc, 0) << after.err;
    std::string now = pjl(after.out);
    EXPECT_TRUE(Has(now, "@PJL SET COPIES = 3 ")) << now;
    EXPECT_TRUE(Has(now, "@PJL SET ORIENTATION = LANDSCAPE ")) << now;
    // Nothing else of the header changed: the sheet stored only what the user set (the device
    // fonts the header names were the printer's before the sheet as after it).
    auto lines = [](const std::string& job) {
        std::set<std::string> out;
        std::istringstream in(job);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("@PJL", 0) == 0) out.insert(line);
        }
        return out;
    };
    auto minus = [](const std::set<std::string>& a, const std::set<std::string>& b) {
        std::set<std::string> out;
        for (const std::string& l : a)
            if (!b.count(l)) out.insert(l);
        return out;
    };
    std::set<std::string> w = lines(was), n = lines(now);
    EXPECT_EQ(minus(w, n), (std::set<std::string>{"@PJL SET COPIES = 1 ", "@PJL SET ORIENTATION = PORTRAIT "}));
    EXPECT_EQ(minus(n, w), (std::set<std::string>{"@PJL SET COPIES = 3 ", "@PJL SET ORIENTATION = LANDSCAPE "}));
}

}  // namespace

namespace {
// The secure job's user id given in the printing preferences reaches the job-credential library
// the model's driver carries (the demo installs it: the library's own store keeps field code 4,
// "4 | 4 | 0x8 | 202 vdmUserID"); without the library the sheet tells the user, with the system's
// reason the library's load gave, that the id reaches no job, and a sheet with no such field to
// hand over tells nothing of it (the first sheet's own notice of the favourites aside).
TEST_F(SheetToolTest, TheUserIdReachesTheJobCredentialLibraryOrTheUserHearsWhy)
{
    // The system's text of the failed load (ERROR_MOD_NOT_FOUND).
    const char* kNoLibrary = "The specified module could not be found.";
    std::filesystem::path drivers = dir_ / "r/C/Windows/System32/spool/drivers/x64/3";
    ASSERT_TRUE(std::filesystem::exists(drivers / "ZANJC64.DLL"));
    ToolRun r = PlaySheet("--doc --preferences", "set vdmUserID alice\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_FALSE(Has(r.out, kNoLibrary)) << r.out;
    EXPECT_TRUE(Has(ToolSlurp(drivers / "ZANJC64.dat"), "Field4=alice\r\n"));

    std::filesystem::remove(drivers / "ZANJC64.DLL");
    r = PlaySheet("--doc --preferences", "set vdmUserID bob\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(Has(r.out, std::string("message box: ") + kNoLibrary)) << r.out;
    r = PlaySheet("--doc --preferences", "set dmCopies 2\nok\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_FALSE(Has(r.out, kNoLibrary)) << r.out;
}
}  // namespace
