// What the merge takes of the storage side: devmode copies between sizes, the version
// comparison and upgrade, the administrator's lock data, and setting files read into items.
#include "merge_fixture.h"
#include <functional>
#include <string>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_upgrade.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "features/module_table.h"
#include "settings/devmode/devmode_copy.h"
#include "description/desc_image.h"
#include "session/ctx_open.h"

namespace {

// ---- copies ----------------------------------------------------------------------------------------------

// A devmode of the given public size and private size, its bytes numbered from `first`.
std::vector<BYTE> Devmode(WORD size, WORD extra, WORD driverVersion, BYTE first)
{
    std::vector<BYTE> b((size_t)size + extra);
    for (size_t i = 0; i < b.size(); i++) b[i] = (BYTE)(first + i);
    DEVMODEW* d = (DEVMODEW*)b.data();
    d->dmSize = size;
    d->dmDriverExtra = extra;
    d->dmDriverVersion = driverVersion;
    d->dmSpecVersion = 0x401;
    return b;
}

TEST(DevmodeCopy, SizesAndVersions)
{
    struct Row {
        const char* name;
        WORD size, extra, version;
        INT32 general, sameVersion;  // results of the two copies into a 220 + 1,016 target
    };
    const Row rows[] = {
        {"current", 220, 1016, 0x400, 1236, 1236},
        {"NT 3.51 (188 bytes)", 188, 1016, 0x400, 1204, 1204},
        {"NT 4 (212 bytes)", 212, 1016, 0x400, -1, 1228},
        {"other driver version", 220, 1016, 0x401, 1236, -1},
        {"smaller private part", 220, 1000, 0x400, 1220, -1},
        {"no private part", 220, 0, 0x400, 220, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<BYTE> s = Devmode(r.size, r.extra, r.version, 7);
        if (r.size == 188) ((DEVMODEW*)s.data())->dmSpecVersion = 0x320;
        for (int which = 0; which < 2; which++) {
            std::vector<BYTE> t = Devmode(220, 1016, 0x400, 100);
            std::vector<BYTE> before = t;
            INT32 n = which ? DmCopyIfSameVersion((DEVMODEW*)s.data(), (DEVMODEW*)t.data())
                            : DmCopyDevmode((DEVMODEW*)s.data(), (DEVMODEW*)t.data());
            INT32 expected = which ? r.sameVersion : r.general;
            EXPECT_EQ(n, expected) << which;
            DEVMODEW* d = (DEVMODEW*)t.data();
            if (n == -1 && !which) {
                EXPECT_EQ(t, before);  // refused: nothing written
                continue;
            }
            // The target keeps its sizes and driver version; its spec version is its size's.
            EXPECT_EQ(d->dmSize, 220);
            EXPECT_EQ(d->dmDriverExtra, 1016);
            EXPECT_EQ(d->dmDriverVersion, 0x400);
            EXPECT_EQ(d->dmSpecVersion, 0x401);
            WORD pub = r.size < 220 ? r.size : 220;
            EXPECT_EQ(t[0], s[0]);
            EXPECT_EQ(t[pub - 1], s[pub - 1]);
            if (pub < 220) { EXPECT_EQ(t[pub], before[pub]); }  // the rest of the public part stays
            BOOL privateCopied = n > pub;
            EXPECT_EQ(t[220], privateCopied ? s[r.size] : before[220]);
            if (privateCopied && r.extra == 1016) {
                EXPECT_EQ(DmReadU16(t.data(), VDM_OFS_SECTION2_WORD), VDM_SECTION2_BASE);
                EXPECT_EQ(DmReadU16(t.data(), VDM_OFS_SECTION3_WORD), VDM_SECTION3_BASE);
            }
        }
    }
    EXPECT_EQ(DmCopyDevmode(NULL, NULL), -1);
    EXPECT_EQ(DmCopyIfSameVersion(NULL, NULL), -1);
}

// ---- versions -------------------------------------------------------------------------------------------------

TEST(DevmodeVersion, ComparedByMajorAndMinor)
{
    struct Row {
        UINT32 version;
        INT32 answer;
    };
    const Row rows[] = {
        {322, INST_DEVMODE_AS_IS},   {321, INST_DEVMODE_UPGRADE}, {300, INST_DEVMODE_UPGRADE},
        {323, INST_DEVMODE_AS_IS},   {399, INST_DEVMODE_AS_IS},   {400, INST_DEVMODE_AS_IS},
        {299, INST_DEVMODE_FOREIGN}, {250, INST_DEVMODE_FOREIGN}, {0, INST_DEVMODE_FOREIGN},
    };
    std::vector<BYTE> dm = Devmode(220, 1016, 0x400, 0);
    for (const Row& r : rows) {
        DmWriteU32(dm.data(), VDM_OFS_VERSION, r.version);
        EXPECT_EQ(InstCompareDevmodeVersion((DEVMODEW*)dm.data()), r.answer) << r.version;
    }
    EXPECT_EQ(InstCompareDevmodeVersion(NULL), -1);
    // A devmode whose sizes do not reach the version field is of no version of this model.
    std::vector<BYTE> shortDm = Devmode(220, 1016, 0x400, 0);
    DmWriteU32(shortDm.data(), VDM_OFS_VERSION, 321);
    ((DEVMODEW*)shortDm.data())->dmDriverExtra = 140;
    EXPECT_EQ(InstCompareDevmodeVersion((DEVMODEW*)shortDm.data()), INST_DEVMODE_FOREIGN);
}

TEST_F(MergeTest, UpgradeRunsTheConversionRuleUpToTheCurrentVersion)
{
    std::vector<BYTE> old = Incoming();
    DmWriteU32(old.data(), VDM_OFS_VERSION, 318);
    DmWriteU32(ctx_->values, VDM_OFS_VERSION, 318);
    Set(63, 1);  // stapling without a finisher: the conversion rule undoes it
    EXPECT_TRUE(InstUpgradeDevmode((DEVMODEW*)old.data(), ctx_));
    EXPECT_EQ(DmReadU32(ctx_->values, VDM_OFS_VERSION), 322u);
    EXPECT_EQ(Get(1020), 322);  // wdmConvertVersion at the last step
    EXPECT_EQ(Get(63), 0);

    // The current version needs nothing.
    Set(63, 1);
    EXPECT_FALSE(InstUpgradeDevmode((DEVMODEW*)ctx_->values, ctx_));
    EXPECT_EQ(Get(63), 1);
}

TEST_F(MergeTest, UpgradeWithoutTheConversionRuleOnlyMovesTheVersion)
{
    std::string text = ReadHostFile(Host((LPCWSTR)dataFile_.c_str()));
    size_t at = text.find("*Exclusive: { {VPD_ConvertDevmode");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find('\n', at) - at);
    CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    DescFreeAllCachedImages();
    WriteDescription(text);
    Reopen();
    // The steps run without effect; the context's devmode takes the current version.
    std::vector<BYTE> old = Incoming();
    DmWriteU32(old.data(), VDM_OFS_VERSION, 321);
    Set(63, 1);
    EXPECT_EQ(InstUpgradeDevmode((DEVMODEW*)old.data(), ctx_), 1);
    EXPECT_EQ(DmReadU32(ctx_->values, VDM_OFS_VERSION), 322u);
    EXPECT_EQ(Get(63), 1);
    EXPECT_EQ(Get(1020), 322);

    // The merge then takes the devmode's settings as they came.
    std::vector<BYTE> in = Incoming();
    DmWriteU32(in.data(), VDM_OFS_VERSION, 321);
    SetIn(ctx_, in, 63, 1);
    Reopen();
    ASSERT_TRUE(Merge(in, 0x2000000));
    EXPECT_EQ(Get(63), 1);
}

// ---- administrator locks -------------------------------------------------------------------------------------

class LockDataTest : public MergeTest {
protected:
    void Store(const char16_t* name, UINT32 v)
    {
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)name, REG_BINARY, (LPBYTE)&v, 4), (DWORD)ERROR_SUCCESS);
    }
    static INT32 Query(DriverContext*, UINT16 code, void*, LONG_PTR)
    {
        if (code == 312) queries_++;
        return 0;
    }
    static int queries_;
};
int LockDataTest::queries_;

