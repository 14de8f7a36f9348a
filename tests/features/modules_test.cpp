// The stamps, quality and custom-size modules without windows: query 327 of the watermark list,
// the colour-matching repair after the profile list changed (event 36), the density preview and
// sliders (events 56, 58), and the custom size's inch copy, unit change, queries and events.
#include "feature_fixture.h"
#include "features/options_tables.h"
#include <string>
#include "features/quality_profiles.h"
#include "features/size_module.h"
#include "settings/context/context_event_records.h"
#include "settings/items/items.h"
#include "features/page_modules.h"
#include "settings/context/context_pages.h"
#include "settings/base/loc_names.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "features/module_table.h"
#include "settings/items/item_language.h"

namespace {

std::u16string W(long v)
{
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// The name under which a setting file keeps the item.
LPCWSTR KeyOf(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return NULL;
    return d->keyName ? d->keyName : d->aux ? d->aux->itemName : NULL;
}

// ---- stamps -------------------------------------------------------------------------------------

TEST_F(FeatureTest, Query327StoresTheWatermarkInUseIntoItsEntry)
{
    std::u16string ini = UserIni(), lang = UsetGetLanguageSection(ctx_);
    LPCWSTR key = KeyOf(ctx_, ITEM_wdmWmChar);
    ASSERT_NE(key, nullptr);
    struct Case {
        LONG_PTR on, id;
        const char16_t* text;
        bool stored;
    } cases[] = {
        {1, 1, u"Draft", true},
        {1, 3, u"Beyond", false},  // not below StampCount
        {0, 2, u"Off", false},     // watermark printing off
        {1, -1, u"Negative", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str());
        WriteHostFile(Host(ini.c_str()), "");
        WritePrivateProfileStringW(lang.c_str(), u"StampCount", u"3", ini.c_str());
        Set(ITEM_vdmFuncSelectWaterMark, c.on);
        ItemSetStoredValueById(ctx_, ITEM_vdmWmID, c.id, NULL);
        ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmWmChar), c.text);
        CtxQueryFeatureModules(ctx_, 327);
        WCHAR got[64];
        for (int entry = 0; entry < 4; entry++) {
            std::u16string section = u"Stamp" + W(entry) + lang;
            GetPrivateProfileStringW(section.c_str(), key, u"<none>", got, 64, ini.c_str());
            bool expect = c.stored && entry == c.id;
            EXPECT_EQ(std::u16string(got), expect ? std::u16string(c.text) : std::u16string(u"<none>")) << entry;
        }
        WritePrivateProfileStringW(lang.c_str(), u"StampCount", NULL, ini.c_str());
        GetPrivateProfileStringW(lang.c_str(), u"StampCount", u"", got, 64, ini.c_str());
    }
    // Other codes are not the stamps module's.
    EXPECT_EQ(PgStampQuery(ctx_, 326, NULL, 0), 0);
    EXPECT_EQ(PgStampQuery(ctx_, 327, NULL, 0), 1);
}

// ---- quality: the profile list changed ----------------------------------------------------------------

class MatchingRepair : public FeatureTest {
public:
    void SetUp() override
    {
        FeatureTest::SetUp();
        if (HasFatalFailure()) return;
        std::u16string ini = UserIni(), lang = UsetGetLanguageSection(ctx_), list = UsetGetListSection(ctx_);
        WritePrivateProfileStringW(lang.c_str(), u"CmmCount", u"3", ini.c_str());
        // The active set's list entry and its installed copy with the set's own values.
        std::u16string file = u"C:\\sets\\fine.vsr";
        WritePrivateProfileStringW(list.c_str(), u"QualityList0", file.c_str(), ini.c_str());
        WCHAR copy[MAX_PATH], vsq[MAX_PATH];
        ASSERT_TRUE(PathBuildUserCopyName(copy, file.c_str(), MAX_PATH, ctx_));
        ASSERT_TRUE(PathReplaceExtQuality(vsq, copy));
        WriteHostFile(Host(vsq), "");
        const struct {
            UINT16 id;
            const char16_t* value;
        } own[] = {
            {ITEM_vdmColorMatchingMode, u"1"},  {ITEM_wdmColorMatchingText, u"2"}, {ITEM_wdmColorMatchingLine, u"4"},
            {ITEM_wdmColorMatchingImage, u"5"}, {ITEM_vdmBrightness, u"50"},
        };
        for (const auto& o : own) ASSERT_TRUE(WritePrivateProfileStringW(lang.c_str(), KeyOf(ctx_, o.id), o.value, vsq));
    }
};

