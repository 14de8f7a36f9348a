// Font tables in printer data: a queue seeded once from the description, the substitution table
// shrinking without stale rows, a failed row write keeping the old table, each table's count
// written before its rows, counts read as far as they go, strict list sizes and ended names on
// load, a reload freeing the lists held while the history keeps its own, the
// unchanged-list skip for each list, the default table, and custom media records.
#include <functional>
#include <set>
#include "storage_fixture.h"
#include "description/desc_image.h"
#include "description/desc_parse.h"
#include "settings/base/build_variant.h"
#include "settings/items/item_blocks.h"
#include "storage/prn_fonts.h"

namespace {
class FontTablesTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        memset(&image_, 0, sizeof image_);
        UseImage(&image_);
    }
    void TearDown() override
    {
        PrnDataFreeListItems(ctx_);
        StorageTest::TearDown();
    }
    // The description's two device fonts and a substitution table of three pairs.
    void DescriptionFonts()
    {
        fonts_[0] = {101, 0, (char*)"Courier"};
        fonts_[1] = {102, 0, (char*)"Letter Gothic"};
        fontRefs_[0] = &fonts_[0];
        fontRefs_[1] = &fonts_[1];
        image_.deviceFonts = fontRefs_;
        image_.deviceFontCount = 2;
        static const char* tt[] = {"Arial", "Times New Roman", "Courier New"};
        static const char* dev[] = {"Helvetica", "Times", "Courier"};
        table_ = FontTableOptionRecord{NULL, 1, NULL, 3, 0, (char**)tt, (char**)dev};
        node_ = FeatureNode{};
        node_.type = DESC_TYPE_FONTTBL;
        node_.valueRecord = &table_;
        image_.firstNode = &node_;
    }
    // A table of n rows "Face<i>" -> "Dev<i>" handed to the context.
    void Table(int n)
    {
        BYTE* rows = (BYTE*)UtilAllocZero(n * 128);
        for (int i = 0; i < n; i++) {
            std::u16string face = u"Face" + U16(std::to_string(i + 1).c_str()),
                           dev = u"Dev" + U16(std::to_string(i + 1).c_str());
            memcpy(rows + i * 128, face.c_str(), face.size() * 2);
            memcpy(rows + i * 128 + 64, dev.c_str(), dev.size() * 2);
        }
        ASSERT_TRUE(DmReplaceFontTable(ctx_, n, rows));
    }
    std::u16string Row(int i, int half)
    {
        const BYTE* rows = (const BYTE*)ItemGetStoredValueById(ctx_, 10005, NULL);
        return rows ? std::u16string((const char16_t*)(rows + i * 128 + half * 64)) : u"<none>";
    }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    alignas(8) DescImageHeader image_;
    DeviceFontEntry fonts_[2];
    DeviceFontEntry* fontRefs_[2];
    FontTableOptionRecord table_;
    FeatureNode node_;
};

TEST_F(FontTablesTest, SeededOnceFromTheDescription)
{
    // Without a description list and without a count: nothing, and 1.
    EXPECT_EQ(PrnDataLoadDeviceFonts(local_, ctx_), 1);
    EXPECT_EQ(Data(u"DeviceFontNum"), "<missing>");
    EXPECT_EQ(PrnDataLoadFontSubstTable(local_, ctx_), 1);
    EXPECT_EQ(Get(10004), 0);

    DescriptionFonts();
    EXPECT_EQ(PrnDataLoadFontTables(local_, ctx_), 1) << "no cartridge fonts to seed: still 1";
    EXPECT_EQ(Data(u"DeviceFontNum"), std::string("\x02\0", 2));
    ASSERT_EQ(Data(u"DeviceFont").size(), 136u);
    EXPECT_EQ(Get(10006), 2);
    const BYTE* list = (const BYTE*)Get(10007);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(VbGetU32(list + 68), 102u);
    EXPECT_EQ(std::u16string((const char16_t*)(list + 72)), u"Letter Gothic");
    EXPECT_EQ(Get(10004), 3);
    EXPECT_EQ(Row(1, 0), u"Times New Roman");
    EXPECT_EQ(Row(2, 1), u"Courier");
    EXPECT_EQ(Data(u"FontTableNum"), std::string("\x03\0", 2));
    EXPECT_EQ(Data(u"LastFontTableNum"), std::string("\x03\0", 2));

    // The queue's own list wins over the description from then on.
    std::string one(68, '\0');
    one[0] = 7;
    for (int i = 0; i < 40; i++) one[4 + 2 * (i % 32)] = 'Z';  // a name without its end
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"DeviceFont", REG_BINARY, (LPBYTE)one.data(), 68), (DWORD)ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"DeviceFontNum", REG_BINARY, (LPBYTE) "\x01\0", 2), (DWORD)ERROR_SUCCESS);
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadDeviceFonts(local_, ctx_), 1);
    EXPECT_EQ(Get(10006), 1);
    EXPECT_EQ(std::u16string((const char16_t*)((const BYTE*)Get(10007) + 4)), std::u16string(31, u'Z'));

    // A list value of another size than the count says loads nothing.
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"DeviceFontNum", REG_BINARY, (LPBYTE) "\x02\0", 2), (DWORD)ERROR_SUCCESS);
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadDeviceFonts(local_, ctx_), 0);
    EXPECT_EQ(Get(10006), 0);
    EXPECT_EQ(Get(10007), 0);
}

