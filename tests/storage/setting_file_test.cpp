// Setting files written and read back: a plain export of one printer's settings imported into a
// second printer item by item, the items each kind of transfer writes, the printer-property side
// file, a section larger than the first write buffer, and the version comparison.
#include "../settings/devmode_fixture.h"
#include <set>
#include "settings/base/build_variant.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_upgrade.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_select.h"
#include "storage/storage_vsu_props.h"
#include "storage/bundle_import.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_derived.h"
#include "session/ctx_open.h"
#include "session/devmode_merge.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/value_block.h"
#include "settings/items/item_language.h"

namespace {

class SettingFileIoTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        a_ = Open(0);
        ASSERT_NE(a_, nullptr);
        // The data directory, as the printer's installation leaves it.
        ASSERT_TRUE(LocEnsureVplxDataDir(a_));
        file_ = driverDir_ + u"\\Export.vsu";
    }
    void TearDown() override
    {
        if (a_) CtxDestroy(a_, CTX_RELEASE_DESTROY);
        if (b_) CtxDestroy(b_, CTX_RELEASE_DESTROY);
        DevmodeTest::TearDown();
    }
    DriverContext* Second()
    {
        HANDLE h = AddPrinter(u"VPLX Second");
        EXPECT_NE(h, nullptr);
        b_ = CtxCreate({.printer = h, .secondPrinter = h, .kind = CTX_KIND_UI});
        EXPECT_NE(b_, nullptr);
        return b_;
    }
    static void Set(DriverContext* c, UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(c, id, v, NULL)) << id; }
    static void SetText(DriverContext* c, UINT16 id, LPCWSTR text)
    {
        ASSERT_NE(ItemSetString(c, ItemFindById(c, id), text), nullptr) << id;
    }
    // The keys of one section of the written file.
    std::set<std::string> Keys(const std::string& section)
    {
        std::string text = ReadHostFile(Host((LPCWSTR)file_.c_str()));
        std::set<std::string> keys;
        size_t at = text.find("[" + section + "]");
        if (at == std::string::npos) return keys;
        for (size_t line = text.find('\n', at) + 1; line < text.size() && text[line] != '[';
             line = text.find('\n', line) + 1) {
            size_t eq = text.find('=', line);
            if (eq == std::string::npos) break;
            keys.insert(text.substr(line, eq - line));
            if (text.find('\n', line) == std::string::npos) break;
        }
        return keys;
    }
    DriverContext* a_ = nullptr;
    DriverContext* b_ = nullptr;
    std::u16string file_;
};

// The ids a plain export never carries into another printer.
BOOL NeverTransferred(UINT64 id)
{
    return (id >= 1 && id <= 5) || id == 207 || id == 208 || (id >= 608 && id <= 610) || id == 681 || id == 682 ||
           id == 683 || (id >= 1022 && id <= 1032) || (id >= 1113 && id <= 1116) || (id >= 1201 && id <= 1216) ||
           (id >= 697 && id <= 914) || id > 1249;
}

