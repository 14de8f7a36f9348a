// The item codec over every type code the item table uses: the bytes and registry type of the
// printer-data form and what reads back, the decimal and text INI form in a file and in memory,
// the sentinel texts, and the rows and paths the codec leaves alone.
#include "storage_fixture.h"
#include "settings/base/vsu_ini.h"
#include "storage/prn_item_codec.h"

namespace {
class ItemCodecTest : public StorageTest {
protected:
    static constexpr const char16_t* kIni = u"C:\\codec\\items.ini";
    void SetUp() override
    {
        StorageTest::SetUp();
        WriteHostFile(Host(u"C:\\codec\\keep"), "");
    }
    std::string IniValue(LPCWSTR key, LPCWSTR section = u"S")
    {
        WCHAR buf[256];
        GetPrivateProfileStringW(section, key, u"<missing>", buf, 256, kIni);
        return U8(buf);
    }
};

std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b) s += (char)v;
    return s;
}

TEST_F(ItemCodecTest, PrinterDataFormOfEveryTypeCode)
{
    struct Case {
        const char* name;
        UINT type, size;
        LONG_PTR value;
        std::string bytes;
    } cases[] = {
        {"signed 8", ITYPE_S8, 1, -1, Bytes({0xFF})},
        {"signed 16", ITYPE_S16, 2, -2, Bytes({0xFE, 0xFF})},
        {"signed 32", ITYPE_S32, 4, -3, Bytes({0xFD, 0xFF, 0xFF, 0xFF})},
        {"unsigned 8", ITYPE_U8, 1, 200, Bytes({0xC8})},
        {"unsigned 16", ITYPE_U16, 2, 60000, Bytes({0x60, 0xEA})},
        {"32-bit", ITYPE_U32, 4, (LONG_PTR)4294967295u, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"bit 3", ITYPE_BIT0 + 3, 4, 1, Bytes({1, 0, 0, 0})},
        {"bit 31 clear", ITYPE_BIT0 + 31, 4, 0, Bytes({0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDescriptor row = Row(c.type, c.size);
        ASSERT_TRUE(ItemWriteStoredValue(ctx_, &row, c.value));
        ASSERT_TRUE(PrnDataWriteItem(local_, ctx_, &row));
        DWORD type = 0;
        EXPECT_EQ(Data(u"CodecKey", &type), c.bytes);
        EXPECT_EQ(type, (DWORD)REG_BINARY);
        memset(Storage(row), 0x5A, c.size);
        ASSERT_TRUE(PrnDataReadItem(local_, ctx_, &row, 0, NULL));
        EXPECT_EQ(ItemReadStoredValue(ctx_, &row), ITEM_TYPE(row.sizeType) >= ITYPE_BIT0 ? (c.value != 0) : c.value);
    }
    // Texts: the whole storage, the bytes after the terminator included.
    ItemDescriptor narrow = Row(ITYPE_TEXT, 17);
    memset(Storage(narrow), 0x33, 17);
    Storage(narrow)[0] = 'A';
    Storage(narrow)[1] = 0;
    ASSERT_TRUE(PrnDataWriteItem(local_, ctx_, &narrow));
    EXPECT_EQ(Data(u"CodecKey"), std::string("A\0", 2) + std::string(15, '\x33'));
    ItemDescriptor wide = Row(ITYPE_WTEXT, 8, u"WideKey");
    ASSERT_TRUE(ItemSetString(ctx_, &wide, u"AB"));
    ASSERT_TRUE(PrnDataWriteItem(local_, ctx_, &wide));
    EXPECT_EQ(Data(u"WideKey"), Bytes({'A', 0, 'B', 0, 0, 0, 0, 0}));
    // vdmLogging is a REG_DWORD.
    ItemDescriptor logging = Row(ITYPE_U32, 4, u"Logging", 10275);
    ItemWriteStoredValue(ctx_, &logging, 1);
    ASSERT_TRUE(PrnDataWriteItem(local_, ctx_, &logging));
    DWORD type = 0;
    Data(u"Logging", &type);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
}

TEST_F(ItemCodecTest, PrinterDataReadsStayInsideTheItem)
{
    ItemDescriptor bit = Row(ITYPE_BIT0 + 2, 4, u"BitKey");
    struct Case {
        std::string stored;
        BOOL ok;
        LONG_PTR after;
    } bits[] = {
        {Bytes({2, 0, 0, 0}), TRUE, 1},
        {Bytes({0, 0, 0, 0}), TRUE, 0},
        {Bytes({0, 0, 0, 1}), TRUE, 1},
        {Bytes({1, 0, 0, 0, 0}), FALSE, 1},  // longer than 4 bytes: not read, the bit stays
    };
    for (const Case& c : bits) {
        ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"BitKey", REG_BINARY, (LPBYTE)c.stored.data(), (DWORD)c.stored.size()),
                  0u);
        EXPECT_EQ(PrnDataReadItem(local_, ctx_, &bit, 0, NULL), c.ok);
        EXPECT_EQ(ItemReadStoredValue(ctx_, &bit), c.after);
    }
    DeletePrinterDataW(local_, (LPWSTR)u"BitKey");
    EXPECT_FALSE(PrnDataReadItem(local_, ctx_, &bit, 0, NULL));  // missing: left as it was
    EXPECT_EQ(ItemReadStoredValue(ctx_, &bit), 1);

    // A shorter value leaves the rest of the item zero; a longer one is refused.
    ItemDescriptor blob = Row(ITYPE_TEXT, 8, u"BlobKey");
    memset(Storage(blob), 0x77, 8);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"BlobKey", REG_BINARY, (LPBYTE) "xy", 2), 0u);
    ASSERT_TRUE(PrnDataReadItem(local_, ctx_, &blob, 0, NULL));
    EXPECT_EQ(std::string((const char*)Storage(blob), 8), std::string("xy\0\0\0\0\0\0", 8));
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"BlobKey", REG_BINARY, (LPBYTE) "123456789", 9), 0u);
    EXPECT_FALSE(PrnDataReadItem(local_, ctx_, &blob, 0, NULL));
    EXPECT_EQ(std::string((const char*)Storage(blob), 2), "xy");
    // An item larger than the scratch area is read through a block of its own.
    ItemDescriptor large = Row(ITYPE_TEXT, 2000, u"LargeKey", 60001, 1000);
    std::string big(2000, 'L');
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"LargeKey", REG_BINARY, (LPBYTE)big.data(), 2000), 0u);
    ASSERT_TRUE(PrnDataReadItem(local_, ctx_, &large, 0, NULL));
    EXPECT_EQ(std::string((const char*)Storage(large), 2000), big);
    EXPECT_FALSE(PrnDataReadItem(local_, ctx_, &large, PRNDATA_READ_FROM_SERVER, NULL));
    // Size 0 fails.
    ItemDescriptor empty = Row(ITYPE_TEXT, 0, u"BlobKey");
    EXPECT_FALSE(PrnDataReadItem(local_, ctx_, &empty, 0, NULL));
}

