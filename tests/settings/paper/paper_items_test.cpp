// Paper geometry against the embedded default model: source and destination paper items from
// the description's printable areas and from the custom-size slots, the devmode's user size,
// the custom paper's tray, the resolution items, what a paper change brings along and the paper
// of a given size.
#include "devmode_fixture.h"
#include "rule_fixture.h"
#include <array>
#include <string>
#include "rules/rule_lookup.h"
#include "settings/paper/paper_items.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/build_variant.h"
#include "session/ctx_open.h"
#include "rules/rule_paper_find.h"

namespace {

enum { kSrc = 40, kDst = 47, kOver = 85 };
const DWORD kLW = DM_PAPERLENGTH | DM_PAPERWIDTH;

class PaperItemsTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        OpenModel();
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = nullptr;
        DevmodeTest::TearDown();
    }
    void OpenModel()
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->image, nullptr);
        dm_ = (DEVMODEW*)ctx_->values;
        SetResolution(600, 600);
        Set(ITEM_dmOrientation, DMORIENT_PORTRAIT);
    }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    LONG_PTR Get(UINT16 id) { return Stored(ctx_, id); }
    void SetResolution(LONG_PTR w, LONG_PTR h)
    {
        Set(38, w);
        Set(39, h);
    }
    // Six geometry items from `first` on.
    std::vector<LONG_PTR> Six(UINT16 first)
    {
        std::vector<LONG_PTR> v;
        for (UINT16 i = 0; i < 6; i++) v.push_back(Get((UINT16)(first + i)));
        return v;
    }
    void FillSix(UINT16 first, LONG_PTR v)
    {
        for (UINT16 i = 0; i < 6; i++) Set((UINT16)(first + i), v + i);
    }
    // The user's free sizes (slot, width, length in 1/1200 inch) in the user settings file; the
    // next computation reads them.
    void WriteFreeSizes(const std::vector<std::array<LONG, 3>>& sizes)
    {
        std::string ini;
        for (const auto& s : sizes) {
            WCHAR section[FREE_SIZE_SECTION_CHARS];
            UsetFormatFreeSizeSection(section, (UINT16)s[0], ctx_);
            ini += "[" + U8(section) + "]\r\nwdmFreeSizeName=Size\r\nwdmFreeSizeWidth=" + std::to_string(s[1]) +
                   "\r\nwdmFreeSizeLength=" + std::to_string(s[2]) + "\r\nwdmFreeSizeTray=2\r\nwdmFreeSizeOrient=1\r\n";
        }
        WriteHostFile(Host(LocGetUserIniPath(ctx_)), ini);
        CtxClearChangeFlags(ctx_, CHANGE_FLAG_FREE_SIZE_LOADED);
    }
    DriverContext* ctx_ = nullptr;
    DEVMODEW* dm_ = nullptr;
};

// ---- source paper from the description --------------------------------------------------------------

TEST_F(PaperItemsTest, SourceItemsFromThePrintableArea)
{
    struct Row {
        short orientation;
        LONG_PTR paper;
        std::vector<LONG_PTR> items;
        short length, width;
    };
    const Row rows[] = {
        {DMORIENT_PORTRAIT, 9, {7016, 4961, 6818, 4763, 99, 99}, 2970, 2100},  // A4
        {DMORIENT_LANDSCAPE, 9, {4961, 7016, 4763, 6818, 99, 99}, 2100, 2970},
        {DMORIENT_PORTRAIT, 1, {6600, 5100, 6402, 4902, 99, 99}, 2794, 2159},  // Letter
    };
    for (const Row& r : rows) {
        Set(ITEM_dmOrientation, r.orientation);
        dm_->dmOrientation = r.orientation;
        Set(ITEM_dmPaperSize, r.paper);
        dm_->dmFields |= kLW;
        dm_->dmFields &= ~(DWORD)DM_PAPERSIZE;
        Set(kOver, 1);
        INT32 fields = ItemComputeSourcePaperItemsSwap(r.paper, ITEM_dmPaperSize, ctx_, dm_);
        EXPECT_EQ(Six(kSrc), r.items) << r.paper << " " << r.orientation;
        EXPECT_EQ(Get(kOver), 0);
        EXPECT_EQ(dm_->dmPaperLength, r.length);
        EXPECT_EQ(dm_->dmPaperWidth, r.width);
        EXPECT_EQ(fields, (INT32)dm_->dmFields);
        EXPECT_TRUE(dm_->dmFields & DM_PAPERSIZE);
        EXPECT_FALSE(dm_->dmFields & kLW);
    }
}

