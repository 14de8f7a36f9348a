// The profile API: reads, listings, truncation and return counts, writes and deletes, file
// encodings, hostile files and concurrent writers.
#include "test_root.h"
#include "in_child.h"
#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
const char16_t* const kIni = u"C:\\Data\\test.ini";

class ProfileTest : public RootTest {
protected:
    void Put(const std::string& bytes) { WriteHostFile(Host(kIni), bytes); }
    std::string Bytes() { return ReadHostFile(Host(kIni)); }
    std::u16string Get(const char16_t* app, const char16_t* key, const char16_t* def = u"<def>", DWORD* ret = nullptr)
    {
        WCHAR buf[512];
        DWORD n = GetPrivateProfileStringW(app, key, def, buf, 512, kIni);
        if (ret) *ret = n;
        return std::u16string(buf, n);
    }
    // A NUL-separated list as returned, up to the count the call gave.
    static std::u16string List(const WCHAR* buf, DWORD n) { return std::u16string(buf, n); }
};

// UTF-16LE bytes of UTF-8 text, with a byte-order mark.
std::string Utf16File(const char* utf8, bool bigEndian = false)
{
    std::u16string w = U16(utf8);
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (char16_t c : w) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

const char kReadFile[] = "; leading comment\r\n"
                         "[General]\r\n"
                         "Name = Value One  \r\n"
                         "Quoted=\"  spaced  \"\r\n"
                         "Single='x'\r\n"
                         "Half=\"abc\r\n"
                         "Empty=\r\n"
                         "NoEquals\r\n"
                         "  Indented\t=\tyes\r\n"
                         "Dup=first\r\n"
                         "Dup=second\r\n"
                         "Inline=a ; not a comment\r\n"
                         "[general]\r\n"
                         "Other=in the second copy\r\n"
                         "[ Spaced Section ]\r\n"
                         "Key=1\r\n"
                         "[Numbers]\r\n"
                         "Dec=42\n"
                         "Neg=-5\n"
                         "Hex=0x1F\n"
                         "Junk=12abc\n"
                         "Blank=\n"
                         "Quoted=\"7\"\n"
                         "Letters=abc";
}

TEST_F(ProfileTest, ReadsValuesWithWindowsRules)
{
    Put(kReadFile);
    struct Case {
        const char16_t* app;
        const char16_t* key;
        const char16_t* def;
        const char16_t* want;
    } cases[] = {
        {u"General", u"Name", u"d", u"Value One"},
        {u"GENERAL", u"name", u"d", u"Value One"},        // case-insensitive
        {u"  General ", u" Name\t", u"d", u"Value One"},  // arguments trimmed
        {u"General", u"Quoted", u"d", u"  spaced  "},     // one pair of quotes removed
        {u"General", u"Single", u"d", u"x"},
        {u"General", u"Half", u"d", u"\"abc"},  // unmatched quote kept
        {u"General", u"Empty", u"d", u""},
        {u"General", u"NoEquals", u"d", u"d"},  // a key without '=' has no value
        {u"General", u"Indented", u"d", u"yes"},
        {u"General", u"Dup", u"d", u"first"},  // the first key wins
        {u"General", u"Inline", u"d", u"a ; not a comment"},
        {u"General", u"Other", u"d", u"d"},  // the first section wins
        {u"Spaced Section", u"Key", u"d", u"1"},
        {u"Numbers", u"Letters", u"d", u"abc"},      // last line without line end
        {u"Missing", u"Key", u"dflt \t ", u"dflt"},  // default loses trailing blanks
        {u"General", u"Missing", nullptr, u""},      // NULL default is empty
        {u"leading comment", u"x", u"d", u"d"},
    };
    for (auto& c : cases) EXPECT_EQ(U8(Get(c.app, c.key, c.def).c_str()), U8(c.want)) << U8(c.app) << "/" << U8(c.key);

    SetLastError(0);
    Get(u"Missing", u"Key");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    struct IntCase {
        const char16_t* key;
        INT def;
        UINT want;
    } ints[] = {
        {u"Dec", 7, 42},   {u"Neg", 7, static_cast<UINT>(-5)},      {u"Hex", 7, 31},    {u"Junk", 7, 12}, {u"Blank", 7, 7},
        {u"Quoted", 7, 7}, {u"Missing", -3, static_cast<UINT>(-3)}, {u"Letters", 9, 0},
    };
    for (auto& c : ints) EXPECT_EQ(GetPrivateProfileIntW(u"Numbers", c.key, c.def, kIni), c.want) << U8(c.key);
    EXPECT_EQ(GetPrivateProfileIntA("numbers", "DEC", 0, "C:\\Data\\test.ini"), 42u);
}

