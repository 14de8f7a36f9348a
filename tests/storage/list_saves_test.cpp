// The per-user lists saved and saved again: presets (file, name and comment, the read-only mark
// across a re-save, appends up to a full list), quality sets (their installed copies and the
// restore of a refused file), watermarks (the count rules, delete moving the later entries
// down), custom sizes, the user copy of a shipped file, the names of the install lists, and the
// re-save of every list (with the job-merge keys refreshed) leaving the working settings as they
// were.
#include "user_files_fixture.h"
#include <filesystem>
#include <vector>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_select.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "settings/base/storage_state.h"
#include "storage/freesize_list.h"
#include "settings/items/item_language.h"
#include "install/inst_list_resave.h"
#include "storage/preset_files.h"
#include "storage/preset_save.h"
#include "storage/quality_list.h"
#include "storage/stamp_list.h"
#include "settings/items/items.h"

namespace {

class ListSavesTest : public UserFilesTest {
protected:
    void SetUp() override
    {
        UserFilesTest::SetUp();
        if (HasFatalFailure()) return;
        list_ = UsetGetListSection(ctx_);
        preset_ = FindItem(0x0C, 0xF0);
        quality_ = FindItem(0x30, 0xC0);
        ASSERT_TRUE(preset_ && quality_);
    }
    // A numeric document item of the subset and none of the other subsets, with a key of its own.
    UINT16 FindItem(UINT64 subset, UINT64 others)
    {
        for (INT i = 0; i < ctx_->items->count; i++) {
            ItemDescriptor* d = &ctx_->items->rows[i];
            UINT type = ITEM_TYPE(d->sizeType);
            if ((d->stateBits & subset) && !(d->stateBits & others) && d->id >= 35 && d->id < 697 && d->id != ITEM_vdmWmID &&
                d->id != ITEM_vdmPresetNo && (type == ITYPE_U16 || type == ITYPE_S16) && VsuIsDocumentItem(d) &&
                ItemGetKeyName(ctx_, (UINT16)d->id))
                return (UINT16)d->id;
        }
        return 0;
    }
    std::string Key(UINT16 id) { return U8(ItemGetKeyName(ctx_, id)); }
    std::u16string Data(const char* name) { return dataDir_ + u"\\" + U16(name).c_str(); }
    static std::string Value(const std::u16string& file, const std::u16string& section, const std::string& key)
    {
        WCHAR buf[600];
        GetPrivateProfileStringW(section.c_str(), U16(key.c_str()).c_str(), u"<missing>", buf, 600, file.c_str());
        return U8(buf);
    }
    std::string ListValue(const std::string& key) { return Value(ini_, list_, key); }
    static bool HasSection(const std::u16string& file, const std::u16string& section)
    {
        WCHAR probe[4];
        return GetPrivateProfileSectionW(section.c_str(), probe, 4, file.c_str()) > 0;
    }
    std::vector<BYTE> Settings() { return std::vector<BYTE>((BYTE*)ctx_->values, (BYTE*)ctx_->values + VDM_SIZE); }
    std::u16string Stamp(int n) { return u"Stamp" + U16(std::to_string(n).c_str()) + lang_; }
    std::u16string list_;
    UINT16 preset_ = 0, quality_ = 0;
};

TEST_F(ListSavesTest, PresetSaveWritesTheFileAndTheNamesAndLoadsBack)
{
    Put(ini_, list_, "PresetList0", U8(Data("p0.vsu").c_str()));
    Put(ini_, list_, "PresetList2", U8(Data("p2.vsu").c_str()));
    Put(ini_, list_, "Count", "3");
    Set(preset_, 77);
    SetText(ITEM_wdmPresetName, u"Two");
    SetText(ITEM_wdmPresetComment, u"the second");
    ASSERT_EQ(PresetSaveIndex(ctx_, 0), 1);
    PresetSnapshot(ctx_, u"PresetList2", 2);
    ASSERT_EQ(PresetSaveIndex(ctx_, 2), 1);
    // The settings go into a new file that the entry names with its name and comment in one
    // change; the file's printer section holds the header and the item.
    const std::u16string p2 = U16(ListValue("PresetList2").c_str());
    EXPECT_NE(p2, Data("p2.vsu"));
    EXPECT_NE(p2, U16(ListValue("PresetList0").c_str()));
    EXPECT_EQ(p2.rfind(dataDir_ + u"\\", 0), 0u) << U8(p2.c_str());
    EXPECT_EQ(Value(p2, list_, Key(preset_)), "77");
    EXPECT_NE(Value(p2, list_, "VsuVersion"), "<missing>");
    EXPECT_EQ(ListValue("PresetList2Name"), "Two");
    EXPECT_EQ(ListValue("PresetList2Comment"), "the second");
    // The save dropped the snapshot: the next apply reads the file.
    EXPECT_EQ(PresetSnapshot(ctx_, u"PresetList2", 1), 0);
    Set(preset_, 5);
    SetText(ITEM_wdmPresetName, u"");
    ASSERT_EQ(PresetSelectIndex(ctx_, 2), 1);
    EXPECT_EQ(Get(preset_), 77);
    EXPECT_EQ(Text(ITEM_wdmPresetName), "Two");

    // The settings form keeps name and comment; an entry without a file saves nothing.
    SetText(ITEM_wdmPresetName, u"Renamed");
    Set(preset_, 78);
    EXPECT_EQ(PresetSaveSettingsIndex(ctx_, 2), 1);
    EXPECT_EQ(ListValue("PresetList2"), U8(p2.c_str()));
    EXPECT_EQ(Value(p2, list_, Key(preset_)), "78");
    EXPECT_EQ(ListValue("PresetList2Name"), "Two");
    EXPECT_EQ(PresetSaveIndex(ctx_, 1), 0);
    EXPECT_EQ(ListValue("PresetList1Name"), "<missing>");
    for (INT32 bad : {-1, 16}) EXPECT_EQ(PresetSaveIndex(ctx_, bad), 0) << bad;
}

// Saving over an entry that has a file of its own gives it a new file, named in the same list
// edit as its new name; the old file is given up then: the printer's section goes from it, and
// the file with it unless another printer's favourite lives there too. A file outside the folder
// the saves make their files in stays as it is.
TEST_F(ListSavesTest, ASaveOverAnEntryGivesUpItsOldFileAndNothingElse)
{
    struct Case {
        const char* what;
        bool inDataDir, shared;
        bool fileStays;
    } cases[] = {
        {"a file of the data directory", true, false, false},
        {"a file of the data directory another printer's favourite lives in", true, true, true},
        {"a file elsewhere", false, false, true},
    };
    CreateDirectoryW(u"C:\\Elsewhere", NULL);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "old" + std::to_string(n++) + ".vsu";
        std::u16string old = c.inDataDir ? Data(name.c_str()) : u"C:\\Elsewhere\\" + U16(name.c_str());
        Put(ini_, list_, "PresetList0", U8(old.c_str()));
        Put(ini_, list_, "Count", "1");
        Set(preset_, 40);
        ASSERT_EQ(PresetSaveSettingsIndex(ctx_, 0), 1);
        if (c.shared) Put(old, u"Another printer", "Kept", "1");
        Set(preset_, 41);
        SetText(ITEM_wdmPresetName, u"New name");
        ASSERT_EQ(PresetSaveIndex(ctx_, 0), 1);
        const std::u16string now = U16(ListValue("PresetList0").c_str());
        EXPECT_NE(now, old);
        EXPECT_EQ(Value(now, list_, Key(preset_)), "41");
        EXPECT_EQ(ListValue("PresetList0Name"), "New name");
        EXPECT_EQ(ListValue(U8(LIST_PENDING_FILE_KEY)), "<missing>");
        EXPECT_EQ(GetFileAttributesW(old.c_str()) != INVALID_FILE_ATTRIBUTES, c.fileStays);
        if (c.shared) {
            EXPECT_EQ(Value(old, u"Another printer", "Kept"), "1");
            EXPECT_FALSE(HasSection(old, list_));
        }
        if (!c.inDataDir) EXPECT_EQ(Value(old, list_, Key(preset_)), "40");
    }
}

