// The host tools as a user meets them: a table per tool of wrong command lines and file
// arguments with the exit code and the message; outside text in a job's name through a real
// print and the decoder; a failed print leaving nothing behind; installing a driver from a
// missing, empty or mixed folder, over newer files and as a plain user.
#include "shell_run.h"
#include "test_root.h"
#include <winspool.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdio.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Case {
    std::string args;
    int status;
    std::string message;
};

class ToolsTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        scratch_ = root_ + "-scratch";
        fs::create_directories(scratch_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
        RootTest::TearDown();
    }
    // A tool of the bin folder with the test's root as $VPLX_ROOT; its output and errors.
    ShellRun Tool(const std::string& args, const std::string& input = "")
    {
        std::string cmd = "cd '" + scratch_ + "' && VPLX_ROOT='" + root_ + "' " + std::string(VPLX_BIN_DIR) + "/" + args;
        if (!input.empty()) cmd += " < '" + input + "'";
        return ShellRunCommand(cmd);
    }
    static bool Has(const ShellRun& r, const std::string& s) { return r.out.find(s) != std::string::npos; }
    std::string File(const std::string& name, const std::string& bytes)
    {
        std::string path = scratch_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The jobs in the queue of the demo printer.
    DWORD Jobs()
    {
        HANDLE h = NULL;
        PRINTER_DEFAULTSW d = {NULL, NULL, PRINTER_READ};
        if (!OpenPrinterW(const_cast<LPWSTR>(u"VPLX Sample"), &h, &d)) return 0xFFFFFFFF;
        DWORD need = 0, count = 0;
        EnumJobsW(h, 0, 1000, 1, NULL, 0, &need, &count);
        std::vector<BYTE> buf(need + 8);
        EnumJobsW(h, 0, 1000, 1, buf.data(), (DWORD)buf.size(), &need, &count);
        ClosePrinter(h);
        return count;
    }
    std::string Spool() { return root_ + "/C/Windows/System32/spool/PRINTERS"; }
    // Each case's command line: its exit code and a line of its message.
    void Table(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            ShellRun r = Tool(c.args);
            EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
            EXPECT_TRUE(Has(r, c.message)) << c.args << "\n" << r.out;
        }
    }
    std::string scratch_;
};

}

TEST_F(ToolsTest, HelpExitsZeroInEveryTool)
{
    for (const char* t : {"vplxctl", "vplxprint", "vplxstream", "vplxstatus", "vplxctx", "resbundle"}) {
        for (const char* h : {" --help", " -h"}) {
            ShellRun r = Tool(std::string(t) + h);
            EXPECT_EQ(r.status, 0) << t << h << "\n" << r.out;
            EXPECT_TRUE(Has(r, "usage: ")) << t << h << "\n" << r.out;
        }
    }
    // The other tools, and a subcommand's help, which is the tool's.
    for (const char* t :
         {"vplxdesc --help", "vplxstore --help", "vplxapp --help", "vplxprops --help", "vplxctl devmode show -h",
          "vplxstore init -h", "vplxstatus parse -h", "vplxprops caps -h", "vplxapp api -h"}) {
        ShellRun r = Tool(t);
        EXPECT_EQ(r.status, 0) << t << "\n" << r.out;
        EXPECT_TRUE(Has(r, "usage: ")) << t << "\n" << r.out;
    }
}

