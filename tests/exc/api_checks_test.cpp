// The interface's tables, its text, path, file and font checks, the job-code bridge and the
// bidi error mapping.
#include "exc_fixture.h"
#include <string.h>
#include <filesystem>
#include "api_checks.h"
#include "api_jobcode.h"
#include "api_tables.h"
#include "settings/context/context_api.h"
#include "settings/items/items.h"

namespace {

// The checks read double-byte characters of the ANSI code page whole (932 here).
class ApiPathChecks : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.acp = 932;
        PlatSetMachineConfig(&cfg);
    }
};

TEST_F(ApiPathChecks, TableOfNames)
{
    struct {
        const char* s;
        INT32 fileName, pathSpec, vpo;
    } cases[] = {
        {"stamp.vpo", 1, 1, 0},  // no directory part
        {"C:\\dir\\stamp.VPO", 0, 1, 1},
        {"C:\\dir\\stamp.vpo.bmp", 0, 1, 0},
        {"\\\\server\\share\\s.vpo", 0, 1, 1},
        {"C:\\dir\\st:mp.vpo", 0, 0, 0},  // a colon past the drive
        {"dir/stamp.vpo", 0, 0, 0},
        {"a;b", 0, 0, 0},
        {"a,b", 0, 0, 0},
        {"a*b", 0, 0, 0},
        {"a?b", 0, 0, 0},
        {"a\"b", 0, 0, 0},
        {"a<b", 0, 0, 0},
        {"a>b", 0, 0, 0},
        {"a|b", 0, 0, 0},
        {"C:", 0, 1, 0},
        {":", 0, 0, 0},  // one character: no drive to skip
        {"", 1, 1, 0},
        {"C:\\dir\\.vpo", 0, 1, 1},
        // A trail byte with the code of the backslash belongs to its character.
        {"\x83\x5C.vpo", 1, 1, 0},
        {"C:\\\x83\x5C\\s.vpo", 0, 1, 1},
        {"C:\\dir\\\x83\x5C.vpo", 0, 1, 1},
        {"\x83", 1, 1, 0},  // a lead byte at the end
    };
    for (auto& c : cases) {
        EXPECT_EQ(ApiIsValidFileName(c.s), c.fileName) << c.s;
        EXPECT_EQ(ApiIsValidPathSpec(c.s), c.pathSpec) << c.s;
        EXPECT_EQ(ApiIsVpoPath(c.s), c.vpo) << c.s;
    }
    EXPECT_EQ(ApiIsValidFileName(NULL), 0);
    EXPECT_EQ(ApiIsValidPathSpec(NULL), 0);
}

TEST_F(ApiPathChecks, BaseNameAndExtension)
{
    struct {
        const char* s;
        const char* base;
        const char* ext;
        INT32 length;
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt", "txt", 3}, {"C:\\a.d\\b", "b", "C:\\a.d\\b", 0},  // a dot of the folder is no extension
        {"b.txt", "b.txt", "b.txt", 0},                                             // no directory part
        {"C:\\a\\b.", "b.", "", 0},          {"C:\\a\\b.tar.gz", "b.tar.gz", "gz", 2},
    };
    for (auto& c : cases) {
        EXPECT_STREQ(ApiPathBaseName(c.s), c.base) << c.s;
        INT32 length = -1;
        EXPECT_STREQ(ApiPathExtension(c.s, &length), c.ext) << c.s;
        EXPECT_EQ(length, c.length) << c.s;
    }
    EXPECT_EQ(ApiStrHasChar("abc", 'b'), 1);
    EXPECT_EQ(ApiStrHasChar("abc", 'x'), 0);
    EXPECT_EQ(ApiStrHasChar(NULL, 'x'), 0);
    EXPECT_EQ(ApiIsKindOneToThree(0) + ApiIsKindOneToThree(1) + ApiIsKindOneToThree(3) + ApiIsKindOneToThree(4), 2);
    struct {
        const char16_t* p;
        INT32 absolute;
    } paths[] = {
        {u"C:\\x", 1}, {u"C:x", 0}, {u"\\\\srv\\x", 1}, {u"\\x", 0}, {u"x", 0}, {u"", 0}, {u"C", 0},
    };
    for (auto& p : paths) EXPECT_EQ(PathIsAbsolute(p.p), p.absolute) << U8(p.p);
    EXPECT_EQ(PathIsAbsolute(NULL), 0);
}

