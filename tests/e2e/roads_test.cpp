// What the user chooses is what the printer gets: every feature the shipped model's job and page
// templates reference, every value, both orientations, on each road a setting takes, with the
// header lines worked out from the model's text alone (e2e_cases.h) and compared with the lines
// of the printed job's decoded stream. "The command strings of the selected options of settings"
// make the header: for each of the feature's PJL variables the job carries exactly the lines the
// option's command, between the feature's two texts, and the template's conditions give.
#include "admin_locks.h"
#include "api_record_layouts.h"
#include "e2e_fixture.h"
#include <algorithm>
#include <fstream>
#include <map>

namespace {

// Every unit installed, so that every option can be chosen, and the printer open.
class E2eRoadsTest : public E2eRootTest {
protected:
    void SetUp() override
    {
        E2eRootTest::SetUp();
        if (HasFatalFailure()) return;
        Open();
    }
    // The --set arguments of a case, in the order the case sets its features.
    std::vector<std::string> Sets(const E2eCase& c)
    {
        std::vector<std::string> sets;
        for (const std::string& f : c.order) sets.push_back(E2eSetArgument(text_, f, c.settings.at(f)));
        return sets;
    }
    // One of the printer's installed options in its data (a unit taken away or put back); the
    // printer is opened again so that its default devmode is read afresh.
    void SetUnit(const char16_t* name, BYTE value)
    {
        RoadClosePrinter(&printer_);
        EXPECT_TRUE(AdminSetPrinterData(u"VPLX Sample", {{name, value, 4}}));
        Open();
    }
    // The sheet's "2-sided printing" chosen in one orientation, saved as a preset and exported,
    // the preferences put back to simplex portrait, then the preset applied and the exported file
    // imported on a second printer: both printers' jobs must carry the duplex lines again.
    void PresetAndImportRoundTrip(bool landscape);
};

}  // namespace

// A job's own settings (vplxprint --set): every case the road can take, printed and decoded.
TEST_F(E2eRoadsTest, JobSettingsReachTheJobHeader)
{
    ASSERT_NO_FATAL_FAILURE(MakeCases());
    int failures = 0;
    for (const E2eCase& c : cases_) {
        if (!c.unreachable[kRoadSet].empty()) continue;
        SCOPED_TRACE(c.Name());
        std::vector<BYTE> devmode;
        std::string why;
        std::vector<std::string> sets = Sets(c);
        if (!RoadJobSettings(&printer_, sets, &devmode, &why)) {
            ADD_FAILURE() << "refused: " << why;
            failures++;
            continue;
        }
        JobHeader h;
        ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &h, &why)) << why;
        std::vector<std::string> job = E2eLinesOf(h.job, c.variables), page = E2eLinesOf(h.page, c.variables);
        if (job != c.job || page != c.page) failures++;
        EXPECT_EQ(job, c.job) << "job header, expected:\n" << E2eJoined(c.job) << "got:\n" << E2eJoined(job);
        EXPECT_EQ(page, c.page) << "page header, expected:\n" << E2eJoined(c.page) << "got:\n" << E2eJoined(page);
    }
    RecordProperty("failing_cases", failures);
}

