// Windows path mapping into the machine root and the machine configuration.
#include "test_root.h"
#include "internal.h"
#include "in_child.h"
#include <chrono>
#include <filesystem>
#include <future>
#include <ostream>
#include <sys/stat.h>
#include <thread>

class PathTest : public RootTest {};

TEST_F(PathTest, MapsDrivesUncAndDotsCaseInsensitively)
{
    std::filesystem::create_directories(root_ + "/C/Windows/System32/MixedCase");
    struct Case {
        const char16_t* win;
        const char* host;
    } cases[] = {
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
    struct Case {
        const char16_t* win;
        const char* host;
    } cases[] = {
        {u"C:\\Exact\\file.txt", "/C/Exact/file.txt"},
        {u"C:\\Exact\\FILE.txt", "/C/Exact/FILE.txt"},
        {u"C:\\exact\\Link\\a.txt", "/C/Exact/Link/a.txt"},
        {u"C:\\Exact\\Link\\A.TXT", "/C/Exact/Link/a.txt"},
        {u"C:\\Exact\\Real\\New\\b.txt", "/C/Exact/Real/New/b.txt"},
    };
    for (auto& c : cases) EXPECT_EQ(Host(c.win), root_ + c.host) << U8(c.win);
    struct Attr {
        const char16_t* win;
        bool link;
    } attrs[] = {{u"C:\\Exact\\lnk.txt", true},
                 {u"C:\\Exact\\Link", true},
                 {u"C:\\Exact\\Link\\a.txt", false},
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
    struct Case {
        const char16_t* win;
        DWORD error;
    } cases[] = {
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

// Another process adds the missing file to a folder that had settled (whose listing this process
// keeps), in another case than asked for, then takes it away again: every lookup between the
// changes sees the folder as it is, as Windows does.
TEST_F(PathTest, AFileAnotherProcessAddsOrRemovesIsSeenAtOnce)
{
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/C/Watched");
    const char16_t* const asked[] = {u"C:\\Watched\\Plug.ini", u"C:\\watched\\plug.INI"};
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int round = 0; round < 2; round++)  // the second round on the kept listing
        for (const char16_t* win : asked) {
            EXPECT_EQ(GetFileAttributesW(win), INVALID_FILE_ATTRIBUTES) << U8(win);
            EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, win), 7u) << U8(win);
        }
    std::string host = root_ + "/C/Watched/PLUG.INI";
    EXPECT_EQ(InChild([&] {
                  FILE* f = fopen(host.c_str(), "wb");
                  if (!f) return 1;
                  fputs("[S]\r\nK=3\r\n", f);
                  return fclose(f) == 0 ? 0 : 2;
              }),
              0);
    for (const char16_t* win : asked) {
        EXPECT_NE(GetFileAttributesW(win), INVALID_FILE_ATTRIBUTES) << U8(win);
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, win), 3u) << U8(win);
        EXPECT_EQ(Host(win), host) << U8(win);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char16_t* win : asked) EXPECT_EQ(Host(win), host) << U8(win);  // kept with the file in it
    EXPECT_EQ(InChild([&] { return rename(host.c_str(), (root_ + "/C/Watched/Other.ini").c_str()) == 0 ? 0 : 1; }), 0);
    for (const char16_t* win : asked) {
        EXPECT_EQ(GetFileAttributesW(win), INVALID_FILE_ATTRIBUTES) << U8(win);
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, win), 7u) << U8(win);
    }
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 7, u"C:\\WATCHED\\other.INI"), 3u);
}