TEST(ApiTables, RowsAndLookups)
{
    EXPECT_EQ(ApiStatusIdToItem(11, NULL), 55);
    const ApiStatusItemRow* row = NULL;
    EXPECT_EQ(ApiStatusIdToItem(12, &row), 65);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, 3u);
    EXPECT_EQ(ApiStatusIdToItem(79, NULL), 543);
    EXPECT_EQ(ApiStatusIdToItem(16, &row), 0);
    EXPECT_EQ(row, nullptr);
    // The colour of a code is found by its low byte.
    ASSERT_NE(ApiFindColorRow(0x105), nullptr);
    EXPECT_EQ(ApiFindColorRow(0x105)->red, 255);
    EXPECT_EQ(ApiFindColorRow(0x105)->green, 0);
    EXPECT_EQ(ApiFindColorRow(7), nullptr);
    const INT32* trays = ApiGetTraySlotTable();
    EXPECT_EQ(trays[0], 1);
    EXPECT_EQ(trays[6], 263);
    EXPECT_EQ(trays[13], 298);
    EXPECT_EQ(trays[25], 11);
    EXPECT_EQ(trays[28], 4);
    EXPECT_EQ(trays[29], 286);
    EXPECT_EQ(trays[31], 0);
    EXPECT_EQ(ApiGetPlaneTable()[3], 128u);
    struct {
        UINT16 item;
        INT32 kind;
        UINT16 mapped;
    } objects[] = {
        {138, 1, 971}, {138, 0, 970}, {138, 2, 972}, {138, 3, 138}, {163, 2, 1075}, {7, 1, 7},
    };
    for (auto& o : objects) EXPECT_EQ(ApiMapItemByObject(NULL, o.item, o.kind), o.mapped) << o.item << " " << o.kind;
    EXPECT_EQ(ApiLoadShareValue(17), 2673);
    EXPECT_EQ(ApiLoadShareValue(5), 0);
}

TEST(ApiTables, BidiErrorMap)
{
    struct {
        INT32 bidi, api;
    } cases[] = {
        {2, 200}, {18, 200}, {103, 200}, {14, 201}, {56, 201}, {10, 202}, {102, 0}, {4, 200}, {0, 200}, {-1, 200},
    };
    for (auto& c : cases) EXPECT_EQ(ApiMapBidiError(c.bidi, NULL), c.api) << c.bidi;
}

TEST_F(ExcTest, LastErrorFromTheBidiModuleInAnyVersion)
{
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    ApiGetGlobalState()->currentVersion = 3;
    DriverContext* ctx = ApiContextOf(h);
    SetLastError(14);
    EXPECT_EQ(ApiSetLastErrorFromWin32(ctx), 201);
    EXPECT_EQ(ApiStateOf(h)->lastError, 201);
    SetLastError(102);
    EXPECT_EQ(ApiSetLastErrorFromWin32(ctx), 0);
    EXPECT_EQ(ApiStateOf(h)->lastError, 0);
    SetLastError(12345);
    EXPECT_EQ(ApiSetLastErrorFromWin32(ctx), 200);
    SetLastError(14);
    EXPECT_EQ(ApiSetLastErrorFromWin32(NULL), 201);
    ApiDisable(h);
}

// The load-share marks follow the queue refreshed last: a group refused for one queue is
// offered again when the next queue's rules allow it.
TEST_F(ExcTest, LoadShareMarksFollowTheQueue)
{
    static INT32 refused;  // the load-share value the rules refuse
    ApiItemConditionFn old = ApiSetItemConditionFn(
        [](DriverContext*, UINT16 item, INT32 value) -> INT32 { return item == 227 && value == refused ? 1 : 0; });
    refused = 2670;  // kind 1: the row {1, 1}
    ApiRefreshLoadShareTable((DriverContext*)1);
    EXPECT_EQ(ApiGetLoadShareTable()[2].marked, 0u);
    EXPECT_EQ(ApiGetLoadShareTable()[0].marked, 1u);
    refused = 2669;
    EXPECT_EQ(ApiRefreshLoadShareTable((DriverContext*)1), 6);
    EXPECT_EQ(ApiGetLoadShareTable()[2].marked, 1u);
    EXPECT_EQ(ApiGetLoadShareTable()[0].marked, 0u);
    ApiRefreshLoadShareTable(NULL);
    for (int i = 0; i < API_LOAD_SHARE_ROWS; i++) EXPECT_EQ(ApiGetLoadShareTable()[i].marked, 0u);
    ApiSetItemConditionFn(old);
}

