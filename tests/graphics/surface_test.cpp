// The drawing surface in both modes (the band bitmap of a raster device with its size, format
// and hooks; the device-managed surface of a vector device), and banding over a page: the
// band origins, the bands handed on at their places, the page start of a metafile-spooled
// job, the page end after the last band, the white fill and the failures.
#include "device_fixture.h"
#include <string.h>
#include <vector>

namespace {

enum {
    kPrintableLength = 42,
    kPrintableWidth = 43,
    kColor = 15,
    kImagePrint = 174,
    kColorProcess = 175,
    kEmfSpool = 193,
    kHiddenFunc5 = 354,
    kHiddenFunc30 = 379
};

// What the band services were asked.
struct BandLog {
    int startPages = 0, sendPages = 0, clipResets = 0;
    std::vector<BYTE> rops;
    std::vector<RECTL> targets;
    std::vector<POINTL> sources;
    std::vector<BYTE> firstBytes;  // the band's first pixel byte when it was handed on
    BOOL startResult = TRUE, sendResult = TRUE, ropResult = TRUE, bandResult = TRUE;
    INT32 clipResult = 0;
    INT32 pageStartedSeen = -1;
};
BandLog g_log;

BOOL LogStartPage(SURFOBJ* so)
{
    g_log.startPages++;
    ((PDEV*)so->dhpdev)->pageStarted = 1;
    return g_log.startResult;
}
BOOL LogSendPage(SURFOBJ* so)
{
    g_log.sendPages++;
    return g_log.sendResult;
}
INT32 LogResetClip(PDEV* d)
{
    g_log.clipResets++;
    return g_log.clipResult;
}
BOOL LogSetRop(PDEV* d, BYTE rop)
{
    g_log.rops.push_back(rop);
    return g_log.ropResult;
}
BOOL LogSendBand(PDEV* d, SURFOBJ* band, const POINTL* source, const RECTL* target)
{
    g_log.targets.push_back(*target);
    g_log.sources.push_back(*source);
    g_log.firstBytes.push_back(*(BYTE*)band->pvScan0);
    return g_log.bandResult;
}

class Surfaces : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_log = BandLog();
        dev_ = Enable();
        ASSERT_NE(dev_, nullptr) << GetLastError();
    }
    // Settings of the device, re-read, and its GDIINFO built (which sets the page size).
    void Configure(LONG width, LONG height, LONG_PTR raster, LONG_PTR process, LONG_PTR color)
    {
        Set(dev_, kPrintableWidth, width);
        Set(dev_, kPrintableLength, height);
        Set(dev_, kImagePrint, raster);
        Set(dev_, kColorProcess, process);
        Set(dev_, kColor, color);
        DeviceCaps caps;
        Refresh(dev_, &caps);
    }
    void UseLog()
    {
        PdevBandServices s = {.startPage = LogStartPage,
                              .sendPage = LogSendPage,
                              .resetClip = LogResetClip,
                              .setRop = LogSetRop,
                              .sendBand = LogSendBand};
        PdevSetBandServices(&s);
    }
    PLAT_ENG_SURFACE_INFO Info(HSURF s)
    {
        PLAT_ENG_SURFACE_INFO info;
        memset(&info, 0, sizeof info);
        EXPECT_TRUE(PlatEngGetSurfaceInfo(s, &info));
        return info;
    }
    PDEV* dev_ = nullptr;
};