// A paper the description does not know, or knows without a printable area at the resolution,
// leaves the items as they were, apart from the over-size flag.
TEST_F(PaperItemsTest, SourceItemsStayForUnknownPapers)
{
    struct Row {
        LONG_PTR paper;
        LONG_PTR resolution;
        INT32 answer;
    };
    const Row rows[] = {{1000, 600, 0}, {66, 600, 0}, {9, 300, 1}};
    for (const Row& r : rows) {
        SetResolution(r.resolution, r.resolution);
        FillSix(kSrc, 11);
        Set(kOver, 1);
        DWORD before = dm_->dmFields;
        EXPECT_EQ(ItemComputeSourcePaperItemsNoSwap(r.paper, ITEM_dmPaperSize, ctx_, dm_), r.answer) << r.paper;
        EXPECT_EQ(Six(kSrc), (std::vector<LONG_PTR>{11, 12, 13, 14, 15, 16})) << r.paper;
        EXPECT_EQ(Get(kOver), 0);
        EXPECT_EQ(dm_->dmFields, before);
    }
}

// ---- source paper from the custom-size slots -------------------------------------------------------------

TEST_F(PaperItemsTest, FreeSizeSourceItems)
{
    // 11,693 x 5,000 (1/1200 inch) at 600 dpi: 600 x 9 + 600 x 893 div 1200 = 5,846 dots long.
    WriteFreeSizes({{0, 5000, 11693}});
    struct Row {
        short orientation;
        BOOL swap;
        LONG_PTR length, width;
    };
    const Row rows[] = {
        {DMORIENT_PORTRAIT, TRUE, 5846, 2500},
        {DMORIENT_LANDSCAPE, TRUE, 2500, 5846},   // exchanged for landscape
        {DMORIENT_LANDSCAPE, FALSE, 5846, 2500},  // never by the plain form
    };
    for (const Row& r : rows) {
        dm_->dmOrientation = r.orientation;
        dm_->dmFields &= ~(DWORD)(kLW | DM_PAPERSIZE);
        ItemComputeSourcePaperItems(384, ITEM_dmPaperSize, ctx_, dm_, r.swap);
        // The description has no printable area for the free sizes: no margins.
        EXPECT_EQ(Six(kSrc), (std::vector<LONG_PTR>{r.length, r.width, r.length, r.width, 0, 0})) << r.orientation;
        EXPECT_EQ(Get(kOver), 0);
        EXPECT_EQ(dm_->dmFields & (kLW | DM_PAPERSIZE), kLW | DM_PAPERSIZE);
        // The devmode takes the exchanged size only where the build exchanges it; the
        // application library keeps the slot's own size there.
        bool exchanged = r.swap && r.orientation == DMORIENT_LANDSCAPE && BuildSwapsDevmodePaperSize();
        EXPECT_EQ(dm_->dmPaperLength, exchanged ? 1059 : 2476) << r.orientation;
        EXPECT_EQ(dm_->dmPaperWidth, exchanged ? 2476 : 1059) << r.orientation;
    }
    // The devmode's size in 0.1 mm, rounded up (of the exchanged size in the last landscape swap).
    ItemComputeSourcePaperItemsNoSwap(384, ITEM_dmPaperSize, ctx_, dm_);
    EXPECT_EQ(dm_->dmPaperLength, 2476);
    EXPECT_EQ(dm_->dmPaperWidth, 1059);
    EXPECT_EQ(Get(922), 11693);  // the slot in the source free-size items
    EXPECT_EQ(Get(921), 5000);
}