TEST_F(FontTablesTest, SubstitutionTableShrinksAndSurvivesAFailedWrite)
{
    Table(5);
    EXPECT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, 0), 1);
    EXPECT_EQ(Data(u"DevFontTable5"), std::string("D\0e\0v\0"
                                                  "5\0",
                                                  8) +
                                          std::string(56, '\0'));
    Table(3);
    EXPECT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, 0), 1);
    // The property sheet deletes the earlier rows first; the other builds write over them and
    // the count alone ends the table.
    for (const char16_t* gone : {u"TTFontTable4", u"DevFontTable4", u"TTFontTable5", u"DevFontTable5"}) {
        if (BuildDeletesOldFontTableRows()) EXPECT_EQ(Data(gone), "<missing>") << U8(gone);
        else EXPECT_NE(Data(gone), "<missing>") << U8(gone);
    }
    EXPECT_EQ(Data(u"LastFontTableNum"), std::string("\x03\0", 2));
    EXPECT_EQ(Data(u"FontTableNum"), std::string("\x03\0", 2));
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadFontSubstTable(local_, ctx_), 1);
    EXPECT_EQ(Get(10004), 3);
    EXPECT_EQ(Row(2, 1), u"Dev3");

    // A handle that may not write: the save fails and the queue keeps the table of three.
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    HANDLE readOnly = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Local", &readOnly, &use));
    Table(4);
    EXPECT_EQ(PrnDataSaveFontSubstTable(readOnly, ctx_, 0), 0);
    ClosePrinter(readOnly);
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadFontSubstTable(local_, ctx_), 1);
    EXPECT_EQ(Get(10004), 3);

    // A missing row half fails the whole load; the items stay empty.
    DeletePrinterDataW(local_, (LPWSTR)u"DevFontTable2");
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadFontSubstTable(local_, ctx_), 0);
    EXPECT_EQ(Get(10004), 0);
    EXPECT_EQ(Get(10005), 0);
}

