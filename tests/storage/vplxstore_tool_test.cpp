// vplxstore's printer-communication verbs as a user meets them: a root that vplxctl set up, the
// bidi module and the print-server module stand-ins placed where the driver loads them, the
// changes each verb shows, and the one-line refusals with their exit codes.
#include "tool_root.h"
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class VplxstoreTest : public ToolRootTest {
protected:
    VplxstoreTest() : ToolRootTest("vplxstore-test") {}
    void SetUp() override
    {
        ToolRootTest::SetUp();
        drivers_ = dir_ / "r/C/Windows/System32/spool/drivers/x64/3";
        system_ = dir_ / "r/C/Windows/System32";
        ASSERT_TRUE(fs::exists(drivers_));
    }
    ToolRun Store(const std::string& args) { return Run("vplxstore", args); }
    void BidiPrinter(const std::string& fixture)
    {
        fs::copy_file(VPLX_BIN_DIR "/vx4man64.dll", drivers_ / "vx4man64.dll", fs::copy_options::overwrite_existing);
        ToolWrite(drivers_ / "vx4man64.txt", fixture);
        ToolWrite(drivers_ / "VX95D172.ini", "[Models]\r\nZANDO NOVRA TQ K736 VPLX=NOVRA TQ K736\r\n");
    }
    void PrintServer()
    {
        ASSERT_EQ(Run("vplxctl", "--root ./r config set terminal=1 os=5.1").rc, 0);
        ASSERT_EQ(Run("vplxctl", "--root ./r reg set 'HKLM\\Software\\ZANDO\\Proxa Printer Driver' VHBIDI_FLG dword 1").rc,
                  0);
        fs::copy_file(VPLX_BIN_DIR "/ZOZERARI.dll", system_ / "ZOZERARI.dll", fs::copy_options::overwrite_existing);
        ToolWrite(system_ / "ZOZERARI.txt", "type = 17\nserver = SERVERQ\nfolder = C:\\srv\nvalue.RAM = 00040000\n");
        ToolWrite(dir_ / "r/C/srv/VX00C171.ini", "[SERVERQ]\r\nBidiFlag=1\r\n");
        ToolWrite(dir_ / "r/C/srv/VX95D170.ini", "[SERVERQ]\r\nCount=0\r\n");
    }
    fs::path drivers_, system_;
};