TEST_F(ListSavesTest, PresetAppendsStopAtAFullList)
{
    for (int n = 0; n < 16; n++) ASSERT_EQ(PgPresetAppendEntry(ctx_, Data("a.vsu").c_str(), u"A", u"c"), 1) << n;
    EXPECT_EQ(ListValue("Count"), "16");
    EXPECT_EQ(ListValue("PresetList15Name"), "A");
    // A seventeenth entry is refused and nothing of it is written.
    EXPECT_EQ(PgPresetAppendEntry(ctx_, Data("b.vsu").c_str(), u"B", u"c"), 0);
    EXPECT_EQ(ListValue("Count"), "16");
    EXPECT_EQ(ListValue("PresetList16"), "<missing>");
    EXPECT_EQ(PgPresetClearList(ctx_), 1);
    EXPECT_EQ(ListValue("Count"), "0");

    // The install's append: a missing name becomes "NoName"; with the offer check a file
    // disabled for this driver is left out, which is no failure.
    std::u16string off = Data("off.vsr");
    Put(off, u"disable", U8(LocGetDriverName(ctx_)).c_str(), "1");
    struct Case {
        const char16_t* file;
        const char16_t* name;
        UINT32 flags;
        const char* count;
        const char* name0;
    } cases[] = {
        {u"", nullptr, 0, "1", "NoName"},
        {off.c_str(), u"Off", PRESET_APPEND_CHECK_OFFER, "1", "NoName"},
        {off.c_str(), u"Off", 0, "2", "NoName"},
    };
    for (const Case& c : cases) {
        std::u16string file = c.file[0] ? c.file : Data("on.vsr");
        EXPECT_EQ(PresetAppendChecked(NULL, file.c_str(), c.name, u"", c.flags, ctx_), 1);
        EXPECT_EQ(ListValue("Count"), c.count) << U8(file.c_str());
        EXPECT_EQ(ListValue("PresetList0Name"), c.name0);
    }
}

