// Started programs: CreateProcessW with its working folder and split command line, waits with
// and without time-out, exit codes, ending a program, the refused calls, and the test's stand-in
// that records a start instead of making it.
#include "test_root.h"
#include <vplxplat_test.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Fixture for starting programs inside the test root. Install must come before a Start that is to
// succeed, and each successful Start leaves two handles that the test gives back through Close.
class ProcessTest : public RootTest {
protected:
    // Copies the test program into C:\Prog under a Windows name.
    void Install(const char* name)
    {
        std::string dir = Host(u"C:\\Prog");
        std::filesystem::create_directories(dir);
        // The same binary is copied under every name, yet the tests expect UNPACK.EXE to write out
        // its arguments, FAIL.EXE to exit with 3 and HANG.EXE to keep running, so the name chosen
        // here selects the behaviour.
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/vplxtest_expand", dir + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(Host(u"C:\\Work"));
    }
    BOOL Start(LPCWSTR app, LPCWSTR cmd, LPCWSTR dir, PROCESS_INFORMATION* pi)
    {
        STARTUPINFOW si;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        // CreateProcessW takes a writable command line, so the literal is copied into a local
        // string. A null cmd is still passed on as null, not as an empty line.
        std::u16string line = cmd ? cmd : u"";
        return CreateProcessW(app, cmd ? line.data() : nullptr, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, dir, &si,
                              pi);
    }
    void Close(PROCESS_INFORMATION& pi)
    {
        EXPECT_TRUE(CloseHandle(pi.hThread));
        EXPECT_TRUE(CloseHandle(pi.hProcess));
    }
};
}

TEST_F(ProcessTest, RunsInItsFolderWithTheSplitArguments)
{
    Install("UNPACK.EXE");
    // The expected text is each argument after the program name, followed by a newline. Two spaces
    // make no empty argument. Two backslashes before a quote become one and the quote still
    // groups, giving a\b c; the backslash in d\e stays as it is; an escaped quote is an ordinary
    // character.
    struct Case {
        LPCWSTR cmd;
        const char* lines;
    } cases[] = {
        {nullptr, ""},
        {u"UNPACK.EXE", ""},
        {u"UNPACK.EXE a  b", "a\nb\n"},
        {u"UNPACK.EXE \"two words\" x", "two words\nx\n"},
        {u"UNPACK.EXE a\\\\\"b c\" d\\e", "a\\b c\nd\\e\n"},
        {u"UNPACK.EXE \\\"q\\\"", "\"q\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd ? U8(c.cmd) : "null");
        std::filesystem::remove(Host(u"C:\\Work\\UNPACK.EXE.out"));
        PROCESS_INFORMATION pi;
        // The path is in lower case while the file was installed as UNPACK.EXE, so the start also
        // depends on names being matched without regard to case.
        ASSERT_TRUE(Start(u"c:\\prog\\unpack.exe", c.cmd, u"C:\\Work", &pi)) << GetLastError();
        EXPECT_NE(pi.dwProcessId, 0u);
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), (DWORD)WAIT_OBJECT_0);
        // A zero time-out is enough: once the process has ended, its thread handle must be
        // signalled too.
        EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), (DWORD)WAIT_OBJECT_0);
        // Starts at 99 so that a call that stores nothing cannot pass for exit code 0.
        DWORD code = 99;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        EXPECT_EQ(code, 0u);
        Close(pi);
        // argv[0] is the host path of the program; its file name as the root holds it.
        std::string out = ReadHostFile(Host(u"C:\\Work\\unpack.exe.out"));
        if (out.empty()) out = ReadHostFile(Host(u"C:\\Work\\UNPACK.EXE.out"));
        EXPECT_EQ(out, c.lines);
    }
}

