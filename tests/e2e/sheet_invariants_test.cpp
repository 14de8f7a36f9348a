// The sheets change nothing the user did not: once a sheet's first-time work is done (its first
// open), the document sheet (as the printing preferences) and the device sheet, opened and shown
// on any page and closed with OK and no change, leave the devmode (its environment bytes aside),
// the printer data and the INI files as they were. vplxprops plays each sheet as a user would
// and reports what the sheet wrote.
#include "shell_run.h"
#include "test_root.h"
#include <fstream>
#include <sstream>

namespace {

struct SheetRun {
    int status = -1;
    std::string out;
    std::vector<std::string> changed;  // "devmode: X: a -> b", "printer data: ...", "ini: ..."
};

// The environment bytes of the devmode: the sheet's to set (who called it), named by their symbol.
bool IsEnvironmentByte(const std::string& name) { return name == "VPD_vdmCallSrc"; }

class SheetInvariantsTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ShellRun demo = Tool("vplxctl demo");
        ASSERT_EQ(demo.status, 0) << demo.out;
    }
    ShellRun Tool(const std::string& args)
    {
        return ShellRunCommand("cd '" + root_ + "-sheet' 2>/dev/null || mkdir -p '" + root_ + "-sheet' && cd '" + root_ +
                               "-sheet' && VPLX_ROOT='" + root_ + "' " + std::string(VPLX_BIN_DIR) + "/" + args);
    }
    void TearDown() override
    {
        ShellRunCommand("rm -rf '" + root_ + "-sheet'");
        RootTest::TearDown();
    }
    // Plays the script on the sheet ("--doc --preferences" or "--device") and reads its report:
    // every value written whose new value differs from the old one.
    SheetRun Play(const std::string& sheet, const std::string& script)
    {
        std::ofstream(root_ + "-sheet/script.txt") << script;
        ShellRun r = Tool("vplxprops sheet --printer 'VPLX Sample' " + sheet + " --script script.txt");
        SheetRun s;
        s.status = r.status;
        s.out = r.out;
        std::istringstream in(r.out);
        std::string line, part;
        while (std::getline(in, line)) {
            if (line.rfind("devmode:", 0) == 0) part = "devmode";
            else if (line.rfind("printer data:", 0) == 0) part = "printer data";
            else if (line.rfind("ini:", 0) == 0) part = "ini";
            else if (line.rfind("  ", 0) == 0 && !part.empty()) {
                size_t arrow = line.rfind(" -> "), colon = line.rfind(": ", arrow);
                if (arrow == std::string::npos || colon == std::string::npos) continue;
                std::string name = line.substr(2, colon - 2), before = line.substr(colon + 2, arrow - colon - 2),
                            after = line.substr(arrow + 4);
                if (before == after) continue;
                if (part == "devmode" && IsEnvironmentByte(name)) continue;
                s.changed.push_back(part + ": " + line.substr(2));
            } else {
                part.clear();
            }
        }
        return s;
    }
    // For each page of the sheet in turn: opened, that page shown, OK with no change.
    void EveryPageLeavesEverythingAsItWas(const std::string& sheet)
    {
        SheetRun first = Play(sheet, "ok\n");
        ASSERT_EQ(first.status, 0) << first.out;
        int pages = 0;
        for (int tab = 0; tab < 40; tab++) {
            SheetRun r = Play(sheet, "tab " + std::to_string(tab) + "\nok\n");
            if (r.out.find("the sheet has no tab") != std::string::npos) break;
            pages++;
            SCOPED_TRACE(sheet + ", page " + std::to_string(tab));
            ASSERT_EQ(r.status, 0) << r.out;
            std::string all;
            for (const std::string& c : r.changed) all += "  " + c + "\n";
            EXPECT_TRUE(r.changed.empty()) << "OK with no change wrote:\n" << all;
        }
        EXPECT_GT(pages, 1) << "the sheet showed no pages";
    }
};

}  // namespace

TEST_F(SheetInvariantsTest, DocumentSheetOkWithoutChangeLeavesEverything)
{
    EveryPageLeavesEverythingAsItWas("--doc --preferences");
}

TEST_F(SheetInvariantsTest, DeviceSheetOkWithoutChangeLeavesEverything) { EveryPageLeavesEverythingAsItWas("--device"); }