TEST_F(ProfileTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(U8(Get(u"S", u"K", u"fallback").c_str()), "fallback");
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 5, kIni), 5u);
    WCHAR buf[8] = {'x', 'x', 'x'};
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 8, kIni), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[1], 0);
}

TEST_F(ProfileTest, TruncationAndReturnCounts)
{
    Put("[A]\r\nk1=v1\r\nk22=v22\r\n[BB]\r\n[CCC]\r\nx=1\r\n[General]\r\nName=Value One\r\n");
    struct Case {
        const char16_t* app;
        const char16_t* key;
        DWORD size;
        DWORD ret;
        std::u16string data;
    } cases[] = {
        // One value: at most size - 1 characters, the count stored returned.
        {u"General", u"Name", 10, 9, u"Value One"},
        {u"General", u"Name", 9, 8, u"Value On"},
        {u"General", u"Name", 2, 1, u"V"},
        {u"General", u"Name", 1, 0, u""},
        // Section names (NULL section): "A\0BB\0CCC\0General\0\0".
        {nullptr, nullptr, 64, 17, std::u16string(u"A\0BB\0CCC\0General\0", 17)},
        {nullptr, nullptr, 18, 17, std::u16string(u"A\0BB\0CCC\0General\0", 17)},
        {nullptr, nullptr, 17, 15, std::u16string(u"A\0BB\0CCC\0Genera\0", 15)},  // size - 2
        {nullptr, nullptr, 9, 7, std::u16string(u"A\0BB\0CC", 7)},
        {nullptr, nullptr, 3, 1, std::u16string(u"A", 1)},
        {nullptr, nullptr, 2, 0, u""},
        // Keys of a section (NULL key).
        {u"A", nullptr, 64, 7, std::u16string(u"k1\0k22\0", 7)},
        {u"A", nullptr, 7, 5, std::u16string(u"k1\0k2", 5)},
        {u"BB", nullptr, 64, 0, u""},
        {u"Missing", nullptr, 64, 0, u""},
    };
    for (auto& c : cases) {
        std::vector<WCHAR> buf(c.size + 4, u'#');
        DWORD n = GetPrivateProfileStringW(c.app, c.key, u"def", buf.data(), c.size, kIni);
        std::string what = (c.app ? U8(c.app) : "(null)") + "/" + (c.key ? U8(c.key) : "(null)") + " size " +
                           std::to_string(c.size);
        EXPECT_EQ(n, c.ret) << what;
        EXPECT_EQ(std::u16string(buf.data(), n), c.data) << what;
        EXPECT_EQ(buf[n], 0) << what;
        if (!c.key && c.size >= 2) {
            // Lists end in two NULs: the last string's and one more (after a cut string, both follow it).
            EXPECT_TRUE(n == 0 ? buf[1] == 0 : (buf[n - 1] == 0 || buf[n + 1] == 0)) << what;
        }
        EXPECT_EQ(buf[c.size], u'#') << what;  // nothing past the size
    }
    WCHAR untouched[2] = {'#', '#'};
    EXPECT_EQ(GetPrivateProfileStringW(u"General", u"Name", u"d", untouched, 0, kIni), 0u);
    EXPECT_EQ(untouched[0], u'#');

    // Whole sections and their names through their own calls.
    WCHAR buf[64];
    DWORD n = GetPrivateProfileSectionW(u"a", buf, 64, kIni);
    EXPECT_EQ(List(buf, n), std::u16string(u"k1=v1\0k22=v22\0", 14));
    EXPECT_EQ(buf[n], 0);
    n = GetPrivateProfileSectionW(u"A", buf, 10, kIni);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(List(buf, n), std::u16string(u"k1=v1\0k2", 8));
    EXPECT_EQ(buf[8], 0);
    EXPECT_EQ(buf[9], 0);
    EXPECT_EQ(GetPrivateProfileSectionW(u"Missing", buf, 64, kIni), 0u);
    n = GetPrivateProfileSectionNamesW(buf, 64, kIni);
    EXPECT_EQ(List(buf, n), std::u16string(u"A\0BB\0CCC\0General\0", 17));
    EXPECT_EQ(GetPrivateProfileSectionNamesW(buf, 9, kIni), 7u);
}