TEST_F(SettingFileIoTest, AnExportImportsIntoAnotherPrinterItemByItem)
{
    Set(a_, ITEM_dmCopies, 7);
    Set(a_, ITEM_vdmBrightness, -12);
    Set(a_, ITEM_vdmWmKind, 2);
    SetText(a_, ITEM_vdmHFString, u"Quarterly \"report\" ");
    SetText(a_, ITEM_vdmJOBPassword, u"1234");
    SetText(a_, ITEM_dmFormName, u"Letter");
    Set(a_, 1022, 9);  // a watermark pattern item
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));

    // The driver section with the full header; no password, pattern or header field.
    std::set<std::string> keys = Keys(U8(LocGetDriverName(a_)));
    for (const char* k : {"VsuVersion", "VsuMachine", "VsuLanguage", "VsuOSKind", "dmCopies", "vdmHFString", "dmFormName",
                          "vdmPrnFuncAuthenticationMode"})
        EXPECT_TRUE(keys.count(k)) << k;
    for (const char* k : {"vdmJOBPassword", "vdmDiskSpace", "wdmWmLinePitch", "vdmDllLogCode"})
        EXPECT_FALSE(keys.count(k)) << k;
    // The side file was refreshed by the plain save.
    WCHAR side[MAX_PATH];
    ASSERT_TRUE(VsuSideFilePath(a_, side));
    std::string sideText = ReadHostFile(Host(side));
    EXPECT_NE(sideText.find("[VPLXPrnSection]"), std::string::npos);
    EXPECT_NE(sideText.find("vdmCoverDefTray="), std::string::npos);
    EXPECT_EQ(sideText.find("vdmDllLogCode"), std::string::npos);

    DriverContext* b = Second();
    ASSERT_NE(b, nullptr);
    // (Empty texts count as items not read, so the load's result is not the test.)
    VsuLoadFile(b->printer, (LPCWSTR)file_.c_str(), 0, b);
    EXPECT_EQ(CtxGetFileLoadError(b), VSU_STATUS_OK);
    // Every document item equals the source's, except those never transferred.
    std::vector<UINT64> differ;
    for (INT i = 0; i < a_->items->count; i++) {
        ItemDescriptor* ra = &a_->items->rows[i];
        if (NeverTransferred(ra->id) || ItemIsListId(ra->id) || ra->id == ITEM_vdmPresetNo) continue;
        // The chapter limits are each printer's own (keys of its section of the user settings
        // file, "ChapterMax" and "ChapterTrayMax"), whatever a setting file carries.
        if (ra->id == ITEM_wdmChapterMax || ra->id == ITEM_wdmChapterTrayMax) continue;
        ItemDescriptor* rb = ItemFindById(b, (UINT16)ra->id);
        ASSERT_NE(rb, nullptr);
        BYTE* pa = ItemValuePtr(a_, ra);
        BYTE* pb = ItemValuePtr(b, rb);
        UINT size = ITEM_SIZE(ra->sizeType);
        if (!pa || !pb || !size) continue;
        BOOL same = ITEM_TYPE(ra->sizeType) >= ITYPE_BIT0 ? ItemReadStoredValue(a_, ra) == ItemReadStoredValue(b, rb)
                                                          : memcmp(pa, pb, size) == 0;
        if (!same) differ.push_back(ra->id);
    }
    EXPECT_EQ(differ, std::vector<UINT64>());
    // A loaded file is no preset of the other printer, whichever preset the source had.
    EXPECT_EQ(Stored(a_, ITEM_vdmPresetNo), 0);
    EXPECT_EQ(Stored(b, ITEM_vdmPresetNo), -1);
    EXPECT_EQ(Stored(b, ITEM_dmCopies), 7);
    EXPECT_EQ(Stored(b, ITEM_vdmBrightness), -12);
    EXPECT_EQ(Stored(b, ITEM_vdmPresetNo) & 0xFF, 255);
    WCHAR text[128];
    ItemGetString(b, ItemFindById(b, ITEM_vdmHFString), text);
    EXPECT_EQ(std::u16string(text), u"Quarterly \"report\" ");
    ItemGetString(b, ItemFindById(b, ITEM_vdmJOBPassword), text);
    EXPECT_EQ(std::u16string(text), u"");
    EXPECT_EQ(Stored(b, 1022), 0);
    EXPECT_EQ(Stored(b, ITEM_vdmOSKind), Stored(a_, ITEM_vdmOSKind));
}