// The application library's PJL interface: the job's command base (the default job's header),
// one variable changed to the line the case expects; the base then carries that line and no
// other of its variable.
TEST_F(E2eRoadsTest, PjlInterfaceTakesTheModelsLines)
{
    ASSERT_NO_FATAL_FAILURE(MakeCases());
    JobHeader plain;
    std::string why;
    ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)printer_.defaults.data(), &plain, &why)) << why;
    // The base: the default job's lines of the interface's job variables.
    std::vector<std::string> base0 = E2ePjlBase(plain.job, {});
    ASSERT_FALSE(base0.empty()) << E2eJoined(plain.job);
    // The interface needs the orientation and the output paper under its own names, which the
    // model's header does not use (it writes ORIENTATION and no PAPER line): given as it takes them.
    base0 = E2ePjlBase(base0, E2ePjlNeeded());
    PjlRoad road;
    ASSERT_TRUE(PjlRoadOpen(&road, &why)) << why;
    for (const E2eCase& c : cases_) {
        if (!c.unreachable[kRoadPjl].empty()) continue;
        SCOPED_TRACE(c.Name());
        // The lines of the case's settings in the order it sets them (its conditions first), each
        // given to the interface as one change, as an application changes one variable at a time.
        std::vector<std::string> updates;
        for (const std::string& f : c.order)
            for (const ExpandedLine& l : c.expanded)
                if (l.feature == f && E2eIsPjlJobVariable(ModelTextVariable(l.line))) updates.push_back(l.line);
        std::vector<std::string> base = base0;
        bool ok = true;
        for (const std::string& line : updates) {
            std::vector<std::string> next;
            if (!PjlRoadUpdate(&road, base, line, &next, &why)) {
                ADD_FAILURE() << line << ": " << why;
                ok = false;
                break;
            }
            base = next;
        }
        if (!ok) continue;
        EXPECT_EQ(E2eLinesOf(base, c.variables), c.job) << E2eJoined(base);
    }
}

// A rule of the model refuses or resolves a combination the same way on every road, and an option
// of a unit the printer does not have is never sent. The model's words: "The duplex unit turns
// neither envelopes, transparencies, labels and extra thick paper" (duplex is turned off), "1200
// dpi is not possible on this media: 600 dpi is used", and the installed options' conditions
// (NoDuplexUnit, NoFinisher) that disable duplex and stapling. On the job settings a road either
// refuses the combination or prints it resolved; on the PJL interface the base never keeps it.
TEST_F(E2eRoadsTest, RulesAndMissingUnitsHoldOnEveryRoad)
{
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
    const std::string stapleOff = Line("VPD_IDC_FINISH_CHOICE_STAPLE", "False");
    const std::string hi = Line("VPD_PrintQuality", "DMRESO_1200DPI");
    const std::string transparency = Line("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
    struct {
        const char* name;
        const char16_t* unit;  // a unit taken away for the case, or none
        std::vector<std::string> sets;
        std::vector<std::string> pjl;  // the lines an application changes, in turn
        std::string never;             // a line the job must not carry
    } cases[] = {
        {"duplex on transparencies",
         nullptr,
         {"dmDuplex=2", "vdmMediaType=IDS_MEDIATYPE_TRANSPARENCY", "dmDefaultSource=IDS_SOURCE_MULTI"},
         {duplexOn, transparency},
         duplexOn},
        {"transparencies at 1200 dpi",
         nullptr,
         {"vdmMediaType=IDS_MEDIATYPE_TRANSPARENCY", "dmDefaultSource=IDS_SOURCE_MULTI", "dmPrintQuality=DMRESO_1200DPI"},
         {},
         hi},
        {"duplex without the duplex unit", u"Duplex", {"dmDuplex=2"}, {duplexOn}, duplexOn},
        {"duplex through its own switch without the unit", u"Duplex", {"vdmFuncSelectDuplex=1"}, {}, duplexOn},
        {"stapling without the finisher",
         u"Fin500",
         {"vdmFuncSelectSort=1", "vdmFuncSelectStaple=1"},
         {},
         Line("VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDB_E_STP_1L_P")},
    };
    std::string why;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unit) SetUnit(c.unit, 0);
        std::vector<BYTE> devmode;
        if (RoadJobSettings(&printer_, c.sets, &devmode, &why)) {
            JobHeader h;
            ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &h, &why)) << why;
            EXPECT_EQ(std::count(h.job.begin(), h.job.end(), c.never), 0)
                << "job settings: the job carries " << c.never << "\n"
                << E2eJoined(h.job);
        }
        if (!c.pjl.empty()) {
            JobHeader plain;
            ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)printer_.defaults.data(), &plain, &why)) << why;
            std::vector<std::string> base = E2ePjlBase(plain.job, E2ePjlNeeded());
            PjlRoad road;
            ASSERT_TRUE(PjlRoadOpen(&road, &why)) << why;
            for (const std::string& line : c.pjl) {
                std::vector<std::string> next;
                ASSERT_TRUE(PjlRoadUpdate(&road, base, line, &next, &why)) << line << ": " << why;
                base = next;
            }
            EXPECT_EQ(std::count(base.begin(), base.end(), c.never), 0)
                << "PJL interface: the base keeps " << c.never << "\n"
                << E2eJoined(base);
        }
        if (c.unit) SetUnit(c.unit, 1);
    }
    (void)stapleOff;
}

