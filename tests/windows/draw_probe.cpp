// draw_probe STAGE SCRIPT OUT: prints the pages of a page script (tools/vplxprint/page_script.h)
// through vplxgr.dll on a printer of the driver, playing GDI's part as vplxprint does: the driver
// installed from the files of STAGE (probe_install.h), the graphics library loaded from the
// driver's installed files, the spooler job made (GDI's StartDoc), DrvEnableDriver, DrvEnablePDEV
// with the printer's devmode, DrvCompletePDEV, DrvEnableSurface, DrvStartDoc, per page
// DrvStartPage, the drawing hooks, DrvSendPage, then DrvEndDoc, DrvDisableSurface and
// DrvDisablePDEV. The output library the printer's model names carries the bytes into the spool
// folder, as in a real job; the probe copies that job file to OUT (a host path) and prints what
// the driver answered on the way.
//
// Built by both builds from this source, against the stand-in's headers: the Linux build runs on
// the stand-in itself; the Windows build carries the stand-in's graphics engine (surfaces,
// palettes, brushes, paths, clips, transfers and their software drawing), since Wine's gdi32
// gives no engine services to a user-mode printer driver, and points the graphics library's
// gdi32 imports at it. scripts/test-windows.sh compares both outputs and both job files byte for
// byte, and the Linux job file with vplxprint's for the same script.
//
// The engine's clock is held at one moment on both builds (probe_job.h), so that the job
// header's date and time lines agree.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "page_script.h"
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
    if (argc != 4) {
        fprintf(stderr, "usage: draw_probe STAGE SCRIPT OUT (the folder of the driver's files, a page script, the job file to write)\n");
        return 2;
    }
    std::string why;
    ScriptProgram program;
    if (!ProbeLoadScript(argv[2], &program, &why)) {
        fprintf(stderr, "draw_probe: the page script %s: %s\n", argv[2], why.c_str());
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
        rc = ProbePrintJob(module, printer, devmode.empty() ? NULL : (const DEVMODEW*)devmode.data(), program, u"draw_probe",
                           true, &stream);
        printf("job file: %u bytes\n", (unsigned)stream.size());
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