TEST(BandHeight, FitsTheBandBytes)
{
    struct Case {
        LONG width, height, band;
    } cases[] = {
        {4960, 7016, 512},                          // 620 row bytes: 495 rows, 480 + 32
        {100, 50, 50},                              // 16 row bytes: 19,232 rows, capped at the page height
        {100, 30000, 19232}, {32, 1000000, 76832},  // 4 row bytes: 76,800 rows, already a multiple of 32
        {3000000, 100, 32},                         // a row beyond the band bytes: 32 rows
        {1, 10, 10},         {0, 100, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PdevBandHeight(c.width, c.height), c.band) << c.width << " x " << c.height;
}

TEST_F(Surfaces, RasterBandBitmap)
{
    struct Case {
        LONG_PTR process, color;
        ULONG format;
        LONG rowBytes;
    } cases[] = {
        {1, 1, BMF_1BPP, 620},     // ((4960 + 31) / 32) x 4
        {1, 2, BMF_24BPP, 14880},  // 4960 x 3, dword-aligned
        {0, 1, BMF_24BPP, 14880},
        {2, 1, BMF_24BPP, 14880},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "process " << c.process << " colour " << c.color);
        Configure(4960, 7016, 1, c.process, c.color);
        HSURF s = DrvEnableSurface((DHPDEV)dev_);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(dev_->surface, s);
        PLAT_ENG_SURFACE_INFO info = Info(s);
        EXPECT_EQ(info.type, STYPE_BITMAP);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.size.cx, 4960);
        EXPECT_EQ(info.size.cy, 512);
        EXPECT_EQ(info.hooks, (FLONG)(HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT));
        EXPECT_TRUE(info.associated);
        EXPECT_TRUE(info.banding);
        EXPECT_EQ(info.dhpdev, (DHPDEV)dev_);
        SURFOBJ* so = EngLockSurface(s);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->lDelta, c.rowBytes);  // top-down
        EXPECT_EQ(so->pvScan0, so->pvBits);
        EXPECT_EQ(so->cjBits, (ULONG)(c.rowBytes * 512));
        EngUnlockSurface(so);
        DrvDisableSurface((DHPDEV)dev_);
        EXPECT_EQ(dev_->surface, nullptr);
        EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_SURFACES), 0);
    }
}

// "hooks HOOK_BITBLT, HOOK_STRETCHBLT, HOOK_TEXTOUT, HOOK_STROKEPATH, HOOK_FILLPATH,
// HOOK_STROKEANDFILLPATH, HOOK_COPYBITS (0x4EB), plus HOOK_STRETCHBLTROP (together 0x24EB) unless
// hiddenFunc5 is on".
TEST_F(Surfaces, VectorDeviceSurface)
{
    struct Case {
        LONG_PTR process, color, hidden30, hidden5;
        ULONG format;
        FLONG hooks;
    } cases[] = {
        {0, 2, 0, 0, BMF_24BPP, 0x24EB}, {0, 2, 0, 1, BMF_24BPP, 0x4EB},  {1, 1, 0, 0, BMF_24BPP, 0x24EB},
        {1, 1, 1, 0, BMF_1BPP, 0x24EB},  {1, 2, 1, 0, BMF_24BPP, 0x24EB}, {2, 1, 1, 1, BMF_24BPP, 0x4EB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "process " << c.process << " colour " << c.color << " 30 " << c.hidden30 << " 5 "
                                        << c.hidden5);
        Set(dev_, kHiddenFunc30, c.hidden30);
        Set(dev_, kHiddenFunc5, c.hidden5);
        Configure(4760, 6816, 0, c.process, c.color);
        HSURF s = DrvEnableSurface((DHPDEV)dev_);
        ASSERT_NE(s, nullptr);
        PLAT_ENG_SURFACE_INFO info = Info(s);
        EXPECT_EQ(info.type, STYPE_DEVICE);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.size.cx, 4760);
        EXPECT_EQ(info.size.cy, 6816);
        EXPECT_EQ(info.hooks, c.hooks);
        EXPECT_FALSE(info.banding);
        EXPECT_EQ(info.dhpdev, (DHPDEV)dev_);
        SURFOBJ* so = EngLockSurface(s);
        EXPECT_EQ(so->dhsurf, (DHSURF)dev_);
        EXPECT_EQ(so->pvBits, nullptr);
        EngUnlockSurface(so);
        DrvDisableSurface((DHPDEV)dev_);
    }
}

