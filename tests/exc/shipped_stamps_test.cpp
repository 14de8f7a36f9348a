// Two-plane stamps on the shipped model as an application meets them: the text and image
// watermark dialogs' two-plane boxes are offered, two-plane printing is off in every watermark
// the model brings, and the watermark record of version 3 sets and reads it with the stamp.
#include "shipped_api_fixture.h"
#include "settings/base/loc_files.h"
#include "storage/storage_quality.h"

namespace {

typedef ShippedApiTest ShippedStampsTest;

// The watermark record: "u32 kind" at 4, "then u32 fields in this order at offsets 8-40:
// position, opaque, first page only, font style, effect, colour code, density, size, angle; at 44
// text[33]; at 77 font name[32]; at 109 image file path[260]"; "(from version 3) u32 at 412
// two-plane printing (wdmWMPrinterStamp2PlanePrint, 0 or 1) and u32 at 416 order".
enum {
    REC_KIND = 4,
    REC_POSI = 8,
    REC_OPAQUE = 12,
    REC_PAGE = 16,
    REC_STYLE = 20,
    REC_EFFECT = 24,
    REC_COLOR = 28,
    REC_DENSITY = 32,
    REC_SIZE = 36,
    REC_ANGLE = 40,
    REC_TEXT = 44,
    REC_FONT = 77,
    REC_IMAGE = 109,
    REC_TWO_PLANE = 412,
    REC_ORDER = 416,
    REC_BYTES = 420,
};

ShippedApiTest::Bytes TextStamp(UINT32 colour, UINT32 twoPlane)
{
    ShippedApiTest::Bytes r(REC_BYTES, 0);
    RecPutU32(r.data(), 0, 3);
    RecPutU32(r.data(), REC_KIND, 1);
    RecPutU32(r.data(), REC_COLOR, colour);
    RecPutU32(r.data(), REC_DENSITY, 50);
    RecPutU32(r.data(), REC_SIZE, 72);
    RecPutU32(r.data(), REC_TWO_PLANE, twoPlane);
    memcpy(r.data() + REC_TEXT, "DRAFT", 5);
    memcpy(r.data() + REC_FONT, "DejaVu Sans", 11);
    return r;
}

// The stored current watermark's key in the user settings file (the watermark list's slot 256).
int CurrentStampKey(ApiHandle h, const WCHAR* key)
{
    DriverContext* ctx = ApiContextOf(h);
    WCHAR section[64];
    UsetFormatStampSection(section, 256, ctx);
    return (int)GetPrivateProfileIntW(section, key, -1, LocGetUserIniPath(ctx));
}

}  // namespace

// "77 | two-plane stamp printing: 1 when control 2878 of page 1022 is offered, 2 when control
// 2879 of page 1023 is offered (each with flags 3)": the model describes both boxes
// ("*DefaultVPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT: False", the image dialog's the same) and no
// rule disables or greys them. Every watermark the model INI brings has
// "wdmWMPrinterStamp2PlanePrint=0", and the new printer's list keeps it so.
TEST_F(ShippedStampsTest, TwoPlanePrintingIsOfferedForTextAndImagesAndOffInTheModelsWatermarks)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(List(h, 77), (std::vector<UINT32>{1, 2}));
    DriverContext* ctx = ApiContextOf(h);
    ASSERT_EQ(UsetGetStampCount(ctx), 5);
    for (INT32 i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        WCHAR section[64];
        UsetFormatStampSection(section, i, ctx);
        EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmWMPrinterStamp2PlanePrint", -1, LocGetUserIniPath(ctx)), 0u);
    }
    EXPECT_EQ(Stored(h, ITEM_wdmWMPrinterStamp2PlanePrint), 0);
}

// "Record version 3 with kinds 1 or 2: two-plane printing 0 or 1 when it exists"; "version 3:
// two-plane and order where they exist. Save as the current watermark (UsetSaveStampIndex 256)";
// "colour: kind 1 at record version 3 or later with two-plane printing for text forces 0, else in
// {0-7}". A text stamp asked in two planes is stored black with the two-plane switch on; one of
// version 3 without it keeps its red (1); a two-plane value of 2 is refused and changes nothing.
TEST_F(ShippedStampsTest, WatermarkRecordSetsAndReadsTwoPlanePrinting)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    const struct {
        const char* what;
        Bytes record;
        INT32 result;
        UINT32 colour, twoPlane;
    } cases[] = {
        {"red text in two planes", TextStamp(1, 1), 0, 0, 1},
        {"red text in one plane", TextStamp(1, 0), 0, 1, 0},
        {"two-plane value 2", TextStamp(2, 2), -1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes rec = c.record;
        ApiSetLastError(h, 0);
        EXPECT_EQ(ApiSetStatus(h, 16, rec.data(), NULL, 0), c.result) << "last error " << ApiGetLastError(h);
        if (c.result == -1) { EXPECT_EQ(ApiGetLastError(h), 7); }
        Bytes got(REC_BYTES, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, 16, got.data(), 3), REC_BYTES) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), REC_KIND), 1u);
        EXPECT_EQ(RecU32(got.data(), REC_COLOR), c.colour);
        EXPECT_EQ(RecU32(got.data(), REC_TWO_PLANE), c.twoPlane);
        EXPECT_STREQ((const char*)got.data() + REC_TEXT, "DRAFT");
        EXPECT_EQ(CurrentStampKey(h, u"wdmWMPrinterStamp2PlanePrint"), (int)c.twoPlane);
        // Only the stored watermark changes: the working two-plane switch stays off.
        EXPECT_EQ(Stored(h, ITEM_wdmWMPrinterStamp2PlanePrint), 0);
    }

    // An image stamp in two planes ("2 when control 2879 of page 1023 is offered").
    std::string bmp(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40;
    WriteHostFile(Host(u"C:\\stamp.bmp"), bmp);
    Bytes image(REC_BYTES, 0);
    RecPutU32(image.data(), 0, 3);
    RecPutU32(image.data(), REC_KIND, 2);
    RecPutU32(image.data(), REC_SIZE, 100);
    RecPutU32(image.data(), REC_TWO_PLANE, 1);
    memcpy(image.data() + REC_IMAGE, "C:\\stamp.bmp", 12);
    ASSERT_EQ(ApiSetStatus(h, 16, image.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    Bytes got(REC_BYTES, 0xEE);
    ASSERT_EQ(ApiGetStatus(h, 16, got.data(), 3), REC_BYTES);
    EXPECT_EQ(RecU32(got.data(), REC_KIND), 2u);
    EXPECT_EQ(RecU32(got.data(), REC_TWO_PLANE), 1u);
    EXPECT_STREQ((const char*)got.data() + REC_IMAGE, "C:\\stamp.bmp");
}