// A list edit takes a key only as the profile functions read it ("a key is found by its own
// characters, case aside"): a damaged line whose name differs from an entry's key by a control
// character is another key. The append writes the entry's own keys, which the list reads back,
// and keeps the damaged line as it was.
TEST_F(ListSavesTest, PresetAppendWritesTheKeysTheListReadsPastLookAlikeLines)
{
    const char* lookAlikes[] = {"\bPresetList0", "PresetList0\x01", "Preset\x1bList0Name", "\177Count"};
    for (const char* damaged : lookAlikes) {
        SCOPED_TRACE(::testing::PrintToString(std::string(damaged)));
        ASSERT_EQ(PgPresetClearList(ctx_), 1);
        Put(ini_, list_, damaged, "C:\\other.vsd");
        ASSERT_EQ(PgPresetAppendEntry(ctx_, Data("a.vsu").c_str(), u"A", u"c"), 1);
        EXPECT_EQ(ListValue("Count"), "1");
        EXPECT_EQ(ListValue("PresetList0"), U8(Data("a.vsu").c_str()));
        EXPECT_EQ(ListValue("PresetList0Name"), "A");
        EXPECT_EQ(ListValue(damaged), "C:\\other.vsd");
        ASSERT_TRUE(WritePrivateProfileStringW(list_.c_str(), U16(damaged).c_str(), NULL, ini_.c_str()));
    }
}

TEST_F(ListSavesTest, PresetResaveRewritesEachFileAndKeepsReadOnlyAndSettings)
{
    std::u16string p0 = Data("ro.vsu");
    Put(ini_, list_, "PresetList0", U8(p0.c_str()));
    Put(ini_, list_, "PresetList0Name", "Locked");
    Put(ini_, list_, "Count", "1");
    Set(preset_, 44);
    ASSERT_EQ(PresetSaveSettingsIndex(ctx_, 0), 1);
    Put(p0, list_, "Readonly", "1");
    Put(p0, list_, "StaleKey", "1");
    Set(preset_, 3);
    std::vector<BYTE> before = Settings();
    EXPECT_EQ(PresetResaveList(ctx_), 1);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Value(p0, list_, "StaleKey"), "<missing>");
    EXPECT_EQ(Value(p0, list_, "Readonly"), "1");
    EXPECT_EQ(Value(p0, list_, Key(preset_)), "44");
    EXPECT_EQ(ListValue("PresetList0Name"), "Locked");
}