TEST_F(ToolsTest, VplxctlRefusesWrongArguments)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    Table({
        {"vplxctl", 2, "vplxctl: no command given"},
        {"vplxctl frobnicate", 2, "unknown command \"frobnicate\""},
        {"vplxctl printer list --colour red", 2, "unknown option --colour"},
        {"vplxctl printer show", 2, "missing arguments of printer show (usage: vplxctl printer show NAME)"},
        {"vplxctl printer", 2, "printer needs a subcommand: add, delete, list, show"},
        {"vplxctl printer rename X", 2, "unknown printer subcommand \"rename\""},
        {"vplxctl init now", 2, "unexpected argument \"now\""},
        {"vplxctl driver delete A B", 2, "unexpected argument \"B\""},
        {"vplxctl printer list --colour", 2, "unknown option --colour"},
        {"vplxctl printer list --root", 2, "--root needs a value"},
        {"vplxctl data set 'VPLX Sample' N dword", 2, "a value of type dword needs its VALUE"},
        {"vplxctl data set 'VPLX Sample' N sz a b", 2, "a value of type sz is one argument"},
        {"vplxctl config set admin=on", 2, "admin= must be 1, 0, yes, no, true or false, not \"on\""},
        {"vplxctl config set admin=", 2, "admin= must be 1, 0, yes, no, true or false"},
        {"vplxctl config set terminal=2", 2, "terminal= must be 1, 0, yes, no, true or false"},
        {"vplxctl config set acp=12x", 2, "acp= must be a whole number from 1 to 65535"},
        {"vplxctl config set acp=99999", 2, "acp= must be a whole number from 1 to 65535"},
        {"vplxctl config set acp=4242", 2, "code page 4242 is not known here"},
        {"vplxctl config set sp=-1", 2, "sp= must be a whole number from 0 to 65535"},
        {"vplxctl config set acp=0x4E4", 2, "acp= must be a whole number from 1 to 65535 (decimal), not \"0x4E4\""},
        {"vplxctl config set os=10", 2, "os= must be MAJOR.MINOR"},
        {"vplxctl config set os=10.x.1", 2, "os= must be MAJOR.MINOR"},
        {"vplxctl config set os=0xA.0", 2, "os= must be MAJOR.MINOR"},
        {"vplxctl config set user=" + std::string(64, 'u'), 2, "user must be 1 to 63 characters"},
        {"vplxctl config set nonsense=1", 2, "unknown setting nonsense"},
        {"vplxctl config set admin", 2, "expected KEY=VALUE"},
        {"vplxctl data set 'VPLX Sample' N dword 99999999999999", 2, "a dword must be a whole number from 0 to 4294967295"},
        {"vplxctl data set 'VPLX Sample' N dword 4294967296", 2, "from 0 to 4294967295"},
        {"vplxctl data set 'VPLX Sample' N dword -1", 2, "from 0 to 4294967295"},
        {"vplxctl data set 'VPLX Sample' N dword ' 7'", 2, "from 0 to 4294967295"},
        {"vplxctl data set 'VPLX Sample' N dword 0x", 2, "from 0 to 4294967295"},
        {"vplxctl data set 'VPLX Sample' N dword 1 2", 2, "a value of type dword is one number, not \"2\" after it"},
        {"vplxctl data set 'VPLX Sample' N qword 18446744073709551616", 2, "a qword must be"},
        {"vplxctl data set 'VPLX Sample' N binary 0g", 2,
         "pairs of hexadecimal digits (blanks, ':' or ',' between them), not \"0g\""},
        {"vplxctl data set 'VPLX Sample' N binary abc", 2, "pairs of hexadecimal digits"},
        {"vplxctl data set 'VPLX Sample' N bogus 1", 2, "unknown value type \"bogus\""},
        {"vplxctl printer add X --attributes 0x1G", 2, "--attributes must be a whole number"},
        {"vplxctl printer show 'No Such Printer'", 1, "error 1801 (the printer name is invalid)"},
        {"vplxctl printer add Y --driver 'No Driver'", 1, "error 1797 (the printer driver is unknown)"},
        {"vplxctl data get 'VPLX Sample' Missing", 1,
         "the printer \"VPLX Sample\" has no value Missing under PrinterDriverData (vplxctl data list 'VPLX Sample' "
         "PrinterDriverData lists its values)"},
        {"vplxctl data delete 'VPLX Sample' Missing --key Other", 1,
         "the printer \"VPLX Sample\" has no value Missing under Other"},
        {"vplxctl reg get 'HKLM\\SOFTWARE\\NoSuchVendor'", 1, "there is no registry key HKLM\\SOFTWARE\\NoSuchVendor"},
        {"vplxctl devmode show .", 1, ". is a folder, not a file"},
        {"vplxctl devmode show missing.devmode", 1, "missing.devmode cannot be read: No such file or directory"},
        {"vplxctl devmode show", 2, "devmode show needs a FILE"},
        {"vplxctl devmode", 2, "devmode needs a subcommand: default or show"},
        {"vplxctl devmode default", 2, "devmode default needs --printer NAME"},
        {"vplxctl devmode show a b", 2, "unexpected argument \"b\""},
        {"vplxctl devmode show /dev/null", 1, "/dev/null: not a devmode: 0 bytes"},
        {"vplxctl devmode default --printer 'VPLX Sample' --out .", 1, ". is a folder, not a file"},
    });
    // The numbers that are in range are taken, in decimal and hexadecimal.
    for (const char* v : {"4294967295", "0xFFFFFFFF", "0"}) {
        ShellRun r = Tool(std::string("vplxctl data set 'VPLX Sample' N dword ") + v);
        EXPECT_EQ(r.status, 0) << v << "\n" << r.out;
    }
    EXPECT_TRUE(Has(Tool("vplxctl data get 'VPLX Sample' N"), "dword 0 (0x0)"));
    for (const char* v : {"yes", "TRUE", "1", "no", "False", "0"}) {
        ShellRun r = Tool(std::string("vplxctl config set admin=") + v);
        EXPECT_EQ(r.status, 0) << v << "\n" << r.out;
        bool admin = v[0] == 'y' || v[0] == 'T' || v[0] == '1';
        EXPECT_EQ(Has(r, "(administrator)"), admin) << v << "\n" << r.out;
    }
    // An unchanged value stays when a line is refused.
    ASSERT_EQ(Tool("vplxctl config set admin=yes").status, 0);
    EXPECT_EQ(Tool("vplxctl config set admin=on").status, 2);
    EXPECT_TRUE(Has(Tool("vplxctl config show"), "(administrator)"));
}