TEST_F(ProfileTest, AnsiFormsCountBytes)
{
    Put("[S]\r\nName=Value\r\nOther=\xE9t\xE9\r\n");
    char buf[32];
    EXPECT_EQ(GetPrivateProfileStringA("S", "Name", "", buf, sizeof buf, "C:\\Data\\test.ini"), 5u);
    EXPECT_STREQ(buf, "Value");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Name", "", buf, 4, "C:\\Data\\test.ini"), 3u);
    EXPECT_STREQ(buf, "Val");
    EXPECT_EQ(GetPrivateProfileStringA("S", "Other", "", buf, sizeof buf, "C:\\Data\\test.ini"), 3u);
    EXPECT_STREQ(buf, "\xE9t\xE9");
    EXPECT_EQ(GetPrivateProfileStringA("S", nullptr, "", buf, sizeof buf, "C:\\Data\\test.ini"), 11u);
    EXPECT_EQ(std::string(buf, 12), std::string("Name\0Other\0\0", 12));
    EXPECT_EQ(GetPrivateProfileSectionA("S", buf, 8, "C:\\Data\\test.ini"), 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("Name=V\0\0", 8));
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, "C:\\Data\\test.ini"), 2u);
    EXPECT_EQ(U8(Get(u"S", u"Other").c_str()), "\xC3\xA9t\xC3\xA9");  // ANSI 1252 read as Unicode
}