TEST_F(ListSavesTest, QualitySaveApplyReloadAndRestore)
{
    std::u16string q0 = Data("q0.vsr");
    Put(ini_, list_, "QualityList0", U8(q0.c_str()));
    Put(ini_, list_, "QualityCount", "1");
    Set(quality_, 9);
    SetText(ITEM_wdmUserSetName, u"Fine");
    ASSERT_EQ(UsetSaveQualityIndex(ctx_, 0), 1);
    EXPECT_EQ(Value(q0, list_, Key(quality_)), "9");
    EXPECT_EQ(ListValue("QualityList0Name"), "Fine");
    // Only the quality subset goes into a quality file.
    EXPECT_EQ(Value(q0, list_, Key(preset_)), "<missing>");
    Set(quality_, 1);
    SetText(ITEM_wdmUserSetName, u"");
    EXPECT_EQ(UsetApplyQualityIndex(ctx_, 0), 1);
    EXPECT_EQ(Get(quality_), 9);
    EXPECT_EQ(Text(ITEM_wdmUserSetName), "Fine");

    // The installed copy (extension "vsq") keeps its settings and display name in the
    // language section.
    std::u16string vsq = Data("q0.vsq");
    Put(vsq, lang_, Key(quality_), "12");
    Put(vsq, lang_, "qualityname", "Vivid");
    // (A load answers 0 when the file lacks some of the subset's keys, as this one does.)
    UsetReloadQualityFromVsq(ctx_, 0);
    EXPECT_EQ(Get(quality_), 12);
    EXPECT_EQ(Text(ITEM_wdmUserSetName), "Fine");
    EXPECT_EQ(UsetReloadQualityName(ctx_, 0), 1);
    EXPECT_EQ(Text(ITEM_wdmUserSetName), "Vivid");
    WritePrivateProfileStringW(lang_.c_str(), u"qualityname", NULL, vsq.c_str());
    WritePrivateProfileStringW(NULL, NULL, NULL, vsq.c_str());
    EXPECT_EQ(UsetReloadQualityName(ctx_, 0), 1);
    EXPECT_EQ(Text(ITEM_wdmUserSetName), "");

    // A user file whose header this printer refuses is restored from the installed copy. (The
    // file stands for one another model's driver wrote, which carries no seal of this one: a
    // header changed in a sealed file would be damage.)
    WritePrivateProfileStringW(list_.c_str(), u"VsuSeal", NULL, q0.c_str());
    WritePrivateProfileStringW(list_.c_str(), u"VsuSealEnd", NULL, q0.c_str());
    Put(q0, list_, "VsuMachine", "1");
    Set(quality_, 2);
    EXPECT_EQ(VsuLoadFile(ctx_->printer, q0.c_str(), VSU_QUALITY, ctx_), 1);
    EXPECT_EQ(Get(quality_), 12);
    EXPECT_EQ(Value(q0, list_, Key(quality_)), "12");
    EXPECT_NE(Value(q0, list_, "VsuMachine"), "1");
    // Without an installed copy the refused file stays and changes nothing; the load still
    // answers 1 with status 1 ("the result is 1").
    std::filesystem::remove(Host(vsq.c_str()));
    Put(q0, list_, "VsuMachine", "1");
    EXPECT_EQ(VsuLoadFile(ctx_->printer, q0.c_str(), VSU_QUALITY, ctx_), 1);
    EXPECT_EQ(CtxGetFileLoadError(ctx_), VSU_STATUS_REFUSED);
    EXPECT_EQ(Value(q0, list_, "VsuMachine"), "1");
    EXPECT_EQ(Get(quality_), 12);
}

TEST_F(ListSavesTest, StampSavesFollowTheCountRules)
{
    struct Case {
        const char* countBefore;
        INT32 index;
        INT32 result;
        const char* countAfter;
        bool section;
    } cases[] = {
        {"2", 4, 1, "5", true},                              // entries 2 and 3 stay without sections
        {"2", 1, 1, "2", true},   {"2", 256, 1, "2", true},  // the scratch entry leaves the count alone
        {"0", 31, 1, "32", true}, {"0", 32, 0, "0", false},  // beyond the list
        {"0", -1, 0, "0", false},
    };
    for (const Case& c : cases) {
        Put(ini_, lang_, "StampCount", c.countBefore);
        SetText(ITEM_wdmWmChar, u"DRAFT");
        EXPECT_EQ(UsetSaveStampIndex(ctx_, c.index), c.result) << c.index;
        EXPECT_EQ(Value(ini_, lang_, "StampCount"), c.countAfter) << c.index;
        EXPECT_EQ(HasSection(ini_, Stamp(c.index)), c.section) << c.index;
        if (c.section) {
            EXPECT_EQ(Value(ini_, Stamp(c.index), Key(ITEM_wdmWmChar)), "DRAFT") << c.index;
            EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmWmID, NULL), c.index);
        }
    }
    EXPECT_FALSE(HasSection(ini_, Stamp(2)));
}

