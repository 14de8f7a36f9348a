// Resources by language and by name, the bundle a module file carries embedded, bitmap
// objects made from bitmap resources, version resources, and locale information.
#include "test_root.h"
#include <vplxres.h>
#include <winver.h>
#include <string>
#include <vector>

namespace {
// Builds a resource bundle: entries of (type, integer id or name, language, data).
struct BundleEntry {
    DWORD type;
    // Read only when name is empty; otherwise Bundle writes the offset of the name into this slot
    // of the directory.
    DWORD id;
    std::u16string name;
    DWORD language;
    std::string data;
};

// Appends the bytes in host order, which matches the low-byte-first layout of the bundle only on a
// little-endian machine.
void Put32(std::string& out, DWORD v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// Lays out a 16-byte header, one 20-byte directory entry per resource, all names, then all data.
// Offsets count from the start of the bundle, so the size of each earlier part must be known
// before the directory is written. A single entry named "PIC" puts its name at 16 + 20 = 36 and
// its data at 36 + 8 = 44.
std::string Bundle(const std::vector<BundleEntry>& entries)
{
    std::string out = "VPLXRES1";
    Put32(out, static_cast<DWORD>(entries.size()));
    Put32(out, 0);
    DWORD names = static_cast<DWORD>(16 + 20 * entries.size());
    std::string nameBytes, dataBytes;
    DWORD dataStart = names;
    // Names are summed in a pass of their own because the first directory entry already needs the
    // offset where data begins. Each name takes two bytes per unit plus a two-byte terminator;
    // numbered entries take none.
    for (auto& e : entries) dataStart += e.name.empty() ? 0 : static_cast<DWORD>((e.name.size() + 1) * 2);
    for (auto& e : entries) {
        DWORD id = e.id;
        if (!e.name.empty()) {
            // The high bit tells a name offset from an integer id. The first name of a one-entry
            // bundle gives 0x80000024.
            id = 0x80000000u | (names + static_cast<DWORD>(nameBytes.size()));
            nameBytes.append(reinterpret_cast<const char*>(e.name.c_str()), (e.name.size() + 1) * 2);
        }
        Put32(out, e.type);
        Put32(out, id);
        Put32(out, e.language);
        Put32(out, dataStart + static_cast<DWORD>(dataBytes.size()));
        Put32(out, static_cast<DWORD>(e.data.size()));
        dataBytes += e.data;
    }
    // The offsets hold only if names follow the directory directly and data follows the names,
    // with no padding between them.
    return out + nameBytes + dataBytes;
}

// A string-table block whose first string is `text`.
std::string Block(const std::u16string& text)
{
    std::string b;
    // The length prefix counts UTF-16 units, not bytes, and no terminator is stored.
    WORD n = static_cast<WORD>(text.size());
    b.append(reinterpret_cast<const char*>(&n), 2);
    b.append(reinterpret_cast<const char*>(text.c_str()), text.size() * 2);
    // A block always has 16 slots, so the other 15 get a zero length. "Ready" makes 2 + 10 + 30 =
    // 42 bytes.
    for (int i = 1; i < 16; i++) b.append(2, '\0');
    return b;
}

// A packed DIB of w x h pixels at 4 bits.
std::string Dib(LONG w, LONG h)
{
    BITMAPINFOHEADER bh{};
    bh.biSize = sizeof bh;
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = 4;
    // Must agree with the 16 four-byte colour entries appended below, since the pixels start right
    // after them.
    bh.biClrUsed = 16;
    std::string b(reinterpret_cast<const char*>(&bh), sizeof bh);
    b.append(16 * 4, '\x11');
    // Each row is padded to four bytes. For w = 10, 40 bits round up to 64, or 8 bytes, so 5 rows
    // take 40 bytes.
    b.append(static_cast<size_t>((w * 4 + 31) / 32 * 4 * h), '\x5a');
    return b;
}

class ResourceLanguageTest : public RootTest {
protected:
    // Writes the bytes to a file under C:\Data and loads it as data. A failed load is recorded
    // with EXPECT because ASSERT cannot be used in a function that returns a value, so callers
    // check for null themselves. The caller also frees the module.
    HMODULE LoadBundle(const std::string& bytes, const char* name = "bundle.dat")
    {
        std::string path = std::string("C:\\Data\\") + name;
        WriteHostFile(Host(U16(path.c_str()).c_str()), bytes);
        HMODULE m = LoadLibraryExW(U16(path.c_str()).c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_NE(m, nullptr) << GetLastError();
        return m;
    }
    // Returns the string in slot 0 of a block by reading its length prefix and copying that many
    // units. The handle must already be checked, as the locked pointer is read without a test.
    std::u16string First(HMODULE m, HRSRC r)
    {
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
        WORD n;
        memcpy(&n, data, 2);
        std::u16string s(n, u'\0');
        memcpy(s.data(), data + 2, n * 2u);
        return s;
    }
    // Reads the whole configuration and writes it back so that only the locale changes. A failed
    // ASSERT leaves this helper, not the calling test.
    void SetUserLocale(LCID lcid)
    {
        PLAT_MACHINE_CONFIG cfg;
        ASSERT_TRUE(PlatGetMachineConfig(&cfg));
        cfg.userLcid = lcid;
        ASSERT_TRUE(PlatSetMachineConfig(&cfg));
    }
};

TEST_F(ResourceLanguageTest, FindResourceExFindsExactlyTheLanguage)
{
    HMODULE m = LoadBundle(Bundle({{6, 1, u"", 0x409, Block(u"Ready")},
                                   {6, 1, u"", 0x407, Block(u"Bereit")},
                                   {6, 2, u"", 0x411, Block(u"Japanese only")},
                                   {2, 0, u"BM_NEUTRAL", 0, Dib(4, 2)}}));
    ASSERT_NE(m, nullptr);
    struct Case {
        WORD lang;
        const char16_t* text;
    } cases[] = {
        {0x407, u"Bereit"},
        {0x409, u"Ready"},
        {0x400, u"Ready"} /* the user's language */,
        {0, u"Ready"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.lang);
        HRSRC r = FindResourceExW(m, RT_STRING, MAKEINTRESOURCEW(1), c.lang);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(First(m, r), c.text);
    }
    SetLastError(0);
    // Block 1 exists in 0x409 and 0x407 only, and the Ex lookup with an explicit language does not
    // settle for another one.
    EXPECT_EQ(FindResourceExW(m, RT_STRING, MAKEINTRESOURCEW(1), 0x40c), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_LANG_NOT_FOUND);
    EXPECT_EQ(FindResourceExA(m, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(2), 0x409), nullptr);
    // A language-neutral resource answers every language; names ignore case.
    EXPECT_NE(FindResourceExA(m, (LPCSTR)RT_BITMAP, "bm_neutral", 0x40c), nullptr);
    EXPECT_NE(FindResourceA(m, "BM_NEUTRAL", (LPCSTR)RT_BITMAP), nullptr);
    // A name one letter short must not match as a prefix. Bitmaps do exist in the bundle, so the
    // error concerns the name, not the type.
    EXPECT_EQ(FindResourceA(m, "BM_NEUTRA", (LPCSTR)RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    // FindResource falls back to any language.
    HRSRC japanese = FindResourceW(m, MAKEINTRESOURCEW(2), RT_STRING);
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(First(m, japanese), u"Japanese only");
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ResourceLanguageTest, FindResourcePrefersTheUsersLanguage)
{
    std::string bytes = Bundle({{6, 1, u"", 0x409, Block(u"Ready")},
                                {6, 1, u"", 0x407, Block(u"Bereit")},
                                {6, 1, u"", 0x40c, Block(u"Pr\u00eate")}});
    // The primary language is the low 10 bits: 0x807 and 0x407 both give 7, so German is chosen.
    // 0x413 gives 0x13, which no entry shares, and English is expected.
    struct Case {
        LCID user;
        const char16_t* text;
    } cases[] = {
        {0x40c, u"Pr\u00eate"},
        {0x807, u"Bereit"} /* same primary language */,
        {0x413, u"Ready"} /* English */,
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.user);
        SetUserLocale(c.user);
        // Each pass writes and loads its own file, so none overwrites a file that an earlier pass
        // loaded.
        std::string name = "lang" + std::to_string(i++) + ".dat";
        HMODULE m = LoadBundle(bytes, name.c_str());
        ASSERT_NE(m, nullptr);
        WCHAR buf[16];
        // String 0 lives in block 0 / 16 + 1 = 1, slot 0, which is where Block puts its text.
        EXPECT_GT(LoadStringW(m, 0, buf, 16), 0);
        EXPECT_EQ(std::u16string(buf), c.text);
        FreeLibrary(m);
    }
}

TEST_F(ResourceLanguageTest, NamesOutsideTheBundleMakeItInvalid)
{
    // The intact bundle must pass first, so that the refusals below come from the damage. It is
    // 156 bytes long, far short of the offset 0x10000 planted in it.
    std::string good = Bundle({{2, 0, u"PIC", 0, Dib(2, 2)}});
    ASSERT_TRUE(PlatResBundleIsValid(reinterpret_cast<const BYTE*>(good.data()), good.size()));
    // The name offset of the only entry is at byte 20 of the file.
    std::string far = good, unterminated = good.substr(0, 36 + 6);
    DWORD beyond = 0x80000000u | 0x10000;
    memcpy(&far[20], &beyond, 4);
    EXPECT_FALSE(PlatResBundleIsValid(reinterpret_cast<const BYTE*>(far.data()), far.size()));
    // Cut inside the name: the entry's data offset is out of range as well, and the name has
    // no terminator.
    EXPECT_FALSE(PlatResBundleIsValid(reinterpret_cast<const BYTE*>(unterminated.data()), unterminated.size()));
}

TEST_F(ResourceLanguageTest, EmbeddedBundleOfAModuleFile)
{
    // A module file read as data: its bundle sits somewhere inside, after a false start.
    std::string bundle = Bundle({{2, 0, u"BM_X", 0, Dib(3, 3)}});
    // The literal is split after \x7f because the E of ELF is a hex digit and would be read as
    // part of the escape. The first signature is followed by text instead of a count and
    // directory, so the search has to go on to the real bundle at byte 38, whose offsets count
    // from there.
    std::string file = std::string("\x7f"
                                   "ELF junk ") +
                       "VPLXRES1garbage" + std::string(13, 'z') + bundle + "trailer";
    HMODULE m = LoadBundle(file, "module.dll");
    ASSERT_NE(m, nullptr);
    HRSRC r = FindResourceW(m, u"BM_X", RT_BITMAP);
    ASSERT_NE(r, nullptr);
    // The size comes from the directory entry, so the trailing bytes are not counted.
    EXPECT_EQ(SizeofResource(m, r), Dib(3, 3).size());
    FreeLibrary(m);
}

TEST_F(ResourceLanguageTest, BitmapObjects)
{
    std::string shortDib = Dib(8, 8);
    // One byte less than the header's dimensions call for, while the directory entry still
    // describes the shortened data correctly. The bundle stays valid and only the bitmap is bad.
    shortDib.resize(shortDib.size() - 1);
    std::string wrongDepth = Dib(2, 2);
    // Byte 14 follows the size, width, height and planes fields (4 + 4 + 4 + 2). Only the low byte
    // needs changing, as the high byte is already 0.
    wrongDepth[14] = 3;  // biBitCount
    HMODULE m = LoadBundle(Bundle({{2, 0, u"GOOD", 0, Dib(10, 5)},
                                   {2, 0, u"SHORT", 0, shortDib},
                                   {2, 0, u"DEPTH", 0, wrongDepth},
                                   {2, 7, u"", 0, Dib(1, 1)}}));
    ASSERT_NE(m, nullptr);
    HBITMAP b = LoadBitmapA(reinterpret_cast<HINSTANCE>(m), "good");
    ASSERT_NE(b, nullptr);
    BITMAP bm;
    // Without a buffer, GetObject returns the size it would need.
    EXPECT_EQ(GetObjectA(b, 0, nullptr), (int)sizeof bm);
    ASSERT_EQ(GetObjectW(b, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, 4);
    // Bitmap objects report rows rounded to two bytes: 40 bits become 48, or 6 bytes, although the
    // resource stores 8 bytes per row.
    EXPECT_EQ(bm.bmWidthBytes, 6);
    EXPECT_EQ(GetObjectType(b), (DWORD)OBJ_BITMAP);
    EXPECT_TRUE(DeleteObject(b));
    // The first call ended the handle's life, so a second delete must fail and the type query
    // below must no longer recognise it.
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), 0u);
    HBITMAP numbered = LoadBitmapW(reinterpret_cast<HINSTANCE>(m), MAKEINTRESOURCEW(7));
    EXPECT_NE(numbered, nullptr);
    DeleteObject(numbered);
    for (const char* bad : {"SHORT", "DEPTH"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LoadBitmapA(reinterpret_cast<HINSTANCE>(m), bad), nullptr);
        // The resource is found but its contents are rejected, which must be told apart from a
        // missing name.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
    }
    EXPECT_EQ(LoadBitmapA(reinterpret_cast<HINSTANCE>(m), "MISSING"), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, "GOOD"), nullptr);
    FreeLibrary(m);
}

TEST_F(ResourceLanguageTest, VersionResourceOfAModule)
{
    // The status data library carries version 1.0.3.0.
    DWORD handle = 7;
    // The handle starts at 7 so that the check below proves the call wrote 0 to it.
    DWORD size = GetFileVersionInfoSizeW(u"kolstat64.dll", &handle);
    ASSERT_GT(size, 0u) << GetLastError();
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("kolstat64.dll", 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, (DWORD)VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030000u);
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo", reinterpret_cast<LPVOID*>(&fixed), &len));

    // A cut copy never lets a walk leave the bytes copied.
    std::vector<BYTE> cut(40);
    // Copying less than the full size still succeeds. The root block has 6 bytes of header, a
    // 32-byte key and 2 of padding, so 40 bytes end just where the fixed information would begin,
    // and the query must fail.
    ASSERT_TRUE(GetFileVersionInfoW(u"kolstat64.dll", 0, static_cast<DWORD>(cut.size()), cut.data()));
    EXPECT_FALSE(VerQueryValueW(cut.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &len));

    // A file without version resource.
    HMODULE data = LoadBundle(Bundle({{2, 0, u"PIC", 0, Dib(2, 2)}}), "noversion.dll");
    // The load was needed only to create the file; the version calls below open it by path.
    FreeLibrary(data);
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\Data\\noversion.dll", nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\Data\\missing.dll", nullptr), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(ResourceLanguageTest, LocaleInformation)
{
    struct Case {
        LCID lcid;
        LCTYPE type;
        const char* text;
    } cases[] = {
        {0x411, LOCALE_IDEFAULTANSICODEPAGE, "932"},
        {0x405, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
        {0x415, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
        {0x40e, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
        {0x407, LOCALE_IDEFAULTANSICODEPAGE, "1252"},
        {0x409, LOCALE_IDEFAULTCODEPAGE, "437"},
        {0x41d, LOCALE_SISO639LANGNAME, "sv"},
        {0x414, LOCALE_ILANGUAGE, "0414"},
        {LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, "English"},
        {0x409, LOCALE_ICOUNTRY, "1"},
        {0x1009, LOCALE_ICOUNTRY, "2"},
        {0x809, LOCALE_ICOUNTRY, "44"},
        {0x080a, LOCALE_ICOUNTRY, "52"},
        {0x416, LOCALE_ICOUNTRY, "55"},
        {0x411, LOCALE_ICOUNTRY, "81"},
        {0x40b, LOCALE_ICOUNTRY, "358"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        char buf[32];
        int n = GetLocaleInfoA(c.lcid, c.type, buf, sizeof buf);
        if (!c.text) {
            EXPECT_EQ(n, 0);
            continue;
        }
        // The returned count includes the terminator.
        EXPECT_EQ(n, (int)strlen(c.text) + 1);
        EXPECT_STREQ(buf, c.text);
    }
    WCHAR wide[8];
    // With no buffer the call reports the units needed: three digits and the terminator. Three
    // units are therefore one too few in the next call.
    EXPECT_EQ(GetLocaleInfoW(0x411, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 4);
    EXPECT_EQ(GetLocaleInfoW(0x411, LOCALE_IDEFAULTANSICODEPAGE, wide, 3), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetLocaleInfoW(0x411, LOCALE_IDEFAULTANSICODEPAGE, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide), u"932");
    DWORD cp = 0;
    // With LOCALE_RETURN_NUMBER the value is stored as a DWORD, yet sizes are still counted in
    // WCHARs, so both the buffer size and the result are 2.
    EXPECT_EQ(GetLocaleInfoW(0x405, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&cp), 2),
              2);
    EXPECT_EQ(cp, 1250u);
    DWORD country = 0;
    EXPECT_EQ(GetLocaleInfoW(0x804, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&country), 2), 2);
    EXPECT_EQ(country, 86u);
    char buf[8];
    EXPECT_EQ(GetLocaleInfoA(0x999, LOCALE_IDEFAULTANSICODEPAGE, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // An unknown information type on a known locale gives a different error from the unknown
    // locale above.
    EXPECT_EQ(GetLocaleInfoA(0x409, 0x7777, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
    // The user's locale comes from the machine.
    SetUserLocale(0x411);
    // The table above expects English for the user's locale, so the switch to 0x411 has to come
    // after it.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "932");
    EXPECT_TRUE(IsValidLocale(0x40b, LCID_SUPPORTED));
    EXPECT_FALSE(IsValidLocale(0x999, LCID_SUPPORTED));
}
}
