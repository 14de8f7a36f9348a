// The resolution cap of the sheet against the embedded default model: the dot limits of the
// page memory by load-share mode and platform, the fit-to-A4 and same-as-input output papers,
// the scaled and poster-enlarged source, the resolution lock in both modes, the re-derived
// paper items, and the resolution-over condition item read by the rule evaluator.
#include "devmode_fixture.h"
#include "rule_fixture.h"
#include <array>
#include <string>
#include <vector>
#include "rules/rule_eval.h"
#include "rules/rule_sheet.h"
#include "settings/base/env.h"
#include "settings/paper/paper_items.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "session/ctx_open.h"
#include "rules/rule_resolution.h"
#include <vplxplat.h>

namespace {

enum {
    kQuality = 14,
    kYRes = 17,
    kDstResW = 38,
    kDstResH = 39,
    kSrc = 40,
    kDst = 47,
    kScaleOn = 55,
    kNupOn = 56,
    kScaleType = 87,
    kScaleH = 89,
    kScaleV = 90,
    kPosterKind = 91,
    kNupType = 92,
    kLoadShare = 227,
    kFitA4 = 383,
    kLockBit = 10425,
    kLockId = 10434,
    kOverCheck = 835,
    kIn384 = 384,
    kOut385 = 385,
};
const DWORD kUserSize = DM_PAPERLENGTH | DM_PAPERWIDTH;

// A paper of the user's free-size list: width and length in 1/1200 inch, which at 1200 dpi are
// its dot counts.
struct Size {
    LONG width, length;
};

class ResolutionCapTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        PlatGetMachineConfig(&machine_);
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->image, nullptr);
        dm_ = (DEVMODEW*)ctx_->values;
        Set(ITEM_dmOrientation, DMORIENT_PORTRAIT);
        dm_->dmOrientation = DMORIENT_PORTRAIT;
        dm_->dmFields &= ~kUserSize;
        for (UINT16 id : {kLoadShare, kFitA4, kScaleOn, kNupOn, kScaleType, kPosterKind, kNupType, kLockBit, kLockId})
            Set(id, 0);
        Set(kScaleH, 100);
        Set(kScaleV, 100);
        Set(ITEM_dmPaperSize, 9);
        Set(ITEM_vdmOutPaperSize, 9);
        Resolution(1, 1200);
    }
    void TearDown() override
    {
        PlatSetMachineConfig(&machine_);
        EnvResetCachedAnswers();
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = nullptr;
        DevmodeTest::TearDown();
    }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    LONG_PTR Get(UINT16 id) { return Stored(ctx_, id); }
    // The resolution item the call measures: 0 dmPrintQuality, 1 vdmDstResolutionW.
    void Resolution(INT32 which, LONG_PTR dpi) { Set(which == 0 ? kQuality : kDstResW, dpi); }
    void Win9x(BOOL on)
    {
        PLAT_MACHINE_CONFIG c = machine_;
        if (on) {
            c.platformId = VER_PLATFORM_WIN32_WINDOWS;
            c.osMajor = 4;
            c.osMinor = 10;
        }
        ASSERT_TRUE(PlatSetMachineConfig(&c));
        EnvResetCachedAnswers();
        ASSERT_EQ(EnvIsWin9x(), on ? 1 : 0);
    }
    // Free sizes 384 (slot 0) and 385 (slot 1) of the user settings file.
    void FreeSizes(Size in, Size out)
    {
        std::string ini;
        const Size sizes[2] = {in, out};
        for (UINT16 slot = 0; slot < 2; slot++) {
            WCHAR section[FREE_SIZE_SECTION_CHARS];
            UsetFormatFreeSizeSection(section, slot, ctx_);
            ini += "[" + U8(section) + "]\r\nwdmFreeSizeName=Size\r\nwdmFreeSizeWidth=" + std::to_string(sizes[slot].width) +
                   "\r\nwdmFreeSizeLength=" + std::to_string(sizes[slot].length) +
                   "\r\nwdmFreeSizeTray=1\r\nwdmFreeSizeOrient=0\r\n";
        }
        WriteHostFile(Host(LocGetUserIniPath(ctx_)), ini);
        CtxClearChangeFlags(ctx_, CHANGE_FLAG_FREE_SIZE_LOADED);
    }
    std::vector<LONG_PTR> Six(UINT16 first)
    {
        std::vector<LONG_PTR> v;
        for (UINT16 i = 0; i < 6; i++) v.push_back(Get((UINT16)(first + i)));
        return v;
    }
    // Both modes; without the lock they agree.
    UINT16 Cap(INT32 which)
    {
        UINT16 limit = RuleLimitResolutionForPaper(ctx_, which);
        EXPECT_EQ(RuleResolutionOverCheck(ctx_, which), limit) << "the modes differ only under the lock";
        return limit;
    }

    PLAT_MACHINE_CONFIG machine_ = {};
    DriverContext* ctx_ = nullptr;
    DEVMODEW* dm_ = nullptr;
};

