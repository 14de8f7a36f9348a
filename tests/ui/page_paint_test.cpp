// A golden operation log of one page's first paint: the display-unit dialog (1013) of the
// default model made by the page procedure, laid out and painted afresh. When the drawing
// changes on purpose, the test writes the new log beside the test binaries
// (page_1013_first_paint.txt) to be copied over the fixture. Font creation is left out: the
// process makes each font once, for whichever window asks first.
#include "pages/dlg_pages.h"
#include "test_output.h"
#include "settings/context/context.h"
#include "ui_fixture.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Check of the log where it changed: lines 84, 87 and 90 (the two radio buttons). The first
// button, "Inches (in)", is drawn checked (state 0x404: a radio button, checked) with its dot
// (the ellipse 4,5-10,11), the second, "Millimetres (mm)", unchecked (state 0x4) and without
// one. The machine's user locale is 0x0409, whose country code 1 (United States) gives class 1,
// and classes 1, 2 and 5 default to Letter and inches: the printer's initialisation writes that
// unit into the default devmode the dialog shows.
class PagePaintTest : public UiContextTest {};

TEST_F(PagePaintTest, FirstPaintOfTheUnitDialogMatchesItsLog)
{
    HWND page = DlgCreatePageWindow(ctx_, 1013, NULL);
    ASSERT_TRUE(page);
    MSG m;
    for (int i = 0; i < 100 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    ShowWindow(page, SW_SHOWNA);
    UINT first = PlatGdiGetOpCount();
    HBITMAP picture = PlatUiRenderWindow(page);
    ASSERT_TRUE(picture);
    DeleteObject(picture);
    std::string log;
    char line[600];
    for (UINT i = first; i < PlatGdiGetOpCount(); i++) {
        PlatGdiGetOp(i, line, sizeof line);
        if (!strncmp(line, "create font", 11)) continue;  // fonts made once per process, by whoever asks first
        log += line;
        log += '\n';
    }
    DestroyWindow(page);
    EXPECT_NE(log.find("'Show sizes in'"), std::string::npos);     // the group box's caption
    EXPECT_NE(log.find("'Millimetres (mm)'"), std::string::npos);  // the radio buttons
    EXPECT_NE(log.find("'Cancel'"), std::string::npos);
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/tests/ui/fixtures/page_1013_first_paint.txt");
    std::string golden((std::istreambuf_iterator<char>(in)), {});
    if (golden != log) {
        std::string out = TestOutputFile("page_1013_first_paint.txt");
        std::ofstream(out) << log;
        FAIL() << "the first paint differs from tests/ui/fixtures/page_1013_first_paint.txt; the new log is " << out;
    }
}

}  // namespace
