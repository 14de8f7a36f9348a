// The custom paper size slots: the slot-to-paper table, the built-in custom sizes, the
// free-size sections of the user settings file, the once-per-change list load and the copies
// between the slots and the custom-size items.
#include "settings_fixture.h"
#include <string>
#include "settings/paper/paper_items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/name_tables.h"
#include "settings/base/storage_state.h"
#include "session/ctx_open.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_language.h"

namespace {

// Resource strings of the stub: 752/753 the built-in names, 109-118 the free-size names.
INT32 StubStrings(DriverContext*, UINT id, LPWSTR buf, INT32 cap)
{
    std::u16string s;
    if (id == 752) s = u"Custom Page";
    else if (id == 753) s = u"Custom Print";
    else if (id == 754) s = std::u16string(40, u'L');  // longer than a slot name
    else if (id >= 109 && id <= 118) s = u"Free Size " + std::u16string(1, (char16_t)(u'0' + (id - 109)));
    else return 0;
    INT32 n = (INT32)s.size() < cap - 1 ? (INT32)s.size() : cap - 1;
    memcpy(buf, s.data(), (size_t)n * 2);
    buf[n] = 0;
    return n;
}

class FreeSizeTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ResSetStringProvider(StubStrings);
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, TblLanguageIdOfCode(u"gm"), NULL));
        ini_ = LocGetUserIniPath(ctx_);
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ResSetStringProvider(NULL);
        SettingsTest::TearDown();
    }
    void WriteIni(const std::string& text) { WriteRootFile(ini_.c_str(), text); }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    std::string Text(UINT16 id)
    {
        WCHAR buf[64];
        ItemGetString(ctx_, Item(ctx_, id), buf);
        return U8(buf);
    }
    void SetItems(UINT16 first, const char16_t* name, LONG_PTR w, LONG_PTR l, LONG_PTR tray, LONG_PTR orient)
    {
        ASSERT_TRUE(ItemSetString(ctx_, Item(ctx_, first), name));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, first + 1, w, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, first + 2, l, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, first + 3, tray, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, first + 4, orient, NULL));
    }
    const FreeSizeSlot& Slot(int n) { return ctx_->work->storage->freeSizeSlots[n]; }
    DriverContext* ctx_ = nullptr;
    std::u16string ini_;
};

// A list the user's language holds (its count written), two of its entries saved.
const char kTwoSlots[] = "[gm]\r\nFreeSizeCount=10\r\n"
                         "[FreeSize0gm]\r\nVsuVersion=322\r\nwdmFreeSizeName=Receipt\r\nwdmFreeSizeWidth=3402\r\n"
                         "wdmFreeSizeLength=14031\r\nwdmFreeSizeTray=2\r\nwdmFreeSizeOrient=1\r\n"
                         "[FreeSize9gm]\r\nwdmFreeSizeName=Banner\r\nwdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=150000\r\n"
                         "wdmFreeSizeTray=4\r\nwdmFreeSizeOrient=2\r\n"
                         // Another language's entry is not this user's.
                         "[FreeSize1us]\r\nwdmFreeSizeName=Other\r\nwdmFreeSizeWidth=1\r\n";

}  // namespace

