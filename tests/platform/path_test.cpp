// Windows path mapping into the machine root and the machine configuration.
#include "test_root.h"
#include <chrono>
#include <filesystem>
#include <thread>

class PathTest : public RootTest {};

TEST_F(PathTest, MapsDrivesUncAndDotsCaseInsensitively)
{
    std::filesystem::create_directories(root_ + "/C/Windows/System32/MixedCase");
    struct Case { const char16_t* win; const char* host; } cases[] = {
        {u"C:\\Windows\\System32", "/C/Windows/System32"},
        {u"c:\\WINDOWS\\system32\\mixedCASE\\NewFile.ini", "/C/Windows/System32/MixedCase/NewFile.ini"},
        {u"C:/Windows//System32/", "/C/Windows/System32"},
        {u"C:\\Windows\\..\\Windows\\.\\System32", "/C/Windows/System32"},
        {u"C:\\..\\..\\Windows", "/C/Windows"},
        {u"C:\\Windows\\trailing. .", "/C/Windows/trailing"},
        {u"\\\\Server\\Share\\Dir\\f.txt", "/UNC/Server/Share/Dir/f.txt"},
        {u"\\\\?\\C:\\Windows", "/C/Windows"},
        {u"D:\\data", "/D/data"},
    };
    for (auto& c : cases) EXPECT_EQ(Host(c.win), root_ + c.host) << U8(c.win);
}