TEST_F(MatchingRepair, Event36PutsBackTheSetsOwnValuesForDeletedProfiles)
{
    struct Case {
        LONG_PTR use;
        LONG_PTR mode, text, line, image;
        LONG_PTR wantMode, wantText, wantLine, wantImage;
    } cases[] = {
        // 205 and 215 name profiles beyond the three; 201 is within, 7 a built-in mode.
        {1, 205, 201, 7, 215, 1, 201, 7, 5},
        {1, 203, 202, 200, 3, 1, 202, 200, 3},
        // Without an active set nothing is repaired.
        {0, 205, 201, 7, 215, 205, 201, 7, 215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Set(ITEM_vdmUseUserMacro, c.use);
        Set(ITEM_vdmUserPrintMacro, 32);
        Set(ITEM_vdmColorMatchingMode, c.mode);
        Set(ITEM_wdmColorMatchingText, c.text);
        Set(ITEM_wdmColorMatchingLine, c.line);
        Set(ITEM_wdmColorMatchingImage, c.image);
        Set(ITEM_vdmBrightness, 9);
        CtxBroadcastEvent(ctx_, 36, NULL);
        if (c.use) { EXPECT_EQ(ItemGetActiveUserMacroIndex(ctx_), 0); }
        EXPECT_EQ(Get(ITEM_vdmColorMatchingMode), c.wantMode);
        EXPECT_EQ(Get(ITEM_wdmColorMatchingText), c.wantText);
        EXPECT_EQ(Get(ITEM_wdmColorMatchingLine), c.wantLine);
        EXPECT_EQ(Get(ITEM_wdmColorMatchingImage), c.wantImage);
        EXPECT_EQ(Get(ITEM_vdmBrightness), 9);  // the set's load is undone
    }
}

TEST_F(MatchingRepair, DeletingAProfileRepairsTheSettingThatNamedTheLast)
{
    // Query 112 deletes the profile vdmColorMatchingMode names and sends event 36: the image
    // setting that named the last profile (202 of three) then names none and takes the set's 5.
    Set(ITEM_vdmUseUserMacro, 1);
    Set(ITEM_vdmUserPrintMacro, 32);
    Set(ITEM_vdmColorMatchingMode, 200);
    Set(ITEM_wdmColorMatchingImage, 202);
    CtxQueryFeatureModules(ctx_, 112);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 2);
    EXPECT_EQ(Get(ITEM_wdmColorMatchingImage), 5);
    EXPECT_EQ(Get(ITEM_vdmColorMatchingMode), 200);  // profile 0 exists again (the old 1)
}

