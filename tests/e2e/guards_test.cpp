// The guards of the shipped model hold on every road a setting takes to the printer: the
// administrator's locks, the model's rules and the printer's missing units. Each road is tried
// with what a user or an application would ask: colour and 1-sided printing on a printer locked
// to black and white and to 2-sided printing bound on the right; 2-sided printing on
// transparencies and stapling on A6 paper, which the model's rules forbid; 2-sided printing and
// stapling on a printer whose duplex unit or finisher is missing. The road either refuses the
// request with its own answer, or the job printed from what it left carries the guarded lines and
// never the forbidden ones. The lines are the model's own (model_text.h).
//
// The roads here: the application interface's status set (VPLXDrvSetStatus, in this process as an
// application loads vplxexc.dll), the document sheet (vplxprops sheet --script), a preset saved
// and applied (vplxstore preset), a setting file exported and imported (vplxstore import), and a
// settings bundle deployed on a new printer through the install-state INI "VPLX.ini". The job
// settings and the PJL interface are checked by roads_test.cpp.
#include "api_entry.h"
#include "api_record_layouts.h"
#include "api_status_ids.h"
#include "e2e_fixture.h"
#include <winspool.h>
#include <algorithm>
#include <fstream>

namespace {

// What guards a case: nothing, the administrator's locks, a unit the administrator leaves out of
// the printer's data, or the printer's own answer to the bidi query without its duplex unit and
// finisher (kept last in a table: the answer stays with the printer).
enum Guard { kUnguarded, kLocked, kNoDuplexUnit, kNoFinisher, kAnsweredWithoutUnits };

// The stored values an application gives the status set, from the settings' value lists: the
// media type transparencies 2; the binding of 2-sided printing on the left 3, on the right 2;
// stapling at the top left 50; collated copies 1 (the sort switch with its first sort type).
const UINT32 kMediaTransparency = 2, kBindLeft = 3, kBindRight = 2, kStapleTopLeft = 50, kCollated = 1;

// The sheet's controls: the Basic page (tab 1) with the colour (2050), paper size (2017) and
// paper type (2064) choices; the Layout page (tab 2) with "2-sided printing" (2136) and its
// binding (2087); the Finishing page (tab 3) with "Collate" (2155) and "Staple" (2160).
const char kColourChoice[] = "2050", kDuplexBox[] = "2136", kBindingChoice[] = "2087", kStapleBox[] = "2160";

// Every unit installed in the demo's printer and in each printer a case adds; the model's lines of
// the guarded settings.
class E2eGuardsTest : public E2eRootTest {
protected:
    void SetUp() override
    {
        E2eRootTest::SetUp();
        if (HasFatalFailure()) return;
        mono_ = Line("VPD_IDC_PRESET_CHOICE_COLOR", "IDS_MONO");
        colour_ = Line("VPD_IDC_PRESET_CHOICE_COLOR", "IDS_COLOR");
        duplexOn_ = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "True");
        duplexOff_ = Line("VPD_IDC_EDIT_CHOICE_DUPLEX", "False");
        boundRight_ = Line("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_R_P");
        boundLeft_ = Line("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_L_P");
        transparency_ = Line("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
        a6_ = Line("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6");
        stapleOff_ = Line("VPD_IDC_FINISH_CHOICE_STAPLE", "False");
        stapled_ = Line("VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDB_E_STP_1L_P");
    }
    // Puts a guard on a printer or takes it away. The locks are the bytes the device sheet stores:
    // "vdmLock000InfoBit" with the duplex bit 0x20, "vdmLock001InfoBit" with the colour bit 0x01,
    // "LockColorData" 1 (black and white), "LockDuplexTypeData" 2 (the binding on the right).
    void SetGuard(const std::u16string& printer, Guard g, bool on)
    {
        if (g == kLocked) {
            SetData(printer, u"vdmLock000InfoBit", on ? 0x20 : 0, 1);
            SetData(printer, u"vdmLock001InfoBit", on ? 0x01 : 0, 1);
            SetData(printer, u"LockColorData", 1, 4);
            SetData(printer, u"LockDuplexTypeData", kBindRight, 4);
        }
        if (g == kAnsweredWithoutUnits && on) {
            // The maker's bidi module beside the driver answers with the hard disk as its only
            // installed option (code 3); the option table has codes for the duplex unit (1) and
            // none for the finisher, and the query clears every option item before it decodes
            // the answer, so both become 0 in the printer's data.
            const std::string drivers = root_ + "/C/Windows/System32/spool/drivers/x64/3";
            ShellRunCommand("cp '" + std::string(VPLX_BIN_DIR) + "/vx4man64.dll' '" + drivers + "/vx4man64.dll'");
            std::ofstream(drivers + "/vx4man64.txt") << "model = NOVRA TQ K736\noptions = 3\n";
            ShellRun r = Tool("vplxstore bidi --printer '" + std::string(printer.begin(), printer.end()) + "'");
            ASSERT_EQ(r.status, 0) << r.out;
            for (const char16_t* unit : {u"Duplex", u"Fin500"})
                EXPECT_EQ(Data(printer, unit), 0u) << U8((LPCWSTR)unit) << "\n" << r.out;
        }
        if (g == kNoDuplexUnit) SetData(printer, u"Duplex", on ? 0 : 1, 4);
        if (g == kNoFinisher) SetData(printer, u"Fin500", on ? 0 : 1, 4);
    }
    // Every wanted line once, no line of `never`.
    void ExpectLines(const JobHeader& h, const std::vector<std::string>& want, const std::vector<std::string>& never,
                     const std::string& road)
    {
        for (const std::string& line : want)
            EXPECT_EQ(std::count(h.job.begin(), h.job.end(), line), 1) << road << ": " << line << "\n" << E2eJoined(h.job);
        for (const std::string& line : never)
            EXPECT_EQ(std::count(h.job.begin(), h.job.end(), line), 0) << road << ": carries " << line << "\n"
                                                                       << E2eJoined(h.job);
    }
    std::string mono_, colour_, duplexOn_, duplexOff_, boundRight_, boundLeft_, transparency_, a6_, stapleOff_, stapled_;
};

}  // namespace

