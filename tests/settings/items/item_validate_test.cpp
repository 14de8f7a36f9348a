// The item validators against the embedded default model (and the model with a few more
// features): select states and the N-up synchronisation, the repairs and the merge flags that
// change them, the public-field checks, and the fallback walk in both modes.
#include "devmode_fixture.h"
#include "rule_fixture.h"
#include "rules/rule_lookup.h"
#include "settings/items/item_validate.h"
#include "settings/tables/name_tables.h"
#include "session/ctx_open.h"

namespace {

// Features the default model lacks (it has the sixteen presets and the numeric scale): a
// colour-matching mode list without the driver's own modes whose text mode is greyed while
// sort is off, and three hidden switches as numbers that only 0 satisfies (the last two at
// both ends of the walk's reach).
const char kExtraFeatures[] =
    "*OpenUI *VPD_IDC_USER_QUALITY_CHOICE_ICMMODE: PickOne\r\n"
    "*DefaultVPD_IDC_USER_QUALITY_CHOICE_ICMMODE: IDS_MATCHING_NONE\r\n"
    "*VPD_IDC_USER_QUALITY_CHOICE_ICMMODE IDS_MATCHING_NONE: \"\"\r\n"
    "*VPD_IDC_USER_QUALITY_CHOICE_ICMMODE IDS_MATCHING_TEXT: \"\"\r\n"
    "*CloseUI: *VPD_IDC_USER_QUALITY_CHOICE_ICMMODE\r\n"
    "*OpenUI *VPD_HiddenFunc65: Numeric\r\n"
    "*NumericValue: 0 \"1 0 0 0 1 1 1 1\"\r\n"
    "*CloseUI: *VPD_HiddenFunc65\r\n"
    "*OpenUI *VPD_HiddenFunc83: Numeric\r\n"
    "*NumericValue: 0 \"1 0 0 0 1 1 1 1\"\r\n"
    "*CloseUI: *VPD_HiddenFunc83\r\n"
    "*OpenUI *VPD_HiddenFunc84: Numeric\r\n"
    "*NumericValue: 0 \"1 0 0 0 1 1 1 1\"\r\n"
    "*CloseUI: *VPD_HiddenFunc84\r\n"
    "*Item 8=MatchingRules: { {IDS_MATCHING_TEXT NULL SortOff NULL} }\r\n"
    "*Exclusive: { {VPD_IDC_USER_QUALITY_CHOICE_ICMMODE NULL NULL MatchingRules NULL NULL NULL NULL} }\r\n";

class ItemValidateTest : public DevmodeTest {
protected:
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = nullptr;
        DevmodeTest::TearDown();
    }
    // A default context of the model, with the extra features when asked for.
    void OpenModel(bool extra)
    {
        if (extra) WriteDescription(ReadModelFile() + kExtraFeatures);
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->image, nullptr);
    }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    LONG_PTR Get(UINT16 id) { return Stored(ctx_, id); }
    INT32 State(UINT16 id, LONG_PTR v)
    {
        return ItemGetValueSelectState(ItemFindById(ctx_, id), id, v, ctx_, DescGetNodeForItem(id, ctx_));
    }
    DriverContext* ctx_ = nullptr;
};

