// vplxstore's install verbs as a user meets them: a bundle exported at a fixed clock (the same
// names every time, a second one in the same second in a folder of its own), the directives of
// an install-state INI applied and shown, and the refusals.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

class InstallToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("install-tool-test-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "r/C/Users/me");
        ASSERT_EQ(Run("vplxctl --root ./r demo").rc, 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    struct Result {
        int rc;
        std::string out, err;
    };
    static std::string Slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Result Run(const std::string& args)
    {
        fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        std::string tool = args.substr(0, args.find(' '));
        std::string cmd = "cd '" + dir_.string() + "' && VPLX_ROOT=./r '" VPLX_BIN_DIR "/" + tool + "' " +
                          args.substr(tool.size()) + " >'" + out.string() + "' 2>'" + err.string() + "'";
        int status = system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    fs::path dir_;
};

TEST_F(InstallToolTest, BundleAtAFixedClock)
{
    Result r = Run("vplxstore bundle --printer 'VPLX Sample' --clock 20261213235100 'C:\\Users\\me\\Office.vsu'");
    ASSERT_EQ(r.rc, 0) << r.err;
    // The printer event installed the model's three presets (its default preset first) and its
    // quality set: each is a member (presets under the bundle's code U9TBL0, the quality set
    // under the next code U9TBL1).
    EXPECT_EQ(r.out, "bundle C:\\_vplx\\vplx\\20261213235100Office\\VU9TBL01.vsb\n"
                     "  VU9TBL00.vsd\n  VU9TBL01.vsb\n  VU9TBL01.vsd\n  VU9TBL02.vsd\n  VU9TBL10.vsq\n"
                     "list file C:\\Users\\me\\Office.lst\n");
    for (const char* member : {"VU9TBL00.vsd", "VU9TBL01.vsd", "VU9TBL02.vsd", "VU9TBL10.vsq"})
        EXPECT_TRUE(fs::exists(dir_ / "r/C/_vplx/vplx/20261213235100Office" / member)) << member;
    EXPECT_TRUE(fs::exists(dir_ / "r/C/Users/me/Office.vsu"));
    EXPECT_TRUE(fs::exists(dir_ / "r/C/Users/me/Office.lst"));
    r = Run("vplxstore bundle --printer 'VPLX Sample' --clock 20261213235100 'C:\\Users\\me\\Office.vsu'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "bundle C:\\_vplx\\vplx\\20261213235100Office_1\\VU9TBL01.vsb");
}

// A watermark list with a gap is bundled: "Saving entry 4 while \"StampCount\" is 2 sets the count
// to 5; entries 2 and 3 stay without sections", a valid list, so its bundle carries the count and
// every section there is ("StampCount = the user's watermark count"), and the import skips the
// entries without one. The demo's printer holds the model's five watermarks (0-4).
TEST_F(InstallToolTest, BundleOfAWatermarkListWithAGap)
{
    Result saved = Run("vplxstore stamp save --printer 'VPLX Sample' --index 7 --text SEVEN");
    ASSERT_EQ(saved.rc, 0) << saved.err;
    Result r = Run("vplxstore bundle --printer 'VPLX Sample' --clock 20261213235100 'C:\\Users\\me\\Office.vsu'");
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string bundle = Slurp(dir_ / "r/C/_vplx/vplx/20261213235100Office/VU9TBL01.vsb");
    EXPECT_NE(bundle.find("StampCount=8\r\n"), std::string::npos);
    for (const char* present : {"[Stamp0us]", "[Stamp4us]", "[Stamp7us]"})
        EXPECT_NE(bundle.find(present), std::string::npos) << present;
    for (const char* absent : {"[Stamp5us]", "[Stamp6us]"}) EXPECT_EQ(bundle.find(absent), std::string::npos) << absent;
    size_t seven = bundle.find("[Stamp7us]");
    EXPECT_NE(bundle.find("SEVEN", seven), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "r/C/Users/me/Office.vsu"));
}

TEST_F(InstallToolTest, DirectivesShowWhatWasApplied)
{
    std::ofstream(dir_ / "d.ini", std::ios::binary)
        << "[VPLX Sample]\r\nSetUserID=abc\r\nSetAuthenticationNetworkKey=Key1\r\nSetAuthenticationMode=0\r\n";
    Result r = Run("vplxstore directives --printer 'VPLX Sample' --ini d.ini");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("directives for \"VPLX Sample\": present\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("directives step 0, bundle step 0, then the model's default bundle\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  user ID                \"abc\" (was \"\")\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  authentication mode    1 (was 0)\n"), std::string::npos) << r.out;
    // The model default step takes the INI marker away again; printer data keeps the state.
    EXPECT_NE(r.out.find("printer data BatchInstallDone: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[VPLX Sample] after:\n  DrvInstSet=1\n"), std::string::npos) << r.out;
}

TEST_F(InstallToolTest, TheModelsDefaultFiles)
{
    // The driver directory holds the model INI, its default bundle with its container and the
    // extra file the model INI names.
    fs::path drivers = dir_ / "r/C/Windows/System32/spool/drivers/x64/3";
    for (const char* f : {"VX95D172.ini", "VX95D173.vsb", "VX95D174.vsc", "VX95D175.txt"})
        EXPECT_TRUE(fs::exists(drivers / f)) << f;
    std::ofstream(dir_ / "none.ini", std::ios::binary) << "";
    Result r = Run("vplxstore directives --printer 'VPLX Sample' --ini none.ini");
    ASSERT_EQ(r.rc, 0) << r.err;
    // The extra file is copied to its place, the container's sections become the members.
    fs::path system = dir_ / "r/C/Windows/System32";
    EXPECT_TRUE(fs::exists(system / "VX95D175.txt"));
    // The default preset is the printer's own settings: its member names it and holds no
    // setting; the two others carry what their names say.
    std::string first = Slurp(system / "VX95P000.vsd");
    EXPECT_NE(first.find("setname=Default settings"), std::string::npos) << first;
    EXPECT_EQ(first.find("vdm"), std::string::npos) << first;
    std::string member = Slurp(system / "VX95P001.vsd");
    EXPECT_NE(member.find("setname=Draft two-up"), std::string::npos) << member;
    EXPECT_NE(member.find("vdmFuncSelectNup=1"), std::string::npos) << member;
    member = Slurp(system / "VX95P002.vsd");
    EXPECT_NE(member.find("setname=Duplex booklet"), std::string::npos) << member;
    EXPECT_NE(member.find("vdmFuncSelectDuplex=1"), std::string::npos) << member;
    std::string quality = Slurp(system / "VX95Q001.vsq");
    EXPECT_NE(quality.find("qualityname=Fine text"), std::string::npos) << quality;
}

// A printer of the German display language (its help file's name ends in "gm") starts with the
// default bundle's and the model's lists in German: the favourites the container's "gm" sections
// name (VX95D174.vsc "setname=Standardeinstellungen" ...), the quality set ("Feiner Text"), and the
// model's five watermarks of its "Stamp0gm" ... sections ("Vertraulich" the first), the first of
// them chosen with Delete greyed ("the first five entries of a user's list cannot be deleted").
class GermanInstallToolTest : public InstallToolTest {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("install-tool-test-" + std::to_string(getpid()) + "-german");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "r/C/Users/me");
        fs::copy(VPLX_SOURCE_DIR "/models", dir_ / "m");
        fs::rename(dir_ / "m/VX95H1us.chm", dir_ / "m/VX95H1gm.chm");
        Result demo = Run("vplxctl --root ./r demo --from m");
        ASSERT_EQ(demo.rc, 0) << demo.err;
    }
};

TEST_F(GermanInstallToolTest, TheDefaultFavouritesAndWatermarksAreGerman)
{
    Result r = Run("vplxprint --list");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find(": *IDS_PRESET_KEY1/Standardeinstellungen IDS_PRESET_KEY2/\"Entwurf zwei auf eins\" "
                         "IDS_PRESET_KEY3/\"Beidseitiges Heft\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(": *IDS_QUALITY_KEY1/\"Feiner Text\"\n"), std::string::npos) << r.out;
    r = Run("vplxprops page --printer 'VPLX Sample' --page 1003 --script 'check 2088;state 2089;state 2406'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("control 2089 \"Vertraulich\" option 0, enabled"), std::string::npos) << r.out;
    size_t del = r.out.find("control 2406 ");
    ASSERT_NE(del, std::string::npos) << r.out;
    std::string line = r.out.substr(del, r.out.find('\n', del) - del);
    EXPECT_NE(line.find(", greyed"), std::string::npos) << line;
    EXPECT_NE(r.out.find("wdmWmChar: \"\" -> \"VERTRAULICH\""), std::string::npos) << r.out;
}