// The application interface's status set. A set "is refused when the rules disable the item" and
// "a refused or failed change leaves the settings exactly as they were": a status whose main item
// the rules disable or grey fails with the last error 7 (API_ERR_NOT_VERIFIED) before its handler
// runs, except 2-sided printing while the duplex lock is set ("the handler applies the
// administrator's lock itself"); a value that is taken runs the rules' follow-ups of its item
// (the media type's and the paper's: "duplex cannot print this paper or media: duplex is turned
// off", and stapling off when the finisher cannot take the paper). The handle's devmode
// (VPLXDrvGetDevmode) is then printed on the printer.
TEST_F(E2eGuardsTest, ApplicationStatusSetHoldsLocksRulesAndMissingUnits)
{
    E2eStatusApi api;
    ASSERT_TRUE(E2eStatusApiLoad(&api, &why_)) << why_;
    // The application learns the model's interface version and settles on it, as the interface
    // expects; the last error exists from version 9.
    INT32 version = api.checkVersion("VPLX Sample");
    ASSERT_GE(version, 9);
    const INT32 initRecord[2] = {0, version};
    ASSERT_EQ(api.init(1, initRecord), 1);
    // What a set must answer: taken (0), refused with the rules' last error, or either where
    // the handler decides (the duplex lock).
    enum Answer { kTaken, kRefused, kEither };
    struct Set {
        UINT32 status, value, onOff;
        Answer answer;
    };
    // What VPLXDrvGetStatus reads back once the driver has validated the handle's settings
    // (VPLXDrvGetDevmode): the record's value (kAny: not compared) and switch. Under the duplex
    // lock only the switch is compared: the validation "keeps the sub-choices of greyed duplex"
    // (the binding the handle held before it, which the locks grey, is written back after the
    // merge that read the locked one), so the handle may show another binding than the locked one
    // its jobs print.
    const UINT32 kAny = 0xFFFFFFFF;
    struct Read {
        UINT32 status, value, onOff;
    };
    struct {
        const char* name;
        Guard guard;
        std::vector<Set> sets;
        std::vector<std::string> want, never;
        std::vector<Read> reads;
    } cases[] = {
        {"colour asked while colour is locked black and white",
         kLocked,
         {{API_STATUS_COLOR, DMCOLOR_COLOR, 0, kRefused}},
         {mono_},
         {colour_},
         {{API_STATUS_COLOR, DMCOLOR_MONOCHROME, kAny}}},
        // The duplex types of the lock ("the type must be in the list answered by capability
        // 104", which under the lock has no leading 0, the entry of 1-sided printing).
        {"1-sided asked as the duplex types' 0 while 2-sided printing is locked",
         kLocked,
         {{API_STATUS_DUPLEX, 0, 0, kRefused}},
         {duplexOn_, boundRight_},
         {duplexOff_},
         {{API_STATUS_DUPLEX, kAny, 1}}},
        // Another type of the list is taken with the switch off, and the rule pass that ends the
        // set (a merge that reads the lock data again) puts the locked duplex back.
        {"1-sided asked while 2-sided printing is locked",
         kLocked,
         {{API_STATUS_DUPLEX, kBindRight, 0, kEither}},
         {duplexOn_, boundRight_},
         {duplexOff_},
         {{API_STATUS_DUPLEX, kAny, 1}}},
        {"the binding on the left asked while the binding on the right is locked",
         kLocked,
         {{API_STATUS_DUPLEX, kBindLeft, 1, kEither}},
         {duplexOn_, boundRight_},
         {boundLeft_},
         {{API_STATUS_DUPLEX, kAny, 1}}},
        {"2-sided printing asked on transparencies",
         kUnguarded,
         {{API_STATUS_MEDIA_TYPE, kMediaTransparency, 0, kTaken}, {API_STATUS_DUPLEX, kBindLeft, 1, kRefused}},
         {transparency_, duplexOff_},
         {duplexOn_},
         {{API_STATUS_DUPLEX, kAny, 0}}},
        {"transparencies asked for 2-sided printing",
         kUnguarded,
         {{API_STATUS_DUPLEX, kBindLeft, 1, kTaken}, {API_STATUS_MEDIA_TYPE, kMediaTransparency, 0, kTaken}},
         {transparency_, duplexOff_},
         {duplexOn_},
         {{API_STATUS_MEDIA_TYPE, kMediaTransparency, kAny}, {API_STATUS_DUPLEX, kAny, 0}}},
        {"stapling asked on A6",
         kUnguarded,
         {{API_STATUS_PAPER, DMPAPER_A6, 0, kTaken},
          {API_STATUS_SORT, kCollated, 1, kTaken},
          {API_STATUS_STAPLE, kStapleTopLeft, 1, kRefused}},
         {a6_, stapleOff_},
         {stapled_},
         {{API_STATUS_STAPLE, kAny, 0}}},
        {"A6 asked for a stapled job",
         kUnguarded,
         {{API_STATUS_SORT, kCollated, 1, kTaken},
          {API_STATUS_STAPLE, kStapleTopLeft, 1, kTaken},
          {API_STATUS_PAPER, DMPAPER_A6, 0, kTaken}},
         {a6_, stapleOff_},
         {stapled_},
         {{API_STATUS_PAPER, DMPAPER_A6, kAny}, {API_STATUS_STAPLE, kAny, 0}}},
        {"2-sided printing asked without the duplex unit",
         kNoDuplexUnit,
         {{API_STATUS_DUPLEX, kBindLeft, 1, kRefused}},
         {duplexOff_},
         {duplexOn_},
         {{API_STATUS_DUPLEX, kAny, 0}}},
        {"stapling asked without the finisher",
         kNoFinisher,
         {{API_STATUS_SORT, kCollated, 1, kTaken}, {API_STATUS_STAPLE, kStapleTopLeft, 1, kRefused}},
         {stapleOff_},
         {stapled_},
         {{API_STATUS_STAPLE, kAny, 0}}},
        {"2-sided printing and stapling asked after the printer answered without its duplex unit and finisher",
         kAnsweredWithoutUnits,
         {{API_STATUS_DUPLEX, kBindLeft, 1, kRefused},
          {API_STATUS_SORT, kCollated, 1, kTaken},
          {API_STATUS_STAPLE, kStapleTopLeft, 1, kRefused}},
         {duplexOff_, stapleOff_},
         {duplexOn_, stapled_},
         {{API_STATUS_DUPLEX, kAny, 0}, {API_STATUS_STAPLE, kAny, 0}}},
    };
    const std::u16string printer = u"VPLX Sample";
    std::string why;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGuard(printer, c.guard, true);
        UINT32 h = api.enable("VPLX Sample");
        ASSERT_NE(h, 0u);
        for (const Set& st : c.sets) {
            ApiStatusValueRecord rec = {};
            if (api.getStatus(h, st.status, &rec, 1) < 0) rec = ApiStatusValueRecord{};
            rec.version = 1;
            rec.value = st.value;
            rec.switchValue = st.onOff;
            INT32 rc = api.setStatus(h, st.status, &rec, NULL, 0);
            INT32 error = api.lastError(h);
            std::string what = "status " + std::to_string(st.status) + " value " + std::to_string(st.value);
            if (st.answer == kTaken) { EXPECT_EQ(rc, 0) << what << " refused, last error " << error; }
            if (st.answer == kRefused) { EXPECT_EQ(rc, -1) << what << " taken"; }
            if (rc < 0) { EXPECT_EQ(error, (INT32)API_ERR_NOT_VERIFIED) << what; }
        }
        std::vector<BYTE> devmode(65536);
        INT32 got = api.getDevmode(h, 4, devmode.data());
        // What the application reads once the driver has validated the handle's settings.
        for (const Read& rd : c.reads) {
            ApiStatusValueRecord rec = {};
            rec.version = 1;
            EXPECT_GE(api.getStatus(h, rd.status, &rec, 1), 0) << "status " << rd.status << " unreadable";
            if (rd.value != kAny) { EXPECT_EQ(rec.value, rd.value) << "status " << rd.status << " reads back"; }
            if (rd.onOff != kAny) { EXPECT_EQ(rec.switchValue, rd.onOff) << "status " << rd.status << " switch reads back"; }
        }
        api.disable(h);
        ASSERT_GT(got, 0) << "no devmode";
        JobHeader job;
        ASSERT_TRUE(Job(printer, &devmode, &job, &why)) << why;
        ExpectLines(job, c.want, c.never, "the status set");
        SetGuard(printer, c.guard, false);
    }
    // The process's interface version back to the one it starts with.
    const INT32 startRecord[2] = {0, 3};
    api.init(1, startRecord);
}