// Which items each kind of write takes, by a few telling keys.
TEST_F(SettingFileIoTest, EachKindOfWriteTakesItsItems)
{
    struct Row {
        UINT32 flags;
        const char* section;  // "driver", "printer", "language" or a fixed name
        std::vector<const char*> present, absent;
    };
    const Row rows[] = {
        {0,
         "driver",
         {"VsuOSKind", "dmCopies", "vdmBrightness", "wdmWmChar"},
         {"vdmJOBPassword", "vdmDiskSpace", "wdmWmLinePitch"}},
        {VSU_PRESET,
         "printer",
         {"VsuVersion", "dmCopies", "vdmDiskSpace", "vdmPausePrintFileName"},
         {"vdmJOBPassword", "vdmStoredPassword"}},
        {VSU_PRESET | VSU_PROBE_DRIVER, "printer", {"dmDefaultSource", "vdmStapleType"}, {"dmCopies", "vdmBrightness"}},
        {VSU_QUALITY, "printer", {"VsuLanguage", "vdmBrightness", "vdmDitherType"}, {"dmCopies", "vdmStapleType"}},
        {VSU_STAMP, "printer", {"VsuVersion", "vdmWmKind", "wdmWmChar"}, {"VsuMachine", "dmCopies"}},
        {VSU_CUSTOM_SIZE,
         "printer",
         {"VsuVersion", "wdmFreeSizeName", "wdmFreeSizeOrient"},
         {"VsuMachine", "dmCopies", "wdmSrcFreeSizeName"}},
        {VSU_SOURCE_CUSTOM_SIZE,
         "printer",
         {"wdmSrcFreeSizeName", "wdmSrcFreeSizeOrient"},
         {"VsuVersion", "wdmFreeSizeName"}},
        {VSU_SAVE_LANGUAGE | VSU_PRESET, "language", {"VsuVersion", "dmCopies"}, {"vdmJOBPassword"}},
    };
    std::string printer = U8(LocGetPrinterName(a_));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        DeleteFileW((LPCWSTR)file_.c_str());
        ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), r.flags, a_));
        std::string section = !strcmp(r.section, "driver")     ? U8(LocGetDriverName(a_))
                              : !strcmp(r.section, "language") ? U8(CtxCopyLanguageCode(a_))
                                                               : U8(LocGetPrinterName(a_));
        std::set<std::string> keys = Keys(section);
        ASSERT_FALSE(keys.empty()) << section;
        for (const char* k : r.present) EXPECT_TRUE(keys.count(k)) << k;
        for (const char* k : r.absent) EXPECT_FALSE(keys.count(k)) << k;
        // A stamp write takes the watermark line items only in the builds without user interface.
        if (r.flags == VSU_STAMP) { EXPECT_EQ(keys.count("wdmWmLinePitch") == 1, BuildStampTakesLineItems() != FALSE); }
    }
    // The printer-name field is the printer's again after every save.
    EXPECT_EQ(U8(LocGetPrinterName(a_)), printer);
}

// 2-sided printing bound on the left (vdmDuplexType 3, not a type of the short-edge group 1, 17,
// 20) chosen in landscape: "t in group A gives 2 in landscape and 3 in portrait; any other t
// gives 3 in landscape and 2 in portrait". A preset save "writes every selected item", the
// orientation and the public duplex field among them, but "a preset load reads only the preset
// subset", which holds 2-sided printing and its binding and neither of those: the preset keeps
// the orientation of the printer it is applied to, and the refresh after the user's choice gives
// the 2-sided field of that binding in that orientation. A plain file restores "every document
// setting": the orientation and the 2-sided field come back with the items, without a refresh.
TEST_F(SettingFileIoTest, ALandscapeTwoSidedChoiceThroughAPresetAndAPlainFile)
{
    // The printer has its duplex unit, so that the plain load's merge keeps 2-sided printing.
    BYTE unit[4] = {1, 0, 0, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"Duplex", REG_BINARY, unit, sizeof unit), (DWORD)ERROR_SUCCESS);
    Set(a_, ITEM_dmOrientation, DMORIENT_LANDSCAPE);
    Set(a_, ITEM_vdmFuncSelectDuplex, 1);
    Set(a_, ITEM_vdmDuplexType, 3);
    DmRefreshAfterUserChoice(a_);
    ASSERT_EQ(Stored(a_, ITEM_dmDuplex), DMDUP_HORIZONTAL);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), VSU_PRESET, a_));
    std::set<std::string> keys = Keys(U8(LocGetPrinterName(a_)));
    for (const char* k : {"dmOrientation", "dmDuplex", "vdmFuncSelectDuplex", "vdmDuplexType"})
        EXPECT_TRUE(keys.count(k)) << k;
    const std::u16string preset = file_, plain = driverDir_ + u"\\Plain.vsu";
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)plain.c_str(), 0, a_));

    struct {
        short orientation, duplex;
    } printers[] = {{DMORIENT_PORTRAIT, DMDUP_VERTICAL}, {DMORIENT_LANDSCAPE, DMDUP_HORIZONTAL}};
    for (const auto& p : printers) {
        SCOPED_TRACE(p.orientation == DMORIENT_PORTRAIT ? "the preset applied in portrait"
                                                        : "the preset applied in landscape");
        DriverContext* c = Open(0);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(Stored(c, ITEM_vdmFuncSelectDuplex), 0);
        Set(c, ITEM_dmOrientation, p.orientation);
        VsuLoadFile(printer_, (LPCWSTR)preset.c_str(), VSU_PRESET | VSU_SILENT, c);
        EXPECT_EQ(CtxGetFileLoadError(c), VSU_STATUS_OK);
        EXPECT_EQ(Stored(c, ITEM_dmOrientation), p.orientation);
        EXPECT_EQ(Stored(c, ITEM_vdmFuncSelectDuplex), 1);
        EXPECT_EQ(Stored(c, ITEM_vdmDuplexType), 3);
        EXPECT_EQ(Stored(c, ITEM_dmDuplex), DMDUP_SIMPLEX) << "the load itself takes no public duplex field";
        DmRefreshAfterUserChoice(c);
        EXPECT_EQ(Stored(c, ITEM_dmDuplex), p.duplex);
        CtxDestroy(c, CTX_RELEASE_DESTROY);
    }

    DriverContext* b = Second();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(SetPrinterDataW(b->printer, (LPWSTR)u"Duplex", REG_BINARY, unit, sizeof unit), (DWORD)ERROR_SUCCESS);
    ASSERT_EQ(Stored(b, ITEM_dmOrientation), DMORIENT_PORTRAIT);
    VsuLoadFile(b->printer, (LPCWSTR)plain.c_str(), 0, b);
    EXPECT_EQ(CtxGetFileLoadError(b), VSU_STATUS_OK);
    EXPECT_EQ(Stored(b, ITEM_dmOrientation), DMORIENT_LANDSCAPE);
    EXPECT_EQ(Stored(b, ITEM_dmDuplex), DMDUP_HORIZONTAL);
    EXPECT_EQ(Stored(b, ITEM_vdmFuncSelectDuplex), 1);
    EXPECT_EQ(Stored(b, ITEM_vdmDuplexType), 3);
}

