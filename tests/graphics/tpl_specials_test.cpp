// The special items of the header templates (date and time, lengths in dots, names, paths,
// the page-number form, text without punctuation), the device-font line, and wide texts in the
// machine's ANSI code page.
#include "tpl_fixture.h"
#include <functional>
#include "settings/base/loc_files.h"
#include "tpl_page_forms.h"
#include "pjl_text.h"
#include "session/ctx_open.h"

namespace {

class Specials : public TemplateTest {
public:
    void SetUp() override
    {
        TemplateTest::SetUp();
        Open(kTestFeatures);
    }
    void CodePage(UINT acp)
    {
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.acp = acp;
        PlatSetMachineConfig(&cfg);
    }
    void SetLogFileName(const std::u16string& name)
    {
        std::u16string key = u"LogFileName";
        ASSERT_EQ(SetPrinterDataW(printer_, key.data(), REG_SZ, (LPBYTE)name.c_str(), (DWORD)(name.size() + 1) * 2),
                  (DWORD)ERROR_SUCCESS);
    }
};

TEST_F(Specials, CatalogueItemsCarryTheirNumbers)
{
    struct Row {
        UINT16 item, special;
    } rows[] = {{210, 1}, {98, 2},    {99, 2},   {1, 3},     {697, 5}, {992, 6}, {993, 7}, {96, 9},
                {97, 10}, {1251, 12}, {111, 13}, {991, 102}, {12, 0},  {38, 0},  {0, 0}};
    for (const Row& r : rows) EXPECT_EQ(TplItemSpecialNumber(r.item), r.special) << r.item;
    // Numbers without a handler leave the reference to the formatters.
    TplItemRef ref = {ctx_, ItemFindById(ctx_, 12), Node("VPD_IDC_PRESET_EDIT_COPIES"), 0, 1};
    TplCursor cursor = {};
    for (UINT16 n : {0, 4, 14, 100, 103}) EXPECT_FALSE(TplExpandSpecial(&ref, n, &cursor)) << n;
    EXPECT_EQ(cursor.count, 0);
}

TEST_F(Specials, DateLineThenTime)
{
    SYSTEMTIME st = {};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 7;
    st.wHour = 9;
    st.wMinute = 5;
    st.wSecond = 2;
    PlatSetTestLocalTime(&st);
    EXPECT_EQ(ExpandItem("VPD_PrintMethodTime").text,
              "@PJL SET DATE = \"2024/03/07\" \r\n@PJL SET TIME = \"09:05:02\" \r\n");
    // Written where the template puts the reference: the DATE line comes before the prefix.
    Open(std::string(kTestFeatures) + "*CommandString 950: \"##\"\n*CommandGroup: PageEnd {\n Type : StringType 950\n"
                                      " Type : GroupType VPD_PrintMethodTime\n Type : StringType 950\n}\n");
    st.wYear = 1999;
    st.wMonth = 12;
    st.wDay = 31;
    st.wHour = 23;
    st.wMinute = 59;
    st.wSecond = 58;
    PlatSetTestLocalTime(&st);
    EXPECT_EQ(Run(TplPageEndText).text, "##@PJL SET DATE = \"1999/12/31\" \r\n@PJL SET TIME = \"23:59:58\" \r\n##");
}

TEST_F(Specials, LengthsInDeviceDots)
{
    struct Case {
        const char* name;
        const char* feature;
        LONG_PTR value;
        LONG_PTR resolution;
        LONG_PTR shiftDir;
        const char* text;
    } cases[] = {
        {"margin at 600 dpi", "VPD_IDC_MARGIN_EDIT_FACE_MM", 1200, 600, 0, "@PJL SET MARGINODD = 600 \r\n"},
        {"margin at 1200 dpi", "VPD_IDC_MARGIN_EDIT_FACE_MM", 1200, 1200, 0, "@PJL SET MARGINODD = 1200 \r\n"},
        {"margin scaled 3/2", "VPD_IDC_MARGIN_EDIT_BACK_MM", 1000, 600, 0, "@PJL SET MARGINEVEN = 750 \r\n"},
        {"truncated", "VPD_IDC_MARGIN_EDIT_FACE_MM", 3, 600, 0, "@PJL SET MARGINODD = 1 \r\n"},
        {"margins ignore the shift", "VPD_IDC_MARGIN_EDIT_FACE_MM", 240, 600, 4, "@PJL SET MARGINODD = 120 \r\n"},
        {"x, direction 1", "VPD_IDC_MARGIN_EDIT_MARGIN", 240, 600, 1, "@PJL SET SHIFTX = 120 \r\n"},
        {"x, direction 2", "VPD_IDC_MARGIN_EDIT_MARGIN", 240, 600, 2, "@PJL SET SHIFTX = -120 \r\n"},
        {"x, direction 3", "VPD_IDC_MARGIN_EDIT_MARGIN", 240, 600, 3, "@PJL SET SHIFTX = 120 \r\n"},
        {"x, direction 4", "VPD_IDC_MARGIN_EDIT_MARGIN", 240, 600, 4, "@PJL SET SHIFTX = -120 \r\n"},
        {"y, direction 2", "VPD_IDC_MARGIN_EDIT_MARGIN_TB", 240, 600, 2, "@PJL SET SHIFTY = 120 \r\n"},
        {"y, direction 3", "VPD_IDC_MARGIN_EDIT_MARGIN_TB", 240, 600, 3, "@PJL SET SHIFTY = -120 \r\n"},
        {"y, direction 4", "VPD_IDC_MARGIN_EDIT_MARGIN_TB", 240, 600, 4, "@PJL SET SHIFTY = -120 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStored(ItemOf(c.feature), c.value);
        SetStored(38, c.resolution);
        SetStored(95, c.shiftDir);
        EXPECT_EQ(ExpandItem(c.feature).text, c.text);
    }
    // A length feature without a NumericValue writes nothing.
    FakeFeature f;
    f.node.type = DESC_TYPE_NUMERIC;
    TplItemRef ref = {ctx_, ItemFindById(ctx_, 98), &f.node, 0, 1200};
    TplCursor cursor = {};
    EXPECT_TRUE(TplExpandSpecial(&ref, 2, &cursor));
    EXPECT_EQ(cursor.count, 0);
}

TEST_F(Specials, DriverAndPrinterNames)
{
    EXPECT_EQ(ExpandItem("VPD_DeviceName").text,
              "@PJL SET VPLXDRIVERNAME = \"ZANDO NOVRA TQ K736 VPLX\" \r\n@PJL SET PRINTERNAME = \"VPLX Test\" \r\n");
}

TEST_F(Specials, NamesInTheAnsiCodePage)
{
    struct Case {
        UINT acp;
        std::u16string printer;
        std::string bytes;
    } cases[] = {
        {1252, u"B\u00F6deli",
         "B\xF6"
         "deli"},
        {932, u"\u660E\u671D", "\x96\xBE\x92\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acp);
        CodePage(c.acp);
        Close();
        std::u16string driver = u"ZANDO NOVRA TQ K736 VPLX", port = u"FILE:", proc = u"winprint", name = c.printer;
        PRINTER_INFO_2W pi = {};
        pi.pPrinterName = name.data();
        pi.pDriverName = driver.data();
        pi.pPortName = port.data();
        pi.pPrintProcessor = proc.data();
        HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
        ASSERT_NE(h, nullptr);
        ctx_ = CtxOpen(h, h, NULL, CTX_KIND_GRAPHICS_REQUEST);
        ASSERT_NE(ctx_, nullptr);
        EXPECT_EQ(ExpandItem("VPD_DeviceName").text,
                  "@PJL SET VPLXDRIVERNAME = \"ZANDO NOVRA TQ K736 VPLX\" \r\n@PJL SET PRINTERNAME = \"" + c.bytes +
                      "\" \r\n");
        Close();
        ClosePrinter(h);
    }
}

TEST_F(Specials, Paths)
{
    std::string iniPath = U8(LocGetUserIniPath(ctx_));
    ASSERT_FALSE(iniPath.empty());
    EXPECT_EQ(ExpandItem("VPD_IniFileName").text, "@PJL SET INIFILE = \"" + iniPath + "\" \r\n");
    EXPECT_EQ(ExpandItem("VPD_DependsfilePath").text, "@PJL SET DRIVERDIR = \"" + U8(driverDir_.c_str()) + "\\\" \r\n");

    struct Case {
        std::u16string log;  // empty: no printer data value
        const char* logLine;
        const char* libraryLine;
    } cases[] = {
        {u"", "", ""},
        {u"C:\\Logs\\vplx.log", "@PJL SET LOGFILE = \"C:\\Logs\\vplx.log\" \r\n",
         "@PJL SET LOGLIBRARY = \"C:\\Logs\\vplx.DLL\" \r\n"},
        {u"abcd", "@PJL SET LOGFILE = \"abcd\" \r\n", "@PJL SET LOGLIBRARY = \"aDLL\" \r\n"},
        {u"abc", "@PJL SET LOGFILE = \"abc\" \r\n", "@PJL SET LOGLIBRARY = \"abc\" \r\n"},
        {u"ab", "@PJL SET LOGFILE = \"ab\" \r\n", "@PJL SET LOGLIBRARY = \"ab\" \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.log.c_str()));
        if (!c.log.empty()) SetLogFileName(c.log);
        EXPECT_EQ(ExpandItem("VPD_LogFileName").text, c.logLine);
        EXPECT_EQ(ExpandItem("VPD_DriverFileName").text, c.libraryLine);
    }
    // A value longer than the 260 characters the driver reads is not read at all.
    SetLogFileName(std::u16string(259, u'n'));
    EXPECT_EQ(ExpandItem("VPD_LogFileName").text, "@PJL SET LOGFILE = \"" + std::string(259, 'n') + "\" \r\n");
    SetLogFileName(std::u16string(300, u'n'));
    EXPECT_EQ(ExpandItem("VPD_LogFileName").text, "");
}

TEST_F(Specials, PageNumberForm)
{
    struct Case {
        const char* option;
        const char* text;
    } cases[] = {
        {"IDS_HF_PAGE_FORM_ALPHABET", "@PJL SET PAGEFORM = \"Page %d\" \r\n"},  // string 15000
        {"IDS_HF_PAGE_FORM_CHAR", "@PJL SET PAGEFORM = \"%d / %d\" \r\n"},      // string 15002
        {"IDS_HF_PAGE_FORM_HYPHEN", "@PJL SET PAGEFORM = \"HYPHEN\" \r\n"},     // no row: the command
        {"IDS_HF_PAGE_FORM_NUMONLY", ""},                                       // no command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SetOption("VPD_IDC_HF_CHOICE_PAGE_FORM", c.option);
        EXPECT_EQ(ExpandItem("VPD_IDC_HF_CHOICE_PAGE_FORM").text, c.text);
    }
    // The row used takes the library's text, whatever escape 122 put there.
    EXPECT_EQ(U8(TplFindPageFormRow(731)->text), "Page %d");
    // A stored value that maps to no option writes nothing.
    SetStored(111, 99);
    EXPECT_EQ(ExpandItem("VPD_IDC_HF_CHOICE_PAGE_FORM").text, "");
}

TEST_F(Specials, TextWithoutPunctuation)
{
    FakeFeature f;
    f.node.type = DESC_TYPE_STRING;
    f.node.itemId = 202;  // vdmUserID, 9 bytes of ANSI text
    char prefix[] = "[", suffix[] = "]";
    f.commands = {prefix, suffix};
    f.node.commands = &f.commands;
    struct Case {
        const char16_t* text;
        const char* out;
    } cases[] = {{u"(03)-12", "[0312]"}, {u"(03)-1234", "[03123]"}, {u"12345678", "[12345678]"}, {u"-()-", ""}, {u"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        ItemSetString(ctx_, ItemFindById(ctx_, 202), c.text);
        TplItemRef ref = {ctx_, ItemFindById(ctx_, 202), &f.node, 0, ItemGetOptionValueById(ctx_, 202, NULL)};
        std::vector<BYTE> out(32);
        TplCursor size = {}, write = {0, out.data(), 31, FALSE};
        EXPECT_TRUE(TplExpandSpecial(&ref, 8, &size));
        EXPECT_TRUE(TplExpandSpecial(&ref, 8, &write));
        EXPECT_EQ(size.count, write.count);
        EXPECT_EQ(std::string((char*)out.data(), write.count), c.out);
    }
    TplItemRef none = {ctx_, ItemFindById(ctx_, 202), &f.node, 0, 0};
    TplCursor cursor = {};
    EXPECT_TRUE(TplExpandSpecial(&none, 8, &cursor));
    EXPECT_EQ(cursor.count, 0);
}

TEST_F(Specials, DeviceFontLine)
{
    std::u16string longName(40, u'L');
    struct Case {
        const char* name;
        UINT acp;
        std::vector<std::string> rows;
        std::string text;
    } cases[] = {
        {"fonts, a skipped row between",
         1252,
         {FontRow(1, u"Courier"), FontRow(0xFFFF, u"skip"), FontRow(12, u"OCR-B")},
         "@PJL SET DEVFONTID = \"1+Courier/12+OCR-B\" \r\n"},
        {"every row skipped: a single quote",
         1252,
         {FontRow(0xFFFF, u"a"), FontRow(0x1FFFF, u"b")},
         "@PJL SET DEVFONTID = \" \r\n"},
        {"the low 16 bits are the id", 1252, {FontRow(0x20005, u"Helvetica")}, "@PJL SET DEVFONTID = \"5+Helvetica\" \r\n"},
        {"a name fills its 32 characters",
         1252,
         {FontRow(7, longName)},
         "@PJL SET DEVFONTID = \"7+" + std::string(32, 'L') + "\" \r\n"},
        {"code page 1252", 1252, {FontRow(2, u"Z\u00FCrich")}, "@PJL SET DEVFONTID = \"2+Z\xFCrich\" \r\n"},
        {"code page 932", 932, {FontRow(2, u"\u660E\u671D")}, "@PJL SET DEVFONTID = \"2+\x96\xBE\x92\xA9\" \r\n"},
        {"932, cut at a character within 32 bytes",
         932,
         {FontRow(4, std::u16string(17, u'\u660E'))},
         "@PJL SET DEVFONTID = \"4+" + std::string(16 * 2, 'x') + "\" \r\n"},
        {"no fonts", 1252, {}, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodePage(c.acp);
        SetList(ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, c.rows);
        TemplateNode node = {};
        node.kind = DESC_TNODE_FONT;
        TemplateRecord group = {};
        group.thenFirst = &node;
        std::string expected = c.text;
        // 16 double-byte characters of 0x96 0xBE.
        for (size_t at; (at = expected.find(std::string(32, 'x'))) != std::string::npos;) {
            std::string dbcs;
            for (int i = 0; i < 16; i++) dbcs += "\x96\xBE";
            expected.replace(at, 32, dbcs);
        }
        EXPECT_EQ(Expand(&group).text, expected);
    }
    // A negative count writes nothing.
    SetList(ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, {FontRow(1, u"Courier")});
    SetStored(ITEM_vdmDeviceFontNum, -1);
    TplCursor cursor = {};
    EXPECT_EQ(TplDeviceFontLine(ctx_, &cursor), 0);
    EXPECT_EQ(cursor.count, 0);
}

// Every special and formatter that inserts an outside text (a path, a name, a setting's
// text, a font name) makes it safe: no byte below 0x20, no ESC, no double quote, and the
// value bound holds, whatever the text holds.
TEST_F(Specials, OutsideTextsCannotBreakTheirLine)
{
    const std::u16string evil = u"a\"b\r\n@PJL SET EVIL=1\x1b%-12345X\t";
    const std::string safe = "a'b  @PJL SET EVIL=1 %-12345X ";
    auto clean = [](const std::string& line) {
        // One line: the only CR LF is its own ending, and quotes only the pair of the value.
        size_t crlf = line.find("\r\n");
        EXPECT_EQ(crlf, line.size() - 2) << line;
        for (size_t i = 0; i + 2 < line.size(); i++) EXPECT_GE((unsigned char)line[i], 0x20) << line;
    };
    SetLogFileName(evil);
    std::string log = ExpandItem("VPD_LogFileName").text;
    EXPECT_EQ(log, "@PJL SET LOGFILE = \"" + safe + "\" \r\n");
    clean(log);
    std::string library = ExpandItem("VPD_DriverFileName").text;
    EXPECT_EQ(library, "@PJL SET LOGLIBRARY = \"" + safe.substr(0, safe.size() - 3) + "DLL\" \r\n");
    clean(library);

    // A setting's text through the String formatter and through special 8.
    ItemSetString(ctx_, ItemFindById(ctx_, 202),
                  u"K\r\n\"\x1b"
                  u"1");
    std::string user = ExpandItem("VPD_IDC_PRINTTYPE_EDIT_USERID").text;
    EXPECT_EQ(user, "@PJL SET USERID = \"K  ' 1\" \r\n");
    clean(user);
    FakeFeature f;
    f.node.type = DESC_TYPE_STRING;
    f.node.itemId = 202;
    TplItemRef ref = {ctx_, ItemFindById(ctx_, 202), &f.node, 0, ItemGetOptionValueById(ctx_, 202, NULL)};
    std::vector<BYTE> out(32);
    TplCursor write = {0, out.data(), 31, FALSE};
    EXPECT_TRUE(TplExpandSpecial(&ref, 8, &write));
    EXPECT_EQ(std::string((char*)out.data(), write.count), "K  ' 1");

    // Font names of the settings.
    SetList(ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, {FontRow(1, u"Cour\"ier\r\n\x1b")});
    TemplateNode node = {};
    node.kind = DESC_TNODE_FONT;
    TemplateRecord group = {};
    group.thenFirst = &node;
    std::string fonts = Expand(&group).text;
    EXPECT_EQ(fonts, "@PJL SET DEVFONTID = \"1+Cour'ier   \" \r\n");
    clean(fonts);

    // A printer name from the user, in the PRINTERNAME line (the spooler refuses control
    // characters in a name, not quotes).
    Close();
    std::u16string driver = u"ZANDO NOVRA TQ K736 VPLX", port = u"FILE:", proc = u"winprint";
    std::u16string name = u"P\"1\" @PJL";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = name.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    ASSERT_NE(h, nullptr);
    ctx_ = CtxOpen(h, h, NULL, CTX_KIND_GRAPHICS_REQUEST);
    ASSERT_NE(ctx_, nullptr);
    std::string names = ExpandItem("VPD_DeviceName").text;
    EXPECT_EQ(names, "@PJL SET VPLXDRIVERNAME = \"ZANDO NOVRA TQ K736 VPLX\" \r\n@PJL SET PRINTERNAME = \"P'1' @PJL\" \r\n");
    clean(names.substr(names.find("@PJL SET PRINTERNAME")));
    Close();
    ClosePrinter(h);

    // The value bound: a path of 259 characters stays whole, a longer text is cut at 260 bytes.
    EXPECT_EQ(PJL_TEXT_VALUE_LIMIT, 260);
    std::string longText(1000, 'x');
    TplCursor size = {};
    TplEmitOutsideValue(NULL, longText.data(), longText.size(), &size);
    EXPECT_EQ(size.count, 260);
    TplCursor quoted = {};
    TplEmitQuotedOutsideValue(NULL, longText.data(), longText.size(), &quoted);
    EXPECT_EQ(quoted.count, 262);
}

// The table escape 122 fills: the driver's own three rows, the texts of the input rows copied
// at the same positions, each ended inside its row; a short input copies only whole rows.
TEST(PageFormNames, EscapeCopy)
{
    EXPECT_EQ(PageFormNameTable[0].key, 731);
    EXPECT_EQ(PageFormNameTable[1].key, 733);
    EXPECT_EQ(PageFormNameTable[2].key, 735);
    EXPECT_EQ(PageFormNameTable[2].stringId, 15002);
    EXPECT_EQ(PageFormNameTable[3].key, 0);

    std::vector<BYTE> input((PAGE_FORM_ROWS + 1) * PAGE_FORM_ROW_BYTES + 1, 0);
    BYTE* rows = input.data() + 1;  // any alignment
    const char16_t* texts[3] = {u"Seite %d", u"- %d -", u"%d von %d"};
    for (int i = 0; i < 3; i++) {
        UINT16 key = 1, id = 2;  // the keys and ids of the input are not compared
        memcpy(rows + i * PAGE_FORM_ROW_BYTES, &key, 2);
        memcpy(rows + i * PAGE_FORM_ROW_BYTES + 2, &id, 2);
        memcpy(rows + i * PAGE_FORM_ROW_BYTES + 4, texts[i], (std::char_traits<char16_t>::length(texts[i]) + 1) * 2);
    }
    // The third text runs to the end of its row without a terminator.
    for (int k = 0; k < PAGE_FORM_TEXT_CHARS; k++) memcpy(rows + 2 * PAGE_FORM_ROW_BYTES + 4 + 2 * k, u"x", 2);

    PageFormNameRow table[PAGE_FORM_ROWS + 1];
    memcpy(table, PageFormNameTable, sizeof table);
    EXPECT_EQ(EscCopyNameTable(table, rows, 2 * PAGE_FORM_ROW_BYTES + 100), 2);
    EXPECT_EQ(U8(table[0].text), "Seite %d");
    EXPECT_EQ(U8(table[1].text), "- %d -");
    EXPECT_EQ(table[2].text[0], 0);
    EXPECT_EQ(EscCopyNameTable(table, rows, 4 * PAGE_FORM_ROW_BYTES), 3);
    EXPECT_EQ(U8(table[2].text), std::string(PAGE_FORM_TEXT_CHARS - 1, 'x'));
    EXPECT_EQ(table[0].key, 731);
    EXPECT_EQ(table[0].stringId, 15000);
    EXPECT_EQ(EscCopyNameTable(table, NULL, 9999), 0);
}

}  // namespace