// The document sheet, through its controls as a user works them (vplxprops plays the sheet; its
// accepted devmode is printed): the Basic page's orientation radios, the Layout page's "2-sided
// printing" box and the pages-per-sheet choice, the Finishing page's "Collate" and "Staple" boxes.
// The expected lines are the model's: the switched feature's option and, where the template reaches
// them, the default option of the feature under it ("*DefaultVPD_IDC_EDIT_CHOICE_DUPLEX_TYPE").
TEST_F(E2eRoadsTest, DocumentSheetControlsReachTheJobHeader)
{
    auto play = [&](const std::string& script, std::vector<BYTE>* devmode) {
        return Sheet("VPLX Sample", script, false, devmode);
    };
    std::vector<BYTE> first;
    ShellRun opened = play("ok\n", &first);
    ASSERT_EQ(opened.status, 0) << opened.out;
    const ModelFeature* binding = text_.Feature("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
    const ModelFeature* nupType = text_.Feature("VPD_IDC_EDIT_CHOICE_NUP_TYPE");
    const ModelFeature* stapleType = text_.Feature("VPD_IDC_FINISH_CHOICE_STAPLE_TYPE");
    ASSERT_TRUE(binding && nupType && stapleType);
    // The layouts of four pages: the first 4-in-1 option of the model's list.
    std::string fourUp;
    for (const ModelOption& o : nupType->options)
        if (fourUp.empty() && o.name.find("_LAY_4") != std::string::npos) fourUp = o.name;
    struct {
        const char* name;
        std::string steps;
        std::vector<std::pair<std::string, std::string>> lines;  // feature, option
    } cases[] = {
        {"2-sided printing",
         "tab 2\nclick 2136\n",
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "True"}, {binding->name, binding->defaultValue}}},
        {"4 pages per sheet", "tab 2\nclick 2082\nselect 2083 1\n", {{nupType->name, fourUp}}},
        {"stapled", "tab 3\nclick 2155\nclick 2160\n", {{stapleType->name, stapleType->defaultValue}}},
    };
    std::string why;
    for (const auto& c : cases) {
        for (bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (landscape ? ", landscape" : ", portrait"));
            std::vector<BYTE> devmode;
            ShellRun r = play(std::string(landscape ? "tab 1\nclick 2027\n" : "") + c.steps + "answer ok\nok\n", &devmode);
            ASSERT_EQ(r.status, 0) << r.out;
            ASSERT_GT(devmode.size(), sizeof(DEVMODEW)) << r.out;
            JobHeader h;
            ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &h, &why)) << why;
            for (const auto& fl : c.lines) {
                std::string want = Line(fl.first, fl.second);
                EXPECT_EQ(std::count(h.job.begin(), h.job.end(), want), 1) << want << "\n" << r.out << E2eJoined(h.job);
            }
        }
    }
}