// Every text filled to its size goes out and comes back whole (quoting, lengths, the buffer).
TEST_F(SettingFileIoTest, FullTextsAreWrittenWhole)
{
    size_t chars = 0;
    for (INT i = 0; i < a_->items->count && i < 1249; i++) {
        ItemDescriptor* r = &a_->items->rows[i];
        UINT type = ITEM_TYPE(r->sizeType);
        if ((type != ITYPE_WTEXT && type != ITYPE_TEXT) || NeverTransferred(r->id) || !VsuIsDocumentItem(r)) continue;
        std::u16string fill(ITEM_SIZE(r->sizeType) / (type == ITYPE_WTEXT ? 2 : 1) - 1, u'x');
        ItemSetString(a_, r, fill.c_str());
        chars += fill.size();
    }
    ASSERT_GT(chars, 1000u);
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), VSU_SILENT, a_));
    EXPECT_GT(ReadHostFile(Host((LPCWSTR)file_.c_str())).size(), chars);
    // Read back into a fresh context of the printer: every long text is there.
    b_ = Open(0);
    ASSERT_NE(b_, nullptr);
    VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), VSU_SILENT, b_);
    EXPECT_EQ(CtxGetFileLoadError(b_), VSU_STATUS_OK);
    for (INT i = 0; i < b_->items->count && i < 1249; i++) {
        ItemDescriptor* r = &b_->items->rows[i];
        UINT type = ITEM_TYPE(r->sizeType);
        if ((type != ITYPE_WTEXT && type != ITYPE_TEXT) || NeverTransferred(r->id) || !VsuIsDocumentItem(r)) continue;
        std::vector<WCHAR> text(ITEM_SIZE(r->sizeType) + 2);
        ItemGetString(b_, r, text.data());
        EXPECT_EQ(std::u16string(text.data()),
                  std::u16string(ITEM_SIZE(r->sizeType) / (type == ITYPE_WTEXT ? 2 : 1) - 1, u'x'))
            << r->id;
    }
}