TEST_F(ListSavesTest, StampDeleteMovesTheLaterEntriesDown)
{
    Put(ini_, lang_, "StampCount", "0");
    const char16_t* texts[] = {u"A", u"B", u"C", u"D"};
    for (int i = 0; i < 4; i++) {
        SetText(ITEM_wdmWmChar, texts[i]);
        ASSERT_EQ(UsetSaveStampIndex(ctx_, i), 1);
    }
    SetText(ITEM_wdmWmChar, u"mine");
    std::vector<BYTE> before = Settings();
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, 1), 1);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Value(ini_, lang_, "StampCount"), "3");
    const char* expected[] = {"A", "C", "D"};
    for (int i = 0; i < 3; i++) EXPECT_EQ(Value(ini_, Stamp(i), Key(ITEM_wdmWmChar)), expected[i]) << i;
    EXPECT_FALSE(HasSection(ini_, Stamp(3)));
    // The last entry goes with its section; an index not below the count is refused.
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, 2), 1);
    EXPECT_EQ(Value(ini_, lang_, "StampCount"), "2");
    EXPECT_FALSE(HasSection(ini_, Stamp(2)));
    EXPECT_EQ(Value(ini_, Stamp(1), Key(ITEM_wdmWmChar)), "C");
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, 2), 0);
    EXPECT_EQ(UsetDeleteStampIndex(ctx_, -1), 0);
    EXPECT_EQ(Value(ini_, lang_, "StampCount"), "2");
    // Saved entries load back.
    UsetLoadStampIndex(ctx_, 1);
    EXPECT_EQ(Text(ITEM_wdmWmChar), "C");
}

TEST_F(ListSavesTest, FreeSizeSavesWriteTheSlotSectionAndItsItems)
{
    ASSERT_NE(ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmFreeSizeName), u"Receipt"), nullptr);
    Set(ITEM_wdmFreeSizeWidth, 3402);
    Set(ITEM_wdmFreeSizeLength, 14031);
    Set(ITEM_wdmFreeSizeTray, 2);
    Set(ITEM_wdmFreeSizeOrient, 1);
    ASSERT_EQ(UsetSaveFreeSizeIndex(ctx_, 3), 1);
    WCHAR name[FREE_SIZE_SECTION_CHARS];
    std::u16string section = UsetFormatFreeSizeSection(name, 3, ctx_);
    const struct {
        UINT16 id;
        const char* value;
    } keys[] = {
        {ITEM_wdmFreeSizeName, "Receipt"}, {ITEM_wdmFreeSizeWidth, "3402"}, {ITEM_wdmFreeSizeLength, "14031"},
        {ITEM_wdmFreeSizeTray, "2"},       {ITEM_wdmFreeSizeOrient, "1"},
    };
    for (auto& k : keys) EXPECT_EQ(Value(ini_, section, Key(k.id)), k.value) << k.id;
    EXPECT_NE(Value(ini_, section, "VsuVersion"), "<missing>");
    const FreeSizeSlotItems& per = UsetGetFreeSizeSlotItems()[3];
    EXPECT_EQ(Get(per.width), 3402);
    EXPECT_EQ(Get(per.length), 14031);
    EXPECT_EQ(Get(per.tray), 2);
    EXPECT_EQ(UsetSaveFreeSizeIndex(ctx_, FREE_SIZE_SLOT_COUNT), 0);
    // Loaded back into the items.
    Set(ITEM_wdmFreeSizeWidth, 1);
    EXPECT_EQ(UsetLoadFreeSizeIndex(ctx_, 3), 1);
    EXPECT_EQ(Get(ITEM_wdmFreeSizeWidth), 3402);
    EXPECT_EQ(Text(ITEM_wdmFreeSizeName), "Receipt");

    // The list is written from the slots; the settings are as before.
    for (UINT16 s = 0; s < FREE_SIZE_SLOT_COUNT; s++) {
        FreeSizeSlot* slot = UsetGetFreeSizeSlot(ctx_, s);
        slot->width = 1000 + s;
        slot->length = 2000 + s;
        lstrcpyW(slot->name, u"Slot");
    }
    std::vector<BYTE> before = Settings();
    EXPECT_EQ(UsetSaveFreeSizeList(ctx_), 1);
    EXPECT_EQ(Settings(), before);
    for (UINT16 s = 0; s < FREE_SIZE_SLOT_COUNT; s++)
        EXPECT_EQ(Value(ini_, UsetFormatFreeSizeSection(name, s, ctx_), Key(ITEM_wdmFreeSizeWidth)),
                  std::to_string(1000 + s));
    // "FreeSizeCount": "10 once the list was written", in the language section of the entries.
    EXPECT_EQ(Value(ini_, TblGetLanguageCode(ctx_), "FreeSizeCount"), "10");
}

