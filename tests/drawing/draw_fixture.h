// Fixture of the drawing tests: a device of the test printer with a small page, its vector
// surface (a device surface the engine knows, hooks registered so that brushes are realized
// and engine fallbacks call back), its writer bound to a memory sink, and helpers that frame a
// page, decode what it produced, render it back and draw the engine's own reference.
#pragma once
#include "device_fixture.h"
#include <stdint.h>
#include <string>
#include <vector>
#include "gr_draw.h"
#include "page_script.h"
#include "stream_decode.h"
#include "stream_render.h"

class DrawTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Forgets the page's drawing state and writes the page-start record (as the page start
    // does) for a page of the fixture's size.
    void BeginPage();
    // The page-end record, the flush, and what the output received since BeginPage.
    std::string EndPage();
    // The inner records of bytes, one line each, without page start and end.
    static std::vector<std::string> Lines(const std::string& bytes);
    // The inner records' lines with their offsets cut off ("rop 0xCC").
    static std::vector<std::string> Records(const std::string& bytes);
    // Plays a script's first page through the driver's hooks; the page's output.
    std::string PrintScript(const std::string& script);
    // The page rendered back from a stream.
    StreamPage Render(const std::string& bytes);
    // The engine's drawing of a script's first page on a white page of the fixture's size.
    StreamPage Reference(const std::string& script);
    // Pixels that differ (and the first of them in `where`).
    static size_t Differences(const StreamPage& a, const StreamPage& b, std::string* where);
    // A script target of the driver's hooks on the fixture's surface.
    ScriptTarget Driver();

    static BOOL WINAPI SinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written);

    PDEV* dev_ = nullptr;
    HSURF surface_ = NULL;
    SURFOBJ* so_ = nullptr;
    std::string sink_;
    LONG width_ = 240, height_ = 160;
};

// A path object from points in dots (each subpath: a list of points, closed or not).
struct TestSubpath {
    std::vector<POINTL> points;
    bool closed;
    bool bezier;
};
PATHOBJ* MakePath(const std::vector<TestSubpath>& subpaths);
