// A lock against the model's rules, on every road: with 2-sided printing locked on by the
// administrator, a choice that the model answers by turning 2-sided printing off ("The duplex
// unit turns neither envelopes, transparencies, labels and extra thick paper nor A6, postcards
// and custom sizes": the media and paper actions turn duplex off) is refused, because "every
// job prints the locked value whatever the document says" and a locked setting is never changed
// by a user's other choice. A choice the rules leave alone is taken, and 2-sided printing stays.
// The roads: a job's own settings (vplxprint --set, in process and as the tool), the
// application interface's status set, the PJL interface's update, the document sheet's choice.
#include "admin_locks.h"
#include "api_record_layouts.h"
#include "api_status_ids.h"
#include "e2e_fixture.h"
#include "settings/context/context.h"
#include "settings/tables/name_tables.h"
#include "settings/tables/table_types.h"
#include <algorithm>
#include <fstream>

namespace {

// The lock of 2-sided printing alone, as the device sheet stores it: the duplex bit 0x20 of
// "vdmLock000InfoBit", the binding "LockDuplexTypeData" 2 (bound on the right).
::testing::AssertionResult LockDuplexOnly(const char16_t* printer)
{
    return AdminSetPrinterData(printer, {{u"vdmLock000InfoBit", 0x20, 1}, {u"LockDuplexTypeData", 2, 4}});
}

// Every unit installed: the duplex unit, the finisher, the paper feed with its trays.
class LockRuleTest : public E2eRootTest {};

// One choice of the table: the setting and option, as each road names it.
struct Choice {
    const char* name;
    const char* feature;  // the model's feature
    const char* option;   // the model's option name
    const char* key;      // the devmode setting --set names
    UINT32 status;        // the application interface's status that takes the setting's stored value
    const char* shown;    // the entry the document sheet's list shows
    bool refused;         // the model answers it by turning 2-sided printing off
};

const Choice kChoices[] = {
    {"transparencies", "VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY", "vdmMediaType",
     API_STATUS_MEDIA_TYPE, "Transparency", true},
    {"labels", "VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_SEAL", "vdmMediaType", API_STATUS_MEDIA_TYPE, "Labels",
     true},
    {"A6 paper", "VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6", "dmPaperSize", API_STATUS_PAPER, "A6", true},
    {"A4 paper", "VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4", "dmPaperSize", API_STATUS_PAPER, "A4", false},
    {"plain paper", "VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL", "vdmMediaType", API_STATUS_MEDIA_TYPE,
     "Plain", false},
};

// The stored value of a choice: the value the driver's value names give the option's name.
INT64 StoredValue(const char* option)
{
    const ValueNameRow* row = CtxFindValueSymbolByName(option);
    return row ? row->storedValue : -1;
}

}  // namespace

// A job's own settings (vplxprint --set), in process: the choice is refused with the lock named,
// and a job of the printer's defaults still prints 2-sided; a free choice prints with 2-sided
// printing and the choice's own line.
TEST_F(LockRuleTest, JobSettingsRefuseAChoiceThatMovesTheLock)
{
    ASSERT_TRUE(LockDuplexOnly(u"VPLX Sample"));
    Open();
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
    const std::string bound = Line("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_R_P");
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> devmode;
        std::string why;
        bool taken = RoadJobSettings(&printer_, {std::string(c.key) + "=" + c.option}, &devmode, &why);
        EXPECT_EQ(taken, !c.refused) << why;
        if (c.refused) {
            EXPECT_NE(why.find("locked"), std::string::npos) << why;
            continue;
        }
        JobHeader h;
        ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &h, &why_)) << why_;
        for (const std::string& want : {duplexOn, bound, Line(c.feature, c.option)})
            EXPECT_EQ(std::count(h.job.begin(), h.job.end(), want), 1) << want << "\n" << E2eJoined(h.job);
    }
}

