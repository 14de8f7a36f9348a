// The limitation dialog through the administrator limits' callback: the locked values' texts,
// the N-up text, the preset's name, the confirmation on OK and the locks-changed mark, then the
// lock, relock and unlock of a preset file's entries as the device sheet's apply asks for them.
#include "module_page.h"
#include "test_output.h"
#include "modules/mod_limit_dlg.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/base/static_tables.h"
#include "features/module_table.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/tables/item_ids.h"
#include "settings/items/item_language.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

enum {
    TRAY_TEXT = 3142,
    PRINT_TYPE_TEXT = 3144,
    MEDIA_TEXT = 3146,
    NUP_TEXT = 3150,
    COLOR_TEXT = 3154,
    RESOLUTION_BOX = 3147,
    NUP_ALL_BOX = 3151,
    DEFAULT_BUTTON = 3158
};

class LimitDialogTest : public ModulePageTest {
protected:
    void SetUp() override
    {
        ModulePageTest::SetUp();
        if (HasFatalFailure()) return;
        page_ = UsePage(4031, {{TRAY_TEXT, u"Static", 0, 0},
                               {PRINT_TYPE_TEXT, u"Static", 0, 0},
                               {MEDIA_TEXT, u"Static", 0, 0},
                               {NUP_TEXT, u"Edit", ES_MULTILINE, 0},
                               {COLOR_TEXT, u"Static", 0, 0},
                               {IDOK, u"Button", 0, 0},
                               {RESOLUTION_BOX, u"Button", BS_AUTOCHECKBOX, 0},
                               {NUP_ALL_BOX, u"Button", BS_AUTOCHECKBOX, 0},
                               {DEFAULT_BUTTON, u"Button", 0, 0}});
        ASSERT_TRUE(page_);
    }
    std::u16string Shown(UINT16 id)
    {
        WCHAR buf[4096];
        GetWindowTextW(Window(page_, id), buf, 4096);
        return buf;
    }
    // "#<option>" of a setting's stored value, as the id strings show it.
    std::u16string OptionText(UINT16 setting, LONG_PTR stored)
    {
        LONG_PTR option = ItemStoredToOptionValue(ctx_, ItemFindById(ctx_, setting), stored);
        std::string s = "#" + std::to_string(option);
        return std::u16string(s.begin(), s.end());
    }
    PageRow* page_ = nullptr;
};

TEST_F(LimitDialogTest, TheDialogOpensWithTheLockedValuesNotTheCurrentOnes)
{
    Store(ITEM_dmDefaultSource, 4);
    Store(ITEM_dmColor, 2);
    CtxQueryFeatureModules(ctx_, 312);  // the locked values as the printer data gave them
    Store(ITEM_dmDefaultSource, 7);
    Store(ITEM_dmColor, 1);
    Store(ITEM_vdmLock000InfoBitNupKindAll, 0);
    EXPECT_EQ(Dialog(FM_LIMITS, page_, 0, WM_INITDIALOG), 0);
    EXPECT_EQ(Shown(TRAY_TEXT), OptionText(ITEM_dmDefaultSource, 4));
    EXPECT_EQ(Shown(COLOR_TEXT), OptionText(ITEM_dmColor, 2));
    EXPECT_EQ(Shown(NUP_TEXT), OptionText(ITEM_vdmNUPPOSTKind, Stored(ITEM_wdmLock003Info)));
    EXPECT_EQ(std::string((const char*)PresetGetNameBuffer(ctx_)), "");

    // Every N-up choice locked: one line per selectable N-up kind.
    Store(ITEM_vdmLock000InfoBitNupKindAll, 1);
    PgLimitShowNupText(ctx_, page_);
    std::u16string all = Shown(NUP_TEXT);
    size_t lines = 1;
    for (size_t at = all.find(u"\r\n"); at != std::u16string::npos; at = all.find(u"\r\n", at + 2)) lines++;
    EXPECT_GT(lines, 1u) << std::string(all.begin(), all.end());
    EXPECT_EQ(all.find(u"\r\n\r\n"), std::u16string::npos);
    EXPECT_EQ(all[0], u'#');
}