// A preset applied and a setting file imported on another printer of the model carry the settings
// they were made from: the document sheet's "2-sided printing" (with its default binding) in each
// orientation becomes the printer's preferences, is saved as a preset and exported as a setting
// file; the preferences are set back; then the preset applied (vplxstore preset apply) and the
// file imported into a second printer (vplxstore import) give jobs with the model's lines.
TEST_F(E2eRoadsTest, PresetAndImportedSettingsReachTheJobHeader) { PresetAndImportRoundTrip(false); }

// The same in landscape. A preset holds only the preset items ("a preset load reads only the
// preset subset"), among them 2-sided printing and its binding but not the orientation, so the
// applied preset prints in the printer's own portrait orientation, 2-sided with the binding the
// preset chose; the imported file restores "every document setting", the orientation with them.
TEST_F(E2eRoadsTest, PresetAndImportedLandscapeSettingsReachTheJobHeader) { PresetAndImportRoundTrip(true); }

void E2eRoadsTest::PresetAndImportRoundTrip(bool landscape)
{
    auto tool = [&](const std::string& args) { return Tool(args); };
    ShellRun added = tool("vplxctl printer add 'VPLX Other' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(added.status, 0) << added.out;
    ASSERT_EQ(Sheet("VPLX Sample", "ok\n", true, nullptr).status, 0);
    const ModelFeature* binding = text_.Feature("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
    ASSERT_TRUE(binding);
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True"),
                      duplexOff = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "False");
    const std::string bound = Line(binding->name, binding->defaultValue);
    const std::string portrait = Line("VPD_RADIOLIST_1", "IDC_PRESET_RADIO_PORTRAIT");
    const std::string chosen = landscape ? Line("VPD_RADIOLIST_1", "IDC_PRESET_RADIO_LANDSCAPE") : portrait;
    std::string why;
    // The job of a printer's default devmode holds each line once.
    auto expectJob = [&](const char16_t* printer, const std::vector<std::string>& lines) {
        JobHeader h;
        ASSERT_TRUE(Job(printer, nullptr, &h, &why)) << why;
        for (const std::string& line : lines)
            EXPECT_EQ(std::count(h.job.begin(), h.job.end(), line), 1) << line << "\n" << E2eJoined(h.job);
    };
    {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // The sheet's check box turns 2-sided printing on from the model's 1-sided default.
        ShellRun r = Sheet("VPLX Sample", std::string(landscape ? "tab 1\nclick 2027\n" : "") + "tab 2\nclick 2136\nok\n",
                           true, nullptr);
        ASSERT_EQ(r.status, 0) << r.out;
        {
            SCOPED_TRACE("the preferences the preset and the file are made from");
            expectJob(u"VPLX Sample", {chosen, duplexOn, bound});
        }
        if (HasFailure()) return;
        r = tool("vplxstore preset save --printer 'VPLX Sample' --name E2E");
        ASSERT_EQ(r.status, 0) << r.out;
        r = tool("vplxstore export --printer 'VPLX Sample' settings.vsu");
        ASSERT_EQ(r.status, 0) << r.out;
        // The preferences back to simplex portrait, so that only the preset can bring them.
        r = Sheet("VPLX Sample", "tab 1\nclick 2026\ntab 2\nclick 2136\nok\n", true, nullptr);
        ASSERT_EQ(r.status, 0) << r.out;
        {
            SCOPED_TRACE("the preferences set back");
            expectJob(u"VPLX Sample", {portrait, duplexOff});
        }
        if (HasFailure()) return;
        ShellRun list = tool("vplxstore preset list --printer 'VPLX Sample'");
        size_t at = list.out.find("\"E2E\"");
        ASSERT_NE(at, std::string::npos) << list.out;
        size_t lineStart = list.out.rfind('\n', at) + 1;
        std::string index = std::to_string(atoi(list.out.c_str() + lineStart));
        r = tool("vplxstore preset apply --printer 'VPLX Sample' --index " + index);
        ASSERT_EQ(r.status, 0) << r.out;
        r = tool("vplxstore import --printer 'VPLX Other' settings.vsu");
        ASSERT_EQ(r.status, 0) << r.out;
        {
            SCOPED_TRACE("the preset applied: the printer's orientation, the preset's 2-sided printing");
            expectJob(u"VPLX Sample", {portrait, duplexOn, bound});
        }
        {
            SCOPED_TRACE("the setting file imported on another printer");
            expectJob(u"VPLX Other", {chosen, duplexOn, bound});
        }
    }
}

// The application interface's status set (VPLXDrvSetStatus): the orientation (status 6), then
// 2-sided printing with its binding (15), four pages per sheet (14) or stapling with collated
// copies (19, 20), each as the record of its status gives it, then the handle's devmode
// (VPLXDrvGetDevmode, validated) printed. The stored values are those of the settings' choices:
// binding on the left 3, the first four-up layout 33, stapled at the top left 50.
TEST_F(E2eRoadsTest, ApplicationStatusSetReachesTheJobHeader)
{
    E2eStatusApi api;
    ASSERT_TRUE(E2eStatusApiLoad(&api, &why_)) << why_;
    struct Set {
        UINT32 status, value, onOff;
    };
    struct {
        const char* name;
        std::vector<Set> sets;
        std::vector<std::pair<std::string, std::string>> lines;  // feature, option
    } cases[] = {
        {"2-sided printing bound on the left",
         {{15, 3, 1}},
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "True"}, {"VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_L_P"}}},
        {"four pages per sheet", {{14, 33, 1}}, {{"VPD_IDC_EDIT_CHOICE_NUP_TYPE", "IDB_E_LAY_4A_P"}}},
        {"stapled at the top left", {{19, 1, 1}, {20, 50, 1}}, {{"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDB_E_STP_1L_P"}}},
    };
    std::string why;
    for (const auto& c : cases) {
        for (UINT32 orientation : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + (orientation == 2 ? ", landscape" : ", portrait"));
            UINT32 h = api.enable("VPLX Sample");
            ASSERT_NE(h, 0u);
            std::vector<Set> sets = {{6, orientation, 0}};
            sets.insert(sets.end(), c.sets.begin(), c.sets.end());
            bool ok = true;
            for (const Set& st : sets) {
                ApiStatusValueRecord rec = {};
                rec.version = 1;
                if (api.getStatus(h, st.status, &rec, 1) < 0) rec = ApiStatusValueRecord{1, 0, 0, 0, 0, {0, 0}, 0};
                rec.version = 1;
                rec.value = st.value;
                if (st.status != 6) rec.switchValue = st.onOff;
                if (api.setStatus(h, st.status, &rec, NULL, 0) < 0) {
                    ADD_FAILURE() << "status " << st.status << " refused, last error " << api.lastError(h);
                    ok = false;
                }
            }
            std::vector<BYTE> devmode(65536);
            if (ok && api.getDevmode(h, 4, devmode.data()) <= 0) {
                ADD_FAILURE() << "no devmode, last error " << api.lastError(h);
                ok = false;
            }
            api.disable(h);
            if (!ok) continue;
            JobHeader job;
            ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &job, &why)) << why;
            for (const auto& fl : c.lines) {
                std::string want = Line(fl.first, fl.second);
                EXPECT_EQ(std::count(job.job.begin(), job.job.end(), want), 1) << want << "\n" << E2eJoined(job.job);
            }
        }
    }
}

