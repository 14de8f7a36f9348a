// Searching folders with wildcards, and file mappings.
#include "test_root.h"
#include <set>
#include <string>
#include <vector>

namespace {
// Checks folder searches and file mappings against expected results, error codes included. The
// search tests share a folder of six 5-byte files and one empty subfolder, rebuilt in setup; a
// helper turns a whole search into a list of names, or into one "!" entry holding the error. The
// mapping tests write a file through one handle and reopen it with exactly the access under test,
// then map it, view it and look at the bytes or the error. Last errors are read straight after the
// failing call, because any later call may replace them.
class FindTest : public RootTest {
protected:
    void SetUp() override
    {
        // This override replaces the base setup, so the base version has to be called explicitly
        // before anything is created on C:.
        RootTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Find", NULL));
        // Created in an order that differs from the expected listings, so a search that returned
        // creation order would fail: Alpha.ini is made first but a.b.c and ab.ini are listed
        // before it.
        const char16_t* files[] = {u"C:\\Find\\Alpha.ini", u"C:\\Find\\beta.INI", u"C:\\Find\\gamma.txt",
                                   u"C:\\Find\\README",    u"C:\\Find\\a.b.c",    u"C:\\Find\\ab.ini"};
        for (const char16_t* f : files) {
            // CREATE_NEW fails if the name already exists, so the folder must start out empty for
            // each test.
            HANDLE h = CreateFileW(f, GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            DWORD n;
            // Five bytes is the size EntryData later expects in nFileSizeLow.
            WriteFile(h, "12345", 5, &n, NULL);
            CloseHandle(h);
        }
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Find\\Sub", NULL));
    }
    // Names found for a pattern, in the order returned; "!<error>" when nothing is found.
    std::vector<std::string> Found(LPCWSTR pattern)
    {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(pattern, &d);
        // A failed search leaves no handle to close, so returning here leaks nothing. The single
        // "!" entry lets error rows share the table with rows of names.
        if (h == INVALID_HANDLE_VALUE) return {"!" + std::to_string(GetLastError())};
        std::vector<std::string> out;
        // FindFirstFileW has already filled in the first match, so it is stored before
        // FindNextFileW is asked for another; a plain while loop would lose it.
        do out.push_back(U8(d.cFileName));
        while (FindNextFileW(h, &d));
        // Proves that the loop ended because the matches ran out, not through some other failure.
        // It has to come before FindClose, which could change the last error.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return out;
    }
};

typedef std::vector<std::string> NameList;
}

TEST_F(FindTest, WildcardsAndCase)
{
    // Names are expected in caseless order, so ab.ini precedes Alpha.ini. "*.*" and "README.*"
    // also match README, which has no dot. In "*a*.*i" the last letter must be i, which keeps
    // ab.ini, Alpha.ini and beta.INI but drops gamma.txt and a.b.c. A missing file gives 2 and a
    // missing folder 3. The last row lists the whole drive root, so another entry placed there by
    // the base fixture would have to be added.
    struct Case {
        const char16_t* pattern;
        NameList expect;
    } cases[] = {
        {u"C:\\Find\\*", {".", "..", "a.b.c", "ab.ini", "Alpha.ini", "beta.INI", "gamma.txt", "README", "Sub"}},
        {u"C:\\Find\\*.*", {".", "..", "a.b.c", "ab.ini", "Alpha.ini", "beta.INI", "gamma.txt", "README", "Sub"}},
        {u"C:\\Find\\*.ini", {"ab.ini", "Alpha.ini", "beta.INI"}},
        {u"c:\\FIND\\*.INI", {"ab.ini", "Alpha.ini", "beta.INI"}},
        {u"C:\\Find\\?????.ini", {"Alpha.ini"}},
        {u"C:\\Find\\?b.*", {"ab.ini"}},
        {u"C:\\Find\\a*", {"a.b.c", "ab.ini", "Alpha.ini"}},
        {u"C:\\Find\\*a*.*i", {"ab.ini", "Alpha.ini", "beta.INI"}},
        {u"C:\\Find\\readme", {"README"}},
        {u"C:\\Find\\README.*", {"README"}},
        {u"C:\\Find\\*.c", {"a.b.c"}},
        {u"C:\\Find\\sub", {"Sub"}},
        {u"C:\\Find\\*.none", {"!2"}},  // ERROR_FILE_NOT_FOUND
        {u"C:\\Find\\nothing", {"!2"}},
        {u"C:\\NoSuchDir\\*", {"!3"}},  // ERROR_PATH_NOT_FOUND
        {u"C:\\Find\\", {"!2"}},
        {u"C:\\*", {"Find", "ProgramData", "Users", "Windows"}},  // a drive root has no "." and ".."
    };
    // Whole lists are compared, so a wrong order, a duplicate or an extra name fails just as a
    // missing one does.
    for (const Case& c : cases) EXPECT_EQ(Found(c.pattern), c.expect) << U8(c.pattern);
}

TEST_F(FindTest, EntryData)
{
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"C:\\Find\\gamma.TXT", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.nFileSizeLow, 5u);
    EXPECT_EQ(d.nFileSizeHigh, 0u);
    // The file was created with attributes 0, yet the entry must carry the archive bit and nothing
    // else, since this is an equality and not a mask test.
    EXPECT_EQ(d.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(d.cAlternateFileName[0], 0);
    WIN32_FILE_ATTRIBUTE_DATA a;
    ASSERT_TRUE(GetFileAttributesExW(u"C:\\Find\\gamma.txt", GetFileExInfoStandard, &a));
    // Both ways of asking for the write time must agree exactly, to the last 100-nanosecond unit.
    EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &d.ftLastWriteTime), 0);
    // A pattern without wildcards yields one entry. Reaching the end does not release the search,
    // so FindClose must still succeed once, and only once.
    EXPECT_FALSE(FindNextFileW(h, &d));
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

    // Without a trailing wildcard the search describes the folder itself rather than its contents.
    h = FindFirstFileW(u"C:\\Find\\Sub", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(d.nFileSizeLow, 0u);
    FindClose(h);
    // A find handle is not a file handle.
    h = FindFirstFileW(u"C:\\Find\\*", &d);
    DWORD n;
    EXPECT_FALSE(ReadFile(h, &n, 1, &n, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    FindClose(h);
}

TEST_F(FindTest, DeletingWhileEnumerating)
{
    // The walk a tree removal does: delete each entry as it is returned.
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(u"C:\\Find\\*.*", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int removed = 0;
    do {
        std::u16string name = d.cFileName;
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still advances
        // past the two dot entries. They must be skipped or the walk would try to delete the
        // folder itself and its parent.
        if (name == u"." || name == u"..") continue;
        std::u16string path = u"C:\\Find\\" + name;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // RemoveDirectoryW takes only empty folders; Sub qualifies, so the walk needs no
            // recursion.
            EXPECT_TRUE(RemoveDirectoryW(path.c_str()));
        } else {
            EXPECT_TRUE(DeleteFileW(path.c_str()));
        }
        removed++;
    } while (FindNextFileW(h, &d));
    // The search is closed before the folder is removed below, because an open search keeps its
    // folder in use.
    FindClose(h);
    // Six files plus Sub. A search that lost its place when entries vanished would skip some and
    // give a lower count.
    EXPECT_EQ(removed, 7);
    EXPECT_EQ(Found(u"C:\\Find\\*"), (NameList{".", ".."}));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Find"));
}

namespace {
class MappingTest : public RootTest {
protected:
    // Writes the bytes through a temporary handle, then returns a second one limited to the
    // requested access, positioned at the start. The first handle shares nothing, so it must be
    // closed before the reopening. CREATE_ALWAYS lets a test reuse the path, provided its earlier
    // handles and views are gone. The caller closes the result.
    HANDLE MakeFile(const char16_t* path, const std::string& bytes, DWORD access)
    {
        HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD n;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, NULL);
        CloseHandle(h);
        return CreateFileW(path, access, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    }
};
const char16_t* const kMapFile = u"C:\\Windows\\Temp\\map.bin";
}

TEST_F(MappingTest, ReadOnlyMappingOfAReadHandle)
{
    // The description reader's pattern: open, map all of it read-only, close both handles,
    // keep reading through the view.
    HANDLE f = MakeFile(kMapFile, "*DescriptionVersion: 3\n", GENERIC_READ);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    // Taken while the file handle is still open. The view has no terminating NUL, so this length
    // is what bounds the string built from it later.
    DWORD size = GetFileSize(f, NULL);
    HANDLE m = CreateFileMappingW(f, NULL, PAGE_READONLY, 0, 0, NULL);
    ASSERT_NE(m, (HANDLE)NULL);
    const char* view = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    CloseHandle(m);
    CloseHandle(f);
    EXPECT_EQ(std::string(view, size), "*DescriptionVersion: 3\n");
    // The mapping takes no part in sharing once the handle is closed, but the file cannot be
    // deleted or cut while it is mapped.
    HANDLE w = CreateFileW(kMapFile, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    // The new handle's position is 0, so this would cut the file to nothing beneath the live view.
    EXPECT_FALSE(SetEndOfFile(w));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_USER_MAPPED_FILE);
    CloseHandle(w);
    // CREATE_ALWAYS empties an existing file as it opens it, so here the open itself fails, while
    // OPEN_EXISTING above succeeded.
    EXPECT_EQ(CreateFileW(kMapFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_USER_MAPPED_FILE);
    EXPECT_FALSE(DeleteFileW(kMapFile));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    // The same deletion that was refused above works once the last view is gone.
    EXPECT_TRUE(DeleteFileW(kMapFile));
}

TEST_F(MappingTest, ProtectionAgainstHandleAccess)
{
    // A size of 0, 0 means the file's current size. A mapping needs read access to the file, so a
    // write-only handle fails even for PAGE_READONLY. PAGE_WRITECOPY is content with a read handle
    // because changes never reach the file.
    struct Case {
        DWORD fileAccess;
        DWORD protect;
        DWORD high, low;
        bool ok;
        DWORD error;
    } cases[] = {
        {GENERIC_READ, PAGE_READONLY, 0, 0, true, 0},
        {GENERIC_READ, PAGE_READWRITE, 0, 0, false, ERROR_ACCESS_DENIED},
        {GENERIC_READ, PAGE_WRITECOPY, 0, 0, true, 0},
        {GENERIC_WRITE, PAGE_READONLY, 0, 0, false, ERROR_ACCESS_DENIED},
        {GENERIC_READ | GENERIC_WRITE, PAGE_READWRITE, 0, 0, true, 0},
        {GENERIC_READ, PAGE_READONLY, 0, 100, false, ERROR_NOT_ENOUGH_MEMORY},  // larger than the file
        {GENERIC_READ | GENERIC_WRITE, PAGE_READWRITE, 0, 100, true, 0},        // extends the file
        {GENERIC_READ, PAGE_NOACCESS, 0, 0, false, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        HANDLE f = MakeFile(kMapFile, "0123456789", c.fileAccess);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        // Clears any earlier code, so an expected error must come from the mapping call itself.
        SetLastError(0);
        HANDLE m = CreateFileMappingW(f, NULL, c.protect, c.high, c.low, NULL);
        EXPECT_EQ(m != NULL, c.ok) << c.fileAccess << " " << c.protect << " " << c.low;
        if (!c.ok) { EXPECT_EQ(GetLastError(), c.error); }
        if (m) CloseHandle(m);
        // The file held 10 bytes; creating the mapping alone grows it to 100, before any view
        // exists.
        if (c.ok && c.low == 100) { EXPECT_EQ(GetFileSize(f, NULL), 100u); }
        // Must happen in every round, or the next MakeFile could not open the same path without
        // sharing.
        CloseHandle(f);
    }
    // An empty file has nothing to map.
    HANDLE f = MakeFile(kMapFile, "", GENERIC_READ);
    EXPECT_EQ(CreateFileMappingW(f, NULL, PAGE_READONLY, 0, 0, NULL), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_INVALID);
    CloseHandle(f);
}

TEST_F(MappingTest, ViewsWriteThroughAndObeyLimits)
{
    // Two 64 KiB blocks. The 'B' marks the start of the second, so a view at offset 0x10000 can be
    // told from one at 0.
    std::string data(0x20000, 'a');
    data[0x10000] = 'B';
    HANDLE f = MakeFile(kMapFile, data, GENERIC_READ | GENERIC_WRITE);
    HANDLE m = CreateFileMappingW(f, NULL, PAGE_READWRITE, 0, 0, NULL);
    ASSERT_NE(m, (HANDLE)NULL);
    // View offsets must be multiples of 64 KiB, so 0x100 is refused. Zero bytes means up to the
    // end. From 0x10000 only 0x10000 bytes remain, so 0x10001 is one too many, and at 0x20000
    // nothing is left.
    struct Case {
        DWORD access;
        DWORD off;
        SIZE_T bytes;
        bool ok;
        DWORD error;
    } cases[] = {
        {FILE_MAP_READ, 0x10000, 0, true, 0},
        {FILE_MAP_READ, 0x100, 0, false, ERROR_MAPPED_ALIGNMENT},
        {FILE_MAP_READ, 0x10000, 0x10001, false, ERROR_ACCESS_DENIED},
        {FILE_MAP_READ, 0x20000, 0, false, ERROR_ACCESS_DENIED},
        {0, 0, 0, false, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        void* v = MapViewOfFile(m, c.access, 0, c.off, c.bytes);
        EXPECT_EQ(v != nullptr, c.ok) << c.off;
        if (!c.ok) { EXPECT_EQ(GetLastError(), c.error) << c.off; }
        if (v) {
            EXPECT_EQ(static_cast<char*>(v)[0], 'B');
            UnmapViewOfFile(v);
        }
    }
    char* w = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
    char* r = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 16));
    char* c = static_cast<char*>(MapViewOfFile(m, FILE_MAP_COPY, 0, 0, 16));
    ASSERT_TRUE(w && r && c);
    w[1] = 'Z';
    EXPECT_EQ(r[1], 'Z');  // views of one mapping share their bytes
    c[2] = 'C';            // a copy-on-write view keeps its change to itself
    EXPECT_EQ(r[2], 'a');
    // The address may lie inside a view and need not be its start; the next call passes ordinary
    // heap memory, which belongs to no view.
    EXPECT_TRUE(FlushViewOfFile(w + 1, 1));
    EXPECT_FALSE(FlushViewOfFile(&data[0], 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    CloseHandle(m);  // views keep the mapping
    EXPECT_EQ(r[1], 'Z');
    UnmapViewOfFile(w);
    UnmapViewOfFile(r);
    UnmapViewOfFile(c);
    char buf[3];
    DWORD n;
    SetFilePointer(f, 0, NULL, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(f, buf, 3, &n, NULL));
    // Byte 1 came through the writable view, while byte 2 is still 'a' because the 'C' stayed in
    // the copy-on-write view.
    EXPECT_EQ(std::string(buf, 3), "aZa");
    CloseHandle(f);

    // A read-only mapping gives no writable view.
    f = MakeFile(kMapFile, data, GENERIC_READ);
    m = CreateFileMappingW(f, NULL, PAGE_READONLY, 0, 0, NULL);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(m);
    CloseHandle(f);
}

TEST_F(MappingTest, MemoryMappingSharedByViews)
{
    // INVALID_HANDLE_VALUE asks for memory with no file behind it, so there is no file size for 0,
    // 0 to fall back on.
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 0, NULL), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, NULL);
    ASSERT_NE(m, (HANDLE)NULL);
    char* a = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    char* b = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b[100], 0);  // starts zero-filled
    // Written through one view and read through the other at a different address, which shows that
    // both reach the same memory.
    a[100] = 42;
    EXPECT_EQ(b[100], 42);
    UnmapViewOfFile(a);
    UnmapViewOfFile(b);
    CloseHandle(m);
}