TEST_F(ToolsTest, DevmodeOutputIsReplacedWholeOrNotAtAll)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    std::string out = scratch_ + "/dm.devmode";
    File("dm.devmode", "old contents");
    ShellRun r = Tool("vplxctl devmode default --printer 'VPLX Sample' --out '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(fs::file_size(out), 1236u);
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : fs::directory_iterator(scratch_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // A folder that cannot be written keeps the old file.
    fs::create_directories(scratch_ + "/ro");
    std::string kept = scratch_ + "/ro/dm.devmode";
    std::ofstream(kept) << "old";
    fs::permissions(scratch_ + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
    r = Tool("vplxctl devmode default --printer 'VPLX Sample' --out '" + kept + "'");
    fs::permissions(scratch_ + "/ro", fs::perms::owner_all);
    if (geteuid() != 0) {
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(Has(r, "cannot be written")) << r.out;
        std::ifstream in(kept);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "old");
    }
}

TEST_F(ToolsTest, PrintStreamAndStatusToolsRefuseWrongArgumentsAndFiles)
{
    std::string empty = File("empty.prn", "");
    std::string junk = File("junk.prn", "not a stream");
    // What no printer answers: 3,000 bytes of noise, text without a PJL line, a PJL answer with
    // a NUL inside, a device-id string with a control byte.
    std::string noise(3000, '\0');
    UINT32 seed = 12345;
    for (char& c : noise) c = (char)((seed = seed * 1103515245u + 12345u) >> 24);
    std::string noiseFile = File("noise.bin", noise);
    std::string prose = File("prose.txt", "INFO CONFIG\r\nMEMORY=1024\r\n\f");
    std::string nul = File("nul.txt", std::string("@PJL INFO CONFIG\r\nMEMORY=1024\r\n\f\0x", 34));
    std::string goodAnswer = File("good.txt", "@PJL INFO OUTBINSTATUS\r\nUPPER=FULL\r\n\f");
    std::string badId = File("id.txt", "MFG:ZANDO;\x01MDL:X;");
    Table({
        {"vplxstatus parse " + noiseFile, 1, "vplxstatus: " + noiseFile + " is not a printer's answer: byte "},
        {"vplxstatus parse " + prose, 1, "is not a printer's answer: it holds no line that starts with @PJL"},
        {"vplxstatus parse " + nul, 1, "is not a printer's answer: byte 32 is 0x00"},
        {"vplxstatus parse " + empty, 1, "is not a printer's answer: it is empty"},
        {"vplxstatus parse " + goodAnswer + " " + badId, 1, "is not a device-id string: byte 10 is 0x01"},
        {"vplxstatus parse " + goodAnswer, 0, "status"},
        {"vplxstream", 2, "expected one file name"},
        {"vplxstream a b", 2, "unexpected argument \"b\" after the file name"},
        {"vplxstream --png", 2, "--png needs a value"},
        {"vplxstream --png out", 2, "expected one file name"},
        {"vplxstream --pages 2 a", 2, "unknown option --pages"},
        {"vplxstream .", 1, "vplxstream: . is a folder, not a file"},
        {"vplxstream missing.prn", 1, "missing.prn cannot be read: No such file or directory"},
        {"vplxstream " + empty, 1, "is empty: no print stream to decode"},
        {"vplxstream " + junk, 1, "is not a well-formed print stream"},
        {"vplxstatus", 2, "no command given: query or parse"},
        {"vplxstatus query", 2, "query needs FLAGS"},
        {"vplxstatus query 1 2", 2, "unexpected argument \"2\""},
        {"vplxstatus report", 2, "unknown command (query or parse) \"report\""},
        {"vplxstatus parse -x a", 2, "unknown option \"-x\""},
        {"vplxstatus parse -l", 2, "-l needs a value"},
        {"vplxstatus parse a b c", 2, "unexpected argument \"c\""},
        {"vplxstatus query zz", 2, "FLAGS must be a whole number from 0 to 4294967295"},
        {"vplxstatus query 0x100000000", 2, "FLAGS must be a whole number from 0 to 4294967295"},
        {"vplxstatus parse", 2, "parse needs the answer"},
        {"vplxstatus parse -q 1x a", 2, "-q FLAGS must be a whole number"},
        {"vplxstatus parse .", 1, "vplxstatus: . is a folder, not a file"},
        {"vplxstatus parse missing.txt", 1, "missing.txt cannot be read"},
        {"vplxstatus parse - -", 2, "standard input can be only one of the two files"},
        {"vplxprint --pages abc", 2, "--pages must be a whole number from 1 to 10000 (decimal), not \"abc\""},
        {"vplxprint --pages 0x10", 2, "--pages must be a whole number from 1 to 10000 (decimal), not \"0x10\""},
        {"vplxprint --pages ''", 2, "--pages must be a whole number from 1 to 10000 (decimal), not \"\""},
        {"vplxprint --pages 99999999999999999999", 2, "--pages must be a whole number from 1 to 10000"},
        {"vplxprint --pages 0", 2, "--pages must be a whole number from 1 to 10000"},
        {"vplxprint --pages 10001", 2, "--pages must be a whole number from 1 to 10000"},
        {"vplxprint --pages", 2, "--pages needs a value"},
        {"vplxprint --colour", 2, "unknown option --colour"},
        {"vplxprint --name", 2, "--name needs a value"},
        {"vplxprint --script " + empty, 1, "empty.prn is empty: it holds no commands"},
        {"vplxprint extra", 2, "unexpected argument \"extra\""},
        {"vplxprint", 1, "no printers in the machine root"},
        {"vplxctx", 2, "--printer NAME is needed"},
        {"vplxctx --printer P", 2, "name the items to show, or --all"},
        {"vplxctx --printer P --mode 256 dmCopies", 2, "--mode must be a whole number from 0 to 255"},
        {"vplxctx --printer P --mode 0x4 dmCopies", 2, "--mode must be a whole number from 0 to 255 (decimal), not \"0x4\""},
        {"vplxctx --printer P --mode", 2, "--mode needs a value"},
        {"vplxctx --printer P --all dmCopies", 2, "--all and item names (\"dmCopies\") exclude each other"},
        {"vplxctx --printer P --summary 0x3EF", 2, "--summary must be a whole number from 0 to 65535 (decimal)"},
        {"vplxctx --printer P --chapters 1 --kind", 2, "--kind needs a value"},
        {"vplxctx --printer P --frob dmCopies", 2, "unknown option --frob"},
        {"vplxctx --printer P dmCopies", 1, "no printers in the machine root"},
        {"vplxctl printer list", 0, "no printers in the machine root " + root_},
        {"resbundle out.bin .", 1, "resbundle: .: is a folder, not a source file"},
        {"resbundle out.bin", 2, "no SOURCE given (usage: resbundle"},
        {"resbundle", 2, "no OUTPUT and no SOURCE given"},
        {"resbundle --strict out.bin a.txt", 2, "unknown option --strict"},
    });
    // "-" reads standard input: the same stream decodes from a file and from a pipe.
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    ShellRun printed = Tool("vplxprint --pages 2");
    ASSERT_EQ(printed.status, 0) << printed.out;
    std::string job = Spool() + "/00001.PRN";
    ShellRun fromFile = Tool("vplxstream " + job), fromPipe = Tool("vplxstream -", job);
    EXPECT_EQ(fromFile.status, 0) << fromFile.out;
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.out;
    EXPECT_EQ(fromFile.out, fromPipe.out);
    // The status tool's answer from standard input is the answer from the file.
    std::string answer = File("answer.txt", "@PJL INFO OUTBINSTATUS\r\nUPPER=FULL\r\n\f");
    ShellRun a = Tool("vplxstatus parse " + answer), b = Tool("vplxstatus parse -", answer),
             none = Tool("vplxstatus parse -n");
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.status, b.status);
    EXPECT_NE(a.out, none.out);
    // A password is shown by its length.
    ShellRun ctx = Tool("vplxctx --printer 'VPLX Sample' vdmJOBPassword");
    EXPECT_EQ(ctx.status, 0) << ctx.out;
    EXPECT_TRUE(Has(ctx, "(not set)")) << ctx.out;
}