TEST_F(FeatureTest, DensityPreviewAndSliders)
{
    ControlRow preview = {}, other = {};
    preview.controlId = 3039;
    other.controlId = 3040;
    struct Case {
        ControlRow* control;
        UINT64 picture;
        UINT16 item;
        LONG_PTR density;
        INT64 shift;
    } cases[] = {
        {&preview, 6990, ITEM_vdmTonerSaveDensityImage, 0, 25},
        {&preview, 6982, ITEM_vdmTonerSaveDensityText, 1, 13},
        {&preview, 7668, ITEM_vdmTonerSaveDensityLine, 2, 0},
        {&preview, 7668, ITEM_vdmTonerSaveDensityLine, 3, -5},   // other values: unset
        {&preview, 6991, ITEM_vdmTonerSaveDensityImage, 0, -5},  // another picture
        {&other, 6990, ITEM_vdmTonerSaveDensityImage, 0, -5},    // another control
    };
    for (const Case& c : cases) {
        Set(c.item, c.density);
        PgQualityPictureEvent e = {c.control, c.picture, -5};
        CtxBroadcastEvent(ctx_, 56, &e);
        EXPECT_EQ(e.shift, c.shift) << c.picture << " " << c.density;
    }
    for (UINT16 id : {3032, 3035, 3038, 3033, 3039}) {
        ControlRow slider = {};
        slider.controlId = id;
        PgQualitySliderEvent e = {&slider, 0};
        CtxBroadcastEvent(ctx_, 58, &e);
        EXPECT_EQ(e.reverse, (id == 3032 || id == 3035 || id == 3038) ? 1u : 0u) << id;
    }
}

// The adjustment controls follow the object: switching from text to image re-binds the
// brightness slider from 970 to 972 and the balance preview reads the image settings.
class AdjustControls : public FeatureTest {
public:
    void SetUp() override
    {
        // The pages exist before the test's context copies them.
        for (int i = 0; i < 3; i++) balance_[i].controlId = (UINT16)(i == 0 ? 2264 : i == 1 ? 2249 : 2277);
        balance_[1].extra = picture_;
        quality_[0].controlId = 2574;
        quality_[1].controlId = 2258;
        pages_[0].pageId = 1038;
        pages_[0].controls = balance_;
        pages_[0].controlCount = 3;
        pages_[1].pageId = 1021;
        pages_[1].controls = quality_;
        pages_[1].controlCount = 2;
        table_.count = 2;
        table_.rows = pages_;
        FeatureTest::SetUp();
        old_ = UiSetStaticPageTable(&table_);
        ctx_ = OpenContext();
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override
    {
        FeatureTest::TearDown();
        UiSetStaticPageTable(old_);
    }
    UINT64 Bound(UINT16 page, UINT16 control)
    {
        ControlRow* c = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, page), control);
        return c && c->item ? c->item->id : 0;
    }
    ControlRow balance_[3] = {}, quality_[2] = {};
    PageRow pages_[2] = {};
    PageTable table_ = {};
    const PageTable* old_ = nullptr;
    UINT16 picture_[9] = {1, 2, 3, 0, 0, 0, 0, 0, 0};
};

TEST_F(AdjustControls, ControlsFollowTheAdjustmentObject)
{
    struct Case {
        UINT16 code;
        UINT64 slider, blue, dither;
        UINT16 pictureFirst;
    } cases[] = {
        {101, 970, 985, 967, 970},
        {103, 972, 987, 969, 972},
        {102, 971, 986, 968, 971},
        {107, 138, 143, 137, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PgQualityQuerySheet(ctx_, c.code, NULL, 0), 1);
        EXPECT_EQ(Bound(1038, 2264), c.slider);
        EXPECT_EQ(Bound(1038, 2277), c.blue);
        EXPECT_EQ(Bound(1021, 2258), c.dither);
        EXPECT_EQ(ItemFindById(ctx_, (UINT16)c.slider)->stateBits & ITEM_STATE_WRITTEN_MASK, 1u);
        const UINT16* extra = (const UINT16*)CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 1038), 2249)->extra;
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra[3], c.pictureFirst);
        EXPECT_EQ(extra[0], 1);  // the words before the six settings are kept
        EXPECT_EQ(extra[2], 3);
    }
    // The intent choice follows the matching type while the objects are set apart.
    struct Intent {
        LONG_PTR mode, type, object;
        UINT64 bound;
    } intents[] = {
        // (an object outside 0-2, or the objects not set apart, leave the binding as it was)
        {1, 0, 2, 132}, {1, 1, 0, 958}, {1, 2, 2, 960}, {1, 1, 5, 960}, {0, 1, 1, 960},
    };
    PgQualityQuerySheet(ctx_, 107, NULL, 0);
    for (const Intent& i : intents) {
        Set(ITEM_vdmAdjustMode, i.mode);
        Set(ITEM_vdmICMType, i.type);
        Set(ITEM_vdmAdjustObject, i.object);
        PgQualityQuerySheet(ctx_, 110, NULL, 0);
        EXPECT_EQ(Bound(1021, 2574), i.bound) << i.mode << " " << i.type << " " << i.object;
    }
    // Codes of the shared callback still answer; others do not.
    EXPECT_EQ(PgQualityQuerySheet(ctx_, 124, NULL, 0), 1);
    EXPECT_EQ(PgQualityQuerySheet(ctx_, 99, NULL, 0), 0);
    // The build without windows answers none of the re-binding codes.
    EXPECT_EQ(PgQualityQuery(ctx_, 101, NULL, 0), 0);
}

