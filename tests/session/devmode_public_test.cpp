// The public-field merge against the embedded default model: every public field with a valid
// and an invalid value, the paper fields (paper, user size, free sizes, orientation, form name),
// collation, the print quality with its feature-module answer and the user's quality set.
#include "merge_fixture.h"
#include <functional>
#include <string>
#include "settings/base/build_variant.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/context/context_event_ids.h"
#include "session/devmode_merge.h"
#include "session/devmode_public.h"
#include "rules/rule_values.h"

namespace {

enum { kPaperA3 = 8, kPaperA4 = 9 };
const DWORD kLW = DM_PAPERLENGTH | DM_PAPERWIDTH;

class PublicMergeTest : public MergeTest {
protected:
    // Runs the public-field merge of an incoming devmode that names only `fields`.
    void MergeFields(std::vector<BYTE>& in, DWORD fields)
    {
        Pub(in)->dmFields = fields;
        DmMergePublicFields(Dm(), Pub(in), ctx_);
    }
};

// Expected state of a field's dmFields bit afterwards.
enum BitAfter { kCleared, kSet, kAsBefore };

TEST_F(PublicMergeTest, EachFieldWithAValidAndAnInvalidValue)
{
    struct Row {
        const char* name;
        DWORD bit;
        std::function<void(DEVMODEW*, LONG)> put;
        std::function<LONG(DEVMODEW*)> get;
        LONG value, expected;
        BitAfter after;
    };
    auto src = [](DEVMODEW* d, LONG v) { d->dmDefaultSource = (short)v; };
    auto srcOf = [](DEVMODEW* d) { return (LONG)d->dmDefaultSource; };
    auto ori = [](DEVMODEW* d, LONG v) { d->dmOrientation = (short)v; };
    auto oriOf = [](DEVMODEW* d) { return (LONG)d->dmOrientation; };
    auto scale = [](DEVMODEW* d, LONG v) { d->dmScale = (short)v; };
    auto scaleOf = [](DEVMODEW* d) { return (LONG)d->dmScale; };
    auto copies = [](DEVMODEW* d, LONG v) { d->dmCopies = (short)v; };
    auto copiesOf = [](DEVMODEW* d) { return (LONG)d->dmCopies; };
    auto media = [](DEVMODEW* d, LONG v) { d->dmMediaType = (DWORD)v; };
    auto mediaOf = [](DEVMODEW* d) { return (LONG)d->dmMediaType; };
    auto quality = [](DEVMODEW* d, LONG v) { d->dmPrintQuality = (short)v; };
    auto qualityOf = [](DEVMODEW* d) { return (LONG)d->dmPrintQuality; };
    auto duplex = [](DEVMODEW* d, LONG v) { d->dmDuplex = (short)v; };
    auto duplexOf = [](DEVMODEW* d) { return (LONG)d->dmDuplex; };
    auto color = [](DEVMODEW* d, LONG v) { d->dmColor = (short)v; };
    auto colorOf = [](DEVMODEW* d) { return (LONG)d->dmColor; };
    auto tt = [](DEVMODEW* d, LONG v) { d->dmTTOption = (short)v; };
    auto ttOf = [](DEVMODEW* d) { return (LONG)d->dmTTOption; };
    auto method = [](DEVMODEW* d, LONG v) { d->dmICMMethod = (DWORD)v; };
    auto methodOf = [](DEVMODEW* d) { return (LONG)d->dmICMMethod; };
    auto intent = [](DEVMODEW* d, LONG v) { d->dmICMIntent = (DWORD)v; };
    auto intentOf = [](DEVMODEW* d) { return (LONG)d->dmICMIntent; };
    auto dither = [](DEVMODEW* d, LONG v) { d->dmDitherType = (DWORD)v; };
    auto ditherOf = [](DEVMODEW* d) { return (LONG)d->dmDitherType; };
    const Row rows[] = {
        {"source tray 4", DM_DEFAULTSOURCE, src, srcOf, 4, 4, kSet},
        {"source tray 2 (not offered)", DM_DEFAULTSOURCE, src, srcOf, 2, 7, kSet},
        {"landscape", DM_ORIENTATION, ori, oriOf, 2, 2, kSet},
        {"orientation 5", DM_ORIENTATION, ori, oriOf, 5, 1, kSet},
        {"scale 50", DM_SCALE, scale, scaleOf, 50, 50, kCleared},
        {"scale 1000", DM_SCALE, scale, scaleOf, 1000, 1000, kCleared},
        {"scale 0", DM_SCALE, scale, scaleOf, 0, 100, kCleared},
        {"scale 1001", DM_SCALE, scale, scaleOf, 1001, 100, kCleared},
        {"999 copies", DM_COPIES, copies, copiesOf, 999, 999, kSet},
        {"1000 copies", DM_COPIES, copies, copiesOf, 1000, 1, kSet},
        {"0 copies", DM_COPIES, copies, copiesOf, 0, 1, kSet},
        {"media type 2", DM_MEDIATYPE, media, mediaOf, 2, 2, kAsBefore},
        {"media type 9", DM_MEDIATYPE, media, mediaOf, 9, 1, kAsBefore},
        {"1200 dpi", DM_PRINTQUALITY, quality, qualityOf, 1200, 1200, kSet},
        {"quality -2 (DMRES_LOW)", DM_PRINTQUALITY, quality, qualityOf, -2, 600, kSet},
        {"duplex 2", DM_DUPLEX, duplex, duplexOf, 2, 2, kSet},
        {"duplex 4", DM_DUPLEX, duplex, duplexOf, 4, 1, kSet},
        {"monochrome", DM_COLOR, color, colorOf, 1, 1, kSet},
        {"colour 3", DM_COLOR, color, colorOf, 3, 2, kSet},
        {"TrueType option 4", DM_TTOPTION, tt, ttOf, 4, 4, kSet},
        {"TrueType option 5", DM_TTOPTION, tt, ttOf, 5, 3, kAsBefore},
        {"ICM method 2", DM_ICMMETHOD, method, methodOf, 2, 2, kSet},
        {"ICM method 0", DM_ICMMETHOD, method, methodOf, 0, 1, kAsBefore},
        {"ICM intent 2", DM_ICMINTENT, intent, intentOf, 2, 2, kSet},
        {"ICM intent 3", DM_ICMINTENT, intent, intentOf, 3, 1, kAsBefore},
        {"dither type 10", DM_DITHERTYPE, dither, ditherOf, 10, 10, kSet},
        {"dither type 5", DM_DITHERTYPE, dither, ditherOf, 5, 1, kAsBefore},
    };
    for (const Row& r : rows) {
        for (BOOL bitBefore : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(r.name) + (bitBefore ? ", bit set before" : ", bit clear before"));
            Reopen();
            if (bitBefore) Dm()->dmFields |= r.bit;
            else Dm()->dmFields &= ~r.bit;
            std::vector<BYTE> in = Incoming();
            r.put(Pub(in), r.value);
            MergeFields(in, r.bit);
            EXPECT_EQ(r.get(Dm()), r.expected);
            BOOL set = (Dm()->dmFields & r.bit) != 0;
            if (r.after == kAsBefore) EXPECT_EQ(set, bitBefore);
            else EXPECT_EQ(set, r.after == kSet);
            // Whatever was merged, the vertical resolution is the print quality.
            EXPECT_EQ(Dm()->dmYResolution, Dm()->dmPrintQuality);
            EXPECT_TRUE(Dm()->dmFields & DM_YRESOLUTION);
        }
    }
}