// A document name reaches the JOBNAME line of the job as one safe line, whatever it holds.
// A command that only reads never makes a machine root, and a mistyped --root never grows a
// tree of folders; a picture folder or an output file that cannot be is refused, with the
// reason, before any work (nothing is printed or decoded first); an error number always comes
// with its meaning.
TEST_F(ToolsTest, RootsAndOutputTargetsAreCheckedFirst)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    std::string missing = scratch_ + "/no-root";
    std::string deep = scratch_ + "/a/b/root";
    std::string file = File("plain.txt", "x");
    std::string job = File("job.prn", "not a stream");
    Table({
        {"vplxctl --root " + missing + " printer list", 1,
         "there is no machine root " + missing + " (vplxctl init creates one"},
        {"vplxctl --root " + missing + " config show", 1, "there is no machine root"},
        {"vplxctl --root " + missing + " data list 'VPLX Sample'", 1, "there is no machine root"},
        {"vplxctl --root " + missing + " devmode default --printer 'VPLX Sample'", 1, "there is no machine root"},
        {"vplxctl --root " + deep + " init", 1,
         "cannot create the machine root " + deep + ": its folder " + scratch_ + "/a/b does not exist"},
        {"vplxctl --root " + file + " init", 1, "cannot use the machine root " + file + ": it is a file, not a folder"},
        {"vplxapp --root " + missing + " api --printer 'VPLX Sample' checkver", 1, "there is no machine root"},
        {"vplxprint --root " + missing + " --pages 1", 1, "there is no machine root"},
        {"vplxstream --png " + file + " " + job, 1, "the picture folder " + file + " is a file, not a folder"},
        {"vplxstream --png " + scratch_ + "/x/y " + job, 1,
         "cannot create the picture folder " + scratch_ + "/x/y: its folder " + scratch_ + "/x does not exist"},
        {"vplxctl devmode default --printer 'VPLX Sample' --out " + scratch_ + "/x/dm.bin", 1,
         "cannot write the devmode file " + scratch_ + "/x/dm.bin: its folder " + scratch_ + "/x does not exist"},
        {"vplxprops sheet --printer 'VPLX Sample' --doc --script " + File("ok.txt", "ok\n") + " --png " + scratch_ + "/x/y",
         1, "cannot create the picture folder"},
    });
    // The tools that take the default root ($VPLX_ROOT) never make it for a command that names a
    // printer.
    for (const char* c : {"vplxprops caps --printer 'VPLX Sample'", "vplxctx --printer 'VPLX Sample' dmCopies",
                          "vplxstore paths --printer 'VPLX Sample'"}) {
        ShellRun r = ShellRunCommand("cd '" + scratch_ + "' && VPLX_ROOT='" + missing + "' " + std::string(VPLX_BIN_DIR) +
                                     "/" + c);
        EXPECT_EQ(r.status, 1) << c << "\n" << r.out;
        EXPECT_TRUE(Has(r, "there is no machine root " + missing + " (vplxctl init creates one")) << c << "\n" << r.out;
    }
    // The application tool checks the files its verbs write before the first verb runs.
    ShellRun app = Tool("vplxapp api --printer 'VPLX Sample' checkver devmode defaults " + scratch_ + "/x/dm.bin");
    EXPECT_EQ(app.status, 1) << app.out;
    EXPECT_TRUE(
        Has(app, "cannot write the devmode file " + scratch_ + "/x/dm.bin: its folder " + scratch_ + "/x does not exist"))
        << app.out;
    EXPECT_FALSE(Has(app, "checkver:")) << app.out;
    for (const std::string& p : {missing, deep, scratch_ + "/a", scratch_ + "/x"}) EXPECT_FALSE(fs::exists(p)) << p;
    // A root that is to be made, inside a folder that exists, is made.
    EXPECT_EQ(Tool("vplxctl --root " + scratch_ + "/new-root init").status, 0);
    EXPECT_TRUE(fs::is_directory(scratch_ + "/new-root"));
    // A picture folder that does not exist yet is made before the decoding fails on the file.
    ShellRun r = Tool("vplxstream --png " + scratch_ + "/pictures " + job);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(fs::is_directory(scratch_ + "/pictures"));
}