// A reload replaces the lists the settings hold and frees them; the history keeps copies of its
// own through loads, restores and drops, so no two blocks ever hold the same list.
TEST_F(FontTablesTest, AReloadFreesTheHeldListsAndTheHistoryKeepsItsOwn)
{
    static const UINT16 kLists[] = {ITEM_vdmFontTable, ITEM_vdmDeviceFont, ITEM_vdmOptionFont};
    auto AddressesAreOwnedOnce = [&] {
        std::vector<SettingsValueBlock*> blocks = {ctx_->values, ctx_->work->savedBlock};
        for (SettingsValueBlock* h : ctx_->work->historyBlocks) blocks.push_back(h);
        std::set<const void*> seen;
        for (SettingsValueBlock* b : blocks)
            for (UINT16 id : kLists) {
                const void* p = b ? VbGetPtr(ItemListSlot(b, id)) : NULL;
                if (p && !seen.insert(p).second) return false;
            }
        return true;
    };
    DescriptionFonts();
    ASSERT_EQ(PrnDataLoadFontTables(local_, ctx_), 1);
    ASSERT_TRUE(CtxPushDevmodeHistory(ctx_));
    const void* device = (const void*)Get(ITEM_vdmDeviceFont);
    const void* table = (const void*)Get(ITEM_vdmFontTable);
    ASSERT_NE(device, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(PrnDataLoadFontTables(local_, ctx_), 1);
    // The lists held before are gone (or their memory now holds the new lists).
    EXPECT_TRUE(GlobalSize((HGLOBAL)device) == 0 || (const void*)Get(ITEM_vdmDeviceFont) == device);
    EXPECT_TRUE(GlobalSize((HGLOBAL)table) == 0 || (const void*)Get(ITEM_vdmFontTable) == table);
    EXPECT_TRUE(AddressesAreOwnedOnce());
    // Restoring hands the settings the snapshot's copies; a second round on them stays sound.
    ASSERT_TRUE(CtxPopDevmodeHistory(ctx_, TRUE));
    EXPECT_TRUE(AddressesAreOwnedOnce());
    ASSERT_EQ(Get(ITEM_vdmDeviceFontNum), 2);
    EXPECT_EQ(std::u16string((const char16_t*)((const BYTE*)Get(ITEM_vdmDeviceFont) + 72)), u"Letter Gothic");
    EXPECT_EQ(Row(2, 0), u"Courier New");
    ASSERT_TRUE(CtxPushDevmodeHistory(ctx_));
    ASSERT_TRUE(CtxPushDevmodeHistory(ctx_));
    ASSERT_EQ(PrnDataLoadFontTables(local_, ctx_), 1);
    ASSERT_TRUE(CtxSaveDevmodeCopy(ctx_));
    ASSERT_TRUE(CtxPopDevmodeHistory(ctx_, FALSE));
    ASSERT_TRUE(CtxPopDevmodeHistory(ctx_, TRUE));
    EXPECT_TRUE(AddressesAreOwnedOnce());
    ASSERT_TRUE(CtxPushDevmodeHistory(ctx_));
    EXPECT_EQ(PrnDataLoadDefaultFontTables(local_, ctx_), 1);
    ASSERT_TRUE(CtxPopDevmodeHistory(ctx_, TRUE));
    EXPECT_TRUE(AddressesAreOwnedOnce());
    EXPECT_EQ(Row(0, 1), u"Helvetica");
    CtxFreeSavedFontLists(ctx_);
}

TEST_F(FontTablesTest, UnchangedListsAndTheDefaultTable)
{
    // Flag 2 in a mode-0 context whose applied copy holds the same table writes nothing.
    Table(2);
    ASSERT_TRUE(CtxSaveDevmodeCopy(ctx_));
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, PRNDATA_FONTS_IF_CHANGED), 1);
    EXPECT_EQ(Calls("SetPrinterDataW"), 0u);
    EXPECT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, 0), 1);
    EXPECT_GT(Calls("SetPrinterDataW"), 0u);

    // The default table: written from the description once, never touching the current rows.
    DescriptionFonts();
    EXPECT_EQ(PrnDataEnsureDefaultFontTable(local_, ctx_), 1);
    EXPECT_EQ(Data(u"DefFontTableNum"), std::string("\x03\0", 2));
    EXPECT_EQ(Data(u"TTFontDefTable3").substr(0, 6), std::string("C\0o\0u\0", 6));
    EXPECT_EQ(Data(u"TTFontTable2").substr(0, 6), std::string("F\0a\0c\0", 6));
    EXPECT_EQ(PrnDataLoadDefaultFontTables(local_, ctx_), 1);
    EXPECT_EQ(Get(10004), 3);
    EXPECT_EQ(Row(0, 0), u"Arial");
    EXPECT_EQ(Data(u"FontTableNum"), std::string("\x02\0", 2));
}