TEST_F(ItemCodecTest, IniFormOfEveryTypeCode)
{
    struct Case {
        const char* name;
        UINT type, size;
        LONG_PTR value;
        const char* text;
        const char* read;
        LONG_PTR readValue;
    } cases[] = {
        {"signed 8", ITYPE_S8, 1, -1, "-1", "300", 44},
        {"signed 16", ITYPE_S16, 2, -300, "-300", "70000", 4464},
        {"signed 32", ITYPE_S32, 4, -5, "-5", "99999999999", 2147483647},
        {"unsigned 8", ITYPE_U8, 1, 255, "255", "-1", 255},
        {"unsigned 16", ITYPE_U16, 2, 65535, "65535", "65536", 0},
        {"32-bit full range", ITYPE_U32, 4, (LONG_PTR)4294967295u, "4294967295", "4294967295", (LONG_PTR)4294967295u},
        {"32-bit saturates", ITYPE_U32, 4, 7, "7", "99999999999", (LONG_PTR)4294967295u},
        {"32-bit blanks and sign", ITYPE_U32, 4, 0, "0", "  +12x", 12},
        {"bit", ITYPE_BIT0 + 5, 4, 1, "1", "2", 1},
        {"bit cleared", ITYPE_BIT0 + 5, 4, 1, "1", "0", 0},
        {"bit of a 1-byte item", ITYPE_BIT0 + 1, 1, 1, "1", "256", 0},
        {"bit of a 2-byte item", ITYPE_BIT0 + 1, 2, 0, "0", "65537", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDescriptor row = Row(c.type, c.size);
        row.sectionName = u"S";
        ASSERT_TRUE(ItemWriteStoredValue(ctx_, &row, c.value));
        ASSERT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &row, kIni, NULL, NULL, 0));
        EXPECT_EQ(IniValue(u"CodecKey"), c.text);
        ASSERT_TRUE(ItemWriteStoredValue(ctx_, &row, 0x55));
        ASSERT_TRUE(VsuReadItemKey(ctx_, &row, kIni, NULL, NULL));
        EXPECT_EQ(ItemReadStoredValue(ctx_, &row), c.type >= ITYPE_BIT0 ? (c.value != 0) : c.value);
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"CodecKey", U16(c.read).c_str(), kIni));
        ASSERT_TRUE(VsuReadItemKey(ctx_, &row, kIni, NULL, NULL));
        EXPECT_EQ(ItemReadStoredValue(ctx_, &row), c.readValue);
    }
    // Texts: as they are, blanks at the ends kept through the file.
    ItemDescriptor text = Row(ITYPE_WTEXT, 40);
    text.sectionName = u"S";
    for (const char16_t* v : {u"hello", u" lead", u"\"quoted\""}) {
        ASSERT_TRUE(ItemSetString(ctx_, &text, v));
        ASSERT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &text, kIni, NULL, NULL, 0));
        ItemSetString(ctx_, &text, u"");
        ASSERT_TRUE(VsuReadItemKey(ctx_, &text, kIni, NULL, NULL));
        WCHAR buf[32];
        ItemGetString(ctx_, &text, buf);
        EXPECT_EQ(U8(buf), U8(v));
    }
    // Numbers: a missing or empty key reads nothing.
    ItemDescriptor number = Row(ITYPE_S32, 4, u"Absent");
    number.sectionName = u"S";
    ItemWriteStoredValue(ctx_, &number, 9);
    EXPECT_FALSE(VsuReadItemKey(ctx_, &number, kIni, NULL, NULL));
    WritePrivateProfileStringW(u"S", u"Absent", u"", kIni);
    EXPECT_FALSE(VsuReadItemKey(ctx_, &number, kIni, NULL, NULL));
    EXPECT_EQ(ItemReadStoredValue(ctx_, &number), 9);
}