TEST_F(LimitDialogTest, OkAsksAndOnlyAConfirmedOkMarksTheLocksChanged)
{
    Store(ITEM_vdmLockDstResolutionBoth, 3);
    Store(ITEM_wdmLock007Info, 0);
    Answer({IDCANCEL});
    EXPECT_EQ(Dialog(FM_LIMITS, page_, IDOK, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)), 1);  // stays open
    EXPECT_FALSE(PgLimitLocksChanged(ctx_));
    EXPECT_EQ(Stored(ITEM_wdmLock007Info), 0);
    Answer({IDOK});
    EXPECT_EQ(CtxDispatchDialogMessage(ctx_, page_, Control(page_, IDOK), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0), 0);
    EXPECT_TRUE(PgLimitLocksChanged(ctx_));
    EXPECT_EQ(Stored(ITEM_wdmLock007Info), 3);
    std::vector<std::u16string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(u"#12034"), std::u16string::npos);
    PgLimitClearLocksChanged(ctx_);
    EXPECT_FALSE(PgLimitLocksChanged(ctx_));
    // A command of another control is not the OK of the page.
    EXPECT_EQ(Dialog(FM_LIMITS, page_, TRAY_TEXT, WM_COMMAND, MAKEWPARAM(TRAY_TEXT, BN_CLICKED)), 0);
    EXPECT_TRUE(TakeBoxes().empty());
}