TEST_F(ToolsTest, DocumentNamesCannotBreakTheJobNameLine)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    struct Name {
        const char* what;
        std::string arg;       // a shell word: printf octal escapes inside $(...)
        std::string expected;  // the name in the line
    } names[] = {
        {"CR LF and a PJL command", "\"$(printf 'a\\r\\n@PJL SET EVIL=1')\"", "a  @PJL SET EVIL=1"},
        {"a quote", "\"$(printf 'a\\042b')\"", "a'b"},
        {"the job break", "\"$(printf 'x\\033%%-12345X@PJL')\"", "x %-12345X@PJL"},
        {"quote, CR, LF together", "\"$(printf 'a\\042b\\r\\n@PJL SET EVIL=1')\"", "a'b  @PJL SET EVIL=1"},
        {"tab and a control byte", "\"$(printf 'a\\tb\\001c')\"", "a b c"},
        {"10,000 bytes", std::string(10000, 'n'), std::string(232, 'n')},
        // (A NUL cannot stand in a command line: the name an application gives ends there.
        // The JOBNAME table of the document tests has it inside a name.)
    };
    DWORD job = 0;
    for (const Name& n : names) {
        SCOPED_TRACE(n.what);
        ShellRun r = Tool("vplxprint --name " + n.arg);
        ASSERT_EQ(r.status, 0) << r.out;
        job++;
        char file[32];
        snprintf(file, sizeof file, "/%05u.PRN", (unsigned)job);
        std::string bytes = ReadHostFile(Spool() + file);
        size_t at = bytes.find("@PJL SET JOBNAME = \"");
        ASSERT_NE(at, std::string::npos);
        size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string line = bytes.substr(at, end + 2 - at);
        EXPECT_EQ(line, "@PJL SET JOBNAME = \"" + n.expected + "\"\r\n");
        EXPECT_LE(line.size(), 255u);
        // The decoder reads the job as well formed, the name as one record of its own.
        ShellRun d = Tool(std::string("vplxstream ") + Spool() + file);
        EXPECT_EQ(d.status, 0) << d.out;
        EXPECT_TRUE(Has(d, ", 0 errors")) << d.out;
        EXPECT_FALSE(Has(d, "EVIL=1\\r\\n")) << d.out;
    }
}

// Every error names the file or item it is about and what to do, on one line: a damaged
// description of the printer's driver (the driver reports only a code, or none) is named by the
// tool that met it, with "install the driver again"; a driver that answers no devmode fields or
// papers is broken and no tool reports success; a damaged machine database is named and never
// taken for a root without printers.
TEST_F(ToolsTest, ErrorsNameTheFileOrItemAndWhatToDo)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    const std::string desc = root_ + "/C/Windows/System32/spool/drivers/x64/3/VX95D171.vpd";
    const std::string shipped = ReadHostFile(desc);
    ASSERT_GT(shipped.size(), 100000u);
    const std::string named = "the printer's description C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95D171.vpd (" +
                              desc + ")";
    const std::string again = "; install the driver again: vplxctl driver install --force";
    // The description emptied: every tool that binds it fails and names it.
    WriteHostFile(desc, "");
    Table({
        {"vplxprint", 1, "vplxprint: DrvEnablePDEV failed: no error code was reported; " + named + " is empty" + again},
        {"vplxprops caps --printer 'VPLX Sample'", 1,
         "the driver of \"VPLX Sample\" does not answer DC_FIELDS: " + named + " is empty" + again},
        {"vplxctl devmode default --printer 'VPLX Sample'", 1,
         "no driver context for the printer: " + named + " is empty" + again},
        {"vplxctx --printer 'VPLX Sample' dmCopies", 1,
         "no model description could be bound for \"VPLX Sample\": " + named + " is empty"},
        {"vplxstore items --printer 'VPLX Sample'", 1,
         "no model description could be bound for \"VPLX Sample\": " + named + " is empty"},
        {"vplxapp api --printer 'VPLX Sample' enable", 1,
         "vplxapp: the printer \"VPLX Sample\" cannot be enabled: " + named + " is empty" + again},
    });
    // Cut short inside a value: "the end of the file inside a quoted or bracketed value ends the
    // parse successfully; the unfinished line is not dispatched", so the driver binds what it read
    // and the job prints with the features before the cut; the description's check names the
    // line the file ends in.
    const size_t cut = shipped.find("*OpenUI ", 100000);
    ASSERT_NE(cut, std::string::npos);
    const int line = 1 + (int)std::count(shipped.begin(), shipped.begin() + cut, '\n');
    WriteHostFile(desc, shipped.substr(0, cut + 12));
    Table({{"vplxprint", 0, "1 page printed"},
           {"vplxdesc check '" + desc + "'", 1,
            desc + ":" + std::to_string(line) + ": malformed: the file ends before this line's line end"}});
    // Not a description at all: the driver has no papers to give.
    WriteHostFile(desc, std::string(4000, '\x01'));
    Table({{"vplxprops caps --printer 'VPLX Sample'", 1,
            "does not answer DC_PAPERS: " + named + " holds no line of a description" + again}});
    // Gone: the driver's own error code, and the file.
    fs::remove(desc);
    Table({{"vplxprint --set dmCopies=2", 1, named + " is missing" + again}});
    // Installed again as the message says, the printer prints.
    EXPECT_EQ(Tool("vplxctl driver install --force").status, 0);
    EXPECT_EQ(Tool("vplxprint").status, 0);

    // Files that are not what the command takes.
    const std::string empty = File("empty.ini", ""), text = File("notes.txt", "[Notes]\nfirst=buy paper\n");
    const std::string script = "the page script " + scratch_ + "/";
    File("huge.vps", "rect 0 0 99999999999999999999 10\n");
    File("pen.vps", "pen 000000 1001\n");
    File("font.vps", "font sans 12 360\n");
    File("word.vps", "line 0 0 1e3 10\n");
    File("in.devmode", "mine");
    Table({
        {"vplxstore import --printer 'VPLX Sample' " + empty, 1,
         empty + " is empty: it is not a setting file (vplxstore export writes one)"},
        {"vplxstore import --printer 'VPLX Sample' " + text, 1,
         text + " is not a setting file: no section of it has the VsuVersion line"},
        {"vplxprint --script " + scratch_ + "/huge.vps", 1,
         script +
             "huge.vps: line 1: a coordinate must be a whole number from -1000000 to 1000000, not \"99999999999999999999\" "
             "(rect takes L T R B)"},
        {"vplxprint --script " + scratch_ + "/pen.vps", 1,
         "line 1: the pen's width must be a whole number from 0 to 1000, not \"1001\""},
        {"vplxprint --script " + scratch_ + "/font.vps", 1,
         "line 1: the font's angle must be a whole number from 0 to 359, not \"360\""},
        {"vplxprint --script " + scratch_ + "/word.vps", 1,
         "line 1: a coordinate must be a whole number from -1000000 to 1000000, not \"1e3\""},
        // No tool writes over its input, by whatever name it is given.
        {"vplxprops convert --printer 'VPLX Sample' --in in.devmode --out ./in.devmode", 1,
         "convert writes its answer to ./in.devmode, which is its input: name another file to write"},
        // A printer's name: an empty one is a wrong command line, a wrong one is named.
        {"vplxprint --printer ''", 2, "vplxprint: --printer needs a printer's name, not an empty one"},
        {"vplxprops caps --printer ''", 2, "vplxprops: --printer needs a printer's name, not an empty one"},
        {"vplxctx --printer '' dmCopies", 2, "vplxctx: --printer needs a printer's name, not an empty one"},
        {"vplxstore paths --printer ''", 2, "vplxstore: --printer needs a printer's name, not an empty one"},
        {"vplxctl printer show ''", 1,
         "vplxctl: cannot open the printer \"\": error 1801 (the printer name is invalid); vplxctl printer list names the printers"},
        {"vplxctl data get Nope X", 1,
         "vplxctl: cannot open the printer \"Nope\": error 1801 (the printer name is invalid)"},
        {"vplxctl devmode default --printer Nope", 1, "vplxctl: cannot open the printer \"Nope\": error 1801"},
        // The library's version check answers without a printer: the tool asks for the printer first.
        {"vplxapp api --printer Nope checkver", 1,
         "vplxapp: cannot open the printer \"Nope\": error 1801 (the printer name is invalid); vplxctl printer list names the printers"},
    });
    EXPECT_EQ(ReadHostFile(scratch_ + "/in.devmode"), "mine");
    // The reference pictures' folder is checked before the job: nothing is printed for it.
    File("page.vps", "rect 10 10 200 200\n");
    DWORD jobs = Jobs();
    Table(
        {{"vplxprint --script " + scratch_ + "/page.vps --reference " + scratch_ + "/no/pictures", 1,
          "cannot create the reference folder " + scratch_ + "/no/pictures: its folder " + scratch_ + "/no does not exist"},
         {"vplxprint --script " + scratch_ + "/page.vps --reference " + scratch_ + "/page.vps", 1,
          "the reference folder " + scratch_ + "/page.vps is a file, not a folder"}});
    EXPECT_EQ(Jobs(), jobs);

    // The machine database emptied: named, with what to do, and never "no printers".
    ASSERT_EQ(truncate((root_ + "/machine.db").c_str(), 0), 0);
    const std::string db = "error 1009 (the machine database " + root_ +
                           "/machine.db is damaged: move it aside, then set the "
                           "root up again with vplxctl init and printer add, or vplxctl demo)";
    for (const char* c : {"vplxprint", "vplxctx --printer 'VPLX Sample' dmCopies", "vplxctl printer list",
                          "vplxprops caps --printer 'VPLX Sample'"}) {
        ShellRun r = Tool(c);
        EXPECT_EQ(r.status, 1) << c << "\n" << r.out;
        EXPECT_TRUE(Has(r, db)) << c << "\n" << r.out;
        EXPECT_FALSE(Has(r, "no printers")) << c << "\n" << r.out;
    }
}