TEST_F(ItemCodecTest, SentinelTextsTellAnEmptyKeyFromAMissingOne)
{
    ItemDescriptor row = Row(ITYPE_WTEXT, 16, u"CopyProtect", 524);
    row.sectionName = u"S";
    ItemSetString(ctx_, &row, u"keep");
    WCHAR buf[16];
    EXPECT_FALSE(VsuReadItemKey(ctx_, &row, kIni, NULL, NULL));  // missing: unchanged
    EXPECT_EQ(U8((LPCWSTR)ItemGetString(ctx_, &row, buf) ? buf : u""), "keep");
    WritePrivateProfileStringW(u"S", u"CopyProtect", u"", kIni);
    EXPECT_TRUE(VsuReadItemKey(ctx_, &row, kIni, NULL, NULL));  // empty: emptied
    ItemGetString(ctx_, &row, buf);
    EXPECT_EQ(U8(buf), "");
    WritePrivateProfileStringW(u"S", u"CopyProtect", u"abc", kIni);
    EXPECT_TRUE(VsuReadItemKey(ctx_, &row, kIni, NULL, NULL));
    ItemGetString(ctx_, &row, buf);
    EXPECT_EQ(U8(buf), "abc");
    // Another text item is not emptied by an empty key.
    ItemDescriptor other = Row(ITYPE_WTEXT, 16, u"CopyProtect", 60002, 200);
    other.sectionName = u"S";
    ItemSetString(ctx_, &other, u"keep");
    WritePrivateProfileStringW(u"S", u"CopyProtect", u"", kIni);
    EXPECT_FALSE(VsuReadItemKey(ctx_, &other, kIni, NULL, NULL));
    ItemGetString(ctx_, &other, buf);
    EXPECT_EQ(U8(buf), "keep");
}

