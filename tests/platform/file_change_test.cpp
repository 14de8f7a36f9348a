// What a handle or a query by name says of a file follows every change the file may undergo
// while the handle is open, made through another handle, a view or another process: its size,
// its last-write time, its attributes and creation time. And a handle closed in a process that
// lives on holds nothing of the file any more.
#include "test_root.h"
#include "in_child.h"
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char16_t* const kFile = u"C:\\Change\\file.dat";
const char16_t* const kOther = u"C:\\Change\\other.dat";
const DWORD R = GENERIC_READ, W = GENERIC_WRITE;
const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE, SALL = SR | SW | SD;

LONGLONG SizeOf(HANDLE h)
{
    LARGE_INTEGER size;
    size.QuadPart = -1;
    if (!GetFileSizeEx(h, &size)) return -2;
    return size.QuadPart;
}

// Appends `n` bytes to the file through a handle of its own; 0 when done, else the step that
// failed.
int Append(DWORD n)
{
    HANDLE h = CreateFileW(kFile, W, SALL, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return 1;
    std::string bytes(n, 'a');
    DWORD done = 0;
    int r = SetFilePointer(h, 0, NULL, FILE_END) == INVALID_SET_FILE_POINTER ? 2
            : !WriteFile(h, bytes.data(), n, &done, NULL) || done != n       ? 3
                                                                             : 0;
    CloseHandle(h);
    return r;
}

// Sets the last-write time through a handle with attribute access only; 0 when done.
int SetWriteTime(const FILETIME& t)
{
    HANDLE h = CreateFileW(kFile, FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return 1;
    int r = SetFileTime(h, NULL, NULL, &t) ? 0 : 2;
    CloseHandle(h);
    return r;
}

FILETIME Ft(WORD y, WORD mo, WORD d)
{
    SYSTEMTIME st = {y, mo, 0, d, 12, 0, 0, 0};
    FILETIME ft = {0, 0};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

class FileChangeTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Change", NULL));
        WriteHostFile(Host(kFile), std::string(1000, 'f'));
        WriteHostFile(Host(kOther), "other");
    }
};
}

// "GetFileSizeEx retrieves the size of the specified file": the size now, whoever changed it,
// as long as the handle's share mode let them.
TEST_F(FileChangeTest, TheSizeOfAHandleFollowsEveryWriterItsShareModeAllows)
{
    struct Case {
        const char* rule;
        DWORD access, share;
        bool inChild;       // the writer is another process
        DWORD writerError;  // what the writer's open meets
    };
    const Case cases[] = {
        {"a reader that shares writing, a writer of this process", R, SR | SW, false, ERROR_SUCCESS},
        {"a reader that shares writing, a writer of another process", R, SR | SW, true, ERROR_SUCCESS},
        {"a reader that shares everything, a writer of another process", R, SALL, true, ERROR_SUCCESS},
        {"a handle with attribute access only takes no part in sharing", FILE_READ_ATTRIBUTES, 0, true, ERROR_SUCCESS},
        {"a reader that does not share writing, a writer of this process", R, SR, false, ERROR_SHARING_VIOLATION},
        {"a reader that does not share writing, a writer of another process", R, SR | SD, true, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        WriteHostFile(Host(kFile), std::string(1000, 'f'));
        HANDLE h = CreateFileW(kFile, c.access, c.share, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.rule;
        EXPECT_EQ(SizeOf(h), 1000) << c.rule;
        int appended = c.inChild ? InChild([] { return Append(24); }) : Append(24);
        if (c.writerError == ERROR_SUCCESS) {
            EXPECT_EQ(appended, 0) << c.rule;
            EXPECT_EQ(SizeOf(h), 1024) << c.rule;
            DWORD high = 7;
            EXPECT_EQ(GetFileSize(h, &high), 1024u) << c.rule;
            EXPECT_EQ(high, 0u) << c.rule;
        } else {
            EXPECT_EQ(appended, 1) << c.rule << ": the writer's open is refused";
            if (!c.inChild) { EXPECT_EQ(GetLastError(), c.writerError) << c.rule; }
            EXPECT_EQ(SizeOf(h), 1000) << c.rule;
        }
        CloseHandle(h);
    }
}

// A handle's own writes and cuts change the size it reports; so do those of a second handle of
// the same open (a duplicate).
TEST_F(FileChangeTest, TheSizeOfAHandleFollowsItsOwnWrites)
{
    HANDLE h = CreateFileW(kFile, R | W, SR, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HANDLE dup = NULL;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &dup, 0, FALSE, DUPLICATE_SAME_ACCESS));
    ASSERT_EQ(SetFilePointer(h, 0, NULL, FILE_END), 1000u);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, NULL));
    EXPECT_EQ(SizeOf(h), 1010);
    EXPECT_EQ(SizeOf(dup), 1010);
    ASSERT_EQ(SetFilePointer(dup, 300, NULL, FILE_BEGIN), 300u);
    ASSERT_TRUE(SetEndOfFile(dup));
    EXPECT_EQ(SizeOf(h), 300);
    CloseHandle(dup);
    CloseHandle(h);
    // A new file made by a handle that reads only: nobody else may write it, and it stays empty.
    HANDLE fresh = CreateFileW(u"C:\\Change\\new.dat", R, SR, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(fresh, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SizeOf(fresh), 0);
    CloseHandle(fresh);
}