TEST_F(VplxstoreTest, BidiShowsWhatTheAnswersChanged)
{
    // The printer tells its memory in kilobytes: 512 MB.
    BidiPrinter("model = NOVRA TQ K736\nmemory = 524288\nsystem = V1.23\n");
    ToolRun r = Store("bidi --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The printer event stored the model's defaults (256 MB, a duplex unit, a multi-sheet tray,
    // tray 1 and the bypass tray present); the printer answers with more memory, neither unit
    // and no tray.
    EXPECT_EQ(r.out, "items changed:\n"
                     "  RAM                                256 -> 512\n"
                     "  Duplex                             1 -> 0\n"
                     "  MultiTray                          1 -> 0\n"
                     "  Tray1Field                         1 -> 0\n"
                     "  MultiField                         1 -> 0\n"
                     "printer data changed:\n"
                     "  PrinterDriverData\\BidiFlag         0 -> 1\n"
                     "  PrinterDriverData\\Duplex           1 -> 0\n"
                     "  PrinterDriverData\\MultiField       1 -> 0\n"
                     "  PrinterDriverData\\MultiTray        1 -> 0\n"
                     "  PrinterDriverData\\RAM              256 -> 512\n"
                     "  PrinterDriverData\\Tray1Field       1 -> 0\n");
    // Asked again with the same answers: nothing changes.
    r = Store("bidi --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "items changed:\n  (none)\nprinter data changed:\n  (none)\n");
}

// The printer's memory answer is in kilobytes and the installed memory in megabytes; a printer
// that claims a size the model does not offer (256, 384 or 512 MB) is not believed: the query
// says so and fails, the installed size stays, and neither the application interface's printer
// value nor the job shows the claim. A true answer is stored and shown.
TEST_F(VplxstoreTest, AMemoryAnswerIsBelievedOnlyWhenTheModelOffersIt)
{
    auto PrinterValue = [&]() {
        std::string out = Run("vplxapp", "--root ./r pjl-get --printer 'VPLX Sample' MEMORYSIZE").out;
        size_t at = out.find("printer value: ");
        return at == std::string::npos ? out : out.substr(at);
    };
    auto Job = [&]() {
        ToolRun r = Run("vplxprint", "");
        std::string file = ToolJobFile(r.out);
        if (r.rc != 0 || file.empty()) return std::string("<no job> ") + r.out + r.err;
        std::string job = ToolSlurp(file);
        // The job's PJL header: everything before the language switch.
        return job.substr(0, job.find("@PJL ENTER LANGUAGE"));
    };
    const std::string header = Job();
    ASSERT_NE(header.find("@PJL JOB"), std::string::npos) << header;
    struct {
        const char* what;
        const char* memory;
    } lies[] = {
        {"no memory at all", "0"},
        {"the largest answer", "4294967295"},
        {"256 MB told in bytes", "268435456"},
        {"128 MB, a size this model does not offer", "131072"},
    };
    for (const auto& c : lies) {
        SCOPED_TRACE(c.what);
        BidiPrinter(std::string("model = NOVRA TQ K736\noptions = 1\nmemory = ") + c.memory + "\n");
        ToolRun r = Store("bidi --printer 'VPLX Sample'");
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, std::string("vplxstore: the printer's memory answer was refused: ") + c.memory +
                             " KB is not a memory size this model offers; the stored size 256 MB stays\n");
        EXPECT_EQ(r.out.find("RAM"), std::string::npos) << r.out;
        EXPECT_EQ(PrinterValue(), "printer value: 256\n");
        EXPECT_EQ(Job(), header);
    }
    BidiPrinter("model = NOVRA TQ K736\noptions = 1\nmemory = 393216\n");
    ToolRun r = Store("bidi --printer 'VPLX Sample'");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.out.find("  PrinterDriverData\\RAM              256 -> 384\n"), std::string::npos) << r.out;
    EXPECT_EQ(PrinterValue(), "printer value: 384\n");
}

