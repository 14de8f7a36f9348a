// vplxprint's job options on the shipped model, as lp -o and lpoptions -l are used: the list of
// settings with their choices, a job printed with settings of its own (which the printer's
// defaults do not keep), and the settings it refuses, each with its reason on one line.
#include "demo_tool_fixture.h"
#include "tool_root.h"
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class JobOptionsToolTest : public DemoToolTest {
protected:
    // The bytes of the job file the print names on its "(HOST PATH)" line.
    static std::string JobBytes(const std::string& out)
    {
        std::string job = ToolJobFile(out);
        return job.empty() ? std::string() : ToolSlurp(job);
    }
    static bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
};

}  // namespace

// The list is lpoptions -l's: one line per setting a user can set, "KEY/Label: CODE/words ...",
// the label and the words from the English language library (strings.txt), the code what
// --set takes, the current value marked *. Expected lines, each from its source:
// - the paper sizes under "Paper size: " (13378), the model's default "IDS_PAPERSIZE_A4";
// - the orientations' texts, portrait the default; the copies' range of the model ("3 1 1 999":
//   default 1, 1 to 999), a plain count without a unit;
// - the resolution in dpi under "Resolution: " (240);
// - the duplex field under "2-sided: " (255): simplex is "Off" (371); a flip on the sheet's long
//   edge binds on the left edge in portrait (226 "Bind on the left edge"), one on the short edge
//   on the top edge (225); the collate field under "Collate: " (257), "Off" and "On" (370);
// - a switch of the model ("Boolean") as 1/On 0/Off;
// - the binding margin across, a signed length in 1/1200 inch ("items 96-99 ... get bit 31": a
//   length in 1/1200 inch shown in display units), the model's range "4 0 0 2362", under the
//   summary's heading "  Binding margin" (1045) and its label "    Across: " (1047); the N-up
//   kind, whose summary label is blank (1201 "  "), by its heading "N-up: " (254), the model's
//   default "IDS_NUP_2IN1" (strings "2 in 1", "4 in 1");
// - the 2-sided binding pictures by the texts that name the same types (226, 227, 225), the
//   staples' by theirs (385 "1 staple, top left");
// - the favourites by the names the shipped favourites give them (VX95D174.vsc "setname=");
// - a setting no summary names by the words its page shows beside its control: the output tray
//   by the label before its choice ("Output tray:"), the colour adjustment by the label above its
//   radio buttons ("Adjust the colours of:") and its choices by their strings (2633 "All objects
//   together", 2634 "Each object separately");
// - the copy protection's mask patterns by the pattern names (13142 "Pattern 1" ...).
// The model's capability and support flags and the computed resolution are no settings of a user.
TEST_F(JobOptionsToolTest, ListShowsEachSettingInTheLanguageLibrarysWords)
{
    ShellRun r = Tool("vplxprint --list");
    ASSERT_EQ(r.status, 0) << r.out;
    const char* shown[] = {
        "\ndmPaperSize/Paper size: IDS_PAPERSIZE_A3/A3 *IDS_PAPERSIZE_A4/A4 IDS_PAPERSIZE_A5/A5 ",
        " IDS_PAPERSIZE_B4/\"B4 (JIS)\" ",
        "\ndmOrientation/Orientation: *IDC_PRESET_RADIO_PORTRAIT/Portrait IDC_PRESET_RADIO_LANDSCAPE/Landscape\n",
        "\ndmCopies/Copies: 1 to 999 *1\n",
        "\ndmPrintQuality/Resolution: *DMRESO_600DPI/\"600 dpi\" DMRESO_1200DPI/\"1200 dpi\"\n",
        "\ndmDuplex/2-sided: *1/Off 2/\"Bind on the left edge\" 3/\"Bind on the top edge\"\n",
        "\ndmCollate/Collate: *0/Off 1/On\n",
        "\nvdmFuncSelectDuplex/2-sided: 1/On *0/Off\n",
        "\nvdmShiftMarginX/Binding margin - Across: 0 to 2362 (1/1200 inch) *0\n",
        "\nvdmNUPPOSTKind/N-up: *IDS_NUP_2IN1/\"2 in 1\" IDS_NUP_4IN1/\"4 in 1\" ",
        ": *IDB_E_DUP_L_P/\"Bind on the left edge\" IDB_E_DUP_R_P/\"Bind on the right edge\" IDB_E_DUP_T_P/\"Bind on the top edge\"\n",
        ": *IDB_E_STP_1L_P/\"1 staple, top left\" ",
        ": *IDS_PRESET_KEY1/\"Default settings\" IDS_PRESET_KEY2/\"Draft two-up\" IDS_PRESET_KEY3/\"Duplex booklet\"\n",
        "\nvdmOutputTrayID/Output tray: ",
        "\nvdmAdjustMode/Adjust the colours of: *IDC_USER_QUALITY_RADIO_ALL/\"All objects together\" IDC_USER_QUALITY_RADIO_OBJECT/\"Each object separately\"\n",
        "IDB_E_MS_SEK/\"Pattern 1\" IDB_E_MS_AMI/\"Pattern 2\" ",
    };
    std::string lines = "\n" + r.out;  // every line, the first among them, after a line break
    for (const char* line : shown) EXPECT_TRUE(Has(lines, line)) << line << "\n" << r.out;
    for (const char* hidden : {"\nvdmSupportFunc2SelectJobComplete/", "\nvdmMachineTypeColor/", "\nvdmDstResolutionW/"})
        EXPECT_FALSE(Has(lines, hidden)) << hidden;
    // Every line is KEY/Label: followed by its choices; no picture or resource name stands where
    // the library has words for it.
    EXPECT_FALSE(Has(r.out, " IDB_E_DUP_L_P ")) << r.out;
    EXPECT_FALSE(Has(r.out, "PresetList0")) << r.out;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end - start);
        size_t slash = line.find('/'), colon = line.find(": ");
        EXPECT_TRUE(slash != std::string::npos && colon != std::string::npos && slash < colon) << line;
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
}

