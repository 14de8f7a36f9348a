// Administrator limits: the "Lock" entries of the preset and quality files (as file texts before
// and after), the files lock upkeep may write, the display copies and the locked defaults.
#include "feature_fixture.h"
#include "features/limit_locks.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "storage/storage_quality.h"
#include "session/ctx_open.h"
#include "settings/items/item_tables.h"
#include "settings/items/items.h"
#include "settings/caps/caps_resolutions.h"
#include "settings/items/item_language.h"

namespace {

class Limits : public FeatureTest {
public:
    void SetUp() override
    {
        FeatureTest::SetUp();
        if (HasFatalFailure()) return;
        WCHAR dir[261];
        ASSERT_TRUE(LocGetUserDir(dir, 261, ctx_));
        userDir_ = dir;
        if (userDir_.back() != u'\\') userDir_ += u'\\';
        section_ = CtxGetPrinterName(ctx_);
        list_ = UsetGetListSection(ctx_);
    }
    // A listed file of the user's folder (or any path) with a section of keys.
    void ListFile(const char16_t* listKey, int index, const std::u16string& path, const std::string& keys)
    {
        std::u16string key = std::u16string(listKey) + (char16_t)(u'0' + index);
        WritePrivateProfileStringW(list_.c_str(), key.c_str(), path.c_str(), UserIni().c_str());
        std::string text = "[" + std::string(section_.begin(), section_.end()) + "]\r\n" + keys;
        WriteHostFile(Host(path.c_str()), text);
    }
    std::string Keys(const std::u16string& path)
    {
        std::string text = ReadHostFile(Host(path.c_str()));
        size_t at = text.find("]\r\n");
        return at == std::string::npos ? text : text.substr(at + 3);
    }
    std::u16string userDir_, section_, list_;
};

TEST_F(Limits, PresetLockKeepsTheFilesOwnValueAndGivesItBack)
{
    ASSERT_EQ(std::u16string(ItemGetKeyName(ctx_, ITEM_dmDefaultSource)), u"dmDefaultSource");
    WritePrivateProfileStringW(list_.c_str(), u"Count", u"3", UserIni().c_str());
    std::u16string p0 = userDir_ + u"p0.vsu", p1 = userDir_ + u"p1.vsu", outside = u"C:\\Windows\\win.ini";
    ListFile(u"PresetList", 0, p0, "dmDefaultSource=7\r\n");
    ListFile(u"PresetList", 1, p1, "dmColor=1\r\n");               // no key of the setting: skipped
    ListFile(u"PresetList", 2, outside, "dmDefaultSource=7\r\n");  // not the user's file
    Set(ITEM_dmDefaultSource, 4);
    Set(ITEM_vdmLock000InfoBitTray, 1);
    CtxBroadcastEvent(ctx_, 59, NULL);
    EXPECT_EQ(Keys(p0), "dmDefaultSource=4\r\ndmDefaultSourceLock=7\r\n");
    EXPECT_EQ(Keys(p1), "dmColor=1\r\n");
    EXPECT_EQ(Keys(outside), "dmDefaultSource=7\r\n");
    // Locking again keeps the saved value and only rewrites the key.
    Set(ITEM_dmDefaultSource, 5);
    CtxBroadcastEvent(ctx_, 59, NULL);
    EXPECT_EQ(Keys(p0), "dmDefaultSource=5\r\ndmDefaultSourceLock=7\r\n");
    // Unlocking brings the preset's own value back.
    Set(ITEM_vdmLock000InfoBitTray, 0);
    CtxBroadcastEvent(ctx_, 59, NULL);
    EXPECT_EQ(Keys(p0), "dmDefaultSource=7\r\n");
    CtxBroadcastEvent(ctx_, 59, NULL);
    EXPECT_EQ(Keys(p0), "dmDefaultSource=7\r\n");
}

// "'[' and ']' in a section name are replaced by ','": the list and the preset of a queue named
// with brackets live under "Lock ,A,", where the lock upkeep reads and writes them.
TEST_F(Limits, PresetLockOfAQueueNamedWithBrackets)
{
    HANDLE h = AddPrinter(u"Lock [A]");
    ASSERT_NE(h, nullptr);
    ctx_ = CtxCreate({.printer = h, .secondPrinter = h, .kind = CTX_KIND_EXC_PJL});
    ASSERT_NE(ctx_, nullptr);
    contexts_.push_back(ctx_);
    ASSERT_EQ(std::u16string(CtxGetPrinterName(ctx_)), u"Lock [A]");
    section_ = list_ = u"Lock ,A,";
    WCHAR dir[261];
    ASSERT_TRUE(LocGetUserDir(dir, 261, ctx_));
    userDir_ = std::u16string(dir) + (dir[lstrlenW(dir) - 1] == u'\\' ? u"" : u"\\");
    WritePrivateProfileStringW(list_.c_str(), u"Count", u"1", UserIni().c_str());
    std::u16string p0 = userDir_ + u"b0.vsu";
    ListFile(u"PresetList", 0, p0, "dmDefaultSource=7\r\n");
    Set(ITEM_dmDefaultSource, 4);
    Set(ITEM_vdmLock000InfoBitTray, 1);
    CtxBroadcastEvent(ctx_, 59, NULL);
    EXPECT_EQ(Keys(p0), "dmDefaultSource=4\r\ndmDefaultSourceLock=7\r\n");
    Set(ITEM_vdmLock000InfoBitTray, 0);
    CtxBroadcastEvent(ctx_, 59, NULL);
    EXPECT_EQ(Keys(p0), "dmDefaultSource=7\r\n");
}

TEST_F(Limits, ResolutionLockMovesTheDotsWithTheResolution)
{
    const ResolutionRow* row = NULL;
    UINT16 id = 0;
    for (UINT16 k = 1; k < 64 && !row; k++)
        if ((row = CapsFindResolutionRow(k))) id = k;
    ASSERT_NE(row, nullptr);
    WritePrivateProfileStringW(list_.c_str(), u"QualityCount", u"1", UserIni().c_str());
    std::u16string q = userDir_ + u"q0.vsq";
    std::string both(ItemGetKeyName(ctx_, ITEM_vdmDstResolutionBoth) ? "" : "?");
    ASSERT_EQ(both, "");
    auto key = [&](UINT16 item) {
        std::u16string k = ItemGetKeyName(ctx_, item);
        return std::string(k.begin(), k.end());
    };
    std::string kb = key(ITEM_vdmDstResolutionBoth), kw = key(ITEM_vdmDstResolutionW), kh = key(ITEM_vdmDstResolutionH);
    ListFile(u"QualityList", 0, q, kb + "=99\r\n" + kw + "=300\r\n" + kh + "=300\r\n");
    Set(ITEM_vdmDstResolutionBoth, id);
    Set(ITEM_vdmLock000InfoBitResolution, 1);
    CtxBroadcastEvent(ctx_, 60, NULL);
    std::string locked = kb + "=" + std::to_string(id) + "\r\n" + kw + "=" + std::to_string(row->xdpi) + "\r\n" + kh + "=" +
                         std::to_string(row->ydpi) + "\r\n" + kw + "Lock=300\r\n" + kh + "Lock=300\r\n" + kb + "Lock=99\r\n";
    EXPECT_EQ(Keys(q), locked);
    Set(ITEM_vdmLock000InfoBitResolution, 0);
    CtxBroadcastEvent(ctx_, 60, NULL);
    EXPECT_EQ(Keys(q), kb + "=99\r\n" + kw + "=300\r\n" + kh + "=300\r\n");

    // A file without the resolution id: the dots are kept one by one.
    ListFile(u"QualityList", 0, q, kw + "=300\r\n");
    Set(ITEM_vdmDstResolutionW, 600);
    Set(ITEM_vdmLock000InfoBitResolution, 1);
    CtxBroadcastEvent(ctx_, 60, NULL);
    EXPECT_EQ(Keys(q), kw + "=600\r\n" + kw + "Lock=300\r\n");
}

TEST_F(Limits, OnlyTheDriversAndTheUsersFilesAreWritten)
{
    WCHAR driver[261];
    ASSERT_TRUE(LocGetDriverDir(ctx_, driver, 261));
    std::u16string d = driver;
    if (d.back() != u'\\') d += u'\\';
    const struct {
        std::u16string path;
        BOOL own;
    } cases[] = {
        {userDir_ + u"a.vsu", TRUE},
        {d + u"b.vsq", TRUE},
        {userDir_ + u"sub\\c.vsu", TRUE},
        {userDir_ + u"..\\..\\boot.ini", FALSE},
        {userDir_ + u".\\a.vsu", FALSE},
        {userDir_.substr(0, userDir_.size() - 1) + u"x\\a.vsu", FALSE},  // a sibling folder
        {u"C:\\Windows\\win.ini", FALSE},
        {u"a.vsu", FALSE},
        {u"\\\\server\\share\\a.vsu", FALSE},
        {u"", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PgLimitIsOwnFile(ctx_, c.path.c_str()), c.own) << std::string(c.path.begin(), c.path.end());
}

TEST_F(Limits, DisplayCopiesAndLockedDefaults)
{
    Set(ITEM_dmDefaultSource, 4);
    Set(ITEM_dmColor, 2);
    CtxQueryFeatureModules(ctx_, 312);
    EXPECT_EQ(Get(ITEM_wdmLock001Info), 4);
    EXPECT_EQ(Get(ITEM_wdmLock008Info), 2);

    const CommandItemRow* pair = TblGetCommandItemMap();
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->commandId, 0);
    ItemDescriptor* d = ItemFindById(ctx_, pair->itemId);
    ASSERT_NE(d, nullptr);
    LONG_PTR locked = ItemGetLockDefaultValueById(ctx_, pair->itemId, NULL);
    Set(pair->itemId, locked + 1);
    Set(ITEM_vdmLock000InfoBitDefault, 0);
    CtxQueryFeatureModules(ctx_, pair->commandId);  // without the default lock: nothing
    EXPECT_EQ(Get(pair->itemId), locked + 1);
    Set(ITEM_vdmLock000InfoBitDefault, 1);
    CtxQueryFeatureModules(ctx_, pair->commandId);
    EXPECT_EQ(Get(pair->itemId), locked);
}

}  // namespace

