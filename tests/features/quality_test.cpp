// The colour-profile list, the profile-file check, the computed settings 1292-1294, and the
// quality and print-type modules' queries and events in the build without windows.
#include "feature_fixture.h"
#include <string.h>
#include "features/quality_profiles.h"
#include "features/print_type.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "storage/device_state.h"
#include "storage/storage_quality.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "profile_header.h"
#include "features/module_table.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_language.h"

namespace {

TEST(ProfileHeader, OnlyTheDriversOwnProfilesPass)
{
    const struct {
        std::string bytes;
        BOOL valid;
    } cases[] = {
        {ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZAND"), TRUE},
        {ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZAND", 52), TRUE},
        {ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZAND", 51), FALSE},  // shorter than the header
        {ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZANX"), FALSE},
        {ProfileHeader("APPL", "prtr", "RGB ", "acsp", "ZAND"), FALSE},
        {ProfileHeader("VXMS", "mntr", "RGB ", "acsp", "ZAND"), FALSE},
        {ProfileHeader("VXMS", "prtr", "CMYK", "acsp", "ZAND"), FALSE},
        {ProfileHeader("VXMS", "prtr", "RGB ", "ACSP", "ZAND"), FALSE},
        {"", FALSE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PgQualityCheckProfileHeader((const BYTE*)c.bytes.data(), c.bytes.size()), c.valid) << c.bytes.size();
    }
}

class Profiles : public FeatureTest {
public:
    std::u16string Section() { return std::u16string(UsetGetLanguageSection(ctx_)); }
    void WriteList(int count, int def, const char16_t* max = nullptr)
    {
        std::u16string file = UserIni(), s = Section();
        WritePrivateProfileStringW(s.c_str(), u"CmmCount", W(count).c_str(), file.c_str());
        WritePrivateProfileStringW(s.c_str(), u"CmmDefault", W(def).c_str(), file.c_str());
        WritePrivateProfileStringW(s.c_str(), u"CmmMax", max, file.c_str());
        for (int i = 0; i < count; i++) {
            WCHAR section[64];
            PgQualityFormatProfileSection(ctx_, i, section);
            WritePrivateProfileStringW(section, u"vdmColorMatchingMode", (u"P" + W(i)).c_str(), file.c_str());
            WritePrivateProfileStringW(section, u"wdmColorProfilePath", (u"C:\\p\\" + W(i) + u".vxm").c_str(), file.c_str());
        }
    }
    static std::u16string W(int v)
    {
        std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    }
    std::string Name()
    {
        WCHAR buf[64] = {0};
        ItemGetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_NAME), buf);
        std::string r;
        for (WCHAR* p = buf; *p; p++) r += (char)*p;
        return r;
    }
    // The names of the list in order.
    std::string Names()
    {
        std::string out;
        for (int i = 0, n = PgQualityProfileCount(ctx_); i < n; i++) {
            PgQualityLoadProfileEntry(ctx_, i);
            out += (i ? " " : "") + Name();
        }
        return out;
    }
};

TEST_F(Profiles, ListLoadSaveDeleteAndAdd)
{
    WriteList(6, 4);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 6);
    EXPECT_EQ(Names(), "P0 P1 P2 P3 P4 P5");
    PgQualityLoadProfileEntry(ctx_, 9);  // at or above the count: entry 0
    EXPECT_EQ(Name(), "P0");
    PgQualityLoadProfileEntry(ctx_, -1);
    EXPECT_EQ(Name(), "");
    PgQualityDeleteProfileEntry(ctx_, 2);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 5);
    EXPECT_EQ(Names(), "P0 P1 P3 P4 P5");
    PgQualityDeleteProfileEntry(ctx_, 5);  // beyond the list: nothing
    EXPECT_EQ(PgQualityProfileCount(ctx_), 5);
    // Query 111 adds the dialog settings as the new last entry.
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_NAME), u"Mine");
    CtxQueryFeatureModules(ctx_, 111);
    EXPECT_EQ(Names(), "P0 P1 P3 P4 P5 Mine");
    // Queries 114-121 load and save the entry a matching setting names.
    Set(ITEM_wdmColorMatchingLine, 201);
    CtxQueryFeatureModules(ctx_, 116);
    EXPECT_EQ(Name(), "P1");
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_NAME), u"Renamed");
    CtxQueryFeatureModules(ctx_, 120);
    EXPECT_EQ(Names(), "P0 Renamed P3 P4 P5 Mine");
}

