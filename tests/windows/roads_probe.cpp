// roads_probe STAGE OUT: what a user or an application chooses reaches the printer on every road
// a Windows application has, driven in the driver's libraries as such an application drives
// them, on the printer the probes install from the files of STAGE (probe_install.h), with the
// finisher installed as an administrator records it (printer data "Fin500" = 1). For each case of
// the table below, one page is printed through vplxgr.dll as GDI drives it (probe_job.h) and the
// job header's PJL lines are written to OUT (a host path):
//  - the job's own devmode: the printer's devmode from DocumentPropertiesW (DM_OUT_BUFFER), the
//    case's settings written into it as an application writes them (the public fields with
//    their dmFields bits, the driver's own settings at the places its item table gives them),
//    and the result handed back to DocumentPropertiesW (DM_IN_BUFFER | DM_OUT_BUFFER), which
//    merges and checks it; the job is printed with the devmode it hands back;
//  - the application interface of vplxexc.dll: VPLXDrvEnable, the case's VPLXDrvSetStatus
//    records, the handle's validated devmode (VPLXDrvGetDevmode) printed;
//  - the PJL interface of vplxexc.dll: the command base made of the printer's default job
//    (ExcSetCommandBase), the case's lines given one at a time (ExcUpdateCommand), and the base
//    read back (ExcGetCommandBase), which OUT then holds;
//  - for a case that names a box of the document sheet: the sheet through the common
//    property-sheet service on the job's devmode (DM_IN_PROMPT), the box clicked on its page as
//    a user clicks it, OK pressed, and the job printed with the devmode the sheet hands back
//    (under Wine the probe needs a display: scripts/test-windows.sh gives it Xvfb's).
// Every case names the lines the model's text gives it; a road whose job (or command base)
// carries other lines of those variables fails with the case and road named. Built by both
// builds from this source; scripts/test-windows.sh compares the two OUT files byte for byte.
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <compstui.h>
#include <prsht.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "api_record_layouts.h"
#include "api_status_ids.h"
#include "page_script.h"
#include "crlf_lines.h"
#include "probe_devmode.h"
#include "probe_install.h"
#include "probe_job.h"
#include "stream_decode.h"
#include "stream_records.h"
#include "vplxexc.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <vplxui.h>
#endif

