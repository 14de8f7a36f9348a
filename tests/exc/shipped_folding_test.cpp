// Folding on the shipped model as an application meets it: the folding unit comes with the
// finisher, the folds it makes are the printer's installed options, and the interface's fold
// kinds, folding flag and folding status follow them.
#include "shipped_api_fixture.h"

namespace {

typedef ShippedApiTest ShippedFoldingTest;

}  // namespace

// "Item gate: for ids ... 75, 126 ... the row's item must be shown (... its first value is not
// disabled); otherwise the answer is 0": the model disables folding without the finisher.
// "75 | fold kinds: {0} when vdmOutputOption3TypeFoldingUnit (10290) is 0, else {0, 1, 2, 3}";
// "126 | vdmFunc2SelectFolding (543), and one of vdmOutputOption3TypeFoldingPunch (10295),
// vdmOutputOption3TypeFoldingFan (10296), vdmOutputOption3TypeFoldingFolder (10297) nonzero".
TEST_F(ShippedFoldingTest, FoldKindsFollowTheFinisherAndTheFoldingUnit)
{
    struct Step {
        const char* what;
        const char16_t* option;
        std::vector<UINT32> kinds;
        INT32 folding;
    } steps[] = {
        {"no finisher: folding is disabled", nullptr, {}, 0},
        {"the finisher without a folding unit", u"Fin500", {0}, 0},
        {"a folding unit", u"FoldingUnit", {0, 1, 2, 3}, 0},
        {"a folding unit that folds accordions", u"FoldingFan", {0, 1, 2, 3}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.option) InstallOption(s.option);
        ApiHandle h = Enable();
        ASSERT_NE(h, 0u);
        EXPECT_EQ(List(h, 75), s.kinds);
        EXPECT_EQ(ApiGetCaps(h, 126, NULL), s.folding);
        EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectFolding), 0) << "folding is off by default";
        ApiDisable(h);
    }
}

// Status 79 with the finisher: "otherwise vdmFunc2SelectFolding 1, punch and corner (flag bits
// 0, 1), vdmFoldingType ... must be accepted; writes the five items (vdmFunc2SelectFolding := 1
// unless 255)", read back as "vdmFoldingType when vdmFunc2SelectFolding is on, else 255; sub-type
// for 5, 6, 7, else 0; flags"; "with a switch and value 255 the switch := 0".
TEST_F(ShippedFoldingTest, FoldingStatusSwitchesFoldingWithItsCornerAndPunch)
{
    InstallOption(u"Fin500");
    InstallOption(u"FoldingUnit");
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    Bytes got(32, 0);
    ASSERT_EQ(ApiGetStatus(h, 79, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), 255u) << "off by default";

    Bytes on = Value(2, 0, 3);
    ASSERT_EQ(ApiSetStatus(h, 79, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectFolding), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectFoldingPunch), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectFoldingCorner), 1);
    ASSERT_EQ(ApiGetStatus(h, 79, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), 2u);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_SECOND), 0u);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_THIRD), 3u);

    // "A result other than 1 makes the result -1 (the last error stays 7 ...)": the long accordion
    // fold (5) is no fold of this unit, and its sub-type names no setting.
    Bytes longFan = Value(5, 1, 0);
    EXPECT_EQ(ApiSetStatus(h, 79, longFan.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    EXPECT_EQ(Stored(h, ITEM_vdmFoldingType), 2) << "the set is all or nothing";

    // The Z-fold of status 51 is no function of this model: "Availability gate for ids ... 51 and
    // 79: the row's main item must be shown ...; else fail with 2".
    Bytes zfold = Value(1, 0, 0, 1);
    EXPECT_EQ(ApiSetStatus(h, 51, zfold.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_ENABLED);

    Bytes off = Value(255);
    ASSERT_EQ(ApiSetStatus(h, 79, off.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_vdmFunc2SelectFolding), 0);
    ASSERT_EQ(ApiGetStatus(h, 79, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), 255u);
    ApiDisable(h);
}