TEST_F(PublicMergeTest, FieldsTheIncomingDevmodeDoesNotNameStayTheContexts)
{
    std::vector<BYTE> in = Incoming();
    DEVMODEW* d = Pub(in);
    d->dmOrientation = 2;
    d->dmCopies = 5;
    d->dmColor = 1;
    d->dmDefaultSource = 4;
    d->dmPaperSize = kPaperA3;
    MergeFields(in, DM_COPIES);
    EXPECT_EQ(Dm()->dmCopies, 5);
    EXPECT_EQ(Dm()->dmOrientation, 1);
    EXPECT_EQ(Dm()->dmColor, 2);
    EXPECT_EQ(Dm()->dmDefaultSource, 7);
    EXPECT_EQ(Dm()->dmPaperSize, kPaperA4);
}

TEST_F(PublicMergeTest, NegativePrintQualitiesNeverSurvive)
{
    for (short q : {-1, -2, -3, -4}) {
        SCOPED_TRACE(q);
        Reopen();
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmPrintQuality = q;
        Pub(in)->dmFields = DM_PRINTQUALITY;
        ASSERT_TRUE(Merge(in, 0x2000000));
        EXPECT_EQ(Dm()->dmPrintQuality, 600);
        EXPECT_EQ(Dm()->dmYResolution, 600);
        EXPECT_EQ(Get(38), 600);
    }
}