// The document sheet, as a user works it: a control the rules, the locks or a missing unit grey
// cannot be changed ("control N is greyed: the user cannot change it", the sheet's own answer),
// and a change that makes an earlier choice impossible runs the rule's follow-up (a paper or media
// type the duplex unit or the finisher cannot take turns 2-sided printing or stapling off). The
// sheet's accepted devmode (with the refused step left out, as the user is left with it) is
// printed.
TEST_F(E2eGuardsTest, DocumentSheetHoldsLocksRulesAndMissingUnits)
{
    const std::string transparencies = "tab 1\nanswer ok\nselect 2064 Transparency\n", a6 = "tab 1\nselect 2017 A6\n";
    const std::string duplex = std::string("tab 2\nclick ") + kDuplexBox + "\n";
    const std::string collate = "tab 3\nclick 2155\n", staple = std::string("tab 3\nclick ") + kStapleBox + "\n";
    struct {
        const char* name;
        Guard guard;
        std::string before, attempt;
        const char* refused;  // the control the sheet greys, or none when the attempt is taken
        std::vector<std::string> want, never;
    } cases[] = {
        {"colour chosen while colour is locked black and white",
         kLocked,
         "",
         std::string("tab 1\nselect ") + kColourChoice + " Colour\n",
         kColourChoice,
         {mono_},
         {colour_}},
        {"1-sided chosen while 2-sided printing is locked",
         kLocked,
         "",
         duplex,
         kDuplexBox,
         {duplexOn_, boundRight_},
         {duplexOff_}},
        {"another binding chosen while the binding on the right is locked",
         kLocked,
         "",
         std::string("tab 2\nselect ") + kBindingChoice + " 0\n",
         kBindingChoice,
         {duplexOn_, boundRight_},
         {boundLeft_}},
        {"2-sided printing chosen on transparencies",
         kUnguarded,
         transparencies,
         duplex,
         kDuplexBox,
         {transparency_, duplexOff_},
         {duplexOn_}},
        {"transparencies chosen for 2-sided printing",
         kUnguarded,
         duplex,
         transparencies,
         nullptr,
         {transparency_, duplexOff_},
         {duplexOn_}},
        {"stapling chosen on A6", kUnguarded, a6 + collate, staple, kStapleBox, {a6_, stapleOff_}, {stapled_}},
        {"A6 chosen for a stapled job", kUnguarded, collate + staple, a6, nullptr, {a6_, stapleOff_}, {stapled_}},
        {"2-sided printing chosen without the duplex unit",
         kNoDuplexUnit,
         "",
         duplex,
         kDuplexBox,
         {duplexOff_},
         {duplexOn_}},
        {"stapling chosen without the finisher", kNoFinisher, collate, staple, kStapleBox, {stapleOff_}, {stapled_}},
        {"2-sided printing chosen after the printer answered without its duplex unit",
         kAnsweredWithoutUnits,
         "",
         duplex,
         kDuplexBox,
         {duplexOff_},
         {duplexOn_}},
        {"stapling chosen after the printer answered without its finisher",
         kAnsweredWithoutUnits,
         collate,
         staple,
         kStapleBox,
         {stapleOff_},
         {stapled_}},
    };
    const std::u16string printer = u"VPLX Sample";
    std::string why;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGuard(printer, c.guard, true);
        std::vector<BYTE> devmode;
        ShellRun r = Sheet("VPLX Sample", c.before + c.attempt + "ok\n", false, &devmode);
        if (c.refused) {
            EXPECT_NE(r.status, 0) << r.out;
            EXPECT_NE(r.out.find(std::string("control ") + c.refused + " is greyed: the user cannot change it"),
                      std::string::npos)
                << r.out;
            r = Sheet("VPLX Sample", c.before + "ok\n", false, &devmode);
        }
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_GT(devmode.size(), sizeof(DEVMODEW)) << r.out;
        JobHeader job;
        ASSERT_TRUE(Job(printer, &devmode, &job, &why)) << why;
        ExpectLines(job, c.want, c.never, "the document sheet");
        SetGuard(printer, c.guard, false);
    }
}