TEST_F(Profiles, AFullListTakesNothingAndTheMaximumIsClamped)
{
    WriteList(16, 4);
    EXPECT_EQ(PgQualityComputedValue(ctx_, 1293), 1);
    CtxQueryFeatureModules(ctx_, 111);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 16);
    // A maximum above the sixteen user-profile values counts as sixteen; so does a count.
    WriteList(3, 4, u"40");
    EXPECT_EQ(PgQualityProfileMax(ctx_), 16);
    EXPECT_EQ(PgQualityComputedValue(ctx_, 1293), 0);
    WriteList(3, 4, u"2");
    EXPECT_EQ(PgQualityProfileCount(ctx_), 2);
    EXPECT_EQ(PgQualityComputedValue(ctx_, 1293), 1);
}

TEST_F(Profiles, ComputedSettings)
{
    WriteList(6, 4);
    const struct {
        LONG_PTR matching;
        INT32 driverProfile;
    } cases[] = {{200, 1}, {203, 1}, {204, 0}, {205, 0}, {206, 1}, {3, 1}};  // 206: no profile
    for (const auto& c : cases) {
        Set(ITEM_vdmColorMatchingMode, c.matching);
        EXPECT_EQ(PgQualityComputedValue(ctx_, 1292), c.driverProfile) << c.matching;
    }
    // Without the profile dialogs every file passes; the rest of the range answers 0.
    EXPECT_EQ(PgQualityComputedValue(ctx_, 1294), 1);
    EXPECT_EQ(PgQualityComputedValue(ctx_, 1300), 0);
    EXPECT_EQ(CtxGetModuleComputedValue(ctx_, 1292), 1);
}

TEST_F(Profiles, ProfileFileCheckReadsTheFile)
{
    std::u16string good = u"C:\\p\\good.vxm", bad = u"C:\\p\\bad.vxm";
    WriteHostFile(Host(good.c_str()), ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZAND"));
    WriteHostFile(Host(bad.c_str()), ProfileHeader("VXMS", "prtr", "RGB ", "acsp", "ZAND", 40));
    EXPECT_TRUE(PgQualityCheckProfileFile(good.c_str()));
    EXPECT_FALSE(PgQualityCheckProfileFile(bad.c_str()));
    EXPECT_FALSE(PgQualityCheckProfileFile(u"C:\\p\\missing.vxm"));
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_FILE), good.c_str());
    EXPECT_EQ(PgQualityComputed(ctx_, 1294, TRUE), 1);
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_FILE), bad.c_str());
    EXPECT_EQ(PgQualityComputed(ctx_, 1294, TRUE), 0);
}

TEST_F(Profiles, ProfileNamesDecorateTheirStringsWithinTheBuffer)
{
    WriteList(2, 4);
    WCHAR text[4] = {'x', 'x', 'x', 0};
    ResModuleTextEvent e = {566, text, 2};
    CtxBroadcastEvent(ctx_, 16, &e);
    EXPECT_EQ(std::u16string(text), u"P");
    e = {600, text, 4};
    text[0] = 'z';
    CtxBroadcastEvent(ctx_, 16, &e);
    EXPECT_EQ(text[0], 'z');
}

TEST_F(Profiles, RememberedMatchingValuesComeBack)
{
    Set(ITEM_vdmAdjustMode, 1);
    Set(ITEM_vdmAdjustObject, 2);
    Set(ITEM_wdmColorMatchingImage, 203);
    PgQualityRememberMatchingMode(ctx_);
    Set(ITEM_vdmAdjustMode, 0);
    Set(ITEM_vdmColorMatchingMode, 201);
    PgQualityRememberMatchingMode(ctx_);
    EXPECT_EQ(PgQualityGetRemembered(ctx_)->mask, 0x1 | 0x8);
    Set(ITEM_wdmColorMatchingImage, 1);
    Set(ITEM_vdmColorMatchingMode, 2);
    Set(ITEM_wdmColorMatchingText, 3);
    int page = 0;
    CtxBroadcastEvent(ctx_, 34, &page);
    EXPECT_EQ(Get(ITEM_wdmColorMatchingImage), 203);
    EXPECT_EQ(Get(ITEM_vdmColorMatchingMode), 201);
    EXPECT_EQ(Get(ITEM_wdmColorMatchingText), 3);      // never remembered
    EXPECT_EQ(PgQualityGetRemembered(ctx_)->mask, 0);  // event 35 followed
}