TEST_F(VplxstoreTest, ServerSyncShowsWhatTheServerChanged)
{
    PrintServer();
    ToolRun r = Store("server-sync --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("  PrinterDriverData\\MirvexConnection 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  PrinterDriverData\\RAM              256 -> 1024\n"), std::string::npos) << r.out;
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
    struct {
        const char* args;
        int rc;
        const char* err;
    } cases[] = {
        {"bidi --printer 'VPLX Sample'", 1, "vplxstore: the printer could not be asked: the bidi module vx4man64.dll"},
        {"server-sync --printer 'VPLX Sample'", 1,
         "vplxstore: no print-server module serves this queue: the machine is not a Terminal Server"},
        {"bidi", 2, "vplxstore: --printer NAME is needed"},
        {"bidi --printer 'No Such'", 1, "vplxstore: cannot open the printer \"No Such\""},
        {"sync --printer 'VPLX Sample'", 2, "vplxstore: unknown verb \"sync\""},
        {"export --printer 'VPLX Sample'", 2, "vplxstore: export needs the setting file FILE"},
        {"import --printer 'VPLX Sample' a.vsu b.vsu", 2, "vplxstore: unexpected argument \"b.vsu\""},
        {"export --printer 'VPLX Sample' a.vsu --diff", 2, "vplxstore: unknown option --diff"},
        {"import --printer 'VPLX Sample' missing.vsu", 1, "vplxstore: missing.vsu: cannot be read"},
        {"paths --printer", 2, "vplxstore: --printer needs a value"},
        {"init --printer 'VPLX Sample' --type", 2, "vplxstore: --type needs a value"},
        {"bundle --printer 'VPLX Sample' --clock", 2, "vplxstore: --clock needs a value"},
        {"--verbose paths", 2, "vplxstore: unknown option --verbose"},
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

// A setting file exported from one printer imports into another, with the differences listed;
// a file of another model changes nothing.
TEST_F(VplxstoreTest, ExportImportListsTheDifferences)
{
    ASSERT_EQ(Run("vplxctl", "--root ./r printer add 'VPLX Other'").rc, 0);
    ToolRun out = Store("export --printer 'VPLX Sample' a.vsu");
    ASSERT_EQ(out.rc, 0) << out.err;
    std::string file = ToolSlurp(dir_ / "a.vsu");
    ASSERT_EQ(file.rfind("[ZANDO NOVRA TQ K736 VPLX]\r\nVsuVersion=322\r\nVsuMachine=189\r\n", 0), 0u)
        << file.substr(0, 200);
    EXPECT_EQ(file.find("vdmJOBPassword"), std::string::npos);
    // The save loads the printer's deferred items from its section of the user settings file
    // before it writes ("ChapterMax" and "ChapterTrayMax": the model's 30 pages and 4 trays).
    EXPECT_NE(file.find("\r\nwdmChapterMax=30\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nwdmChapterTrayMax=4\r\n"), std::string::npos);
    size_t at = file.find("\ndmCopies=");
    ASSERT_NE(at, std::string::npos);
    file.replace(at, file.find('\r', at) - at, "\ndmCopies=7");
    // The saved file is sealed: a value changed since its save is damage, and nothing is read.
    ToolWrite(dir_ / "b.vsu", file);
    ToolRun damaged = Store("import --printer 'VPLX Other' b.vsu");
    EXPECT_EQ(damaged.rc, 1);
    EXPECT_EQ(damaged.err, "vplxstore: b.vsu was not loaded: its section [ZANDO NOVRA TQ K736 VPLX] is cut short or "
                           "damaged (a line of it was lost or changed since it was saved: its seal \"VsuSealEnd\" does "
                           "not match its lines)\n");
    EXPECT_EQ(damaged.out, "");
    // A file edited by hand without its seal's two lines is a file like any other.
    ASSERT_NE(ToolWithoutSeal(file), file);
    file = ToolWithoutSeal(file);
    ToolWrite(dir_ / "b.vsu", file);
    ToolRun in = Store("import --printer 'VPLX Other' b.vsu --diff");
    ASSERT_EQ(in.rc, 0) << in.err;
    EXPECT_NE(in.out.find("dmCopies"), std::string::npos) << in.out;
    EXPECT_NE(in.out.find("1 -> 7"), std::string::npos) << in.out;
    // An imported file is no favourite of the printer: the favourite in use (the first) is left.
    EXPECT_NE(in.out.find("vdmPresetNo                              0 -> -1"), std::string::npos) << in.out;
    // The file carries chapter limits too, but the limits are each printer's own: the other
    // printer keeps its own, whatever the file says.
    EXPECT_EQ(in.out.find("wdmChapter"), std::string::npos) << in.out;
    EXPECT_NE(in.out.find("2 settings changed"), std::string::npos) << in.out;
    ToolRun shown = Run("vplxctx", "--printer 'VPLX Other' dmCopies wdmChapterMax wdmChapterTrayMax");
    EXPECT_NE(shown.out.find(" 7\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(" 30\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(" 4\n"), std::string::npos) << shown.out;
    // Another model's file: refused, one line, nothing changed.
    ToolWrite(dir_ / "c.vsu",
              "[ZANDO NOVRA TQ K736 VPLX]\r\nVsuVersion=322\r\nVsuMachine=190\r\nVsuLanguage=1\r\ndmCopies=9\r\n");
    ToolRun refused = Store("import --printer 'VPLX Other' c.vsu");
    EXPECT_EQ(refused.rc, 1);
    EXPECT_EQ(refused.err,
              "vplxstore: c.vsu was not loaded: its header is not of this model, driver version and display language\n");
    shown = Run("vplxctx", "--printer 'VPLX Other' dmCopies");
    EXPECT_NE(shown.out.find(" 7\n"), std::string::npos) << shown.out;
}

// A file saved with 2-sided printing imported into a printer without a duplex unit: the model's
// rule "NoDuplex: NoDuplexUnit" disables 2-sided printing, so the load leaves it off, and the
// default devmode the import keeps says so in its public field as well ("dmDuplex ... from the
// items", as the sheet's commit derives it before a devmode is kept): 1-sided (DMDUP_SIMPLEX, 1),
// not the file's DMDUP_VERTICAL (2), which an application or the spooler would read as 2-sided.
// With the unit installed the same file gives 2-sided printing in both.
// "No temporary file outlives the next run of any writer": what runs killed before they
// cleaned up left (the import's scratch copy of the user's settings and the temporary file it
// was written through, an export's private copy, a host file's temporary file) goes with the
// next run, when its process is gone; a running process's files stay. Private copies and
// temporary files anywhere in the root go with the next process of any tool that opens it.
TEST_F(VplxstoreTest, KilledRunsLeftoversGoWithTheNextRun)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);  // a process that is gone
    const std::string dead = std::to_string(child), alive = std::to_string(getpid());
    char hex[32];
    snprintf(hex, sizeof hex, "%08X%08X", (unsigned)child, (unsigned)child);
    const fs::path temp = dir_ / "r/C/Windows/Temp";
    ASSERT_EQ(Store("export --printer 'VPLX Sample' a.vsu").rc, 0);
    const struct {
        fs::path file;
        bool stays;
    } cases[] = {
        {temp / ("vplxstore-" + dead + ".vsu"), false},
        {temp / (".vplxstore-" + dead + ".vsu." + dead + ".3735928559.tmp"), false},
        {temp / ("vplxstore-" + dead + ".vsu.~vs" + hex), false},
        {dir_ / (".a.vsu." + dead + ".17.tmp"), false},
        {temp / ("vplxstore-" + alive + ".vsu"), true},
        {temp / (".vplxstore-" + alive + ".vsu." + alive + ".5.tmp"), true},
        {dir_ / (".a.vsu." + alive + ".17.tmp"), true},
        {temp / "vplxstore-notes.vsu", true},
    };
    for (const auto& c : cases) ToolWrite(c.file, "[x]\r\nk=1\r\n");
    ToolRun in = Store("import --printer 'VPLX Sample' a.vsu");
    ASSERT_EQ(in.rc, 0) << in.err;
    ToolRun out = Store("export --printer 'VPLX Sample' a.vsu");
    ASSERT_EQ(out.rc, 0) << out.err;
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), c.stays) << c.file;
    for (const auto& c : cases) fs::remove(c.file);

    // Elsewhere in the root, after a writer that was killed: the next tool that opens the root.
    const fs::path data = dir_ / "r/C/_vplx";
    const fs::path stage = data / ("VX95D170.ini.~vs" + std::string(hex));
    const fs::path tool = data / (".VX95P000.vsr." + dead + ".9.tmp");
    ToolWrite(stage, "[x]\r\n");
    ToolWrite(tool, "[x]\r\n");
    ToolWrite(dir_ / ("r/.locks/writer." + dead), "");
    ASSERT_EQ(Run("vplxctl", "--root ./r printer list").rc, 0);
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_FALSE(fs::exists(tool));
}

