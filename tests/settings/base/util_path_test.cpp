// Text conversion, path joins and resolution, file operations and the copy rules.
#include "test_root.h"
#include <settings/base/util.h>
#include <settings/base/env.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::u16string kSystemDir = u"C:\\Windows\\System32";
const std::u16string kWindowsDir = u"C:\\Windows";
const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class UtilPaths : public RootTest {};

TEST_F(UtilPaths, JoinsFitExactlyOrComeBackEmpty)
{
    typedef LPWSTR (*JoinFn)(LPWSTR, int, LPCWSTR);
    struct Fn {
        const char* name;
        JoinFn fn;
        std::u16string dir;
    } fns[] = {
        {"system", PathJoinSystemDir, kSystemDir},
        {"windows", PathJoinWindowsDir, kWindowsDir},
    };
    for (auto& f : fns) {
        SCOPED_TRACE(f.name);
        const std::u16string name = u"VX00C171.ini";
        int exact = (int)(f.dir.size() + 1 + name.size() + 1);
        WCHAR buf[MAX_PATH];
        for (int size : {exact + 10, exact, exact - 1, 1}) {
            buf[0] = u'#';
            buf[1] = 0;
            EXPECT_EQ(f.fn(buf, size, name.c_str()), buf);
            EXPECT_EQ(std::u16string(buf), size >= exact ? f.dir + u"\\" + name : u"") << size;
        }
        // NULL buffer, NULL name or size 0: the buffer is left as it was.
        buf[0] = u'#';
        buf[1] = 0;
        EXPECT_EQ(f.fn(buf, 0, name.c_str()), buf);
        EXPECT_EQ(f.fn(buf, MAX_PATH, nullptr), buf);
        EXPECT_EQ(std::u16string(buf), u"#");
        EXPECT_EQ(f.fn(nullptr, MAX_PATH, name.c_str()), nullptr);
    }
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(PathGetSystemWindowsDir(buf, MAX_PATH), 1);
    EXPECT_EQ(std::u16string(buf), kWindowsDir);
}

TEST_F(UtilPaths, DriverDirectoryJoinUsesTheDriverFilesFolder)
{
    DRIVER_INFO_3W info;
    memset(&info, 0, sizeof info);
    std::u16string driverFile = kDriverDir + u"VPLXGR.DLL";
    info.pDriverPath = (LPWSTR)driverFile.c_str();
    const std::u16string name = u"VX00C150.dll";
    int exact = (int)(kDriverDir.size() + name.size() + 1);
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(PathJoinDriverDirFromInfo(buf, exact, name.c_str(), nullptr, &info), buf);
    EXPECT_EQ(std::u16string(buf), kDriverDir + name);
    PathJoinDriverDirFromInfo(buf, exact - 1, name.c_str(), nullptr, &info);
    EXPECT_EQ(std::u16string(buf), u"");

    // Without a driver path, and without driver information at all, the buffer stays.
    info.pDriverPath = nullptr;
    lstrcpynW(buf, u"keep", MAX_PATH);
    PathJoinDriverDirFromInfo(buf, MAX_PATH, name.c_str(), nullptr, &info);
    EXPECT_EQ(std::u16string(buf), u"keep");
    PathJoinDriverDir(buf, MAX_PATH, name.c_str(), nullptr);
    EXPECT_EQ(std::u16string(buf), u"keep");
}