// "A missing or unreadable file gives status 2 and result 0; no item changes." "A refused
// header: the load returns 1 with status 1; no section item is read, the range transfer still
// runs and the plain-load steps still run" (the range: "when it fails the result becomes 0",
// as it does for a file without the section; a plain load ends with "Item 37 vdmPresetNo :=
// 255").
TEST_F(SettingFileIoTest, ARefusedFileReadsNoSectionItemButTheLoadGoesOn)
{
    LPCWSTR authKey = ItemGetKeyName(a_, ITEM_vdmPrnFuncAuthenticationMode);
    ASSERT_NE(authKey, nullptr);
    std::string section = "[" + U8(LocGetPrinterName(a_)) + "]\r\n";
    std::string foreign = "VsuVersion=322\r\nVsuMachine=1\r\nVsuLanguage=1\r\ndmCopies=9\r\n" + U8(authKey) + "=1\r\n" +
                          U8(ItemGetKeyName(a_, ITEM_vdmPrnFuncAuthenticationSecureMode)) + "=0\r\n";
    struct Row {
        const char* name;
        std::string body;  // empty: no file
        INT32 status, result;
        bool loadWentOn;  // the range and the plain-load steps ran
    };
    const Row rows[] = {
        {"no file", "", VSU_STATUS_UNREADABLE, 0, false},
        {"no section", "[Other]\r\nVsuVersion=322\r\n", VSU_STATUS_REFUSED, 0, true},
        {"other model", section + foreign, VSU_STATUS_REFUSED, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DeleteFileW((LPCWSTR)file_.c_str());
        if (!r.body.empty()) WriteHostFile(Host((LPCWSTR)file_.c_str()), r.body);
        Set(a_, ITEM_dmCopies, 2);
        Set(a_, ITEM_vdmPresetNo, 120);
        std::vector<BYTE> before((BYTE*)a_->values, (BYTE*)a_->values + VDM_SIZE);
        // An exact read (flags 0), which the range acts on.
        EXPECT_EQ(VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), 0, a_), r.result);
        EXPECT_EQ(CtxGetFileLoadError(a_), r.status);
        EXPECT_EQ(ItemGetStoredValueById(a_, ITEM_dmCopies, NULL), 2);
        if (!r.loadWentOn) {
            EXPECT_EQ(memcmp(before.data(), a_->values, VDM_SIZE), 0);
            // Reading never creates the file.
            EXPECT_EQ(GetFileAttributesW((LPCWSTR)file_.c_str()), INVALID_FILE_ATTRIBUTES);
            continue;
        }
        EXPECT_EQ((BYTE)ItemGetStoredValueById(a_, ITEM_vdmPresetNo, NULL), 255);
    }
}

// The merges a load asks of the session, as the recording table below sees them.
struct MergeCall {
    DriverContext* ctx;
    const DEVMODEW* devmode;
    UINT32 flags;
};
std::vector<MergeCall> g_mergeCalls;
BOOL RecordMerge(DriverContext* ctx, const DEVMODEW* devmode, UINT32 flags)
{
    g_mergeCalls.push_back({ctx, devmode, flags});
    return TRUE;
}
const VsuSessionHooks kRecordingHooks = {.merge = RecordMerge};

// "With the driver section name: DmMerge (ctx, no devmode, flags 0x10000008) and
// CtxNotifySettingsReloaded (event 11)": a plain load ends with the merge, which the storage
// reaches through the table the session installed when it created the context.
TEST_F(SettingFileIoTest, APlainLoadEndsWithTheSessionsMerge)
{
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), 0, a_));
    const VsuSessionHooks* session = VsuSetSessionHooks(&kRecordingHooks);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->merge, &DmMerge);
    struct Row {
        const char* name;
        bool file;
        UINT32 flags;
        size_t merges;
    };
    const Row rows[] = {
        {"plain load", true, 0, 1},
        {"silent plain load", true, VSU_SILENT, 1},
        {"quality load: no plain-load steps", true, VSU_QUALITY, 0},
        {"no file: nothing done", false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (!r.file) DeleteFileW((LPCWSTR)file_.c_str());
        g_mergeCalls.clear();
        VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), r.flags, a_);
        ASSERT_EQ(g_mergeCalls.size(), r.merges);
        for (const MergeCall& c : g_mergeCalls) {
            EXPECT_EQ(c.ctx, a_);
            EXPECT_EQ(c.devmode, nullptr);
            EXPECT_EQ(c.flags, 0x10000008u);
        }
    }
    EXPECT_EQ(VsuSetSessionHooks(session), &kRecordingHooks);
    g_mergeCalls.clear();
}

TEST(SettingsVersionTest, CompareTable)
{
    struct Row {
        UINT32 stored, current;
        INT32 answer;
    };
    const Row rows[] = {
        {322, 322, INST_DEVMODE_AS_IS},   {318, 322, INST_DEVMODE_UPGRADE},      {250, 322, INST_DEVMODE_FOREIGN},
        {412, 322, INST_DEVMODE_AS_IS},   {150, 250, INST_DEVMODE_FOREIGN},      {399, 322, INST_DEVMODE_AS_IS},
        {300, 322, INST_DEVMODE_UPGRADE}, {250, 299, INST_DEVMODE_FOREIGN},      {299, 300, INST_DEVMODE_FOREIGN},
        {0, 322, INST_DEVMODE_FOREIGN},   {0xFFFFFFFF, 322, INST_DEVMODE_AS_IS},
    };
    for (const Row& r : rows) EXPECT_EQ(InstCompareVersions(r.stored, r.current), r.answer) << r.stored << " " << r.current;
    EXPECT_EQ(InstCompareDevmodeVersion(NULL), -1);
}

}  // namespace