// The tool itself: one line on the error stream, the refusal's exit status (1, as for any value
// the model does not allow now), nothing printed.
TEST_F(LockRuleTest, VplxprintRefusesWithOneLine)
{
    ASSERT_TRUE(LockDuplexOnly(u"VPLX Sample"));
    ShellRun r = Tool("vplxprint --printer 'VPLX Sample' --set vdmMediaType=IDS_MEDIATYPE_TRANSPARENCY 2>&1");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.rfind("vplxprint: \"vdmMediaType\" does not take IDS_MEDIATYPE_TRANSPARENCY", 0), 0u) << r.out;
}

// The application interface's status set: a refused choice gets the refusal (a negative
// answer) and leaves the handle's devmode 2-sided as locked; a free choice is taken.
TEST_F(LockRuleTest, ApplicationStatusSetRefusesAChoiceThatMovesTheLock)
{
    ASSERT_TRUE(LockDuplexOnly(u"VPLX Sample"));
    Open();
    E2eStatusApi api;
    ASSERT_TRUE(E2eStatusApiLoad(&api, &why_)) << why_;
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        INT64 stored = StoredValue(c.option);
        ASSERT_GE(stored, 0);
        UINT32 h = api.enable("VPLX Sample");
        ASSERT_NE(h, 0u);
        ApiStatusValueRecord rec = {1, (UINT32)stored, 0, 0, 0, {0, 0}, 0};
        INT32 answer = api.setStatus(h, c.status, &rec, NULL, 0);
        std::vector<BYTE> devmode(65536);
        INT32 got = api.getDevmode(h, 4, devmode.data());
        api.disable(h);
        EXPECT_EQ(answer < 0, c.refused) << "answer " << answer;
        ASSERT_GT(got, 0);
        JobHeader job;
        ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &job, &why_)) << why_;
        EXPECT_EQ(std::count(job.job.begin(), job.job.end(), duplexOn), 1) << E2eJoined(job.job);
        EXPECT_EQ(std::count(job.job.begin(), job.job.end(), Line(c.feature, c.option)), c.refused ? 0 : 1)
            << E2eJoined(job.job);
    }
}

// The PJL interface: an update to a refused choice gets the answer a refused value gets (the base
// keeps the line that stays, here the media or paper it had) and 2-sided printing stays on; a
// free choice is taken with 2-sided printing on.
TEST_F(LockRuleTest, PjlInterfaceRefusesAChoiceThatMovesTheLock)
{
    ASSERT_TRUE(LockDuplexOnly(u"VPLX Sample"));
    Open();
    JobHeader plain;
    ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)printer_.defaults.data(), &plain, &why_)) << why_;
    std::vector<std::string> base = E2ePjlBase(plain.job, E2ePjlNeeded());
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
    ASSERT_EQ(std::count(base.begin(), base.end(), duplexOn), 1) << E2eJoined(base);
    PjlRoad road;
    ASSERT_TRUE(PjlRoadOpen(&road, &why_)) << why_;
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        const std::string line = Line(c.feature, c.option);
        // The line of the same variable that the base holds before the update.
        std::string before;
        for (const std::string& l : base)
            if (ModelTextVariable(l) == ModelTextVariable(line)) before = l;
        ASSERT_FALSE(before.empty()) << line << "\n" << E2eJoined(base);
        std::vector<std::string> next;
        ASSERT_TRUE(PjlRoadUpdate(&road, base, line, &next, &why_)) << why_;
        EXPECT_EQ(std::count(next.begin(), next.end(), duplexOn), 1) << E2eJoined(next);
        EXPECT_EQ(std::count(next.begin(), next.end(), c.refused ? before : line), 1) << E2eJoined(next);
        // Refused, the update answers as an update to the line that stays: nothing the rules would
        // have answered the choice with (the bypass tray for a bypass-only media) stays either.
        if (c.refused) {
            std::vector<std::string> kept;
            ASSERT_TRUE(PjlRoadUpdate(&road, base, before, &kept, &why_)) << why_;
            EXPECT_EQ(next, kept) << E2eJoined(next);
        }
    }
}