TEST_F(FreeSizeTest, PaperIdsAndSlotsMapBothWays)
{
    const struct {
        UINT16 paper, slot;
    } rows[] = {
        {384, 0}, {385, 1}, {390, 6}, {393, 9}, {256, 10}, {448, 11},
    };
    EXPECT_EQ(UsetGetPaperSlotRows(ctx_), 12);
    EXPECT_EQ(UsetGetFreeSizeSlotCount(ctx_), 10);
    for (auto& r : rows) {
        SCOPED_TRACE(r.paper);
        EXPECT_EQ(UsetPaperIdToSlot(r.paper, ctx_), r.slot);
        EXPECT_EQ(UsetSlotToPaperId(r.slot, 12), r.paper);
        EXPECT_TRUE(ItemIsPaperInCustomTable(r.paper, ctx_));
        EXPECT_TRUE(ItemIsCustomPaperCode(r.paper));
        EXPECT_EQ(UsetIsFreeSizePaper(r.paper), r.slot < 10);
    }
    for (LONG_PTR paper : {0, 9, 383, 394, 447, 449, 1024, 256 + 65536}) {
        SCOPED_TRACE(paper);
        EXPECT_EQ(UsetPaperIdToSlot((UINT16)(paper & 0xFFFF), ctx_), paper == 256 + 65536 ? 10 : FREE_SIZE_SLOT_NONE);
        EXPECT_FALSE(ItemIsPaperInCustomTable(paper, ctx_));
        EXPECT_FALSE(ItemIsCustomPaperCode(paper));
        EXPECT_FALSE(UsetIsFreeSizePaper(paper));
    }
    // "None" is no slot: the slot operations refuse it.
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, FREE_SIZE_SLOT_NONE), nullptr);
    EXPECT_EQ(UsetLoadFreeSizeIndex(ctx_, FREE_SIZE_SLOT_NONE), 0);
    EXPECT_EQ(UsetCopySlotToFreeSizeItems(ctx_, FREE_SIZE_SLOT_NONE), 0);
    EXPECT_EQ(UsetSlotToPaperId(12, 12), 0);
    // Beyond the table or the given row count.
    EXPECT_EQ(UsetSlotToPaperId(12, 12), 0);
    EXPECT_EQ(UsetSlotToPaperId(10, 10), 0);
    EXPECT_EQ(UsetSlotToPaperId(9, 10), 393);
    EXPECT_TRUE(ItemIsSameAsInputPaper(1024));
    EXPECT_FALSE(ItemIsSameAsInputPaper(1024 + 65536));
    EXPECT_FALSE(ItemIsSameAsInputPaper(256));
    // The per-slot items, then the row of zeros.
    const FreeSizeSlotItems* ids = UsetGetFreeSizeSlotItems();
    EXPECT_EQ(ids[0].width, 1118);
    EXPECT_EQ(ids[9].orientation, 1157);
    EXPECT_EQ(ids[10].width, 0);
}

TEST_F(FreeSizeTest, BuiltinSizesComeFromTheirItemsAndNames)
{
    // The names are decorated with the size (German: a decimal comma; the stub strings have no
    // unit names).
    const struct {
        UINT16 paper, first;
        const char* name;
    } rows[] = {
        {256, 340, "Custom Page(111,3 x 153,6)"},
        {448, 344, "Custom Print(115,4 x 157,7)"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.paper);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, r.first, 5000 + r.paper, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, r.first + 1, 7000 + r.paper, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, r.first + 2, 3, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, r.first + 3, 2, NULL));
        UINT16 slot = UsetPaperIdToSlot(r.paper, ctx_);
        EXPECT_EQ(UsetLoadBuiltinCustomSize(ctx_, r.paper, slot), 1);
        EXPECT_EQ(U8(Slot(slot).name), r.name);
        EXPECT_EQ(Slot(slot).width, 5000 + r.paper);
        EXPECT_EQ(Slot(slot).length, 7000 + r.paper);
        EXPECT_EQ(Slot(slot).tray, 3);
        EXPECT_EQ(Slot(slot).orientation, 2);
    }
    // Any other paper leaves the slot alone.
    FreeSizeSlot before = Slot(3);
    EXPECT_EQ(UsetLoadBuiltinCustomSize(ctx_, 387, 3), 0);
    EXPECT_EQ(memcmp(&before, &Slot(3), sizeof before), 0);
    EXPECT_EQ(UsetLoadBuiltinCustomSize(ctx_, 256, 12), 0);  // no such slot
}