TEST_F(ItemCodecTest, InMemorySectionsAndTheirCursor)
{
    ItemDescriptor a = Row(ITYPE_S16, 2, u"First"), b = Row(ITYPE_WTEXT, 20, u"Second", 60003, 100);
    ItemWriteStoredValue(ctx_, &a, -12);
    ItemSetString(ctx_, &b, u" two ");
    WCHAR list[128];
    UINT32 cursor = 0;
    ASSERT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &a, kIni, list, &cursor, 128));
    ASSERT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &b, kIni, list, &cursor, 128));
    EXPECT_EQ(U8(list), "First=-12\r\nSecond=\" two \"\r\n");
    std::string bytes = "[P]\r\n" + U8(list);
    WCHAR* text = VsuParseText((const BYTE*)bytes.data(), (DWORD)bytes.size());
    const WCHAR* section = VsuFindSection(u"P", text);
    ItemWriteStoredValue(ctx_, &a, 0);
    ItemSetString(ctx_, &b, u"");
    UINT32 readCursor = 0;
    EXPECT_TRUE(VsuReadItemKey(ctx_, &a, kIni, section, &readCursor));
    EXPECT_EQ(readCursor, 10u);
    EXPECT_TRUE(VsuReadItemKey(ctx_, &b, kIni, section, &readCursor));
    EXPECT_EQ(ItemReadStoredValue(ctx_, &a), -12);
    WCHAR buf[16];
    ItemGetString(ctx_, &b, buf);
    EXPECT_EQ(U8(buf), " two ");
    VsuFreeFileText(text);
    // A buffer too small for the line: refused, nothing appended.
    UINT32 small = 0;
    EXPECT_FALSE(PrnDataWriteItemIni(NULL, ctx_, &a, kIni, list, &small, 8));
    EXPECT_EQ(small, 0u);
}

TEST_F(ItemCodecTest, RowsAndPathsLeftAlone)
{
    ItemDescriptor noKey = Row(ITYPE_S32, 4, nullptr);
    ItemWriteStoredValue(ctx_, &noKey, 5);
    EXPECT_TRUE(PrnDataWriteItem(local_, ctx_, &noKey));
    EXPECT_TRUE(PrnDataReadItem(local_, ctx_, &noKey, 0, NULL));
    EXPECT_TRUE(VsuReadItemKey(ctx_, &noKey, kIni, NULL, NULL));
    EXPECT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &noKey, kIni, NULL, NULL, 0));
    EXPECT_FALSE(PrnDataReadItemAltKey(local_, ctx_, &noKey));
    EXPECT_FALSE(PrnDataWriteItemAltKey(local_, ctx_, &noKey));
    EXPECT_EQ(ItemReadStoredValue(ctx_, &noKey), 5);
    // Paths without a drive letter: nothing is touched.
    ItemDescriptor row = Row(ITYPE_S32, 4);
    row.sectionName = u"S";
    for (const char16_t* path : {u"\\\\server\\share\\a.ini", u"relative.ini", u""}) {
        EXPECT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &row, path, NULL, NULL, 0));
        EXPECT_TRUE(VsuReadItemKey(ctx_, &row, path, NULL, NULL));
    }
    EXPECT_EQ(IniValue(u"CodecKey"), "<missing>");
    // A text holding a line end is never written: no key can be injected.
    ItemDescriptor text = Row(ITYPE_WTEXT, 40);
    text.sectionName = u"S";
    ItemSetString(ctx_, &text, u"x\r\nInjected=1");
    EXPECT_FALSE(PrnDataWriteItemIni(NULL, ctx_, &text, kIni, NULL, NULL, 0));
    EXPECT_EQ(IniValue(u"Injected"), "<missing>");
    WCHAR list[64];
    UINT32 cursor = 0;
    EXPECT_FALSE(PrnDataWriteItemIni(NULL, ctx_, &text, kIni, list, &cursor, 64));
    EXPECT_EQ(cursor, 0u);
    // Without a section of its own the row is read and written in the printer's section.
    ItemDescriptor own = Row(ITYPE_S32, 4, u"Own");
    ItemWriteStoredValue(ctx_, &own, 77);
    ASSERT_TRUE(PrnDataWriteItemIni(NULL, ctx_, &own, kIni, NULL, NULL, 0));
    EXPECT_EQ(IniValue(u"Own", u"VPLX Local"), "77");
}
}
