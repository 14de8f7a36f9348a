// Fixture of the drawing tests.
#include "draw_fixture.h"
#include <string.h>
#include <vplxeng.h>
#include "cmd_encoders.h"

// Each ASSERT leaves SetUp at once on failure, so the members after it keep their null defaults;
// TearDown tests each of them for that reason.
void DrawTest::SetUp()
{
    DeviceTest::SetUp();
    dev_ = Enable();
    ASSERT_NE(dev_, nullptr);
    PlatEngSetDeviceHooks(dev_->engineDevice, DdiHookTable, DdiHookCount);
    // A colour page of the fixture's size on which every record is drawn.
    dev_->printableDots.width = width_;
    dev_->printableDots.length = height_;
    dev_->colorMode = 2;
    dev_->machineTypeColor = 1;
    dev_->rasterMode = 0;
    dev_->hiddenFunc18 = 0;
    SIZEL size = {width_, height_};
    surface_ = EngCreateDeviceSurface((DHSURF)dev_, size, BMF_24BPP);
    ASSERT_NE(surface_, nullptr);
    ASSERT_TRUE(EngAssociateSurface(surface_, dev_->engineDevice, HOOK_BITBLT | HOOK_STROKEPATH | HOOK_FILLPATH));
    so_ = EngLockSurface(surface_);
    ASSERT_NE(so_, nullptr);
    // The writer is handed the address of sink_ itself, so the string object has to stay in place
    // while bound; only its contents may change.
    CmdWriterBindOutput(&dev_->writer, GetModuleHandleW(NULL), (HANDLE)&sink_, SinkWrite);
}

// Undoes SetUp in reverse: the writer lets go of sink_ first, and the surface is unlocked before
// it is deleted, all while the base fixture's device still exists.
void DrawTest::TearDown()
{
    if (dev_) CmdWriterBindOutput(&dev_->writer, NULL, NULL, NULL);
    if (so_) EngUnlockSurface(so_);
    if (surface_) EngDeleteSurface(surface_);
    so_ = nullptr;
    surface_ = NULL;
    DeviceTest::TearDown();
}

// The spool handle is really the std::string bound in SetUp. Reporting the full length as written
// tells the writer that nothing is left to send.
BOOL WINAPI DrawTest::SinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    ((std::string*)spool)->append((const char*)bytes, length);
    *written = length;
    return TRUE;
}

void DrawTest::BeginPage()
{
    DrawResetPageState(dev_);
    CmdBufReset(&dev_->writer);
    // Emptied before the page-start record is written, so that what EndPage returns begins with
    // this page.
    sink_.clear();
    ASSERT_NE(CmdPutPageStart(&dev_->writer, (DWORD)width_, (DWORD)height_, 600, 600), nullptr);
}

std::string DrawTest::EndPage()
{
    EXPECT_NE(CmdPutPageEnd(&dev_->writer), nullptr);
    EXPECT_TRUE(CmdBufFlush(&dev_->writer));
    std::string out;
    // Swapping takes the bytes and leaves sink_ empty but still the same object, so the writer's
    // binding stays valid for the next page.
    out.swap(sink_);
    return out;
}

std::vector<std::string> DrawTest::Lines(const std::string& bytes)
{
    StreamDecoded d;
    EXPECT_TRUE(StreamDecode((const uint8_t*)bytes.data(), bytes.size(), &d)) << d.errors << " errors";
    std::vector<std::string> out;
    for (const std::string& l : d.lines)
        if (l.rfind("  +", 0) == 0 && l.find("page-start") == std::string::npos && l.find("page-end") == std::string::npos)
            out.push_back(l);
    return out;
}

std::vector<std::string> DrawTest::Records(const std::string& bytes)
{
    std::vector<std::string> out;
    for (const std::string& l : Lines(bytes)) {
        // Searching from index 3 skips the two blanks and the plus sign, so the blank found is the
        // one after the offset: "  +12 rop 0xCC" becomes "rop 0xCC".
        size_t cut = l.find(' ', 3);
        out.push_back(cut == std::string::npos ? l : l.substr(cut + 1));
    }
    return out;
}