TEST_F(FreeSizeTest, UserSettingsFileIsInTheDataDirectoryOffTerminalServers)
{
    EXPECT_EQ(U8(ini_.c_str()), "C:\\_vplx\\VX95D170.ini");
    EXPECT_EQ(LocGetUserIniPath(ctx_), ctx_->work->storage->settingsIniPath);
    ModelInfo mi = *ctx_->modelInfo;
    ModelInfo* own = ctx_->modelInfo;
    ctx_->modelInfo = &mi;
    mi.slot[MI_SETTINGS_INI].text = u"F:\\profiles\\vplx.ini";
    EXPECT_EQ(U8(LocGetUserIniPath(ctx_)), "F:\\profiles\\vplx.ini");
    std::u16string longName = u"F:\\" + std::u16string(300, u'n');
    mi.slot[MI_SETTINGS_INI].text = longName.c_str();
    EXPECT_EQ(U8(LocGetUserIniPath(ctx_)), "");
    ctx_->modelInfo = own;
    EXPECT_EQ(LocGetUserIniPath(nullptr), nullptr);
}

TEST_F(FreeSizeTest, SlotSectionLoadsIntoTheCustomSizeItems)
{
    WriteIni(kTwoSlots);
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    EXPECT_EQ(U8(UsetFormatFreeSizeSection(section, 9, ctx_)), "FreeSize9gm");

    EXPECT_EQ(UsetLoadFreeSizeIndex(ctx_, 9), 1);
    EXPECT_EQ(Text(915), "Banner");
    EXPECT_EQ(Get(916), 9921);
    EXPECT_EQ(Get(917), 150000);
    EXPECT_EQ(Get(918), 4);
    EXPECT_EQ(Get(919), 2);
    // The slot's per-slot items follow.
    EXPECT_EQ(Get(1154), 9921);
    EXPECT_EQ(Get(1155), 150000);
    EXPECT_EQ(Get(1156), 4);
    EXPECT_EQ(Get(1157), 2);

    // A missing section (and the other language's entry) clears the items and loads nothing.
    for (UINT16 slot : {1, 5}) {
        SCOPED_TRACE(slot);
        SetItems(915, u"Stale", 11, 22, 3, 1);
        EXPECT_EQ(UsetLoadFreeSizeIndex(ctx_, slot), 0);
        EXPECT_EQ(Text(915), "");
        for (UINT16 id = 916; id <= 919; id++) EXPECT_EQ(Get(id), 0) << id;
    }
    EXPECT_EQ(UsetLoadFreeSizeIndex(ctx_, 12), 0);
}

TEST_F(FreeSizeTest, BadEntriesStayInsideTheirItems)
{
    const std::string longName(5000, 'N');
    const struct {
        const char* key;
        std::string value;
        UINT16 item;
        LONG_PTR want;
    } rows[] = {
        {"wdmFreeSizeWidth", "abc", 916, 0},
        {"wdmFreeSizeWidth", "  +1234xyz", 916, 1234},
        {"wdmFreeSizeWidth", "99999999999999999999", 916, 0x7FFFFFFF},  // 15 digits read, held at the top
        {"wdmFreeSizeLength", "-1", 917, 0xFFFFFFFF},
        {"wdmFreeSizeLength", "-99999999999999", 917, 0x80000000},
        {"wdmFreeSizeTray", "70000", 918, 70000 & 0xFFFF},
        {"wdmFreeSizeOrient", "-2", 919, 0xFFFE},
        {"wdmFreeSizeOrient", "", 919, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + r.value);
        WriteIni("[FreeSize2gm]\r\nwdmFreeSizeName=" + longName + "\r\n" + r.key + "=" + r.value + "\r\n");
        UsetLoadFreeSizeIndex(ctx_, 2);
        EXPECT_EQ(Get(r.item), r.want);
        // The name is cut to the item; the items behind it keep their own values.
        EXPECT_EQ(Text(915), std::string(32, 'N'));
        for (UINT16 id = 916; id <= 919; id++) {
            if (id == r.item) continue;
            EXPECT_EQ(Get(id), 0) << id;
        }
    }
}