TEST(ItemNupKind, TypeCodesToKinds)
{
    const struct {
        LONG_PTR type;
        INT32 kind;
    } rows[] = {
        {1, 1},     {3, 1},     {33, 2},    {38, 2},   {35, 0},   {65, 3},   {70, 3},   {97, 4}, {102, 4},
        {32769, 9}, {32771, 9}, {32772, 0}, {161, 10}, {164, 10}, {129, 11}, {130, 11}, {0, 0},  {4, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(ItemNupKindFromType(r.type), r.kind) << r.type;
}

TEST(ItemPaperId, StandardPapersAndTheAllowedList)
{
    const struct {
        LONG_PTR id;
        BOOL ok;
    } rows[] = {
        {0, FALSE}, {1, TRUE}, {118, TRUE}, {119, FALSE}, {256, TRUE}, {512, TRUE}, {384, FALSE}, {1024, FALSE}, {-9, FALSE},
    };
    for (const auto& r : rows) EXPECT_EQ(ItemIsPaperIdValue(r.id), r.ok) << r.id;
}

// The fallback table holds one row per id 35-615 in order and ends with a zero row; only items
// without a control can reach a handler.
TEST(ItemFallbackTable, OneRowPerIdInOrder)
{
    const FallbackRow* t = ItemGetFallbackTable();
    for (UINT id = IFALLBACK_FIRST; id <= IFALLBACK_LAST_ROW; id++, t++) ASSERT_EQ(t->itemId, id);
    EXPECT_EQ(t->itemId, 0u);
    EXPECT_EQ(t->handler, nullptr);
    EXPECT_EQ(ItemFindFallbackRow(34), nullptr);
    EXPECT_EQ(ItemFindFallbackRow(616), nullptr);
    EXPECT_EQ(ItemFindFallbackRow(611)->defaultValue, 1027u);
    EXPECT_EQ(ItemFindFallbackRow(40)->handler, nullptr);
}

// ---- select states and repairs ---------------------------------------------------------------------

// What answers 2 and 3: no item or no control, and a control without a description node.
TEST_F(ItemValidateTest, MissingControlOrNode)
{
    OpenModel(false);
    const struct {
        UINT16 id;
        INT32 answer;
    } rows[] = {
        {35, ICHECK_NO_CONTROL},                     // vdmMachineID has no control
        {9999, ICHECK_NO_CONTROL},                   // no such item
        {ITEM_vdmExtOutputAplSort, ICHECK_NO_NODE},  // a control (page 1005), no node in this model
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ItemValidateAndFix(r.id, 12345, ctx_), r.answer) << r.id;
        EXPECT_EQ(ItemCheckValueAllowed(r.id, 12345, ctx_), r.answer) << r.id;
        EXPECT_EQ(ItemValidateListValue(r.id, 12345, ctx_), r.answer) << r.id;
        EXPECT_EQ(ItemCheckListValue(r.id, 12345, ctx_), r.answer) << r.id;
    }
    EXPECT_NE(Get(98), 12345);
}

// Values of the option list, of the value map only, and of neither; the checks only report,
// the repair puts the description default (A4) in place.
TEST_F(ItemValidateTest, PaperSizeAgainstTheDescription)
{
    OpenModel(false);
    Set(ITEM_dmPaperSize, 8);  // A3
    const struct {
        LONG_PTR paper;
        INT32 state;
    } rows[] = {
        {9, ISEL_YES},    // A4: listed
        {66, ISEL_NO},    // A2: in the value map, not offered by the model
        {2, ISEL_NO},     // in the value map as a paper the driver does not offer
        {1000, ISEL_NO},  // in neither
    };
    for (const auto& r : rows) {
        EXPECT_EQ(State(ITEM_dmPaperSize, r.paper), r.state) << r.paper;
        EXPECT_EQ(ItemCheckValueAllowed(ITEM_dmPaperSize, r.paper, ctx_), r.state == ISEL_YES) << r.paper;
        EXPECT_EQ(Get(ITEM_dmPaperSize), 8);
    }
    EXPECT_EQ(ItemValidateAndFix(ITEM_dmPaperSize, 1000, ctx_), ICHECK_VALID);
    EXPECT_EQ(Get(ITEM_dmPaperSize), 9);
}

// A media type that a rule disables (envelopes need the bypass tray): state 4; the repair
// resets it unless the merge keeps disabled values. A greyed option (the sort type while sort
// is off) is valid.
TEST_F(ItemValidateTest, DisabledAndGreyedOptions)
{
    OpenModel(true);
    const UINT16 kMedia = 54, kMultiTray = 10021;
    const LONG_PTR kEnvelope = 276, kAuto = 300;
    Set(kMultiTray, 0);
    EXPECT_EQ(State(kMedia, kEnvelope), ISEL_DISABLED);
    EXPECT_FALSE(ItemIsValueSelectable(ItemFindById(ctx_, kMedia), kMedia, kEnvelope, ctx_));
    EXPECT_EQ(ItemCheckValueAllowed(kMedia, kEnvelope, ctx_), ICHECK_INVALID);
    for (UINT32 flags : {0u, ITEM_MERGE_KEEP_DISABLED}) {
        CtxSetMergeFlags(ctx_, flags);
        Set(kMedia, kEnvelope);
        EXPECT_EQ(ItemValidateAndFix(kMedia, kEnvelope, ctx_), ICHECK_VALID);
        EXPECT_EQ(Get(kMedia), flags ? kEnvelope : kAuto) << flags;
    }
    CtxSetMergeFlags(ctx_, 0);
    Set(kMultiTray, 1);
    EXPECT_EQ(State(kMedia, kEnvelope), ISEL_YES);

    // A rule greys the text mode of colour matching while sort is off: valid, and kept.
    const UINT16 kMatching = 133, kSort = 61;
    const LONG_PTR kText = 1;
    Set(kMatching, kText);
    for (int sort : {1, 0}) {
        Set(kSort, sort);
        EXPECT_EQ(State(kMatching, kText), sort ? ISEL_YES : ISEL_GREYED);
        EXPECT_TRUE(ItemIsValueSelectable(ItemFindById(ctx_, kMatching), kMatching, kText, ctx_));
        EXPECT_EQ(ItemCheckValueAllowed(kMatching, kText, ctx_), ICHECK_VALID);
        EXPECT_EQ(ItemValidateAndFix(kMatching, kText, ctx_), ICHECK_VALID);
        EXPECT_EQ(Get(kMatching), kText);
    }
}

// The N-up layout keeps the N-up kind in line while N-up is on.
TEST_F(ItemValidateTest, NupLayoutSynchronisesTheKind)
{
    OpenModel(false);
    const UINT16 kNup = 56, kKind = 91;
    struct Row {
        short orientation;
        bool nupOn;
        LONG_PTR kind, type;
        LONG_PTR wantKind, wantType;
    };
    const Row rows[] = {
        {DMORIENT_PORTRAIT, true, 1, 33, 2, 33},   // a 4-up layout makes the kind 4-up
        {DMORIENT_LANDSCAPE, true, 3, 1, 1, 3},    // a 2-up layout: kind 1, its landscape layout
        {DMORIENT_PORTRAIT, true, 3, 1, 1, 1},     // ... and its portrait layout
        {DMORIENT_PORTRAIT, false, 1, 33, 1, 33},  // N-up off: nothing changes
        {DMORIENT_PORTRAIT, true, 5, 33, 5, 33},   // a kind outside the synchronised ones
    };
    for (const Row& r : rows) {
        Set(ITEM_dmOrientation, r.orientation);
        Set(kNup, r.nupOn);
        Set(kKind, r.kind);
        Set(ITEM_vdmNUPType, r.type);
        EXPECT_EQ(State(ITEM_vdmNUPType, r.type), ISEL_YES);
        EXPECT_EQ(Get(kKind), r.wantKind) << r.kind << "/" << r.type;
        EXPECT_EQ(Get(ITEM_vdmNUPType), r.wantType) << r.kind << "/" << r.type;
    }
}

// The N-up kind and its layout are one choice: a write of the kind whose layout is of another
// kind gives it the kind's first layout ("k 1: 1 in portrait, 3 in landscape; k 10: 161 / 163;
// k 11: 129 / 130", and the first type code of each kind: 33, 65, 97, 32769); a layout of the
// kind itself is kept, and a code that is no kind changes nothing.
TEST_F(ItemValidateTest, KindWrittenTakesItsFirstLayout)
{
    OpenModel(false);
    struct Row {
        short orientation;
        LONG_PTR type, kind, wantType;
    };
    const Row rows[] = {
        {DMORIENT_PORTRAIT, 1, 2, 33},    {DMORIENT_LANDSCAPE, 1, 2, 33},   {DMORIENT_PORTRAIT, 33, 1, 1},
        {DMORIENT_LANDSCAPE, 33, 1, 3},   {DMORIENT_PORTRAIT, 1, 3, 65},    {DMORIENT_PORTRAIT, 1, 4, 97},
        {DMORIENT_PORTRAIT, 1, 9, 32769}, {DMORIENT_PORTRAIT, 1, 10, 161},  {DMORIENT_LANDSCAPE, 1, 10, 163},
        {DMORIENT_PORTRAIT, 1, 11, 129},  {DMORIENT_LANDSCAPE, 1, 11, 130}, {DMORIENT_PORTRAIT, 38, 2, 38},
        {DMORIENT_LANDSCAPE, 3, 1, 3},    {DMORIENT_PORTRAIT, 2, 1, 2},     {DMORIENT_PORTRAIT, 37, 5, 37},
    };
    for (const Row& r : rows) {
        Set(ITEM_dmOrientation, r.orientation);
        Set(ITEM_vdmNUPType, r.type);
        Set(ITEM_vdmNUPPOSTKind, r.kind);
        EXPECT_EQ(Get(ITEM_vdmNUPType), r.wantType) << r.orientation << ": " << r.type << " with kind " << r.kind;
        EXPECT_EQ(Get(ITEM_vdmNUPPOSTKind), r.kind);
    }
}

TEST_F(ItemValidateTest, PresetNumbers)
{
    OpenModel(true);
    const UINT16 kPreset = 37;
    struct Row {
        LONG_PTR value;
        INT32 state;
        LONG_PTR stored;
    };
    const Row rows[] = {
        {1, ISEL_YES, 1},     // preset 2: offered
        {125, ISEL_NO, 125},  // the option code of preset 7 still names it: kept
        {118, ISEL_NO, 118},  // "no preset"
        {-1, ISEL_NO, -1},    // 255 as stored in the signed byte
        {16, ISEL_NO, 16},    // a preset number past the sixteen the model offers: kept
        {-56, ISEL_NO, 0},    // 200: no preset number, repaired to preset 0
    };
    for (const Row& r : rows) {
        Set(kPreset, r.value);
        EXPECT_EQ(State(kPreset, r.value), r.state) << r.value;
        EXPECT_EQ(ItemValidateAndFix(kPreset, r.value, ctx_), ICHECK_VALID) << r.value;
        EXPECT_EQ(Get(kPreset), r.stored) << r.value;
    }
    // 200 given as such (not read back from the byte) is repaired as well.
    Set(kPreset, 3);
    EXPECT_EQ(ItemValidateAndFix(kPreset, 200, ctx_), ICHECK_VALID);
    EXPECT_EQ(Get(kPreset), 0);
}

// The driver's own colour-matching modes 200-215 hold whatever the description lists.
TEST_F(ItemValidateTest, ColourMatchingModes)
{
    OpenModel(true);
    const UINT16 kMode = 133;
    const struct {
        LONG_PTR value;
        INT32 state;
    } rows[] = {
        {207, ISEL_YES}, {200, ISEL_YES}, {215, ISEL_YES}, {0, ISEL_YES},  // listed
        {6, ISEL_NO},                                                      // mapped, not listed
        {216, ISEL_NO},                                                    // not in the value map
    };
    for (const auto& r : rows) EXPECT_EQ(State(kMode, r.value), r.state) << r.value;
}

// An out-of-range scale is clamped while the merge asks for it, else it gets the default.
TEST_F(ItemValidateTest, ScaleClampUnderTheMergeFlag)
{
    OpenModel(true);
    Set(ITEM_vdmScaleType, 2);
    struct Row {
        UINT32 flags;
        LONG_PTR value, want;
    };
    const Row rows[] = {
        {ITEM_MERGE_CLAMP_SCALE, 450, 400}, {ITEM_MERGE_CLAMP_SCALE, 10, 20}, {0, 450, 100}, {0, 10, 100},
        {ITEM_MERGE_CLAMP_SCALE, 250, 250},
    };
    for (const Row& r : rows) {
        CtxSetMergeFlags(ctx_, r.flags);
        Set(ITEM_vdmScaleH, r.value);
        EXPECT_EQ(ItemValidateAndFix(ITEM_vdmScaleH, r.value, ctx_), ICHECK_VALID);
        EXPECT_EQ(Get(ITEM_vdmScaleH), r.want) << r.flags << " " << r.value;
    }
    CtxSetMergeFlags(ctx_, 0);
}

// ---- public fields --------------------------------------------------------------------------------

TEST_F(ItemValidateTest, PublicFieldChecks)
{
    OpenModel(false);
    typedef BOOL (*Check)(LONG_PTR, DriverContext*);
    struct Row {
        const char* field;
        Check check;
        LONG_PTR value;
        BOOL ok;
    };
    const Row rows[] = {
        {"paper A4", ItemIsPaperSizeValid, 9, TRUE},
        {"paper custom", ItemIsPaperSizeValid, 256, TRUE},
        {"paper A2 not offered", ItemIsPaperSizeValid, 66, FALSE},
        {"source auto", ItemIsDefaultSourceValid, 7, TRUE},
        {"source not offered", ItemIsDefaultSourceValid, 15, FALSE},
        {"orientation", ItemIsOrientationValid, 2, TRUE},
        {"orientation 3", ItemIsOrientationValid, 3, FALSE},
        {"quality 600", ItemIsPrintQualityValid, 600, TRUE},
        {"quality 300", ItemIsPrintQualityValid, 300, FALSE},
        {"colour mono", ItemIsColorValid, 1, TRUE},
        {"colour 3", ItemIsColorValid, 3, FALSE},
        // No control or no node: the fixed sets.
        {"duplex 3", ItemIsDuplexValid, 3, TRUE},
        {"duplex 4", ItemIsDuplexValid, 4, FALSE},
        {"truetype 4", ItemIsTTOptionValid, 4, TRUE},
        {"truetype 5", ItemIsTTOptionValid, 5, FALSE},
        {"icm method 4", ItemIsICMMethodValid, 4, TRUE},
        {"icm method 0", ItemIsICMMethodValid, 0, FALSE},
        {"icm intent 2", ItemIsICMIntentValid, 2, TRUE},
        {"icm intent 5", ItemIsICMIntentValid, 5, FALSE},
        {"media 3", ItemIsMediaTypeValid, 3, TRUE},
        {"media tab", ItemIsMediaTypeValid, 270, TRUE},
        {"media 4", ItemIsMediaTypeValid, 4, FALSE},
        {"dither 10", ItemIsDitherTypeValid, 10, TRUE},
        {"dither 5", ItemIsDitherTypeValid, 5, FALSE},
    };
    for (const Row& r : rows) EXPECT_EQ(r.check(r.value, ctx_), r.ok) << r.field;
}

// ---- the fallback walk ------------------------------------------------------------------------------

// The default build runs the walk in default mode: items without a control carry their
// fallback defaults.
TEST_F(ItemValidateTest, DefaultBuildWritesTheFallbackDefaults)
{
    OpenModel(false);
    const struct {
        UINT16 id;
        LONG_PTR value;
    } rows[] = {
        {35, 189},  // the model code
        {611, 1027}, {612, 1}, {233, 16}, {446, 3}, {445, 2}, {399, 5}, {411, 1}, {214, 1}, {600, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(Get(r.id), r.value) << r.id;
}

TEST_F(ItemValidateTest, WalkInCheckMode)
{
    OpenModel(true);
    struct Row {
        UINT16 id;
        LONG_PTR before, after;
    };
    const Row rows[] = {
        {611, 5, 1027},                  // vdmPaperFitType: rewritten by every walk
        {399, 7, 7},                     // vdmGammaC inside 1-9
        {400, 12, 5},                    // vdmGammaM outside
        {401, 0, 5},    {35, 7, 189},    // not the model code
        {411, 99, 99},  {98, 30000, 0},  // vdmMarginOdd: beyond 500 (0.1 mm) the margin check writes 0
        {616, 1, 0},                     // beyond the table, checked against the description
        {634, 1, 0},                     // the last item the walk reaches
        {635, 1, 1},                     // out of its reach
    };
    for (const Row& r : rows) Set(r.id, r.before);
    ItemFallbackWalk((DEVMODEW*)ctx_->values, ctx_, IFALLBACK_CHECK);
    for (const Row& r : rows) EXPECT_EQ(Get(r.id), r.after) << r.id << " from " << r.before;
}

// Each handler kind in both modes, called as the walk calls it.
TEST_F(ItemValidateTest, HandlerKindsPerMode)
{
    OpenModel(false);
    Set(ITEM_dmOrientation, 1);
    Set(38, 1200);
    Set(14, 1200);
    struct Row {
        UINT16 id;
        LONG_PTR value;
        INT32 mode;
        INT32 answer;
        LONG_PTR after;
    };
    const Row rows[] = {
        {611, 1027, IFALLBACK_CHECK, 0, 1027},                                   // write default
        {172, 17, IFALLBACK_CHECK, 1, 17},                                       // accept
        {172, 17, IFALLBACK_DEFAULT, 1, 17},   {118, 3, IFALLBACK_CHECK, 0, 3},  // leave
        {54, 1, IFALLBACK_CHECK, 1, 1},                                          // allowed list
        {54, 12345, IFALLBACK_CHECK, 0, 1},    {54, 2, IFALLBACK_DEFAULT, 0, 1},
        {171, 5, IFALLBACK_CHECK, 0, 0},     // allowed list, model default
        {89, 400, IFALLBACK_CHECK, 1, 400},  // range
        {89, 401, IFALLBACK_CHECK, 0, 100},    {89, 200, IFALLBACK_DEFAULT, 0, 100},
        {138, -50, IFALLBACK_CHECK, 1, -50},   {138, -51, IFALLBACK_CHECK, 0, 0},
        {37, -1, IFALLBACK_CHECK, 1, -1},  // preset: a low byte of 255
        {37, -56, IFALLBACK_CHECK, 0, 0},      {37, 4, IFALLBACK_DEFAULT, 0, 0},
        {46, 1024, IFALLBACK_CHECK, 1, 1024},  // output paper
        {46, 9, IFALLBACK_CHECK, 1, 9},        {46, 2000, IFALLBACK_CHECK, 0, 1024},
        {98, 2362, IFALLBACK_CHECK, 1, 2362},                                      // margin: 50 mm at 1200 dpi
        {98, 2363, IFALLBACK_CHECK, 0, 0},     {123, 15, IFALLBACK_CHECK, 1, 15},  // tray
        {123, 16, IFALLBACK_CHECK, 0, 7},      {123, 260, IFALLBACK_CHECK, 1, 260},
        {169, 18, IFALLBACK_CHECK, 1, 18},                                          // language
        {169, 19, IFALLBACK_CHECK, 0, 0},      {38, 600, IFALLBACK_CHECK, 1, 600},  // device resolution
        {38, 700, IFALLBACK_CHECK, 0, 1200},                                        // dmPrintQuality 1200 passes its check
        {39, 600, IFALLBACK_DEFAULT, 0, 1200},
    };
    for (const Row& r : rows) {
        const FallbackRow* fb = ItemFindFallbackRow(r.id);
        ASSERT_TRUE(fb && fb->handler) << r.id;
        ItemDescriptor* d = ItemFindById(ctx_, r.id);
        Set(r.id, r.value);
        EXPECT_EQ(fb->handler(r.id, r.value, d, fb->defaultValue, r.mode, ctx_), r.answer) << r.id << " " << r.value;
        EXPECT_EQ(Get(r.id), r.after) << r.id << " " << r.value;
    }
    // A print quality that fails its own check leaves the model's fallback.
    Set(14, 300);
    const FallbackRow* fb = ItemFindFallbackRow(39);
    EXPECT_EQ(fb->handler(39, 700, ItemFindById(ctx_, 39), fb->defaultValue, IFALLBACK_CHECK, ctx_), 0);
    EXPECT_EQ(Get(39), 600);
}

}  // namespace