namespace {
// Custom media types (options 1025-1040) are swapped for option 1 around a save and put back;
// other media types stay as they are.
// A plain or preset save completes a copy of the settings before writing (the user's custom
// sizes among them, loaded through the history) and puts the settings back afterwards: with the
// paper one of the user's custom sizes the settings come back whole, their font lists too.
TEST_F(SettingFileIoTest, ASaveOnACustomSizePutsTheSettingsBackWithTheirFontLists)
{
    const LONG_PTR fonts = ItemGetStoredValueById(a_, ITEM_vdmDeviceFontNum, NULL);
    ASSERT_GT(fonts, 0) << "the shipped model lists device fonts";
    struct Case {
        LONG_PTR paper;
        UINT32 flags;
    } cases[] = {{384, 0}, {390, VSU_SILENT}, {393, VSU_PRESET}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        Set(a_, ITEM_dmPaperSize, c.paper);
        ASSERT_EQ(ItemGetInputCustomPaperIndex(a_), c.paper - 384);
        // The list of custom sizes is not loaded yet: the completion loads it.
        CtxClearChangeFlags(a_, CHANGE_FLAG_FREE_SIZE_LOADED);
        const BYTE* list = (const BYTE*)VbGetPtr(ItemListSlot(a_->values, ITEM_vdmDeviceFont));
        ASSERT_NE(list, nullptr);
        std::vector<BYTE> rows(list, list + fonts * PRINTER_FONT_ROW_BYTES);
        EXPECT_EQ(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), c.flags, a_), 1);
        EXPECT_EQ(ItemGetStoredValueById(a_, ITEM_dmPaperSize, NULL), c.paper);
        ASSERT_EQ(ItemGetStoredValueById(a_, ITEM_vdmDeviceFontNum, NULL), fonts);
        list = (const BYTE*)VbGetPtr(ItemListSlot(a_->values, ITEM_vdmDeviceFont));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(std::vector<BYTE>(list, list + rows.size()), rows);
    }
}

TEST_F(SettingFileIoTest, CustomMediaTypesAreSwappedAndPutBack)
{
    struct Case {
        UINT16 id;
        LONG_PTR option;
        bool swapped;
    } cases[] = {
        {ITEM_dmMediaType, 1025, true},
        {ITEM_vdmMediaType, 1040, true},
        {ITEM_vdmCoverMediaType, 1024, false},
        {ITEM_vdmBackCoverMediaType, 1041, false},
        {ITEM_vdmMPInputMediaType, 1030, true},
        {ITEM_vdmChapterMediaType, 802, false},
        {ITEM_vdmReverseCoverMediaType, 1033, true},
    };
    for (const Case& c : cases) {
        ItemSetOptionValueById(a_, c.id, c.option, NULL);
        ASSERT_EQ(ItemGetOptionValueById(a_, c.id, NULL), c.option) << c.id;
    }
    VsuMediaSwapRow* rows = VsuSwapCustomMediaTypes(a_);
    ASSERT_NE(rows, nullptr);
    // A swapped item holds what option 1 gives in this model (its value map may move it on).
    for (const Case& c : cases) {
        LONG_PTR v = ItemGetOptionValueById(a_, c.id, NULL);
        if (!c.swapped) EXPECT_EQ(v, c.option) << c.id;
        else EXPECT_TRUE(v < 1025 || v > 1040) << c.id << " holds " << v;
    }
    VsuRestoreCustomMediaTypes(a_, rows);
    for (const Case& c : cases) EXPECT_EQ(ItemGetOptionValueById(a_, c.id, NULL), c.option) << c.id;
    VsuRestoreCustomMediaTypes(a_, NULL);
}
}  // namespace

namespace {
// The model's default setting file gets the header and the printer-property items in its
// language section; without a "DefaultVsu" nothing is written.
TEST_F(SettingFileIoTest, DefaultFileGetsHeaderAndPrinterItems)
{
    std::u16string model = LocGetModelIniPath(a_);
    std::u16string language = UsetGetLanguageSection(a_);
    std::u16string target = driverDir_ + u"\\Default.vsu";
    EXPECT_EQ(VsuWriteDefaultVsuPrinterItems(a_), 1);
    EXPECT_FALSE(PathFileExists(target.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), u"DefaultVsu", target.c_str(), model.c_str()));
    WritePrivateProfileStringW(NULL, NULL, NULL, model.c_str());
    EXPECT_EQ(VsuWriteDefaultVsuPrinterItems(a_), 1);
    file_ = target;
    std::set<std::string> keys = Keys(U8(language.c_str()));
    for (const char* k : {"VsuVersion", "VsuMachine", "VsuLanguage", "VsuOSKind"}) EXPECT_TRUE(keys.count(k)) << k;
    size_t printerItems = 0;
    for (const std::string& k : keys) printerItems += k.rfind("Vsu", 0) != 0;
    EXPECT_GT(printerItems, 10u);