// A quality the description does not offer is put to the feature modules (event 32 with the
// device resolution's row); a quality they answer is taken when the model offers it, else the
// quality falls back to its default.
TEST_F(PublicMergeTest, AnUnofferedQualityIsAskedOfTheFeatureModules)
{
    struct Row {
        short incoming;
        BOOL answers;
        LONG_PTR answer;
        short quality;
    };
    const Row rows[] = {
        {300, TRUE, 1200, 1200}, {300, TRUE, 300, 600},  {300, FALSE, 0, 600},
        {0, FALSE, 0, 600},      {32767, FALSE, 0, 600}, {-5, TRUE, 0, 600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.incoming + 100000 * r.answers + r.answer);
        Reopen();
        propose_ = r.answer;
        proposeSet_ = r.answers;
        proposedItem_ = 0;
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmPrintQuality = r.incoming;
        Pub(in)->dmFields = DM_PRINTQUALITY;
        ASSERT_TRUE(Merge(in, 0x2000000));
        EXPECT_GE(EventAt(events_, EVENT_PROPOSE_VALUE), 0);
        EXPECT_EQ(proposedItem_, 38u);
        EXPECT_EQ(Dm()->dmPrintQuality, r.quality);
        EXPECT_EQ(Get(38), r.quality);
    }
}

TEST_F(PublicMergeTest, PaperFields)
{
    struct Row {
        const char* name;
        short paper, length, width;
        DWORD fields;
        LONG_PTR overSize, paperSizeBit;  // items 85 and 471
        short paperAfter, lengthAfter, widthAfter;
        DWORD bitsAfter;  // DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH
    };
    const DWORD PS = DM_PAPERSIZE;
    const Row rows[] = {
        {"user size", DMPAPER_USER, 2500, 1500, PS | kLW, 0, 0, DMPAPER_USER, 2500, 1500, kLW},
        {"user size named with DM_PAPERSIZE too", DMPAPER_USER, 2500, 1500, PS | kLW, 0, 1, DMPAPER_USER, 2500, 1500,
         PS | kLW},
        {"user size from its paper number alone", DMPAPER_USER, 2500, 1500, PS, 0, 0, DMPAPER_USER, 2500, 1500, kLW},
        {"user size while over-size: a paper request", DMPAPER_USER, 2500, 1500, PS | kLW, 1, 0, DMPAPER_USER, 2500, 1500,
         PS},
        {"user size without a paper number", 9999, 2500, 1500, kLW, 0, 0, DMPAPER_USER, 2500, 1500, kLW},
        // Neither a user size nor a paper request: the fields stay as copied for the later steps.
        {"user size of length 0", DMPAPER_USER, 0, 1500, PS | kLW, 0, 0, DMPAPER_USER, 0, 1500, PS},
        {"A3", kPaperA3, 1, 1, PS, 0, 0, kPaperA3, 4200, 2970, PS},
        {"A3 with a size that is ignored", kPaperA3, 1000, 1000, PS | kLW, 0, 0, kPaperA3, 4200, 2970, PS},
        {"paper 7 (not offered)", 7, 0, 0, PS, 0, 0, kPaperA4, 2970, 2100, PS},
        {"paper -5", -5, 0, 0, PS, 0, 0, kPaperA4, 2970, 2100, PS},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reopen();
        Set(85, r.overSize);
        Set(471, r.paperSizeBit);
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmPaperSize = r.paper;
        Pub(in)->dmPaperLength = r.length;
        Pub(in)->dmPaperWidth = r.width;
        MergeFields(in, r.fields);
        EXPECT_EQ(Dm()->dmPaperSize, r.paperAfter);
        EXPECT_EQ(Dm()->dmPaperLength, r.lengthAfter);
        EXPECT_EQ(Dm()->dmPaperWidth, r.widthAfter);
        EXPECT_EQ(Dm()->dmFields & (PS | kLW), r.bitsAfter);
        if ((r.bitsAfter & kLW) == kLW && r.paperAfter == DMPAPER_USER) {
            // The user size also goes into the page custom size, in 1/1200 inch.
            EXPECT_EQ(Get(341), (LONG_PTR)ItemDisplayUnitsToDots(1, (UINT32)r.lengthAfter, 1200));
            EXPECT_EQ(Get(340), (LONG_PTR)ItemDisplayUnitsToDots(1, (UINT32)r.widthAfter, 1200));
            EXPECT_GE(EventAt(events_, EVENT_CUSTOM_SIZE_IN), 0);
        }
    }
}

