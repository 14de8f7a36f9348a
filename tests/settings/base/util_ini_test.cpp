// INI wrappers (the section-name rule, the flush, keep-time writes) and the tree removal.
#include "test_root.h"
#include <settings/base/util.h>
#include <filesystem>
#include <string>

namespace {

class UtilIni : public RootTest {
protected:
    const char16_t* file_ = u"C:\\data\\test.ini";
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\data", nullptr));
    }
    std::string Disk() { return ReadHostFile(Host(file_)); }
    LONGLONG Time()
    {
        HANDLE h = CreateFileW(file_, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return -1;
        FILETIME ft;
        GetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
        return ((LONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    }
    void SetTime(LONGLONG t)
    {
        HANDLE h = CreateFileW(file_, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME ft = {(DWORD)t, (DWORD)(t >> 32)};
        SetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
    }
};

TEST_F(UtilIni, SectionNamesWithBracketsUseCommas)
{
    WriteHostFile(Host(file_), "[,A,]\r\nkey=comma\r\nnum=42\r\n[A]\r\nkey=plain\r\n");
    struct Case {
        const char16_t* section;
        const char16_t* value;
        UINT num;
    } cases[] = {
        {u"[A]", u"comma", 42},
        {u",A,", u"comma", 42},
        {u"[A", u"default", 7},  // ",A" is not there
        {u"A", u"plain", 7},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(U8(c.section));
        WCHAR buf[32];
        DWORD n = IniGetString(c.section, u"key", u"default", buf, 32, file_);
        EXPECT_EQ(std::u16string(buf), c.value);
        EXPECT_EQ(n, (DWORD)std::u16string(c.value).size());
        EXPECT_EQ(IniGetInt(c.section, u"num", 7, file_), c.num);
    }
    // The caller's section text is not changed.
    const char16_t section[] = u"[A]";
    WCHAR buf[8];
    IniGetString(section, u"key", u"", buf, 8, file_);
    EXPECT_EQ(std::u16string(section), u"[A]");
    // Truncation follows the profile API: size - 1 characters.
    EXPECT_EQ(IniGetString(u"[A]", u"key", u"", buf, 4, file_), 3u);
    EXPECT_EQ(std::u16string(buf), u"com");
    EXPECT_EQ(IniGetString(u"[A]", u"key", u"", nullptr, 4, file_), 0u);
}

TEST_F(UtilIni, WritesAreOnDiskAtOnce)
{
    EXPECT_TRUE(IniWriteString(u"Printer [1]", u"Name", u"VPLX", file_));
    std::string disk = Disk();
    EXPECT_NE(disk.find("[Printer ,1,]"), std::string::npos) << disk;
    EXPECT_NE(disk.find("Name=VPLX"), std::string::npos) << disk;
    // A NULL value deletes the key, a NULL key the section.
    EXPECT_TRUE(IniWriteString(u"Printer [1]", u"Other", u"x", file_));
    EXPECT_TRUE(IniWriteString(u"Printer [1]", u"Name", nullptr, file_));
    EXPECT_EQ(Disk().find("Name="), std::string::npos);
    EXPECT_TRUE(IniWriteString(u"Printer [1]", nullptr, nullptr, file_));
    EXPECT_EQ(Disk().find("Printer"), std::string::npos);
    // Long section names are kept whole.
    std::u16string longName(300, u's');
    EXPECT_TRUE(IniWriteString(longName.c_str(), u"k", u"v", file_));
    WCHAR buf[8];
    IniGetString(longName.c_str(), u"k", u"", buf, 8, file_);
    EXPECT_EQ(std::u16string(buf), u"v");
}

TEST_F(UtilIni, KeepTimeWrites)
{
    const LONGLONG past = 130000000000000000ll;
    struct Case {
        bool fileThere;
        int mode;
        BOOL result;
        bool written;
    } cases[] = {
        {true, 0, TRUE, true},  {true, 1, TRUE, true},  {true, 2, FALSE, false},
        {false, 0, TRUE, true}, {false, 1, TRUE, true}, {false, 2, FALSE, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "there " << c.fileThere << " mode " << c.mode);
        std::filesystem::remove(Host(file_));
        if (c.fileThere) {
            WriteHostFile(Host(file_), "[S]\r\nold=1\r\n");
            SetTime(past);
        }
        EXPECT_EQ(IniWriteStringKeepTime(u"S", u"k", u"v", file_, c.mode), c.result);
        // The file exists afterwards in every case (a missing one is created empty).
        ASSERT_TRUE(std::filesystem::exists(Host(file_)));
        EXPECT_EQ(Disk().find("k=v") != std::string::npos, c.written) << Disk();
        if (c.fileThere) { EXPECT_EQ(Time(), past); }
    }
    // A file that cannot be opened: mode 1 writes nothing.
    EXPECT_FALSE(IniWriteStringKeepTime(u"S", u"k", u"v", u"C:\\missing\\x.ini", 1));
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\missing\\x.ini")));
}

class UtilTree : public RootTest {};

TEST_F(UtilTree, EmptiesTheTreeButKeepsReadOnlyFiles)
{
    namespace fs = std::filesystem;
    WriteHostFile(Host(u"C:\\_vplx\\a.ini"), "a");
    WriteHostFile(Host(u"C:\\_vplx\\sub\\b.ini"), "b");
    WriteHostFile(Host(u"C:\\_vplx\\sub\\deeper\\c.ini"), "c");
    WriteHostFile(Host(u"C:\\_vplx\\ro\\locked.ini"), "r");
    ASSERT_TRUE(SetFileAttributesW(u"C:\\_vplx\\ro\\locked.ini", FILE_ATTRIBUTE_READONLY));
    std::string base = Host(u"C:\\_vplx");
    EXPECT_EQ(PathDeleteTree(u"C:\\_vplx"), 1);
    EXPECT_TRUE(fs::exists(base));  // the directory itself stays
    EXPECT_FALSE(fs::exists(base + "/a.ini"));
    EXPECT_FALSE(fs::exists(base + "/sub"));
    // Read-only files stay, and so does their directory.
    EXPECT_TRUE(fs::exists(Host(u"C:\\_vplx\\ro\\locked.ini")));
    EXPECT_TRUE(fs::exists(Host(u"C:\\_vplx\\ro")));

    EXPECT_EQ(PathDeleteTree(u"C:\\nowhere"), 0);
    EXPECT_EQ(PathDeleteTree(nullptr), 0);
}

TEST_F(UtilTree, NeverFollowsPlantedLinks)
{
    namespace fs = std::filesystem;
    WriteHostFile(Host(u"C:\\_vplx\\a.ini"), "a");
    WriteHostFile(Host(u"C:\\_vplx\\sub\\b.ini"), "b");
    WriteHostFile(Host(u"C:\\precious\\keep.dat"), "keep");
    WriteHostFile(Host(u"C:\\precious\\inner\\keep2.dat"), "keep");
    // Links planted in the shared directory by another user (test setup on the host side).
    std::string base = Host(u"C:\\_vplx");
    fs::create_directory_symlink(Host(u"C:\\precious"), base + "/dirlink");
    fs::create_symlink(Host(u"C:\\precious\\keep.dat"), base + "/filelink");
    fs::create_directory_symlink(Host(u"C:\\precious"), base + "/sub/nested");

    // The walk tells links apart by their reparse-point attribute.
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(u"C:\\_vplx\\dirlink", &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    ASSERT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);

    EXPECT_EQ(PathDeleteTree(u"C:\\_vplx"), 1);
    EXPECT_FALSE(fs::exists(base + "/a.ini"));
    EXPECT_FALSE(fs::exists(base + "/sub"));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(base + "/dirlink")));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(base + "/filelink")));
    // What the links pointed to is untouched.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\precious\\keep.dat")), "keep");
    EXPECT_EQ(ReadHostFile(Host(u"C:\\precious\\inner\\keep2.dat")), "keep");
}

}  // namespace
