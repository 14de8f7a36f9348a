// Finishing on the shipped model from the user's roads to the printer: a fresh demo root, the
// settings given by vplxprint --set, by the document sheet kept as the printer's preferences
// (vplxprops), and read back by the application interface (vplxapp); the job's header lines as
// vplxstream decodes them. Both orientations: the binding edge, the N-up layout and the staple
// and punch positions take a second value list while the page (or the printed sheet) lies
// landscape; the N-up kind and its layout are one choice; a unit the printer says it has not is
// never asked for.
#include "demo_tool_fixture.h"
#include "tool_root.h"
#include <fstream>
#include <stdlib.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FinishingRoadsToolTest : public DemoToolTest {
protected:
    // An installed unit in the printer's data, as the installed-options page or the printer's
    // answer keeps it ("Fin500", "Duplex": 4 bytes, 1 or 0).
    void Unit(const char* name, bool installed)
    {
        ShellRun r = Tool(std::string("vplxctl data set 'VPLX Sample' ") + name + " binary " +
                          (installed ? "01000000" : "00000000"));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    // The document sheet played by the script's steps and kept as the printer's preferences.
    void Preferences(const std::string& steps)
    {
        std::ofstream(scratch_ + "/sheet.txt") << steps << "ok\n";
        ShellRun r = Tool("vplxprops sheet --printer 'VPLX Sample' --doc --preferences --script sheet.txt");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    // The "@PJL SET" lines of the job header of one page printed with the arguments, as
    // vplxstream decodes the job file (the variable and its value: "BINDING = LEFT").
    std::vector<std::string> Header(const std::string& args = "")
    {
        ShellRun r = Tool("vplxprint" + args);
        EXPECT_EQ(r.status, 0) << r.out;
        std::string job = ToolJobFile(r.out);
        if (job.empty()) return {"no job file"};
        ShellRun d = Tool("vplxstream '" + job + "'");
        EXPECT_EQ(d.status, 0) << d.out;
        // vplxstream shows each line of the header quoted: "@PJL SET DUPLEX = ON \r\n".
        std::vector<std::string> lines;
        std::istringstream in(d.out);
        const std::string set = "\"@PJL SET ", end = " \\r\\n\"";
        for (std::string l; std::getline(in, l) && l.find(" page-header ") == std::string::npos;) {
            size_t at = l.find(set), stop = l.rfind(end);
            if (at != std::string::npos && stop != std::string::npos && stop > at)
                lines.push_back(l.substr(at + set.size(), stop - at - set.size()));
        }
        return lines;
    }
    // The switches of statuses of the application interface, in the order asked (vplxapp's
    // "switch=N" lines of "get-status ID ...").
    std::vector<int> StatusSwitches(const std::string& ids)
    {
        ShellRun r = Tool("vplxapp api --printer 'VPLX Sample' enable get-status " + ids);
        EXPECT_EQ(r.status, 0) << r.out;
        std::vector<int> v;
        for (size_t at = r.out.find("  switch="); at != std::string::npos; at = r.out.find("  switch=", at + 1))
            v.push_back(atoi(r.out.c_str() + at + 9));
        return v;
    }
    // The header's line of a variable ("BINDING = LEFT"), or "" when it has none.
    static std::string Line(const std::vector<std::string>& header, const std::string& variable)
    {
        for (const std::string& l : header)
            if (l.compare(0, variable.size() + 3, variable + " = ") == 0) return l;
        return "";
    }
};

}  // namespace

// "items 92 and 94 use the second list while dmOrientation (7) is 2; items 120 and 121 use the
// second list while RuleIsPrintPaperLandscape answers 1", and the job header's PickOne writes
// "the command of the option whose option value equals the setting's value": the model gives
// the binding edge, the layouts and the positions their commands in both lists, so a landscape
// job has its finishing lines as a portrait one has. Stored values of the value maps: binding 3
// left, 2 right, 1 top; layout 1 the 2 in 1 of the first list, 3 of the second, 37 the second
// order of 4 in 1, 66 the third of 9 in 1; staple 50 one at the left top, 67 two at the left;
// punch 1 top, 2 right. dmDuplex 2 and 3: "item 94 vdmDuplexType := 1 for (d 2, landscape) and
// (d 3, portrait), 3 for (d 2, portrait) and (d 3, landscape)". The printed sheet lies landscape
// for a portrait 2 in 1 ("vdmNUPType 1-18: the result is 1 when o is 1") and upright for a
// landscape one, so the staple of a 2 in 1 takes the other list than the page's.
TEST_F(FinishingRoadsToolTest, LandscapeJobsKeepTheirFinishingLines)
{
    Unit("Fin500", true);
    const std::string sort = " --set vdmFuncSelectSort=1 --set vdmFuncSelectStaple=1 --set vdmFuncSelectPunch=1";
    // Each job carries a binding edge, an N-up layout, a staple and a punch position.
    struct Case {
        const char* name;
        std::string portrait, landscape;          // the settings in each orientation
        std::vector<std::string> upright, lying;  // variable = value, in the header
    } cases[] = {
        {"long edge, 4 in 1 second order, one staple, punch at the top",
         " --set dmDuplex=2 --set vdmFuncSelectNup=1 --set vdmNUPPOSTKind=2 --set vdmNUPType=37" + sort +
             " --set vdmStapleType=50 --set vdmPunchType=1",
         "",
         {"DUPLEX = ON", "BINDING = LEFT", "NUP = 4IN1P2", "STAPLE = LEFTTOP", "PUNCH = TOP"},
         {"DUPLEX = ON", "BINDING = TOP", "NUP = 4IN1P2", "STAPLE = LEFTTOP", "PUNCH = TOP"}},
        {"short edge, 9 in 1 third order, two staples, punch at the right",
         " --set dmDuplex=3 --set vdmFuncSelectNup=1 --set vdmNUPPOSTKind=3 --set vdmNUPType=66" + sort +
             " --set vdmStapleType=67 --set vdmPunchType=2",
         "",
         {"DUPLEX = ON", "BINDING = TOP", "NUP = 9IN1P3", "STAPLE = LEFT2", "PUNCH = RIGHT"},
         {"DUPLEX = ON", "BINDING = LEFT", "NUP = 9IN1P3", "STAPLE = LEFT2", "PUNCH = RIGHT"}},
        {"short edge, 2 in 1 and its staple",
         " --set dmDuplex=3 --set vdmFuncSelectNup=1 --set vdmNUPType=1" + sort + " --set vdmStapleType=50",
         " --set dmDuplex=3 --set vdmFuncSelectNup=1 --set vdmNUPType=3" + sort + " --set vdmStapleType=50",
         {"BINDING = TOP", "NUP = 2IN1P1", "STAPLE = LEFTTOP"},
         {"BINDING = LEFT", "NUP = 2IN1P1", "STAPLE = LEFTTOP"}},
    };
    for (bool lying : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lying ? ", landscape" : ", portrait"));
            const std::string& settings = lying && !c.landscape.empty() ? c.landscape : c.portrait;
            std::vector<std::string> header = Header(std::string(" --set dmOrientation=") + (lying ? "2" : "1") + settings);
            EXPECT_EQ(Line(header, "ORIENTATION"), lying ? "ORIENTATION = LANDSCAPE" : "ORIENTATION = PORTRAIT");
            for (const std::string& want : lying ? c.lying : c.upright)
                EXPECT_EQ(Line(header, want.substr(0, want.find(" = "))), want);
        }
    }
}