TEST_F(PaperItemsTest, OverSizeFreeSize)
{
    struct Row {
        LONG width, length;
        LONG_PTR over;
    };
    const Row rows[] = {{150000, 160000, 1}, {10000, 154771, 0}, {154772, 10000, 1}};
    for (const Row& r : rows) {
        WriteFreeSizes({{2, r.width, r.length}});
        dm_->dmPaperLength = 1234;
        dm_->dmPaperWidth = 567;
        dm_->dmFields = (dm_->dmFields | kLW) & ~(DWORD)DM_PAPERSIZE;
        ItemComputeSourcePaperItemsSwap(386, ITEM_dmPaperSize, ctx_, dm_);
        EXPECT_EQ(Get(kOver), r.over) << r.width << " x " << r.length;
        EXPECT_TRUE(dm_->dmFields & DM_PAPERSIZE);
        if (r.over) {
            EXPECT_EQ(dm_->dmPaperLength, 0);
            EXPECT_EQ(dm_->dmPaperWidth, 0);
            EXPECT_FALSE(dm_->dmFields & kLW);
        } else {
            EXPECT_EQ(dm_->dmFields & kLW, kLW);
            // Within the model's limits: at most 900 mm long.
            EXPECT_GT(dm_->dmPaperLength, 0);
            EXPECT_LE(dm_->dmPaperLength, 9000);
        }
        // The dot items stay within the model's limits whatever the user gave.
        EXPECT_LE(Get(kSrc), 42518 / 2 + 1);
    }
}

// ---- the devmode's user size -------------------------------------------------------------------------------

TEST_F(PaperItemsTest, SourceItemsFromTheDevmodeSize)
{
    Set(14, 600);
    struct Row {
        short length, width;
        std::vector<LONG_PTR> items;
    };
    const Row rows[] = {
        // 297.0 mm: the largest even dot count at 1200 dpi that stays within it (14,030) at 600.
        {2970, 2100, {7015, 4960, 7015 - 198, 4960 - 198, 99, 99}},
        {-5, 2100, {0, 4960, -198, 4960 - 198, 99, 99}},  // a negative length counts as none
    };
    for (const Row& r : rows) {
        dm_->dmPaperLength = r.length;
        dm_->dmPaperWidth = r.width;
        ItemSetSourcePaperFromDevmodeSize(dm_, ctx_);
        std::vector<LONG_PTR> want = r.items;
        for (auto& v : want) v = (LONG_PTR)(UINT32)v;  // the items are unsigned
        EXPECT_EQ(Six(kSrc), want) << r.length;
    }
}

// ---- destination paper ------------------------------------------------------------------------------------

TEST_F(PaperItemsTest, DestinationItems)
{
    Set(ITEM_vdmOutPaperSize, 8);  // A3
    EXPECT_EQ(ItemComputeDestPaperItemsSwap(8, ITEM_vdmOutPaperSize, ctx_, dm_), 1);
    EXPECT_EQ(Six(kDst), (std::vector<LONG_PTR>{9921, 7016, 9723, 6818, 99, 99}));
    EXPECT_EQ(Get(596), 4200);
    EXPECT_EQ(Get(597), 2970);

    // A paper that is none: nothing set.
    FillSix(kDst, 21);
    EXPECT_EQ(ItemComputeDestPaperItemsSwap(1000, ITEM_vdmOutPaperSize, ctx_, dm_), 0);
    EXPECT_EQ(Six(kDst), (std::vector<LONG_PTR>{21, 22, 23, 24, 25, 26}));

    // A free size: lengths at the vertical, widths at the horizontal resolution.
    WriteFreeSizes({{4, 5000, 11693}});
    SetResolution(600, 1200);
    EXPECT_EQ(ItemComputeDestPaperItemsNoSwap(388, ITEM_vdmOutPaperSize, ctx_, dm_), 1);
    EXPECT_EQ(Six(kDst), (std::vector<LONG_PTR>{11693, 2500, 11693, 2500, 0, 0}));
    EXPECT_EQ(Get(917), 11693);  // the slot in the free-size items
}