TEST_F(PublicMergeTest, FreeSizePaperTakesItsSizeFromTheUsersList)
{
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    UsetFormatFreeSizeSection(section, 2, ctx_);
    WriteHostFile(Host(LocGetUserIniPath(ctx_)),
                  "[" + U8(section) +
                      "]\r\nwdmFreeSizeName=Mine\r\nwdmFreeSizeWidth=6000\r\n"
                      "wdmFreeSizeLength=12000\r\nwdmFreeSizeTray=2\r\nwdmFreeSizeOrient=1\r\n");
    CtxClearChangeFlags(ctx_, CHANGE_FLAG_FREE_SIZE_LOADED);
    std::vector<BYTE> in = Incoming();
    Pub(in)->dmPaperSize = 386;
    MergeFields(in, DM_PAPERSIZE);
    EXPECT_EQ(Dm()->dmPaperSize, 386);
    EXPECT_EQ(Dm()->dmPaperWidth, (short)ItemDotsToDisplayUnits(1, 6000, 1200));
    EXPECT_EQ(Dm()->dmPaperLength, (short)ItemDotsToDisplayUnits(1, 12000, 1200));
    EXPECT_EQ(Dm()->dmFields & (DM_PAPERSIZE | kLW), DM_PAPERSIZE | kLW);
}

TEST_F(PublicMergeTest, OrientationAloneTurnsTheDescriptionsPaperSize)
{
    std::vector<BYTE> in = Incoming();
    Pub(in)->dmOrientation = DMORIENT_LANDSCAPE;
    MergeFields(in, DM_ORIENTATION);
    EXPECT_EQ(Dm()->dmPaperLength, 2100);
    EXPECT_EQ(Dm()->dmPaperWidth, 2970);

    // A user size of the context is left alone.
    Reopen();
    Dm()->dmPaperLength = 2500;
    Dm()->dmPaperWidth = 1500;
    Dm()->dmFields = (Dm()->dmFields | kLW) & ~(DWORD)DM_PAPERSIZE;
    in = Incoming();
    Pub(in)->dmOrientation = DMORIENT_LANDSCAPE;
    MergeFields(in, DM_ORIENTATION);
    EXPECT_EQ(Dm()->dmPaperLength, 2500);
    EXPECT_EQ(Dm()->dmPaperWidth, 1500);
}