// Queries 325 and 310 of the property sheet: the settings go into the user quality set that
// vdmUserPrintMacro names and come back from it, only while the sets are in use.
TEST_F(FeatureTest, UserQualitySetSaveAndApply)
{
    std::u16string ini = UserIni(), list = UsetGetListSection(ctx_), file = u"C:\\sets\\q0.vsr";
    WriteHostFile(Host(file.c_str()), "");
    WritePrivateProfileStringW(list.c_str(), u"QualityList0", file.c_str(), ini.c_str());
    WritePrivateProfileStringW(list.c_str(), u"QualityCount", u"1", ini.c_str());
    Set(ITEM_vdmUseUserMacro, 1);
    Set(ITEM_vdmUserPrintMacro, 32);
    Set(ITEM_wdmColorMatchingText, 3);
    EXPECT_EQ(PgQualityQuerySheet(ctx_, 325, NULL, 0), 1);
    struct Case {
        LONG_PTR use, macro, saveValue, after;
    } cases[] = {
        {1, 32, 3, 3},  // saved above, applied back
        {0, 32, 5, 0},  // not in use: neither saved nor applied
        {1, 40, 5, 0},  // not a set of the list
    };
    for (const Case& c : cases) {
        Set(ITEM_vdmUseUserMacro, c.use);
        Set(ITEM_vdmUserPrintMacro, c.macro);
        Set(ITEM_wdmColorMatchingText, c.saveValue);
        if (c.use == 0 || c.macro != 32) PgQualityQuerySheet(ctx_, 325, NULL, 0);
        Set(ITEM_wdmColorMatchingText, 0);
        EXPECT_EQ(PgQualityQuerySheet(ctx_, 310, NULL, 0), 1);
        EXPECT_EQ(Get(ITEM_wdmColorMatchingText), c.after) << c.use << " " << c.macro;
    }
    // The set in use stayed as saved first.
    Set(ITEM_vdmUseUserMacro, 1);
    Set(ITEM_vdmUserPrintMacro, 32);
    PgQualityQuerySheet(ctx_, 310, NULL, 0);
    EXPECT_EQ(Get(ITEM_wdmColorMatchingText), 3);
}

// ---- custom paper size -----------------------------------------------------------------------------

class CustomSize : public FeatureTest {
public:
    void InchMode(bool on)
    {
        Set(ITEM_dmPaperSize, 256);
        Set(ITEM_wdmInputFreeSizeType, 1);
        Set(ITEM_vdmDspUnit, on ? 1 : 0);
        Set(ITEM_wdmDspUnit, on ? 1 : 0);
    }
    // Dots of a length in 0.1 mm, as the millimetre display stores it.
    LONG DotsOfTenthMm(LONG v)
    {
        Set(ITEM_vdmDspUnit, 0);
        return ItemSetFromDisplayUnits(ctx_, 0, v);
    }
};