// A tool writes only the files it is asked to write, and never one it was not named: devmode
// default without --out shows the devmode and leaves a file of the printer's name alone.
// Pictures and their folders are the user's output and get the modes the umask gives; devmodes
// and setting files, which carry passwords and credentials, stay private to their owner.
TEST_F(ToolsTest, OutputsAreWrittenOnlyWhereAskedWithTheirModes)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    File("VPLX Sample.devmode", "mine");
    ShellRun shown = Tool("vplxctl devmode default --printer 'VPLX Sample'");
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_TRUE(Has(shown, "the printer's default devmode (not saved: --out FILE writes its bytes)")) << shown.out;
    EXPECT_TRUE(Has(shown, "dmOrientation")) << shown.out;
    EXPECT_EQ(ReadHostFile(scratch_ + "/VPLX Sample.devmode"), "mine");
    int files = 0;
    for (auto& e : fs::directory_iterator(scratch_)) files += e.exists();
    EXPECT_EQ(files, 1);

    auto under = [&](const char* mask, const std::string& args) {
        return ShellRunCommand("cd '" + scratch_ + "' && umask " + mask + " && VPLX_ROOT='" + root_ + "' " +
                               std::string(VPLX_BIN_DIR) + "/" + args);
    };
    // The device sheet's pages into a folder the tool makes, one page's picture under another umask.
    ShellRun sheet = under("022", "vplxprops sheet --printer 'VPLX Sample' --device --png pictures");
    ASSERT_EQ(sheet.status, 0) << sheet.out;
    ShellRun page = under("027", "vplxprops page --printer 'VPLX Sample' --page 1024 --png margins.png");
    ASSERT_EQ(page.status, 0) << page.out;
    ASSERT_EQ(under("022", "vplxctl devmode default --printer 'VPLX Sample' --out dm.devmode").status, 0);
    ASSERT_EQ(under("022", "vplxstore export --printer 'VPLX Sample' settings.ini").status, 0);
    struct Mode {
        const char* path;
        unsigned mode;
    };
    for (const Mode& m : std::vector<Mode>{{"pictures", 0755},
                                           {"pictures/page-1008.png", 0644},
                                           {"margins.png", 0640},
                                           {"dm.devmode", 0600},
                                           {"settings.ini", 0600}}) {
        struct stat st;
        ASSERT_EQ(stat((scratch_ + "/" + m.path).c_str(), &st), 0) << m.path;
        EXPECT_EQ(st.st_mode & 0777, m.mode) << m.path;
    }
}