namespace {

TEST_F(Limits, BundleMembersLoseTheirLockKeys)
{
    std::u16string bundle = userDir_ + u"V000AB91.vsb";
    WCHAR member[261];
    ASSERT_TRUE(PgLimitBundleMemberPath(bundle.c_str(), 0, FALSE, member));
    EXPECT_EQ(std::u16string(member), userDir_ + u"V000AB90.vsd");
    ASSERT_TRUE(PgLimitBundleMemberPath(bundle.c_str(), 11, TRUE, member));
    EXPECT_EQ(std::u16string(member), userDir_ + u"V000ABAB.vsq");
    EXPECT_FALSE(PgLimitBundleMemberPath(u"C:\\x.vsb", 0, FALSE, member));
    EXPECT_FALSE(PgLimitBundleMemberPath(bundle.c_str(), 36, FALSE, member));

    std::u16string language = CtxCopyLanguageCode(ctx_);
    std::string lang(language.begin(), language.end());
    WritePrivateProfileStringW(list_.c_str(), u"Count", u"1", UserIni().c_str());
    WritePrivateProfileStringW(list_.c_str(), u"QualityCount", u"1", UserIni().c_str());
    std::u16string preset = userDir_ + u"V000AB90.vsd", quality = userDir_ + u"V000ABA0.vsq";
    WriteHostFile(Host(preset.c_str()), "[" + lang + "]\r\ndmDefaultSource=4\r\ndmDefaultSourceLock=7\r\ndmColorLock=1\r\n");
    WriteHostFile(Host(quality.c_str()), "[" + lang + "]\r\nvdmDstResolutionBothLock=3\r\n");
    Set(ITEM_vdmLock000InfoBitTray, 1);
    Set(ITEM_vdmLock001InfoBitColor, 0);
    Set(ITEM_vdmLock000InfoBitResolution, 1);
    // "events 59 and 60 only": the application library's broadcast of the bundle events strips
    // nothing; the strips themselves are the property sheet's events.
    LPCWSTR path = bundle.c_str();
    CtxBroadcastEvent(ctx_, 63, &path);
    CtxBroadcastEvent(ctx_, 64, &path);
    EXPECT_EQ(Keys(preset), "dmDefaultSource=4\r\ndmDefaultSourceLock=7\r\ndmColorLock=1\r\n");
    EXPECT_EQ(Keys(quality), "vdmDstResolutionBothLock=3\r\n");
    PgLimitStripBundlePresetLocks(ctx_, path);
    PgLimitStripBundleQualityLocks(ctx_, path);
    EXPECT_EQ(Keys(preset), "dmDefaultSource=4\r\ndmColorLock=1\r\n");  // the colour lock is off
    std::u16string k = ItemGetKeyName(ctx_, ITEM_vdmDstResolutionBoth);
    if (k == u"vdmDstResolutionBoth") { EXPECT_EQ(Keys(quality), ""); }
}

}  // namespace