TEST_F(CustomSize, UnitChangeRoundTripDoesNotDrift)
{
    // 2970 (0.1 mm) is 1169 (0.01 in); back it is 2970 again, not a value drifted by dots.
    InchMode(false);
    LONG length = DotsOfTenthMm(2970), width = DotsOfTenthMm(2100);
    Set(ITEM_vdmPaperFreeSizeLength, length);
    Set(ITEM_vdmPaperFreeSizeWidth, width);
    EXPECT_FALSE(PgSizeApplyUnitChange(ctx_));  // unit as before: nothing
    Set(ITEM_vdmDspUnit, 1);
    EXPECT_TRUE(PgSizeApplyUnitChange(ctx_));
    EXPECT_EQ(Get(ITEM_wdmDspUnit), 1);
    EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), 1169);
    EXPECT_EQ(Get(ITEM_vdmPaperINCHWidth), 826);
    Set(ITEM_vdmPaperFreeSizeLength, 1);  // the inch copy is the size now
    Set(ITEM_vdmDspUnit, 0);
    EXPECT_TRUE(PgSizeApplyUnitChange(ctx_));
    EXPECT_EQ(Get(ITEM_vdmPaperFreeSizeLength), length);
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, 0, (LONG)Get(ITEM_vdmPaperFreeSizeLength)), 2970);
    // 2100 is 826 (truncated), and 826 back is the smallest 0.1 mm that is not below it.
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, 0, (LONG)Get(ITEM_vdmPaperFreeSizeWidth)), 2099);
    // The print size being edited keeps no inch copy.
    Set(ITEM_wdmInputFreeSizeType, 2);
    Set(ITEM_vdmPaperINCHLength, 7);
    Set(ITEM_vdmDspUnit, 1);
    EXPECT_TRUE(PgSizeApplyUnitChange(ctx_));
    EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), 7);
}

TEST_F(CustomSize, NumericControlEventsUseTheInchCopyOnlyInInchMode)
{
    ControlRow length = {}, width = {}, lengthSpin = {}, widthSpin = {}, other = {};
    length.controlId = 2683;
    width.controlId = 2691;
    lengthSpin.controlId = 2686;
    widthSpin.controlId = 2692;
    other.controlId = 2220;
    for (bool inch : {true, false}) {
        SCOPED_TRACE(inch);
        InchMode(inch);
        Set(ITEM_vdmPaperINCHLength, 1100);
        Set(ITEM_vdmPaperINCHWidth, 850);
        struct Case {
            UINT event;
            ControlRow* control;
            INT64 value;
            INT64 valueAfter;
            LONG_PTR inchLength, inchWidth;
        } cases[] = {
            {38, &length, -1, inch ? 1100 : -1, 1100, 850},
            {40, &width, -1, inch ? 850 : -1, 1100, 850},
            {38, &other, -1, -1, 1100, 850},
            {39, &length, 1200, 1200, inch ? 1200 : 1100, 850},
            {39, &width, 900, 900, inch ? 1200 : 1100, inch ? 900 : 850},
            {43, &lengthSpin, 1300, 1300, inch ? 1300 : 1100, inch ? 900 : 850},
            {43, &widthSpin, 950, 950, inch ? 1300 : 1100, inch ? 950 : 850},
            {43, &length, 1, 1, inch ? 1300 : 1100, inch ? 950 : 850},  // an edit is no spin
        };
        for (const Case& c : cases) {
            CtlValueEvent e = {c.control, c.value};
            CtxBroadcastEvent(ctx_, c.event, &e);
            EXPECT_EQ(e.value, c.valueAfter) << c.event << " " << c.control->controlId;
            EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), c.inchLength) << c.event << " " << c.control->controlId;
            EXPECT_EQ(Get(ITEM_vdmPaperINCHWidth), c.inchWidth) << c.event << " " << c.control->controlId;
        }
        // Dots stored by focus loss or a key step become display values of the copy.
        LONG dots = ItemSetFromDisplayUnits(ctx_, 0, 1000);
        CtlValueEvent e = {&length, dots};
        CtxBroadcastEvent(ctx_, 41, &e);
        EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), inch ? 1000 : 1100);
    }
}