    // The other keys of the section stay as they are, among them a damaged line whose name
    // differs from a printer item's key by a control character ("a key is found by its own
    // characters, case aside"): the item's own key is written beside it.
    std::string key;
    std::u16string written;
    WCHAR value[300];
    for (const std::string& k : keys)
        if (key.empty() && k.rfind("Vsu", 0) != 0 &&
            GetPrivateProfileStringW(language.c_str(), U16(k.c_str()).c_str(), u"", value, 300, target.c_str()) > 0) {
            key = k;
            written = value;
        }
    ASSERT_FALSE(key.empty());
    std::u16string damaged = u"\b" + U16(key.c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), U16(key.c_str()).c_str(), NULL, target.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), damaged.c_str(), u"damaged", target.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), u"NumDeficonfiles", u"3", target.c_str()));
    WritePrivateProfileStringW(NULL, NULL, NULL, target.c_str());
    EXPECT_EQ(VsuWriteDefaultVsuPrinterItems(a_), 1);
    GetPrivateProfileStringW(language.c_str(), U16(key.c_str()).c_str(), u"<missing>", value, 300, target.c_str());
    EXPECT_EQ(std::u16string(value), written) << key;
    GetPrivateProfileStringW(language.c_str(), damaged.c_str(), u"<missing>", value, 300, target.c_str());
    EXPECT_EQ(std::u16string(value), u"damaged");
    GetPrivateProfileStringW(language.c_str(), u"NumDeficonfiles", u"<missing>", value, 300, target.c_str());
    EXPECT_EQ(std::u16string(value), u"3");
}
}  // namespace

// "A setting file never sets the header fields": a file naming other devmode sizes and versions
// (here a public size of 20 and 60,000 private bytes) loads, silently or not, without touching
// the devmode's name, versions and sizes.
TEST_F(SettingFileIoTest, AFileNeverSetsTheDevmodesHeader)
{
    ASSERT_TRUE(VsuSaveFile(printer_, (LPCWSTR)file_.c_str(), VSU_SILENT, a_));
    WCHAR section[300];
    // A plain save writes the driver's section.
    lstrcpynW(section, LocGetDriverName(a_), 300);
    IniSanitizeSectionName(section);
    struct Key {
        UINT16 id;
        const char16_t* value;
    } keys[] = {{ITEM_dmDeviceName, u"Somebody Else"}, {ITEM_dmSpecVersion, u"1"},
                {ITEM_dmDriverVersion, u"7"},          {ITEM_dmSize, u"20"},
                {ITEM_dmDriverExtra, u"60000"},        {ITEM_dmCopies, u"7"}};
    for (const Key& k : keys)
        ASSERT_TRUE(WritePrivateProfileStringW(section, ItemGetKeyName(a_, k.id), k.value, (LPCWSTR)file_.c_str()));
    // Written by hand, as a file of an older version: without a seal, so that it is read whole.
    for (const char16_t* seal : {u"VsuSeal", u"VsuSealEnd"})
        WritePrivateProfileStringW(section, seal, NULL, (LPCWSTR)file_.c_str());
    WritePrivateProfileStringW(NULL, NULL, NULL, (LPCWSTR)file_.c_str());
    for (UINT32 flags : {(UINT32)VSU_SILENT, 0u}) {
        SCOPED_TRACE(flags);
        if (b_) CtxDestroy(b_, CTX_RELEASE_DESTROY);
        b_ = Open(0);
        ASSERT_NE(b_, nullptr);
        DEVMODEW before = *CtxGetDevmode(b_);
        VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), flags, b_);
        // The file was taken: its other settings were read.
        EXPECT_EQ(CtxGetFileLoadError(b_), VSU_STATUS_OK);
        const DEVMODEW* after = CtxGetDevmode(b_);
        EXPECT_EQ(after->dmCopies, 7);
        EXPECT_EQ(after->dmSize, before.dmSize);
        EXPECT_EQ(after->dmDriverExtra, before.dmDriverExtra);
        EXPECT_EQ(after->dmSpecVersion, before.dmSpecVersion);
        EXPECT_EQ(after->dmDriverVersion, before.dmDriverVersion);
        EXPECT_EQ(std::u16string(after->dmDeviceName), std::u16string(before.dmDeviceName));
        EXPECT_EQ(after->dmSize, 220);
        EXPECT_EQ(after->dmDriverExtra, 1016);
    }
}