// The default table's count goes before its rows and again after them; a row read names its own
// failure.
TEST_F(FontTablesTest, TheDefaultTableCountFramesItsRowsAndAFailedReadIsNamed)
{
    Table(3);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, PRNDATA_FONTS_DEFAULT_TABLE), 1);
    EXPECT_EQ(Calls("SetPrinterDataW"), 8u) << "the count, six halves, the count again";
    EXPECT_EQ(Calls("DeletePrinterDataW"), 0u);
    EXPECT_EQ(Data(u"DefFontTableNum"), std::string("\x03\0", 2));
    // Without memory for the halves no row is written, but the count before them is.
    Table(2);
    PlatResetSpoolerCallCounts();
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    INT32 starved = PrnDataSaveFontSubstTable(local_, ctx_, PRNDATA_FONTS_DEFAULT_TABLE);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(starved, 0);
    EXPECT_EQ(Calls("SetPrinterDataW"), 1u);
    EXPECT_EQ(Data(u"DefFontTableNum"), std::string("\x02\0", 2));

    // Reading rows: each case spoils the default rows 1-3 (written again first) and expects the
    // error of the last row that failed.
    struct Case {
        const char* what;
        std::vector<std::pair<const char16_t*, DWORD>> spoil;  // value, size written (0: deleted)
        DWORD expected;
    } cases[] = {
        {"all rows readable", {}, ERROR_SUCCESS},
        {"a missing half", {{u"DevFontDefTable2", 0}}, ERROR_FILE_NOT_FOUND},
        {"a longer half", {{u"TTFontDefTable3", 80}}, ERROR_MORE_DATA},
        {"a shorter half", {{u"TTFontDefTable1", 10}}, ERROR_INVALID_DATA},
        {"a missing row before a longer one", {{u"TTFontDefTable1", 0}, {u"DevFontDefTable3", 70}}, ERROR_MORE_DATA},
        {"a longer row before a missing one", {{u"TTFontDefTable1", 70}, {u"DevFontDefTable3", 0}}, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        Table(3);
        ASSERT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, PRNDATA_FONTS_DEFAULT_TABLE), 1) << c.what;
        std::vector<BYTE> junk(128, 'x');
        for (const auto& sp : c.spoil) {
            if (sp.second)
                ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)sp.first, REG_BINARY, junk.data(), sp.second),
                          (DWORD)ERROR_SUCCESS);
            else DeletePrinterDataW(local_, (LPWSTR)sp.first);
        }
        std::vector<BYTE> rows(3 * 128, 0xEE);
        EXPECT_EQ(PrnDataReadFontTableRows(local_, rows.data(), 3, PRNDATA_FONTS_DEFAULT_TABLE), c.expected) << c.what;
        // Row 2 is read whole unless it was spoiled; a spoiled row is emptied.
        BOOL row2Spoiled = FALSE;
        for (const auto& sp : c.spoil) row2Spoiled |= std::u16string(sp.first).back() == u'2';
        EXPECT_EQ(std::u16string((const char16_t*)(rows.data() + 128 + 64)), row2Spoiled ? u"" : u"Dev2") << c.what;
    }
    EXPECT_EQ(PrnDataReadFontTableRows(local_, NULL, 3, PRNDATA_FONTS_DEFAULT_TABLE), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
}

// The current table is saved as "write FontTableNum, then the row values", and the row writer
// ends with "LastFontTableNum"; when the row halves cannot be allocated the writer writes
// nothing, so the count before the rows is the only value written and the save answers 0.
TEST_F(FontTablesTest, TheCurrentTableCountGoesBeforeItsRows)
{
    const std::string three("\x03\0", 2), two("\x02\0", 2);
    Table(3);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, 0), 1);
    EXPECT_EQ(Calls("SetPrinterDataW"), 8u) << "the count, six halves, the record of the rows";
    EXPECT_EQ(Data(u"FontTableNum"), three);
    EXPECT_EQ(Data(u"LastFontTableNum"), three);

    Table(2);
    PlatResetSpoolerCallCounts();
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    INT32 starved = PrnDataSaveFontSubstTable(local_, ctx_, 0);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(starved, 0);
    EXPECT_EQ(Calls("SetPrinterDataW"), 1u) << "the count alone";
    EXPECT_EQ(Data(u"FontTableNum"), two) << "written before the rows were wanted";
    EXPECT_EQ(Data(u"LastFontTableNum"), three) << "the writer wrote no row and no record";
    // The property sheet deletes the rows written last time before it makes the halves; the
    // other builds leave them to be written over.
    const bool deletes = BuildDeletesOldFontTableRows() != FALSE;
    EXPECT_EQ(Calls("DeletePrinterDataW"), deletes ? 6u : 0u);
    EXPECT_EQ(Data(u"TTFontTable1") == "<missing>", deletes);
    // The next load meets the count of two: over deleted rows it fails whole and keeps an empty
    // table; over the rows of three it reads the first two of them.
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadFontSubstTable(local_, ctx_), deletes ? 0 : 1);
    EXPECT_EQ(Get(10004), deletes ? 0 : 2);
    if (!deletes) { EXPECT_EQ(Row(1, 1), u"Dev2"); }
}