// --set takes what the list shows: a choice by its code or by its words (any case), a switch by
// "on" or "off", the duplex field by the binding it names, a favourite by its name, which gives
// the job the favourite's settings as choosing it in the printing preferences does; each reaches
// the job header by the
// model's commands ("@PJL SET BINDING = " with "LEFT" for IDB_E_DUP_L_P; the sort switch's
// "True: @PJL SET COLLATE = SORT"; the paper's "LETTER").
TEST_F(JobOptionsToolTest, SetTakesTheWordsTheListShows)
{
    struct {
        const char* set;
        const char* lines[2];
    } cases[] = {
        {"--set 'dmDuplex=Bind on the left edge'", {"@PJL SET DUPLEX = ON \r\n", "@PJL SET BINDING = LEFT \r\n"}},
        {"--set dmDuplex=2", {"@PJL SET DUPLEX = ON \r\n", "@PJL SET BINDING = LEFT \r\n"}},
        {"--set dmCollate=on --set dmCopies=2", {"@PJL SET COLLATE = SORT \r\n", "@PJL SET COPIES = 2 \r\n"}},
        {"--set dmPaperSize=letter --set vdmFuncSelectDuplex=On",
         {"@PJL SET APLPAGESIZE = LETTER \r\n", "@PJL SET DUPLEX = ON \r\n"}},
        // A favourite by its name gives the job its settings ("setname=Draft two-up" with
        // "vdmFuncSelectNup=1": N-up on, the default order IDB_E_LAY_2A_P "2IN1P1"); a setting
        // given after it rules ("Duplex booklet" holds "vdmFuncSelectDuplex=1", dmDuplex=1 is
        // simplex).
        {"--set 'vdmPresetNo=Draft two-up'", {"@PJL SET NUP = 2IN1P1 \r\n", "@PJL SET DUPLEX = OFF \r\n"}},
        {"--set 'vdmPresetNo=duplex booklet' --set dmDuplex=1", {"@PJL SET DUPLEX = OFF \r\n", "@PJL SET NUP = OFF \r\n"}},
        {"--set vdmPresetNo=IDS_PRESET_KEY3", {"@PJL SET DUPLEX = ON \r\n", "@PJL SET NUP = OFF \r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        std::string job = PrintJob(c.set);
        for (const char* line : c.lines) EXPECT_TRUE(Has(job, line)) << line << job.substr(0, 900);
    }
}

// A job's own settings reach its job header ("@PJL SET COPIES", the orientation line); a value
// is a number or a choice (by its text or option name, any case); the printer's default devmode
// keeps its own values, so the next job prints with them.
TEST_F(JobOptionsToolTest, SetGivesOneJobItsSettings)
{
    ShellRun r = Tool("vplxprint --set dmCopies=3 --set DMORIENTATION=landscape --set dmPaperSize=IDS_PAPERSIZE_A3");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string job = JobBytes(r.out);
    EXPECT_TRUE(Has(job, "@PJL SET COPIES = 3 \r\n")) << job.substr(0, 600);
    EXPECT_TRUE(Has(job, "@PJL SET ORIENTATION = LANDSCAPE \r\n"));
    EXPECT_TRUE(Has(job, "@PJL SET APLPAGESIZE = A3 \r\n"));
    ShellRun next = Tool("vplxprint");
    ASSERT_EQ(next.status, 0) << next.out;
    std::string plain = JobBytes(next.out);
    EXPECT_FALSE(Has(plain, "@PJL SET COPIES = 3 ")) << "the defaults kept the job's copies";
    EXPECT_TRUE(Has(plain, "@PJL SET ORIENTATION = PORTRAIT \r\n"));
}

// A custom size the user saved is a paper a job can be given, by its paper code or its name: the
// job prints on the model's custom paper ("*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT:
// \"CUSTOM\"") with the saved size. 4 x 10 inches (4800 x 12000 at 1200 dpi) are 2400 x 6000
// dots at 600 dpi, less the model's "4.2 mm margins" of 99 dots on each side: a page of 2202 x
// 5802 dots. A slot the user did not change holds the model's size (A4, 9921 x 14031 at 1200 dpi:
// 4960 x 7015 at 600 dpi, a page of 4762 x 6817); a slot the user forgot is refused.
TEST_F(JobOptionsToolTest, ASavedCustomSizeIsAPaperOfTheJob)
{
    ASSERT_EQ(Tool("vplxstore size save --printer 'VPLX Sample' --index 3 --name Strip --width 4800 --length 12000").status,
              0);
    for (const char* value : {"Strip", "STRIP", "387"}) {
        SCOPED_TRACE(value);
        ShellRun r = Tool(std::string("vplxprint --set dmPaperSize=") + value);
        ASSERT_EQ(r.status, 0) << r.out;
        std::string job = JobBytes(r.out);
        EXPECT_TRUE(Has(job, "@PJL SET APLPAGESIZE = CUSTOM \r\n")) << job.substr(0, 600);
        ShellRun decoded = Tool("vplxstream '" + ToolJobFile(r.out) + "'");
        EXPECT_TRUE(Has(decoded.out, "page-start 2202x5802 dots 600x600 dpi")) << decoded.out;
    }
    ShellRun model = Tool("vplxprint --set dmPaperSize=385");
    ASSERT_EQ(model.status, 0) << model.out;
    EXPECT_TRUE(Has(Tool("vplxstream '" + ToolJobFile(model.out) + "'").out, "page-start 4762x6817 dots 600x600 dpi"));
    ASSERT_EQ(Tool("vplxstore size delete --printer 'VPLX Sample' --index 1").status, 0);
    ShellRun unsaved = Tool("vplxprint --set dmPaperSize=385");
    EXPECT_EQ(unsaved.status, 1);
    EXPECT_EQ(unsaved.out, "vplxprint: \"dmPaperSize\" does not take 385 (not a value the model allows now)\n");
}

// Settings that are refused: the command line's form (exit 2) or what the model allows (exit 1),
// one line each with the reason; no job is printed.
TEST_F(JobOptionsToolTest, RefusedSettings)
{
    struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"--set dmCopies", 2, "vplxprint: --set takes KEY=VALUE, not \"dmCopies\"\n"},
        {"--set =3", 2, "vplxprint: --set takes KEY=VALUE, not \"=3\"\n"},
        {"--list --pages 2", 2, "vplxprint: --list prints nothing: it takes only --root and --printer\n"},
        {"--set nosuch=1", 1, "vplxprint: the devmode has no setting \"nosuch\" (vplxprint --list names them)\n"},
        {"--set dmCopies=1000", 1, "vplxprint: \"dmCopies\" does not take 1000 (not a value the model allows now)\n"},
        {"--set dmCopies=two", 1, "vplxprint: \"dmCopies\" has no choice \"two\" on this model\n"},
        {"--set dmPaperSize=Folio", 1, "vplxprint: \"dmPaperSize\" has no choice \"Folio\" on this model\n"},
        // The user's list holds three favourites (the shipped bundle's): the ninth key names none.
        {"--set vdmPresetNo=IDS_PRESET_KEY9", 1,
         "vplxprint: \"vdmPresetNo\" names no favourite of the user's list (vplxprint --list names them)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ShellRun r = Tool(std::string("vplxprint ") + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.message);
    }
    EXPECT_FALSE(fs::exists(root_ + "/C/Windows/System32/spool/PRINTERS/00001.PRN")) << "a refused job printed";
}

// A setting the printer keeps in its section of the user settings file is no setting of one job:
// at the document's start "the print method (item 209) is compared with the value of its storage
// key ("PrnMethod") in the printer's section of the per-user settings file; when they differ, the
// devmode is merged again", and a merge reads that section again ("a load of section 1 reads only
// "PrnMethod", "vdmAction", "APIUseFlag", "FrontFunc" and "SharedPrnData" from the settings
// file"; the sixteen action bits travel as the one key "vdmAction"). The tool refuses such a key
// as a wrong command line, one line naming the stored key, before a job is made, whatever else the
// line sets; --list leaves them out. The road the refusal names reaches the job: the print type
// chosen in the printing preferences, stored value 8 ("8→13290 IDS_PRINTTYPE_HOLD", whose command
// in the model is "HOLD"), gives the job's type line.
TEST_F(JobOptionsToolTest, SettingsKeptInTheUserSettingsFileAreRefused)
{
    // The kept print types need the printer's hard disk ("IDS_PRINTTYPE_HOLD NoHardDisk").
    ASSERT_EQ(Tool("vplxctl data set 'VPLX Sample' HDD binary 01000000").status, 0);
    struct {
        const char* set;
        const char* item;
        const char* stored;
    } cases[] = {
        {"vdmPrnMethod=IDS_PRINTTYPE_HOLD", "vdmPrnMethod", "PrnMethod"},
        {"VDMPRNMETHOD=0", "vdmPrnMethod", "PrnMethod"},
        {"vdmActionStored=1", "vdmActionStored", "vdmAction"},
        {"vdmAPIUseFlag=1", "vdmAPIUseFlag", "APIUseFlag"},
        {"vdmSharedPrnData=1", "vdmSharedPrnData", "SharedPrnData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ShellRun r = Tool(std::string("vplxprint --set dmCopies=2 --set ") + c.set);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out,
                  std::string("vplxprint: --set cannot give a job \"") + c.item +
                      "\": the printer keeps it in the user settings file (\"" + c.stored +
                      "\"), which the job reads again when its document starts; choose it in the printing preferences\n");
    }
    EXPECT_FALSE(fs::exists(root_ + "/C/Windows/System32/spool/PRINTERS/00001.PRN")) << "a refused job printed";
    ShellRun list = Tool("vplxprint --list");
    ASSERT_EQ(list.status, 0) << list.out;
    EXPECT_TRUE(Has(list.out, "\ndmCopies/")) << list.out;
    for (const char* kept : {"\nvdmPrnMethod/", "\nvdmActionStored/", "\nvdmSharedPrnData/"})
        EXPECT_FALSE(Has(list.out, kept)) << kept;

    std::ofstream(scratch_ + "/hold.txt") << "set vdmPrnMethod 8\nanswer ok\nok\n";
    ShellRun prefs = Tool("vplxprops sheet --printer 'VPLX Sample' --doc --preferences --script hold.txt");
    ASSERT_EQ(prefs.status, 0) << prefs.out;
    std::string job = PrintJob("");
    EXPECT_TRUE(Has(job, "@PJL SET JOBTYPE = HOLD \r\n")) << job.substr(0, 900);
}

// The model offers the job notices, so every job carries the notification line: "NOTIFICATION
// line, when PdevIsItemUsable (context, 530, 0) or (context, 531, 0) is 1: value = ((item 562 +
// 2 x item 563) AND (item 530 + 2 x item 531)); the line is the text "@PJL COMMENT NOTIFICATION =
// " followed by a double quote, the value formatted with "0x%02x", a double quote, a blank, CR
// and LF (always 37 bytes), written as a job header text record (0xF3, length 37)", right after
// the job name ("job header (0xF3), JOBNAME (0xF3), NOTIFICATION (0xF3)"). The model supports
// both notices ("*DefaultVPD_JobCompleteSupport: True", "*DefaultVPD_JobErrSupport: True"), so the
// value is the notices the job chose: "bit 0 of the value is job completion, bit 1 job error";
// with both off (the model's defaults) the line says "0x00". Which notices the printer sends is
// the machine's print-notification module's answer ("562 ... := capability bit 0, 563 ... :=
// capability bit 1"; without the module both are 0): the driver of this model carries the module,
// installed here in the system directory with both notices before the printer is added (its
// initialisation reads the capabilities into the default devmode the printer keeps).
TEST_F(JobOptionsToolTest, NotificationLineFollowsTheJobNameWithTheNoticesChosen)
{
    const std::string sys = root_ + "/C/Windows/System32";
    fs::copy_file(std::string(VPLX_BIN_DIR) + "/ZIRADev.dll", sys + "/ZIRADev.dll", fs::copy_options::overwrite_existing);
    std::ofstream(sys + "/ZIRADev.ini", std::ios::binary) << "[Notification]\r\nCapability=3\r\n";
    ShellRun added = Tool("vplxctl printer add 'VPLX Notices' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(added.status, 0) << added.out;
    struct {
        const char* args;
        const char* value;
    } cases[] = {
        {"", "0x00"},
        {" --set vdmFunc2SelectJobComplete=1", "0x01"},
        {" --set vdmFunc2SelectJobErr=1", "0x02"},
        {" --set vdmFunc2SelectJobComplete=1 --set vdmFunc2SelectJobErr=1", "0x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ShellRun r = Tool(std::string("vplxprint --printer 'VPLX Notices' --name report") + c.args);
        ASSERT_EQ(r.status, 0) << r.out;
        std::string job = JobBytes(r.out);
        const std::string line = std::string("@PJL COMMENT NOTIFICATION = \"") + c.value + "\" \r\n";
        ASSERT_EQ(line.size(), 37u);
        const std::string record = std::string("\xF3\0\0\0", 4) + std::string("\x25\0\0\0", 4) + line;
        EXPECT_TRUE(Has(job, "@PJL SET JOBNAME = \"report\"\r\n" + record)) << job.substr(0, 900);
        size_t first = job.find("NOTIFICATION");
        EXPECT_NE(first, std::string::npos);
        EXPECT_EQ(job.find("NOTIFICATION", first + 1), std::string::npos) << "one line per job";
    }
}