// A print that fails leaves neither its job in the queue nor its spool and output files.
TEST_F(ToolsTest, AFailedPrintLeavesNothingBehind)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    DWORD before = Jobs();
    // Without its description the driver cannot start the device.
    fs::remove(root_ + "/C/Windows/System32/spool/drivers/x64/3/VX95D171.vpd");
    ShellRun r = Tool("vplxprint --name broken");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "failed")) << r.out;
    EXPECT_EQ(Jobs(), before);
    std::error_code ec;
    int left = 0;
    for (auto& e : fs::directory_iterator(Spool(), ec)) left += e.is_regular_file();
    EXPECT_EQ(left, 0);
    ShellRun show = Tool("vplxctl printer show 'VPLX Sample'");
    EXPECT_FALSE(Has(show, "broken")) << show.out;
}

TEST_F(ToolsTest, DriverInstallTakesAModelOrNothing)
{
    std::string driverDir = root_ + "/C/Windows/System32/spool/drivers/x64";
    auto installed = [&](const std::string& name) { return fs::exists(driverDir + "/3/" + name); };
    auto staged = [&](const std::string& name) { return fs::exists(driverDir + "/" + name); };
    // Missing, a file, empty, without a description, with two.
    fs::create_directories(scratch_ + "/empty");
    fs::create_directories(scratch_ + "/nodesc");
    std::ofstream(scratch_ + "/nodesc/readme.txt") << "x";
    fs::create_directories(scratch_ + "/two");
    std::ofstream(scratch_ + "/two/a.vpd") << "*FileVersion: 9.00\n";
    std::ofstream(scratch_ + "/two/b.vpd") << "*FileVersion: 9.00\n";
    Table({
        {"vplxctl driver install --from /nonexistent/model", 1,
         "cannot install from /nonexistent/model: the folder does not exist"},
        {"vplxctl driver install --from " + File("plain.txt", "x"), 1, "it is a file, not a model folder"},
        {"vplxctl driver install --from " + scratch_ + "/empty", 1, "the folder holds no files"},
        {"vplxctl driver install --from " + scratch_ + "/nodesc", 1,
         "holds no model description (.vpd file); it holds readme.txt"},
        {"vplxctl driver install --from " + scratch_ + "/two", 1,
         "holds 2 descriptions (a.vpd, b.vpd); choose one with --data-file"},
        {"vplxctl driver install --from " + scratch_ + "/two --data-file c.vpd", 1, "it holds no description c.vpd"},
    });
    // A description the driver cannot read is refused as vplxdesc check reports it, unless the
    // install is told to take it unchecked.
    fs::create_directories(scratch_ + "/random");
    std::string noise(3000, '\0');
    for (size_t i = 0; i < noise.size(); i++) noise[i] = (char)((i * 2654435761u) >> 13);
    std::ofstream(scratch_ + "/random/noise.vpd", std::ios::binary) << noise;
    fs::create_directories(scratch_ + "/badline");
    std::ofstream(scratch_ + "/badline/bad.vpd") << "*FileVersion: 9.00\n*Colour: \"x\"\n";
    Table({
        {"vplxctl driver install --from " + scratch_ + "/random", 1,
         "nothing installed: the description noise.vpd has no line the description reader accepts; vplxdesc check"},
        {"vplxctl driver install --from " + scratch_ + "/badline", 1,
         "nothing installed: the description bad.vpd has 1 line the driver cannot read or use (line 2: \"Colour\" is not a "
         "keyword of the description); vplxdesc check " +
             scratch_ + "/badline/bad.vpd lists them (--unchecked installs it anyway)"},
    });
    ShellRun list = Tool("vplxctl driver list");
    EXPECT_TRUE(Has(list, "no drivers")) << list.out;
    EXPECT_FALSE(staged("a.vpd"));
    EXPECT_FALSE(staged("noise.vpd"));
    EXPECT_FALSE(staged("bad.vpd"));

    // A mixed folder: only the model's files are taken.
    std::string model = scratch_ + "/mixed";
    fs::create_directories(model + "/sub");
    std::ofstream(model + "/ZANDO.vpd")
        << "*FileVersion: 9.00\n*UIResDLLName: \"VX95R1us.DLL\"\n*ColorFile: \"VX95C151.vxm\"\n";
    std::ofstream(model + "/VX95D172.ini") << "[us]\nNotes=notes.dat\n";
    std::ofstream(model + "/VX95C151.vxm") << "colour";
    std::ofstream(model + "/notes.dat") << "notes";
    std::ofstream(model + "/vplxus.chm") << "help";
    std::ofstream(model + "/README.txt") << "readme";
    std::ofstream(model + "/random.bin") << "junk";
    std::ofstream(model + "/sub/inner.vpd") << "*FileVersion: 1\n";

    // A plain user is refused before anything is copied.
    ASSERT_EQ(Tool("vplxctl config set admin=no").status, 0);
    ShellRun r = Tool("vplxctl driver install --from " + model);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "error 5 (access is denied): only an administrator installs drivers")) << r.out;
    EXPECT_FALSE(staged("ZANDO.vpd"));
    EXPECT_FALSE(installed("ZANDO.vpd"));
    ASSERT_EQ(Tool("vplxctl config set admin=yes").status, 0);

    r = Tool("vplxctl driver install --from " + model);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "the description ZANDO.vpd has 1 line the driver cannot read or use (line 3")) << r.out;
    EXPECT_FALSE(installed("ZANDO.vpd"));
    // The colour file's line is one the driver does not read: the model is taken unchecked.
    r = Tool("vplxctl driver install --unchecked --from " + model);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "5 files (ZANDO.vpd, VX95D172.ini, vplxus.chm, VX95C151.vxm, notes.dat)")) << r.out;
    EXPECT_TRUE(Has(r, "left out, not files of the model: README.txt, random.bin")) << r.out;
    for (const char* f : {"ZANDO.vpd", "VX95D172.ini", "vplxus.chm", "VX95C151.vxm", "notes.dat"})
        EXPECT_TRUE(installed(f)) << f;
    for (const char* f : {"README.txt", "random.bin", "inner.vpd"}) {
        EXPECT_FALSE(installed(f)) << f;
        EXPECT_FALSE(staged(f)) << f;
    }
    list = Tool("vplxctl driver list");
    EXPECT_TRUE(Has(list, "data file     C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZANDO.vpd")) << list.out;
    EXPECT_TRUE(Has(list, "help file     C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vplxus.chm")) << list.out;
    EXPECT_FALSE(Has(list, "README")) << list.out;

    // An older copy of the description does not replace the installed one unless forced.
    std::ofstream(model + "/ZANDO.vpd") << "*FileVersion: 8.00\n";
    fs::last_write_time(model + "/ZANDO.vpd", fs::last_write_time(driverDir + "/3/ZANDO.vpd") - std::chrono::hours(24));
    r = Tool("vplxctl driver install --from " + model);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r, "nothing installed: the installed ZANDO.vpd is as new as or newer than the model's copy")) << r.out;
    EXPECT_TRUE(Has(r, "--force replaces it")) << r.out;
    EXPECT_EQ(ReadHostFile(driverDir + "/3/ZANDO.vpd"),
              "*FileVersion: 9.00\n*UIResDLLName: \"VX95R1us.DLL\"\n*ColorFile: \"VX95C151.vxm\"\n");
    r = Tool("vplxctl driver install --force --from " + model);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadHostFile(driverDir + "/3/ZANDO.vpd"), "*FileVersion: 8.00\n");
    // The same files again: nothing to refuse.
    EXPECT_EQ(Tool("vplxctl driver install --from " + model).status, 0);
}

