// Files through the Win32 file functions: creation dispositions, reading, writing and seeking,
// sharing, delete-on-close, times, attributes (read-only), copy, move, delete, directories,
// names and special folders.
#include "test_root.h"
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {
// Tests here work a file from two sides. Put and Get go through the Win32 functions, while Host,
// WriteHostFile, ReadHostFile and std::filesystem act on the same file as the host stores it, so a
// test can build a state on one side and check it on the other. Cases usually sit in a table whose
// loop sets up the files, makes the call, and compares the result and GetLastError with the row.
// Some tables are sequences in which a row relies on what earlier rows left behind, so their order
// matters. Handles must be closed between steps, since an open one restricts later opens through
// its share mode.
class FileTest : public RootTest {
protected:
    // Writes a file through the Win32 functions; TRUE on success.
    bool Put(LPCWSTR path, const std::string& bytes)
    {
        // Share mode 0 with CREATE_ALWAYS replaces earlier content, but it makes Put fail while
        // another handle has the file open for reading or writing. Put also fails on a read-only
        // or hidden file, because the attributes passed here do not name the hidden one; tests
        // clear attributes first.
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD n = 0;
        BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, NULL);
        CloseHandle(h);
        // A short write counts as failure too, so a test that asserts Put knows the whole content
        // is there.
        return ok && n == bytes.size();
    }
    // Reads a whole file; "<error N>" when it cannot be opened.
    std::string Get(LPCWSTR path)
    {
        // Reading is all that is shared, so a handle still open for writing makes this open fail.
        // Close writers before calling Get.
        HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        // The error goes into the returned text, so a failed open shows up as a readable mismatch
        // in the caller's comparison: a sharing violation gives "<error 32>".
        if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
        std::string out;
        char buf[256];
        DWORD n;
        while (ReadFile(h, buf, sizeof buf, &n, NULL) && n) out.append(buf, n);
        CloseHandle(h);
        return out;
    }
    // Parts run from year down to milliseconds and are taken as UTC. A date that does not convert
    // is reported as a test failure, and the zero FILETIME is returned, which SetFileTime takes as
    // "leave this time alone".
    static FILETIME Ft(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms)
    {
        // The third member of SYSTEMTIME is the day of the week, which the conversion ignores, so
        // 0 serves for any date.
        SYSTEMTIME st = {y, mo, 0, d, h, mi, s, ms};
        FILETIME ft = {0, 0};
        EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
        return ft;
    }
};

const char16_t* const kFile = u"C:\\Windows\\Temp\\data.bin";
}

TEST_F(FileTest, CreationDispositionsAgainstExistence)
{
    // One row for each disposition and each state of the file. CREATE_ALWAYS and OPEN_ALWAYS
    // succeed on an existing file and still report ERROR_ALREADY_EXISTS, so `opens` and `error`
    // are checked separately.
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* after;  // file content afterwards ("-" = no file)
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        std::string host = Host(kFile);
        // Rows start from a known state: the file is removed on the host, which does not throw
        // when there is none, and put back with "old" just where the row wants it.
        std::filesystem::remove(host);
        if (c.exists) WriteHostFile(host, "old");
        // A value no row expects. A plain success must give ERROR_SUCCESS, so an open that left
        // the last error untouched would fail the comparison.
        SetLastError(12345);
        HANDLE h = CreateFileW(kFile, GENERIC_READ | GENERIC_WRITE, 0, NULL, c.disposition, FILE_ATTRIBUTE_NORMAL, NULL);
        // Saved at once, since closing the handle or other later calls may change the last error.
        DWORD err = GetLastError();
        SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing"));
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(err, c.error);
        if (h != INVALID_HANDLE_VALUE) { EXPECT_TRUE(CloseHandle(h)); }
        // The marker is tested before the content, so ReadHostFile runs just for rows that leave a
        // file behind.
        if (std::string(c.after) == "-") {
            EXPECT_FALSE(std::filesystem::exists(host));
        } else {
            EXPECT_EQ(ReadHostFile(host), c.after);
        }
    }
}

