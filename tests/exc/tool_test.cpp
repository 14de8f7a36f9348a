// vplxapp as an application developer meets it: exit codes, one-line refusals and the answers
// of each verb on a root that vplxctl set up.
#include "tool_root.h"
#include <stdio.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class VplxappTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::filesystem::temp_directory_path() / ("vplxapp-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_EQ(Run("vplxctl", "--root ./r demo").rc, 0);
        std::ofstream(dir_ / "custom.txt", std::ios::binary)
            << "@PJL SET APLPAGESIZE = CUSTOM \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = CUSTOM \r\n"
               "@PJL SET TRAY = ALL \r\n";
        std::ofstream(dir_ / "short.txt", std::ios::binary) << "@PJL SET TRAY = ALL \r\n";
        std::ofstream(dir_ / "bad.txt", std::ios::binary) << "@PJL SET TRAY = ALL\n";
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static ToolRun Run(const char* tool, const std::string& args) { return ToolRunIn(dir_, tool, args); }
    static ToolRun App(const std::string& args) { return Run("vplxapp", "--root ./r " + args); }
    static std::filesystem::path dir_;
};
std::filesystem::path VplxappTest::dir_;

TEST_F(VplxappTest, Verbs)
{
    struct {
        const char* args;
        int rc;
        const char* out;
    } cases[] = {
        {"pjl --printer 'VPLX Sample' custom.txt", 0, "change block:\n  @PJL SET TRAY = MULTI \\r\\n\n"},
        {"pjl --printer 'VPLX Sample' short.txt", 1, "set base: -2"},
        {"pjl --printer 'VPLX Sample' bad.txt", 1, "set base: -1"},
        {"pjl-get --printer 'VPLX Sample' --base custom.txt --changeable TRAY", 0, "values that keep the base:\n  MULTI\n"},
        {"pjl-get --printer 'VPLX Sample' COPIES", 0, "values:\n  1\n  999\n  1\n"},
        {"pjl-get --printer 'VPLX Sample' MEMORYSIZE", 0, "printer value: 256"},
        {"pjl-get --printer 'VPLX Sample' NOSUCH", 1, ""},
        {"pjl-update --printer 'VPLX Sample' '@PJL SET APLPAGESIZE = CUSTOM'", 0, "  @PJL SET TRAY = MULTI \\r\\n\n"},
        {"pjl-update --printer 'VPLX Sample' '@PJL SET TRAY=ALL'", 1, "update: -1"},
        // The model INI offers version 16 ("VPLXAPIVer").
        {"api --printer 'VPLX Sample' checkver init 9 enable lasterror disable", 0,
         "checkver: 16\ninit 9: 1\nenable: handle 0x"},
        {"api --printer 'No Such' enable", 1, ""},
        {"pjl --printer 'No Such' custom.txt", 1, ""},
        {"pjl --printer 'VPLX Sample' missing.txt", 1, ""},
    };
    for (auto& c : cases) {
        ToolRun r = App(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
        if (c.rc != 0) {
            EXPECT_FALSE(r.err.empty()) << c.args;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        }
    }
}

TEST_F(VplxappTest, CommandLine)
{
    EXPECT_EQ(App("--help").rc, 0);
    const char* usage[] = {
        "",
        "frobnicate --printer P",
        "pjl custom.txt",
        "pjl --printer P",
        "pjl --printer P a b",
        "api --printer P",
        "api --printer P init",
        "api --printer P init 9x",
        "api --printer P init 99999999999",
        "api --printer P jump",
        "pjl --printer P --changeable custom.txt",
        "pjl-update --printer P --changeable LINE",
        "pjl --printer",
        "api --printer P caps",
        "api --printer P caps x",
        "api --printer P caps 1 x",
        "api --printer P devmode",
        "api --printer P devmode sideways f",
        "api --printer P devmode reload",
        "api --printer P exc-devmode",
        "api --printer P devmode complete in.bin",
        "--verbose pjl --printer P custom.txt",
        "pjl-get --printer P --base",
        "--root",
    };
    for (const char* args : usage) {
        ToolRun r = App(args);
        EXPECT_EQ(r.rc, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    }
    EXPECT_EQ(App("api --printer 'VPLX Sample' init -5 checkver").rc, 0);
}

// The data verbs: capability answers with their entries, devmodes written to files (the wide
// one of 1236 bytes with the private signature at 220, the ANSI one of 1172 with it at 156),
// the watermark lists, and one-line refusals.
TEST_F(VplxappTest, DataVerbs)
{
    struct {
        const char* args;
        int rc;
        const char* out;
    } cases[] = {
        {"api --printer 'VPLX Sample' caps 1 2 3 6", 0,
         "caps 1: 1\ncaps 2: 3\n  7\n  1\n  4\ncaps 3: 3\n  \"Auto Select\"\n  \"Tray 1\"\n  \"Bypass Tray\"\ncaps 6: 1\n  0\n"},
        {"api --printer 'VPLX Sample' caps 13 0x80000001", 0,
         "caps 13: 589826160\n  2160 9000\ncaps 0x80000001: a record below 4 GiB\n  given back: 1\n"},
        {"api --printer 'VPLX Sample' caps 0", 0, "caps 0: 32\n  FF FF FF FF E0 00"},
        {"api --printer 'VPLX Sample' devmode reload dm.bin devmode complete dm.bin done.bin", 0,
         "devmode reload: 1236 bytes to dm.bin\ndevmode complete: 1236 bytes to done.bin\n"},
        // The answer never goes over the devmode it completes.
        {"api --printer 'VPLX Sample' devmode complete dm.bin dm.bin", 1, ""},
        {"api --printer 'VPLX Sample' devmode complete dm.bin ./dm.bin", 1, ""},
        {"api --printer 'VPLX Sample' exc-devmode a.bin", 0, "exc-devmode: 1172 bytes to a.bin, device \"VPLX Sample\"\n"},
        // The model's watermarks, each with the lines of its numbers; no image watermark.
        {"api --printer 'VPLX Sample' watermarks", 0,
         "text watermarks:\n  @PJL SET WMKTEXT = \"CONFIDENTIAL\" \\r\\n\n  @PJL SET WMKPAGE = ALL \\r\\n\n"
         "  @PJL SET WMKORDER = PAPER \\r\\n\n  @PJL SET WMKPOSITION = CENTER \\r\\n\n  @PJL SET WMKOPAQUE = OFF \\r\\n\n"
         "  @PJL SET WMKDENSITY = 30 \\r\\n\n  @PJL SET WMKEFFECT = OFF \\r\\n\n  @PJL SET WMKANGLE = 45 \\r\\n\n"
         "  @PJL SET WMKFONTNAME = \"Arial\" \\r\\n\n  @PJL SET WMKFONTSIZE = 72 \\r\\n\n"
         "  @PJL SET WMKFONTSTYLE = BOLD \\r\\n\n  @PJL SET WMKCOLORR = 0 \\r\\n\n  @PJL SET WMKCOLORG = 0 \\r\\n\n"
         "  @PJL SET WMKCOLORB = 0 \\r\\n\n  --\n"},
        {"api --printer 'VPLX Sample' watermarks", 0, "  --\nimage watermarks: (none)\n"},
        {"api --printer 'VPLX Sample' devmode complete short.txt out.bin", 1, ""},
        {"api --printer 'VPLX Sample' devmode complete missing.bin out.bin", 1, ""},
        {"api --printer 'No Such' exc-devmode a.bin", 1, ""},
        {"api --printer 'No Such' caps 1", 1, ""},
    };
    for (auto& c : cases) {
        ToolRun r = App(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
        if (c.rc != 0) { EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err; }
    }
    std::string wide = ToolSlurp(dir_ / "dm.bin"), ansi = ToolSlurp(dir_ / "a.bin");
    EXPECT_EQ(ToolSlurp(dir_ / "done.bin").size(), 1236u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.bin"));
    ASSERT_EQ(wide.size(), 1236u);
    ASSERT_EQ(ansi.size(), 1172u);
    EXPECT_EQ(wide.substr(220, 4), "VPLX");
    EXPECT_EQ(ansi.substr(156, 4), "VPLX");
    EXPECT_EQ(ansi.substr(0, 12), std::string("VPLX Sample") + '\0');
}

}  // namespace