// A path that exists exactly as written is found in one step; the answers must be those of the
// walk component by component: the exact name wins over a case variant, links are followed as
// folders and reported as links, a dangling link is no file.
TEST_F(PathTest, ExactPathsAndLinksMapAsTheWalkDoes)
{
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/C/Exact/Real");
    for (const char* f : {"/C/Exact/file.txt", "/C/Exact/FILE.txt", "/C/Exact/Real/a.txt"}) {
        FILE* out = fopen((root_ + f).c_str(), "w");
        fputs("four", out);
        fclose(out);
    }
    fs::create_directory_symlink("Real", root_ + "/C/Exact/Link");
    fs::create_symlink("Real/a.txt", root_ + "/C/Exact/lnk.txt");
    fs::create_symlink("Real/none.txt", root_ + "/C/Exact/dangling.txt");
    struct Case { const char16_t* win; const char* host; } cases[] = {
        {u"C:\\Exact\\file.txt", "/C/Exact/file.txt"},
        {u"C:\\Exact\\FILE.txt", "/C/Exact/FILE.txt"},
        {u"C:\\exact\\Link\\a.txt", "/C/Exact/Link/a.txt"},
        {u"C:\\Exact\\Link\\A.TXT", "/C/Exact/Link/a.txt"},
        {u"C:\\Exact\\Real\\New\\b.txt", "/C/Exact/Real/New/b.txt"},
    };
    for (auto& c : cases) EXPECT_EQ(Host(c.win), root_ + c.host) << U8(c.win);
    struct Attr { const char16_t* win; bool link; } attrs[] = {
        {u"C:\\Exact\\lnk.txt", true}, {u"C:\\Exact\\Link", true}, {u"C:\\Exact\\Link\\a.txt", false},
        {u"C:\\Exact\\file.txt", false}};
    for (auto& a : attrs) {
        DWORD got = GetFileAttributesW(a.win);
        ASSERT_NE(got, INVALID_FILE_ATTRIBUTES) << U8(a.win);
        EXPECT_EQ((got & FILE_ATTRIBUTE_REPARSE_POINT) != 0, a.link) << U8(a.win);
    }
    // Opening through a link reads its target; a dangling link cannot be opened.
    HANDLE h = CreateFileW(u"C:\\Exact\\lnk.txt", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 4);
    CloseHandle(h);
    h = CreateFileW(u"C:\\Exact\\dangling.txt", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(PathTest, RejectsBadNames)
{
    const char16_t* bad[] = {u"C:\\a<b", u"C:\\a|b", u"C:\\a\"b", u"C:\\a:b", u"C:\\a*b", u"\\\\server", u""};
    for (auto* b : bad) {
        char buf[512];
        SetLastError(0);
        EXPECT_EQ(PlatMapPathToHost(b, buf, sizeof buf), 0u) << U8(b);
    }
    char small[4];
    EXPECT_EQ(PlatMapPathToHost(u"C:\\Windows", small, sizeof small), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(PathTest, RelativePathsUseTheCurrentDirectory)
{
    // The process starts in C:\.
    EXPECT_EQ(Host(u"Windows\\x.txt"), root_ + "/C/Windows/x.txt");
    EXPECT_EQ(Host(u"\\Windows"), root_ + "/C/Windows");
}

TEST_F(PathTest, MachineConfigDefaultsAndRoundTrip)
{
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    EXPECT_EQ(U8(c.userName), "vplxuser");
    EXPECT_EQ(c.acp, 1252u);
    EXPECT_TRUE(c.administrator);
    c.acp = 932;
    c.administrator = FALSE;
    c.suiteMask |= VER_SUITE_TERMINAL;
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    // Another process (or a root switch back) reads it from machine.ini.
    std::string keep = root_;
    ASSERT_TRUE(PlatSetRootDir(keep.c_str()));
    PLAT_MACHINE_CONFIG d;
    ASSERT_TRUE(PlatGetMachineConfig(&d));
    EXPECT_EQ(d.acp, 932u);
    EXPECT_FALSE(d.administrator);
    EXPECT_TRUE(d.suiteMask & VER_SUITE_TERMINAL);
    EXPECT_NE(ReadHostFile(root_ + "/machine.ini").find("TerminalServer=1"), std::string::npos);
}

// Files of a folder that had settled are looked for in what the folder held when it was last
// read; a file made there afterwards (in another case than asked for), or taken away, must show
// at once, and a name missing in a folder that is there maps to that folder.
TEST_F(PathTest, FolderChangesShowInCaseInsensitiveLookups)
{
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/C/Settled/Inner");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A miss: the name as written, in the folder found case-insensitively.
    EXPECT_EQ(Host(u"C:\\settled\\inner\\Plugin.INI"), root_ + "/C/Settled/Inner/Plugin.INI");
    EXPECT_EQ(Host(u"C:\\Settled\\Inner\\Plugin.INI"), root_ + "/C/Settled/Inner/Plugin.INI");
    WriteHostFile(root_ + "/C/Settled/Inner/plugin.ini", "x");
    EXPECT_EQ(Host(u"C:\\Settled\\Inner\\Plugin.INI"), root_ + "/C/Settled/Inner/plugin.ini");
    EXPECT_EQ(Host(u"C:\\SETTLED\\INNER\\PLUGIN.ini"), root_ + "/C/Settled/Inner/plugin.ini");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Host(u"C:\\Settled\\Inner\\PLUGIN.INI"), root_ + "/C/Settled/Inner/plugin.ini");
    fs::remove(root_ + "/C/Settled/Inner/plugin.ini");
    EXPECT_EQ(Host(u"C:\\Settled\\Inner\\PLUGIN.INI"), root_ + "/C/Settled/Inner/PLUGIN.INI");
}

// A file missing from a folder that is there (the probe for an optional file): the attribute
// queries say the file is not found, a missing folder that the path is not found, the profile
// reads give their defaults; the same names find the file once it is there in another case.
TEST_F(PathTest, MissingFilesInFoldersThatAreThere)
{
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/C/Probe");
    struct Case { const char16_t* win; DWORD error; } cases[] = {
        {u"C:\\Probe\\Plug.ini", ERROR_FILE_NOT_FOUND},
        {u"C:\\probe\\Plug.ini", ERROR_FILE_NOT_FOUND},
        {u"C:\\Probe\\None\\Plug.ini", ERROR_PATH_NOT_FOUND},
    };
    for (int round = 0; round < 2; round++) {  // the second round on the folder's kept listing
        for (auto& c : cases) {
            WIN32_FILE_ATTRIBUTE_DATA d;
            SetLastError(0);
            EXPECT_FALSE(GetFileAttributesExW(c.win, GetFileExInfoStandard, &d)) << U8(c.win);
            EXPECT_EQ(GetLastError(), c.error) << U8(c.win);
            SetLastError(0);
            EXPECT_EQ(GetFileAttributesW(c.win), INVALID_FILE_ATTRIBUTES) << U8(c.win);
            EXPECT_EQ(GetLastError(), c.error) << U8(c.win);
            EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, c.win), 7u) << U8(c.win);
            WCHAR text[16];
            EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"none", text, 16, c.win), 4u) << U8(c.win);
            EXPECT_EQ(std::u16string(text), u"none") << U8(c.win);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    WriteHostFile(root_ + "/C/Probe/PLUG.INI", "[S]\r\nK=3\r\n");
    for (const char16_t* win : {u"C:\\Probe\\Plug.ini", u"C:\\probe\\Plug.ini"}) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        EXPECT_TRUE(GetFileAttributesExW(win, GetFileExInfoStandard, &d)) << U8(win);
        EXPECT_EQ(d.nFileSizeLow, 10u) << U8(win);
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, win), 3u) << U8(win);
    }
}