// Output paper 1024 with a custom input paper takes the source items unchanged.
TEST_F(PaperItemsTest, SameAsInputWithCustomInput)
{
    WriteFreeSizes({{0, 5000, 11693}});
    Set(ITEM_dmPaperSize, 384);
    ItemComputeSourcePaperItemsSwap(384, ITEM_dmPaperSize, ctx_, dm_);
    FillSix(kSrc, 31);  // whatever the source items hold
    FillSix(kDst, 0);
    EXPECT_EQ(ItemComputeDestPaperItemsSwap(PAPER_SAME_AS_INPUT, ITEM_vdmOutPaperSize, ctx_, dm_), 1);
    EXPECT_EQ(Six(kDst), Six(kSrc));
    // With a standard input paper, 1024 is that paper's own geometry.
    Set(ITEM_dmPaperSize, 9);
    EXPECT_EQ(ItemComputeDestPaperItemsSwap(PAPER_SAME_AS_INPUT, ITEM_vdmOutPaperSize, ctx_, dm_), 1);
    EXPECT_EQ(Six(kDst), (std::vector<LONG_PTR>{7016, 4961, 6818, 4763, 99, 99}));
}

// ---- small operations ----------------------------------------------------------------------------------------

TEST_F(PaperItemsTest, CustomPaperIndexesAndTray)
{
    const struct {
        LONG_PTR paper;
        INT32 index;
    } rows[] = {{384, 0}, {387, 3}, {393, 9}, {256, -1}, {448, -1}, {9, -1}};
    for (const auto& r : rows) {
        Set(ITEM_dmPaperSize, r.paper);
        Set(ITEM_vdmOutPaperSize, r.paper);
        EXPECT_EQ(ItemGetInputCustomPaperIndex(ctx_), r.index) << r.paper;
        EXPECT_EQ(ItemGetOutputCustomPaperIndex(ctx_), r.index) << r.paper;
    }

    Set(342, 3);  // vdmPaperFreeSizeTray of the page custom size
    Set(13, 7);
    EXPECT_EQ(DmPaperDefaultTray(ctx_, 256, 0), 3);
    EXPECT_EQ(Get(13), 7);
    EXPECT_EQ(DmPaperDefaultTray(ctx_, 256, 2), 0);
    EXPECT_EQ(DmPaperDefaultTray(ctx_, 9, 1), 0);
    EXPECT_EQ(Get(13), 7);
    EXPECT_EQ(DmPaperDefaultTray(ctx_, 256, 1), 1);
    EXPECT_EQ(Get(13), 3);
}

TEST_F(PaperItemsTest, ResolutionItems)
{
    ItemSetPrintQuality(ctx_, 1200);
    ItemSyncResolutionFromQuality(dm_, ctx_);
    EXPECT_EQ(Get(17), 1200);
    EXPECT_EQ(ItemGetDstResolutionW(ctx_), 1200);
    EXPECT_EQ(ItemGetDstResolutionH(ctx_), 1200);
    ItemSetDstResolutionW(ctx_, 600);
    ItemSyncResolutionFromDstResolution(dm_, ctx_);
    EXPECT_EQ(ItemGetPrintQuality(ctx_), 600);
    EXPECT_EQ(Get(17), 600);
    EXPECT_EQ(ItemGetDstResolutionH(ctx_), 600);
    EXPECT_EQ(ItemGetModelResolutionCap(ctx_), 0);
}

// ---- paper changes ----------------------------------------------------------------------------------------------

TEST_F(PaperItemsTest, InputPaperChangeComputesTheFittingScale)
{
    const UINT16 kScaleOn = 55, kScaleType = 87;
    struct Row {
        LONG_PTR in, out;
        int scaleOn;
        LONG_PTR scaleType;
        LONG_PTR want;
    };
    const Row rows[] = {
        {1, 9, 1, 2, 97},      // Letter onto A4: width 4961 x 100 / 5100, length 106
        {9, 1, 1, 2, 94},      // A4 onto Letter: the length decides (94 against 102)
        {9, 8, 1, 2, 141},     // A4 onto A3
        {9, 1025, 0, 0, 100},  // an automatic output paper (A4: the size class is small) always fits
        {9, PAPER_SAME_AS_INPUT, 0, 0, 100},
        {9, PAPER_SAME_AS_INPUT, 1, 1, 55},  // a fixed scale stays
        {9, 8, 0, 2, 55},                    // scaling off and another paper: unchanged
    };
    for (const Row& r : rows) {
        Set(kScaleOn, r.scaleOn);
        Set(kScaleType, r.scaleType);
        Set(ITEM_vdmScaleH, 55);
        Set(ITEM_vdmScaleV, 55);
        Set(ITEM_dmPaperSize, r.in);
        Set(ITEM_vdmOutPaperSize, r.out);
        DlgPropagateValueChange(ctx_, 1);
        EXPECT_EQ(Get(ITEM_vdmScaleH), r.want) << r.in << " -> " << r.out;
        EXPECT_EQ(Get(ITEM_vdmScaleV), r.want) << r.in << " -> " << r.out;
    }
    EXPECT_EQ(Six(kDst), (std::vector<LONG_PTR>{9921, 7016, 9723, 6818, 99, 99}));
}

