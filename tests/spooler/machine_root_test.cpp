// The machine root as several processes and a careless umask meet it: machine.ini written by
// concurrent and killed writers, the modes of everything in the root, a damaged machine.db,
// finding the root from a subfolder, and a printer changed by one process while another
// reads it.
#include "shell_run.h"
#include "spooler_fixture.h"
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dpapi.h>
#include <functional>
#include <vector>

namespace {
std::string Ctl() { return std::string(VPLX_BIN_DIR) + "/vplxctl"; }

// Names of the files below a folder (relative), and of those that are temporary copies.
std::vector<std::string> FilesBelow(const std::string& dir)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
    return out;
}

size_t TempFilesBelow(const std::string& dir)
{
    size_t n = 0;
    for (const std::string& f : FilesBelow(dir)) {
        std::string base = std::filesystem::path(f).filename().string();
        if (base.size() > 4 && base.compare(base.size() - 4, 4, ".tmp") == 0) n++;
    }
    return n;
}

// Every folder and file below `dir` (and `dir`) whose mode lets anyone but the owner in.
std::vector<std::string> OpenToOthers(const std::string& dir)
{
    std::vector<std::string> out;
    struct stat st;
    if (lstat(dir.c_str(), &st) == 0 && (st.st_mode & 077)) out.push_back(".");
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (lstat(e.path().c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (st.st_mode & 077) {
            char mode[16];
            snprintf(mode, sizeof mode, " %04o", static_cast<unsigned>(st.st_mode & 07777));
            out.push_back(std::filesystem::relative(e.path(), dir).string() + mode);
        }
    }
    return out;
}

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (auto& x : v) s += x + "\n";
    return s;
}

class MachineRootTest : public SpoolerTest {
protected:
    // A root of its own under the test's root, for tests that run tools on it.
    std::string SubRoot(const char* name)
    {
        std::string dir = root_ + "/" + name;
        std::filesystem::create_directories(dir);
        return dir;
    }
};
}

// Four processes set machine.ini 25 times each at the same time: every write succeeds, none
// loses another's field, and no temporary copy stays behind.
TEST_F(MachineRootTest, ConcurrentConfigWritersAllSucceed)
{
    std::string r = SubRoot("m");
    ASSERT_EQ(ShellRunCommand(Ctl() + " --root '" + r + "' init").status, 0);
    const char* keys[] = {"user=writer%d", "computer=HOST%d", "sp=%d", "lcid=%d"};
    std::vector<pid_t> kids;
    for (int k = 0; k < 4; k++) {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int failures = 0;
            for (int i = 1; i <= 25; i++) {
                char kv[64];
                snprintf(kv, sizeof kv, keys[k], k * 1000 + i);
                ShellRun run = ShellRunCommand(Ctl() + " --root '" + r + "' config set " + kv);
                if (run.status != 0) {
                    failures++;
                    fprintf(stderr, "%s: %s", kv, run.out.c_str());
                }
            }
            _exit(failures > 100 ? 100 : failures);
        }
        kids.push_back(pid);
    }
    int failures = 0;
    for (pid_t pid : kids) {
        int st = 0;
        waitpid(pid, &st, 0);
        failures += WIFEXITED(st) ? WEXITSTATUS(st) : 1000;
    }
    EXPECT_EQ(failures, 0);
    // The last value of each writer is there.
    ASSERT_TRUE(PlatSetRootDir(r.c_str()));
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    EXPECT_EQ(U8(c.userName), "writer25");
    EXPECT_EQ(U8(c.computerName), "HOST1025");
    EXPECT_EQ(c.servicePackMajor, 2025);
    EXPECT_EQ(c.userLcid, 3025u);
    EXPECT_EQ(TempFilesBelow(r), 0u) << Join(FilesBelow(r));
}

// What another process set in machine.ini is what this process reads next, and a field this
// process then sets back is set, not lost as a field left as it was read.
TEST_F(MachineRootTest, AConfigReadAfterAnotherWriterSeesItsFieldsAndSetsThemBack)
{
    std::string r = SubRoot("seen");
    ASSERT_EQ(ShellRunCommand(Ctl() + " --root '" + r + "' init").status, 0);
    ASSERT_TRUE(PlatSetRootDir(r.c_str()));
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    ASSERT_TRUE(c.administrator);
    ASSERT_EQ(ShellRunCommand(Ctl() + " --root '" + r + "' config set admin=no").status, 0);
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    EXPECT_FALSE(c.administrator);
    c.administrator = TRUE;
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    EXPECT_TRUE(c.administrator);
    ShellRun shown = ShellRunCommand(Ctl() + " --root '" + r + "' config show");
    EXPECT_NE(shown.out.find("(administrator)"), std::string::npos) << shown.out;
}