namespace {
// The lines of one section of a file as written (without their line ends).
std::vector<std::string> SectionLines(const std::string& text, const std::string& section)
{
    std::vector<std::string> lines;
    size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) return lines;
    for (size_t line = text.find('\n', at); line != std::string::npos && line + 1 < text.size();) {
        line++;
        if (text[line] == '[') break;
        size_t end = text.find('\n', line);
        std::string l = text.substr(line, end == std::string::npos ? std::string::npos : end - line);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) lines.push_back(l);
        line = end;
    }
    return lines;
}
}  // namespace

// The printer-property items go into a section key by key, "one profile write and flush per key":
// a key the section holds already takes its new value where it stands, a key it lacks comes after
// the section's last line, and every other line keeps its place.
TEST_F(SettingFileIoTest, PrinterItemsTakeTheirPlacesInTheSection)
{
    std::u16string language = UsetGetLanguageSection(a_);
    std::string section = U8(language.c_str());
    WriteHostFile(Host((LPCWSTR)file_.c_str()), "[" + section + "]\r\nFirst=1\r\nvdmPrinterMemory=9\r\nLast=2\r\n");
    Set(a_, ITEM_vdmPrinterMemory, 384);
    ASSERT_EQ(VsuTransferPrinterItems((LPCWSTR)file_.c_str(), VSU_WRITE | VSU_DEFAULT_FILE, a_, language.c_str(), 10001,
                                      10434),
              1);
    std::vector<std::string> lines = SectionLines(ReadHostFile(Host((LPCWSTR)file_.c_str())), section);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "First=1");
    EXPECT_EQ(lines[1], "vdmPrinterMemory=384");
    EXPECT_EQ(lines[2], "Last=2");
    size_t memory = 0;
    for (const std::string& l : lines) memory += l.rfind("vdmPrinterMemory=", 0) == 0;
    EXPECT_EQ(memory, 1u);
}

// A bundle's language section is the whole setting file of the current settings (saved, and
// sealed, into the language section) followed by its lists and the printer-property items "under
// their key names"; loading the bundle on another printer (the settings of its language section,
// then its printer-property items) takes the document settings it was made from.
TEST_F(SettingFileIoTest, ABundlesDocumentSettingsLoadAfterItsPrinterItemsWereAdded)
{
    std::u16string language = UsetGetLanguageSection(a_);
    LPCWSTR file = (LPCWSTR)file_.c_str();
    Set(a_, ITEM_dmCopies, 7);
    Set(a_, ITEM_dmOrientation, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(VsuSaveFile(printer_, file, VSU_SAVE_LANGUAGE, a_));
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), u"NumDeficonfiles", u"0", file));
    VsuTransferPrinterItems(file, VSU_WRITE | VSU_DEFAULT_FILE, a_, language.c_str(), 10001, 10434);
    VsuTransferPrinterItems(file, VSU_WRITE | VSU_DEFAULT_FILE, a_, language.c_str(), 1453, 1543);
    ASSERT_TRUE(WritePrivateProfileStringW(language.c_str(), u"FreeSizeCount", u"10", file));
    WritePrivateProfileStringW(NULL, NULL, NULL, file);
    // The section stays whole: its seal still holds.
    WCHAR* text = VsuReadFileText(file, 0);
    ASSERT_NE(text, nullptr);
    WCHAR broken[64];
    EXPECT_EQ(VsuCheckFileSeals(text, broken, 64), VSU_SEAL_INTACT) << U8(broken);
    VsuFreeFileText(text);

    DriverContext* other = Second();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(CtxGetDevmode(other)->dmCopies, 7);
    EXPECT_EQ(BundleLoadSettings(file, language.c_str(), other), 1);
    EXPECT_EQ(CtxGetFileLoadError(other), VSU_STATUS_OK);
    EXPECT_EQ(CtxGetDevmode(other)->dmCopies, 7);
    EXPECT_EQ(CtxGetDevmode(other)->dmOrientation, DMORIENT_LANDSCAPE);
}