// A count value is read into a zeroed 2-byte number: a shorter value counts as far as it goes
// and is the queue's own list (nothing seeded over it, an empty one an empty list); a value that
// cannot be read as 2 bytes, missing or longer, means the queue has no list yet, and the
// description's list is written and loaded.
TEST_F(FontTablesTest, ACountIsReadIntoTwoZeroedBytes)
{
    DescriptionFonts();
    std::string own(68, '\0');
    own[0] = 7;
    own[4] = 'O';
    own[6] = 'w';
    own[8] = 'n';
    const std::string seeded("\x02\0", 2);
    struct Case {
        const char* what;
        const char* count;  // NULL: no count value
        DWORD bytes;
        INT32 result;
        LONG_PTR loaded;
        UINT32 firstId;
        std::string countAfter;
    } cases[] = {
        {"two bytes", "\x01\0", 2, 1, 1, 7, std::string("\x01\0", 2)},
        {"one byte", "\x01", 1, 1, 1, 7, std::string("\x01", 1)},
        {"no bytes: an empty list", "", 0, 0, 0, 0, std::string()},
        {"four bytes: seeded", "\x01\0\0\0", 4, 1, 2, 101, seeded},
        {"missing: seeded", NULL, 0, 1, 2, 101, seeded},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"DeviceFont", REG_BINARY, (LPBYTE)own.data(), 68), (DWORD)ERROR_SUCCESS);
        if (c.count)
            ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"DeviceFontNum", REG_BINARY, (LPBYTE)c.count, c.bytes),
                      (DWORD)ERROR_SUCCESS);
        else DeletePrinterDataW(local_, (LPWSTR)u"DeviceFontNum");
        PrnDataFreeListItems(ctx_);
        EXPECT_EQ(PrnDataLoadDeviceFonts(local_, ctx_), c.result) << c.what;
        EXPECT_EQ(Get(10006), c.loaded) << c.what;
        const BYTE* list = (const BYTE*)Get(10007);
        EXPECT_EQ(list ? VbGetU32(list) : 0u, c.firstId) << c.what;
        EXPECT_EQ(Data(u"DeviceFontNum"), c.countAfter) << c.what;
        EXPECT_EQ(Data(u"DeviceFont").size(), c.loaded == 2 ? 136u : 68u) << c.what;
    }
    // The substitution table's count the same way: one byte of 2 over rows of its own.
    Table(2);
    ASSERT_EQ(PrnDataSaveFontSubstTable(local_, ctx_, 0), 1);
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"FontTableNum", REG_BINARY, (LPBYTE) "\x02", 1), (DWORD)ERROR_SUCCESS);
    PrnDataFreeListItems(ctx_);
    EXPECT_EQ(PrnDataLoadFontSubstTable(local_, ctx_), 1);
    EXPECT_EQ(Get(10004), 2);
    EXPECT_EQ(Row(1, 0), u"Face2");
    EXPECT_EQ(Data(u"FontTableNum"), std::string("\x02", 1)) << "not seeded over";
}

