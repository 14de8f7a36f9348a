// The roads of the end-to-end suite (e2e_roads.h).
#include "e2e_roads.h"
#include "gdi_job.h"
#include "job_options.h"
#include "model_text.h"
#include "crlf_lines.h"
#include "stream_decode.h"
#include "stream_records.h"
#include "vplxexc.h"
#include <winspool.h>
#include <vplxplat.h>
#include <fstream>
#include <iterator>

namespace {

// GetProcAddress returns a generic function pointer; going through void (*)(void) keeps compilers
// from warning about a cast between unrelated function types. A null pointer stays null, so
// callers test the result before calling it.
template <class F, class P> F As(P p) { return (F)(void (*)(void))p; }

// Returns the file's bytes unchanged. A path that cannot be mapped and a file that cannot be
// opened both give an empty string, so the caller cannot tell them from an empty file.
std::string HostFile(const std::u16string& win)
{
    char host[1024];
    if (!PlatMapPathToHost((LPCWSTR)win.c_str(), host, sizeof host)) return "";
    std::ifstream in(host, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A failed call of GDI's road, kept as the reason the job could not be printed.
int NoteFailure(void* context, const char* what)
{
    *(std::string*)context = std::string(what) + " failed";
    return 1;
}

// GDI's calls for one blank page of a job already started on the spooler, as vplxprint makes them.
bool DrivePages(RoadPrinter* p, DEVMODEW* devmode, DWORD job, std::string* why)
{
    // Loaded once and kept in p->graphics, so later prints reuse it until RoadClosePrinter frees
    // it.
    if (!p->graphics) p->graphics = LoadLibraryW(u"vplxgr.dll");
    if (!p->graphics) return *why = "vplxgr.dll cannot be loaded", false;
    // GdiJob takes writable string pointers, hence these local copies; they must outlive the
    // GdiJobPrintPages call.
    std::u16string printer = p->name, doc = u"e2e";
    GdiJob gdi = {};
    gdi.module = p->graphics;
    gdi.printer = p->handle;
    gdi.printerName = (LPWSTR)&printer[0];
    gdi.devmode = devmode;
    gdi.document = (LPWSTR)&doc[0];
    gdi.job = job;
    gdi.pages = 1;
    gdi.tool = "e2e";
    // NoteFailure casts this pointer back to std::string, so the two must change together.
    gdi.context = why;
    gdi.fail = NoteFailure;
    return GdiJobPrintPages(gdi) == 0;
}

}  // namespace

RoadPrinter::~RoadPrinter() { RoadClosePrinter(this); }

void RoadClosePrinter(RoadPrinter* p)
{
    // Each handle is nulled after its release, so the destructor can follow an explicit close
    // without releasing anything twice.
    if (p->handle) ClosePrinter(p->handle);
    p->handle = NULL;
    if (p->graphics) FreeLibrary(p->graphics);
    p->graphics = NULL;
}

bool RoadOpenPrinter(RoadPrinter* p, std::string* why)
{
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW((LPWSTR)p->name.c_str(), &p->handle, &defaults))
        return *why = "OpenPrinterW failed: " + std::to_string(GetLastError()), false;
    DWORD needed = 0;
    // The call without a buffer is expected to fail; it only reports the size needed.
    GetPrinterW(p->handle, 2, NULL, 0, &needed);
    std::vector<BYTE> pi2(needed ? needed : 1);
    if (!needed || !GetPrinterW(p->handle, 2, pi2.data(), needed, &needed)) return *why = "GetPrinterW failed", false;
    // Without a stored devmode the driver's default is the printer's, as a job without settings gets it.
    const DEVMODEW* dm = ((PRINTER_INFO_2W*)pi2.data())->pDevMode;
    if (dm) {
        // The driver's private data follows the public part, so both lengths count: dmSize 220 and
        // dmDriverExtra 1000 make 1220 bytes. The copy is needed because pDevMode points into pi2,
        // which ends with this function.
        p->defaults.assign((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
        return true;
    }
    return JobOptionsApply(p->handle, NULL, {}, &p->defaults, why);
}

bool RoadPrint(RoadPrinter* p, const DEVMODEW* devmode, JobHeader* out, std::string* why)
{
    std::u16string doc = u"e2e";
    DOC_INFO_1W info = {(LPWSTR)&doc[0], NULL, NULL};
    DWORD job = StartDocPrinterW(p->handle, 1, (LPBYTE)&info);
    if (!job) return *why = "StartDocPrinterW failed", false;
    WCHAR system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    char name[64];
    // Job 7 gives 00007.PRN; the width pads short numbers and does not cut longer ones.
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05u.PRN", (unsigned)job);
    std::u16string file = std::u16string((const char16_t*)system);
    for (const char* c = name; *c; c++) file += (char16_t)*c;
    // The pages are driven with a writable copy, leaving the caller's const devmode untouched.
    std::vector<BYTE> copy((const BYTE*)devmode, (const BYTE*)devmode + devmode->dmSize + devmode->dmDriverExtra);
    bool ok = DrivePages(p, (DEVMODEW*)copy.data(), job, why);
    // The comma expression stores the reason and yields false, so a failed end of the document
    // also reaches AbortPrinter below.
    if (ok && !EndDocPrinter(p->handle)) ok = (*why = "EndDocPrinter failed", false);
    if (!ok) AbortPrinter(p->handle);
    // The spool file must be read before the deletion, which runs for failed jobs too.
    std::string bytes = ok ? HostFile(file) : std::string();
    DeleteFileW((LPCWSTR)file.c_str());
    if (!ok) return false;
    StreamDecoded decoded;
    StreamDecode((const uint8_t*)bytes.data(), bytes.size(), &decoded);
    std::string jobText, pageText;
    bool pageSeen = false;
    for (const StreamOuterRecord& r : decoded.outer) {
        // Job header records are joined before the split, so a line running across two records
        // stays whole. Of the page headers only the first is kept.
        if (r.type == STREAM_REC_JOB_HEADER) jobText.append(r.payload.begin(), r.payload.end());
        if (r.type == STREAM_REC_PAGE_HEADER && !pageSeen) {
            pageText.assign(r.payload.begin(), r.payload.end());
            pageSeen = true;
        }
    }
    if (jobText.empty()) return *why = "the job has no header text", false;
    out->job = CrlfLines(jobText);
    out->page = CrlfLines(pageText);
    return true;
}

bool RoadJobSettings(RoadPrinter* p, const std::vector<std::string>& sets, std::vector<BYTE>* devmode, std::string* why)
{
    // Empty defaults are passed as NULL, the same call RoadOpenPrinter makes when the printer has
    // no stored devmode.
    return JobOptionsApply(p->handle, p->defaults.empty() ? NULL : (const DEVMODEW*)p->defaults.data(), sets, devmode, why);
}

PjlRoad::~PjlRoad()
{
    // The session goes first, because the function that frees it lives in the module.
    if (session && module) {
        auto freeSession = As<ExcFreeExclusiveFn>(GetProcAddress(module, "ExcFreeExclusive"));
        if (freeSession) freeSession(session);
    }
    if (module) FreeLibrary(module);
}

bool PjlRoadOpen(PjlRoad* r, std::string* why)
{
    r->module = LoadLibraryW(u"vplxexc.dll");
    if (!r->module) return *why = "vplxexc.dll cannot be loaded", false;
    auto open = As<ExcGetExclusiveFn>(GetProcAddress(r->module, "ExcGetExclusive"));
    r->session = open ? open("VPLX Sample") : NULL;
    // A missing export and a refused session end here alike; the module stays loaded until the
    // destructor.
    if (!r->session) return *why = "ExcGetExclusive gave no session", false;
    return true;
}

bool PjlRoadUpdate(PjlRoad* r, const std::vector<std::string>& base, const std::string& line, std::vector<std::string>* out,
                   std::string* why)
{
    auto setBase = As<ExcSetCommandBaseFn>(GetProcAddress(r->module, "ExcSetCommandBase"));
    auto update = As<ExcUpdateCommandFn>(GetProcAddress(r->module, "ExcUpdateCommand"));
    auto getBase = As<ExcGetCommandBaseFn>(GetProcAddress(r->module, "ExcGetCommandBase"));
    if (!setBase || !update || !getBase) return *why = "the library lacks the command-base exports", false;
    std::string text;
    // Every line is ended, the last included: "A" and "B" become "A\r\nB\r\n".
    for (const std::string& l : base) text += l + "\r\n";
    INT32 change = 0;
    INT32 rc = setBase(r->session, text.c_str(), &change);
    if (rc < 0) return *why = "ExcSetCommandBase gave " + std::to_string(rc), false;
    std::string one = line + "\r\n";
    rc = update(r->session, one.c_str(), &change);
    if (rc < 0) return *why = "ExcUpdateCommand gave " + std::to_string(rc), false;
    INT32 length = 0;
    // Asks for the length only. Its result is not checked: if length stays 0, the buffer still has
    // two bytes and the second call decides.
    getBase(r->session, 0, NULL, &length);
    // The two extra zeroed bytes leave room for a terminator, which the std::string built from
    // buf.data() relies on: length 10 gives 12 bytes, a negative length gives 2.
    std::vector<char> buf((size_t)(length > 0 ? length : 0) + 2);
    rc = getBase(r->session, (INT32)buf.size(), buf.data(), &length);
    if (rc != 0) return *why = "ExcGetCommandBase gave " + std::to_string(rc), false;
    *out = CrlfLines(std::string(buf.data()));
    return true;
}
