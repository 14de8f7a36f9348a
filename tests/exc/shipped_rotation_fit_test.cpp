// The paper rotation's direction and the fit of custom sizes to the nearest standard size on the
// shipped model as an application meets them: both are offered, off by default, and their
// statuses set them; and the finishing and output functions the model does not describe (no
// symbol of the name tables names their settings) answer none, their statuses refusing a change.
#include "shipped_api_fixture.h"
#include "api_predicates.h"
#include <vector>

namespace {

typedef ShippedApiTest ShippedRotationAndFitTest;

// A value record of the given version.
ShippedApiTest::Bytes Record(UINT32 version, UINT32 value, UINT32 second = 0, UINT32 sw = 0)
{
    ShippedApiTest::Bytes r = ShippedApiTest::Value(value, second, 0, sw);
    RecPutU32(r.data(), 0, version);
    return r;
}

}  // namespace

// "48 | vdmExtOutputPaperRotation (194)" (a flag of availability: "the item has a description
// node"); the model's "*OpenUI *VPD_IDC_ROTATION3_CHOICE_DIRECTION: Boolean" with
// "*DefaultVPD_IDC_ROTATION3_CHOICE_DIRECTION: False", greyed "PrinterRotates" (the default
// "*DefaultVPD_RADIOLIST_33: IDC_ROTATION3_RADIO_PRINTER"). "Status 28 (paper rotation): ...
// version 1: vdmExtOutputPaperRotation accepted and written; version 2: vdmRotationMode accepted;
// for mode 2 also the rotation; then the mode", and the rule gate: "id 28 with the node greyed:
// goes on". The record: "28 | vdmExtOutputPaperRotation | (from version 2) vdmRotationMode";
// "602 vdmRotationMode: 1→3087 IDC_ROTATION3_RADIO_PRINTER" and "2→3088
// IDC_ROTATION3_RADIO_EMULATION" (the driver rotates).
TEST_F(ShippedRotationAndFitTest, TurningDirectionIsOfferedOffAndSetByThePaperRotationStatus)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 48, NULL), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutputPaperRotation), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmRotationMode), 1);
    EXPECT_EQ(ApiIsItemOffered(ApiContextOf(h), ITEM_vdmExtOutputPaperRotation, 0, 1), 1);
    EXPECT_EQ(ApiIsItemOffered(ApiContextOf(h), ITEM_vdmExtOutputPaperRotation, 0, 3), 0)
        << "greyed while the printer rotates the pages";

    struct Case {
        UINT32 version, rotation, mode;  // mode 0: not in the record (version 1)
        LONG_PTR storedRotation, storedMode;
    } cases[] = {
        {1, 1, 0, 1, 1},                   // the direction alone, the printer still rotating: the greyed node goes on
        {1, 0, 0, 0, 1}, {2, 1, 2, 1, 2},  // the driver rotates, turning the other way
        {2, 0, 1, 1, 1},                   // the printer rotates again: "for mode 2 also the rotation", so the 1 stays
        {1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " rotation " << c.rotation << " mode " << c.mode);
        Bytes set = Record(c.version, c.rotation, c.mode);
        ASSERT_EQ(ApiSetStatus(h, 28, set.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, ITEM_vdmExtOutputPaperRotation), c.storedRotation);
        EXPECT_EQ(Stored(h, ITEM_vdmRotationMode), c.storedMode);
        Bytes got(32, 0xEE);
        RecPutU32(got.data(), 0, 2);
        ASSERT_EQ(ApiGetStatus(h, 28, got.data(), 2), 32) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), (UINT32)c.storedRotation);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_SECOND), (UINT32)c.storedMode);
    }
    // An on/off setting takes 0 or 1 only ("not 0/1 for a Boolean node": not selectable); the
    // refused set leaves the settings as they were.
    Bytes bad = Record(2, 2, 2);
    EXPECT_EQ(ApiSetStatus(h, 28, bad.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), 7);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutputPaperRotation), 0);
    EXPECT_EQ(Stored(h, ITEM_vdmRotationMode), 1);
}