// Saving "only what changed" (flag 2) skips a list when the context's mode is 0 and the applied
// copy holds the same count and the same records; a changed list, or every list in another
// mode, is written, its count with its records.
TEST_F(FontTablesTest, OnlyTheListsThatChangedAreWritten)
{
    auto FontList = [&](UINT16 countItem, UINT16 listItem, std::vector<std::pair<UINT32, std::u16string>> fonts) {
        BYTE* block = (BYTE*)UtilAllocZero(fonts.size() * 68);
        for (size_t i = 0; i < fonts.size(); i++) {
            VbPutU32(block + i * 68, fonts[i].first);
            memcpy(block + i * 68 + 4, fonts[i].second.c_str(), fonts[i].second.size() * 2);
        }
        BYTE* old = (BYTE*)Get(listItem);
        ItemSetStoredValueById(ctx_, listItem, (LONG_PTR)block, NULL);
        ItemSetStoredValueById(ctx_, countItem, (LONG_PTR)fonts.size(), NULL);
        UtilFreeGlobal(old);
    };
    const std::vector<const char16_t*> names = {u"DeviceFontNum", u"DeviceFont",       u"OptionFontNum", u"OptionFont",
                                                u"FontTableNum",  u"LastFontTableNum", u"TTFontTable1",  u"DevFontTable1",
                                                u"TTFontTable2",  u"DevFontTable2"};
    const std::set<std::u16string> device = {u"DeviceFontNum", u"DeviceFont"}, option = {u"OptionFontNum", u"OptionFont"},
                                   table = {u"FontTableNum",  u"LastFontTableNum", u"TTFontTable1",
                                            u"DevFontTable1", u"TTFontTable2",     u"DevFontTable2"};
    std::set<std::u16string> all(names.begin(), names.end());
    struct Case {
        const char* what;
        INT32 mode;
        std::function<void()> change;
        std::set<std::u16string> written;
    } cases[] = {
        {"nothing changed", 0, [] {}, {}},
        {"a device font renamed", 0,
         [&] {
             FontList(ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, {{101, u"Courier"}, {102, u"Gothic 2"}});
         },
         device},
        {"an option font added", 0,
         [&] {
             FontList(ITEM_vdmOptionFontNum, ITEM_vdmOptionFont, {{201, u"Bar Code"}, {202, u"OCR-B"}});
         },
         option},
        {"a substitution row changed", 0,
         [&] {
             Table(2);
             BYTE* rows = (BYTE*)Get(10005);
             rows[128 + 64] = 'X';
         },
         table},
        {"nothing changed in mode 1", 1, [] {}, all},
    };
    const INT32 mode = ctx_->work->mode;
    for (const Case& c : cases) {
        FontList(ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, {{101, u"Courier"}, {102, u"Gothic"}});
        FontList(ITEM_vdmOptionFontNum, ITEM_vdmOptionFont, {{201, u"Bar Code"}});
        Table(2);
        ASSERT_TRUE(CtxSaveDevmodeCopy(ctx_));
        c.change();
        for (const char16_t* n : names) DeletePrinterDataW(local_, (LPWSTR)n);
        ctx_->work->mode = c.mode;
        EXPECT_EQ(PrnDataSaveFontsIfChanged(local_, ctx_), 1) << c.what;
        ctx_->work->mode = mode;
        std::set<std::u16string> written;
        for (const char16_t* n : names)
            if (Data(n) != "<missing>") written.insert(n);
        EXPECT_EQ(written, c.written) << c.what;
    }
    // What the last case wrote is what the settings hold, every record whole.
    EXPECT_EQ(Data(u"DeviceFontNum"), std::string("\x02\0", 2));
    EXPECT_EQ(Data(u"DeviceFont").substr(68 + 4, 12), std::string("G\0o\0t\0h\0i\0c\0", 12));
    EXPECT_EQ(Data(u"DevFontTable2").substr(0, 8), std::string("D\0e\0v\0"
                                                               "2\0",
                                                               8));
}

TEST_F(FontTablesTest, CustomMediaRecords)
{
    ItemSetStoredValueById(ctx_, 1494, 3, NULL);
    EXPECT_EQ(PrnDataResetCustomMedia(ctx_), 1);
    EXPECT_EQ(Get(1495), 3);
    EXPECT_EQ(Get(1496), 1);
    ItemSetStoredValueById(ctx_, 1495, 2, NULL);
    ItemSetStoredValueById(ctx_, 1497, 250, NULL);
    ItemSetStoredValueById(ctx_, 1529, 128, NULL);
    ItemDescriptor* name = ItemFindById(ctx_, 1513);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(ItemSetString(ctx_, name, u"Heavy"));
    EXPECT_EQ(PrnDataWriteCustomMedia(local_, ctx_), 1);
    std::string data = Data(u"CustomMediaData");
    ASSERT_EQ(data.size(), 3u * 268);
    EXPECT_EQ(VbGetU32(data.data() + 268), 250u);
    EXPECT_EQ(VbGetU32(data.data() + 272), 128u);
    EXPECT_EQ(data.substr(276, 6), std::string("Heavy\0", 6));
    EXPECT_EQ(Data(u"CustomMediaDataNum"), std::string("\x02\0", 2));

    ItemSetStoredValueById(ctx_, 1497, 0, NULL);
    ItemSetString(ctx_, name, u"");
    EXPECT_EQ(PrnDataReadCustomMedia(local_, ctx_), 1);
    EXPECT_EQ(Get(1495), 2);
    EXPECT_EQ(Get(1497), 250);
    EXPECT_EQ(Get(1529), 128);
    WCHAR text[300];
    ItemGetString(ctx_, name, text);
    EXPECT_EQ(std::u16string(text), u"Heavy");
    // A record block of another size loads nothing.
    ItemSetStoredValueById(ctx_, 1494, 4, NULL);
    EXPECT_EQ(PrnDataReadCustomMedia(local_, ctx_), 0);
    EXPECT_EQ(Get(1497), 1);
}
}  // namespace
