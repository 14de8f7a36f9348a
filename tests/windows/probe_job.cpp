// A print job through the graphics library as GDI drives it (see probe_job.h).
#include "probe_job.h"
#include <winspool.h>
#include <winddi.h>
#include <vplxeng.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "gdi_job.h"
#include "probe_install.h"
#include "tool_files.h"
#ifdef _WIN32
#include "draw_probe_engine.h"
#else
#include <vplxplat.h>
#endif

// Runs one spooler job around the pages of a page script and hands back the bytes that end up in
// the job's file. ProbePrintJob opens the job, PrintPages fills a GdiJob whose callbacks report on
// the device, the pages and failures, and TakeJobFile then collects the output by job number. The
// remaining functions prepare for that: they load a script, the graphics library, a devmode, or a
// glyph book to record or answer from. The clock and the glyph source have to be set before the
// job that is to use them is printed.
const SYSTEMTIME kProbeClock = {2026, 6, 3, 17, 9, 30, 15, 0};

namespace {
// Read by Say alone. ProbePrintJob sets it for one job and puts it back to true on both of its
// return paths, so a quiet job does not silence the next one.
bool verboseJob = true;

void Say(const char* format, ...)
{
    if (!verboseJob) return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

// What the device told GDI of itself and the surface it made.
void PrintDevice(void*, const GDIINFO& g, const DEVINFO& d, SURFOBJ* so, BOOL banding)
{
    Say("GDIINFO: version 0x%x technology %u size %d x %d res %u x %u bits %u planes %u colours %u"
        " dpi %u x %u text caps 0x%x pattern %u format %u offset %d,%d paper %d x %d\n",
        (unsigned)g.ulVersion, (unsigned)g.ulTechnology, (int)g.ulHorzSize, (int)g.ulVertSize, (unsigned)g.ulHorzRes,
        (unsigned)g.ulVertRes, (unsigned)g.cBitsPixel, (unsigned)g.cPlanes, (unsigned)g.ulNumColors,
        (unsigned)g.ulLogPixelsX, (unsigned)g.ulLogPixelsY, (unsigned)g.flTextCaps, (unsigned)g.ulHTPatternSize,
        (unsigned)g.ulHTOutputFormat, (int)g.ptlPhysOffset.x, (int)g.ptlPhysOffset.y, (int)g.szlPhysSize.cx,
        (int)g.szlPhysSize.cy);
    Say("DEVINFO: caps 0x%x fonts %u dither %d x %d format %u default font height %d charset %u\n",
        (unsigned)d.flGraphicsCaps, (unsigned)d.cFonts, (int)d.cxDither, (int)d.cyDither, (unsigned)d.iDitherFormat,
        (int)d.lfDefaultFont.lfHeight, (unsigned)d.lfDefaultFont.lfCharSet);
    Say("surface: type %u format %u size %d x %d%s\n", (unsigned)so->iType, (unsigned)so->iBitmapFormat,
        (int)so->sizlBitmap.cx, (int)so->sizlBitmap.cy, banding ? ", banding" : "");
}

// Uses printf rather than Say, so a failure is shown in a quiet job too.
int FailCall(void*, const char* what)
{
    printf("%s failed: error %u\n", what, (unsigned)GetLastError());
    return 1;
}

// Pages are counted from 0 here and shown from 1: page 0 prints as "page 1".
int PageDone(void*, int page, SIZEL)
{
    Say("page %d: printed\n", page + 1);
    return 0;
}

// The device's pages as GDI drives them; 0 when every call succeeded.
int PrintPages(HMODULE module, HANDLE printer, DEVMODEW* devmode, DWORD job, const ScriptProgram& program,
               const char16_t* document)
{
    // Writable copies, because the run is given plain pointers into them; they must stay alive
    // until GdiJobPrintPages returns.
    std::u16string printerName = kProbePrinterName, doc = document;
    GdiJob run = {};
    run.module = module;
    run.printer = printer;
    run.printerName = &printerName[0];
    run.devmode = devmode;
    run.document = &doc[0];
    run.job = job;
    run.pages = program.pages;
    run.program = &program;
    run.tool = "probe";
    run.fail = FailCall;
    run.device = PrintDevice;
    run.pageDone = PageDone;
    return GdiJobPrintPages(run);
}

// The bytes of the job file the output library wrote for `job`, the file then removed; false
// when there is none.
bool TakeJobFile(DWORD job, std::vector<BYTE>* bytes)
{
    WCHAR dir[MAX_PATH];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // The name added below takes at most 30 characters: 16 of folders, 10 digits and 4 of
    // extension. 32 leaves room for it and a terminator. A result larger than the buffer, which
    // means the directory did not fit, is turned away by the same test.
    if (!n || n + 32 > MAX_PATH) return false;
    char name[40];
    // At least five digits, padded with zeros: job 7 gives 00007.PRN.
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05u.PRN", (unsigned)job);
    std::u16string path = dir;
    for (const char* c = name; *c; c++) path.push_back((char16_t)*c);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return false;
    bytes->clear();
    BYTE chunk[65536];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes is the end of the file and leaves ok true; a failed read ends
    // the loop with ok false.
    while ((ok = ReadFile(f, chunk, sizeof chunk, &got, NULL) != FALSE) && got)
        bytes->insert(bytes->end(), chunk, chunk + got);
    CloseHandle(f);
    // Comes after CloseHandle, since the handle was opened without delete sharing and would block
    // the removal. It also runs after a failed read.
    DeleteFileW(path.c_str());
    return ok;
}
}  // namespace

bool ProbeLoadScript(const char* path, ScriptProgram* program, std::string* why)
{
    std::string text;
    std::string folder = path;
    size_t cut = folder.find_last_of("/\\");
    // "pages/a.txt" gives "pages"; a bare "a.txt" gives ".", the current folder.
    folder = cut == std::string::npos ? "." : folder.substr(0, cut);
    // Stops at the first step that fails, so the reason is that step's own. The script may be at
    // most 64 MiB.
    return ToolReadFile(path, 64u << 20, &text, why) && ScriptParse(text.data(), text.size(), program, why) &&
           ScriptLoadBitmaps(program, folder, why);
}

void ProbeHoldClock()
{
#ifndef _WIN32
    PlatSetTestLocalTime(&kProbeClock);
#endif
}

void ProbeRecordGlyphs() { PlatEngRecordGlyphs(TRUE); }

bool ProbeSaveGlyphs(const char* path, std::string* why)
{
    ULONG needed = 0;
    // Asks for the size only; the second call fills the text.
    PlatEngGlyphBook(NULL, 0, &needed);
    std::string text(needed, '\0');
    if (!needed || !PlatEngGlyphBook(&text[0], needed, &needed)) return *why = "the engine recorded no glyphs", false;
    PlatEngRecordGlyphs(FALSE);
    FILE* out = fopen(path, "wb");
    bool ok = out && fwrite(text.data(), 1, text.size(), out) == text.size();
    // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write.
    if (out && fclose(out) != 0) ok = false;
    if (!ok) *why = "cannot be written";
    return ok;
}

bool ProbeUseGlyphs(const char* path, std::string* why)
{
    std::string text;
    if (!ToolReadFile(path, 256u << 20, &text, why)) return false;
    if (PlatEngUseGlyphBook(text.data(), (ULONG)text.size())) return true;
    return ProbeGlyphsAnswered(why);
}

bool ProbeGlyphsAnswered(std::string* why)
{
    ULONG n = PlatEngGlyphError(NULL, 0);
    if (!n) return true;
    // One more than the length for the terminating zero, which the resize below drops again.
    why->assign(n + 1, '\0');
    PlatEngGlyphError(&(*why)[0], n + 1);
    why->resize(n);
    return false;
}

unsigned ProbeGlyphAnswers() { return (unsigned)PlatEngGlyphAnswers(); }

HMODULE ProbeLoadGraphicsLibrary(HANDLE printer)
{
    std::vector<BYTE> info = ProbeDriverInfo(printer, 2);
    if (info.empty()) {
        printf("GetPrinterDriverW level 2: error %u\n", (unsigned)GetLastError());
        return NULL;
    }
    // The record's strings lie inside info, so d is usable only while that buffer lives.
    const DRIVER_INFO_2W* d = (const DRIVER_INFO_2W*)info.data();
    HMODULE m = ProbeLoadDriverLibrary(d->pDriverPath);
    if (!m) {
        printf("the graphics library %s does not load: error %u\n", ProbeUtf8(ProbeBaseName(d->pDriverPath).c_str()).c_str(),
               (unsigned)GetLastError());
        return NULL;
    }
#ifdef _WIN32
    std::string missing;
    if (!DrawProbeSupplyEngine(m, &kProbeClock, &missing)) {
        printf("the graphics library imports engine services the probe does not give: %s\n", missing.c_str());
        FreeLibrary(m);
        return NULL;
    }
#endif
    return m;
}

std::vector<BYTE> ProbePrinterDevmode(HANDLE printer)
{
    DWORD needed = 0;
    // Expected to fail: with no buffer it only reports the size needed.
    GetPrinterW(printer, 2, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
    const DEVMODEW* dm = ((const PRINTER_INFO_2W*)info.data())->pDevMode;
    if (!dm) return {};
    // The devmode points into info, which ends with this function, so public and private parts are
    // copied out: a dmSize of 220 with 1000 extra bytes gives 1220.
    return std::vector<BYTE>((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
}

int ProbePrintJob(HMODULE module, HANDLE printer, const DEVMODEW* devmode, const ScriptProgram& program,
                  const char16_t* document, bool verbose, std::vector<BYTE>* stream)
{
    verboseJob = verbose;
    std::u16string doc = document;
    DOC_INFO_1W info = {&doc[0], NULL, NULL};
    DWORD job = StartDocPrinterW(printer, 1, (LPBYTE)&info);
    if (!job) {
        printf("StartDocPrinterW failed: error %u\n", (unsigned)GetLastError());
        verboseJob = true;
        return 1;
    }
    // The driver may change the devmode it is given: each job gets its own copy.
    std::vector<BYTE> copy;
    if (devmode) copy.assign((const BYTE*)devmode, (const BYTE*)devmode + devmode->dmSize + devmode->dmDriverExtra);
    int rc = PrintPages(module, printer, copy.empty() ? NULL : (DEVMODEW*)copy.data(), job, program, document);
    // The job is ended and its file collected even when the pages failed; rc keeps the earlier
    // failure, as later steps only ever set it to 1.
    if (!EndDocPrinter(printer)) {
        printf("EndDocPrinter failed: error %u\n", (unsigned)GetLastError());
        rc = 1;
    }
    if (!TakeJobFile(job, stream)) {
        printf("the output library wrote no job file: error %u\n", (unsigned)GetLastError());
        rc = 1;
    }
    verboseJob = true;
    return rc;
}