// A writer of machine.ini killed at any moment leaves the old file or the new one, never
// less than what it acknowledged; the next process to open the root removes its temporary
// copies.
TEST_F(MachineRootTest, KilledConfigWritersLeaveAWholeFile)
{
    std::string r = SubRoot("m");
    ASSERT_TRUE(PlatSetRootDir(r.c_str()));
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    DWORD before = c.osBuild;
    int left = 0;
    for (int round = 0; round < 20; round++) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            PLAT_MACHINE_CONFIG w;
            PlatGetMachineConfig(&w);
            for (DWORD n = (round + 1) * 100000 + 1;; n++) {
                w.osBuild = n;
                if (!PlatSetMachineConfig(&w)) _exit(1);
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(2);
            }
        }
        close(fds[1]);
        usleep(5000 + (round * 7919) % 40000);
        kill(pid, SIGKILL);
        int st;
        waitpid(pid, &st, 0);
        ASSERT_TRUE(WIFSIGNALED(st)) << "the writer stopped by itself: " << st;
        DWORD acked = 0, n;
        while (read(fds[0], &n, sizeof n) == sizeof n) acked = n;
        close(fds[0]);
        DWORD base = (round + 1) * 100000;
        left += static_cast<int>(TempFilesBelow(r));
        // A fresh look at the file, as another process would have; opening the root removes
        // what the killed writer left.
        ASSERT_TRUE(PlatSetRootDir(r.c_str()));
        PLAT_MACHINE_CONFIG now;
        ASSERT_TRUE(PlatGetMachineConfig(&now));
        EXPECT_EQ(TempFilesBelow(r), 0u) << Join(FilesBelow(r));
        std::string text = ReadHostFile(r + "/machine.ini");
        ASSERT_NE(text.find("[Locale]"), std::string::npos) << "round " << round << ":\n" << text;
        // The last acknowledged value or the one being written (the value before the round
        // when nothing was acknowledged).
        if (acked) {
            EXPECT_TRUE(now.osBuild == acked || now.osBuild == acked + 1) << "round " << round << ": " << now.osBuild;
        } else {
            EXPECT_TRUE(now.osBuild == before || now.osBuild == base + 1) << "round " << round << ": " << now.osBuild;
        }
        before = now.osBuild;
        EXPECT_EQ(U8(now.userName), "vplxuser");
    }
    // Not every kill lands in the middle of a write; say how many did.
    printf("temporary copies left by killed writers (and removed): %d in 20\n", left);

    // What a writer that is gone left (its marker and its copies) goes when the root is next
    // opened; the copies of a writer that still runs stay.
    fflush(nullptr);
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string dead = std::to_string(gone), live = std::to_string(getpid());
    std::string deep = r + "/C/ProgramData/Vendor";
    std::filesystem::create_directories(deep);
    const std::string deadFiles[] = {r + "/.machine.ini." + dead + ".3.tmp", deep + "/.module.ini." + dead + ".0.tmp",
                                     deep + "/model.vpd.vplx-copy-" + dead};
    const std::string liveFiles[] = {r + "/.machine.ini." + live + ".9.tmp", deep + "/.module.ini." + live + ".1.tmp",
                                     deep + "/notes.1.2.tmp", deep + "/.x.tmp"};
    for (auto& f : deadFiles) WriteHostFile(f, "secret copy");
    for (auto& f : liveFiles) WriteHostFile(f, "in use");
    WriteHostFile(r + "/.locks/writer." + dead, "");
    ASSERT_TRUE(PlatSetRootDir(r.c_str()));
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    for (auto& f : deadFiles) EXPECT_FALSE(std::filesystem::exists(f)) << f;
    for (auto& f : liveFiles) EXPECT_TRUE(std::filesystem::exists(f)) << f;
    EXPECT_FALSE(std::filesystem::exists(r + "/.locks/writer." + dead));

    // A writer that has ended but that nobody has waited for yet (killed with its parent, it
    // waits for the system to reap it) writes nothing more: it is gone too.
    fflush(nullptr);
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    siginfo_t info;
    ASSERT_EQ(waitid(P_PID, ended, &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
    std::string zombie = std::to_string(ended);
    const std::string zombieCopy = deep + "/.module.ini." + zombie + ".4.tmp";
    WriteHostFile(zombieCopy, "secret copy");
    WriteHostFile(r + "/.locks/writer." + zombie, "");
    ASSERT_TRUE(PlatSetRootDir(r.c_str()));
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    EXPECT_FALSE(std::filesystem::exists(zombieCopy));
    EXPECT_FALSE(std::filesystem::exists(r + "/.locks/writer." + zombie));
    waitpid(ended, nullptr, 0);
}

// Under umask 000 everything the stand-in makes in a root is still its owner's alone, and
// opening a root that an older version left open makes it private.
TEST_F(MachineRootTest, TheRootIsPrivateWhateverTheUmask)
{
    std::string r = root_ + "/private";
    mode_t old = umask(0);
    ASSERT_TRUE(PlatSetRootDir(r.c_str()));
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    ASSERT_TRUE(PlatSetMachineConfig(&c));  // machine.ini
    InstallDriver();                        // machine.db, driver files
    HANDLE p = AddLocal(u"Private", PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
    ASSERT_NE(p, nullptr);
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"kept"), nullptr, nullptr};
    ASSERT_NE(StartDocPrinterW(p, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);  // spool file
    ASSERT_TRUE(EndDocPrinter(p));
    ClosePrinter(p);
    BYTE secret[] = "password";
    DATA_BLOB in = {sizeof secret, secret}, out = {0, nullptr};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));  // machine.key
    LocalFree(out.pbData);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\ProgramData\\Vendor", nullptr));
    HANDLE f = CreateFileW(u"C:\\ProgramData\\Vendor\\module.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);  // module data
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    ASSERT_TRUE(WritePrivateProfileStringW(u"Output", u"Mode", u"1", u"C:\\ProgramData\\Vendor\\module.ini"));
    HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\VplxModeTest");  // lock files
    ASSERT_NE(m, nullptr);
    umask(old);
    for (const char* must :
         {"machine.db", "machine.ini", "machine.key", "C/ProgramData/Vendor/module.dat", "C/ProgramData/Vendor/module.ini"})
        EXPECT_TRUE(std::filesystem::exists(r + "/" + must)) << must;
    EXPECT_EQ(Join(OpenToOthers(r)), "");
    CloseHandle(m);

    // A root whose modes were opened up (an older version, a copy, chmod) is mended by init;
    // a read-only file stays read-only.
    chmod(r.c_str(), 0755);
    chmod((r + "/machine.db").c_str(), 0644);
    chmod((r + "/C/ProgramData/Vendor").c_str(), 0777);
    chmod((r + "/C/ProgramData/Vendor/module.dat").c_str(), 0444);
    ASSERT_EQ(OpenToOthers(r).size(), 4u) << Join(OpenToOthers(r));
    ShellRun init = ShellRunCommand(Ctl() + " --root '" + r + "' init");
    EXPECT_EQ(init.status, 0) << init.out;
    EXPECT_NE(init.out.find("made 4 files and folders private"), std::string::npos) << init.out;
    EXPECT_EQ(Join(OpenToOthers(r)), "");
    struct stat st;
    ASSERT_EQ(stat((r + "/C/ProgramData/Vendor/module.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
}

// A root made in a folder that already held other things (a home folder named by mistake)
// makes its own files private and tidies only them: the folder's other files and folders keep
// their modes, and a temporary-looking file of theirs stays, even when its "writer" is gone.
TEST_F(MachineRootTest, ARootMadeInAFolderInUseLeavesItsOtherFilesAsTheyWere)
{
    std::string r = root_ + "/home";
    std::filesystem::create_directories(r + "/work");
    fflush(nullptr);
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string notes = r + "/notes.txt", work = r + "/work",
                      draft = r + "/work/.draft." + std::to_string(gone) + ".1.tmp";
    WriteHostFile(notes, "mine");
    WriteHostFile(draft, "mine too");
    chmod(notes.c_str(), 0644);
    chmod(work.c_str(), 0755);
    chmod(r.c_str(), 0755);
    WriteHostFile(r + "/.locks/writer." + std::to_string(gone), "");  // as a killed writer leaves it
    ShellRun init = ShellRunCommand(Ctl() + " --root '" + r + "' init");
    EXPECT_EQ(init.status, 0) << init.out;
    struct stat st;
    ASSERT_EQ(stat(notes.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(stat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_TRUE(std::filesystem::exists(draft));
    ASSERT_EQ(stat((r + "/machine.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(r + "/.locks/writer." + std::to_string(gone)));
}

// A damaged machine.db is reported as damaged, by the API and by init, and left untouched;
// it never reads as an empty machine.
TEST_F(MachineRootTest, ADamagedDatabaseIsNeverEmpty)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& db)> damage;
        bool pages = true;  // the damage needs a database of several pages
    };
    const Case cases[] = {
        {"emptied", [](const std::string& db) { ASSERT_EQ(truncate(db.c_str(), 0), 0); }, false},
        {"an empty database in its place",
         [this](const std::string& db) {
             // One page of a database without tables: the header, then an empty table leaf.
             std::string page(4096, '\0');
             const unsigned char header[] = {'S',  'Q',  'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0,
                                             0x10, 0x00, 1,   1,   0,   64,  32,  32,  0,   0,   0,   1,   0,   0,   0,   1};
             memcpy(&page[0], header, sizeof header);
             page[47] = 4;  // schema format
             page[59] = 1;  // UTF-8
             page[95] = 1;  // valid for change counter 1
             page[100] = 0x0D;
             page[105] = 0x10;  // cell content starts at 4096
             WriteHostFile(db, page);
         },
         false},
        {"first page overwritten",
         [](const std::string& db) {
             int fd = open(db.c_str(), O_WRONLY);
             std::string junk(4096, 'x');
             ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), 0), (ssize_t)junk.size());
             close(fd);
         }},
        {"cut short",
         [](const std::string& db) {
             struct stat st;
             ASSERT_EQ(stat(db.c_str(), &st), 0);
             ASSERT_EQ(truncate(db.c_str(), st.st_size / 2), 0);
         }},
        {"a page in the middle overwritten",
         [](const std::string& db) {
             struct stat st;
             ASSERT_EQ(stat(db.c_str(), &st), 0);
             int fd = open(db.c_str(), O_WRONLY);
             std::string junk(4096, '\xA5');
             ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), (st.st_size / 4096 / 2) * 4096), (ssize_t)junk.size());
             close(fd);
         }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string r = SubRoot(("db" + std::to_string(i++)).c_str());
        std::string at = " --root '" + r + "' ";
        ASSERT_EQ(ShellRunCommand(Ctl() + at + "demo").status, 0);
        for (int k = 0; c.pages && k < 6; k++)
            ASSERT_EQ(ShellRunCommand(Ctl() + at + "printer add Extra" + std::to_string(k)).status, 0);
        std::string db = r + "/machine.db";
        // The tools left the root cleanly: no log, or an empty one.
        ASSERT_TRUE(!std::filesystem::exists(db + "-wal") || std::filesystem::file_size(db + "-wal") == 0);
        c.damage(db);
        std::string before = ReadHostFile(db);

        ShellRun init = ShellRunCommand(Ctl() + at + "init");
        EXPECT_EQ(init.status, 1) << init.out;
        EXPECT_NE(init.out.find("is damaged"), std::string::npos) << init.out;
        EXPECT_EQ(init.out.find("ready"), std::string::npos) << init.out;
        // Listing fails or still lists what the undamaged pages hold; it never says "no printers".
        ShellRun list = ShellRunCommand(Ctl() + at + "printer list");
        EXPECT_TRUE(list.status == 1 || list.out.find("VPLX Sample") != std::string::npos) << list.out;
        EXPECT_EQ(list.out.find("no printers"), std::string::npos) << list.out;

        ASSERT_TRUE(PlatSetRootDir(r.c_str()));
        PLAT_ROOT_REPORT rep;
        EXPECT_FALSE(PlatCheckRoot(&rep));
        EXPECT_EQ(rep.database, PLAT_DB_DAMAGED);
        EXPECT_EQ(rep.error, (DWORD)ERROR_BADDB);
        EXPECT_NE(rep.problem[0], 0);
        DWORD need = 0, count = 0;
        EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_BADDB);
        HANDLE h = nullptr;
        EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"VPLX Sample"), &h, nullptr));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_BADDB);
        EXPECT_TRUE(ReadHostFile(db) == before) << "the damaged file was changed";
    }
    // A sound root says what it holds.
    std::string r = SubRoot("sound");
    ASSERT_EQ(ShellRunCommand(Ctl() + " --root '" + r + "' demo").status, 0);
    ShellRun init = ShellRunCommand(Ctl() + " --root '" + r + "' init");
    EXPECT_EQ(init.status, 0) << init.out;
    EXPECT_NE(init.out.find("1 printers, 1 drivers"), std::string::npos) << init.out;
}