TEST_F(FreeSizeTest, ListLoadsOncePerChange)
{
    WriteIni(kTwoSlots);
    SetItems(915, u"Editing", 1, 2, 3, 1);
    int pushes = g_ModuleLog.pushes;
    ASSERT_EQ(UsetLoadFreeSizeList(ctx_), 1);
    EXPECT_EQ(g_ModuleLog.pushes, pushes + 1);
    EXPECT_TRUE(CtxGetChangeFlags(ctx_) & 0x4000000);
    EXPECT_EQ(U8(Slot(0).name), "Receipt");
    EXPECT_EQ(Slot(0).width, 3402);
    EXPECT_EQ(Slot(0).length, 14031);
    EXPECT_EQ(Slot(0).tray, 2);
    EXPECT_EQ(Slot(9).length, 150000);
    EXPECT_EQ(Slot(9).orientation, 2);
    // A slot without a section: the resource name and a zero size.
    EXPECT_EQ(U8(Slot(4).name), "Free Size 4");
    EXPECT_EQ(Slot(4).width, 0);
    // The entry being edited is untouched; the per-slot items hold the slots.
    EXPECT_EQ(Text(915), "Editing");
    EXPECT_EQ(Get(916), 1);
    EXPECT_EQ(Get(1118), 3402);
    EXPECT_EQ(Get(1120), 2);
    EXPECT_EQ(Get(1155), 150000);

    // A second call reads nothing.
    WritePrivateProfileStringW(u"FreeSize0gm", u"wdmFreeSizeWidth", u"5000", ini_.c_str());
    WritePrivateProfileStringW(NULL, NULL, NULL, ini_.c_str());
    ASSERT_EQ(UsetLoadFreeSizeList(ctx_), 1);
    EXPECT_EQ(g_ModuleLog.pushes, pushes + 1);
    EXPECT_EQ(Slot(0).width, 3402);
    // Once the flag is gone the list is read again.
    CtxClearChangeFlags(ctx_, 0x4000000);
    ASSERT_EQ(UsetLoadFreeSizeList(ctx_), 1);
    EXPECT_EQ(Slot(0).width, 5000);
    EXPECT_EQ(Get(1118), 5000);
}

TEST_F(FreeSizeTest, SlotsCopyIntoBothItemGroupsAndBack)
{
    const std::u16string exact(32, u'x'), tooLong(40, u'y');
    const struct {
        UINT16 first;
        INT32 (*toItems)(DriverContext*, UINT16);
        INT32 (*toSlot)(DriverContext*, UINT16);
    } groups[] = {
        {915, UsetCopySlotToFreeSizeItems, UsetCopyFreeSizeItemsToSlot},
        {920, UsetCopySlotToSrcFreeSizeItems, UsetCopySrcFreeSizeItemsToSlot},
    };
    for (auto& g : groups) {
        SCOPED_TRACE(g.first);
        FreeSizeSlot& s = ctx_->work->storage->freeSizeSlots[4];
        lstrcpynW(s.name, exact.c_str(), 33);
        s.width = 14031;
        s.length = 9921;
        s.tray = 7;
        s.orientation = 2;
        ASSERT_EQ(g.toItems(ctx_, 4), 1);
        EXPECT_EQ(Text(g.first), std::string(32, 'x'));
        EXPECT_EQ(Get(g.first + 1), 14031);
        EXPECT_EQ(Get(g.first + 2), 9921);
        EXPECT_EQ(Get(g.first + 3), 7);
        EXPECT_EQ(Get(g.first + 4), 2);
        // Back into another slot: all 32 characters survive; a longer name is cut by the item.
        ASSERT_EQ(g.toSlot(ctx_, 7), 1);
        EXPECT_EQ(U8(Slot(7).name), std::string(32, 'x'));
        EXPECT_EQ(Slot(7).width, 14031);
        EXPECT_EQ(Slot(7).orientation, 2);
        ASSERT_TRUE(ItemSetString(ctx_, Item(ctx_, g.first), tooLong.c_str()));
        ASSERT_EQ(g.toSlot(ctx_, 7), 1);
        EXPECT_EQ(U8(Slot(7).name), std::string(32, 'y'));
        // No slot beyond the table.
        EXPECT_EQ(g.toItems(ctx_, 12), 0);
        EXPECT_EQ(g.toSlot(ctx_, 12), 0);
    }
    EXPECT_EQ(UsetCopySlotToFreeSizeNItems(ctx_, 10), 0);  // the built-in sizes have no per-slot items
    // A resource name longer than the slot is cut to 32 characters.
    ResSetStringProvider(
        [](DriverContext* c, UINT id, LPWSTR buf, INT32 cap) { return StubStrings(c, id == 752 ? 754 : id, buf, cap); });
    ASSERT_EQ(UsetLoadBuiltinCustomSize(ctx_, 256, 10), 1);
    EXPECT_EQ(U8(Slot(10).name), std::string(32, 'L'));
}