// A string the driver formats is declared with the arguments its callers pass; the bundle is not
// built when the text takes others.
TEST_F(ToolsTest, ResbundleChecksFormatsAgainstTheirCallers)
{
    struct Row {
        const char* line;
        int status;
        const char* message;
    };
    const Row rows[] = {
        {"format 1 s \"File %s\"", 0, ""},
        {"format 1 dd \"%d of %5.2ld %%\"", 0, ""},
        {"format 1 - \"No argument, 100%%\"", 0, ""},
        {"format 1 sd \"%ws page %I64u\"", 0, ""},
        {"format 1 s \"%d files\"", 1, "format 1 takes \"d\", its callers pass \"s\""},
        {"format 1 d \"%d and %d\"", 1, "takes \"dd\", its callers pass \"d\""},
        {"format 1 - \"%s\"", 1, "takes \"s\", its callers pass \"-\""},
        {"format 1 d \"%n\"", 1, "a %n conversion"},
        {"format 1 d \"%*d\"", 1, "a '*' width or precision"},
        {"format 1 d \"%q\"", 1, "an unknown conversion"},
        {"format 1 d \"50%\"", 1, "a '%' ends the text"},
        {"format 1 x \"%d\"", 1, "format kinds are d, c, s, S or -"},
        {"format 1 \"%d\"", 1, "format needs an id, the argument kinds and a text"},
    };
    for (const Row& r : rows) {
        std::string src = File("fmt.txt", std::string(r.line) + "\n");
        ShellRun run = Tool("resbundle out.bin " + src);
        EXPECT_EQ(run.status, r.status) << r.line << "\n" << run.out;
        EXPECT_TRUE(Has(run, r.message)) << r.line << "\n" << run.out;
    }
}

// An output filter registered beside the driver gets the job and passes it on to the output
// library: the printed job carries the filter's mark after its first line, and only while the
// filter is registered.
TEST_F(ToolsTest, vplxprintSendsTheJobThroughARegisteredOutputFilter)
{
    ASSERT_EQ(Tool("vplxctl demo").status, 0);
    std::string dir = root_ + "/C/Windows/System32/spool/drivers/x64/3";
    std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/../driverfiles/VXFILTER.DLL", dir + "/VXFILTER.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(Tool("vplxprint --pages 1").status, 0);
    std::string plain = ReadHostFile(Spool() + "/00001.PRN");
    EXPECT_EQ(plain.find("@PJL COMMENT VXFILTER"), std::string::npos);
    WriteHostFile(dir + "/VPLXPLUG.ini", "[iVPLXFilter]\r\nCount=1\r\nPluginID0=com.zando.CommentFilter\r\n"
                                         "[com.zando.CommentFilter]\r\nInstallPath=VXFILTER.DLL\r\n");
    ShellRun r = Tool("vplxprint --pages 1");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string filtered = ReadHostFile(Spool() + "/00002.PRN");
    // The same job with the filter's record after the first one (8-byte header, then its data).
    ASSERT_GT(plain.size(), 8u);
    size_t first = 8 + (BYTE)plain[4] + ((BYTE)plain[5] << 8) + ((BYTE)plain[6] << 16) + ((size_t)(BYTE)plain[7] << 24);
    std::string mark = "@PJL COMMENT VXFILTER passed this job\r\n";
    std::string record = std::string("\xF3\0\0\0", 4) + std::string(1, (char)mark.size()) + std::string(3, '\0') + mark;
    EXPECT_EQ(filtered, plain.substr(0, first) + record + plain.substr(first));
    // The decoder reads the filtered job as well.
    ShellRun decoded = Tool("vplxstream " + Spool() + "/00002.PRN");
    EXPECT_EQ(decoded.status, 0) << decoded.out;
}
