// What a user switches on for the covers, the chapters and the watermark reaches the job
// header on the shipped model, end to end: a watermark of the user's list applied with
// vplxstore, covers given to vplxprint, chapters added through the application interface; each
// job printed with vplxprint and its header read from the spool file.
#include "demo_tool_fixture.h"

namespace {

class JobHeaderLinesToolTest : public DemoToolTest {
protected:
    // The job's bytes up to its language line: the job header.
    std::string Header(const std::string& printArgs)
    {
        std::string bytes = PrintJob(printArgs);
        size_t end = bytes.find("@PJL ENTER LANGUAGE");
        return end == std::string::npos ? "" : bytes.substr(0, end);
    }
    // The lines from `first` on, up to and without the line that starts with `next`.
    static std::string Block(const std::string& header, const std::string& first, const std::string& next)
    {
        size_t at = header.find(first);
        if (at == std::string::npos) return "";
        size_t end = header.find(next, at);
        return header.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    static std::string Pjl(const std::string& key, const std::string& value)
    {
        return "@PJL SET " + key + " = " + value + " \r\n";
    }
};

}  // namespace

// The model's fourth watermark ("[Stamp3us]": "wdmWmChar=URGENT", "wdmWmFontPoint=72",
// "wdmWmFontStyle=1", "wdmWmDensity=50", "wdmWmAngle=0", "wdmWmPage=0", "wdmWmColorR=255")
// applied: its lines in the order of the watermark table (text; pages, the start and end page
// passed over while "wdmWmPage" is 0; the fixed "WMKORDER" / "PAPER" line; position, opacity,
// density, effect, angle, font name, size and style, red, green, blue), with the model's commands.
// Switched off again, the job has no watermark line.
TEST_F(JobHeaderLinesToolTest, AppliedWatermarkGivesItsLines)
{
    EXPECT_EQ(Header("").find("WMK"), std::string::npos) << "the default job has no watermark";
    ShellRun apply = Tool("vplxstore stamp apply --printer 'VPLX Sample' --index 3");
    ASSERT_EQ(apply.status, 0) << apply.out;
    std::string header = Header("");
    EXPECT_EQ(Block(header, "@PJL SET WMK", "@PJL SET TTFONT"),
              Pjl("WMKTEXT", "\"URGENT\"") + Pjl("WMKPAGE", "ALL") + Pjl("WMKORDER", "PAPER") +
                  Pjl("WMKPOSITION", "CENTER") + Pjl("WMKOPAQUE", "OFF") + Pjl("WMKDENSITY", "50") +
                  Pjl("WMKEFFECT", "OFF") + Pjl("WMKANGLE", "0") + Pjl("WMKFONTNAME", "\"Arial\"") +
                  Pjl("WMKFONTSIZE", "72") + Pjl("WMKFONTSTYLE", "BOLD") + Pjl("WMKCOLORR", "255") + Pjl("WMKCOLORG", "0") +
                  Pjl("WMKCOLORB", "0"))
        << header;
    EXPECT_EQ(Header("--set vdmFuncSelectWaterMark=0").find("WMK"), std::string::npos);
}

// Covers given to one job: each cover switched on gives its line, its tray, paper type and
// printing ("IDC_COVER_RADIO_DPRINT" both sides), and the outside printing of the back and
// reverse covers follows them. Chapters added through the application interface (status 67:
// a copy chapter on page 3 from tray 1 printed on one side, pages 8-10 from tray 1, a page
// break at 12) give, with the chapters switch on, the chapter lines: "For each collected tray k
// ... CHAPTERPRINTTRAY + k ... CHAPTERPRINTDUPLEX + k", then per chapter n "CHAPTERPAGENUMBER",
// "CHAPTERPAGESTART", "CHAPTERPAGEEND", "CHAPTERPAGE", "CHAPTERPAGETRAY".
TEST_F(JobHeaderLinesToolTest, CoversAndChaptersGiveTheirLines)
{
    std::string plain = Header("");
    EXPECT_EQ(plain.find("COVER"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("CHAPTER"), std::string::npos) << plain;
    std::string covers = Header(
        "--set vdmFuncSelectCover=1 --set vdmCoverType=IDC_COVER_RADIO_DPRINT --set vdmCoverInputTray=IDS_SOURCE_TRAY1 "
        "--set vdmFuncSelectBack=1 --set vdmBackCoverMediaType=IDS_MEDIATYPE_COAT2 "
        "--set vdmFuncSelectReverseCover=1 --set vdmReverseCoverType=IDC_REVERSECOVER_RADIO_PRINT "
        "--set vdmExtOutput2ReverseCoverOutside=1");
    EXPECT_EQ(Block(covers, "@PJL SET COVER ", "@PJL SET TTFONT"),
              Pjl("COVER", "ON") + Pjl("COVERTRAY", "TRAY1") + Pjl("COVERMEDIA", "THICK") + Pjl("COVERPRINT", "DUPLEX") +
                  Pjl("BACKCOVER", "ON") + Pjl("BACKCOVERTRAY", "TRAY2") + Pjl("BACKCOVERMEDIA", "COATED") +
                  Pjl("BACKCOVERPRINT", "OFF") + Pjl("REVERSECOVER", "ON") + Pjl("REVERSECOVERTRAY", "TRAY2") +
                  Pjl("REVERSECOVERMEDIA", "THICK") + Pjl("REVERSECOVERPRINT", "ON") + Pjl("COVEROUTSIDE", "ON"))
        << covers;

    // The chapter tray's stored value is its option code: 2 is "IDS_SOURCE_TRAY1".
    ShellRun add = Tool("vplxapp api --printer 'VPLX Sample' init 16 enable"
                        " set-status 67 version=2,switch=1,operation=1,start=3,kind=0,tray=2,print=1"
                        " set-status 67 version=2,switch=1,operation=1,start=8,kind=3,tray=2,end=10"
                        " set-status 67 version=2,switch=1,operation=1,start=12,kind=1");
    ASSERT_EQ(add.status, 0) << add.out;
    std::string chapters = Header("--set vdmFuncSelectChapter=1");
    EXPECT_EQ(Block(chapters, "@PJL SET CHAPTER", "@PJL SET TTFONT"),
              Pjl("CHAPTER", "ON") + Pjl("CHAPTERPRINTTRAY1", "TRAY1") + Pjl("CHAPTERPRINTDUPLEX1", "OFF") +
                  Pjl("CHAPTERPAGENUMBER1", "3") + Pjl("CHAPTERPAGE1", "COPY") +
                  Pjl("CHAPTERPAGETRAY1", "CHAPTERPRINTTRAY1") + Pjl("CHAPTERPAGESTART2", "8") +
                  Pjl("CHAPTERPAGEEND2", "10") + Pjl("CHAPTERPAGETRAY2", "CHAPTERPRINTTRAY1") +
                  Pjl("CHAPTERPAGENUMBER3", "12") + Pjl("CHAPTERPAGE3", "BREAK"))
        << chapters;
    // "ON" when vdmFuncSelectDuplex is on and the tray's print mode is 1 (a 2-sided job).
    std::string duplex = Header("--set vdmFuncSelectChapter=1 --set dmDuplex=2");
    EXPECT_NE(duplex.find(Pjl("CHAPTERPRINTDUPLEX1", "ON")), std::string::npos) << duplex;
    EXPECT_EQ(Header("--set vdmFuncSelectChapter=0").find("CHAPTER"), std::string::npos);
}