TEST_F(ProfileTest, WritesChangeOnlyWhatTheyMean)
{
    struct Case {
        const char* name;
        const char* before;
        const char16_t* app;
        const char16_t* key;
        const char16_t* value;
        const char* after;
    } cases[] = {
        {"new file", nullptr, u"S", u"k", u"v", "[S]\r\nk=v\r\n"},
        {"replace keeps the rest", "; c\n[S]\nk = old ; x\nz=1\n", u"s", u"K", u"new", "; c\n[S]\nk=new\nz=1\n"},
        {"add to section before the blank line", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", u"S", u"c", u"3",
         "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
        {"add after a last line without end", "[S]\r\na=1", u"S", u"b", u"2", "[S]\r\na=1\r\nb=2\r\n"},
        {"new section at the end", "[S]\r\na=1", u"T", u"b", u"2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"value with blanks is kept as given", "", u"S", u"k", u" v ", "[S]\r\nk= v \r\n"},
        {"delete key", "[S]\r\na=1\r\nb=2\r\n", u"S", u"A", nullptr, "[S]\r\nb=2\r\n"},
        {"delete missing key", "[S]\r\na=1\r\n", u"S", u"x", nullptr, "[S]\r\na=1\r\n"},
        {"delete section", "[S]\r\na=1\r\n;c\r\n[T]\r\nb=2\r\n", u"s", nullptr, nullptr, "[T]\r\nb=2\r\n"},
        {"same value leaves the file", "[S]\nk=v", u"S", u"k", u"v", "[S]\nk=v"},
    };
    for (auto& c : cases) {
        unlink(Host(kIni).c_str());
        if (c.before) Put(c.before);
        else ::mkdir((root_ + "/C/Data").c_str(), 0777);
        EXPECT_TRUE(WritePrivateProfileStringW(c.app, c.key, c.value, kIni)) << c.name;
        EXPECT_EQ(Bytes(), c.after) << c.name;
    }
    // The written value reads back, including through the ANSI form.
    EXPECT_TRUE(WritePrivateProfileStringA("Sect", "Key", "Wert", "C:\\Data\\test.ini"));
    EXPECT_EQ(U8(Get(u"sect", u"key").c_str()), "Wert");
}

TEST_F(ProfileTest, WriteEdgeCases)
{
    Put("[S]\r\na=1\r\n");
    // The all-NULL flush answers 0 and changes nothing.
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));
    EXPECT_EQ(Bytes(), "[S]\r\na=1\r\n");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"a", u"b", kIni));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // The folder must exist.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\NoSuchDir\\x.ini"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // A read-only file is refused and kept.
    ASSERT_EQ(chmod(Host(kIni).c_str(), 0444), 0);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"a", u"2", kIni));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Bytes(), "[S]\r\na=1\r\n");
    chmod(Host(kIni).c_str(), 0644);
    // A name without a path is in the Windows folder.
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"plain.ini"));
    EXPECT_EQ(ReadHostFile(root_ + "/C/Windows/plain.ini"), "[S]\r\nk=v\r\n");
    WCHAR buf[8];
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buf, 8, u"PLAIN.INI"), 1u);
    // No temporary files are left beside the file.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(root_ + "/C/Data")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(ProfileTest, WriteSectionReplacesItsKeys)
{
    Put("[S]\r\na=1\r\n;c\r\nb=2\r\n\r\n[T]\r\nx=y\r\n");
    EXPECT_TRUE(WritePrivateProfileSectionW(u"s", u"n=1\0m = 2\0\0", kIni));
    EXPECT_EQ(Bytes(), "[S]\r\nn=1\r\nm = 2\r\n\r\n[T]\r\nx=y\r\n");
    EXPECT_EQ(U8(Get(u"S", u"m").c_str()), "2");
    EXPECT_EQ(U8(Get(u"S", u"a").c_str()), "<def>");
    EXPECT_TRUE(WritePrivateProfileSectionA("New", "p=q\0", "C:\\Data\\test.ini"));
    EXPECT_EQ(U8(Get(u"New", u"p").c_str()), "q");
    EXPECT_TRUE(WritePrivateProfileSectionW(u"T", nullptr, kIni));  // NULL deletes the section
    EXPECT_EQ(Bytes(), "[S]\r\nn=1\r\nm = 2\r\n\r\n[New]\r\np=q\r\n");
}

TEST_F(ProfileTest, Utf16FilesAreReadAndStayUtf16)
{
    for (bool be : {false, true}) {
        Put(Utf16File("[Sekt]\r\nName=Grüße 日本\r\n", be));
        EXPECT_EQ(U8(Get(u"sekt", u"name").c_str()), "Grüße 日本") << be;
        EXPECT_TRUE(WritePrivateProfileStringW(u"Sekt", u"Neu", U16("ü€").c_str(), kIni));
        EXPECT_EQ(Bytes(), Utf16File("[Sekt]\r\nName=Grüße 日本\r\nNeu=ü€\r\n", be)) << be;
        char abuf[16];
        EXPECT_EQ(GetPrivateProfileStringA("Sekt", "Neu", "", abuf, sizeof abuf, "C:\\Data\\test.ini"), 2u);
        EXPECT_STREQ(abuf, "\xFC\x80");  // through the ANSI code page 1252
    }
    // An odd last byte is ignored.
    Put(Utf16File("[S]\r\nk=v\r\n") + "\x41");
    EXPECT_EQ(U8(Get(u"S", u"k").c_str()), "v");
    // UTF-8 with a byte-order mark.
    Put("\xEF\xBB\xBF[S]\r\nk=\xE6\x97\xA5\r\n");
    EXPECT_EQ(U8(Get(u"S", u"k").c_str()), "日");
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"j", u"\u00e9", kIni));
    EXPECT_EQ(Bytes(), "\xEF\xBB\xBF[S]\r\nk=\xE6\x97\xA5\r\nj=\xC3\xA9\r\n");
}