// Without source sizes the ratio is -1 (no division), which is what the scale items receive.
TEST_F(PaperItemsTest, FittingScaleWithoutASourceSize)
{
    SetResolution(300, 300);  // no printable areas: the items stay
    FillSix(kSrc, 0);
    Set(kSrc, 0);
    Set(kSrc + 1, 0);
    Set(kDst, 5000);
    Set(kDst + 1, 4000);
    Set(55, 1);
    Set(87, 2);
    Set(ITEM_dmPaperSize, 9);
    Set(ITEM_vdmOutPaperSize, 8);
    ItemUpdateAfterPaperChange(ctx_, 1);
    EXPECT_EQ(Get(ITEM_vdmScaleH), 0xFFFF);
    EXPECT_EQ(Get(ITEM_vdmScaleV), 0xFFFF);
    // A source size only one way: the other ratio decides.
    Set(kSrc + 1, 2000);
    ItemUpdateAfterPaperChange(ctx_, 1);
    EXPECT_EQ(Get(ITEM_vdmScaleH), 0xFFFF);
    Set(kSrc, 2500);
    ItemUpdateAfterPaperChange(ctx_, 1);
    EXPECT_EQ(Get(ITEM_vdmScaleH), 200);
}

TEST_F(PaperItemsTest, FreeSizePaperChangesLoadTheUsersSize)
{
    WriteFreeSizes({{1, 4000, 9000}, {5, 6000, 12000}});
    const struct {
        UINT16 kind;
        UINT16 item;
        LONG_PTR paper;
        LONG_PTR width;
    } rows[] = {
        {3, ITEM_dmPaperSize, 385, 4000},
        {4, ITEM_vdmOutPaperSize, 389, 6000},
        {3, ITEM_dmPaperSize, 9, 0},  // no free size: items 915-919 untouched
    };
    for (const auto& r : rows) {
        Set(916, 0);
        Set(r.item, r.paper);
        DlgPropagateValueChange(ctx_, r.kind);
        EXPECT_EQ(Get(916), r.width) << r.paper;
    }
}

// ---- the paper of a size ---------------------------------------------------------------------------------------

TEST_F(PaperItemsTest, PaperBySize)
{
    struct Row {
        INT16 width, length;
        BOOL tolerant;
        INT32 paper;
    };
    const Row rows[] = {
        {2100, 2970, FALSE, 9}, {2970, 2100, FALSE, 9},  {2110, 2980, FALSE, 0}, {2110, 2980, TRUE, 9},
        {2980, 2110, TRUE, 9},  {2117, 2987, TRUE, 9},   {2118, 2970, TRUE, 0},  {2090, 2970, TRUE, 0},
        {2970, 4200, FALSE, 8}, {1480, 2100, FALSE, 11}, {2160, 9000, FALSE, 0},  // the custom size is never the answer
        {1234, 5678, TRUE, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DescFindPaperBySize(ctx_, r.width, r.length, r.tolerant), r.paper) << r.width << " x " << r.length;
}

// A paper the output paper item does not offer is passed over.
TEST_F(PaperItemsTest, PaperBySizeNeedsAnOfferedOutputPaper)
{
    std::string model = ReadModelFile();
    size_t at = model.find("*VPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A5:");
    ASSERT_NE(at, std::string::npos);
    model.erase(at, model.find('\n', at) + 1 - at);
    CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    DescFreeAllCachedImages();
    WriteDescription(model);
    OpenModel();
    EXPECT_EQ(DescFindPaperBySize(ctx_, 1480, 2100, FALSE), 0);
    EXPECT_EQ(DescFindPaperBySize(ctx_, 2100, 2970, FALSE), 9);
}

}  // namespace
