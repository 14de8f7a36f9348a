// vplxstore's printer-communication verbs as a user meets them: a root that vplxctl set up, the
// bidi module and the print-server module stand-ins placed where the driver loads them, the
// changes each verb shows, and the one-line refusals with their exit codes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int rc;
    std::string out, err;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class VplxstoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("vplxstore-test-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(Run("vplxctl", "--root ./r demo").rc, 0);
        drivers_ = dir_ / "r/C/Windows/System32/spool/drivers/x64/3";
        system_ = dir_ / "r/C/Windows/System32";
        ASSERT_TRUE(fs::exists(drivers_));
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ToolRun Run(const char* tool, const std::string& args)
    {
        fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        std::string cmd = "cd '" + dir_.string() + "' && VPLX_ROOT=./r '" VPLX_BIN_DIR "/" + tool + "' " + args + " >'" +
                          out.string() + "' 2>'" + err.string() + "'";
        int status = system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    }
    ToolRun Store(const std::string& args) { return Run("vplxstore", args); }
    void BidiPrinter(const std::string& fixture)
    {
        fs::copy_file(VPLX_BIN_DIR "/vx4man64.dll", drivers_ / "vx4man64.dll", fs::copy_options::overwrite_existing);
        Write(drivers_ / "vx4man64.txt", fixture);
        Write(drivers_ / "VX95D172.ini", "[Models]\r\nZANDO NOVRA TQ K736 VPLX=NOVRA TQ K736\r\n");
    }
    void PrintServer()
    {
        ASSERT_EQ(Run("vplxctl", "--root ./r config set terminal=1 os=5.1").rc, 0);
        ASSERT_EQ(Run("vplxctl", "--root ./r reg set 'HKLM\\Software\\ZANDO\\Proxa Printer Driver' VHBIDI_FLG dword 1").rc, 0);
        fs::copy_file(VPLX_BIN_DIR "/ZOZERARI.dll", system_ / "ZOZERARI.dll", fs::copy_options::overwrite_existing);
        Write(system_ / "ZOZERARI.txt", "type = 17\nserver = SERVERQ\nfolder = C:\\srv\nvalue.RAM = 00040000\n");
        Write(dir_ / "r/C/srv/VX00C171.ini", "[SERVERQ]\r\nBidiFlag=1\r\n");
        Write(dir_ / "r/C/srv/VX95D170.ini", "[SERVERQ]\r\nCount=0\r\n");
    }
    fs::path dir_, drivers_, system_;
};

TEST_F(VplxstoreTest, BidiShowsWhatTheAnswersChanged)
{
    BidiPrinter("model = NOVRA TQ K736\nmemory = 268435456\nsystem = V1.23\n");
    ToolRun r = Store("bidi --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("items changed:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  RAM                                256 -> 262144\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("printer data changed:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  PrinterDriverData\\BidiFlag         1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  PrinterDriverData\\RAM              262144\n"), std::string::npos) << r.out;
    // Asked again with the same answers: nothing changes.
    r = Store("bidi --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "items changed:\n  (none)\nprinter data changed:\n  (none)\n");
}

TEST_F(VplxstoreTest, ServerSyncShowsWhatTheServerChanged)
{
    PrintServer();
    ToolRun r = Store("server-sync --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("  PrinterDriverData\\MirvexConnection 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  PrinterDriverData\\RAM              1024\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("server files in C:\\_vplx\\VPLX Sample\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir_ / "r/C/_vplx/VPLX Sample/VX00C171.ini"));
    r = Store("server-sync --printer 'VPLX Sample'");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "the queue is already synchronised from its print server (MirvexConnection is 1)\n");
}

// Each refusal is one line on standard error with the reason, and the exit code says whose
// fault it is (1 the work, 2 the command line).
TEST_F(VplxstoreTest, Refusals)
{
    struct { const char* args; int rc; const char* err; } cases[] = {
        {"bidi --printer 'VPLX Sample'", 1, "vplxstore: the printer could not be asked: the bidi module vx4man64.dll"},
        {"server-sync --printer 'VPLX Sample'", 1,
         "vplxstore: no print-server module serves this queue: the machine is not a Terminal Server"},
        {"bidi", 2, "vplxstore: --printer NAME is needed"},
        {"bidi --printer 'No Such'", 1, "vplxstore: cannot open the printer \"No Such\""},
        {"sync --printer 'VPLX Sample'", 2, "vplxstore: unknown verb \"sync\""},
    };
    for (const auto& c : cases) {
        ToolRun r = Store(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_EQ(r.err.compare(0, strlen(c.err), c.err), 0) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    ToolRun help = Store("--help");
    EXPECT_EQ(help.rc, 0);
    EXPECT_NE(help.out.find("vplxstore bidi --printer NAME"), std::string::npos);
    EXPECT_NE(help.out.find("vplxstore server-sync --printer NAME"), std::string::npos);
}

}  // namespace