// A process that died in the middle of a write leaves a log behind; the next process checks
// the database before it uses it, and a sound one is used as it is.
TEST_F(MachineRootTest, AnUncleanRootIsCheckedBeforeUse)
{
    std::string r = SubRoot("unclean");
    ASSERT_EQ(ShellRunCommand(Ctl() + " --root '" + r + "' demo").status, 0);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        PlatSetRootDir(r.c_str());
        HANDLE h = Open(u"VPLX Sample", PRINTER_ALL_ACCESS);
        DWORD v = 1;
        SetPrinterDataExW(h, u"PrinterDriverData", u"Committed", REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4);
        PlatSetTestCrashPoint(1);
        SetPrinterDataExW(h, u"PrinterDriverData", u"Lost", REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4);
        _exit(3);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
    ASSERT_TRUE(std::filesystem::exists(r + "/machine.db-wal"));
    ASSERT_GT(std::filesystem::file_size(r + "/machine.db-wal"), 0u);
    ShellRun show = ShellRunCommand(Ctl() + " --root '" + r + "' data list 'VPLX Sample'");
    EXPECT_EQ(show.status, 0) << show.out;
    EXPECT_NE(show.out.find("Committed"), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("Lost"), std::string::npos) << show.out;
}

// Processes that open a new root at the same moment: one makes the machine database, and the
// others find it whole; none takes the one being made for an emptied one.
TEST_F(MachineRootTest, ANewRootOpenedByManyAtOnceIsNeverDamaged)
{
    const int kRoots = 4, kProcesses = 6;
    for (int k = 0; k < kRoots; k++) {
        std::string r = SubRoot(("fresh" + std::to_string(k)).c_str());
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        fflush(nullptr);
        std::vector<pid_t> kids;
        for (int i = 0; i < kProcesses; i++) {
            pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                char c;
                if (read(go[0], &c, 1) != 0) _exit(4);  // all start when the parent closes the pipe
                if (!PlatSetRootDir(r.c_str())) _exit(2);
                PLAT_ROOT_REPORT rep;
                BOOL ok = PlatCheckRoot(&rep);
                _exit(ok ? 0 : rep.database == PLAT_DB_DAMAGED ? 3 : 1);
            }
            kids.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (pid_t pid : kids) {
            int st = 0;
            waitpid(pid, &st, 0);
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0)
                << "root " << k << ": exit " << WEXITSTATUS(st) << " (3: found damaged)";
        }
        EXPECT_EQ(TempFilesBelow(r), 0u) << Join(FilesBelow(r));
    }
}