// A view that may write, made before a reader that shares nothing of writing opened the file
// (its handles closed: "a mapping takes no part in sharing"), changes the bytes the reader reads
// but never the size: a view cannot grow or cut its file.
TEST_F(FileChangeTest, AWritingViewChangesTheBytesOfAReaderButNotItsSize)
{
    HANDLE file = CreateFileW(kFile, R | W, SALL, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, NULL, PAGE_READWRITE, 0, 0, NULL);
    ASSERT_NE(mapping, (HANDLE)NULL);
    char* view = (char*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    CloseHandle(mapping);
    CloseHandle(file);
    HANDLE reader = CreateFileW(kFile, R, SR, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    memcpy(view + 996, "view", 4);
    char tail[4] = {};
    DWORD got = 0;
    ASSERT_EQ(SetFilePointer(reader, 996, NULL, FILE_BEGIN), 996u);
    ASSERT_TRUE(ReadFile(reader, tail, 4, &got, NULL));
    EXPECT_EQ(std::string(tail, got), "view");
    EXPECT_EQ(SizeOf(reader), 1000);
    CloseHandle(reader);
    UnmapViewOfFile(view);
}

// The last-write time may be set through a handle with attribute access while a reader that
// shares nothing is open ("attribute access takes no part in sharing"): the reader's
// GetFileTime gives the new time, whichever process set it.
TEST_F(FileChangeTest, TheWriteTimeOfAReaderFollowsAnAttributeHandle)
{
    HANDLE reader = CreateFileW(kFile, R, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    FILETIME w;
    const FILETIME here = Ft(2011, 4, 5), there = Ft(2012, 6, 7);
    ASSERT_EQ(SetWriteTime(here), 0);
    ASSERT_TRUE(GetFileTime(reader, NULL, NULL, &w));
    EXPECT_EQ(CompareFileTime(&w, &here), 0) << "set in this process";
    ASSERT_EQ(InChild([&] { return SetWriteTime(there); }), 0);
    ASSERT_TRUE(GetFileTime(reader, NULL, NULL, &w));
    EXPECT_EQ(CompareFileTime(&w, &there), 0) << "set in another process";
    CloseHandle(reader);
}

// The attributes and the creation time of a file, asked for by name or through a handle, are
// those of the file now: changed in this process or another, long after the file was written
// or in the same instant, or the file replaced by another under its name.
TEST_F(FileChangeTest, AttributesAndCreationTimeChangedAnywhereAreSeenAtOnce)
{
    auto check = [&](DWORD attrs, const FILETIME& creation, const std::string& step) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        ASSERT_TRUE(GetFileAttributesExW(kFile, GetFileExInfoStandard, &d)) << step;
        EXPECT_EQ(d.dwFileAttributes, attrs) << step;
        EXPECT_EQ(CompareFileTime(&d.ftCreationTime, &creation), 0) << step;
        EXPECT_EQ(GetFileAttributesW(kFile), attrs) << step;
        HANDLE h = CreateFileW(kFile, R, SR, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << step;
        BY_HANDLE_FILE_INFORMATION info;
        EXPECT_TRUE(GetFileInformationByHandle(h, &info)) << step;
        CloseHandle(h);
        EXPECT_EQ(info.dwFileAttributes, attrs) << step;
        EXPECT_EQ(CompareFileTime(&info.ftCreationTime, &creation), 0) << step;
    };
    auto change = [&](DWORD attrs, const FILETIME& creation) {
        if (!SetFileAttributesW(kFile, attrs)) return 1;
        HANDLE h = CreateFileW(kFile, FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) return 2;
        int r = SetFileTime(h, &creation, NULL, NULL) ? 0 : 3;
        CloseHandle(h);
        return r;
    };
    const FILETIME first = Ft(2003, 1, 2), second = Ft(2004, 3, 4), third = Ft(2005, 5, 6);
    ASSERT_EQ(change(FILE_ATTRIBUTE_ARCHIVE, first), 0);
    check(FILE_ATTRIBUTE_ARCHIVE, first, "set");
    for (bool settled : {true, false}) {
        const std::string when = settled ? " (the file unchanged for a while)" : " (in the same instant)";
        if (settled) Sleep(60);
        check(FILE_ATTRIBUTE_ARCHIVE, first, "read again" + when);
        ASSERT_EQ(InChild([&] { return change(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, second); }), 0);
        check(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, second, "changed by another process" + when);
        if (settled) Sleep(60);
        check(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, second, "read again" + when);
        ASSERT_EQ(change(FILE_ATTRIBUTE_SYSTEM, third), 0);
        check(FILE_ATTRIBUTE_SYSTEM, third, "changed by this process" + when);
        if (settled) Sleep(60);
        ASSERT_EQ(InChild([&] { return change(FILE_ATTRIBUTE_ARCHIVE, first); }), 0);
        check(FILE_ATTRIBUTE_ARCHIVE, first, "changed back by another process" + when);
    }
    // Another file put in its place by another process: its own attributes and creation time.
    Sleep(60);
    check(FILE_ATTRIBUTE_ARCHIVE, first, "before the replacement");
    ASSERT_EQ(InChild([&] {
                  HANDLE h = CreateFileW(kOther, FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
                  if (h == INVALID_HANDLE_VALUE || !SetFileTime(h, &third, NULL, NULL)) return 1;
                  CloseHandle(h);
                  if (!SetFileAttributesW(kOther, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) return 2;
                  return MoveFileExW(kOther, kFile, MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
              }),
              0);
    check(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, third, "replaced by another file");
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_NORMAL));
}

// A handle closed in a process that goes on running leaves nothing behind that refuses another
// process's open, whatever its share mode was.
TEST_F(FileChangeTest, AHandleClosedInALivingProcessHoldsNothing)
{
    struct Case {
        DWORD access, share;
    };
    const Case cases[] = {{R, SR}, {R, 0}, {R | W, 0}, {R | W | DELETE, SR}, {R, SALL}};
    for (const Case& c : cases) {
        int toChild[2], fromChild[2];
        ASSERT_EQ(pipe(toChild), 0);
        ASSERT_EQ(pipe(fromChild), 0);
        pid_t pid = fork();
        if (pid == 0) {
            HANDLE h = CreateFileW(kFile, c.access, c.share, NULL, OPEN_EXISTING, 0, NULL);
            char step = h != INVALID_HANDLE_VALUE ? 'o' : 'f';
            if (write(fromChild[1], &step, 1) != 1 || read(toChild[0], &step, 1) != 1) _exit(2);
            step = CloseHandle(h) ? 'c' : 'f';
            if (write(fromChild[1], &step, 1) != 1 || read(toChild[0], &step, 1) != 1) _exit(3);
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        char step = 0;
        ASSERT_EQ(read(fromChild[0], &step, 1), 1);
        EXPECT_EQ(step, 'o');
        HANDLE mine = CreateFileW(kFile, R | W | DELETE, 0, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_EQ(mine, INVALID_HANDLE_VALUE) << "while the other process holds it open";
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
        ASSERT_EQ(write(toChild[1], "c", 1), 1);
        ASSERT_EQ(read(fromChild[0], &step, 1), 1);
        EXPECT_EQ(step, 'c');
        mine = CreateFileW(kFile, R | W | DELETE, 0, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_NE(mine, INVALID_HANDLE_VALUE) << "access " << c.access << ", share " << c.share;
        if (mine != INVALID_HANDLE_VALUE) CloseHandle(mine);
        ASSERT_EQ(write(toChild[1], "x", 1), 1);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
    }
}