TEST_F(ExcTest, WritablePathLeavesNothingBehind)
{
    CreateDirectoryW(u"C:\\Out", NULL);
    WriteHostFile(Host(u"C:\\Out\\kept.txt"), "keep me");
    char full[MAX_PATH];
    struct {
        const char* path;
        INT32 answer;
        const char* full;
    } cases[] = {
        {"C:\\Out\\new.txt", 1, "C:\\Out\\new.txt"},
        {"C:\\Out\\kept.txt", 1, "C:\\Out\\kept.txt"},                  // opened, not replaced
        {"C:\\Out\\Missing\\new.txt", 1, "C:\\Out\\Missing\\new.txt"},  // the folder is made and removed
        {"C:\\Out\\Missing\\Deeper\\new.txt", 0, ""},                   // only the last folder is made
        {"C:\\Out", 0, ""},                                             // a folder is no file
        {"", 0, ""},
    };
    for (auto& c : cases) {
        memset(full, 'x', sizeof full);
        EXPECT_EQ(ApiCheckWritablePath(c.path, full), c.answer) << c.path;
        if (c.answer) { EXPECT_STREQ(full, c.full); }
    }
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Out\\kept.txt")), "keep me");
    EXPECT_EQ(GetFileAttributesW(u"C:\\Out\\new.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Out\\Missing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ApiCheckWritablePath(NULL, full), 0);
    EXPECT_EQ(ApiCheckWritablePath("C:\\Out\\other.txt", NULL), 1);
}

TEST_F(ExcTest, ShortPathNames)
{
    CreateDirectoryW(u"C:\\Out", NULL);
    WriteHostFile(Host(u"C:\\Out\\A Long Name.txt"), "x");
    WCHAR out[MAX_PATH];
    struct {
        const char16_t* path;
        INT32 answer;
    } cases[] = {
        {u"C:\\Out\\A Long Name.txt", 1},
        {u"C:\\Out\\Missing.txt", 1},              // made for the lookup, removed again
        {u"C:\\Out\\New Folder\\Missing.txt", 1},  // with its folder
        {u"C:\\Out\\A\\B\\C.txt", 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ApiGetShortPathName(c.path, out), c.answer) << U8(c.path);
        if (c.answer) { EXPECT_EQ(U8(out), U8(c.path)); }
    }
    EXPECT_EQ(GetFileAttributesW(u"C:\\Out\\Missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Out\\New Folder"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ExcTest, WatermarkImageFiles)
{
    CreateDirectoryW(u"C:\\Img", NULL);
    std::string bmp = "BM" + std::string(12, '\0') + std::string("\x28\0\0\0", 4) + std::string(40, '\0');
    std::string os2 = "BM" + std::string(12, '\0') + std::string("\x0c\0\0\0", 4) + std::string(12, '\0');
    WriteHostFile(Host(u"C:\\Img\\a.bmp"), bmp);
    WriteHostFile(Host(u"C:\\Img\\old.bmp"), os2);
    // A file that ends inside the info header's size (17 bytes) has no info header.
    WriteHostFile(Host(u"C:\\Img\\short.bmp"), bmp.substr(0, 17));
    WriteHostFile(Host(u"C:\\Img\\s.VPO"), "vpo");
    SetCurrentDirectoryW(u"C:\\Img");
    struct {
        INT32 kind;
        const char* path;
        INT32 answer;
    } cases[] = {
        {2, "C:\\Img\\a.bmp", 1},     {2, "C:\\Img\\old.bmp", 0}, {2, "a.bmp", 0},          {2, "C:\\Img\\none.bmp", 0},
        {2, "C:\\Img\\short.bmp", 0}, {3, "C:\\Img\\s.VPO", 1},   {3, "s.VPO", 0},  // relative, though the file exists
        {3, "C:\\Img\\a.bmp", 0},     {3, "C:\\Img\\x.vpo", 0},   {1, "C:\\Img\\a.bmp", 0},
    };
    for (auto& c : cases) EXPECT_EQ(ApiCheckWatermarkImage(NULL, c.kind, c.path), c.answer) << c.kind << " " << c.path;
    SetCurrentDirectoryW(u"C:\\");
}

TEST_F(ExcTest, FontsThroughTheSeam)
{
    // The default asks the drawing layer's enumeration, which knows the two DejaVu families
    // (and, as GDI does, finds a face whatever its case): "the face name, converted from ANSI (32
    // characters), must equal it exactly (case-sensitive)".
    struct {
        const char* face;
        INT32 answer;
    } installed[] = {
        {"DejaVu Sans", 1},  {"DejaVu Sans Mono", 1}, {"DejaVu", 0},           {"Arial", 0},
        {"@DejaVu Sans", 0}, {"dejavu sans", 0},      {"DEJAVU SANS MONO", 0},
    };
    for (auto& c : installed) EXPECT_EQ(ApiIsFontInstalled(NULL, c.face), c.answer) << c.face;
    ApiFontServices fonts = {[](LPCWSTR face) -> INT32 { return U8(face) == "DejaVu Sans"; }};
    ApiFontServices old = ApiSetFontServices(&fonts);
    struct {
        const char* face;
        INT32 answer;
    } cases[] = {
        {"DejaVu Sans", 1},
        {"dejavu sans", 0},
        {"@DejaVu Sans", 0},
        {"", 0},
        {"DejaVu Sans and a name much longer than thirty-one", 0},
    };
    for (auto& c : cases) EXPECT_EQ(ApiIsFontInstalled(NULL, c.face), c.answer) << c.face;
    EXPECT_EQ(ApiIsFontInstalled(NULL, NULL), 0);
    ApiSetFontServices(&old);
    EXPECT_EQ(ApiIsFontInstalled(NULL, "DejaVu Sans"), 1);
}

// The job-code bridge reads one field per call through the stand-in library and cuts a long
// value to the field's size.
TEST_F(ExcTest, JobCodeBridge)
{
    std::u16string dir = DriverDir();
    std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZANJC64.DLL", Host((dir + u"ZANJC64.DLL").c_str()),
                               std::filesystem::copy_options::overwrite_existing);
    std::string forty(40, 'n');
    for (int i = 0; i < 40; i++) forty[i] = (char)('A' + i % 26);
    auto dat = [&](const std::string& extra) {
        WriteHostFile(Host((dir + u"ZANJC64.dat").c_str()),
                      "[VPLX Sample]\r\nField1=1234\r\nField2=" + forty + "\r\n" + extra);
    };
    auto ini = [&](const std::string& text) { WriteHostFile(Host((dir + u"ZANJC64.ini").c_str()), "[Library]\r\n" + text); };
    dat("");
    ini("");
    WCHAR buf[256];
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 2, 1, buf, sizeof buf), 1);
    EXPECT_EQ(U8(buf), forty.substr(0, 16));
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 1);
    EXPECT_EQ(U8(buf), "1234");
    EXPECT_EQ(ApiJobCodeGetValue(printer_, 3, 1, buf, sizeof buf), 0);  // no value
    // A size probe answered with anything but success or "more data" reads nothing.
    ini("ProbeAnswer=13\r\n");
    EXPECT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 0);
    ini("ProbeAnswer=0\r\n");
    EXPECT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 1);
    ini("Needed1=0\r\n");
    EXPECT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 0);
    // An answer without terminator ends inside what was asked for.
    ini("Unterminated=1\r\n");
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 1);
    EXPECT_EQ(U8(buf), "12341");
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 2, 1, buf, sizeof buf), 1);
    EXPECT_EQ(U8(buf).size(), 16u);
    ini("Versions=400\r\n");
    EXPECT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 0);
    ini("FailOpen=5\r\n");
    EXPECT_EQ(ApiJobCodeGetValue(printer_, 1, 1, buf, sizeof buf), 0);
    // A small caller buffer bounds the copy.
    ini("");
    WCHAR small[4];
    ASSERT_EQ(ApiJobCodeGetValue(printer_, 2, 1, small, sizeof small), 1);
    EXPECT_EQ(U8(small), forty.substr(0, 3));
    EXPECT_EQ(ApiJobCodeGetValue(NULL, 1, 1, buf, sizeof buf), 0);
    // A session takes the stored user code into vdmUserCode.
    ExcSession* s = Open();
    ASSERT_NE(s, nullptr);
    ItemDescriptor* d = ItemFindById(s->context, ITEM_vdmUserCode);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ((const char*)ItemValuePtr(s->context, d), "1234");
}

}  // namespace