TEST_F(ListSavesTest, UserCopyOfAShippedFile)
{
    std::u16string shipped = Data("ship.vsd"), copy = Data("ship.vsr");
    WriteHostFile(Host(shipped.c_str()),
                  "[condition]\r\nConditionOption0_0=Duplex & !Staple\r\n[disable]\r\nOther Driver=1\r\n[" +
                      U8(lang_.c_str()) + "]\r\nsetname=Booklet\r\nsetcomment=folded\r\nReadonly=1\r\n" + Key(preset_) +
                      "=55\r\n");
    WriteHostFile(Host(copy.c_str()), "[condition]\r\nConditionOption9_9=Old\r\n[disable]\r\nStale=1\r\n");
    Set(preset_, 4);
    std::vector<BYTE> before = Settings();
    EXPECT_EQ(PresetCopyFile(copy.c_str(), shipped.c_str(), VSU_PRESET, ctx_), 1);
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Value(copy, u"condition", "ConditionOption0_0"), "Duplex & !Staple");
    EXPECT_EQ(Value(copy, u"condition", "ConditionOption9_9"), "<missing>");
    EXPECT_EQ(Value(copy, u"disable", "Stale"), "<missing>");
    EXPECT_EQ(Value(copy, u"disable", "Other Driver"), "1");
    EXPECT_EQ(Value(copy, list_, Key(preset_)), "55");
    EXPECT_EQ(Value(copy, list_, "Readonly"), "1");
    EXPECT_TRUE(VsuHasPrinterHeader(copy.c_str(), ctx_));
    EXPECT_FALSE(VsuHasPrinterHeader(shipped.c_str(), ctx_));
    // A missing source changes nothing.
    std::string bytes = ReadHostFile(Host(copy.c_str()));
    EXPECT_EQ(PresetCopyFile(copy.c_str(), Data("gone.vsd").c_str(), VSU_PRESET, ctx_), 0);
    EXPECT_EQ(ReadHostFile(Host(copy.c_str())), bytes);

    WCHAR name[INI_KEY_TEXT_CHARS], comment[INI_KEY_TEXT_CHARS];
    EXPECT_TRUE(InstReadPresetNameComment(shipped.c_str(), lang_.c_str(), name, comment));
    EXPECT_EQ(U8(name), "Booklet");
    EXPECT_EQ(U8(comment), "folded");
    EXPECT_FALSE(IniReadKeyChecked(shipped.c_str(), lang_.c_str(), u"missing", name));
    EXPECT_EQ(U8(name), "");
    EXPECT_FALSE(IniReadKeyChecked(shipped.c_str(), NULL, u"setname", name));
}