TEST_F(CustomSize, DevmodeSizeThroughTheInchCopy)
{
    DEVMODEW dm = {};
    dm.dmPaperLength = 2970;
    dm.dmPaperWidth = 2100;
    for (bool inch : {true, false}) {
        InchMode(inch);
        Set(ITEM_vdmPaperINCHLength, 5);
        Set(ITEM_vdmPaperINCHWidth, 5);
        DmDevmodeEventData in = {&dm, 0};
        CtxBroadcastEvent(ctx_, 44, &in);
        EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), inch ? 1169 : 5);
        EXPECT_EQ(Get(ITEM_vdmPaperINCHWidth), inch ? 826 : 5);
        DEVMODEW out = {};
        Set(ITEM_vdmPaperINCHLength, 1169);
        Set(ITEM_vdmPaperINCHWidth, 100000);  // beyond the devmode's 16 bits: held at the top
        DmDevmodeEventData back = {&out, 0};
        CtxBroadcastEvent(ctx_, 45, &back);
        EXPECT_EQ(back.handled, inch ? 1 : 0);
        EXPECT_EQ(out.dmPaperLength, inch ? 2970 : 0);
        EXPECT_EQ(out.dmPaperWidth, inch ? 32767 : 0);
    }
}

TEST_F(CustomSize, ExactTypedValuesAndRanges)
{
    for (UINT16 id : {2220, 2224, 2392, 2394, 2398, 2400, 2682, 2683, 2684, 2689, 2690, 2691, 2221, 2685, 2017}) {
        ControlRow c = {};
        c.controlId = id;
        CtlValueEvent e = {&c, 0};
        CtxBroadcastEvent(ctx_, 51, &e);
        bool exact = id != 2221 && id != 2685 && id != 2017;
        EXPECT_EQ(e.value, exact ? 1 : 0) << id;
    }
    // A spin's range comes from the size limits of the current page only.
    ControlRow spin = {};
    spin.controlId = 2686;
    CtlSpinRangeEvent r = {&spin, -1, -1, 0};
    CtxBroadcastEvent(ctx_, 46, &r);
    EXPECT_EQ(r.answered, 0);  // no custom-size page is current
}

TEST_F(CustomSize, LengthFirstAndTheListSlot)
{
    // 5 x 8 in entered as length 500 x width 800 is exchanged; so are the other pairs.
    InchMode(true);
    Set(ITEM_vdmPaperINCHLength, 500);
    Set(ITEM_vdmPaperINCHWidth, 800);
    Set(ITEM_vdmPaperFreeSizeLength, 6000);
    Set(ITEM_vdmPaperFreeSizeWidth, 9600);
    Set(ITEM_vdmPrintFreeSizeLength, 9000);
    Set(ITEM_vdmPrintFreeSizeWidth, 5000);
    EXPECT_EQ(PgSizeQuery(ctx_, 202, NULL, 0), 1);
    EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), 800);
    EXPECT_EQ(Get(ITEM_vdmPaperINCHWidth), 500);
    EXPECT_EQ(Get(ITEM_vdmPaperFreeSizeLength), 9600);
    EXPECT_EQ(Get(ITEM_vdmPaperFreeSizeWidth), 6000);
    EXPECT_EQ(Get(ITEM_vdmPrintFreeSizeLength), 9000);  // already length first
    EXPECT_EQ(Get(ITEM_vdmPrintFreeSizeWidth), 5000);
    // Outside inch mode the inch copy is left as it is.
    InchMode(false);
    Set(ITEM_vdmPaperINCHLength, 500);
    Set(ITEM_vdmPaperINCHWidth, 800);
    PgSizeQuery(ctx_, 202, NULL, 0);
    EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), 500);
    // Codes outside 200-205 are not the module's; the build without windows answers none.
    EXPECT_EQ(PgSizeQuery(ctx_, 206, NULL, 0), 0);
    EXPECT_EQ(PgSizeQuery(ctx_, 199, NULL, 0), 0);
    EXPECT_EQ(CtxQueryFeatureModules(ctx_, 202), 10);
}

