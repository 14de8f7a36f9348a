// draw_probe [--record-glyphs BOOK | --glyphs BOOK] STAGE SCRIPT OUT [KEY=VALUE ...]: prints the pages of a page script (tools/vplxprint/page_script.h)
// through vplxgr.dll on a printer of the driver, playing GDI's part as vplxprint does: the driver
// installed from the files of STAGE (probe_install.h), the graphics library loaded from the
// driver's installed files, the spooler job made (GDI's StartDoc), DrvEnableDriver, DrvEnablePDEV
// with the printer's devmode (each KEY=VALUE given applied to it as an application sets a
// setting: the item named KEY, as the driver's item table names and places it, set to the
// number VALUE), DrvCompletePDEV, DrvEnableSurface, DrvStartDoc, per page DrvStartPage, the
// drawing (once per band on a banding surface), DrvSendPage, then DrvEndDoc, DrvDisableSurface
// and DrvDisablePDEV, as vplxprint drives them (gdi_job.h). The output library the printer's model names carries the bytes into the spool
// folder, as in a real job; the probe copies that job file to OUT (a host path) and prints what
// the driver answered on the way.
//
// Built by both builds from this source, against the stand-in's headers: the Linux build runs on
// the stand-in itself; the Windows build carries the stand-in's graphics engine (surfaces,
// palettes, brushes, paths, clips, transfers and their software drawing, fonts and strings),
// since Wine's gdi32 gives no engine services to a user-mode printer driver, and points the
// graphics library's gdi32 imports at it. scripts/test-windows.sh compares both outputs and both
// job files byte for byte, and the Linux job file with vplxprint's for the same script.
//
// The engine's clock is held at one moment on both builds (probe_job.h), so that the job
// header's date and time lines agree. The text of the script is drawn in the engine's fonts,
// whose glyphs the Linux build renders from the faces and the Windows build, which has no font
// rasteriser, takes from a glyph book: --record-glyphs writes what the faces answered during
// the job into BOOK, --glyphs answers from BOOK instead of the faces (either build), and a
// question the book cannot answer fails the probe with the question. Either way the probe
// prints how many answers were recorded or given, so that both builds' outputs show the same
// questions asked.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "page_script.h"
#include "probe_devmode.h"
#include "probe_install.h"
#include "probe_job.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const char* recordGlyphs = NULL;
    const char* useGlyphs = NULL;
    while (argc > 2 && (!strcmp(argv[1], "--record-glyphs") || !strcmp(argv[1], "--glyphs"))) {
        if (recordGlyphs || useGlyphs) {
            fprintf(stderr, "draw_probe: --record-glyphs and --glyphs are given once, and not both\n");
            return 2;
        }
        (argv[1][2] == 'r' ? recordGlyphs : useGlyphs) = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4 || argv[1][0] == '-') {
        fprintf(stderr, "usage: draw_probe [--record-glyphs BOOK | --glyphs BOOK] STAGE SCRIPT OUT [KEY=VALUE ...] (the"
                        " glyph book to write or to answer from, the folder of the driver's files, a page script, the"
                        " job file to write, settings of the job's devmode)\n");
        return 2;
    }
    for (int i = 4; i < argc; i++)
        if (!strchr(argv[i], '=') || argv[i][0] == '=') {
            fprintf(stderr, "draw_probe: a setting is KEY=VALUE, not \"%s\"\n", argv[i]);
            return 2;
        }
    std::string why;
    ScriptProgram program;
    if (!ProbeLoadScript(argv[2], &program, &why)) {
        fprintf(stderr, "draw_probe: the page script %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    if (useGlyphs && !ProbeUseGlyphs(useGlyphs, &why)) {
        fprintf(stderr, "draw_probe: the glyph book %s: %s\n", useGlyphs, why.c_str());
        return 1;
    }
    ProbeHoldClock();
    HANDLE printer = ProbeInstallPrinter(argv[1], false);
    if (!printer) return 1;
    printf("printer \"%s\" installed\n", kProbePrinterNameA);
    int rc = 1;
    HMODULE module = ProbeLoadGraphicsLibrary(printer);
    if (module) {
        std::vector<BYTE> devmode = ProbePrinterDevmode(printer), stream;
        // A job of its own settings gets the devmode an application makes (probe_devmode.h).
        if (argc > 4) {
            std::vector<BYTE> edited;
            bool ok = ProbeDocumentDevmode(printer, NULL, &edited, &why);
            for (int i = 4; i < argc && ok; i++)
                if ((ok = ProbeSetDevmodeItem(&edited, argv[i], &why))) printf("devmode: %s\n", argv[i]);
            if (!ok || !ProbeDocumentDevmode(printer, &edited, &devmode, &why)) {
                fprintf(stderr, "draw_probe: the job's devmode: %s\n", why.c_str());
                FreeLibrary(module);
                ClosePrinter(printer);
                return 1;
            }
        }
        if (recordGlyphs) ProbeRecordGlyphs();
        rc = ProbePrintJob(module, printer, devmode.empty() ? NULL : (const DEVMODEW*)devmode.data(), program, u"draw_probe",
                           true, &stream);
        printf("job file: %u bytes\n", (unsigned)stream.size());
        if (recordGlyphs || useGlyphs) printf("glyph book: %u answers\n", ProbeGlyphAnswers());
        // A question without an answer (a glyph the book lacks, or any glyph on a build
        // without a rasteriser and without a book) fails the job even where the driver goes
        // on without the glyph.
        if (!ProbeGlyphsAnswered(&why)) {
            fprintf(stderr, "draw_probe: the job's text: %s\n", why.c_str());
            rc = 1;
        }
        if (recordGlyphs && !ProbeSaveGlyphs(recordGlyphs, &why)) {
            fprintf(stderr, "draw_probe: the glyph book %s: %s\n", recordGlyphs, why.c_str());
            rc = 1;
        }
        FILE* out = fopen(argv[3], "wb");
        if (!out || fwrite(stream.data(), 1, stream.size(), out) != stream.size() || fclose(out) != 0) {
            fprintf(stderr, "draw_probe: %s cannot be written\n", argv[3]);
            rc = 1;
        }
    }
    if (module) FreeLibrary(module);
    ClosePrinter(printer);
    fflush(stdout);
    return rc;
}