TEST_F(VplxstoreTest, ImportKeepsThePublicDuplexFieldInStepWithTheUnits)
{
    ToolRun out = Store("export --printer 'VPLX Sample' a.vsu");
    ASSERT_EQ(out.rc, 0) << out.err;
    // Edited by hand, without its seal.
    std::string file = ToolWithoutSeal(ToolSlurp(dir_ / "a.vsu"));
    for (const char* key : {"\ndmDuplex=", "\nvdmFuncSelectDuplex="}) {
        size_t at = file.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        at += strlen(key);
        file.replace(at, file.find('\r', at) - at, key[1] == 'd' ? "2" : "1");
    }
    ToolWrite(dir_ / "b.vsu", file);
    const struct {
        const char* unit;  // printer data "Duplex"
        const char* dmDuplex;
        const char* duplex;
    } cases[] = {{"00000000", "1", "0"}, {"01000000", "2", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Duplex ") + c.unit);
        ASSERT_EQ(Run("vplxctl", std::string("--root ./r data set 'VPLX Sample' Duplex binary ") + c.unit).rc, 0);
        ToolRun in = Store("import --printer 'VPLX Sample' b.vsu");
        ASSERT_EQ(in.rc, 0) << in.err;
        ToolRun shown = Run("vplxctl", "--root ./r devmode default --printer 'VPLX Sample' --all");
        ASSERT_EQ(shown.rc, 0) << shown.err;
        // "   16 dmDuplex    2": the item's number, its key name, its value.
        auto value = [&](const std::string& key) {
            size_t at = shown.out.find(" " + key + " ");
            if (at == std::string::npos) return std::string("<missing>");
            at = shown.out.find_first_not_of(' ', at + key.size() + 2);
            return shown.out.substr(at, shown.out.find_first_of(" \n", at) - at);
        };
        EXPECT_EQ(value("dmDuplex"), c.dmDuplex) << shown.out.substr(0, 1200);
        EXPECT_EQ(value("vdmFuncSelectDuplex"), c.duplex);
    }
}

// A locked printer's file holds the locked values, as its jobs print them, so the file imports
// into the same printer again: mono, 2-sided printing on with the locked binding.
TEST_F(VplxstoreTest, ExportOfALockedPrinterHoldsTheLockedValues)
{
    for (const char* set : {"vdmLock000InfoBit binary 20", "vdmLock001InfoBit binary 01", "LockColorData binary 01000000",
                            "LockDuplexTypeData binary 02000000"})
        ASSERT_EQ(Run("vplxctl", std::string("--root ./r data set 'VPLX Sample' ") + set).rc, 0) << set;
    ToolRun out = Store("export --printer 'VPLX Sample' a.vsu");
    ASSERT_EQ(out.rc, 0) << out.err;
    const std::string file = ToolSlurp(dir_ / "a.vsu");
    auto value = [&](const std::string& key) {
        size_t at = file.find("\n" + key + "=");
        if (at == std::string::npos) return std::string("<missing>");
        at += key.size() + 2;
        return file.substr(at, file.find('\r', at) - at);
    };
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"dmColor", "1"}, {"vdmFuncSelectDuplex", "1"}, {"vdmDuplexType", "2"}, {"dmDuplex", "2"}};
    for (const auto& e : expected) EXPECT_EQ(value(e.key), e.value) << e.key;
    ToolRun in = Store("import --printer 'VPLX Sample' a.vsu");
    EXPECT_EQ(in.rc, 0) << in.err;
}