TEST_F(Surfaces, FailuresLeaveNoSurface)
{
    // A raster device without a page size.
    Configure(0, 7016, 1, 1, 1);
    EXPECT_EQ(DrvEnableSurface((DHPDEV)dev_), nullptr);
    Configure(4960, 0, 1, 1, 1);
    EXPECT_EQ(DrvEnableSurface((DHPDEV)dev_), nullptr);
    // Engine failures in either mode.
    struct Case {
        LONG_PTR raster;
        const char* function;
    } cases[] = {
        {1, "EngCreateBitmap"},        {1, "EngMarkBandingSurface"}, {1, "EngAssociateSurface"},
        {0, "EngCreateDeviceSurface"}, {0, "EngAssociateSurface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Configure(4960, 7016, c.raster, 1, 1);
        PlatEngFailCalls(c.function, 0, 1);
        EXPECT_EQ(DrvEnableSurface((DHPDEV)dev_), nullptr);
        EXPECT_EQ(dev_->surface, nullptr);
        EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_SURFACES), 0);
        PlatEngFailCalls(NULL, 0, 0);
    }
    // A surface enabled twice is replaced, not leaked.
    ASSERT_NE(DrvEnableSurface((DHPDEV)dev_), nullptr);
    ASSERT_NE(DrvEnableSurface((DHPDEV)dev_), nullptr);
    EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_SURFACES), 1);
    DrvDisableSurface((DHPDEV)dev_);
}

// Bands cover the page from the top; the last one ends the page with the origin (-1, -1).
TEST_F(Surfaces, BandOriginsOverAPage)
{
    struct Case {
        LONG height;
        std::vector<LONG> tops;
    } cases[] = {
        {1200, {0, 512, 1024}},
        {1024, {0, 512}},  // an exact multiple: no band starts at the page height
        {512, {0}},
        {513, {0, 512}},
        {300, {0}},  // the band is the page
    };
    UseLog();
    Set(dev_, kEmfSpool, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        g_log = BandLog();
        Configure(4960, c.height, 1, 1, 1);
        HSURF s = DrvEnableSurface((DHPDEV)dev_);
        ASSERT_NE(s, nullptr);
        SURFOBJ* so = EngLockSurface(s);
        LONG band = so->sizlBitmap.cy;
        POINTL origin = {7, 7};
        ASSERT_TRUE(DrvStartBanding(so, &origin));
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        EXPECT_EQ(g_log.clipResets, 1);
        EXPECT_EQ(g_log.rops, std::vector<BYTE>{0xCC});
        std::vector<LONG> tops;
        for (int guard = 0; guard < 100; guard++) {
            tops.push_back(origin.y);
            // The engine draws into the band; the driver hands it on and whitens it again.
            memset(so->pvBits, 0x00, so->cjBits);
            ASSERT_TRUE(DrvNextBand(so, &origin));
            EXPECT_EQ(((BYTE*)so->pvBits)[0], 0xFF);
            EXPECT_EQ(((BYTE*)so->pvBits)[so->cjBits - 1], 0xFF);
            if (origin.x == -1) break;
            EXPECT_EQ(origin.x, 0);
        }
        EXPECT_EQ(tops, c.tops);
        EXPECT_EQ(origin.y, -1);
        EXPECT_EQ(dev_->bandCount, (INT32)c.tops.size());
        EXPECT_EQ(g_log.sendPages, 1);
        EXPECT_EQ(g_log.startPages, 0);
        ASSERT_EQ(g_log.targets.size(), c.tops.size());
        for (size_t i = 0; i < c.tops.size(); i++) {
            RECTL t = g_log.targets[i];
            EXPECT_EQ(t.left, 0);
            EXPECT_EQ(t.top, c.tops[i]);
            EXPECT_EQ(t.right, 4960);
            EXPECT_EQ(t.bottom, c.tops[i] + band);
            // The band bitmap holds the band alone: "send: target (x0, y0, W, H), source
            // (0, 0, W, H)", whichever band it is.
            EXPECT_EQ(g_log.sources[i].x, 0);
            EXPECT_EQ(g_log.sources[i].y, 0);
            EXPECT_EQ(g_log.firstBytes[i], 0x00);  // what the engine drew, not the white fill
        }
        EngUnlockSurface(so);
        DrvDisableSurface((DHPDEV)dev_);
    }
}