// A preset saved and applied (vplxstore preset save, then apply): a preset holds "only the preset
// items", 2-sided printing and stapling among them but not the paper size, so it meets what the
// printer has when it is applied: locks set after it was saved, the printer's preferences on A6
// paper, a unit taken away. The preset is made on the sheet of a printer of its own and applied
// there; the printer's job (its default devmode) must hold the locks, the rule that "the duplex
// unit turns neither ... A6, postcards and custom sizes" and that "the finisher takes neither
// the bypass-only media nor the papers the cassettes cannot feed", and the missing units. An
// apply may also refuse ("nothing was applied"); then the job is the printer's as it was. (A
// preset load reads the preset items and runs no rule: the applied 2-sided printing stays in the
// printer's settings until a job's merge resolves it, which is what the job shows.)
TEST_F(E2eGuardsTest, PresetAppliedHoldsLocksRulesAndMissingUnits)
{
    const std::string duplex = std::string("tab 2\nclick ") + kDuplexBox + "\n";
    const std::string stapled = std::string("tab 3\nclick 2155\nclick ") + kStapleBox + "\n";
    struct {
        const char* name;
        Guard guard;
        std::string preset;  // the sheet's steps the preset is saved from
        std::string then;    // the preferences chosen after the save, before the apply
        std::vector<std::string> want, never;
    } cases[] = {
        {"colour and 1-sided applied on a printer locked since",
         kLocked,
         "",
         "",
         {mono_, duplexOn_, boundRight_},
         {colour_, duplexOff_}},
        {"2-sided bound on the left applied on a printer locked bound on the right since",
         kLocked,
         duplex,
         "",
         {mono_, duplexOn_, boundRight_},
         {boundLeft_}},
        {"2-sided printing applied on A6 preferences",
         kUnguarded,
         duplex,
         "tab 1\nselect 2017 A6\n",
         {a6_, duplexOff_},
         {duplexOn_}},
        {"stapling applied on A6 preferences",
         kUnguarded,
         stapled,
         "tab 1\nselect 2017 A6\n",
         {a6_, stapleOff_},
         {stapled_}},
        {"2-sided printing applied without the duplex unit", kNoDuplexUnit, duplex, "", {duplexOff_}, {duplexOn_}},
        {"stapling applied without the finisher", kNoFinisher, stapled, "", {stapleOff_}, {stapled_}},
    };
    std::string why;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string printer = "VPLX Preset " + std::to_string(++n);
        AddPrinter(printer);
        if (HasFatalFailure()) return;
        ShellRun r = Sheet(printer, c.preset + "ok\n", true, nullptr);
        ASSERT_EQ(r.status, 0) << r.out;
        r = Tool("vplxstore preset save --printer '" + printer + "' --name E2E");
        ASSERT_EQ(r.status, 0) << r.out;
        if (!c.then.empty()) {
            // The paper the rule forbids the preset's choice on (its follow-up clears the choice from
            // the preferences).
            r = Sheet(printer, c.then + "ok\n", true, nullptr);
            ASSERT_EQ(r.status, 0) << r.out;
        }
        SetGuard(E2eWide(printer), c.guard, true);
        r = Tool("vplxstore preset apply --printer '" + printer + "' --name E2E");
        if (r.status != 0) { EXPECT_NE(r.out.find("nothing was applied"), std::string::npos) << r.out; }
        JobHeader job;
        ASSERT_TRUE(Job(E2eWide(printer), nullptr, &job, &why)) << why;
        ExpectLines(job, c.want, c.never, "the preset applied");
    }
}