// With VPLX_ROOT unset, the tools use the .vplx-root of the current folder or of its nearest
// parent, as git finds its folder, and else make ./.vplx-root.
TEST_F(MachineRootTest, TheRootIsFoundFromASubfolder)
{
    std::string top = SubRoot("project");
    std::filesystem::create_directories(top + "/src/deep/er");
    auto in = [&](const std::string& dir, const std::string& args) {
        return ShellRunCommand("cd '" + dir + "' && env -u VPLX_ROOT " + Ctl() + " " + args);
    };
    ASSERT_EQ(in(top, "init").status, 0);
    ASSERT_TRUE(std::filesystem::is_directory(top + "/.vplx-root"));
    struct Case {
        std::string from;
        std::string root;
    } const cases[] = {
        {top, top + "/.vplx-root"},
        {top + "/src", top + "/.vplx-root"},
        {top + "/src/deep/er", top + "/.vplx-root"},
    };
    for (const Case& c : cases) {
        ShellRun r = in(c.from, "config show");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("root            " + c.root + "\n"), std::string::npos) << c.from << ":\n" << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(top + "/src/.vplx-root"));
    // A folder with no .vplx-root above it gets one of its own (when no parent of the test's
    // folder has one: the host's folders are not the test's to control).
    bool above = false;
    for (std::filesystem::path p = std::filesystem::path(root_); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (std::filesystem::exists(p / ".vplx-root")) above = true;
    if (!above && !std::filesystem::exists("/.vplx-root")) {
        std::string lone = SubRoot("lone");
        ShellRun r = in(lone, "init");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(std::filesystem::is_directory(lone + "/.vplx-root"));
    }
}