TEST_F(ProfileTest, AnsiFilesFollowTheMachineCodePage)
{
    PLAT_MACHINE_CONFIG cfg;
    ASSERT_TRUE(PlatGetMachineConfig(&cfg));
    cfg.acp = 932;
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
    // "名前=日本語" in Shift-JIS, and a comment with an invalid double-byte sequence.
    const std::string sjis = "[\x90\xDD\x92\xE8]\r\n\x96\xBC\x91\x4F=\x93\xFA\x96\x7B\x8C\xEA\r\n;\x81\x20"
                             "bad\r\n";
    Put(sjis);
    EXPECT_EQ(U8(Get(U16("設定").c_str(), U16("名前").c_str()).c_str()), "日本語");
    EXPECT_TRUE(WritePrivateProfileStringW(U16("設定").c_str(), U16("値").c_str(), U16("ソ表").c_str(), kIni));
    // The untouched lines keep their bytes; the new one is Shift-JIS ("ソ表" has 0x5C trail bytes).
    EXPECT_EQ(Bytes(), sjis + "\x92\x6C=\x83\x5C\x95\x5C\r\n");
    char abuf[16];
    EXPECT_EQ(GetPrivateProfileStringA("\x90\xDD\x92\xE8", "\x92\x6C", "", abuf, sizeof abuf, "C:\\Data\\test.ini"), 4u);
    EXPECT_STREQ(abuf, "\x83\x5C\x95\x5C");
    // The ANSI form never splits a double-byte character.
    EXPECT_EQ(GetPrivateProfileStringA("\x90\xDD\x92\xE8", "\x92\x6C", "", abuf, 4, "C:\\Data\\test.ini"), 2u);
    EXPECT_STREQ(abuf, "\x83\x5C");
}

TEST_F(ProfileTest, HostileFilesAreReadSafely)
{
    std::string huge(1 << 20, 'x');
    Put("[S]\r\nbig=" + huge + "\r\nk=v");
    EXPECT_EQ(U8(Get(u"S", u"k").c_str()), "v");
    DWORD n;
    Get(u"S", u"big", u"", &n);
    EXPECT_EQ(n, 511u);
    // A NUL ends a line's text; the line's bytes survive a write.
    std::string withNul = std::string("[S]\r\nab\0cd=1\r\nk=v\r\n", 19);
    Put(withNul);
    EXPECT_EQ(U8(Get(u"S", u"ab").c_str()), "<def>");
    EXPECT_EQ(U8(Get(u"S", u"k").c_str()), "v");
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"new", u"1", kIni));
    EXPECT_EQ(Bytes(), withNul + "new=1\r\n");
    // Lone CR line ends, an unterminated section header, binary junk.
    Put("[A]\rx=1\r[B\ny=2\n\xFF\xFE\x00\x01=\x80\n");
    EXPECT_EQ(U8(Get(u"A", u"x").c_str()), "1");
    EXPECT_EQ(U8(Get(u"B", u"y").c_str()), "2");
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing)
{
    Put("[S]\r\n");
    constexpr int kWriters = 4, kKeys = 20;
    // Other processes.
    std::vector<pid_t> kids;
    for (int p = 0; p < kWriters; p++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; k++) {
                std::u16string key = U16(("p" + std::to_string(p) + "k" + std::to_string(k)).c_str());
                ok = WritePrivateProfileStringW(u"S", key.c_str(), u"1", kIni) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    // And threads of this process at the same time.
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; t++)
        threads.emplace_back([t] {
            for (int k = 0; k < kKeys; k++) {
                std::u16string key = U16(("t" + std::to_string(t) + "k" + std::to_string(k)).c_str());
                WritePrivateProfileStringW(u"S", key.c_str(), u"2", kIni);
            }
        });
    for (auto& th : threads) th.join();
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; w++)
        for (int k = 0; k < kKeys; k++) {
            std::string suffix = std::to_string(w) + "k" + std::to_string(k);
            EXPECT_EQ(GetPrivateProfileIntW(u"S", U16(("p" + suffix).c_str()).c_str(), 0, kIni), 1u) << suffix;
            EXPECT_EQ(GetPrivateProfileIntW(u"S", U16(("t" + suffix).c_str()).c_str(), 0, kIni), 2u) << suffix;
        }
}