// The N-up kind and its layout are one choice ("NUP: the four 4IN1 values: vdmNUPPOSTKind = 2",
// and the kind of a layout: "33, 34, 37, 38: 2", "65, 66, 69, 70: 3", "97, 98, 101, 102: 4"):
// the kind chosen on the Layout page (its "4 in 1" and the others), or given to a job alone,
// prints that many pages on a sheet, with the kind's first layout, in either orientation.
TEST_F(FinishingRoadsToolTest, TheNupKindChosenPrintsItsOwnLayout)
{
    for (const char* orientation : {"1", "2"}) {
        SCOPED_TRACE(std::string("orientation ") + orientation);
        // The Layout page (the sheet's second tab): N-up on, the kind (2083) chosen; kept as the
        // preferences. "2 in 1" after "4 in 1" is the kind's first layout of the orientation's
        // list (type 1 upright, 3 lying), which both print as 2IN1P1.
        for (const char* choice : {"4 in 1", "2 in 1"}) {
            SCOPED_TRACE(choice);
            Preferences(std::string("set dmOrientation ") + orientation + "\nset vdmFuncSelectNup 1\ntab 2\nselect 2083 " +
                        choice + "\n");
            EXPECT_EQ(Line(Header(), "NUP"), choice[0] == '4' ? "NUP = 4IN1P1" : "NUP = 2IN1P1");
        }
        // The kind given to a job alone.
        EXPECT_EQ(Line(Header(" --set vdmNUPPOSTKind=4"), "NUP"), "NUP = 16IN1P1");
    }
}

// "An option the printer no longer has must not be sent": the printer answered without the
// duplex unit ("Duplex" 0 in its data) and without the finisher ("Fin500" 0), after the user
// had chosen duplex, staple and punch in the document sheet. The model turns the switches of a
// missing unit off ("DuplexWithoutUnit: DuplexOn && NoDuplexUnit", "StapleNoFinisher",
// "PunchNoFinisher"), wherever the settings are taken up: the job sends the off lines and no
// binding, and the application interface's statuses 15, 20 and 21 answer off.
TEST_F(FinishingRoadsToolTest, AUnitThePrinterLacksIsNeverSent)
{
    for (const char* orientation : {"1", "2"}) {
        SCOPED_TRACE(std::string("orientation ") + orientation);
        Unit("Duplex", true);
        Unit("Fin500", true);
        Preferences(std::string("set dmOrientation ") + orientation +
                    "\nset vdmFuncSelectDuplex 1\nset vdmDuplexType 2\nset vdmFuncSelectSort 1\n"
                    "set vdmFuncSelectStaple 1\nset vdmStapleType 50\nset vdmFuncSelectPunch 1\nset vdmPunchType 3\n");
        std::vector<std::string> before = Header();
        EXPECT_EQ(Line(before, "DUPLEX"), "DUPLEX = ON");
        EXPECT_EQ(Line(before, "BINDING"), "BINDING = RIGHT");
        EXPECT_EQ(Line(before, "STAPLE"), "STAPLE = LEFTTOP");
        EXPECT_EQ(Line(before, "PUNCH"), "PUNCH = LEFT");
        Unit("Duplex", false);
        Unit("Fin500", false);
        std::vector<std::string> after = Header();
        EXPECT_EQ(Line(after, "DUPLEX"), "DUPLEX = OFF");
        EXPECT_EQ(Line(after, "BINDING"), "");
        EXPECT_EQ(Line(after, "STAPLE"), "STAPLE = OFF");
        EXPECT_EQ(Line(after, "PUNCH"), "PUNCH = OFF");
        EXPECT_EQ(StatusSwitches("15 get-status 20 get-status 21"), (std::vector<int>{0, 0, 0})) << "duplex, staple, punch";
    }
}