// Geometry of the model's papers at 1200 dpi, portrait: {length, width, printable length and
// width, x and y offset}.
const std::vector<LONG_PTR> kA4At1200 = {14031, 9921, 13635, 9525, 198, 198};
const std::vector<LONG_PTR> kA3At1200 = {19843, 14031, 19447, 13635, 198, 198};
const std::vector<LONG_PTR> kA4At600 = {7016, 4961, 6818, 4763, 99, 99};

// ---- the dot limits --------------------------------------------------------------------------------

TEST_F(ResolutionCapTest, DotLimitsByLoadShareAndPlatform)
{
    const Size small = {1000, 1000}, huge = {8000, 40000};
    struct Row {
        const char* name;
        LONG_PTR dpi, loadShare;
        BOOL win9x, fit;
        LONG_PTR in, out;
        Size inSize, outSize;
        UINT16 want;
    };
    const Row rows[] = {
        {"600 dpi fits any paper", 600, 0, 0, 0, kIn384, kOut385, huge, {40000, 40000}, 0},
        {"600 dpi with shared memory", 600, 3, 0, 0, kIn384, kOut385, huge, {40000, 40000}, 0},
        {"601 dpi is measured", 601, 0, 0, 0, 9, kOut385, small, {1000, 65000}, 600},
        {"output at the limit", 1200, 0, 0, 0, 9, kOut385, small, {32124, 32124}, 0},
        {"output one dot too long", 1200, 0, 0, 0, 9, kOut385, small, {1000, 32125}, 600},
        {"output one dot too wide", 1200, 0, 0, 0, 9, kOut385, small, {32125, 1000}, 600},
        {"load share 2", 1200, 2, 0, 0, 9, kOut385, small, {32125, 1000}, 600},
        {"the source is not measured", 1200, 0, 0, 0, kIn384, 9, huge, small, 0},
        {"shared: output at the limit", 1200, 3, 0, 0, 9, kOut385, small, {30708, 30708}, 0},
        {"shared: output too wide", 1200, 3, 0, 0, 9, kOut385, small, {30709, 1000}, 600},
        {"shared: output too long", 1200, 3, 0, 0, 9, kOut385, small, {1000, 30709}, 600},
        {"shared: the low byte counts", 1200, 16, 0, 0, 9, kOut385, small, {1000, 30709}, 600},
        {"shared: source at the limit", 1200, 3, 0, 0, kIn384, 9, {8000, 30708}, small, 0},
        {"shared: source too long", 1200, 3, 0, 0, kIn384, 9, {8000, 30709}, small, 600},
        {"shared before Windows 9x", 1200, 3, 1, 0, 9, kOut385, small, {1000, 31000}, 600},
        {"9x: source at the limit", 1200, 0, 1, 0, kIn384, 9, {8000, 30708}, small, 0},
        {"9x: source too long", 1200, 0, 1, 0, kIn384, 9, {8000, 30709}, small, 600},
        {"9x: output at the limit", 1200, 1, 1, 0, 9, kOut385, small, {32124, 32124}, 0},
        {"9x: output too wide", 1200, 1, 1, 0, 9, kOut385, small, {32125, 1000}, 600},
        {"fit: custom output measured", 1200, 0, 0, 1, kIn384, kOut385, huge, {32124, 32124}, 0},
        {"fit: custom output too long", 1200, 0, 0, 1, 9, kOut385, small, {1000, 32125}, 600},
        {"same as input at the limit", 1200, 0, 0, 0, kIn384, PAPER_SAME_AS_INPUT, {8000, 32124}, small, 0},
        {"same as input too long", 1200, 0, 0, 0, kIn384, PAPER_SAME_AS_INPUT, {8000, 32125}, small, 600},
        // The fit option with an output paper that is no custom size: the limit without it.
        {"fit, standard output: measured", 1200, 0, 0, 1, kIn384, PAPER_SAME_AS_INPUT, {8000, 32125}, small, 600},
        {"fit, standard output: fits", 1200, 0, 0, 1, kIn384, PAPER_SAME_AS_INPUT, {8000, 32124}, small, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Win9x(r.win9x);
        FreeSizes(r.inSize, r.outSize);
        Set(kLoadShare, r.loadShare);
        Set(kFitA4, r.fit);
        Set(ITEM_dmPaperSize, r.in);
        Set(ITEM_vdmOutPaperSize, r.out);
        Resolution(1, r.dpi);
        EXPECT_EQ(Cap(1), r.want);
        // The items measured are the paper's own at the resolution.
        if (r.in == kIn384) { EXPECT_EQ(Get(kSrc), r.dpi == 1200 ? r.inSize.length : r.inSize.length / 2); }
        if (r.out == kOut385) { EXPECT_EQ(Get(kDst + 1), r.dpi == 1200 ? r.outSize.width : r.outSize.width / 2); }
    }
}

// With the job resolution measured, a devmode that gives its own paper size is the source.
TEST_F(ResolutionCapTest, UserSizeOfTheDevmodeIsTheSourceOfTheJobResolution)
{
    struct Row {
        const char* name;
        INT32 which;
        DWORD fields;
        LONG_PTR loadShare, fit, out;
        short length;
        LONG_PTR sourceLength;
        UINT16 want;
    };
    const Row rows[] = {
        // 680.0 mm: the largest even dot count within it at 1200 dpi is 32,124.
        {"same as input at the limit", 0, kUserSize, 0, 0, PAPER_SAME_AS_INPUT, 6800, 32124, 0},
        {"same as input too long", 0, kUserSize, 0, 0, PAPER_SAME_AS_INPUT, 6801, 32130, 600},
        {"the output paper is measured", 0, kUserSize, 0, 0, 9, 6801, 32130, 0},
        // The fit option with an output paper that is no custom size changes nothing.
        {"fit, same as input", 0, kUserSize, 0, 1, PAPER_SAME_AS_INPUT, 6801, 32130, 600},
        {"fit, standard output", 0, kUserSize, 0, 1, 9, 6801, 32130, 0},
        {"shared at the limit", 0, kUserSize, 3, 0, 9, 6500, 30708, 0},
        {"shared too long", 0, kUserSize, 3, 0, 9, 6501, 30712, 600},
        // Only with both fields; and the device resolution always takes the input paper.
        {"length field only", 0, DM_PAPERLENGTH, 0, 0, PAPER_SAME_AS_INPUT, 6801, 14031, 0},
        {"device resolution", 1, kUserSize, 0, 0, PAPER_SAME_AS_INPUT, 6801, 14031, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Set(kLoadShare, r.loadShare);
        Set(kFitA4, r.fit);
        Set(ITEM_vdmOutPaperSize, r.out);
        Resolution(r.which, 1200);
        dm_->dmPaperLength = r.length;
        dm_->dmPaperWidth = 2000;
        dm_->dmFields = (dm_->dmFields & ~kUserSize) | r.fields;
        EXPECT_EQ(Cap(r.which), r.want);
        EXPECT_EQ(Get(kSrc), r.sourceLength);
        EXPECT_EQ(Six(kDst), kA4At1200) << "the output is A4 (dmPaperSize) either way";
    }
}

// ---- the scaled source ------------------------------------------------------------------------------

TEST_F(ResolutionCapTest, ScaledAndPosterSourceWithSharedMemory)
{
    // A3 onto A4 at 1200 dpi: the source is 14,031 x 19,843 dots, the output 9,921 x 14,031.
    struct Row {
        const char* name;
        LONG_PTR scaleOn, type, h, v, nupOn, kind, nupType, paper;
        UINT16 want;
    };
    const Row rows[] = {
        {"unscaled", 0, 0, 300, 300, 0, 0, 0, 8, 0},
        {"uniform 154%", 1, 1, 154, 50, 0, 0, 0, 8, 0},    // 30,558 long; V is not read
        {"uniform 155%", 1, 1, 155, 50, 0, 0, 0, 8, 600},  // 30,756
        {"separate: length 155%", 1, 3, 100, 155, 0, 0, 0, 8, 600},
        {"separate: width 155%", 1, 3, 155, 100, 0, 0, 0, 8, 0},    // 21,748 wide
        {"separate: width 218%", 1, 3, 218, 100, 0, 0, 0, 8, 0},    // 30,587
        {"separate: width 219%", 1, 3, 219, 100, 0, 0, 0, 8, 600},  // 30,727
        {"type 0 scales like 3", 1, 0, 100, 155, 0, 0, 0, 8, 600},
        {"fit to paper is not enlarged", 1, 2, 300, 300, 0, 0, 0, 8, 0},
        {"scaling off", 0, 1, 300, 300, 0, 0, 0, 8, 0},
        {"two-sheet poster doubles the shorter side", 0, 0, 100, 100, 1, 9, 0x8001, 8, 0},  // 28,062 wide
        {"four-sheet poster of A3", 0, 0, 100, 100, 1, 9, 0x8002, 8, 600},
        {"four-sheet poster of A4", 0, 0, 100, 100, 1, 9, 0x8002, 9, 0},  // 19,842 x 28,062
        {"nine-sheet poster of A4", 0, 0, 100, 100, 1, 9, 0x8003, 9, 600},
        {"no poster kind", 0, 0, 100, 100, 1, 1, 0x8002, 8, 0},
        {"no poster type", 0, 0, 100, 100, 1, 9, 0x8000, 8, 0},
        {"n-up off", 0, 0, 100, 100, 0, 9, 0x8002, 8, 0},
        {"a fixed scale wins over the poster", 1, 1, 100, 100, 1, 9, 0x8002, 8, 0},
        {"fit to paper leaves the poster", 1, 2, 100, 100, 1, 9, 0x8002, 8, 600},
    };
    Set(kLoadShare, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Set(kScaleOn, r.scaleOn);
        Set(kScaleType, r.type);
        Set(kScaleH, r.h);
        Set(kScaleV, r.v);
        Set(kNupOn, r.nupOn);
        Set(kPosterKind, r.kind);
        Set(kNupType, r.nupType);
        Set(ITEM_dmPaperSize, r.paper);
        EXPECT_EQ(Cap(1), r.want);
        EXPECT_EQ(Six(kSrc), r.paper == 8 ? kA3At1200 : kA4At1200) << "the items themselves are not scaled";
    }
    // Without shared memory the scale and the poster are not measured.
    Set(kLoadShare, 0);
    EXPECT_EQ(Cap(1), 0);
}

// The two-sheet poster doubles the length when the source is at least as wide as long.
TEST_F(ResolutionCapTest, TwoSheetPosterOfAWideSource)
{
    Set(kLoadShare, 3);
    Set(kNupOn, 1);
    Set(kPosterKind, 9);
    Set(kNupType, 0x8001);
    Resolution(0, 1200);
    dm_->dmFields |= kUserSize;
    struct Row {
        short width, length;
        UINT16 want;
    } rows[] = {
        {5000, 3200, 0},    // 23,622 x 15,118: 30,236 long doubled
        {5000, 3300, 600},  // 15,590 long: 31,180
    };
    for (const auto& r : rows) {
        dm_->dmPaperWidth = r.width;
        dm_->dmPaperLength = r.length;
        EXPECT_EQ(Cap(0), r.want) << r.width << " x " << r.length;
        EXPECT_GE(Get(kSrc + 1), Get(kSrc));
    }
}

// ---- the resolution lock --------------------------------------------------------------------------

TEST_F(ResolutionCapTest, ResolutionLockInBothModes)
{
    // Mostly a paper over the limit at 1200 dpi with shared memory and within it at 600.
    Set(kLoadShare, 3);
    Set(ITEM_vdmOutPaperSize, kOut385);
    struct Row {
        const char* name;
        LONG_PTR lockBit, lockId, old;
        Size out;
        UINT16 limit, over;  // mode 0, mode 1
        LONG_PTR after;      // the resolution item afterwards
    };
    const Row rows[] = {
        {"locked 1200, held 600", 1, 4, 600, {1000, 31000}, 0, 0, 1200},    // old = d: nothing differs
        {"locked 1200, held 300", 1, 4, 300, {1000, 31000}, 600, 0, 1200},  // old < d: not over
        {"locked 1200, held 1200", 1, 4, 1200, {1000, 31000}, 600, 600, 1200},
        {"locked 2400, held 1200", 1, 5, 1200, {1000, 31000}, 600, 600, 2400},
        {"locked 600, held 1200", 1, 3, 1200, {1000, 31000}, 0, 0, 600},
        {"locked 300, held 1200", 1, 1, 1200, {1000, 31000}, 0, 0, 300},
        {"locked 1200, paper fits", 1, 4, 1200, {1000, 30708}, 0, 0, 1200},
        // A locked id without a resolution row leaves the resolution and is measured unlocked.
        {"locked id without a row", 1, 7, 1200, {1000, 31000}, 600, 600, 1200},
        {"locked id 0", 1, 0, 1200, {1000, 31000}, 600, 600, 1200},
        {"locked id without a row, fits", 1, 7, 600, {1000, 31000}, 0, 0, 600},
        {"no lock", 0, 3, 1200, {1000, 31000}, 600, 600, 1200},
        {"no lock, held 600", 0, 4, 600, {1000, 31000}, 0, 0, 600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FreeSizes({1000, 1000}, r.out);
        Set(kLockBit, r.lockBit);
        Set(kLockId, r.lockId);
        Resolution(1, r.old);
        EXPECT_EQ(RuleLimitResolutionForPaper(ctx_, 1), r.limit);
        EXPECT_EQ(Get(kDstResW), r.after);
        EXPECT_EQ(Get(kQuality), r.after) << "re-derived from the stored resolution";
        Resolution(1, r.old);
        EXPECT_EQ(RuleResolutionOverCheck(ctx_, 1), r.over);
        EXPECT_EQ(Get(kDstResW), r.after);
        Resolution(1, r.old);
        EXPECT_EQ(RuleComputeResolutionCap(ctx_, 1, 0), r.limit);
        Resolution(1, r.old);
        EXPECT_EQ(RuleComputeResolutionCap(ctx_, 1, 1), r.over);
    }
}

TEST_F(ResolutionCapTest, LockOfTheJobResolutionStoresIntoPrintQuality)
{
    Set(kLockBit, 1);
    Set(kLockId, 4);
    Resolution(0, 600);
    Set(kDstResW, 300);
    EXPECT_EQ(RuleLimitResolutionForPaper(ctx_, 0), 0);  // A4 fits at 1200
    EXPECT_EQ(Get(kQuality), 1200);
    for (UINT16 id : {kYRes, kDstResW, kDstResH}) EXPECT_EQ(Get(id), 1200) << id;
    EXPECT_EQ(Six(kSrc), kA4At1200);
}

// ---- the re-derived items ---------------------------------------------------------------------------

TEST_F(ResolutionCapTest, CallReDerivesTheResolutionAndPaperItems)
{
    struct Row {
        INT32 which;
        LONG_PTR quality, device;
        LONG_PTR want;
    } rows[] = {
        {1, 600, 1200, 1200},  // from vdmDstResolutionW
        {0, 600, 1200, 600},   // from dmPrintQuality
    };
    Set(ITEM_vdmOutPaperSize, 8);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.which);
        Set(kQuality, r.quality);
        Set(kDstResW, r.device);
        Set(kYRes, 1);
        Set(kDstResH, 1);
        for (UINT16 i = 0; i < 6; i++) {
            Set((UINT16)(kSrc + i), 1);
            Set((UINT16)(kDst + i), 1);
        }
        RuleLimitResolutionForPaper(ctx_, r.which);
        for (UINT16 id : {kQuality, kYRes, kDstResW, kDstResH}) EXPECT_EQ(Get(id), r.want) << id;
        EXPECT_EQ(Six(kSrc), r.want == 1200 ? kA4At1200 : kA4At600);
        EXPECT_EQ(Get(kDst + 0), r.want == 1200 ? 19843 : 9921);  // A3
        EXPECT_EQ(Get(kDst + 1), r.want == 1200 ? 14031 : 7016);
    }
    // The answer is measured on the items as derived: A3 is within the limit at 1200 dpi, while
    // stale items over it would not be.
    Set(kLoadShare, 3);
    Resolution(1, 1200);
    Set(kDst, 40000);
    EXPECT_EQ(RuleLimitResolutionForPaper(ctx_, 1), 0);
    EXPECT_EQ(Six(kDst), kA3At1200);
}

// Custom papers are not turned for a landscape devmode.
TEST_F(ResolutionCapTest, ReDerivedCustomPapersAreNeverExchanged)
{
    FreeSizes({8000, 20000}, {3000, 25000});
    Set(ITEM_dmPaperSize, kIn384);
    Set(ITEM_vdmOutPaperSize, kOut385);
    Set(ITEM_dmOrientation, DMORIENT_LANDSCAPE);
    dm_->dmOrientation = DMORIENT_LANDSCAPE;
    RuleResolutionOverCheck(ctx_, 1);
    EXPECT_EQ(Get(kSrc), 20000);
    EXPECT_EQ(Get(kSrc + 1), 8000);
    EXPECT_EQ(Get(kDst), 25000);
    EXPECT_EQ(Get(kDst + 1), 3000);
}

TEST_F(ResolutionCapTest, NoContextNoCap)
{
    EXPECT_EQ(RuleComputeResolutionCap(NULL, 0, 0), 0);
    EXPECT_EQ(RuleLimitResolutionForPaper(NULL, 1), 0);
    EXPECT_EQ(RuleResolutionOverCheck(NULL, 1), 0);
}

// ---- the condition item ------------------------------------------------------------------------------

TEST_F(ResolutionCapTest, ResolutionOverCheckItemAt600And1200Dpi)
{
    struct Paper {
        LONG_PTR in, out;
        Size inSize, outSize;
    } papers[] = {
        {9, 9, {}, {}},
        {9, 8, {}, {}},
        {8, PAPER_SAME_AS_INPUT, {}, {}},
        {kIn384, kOut385, {10000, 42000}, {40000, 40000}},
        {kIn384, PAPER_SAME_AS_INPUT, {10000, 42000}, {}},
    };
    for (LONG_PTR loadShare : {0, 3, 17}) {
        Set(kLoadShare, loadShare);
        for (const Paper& p : papers) {
            FreeSizes(p.inSize.width ? p.inSize : Size{1000, 1000}, p.outSize.width ? p.outSize : Size{1000, 1000});
            Set(ITEM_dmPaperSize, p.in);
            Set(ITEM_vdmOutPaperSize, p.out);
            Resolution(1, 600);
            EXPECT_EQ(RuleGetFinishingConditionValue(ctx_, kOverCheck), 1u)
                << "load share " << loadShare << " paper " << p.in << " -> " << p.out;
        }
    }
    // At 1200 dpi with shared memory the output paper decides on either side.
    Set(kLoadShare, 3);
    Set(ITEM_dmPaperSize, 9);
    Set(ITEM_vdmOutPaperSize, kOut385);
    struct Row {
        Size out;
        UINT32 want;
    } rows[] = {
        {{30708, 30708}, 1},
        {{30709, 1000}, 0},
        {{1000, 30709}, 0},
        {{1000, 1000}, 1},
    };
    for (const Row& r : rows) {
        FreeSizes({1000, 1000}, r.out);
        Resolution(1, 1200);
        EXPECT_EQ(RuleGetFinishingConditionValue(ctx_, kOverCheck), r.want) << r.out.width << " x " << r.out.length;
    }
}

// A condition of the description that names VPD_ResolutionOverCheck reads the computed value,
// and evaluating it re-derives the paper items.
TEST_F(ResolutionCapTest, TheEvaluatorComputesTheResolutionOverCheck)
{
    DescParseState* s = ParseAndLinkRules("*Judge 1=ResolutionTooHigh: VPD_ResolutionOverCheck == 0\n");
    ASSERT_NE(s, nullptr);
    const ConditionOp* tooHigh = DescFindJudgeProgram(s, 1);
    ASSERT_NE(tooHigh, nullptr);
    const ConditionOp fits[] = {{DESC_OP_ITEM, kOverCheck}, {DESC_OP_APPLY, DESC_OPR_END}};

    FreeSizes({1000, 1000}, {1000, 31000});
    Set(kLoadShare, 3);
    Set(ITEM_vdmOutPaperSize, kOut385);
    struct Row {
        LONG_PTR dpi, out;
        UINT32 tooHigh;
    } rows[] = {
        {1200, kOut385, 1},
        {600, kOut385, 0},
        {1200, 9, 0},
        {1200, 8, 0},
    };
    for (const Row& r : rows) {
        Set(ITEM_vdmOutPaperSize, r.out);
        Resolution(1, r.dpi);
        Set(kDst, 1);
        EXPECT_EQ(RuleEvaluate(tooHigh, ctx_), r.tooHigh) << r.dpi << " " << r.out;
        EXPECT_NE(Get(kDst), 1) << "the destination items were computed again";
        EXPECT_EQ(Get(kQuality), r.dpi);
        EXPECT_EQ(RuleEvaluate(fits, ctx_), 1u - r.tooHigh);
        EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0);
    }
    DescFreeParseState(s);
}

}  // namespace