TEST(FreeSizeUnits, InchAndMetricConverters)
{
    struct Case {
        UINT32 value, metric, inch;
    } cases[] = {
        {100, 254, 39}, {1, 3, 0}, {0, 0, 0}, {254, 646, 100}, {3, 8, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu, 1690932005u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(UsetInchToMetricUnits(c.value), c.metric);
        EXPECT_EQ(UsetMetricToInchUnits(c.value), c.inch);
        // The way back from metric never gives less than the value.
        if (c.metric < 0xFFFFFFFFu) { EXPECT_GE(UsetMetricToInchUnits(UsetInchToMetricUnits(c.value)), c.value); }
    }
}

TEST_F(FreeSizeTest, ModelDefaultsAndCounts)
{
    std::u16string model = LocGetModelIniPath(ctx_);
    ASSERT_FALSE(model.empty());
    // The model's count stands in the language section of its entries: the display language's.
    std::string language = U8(TblGetLanguageCode(ctx_));
    ASSERT_EQ(language, "gm");
    // Without free-size sections: ten A4 slots from tray 4, portrait, named by strings 109-118.
    WriteRootFile(model.c_str(), "[" + language + "]\r\nFreeSizeCount=9\r\n");
    EXPECT_EQ(UsetGetModelFreeSizeCount(ctx_), 0);
    EXPECT_EQ(UsetLoadFreeSizeDefaults(ctx_), 1);
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Slot(i).width, 9921);
        EXPECT_EQ(Slot(i).length, 14031);
        EXPECT_EQ(Slot(i).tray, 4);
        EXPECT_EQ(Slot(i).orientation, 1);
    }
    std::string slot3 = U8(Slot(3).name);
    WCHAR expected[64];
    ResLoadString(ctx_, 112, expected, 33, FALSE);
    EXPECT_EQ(slot3, U8(expected));
    // A section gives its values; the model's count counts only when it is 10.
    WriteRootFile(model.c_str(), "[" + language +
                                     "]\r\nFreeSizeCount=10\r\n[FreeSize2gm]\r\nwdmFreeSizeWidth=5000\r\n"
                                     "wdmFreeSizeTray=2\r\nwdmFreeSizeName=Model\r\n");
    EXPECT_EQ(UsetGetModelFreeSizeCount(ctx_), 10);
    EXPECT_EQ(UsetLoadFreeSizeDefaults(ctx_), 1);
    EXPECT_EQ(Slot(2).width, 5000);
    EXPECT_EQ(Slot(2).length, 14031);
    EXPECT_EQ(Slot(2).tray, 2);
    // The model's section into the custom-size items: name and sizes cleared first, tray and
    // orientation kept when the section has none.
    SetItems(915, u"Stale", 11, 22, 3, 1);
    EXPECT_EQ(UsetLoadModelFreeSizeIndex(ctx_, 2), 1);
    EXPECT_EQ(Text(915), "Model");
    EXPECT_EQ(Get(916), 5000);
    EXPECT_EQ(Get(917), 0);
    EXPECT_EQ(Get(918), 2);
    EXPECT_EQ(Get(919), 1);
    // The source form reads the user's section into 920-924.
    WriteIni(kTwoSlots);
    EXPECT_EQ(UsetLoadSrcFreeSizeIndex(ctx_, 0), 1);
    EXPECT_EQ(Text(920), "Receipt");
    EXPECT_EQ(Get(921), 3402);
    EXPECT_EQ(Get(923), 2);
}

