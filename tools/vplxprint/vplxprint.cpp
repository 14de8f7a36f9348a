// vplxprint: prints N blank pages, or the pages of a page script (page_script.h), on a printer
// of the machine root through vplxgr.dll, loaded by name and driven as GDI drives it for a
// print job (gdi_job.h), with the printer's default devmode and the job's settings. The
// spooler job is made first, as GDI's StartDoc does;
// the output library writes the job's bytes into the spool folder, and the tool names the file.
#include <windows.h>
#include <winspool.h>
#include <winddi.h>
#include <vplxeng.h>
#include <vplxplat.h>
#include <vplxpng.h>
#include "gdi_job.h"
#include "job_options.h"
#include "page_script.h"
#include "tool_args.h"
#include "tool_description.h"
#include "tool_files.h"
#include "tool_root.h"
#include "tool_targets.h"
#include "tool_text.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

// Turns the command line into one print job, or into a listing of the printer's settings. main
// checks the arguments first, then the machine root, the reference folder and the script, and
// opens the printer last, so that mistakes in those inputs end the run before a spooler job
// exists. The devmode starts as the printer's default, takes the --set values and then --color,
// and goes with the job number to PrintPages, which loads the driver and hands the page loop to
// GdiJobPrintPages. That loop gets two callbacks, FailCall and ReferencePage, which share one
// ReferencePages struct. An exit code travels back up through these calls, and main ends the job
// when it is 0 and aborts it otherwise.
typedef std::u16string WStr;

static const char kTool[] = "vplxprint";
// The most pages one job of this tool prints.
static const int kMaxPages = 10000;

static WStr Wide(const char* s) { return ToolWide(s); }
static std::string Utf8(LPCWSTR s) { return ToolUtf8(s); }

// The error code is read at the moment of the call, so this has to come right after the call that
// failed; a cleanup call in between could replace the code. The result serves as the exit code.
static int Fail(const char* what) { return ToolFail(kTool, what, GetLastError()); }

// The text repeats values that live elsewhere: the default printer and document names are literals
// in main, and a change there has to be made here too. Only the page limit is filled in from its
// constant. The whole text is a printf format, so a literal percent sign added to it must be
// doubled.
static void Usage(FILE* to)
{
    fprintf(to,
            "usage: vplxprint [--root DIR] [--printer NAME] [--pages N | --script FILE [--reference DIR]]\n"
            "                 [--name DOCUMENT] [--color] [--set KEY=VALUE ...]\n"
            "       vplxprint [--root DIR] [--printer NAME] --list\n"
            "  prints N blank pages (1 to %d, default 1), or the pages of a page script, on the printer\n"
            "  (default \"VPLX Sample\") through vplxgr.dll; the document name (default \"vplxprint\")\n"
            "  becomes the job's name. With --reference the engine's own drawing of each script page is\n"
            "  written to DIR/page-N.png (what the printed page must look like). --color prints in colour\n"
            "  instead of the printer's default colour mode. --set gives the job a setting of the devmode\n"
            "  (its key name, any case) with a whole number, or one of its choices by its code or its words,\n"
            "  for this job\n"
            "  only (repeat it for more); a setting the model does not allow is refused, and so is one the\n"
            "  printer keeps in the user settings file (vdmPrnMethod, the print type, and the job actions),\n"
            "  which every job reads again when its document starts. dmPaperSize also\n"
            "  takes a custom size the user saved (vplxstore size save), by its paper code (384-393) or\n"
            "  name: the job prints on the model's custom paper with that size. vdmPresetNo takes a\n"
            "  favourite (by its name, as --list shows it): the job gets its settings, and a --set after\n"
            "  it changes them. A job that fails is\n"
            "  removed with its files. Exit code 0 when the job printed, 1 when it failed, 2 for a wrong\n"
            "  command line.\n"
            "  --list prints nothing: it shows the settings a user can give a job, one line each, as\n"
            "  lpoptions -l does:\n"
            "    KEY/LABEL: CHOICE CHOICE ...\n"
            "  KEY is what --set takes, LABEL the setting's name in the printer's language (KEY again when\n"
            "  the language has none). A CHOICE is CODE/WORDS: CODE the value --set takes (an option name,\n"
            "  or a number: 1/On 0/Off for a switch), WORDS its text as the printing preferences show it, in\n"
            "  quotes when it holds a blank, a quote, a star or a slash (no /WORDS when the language has\n"
            "  none); the current choice is marked *. A number setting shows its range and unit and the\n"
            "  current value: \"MIN to MAX (UNIT) *VALUE\" (no unit for a plain count). For example\n"
            "    dmPaperSize/Paper size: IDS_PAPERSIZE_A3/A3 *IDS_PAPERSIZE_A4/A4 ...\n"
            "    dmDuplex/2-sided: *1/Off 2/\"Bind on the left edge\" 3/\"Bind on the top edge\"\n"
            "    vdmMarginOdd/Page margins - Odd pages: 0 to 2362 (1/1200 inch) *0\n",
            kMaxPages);
}