// The model's default bundle damaged where the driver finds it: a new printer is added without
// it and an existing one initialised again keeps what it stored; each tool says so, on one line
// naming the file and the reason, and fails. Whole again, the bundle installs its presets and
// the record of the refusal goes.
TEST_F(InstallToolTest, ADamagedDefaultBundleIsRefusedAndWhatIsStoredStays)
{
    fs::path shipped = dir_ / "r/C/Windows/System32/spool/drivers/x64/3/VX95D173.vsb";
    const std::string whole = Slurp(shipped);
    ASSERT_FALSE(whole.empty());
    auto Presets = [&](const char* printer) {
        Result r = Run(std::string("vplxstore preset list --printer '") + printer + "'");
        return r.out.substr(0, r.out.find(" (user settings file"));
    };
    ASSERT_EQ(Presets("VPLX Sample"), "presets of \"VPLX Sample\": 3");
    std::ofstream(shipped, std::ios::binary | std::ios::trunc) << whole.substr(0, 100);
    const std::string why = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95D173.vsb: it holds no section of "
                            "presets and quality sets (none for \"us\"): it is cut short or damaged\n";

    Result init = Run("vplxstore init --printer 'VPLX Sample' --type 1");
    EXPECT_EQ(init.rc, 1);
    EXPECT_EQ(init.err, "vplxstore: the printer \"VPLX Sample\" was initialised without its settings bundle, which was "
                        "refused: " +
                            why);
    EXPECT_EQ(Presets("VPLX Sample"), "presets of \"VPLX Sample\": 3") << "the stored presets stay";

    Result add = Run("vplxctl --root ./r printer add 'VPLX New'");
    EXPECT_EQ(add.rc, 1);
    EXPECT_EQ(add.out, "printer \"VPLX New\" added\n");
    EXPECT_EQ(add.err, "vplxctl: the printer \"VPLX New\" was added without its settings bundle, which was refused: " + why);
    EXPECT_NE(Run("vplxctl --root ./r printer list").out.find("VPLX New"), std::string::npos) << "the printer stays";
    EXPECT_EQ(Presets("VPLX New"), "presets of \"VPLX New\": 0");

    std::ofstream(shipped, std::ios::binary | std::ios::trunc) << whole;
    init = Run("vplxstore init --printer 'VPLX New' --type 1");
    EXPECT_EQ(init.rc, 0) << init.err;
    EXPECT_EQ(init.err, "");
    EXPECT_NE(init.out.find("  - PrinterDriverData\\RefusedBundle\n"), std::string::npos) << init.out;
    EXPECT_EQ(Presets("VPLX New"), "presets of \"VPLX New\": 3");
}

TEST_F(InstallToolTest, Refusals)
{
    struct {
        const char* args;
        int rc;
        const char* err;
    } cases[] = {
        {"vplxstore bundle --printer 'VPLX Sample'", 2, "vplxstore: bundle needs the setting file FILE"},
        {"vplxstore bundle --printer 'VPLX Sample' --clock 20261301000000 x", 2, "vplxstore: --clock 20261301000000 is not"},
        {"vplxstore bundle --printer 'VPLX Sample' --clock 2026121323510 x", 2, "vplxstore: --clock 2026121323510 is not"},
        {"vplxstore bundle --printer 'VPLX Sample' --clock 20250229000000 x", 2, "vplxstore: --clock 20250229000000 is not"},
        {"vplxstore bundle --printer 'VPLX Sample' 'C:\\nofolder\\x.vsu'", 1, "vplxstore: the bundle of"},
        {"vplxstore directives --printer 'VPLX Sample'", 2, "vplxstore: directives needs --ini FILE"},
        {"vplxstore directives --printer 'VPLX Sample' --ini missing.ini", 1, "vplxstore: missing.ini:"},
    };
    for (const auto& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_EQ(r.err.compare(0, strlen(c.err), c.err), 0) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
}
}  // namespace
