// The three header texts of the default model: the exact job header of the default settings,
// the lines that changed settings change, the page header and trailer, and the records the
// print stream writes from them.
#include "tpl_fixture.h"
#include <functional>
#include "gr_device.h"
#include "stream_records.h"

namespace {

const char kDefaultJobHeader[] = "\x1B%-12345X@PJL \r\n"
                                 "@PJL JOB \r\n"
                                 "@PJL SET JOBTYPE = PRINT \r\n"
                                 "@PJL SET COPIES = 1 \r\n"
                                 "@PJL SET COLORSELECT = COLOR \r\n"
                                 "@PJL SET RESOLUTION = 600 \r\n"
                                 "@PJL SET ORIENTATION = PORTRAIT \r\n"
                                 "@PJL SET APLPAGESIZE = A4 \r\n"
                                 "@PJL SET TRAY = ALL \r\n"
                                 "@PJL SET MEDIATYPE = PLAINORRECYCLED \r\n"
                                 "@PJL SET DUPLEX = OFF \r\n"
                                 "@PJL SET NUP = OFF \r\n"
                                 "@PJL SET COLLATE = OFF \r\n"
                                 "@PJL SET STAPLE = OFF \r\n"
                                 "@PJL SET PUNCH = OFF \r\n"
                                 "@PJL SET OUTBIN = STANDARD \r\n"
                                 "@PJL SET TTFONT = SUBSTITUTE \r\n"
                                 "@PJL ENTER LANGUAGE = VPLX \r\n";

class HeaderText : public TemplateTest {};

TEST_F(HeaderText, DefaultJobHeaderIsExact)
{
    Open();
    Expansion e = Run(TplJobHeaderText);
    EXPECT_EQ(e.sizeResult, 1);
    EXPECT_EQ(e.text, kDefaultJobHeader);
}

// Each change replaces the line `from` of the default header by `to` (one or more lines).
TEST_F(HeaderText, ChangedSettingsChangeExactlyTheirLines)
{
    struct Case {
        const char* name;
        std::function<void(HeaderText*)> change;
        const char* from;
        const char* to;
    } cases[] = {
        {"copies", [](HeaderText* t) { t->SetOptionValue("VPD_IDC_PRESET_EDIT_COPIES", 25); }, "@PJL SET COPIES = 1 \r\n",
         "@PJL SET COPIES = 25 \r\n"},
        {"monochrome", [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_COLOR", "IDS_MONO"); },
         "@PJL SET COLORSELECT = COLOR \r\n", "@PJL SET COLORSELECT = MONO \r\n"},
        {"1200 dpi", [](HeaderText* t) { t->SetOption("VPD_PrintQuality", "DMRESO_1200DPI"); },
         "@PJL SET RESOLUTION = 600 \r\n", "@PJL SET RESOLUTION = 1200 \r\n"},
        {"landscape", [](HeaderText* t) { t->SetOption("VPD_RADIOLIST_1", "IDC_PRESET_RADIO_LANDSCAPE"); },
         "@PJL SET ORIENTATION = PORTRAIT \r\n", "@PJL SET ORIENTATION = LANDSCAPE \r\n"},
        {"paper A3", [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A3"); },
         "@PJL SET APLPAGESIZE = A4 \r\n", "@PJL SET APLPAGESIZE = A3 \r\n"},
        {"output paper adds its line",
         [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_PRINTSIZE", "IDS_PAPERSIZE_B5"); },
         "@PJL SET APLPAGESIZE = A4 \r\n", "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET PAPER = JISB5 \r\n"},
        {"tray 1", [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1"); },
         "@PJL SET TRAY = ALL \r\n", "@PJL SET TRAY = TRAY1 \r\n"},
        {"media", [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_THIN"); },
         "@PJL SET MEDIATYPE = PLAINORRECYCLED \r\n", "@PJL SET MEDIATYPE = THIN \r\n"},
        {"duplex takes the ElseIf branch", [](HeaderText* t) { t->SetOptionValue("VPD_IDC_EDIT_CHOICE_DUPLEX", 1); },
         "@PJL SET DUPLEX = OFF \r\n", "@PJL SET DUPLEX = ON \r\n@PJL SET BINDING = LEFT \r\n@PJL SET BOOKLET = OFF \r\n"},
        {"sorting adds the sort type", [](HeaderText* t) { t->SetOptionValue("VPD_IDC_FINISH_CHOICE_SORT", 1); },
         "@PJL SET COLLATE = OFF \r\n", "@PJL SET COLLATE = SORT \r\n@PJL SET SORTTYPE = STANDARD \r\n"},
        {"stapling takes the position", [](HeaderText* t) { t->SetOptionValue("VPD_IDC_FINISH_CHOICE_STAPLE", 1); },
         "@PJL SET STAPLE = OFF \r\n", "@PJL SET STAPLE = LEFTTOP \r\n"},
        {"upper tray", [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_OUTPUT", "IDS_OUTPUT_TRAY"); },
         "@PJL SET OUTBIN = STANDARD \r\n", "@PJL SET OUTBIN = UPPER \r\n"},
        {"kept job with its user id",
         [](HeaderText* t) {
             t->SetOption("VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_PROOF");
             ItemSetString(t->ctx_, ItemFindById(t->ctx_, t->ItemOf("VPD_IDC_PRINTTYPE_EDIT_USERID")), u"KIM01");
         },
         "@PJL SET JOBTYPE = PRINT \r\n", "@PJL SET JOBTYPE = PROOF \r\n@PJL SET USERID = \"KIM01\" \r\n"},
        {"kept job without a user id",
         [](HeaderText* t) { t->SetOption("VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_HOLD"); },
         "@PJL SET JOBTYPE = PRINT \r\n", "@PJL SET JOBTYPE = HOLD \r\n"},
        {"bitmap fonts", [](HeaderText* t) { t->SetOption("VPD_RADIOLIST_8", "IDC_USER_TTF_RADIO_BITMAP"); },
         "@PJL SET TTFONT = SUBSTITUTE \r\n", "@PJL SET TTFONT = BITMAP \r\n"},
        // The watermark table's rows for an image watermark (key 1 and the common key 0x10):
        // "wdmWmImage", "wdmWmPage" (on: the start and end page follow), the fixed line
        // "WMKORDER" / "PAPER", "wdmWmPosi", "wdmWmOpaque", "wdmWmFontScale".
        {"image watermark on a page range",
         [](HeaderText* t) {
             t->SetOptionValue("VPD_IDC_EDIT_CHOICE_STAMP", 1);
             t->SetOption("VPD_StampKind", "VDMWATER_IMG");
             ItemSetString(t->ctx_, ItemFindById(t->ctx_, t->ItemOf("VPD_IDC_STAMP_IMAGE_EDIT_FILE")), u"C:\\logo.bmp");
             t->SetOptionValue("VPD_IDC_STAMP_CHAR_CHOICE_PAGE", 1);
             t->SetOptionValue("VPD_WmStartPage", 2);
             t->SetOptionValue("VPD_WmEndPage", 5);
             t->SetOption("VPD_IDC_STAMP_CHAR_CHOICE_POSITION", "IDS_STAMP_POS_BR");
         },
         "@PJL SET OUTBIN = STANDARD \r\n",
         "@PJL SET OUTBIN = STANDARD \r\n@PJL SET WMKIMAGE = \"C:\\logo.bmp\" \r\n@PJL SET WMKPAGE = RANGE \r\n"
         "@PJL SET WMKSTARTPAGE = 2 \r\n@PJL SET WMKENDPAGE = 5 \r\n@PJL SET WMKORDER = PAPER \r\n"
         "@PJL SET WMKPOSITION = BOTTOMRIGHT \r\n@PJL SET WMKOPAQUE = OFF \r\n@PJL SET WMKIMAGESCALE = 100 \r\n"},
        // An overlay is no watermark of the list ("its kind setting ... is 1 ... or it is 2"):
        // no line; nor for a text watermark while the function is off.
        {"overlay",
         [](HeaderText* t) {
             t->SetOptionValue("VPD_IDC_EDIT_CHOICE_STAMP", 1);
             t->SetOption("VPD_StampKind", "VDMWATER_OVL");
         },
         "@PJL SET OUTBIN = STANDARD \r\n", "@PJL SET OUTBIN = STANDARD \r\n"},
        {"text watermark switched off",
         [](HeaderText* t) {
             t->SetOptionValue("VPD_IDC_EDIT_CHOICE_STAMP", 0);
             t->SetOption("VPD_StampKind", "VDMWATER_TXT");
         },
         "@PJL SET OUTBIN = STANDARD \r\n", "@PJL SET OUTBIN = STANDARD \r\n"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        c.change(this);
        std::string expected = kDefaultJobHeader;
        size_t at = expected.find(c.from);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, strlen(c.from), c.to);
        EXPECT_EQ(Job(), expected);
    }
}

TEST_F(HeaderText, PageHeaderAndTrailer)
{
    Open();
    EXPECT_EQ(Run(TplPageHeaderText).text,
              "@PJL SET ORIENTATION = PORTRAIT \r\n@PJL SET APLPAGESIZE = A4 \r\n@PJL SET TRAY = ALL \r\n"
              "@PJL SET MEDIATYPE = PLAINORRECYCLED \r\n");
    EXPECT_EQ(Run(TplPageEndText).text, "@PJL COMMENT VPLX PAGE END \r\n");
    SetOption("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_LETTER");
    EXPECT_NE(Run(TplPageHeaderText).text.find("@PJL SET APLPAGESIZE = LETTER \r\n"), std::string::npos);
}

TEST_F(HeaderText, EmptyOrMissingTemplateGivesAnEmptyText)
{
    // A later CommandGroup without items leaves its slot empty.
    Open("*CommandGroup: PageEnd {\n}\n");
    EXPECT_EQ(Slot(DESC_TPL_PAGEEND), nullptr);
    Expansion e = Run(TplPageEndText);
    EXPECT_EQ(e.sizeResult, 0);
    EXPECT_EQ(e.size, 0u);
    // No context or no image: no template, no text.
    DWORD size = 7;
    EXPECT_EQ(TplJobHeaderText(NULL, 0, NULL, &size), 0);
    EXPECT_EQ(size, 0u);
}

// The records of the print stream, written through the device's writer from the callbacks.
struct Sink {
    std::string bytes;
};
BOOL WINAPI SinkWrite(HANDLE spool, LPVOID bytes, DWORD length, LPDWORD written)
{
    ((Sink*)spool)->bytes.append((const char*)bytes, length);
    *written = length;
    return TRUE;
}

TEST_F(HeaderText, PrintStreamRecords)
{
    Open();
    PDEV* dev = PdevCreateRecord(printer_);
    ASSERT_NE(dev, nullptr);
    Sink sink;
    CmdWriterBindOutput(&dev->writer, (HMODULE)&sink, (HANDLE)&sink, SinkWrite);
    ASSERT_TRUE(OutWriteJobHeader(&dev->writer, ctx_));
    ASSERT_TRUE(OutWritePageHeader(&dev->writer, ctx_));
    ASSERT_TRUE(OutWriteTrailer(&dev->writer, ctx_));
    PdevFreeRecord(dev);

    auto outer = [](BYTE type, const std::string& payload) {
        std::string h(8, '\0');
        h[0] = (char)type;
        UINT32 n = (UINT32)payload.size();
        memcpy(&h[4], &n, 4);
        return h + payload;
    };
    std::string page = Run(TplPageHeaderText).text, trailer = Run(TplPageEndText).text;
    EXPECT_EQ(sink.bytes, outer(0xF3, kDefaultJobHeader) + outer(0xF4, page) + outer(0xF0, "") + outer(0xF1, trailer));
}

TEST_F(HeaderText, FailingTemplateWritesNoRecord)
{
    // A reference to a setting the description has no feature for fails the whole header.
    Open("*CommandGroup: JobStart {\n Type : StringType 2\n Type : GroupType VPD_IDC_OTHERS_CHOICE_APPLICATIONSORT\n}\n");
    Expansion e = Run(TplJobHeaderText);
    EXPECT_EQ(e.sizeResult, -1);
    PDEV* dev = PdevCreateRecord(printer_);
    ASSERT_NE(dev, nullptr);
    Sink sink;
    CmdWriterBindOutput(&dev->writer, (HMODULE)&sink, (HANDLE)&sink, SinkWrite);
    EXPECT_FALSE(OutWriteJobHeader(&dev->writer, ctx_));
    PdevFreeRecord(dev);
    EXPECT_TRUE(sink.bytes.empty());
}

}  // namespace