// The target borrows the fixture's surface and device, so it must not be used after TearDown.
ScriptTarget DrawTest::Driver()
{
    ScriptTarget t = {};
    t.surface = so_;
    t.hdev = dev_->engineDevice;
    t.strokePath = DrvStrokePath;
    t.fillPath = DrvFillPath;
    t.strokeAndFillPath = DrvStrokeAndFillPath;
    t.bitBlt = DrvBitBlt;
    t.stretchBltROP = DrvStretchBltROP;
    t.textOut = DrvTextOut;
    return t;
}

// A failure is recorded without stopping the test, and the program is returned as far as it was
// filled.
static ScriptProgram Parse(const std::string& script)
{
    ScriptProgram p;
    std::string why;
    EXPECT_TRUE(ScriptParse(script.data(), script.size(), &p, &why)) << why;
    EXPECT_TRUE(ScriptLoadBitmaps(&p, VPLX_SOURCE_DIR "/docs/shapes", &why)) << why;
    return p;
}

std::string DrawTest::PrintScript(const std::string& script)
{
    ScriptProgram p = Parse(script);
    BeginPage();
    std::string why;
    EXPECT_TRUE(ScriptPlayPage(p, 0, Driver(), &why)) << why;
    return EndPage();
}

StreamPage DrawTest::Render(const std::string& bytes)
{
    std::vector<StreamPage> pages;
    std::string why;
    EXPECT_TRUE(StreamRender((const uint8_t*)bytes.data(), bytes.size(), 1u << 24, &pages, &why)) << why;
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? StreamPage() : pages[0];
}

StreamPage DrawTest::Reference(const std::string& script)
{
    ScriptProgram p = Parse(script);
    StreamPage page;
    SIZEL size = {width_, height_};
    HBITMAP h = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* so = EngLockSurface((HSURF)h);
    EXPECT_NE(so, nullptr);
    if (!so) return page;
    EngEraseSurface(so, NULL, 0xFFFFFF);
    std::string why;
    EXPECT_TRUE(ScriptPlayPage(p, 0, ScriptEngineTarget(so), &why)) << why;
    page.width = width_;
    page.height = height_;
    for (LONG y = 0; y < height_; y++) {
        // Steps by lDelta rather than 3 x width, since bitmap rows are padded to four bytes.
        const BYTE* row = (const BYTE*)so->pvScan0 + (ptrdiff_t)y * so->lDelta;
        // The first byte of a pixel becomes the lowest: bytes 33 22 11 give 0x112233.
        for (LONG x = 0; x < width_; x++) page.pixels.push_back(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    }
    EngUnlockSurface(so);
    EngDeleteSurface((HSURF)h);
    return page;
}

size_t DrawTest::Differences(const StreamPage& a, const StreamPage& b, std::string* where)
{
    if (a.width != b.width || a.height != b.height) {
        *where = "the sizes differ";
        // The largest size_t, so that a comparison with 0 differences fails.
        return (size_t)-1;
    }
    size_t n = 0;
    // The count grows only at differing pixels, and only the first is described: index 245 on a
    // 240-wide page is (5,1). Without a difference, where is left untouched.
    for (size_t i = 0; i < a.pixels.size(); i++)
        if (a.pixels[i] != b.pixels[i] && n++ == 0) {
            char t[96];
            snprintf(t, sizeof t, "first at (%zu,%zu): %06X vs %06X", i % a.width, i / a.width, a.pixels[i], b.pixels[i]);
            *where = t;
        }
    return n;
}

// Each subpath needs a start and at least one further point; for a Bezier the further points come
// in threes. The caller owns the path and frees it with EngDeletePath.
PATHOBJ* MakePath(const std::vector<TestSubpath>& subpaths)
{
    PATHOBJ* p = EngCreatePath();
    if (!p) return nullptr;
    for (const TestSubpath& sp : subpaths) {
        std::vector<POINTFIX> pts;
        // Path coordinates are 28.4 fixed point, sixteenths of a dot: 10 becomes 160.
        for (const POINTL& q : sp.points) pts.push_back(POINTFIX{q.x * 16, q.y * 16});
        PATHOBJ_bMoveTo(p, pts[0]);
        if (sp.bezier) PATHOBJ_bPolyBezierTo(p, &pts[1], (ULONG)pts.size() - 1);
        else PATHOBJ_bPolyLineTo(p, &pts[1], (ULONG)pts.size() - 1);
        if (sp.closed) PATHOBJ_bCloseFigure(p);
    }
    return p;
}
