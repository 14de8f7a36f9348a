// Back and reverse covers and separation sheets on the shipped model as an application meets
// them: the covers page's back-cover and reverse-cover switches and the Finishing page's
// separation sheets, off by default, are offered, and their statuses switch them.
#include "shipped_api_fixture.h"

namespace {

typedef ShippedApiTest ShippedCoversItemsTest;

}  // namespace

// "96 | vdmFuncSelectBack (66)", "97 | vdmFuncSelectReverseCover (70)" (flags of offer); "76 |
// when vdmExtOutput2SeparationSheet (388) is offered: the maximum of the numeric record of
// vdmSeparationSheetCycle (411)": the model's cycle "*NumericValue: 0 "2 1 1 99 1 1 1 1"" runs
// up to 99. The model's defaults: "*DefaultVPD_IDC_CVRMARK_CHOICE_BACKCOVER: False",
// "*DefaultVPD_IDC_CVRMARK_CHOICE_REVERSECOVER: False", "*DefaultVPD_IDC_FINISH_CHOICE_SEPARATIONSHEET:
// False", the cycle's default 1; the dialogs' "*DefaultVPD_IDC_BACKCOVER_CHOICE_TRAY: IDS_SOURCE_TRAY2",
// "*DefaultVPD_RADIOLIST_20: IDC_BACKCOVER_RADIO_NOPRINT", "*DefaultVPD_IDC_REVERSECOVER_CHOICE_TRAY:
// IDS_SOURCE_TRAY2", "*DefaultVPD_RADIOLIST_24: IDC_REVERSECOVER_RADIO_NOPRINT", with the cover
// tray's "3→3 IDS_SOURCE_TRAY2".
TEST_F(ShippedCoversItemsTest, CoversAndSeparationSheetsAreOfferedAndOffByDefault)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 96, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 97, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 76, NULL), 99);
    EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectBack), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectReverseCover), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2SeparationSheet), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmSeparationSheetCycle), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmBackCoverInputTray), 3);
    EXPECT_EQ(Stored(h, ITEM_vdmBackCoverType), 0) << "not printed: the back-cover status's kind 1";
    EXPECT_EQ(Stored(h, ITEM_vdmReverseCoverInputTray), 3);
    EXPECT_EQ(Stored(h, ITEM_vdmReverseCoverType), 1) << "not printed: the reverse-cover status's kind 1";
    // "Status 64: 0 when vdmFuncSelectBack is off"; "Status 65 the same".
    for (UINT32 id : {64u, 65u}) {
        SCOPED_TRACE(id);
        Bytes got(32, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, id, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), 0u);
    }
}

// "Status 64 (back cover): value 0 writes vdmFuncSelectBack := 0; 1-3: 3 needs duplex on (else
// last error 15); tray accepted; ... switch := 1, tray, vdmBackCoverType := 0, 2, 3 for 1, 2, 3";
// "Status 65 (reverse cover) the same with values 1, 2, vdmFuncSelectReverseCover,
// vdmReverseCoverInputTray, vdmReverseCoverType 1 or 2"; read back as "0 when vdmFuncSelectBack
// is off, else vdmBackCoverType 0, 2, 3 reported as 1, 2, 3; tray".
TEST_F(ShippedCoversItemsTest, CoverStatusesSwitchTheCoversWithTheirKindAndTray)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    struct Case {
        UINT32 id, value, tray;
        UINT16 onOff, type, trayItem;
        LONG_PTR typeValue;
    } cases[] = {
        {64, 1, 1, ITEM_vdmFuncSelectBack, ITEM_vdmBackCoverType, ITEM_vdmBackCoverInputTray, 0},
        {64, 2, 3, ITEM_vdmFuncSelectBack, ITEM_vdmBackCoverType, ITEM_vdmBackCoverInputTray, 2},
        {65, 1, 4, ITEM_vdmFuncSelectReverseCover, ITEM_vdmReverseCoverType, ITEM_vdmReverseCoverInputTray, 1},
        {65, 2, 1, ITEM_vdmFuncSelectReverseCover, ITEM_vdmReverseCoverType, ITEM_vdmReverseCoverInputTray, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.id << " value " << c.value);
        Bytes on = Value(c.value, c.tray);
        ASSERT_EQ(ApiSetStatus(h, c.id, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, c.onOff), 1);
        EXPECT_EQ(Stored(h, c.type), c.typeValue);
        EXPECT_EQ(Stored(h, c.trayItem), (LONG_PTR)c.tray);
        Bytes got(32, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, c.id, got.data(), 1), 32);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), c.value);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_SECOND), c.tray);
        Bytes off = Value(0);
        ASSERT_EQ(ApiSetStatus(h, c.id, off.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, c.onOff), 0);
    }
    // A back cover printed on both sides needs duplex, off by default ("3 needs duplex on (else
    // last error 15)").
    Bytes both = Value(3, 1);
    EXPECT_EQ(ApiSetStatus(h, 64, both.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), 15);
    EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectBack), 0);
}