TEST_F(ListSavesTest, InstallListNamesExpand)
{
    WCHAR win[MAX_PATH], sys[MAX_PATH], drv[MAX_PATH];
    GetWindowsDirectoryW(win, MAX_PATH);
    GetSystemDirectoryW(sys, MAX_PATH);
    ASSERT_TRUE(LocGetDriverDir(ctx_, drv, MAX_PATH));
    std::string w = U8(win), s = U8(sys), d = U8(drv), data = U8(dataDir_.c_str());
    std::string parent = s.substr(0, s.rfind('\\'));
    ASSERT_TRUE(EnvIsNt5OrLater());
    struct Case {
        std::string in;
        INT32 mode;
        INT32 result;
        std::string out;
    } cases[] = {
        {"C:\\own\\a.vsd", 1, 1, "C:\\own\\a.vsd"},
        {"%WinDir%\\a.vsd", 1, 1, d + "a.vsd"},
        {"%windir%\\a.vsd", 0, 1, w + "\\a.vsd"},
        {"%SYSDIR%\\a.vsd", 1, 1, data + "\\a.vsd"},
        {"%sysdir%\\a.vsd", 0, 1, s + "\\a.vsd"},
        {".\\a.vsd", 1, 1, d + "a.vsd"},
        {".\\a.vsd", 0, 1, s + "\\a.vsd"},
        {"a.vsd", 1, 1, d + "a.vsd"},
        {"a.vsd", 0, 1, s + "\\a.vsd"},
        {"..\\a.vsd", 1, 1, parent + "\\a.vsd"},
        {std::string(260, 'x'), 1, 0, ""},
        {"", 1, 0, ""},
    };
    for (const Case& c : cases) {
        WCHAR buf[MAX_PATH];
        lstrcpynW(buf, U16(c.in.c_str()).c_str(), MAX_PATH);
        EXPECT_EQ(PresetExpandPath(buf, MAX_PATH, c.mode, ctx_), c.result) << c.in;
        EXPECT_EQ(U8(buf), c.out) << c.in << " mode " << c.mode;
    }
    // The file form wants a stem and a short extension; a small buffer gives nothing.
    struct File {
        const char* in;
        INT32 result;
    } files[] = {{"a.vsd", 1}, {"a.vsdx", 0}, {"a", 0}, {".vsd", 0}};
    for (const File& f : files) {
        WCHAR buf[MAX_PATH];
        lstrcpynW(buf, U16(f.in).c_str(), MAX_PATH);
        EXPECT_EQ(PresetExpandFilePath(buf, MAX_PATH, ctx_), f.result) << f.in;
    }
    WCHAR small[8] = u"a.vsd";
    EXPECT_EQ(PresetExpandPath(small, 8, 0, ctx_), 0);
    EXPECT_EQ(U8(small), "");

    WCHAR out[MAX_PATH];
    EXPECT_EQ(PresetMakeDataDirCopyPath(out, u"C:\\x\\Photo.vsr", MAX_PATH, VSU_QUALITY, ctx_), 1);
    EXPECT_EQ(U8(out), data + "\\Photo.vsq");
    EXPECT_EQ(PresetMakeDataDirCopyPath(out, u"Photo", MAX_PATH, VSU_PRESET, ctx_), 1);
    EXPECT_EQ(U8(out), data + "\\Photo.vsd");
    EXPECT_EQ(PresetMakeDataDirCopyPath(out, u"Photo.vsr", 10, VSU_PRESET, ctx_), 0);
    WCHAR rel[MAX_PATH] = u"sub\\b.vsd", abs[MAX_PATH] = u"D:\\b.vsd";
    EXPECT_EQ(U8(PresetCompleteDriverPath(rel, MAX_PATH, ctx_)), d + "sub\\b.vsd");
    EXPECT_EQ(U8(PresetCompleteDriverPath(abs, MAX_PATH, ctx_)), "D:\\b.vsd");
}

TEST_F(ListSavesTest, QualityListAppends)
{
    EXPECT_EQ(QualityAppendEntry(NULL, u"C:\\q\\a.vsr", nullptr, NULL, ctx_), 1);
    EXPECT_EQ(UsetAppendQualityEntry(ctx_, u"C:\\q\\b.vsr", u"Photo"), 1);
    EXPECT_EQ(ListValue("QualityCount"), "2");
    EXPECT_EQ(ListValue("QualityList0"), "C:\\q\\a.vsr");
    EXPECT_EQ(ListValue("QualityList0Name"), "NoName");
    EXPECT_EQ(ListValue("QualityList1Name"), "Photo");
    EXPECT_EQ(UsetGetQualityCount(ctx_), 2);
    EXPECT_EQ(UsetClearQualityList(ctx_), 1);
    EXPECT_EQ(UsetGetQualityCount(ctx_), 0);
}