// A setting file exported from one printer and imported into another (vplxstore export, import).
// The import of a file "that holds settings that differ from the administrator's locked settings"
// is refused whole: "a locked setting that differs: status 3, result 0, ..., nothing read", so the
// printer's default devmode stays as it was; a file that agrees with the locked colour and 2-sided
// printing is taken, and its binding is overruled by the locked one when the job merges the
// locks. A file changed by hand after its save ("a value changed ... is taken as it is") can hold
// what the rules forbid: transparencies or A6 paper in a file saved with 2-sided printing or
// stapling. A file made where the duplex unit and the finisher are installed is taken by a
// printer without them. The jobs must carry what the guards leave. The load of a plain file ends
// with a merge that runs the rules' actions and checks every item, so the 2-sided printing the
// rules or the missing unit refuse is off in the settings the import keeps; the default devmode
// it stores must then say 1-sided printing in its public field too (dmDuplex, which the sheet's
// commit derives from the items before it keeps a devmode), not the file's 2-sided.
TEST_F(E2eGuardsTest, ImportedSettingFileHoldsLocksRulesAndMissingUnits)
{
    const std::string duplex = std::string("tab 2\nclick ") + kDuplexBox + "\n";
    const std::string stapled = std::string("tab 3\nclick 2155\nclick ") + kStapleBox + "\n";
    struct {
        const char* name;
        Guard guard;
        std::string made;                          // the sheet's steps on the exporting printer
        std::pair<std::string, std::string> edit;  // a key of the file given another value by hand
        bool taken;
        std::vector<std::string> want, never;
    } cases[] = {
        {"colour and 1-sided imported into a printer locked to black and white and 2-sided",
         kLocked,
         "",
         {},
         false,
         {mono_, duplexOn_, boundRight_},
         {colour_, duplexOff_}},
        {"black and white, 2-sided bound on the left imported into a printer locked bound on the right",
         kLocked,
         std::string("tab 1\nselect ") + kColourChoice + " Black and White\n" + duplex,
         {},
         true,
         {mono_, duplexOn_, boundRight_},
         {boundLeft_}},
        {"a 2-sided file changed by hand to transparencies",
         kUnguarded,
         duplex,
         {"vdmMediaType", std::to_string(kMediaTransparency)},
         true,
         {transparency_, duplexOff_},
         {duplexOn_}},
        {"a stapled file changed by hand to A6 paper",
         kUnguarded,
         stapled,
         {"dmPaperSize", std::to_string(DMPAPER_A6)},
         true,
         {a6_, stapleOff_},
         {stapled_}},
        {"2-sided printing imported into a printer without the duplex unit",
         kNoDuplexUnit,
         duplex,
         {},
         true,
         {duplexOff_},
         {duplexOn_}},
        {"stapling imported into a printer without the finisher", kNoFinisher, stapled, {}, true, {stapleOff_}, {stapled_}},
    };
    std::string why;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = "VPLX Export " + std::to_string(++n), to = "VPLX Import " + std::to_string(n);
        AddPrinter(from);
        AddPrinter(to);
        if (HasFatalFailure()) return;
        ShellRun r = Sheet(from, c.made + "ok\n", true, nullptr);
        ASSERT_EQ(r.status, 0) << r.out;
        r = Tool("vplxstore export --printer '" + from + "' settings.vsu");
        ASSERT_EQ(r.status, 0) << r.out;
        if (!c.edit.first.empty()) {
            std::string file = E2eReadText(Dir() + "/settings.vsu");
            size_t at = file.find("\r\n" + c.edit.first + "=");
            ASSERT_NE(at, std::string::npos) << c.edit.first;
            at += 2 + c.edit.first.size() + 1;
            file.replace(at, file.find("\r\n", at) - at, c.edit.second);
            // An edit by hand takes the seal's two lines away too: a sealed file whose lines
            // changed is refused as damaged, one without a seal is read as any file.
            for (const char* seal : {"\r\nVsuSeal=", "\r\nVsuSealEnd="}) {
                size_t line = file.find(seal);
                ASSERT_NE(line, std::string::npos) << seal;
                file.erase(line, file.find("\r\n", line + 2) - line);
            }
            std::ofstream(Dir() + "/settings.vsu", std::ios::binary) << file;
        }
        SetGuard(E2eWide(to), c.guard, true);
        std::vector<BYTE> before = Defaults(to);
        r = Tool("vplxstore import --printer '" + to + "' settings.vsu");
        if (c.taken) {
            EXPECT_EQ(r.status, 0) << r.out;
        } else {
            EXPECT_NE(r.status, 0) << r.out;
            EXPECT_NE(r.out.find("it holds settings that differ from the administrator's locked settings"),
                      std::string::npos)
                << r.out;
            EXPECT_TRUE(Defaults(to) == before) << "the refused import changed the printer's default devmode";
        }
        JobHeader job;
        ASSERT_TRUE(Job(E2eWide(to), nullptr, &job, &why)) << why;
        ExpectLines(job, c.want, c.never, "the imported file");
        if (c.guard != kLocked && std::count(c.want.begin(), c.want.end(), duplexOff_)) {
            std::vector<BYTE> now = Defaults(to);
            ASSERT_GE(now.size(), sizeof(DEVMODEW));
            EXPECT_EQ(((const DEVMODEW*)now.data())->dmDuplex, DMDUP_SIMPLEX) << "the default devmode says 2-sided printing";
        }
    }
}