// The application library's module table, row by row as its description gives it: "query
// callback ... none means a callback that returns 0 for every code or event". Each row is asked
// the codes and events it answers and those only the property sheet's build answers ("codes
// 111-124 only", "codes 303-307 only", "code 312 and codes 10000-11976 only", "events 59 and 60
// only", "code 901 only", "as vplxui, without event 14", "not 1, 2, 3, 25, 26, 27").
TEST_F(ModuleTable, CallbacksOfTheRowsWithoutWindows)
{
    const FeatureModuleList* list = ctx_->work->featureModules;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count, 10);
    auto query = [&](int row, UINT16 code) {
        const FeatureModuleRow& r = list->rows[row];
        return r.query ? r.query(ctx_, code, r.privateData, row) : 0;
    };
    // Every event gets a zeroed record large enough for any event's data, or (for the control
    // state) a control the property sheet's module decides.
    auto event = [&](int row, UINT number, UINT16 control = 0) {
        const FeatureModuleRow& r = list->rows[row];
        if (!r.event) return 0;
        ControlRow c = {};
        c.controlId = control;
        PageRow page = {};
        ControlStateEvent state = {&c, &page, 0};
        UINT64 zero[16] = {};
        return r.event(ctx_, number, control ? (void*)&state : (void*)zero, r.privateData);
    };
    struct QueryCase {
        int row;
        UINT16 code;
        bool answered;
    } queries[] = {
        {FM_PRESETS, 327, false},     {FM_STAMPS, 327, true},       {FM_STAMPS, 326, false},
        {FM_QUALITY, 111, true},      {FM_QUALITY, 124, true},      {FM_QUALITY, 100, false},
        {FM_QUALITY, 110, false},     {FM_QUALITY, 308, false},     {FM_QUALITY, 310, false},
        {FM_QUALITY, 325, false},     {FM_CUSTOM_SIZE, 200, false}, {FM_CUSTOM_SIZE, 202, false},
        {FM_CUSTOM_SIZE, 205, false}, {FM_COVERS, 303, true},       {FM_COVERS, 307, true},
        {FM_COVERS, 300, false},      {FM_COVERS, 301, false},      {FM_COVERS, 302, false},
        {FM_OPTIONS, 303, false},     {FM_FONTS, 327, false},       {FM_SUMMARY, 901, false},
        {FM_LIMITS, 312, true},       {FM_LIMITS, 9999, false},     {FM_LIMITS, 11977, false},
        {FM_LIMITS, 318, false},      {FM_LIMITS, 323, false},      {FM_LIMITS, 326, false},
        {FM_PRINT_TYPE, 901, true},   {FM_PRINT_TYPE, 250, false},  {FM_PRINT_TYPE, 324, false},
    };
    for (const QueryCase& c : queries) EXPECT_EQ(query(c.row, c.code) != 0, c.answered) << c.row << " code " << c.code;

    struct EventCase {
        int row;
        UINT number;
        UINT16 control;
        bool answered;
    } events[] = {
        {FM_PRESETS, 3, 2140, false},  // the maintenance dialog's Delete: greyed by the sheet only
        {FM_STAMPS, 3, 2406, false},  {FM_STAMPS, 7, 0, false},     {FM_QUALITY, 36, 0, true},
        {FM_QUALITY, 58, 0, true},    {FM_COVERS, 10, 0, true},     {FM_COVERS, 13, 0, true},
        {FM_COVERS, 26, 0, false},    {FM_COVERS, 27, 0, false},    {FM_COVERS, 25, 0, false},
        {FM_COVERS, 3, 2384, false},  {FM_OPTIONS, 3, 2384, false}, {FM_FONTS, 3, 2384, true},
        {FM_SUMMARY, 3, 2384, false}, {FM_LIMITS, 59, 0, true},     {FM_LIMITS, 60, 0, true},
        {FM_LIMITS, 61, 0, false},    {FM_LIMITS, 62, 0, false},    {FM_LIMITS, 63, 0, false},
        {FM_LIMITS, 64, 0, false},    {FM_PRINT_TYPE, 30, 0, true}, {FM_PRINT_TYPE, 14, 0, false},
    };
    for (const EventCase& c : events)
        EXPECT_EQ(event(c.row, c.number, c.control) != 0, c.answered) << c.row << " event " << c.number;

    // "private data: 0" for every row but the covers' "8 bytes", allocated for the context.
    for (int i = 0; i < list->count; i++) {
        EXPECT_EQ(list->rows[i].privateSize, i == FM_COVERS ? 8 : 0) << i;
        EXPECT_EQ(list->rows[i].privateData != nullptr, i == FM_COVERS) << i;
    }
}

}  // namespace