namespace {

// A status set of the application interface: the status, its record's value and switch.
struct StatusSet {
    UINT32 status, value, switchValue;
};

// One case: what each road is given, and the lines the model's text gives for it.
struct RoadCase {
    const char* name;
    // The job's devmode: the public fields an application sets (0: left as they are) and the
    // driver's own settings, "KEY=VALUE" with the item table's key and the stored value.
    short orientation, duplex, copies, color;
    std::vector<const char*> items;
    // The application interface's status sets, in order.
    std::vector<StatusSet> statuses;
    // The PJL interface's lines, one change each; or why the interface cannot take the case.
    std::vector<const char*> pjl;
    const char* noPjl;
    // The lines the job header carries on the devmode roads, and the command base on the PJL one
    // (each without its CR LF; no other line of the same variable may be there).
    std::vector<const char*> job, base;
    // The document sheet, opened on the job's devmode before the case's settings: the page (by
    // its place among the sheet's pages) and the check box a user clicks there (0: the sheet is
    // not taken); the job then carries `job`.
    int sheetPage, sheetControl;
};

// The document sheet's Layout page (the third) and its "2-sided printing" box.
const int kLayoutPage = 2, kTwoSidedBox = 2136;

// The stored values named below are the model's options as the driver's settings hold them:
// binding on the left 3 (IDB_E_DUP_L_P), the first four-up layout 33 (IDB_E_LAY_4A_P) of the
// four-up kind 2 (IDS_NUP_4IN1), stapled at the top left 50 (IDB_E_STP_1L_P).
const RoadCase kCases[] = {
    // Landscape, 2-sided (on the document sheet: the landscape devmode of an application, and
    // the Layout page's "2-sided printing" box clicked). The job template: "ElseIf : DuplexOn { GroupType
    // VPD_IDC_EDIT_CHOICE_DUPLEX, GroupType VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE, StringType 7 }",
    // with "*VPD_IDC_EDIT_CHOICE_DUPLEX True: "@PJL SET DUPLEX = ON <0D0A>"", the binding's
    // command {"@PJL SET BINDING = " " <0D0A>"} with "IDB_E_DUP_L_P: "LEFT"" and "*CommandString 7:
    // "@PJL SET BOOKLET = OFF <0D0A>""; the orientation's {"@PJL SET ORIENTATION = " " <0D0A>"}
    // with "IDC_PRESET_RADIO_LANDSCAPE: "LANDSCAPE"". An application's 2-sided landscape page
    // turned on its short edge (DMDUP_HORIZONTAL) is bound on the left, as DMDUP_VERTICAL binds a
    // portrait page: the duplex type 3. The PJL interface takes the orientation under its own
    // name (APLPAGELAYOUT, LANDSCAPE = 2), and changes only the variables of its base, which the
    // default job gives no BINDING line.
    {"landscape, 2-sided",
     DMORIENT_LANDSCAPE,
     DMDUP_HORIZONTAL,
     0,
     0,
     {},
     {{API_STATUS_ORIENTATION, DMORIENT_LANDSCAPE, 0}, {API_STATUS_DUPLEX, 3, 1}},
     {"@PJL SET APLPAGELAYOUT = LANDSCAPE", "@PJL SET DUPLEX = ON"},
     nullptr,
     {"@PJL SET ORIENTATION = LANDSCAPE ", "@PJL SET DUPLEX = ON ", "@PJL SET BINDING = LEFT ", "@PJL SET BOOKLET = OFF "},
     {"@PJL SET APLPAGELAYOUT = LANDSCAPE ", "@PJL SET DUPLEX = ON "},
     kLayoutPage,
     kTwoSidedBox},
    // Four pages per sheet: "Command : NupOn { GroupType VPD_IDC_EDIT_CHOICE_NUP_TYPE }", whose
    // command {"@PJL SET NUP = " " <0D0A>"} with "IDB_E_LAY_4A_P: "4IN1P1"".
    {"four pages per sheet",
     0,
     0,
     0,
     0,
     {"vdmFuncSelectNup=1", "vdmNUPPOSTKind=2", "vdmNUPType=33"},
     {{API_STATUS_NUP, 33, 1}},
     {"@PJL SET NUP = 4IN1P1"},
     nullptr,
     {"@PJL SET NUP = 4IN1P1 "},
     {"@PJL SET NUP = 4IN1P1 "},
     0,
     0},
    // Stapled, the finisher installed: "Command : StapleOn { GroupType
    // VPD_IDC_FINISH_CHOICE_STAPLE_TYPE }" with {"@PJL SET STAPLE = " " <0D0A>"} and
    // "IDB_E_STP_1L_P: "LEFTTOP""; stapling needs collated copies ("*VPD_IDC_FINISH_CHOICE_SORT
    // True: "@PJL SET COLLATE = SORT <0D0A>""). The PJL interface has no STAPLE variable.
    {"stapled at the top left",
     0,
     0,
     0,
     0,
     {"vdmFuncSelectSort=1", "vdmFuncSelectStaple=1", "vdmStapleType=50"},
     {{API_STATUS_SORT, 1, 1}, {API_STATUS_STAPLE, 50, 1}},
     {},
     "the PJL interface has no job variable STAPLE",
     {"@PJL SET COLLATE = SORT ", "@PJL SET STAPLE = LEFTTOP "},
     {},
     0,
     0},
    // Three copies in black and white: {"@PJL SET COPIES = " " <0D0A>"} with the number, and
    // {"@PJL SET COLORSELECT = " " <0D0A>"} with "IDS_MONO: "MONO"" (DMCOLOR_MONOCHROME; the
    // interface's COLORSELECT MONO = 1).
    {"3 copies, black and white",
     0,
     0,
     3,
     DMCOLOR_MONOCHROME,
     {},
     {{API_STATUS_COPIES, 3, 0}, {API_STATUS_COLOR, DMCOLOR_MONOCHROME, 0}},
     {"@PJL SET COPIES = 3", "@PJL SET COLORSELECT = MONO"},
     nullptr,
     {"@PJL SET COPIES = 3 ", "@PJL SET COLORSELECT = MONO "},
     {"@PJL SET COPIES = 3 ", "@PJL SET COLORSELECT = MONO "},
     0,
     0},
};

// The variable a PJL line sets ("" when it sets none): the word after "@PJL SET".
std::string VariableOf(const std::string& line)
{
    const char kSet[] = "@PJL SET ";
    if (line.compare(0, sizeof kSet - 1, kSet) != 0) return "";
    size_t start = line.find_first_not_of(' ', sizeof kSet - 1);
    if (start == std::string::npos) return "";
    size_t end = line.find_first_of(" =", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A line as the output file shows it: control bytes (the universal exit's escape) as <1B>.
std::string Shown(const std::string& line)
{
    std::string s;
    for (unsigned char c : line) {
        if (c >= 0x20 && c < 0x7f) {
            s.push_back((char)c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "<%02X>", c);
            s += hex;
        }
    }
    return s;
}

// The lines `got` carries of the expected lines' variables, against those lines: each variable
// must have exactly its expected line. The faults in words, one a line; empty when there is none.
std::vector<std::string> Faults(const std::vector<const char*>& want, const std::vector<std::string>& got)
{
    std::vector<std::string> faults;
    for (const char* w : want) {
        std::string var = VariableOf(w);
        std::vector<std::string> of;
        for (const std::string& g : got)
            if (VariableOf(g) == var) of.push_back(g);
        if (of.size() == 1 && of[0] == w) continue;
        std::string f = "expected \"" + std::string(w) + "\", ";
        if (of.empty()) f += "no " + var + " line";
        for (size_t i = 0; i < of.size(); i++) f += (i ? ", " : "got ") + std::string("\"") + of[i] + "\"";
        faults.push_back(f);
    }
    return faults;
}

struct Probe {
    HANDLE printer = NULL;
    HMODULE graphics = NULL, exc = NULL;
    FILE* out = NULL;
    ScriptProgram page;  // one blank page
    int failures = 0;
};

// The job header's lines of one page printed with `devmode`; false with the reason printed.
bool PrintedHeader(Probe* p, const std::vector<BYTE>& devmode, const char16_t* document, std::vector<std::string>* lines)
{
    std::vector<BYTE> stream;
    if (ProbePrintJob(p->graphics, p->printer, (const DEVMODEW*)devmode.data(), p->page, document, false, &stream) != 0)
        return false;
    StreamDecoded decoded;
    StreamDecode(stream.data(), stream.size(), &decoded);
    std::string text;
    for (const StreamOuterRecord& r : decoded.outer)
        if (r.type == STREAM_REC_JOB_HEADER) text.append(r.payload.begin(), r.payload.end());
    if (text.empty()) {
        printf("the job of %u bytes has no job header\n", (unsigned)stream.size());
        return false;
    }
    *lines = CrlfLines(text);
    return true;
}

// One road of a case: its lines into the output file, its faults on standard output.
void Report(Probe* p, const RoadCase& c, const char* road, const char* what, const std::vector<const char*>& want,
            const std::vector<std::string>& got)
{
    fprintf(p->out, "== %s: %s, %s\n", c.name, road, what);
    for (const std::string& l : got) fprintf(p->out, "%s\n", Shown(l).c_str());
    std::vector<std::string> faults = Faults(want, got);
    for (const std::string& f : faults) printf("%s, %s: %s\n", c.name, road, f.c_str());
    if (faults.empty()) printf("%s, %s: the %u lines of the model\n", c.name, road, (unsigned)want.size());
    else p->failures++;
}

void Refused(Probe* p, const RoadCase& c, const char* road, const std::string& why)
{
    fprintf(p->out, "== %s: %s, refused: %s\n", c.name, road, why.c_str());
    printf("%s, %s: %s\n", c.name, road, why.c_str());
    p->failures++;
}

// DocumentPropertiesW without a dialog: `in` (NULL for none) merged into the printer's devmode,
// the driver's whole devmode in `out`; false with the reason.
bool DocumentDevmode(Probe* p, const std::vector<BYTE>* in, std::vector<BYTE>* out, std::string* why)
{
    ProbeWString name = kProbePrinterName;
    LONG size = DocumentPropertiesW(NULL, p->printer, &name[0], NULL, NULL, 0);
    if (size < (LONG)sizeof(DEVMODEW) || size >= (1 << 20))
        return *why = "DocumentPropertiesW answers the devmode's size " + std::to_string((long)size), false;
    std::vector<BYTE> copy;
    if (in) copy = *in;
    out->assign((size_t)size, 0);
    LONG r = DocumentPropertiesW(NULL, p->printer, &name[0], (PDEVMODEW)out->data(), in ? (PDEVMODEW)copy.data() : NULL,
                                 DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
    if (r != IDOK) return *why = "DocumentPropertiesW answers " + std::to_string((long)r), false;
    return true;
}

// The job's own devmode, as an application makes it.
void JobDevmodeRoad(Probe* p, const RoadCase& c)
{
    const char kRoad[] = "the job's devmode";
    std::vector<BYTE> devmode, merged;
    std::string why;
    if (!DocumentDevmode(p, NULL, &devmode, &why)) return Refused(p, c, kRoad, why);
    DEVMODEW* dm = (DEVMODEW*)devmode.data();
    if (c.orientation) dm->dmOrientation = c.orientation, dm->dmFields |= DM_ORIENTATION;
    if (c.duplex) dm->dmDuplex = c.duplex, dm->dmFields |= DM_DUPLEX;
    if (c.copies) dm->dmCopies = c.copies, dm->dmFields |= DM_COPIES;
    if (c.color) dm->dmColor = c.color, dm->dmFields |= DM_COLOR;
    for (const char* item : c.items)
        if (!ProbeSetDevmodeItem(&devmode, item, &why)) return Refused(p, c, kRoad, std::string(item) + ": " + why);
    if (!DocumentDevmode(p, &devmode, &merged, &why)) return Refused(p, c, kRoad, why);
    std::vector<std::string> header;
    if (!PrintedHeader(p, merged, u"roads_probe", &header)) return Refused(p, c, kRoad, "the job was not printed");
    Report(p, c, kRoad, "the job header", c.job, header);
}

// The document sheet as a user works it: the state of the one sheet open now.
struct SheetPlay {
    int page = 0, control = 0;
    int step = 0, ticks = 0, pageTicks = 0;
    bool checked = false;
    std::string fault;
    std::vector<std::string> messages;  // the driver's messages in front of the sheet, answered
} g_play;

const UINT kSheetTick = 100;  // ms
const int kSheetTicks = 300;  // the sheet's time, in ticks, before the probe gives up
const int kSettleTicks = 5;   // the ticks a page is up before the user works it

// One tick of the user: once the sheet's first page is up and has settled (a sheet worked or
// closed before its page has initialised may hand back no devmode), the case's page chosen;
// once that page is up, the box clicked; then, the driver's messages answered with their
// default buttons, OK pressed.
VOID CALLBACK PlaySheet(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND sheet = GetActiveWindow();
    bool isSheet = sheet && SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
    if (++g_play.ticks >= kSheetTicks) {
        KillTimer(NULL, id);
        g_play.fault = "the sheet did not come up or did not end (step " + std::to_string(g_play.step) + ")";
        if (isSheet) PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (sheet && !isSheet) {
        // A message of the driver's in front of the sheet: its caption and texts, and its
        // default button.
        WCHAR text[512] = {0};
        GetWindowTextW(sheet, text, 512);
        std::string m = "\"" + ProbeUtf8(text) + "\"";
        for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            WCHAR cls[32] = {0};
            GetClassNameW(c, cls, 32);
            text[0] = 0;
            GetWindowTextW(c, text, 512);
            if (text[0] && lstrcmpiW(cls, TEXT("Static")) == 0) m += " \"" + ProbeUtf8(text) + "\"";
        }
        g_play.messages.push_back(m);
        LRESULT def = SendMessageW(sheet, DM_GETDEFID, 0, 0);
        PostMessageW(sheet, WM_COMMAND, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK, 0);
        return;
    }
    if (!isSheet) return;
    HWND page = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
    HWND box = page ? GetDlgItem(page, g_play.control) : NULL;
    if (!page) g_play.pageTicks = 0;
    if (!page || ++g_play.pageTicks < kSettleTicks) return;
    switch (g_play.step) {
    case 0:
        SendMessageW(sheet, PSM_SETCURSEL, (WPARAM)g_play.page, 0);
        g_play.step = 1;
        g_play.pageTicks = 0;
        return;
    case 1:
        if (SendMessageW(sheet, PSM_HWNDTOINDEX, (WPARAM)page, 0) != g_play.page) {
            g_play.fault = "the sheet does not show its page " + std::to_string(g_play.page);
            KillTimer(NULL, id);
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return;
        }
        if (!box || !IsWindowEnabled(box)) {
            g_play.fault = "page " + std::to_string(g_play.page) + " of the sheet has no control " +
                           std::to_string(g_play.control) + " to click";
            KillTimer(NULL, id);
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return;
        }
        // Posted, as the user's click comes through the sheet's own loop (a message the click
        // brings up runs its loop there).
        PostMessageW(box, BM_CLICK, 0, 0);
        g_play.step = 2;
        g_play.pageTicks = 0;
        return;
    default:
        g_play.checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        KillTimer(NULL, id);
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        return;
    }
}

// The document sheet of the printer's driver through the common property-sheet service, as the
// print dialog opens it for a job's devmode, with the case's box clicked and OK pressed.
void SheetRoad(Probe* p, const RoadCase& c)
{
    if (!c.sheetControl) return;
    const char kRoad[] = "the document sheet";
    typedef LONG_PTR(WINAPI * SheetsFn)(PPROPSHEETUI_INFO, LPARAM);
    std::vector<BYTE> devmode, in, out;
    std::string why;
    if (!DocumentDevmode(p, NULL, &devmode, &why)) return Refused(p, c, kRoad, why);
    // The job's devmode as the application gives it to the sheet: the public fields of the case.
    DEVMODEW* dm = (DEVMODEW*)devmode.data();
    if (c.orientation) dm->dmOrientation = c.orientation, dm->dmFields |= DM_ORIENTATION;
    if (!DocumentDevmode(p, &devmode, &in, &why)) return Refused(p, c, kRoad, why);
    HMODULE ui = ProbeLoadConfig(p->printer);
    SheetsFn sheets = ui ? ProbeBind<SheetsFn>(ui, "DrvDocumentPropertySheets") : NULL;
    if (!sheets) {
        if (ui) FreeLibrary(ui);
        return Refused(p, c, kRoad, "the printer interface has no document sheet");
    }
    out.assign(in.size(), 0);
    ProbeWString name = kProbePrinterName;
    DOCUMENTPROPERTYHEADER dph = {};
    dph.cbSize = sizeof dph;
    dph.hPrinter = p->printer;
    dph.pszPrinterName = &name[0];
    dph.pdmIn = (PDEVMODEW)in.data();
    dph.pdmOut = (PDEVMODEW)out.data();
    dph.cbOut = (DWORD)out.size();
    dph.fMode = DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT;
    g_play = SheetPlay();
    g_play.page = c.sheetPage;
    g_play.control = c.sheetControl;
    SetTimer(NULL, 0, kSheetTick, PlaySheet);
    DWORD result = 0;
    // (mingw-w64's compstui.h gives the sheet function a LONG result, the documented one is
    // LONG_PTR: the same register on x64.)
    PFNPROPSHEETUI pfn = reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void*>(sheets));
#ifdef _WIN32
    LONG answer = CommonPropertySheetUIW(NULL, pfn, (LPARAM)&dph, &result);
#else
    // The stand-in answers the driver's messages without a window, with their default buttons;
    // they are told as the Windows build tells the ones it answers.
    UINT before = PlatUiGetMessageBoxCount();
    LONG answer = CommonPropertySheetUIW(NULL, pfn, (LPARAM)&dph, &result);
    PLAT_UI_MSGBOX box;
    for (UINT i = before; i < PlatUiGetMessageBoxCount() && PlatUiGetMessageBox(i, &box); i++)
        g_play.messages.push_back("\"" + ProbeUtf8(box.caption) + "\" \"" + ProbeUtf8(box.text) + "\"");
#endif
    FreeLibrary(ui);
    for (const std::string& m : g_play.messages)
        fprintf(p->out, "== %s: %s, a message answered: %s\n", c.name, kRoad, m.c_str());
    if (!g_play.fault.empty()) return Refused(p, c, kRoad, g_play.fault);
    if (!g_play.checked)
        return Refused(p, c, kRoad, "control " + std::to_string(c.sheetControl) + " is not checked after the click");
    // (The devmode buffer was zeroed: a size of 0 is no devmode handed back.)
    if (answer != CPSUI_OK || (LONG)result != CPSUI_OK || ((const DEVMODEW*)out.data())->dmSize == 0)
        return Refused(p, c, kRoad,
                       "the sheet ended with OK answers " + std::to_string((long)answer) + ", result " +
                           std::to_string((long)(LONG)result) + ", and hands back no devmode");
    std::vector<std::string> header;
    if (!PrintedHeader(p, out, u"roads_probe", &header)) return Refused(p, c, kRoad, "the job was not printed");
    Report(p, c, kRoad, "the job header", c.job, header);
}

template <typename T> T Export(HMODULE m, const char* name) { return ProbeBind<T>(m, name); }

// The application interface's status sets, then the handle's devmode printed.
void StatusRoad(Probe* p, const RoadCase& c)
{
    const char kRoad[] = "the application interface";
    auto enable = Export<VPLXDrvEnableFn>(p->exc, "VPLXDrvEnable");
    auto disable = Export<VPLXDrvHandleFn>(p->exc, "VPLXDrvDisable");
    auto lastError = Export<VPLXDrvHandleFn>(p->exc, "VPLXDrvGetLastError");
    auto setStatus = Export<VPLXDrvSetStatusFn>(p->exc, "VPLXDrvSetStatus");
    auto getStatus = Export<VPLXDrvGetStatusFn>(p->exc, "VPLXDrvGetStatus");
    auto getDevmode = Export<VPLXDrvGetDevmodeFn>(p->exc, "VPLXDrvGetDevmode");
    if (!enable || !disable || !lastError || !setStatus || !getStatus || !getDevmode)
        return Refused(p, c, kRoad, "vplxexc.dll lacks an export of the interface");
    UINT32 h = enable(kProbePrinterNameA);
    if (!h) return Refused(p, c, kRoad, "VPLXDrvEnable gave no handle");
    std::string why;
    for (const StatusSet& s : c.statuses) {
        // The record as the status stands, then the case's value and switch in it.
        ApiStatusValueRecord rec = {};
        if (getStatus(h, s.status, &rec, 1) < 0) rec = ApiStatusValueRecord{};
        rec.version = 1;
        rec.value = s.value;
        rec.switchValue = s.switchValue;
        if (setStatus(h, s.status, &rec, NULL, 0) < 0) {
            why = "status " + std::to_string(s.status) + " refused, last error " + std::to_string(lastError(h));
            break;
        }
    }
    // The handle's devmode, validated against the rules.
    const INT32 kValidated = 4;
    std::vector<BYTE> devmode;
    if (why.empty()) {
        INT32 size = getDevmode(h, kValidated, NULL);
        if (size >= (INT32)sizeof(DEVMODEW)) {
            devmode.assign((size_t)size, 0);
            if (getDevmode(h, kValidated, devmode.data()) <= 0) devmode.clear();
        }
        if (devmode.empty()) why = "no devmode, last error " + std::to_string(lastError(h));
    }
    disable(h);
    if (!why.empty()) return Refused(p, c, kRoad, why);
    std::vector<std::string> header;
    if (!PrintedHeader(p, devmode, u"roads_probe", &header)) return Refused(p, c, kRoad, "the job was not printed");
    Report(p, c, kRoad, "the job header", c.job, header);
}

// The PJL interface: the command base of the default job, the case's lines one at a time.
void PjlRoad(Probe* p, const RoadCase& c, const std::vector<std::string>& base)
{
    const char kRoad[] = "the PJL interface";
    if (c.noPjl) {
        fprintf(p->out, "== %s: %s, not taken: %s\n", c.name, kRoad, c.noPjl);
        return;
    }
    auto open = Export<ExcGetExclusiveFn>(p->exc, "ExcGetExclusive");
    auto close = Export<ExcFreeExclusiveFn>(p->exc, "ExcFreeExclusive");
    auto setBase = Export<ExcSetCommandBaseFn>(p->exc, "ExcSetCommandBase");
    auto update = Export<ExcUpdateCommandFn>(p->exc, "ExcUpdateCommand");
    auto getBase = Export<ExcGetCommandBaseFn>(p->exc, "ExcGetCommandBase");
    if (!open || !close || !setBase || !update || !getBase)
        return Refused(p, c, kRoad, "vplxexc.dll lacks an export of the interface");
    HANDLE session = open(kProbePrinterNameA);
    if (!session) return Refused(p, c, kRoad, "ExcGetExclusive gave no session");
    std::string text, why;
    for (const std::string& l : base) text += l + "\r\n";
    INT32 change = 0;
    INT32 r = setBase(session, text.c_str(), &change);
    if (r < 0) why = "ExcSetCommandBase answers " + std::to_string(r);
    for (size_t i = 0; i < c.pjl.size() && why.empty(); i++) {
        std::string line = std::string(c.pjl[i]) + "\r\n";
        r = update(session, line.c_str(), &change);
        if (r < 0) why = std::string("ExcUpdateCommand of \"") + c.pjl[i] + "\" answers " + std::to_string(r);
    }
    std::vector<char> buffer;
    if (why.empty()) {
        INT32 length = 0;
        getBase(session, 0, NULL, &length);
        buffer.assign((size_t)(length > 0 ? length : 0) + 1, 0);
        r = getBase(session, (INT32)buffer.size(), buffer.data(), &length);
        if (r != 0) why = "ExcGetCommandBase answers " + std::to_string(r);
    }
    close(session);
    if (!why.empty()) return Refused(p, c, kRoad, why);
    Report(p, c, kRoad, "the command base", c.base, CrlfLines(buffer.data()));
}

// The command base an application gives the PJL interface: the default job's set lines the
// interface can read (one word each side of " = "), with the orientation and the output paper
// under the interface's own names added when the job has none (a base must hold the paper, its
// orientation, the output paper and the tray).
std::vector<std::string> CommandBase(const std::vector<std::string>& header)
{
    std::vector<std::string> base;
    bool layout = false, paper = false;
    for (const std::string& l : header) {
        std::string var = VariableOf(l);
        if (var.empty()) continue;
        size_t eq = l.find(" = ");
        std::string value = eq == std::string::npos ? "" : l.substr(eq + 3);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if (value.empty() || value.find_first_of(" \t\"") != std::string::npos) continue;
        base.push_back(l);
        layout = layout || var == "APLPAGELAYOUT";
        paper = paper || var == "PAPER";
    }
    if (!layout) base.push_back("@PJL SET APLPAGELAYOUT = PORTRAIT ");
    if (!paper) base.push_back("@PJL SET PAPER = SAME ");
    return base;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc != 3) {
        fprintf(stderr,
                "usage: roads_probe STAGE OUT (the folder of the driver's files, the file of the job headers to write)\n");
        return 2;
    }
    ProbeHoldClock();
    Probe p;
    p.printer = ProbeInstallPrinter(argv[1], false);
    if (!p.printer) return 1;
    printf("printer \"%s\" installed\n", kProbePrinterNameA);
    // The finisher installed, as an administrator records it in the printer's data.
    BYTE installed[4] = {1, 0, 0, 0};
    DWORD set = SetPrinterDataW(p.printer, (LPWSTR)TEXT("Fin500"), REG_BINARY, installed, sizeof installed);
    if (set != ERROR_SUCCESS) {
        printf("SetPrinterDataW Fin500: error %u\n", (unsigned)set);
        ClosePrinter(p.printer);
        return 1;
    }
    p.graphics = ProbeLoadGraphicsLibrary(p.printer);
    p.exc = ProbeLoadDriverLibrary(TEXT("vplxexc.dll"));
    if (!p.exc) printf("vplxexc.dll cannot be loaded: error %u\n", (unsigned)GetLastError());
    p.out = fopen(argv[2], "wb");
    if (!p.out) printf("%s cannot be written\n", argv[2]);
    int rc = 1;
    std::vector<BYTE> defaults;
    std::vector<std::string> header;
    std::string why;
    if (p.graphics && p.exc && p.out) {
        // The printer's default job: the PJL interface's command base is made of its lines.
        if (!DocumentDevmode(&p, NULL, &defaults, &why)) {
            printf("the printer's devmode: %s\n", why.c_str());
        } else if (PrintedHeader(&p, defaults, u"roads_probe", &header)) {
            // (The size is the driver's, public and private part: the spooler's DocumentPropertiesW
            // reached the printer interface.)
            fprintf(p.out, "== the printer's default job (a devmode of %u bytes from DocumentPropertiesW), the job header\n",
                    (unsigned)defaults.size());
            for (const std::string& l : header) fprintf(p.out, "%s\n", Shown(l).c_str());
            std::vector<std::string> base = CommandBase(header);
            for (const RoadCase& c : kCases) {
                JobDevmodeRoad(&p, c);
                StatusRoad(&p, c);
                PjlRoad(&p, c, base);
                SheetRoad(&p, c);
            }
            rc = p.failures ? 1 : 0;
            printf("%u cases: %d roads failed\n", (unsigned)(sizeof kCases / sizeof kCases[0]), p.failures);
        }
    }
    if (p.out && fclose(p.out) != 0) {
        printf("%s cannot be written\n", argv[2]);
        rc = 1;
    }
    // (vplxexc.dll stays loaded to the end: its session list's lock outlives a FreeLibrary.)
    if (p.graphics) FreeLibrary(p.graphics);
    ClosePrinter(p.printer);
    fflush(stdout);
    return rc;
}