// The install writes the list of its own language only (the help file's). In a display language whose list the user settings file never held (no
// "FreeSizeCount" in its language section) while the install's language has one, a slot the user
// has not saved is the model's default size ("Defaults of a slot that the model INI does not
// describe: width 9921 and length 14031 ..., tray 4, orientation 1"; the model INI's own
// "FreeSize%d%s" sections of that language otherwise); once the language has a list, and on a
// printer without any list, a slot without a section is loaded as nothing ("nothing is loaded
// when the section is missing").
TEST_F(FreeSizeTest, ALanguageWithoutAListOfItsOwnShowsTheModelsSizes)
{
    std::u16string model = LocGetModelIniPath(ctx_);
    ASSERT_FALSE(model.empty());
    WriteRootFile(model.c_str(),
                  "[gm]\r\nFreeSizeCount=10\r\n[FreeSize2gm]\r\nwdmFreeSizeWidth=5000\r\nwdmFreeSizeTray=2\r\n");
    // The install's list, in the help file's language section; its entries are not the German ones.
    const std::string installed = "[" + U8(LocGetHelpFileLanguageCode(ctx_)) + "]\r\nFreeSizeCount=10\r\n[FreeSize2" +
                                  U8(LocGetHelpFileLanguageCode(ctx_)) +
                                  "]\r\nwdmFreeSizeWidth=7777\r\nwdmFreeSizeLength=8888\r\n";
    const char kSaved5[] = "[FreeSize5gm]\r\nwdmFreeSizeName=Strip\r\nwdmFreeSizeWidth=4800\r\nwdmFreeSizeLength=12000\r\n"
                           "wdmFreeSizeTray=3\r\nwdmFreeSizeOrient=2\r\n";
    const struct Case {
        const char* what;
        std::string userIni;
        INT32 width2, tray2;                    // slot 2: the model gives it a width and a tray
        INT32 width5, length5, tray5, orient5;  // slot 5: the model gives it nothing
        const char* name5;
    } cases[] = {
        {"no list in any language", "", 0, 0, 0, 0, 0, 0, "Free Size 5"},
        {"only the install's language has a list", installed, 5000, 2, 9921, 14031, 4, 1, "Free Size 5"},
        {"one size saved, no list", installed + kSaved5, 5000, 2, 4800, 12000, 3, 2, "Strip"},
        {"the list written", installed + "[gm]\r\nFreeSizeCount=10\r\n" + kSaved5, 0, 0, 4800, 12000, 3, 2, "Strip"},
    };
    ASSERT_NE(U8(LocGetHelpFileLanguageCode(ctx_)), "gm");
    // The language section follows the display language.
    ASSERT_EQ(U8(UsetGetLanguageSection(ctx_)), "gm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni(c.userIni);
        CtxClearChangeFlags(ctx_, 0x4000000);
        ASSERT_EQ(UsetLoadFreeSizeList(ctx_), 1);
        EXPECT_EQ(Slot(2).width, c.width2);
        EXPECT_EQ(Slot(2).length, c.width2 ? 14031 : 0);
        EXPECT_EQ(Slot(2).tray, c.tray2);
        EXPECT_EQ(Slot(5).width, c.width5);
        EXPECT_EQ(Slot(5).length, c.length5);
        EXPECT_EQ(Slot(5).tray, c.tray5);
        EXPECT_EQ(Slot(5).orientation, c.orient5);
        EXPECT_EQ(U8(Slot(5).name), c.name5);
        // The per-slot items follow the slots.
        EXPECT_EQ(Get(1118 + 4 * 5), c.width5);
        EXPECT_EQ(Get(1120 + 4 * 2), c.tray2);
    }
}
