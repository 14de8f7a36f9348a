// vplxctl's devmode commands, each run as its own process on the test's machine root.
#include "test_root.h"
#include <stdio.h>
#include <sys/wait.h>
#include <fstream>
#include <string.h>
#include <iterator>

namespace {

struct CtlResult {
    int status;
    std::string out;
};

class DevmodeCmdTest : public RootTest {
protected:
    CtlResult Ctl(const std::string& args)
    {
        std::string cmd = std::string(VPLX_BIN_DIR) + "/vplxctl --root '" + root_ + "' " + args + " 2>&1";
        CtlResult r = {-1, std::string()};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    static bool Has(const CtlResult& r, const std::string& s) { return r.out.find(s) != std::string::npos; }
};

TEST_F(DevmodeCmdTest, DemoShowsTheDefaultDevmodeAndEveryCommandDecodesIt)
{
    CtlResult demo = Ctl("demo");
    ASSERT_EQ(demo.status, 0) << demo.out;
    EXPECT_TRUE(Has(demo, "VX95D171.vpd")) << demo.out;
    EXPECT_TRUE(Has(demo, "a devmode of this driver in the current format (version 322)")) << demo.out;
    EXPECT_TRUE(Has(demo, "dmPaperSize                      9 IDS_PAPERSIZE_A4")) << demo.out;
    // The demo shows the main fields; --all lists every item.
    EXPECT_FALSE(Has(demo, "VPD_vdmBidiSupport")) << demo.out;
    EXPECT_TRUE(Has(demo, "(the main fields; --all lists every item)")) << demo.out;

    std::string file = root_ + "/sample.devmode";
    CtlResult def = Ctl("devmode default --printer 'VPLX Sample' --out '" + file + "'");
    ASSERT_EQ(def.status, 0) << def.out;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 1236u);
    EXPECT_EQ(bytes.substr(220, 4), "VPLX");

    CtlResult show = Ctl("devmode show '" + file + "' --all");
    EXPECT_EQ(show.status, 0) << show.out;
    EXPECT_TRUE(Has(show, "vdmMachineID                     189")) << show.out;
    EXPECT_TRUE(Has(show, "VPD_vdmBidiSupport               1 VDMBIDISUPPORT_ON")) << show.out;
    // Standard input as the file.
    CtlResult piped = Ctl("devmode show - < '" + file + "'");
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_TRUE(Has(piped, "standard input: 1236 bytes")) << piped.out;

    // A job password is shown by its length, never as its text.
    std::string secret = bytes;
    memcpy(&secret[714], "s3cr3t", 6);
    std::string secretFile = root_ + "/secret.devmode";
    std::ofstream(secretFile, std::ios::binary) << secret;
    for (const char* all : {"", " --all"}) {
        CtlResult shown = Ctl("devmode show '" + secretFile + "'" + all);
        EXPECT_EQ(shown.status, 0) << shown.out;
        EXPECT_TRUE(Has(shown, "vdmJOBPassword                   (set, 6 characters)")) << shown.out;
        EXPECT_FALSE(Has(shown, "s3cr3t")) << shown.out;
    }

    // Another model's devmode: the command says why, and lists only the public fields.
    bytes[368] = (char)130;
    std::string other = root_ + "/other.devmode";
    std::ofstream(other, std::ios::binary) << bytes;
    CtlResult foreign = Ctl("devmode show '" + other + "'");
    EXPECT_EQ(foreign.status, 1) << foreign.out;
    EXPECT_TRUE(Has(foreign, "not of this model: machine id 130, this model's is 189")) << foreign.out;
    EXPECT_FALSE(Has(foreign, "vdmMachineID")) << foreign.out;

    CtlResult missing = Ctl("devmode default --printer 'No Such Printer'");
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_TRUE(Has(missing, "opening the printer failed: error 1801 (the printer name is invalid)")) << missing.out;
    EXPECT_EQ(Ctl("devmode").status, 2);
}

} // namespace
