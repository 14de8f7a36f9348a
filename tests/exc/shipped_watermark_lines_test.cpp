// The watermark list of the Exc interface on a new printer of the shipped model: the model's own
// five watermarks, which the printer's initialisation puts at the head of its list, each as the
// "@PJL SET" lines of the model's watermark commands.
#include "shipped_api_fixture.h"
#include <string>
#include <vector>
#include "exc_printer.h"
#include "exc_session.h"

namespace {

class ShippedWatermarkLinesTest : public ShippedApiTest {};

// One text watermark's block. The line of each setting is its command in the description, with
// the value between the two parts: "*OptionCommand: {"@PJL SET WMKTEXT = %"" "%" <0D0A>"}" (a
// text in quotes), "{"@PJL SET WMKDENSITY = " " <0D0A>"}" (a number) and so on; an option takes
// the text of its option line ("*VPD_IDC_STAMP_CHAR_CHOICE_PAGE False: "ALL"",
// "IDS_STAMP_POS_CENTER: "CENTER"", "... OPAQUE False: "OFF"", "IDS_STAMP_EFFECT_OFF: "OFF"",
// "IDS_STAMP_FONTSTYLE_BOLD: "BOLD"", by "951 wdmWmFontStyle: ... 1→185 IDS_STAMP_FONTSTYLE_BOLD").
// The rows of the list, in order: text, the pages (the start and end page lines skipped while
// "wdmWmPage" is 0), the fixed line "WMKORDER" "PAPER", position, opacity, density, effect,
// angle, font name, size, style, red, green, blue.
std::string TextBlock(const char* text, int density, int angle, int points, int red)
{
    auto line = [](const std::string& name, const std::string& value) {
        return "@PJL SET " + name + " = " + value + " \r\n";
    };
    return line("WMKTEXT", std::string("\"") + text + "\"") + line("WMKPAGE", "ALL") + line("WMKORDER", "PAPER") +
           line("WMKPOSITION", "CENTER") + line("WMKOPAQUE", "OFF") + line("WMKDENSITY", std::to_string(density)) +
           line("WMKEFFECT", "OFF") + line("WMKANGLE", std::to_string(angle)) + line("WMKFONTNAME", "\"Arial\"") +
           line("WMKFONTSIZE", std::to_string(points)) + line("WMKFONTSTYLE", "BOLD") +
           line("WMKCOLORR", std::to_string(red)) + line("WMKCOLORG", "0") + line("WMKCOLORB", "0") + "|";
}

}  // namespace

// "The answer is one block of "@PJL SET" lines per stored watermark of the requested kind, each
// block ended by a NUL, the whole ended by an extra NUL. Kind 0 asks for text watermarks, kind 1
// for image watermarks." The model INI's five watermarks are all text watermarks
// ("vdmWmKind=1"), in every case "wdmWmFontName=Arial", "wdmWmFontStyle=1", "wdmWmPosi=0",
// "wdmWmOpaque=0", "wdmWmEffect=0", "wdmWmPage=0", green and blue 0.
TEST_F(ShippedWatermarkLinesTest, TheModelsWatermarksAsTheirLines)
{
    ASSERT_NE(EnableShipped(), 0u);
    ExcSession* s = Open();
    ASSERT_NE(s, nullptr);
    int r = 0;
    // [Stamp0us] "wdmWmChar=CONFIDENTIAL", "wdmWmDensity=30", "wdmWmAngle=45", "wdmWmFontPoint=72",
    // "wdmWmColorR=0"; [Stamp1us] "COPY", 30, 45, 96, 0; [Stamp2us] "DRAFT", 30, 45, 96, 0;
    // [Stamp3us] "URGENT", 50, 0, 72, 255; [Stamp4us] "DO NOT COPY", 30, 45, 60, 255.
    EXPECT_EQ(Watermarks(s, 0, &r), TextBlock("CONFIDENTIAL", 30, 45, 72, 0) + TextBlock("COPY", 30, 45, 96, 0) +
                                        TextBlock("DRAFT", 30, 45, 96, 0) + TextBlock("URGENT", 50, 0, 72, 255) +
                                        TextBlock("DO NOT COPY", 30, 45, 60, 255) + "|");
    EXPECT_EQ(r, EXC_DONE);
    // No image watermark among them: an empty list.
    EXPECT_EQ(Watermarks(s, 1, &r), "");
    EXPECT_EQ(r, EXC_DONE);
}