// One process changes a printer while another reads it through GetPrinterW: the reader,
// which answers repeated reads from its copy, sees every change at once, its own too.
TEST_F(MachineRootTest, AReaderSeesEveryChangeOfAnotherProcess)
{
    auto comment = [&](HANDLE h) {
        auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
        return buf.empty() ? std::string("(failed)") : U8(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pComment);
    };
    auto setComment = [&](HANDLE h, const std::u16string& text) {
        auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
        if (buf.empty()) return false;
        auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
        r->pComment = const_cast<LPWSTR>(text.c_str());
        r->pSecurityDescriptor = nullptr;
        return SetPrinterW(h, 2, buf.data(), 0) != FALSE;
    };
    const int kChanges = 40;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    EXPECT_EQ(comment(printer_), "");
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(toParent[0]);
        close(toChild[1]);
        HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
        for (int i = 1; i <= kChanges; i++) {
            char go;
            if (read(toChild[0], &go, 1) != 1) _exit(1);
            if (!setComment(h, U16(("change " + std::to_string(i)).c_str()))) _exit(2);
            if (write(toParent[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    for (int i = 1; i <= kChanges; i++) {
        // Reads before the change come from the copy and stay the same.
        std::string expect = i == 1 ? std::string() : "change " + std::to_string(i - 1);
        for (int k = 0; k < 3; k++) ASSERT_EQ(comment(printer_), expect);
        ASSERT_EQ(write(toChild[1], "g", 1), 1);
        int n = 0;
        ASSERT_EQ(read(toParent[0], &n, sizeof n), (ssize_t)sizeof n);
        ASSERT_EQ(n, i);
        EXPECT_EQ(comment(printer_), "change " + std::to_string(i));
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    close(toParent[0]);
    close(toChild[1]);
    // This process's own change, and a printer deleted by another process.
    ASSERT_TRUE(setComment(printer_, u"mine"));
    EXPECT_EQ(comment(printer_), "mine");
    fflush(nullptr);
    pid = fork();
    if (pid == 0) {
        HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
        _exit(h && DeletePrinter(h) ? 0 : 1);
    }
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    DWORD need = 0;
    EXPECT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PRINTER_DELETED);
}

// A process that opens a root whose database already holds the tables of this version does
// not wait for the write lock: it reads while another connection holds a write transaction.
// A database an older version left (no recorded version, a table missing) gets the tables
// at the next open.
TEST_F(MachineRootTest, OpeningARootWaitsForTheWriteLockOnlyToMakeTables)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((root_ + "/machine.db").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 10000);
    // Each case runs in a new process, so that it opens a connection of its own.
    auto inChild = [&](std::function<bool()> body) {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            alarm(10);  // held up by the writer, the open would wait out its 30 s busy timeout
            _exit(body() ? 0 : 1);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    };
    auto readPrinter = [&]() {
        HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
        DWORD need = 0;
        return h && !GetPrinterW(h, 2, nullptr, 0, &need) && GetLastError() == ERROR_INSUFFICIENT_BUFFER && need > 0;
    };
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(inChild(readPrinter));
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE forms; PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(inChild([&]() {
        HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
        DWORD need = 0, count = 0;
        EnumFormsW(h, 1, nullptr, 0, &need, &count);
        std::vector<BYTE> buf(need ? need : 1);
        return h && readPrinter() && EnumFormsW(h, 1, buf.data(), need, &need, &count) && count > 0;
    }));
    // Made once: the next process finds them (and the forms the first one wrote).
    EXPECT_TRUE(inChild(readPrinter));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM forms", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);

    // A root of the version before jobs recorded their process: its jobs table gets the
    // columns, and a job prints.
    ASSERT_EQ(sqlite3_exec(other,
                           "ALTER TABLE jobs DROP COLUMN owner_pid; ALTER TABLE jobs DROP COLUMN owner_start;"
                           " PRAGMA user_version = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(inChild([&]() {
        HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
        DOC_INFO_1W doc = {const_cast<LPWSTR>(u"After the upgrade"), nullptr, nullptr};
        return h && StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) && EndDocPrinter(h);
    }));
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT owner_pid, owner_start FROM jobs", -1, &st, nullptr), SQLITE_OK);
    sqlite3_finalize(st);
    sqlite3_close(other);
}