// "119 | vdmExtOutput2NearStandard (394)" (a flag of offer); the model's "*OpenUI
// *VPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: Boolean" with "*DefaultVPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE:
// False" and no rule; "74 | vdmExtOutput2NearStandard | 1 | same item | S V G", its record "the
// main item" at 4.
TEST_F(ShippedRotationAndFitTest, NearStandardFitIsOfferedOffAndSetByItsStatus)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 119, NULL), 1);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2NearStandard), 0);
    for (UINT32 v : {1u, 0u}) {
        SCOPED_TRACE(v);
        Bytes set = Record(1, v);
        ASSERT_EQ(ApiSetStatus(h, 74, set.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2NearStandard), (LONG_PTR)v);
        Bytes got(32, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, 74, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_VALUE), v);
    }
    Bytes bad = Record(1, 2);
    EXPECT_EQ(ApiSetStatus(h, 74, bad.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), 7);
    EXPECT_EQ(Stored(h, ITEM_vdmExtOutput2NearStandard), 0);
}

// The functions no model can describe: no symbol names vdmExtOutput2OrientationManualTray,
// vdmExtOutputIndexRotation, vdmFunc2SelectEdgeCorner, vdmCornerPosi, vdmFuncSelectMarginOverlap,
// vdmFuncSelectCrops, vdmCreepMarginInside/Outside or vdmExtOutput2PaperFace, so none has a
// description node. Flags of offer answer 0 ("An item is offered when ... the item is available
// ...: the item has a description node"; "110 | ... only when capability 108 is nonzero; else
// 0"; "109 | ... 0 otherwise"); the creep ranges "-1 without numeric node". A get writes the
// stored value, 0 ("62: 0 when vdmExtOutputIndexRotation is off"; "71 in tenths of a millimetre,
// only while vdmFuncSelectMargin is on, else 0"). A set of the function's value is refused: its
// value is not accepted ("ItemCheckValueAllowed ... 2 when the item or its symbol code is
// missing ... the status handlers accept a value only when the answer is neither 0, 2 nor 3"),
// the failing handler leaving last error 7; "Status 62 ... needs vdmMediaType 272 (else last
// error 15)" (the model's media type is automatic, 300).
TEST_F(ShippedRotationAndFitTest, FunctionsNoSymbolNamesAnswerNone)
{
    ApiHandle h = EnableShipped();
    ASSERT_NE(h, 0u);
    const struct {
        UINT32 id;
        INT32 answer;
    } caps[] = {{88, 0},  {94, 0},   {108, 0},  {109, 0},  {110, 0},  {111, 0},
                {112, 0}, {113, -1}, {114, -1}, {115, -1}, {116, -1}, {117, 0}};
    for (const auto& c : caps) EXPECT_EQ(ApiGetCaps(h, c.id, NULL), c.answer) << "capability " << c.id;

    const struct {
        UINT32 id;
        std::vector<UINT32> fields;  // the record's fields of the status (the others are not written)
        Bytes set;                   // a record that switches the function on
        UINT32 error;                // the last error of its refusal
        UINT16 item;                 // the function's setting, left off
    } statuses[] = {
        {58, {API_REC_OFF_VALUE, API_REC_OFF_SECOND}, Record(1, 1, 1), 7, ITEM_vdmExtOutput2OrientationManualTray},
        {62, {API_REC_OFF_VALUE}, Record(1, 1), 15, ITEM_vdmExtOutputIndexRotation},
        {68, {API_REC_OFF_VALUE, API_REC_OFF_SWITCH}, Record(1, 1, 0, 1), 7, ITEM_vdmFunc2SelectEdgeCorner},
        {69, {API_REC_OFF_VALUE}, Record(1, 1), 7, ITEM_vdmFuncSelectMarginOverlap},
        {70, {API_REC_OFF_VALUE, API_REC_OFF_SECOND}, Record(1, 1), 7, ITEM_vdmFuncSelectCrops},
        {71, {API_REC_OFF_VALUE, API_REC_OFF_SECOND}, Record(1, 50, 50), 7, ITEM_vdmCreepMarginInside},
        {72, {API_REC_OFF_VALUE}, Record(1, 1), 7, ITEM_vdmExtOutput2PaperFace},
    };
    for (const auto& s : statuses) {
        SCOPED_TRACE(testing::Message() << "status " << s.id);
        Bytes got(32, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, s.id, got.data(), 1), 32) << "last error " << ApiGetLastError(h);
        for (UINT32 off : s.fields) EXPECT_EQ(RecU32(got.data(), off), 0u) << "field at " << off;
        Bytes set = s.set;
        EXPECT_EQ(ApiSetStatus(h, s.id, set.data(), NULL, 0), -1);
        EXPECT_EQ(ApiGetLastError(h), s.error);
        EXPECT_EQ(Stored(h, s.item), 0);
        EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectMargin), 0) << "the refused set left the margins off";
    }
}