// "the resolution lock := 1 when the box is checked, else 0"; the every-N-up box acts "only
// when the check state disagrees with the setting" and sets it "to the logical negation of the
// old option value"; the default button refreshes the N-up text; each of them answers 1.
TEST_F(LimitDialogTest, TheResolutionAndEveryNupBoxesAndTheDefaultButton)
{
    auto Click = [&](UINT16 id, bool checked) {
        if (id != DEFAULT_BUTTON) SendMessageW(Window(page_, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        return Dialog(FM_LIMITS, page_, id, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED));
    };
    Store(ITEM_vdmLock000InfoBitResolution, 0);
    EXPECT_EQ(Click(RESOLUTION_BOX, true), 1);
    EXPECT_EQ(Stored(ITEM_vdmLock000InfoBitResolution), 1);
    EXPECT_EQ(Click(RESOLUTION_BOX, false), 1);
    EXPECT_EQ(Stored(ITEM_vdmLock000InfoBitResolution), 0);

    std::u16string oneKind = OptionText(ITEM_vdmNUPPOSTKind, Stored(ITEM_wdmLock003Info));
    struct Case {
        LONG_PTR setting;
        bool checked;
        INT32 answer;
        LONG_PTR after;
        bool everyKind;  // the N-up text lists every kind (else it is left as it was)
    } cases[] = {
        {0, false, 0, 0, false},  // unchecked while 0: nothing
        {1, true, 0, 1, false},   // checked while 1: nothing
        {0, true, 1, 1, true},
        {1, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        Store(ITEM_vdmLock000InfoBitNupKindAll, c.setting);
        SetWindowTextW(Window(page_, NUP_TEXT), u"old");
        EXPECT_EQ(Click(NUP_ALL_BOX, c.checked), c.answer) << c.setting << c.checked;
        EXPECT_EQ(Stored(ITEM_vdmLock000InfoBitNupKindAll), c.after) << c.setting << c.checked;
        std::u16string shown = Shown(NUP_TEXT);
        if (!c.answer) EXPECT_EQ(shown, u"old");
        else if (c.everyKind) EXPECT_NE(shown.find(u"\r\n"), std::u16string::npos);
        else EXPECT_EQ(shown, oneKind);
    }
    Store(ITEM_vdmLock000InfoBitNupKindAll, 1);
    SetWindowTextW(Window(page_, NUP_TEXT), u"old");
    EXPECT_EQ(Click(DEFAULT_BUTTON, false), 1);
    EXPECT_NE(Shown(NUP_TEXT).find(u"\r\n"), std::u16string::npos);
}

TEST_F(LimitDialogTest, LockRelockAndUnlockOfAPresetFileMatchTheGoldenText)
{
    WCHAR dir[261];
    ASSERT_TRUE(LocGetUserDir(dir, 261, ctx_));
    std::u16string file = std::u16string(dir) + u"\\locked.vsu";
    std::u16string list = UsetGetListSection(ctx_), section = CtxGetPrinterName(ctx_);
    std::u16string ini = LocGetUserIniPath(ctx_);
    WritePrivateProfileStringW(list.c_str(), u"Count", u"1", ini.c_str());
    WritePrivateProfileStringW(list.c_str(), u"PresetList0", file.c_str(), ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"dmDefaultSource", u"7", file.c_str());
    WritePrivateProfileStringW(section.c_str(), u"dmColor", u"1", file.c_str());

    std::string log;
    struct Step {
        const char* name;
        LONG_PTR trayLock, colorLock, source, color;
    } steps[] = {
        {"lock tray and colour", 1, 1, 4, 2},
        {"relock with new values", 1, 1, 5, 2},
        {"unlock the colour", 1, 0, 5, 2},
        {"unlock the tray", 0, 0, 5, 2},
    };
    for (const Step& s : steps) {
        Store(ITEM_vdmLock000InfoBitTray, s.trayLock);
        Store(ITEM_vdmLock001InfoBitColor, s.colorLock);
        Store(ITEM_dmDefaultSource, s.source);
        Store(ITEM_dmColor, s.color);
        Answer({IDOK});
        ASSERT_EQ(Dialog(FM_LIMITS, page_, IDOK, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)), 0);
        ASSERT_TRUE(PgLimitLocksChanged(ctx_));
        // What the device sheet's apply does with the mark: the quality files, then the presets.
        CtxBroadcastEvent(ctx_, 60, NULL);
        CtxBroadcastEvent(ctx_, 59, NULL);
        PgLimitClearLocksChanged(ctx_);
        log += std::string("## ") + s.name + "\n" + ReadHostFile(Host(file.c_str())) + "\n";
    }
    std::ifstream in(std::string(VPLX_FIXTURE_DIR) + "/limit_lock_cycle.txt", std::ios::binary);
    std::string golden((std::istreambuf_iterator<char>(in)), {});
    if (golden != log) {
        std::string out = TestOutputFile("limit_lock_cycle.txt");
        std::ofstream(out, std::ios::binary) << log;
        FAIL() << "the preset file differs from tests/ui_modules/fixtures/limit_lock_cycle.txt; the new text is " << out
               << "\n"
               << log;
    }
}

TEST_F(LimitDialogTest, ThePrintTypeUnderTheLockKeepsOnlyTypesThatCanBeLocked)
{
    struct Case {
        LONG_PTR type, kept;
    } cases[] = {{1, 1}, {2, 1}, {3, 3}, {5, 3}, {7, 3}, {0, 0}, {10, 10}};
    Store(ITEM_vdmLockPrnMethod, 9);
    for (const Case& c : cases) {
        Store(ITEM_vdmPrnMethod, c.type);
        CtxQueryFeatureModules(ctx_, 326);
        EXPECT_EQ(Stored(ITEM_vdmLockPrnMethod), c.kept) << c.type;
    }
}

TEST_F(LimitDialogTest, WatermarksGetLockedCopiesThatTheLockDeletesAgain)
{
    ASSERT_TRUE(UsetSetStampCount(ctx_, 2));
    std::u16string ini = LocGetUserIniPath(ctx_);
    auto Section = [&](int i) {
        WCHAR name[64], buf[4096];
        PgLimitStampLockSection(ctx_, i, name);
        DWORD n = GetPrivateProfileSectionW(name, buf, 4096, ini.c_str());
        return std::make_pair(std::u16string(name), n);
    };
    EXPECT_EQ(Section(0).second, 0u);
    Store(ITEM_vdmPrnMethod, 3);
    CtxBroadcastEvent(ctx_, 61, NULL);
    for (int i = 0; i < 2; i++) {
        auto s = Section(i);
        EXPECT_EQ(s.first.substr(0, 6), i ? u"Stamp1" : u"Stamp0");
        EXPECT_EQ(s.first.substr(s.first.size() - 4), u"Lock");
        EXPECT_GT(s.second, 0u) << i;
    }
    EXPECT_EQ(Stored(ITEM_vdmPrnMethod), 3);  // the settings are as before the copies
    CtxBroadcastEvent(ctx_, 62, NULL);
    EXPECT_EQ(Section(0).second, 0u);
    EXPECT_EQ(Section(1).second, 0u);
}

// "Load a watermark's locked copy (change kinds 318-322 ...)": with the document default
// locked, code 318 + i reads the section "Stamp<i><language>Lock" of the user settings file and
// selects watermark i; without the lock the code is not answered and nothing is read.
TEST_F(LimitDialogTest, AWatermarksLockedCopyComesBackOnlyUnderTheDefaultLock)
{
    ASSERT_TRUE(UsetSetStampCount(ctx_, 2));
    CtxBroadcastEvent(ctx_, 61, NULL);  // the locked copies as the apply writes them
    WCHAR section[64];
    PgLimitStampLockSection(ctx_, 1, section);
    std::u16string ini = LocGetUserIniPath(ctx_);
    LPCWSTR key = ItemGetKeyName(ctx_, ITEM_wdmWmAngle);
    ASSERT_TRUE(key);
    WCHAR kept[32];
    ASSERT_GT(GetPrivateProfileStringW(section, key, u"", kept, 32, ini.c_str()), 0u) << "the copy holds the angle";
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, u"45", ini.c_str()));
    struct Case {
        LONG_PTR defaultLock;
        INT32 answer;
        LONG_PTR angle, watermark;
    } cases[] = {{0, 0, 10, 0}, {1, 1, 45, 1}};
    for (const Case& c : cases) {
        Store(ITEM_vdmLock000InfoBitDefault, c.defaultLock);
        Store(ITEM_wdmWmAngle, 10);
        ItemSetOptionValueById(ctx_, ITEM_vdmWmID, 0, NULL);
        const FeatureModuleRow& row = ctx_->work->featureModules->rows[FM_LIMITS];
        EXPECT_EQ(row.query(ctx_, 319, row.privateData, 0), c.answer) << c.defaultLock;
        EXPECT_EQ(Stored(ITEM_wdmWmAngle), c.angle) << c.defaultLock;
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmWmID, NULL), c.watermark) << c.defaultLock;
    }
}

