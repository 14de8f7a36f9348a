// The status verbs of vplxapp on a root that vplxctl set up, its model at interface version 16:
// what get-status prints, the changed ids of set-status, verify-status's exit code, and the
// one-line refusals.
#include "tool_root.h"
#include <stdio.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class VplxappStatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::filesystem::temp_directory_path() / ("vplxapp-status-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_EQ(Run("vplxctl", "--root ./r demo").rc, 0);
        std::ofstream(dir_ / "r/C/Windows/System32/spool/drivers/x64/3/VX95D172.ini", std::ios::binary | std::ios::app)
            << "\r\n[VPLXAPI]\r\nVPLXAPIVer=16\r\n";
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static ToolRun Run(const char* tool, const std::string& args) { return ToolRunIn(dir_, tool, args); }
    static ToolRun Api(const std::string& verbs)
    {
        return Run("vplxapp", "--root ./r api --printer 'VPLX Sample' checkver init 16 enable " + verbs);
    }
    static std::filesystem::path dir_;
};
std::filesystem::path VplxappStatusTest::dir_;

TEST_F(VplxappStatusTest, Verbs)
{
    struct {
        const char* verbs;
        int rc;
        const char* out;  // expected somewhere in standard output
    } cases[] = {
        {"set-status 6 value=2 get-status 6", 0, "set-status 6: 0\nchanged: "},
        {"set-status 6 value=2 get-status 6", 0, "status 6: 32 bytes\n  version=1\n  value=2\n"},
        {"set-status 6 value=1 verify-status 6 value=1", 0, "verify-status 6: verified"},
        {"set-status 6 value=1 verify-status 6 value=2", 1, "  value=1 differs\nverify-status 6: not verified"},
        {"set-status 9 value=3 get-status 9", 0, "  value=3\n"},
        {"set-status 6 value=12345", 1, ""},
        {"set-status 10 type=0,flags=1,user=bob get-status 26", 0, "  user=\"bob\"\n"},
        {"get-status 10", 0, "status 10: 484 bytes\n  version=3\n"},
        {"get-status 63:tray=1", 0, "status 63: 56 bytes\n  version=1\n  tray=1\n"},
        {"get-status 63:tray=5", 1, ""},
        {"get-status 50:sub=0", 0, "  text40=\"6.654\"\n"},
        {"get-status 37", 1, ""},
        {"get-status 200", 1, ""},
    };
    for (auto& c : cases) {
        ToolRun r = Api(c.verbs);
        EXPECT_EQ(r.rc, c.rc) << c.verbs << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.verbs << "\n" << r.out;
        if (c.rc != 0 && c.out[0] == 0) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.verbs << "\n" << r.err;
        }
    }
    // A refused set names its reason.
    ToolRun r = Api("set-status 6 value=12345");
    EXPECT_NE(r.err.find("refused the request (last error 7)"), std::string::npos) << r.err;
}

TEST_F(VplxappStatusTest, CommandLine)
{
    const char* usage[] = {
        "get-status",
        "get-status x",
        "get-status 0",
        "get-status 513",
        "set-status 6",
        "set-status 6 value",
        "set-status 6 nosuch=1",
        "set-status 6 value=1x",
        "set-status 6 value=4294967296",
        "set-status 40 v0=40000",
        "set-status 10 user=123456789",
        "verify-status 6",
        "set-status 6:value=1 value=1",
    };
    for (const char* args : usage) {
        ToolRun r = Run("vplxapp", std::string("--root ./r api --printer 'VPLX Sample' ") + args);
        EXPECT_EQ(r.rc, 2) << args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    }
    // Verbs before enable have no handle to work on.
    ToolRun r = Run("vplxapp", "--root ./r api --printer 'VPLX Sample' get-status 6");
    EXPECT_EQ(r.rc, 2);
}

}  // namespace