// Another process rewrites the file between two reads: in place, to the same size, and with its
// modification time set back to the one it had (as a file system whose clock did not move
// between the two writes would leave it, or one that keeps whole seconds). Windows reads the file
// as it is at each call, so each read gives the new value: whether the file had settled before
// the first read or had just been written.
TEST_F(ProfileTest, AFileRewrittenByAnotherProcessIsReadAgain)
{
    const std::string host = Host(kIni);
    for (bool settled : {true, false}) {
        Put("[A]\r\nKey=one\r\n");
        if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(Get(u"A", u"Key"), u"one");
        EXPECT_EQ(Get(u"A", u"Key"), u"one");
        for (const char* value : {"two", "six", "ten"}) {
            struct stat before;
            ASSERT_EQ(stat(host.c_str(), &before), 0);
            std::string bytes = std::string("[A]\r\nKey=") + value + "\r\n";
            EXPECT_EQ(InChild([&] {
                          int fd = open(host.c_str(), O_WRONLY | O_TRUNC);
                          if (fd < 0) return 1;
                          bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
                          close(fd);
                          struct timespec times[2] = {before.st_atim, before.st_mtim};
                          return ok && utimensat(AT_FDCWD, host.c_str(), times, 0) == 0 ? 0 : 2;
                      }),
                      0);
            struct stat after;
            ASSERT_EQ(stat(host.c_str(), &after), 0);
            ASSERT_EQ(after.st_ino, before.st_ino);
            ASSERT_EQ(after.st_size, before.st_size);
            ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            EXPECT_EQ(Get(u"A", u"Key"), U16(value)) << (settled ? "settled" : "just written");
            EXPECT_EQ(GetPrivateProfileIntW(u"A", u"Key", 5, kIni), 0u) << value;  // not a number: 0
        }
    }
}

// Keys and sections named in another case than the file has them: another process adds a key to
// a section through another case of its name, this process replaces a key through another case of
// its name. Windows matches both case-insensitively: the key goes into the section that is there,
// the replaced key keeps the name the file gives it, and every read in any case finds both.
TEST_F(ProfileTest, KeysAddedInAnotherCaseJoinTheSectionThatIsThere)
{
    Put("[Setup]\r\nName=one\r\n[Other]\r\nName=two\r\n");
    EXPECT_EQ(Get(u"setup", u"NAME"), u"one");
    EXPECT_EQ(InChild([] { return WritePrivateProfileStringW(u"SETUP", u"ADDED", u"three", kIni) ? 0 : 1; }), 0);
    EXPECT_EQ(Bytes(), "[Setup]\r\nName=one\r\nADDED=three\r\n[Other]\r\nName=two\r\n");
    struct Case {
        const char16_t* app;
        const char16_t* key;
        const char16_t* want;
    } reads[] = {
        {u"Setup", u"added", u"three"}, {u"sEtUp", u"Added", u"three"}, {u"SETUP", u"name", u"one"},
        {u"other", u"ADDED", u"<def>"}, {u"OTHER", u"name", u"two"},
    };
    for (auto& c : reads) EXPECT_EQ(Get(c.app, c.key), c.want) << U8(c.app) << " " << U8(c.key);
    WCHAR buf[64];
    DWORD n = GetPrivateProfileStringW(u"setup", NULL, u"", buf, 64, kIni);
    EXPECT_EQ(List(buf, n), std::u16string(u"Name\0ADDED\0", 11));

    EXPECT_TRUE(WritePrivateProfileStringW(u"oTHER", u"NAME", u"four", kIni));
    EXPECT_TRUE(WritePrivateProfileStringW(u"NEW", u"k", u"5", kIni));
    EXPECT_EQ(Bytes(), "[Setup]\r\nName=one\r\nADDED=three\r\n[Other]\r\nName=four\r\n[NEW]\r\nk=5\r\n");
    EXPECT_EQ(Get(u"Other", u"name"), u"four");
    EXPECT_EQ(GetPrivateProfileIntW(u"new", u"K", 0, kIni), 5u);
    n = GetPrivateProfileSectionNamesW(buf, 64, kIni);
    EXPECT_EQ(List(buf, n), std::u16string(u"Setup\0Other\0NEW\0", 16));
    // The other process reads what this one wrote, in any case.
    EXPECT_EQ(InChild([] {
                  return GetPrivateProfileIntW(u"OTHER", u"nAmE", 0, kIni) == 0 &&
                                 GetPrivateProfileIntW(u"new", u"k", 0, kIni) == 5
                             ? 0
                             : 1;
              }),
              0);
}