TEST_F(ProcessTest, TimedWaitExitCodesAndTermination)
{
    Install("HANG.EXE");
    Install("FAIL.EXE");
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(Start(u"C:\\Prog\\FAIL.EXE", nullptr, nullptr, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), (DWORD)WAIT_OBJECT_0);
    DWORD code = 0;
    // Asks through the thread handle on purpose: it must give the same exit code as the process
    // handle.
    EXPECT_TRUE(GetExitCodeProcess(pi.hThread, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 9));  // already ended: its code stays
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3u);
    Close(pi);

    ASSERT_TRUE(Start(u"C:\\Prog\\HANG.EXE", nullptr, u"C:\\Work", &pi));
    // HANG.EXE must outlast these 50 ms; the time-out leaves it running for the steps below.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 7));
    // Termination may finish after TerminateProcess has returned, so the wait comes before the
    // code is read; otherwise STILL_ACTIVE could still be seen instead of 7.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 20000), (DWORD)WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    Close(pi);
    // pi still holds the old handle value after Close, and that value must now be refused.
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));  // closed
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(ProcessTest, RefusedStarts)
{
    Install("UNPACK.EXE");
    WriteHostFile(Host(u"C:\\Prog\\DATA.TXT"), "not a program");
    std::filesystem::permissions(Host(u"C:\\Prog\\DATA.TXT"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A missing file in an existing folder and a missing folder give different errors. A folder or
    // a plain text file named as the program is a bad format, while a working folder that is
    // missing or is a file gives ERROR_DIRECTORY.
    struct Case {
        LPCWSTR app;
        LPCWSTR dir;
        DWORD error;
    } cases[] = {
        {nullptr, nullptr, ERROR_INVALID_PARAMETER},
        {u"", nullptr, ERROR_INVALID_PARAMETER},
        {u"C:\\Prog\\MISSING.EXE", nullptr, ERROR_FILE_NOT_FOUND},
        {u"C:\\Nowhere\\MISSING.EXE", nullptr, ERROR_PATH_NOT_FOUND},
        {u"C:\\Prog", nullptr, ERROR_BAD_EXE_FORMAT},
        {u"C:\\Prog\\DATA.TXT", nullptr, ERROR_BAD_EXE_FORMAT},
        {u"C:\\Prog\\UNPACK.EXE", u"C:\\NoFolder", ERROR_DIRECTORY},
        {u"C:\\Prog\\UNPACK.EXE", u"C:\\Prog\\DATA.TXT", ERROR_DIRECTORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app ? U8(c.app) : "null");
        PROCESS_INFORMATION pi;
        // Zeroed so the null check below has a known start: a refused start must not leave a
        // process handle behind.
        memset(&pi, 0, sizeof pi);
        SetLastError(0);
        EXPECT_FALSE(Start(c.app, nullptr, c.dir, &pi));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(pi.hProcess, (HANDLE)NULL);
    }
    // A short startup record and a non-process handle.
    STARTUPINFOW si;
    memset(&si, 0, sizeof si);
    // Eight bytes is less than the structure's size. The program itself exists, so only the record
    // can be the reason for the refusal.
    si.cb = 8;
    PROCESS_INFORMATION pi;
    EXPECT_FALSE(CreateProcessW(u"C:\\Prog\\UNPACK.EXE", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // A valid handle of another kind, so the two calls must fail for what it refers to and not
    // because it is closed.
    HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD code;
    EXPECT_FALSE(GetExitCodeProcess(ev, &code));
    EXPECT_FALSE(TerminateProcess(ev, 1));
    CloseHandle(ev);
}

namespace {
// Global because RecordStart receives nothing but the three strings. It outlives a single test, so
// it is cleared before the hook is set.
std::vector<std::u16string> g_started;
void RecordStart(LPCWSTR app, LPCWSTR cmd, LPCWSTR dir)
{
    g_started.push_back(std::u16string(app) + u"|" + (cmd ? cmd : u"<none>") + u"|" + (dir ? dir : u"<none>"));
}
}

// While the stand-in is set a start is told to it and nothing runs: the call fails with
// ERROR_ACCESS_DENIED; a call refused for its arguments is refused as before and not told; with
// the stand-in removed programs start again.
TEST_F(ProcessTest, AStartHookRecordsTheStartAndRunsNothing)
{
    Install("UNPACK.EXE");
    std::string out = Host(u"C:\\Work\\UNPACK.EXE.out");
    // With old output gone, the later check that the file is absent shows that nothing ran.
    std::filesystem::remove(out);
    g_started.clear();
    PlatSetProcessStartHook(RecordStart);
    PROCESS_INFORMATION pi;
    memset(&pi, 0, sizeof pi);
    SetLastError(0);
    EXPECT_FALSE(Start(u"C:\\Prog\\UNPACK.EXE", u"UNPACK.EXE a", u"C:\\Work", &pi));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(pi.hProcess, (HANDLE)NULL);
    // The program does not exist, yet this start is expected in the record, so the hook is called
    // before the file is looked up.
    EXPECT_FALSE(Start(u"C:\\Prog\\MISSING.EXE", nullptr, nullptr, &pi));
    EXPECT_FALSE(Start(u"", nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // No ASSERT stands between setting and removing the hook, so a failed check cannot end the
    // test with it still set and stop later starts.
    PlatSetProcessStartHook(NULL);
    // Three starts were tried but two are listed: the one with an empty program name was refused
    // before the hook.
    std::vector<std::u16string> want = {u"C:\\Prog\\UNPACK.EXE|UNPACK.EXE a|C:\\Work",
                                        u"C:\\Prog\\MISSING.EXE|<none>|<none>"};
    EXPECT_EQ(g_started, want);
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_TRUE(Start(u"C:\\Prog\\UNPACK.EXE", nullptr, u"C:\\Work", &pi)) << GetLastError();
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), (DWORD)WAIT_OBJECT_0);
    Close(pi);
    // Checked after the wait, since the program writes its output while it runs. The file appears
    // even without arguments.
    EXPECT_TRUE(std::filesystem::exists(out));
}