// The administrator's locks hold on every road: with monochrome, 2-sided printing bound on the
// right and 1200 dpi locked in the printer's lock data (the lock bytes as the device sheet stores
// them, "vdmLock000InfoBit" with the duplex bit 0x20 and the resolution bit 0x80 and
// "vdmLock001InfoBit" with the colour bit 0x01; "LockColorData" 1, monochrome; "LockDuplexTypeData"
// 2, the binding on the right; "LockResolutionBoth", two bytes, the resolution id 4, whose row of
// the resolution table is 1,200 dpi across and down), the printer's own job, a job given colour,
// 1-sided printing, another binding or 600 dpi as its own settings (refused or printed locked) and
// the PJL interface's changes to each of them all carry the locked lines. The duplex lock "fixes
// vdmFuncSelectDuplex (58), vdmDuplexType (94)": the binding is locked with 2-sided printing; the
// resolution lock fixes the device resolution pair (38, 39), which the job's resolution follows.
TEST_F(E2eRoadsTest, LocksHoldOnEveryRoad)
{
    RoadClosePrinter(&printer_);
    ASSERT_TRUE(AdminLockMonoRightBound1200(u"VPLX Sample"));
    std::string why;
    ASSERT_TRUE(RoadOpenPrinter(&printer_, &why)) << why;
    const std::vector<std::string> locked = {Line("VPD_IDC_PRESET_CHOICE_COLOR", "IDS_MONO"),
                                             Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True"),
                                             Line("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_R_P"),
                                             Line("VPD_PrintQuality", "DMRESO_1200DPI")};
    auto expectLocked = [&](const std::vector<std::string>& lines, const char* road) {
        for (const std::string& want : locked)
            EXPECT_EQ(std::count(lines.begin(), lines.end(), want), 1) << road << ": " << want << "\n" << E2eJoined(lines);
    };
    JobHeader plain;
    ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)printer_.defaults.data(), &plain, &why)) << why;
    expectLocked(plain.job, "the printer's own job");
    for (const std::vector<std::string>& sets :
         {std::vector<std::string>{"dmColor=2"}, std::vector<std::string>{"dmDuplex=1"},
          std::vector<std::string>{"vdmFuncSelectDuplex=0"}, std::vector<std::string>{"vdmDuplexType=IDB_E_DUP_L_P"},
          std::vector<std::string>{"dmPrintQuality=600"}, std::vector<std::string>{"dmPrintQuality=DMRESO_600DPI"},
          std::vector<std::string>{"vdmDstResolutionW=600"}}) {
        SCOPED_TRACE(sets.front());
        std::vector<BYTE> devmode;
        if (!RoadJobSettings(&printer_, sets, &devmode, &why)) continue;  // refused: the lock holds
        JobHeader h;
        ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &h, &why)) << why;
        expectLocked(h.job, "job settings");
    }
    // The PJL interface's base: the printer's job's lines of its job variables, and those it needs
    // under its own names: the orientation, the output paper, and the resolution, which the model's
    // header gives as RESOLUTION and the interface takes as the job's (SRCRESOLUTIONW) and the
    // device's (DSTRESOLUTIONW) resolution across, here the locked "1200".
    const std::vector<std::string> pjlLocked = {locked[0], locked[1], locked[2], "@PJL SET SRCRESOLUTIONW = 1200 ",
                                                "@PJL SET DSTRESOLUTIONW = 1200 "};
    std::vector<std::string> needed = E2ePjlNeeded();
    needed.insert(needed.end(), {pjlLocked[3], pjlLocked[4]});
    std::vector<std::string> base = E2ePjlBase(plain.job, needed);
    PjlRoad road;
    ASSERT_TRUE(PjlRoadOpen(&road, &why)) << why;
    for (const std::string& line :
         {Line("VPD_IDC_PRESET_CHOICE_COLOR", "IDS_COLOR"), Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "False"),
          Line("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_L_P"), std::string("@PJL SET SRCRESOLUTIONW = 600 "),
          std::string("@PJL SET DSTRESOLUTIONW = 600 ")}) {
        SCOPED_TRACE(line);
        std::vector<std::string> next;
        ASSERT_TRUE(PjlRoadUpdate(&road, base, line, &next, &why)) << why;
        for (const std::string& want : pjlLocked)
            EXPECT_EQ(std::count(next.begin(), next.end(), want), 1) << "PJL interface: " << want << "\n" << E2eJoined(next);
    }
}