// Names that differ in case match, as the file system's folding has it: ASCII letters, the
// Latin-1 letters with their capitals; characters whose codes differ as those of a letter pair do
// ('@' and '`', '[' and '{', '^' and '~') are not a pair. Asked through a folder as written
// and through one in another case, on a fresh listing and on a kept one.
TEST_F(PathTest, CaseInsensitiveNamesFoldLettersOnly)
{
    namespace fs = std::filesystem;
    fs::create_directories(root_ + "/C/Folds");
    for (const char* name : {"a@b.ini", "x[1].ini", "^.ini", "\xC3\x89T\xC3\x89.ini", "K.ini"})
        WriteHostFile(root_ + "/C/Folds/" + name, "x");
    struct Case {
        const char16_t* asked;
        const char* host;
    } cases[] = {
        {u"A@B.INI", "a@b.ini"},
        {u"a`b.ini", "a`b.ini"},
        {u"X[1].Ini", "x[1].ini"},
        {u"x{1}.ini", "x{1}.ini"},
        {u"~.ini", "~.ini"},
        {u"^.INI", "^.ini"},
        {u"\u00E9t\u00E9.ini", "\xC3\x89T\xC3\x89.ini"},
        {u"\u00C9T\u00C9.INI", "\xC3\x89T\xC3\x89.ini"},
        {u"ete.ini", "ete.ini"},
        {u"k.ini", "K.ini"},
        {u"K.INI", "K.ini"},
        {u"KK.ini", "KK.ini"},
    };
    for (int round = 0; round < 2; round++) {
        for (auto& c : cases)
            for (const char16_t* folder : {u"C:\\Folds\\", u"C:\\FOLDS\\"}) {
                std::u16string win = std::u16string(folder) + c.asked;
                EXPECT_EQ(Host(win.c_str()), root_ + "/C/Folds/" + c.host) << U8(win.c_str()) << " round " << round;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

// The comparison of folder names takes ASCII pairs as bytes: for every pair of ASCII characters
// (as one-character names and inside longer ones) and pairs of other lengths it answers as the
// comparison through UTF-16 does; a name of other characters goes that way.
TEST_F(PathTest, FolderNameComparisonOfAsciiNamesIsTheFullOne)
{
    PlatFolderNames names;
    for (int c = 1; c < 128; c++) {
        names.names.push_back(std::string(1, static_cast<char>(c)));
        names.names.push_back("x" + std::string(1, static_cast<char>(c)) + "Y.ini");
    }
    names.names.push_back("\xC3\x89t\xC3\xA9.ini");
    names.names.push_back("AB");
    for (auto& n : names.names) {
        bool ascii = true;
        for (unsigned char c : n) ascii = ascii && c < 0x80;
        names.ascii.push_back(ascii);
    }
    std::vector<std::string> asked = names.names;
    asked.push_back("ab");
    asked.push_back("aB.");
    asked.push_back("\xC3\xA9T\xC3\x89.INI");
    asked.push_back("");
    for (size_t i = 0; i < names.names.size(); i++)
        for (const std::string& a : asked) {
            bool ascii = true;
            for (unsigned char c : a) ascii = ascii && c < 0x80;
            ASSERT_EQ(PlatFolderNameEqual(names, i, a, ascii), PlatUtf8IEqual(names.names[i], a))
                << "'" << names.names[i] << "' and '" << a << "'";
        }
}

namespace {
// What PlatMapPath answers for a path by one route: the default one (which maps a plain full
// path in one pass) or the general one alone.
struct Mapping {
    BOOL ok;
    DWORD error;
    std::string host;
    bool known, missing;
    ino_t ino;
    bool operator==(const Mapping& o) const
    {
        return ok == o.ok && error == o.error && host == o.host && known == o.known && missing == o.missing &&
               (!known || ino == o.ino);
    }
};

std::ostream& operator<<(std::ostream& os, const Mapping& m)
{
    return os << (m.ok ? "ok " : "failed ") << m.error << " " << m.host << (m.known ? " known" : "")
              << (m.missing ? " missing" : "");
}

Mapping MapBy(LPCWSTR win, DWORD flags)
{
    Mapping m = {};
    PlatPathStat found;
    SetLastError(0);
    m.ok = PlatMapPath(win, m.host, flags, &found);
    m.error = m.ok ? 0 : GetLastError();
    m.known = found.known;
    m.missing = found.missing;
    m.ino = found.known ? found.st.st_ino : 0;
    return m;
}

// The default route's answer, checked against the general route's for every flag.
Mapping MapBoth(LPCWSTR win)
{
    for (DWORD flags : {0u, unsigned(PLAT_MAP_AS_WRITTEN), unsigned(PLAT_MAP_WILDCARDS)})
        EXPECT_EQ(MapBy(win, flags), MapBy(win, flags | PLAT_MAP_GENERAL)) << U8(win) << " flags " << flags;
    return MapBy(win, 0);
}
}

// Plain full paths ("C:\Folder\File.ext") are mapped in one pass. Every answer must be the one
// of the general route, and the one Windows gives: components that exist are matched whatever
// their case, the first missing one and those after it are kept as written, a name's leading
// spaces and inner dots are part of it. The root a thread maps into follows a root switch.
TEST_F(PathTest, PlainPathsMapAsTheGeneralRouteDoes)
{
    namespace fs = std::filesystem;
    const char uUmlaut[] = "\xC3\x9C"
                           "berblick.txt";         // "Überblick.txt"
    const char smiley[] = "\xF0\x9F\x98\x80.txt";  // U+1F600, a surrogate pair in UTF-16
    const char lone[] = "\xED\xA0\x80x.txt";       // a lone high surrogate, kept as it is
    fs::create_directories(root_ + "/C/Data/Sub");
    for (std::string f : {std::string("/C/Data/Sub/File.ext"), std::string("/C/Data/") + uUmlaut,
                          std::string("/C/Data/") + smiley, std::string("/C/Data/") + lone})
        WriteHostFile(root_ + f, "x");
    const char16_t loneWin[] = {'C', ':', '\\', 'D', 'a', 't', 'a', '\\', 0xD800, 'x', '.', 't', 'x', 't', 0};
    struct Case {
        const char16_t* win;
        std::string host;
        bool exists;
    } cases[] = {
        {u"C:\\Data\\Sub\\File.ext", "/C/Data/Sub/File.ext", true},
        {u"c:\\DATA\\sub\\FILE.EXT", "/C/Data/Sub/File.ext", true},
        {u"C:\\Data\\Sub", "/C/Data/Sub", true},
        {u"C:\\Data\\Sub\\None.txt", "/C/Data/Sub/None.txt", false},
        {u"C:\\data\\SUB\\None.txt", "/C/Data/Sub/None.txt", false},
        {u"C:\\Data\\Gone\\Deeper\\x.txt", "/C/Data/Gone/Deeper/x.txt", false},
        {u"C:\\Data\\ lead.a.b", "/C/Data/ lead.a.b", false},
        {u"C:\\Data\\\u00DCberblick.txt", std::string("/C/Data/") + uUmlaut, true},
        {u"C:\\Data\\\u00FCBERBLICK.txt", std::string("/C/Data/") + uUmlaut, true},
        {u"C:\\Data\\\U0001F600.txt", std::string("/C/Data/") + smiley, true},
        {u"C:\\Data\\\U0001F600.TXT", std::string("/C/Data/") + smiley, true},
        {loneWin, std::string("/C/Data/") + lone, true},
        {u"d:\\Other\\File.ext", "/D/Other/File.ext", false},
    };
    for (int round = 0; round < 2; round++) {  // the second round with the folders' kept listings
        for (auto& c : cases) {
            Mapping m = MapBoth(c.win);
            EXPECT_TRUE(m.ok) << U8(c.win);
            EXPECT_EQ(m.host, root_ + c.host) << U8(c.win);
            struct stat st;
            EXPECT_EQ(lstat(m.host.c_str(), &st) == 0, c.exists) << U8(c.win);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

    // A root switch: this thread and one that mapped before it both map into the new root.
    std::promise<void> mappedBefore, switched;
    std::string threadBefore, threadAfter;
    std::thread other([&] {
        threadBefore = MapBy(u"C:\\Data\\Sub\\File.ext", 0).host;
        mappedBefore.set_value();
        switched.get_future().wait();
        threadAfter = MapBy(u"C:\\Data\\Sub\\File.ext", 0).host;
    });
    mappedBefore.get_future().wait();
    const char* made = PlatCreateTempRoot();
    ASSERT_NE(made, nullptr);
    std::string second = made;
    switched.set_value();
    other.join();
    WriteHostFile(second + "/C/DATA/SUB/FILE.EXT", "y");
    EXPECT_EQ(threadBefore, root_ + "/C/Data/Sub/File.ext");
    EXPECT_EQ(threadAfter, second + "/C/Data/Sub/File.ext");
    EXPECT_EQ(MapBoth(u"C:\\Data\\Sub\\File.ext").host, second + "/C/DATA/SUB/FILE.EXT");
    EXPECT_EQ(MapBoth(u"C:\\Data\\Sub\\New.txt").host, second + "/C/DATA/SUB/New.txt");
    ASSERT_TRUE(PlatSetRootDir(root_.c_str()));
    EXPECT_EQ(MapBoth(u"C:\\Data\\Sub\\File.ext").host, root_ + "/C/Data/Sub/File.ext");
    std::error_code ec;
    fs::remove_all(second, ec);
}

// Paths that are not plain take the general route, which gives what Windows documents for them:
// "." and ".." resolved, trailing dots and spaces of a name dropped, runs of separators and
// forward slashes taken as one separator, relative paths (also "\x" and "C:x") completed from
// the current directory (C:\ here), the "\\?\" prefix and UNC names, and ERROR_INVALID_NAME
// for the characters Windows refuses in a name and for wildcards outside a search.
TEST_F(PathTest, OtherPathsKeepTheWindowsRules)
{
    std::filesystem::create_directories(root_ + "/C/Data/Sub");
    WriteHostFile(root_ + "/C/Data/Sub/File.ext", "x");
    struct Case {
        const char16_t* win;
        const char* host;
        DWORD error;
    } cases[] = {
        {u"C:\\Data\\.\\Sub\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"C:\\Data\\Other\\..\\Sub\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"C:\\Data\\Sub\\File.ext. .", "/C/Data/Sub/File.ext", 0},
        {u"C:\\Data\\Sub.\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"C:\\Data\\Sub\\", "/C/Data/Sub", 0},
        {u"C:\\Data\\\\Sub\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"C:/data/sub/file.ext", "/C/Data/Sub/File.ext", 0},
        {u"C:\\", "/C", 0},
        {u"Data\\Sub\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"\\Data\\Sub", "/C/Data/Sub", 0},
        {u"C:Data\\Sub\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"\\\\?\\C:\\Data\\Sub\\File.ext", "/C/Data/Sub/File.ext", 0},
        {u"\\\\Server\\Share\\Dir\\f.txt", "/UNC/Server/Share/Dir/f.txt", 0},
        {u"C:\\Data\\a<b", nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\a>b", nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\a\"b", nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\a|b", nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\a:b", nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\a\x01"
         u"b",
         nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\*.ext", nullptr, ERROR_INVALID_NAME},
        {u"C:\\Data\\File?.ext", nullptr, ERROR_INVALID_NAME},
        {u"\\\\Server", nullptr, ERROR_INVALID_NAME},
    };
    for (auto& c : cases) {
        Mapping m = MapBoth(c.win);
        EXPECT_EQ(m.ok, c.host != nullptr) << U8(c.win);
        if (c.host) EXPECT_EQ(m.host, root_ + c.host) << U8(c.win);
        else EXPECT_EQ(m.error, c.error) << U8(c.win);
    }
    // In a search, wildcards in the last name are kept as written.
    std::string host;
    EXPECT_TRUE(PlatMapPath(u"c:\\data\\sub\\*.e?t", host, PLAT_MAP_WILDCARDS));
    EXPECT_EQ(host, root_ + "/C/Data/Sub/*.e?t");
    // Both routes draw the line of the longest path at the same place.
    for (size_t len : {size_t(MAX_PATH * 4 - 1), size_t(MAX_PATH * 4)}) {
        std::u16string longPath = u"C:\\Data\\" + std::u16string(len - 8, u'n');
        Mapping m = MapBoth(longPath.c_str());
        EXPECT_EQ(m.ok, len < MAX_PATH * 4) << len;
        if (!m.ok) { EXPECT_EQ(m.error, (DWORD)ERROR_FILENAME_EXCED_RANGE) << len; }
    }
}