TEST_F(LockDataTest, EachActiveLockBringsItsValue)
{
    PgRegisterFeatureModule(FM_LIMITS, Query, NULL, NULL);
    Reopen();
    Store(u"LockTrayData", 4);
    Store(u"LockMediaData", 2);
    Store(u"LockPrnMethodData", 3);
    Store(u"LockColorData", 1);
    Store(u"LockNUPPOSTKindData", 2);
    Store(u"LockNUPTypeData", 33);
    Store(u"LockDuplexTypeData", 2);
    struct Row {
        UINT16 lock;
        std::vector<std::pair<UINT16, LONG_PTR>> items;
    };
    const Row rows[] = {
        {10419, {{13, 4}}},
        {10420, {{54, 2}}},
        {10424, {{209, 3}, {689, 3}}},
        {10426, {{15, 1}}},
        {10421, {{56, 1}, {91, 2}, {92, 33}}},
        {10423, {{58, 1}, {94, 2}}},
    };
    const UINT16 watched[] = {13, 54, 209, 689, 15, 56, 91, 92, 58, 94};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lock);
        Reopen();
        queries_ = 0;
        Set(r.lock, 1);
        std::vector<LONG_PTR> before;
        for (UINT16 id : watched) before.push_back(Get(id));
        EXPECT_EQ(PrnDataReadLockData(printer_, ctx_), 1);
        EXPECT_EQ(queries_, 1);
        for (size_t i = 0; i < sizeof watched / sizeof watched[0]; i++) {
            LONG_PTR expected = before[i];
            for (const auto& p : r.items)
                if (p.first == watched[i]) expected = p.second;
            EXPECT_EQ(Get(watched[i]), expected) << watched[i];
        }
    }
}