// An entry's file is kept under "QualityList<n>" and its name under the same key with "Name"
// appended; the largest index still fits the key buffer whole.
TEST_F(ListSavesTest, QualityListKeysOfTheEntrysFileAndName)
{
    struct Case {
        INT32 n, kind;
        const char* key;
    } cases[] = {
        {0, LIST_KEY_FILE, "QualityList0"},
        {7, LIST_KEY_FILE, "QualityList7"},
        {7, LIST_KEY_NAME, "QualityList7Name"},
        {128, LIST_KEY_NAME, "QualityList128Name"},
        {2147483647, LIST_KEY_FILE, "QualityList2147483647"},
        {2147483647, LIST_KEY_NAME, "QualityList2147483647Name"},
    };
    for (const Case& c : cases) {
        WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
        EXPECT_EQ(UsetFormatQualityListKey(key, c.n, c.kind), key);
        EXPECT_EQ(U8(key), c.key) << c.n << " " << c.kind;
    }
    EXPECT_EQ(UsetFormatQualityListKey(nullptr, 1, LIST_KEY_FILE), nullptr);
}

TEST_F(ListSavesTest, EveryListIsSavedAgainAndTheSettingsStay)
{
    // One entry of each list, each with a key the current format no longer writes.
    std::u16string p0 = Data("p0.vsu"), q0 = Data("q0.vsr");
    Put(ini_, list_, "PresetList0", U8(p0.c_str()));
    Put(ini_, list_, "Count", "1");
    Put(ini_, list_, "QualityList0", U8(q0.c_str()));
    Put(ini_, list_, "QualityCount", "1");
    Set(preset_, 31);
    Set(quality_, 32);
    ASSERT_EQ(PresetSaveIndex(ctx_, 0), 1);
    p0 = U16(ListValue("PresetList0").c_str());  // the file the save made
    ASSERT_EQ(UsetSaveQualityIndex(ctx_, 0), 1);
    Put(ini_, lang_, "StampCount", "0");
    SetText(ITEM_wdmWmChar, u"KEEP");
    ASSERT_EQ(UsetSaveStampIndex(ctx_, 0), 1);
    Set(ITEM_wdmFreeSizeWidth, 5000);
    ASSERT_EQ(UsetSaveFreeSizeIndex(ctx_, 0), 1);
    WCHAR name[FREE_SIZE_SECTION_CHARS];
    std::u16string size0 = UsetFormatFreeSizeSection(name, 0, ctx_);
    Put(p0, list_, "Stale", "1");
    Put(q0, list_, "Stale", "1");
    Put(ini_, Stamp(0), "Stale", "1");
    Put(ini_, size0, "Stale", "1");
    Set(preset_, 1);
    Set(quality_, 2);
    SetText(ITEM_wdmWmChar, u"now");
    // The job-merge keys: a key the model defines keeps the user's value, one it leaves empty is
    // emptied, and the preset refresh is marked.
    std::u16string model = LocGetModelIniPath(ctx_), printer = LocGetPrinterName(ctx_);
    Put(model, lang_, "MergeKey", "ModelKey");
    Put(ini_, printer, "MergeKey", "UserKey");
    Put(ini_, printer, "MergeSubKey", "UserSub");
    Put(ini_, printer, "PresetRefresh", "0");
    std::vector<BYTE> before = Settings();
    EXPECT_EQ(InstResaveUserLists(printer_, ctx_), 1);
    EXPECT_EQ(Value(ini_, printer, "MergeKey"), "UserKey");
    EXPECT_EQ(Value(ini_, printer, "MergeSubKey"), "");
    EXPECT_EQ(Value(ini_, printer, "PresetRefresh"), "1");
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(Value(p0, list_, "Stale"), "<missing>");
    EXPECT_EQ(Value(q0, list_, "Stale"), "<missing>");
    EXPECT_EQ(Value(ini_, Stamp(0), "Stale"), "<missing>");
    EXPECT_EQ(Value(ini_, size0, "Stale"), "<missing>");
    EXPECT_EQ(Value(p0, list_, Key(preset_)), "31");
    EXPECT_EQ(Value(q0, list_, Key(quality_)), "32");
    EXPECT_EQ(Value(ini_, Stamp(0), Key(ITEM_wdmWmChar)), "KEEP");
    EXPECT_EQ(Value(ini_, size0, Key(ITEM_wdmFreeSizeWidth)), "5000");
    // Slots never saved stay without sections.
    EXPECT_FALSE(HasSection(ini_, UsetFormatFreeSizeSection(name, 1, ctx_)));
}

}  // namespace