// ---- options: the rule table -----------------------------------------------------------------------------

namespace {

// "OptionRuleTable (returned by TblGetOptionRuleTable ...; the model-code argument is not used),
// six rows ended by a row with key 0", each {key; item1 = value1; item2 = value2; grey; requires;
// onList; offList; rebuildTrays; redrawList}.
TEST(OptionRuleTable, TheSixRowsOfTheInstalledOptions)
{
    const struct {
        UINT16 key, item1;
        INT32 value1;
        UINT16 item2;
        INT32 value2;
        UINT16 offItem;
        INT32 offValue;
        UINT32 rebuildTrays, redrawList;
    } rows[] = {
        {143, ITEM_vdmSourceOptionType1Step, 1, ITEM_vdm1StepOptionNum, 1, ITEM_vdm1StepOptionNum, 0, 1, 1},
        {144, ITEM_vdmSourceOptionType1Step, 1, ITEM_vdm1StepOptionNum, 2, ITEM_vdm1StepOptionNum, 0, 1, 1},
        {145, ITEM_vdmOutputOptionTypeHDD, 1, 0, 0, 0, 0, 0, 1},
        {609, ITEM_vdmPrinterMemory, 609, 0, 0, ITEM_vdmPrinterMemory, 605, 0, 1},
        {613, ITEM_vdmPrinterMemory, 613, 0, 0, ITEM_vdmPrinterMemory, 605, 0, 1},
        {617, ITEM_vdmPrinterMemory, 617, 0, 0, ITEM_vdmPrinterMemory, 605, 0, 1},
    };
    for (UINT32 model : {0u, 189u}) {
        const OptRuleRow* r = TblGetOptionRuleTable(model);
        ASSERT_NE(r, nullptr);
        for (const auto& want : rows) {
            SCOPED_TRACE(want.key);
            EXPECT_EQ(r->key, want.key);
            EXPECT_EQ(r->item1, want.item1);
            EXPECT_EQ(r->value1, want.value1);
            EXPECT_EQ(r->item2, want.item2);
            EXPECT_EQ(r->value2, want.value2);
            EXPECT_EQ(r->grey, nullptr);
            EXPECT_EQ(r->requirements, nullptr);
            EXPECT_EQ(r->onList, nullptr);
            if (want.offItem) {
                ASSERT_NE(r->offList, nullptr);
                EXPECT_EQ(r->offList[0].itemId, want.offItem);
                EXPECT_EQ(r->offList[0].value, want.offValue);
                EXPECT_EQ(r->offList[1].itemId, 0);
            } else {
                EXPECT_EQ(r->offList, nullptr);
            }
            EXPECT_EQ(r->rebuildTrays, want.rebuildTrays);
            EXPECT_EQ(r->redrawList, want.redrawList);
            r++;
        }
        EXPECT_EQ(r->key, 0);
    }
}

}  // namespace