TEST_F(Surfaces, MetafileJobStartsItsPageAtTheFirstBand)
{
    UseLog();
    struct Case {
        LONG_PTR emf;
        INT32 pageStarted;
        int startPages;
    } cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "emf " << c.emf << " started " << c.pageStarted);
        g_log = BandLog();
        Set(dev_, kEmfSpool, c.emf);
        Configure(4960, 1000, 1, 1, 1);
        HSURF s = DrvEnableSurface((DHPDEV)dev_);
        SURFOBJ* so = EngLockSurface(s);
        dev_->pageStarted = c.pageStarted;
        POINTL origin;
        ASSERT_TRUE(DrvStartBanding(so, &origin));
        EXPECT_EQ(g_log.startPages, c.startPages);
        // The page started here counts as not started by the application.
        if (c.startPages) { EXPECT_EQ(dev_->pageStarted, 0); }
        EngUnlockSurface(so);
        DrvDisableSurface((DHPDEV)dev_);
    }
}

TEST_F(Surfaces, BandingFailures)
{
    UseLog();
    Set(dev_, kEmfSpool, 1);
    Configure(4960, 1000, 1, 1, 1);
    HSURF s = DrvEnableSurface((DHPDEV)dev_);
    SURFOBJ* so = EngLockSurface(s);
    POINTL origin;
    struct Case {
        const char* what;
        BOOL BandLog::*flag;
        INT32 clip;
    } starts[] = {{"page start", &BandLog::startResult, 0}, {"ROP", &BandLog::ropResult, 0}, {"clip", nullptr, -1}};
    for (const Case& c : starts) {
        SCOPED_TRACE(c.what);
        g_log = BandLog();
        if (c.flag) g_log.*c.flag = FALSE;
        g_log.clipResult = c.clip;
        dev_->pageStarted = 0;
        EXPECT_FALSE(DrvStartBanding(so, &origin));
    }
    // A band that cannot be sent, and a page that cannot be ended.
    g_log = BandLog();
    ASSERT_TRUE(DrvStartBanding(so, &origin));
    g_log.bandResult = FALSE;
    EXPECT_FALSE(DrvNextBand(so, &origin));
    g_log = BandLog();
    ASSERT_TRUE(DrvStartBanding(so, &origin));
    ASSERT_TRUE(DrvNextBand(so, &origin));
    g_log.sendResult = FALSE;
    EXPECT_FALSE(DrvNextBand(so, &origin));
    EXPECT_EQ(origin.x, -1);
    EngUnlockSurface(so);
    DrvDisableSurface((DHPDEV)dev_);
}

// Without page services of its own the band goes out as records (the ROP record at the start
// and an image record per band) and the last band ends the page through the document code.
TEST_F(Surfaces, BuiltInBandServices)
{
    Set(dev_, kEmfSpool, 0);
    Configure(4960, 600, 1, 1, 1);
    HSURF s = DrvEnableSurface((DHPDEV)dev_);
    SURFOBJ* so = EngLockSurface(s);
    POINTL origin;
    ASSERT_TRUE(DrvStartBanding(so, &origin));
    EXPECT_EQ(dev_->writer.recordCount, 1);
    ASSERT_TRUE(DrvNextBand(so, &origin));
    EXPECT_EQ(origin.y, 512);
    EXPECT_GE(dev_->writer.recordCount, 2);
    int pages = dev_->pageCount;
    EXPECT_TRUE(DrvNextBand(so, &origin));
    EXPECT_EQ(origin.y, -1);
    EXPECT_EQ(dev_->pageCount, pages + 1);
    EXPECT_EQ(dev_->writer.pending, 0u);
    EngUnlockSurface(so);
    DrvDisableSurface((DHPDEV)dev_);
}

}  // namespace