TEST_F(FileTest, CreateFileRefusesBadRequests)
{
    // Several rows name C:\Windows\f.txt, which this test does not create. They expect
    // ERROR_INVALID_PARAMETER and not a "not found" error, so the arguments must be judged before
    // the file is looked up. Dispositions 0 and 6 lie just outside the range 1 to 5, and
    // TRUNCATE_EXISTING is refused because it comes without GENERIC_WRITE.
    struct Case {
        const char16_t* path;
        DWORD access;
        DWORD disposition;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {u"C:\\NoSuchDir\\f.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
        {u"C:\\NoSuchDir\\f.txt", GENERIC_WRITE, CREATE_NEW, 0, ERROR_PATH_NOT_FOUND},
        {u"C:\\Windows\\f.txt", GENERIC_READ, 0, 0, ERROR_INVALID_PARAMETER},
        {u"C:\\Windows\\f.txt", GENERIC_READ, 6, 0, ERROR_INVALID_PARAMETER},
        {u"C:\\Windows\\f.txt", GENERIC_READ, TRUNCATE_EXISTING, 0, ERROR_INVALID_PARAMETER},
        {u"C:\\Windows", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},  // a folder needs backup semantics
        {u"C:\\Windows\\a|b", GENERIC_READ, OPEN_ALWAYS, 0, ERROR_INVALID_NAME},
        {u"", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateFileW(c.path, c.access, 0, NULL, c.disposition, c.flags, NULL), INVALID_HANDLE_VALUE) << U8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << U8(c.path);
    }
    // The folder refused in the table opens once FILE_FLAG_BACKUP_SEMANTICS is given, so that
    // refusal came from the absent flag and not from the path.
    HANDLE dir = CreateFileW(u"C:\\Windows", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                             NULL);
    ASSERT_NE(dir, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(dir, &info));
    EXPECT_TRUE(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(dir);
}

// An open for reading of a file that is there finds it under any case of its name, without
// the trailing dots and spaces Windows drops, and through a link; a folder (without backup
// semantics), a missing file and a missing folder are refused as by any other open.
TEST_F(FileTest, AReadOpenFindsTheFileByAnyCaseOfItsName)
{
    const std::string folder = Host(u"C:\\Windows\\Temp");
    // The tree is built on the host because the symbolic links have to be real host links, and
    // because the exact letter case of the stored name is then known.
    WriteHostFile(folder + "/Mixed.Case.txt", "m");
    std::filesystem::create_directory(folder + "/Sub");
    std::filesystem::create_symlink(folder + "/Mixed.Case.txt", folder + "/link.txt");
    std::filesystem::create_directory_symlink(folder + "/Sub", folder + "/sublink");
    const struct {
        const char16_t* path;
        DWORD error;  // 0: opens and reads "m"
    } cases[] = {
        {u"C:\\Windows\\Temp\\Mixed.Case.txt", 0},
        {u"C:\\WINDOWS\\temp\\mixed.CASE.TXT", 0},
        {u"C:\\Windows\\Temp\\Mixed.Case.txt. .", 0},
        {u"C:\\Windows\\Temp\\.\\Sub\\..\\Mixed.Case.txt", 0},
        {u"C:\\Windows\\Temp\\link.txt", 0},
        {u"C:\\Windows\\Temp\\LINK.TXT", 0},
        {u"C:\\Windows\\Temp\\Sub", ERROR_ACCESS_DENIED},
        {u"C:\\Windows\\Temp\\sublink", ERROR_ACCESS_DENIED},
        {u"C:\\Windows\\Temp\\none.txt", ERROR_FILE_NOT_FOUND},
        {u"C:\\Windows\\Temp\\none\\Mixed.Case.txt", ERROR_PATH_NOT_FOUND},
    };
    // Refused or closed, no open leaves a descriptor behind.
    auto descriptors = [] {
        // The iterator has a descriptor of its own open while it counts. It is included in the
        // count before and the count after, so it cancels out in the comparison.
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n++;
        return n;
    };
    // Counted after the tree is built and before the first open, so a difference at the end comes
    // from the opens in the loop.
    const int before = descriptors();
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.path));
        SetLastError(12345);
        HANDLE h = CreateFileW(c.path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (c.error) {
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), c.error);
            // Reached just when an open that should be refused succeeds. Closing it keeps that one
            // failure from also upsetting the descriptor count.
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
            continue;
        }
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
        // The buffer is larger than the one-byte file, so getting exactly "m" also shows that the
        // read stops at the end of the file.
        char buf[4] = {};
        DWORD n = 0;
        EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, NULL));
        EXPECT_EQ(std::string(buf, n), "m");
        // The handle holds its sharing: a writer is refused while it is open.
        EXPECT_EQ(CreateFileW(u"C:\\Windows\\Temp\\Mixed.Case.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL),
                  INVALID_HANDLE_VALUE);
        // The writer shares both reading and writing, so the conflict lies in the first handle,
        // which shares reading alone. The writer uses the plain name while the first handle may
        // have come through another case or the link, so sharing must follow the file and not the
        // spelling.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
        EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_EQ(descriptors(), before);
}