TEST_F(LockDataTest, AMissingValueLeavesOnlyItsLockUnapplied)
{
    PgRegisterFeatureModule(FM_LIMITS, Query, NULL, NULL);
    Reopen();
    queries_ = 0;
    Store(u"LockMediaData", 2);
    Set(10419, 1);  // tray locked, but "LockTrayData" is missing
    Set(10420, 1);
    EXPECT_EQ(PrnDataReadLockData(printer_, ctx_), 0);
    EXPECT_EQ(Get(13), 7);  // the tray lock stays unapplied
    EXPECT_EQ(Get(54), 2);  // the media lock applies all the same
    EXPECT_EQ(queries_, 1);

    // A value of the wrong size counts as missing.
    UINT16 two = 4;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"LockTrayData", REG_BINARY, (LPBYTE)&two, 2), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(PrnDataReadLockData(printer_, ctx_), 0);
    EXPECT_EQ(Get(13), 7);
}

// This model chooses its resolution by dots per inch (a pick-one feature of item 38): the lock
// mode is 0 and a resolution lock of pair 4 (1200 x 1200) sets 1200 dpi.
TEST_F(LockDataTest, ResolutionLockOfTheModelsResolutionFeature)
{
    EXPECT_EQ(PrnDataGetResolutionLockMode(ctx_), 0);
    Set(10425, 1);
    Set(10434, 4);
    Set(38, 600);
    EXPECT_EQ(PrnDataReadLockData(printer_, ctx_), 1);
    EXPECT_EQ(Get(38), 1200);
}

// ---- setting files -------------------------------------------------------------------------------------------------

class SettingFileTest : public MergeTest {
protected:
    void SetUp() override
    {
        MergeTest::SetUp();
        if (HasFatalFailure()) return;
        file_ = driverDir_ + u"\\Set.vsq";
        section_ = U8(LocGetPrinterName(ctx_));
    }
    void Write(const std::string& body) { WriteHostFile(Host((LPCWSTR)file_.c_str()), body); }
    std::string Header(int version, int machine, LONG_PTR language)
    {
        return "VsuVersion=" + std::to_string(version) + "\r\nVsuMachine=" + std::to_string(machine) +
               "\r\nVsuLanguage=" + std::to_string(language) + "\r\n";
    }
    std::u16string file_;
    std::string section_;
};

TEST_F(SettingFileTest, HeaderDecidesWhetherTheFileIsRead)
{
    struct Row {
        const char* name;
        int version, machine, languageDelta;
        BOOL omitLanguage;
        INT32 status;
    };
    const Row rows[] = {
        {"same model and version", 322, 189, 0, FALSE, VSU_STATUS_OK},
        {"same hundred", 399, 189, 0, FALSE, VSU_STATUS_OK},
        {"older hundred", 299, 189, 0, FALSE, VSU_STATUS_REFUSED},
        {"newer hundred", 400, 189, 0, FALSE, VSU_STATUS_REFUSED},
        {"other model", 322, 190, 0, FALSE, VSU_STATUS_REFUSED},
        {"other language", 322, 189, 1, FALSE, VSU_STATUS_REFUSED},
        {"no language", 322, 189, 0, TRUE, VSU_STATUS_REFUSED},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Set(138, 0);
        std::string header = Header(r.version, r.machine, Get(169) + r.languageDelta);
        if (r.omitLanguage) header = header.substr(0, header.find("VsuLanguage"));
        Write("[" + section_ + "]\r\n" + header + "vdmBrightness=7\r\n");
        // A refused header reads nothing ("Quality load (0x10) with status 1 and a non-zero
        // result: the file is restored from its copy ...; the result is 1", here without a copy);
        // an accepted one reports the items the file lacks (all of the quality set but one).
        EXPECT_EQ(VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), VSU_QUALITY, ctx_), r.status == VSU_STATUS_OK ? 0 : 1);
        EXPECT_EQ(CtxGetFileLoadError(ctx_), r.status);
        EXPECT_EQ(Get(138), r.status == VSU_STATUS_OK ? 7 : 0);
    }
}

