// vplxctl's devmode commands, each run as its own process on the test's machine root.
#include "shell_run.h"
#include "test_root.h"
#include <stdio.h>
#include <sys/wait.h>
#include <fstream>
#include <string.h>
#include <iterator>

namespace {

class DevmodeCmdTest : public RootTest {
protected:
    ShellRun Ctl(const std::string& args)
    {
        return ShellRunCommand(std::string(VPLX_BIN_DIR) + "/vplxctl --root '" + root_ + "' " + args);
    }
    static bool Has(const ShellRun& r, const std::string& s) { return r.out.find(s) != std::string::npos; }
};

TEST_F(DevmodeCmdTest, DemoShowsTheDefaultDevmodeAndEveryCommandDecodesIt)
{
    ShellRun demo = Ctl("demo");
    ASSERT_EQ(demo.status, 0) << demo.out;
    EXPECT_TRUE(Has(demo, "VX95D171.vpd")) << demo.out;
    EXPECT_TRUE(Has(demo, "a devmode of this driver in the current format (version 322)")) << demo.out;
    EXPECT_TRUE(Has(demo, "dmPaperSize                      9 A4 (IDS_PAPERSIZE_A4)")) << demo.out;
    // The demo shows the main fields; --all lists every item.
    EXPECT_FALSE(Has(demo, "VPD_vdmBidiSupport")) << demo.out;
    EXPECT_TRUE(Has(demo, "(the main fields; --all lists every item)")) << demo.out;

    std::string file = root_ + "/sample.devmode";
    ShellRun def = Ctl("devmode default --printer 'VPLX Sample' --out '" + file + "'");
    ASSERT_EQ(def.status, 0) << def.out;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 1236u);
    EXPECT_EQ(bytes.substr(220, 4), "VPLX");

    ShellRun show = Ctl("devmode show '" + file + "' --all");
    EXPECT_EQ(show.status, 0) << show.out;
    EXPECT_TRUE(Has(show, "vdmMachineID                     189")) << show.out;
    EXPECT_TRUE(Has(show, "VPD_vdmBidiSupport               1 VDMBIDISUPPORT_ON\n")) << show.out;
    // Standard input as the file.
    ShellRun piped = Ctl("devmode show - < '" + file + "'");
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_TRUE(Has(piped, "standard input: 1236 bytes")) << piped.out;

    // A job password is shown by its length, never as its text.
    std::string secret = bytes;
    memcpy(&secret[714], "s3cr3t", 6);
    std::string secretFile = root_ + "/secret.devmode";
    std::ofstream(secretFile, std::ios::binary) << secret;
    for (const char* all : {"", " --all"}) {
        ShellRun shown = Ctl("devmode show '" + secretFile + "'" + all);
        EXPECT_EQ(shown.status, 0) << shown.out;
        EXPECT_TRUE(Has(shown, "vdmJOBPassword                   (set, 6 characters)")) << shown.out;
        EXPECT_FALSE(Has(shown, "s3cr3t")) << shown.out;
    }

    // Another model's devmode: the command says why, and lists only the public fields.
    bytes[368] = (char)130;
    std::string other = root_ + "/other.devmode";
    std::ofstream(other, std::ios::binary) << bytes;
    ShellRun foreign = Ctl("devmode show '" + other + "'");
    EXPECT_EQ(foreign.status, 1) << foreign.out;
    EXPECT_TRUE(Has(foreign, "not of this model: machine id 130, this model's is 189")) << foreign.out;
    EXPECT_FALSE(Has(foreign, "vdmMachineID")) << foreign.out;

    ShellRun missing = Ctl("devmode default --printer 'No Such Printer'");
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_TRUE(Has(missing, "cannot open the printer \"No Such Printer\": error 1801 (the printer name is invalid)"))
        << missing.out;
    EXPECT_EQ(Ctl("devmode").status, 2);
}

// The values are shown in the language library's words beside their numbers and codes: an
// option by its string (the strings file's "Portrait", "A4"), a favourite by its name (the
// shipped favourites' "setname=Default settings"), a picture by the text that names the same
// value (226 "Bind on the left edge" for the 2-sided type 3, 207 "2 pages, left to right" for
// the N-up order 1), the resolution in dpi, the duplex and collate fields and a switch as "Off"
// (371); a code of the driver or of Windows that names no string stays a code. A devmode that
// names no printer (the default devmode's dmDeviceName is empty) takes the words of the root's
// printer of this driver, said on a line; in a root without one, the values keep their codes.
TEST_F(DevmodeCmdTest, ValuesAreShownInTheLanguageLibrarysWords)
{
    ASSERT_EQ(Ctl("demo").status, 0);
    std::string file = root_ + "/sample.devmode";
    ASSERT_EQ(Ctl("devmode default --printer 'VPLX Sample' --out '" + file + "'").status, 0);
    ShellRun show = Ctl("devmode show '" + file + "' --all");
    ASSERT_EQ(show.status, 0) << show.out;
    const char* lines[] = {
        "(the values' words in the language of the printer \"VPLX Sample\")\n",
        "    7 dmOrientation                    1 Portrait (IDC_PRESET_RADIO_PORTRAIT)\n",
        "    8 dmPaperSize                      9 A4 (IDS_PAPERSIZE_A4)\n",
        "   14 dmPrintQuality                   600 600 dpi (DMRESO_600DPI)\n",
        "   16 dmDuplex                         1 Off\n",
        "   19 dmCollate                        0 Off\n",
        "   37 vdmPresetNo                      0 Default settings (IDS_PRESET_KEY1)\n",
        "   58 vdmFuncSelectDuplex              0 Off\n",
        "   92 vdmNUPType                       1 2 pages, left to right (IDB_E_LAY_2A_P)\n",
        "   94 vdmDuplexType                    3 Bind on the left edge (IDB_E_DUP_L_P)\n",
        "   29 dmMediaType                      300 DMMEDIA_AUTO\n",
    };
    for (const char* line : lines) EXPECT_TRUE(Has(show, line)) << line << show.out;

    ASSERT_EQ(Ctl("printer delete 'VPLX Sample'").status, 0);
    ShellRun codes = Ctl("devmode show '" + file + "'");
    ASSERT_EQ(codes.status, 0) << codes.out;
    EXPECT_TRUE(Has(codes, "(the values by their codes: no printer of this driver in the machine root gives their words)\n"))
        << codes.out;
    EXPECT_TRUE(Has(codes, "    8 dmPaperSize                      9 IDS_PAPERSIZE_A4\n")) << codes.out;
}

}  // namespace