TEST_F(FileTest, ReadWriteAndSeek)
{
    // The steps below share one handle and its file pointer, so each expected number depends on
    // the moves before it. Inserting a read, write or seek shifts the later ones.
    HANDLE h = CreateFileW(kFile, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, NULL));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(SetFilePointer(h, 0, NULL, FILE_CURRENT), 11u);
    // Five back from the end of 11 bytes is 6, where "world" begins. The read that follows asks
    // for 32 bytes and gets 5, leaving the pointer at the end.
    EXPECT_EQ(SetFilePointer(h, -5, NULL, FILE_END), 6u);
    char buf[32] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, NULL));
    EXPECT_EQ(std::string(buf, n), "world");
    // At the end a read succeeds with nothing read.
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, NULL));
    EXPECT_EQ(n, 0u);
    // Before the start fails.
    SetLastError(0);
    EXPECT_EQ(SetFilePointer(h, -100, NULL, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
    // 7 is none of the three move methods, so the request itself is refused, with a different
    // error from the seek to before the start.
    EXPECT_EQ(SetFilePointer(h, 0, NULL, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // A 64-bit position through the high part; the size is unchanged until written.
    LONG high = 1;
    // High part 1 and low part 5 make position 4294967301. The call returns the low half and gives
    // the high half back through the pointer. The next seek goes to 20 before anything is written,
    // so the file does not grow past 4 GiB.
    EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    LARGE_INTEGER pos;
    pos.QuadPart = 20;
    LARGE_INTEGER now;
    ASSERT_TRUE(SetFilePointerEx(h, pos, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 20);
    // Written at 20 in an 11-byte file, the one byte makes the size 21 and leaves bytes 11 to 19
    // as a gap.
    ASSERT_TRUE(WriteFile(h, "!", 1, &n, NULL));
    // Starts at a value other than the expected 0, so the check below shows that GetFileSize
    // really stores the high half.
    DWORD sizeHigh = 99;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 21u);
    EXPECT_EQ(sizeHigh, 0u);
    // An OVERLAPPED offset reads there and moves the pointer after the data.
    OVERLAPPED ov = {};
    ov.Offset = 6;
    // Reads 5 bytes from offset 6, so the pointer ends at 11. The cut below relies on that
    // position.
    ASSERT_TRUE(ReadFile(h, buf, 5, &n, &ov));
    EXPECT_EQ(std::string(buf, n), "world");
    EXPECT_EQ(SetFilePointer(h, 0, NULL, FILE_CURRENT), 11u);
    // The gap reads as zeros; SetEndOfFile cuts at the pointer.
    ASSERT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size;
    // Cutting at 11 removes the gap and the "!" at 20, which leaves exactly the first 11 bytes for
    // the host-side comparison.
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 11);
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
    EXPECT_EQ(ReadHostFile(Host(kFile)), "hello world");
    // The same value is closed a second time, before another CreateFileW could hand it out again.
    // Opening a file in between could make this close succeed on the new handle.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, AccessRightsOfTheHandle)
{
    ASSERT_TRUE(Put(kFile, "abc"));
    char buf[4];
    DWORD n;
    // This handle stays open while the writing and appending handles come and go. It has to share
    // writing, and they have to share reading, or their opens would be refused before the access
    // rights are tested.
    HANDLE r = CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEndOfFile(r));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // Setting a time needs FILE_WRITE_ATTRIBUTES, which GENERIC_READ does not include, so the
    // refusal has the same cause as the failed write: a right the handle was not given.
    FILETIME ft = Ft(2001, 1, 1, 0, 0, 0, 0);
    EXPECT_FALSE(SetFileTime(r, NULL, NULL, &ft));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    HANDLE w = CreateFileW(kFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(w, buf, 1, &n, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(w);
    // Append-only access writes at the end wherever the pointer is.
    HANDLE a = CreateFileW(kFile, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    // Moves the pointer to the start on purpose. An ordinary write there would turn "abc" into
    // "dec"; an append must give "abcde".
    SetFilePointer(a, 0, NULL, FILE_BEGIN);
    ASSERT_TRUE(WriteFile(a, "de", 2, &n, NULL));
    // Must come before Get, whose open does not share writing and would be refused while the
    // appending handle is alive.
    CloseHandle(a);
    CloseHandle(r);
    EXPECT_EQ(Get(kFile), "abcde");
}

TEST_F(FileTest, SharingBetweenHandles)
{
    ASSERT_TRUE(Put(kFile, "x"));
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, D = DELETE;
    const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;
    // Sharing is tested both ways: the second open succeeds when the first's share mode covers the
    // second's access and the second's share mode covers the first's access. In {W, SR | SW, R,
    // SR} the first allows the reader, yet the open fails because the reader does not allow the
    // writer already there. Access 0 asks for nothing that needs sharing, so even share mode 0 is
    // no obstacle.
    struct Case {
        DWORD a1, s1, a2, s2;
        bool ok;
    } cases[] = {
        {R, SR, R, SR, true},
        {R, SR, W, SR | SW, false},  // the first does not share writing
        {W, SR | SW, R, SR, false},  // the second does not allow the first's writing
        {R | W, SR | SW, R | W, SR | SW, true},
        {R, 0, R, SR, false},
        {0, 0, R | W, 0, true},  // attribute-only handles take no part
        {R, SR, 0, 0, true},
        {R, SR, D, SR, false},
        {R, SR | SD, D, SR, true},
    };
    for (const Case& c : cases) {
        HANDLE h1 = CreateFileW(kFile, c.a1, c.s1, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h1, INVALID_HANDLE_VALUE);
        HANDLE h2 = CreateFileW(kFile, c.a2, c.s2, NULL, OPEN_EXISTING, 0, NULL);
        // Taken before the second handle is closed or a message is built, either of which may
        // change the last error.
        DWORD err = GetLastError();
        EXPECT_EQ(h2 != INVALID_HANDLE_VALUE, c.ok) << c.a1 << "/" << c.s1 << " then " << c.a2 << "/" << c.s2;
        if (h2 != INVALID_HANDLE_VALUE) CloseHandle(h2);
        else {
            EXPECT_EQ(err, (DWORD)ERROR_SHARING_VIOLATION);
        }
        CloseHandle(h1);
    }
    // A closed handle no longer restricts anything.
    HANDLE h = CreateFileW(kFile, R | W, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST_F(FileTest, DeleteOnCloseAndDeletePending)
{
    // Deleting on close gives this handle delete access besides writing, so a second open must
    // share both writing and deleting. The first attempt below shares reading and writing and is
    // refused; the next adds deleting and succeeds.
    HANDLE h = CreateFileW(kFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, CREATE_ALWAYS,
                           FILE_FLAG_DELETE_ON_CLOSE, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Others must share deletion with a delete-on-close handle.
    EXPECT_EQ(CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    HANDLE r = CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                           0, NULL);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    // The order of the closes is the point of the test: the deleting handle goes first while the
    // reader is still open, so the file is marked for deletion but cannot disappear yet.
    CloseHandle(h);
    // Delete pending while another handle is open: the name is still there but refuses opens.
    EXPECT_NE(GetFileAttributesW(kFile), INVALID_FILE_ATTRIBUTES);
    // This open is compatible with the remaining reader, which shares everything.
    // ERROR_ACCESS_DENIED therefore comes from the pending deletion and not from a sharing
    // conflict.
    EXPECT_EQ(CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(r);
    // The reader was the last handle, so its close completes the deletion and the name is gone.
    EXPECT_EQ(GetFileAttributesW(kFile), INVALID_FILE_ATTRIBUTES);

    // DeleteFileW of an open file: refused without delete sharing, pending with it.
    ASSERT_TRUE(Put(kFile, "y"));
    HANDLE s = CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // Deleting by name counts as an open with delete access, so a reader that shares just reading
    // blocks it.
    EXPECT_FALSE(DeleteFileW(kFile));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(s);
    s = CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_TRUE(DeleteFileW(kFile));
    // Success of DeleteFileW means the deletion is pending. The host file stays until the handle
    // is closed, and then it disappears.
    EXPECT_TRUE(std::filesystem::exists(Host(kFile)));
    CloseHandle(s);
    EXPECT_FALSE(std::filesystem::exists(Host(kFile)));
}

TEST_F(FileTest, FileTimesRoundTrip)
{
    FILETIME before;
    GetSystemTimeAsFileTime(&before);
    ASSERT_TRUE(Put(kFile, "t"));
    HANDLE h = CreateFileW(kFile, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME c, a, w;
    ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
    // A FILETIME is two 32-bit halves of a count of 100-nanosecond steps; joining them into 64
    // bits allows plain subtraction.
    ULONGLONG b = (ULONGLONG(before.dwHighDateTime) << 32) | before.dwLowDateTime;
    ULONGLONG wv = (ULONGLONG(w.dwHighDateTime) << 32) | w.dwLowDateTime;
    // The values are unsigned, so the smaller is taken from the larger; otherwise a file time
    // slightly before the clock would wrap to a huge number. 100000000 steps of 100 ns are 10
    // seconds.
    EXPECT_LT(wv > b ? wv - b : b - wv, 100000000ull);  // within 10 s of the clock

    FILETIME created = Ft(1999, 12, 31, 23, 59, 58, 0);
    FILETIME accessed = Ft(2010, 6, 1, 8, 0, 0, 0);
    FILETIME written = Ft(2020, 5, 17, 10, 20, 30, 500);
    ASSERT_TRUE(SetFileTime(h, &created, &accessed, &written));
    // Passed for all three times after real values were set, so the checks that follow would show
    // it if zero were stored as a date.
    FILETIME zero = {0, 0};
    ASSERT_TRUE(SetFileTime(h, &zero, &zero, &zero));  // zero keeps each time
    ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
    EXPECT_EQ(CompareFileTime(&w, &written), 0);
    EXPECT_EQ(CompareFileTime(&a, &accessed), 0);
    EXPECT_EQ(CompareFileTime(&c, &created), 0);
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(CompareFileTime(&info.ftLastWriteTime, &written), 0);
    EXPECT_EQ(info.nFileSizeLow, 1u);
    EXPECT_EQ(info.nNumberOfLinks, 1u);
    CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA d;
    ASSERT_TRUE(GetFileAttributesExW(kFile, GetFileExInfoStandard, &d));
    EXPECT_EQ(CompareFileTime(&d.ftLastWriteTime, &written), 0);
    // The host sees the same instant.
    struct stat st;
    ASSERT_EQ(stat(Host(kFile).c_str(), &st), 0);
    // 17 May 2020 is day 18399 of the Unix epoch: 18399 * 86400 + 37230 seconds for 10:20:30 gives
    // 1589710830. The 500 ms appear in the nanosecond field, so the fraction has to survive as
    // well.
    EXPECT_EQ(st.st_mtim.tv_sec, 1589710830);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);

    FILETIME early = Ft(2000, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(CompareFileTime(&early, &written), -1);
    EXPECT_EQ(CompareFileTime(&written, &early), 1);
}

// Attributes and the creation time are kept together with the file: changing one keeps the
// other, whichever way each is set, and a file whose creation time was kept apart (as earlier
// versions did) still shows it.
TEST_F(FileTest, AttributesAndCreationTimeKeepEachOther)
{
    const FILETIME created = Ft(2001, 2, 3, 4, 5, 6, 0);
    const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    // Changes the creation time alone: the other two times are passed as NULL and the attributes
    // are not touched, so a changed attribute afterwards would be a side effect of storing the
    // time.
    auto setCreation = [&](const FILETIME& t) {
        HANDLE h = CreateFileW(kFile, GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
        BOOL ok = h != INVALID_HANDLE_VALUE && SetFileTime(h, &t, NULL, NULL);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return ok;
    };
    // Asks for the same facts by name, through an open handle and through a directory search,
    // since they must agree however the file is reached. The ASSERT macros leave just this lambda;
    // the test itself goes on with its next step. `step` tells which state failed.
    auto check = [&](DWORD attrs, const FILETIME& creation, const char* step) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        ASSERT_TRUE(GetFileAttributesExW(kFile, GetFileExInfoStandard, &d)) << step;
        EXPECT_EQ(d.dwFileAttributes, attrs) << step;
        EXPECT_EQ(CompareFileTime(&d.ftCreationTime, &creation), 0) << step;
        EXPECT_EQ(GetFileAttributesW(kFile), attrs) << step;
        HANDLE h = CreateFileW(kFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << step;
        BY_HANDLE_FILE_INFORMATION info;
        FILETIME c;
        EXPECT_TRUE(GetFileInformationByHandle(h, &info)) << step;
        EXPECT_TRUE(GetFileTime(h, &c, NULL, NULL)) << step;
        CloseHandle(h);
        EXPECT_EQ(info.dwFileAttributes, attrs) << step;
        EXPECT_EQ(CompareFileTime(&info.ftCreationTime, &creation), 0) << step;
        EXPECT_EQ(CompareFileTime(&c, &creation), 0) << step;
        WIN32_FIND_DATAW f;
        HANDLE find = FindFirstFileW(kFile, &f);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << step;
        FindClose(find);
        EXPECT_EQ(f.dwFileAttributes, attrs) << step;
        EXPECT_EQ(CompareFileTime(&f.ftCreationTime, &creation), 0) << step;
    };

    ASSERT_TRUE(Put(kFile, "c"));
    ASSERT_TRUE(setCreation(created));
    ASSERT_TRUE(SetFileAttributesW(kFile, hidden));
    check(hidden, created, "attributes after the creation time");
    const FILETIME later = Ft(2002, 3, 4, 5, 6, 7, 0);
    ASSERT_TRUE(setCreation(later));
    check(hidden, later, "creation time after the attributes");
    // Overwriting keeps the creation time and takes the new attributes.
    HANDLE h = CreateFileW(kFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                           NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    check(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, later, "overwritten");

    // A record of attributes alone with the creation time kept apart, and a record whose parts
    // do not parse (the file then has its default attributes and the time kept apart).
    const std::string host = Host(kFile);
    // Writes the host's extended attribute directly, replacing whatever record the file functions
    // had stored. The "2" is the value of FILE_ATTRIBUTE_HIDDEN, and the length 1 leaves out the
    // terminating zero.
    ASSERT_EQ(setxattr(host.c_str(), "user.vplx.attributes", "2", 1, 0), 0);
    // A decimal FILETIME of 18 digits. 126227808000000000 is midnight on 1 January 2001; the
    // remaining 51060000000 steps of 100 ns are 5106 seconds, or 1:25:06, the time expected below.
    ASSERT_EQ(setxattr(host.c_str(), "user.vplx.creation", "126227859060000000", 18, 0), 0);
    check(FILE_ATTRIBUTE_HIDDEN, Ft(2001, 1, 1, 1, 25, 6, 0), "kept apart");
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_SYSTEM));
    check(FILE_ATTRIBUTE_SYSTEM, Ft(2001, 1, 1, 1, 25, 6, 0), "kept apart, attributes changed");
    // Both sides of the slash end in a letter, so neither is a whole number. The time can then
    // come just from the separate record, which must therefore have outlived the attribute change
    // above.
    ASSERT_EQ(setxattr(host.c_str(), "user.vplx.attributes", "2x/9y", 5, 0), 0);
    check(FILE_ATTRIBUTE_ARCHIVE, Ft(2001, 1, 1, 1, 25, 6, 0), "unparsed");
}

TEST_F(FileTest, AttributesAndReadOnly)
{
    ASSERT_TRUE(Put(kFile, "ro"));
    // Put passes FILE_ATTRIBUTE_NORMAL, but a newly written file reports the archive attribute.
    EXPECT_EQ(GetFileAttributesW(kFile), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    // `get` differs from `set` where a bit cannot be set this way: the directory bit is dropped
    // from the fourth row. Two rows make the file read-only and are followed by another change, so
    // SetFileAttributesW must work on a read-only file.
    struct Case {
        DWORD set;
        DWORD get;
    } cases[] = {
        {FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY,
         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM},
        {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetFileAttributesW(kFile, c.set));
        EXPECT_EQ(GetFileAttributesW(kFile), c.get) << c.set;
    }

    // Read-only lives in the host's write permission and refuses writing and deleting.
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(stat(Host(kFile).c_str(), &st), 0);
    // Octal 0222 is the write bit of owner, group and others; all three must be off.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    // Includes DELETE alone and the two dispositions that empty a file. Get afterwards still
    // expects "ro", so a refusal must come before anything is truncated.
    struct Refused {
        DWORD access;
        DWORD disposition;
    } refused[] = {
        {GENERIC_WRITE, OPEN_EXISTING}, {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS}, {DELETE, OPEN_EXISTING},
        {GENERIC_WRITE, CREATE_ALWAYS}, {GENERIC_WRITE, TRUNCATE_EXISTING},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(CreateFileW(kFile, r.access, 0, NULL, r.disposition, 0, NULL), INVALID_HANDLE_VALUE) << r.access;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    }
    EXPECT_FALSE(DeleteFileW(kFile));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Get(kFile), "ro");
    // Attributes and times may still change.
    HANDLE h = CreateFileW(kFile, FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Clearing the read-only attribute is what lets the Put and DeleteFileW below succeed.
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(Put(kFile, "rw"));
    EXPECT_TRUE(DeleteFileW(kFile));

    // A new file made read-only stays writable through the handle that created it.
    h = CreateFileW(kFile, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_READONLY, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n;
    EXPECT_TRUE(WriteFile(h, "new", 3, &n, NULL));
    CloseHandle(h);
    // The read-only attribute given at creation holds for later opens, while the write above went
    // through the creating handle. The archive attribute is added to it.
    EXPECT_EQ(GetFileAttributesW(kFile), (DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(Get(kFile), "new");
    // Sets the whole attribute set, so read-only goes away as hidden comes in. The refusal below
    // is then due to the hidden attribute and not to write protection.
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_HIDDEN));
    // Overwriting a hidden file must name the attribute again.
    EXPECT_EQ(CreateFileW(kFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    h = CreateFileW(kFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    SetLastError(0);
    // A name absent from an existing folder gives ERROR_FILE_NOT_FOUND; an absent folder on the
    // way gives ERROR_PATH_NOT_FOUND. Callers can tell the two apart.
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Missing\\missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(SetFileAttributesW(u"C:\\Windows\\missing.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, CopyMatrix)
{
    const char16_t* src = u"C:\\Windows\\Temp\\src.txt";
    const char16_t* dst = u"C:\\Windows\\Temp\\dst.txt";
    // The rows cross the state of source and target with `failIfExists`. Wherever a target existed
    // and the copy fails, `dstAfter` is still "target": a refused copy must not damage what was
    // there.
    struct Case {
        bool srcExists, dstExists, dstReadOnly;
        BOOL failIfExists;
        bool ok;
        DWORD error;
        const char* dstAfter;
    } cases[] = {
        {false, false, false, FALSE, false, ERROR_FILE_NOT_FOUND, "-"},
        {true, false, false, TRUE, true, ERROR_SUCCESS, "source"},
        {true, true, false, TRUE, false, ERROR_FILE_EXISTS, "target"},
        {true, true, false, FALSE, true, ERROR_SUCCESS, "source"},
        {true, true, true, FALSE, false, ERROR_ACCESS_DENIED, "target"},
    };
    for (const Case& c : cases) {
        for (const char16_t* p : {src, dst}) {
            // A read-only file cannot be deleted, so the attribute is cleared first. Both results
            // are ignored because either file may not exist yet.
            SetFileAttributesW(p, FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(p);
        }
        if (c.srcExists) { ASSERT_TRUE(Put(src, "source")); }
        if (c.dstExists) { ASSERT_TRUE(Put(dst, "target")); }
        // Comes after Put, which could not write to a read-only target.
        if (c.dstReadOnly) { ASSERT_TRUE(SetFileAttributesW(dst, FILE_ATTRIBUTE_READONLY)); }
        SetLastError(0);
        EXPECT_EQ(CopyFileW(src, dst, c.failIfExists) != FALSE, c.ok);
        if (!c.ok) { EXPECT_EQ(GetLastError(), c.error); }
        if (std::string(c.dstAfter) == "-") {
            EXPECT_EQ(GetFileAttributesW(dst), INVALID_FILE_ATTRIBUTES);
        } else {
            EXPECT_EQ(Get(dst), c.dstAfter);
        }
    }
    // The copy keeps the last-write time and the attributes; it is a file of its own.
    SetFileAttributesW(dst, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(dst);
    HANDLE h = CreateFileW(src, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    FILETIME old = Ft(2005, 3, 4, 5, 6, 7, 0);
    // The time is set before the source becomes read-only, since an open with GENERIC_WRITE would
    // then be refused. An old date cannot be mistaken for the moment of the copy.
    ASSERT_TRUE(SetFileTime(h, NULL, NULL, &old));
    CloseHandle(h);
    ASSERT_TRUE(SetFileAttributesW(src, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(CopyFileW(src, dst, TRUE));
    EXPECT_EQ(GetFileAttributesW(dst), (DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    WIN32_FILE_ATTRIBUTE_DATA d;
    ASSERT_TRUE(GetFileAttributesExW(dst, GetFileExInfoStandard, &d));
    EXPECT_EQ(CompareFileTime(&d.ftLastWriteTime, &old), 0);
    EXPECT_EQ(Get(dst), "source");
    // A file onto itself is in use.
    SetFileAttributesW(src, FILE_ATTRIBUTE_NORMAL);
    // Overwriting is allowed here, so the refusal is not about an existing target: source and
    // target are one file, and the two uses conflict.
    EXPECT_FALSE(CopyFileW(src, src, FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(CopyFileW(u"C:\\Windows", dst, FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST_F(FileTest, MoveAndDeleteMatrix)
{
    const char16_t* src = u"C:\\Windows\\Temp\\a.txt";
    const char16_t* dst = u"C:\\Windows\\Temp\\b.txt";
    // `target` is a column of its own so that a row can also aim at a folder that does not exist,
    // or at the source's own name in capitals.
    struct Case {
        bool srcExists, dstExists, dstReadOnly;
        const char16_t* target;
        DWORD flags;
        bool ok;
        DWORD error;
    } cases[] = {
        {true, false, false, dst, 0, true, ERROR_SUCCESS},
        {true, true, false, dst, 0, false, ERROR_ALREADY_EXISTS},
        {true, true, false, dst, MOVEFILE_REPLACE_EXISTING, true, ERROR_SUCCESS},
        {true, true, true, dst, MOVEFILE_REPLACE_EXISTING, false, ERROR_ACCESS_DENIED},
        {false, false, false, dst, 0, false, ERROR_FILE_NOT_FOUND},
        {true, false, false, u"C:\\NoDir\\b.txt", 0, false, ERROR_PATH_NOT_FOUND},
        {true, false, false, u"C:\\Windows\\Temp\\A.TXT", 0, true, ERROR_SUCCESS},  // new letter case
    };
    for (const Case& c : cases) {
        // The folder is emptied on the host, which removes read-only files and names in another
        // letter case without first clearing attributes.
        std::filesystem::remove_all(Host(u"C:\\Windows\\Temp"));
        std::filesystem::create_directories(Host(u"C:\\Windows\\Temp"));
        if (c.srcExists) { ASSERT_TRUE(Put(src, "moved")); }
        if (c.dstExists) { ASSERT_TRUE(Put(dst, "old")); }
        if (c.dstReadOnly) { ASSERT_TRUE(SetFileAttributesW(dst, FILE_ATTRIBUTE_READONLY)); }
        SetLastError(0);
        EXPECT_EQ(MoveFileExW(src, c.target, c.flags) != FALSE, c.ok) << U8(c.target) << " " << c.flags;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error) << U8(c.target);
            continue;
        }
        EXPECT_EQ(Get(c.target), "moved");
        std::string host = Host(c.target);
        // Get finds a file under any letter case, so it cannot show how the name is stored.
        // Comparing the last part of the host path does: after the last row it must be exactly
        // "A.TXT".
        EXPECT_EQ(host.substr(host.rfind('/') + 1), U8(c.target).substr(U8(c.target).rfind('\\') + 1));
        // After a change of case alone the old name still finds the file through the Win32
        // functions. Its absence is therefore checked on the host, by the exact name "a.txt".
        bool caseOnly = std::u16string(c.target) == u"C:\\Windows\\Temp\\A.TXT";
        if (!caseOnly) {
            EXPECT_EQ(GetFileAttributesW(src), INVALID_FILE_ATTRIBUTES);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Windows\\Temp") + "/a.txt"));
        }
    }
    // Folders move too; MoveFileW is MoveFileExW with copying allowed.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Windows\\Temp\\Dir1", NULL));
    ASSERT_TRUE(Put(u"C:\\Windows\\Temp\\Dir1\\f.txt", "in dir"));
    ASSERT_TRUE(MoveFileW(u"C:\\Windows\\Temp\\Dir1", u"C:\\Windows\\Temp\\Dir2"));
    // The file inside is reached through the folder's new name in yet another letter case, so the
    // contents moved along with the folder.
    EXPECT_EQ(Get(u"C:\\Windows\\Temp\\dir2\\F.TXT"), "in dir");
    // A file in use without delete sharing cannot move.
    HANDLE h = CreateFileW(u"C:\\Windows\\Temp\\dir2\\f.txt", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_FALSE(MoveFileExW(u"C:\\Windows\\Temp\\dir2\\f.txt", u"C:\\Windows\\Temp\\g.txt", 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // Needed before the table below, whose last row deletes this same file and would meet the
    // sharing violation instead.
    CloseHandle(h);

    // The rows depend on the folder and file made above. DeleteFileW refuses the folder Dir2, and
    // the last row then deletes the file inside it under a different letter case.
    struct Del {
        const char16_t* path;
        bool ok;
        DWORD error;
    } dels[] = {
        {u"C:\\Windows\\Temp\\missing.txt", false, ERROR_FILE_NOT_FOUND},
        {u"C:\\NoDir\\missing.txt", false, ERROR_PATH_NOT_FOUND},
        {u"C:\\Windows\\Temp\\Dir2", false, ERROR_ACCESS_DENIED},
        {u"c:\\windows\\temp\\DIR2\\f.TXT", true, ERROR_SUCCESS},
    };
    for (const Del& d : dels) {
        SetLastError(0);
        EXPECT_EQ(DeleteFileW(d.path) != FALSE, d.ok) << U8(d.path);
        if (!d.ok) { EXPECT_EQ(GetLastError(), d.error) << U8(d.path); }
    }
}

TEST_F(FileTest, Directories)
{
    // `op` 0 creates and 1 removes. The rows run as one sequence: C:\Data cannot be removed while
    // Sub is in it, so Sub goes first and the last row succeeds. Creating makes one level at a
    // time, which is why Sub\Deeper fails before Sub exists.
    struct Step {
        int op;
        const char16_t* path;
        bool ok;
        DWORD error;
    } steps[] = {
        {0, u"C:\\Data", true, 0},
        {0, u"c:\\DATA", false, ERROR_ALREADY_EXISTS},
        {0, u"C:\\Data\\Sub\\Deeper", false, ERROR_PATH_NOT_FOUND},
        {0, u"C:\\Data\\Sub", true, 0},
        {1, u"C:\\Data", false, ERROR_DIR_NOT_EMPTY},
        {1, u"C:\\Data\\Missing", false, ERROR_FILE_NOT_FOUND},
        {1, u"C:\\Windows\\Temp\\file.txt", false, ERROR_DIRECTORY},
        {1, u"C:\\", false, ERROR_ACCESS_DENIED},
        {1, u"C:\\DATA\\sub", true, 0},
        {1, u"C:\\Data", true, 0},
    };
    // Gives the removal row for file.txt an existing file, so that it meets ERROR_DIRECTORY and
    // not a "not found" error.
    ASSERT_TRUE(Put(u"C:\\Windows\\Temp\\file.txt", ""));
    for (const Step& s : steps) {
        SetLastError(0);
        BOOL ok = s.op == 0 ? CreateDirectoryW(s.path, NULL) : RemoveDirectoryW(s.path);
        EXPECT_EQ(ok != FALSE, s.ok) << s.op << " " << U8(s.path);
        if (!s.ok) { EXPECT_EQ(GetLastError(), s.error) << U8(s.path); }
    }
    // The table tried to remove the root of the drive; its contents must still be there after the
    // refusal.
    EXPECT_TRUE(std::filesystem::exists(root_ + "/C/Windows"));
    // The current directory is in use.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", NULL));
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\Work"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // Leaving the folder releases it, so the same removal that was just refused now succeeds.
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Work"));
}

TEST_F(FileTest, PathsThroughTheFileFunctions)
{
    // A file created under one letter case is found under any other; the host keeps the
    // creator's case.
    ASSERT_TRUE(Put(u"C:\\Windows\\Temp\\MixedCase.INI", "m"));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/C/Windows/Temp/MixedCase.INI"));
    EXPECT_EQ(Get(u"c:\\WINDOWS\\temp\\mixedcase.ini"), "m");
    // The folder x is not created here. "x\.." has to cancel out in the text of the path before
    // folders are looked up, and forward slashes count as separators.
    EXPECT_EQ(Get(u"C:/Windows/Temp/./x/../MixedCase.INI"), "m");
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\windows\\TEMP"));
    EXPECT_EQ(Get(u"mixedcase.ini"), "m");
    EXPECT_EQ(Get(u"..\\Temp\\MIXEDCASE.ini"), "m");
    WCHAR cwd[MAX_PATH];
    // The result keeps the letter case passed to SetCurrentDirectoryW, and on success the length
    // excludes the terminator: 15 characters. With too small a buffer the call returns the size
    // needed, terminator included: 16.
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, cwd), 15u);
    EXPECT_EQ(U8(cwd), "C:\\windows\\TEMP");
    EXPECT_EQ(GetCurrentDirectoryW(5, cwd), 16u);
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Windows\\Temp\\MixedCase.INI"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Nowhere"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    // The results follow from the text and the current directory, not from what exists: neither
    // D:\dir nor a file named *.ini is made here. ".", ".." and doubled slashes are resolved and a
    // final slash is kept. `part` is the last component, and a path ending in a slash has none.
    struct Full {
        const char16_t* in;
        const char* out;
        const char* part;
    } fulls[] = {
        {u"x.txt", "C:\\windows\\TEMP\\x.txt", "x.txt"},
        {u"..\\a\\.\\b.ini", "C:\\windows\\a\\b.ini", "b.ini"},
        {u"\\top.txt", "C:\\top.txt", "top.txt"},
        {u"D:/dir//sub/", "D:\\dir\\sub\\", ""},
        {u"C:\\", "C:\\", ""},
        {u"*.ini", "C:\\windows\\TEMP\\*.ini", "*.ini"},
    };
    for (const Full& f : fulls) {
        WCHAR buf[MAX_PATH];
        LPWSTR part = NULL;
        DWORD n = GetFullPathNameW(f.in, MAX_PATH, buf, &part);
        EXPECT_EQ(U8(buf), f.out) << U8(f.in);
        EXPECT_EQ(n, strlen(f.out));
        // The pointer may be NULL when there is no last component; it is turned into an empty
        // string so that one comparison serves all rows.
        EXPECT_EQ(part ? U8(part) : std::string(), f.part) << U8(f.in);
        // Three characters are too few even for the shortest result, "C:\" with its terminator, so
        // each row gets the size needed, here 4.
        EXPECT_EQ(GetFullPathNameW(f.in, 3, buf, NULL), strlen(f.out) + 1);
    }
    // The current directory belongs to the process and not to the fixture, so it is moved off the
    // Temp folder at the end.
    SetCurrentDirectoryW(u"C:\\");
}

TEST_F(FileTest, SystemFoldersAndTemporaryFiles)
{
    // The three functions share a signature and a rule for sizes, so one loop tests the exact
    // limit. For "C:\Windows\System32", 19 characters, a buffer of 20 returns 19 and a buffer of
    // 19 returns 20.
    struct Dir {
        UINT (*fn)(LPWSTR, UINT);
        const char* expect;
    } dirs[] = {
        {GetSystemDirectoryW, "C:\\Windows\\System32"},
        {GetWindowsDirectoryW, "C:\\Windows"},
        {GetSystemWindowsDirectoryW, "C:\\Windows"},
    };
    for (const Dir& d : dirs) {
        WCHAR buf[64];
        UINT len = static_cast<UINT>(strlen(d.expect));
        EXPECT_EQ(d.fn(buf, len + 1), len);  // exactly enough
        EXPECT_EQ(U8(buf), d.expect);
        EXPECT_EQ(d.fn(buf, len), len + 1);  // one short: the size needed
        EXPECT_EQ(d.fn(NULL, 0), len + 1);
    }
    WCHAR temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    EXPECT_EQ(U8(temp), "C:\\Users\\vplxuser\\AppData\\Local\\Temp\\");
    // 37 characters including the final backslash, without the terminator; the call with a short
    // buffer returns 38.
    EXPECT_EQ(n, 37u);
    EXPECT_EQ(GetTempPathW(10, temp), 38u);
    EXPECT_EQ(GetFileAttributesW(temp), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    // The variable takes effect on the next call. The given path has no final backslash and the
    // result has one, and the folder is not created here, so its existence is not required.
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"C:\\Scratch"));
    GetTempPathW(MAX_PATH, temp);
    EXPECT_EQ(U8(temp), "C:\\Scratch\\");
    // Passing NULL removes the variable. Otherwise the temporary names below would point into
    // C:\Scratch, which this test does not create.
    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", NULL));

    WCHAR name[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Three characters of the prefix are used and the number is written in hexadecimal, so
    // "vplxtmp" and 0x1A2B give vpl1A2B.TMP.
    EXPECT_EQ(GetTempFileNameW(temp, u"vplxtmp", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(U8(name), U8(temp) + "vpl1A2B.TMP");
    EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);  // a given number creates nothing
    // With 0 the function chooses the number itself and creates the file, which keeps the name
    // taken. The second call must therefore arrive at another number.
    UINT u1 = GetTempFileNameW(temp, u"vx", 0, name);
    ASSERT_NE(u1, 0u);
    EXPECT_EQ(GetFileAttributesW(name), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    WCHAR name2[MAX_PATH];
    UINT u2 = GetTempFileNameW(temp, u"vx", 0, name2);
    EXPECT_NE(u2, u1);
    EXPECT_NE(U8(name), U8(name2));
    EXPECT_EQ(GetTempFileNameW(u"C:\\NoSuchDir", u"vx", 0, name), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(FileTest, AnsiForms)
{
    HANDLE h = CreateFileA("C:\\Windows\\Temp\\caf\xE9.txt", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Code page 1252: 0xE9 is U+00E9.
    EXPECT_NE(GetFileAttributesW(u"C:\\Windows\\Temp\\CAF\u00C9.TXT"), INVALID_FILE_ATTRIBUTES);
    // The host stores names in UTF-8, where U+00E9 is the two bytes C3 A9, so the single code page
    // byte has been converted on the way.
    EXPECT_TRUE(std::filesystem::exists(root_ + "/C/Windows/Temp/caf\xC3\xA9.txt"));
    EXPECT_EQ(GetFileAttributesA("C:\\Windows\\Temp\\caf\xE9.txt"), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(CreateDirectoryA("C:\\Windows\\Temp\\DirA", NULL));
    EXPECT_TRUE(DeleteFileA("C:\\Windows\\Temp\\caf\xE9.txt"));
}

// The root keeps no 8.3 names: the short form of an existing path is the path as given.
TEST_F(FileTest, ShortPathNames)
{
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Long Folder", NULL));
    WriteHostFile(Host(u"C:\\Long Folder\\A Long Name.txt"), "x");
    struct {
        const char16_t* in;
        DWORD error;
    } cases[] = {
        {u"C:\\Long Folder\\A Long Name.txt", 0},
        {u"c:\\long folder", 0},
        {u"C:\\Long Folder\\none.txt", ERROR_FILE_NOT_FOUND},
        {u"C:\\No Folder\\none.txt", ERROR_PATH_NOT_FOUND},
    };
    for (auto& c : cases) {
        WCHAR buf[MAX_PATH];
        SetLastError(0);
        DWORD n = GetShortPathNameW(c.in, buf, MAX_PATH);
        if (c.error) {
            EXPECT_EQ(n, 0u) << U8(c.in);
            EXPECT_EQ(GetLastError(), c.error) << U8(c.in);
            continue;
        }
        // Compared with the path as typed: "c:\long folder" stays in lower case although the
        // folder was created as "Long Folder".
        EXPECT_EQ(U8(buf), U8(c.in));
        EXPECT_EQ(n, (DWORD)std::u16string(c.in).size());
        // A short buffer and no buffer at all both return the size with the terminator. For
        // "c:\long folder", 14 characters, that is 15.
        EXPECT_EQ(GetShortPathNameW(c.in, buf, 3), n + 1);
        EXPECT_EQ(GetShortPathNameW(c.in, NULL, 0), n + 1);
    }
    // A NULL path is refused with 0 and ERROR_INVALID_PARAMETER, unlike a NULL buffer, which is a
    // valid way to ask for the size.
    EXPECT_EQ(GetShortPathNameW(NULL, NULL, 0), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