// Event 34 "writes back each remembered value ..., broadcasts event 36, saves the active user
// quality entry when there is one ..., then broadcasts event 35": the set's file keeps the
// restored mode; without an active set no file is written.
TEST_F(Profiles, RestoredMatchingValuesAreSavedInTheActiveQualitySet)
{
    WCHAR dir[261];
    ASSERT_TRUE(LocGetUserDir(dir, 261, ctx_));
    std::u16string file = std::u16string(dir) + u"\\active.vsq";
    WritePrivateProfileStringW(UsetGetListSection(ctx_), u"QualityList0", file.c_str(), UserIni().c_str());
    for (LONG_PTR use : {0, 1}) {
        SCOPED_TRACE(use);
        WriteHostFile(Host(file.c_str()), "");
        Set(ITEM_vdmUseUserMacro, use);
        Set(ITEM_vdmUserPrintMacro, 32);  // the first user set
        EXPECT_EQ(ItemGetActiveUserMacroIndex(ctx_), use ? 0 : -1);
        Set(ITEM_vdmAdjustMode, 1);
        Set(ITEM_vdmAdjustObject, 2);
        Set(ITEM_wdmColorMatchingImage, 203);
        PgQualityRememberMatchingMode(ctx_);
        Set(ITEM_wdmColorMatchingImage, 1);
        int page = 0;
        CtxBroadcastEvent(ctx_, 34, &page);
        EXPECT_EQ(Get(ITEM_wdmColorMatchingImage), 203);
        std::string text = ReadHostFile(Host(file.c_str()));
        std::u16string key = ItemGetKeyName(ctx_, ITEM_wdmColorMatchingImage);
        std::string line = std::string(key.begin(), key.end()) + "=203\r\n";
        EXPECT_EQ(text.find(line) != std::string::npos, use == 1) << text.substr(0, 200);
    }
}

TEST_F(FeatureTest, SeparationSheetCycleFollowsPositiveCopies)
{
    const struct {
        LONG_PTR copies, cycleBefore, cycleAfter;
        INT32 below;  // computed 1404 afterwards
    } cases[] = {{3, 1, 3, 0}, {0, 4, 4, 1}, {1, 2, 1, 0}};
    for (const auto& c : cases) {
        Set(ITEM_dmCopies, c.copies);
        Set(ITEM_vdmSeparationSheetCycle, c.cycleBefore);
        CtxQueryFeatureModules(ctx_, 901);
        EXPECT_EQ(Get(ITEM_vdmSeparationSheetCycle), c.cycleAfter) << c.copies;
        EXPECT_EQ(CtxGetModuleComputedValue(ctx_, 1404), c.below) << c.copies;
    }
    // Tray details and the size class are answered with one 64-bit 1.
    for (UINT event : {21u, 54u}) {
        INT64 answer = 0x7700000000ll;
        CtxBroadcastEvent(ctx_, event, &answer);
        EXPECT_EQ(answer, 1) << event;
    }
}

}  // namespace

namespace {

TEST_F(Profiles, InstallationCopiesTheListLimits)
{
    std::u16string s = Section(), source = UserIni() + u".model", target = UserIni();
    WriteHostFile(Host(source.c_str()), "");
    WritePrivateProfileStringW(s.c_str(), u"CmmMax", u"12", source.c_str());
    WritePrivateProfileStringW(s.c_str(), u"CmmDefault", u"3", source.c_str());
    WritePrivateProfileStringW(s.c_str(), u"CmmCount", u"5", target.c_str());
    struct {
        LPCWSTR source, target;
        UINT64 flag;
    } e = {source.c_str(), target.c_str(), 1};
    CtxBroadcastEvent(ctx_, 15, &e);  // the target keeps its count
    EXPECT_EQ(PgQualityProfileMax(ctx_), 12);
    EXPECT_EQ(PgQualityProfileDefaultCount(ctx_), 3);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 5);
    e.flag = 0;
    CtxBroadcastEvent(ctx_, 15, &e);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 3);
}

}  // namespace