// Line ends in every mix: CR LF, LF, a lone CR, LF CR (two ends) and runs of them; each ends a
// line (a lone CR too, as in HostileFilesAreReadSafely), and the lines between them read as they
// would alone.
TEST_F(ProfileTest, EveryMixOfLineEndsSplitsTheLines)
{
    struct Case {
        const char* file;
        const char16_t* app;
        const char16_t* key;
        const char16_t* want;
    } cases[] = {
        {"[A]\r\nx=1\r\ny=2", u"A", u"y", u"2"},
        {"[A]\n\rx=1\n\r\ry=2\r\n", u"A", u"x", u"1"},
        {"[A]\n\rx=1\n\r\ry=2\r\n", u"A", u"y", u"2"},
        {"\r\r\r[A]\r\r\n\nx=1\r\r\r", u"A", u"x", u"1"},
        {"[A]\rx=1\r[B]\ry=2\n[C]\r\nz=3", u"B", u"y", u"2"},
        {"[A]\rx=1\r[B]\ry=2\n[C]\r\nz=3", u"C", u"z", u"3"},
        {"[A]\rx=1\r[B]\ry=2\n[C]\r\nz=3", u"A", u"y", u"<def>"},
        {"[A]\r\nx=a\rb\r\n", u"A", u"x", u"a"},
        {"[A]\r\nx=1\r\n\r\n\r\n", u"A", u"x", u"1"},
    };
    for (auto& c : cases) {
        Put(c.file);
        EXPECT_EQ(Get(c.app, c.key), c.want) << c.file;
    }
}

namespace {
// The profile keeps what it read of a file that had settled; a change made in place later (the
// same size, the same file) must still be seen, as Windows reads the file as it is now.
TEST_F(ProfileTest, FileChangedInPlaceAfterItSettledIsReadAgain)
{
    Put("[A]\r\nKey=one\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Get(u"A", u"Key"), u"one");
    EXPECT_EQ(Get(u"A", u"Key"), u"one");
    Put("[A]\r\nKey=two\r\n");  // written over in place, same length
    EXPECT_EQ(Get(u"A", u"Key"), u"two");
    // And once more after the new bytes have settled too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Get(u"A", u"Key"), u"two");
    Put("[A]\r\nKey=six\r\n");
    EXPECT_EQ(Get(u"A", u"Key"), u"six");
}

// A write is on the file when the call returns: another reader of the host file sees it, with
// no temporary file left beside it.
TEST_F(ProfileTest, WriteIsInTheFileAtOnce)
{
    Put("; the folder and the file are there\r\n");
    for (int i = 0; i < 20; i++) {
        std::u16string v = u"v" + std::u16string(1, (char16_t)('a' + i));
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", v.c_str(), kIni));
        EXPECT_NE(Bytes().find("K=v" + std::string(1, (char)('a' + i))), std::string::npos);
    }
    int temps = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(Host(kIni)).parent_path()))
        temps += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(temps, 0);
}
}  // namespace