TEST_F(PublicMergeTest, FormNameIsTakenOnlyOverANamedFormAndAlone)
{
    struct Row {
        const char16_t *current, *incoming;
        DWORD fields;
        const char16_t* after;
        BOOL bit;
    };
    const Row rows[] = {
        {u"A4", u"Letter", DM_FORMNAME, u"Letter", TRUE},
        {u"", u"Letter", DM_FORMNAME, u"", FALSE},
        {u"A4", u"", DM_FORMNAME, u"", FALSE},
        {u"A4", u"Letter", DM_FORMNAME | DM_PAPERSIZE, u"A4", TRUE},
        {u"A4", u"Letter", DM_FORMNAME | DM_ORIENTATION, u"A4", TRUE},
        {u"A4", u"Letter", DM_FORMNAME | kLW, u"A4", TRUE},
        {u"A4", u"Letter", 0, u"A4", TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(U8((LPCWSTR)r.incoming) + " over " + U8((LPCWSTR)r.current));
        Reopen();
        memset(Dm()->dmFormName, 0, sizeof Dm()->dmFormName);
        lstrcpynW(Dm()->dmFormName, (LPCWSTR)r.current, CCHFORMNAME);
        Dm()->dmFields |= DM_FORMNAME;
        std::vector<BYTE> in = Incoming();
        memset(Pub(in)->dmFormName, 0, sizeof Pub(in)->dmFormName);
        lstrcpynW(Pub(in)->dmFormName, (LPCWSTR)r.incoming, CCHFORMNAME);
        MergeFields(in, r.fields);
        EXPECT_EQ(std::u16string(Dm()->dmFormName), std::u16string(r.after));
        EXPECT_EQ((Dm()->dmFields & DM_FORMNAME) != 0, r.bit);
    }
}

TEST_F(PublicMergeTest, FormNameOfThirtyTwoCharactersStaysTerminated)
{
    Dm()->dmFormName[0] = u'X';
    std::vector<BYTE> in = Incoming();
    for (int i = 0; i < CCHFORMNAME; i++) Pub(in)->dmFormName[i] = u'a';
    MergeFields(in, DM_FORMNAME);
    EXPECT_EQ(std::u16string(Dm()->dmFormName).size(), (size_t)CCHFORMNAME - 1);
}

TEST_F(PublicMergeTest, Collation)
{
    ASSERT_TRUE(ItemCanCollateNow(ctx_));
    struct Row {
        DWORD fields;
        short collate;
        LONG_PTR sort;
        short after;
    };
    const Row rows[] = {
        {DM_COLLATE, DMCOLLATE_TRUE, 0, DMCOLLATE_TRUE},
        {DM_COLLATE, DMCOLLATE_FALSE, 1, DMCOLLATE_FALSE},
        {DM_COLLATE, 7, 1, DMCOLLATE_FALSE},
        {0, DMCOLLATE_TRUE, 0, DMCOLLATE_FALSE},  // not named: the sort function decides
        {0, DMCOLLATE_FALSE, 1, DMCOLLATE_TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fields + r.collate * 10 + r.sort * 100);
        Reopen();
        Set(61, r.sort);
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmCollate = r.collate;
        MergeFields(in, r.fields);
        EXPECT_EQ(Dm()->dmCollate, r.after);
        EXPECT_TRUE(Dm()->dmFields & DM_COLLATE);
    }
}

// ---- the user's quality sets ---------------------------------------------------------------------------------

class UserQualityTest : public PublicMergeTest {
protected:
    void SetUp() override
    {
        PublicMergeTest::SetUp();
        if (HasFatalFailure()) return;
        std::u16string printer = (const char16_t*)LocGetPrinterName(ctx_);
        quality_ = driverDir_ + u"\\Fine.vsr";
        std::string header = "VsuVersion=322\r\nVsuMachine=189\r\nVsuLanguage=" + std::to_string(Get(169)) + "\r\n";
        WriteHostFile(
            Host((LPCWSTR)quality_.c_str()),
            "[" + U8((LPCWSTR)printer.c_str()) + "]\r\n" + header +
                "vdmDstResolutionW=1200\r\nvdmDstResolutionH=1200\r\nvdmBrightness=7\r\nwdmColorMatchingText=3\r\n");
        WriteHostFile(Host(LocGetUserIniPath(ctx_)), "[" + U8((LPCWSTR)printer.c_str()) + "]\r\nQualityList0=" +
                                                         U8((LPCWSTR)quality_.c_str()) + "\r\nQualityList0Name=Fine\r\n");
    }
    std::u16string quality_;
};

// While the user's quality set is in use on the sheet, its resolution rules the print
// quality; nothing else of the set stays.
TEST_F(UserQualityTest, InteractiveSheetTakesTheResolutionOfTheSet)
{
    struct Row {
        UINT32 flags;
        LONG_PTR useMacro, macro, resolution;
        short quality;
    };
    const Row rows[] = {
        {0x2000004, 1, 32, 600, 1200}, {0x2000000, 1, 32, 600, 600},  // not interactive
        {0x1000008, 1, 32, 600, 600},                                 // not the sheet
        {0x2000004, 0, 32, 600, 600},                                 // no user set in use
        {0x2000004, 1, 33, 600, 600},                                 // entry 1 does not exist
        {0x2000004, 1, 33, 0, 600},                                   // nor is a device resolution of 0 a quality
        {0x2000004, 1, 33, 7777, 600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags + r.macro);
        Reopen();
        Set(176, r.useMacro);
        Set(179, r.macro);
        Set(138, 0);
        Set(38, r.resolution);
        std::vector<BYTE> in = Incoming();
        Pub(in)->dmPrintQuality = 600;
        Pub(in)->dmFields = DM_PRINTQUALITY;
        CtxSetMergeFlags(ctx_, r.flags);
        DmMergePrintQuality(Dm(), Pub(in), ctx_);
        EXPECT_EQ(Dm()->dmPrintQuality, r.quality);
        EXPECT_EQ(Get(138), 0);  // vdmBrightness of the set is undone
    }
}

// The quality list step loads the set's section-3 items and, with 0x80000, its name.
TEST_F(UserQualityTest, QualityListLoadsTheSetsOwnItems)
{
    for (UINT32 flags : {0x2000000u, 0x2080000u}) {
        SCOPED_TRACE(flags);
        Reopen();
        Set(176, 1);
        Set(179, 32);
        Set(961, 0);
        Set(138, 0);
        CtxSetMergeFlags(ctx_, flags);
        DmLoadUserQualityList(ctx_);
        EXPECT_EQ(Get(961), 3);  // wdmColorMatchingText: a section-3 item of the set
        EXPECT_EQ(Get(138), 0);  // vdmBrightness lies in the devmode: not taken
        WCHAR name[64] = {0};
        ItemGetString(ctx_, ItemFindById(ctx_, 927), name);
        EXPECT_EQ(std::u16string(name), (flags & 0x80000) ? u"Fine" : u"");
    }
}

// The API's slot 160 names list entry 128: the property sheet and the graphics library load its
// file, the application library loads only the sets 32-39.
TEST_F(UserQualityTest, ApiSlotLoadsOnlyWhereTheBuildTakesIt)
{
    WriteHostFile(Host(LocGetUserIniPath(ctx_)), "[" + U8(LocGetPrinterName(ctx_)) + "]\r\nQualityList128=" +
                                                     U8((LPCWSTR)quality_.c_str()) + "\r\nQualityList128Name=Api\r\n");
    struct Case {
        LONG_PTR use, macro;
        bool loads;
    } cases[] = {
        {1, 160, BuildLoadsApiQualitySlot() == TRUE},
        {0, 160, false},
        {1, 40, false},
        {1, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.use << " " << c.macro);
        Reopen();
        Set(176, c.use);
        Set(179, c.macro);
        Set(961, 0);
        DmLoadUserQualityList(ctx_);
        EXPECT_EQ(Get(961), c.loads ? 3 : 0);
    }
}

}  // namespace