TEST_F(VplxstoreTest, DevinfoShowsWhichStoreCounts)
{
    // Adding the printer ran the driver's printer event: the flags are in printer data.
    ToolRun plain = Store("devinfo --printer 'VPLX Sample'");
    ASSERT_EQ(plain.rc, 0) << plain.err;
    EXPECT_NE(plain.out.find("printer data BidiFlag        0\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("printer data writable        yes"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("cached BidiFlag              (not cached)"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("configuration from           printer data"), std::string::npos) << plain.out;
    const std::string cache = "[VPLX Sample]\r\nBidiFlag=1\r\nBidiFunc=255\r\n";
    // A cached state meets writable printer data: it moves there and its section goes.
    ToolWrite(dir_ / "r/C/_vplx/VX00C171.ini", cache);
    ToolRun moved = Store("devinfo --printer 'VPLX Sample'");
    EXPECT_NE(moved.out.find("cached BidiFlag              (not cached)"), std::string::npos) << moved.out;
    EXPECT_EQ(ToolSlurp(dir_ / "r/C/_vplx/VX00C171.ini").find("[VPLX Sample]"), std::string::npos);
    // Without the flag in printer data the printer data cannot be rewritten: the cache counts.
    ASSERT_EQ(Run("vplxctl", "--root ./r data delete 'VPLX Sample' BidiFlag").rc, 0);
    ToolWrite(dir_ / "r/C/_vplx/VX00C171.ini", cache);
    ToolRun cached = Store("devinfo --printer 'VPLX Sample'");
    EXPECT_NE(cached.out.find("printer data writable        no"), std::string::npos) << cached.out;
    EXPECT_NE(cached.out.find("cached BidiFlag              1"), std::string::npos) << cached.out;
    EXPECT_NE(cached.out.find("cached BidiFunc              255"), std::string::npos) << cached.out;
    EXPECT_NE(cached.out.find("configuration from           the cache"), std::string::npos) << cached.out;
    EXPECT_NE(cached.out.find("configuration acquired       yes"), std::string::npos) << cached.out;
}

}  // namespace

namespace {
// The install-upkeep verbs: the upgrade check cleans mirror-queue leftovers once (the second run
// changes nothing), csr-clean removes job-code values too, a rename carries the printer's
// sections; each refusal is one line.
TEST_F(VplxstoreTest, UpgradeCheckCsrCleanAndRename)
{
    ToolWrite(dir_ / "r/C/_vplx/VX95D170.ini", "[\\\\CSR|srv\\q]\r\nk=1\r\n[VPLX Sample]\r\nCount=0\r\n");
    ToolWrite(dir_ / "r/C/_vplx/VX95mine.vsr", "[\\\\CSR|srv\\q]\r\nk=1\r\n[VPLX Sample]\r\nk=2\r\n");
    ToolWrite(dir_ / "r/C/_vplx/VX00C171.ini", "[VPLX Sample]\r\nBidiFlag=1\r\n");
    ToolRun r = Store("upgrade-check --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "changed  C:\\_vplx\\VX95D170.ini\nchanged  C:\\_vplx\\VX95mine.vsr\n");
    EXPECT_EQ(ToolSlurp(dir_ / "r/C/_vplx/VX95mine.vsr"), "[VPLX Sample]\r\nk=2\r\n");
    r = Store("upgrade-check --printer 'VPLX Sample'");
    EXPECT_EQ(r.out, "nothing changed\n");

    ASSERT_EQ(Run("vplxctl", "--root ./r reg set 'HKCU\\SOFTWARE\\ZANDO\\JOBCODE\\JCBillingCode' '\\\\CSR|s\\q' dword 1").rc,
              0);
    r = Store("csr-clean --printer 'VPLX Sample'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "removed  HKEY_CURRENT_USER\\SOFTWARE\\ZANDO\\JOBCODE\\JCBillingCode value \"\\\\CSR|s\\q\"\n");

    // The rename runs the whole rename work in the tool as in the printer interface: the locale
    // defaults are written under the new name too.
    r = Store("rename --from 'VPLX Sample' --to 'VPLX Renamed'");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out,
              "changed  C:\\_vplx\\VX00C170.ini\nchanged  C:\\_vplx\\VX00C171.ini\nchanged  C:\\_vplx\\VX95D170.ini\n");
    std::string device = ToolSlurp(dir_ / "r/C/_vplx/VX00C171.ini");
    EXPECT_NE(device.find("[VPLX Sample]\r\nBidiFlag=1\r\n"), std::string::npos) << device;
    EXPECT_NE(device.find("[VPLX Renamed]\r\nBidiFlag=1\r\n"), std::string::npos) << device;

    struct {
        const char* args;
        int rc;
        const char* err;
    } cases[] = {
        {"rename --from 'VPLX Renamed'", 2, "vplxstore: rename needs --from NAME and --to NEWNAME"},
        {"rename --from 'No Such' --to X", 1, "vplxstore: cannot open the printer \"No Such\""},
        {"upgrade-check", 2, "vplxstore: --printer NAME is needed"},
        {"csr-clean --printer 'VPLX Renamed' --to X", 2, "vplxstore: unknown option --to"},
    };
    for (const auto& c : cases) {
        r = Store(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_EQ(r.err.compare(0, strlen(c.err), c.err), 0) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    }
    EXPECT_NE(Store("--help").out.find("vplxstore rename --from NAME --to NEWNAME"), std::string::npos);
}
}  // namespace