// The document sheet: the Favourites page's lists do not offer a refused choice (the select
// step finds no entry of that text), and a free choice is taken with 2-sided printing on.
TEST_F(LockRuleTest, DocumentSheetDoesNotOfferAChoiceThatMovesTheLock)
{
    ASSERT_TRUE(LockDuplexOnly(u"VPLX Sample"));
    Open();
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
    // The Favourites page's media type and paper size lists.
    auto listOf = [](const Choice& c) {
        return std::string(c.feature).find("MEDIATYPE") != std::string::npos ? 2009 : 2017;
    };
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes;
        ShellRun r = Sheet("VPLX Sample", "tab 0\nselect " + std::to_string(listOf(c)) + " " + c.shown + "\nanswer ok\nok\n",
                           false, &bytes);
        if (c.refused) {
            EXPECT_NE(r.status, 0) << r.out;
            EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_GT(bytes.size(), sizeof(DEVMODEW)) << r.out;
        JobHeader h;
        ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)bytes.data(), &h, &why_)) << why_;
        EXPECT_EQ(std::count(h.job.begin(), h.job.end(), duplexOn), 1) << r.out << E2eJoined(h.job);
        EXPECT_EQ(std::count(h.job.begin(), h.job.end(), Line(c.feature, c.option)), 1) << r.out << E2eJoined(h.job);
    }
}

// The printer data of the shared helper (colour, 2-sided printing bound on the right and the
// resolution locked) meets the road: transparencies as a job's own setting are refused,
// and the printer's own job keeps the locked lines.
TEST_F(LockRuleTest, AdministratorLocksOfTheSharedHelperHoldAgainstTransparencies)
{
    ASSERT_TRUE(AdminLockMonoRightBound1200(u"VPLX Sample"));
    Open();
    std::vector<BYTE> devmode;
    std::string why;
    EXPECT_FALSE(RoadJobSettings(&printer_, {"vdmMediaType=IDS_MEDIATYPE_TRANSPARENCY"}, &devmode, &why));
    JobHeader h;
    ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)printer_.defaults.data(), &h, &why_)) << why_;
    for (const std::string& want :
         {Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True"), Line("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_R_P"),
          Line("VPD_PrintQuality", "DMRESO_1200DPI")})
        EXPECT_EQ(std::count(h.job.begin(), h.job.end(), want), 1) << want << "\n" << E2eJoined(h.job);
}

// A document that chose transparencies before the administrator locked 2-sided printing (an
// application keeps its devmode): the job's start takes the lock ("every job prints the locked
// value whatever the document says") and the choice the lock refuses falls back, so the job is
// 2-sided and never asks for transparencies; without the lock the same devmode prints 1-sided on
// transparencies, as the model's rule turns duplex off.
TEST_F(LockRuleTest, ADevmodeMadeBeforeTheLockPrintsTheLock)
{
    Open();
    std::vector<BYTE> devmode;
    ASSERT_TRUE(RoadJobSettings(&printer_, {"vdmMediaType=IDS_MEDIATYPE_TRANSPARENCY", "dmDefaultSource=IDS_SOURCE_MULTI"},
                                &devmode, &why_))
        << why_;
    const std::string duplexOn = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
    const std::string duplexOff = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "False");
    const std::string transparency = Line("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
    JobHeader before;
    ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &before, &why_)) << why_;
    EXPECT_EQ(std::count(before.job.begin(), before.job.end(), transparency), 1) << E2eJoined(before.job);
    EXPECT_EQ(std::count(before.job.begin(), before.job.end(), duplexOff), 1) << E2eJoined(before.job);
    RoadClosePrinter(&printer_);
    ASSERT_TRUE(LockDuplexOnly(u"VPLX Sample"));
    Open();
    JobHeader locked;
    ASSERT_TRUE(RoadPrint(&printer_, (const DEVMODEW*)devmode.data(), &locked, &why_)) << why_;
    EXPECT_EQ(std::count(locked.job.begin(), locked.job.end(), duplexOn), 1) << E2eJoined(locked.job);
    EXPECT_EQ(std::count(locked.job.begin(), locked.job.end(), transparency), 0) << E2eJoined(locked.job);
}