// The output library is one of the driver's files: when the printer's driver directory lacks
// it, the built one is installed there.
static void InstallOutputLibrary(HANDLE printer)
{
    // The first call passes no buffer and only asks for the size. Each failure in this function
    // returns silently, because the job may still go on; a library that is really lacking shows up
    // later as a failing driver call.
    DWORD needed = 0;
    GetPrinterDriverW(printer, NULL, 2, NULL, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return;
    std::vector<BYTE> buf(needed);
    DRIVER_INFO_2W* info = (DRIVER_INFO_2W*)buf.data();
    if (!GetPrinterDriverW(printer, NULL, 2, buf.data(), needed, &needed) || !info->pDriverPath) return;
    WStr dir = info->pDriverPath;
    // The folder is what stands before the last backslash of the driver's path: "C:\a\b\DRV.DLL"
    // gives "C:\a\b". A path without a backslash names no folder, and nothing is installed.
    size_t cut = dir.rfind(u'\\');
    if (cut == WStr::npos) return;
    dir.resize(cut);
    WStr file = dir + u"\\VX95C124.DLL";
    // A file that is already there is left as it is, whatever its content, so a newly built
    // library does not replace an installed one.
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    PlatImportHostFiles(VPLX_DRIVER_FILES_DIR, dir.c_str(), NULL, 0);
}

// The engine's drawing of a script page on a white 24-bit bitmap of the page's size, as PNG.
static int WriteReference(const ScriptProgram& program, int page, SIZEL size, const char* dir)
{
    HBITMAP bitmap = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* so = bitmap ? EngLockSurface((HSURF)bitmap) : NULL;
    if (!so) {
        if (bitmap) EngDeleteSurface((HSURF)bitmap);
        return Fail("the reference bitmap");
    }
    // The bitmap is painted white first because the script draws only its own marks; the rest of
    // the picture must look like bare paper.
    EngEraseSurface(so, NULL, 0xFFFFFF);
    std::string why;
    int rc = 0;
    // A failed drawing writes no PNG but still runs on to the unlock and delete below, so the
    // surface is released on both paths.
    if (!ScriptPlayPage(program, page, ScriptEngineTarget(so), &why)) {
        fprintf(stderr, "%s: the reference drawing: %s\n", kTool, why.c_str());
        rc = TOOL_EXIT_FAILED;
    } else {
        std::vector<UINT32> pixels((size_t)size.cx * size.cy);
        for (LONG y = 0; y < size.cy; y++) {
            // Rows are reached through lDelta, not through width times 3, because scan lines are
            // padded to four bytes: a row 5 pixels wide holds 15 bytes but takes 16. The cast to
            // ptrdiff_t keeps the product from overflowing on a large page.
            const BYTE* row = (const BYTE*)so->pvScan0 + (ptrdiff_t)y * so->lDelta;
            // A 24-bit pixel is stored blue, green, red. The bytes 30 20 10 (hex) become
            // 0x00102030, that is 0x00RRGGBB, with the top byte left at zero.
            for (LONG x = 0; x < size.cx; x++)
                pixels[(size_t)y * size.cx + x] = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
        }
        // Pages count from 0 in the code and from 1 in file names, so page 0 becomes page-1.png.
        std::string path = std::string(dir) + "/page-" + std::to_string(page + 1) + ".png";
        if (!PlatWritePng(path.c_str(), pixels.data(), size.cx, size.cy, size.cx * 4)) rc = Fail(path.c_str());
    }
    EngUnlockSurface(so);
    EngDeleteSurface((HSURF)bitmap);
    return rc;
}

// The context of both job callbacks, not just of the reference pictures: FailCall needs the
// printer handle even when program and dir are NULL. It lives on the stack of PrintPages and is
// valid only while GdiJobPrintPages runs.
struct ReferencePages {
    const ScriptProgram* program;
    const char* dir;
    HANDLE printer;
};

// A driver call that failed: the driver gives only its error code, so a damaged description of
// the printer is named with it when the tool finds one.
static int FailCall(void* context, const char* what)
{
    // The code is saved before the description is examined, since that work may make calls of its
    // own that change the last error.
    DWORD err = GetLastError();
    std::string problem = ToolDescriptionProblem(((const ReferencePages*)context)->printer);
    if (problem.empty()) return ToolFail(kTool, what, err);
    // Code 0 gets its own wording, because a driver can fail without setting an error and the text
    // for 0 would read like a success.
    fprintf(stderr, "%s: %s failed: %s; %s\n", kTool, what, err ? ToolErrorText(err).c_str() : "no error code was reported",
            problem.c_str());
    return TOOL_EXIT_FAILED;
}

static int ReferencePage(void* context, int page, SIZEL pageSize)
{
    const ReferencePages* r = (const ReferencePages*)context;
    // Without both a script and a folder there is nothing to draw, and 0 reports success. main
    // refuses --reference without --script, so a folder always comes with a program.
    return r->program && r->dir ? WriteReference(*r->program, page, pageSize, r->dir) : 0;
}

// The pages of the job through the graphics driver, as GDI drives it; the exit code.
static int PrintPages(HANDLE h, DEVMODEW* devmode, WStr& printer, WStr& doc, DWORD job, int pages,
                      const ScriptProgram* program, const char* referenceDir)
{
    HMODULE module = LoadLibraryW(u"vplxgr.dll");
    if (!module) return Fail("LoadLibraryW(vplxgr.dll)");
    ReferencePages reference = {program, referenceDir, h};
    // Zeroed first, so that a field of GdiJob not set below is NULL or 0 and not stack garbage.
    // The name pointers refer to the caller's strings, which have to stay unchanged until the
    // job's pages are done.
    GdiJob run = {};
    run.module = module;
    run.printer = h;
    run.printerName = &printer[0];
    run.devmode = devmode;
    run.document = &doc[0];
    run.job = job;
    run.pages = pages;
    run.program = program;
    run.tool = kTool;
    run.context = &reference;
    run.fail = FailCall;
    run.pageDone = ReferencePage;
    int rc = GdiJobPrintPages(run);
    // The module is released only after the page loop has returned, since the loop runs code
    // inside it.
    FreeLibrary(module);
    return rc;
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    const char* printerName = "VPLX Sample";
    const char* docName = "vplxprint";
    int pages = 1;
    const char* scriptFile = NULL;
    const char* referenceDir = NULL;
    bool pagesGiven = false;
    bool color = false;
    bool list = false;
    std::vector<std::string> sets;
    const char* root = NULL;
    for (int i = 1; i < argc; i++) {
        // True when another argument follows. A value option in last place fails its branch and
        // falls through to the final else, where it is reported.
        bool value = i + 1 < argc;
        if (!strcmp(argv[i], "--root") && value) {
            root = argv[++i];
        } else if (!strcmp(argv[i], "--printer") && value) {
            printerName = argv[++i];
        } else if (!strcmp(argv[i], "--pages") && value) {
            uint64_t n;
            // The range check from 1 to kMaxPages also makes the narrowing to int below lossless.
            if (!ToolDecimalArg(kTool, "--pages", argv[++i], 1, kMaxPages, &n)) return TOOL_EXIT_USAGE;
            pages = (int)n;
            pagesGiven = true;
        } else if (!strcmp(argv[i], "--color")) {
            color = true;
        } else if (!strcmp(argv[i], "--list")) {
            list = true;
        } else if (!strcmp(argv[i], "--set") && value) {
            sets.push_back(argv[++i]);
        } else if (!strcmp(argv[i], "--script") && value) {
            scriptFile = argv[++i];
        } else if (!strcmp(argv[i], "--reference") && value) {
            referenceDir = argv[++i];
        } else if (!strcmp(argv[i], "--name") && value) {
            docName = argv[++i];
        } else {
            // Has to name each option that takes a value, so a new one needs both a branch above
            // and an entry here.
            static const char* const valueOptions[] = {"--root",      "--printer", "--pages", "--script",
                                                       "--reference", "--name",    "--set",   NULL};
            return ToolBadArgument(kTool, argc, argv, i, valueOptions);
        }
    }
    if (ToolEmptyPrinterArg(kTool, argc, argv)) return TOOL_EXIT_USAGE;
    // pagesGiven is needed because pages starts at 1, which looks the same as an explicit --pages
    // 1.
    if (scriptFile && pagesGiven) {
        fprintf(stderr, "%s: --pages and --script exclude each other: a script has its own pages\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    if (list && (scriptFile || pagesGiven || referenceDir || color || !sets.empty() || strcmp(docName, "vplxprint"))) {
        fprintf(stderr, "%s: --list prints nothing: it takes only --root and --printer\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    // Only the shape is checked here: "=5" and "dmCopies" are refused, while "KEY=" passes on with
    // an empty value. An empty argument has no '=' and stops at the first test.
    for (const std::string& s : sets)
        if (s.find('=') == std::string::npos || s[0] == '=') {
            fprintf(stderr, "%s: --set takes KEY=VALUE, not \"%s\"\n", kTool, s.c_str());
            return TOOL_EXIT_USAGE;
        }
    {
        std::string why;
        // The keys are checked without a printer, so a wrong one ends the run before the root is
        // touched; the nonzero result is itself the exit code.
        if (int rc = JobOptionsCheckKeys(sets, &why)) {
            fprintf(stderr, "%s: %s\n", kTool, why.c_str());
            return rc;
        }
    }
    if (referenceDir && !scriptFile) {
        fprintf(stderr, "%s: --reference needs --script\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    // A job goes to a printer of an existing machine root: the root is never created here.
    if (!ToolUseRoot(kTool, root, false)) return TOOL_EXIT_FAILED;
    // The pictures' folder is made ready before the job: a wrong one never costs a printed job.
    if (referenceDir && !ToolPrepareOutputDir(kTool, "the reference folder", referenceDir)) return TOOL_EXIT_FAILED;
    ScriptProgram program;
    if (scriptFile) {
        std::string text, why;
        // The script may hold at most 64 MiB (64 << 20 = 67108864 bytes).
        if (!ToolReadFile(scriptFile, 64u << 20, &text, &why)) {
            fprintf(stderr, "%s: the page script %s %s\n", kTool, scriptFile, why.c_str());
            return TOOL_EXIT_FAILED;
        }
        if (text.empty()) {
            fprintf(stderr, "%s: the page script %s is empty: it holds no commands\n", kTool, scriptFile);
            return TOOL_EXIT_FAILED;
        }
        // Bitmaps are named relative to the script: "jobs/a/page.txt" gives the folder "jobs/a",
        // and a bare "page.txt" gives ".".
        std::string folder = scriptFile;
        size_t cut = folder.rfind('/');
        folder = cut == std::string::npos ? "." : folder.substr(0, cut);
        // Parsing comes first because it collects the file names that loading then reads. When it
        // fails, loading is skipped and the reason in why stays that of the parser.
        if (!ScriptParse(text.data(), text.size(), &program, &why) || !ScriptLoadBitmaps(&program, folder, &why)) {
            fprintf(stderr, "%s: the page script %s: %s\n", kTool, scriptFile, why.c_str());
            return TOOL_EXIT_FAILED;
        }
        pages = program.pages;
    }
    WStr printer = Wide(printerName), doc = Wide(docName);

    HANDLE h = NULL;
    // Use access is enough to print and asks for no administration rights. The NULL datatype and
    // devmode leave the printer's defaults in force.
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(&printer[0], &h, &defaults)) {
        DWORD err = GetLastError();
        // The hint that the root has no printers is added only when that is so, and not for
        // ERROR_BADDB, where the plain error text stands alone.
        bool none = err != ERROR_BADDB && ToolRootHasNoPrinters();
        fprintf(stderr, "%s: cannot open the printer \"%s\": %s%s%s\n", kTool, printerName, ToolErrorText(err).c_str(),
                none ? "; " : "", none ? ToolNoPrintersText().c_str() : "");
        return TOOL_EXIT_FAILED;
    }
    InstallOutputLibrary(h);

    // The printer's default devmode, as GDI hands it to the driver when the application gives
    // none.
    std::vector<BYTE> pi2;
    DWORD needed = 0;
    GetPrinterW(h, 2, NULL, 0, &needed);
    // At least one byte, so that data() has storage behind it even when the size query gave 0.
    pi2.resize(needed ? needed : 1);
    DEVMODEW* devmode = NULL;
    // devmode points into pi2, so that buffer must outlive the job. It stays NULL when the query
    // fails or the printer has no default, and the code below has to allow for that.
    if (needed && GetPrinterW(h, 2, pi2.data(), needed, &needed)) devmode = ((PRINTER_INFO_2W*)pi2.data())->pDevMode;

    // The listing ends here, before StartDocPrinterW, so it never makes a job.
    if (list) {
        std::string text, why;
        bool ok = JobOptionsList(h, devmode, &text, &why);
        ClosePrinter(h);
        if (!ok) {
            fprintf(stderr, "%s: %s\n", kTool, why.c_str());
            return TOOL_EXIT_FAILED;
        }
        fputs(text.c_str(), stdout);
        return TOOL_EXIT_OK;
    }
    // The job's own settings: the default devmode with --set applied, checked by the model.
    std::vector<BYTE> jobDevmode;
    if (!sets.empty()) {
        std::string why;
        if (!JobOptionsApply(h, devmode, sets, &jobDevmode, &why)) {
            fprintf(stderr, "%s: %s\n", kTool, why.c_str());
            ClosePrinter(h);
            return TOOL_EXIT_FAILED;
        }
        // From here on devmode refers to jobDevmode, which is declared outside this block so that
        // it lasts until the pages are printed.
        devmode = (DEVMODEW*)jobDevmode.data();
    }
    // Applied after --set, so --color wins over a colour mode chosen there. The DM_COLOR bit is
    // what marks dmColor as valid. The change is made in the memory copy and leaves the printer's
    // stored default alone.
    if (color && devmode) {
        devmode->dmColor = DMCOLOR_COLOR;
        devmode->dmFields |= DM_COLOR;
    }
    DOC_INFO_1W info = {&doc[0], NULL, NULL};
    // The result is the job's number, or 0 on failure. It also gives the spool file its name
    // below, and PrintPages needs it, so the job has to start before the driver is loaded.
    DWORD job = StartDocPrinterW(h, 1, (LPBYTE)&info);
    if (!job) {
        int rc = Fail("StartDocPrinterW");
        ClosePrinter(h);
        return rc;
    }
    WCHAR system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    char name[64];
    // The number is padded to at least five digits: job 7 gives 00007.PRN, and job 123456 keeps
    // its six digits.
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05u.PRN", (unsigned)job);
    WStr file = WStr(system) + Wide(name);

    int rc = PrintPages(h, devmode, printer, doc, job, pages, scriptFile ? &program : NULL, referenceDir);
    // The job is ended only when its pages succeeded. A failure to end it sets rc as well and so
    // leads into the same removal as a failed page.
    if (rc == 0 && !EndDocPrinter(h)) rc = Fail("EndDocPrinter");
    if (rc != 0) {
        // A failed job leaves nothing behind: neither the queue's job and spool file nor what
        // the port received of it.
        AbortPrinter(h);
        DeleteFileW(file.c_str());
    }
    ClosePrinter(h);
    if (rc != 0) return rc;
    char host[1024];
    // The host path is only extra information. When the mapping fails, the job still counts as
    // printed and the brackets in the message stay empty.
    if (!PlatMapPathToHost(file.c_str(), host, sizeof host)) host[0] = 0;
    printf("job %u: %d page%s printed to %s\n  (%s)\n", (unsigned)job, pages, pages == 1 ? "" : "s",
           Utf8(file.c_str()).c_str(), host);
    return TOOL_EXIT_OK;
}