// "Reset to the printer's defaults (change kind 323 ...): remember vdmBiDirect and vdmBidiFunc;
// take the queue's stored devmode as the context's devmode; put the two bytes back ...;
// vdmPropertyType := 1".
TEST_F(LimitDialogTest, ResetToThePrintersDefaultsKeepsWhatThePrinterTold)
{
    Store(ITEM_vdmBidiFunc, 0);
    Store(ITEM_vdmBiDirect, 0);
    std::vector<BYTE> queue((BYTE*)ctx_->values, (BYTE*)ctx_->values + VDM_SIZE);
    ((DEVMODEW*)queue.data())->dmCopies = 9;
    PRINTER_INFO_8W pi8 = {(LPDEVMODEW)queue.data()};
    ASSERT_TRUE(SetPrinterW(printer_, 8, (LPBYTE)&pi8, 0)) << GetLastError();
    Store(ITEM_dmCopies, 3);
    Store(ITEM_vdmBidiFunc, 0x41);
    Store(ITEM_vdmBiDirect, 1);
    Store(ITEM_vdmPropertyType, 0);
    const FeatureModuleRow& row = ctx_->work->featureModules->rows[FM_LIMITS];
    EXPECT_EQ(row.query(ctx_, 323, row.privateData, 0), 1);
    EXPECT_EQ(Stored(ITEM_dmCopies), 9);
    EXPECT_EQ(Stored(ITEM_vdmBidiFunc), 0x41);
    EXPECT_EQ(Stored(ITEM_vdmBiDirect), 1);
    EXPECT_EQ(Stored(ITEM_vdmPropertyType), 1);
}

}  // namespace

namespace {

// A bundle export's events in the property sheets: "in the language section of each such file,
// PgLimitDeleteLockKey deletes the key K followed by "Lock" ... of the settings of every lock bit
// that is set (tray 13; ... colour 15)"; "Exported files thus carry no "Lock" entries".
TEST_F(LimitDialogTest, ABundleExportsEventsStripTheLockedSettingsLockKeys)
{
    WCHAR dir[261];
    ASSERT_TRUE(LocGetUserDir(dir, 261, ctx_));
    std::u16string bundle = std::u16string(dir) + u"\\V000AB91.vsb";
    std::u16string preset = std::u16string(dir) + u"\\V000AB90.vsd", quality = std::u16string(dir) + u"\\V000ABA0.vsq";
    std::u16string list = UsetGetListSection(ctx_), ini = LocGetUserIniPath(ctx_);
    WritePrivateProfileStringW(list.c_str(), u"Count", u"1", ini.c_str());
    WritePrivateProfileStringW(list.c_str(), u"QualityCount", u"1", ini.c_str());
    std::u16string language = CtxCopyLanguageCode(ctx_);
    std::string section = "[" + std::string(language.begin(), language.end()) + "]\r\n";
    WriteHostFile(Host(preset.c_str()), section + "dmDefaultSource=4\r\ndmDefaultSourceLock=7\r\ndmColorLock=1\r\n");
    WriteHostFile(Host(quality.c_str()), section + "dmCopies=1\r\n");
    Store(ITEM_vdmLock000InfoBitTray, 1);
    Store(ITEM_vdmLock001InfoBitColor, 0);
    LPCWSTR path = bundle.c_str();
    CtxBroadcastEvent(ctx_, 63, &path);
    CtxBroadcastEvent(ctx_, 64, &path);
    // The tray is locked, the colour is not.
    EXPECT_EQ(ReadHostFile(Host(preset.c_str())), section + "dmDefaultSource=4\r\ndmColorLock=1\r\n");
    EXPECT_EQ(ReadHostFile(Host(quality.c_str())), section + "dmCopies=1\r\n");
}

}  // namespace