TEST_F(SettingFileTest, OnlyTheSelectedItemsAreRead)
{
    Write("[" + section_ + "]\r\n" + Header(322, 189, Get(169)) +
          "vdmBrightness=7\r\nvdmWmKind=2\r\ndmCopies=5\r\nwdmColorMatchingText=3\r\ndmFormName=Letter\r\n");
    struct Row {
        UINT32 flags;
        LONG_PTR brightness, wmKind, copies, matching;
    };
    const Row rows[] = {
        {VSU_QUALITY, 7, 0, 1, 3},
        {VSU_QUALITY | VSU_SECTION3_ONLY, 0, 0, 1, 3},
        {VSU_STAMP, 0, 2, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        Reopen();
        Set(138, 0);
        Set(117, 0);
        Set(961, 0);
        VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), r.flags, ctx_);
        EXPECT_EQ(Get(138), r.brightness);
        EXPECT_EQ(Get(117), r.wmKind);
        EXPECT_EQ(Get(ITEM_dmCopies), r.copies);
        EXPECT_EQ(Get(961), r.matching);
    }
}

TEST_F(SettingFileTest, BadValuesAndBadFiles)
{
    // Numbers from at most 15 characters; texts cut to their item; a missing key keeps the value.
    Write("[" + section_ + "]\r\n" + Header(322, 189, Get(169)) +
          "vdmBrightness=  -12abc\r\nvdmContrast=99999999999999999999\r\nvdmSaturation=\r\n");
    Set(139, 5);
    Set(140, 6);
    Set(141, 8);
    EXPECT_EQ(VsuLoadFile(printer_, (LPCWSTR)file_.c_str(), VSU_QUALITY, ctx_), 0);  // some items failed
    EXPECT_EQ(Get(138), -12);
    EXPECT_EQ(Get(140), 6);  // empty: unchanged
    EXPECT_EQ(Get(141), 8);  // missing: unchanged

    struct Row {
        const char16_t* path;
        INT32 result, status;
    };
    const Row rows[] = {
        {u"relative.vsq", 0, VSU_STATUS_OK},
        {u"", 0, VSU_STATUS_OK},
        {u"C:\\missing\\file.vsq", 0, VSU_STATUS_UNREADABLE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(U8((LPCWSTR)r.path));
        EXPECT_EQ(VsuLoadFile(printer_, (LPCWSTR)r.path, VSU_QUALITY, ctx_), r.result);
        EXPECT_EQ(CtxGetFileLoadError(ctx_), r.status);
    }
    EXPECT_EQ(VsuLoadFile(printer_, NULL, VSU_QUALITY, ctx_), 0);
}

TEST_F(SettingFileTest, SelectedWatermarkIsLoadedFromItsSection)
{
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    UsetFormatStampSection(section, 2, ctx_);
    EXPECT_EQ(U8(section), "Stamp2us");
    WriteHostFile(Host(LocGetUserIniPath(ctx_)), "[Stamp2us]\r\nVsuVersion=322\r\nwdmWmDensity=77\r\n");
    Set(118, 2);
    Set(937, 0);
    Set(60, 0);
    EXPECT_EQ(UsetLoadSelectedStamp(ctx_), 0);  // the watermark function is off
    EXPECT_EQ(Get(937), 0);
    Set(60, 1);
    Set(117, 1);
    UsetLoadSelectedStamp(ctx_);
    EXPECT_EQ(Get(937), 77);
    EXPECT_EQ(U8(LocGetPrinterName(ctx_)), section_);  // the printer-name field is back
}

}  // namespace