TEST_F(UtilPaths, ResolvesDotDotGroupsAgainstTheSystemDirectory)
{
    struct Case {
        const char16_t* path;
        int size;
        const char16_t* out;
    } cases[] = {
        {u"..\\setup.ini", MAX_PATH, u"C:\\Windows\\setup.ini"},
        {u"..\\..\\setup.ini", MAX_PATH, u"C:\\setup.ini"},
        {u"..\\..\\..\\setup.ini", MAX_PATH, u""},  // three levels up from a two-level directory
        {u"..\\sub\\x.ini", MAX_PATH, u"C:\\Windows\\sub\\x.ini"},
        {u"setup.ini", MAX_PATH, u""},  // no leading "..\"
        {u".\\setup.ini", MAX_PATH, u""},
        {u"..\\setup.ini", 21, u"C:\\Windows\\setup.ini"},  // 20 characters and the terminator
        {u"..\\setup.ini", 20, u""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(U8(c.path));
        WCHAR buf[MAX_PATH] = u"#";
        EXPECT_EQ(PathResolveSystemRelative(buf, c.size, c.path), buf);
        EXPECT_EQ(std::u16string(buf), c.out);
    }
}

TEST_F(UtilPaths, ExpandsTheTwoSystemVariables)
{
    std::u16string longRest(260, u'x');
    struct Case {
        std::u16string path;
        int size;
        int result;
        std::u16string out;
    } cases[] = {
        {u"C:\\data\\x.ini", MAX_PATH, 1, u"C:\\data\\x.ini"},
        {u"d:rel", MAX_PATH, 1, u"d:rel"},
        {u"%SYSTEMDRIVE%\\dir", MAX_PATH, 1, u"C:\\\\dir"},
        {u"%systemdrive%\\dir", MAX_PATH, 1, u"C:\\\\dir"},
        {u"%SystemRoot%\\dir", MAX_PATH, 1, u"C:\\Windows\\\\dir"},
        {u"rel\\x.ini", MAX_PATH, 0, u"rel\\x.ini"},
        {u"%TEMP%\\x", MAX_PATH, 0, u"%TEMP%\\x"},
        {u"%SYSTEMDRIVE%" + longRest, 300, 0, u"%SYSTEMDRIVE%" + longRest},  // 260 or more: unchanged
        {u"%SYSTEMDRIVE%\\dir", 8, 1, u"C:\\\\dir"},                         // rest (4) + 4
        {u"%SYSTEMDRIVE%\\dir", 7, 0, u""},
        {u"%SYSTEMROOT%\\dir", 16, 1, u"C:\\Windows\\\\dir"},  // 10 + 1 + 4 + 1
        {u"%SYSTEMROOT%\\dir", 15, 0, u""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(U8(c.path.c_str()));
        std::vector<WCHAR> buf(400, 0);
        memcpy(buf.data(), c.path.c_str(), (c.path.size() + 1) * sizeof(WCHAR));
        EXPECT_EQ(PathExpandSystemVars(buf.data(), c.size, nullptr) != 0, c.result != 0);
        EXPECT_EQ(std::u16string(buf.data()), c.out);
    }
    EXPECT_EQ(PathExpandSystemVars(nullptr, MAX_PATH, nullptr), 0);
}

class UtilFiles : public RootTest {
protected:
    void Put(const char16_t* path, const std::string& bytes) { WriteHostFile(Host(path), bytes); }
    std::string Get(const char16_t* path) { return ReadHostFile(Host(path)); }
    bool Exists(const char16_t* path) { return std::filesystem::exists(Host(path)); }
    // Sets a file's last-write time to a number of seconds after a fixed day.
    void SetTime(const char16_t* path, int seconds)
    {
        HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ULARGE_INTEGER t;
        t.QuadPart = 132000000000000000ull + (ULONGLONG)seconds * 10000000ull;
        FILETIME ft = {t.LowPart, t.HighPart};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
        CloseHandle(h);
    }
    LONGLONG Time(const char16_t* path)
    {
        WIN32_FILE_ATTRIBUTE_DATA d;
        HANDLE h = CreateFileW(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return -1;
        BY_HANDLE_FILE_INFORMATION info;
        GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        (void)d;
        ULARGE_INTEGER t;
        t.LowPart = info.ftLastWriteTime.dwLowDateTime;
        t.HighPart = info.ftLastWriteTime.dwHighDateTime;
        return (LONGLONG)t.QuadPart;
    }
};

TEST_F(UtilFiles, ExistsDeleteCopyAndAttributes)
{
    Put(u"C:\\d\\a.txt", "alpha");
    ASSERT_TRUE(CreateDirectoryW(u"C:\\d\\sub", nullptr));
    EXPECT_EQ(PathFileExists(u"C:\\d\\a.txt"), 1);
    EXPECT_EQ(PathFileExists(u"c:\\D\\A.TXT"), 1);
    EXPECT_EQ(PathFileExists(u"C:\\d\\missing.txt"), 0);
    EXPECT_EQ(PathFileExists(u"C:\\d\\sub"), 0);  // a directory is not a file
    EXPECT_EQ(PathFileExists(nullptr), 0);

    // A read-only copy: the copy itself ends up with only the archive attribute.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\a.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(PathCopyFile(u"C:\\d\\a.txt", u"C:\\d\\b.txt", TRUE), 1);
    EXPECT_EQ(GetFileAttributesW(u"C:\\d\\b.txt"), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(Get(u"C:\\d\\b.txt"), "alpha");
    EXPECT_EQ(PathCopyFile(u"C:\\d\\a.txt", u"C:\\d\\b.txt", TRUE), 0);  // exists
    EXPECT_EQ(PathCopyFile(u"C:\\d\\missing", u"C:\\d\\c.txt", FALSE), 0);
    EXPECT_EQ(PathCopyFile(nullptr, u"C:\\d\\c.txt", FALSE), 0);

    EXPECT_EQ(PathClearReadOnly(u"C:\\d\\a.txt"), 1);
    EXPECT_EQ(GetFileAttributesW(u"C:\\d\\a.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(PathClearReadOnly(u"C:\\d\\missing"), 1);

    // Deleting resets the attributes first, so a read-only file goes too.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\b.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(PathDeleteFile(u"C:\\d\\b.txt"), 1);
    EXPECT_FALSE(Exists(u"C:\\d\\b.txt"));
    EXPECT_EQ(PathDeleteFile(u"C:\\d\\b.txt"), 0);

    EXPECT_EQ(PathCreateDir(u"C:\\d\\new"), 1);
    EXPECT_EQ(PathCreateDir(u"C:\\d\\new"), 1);        // already there
    EXPECT_EQ(PathCreateDir(u"C:\\nope\\deeper"), 0);  // parent missing
    EXPECT_EQ(PathCreateDir(nullptr), 0);
}

TEST_F(UtilFiles, DeletesEveryMatchingEntry)
{
    Put(u"C:\\d\\one.tmp", "1");
    Put(u"C:\\d\\two.TMP", "2");
    Put(u"C:\\d\\keep.ini", "k");
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\two.TMP", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(PathDeleteMatching(u"C:\\d\\*.tmp"), 1);
    EXPECT_FALSE(Exists(u"C:\\d\\one.tmp"));
    EXPECT_FALSE(Exists(u"C:\\d\\two.TMP"));
    EXPECT_TRUE(Exists(u"C:\\d\\keep.ini"));
    EXPECT_EQ(PathDeleteMatching(u"C:\\d\\*.tmp"), 0);  // nothing left to match
    EXPECT_EQ(PathDeleteMatching(nullptr), 0);
}

TEST_F(UtilFiles, ReadsAndComparesFileTimes)
{
    Put(u"C:\\d\\a", "0123456789");
    Put(u"C:\\d\\b", "x");
    HANDLE h = CreateFileW(u"C:\\d\\a", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[8];
    EXPECT_EQ(PathReadFile(h, buf, 8), 8);
    EXPECT_EQ(PathReadFile(h, buf, 8), 2);
    EXPECT_EQ(PathReadFile(h, buf, 8), 0);  // at the end of the file
    CloseHandle(h);
    EXPECT_EQ(PathReadFile(INVALID_HANDLE_VALUE, buf, 8), -1);

    struct Case {
        int first, second, mode, result;
    } cases[] = {
        {100, 100, 0, 1}, {100, 101, 0, 0}, {101, 100, 0, 0}, {100, 100, 1, 1},
        {100, 101, 1, 1}, {101, 100, 1, 0}, {100, 100, 2, 0},
    };
    for (auto& c : cases) {
        SetTime(u"C:\\d\\a", c.first);
        SetTime(u"C:\\d\\b", c.second);
        EXPECT_EQ(PathCompareFileTimes(u"C:\\d\\a", u"C:\\d\\b", c.mode), c.result)
            << c.first << " " << c.second << " mode " << c.mode;
    }
    EXPECT_EQ(PathCompareFileTimes(u"C:\\d\\a", u"C:\\d\\missing", 1), 0);
    EXPECT_EQ(PathCompareFileTimes(u"C:\\d\\missing", u"C:\\d\\a", 1), 0);
}

// The copy-rule matrix: mode x source x target x times, through PathSyncFile (times
// compared for equality) and PathSyncFromDriverDirCmp with compare mode 1 (target as new).
class UtilCopyRules : public UtilFiles {
protected:
    void SetUp() override
    {
        UtilFiles::SetUp();
        memset(&driver_, 0, sizeof driver_);
        driverFile_ = kDriverDir + u"VPLXGR.DLL";
        driver_.pDriverPath = (LPWSTR)driverFile_.c_str();
        work_ = new WorkArea();
        work_->identity.driverInfo = &driver_;
        memset(&ctx_, 0, sizeof ctx_);
        ctx_.work = work_;
    }
    void TearDown() override
    {
        delete work_;
        UtilFiles::TearDown();
    }
    std::u16string driverFile_;
    DRIVER_INFO_3W driver_;
    WorkArea* work_ = nullptr;
    DriverContext ctx_;
};

enum TargetState { T_MISSING, T_OLDER, T_SAME, T_NEWER };

TEST_F(UtilCopyRules, Matrix)
{
    const std::u16string source = kDriverDir + u"model.ini";
    const char16_t* target = u"C:\\data\\model.ini";
    struct Case {
        int mode;
        bool sourceThere;
        TargetState target;
        int compareMode;  // 0: PathSyncFile, 1: PathSyncFromDriverDirCmp with mode 1
        int result;
        bool copied;
    } cases[] = {
        // install when missing
        {1, false, T_MISSING, 0, 0, false},
        {1, false, T_OLDER, 0, 0, false},
        {1, true, T_MISSING, 0, 1, true},
        {1, true, T_OLDER, 0, 1, false},
        {1, true, T_NEWER, 1, 1, false},
        {1, true, T_MISSING, 1, 1, true},
        // refresh, times compared for equality
        {0, false, T_MISSING, 0, 0, false},
        {0, false, T_OLDER, 0, 0, false},
        {0, true, T_MISSING, 0, 1, true},
        {0, true, T_OLDER, 0, 1, true},
        {0, true, T_SAME, 0, 0, false},
        {0, true, T_NEWER, 0, 1, true},
        // refresh, target as new as the source or newer counts as current
        {2, true, T_MISSING, 1, 1, true},
        {2, true, T_OLDER, 1, 1, true},
        {2, true, T_SAME, 1, 0, false},
        {2, true, T_NEWER, 1, 0, false},
        {2, false, T_OLDER, 1, 0, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " source " << c.sourceThere << " target " << c.target
                                        << " compare " << c.compareMode);
        std::filesystem::remove_all(Host(u"C:\\data"));
        std::filesystem::remove(Host(source.c_str()));
        ASSERT_TRUE(CreateDirectoryW(u"C:\\data", nullptr));
        if (c.sourceThere) {
            Put(source.c_str(), "new");
            SetTime(source.c_str(), 1000);
        }
        if (c.target != T_MISSING) {
            Put(target, "old");
            SetTime(target, c.target == T_OLDER ? 500 : c.target == T_SAME ? 1000 : 2000);
        }
        int r = c.compareMode == 0 ? PathSyncFile(target, source.c_str(), c.mode)
                                   : PathSyncFromDriverDirCmp(target, nullptr, c.mode, &ctx_, 1);
        EXPECT_EQ(r, c.result);
        std::string now = Exists(target) ? Get(target) : "(missing)";
        EXPECT_EQ(now, c.copied ? "new" : c.target == T_MISSING ? "(missing)" : "old");
        if (c.copied) {
            EXPECT_EQ(Time(target), Time(source.c_str()));  // the copy keeps the source's time
            EXPECT_EQ(GetFileAttributesW(target), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
        }
        // No temporary file is left beside the target.
        int entries = 0;
        for (auto& e : std::filesystem::directory_iterator(Host(u"C:\\data"))) entries += e.is_regular_file();
        EXPECT_EQ(entries, Exists(target) ? 1 : 0);
    }
}

TEST_F(UtilCopyRules, SamePathsAndPathsWithoutDrive)
{
    Put(u"C:\\data\\x.ini", "x");
    EXPECT_EQ(PathSyncFile(u"C:\\data\\x.ini", u"c:\\DATA\\X.INI", 0), 1);
    EXPECT_EQ(PathSyncFile(u"data\\x.ini", u"C:\\data\\x.ini", 0), 0);
    EXPECT_EQ(PathSyncFile(u"C:\\data\\y.ini", u"data\\x.ini", 0), 0);
    EXPECT_EQ(PathSyncFile(nullptr, u"C:\\data\\x.ini", 0), 0);
}

TEST_F(UtilCopyRules, DriverDirectoryToSystemDirectory)
{
    const std::u16string source = kDriverDir + u"VX00C171.ini";
    Put(source.c_str(), "driver copy");
    SetTime(source.c_str(), 1000);
    // A target without drive letter goes to the system directory under its own name.
    EXPECT_EQ(PathSyncFromDriverDir(u"VX00C171.ini", nullptr, 1, &ctx_), 1);
    EXPECT_EQ(Get(u"C:\\Windows\\System32\\VX00C171.ini"), "driver copy");
    // A source name of its own.
    Put((kDriverDir + u"other.ini").c_str(), "other");
    EXPECT_EQ(PathSyncToSystemDir(u"renamed.ini", u"other.ini", 1, &ctx_), 1);
    EXPECT_EQ(Get(u"C:\\Windows\\System32\\renamed.ini"), "other");
    // Refresh in the system directory: the copy is as new as the source, so nothing to do.
    EXPECT_EQ(PathSyncToSystemDir(u"VX00C171.ini", nullptr, 0, &ctx_), 0);
    SetTime(source.c_str(), 3000);
    EXPECT_EQ(PathSyncToSystemDir(u"VX00C171.ini", nullptr, 0, &ctx_), 1);
    // Without driver information there is no source.
    work_->identity.driverInfo = nullptr;
    EXPECT_EQ(PathSyncToSystemDir(u"VX00C171.ini", nullptr, 1, &ctx_), 0);
    EXPECT_EQ(PathSyncToSystemDir(u"VX00C171.ini", nullptr, 1, nullptr), 0);
}

TEST_F(UtilCopyRules, FailedRefreshKeepsTheOldTarget)
{
    const std::u16string source = kDriverDir + u"model.ini";
    const char16_t* target = u"C:\\data\\model.ini";
    Put(source.c_str(), "new");
    SetTime(source.c_str(), 1000);
    Put(target, "old");
    SetTime(target, 10);
    ASSERT_TRUE(SetFileAttributesW(target, FILE_ATTRIBUTE_READONLY));
    // Block the temporary name beside the target with a directory: the copy cannot be made.
    WCHAR temp[MAX_PATH];
    wsprintfW(temp, u"%s.~%08lX%08lX", target, (LONG)GetCurrentProcessId(), (LONG)GetCurrentThreadId());
    ASSERT_TRUE(CreateDirectoryW(temp, nullptr));
    EXPECT_EQ(PathSyncFile(target, source.c_str(), 0), 0);
    EXPECT_EQ(Get(target), "old");
    ASSERT_TRUE(RemoveDirectoryW(temp));
    // Once the copy can be made, a read-only target is replaced.
    EXPECT_EQ(PathSyncFile(target, source.c_str(), 0), 1);
    EXPECT_EQ(Get(target), "new");
}

}  // namespace