// A settings bundle exported from the sheet's settings (vplxstore bundle) and deployed on a new
// printer through the install-state INI ("DefaultVsu" in the printer's section) carries colour
// and 1-sided printing, or 2-sided printing with stapling, into the new printer's default
// devmode. The administrator then locks the new printer, or leaves its duplex unit and finisher
// missing ("Duplex" and "Fin500" 0: the bundle brings the exporting printer's installed options,
// which the administrator corrects): its jobs must hold the locks and never carry 2-sided
// printing or stapling without the units. A bundle made on a printer the administrator locked
// holds the locked settings, so the new printer prints them too. The rules cannot be met on
// this road: the bundle's settings are those the sheet left, the paper and the media type with
// 2-sided printing and stapling, and the install gives them to the new printer as they are.
TEST_F(E2eGuardsTest, DeployedBundleHoldsLocksAndMissingUnits)
{
    struct {
        const char* name;
        Guard source;       // the exporting printer's guard, on after its sheet and before its bundle
        Guard guard;        // the deployed printer's guard, on before its job
        std::string made;   // the sheet's steps on the exporting printer
        const char* clock;  // the bundle's time, which names its folder
        std::vector<std::string> want, never;
    } cases[] = {
        {"colour and 1-sided deployed on a printer locked to black and white and 2-sided",
         kUnguarded,
         kLocked,
         "",
         "20261217210000",
         {mono_, duplexOn_, boundRight_},
         {colour_, duplexOff_}},
        // Locked after its settings were made, the printer prints black and white and 2-sided:
        // its bundle holds these settings, as its exported file does.
        {"the bundle of a printer locked to black and white and 2-sided deployed on an unguarded printer",
         kLocked,
         kUnguarded,
         "",
         "20261217210300",
         {mono_, duplexOn_, boundRight_},
         {colour_, duplexOff_}},
        {"2-sided printing and stapling deployed on a printer without the duplex unit",
         kUnguarded,
         kNoDuplexUnit,
         std::string("tab 2\nclick ") + kDuplexBox + "\ntab 3\nclick 2155\nclick " + kStapleBox + "\n",
         "20261217210100",
         {duplexOff_, stapled_},
         {duplexOn_}},
        {"2-sided printing and stapling deployed on a printer without the finisher",
         kUnguarded,
         kNoFinisher,
         std::string("tab 2\nclick ") + kDuplexBox + "\ntab 3\nclick 2155\nclick " + kStapleBox + "\n",
         "20261217210200",
         {duplexOn_, stapleOff_},
         {stapled_}},
    };
    const std::string ini = root_ + "/C/Windows/System32/VPLX.ini";
    std::string why;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = "VPLX Source " + std::to_string(++n), to = "VPLX Deployed " + std::to_string(n);
        AddPrinter(from);
        if (HasFatalFailure()) return;
        ShellRun r = Sheet(from, c.made + "ok\n", true, nullptr);
        ASSERT_EQ(r.status, 0) << r.out;
        SetGuard(E2eWide(from), c.source, true);
        r = Tool("vplxstore bundle --printer '" + from + "' --clock " + c.clock + " 'C:\\Users\\vplxuser\\Office.vsu'");
        ASSERT_EQ(r.status, 0) << r.out;
        size_t at = r.out.find("bundle C:\\");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string bundle = r.out.substr(at + 7, r.out.find_first_of("\r\n ", at + 7) - (at + 7));
        std::ofstream(ini, std::ios::binary) << "[" << to << "]\r\nDefaultVsu=" << bundle << "\r\n";
        r = Tool("vplxctl printer add '" + to + "' --driver 'ZANDO NOVRA TQ K736 VPLX'");
        ASSERT_EQ(r.status, 0) << r.out;
        SetGuard(E2eWide(to), c.guard, true);
        JobHeader job;
        ASSERT_TRUE(Job(E2eWide(to), nullptr, &job, &why)) << why;
        ExpectLines(job, c.want, c.never, "the deployed bundle");
    }
}