// "Status 19 (sort): ... for version 2 and capability 76 answering neither -1 nor 0,
// vdmExtOutput2SeparationSheet accepted and, when it is 1, vdmSeparationSheetCycle; written
// likewise; switch"; its record "19 | vdmSortType | (from version 2) vdmExtOutput2SeparationSheet |
// (from version 2) vdmSeparationSheetCycle | - | vdmFuncSelectSort"; "411 vdmSeparationSheetCycle:
// 1-99 (1)".
TEST_F(ShippedCoversItemsTest, SortStatusSetsTheSeparationSheetsAndTheirCycle)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    Bytes on = Value(1, 1, 5, 1);
    RecPutU32(on.data(), 0, 2);
    ASSERT_EQ(ApiSetStatus(h, 19, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectSort), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2SeparationSheet), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmSeparationSheetCycle), 5);
    Bytes got(32, 0xEE);
    ASSERT_EQ(ApiGetStatus(h, 19, got.data(), 2), 32) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_SECOND), 1u);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_THIRD), 5u);

    // A cycle above the model's 99 is refused, and the set leaves the settings as they were.
    Bytes tooLong = Value(1, 1, 100, 1);
    RecPutU32(tooLong.data(), 0, 2);
    EXPECT_EQ(ApiSetStatus(h, 19, tooLong.data(), NULL, 0), -1);
    EXPECT_EQ(Stored(h, ITEM_vdmSeparationSheetCycle), 5);
}

// "64 | back cover ... | vdmBackCoverInputTray | vdmExtOutput2ReverseCoverOutside", "65 | reverse
// cover ... | vdmReverseCoverInputTray | vdmExtOutput2ReverseCoverOutside"; "when
// vdmExtOutput2ReverseCoverOutside is available its value (offset 12) must be accepted". The model's outside box
// ("*DefaultVPD_IDC_BACKCOVER_CHOICE_OUTSIDE: False") is one setting for both covers: what the
// back cover's status sets, the reverse cover's reads; 2 is no value of a switch.
TEST_F(ShippedCoversItemsTest, CoverStatusesSetAndReadTheOutsidePrinting)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2ReverseCoverOutside), 0);
    Bytes back = Value(2, 1, 1);
    ASSERT_EQ(ApiSetStatus(h, 64, back.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2ReverseCoverOutside), 1);
    Bytes reverse = Value(1, 4, 1);
    ASSERT_EQ(ApiSetStatus(h, 65, reverse.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    for (UINT32 id : {64u, 65u}) {
        SCOPED_TRACE(id);
        Bytes got(32, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, id, got.data(), 1), 32);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_THIRD), 1u);
    }
    Bytes inside = Value(1, 4, 0);
    ASSERT_EQ(ApiSetStatus(h, 65, inside.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2ReverseCoverOutside), 0);
    Bytes two = Value(1, 4, 2);
    EXPECT_EQ(ApiSetStatus(h, 65, two.data(), NULL, 0), -1);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2ReverseCoverOutside), 0);
}

// The back cover's, the chapters' and the reverse cover's media types as the model describes them
// ("*DefaultVPD_IDC_BACKCOVER_CHOICE_MEDIATYPE: IDS_MEDIATYPE_THICK1_HALF" and the same for the
// chapter and reverse-cover choices; "257→13545 IDS_MEDIATYPE_THICK1_HALF" of the cover's map they
// share); "Status 66 (cover media types): the value must be accepted for vdmCoverMediaType; written
// to vdmCoverMediaType, vdmBackCoverMediaType, vdmMPInputMediaType, vdmChapterMediaType and
// vdmReverseCoverMediaType" ("264→16 IDS_MEDIATYPE_COLOR", "260→11 IDS_MEDIATYPE_RECYCLED").
TEST_F(ShippedCoversItemsTest, CoverMediaTypeStatusSetsEveryCoversMediaType)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    const UINT16 covers[] = {ITEM_vdmCoverMediaType, ITEM_vdmBackCoverMediaType, ITEM_vdmMPInputMediaType,
                             ITEM_vdmChapterMediaType, ITEM_vdmReverseCoverMediaType};
    for (UINT16 it : {ITEM_vdmBackCoverMediaType, ITEM_vdmChapterMediaType, ITEM_vdmReverseCoverMediaType})
        EXPECT_EQ(Stored(h, it), 257) << it;
    for (UINT32 media : {264u, 260u}) {
        SCOPED_TRACE(media);
        Bytes set = Value(media);
        ASSERT_EQ(ApiSetStatus(h, 66, set.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        for (UINT16 it : covers) EXPECT_EQ(Stored(h, it), (LONG_PTR)media) << it;
    }
}
