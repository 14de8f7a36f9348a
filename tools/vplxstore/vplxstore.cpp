// vplxstore: the settings storage of a printer of the machine root. "paths" shows where the
// driver keeps the printer's files (data, per-user and LocalLow directories, the user settings
// file, the model INI, the language code and the libraries), "publish" writes the names the
// driver publishes as the queue's printer data and shows them; "bidi" and "server-sync" run the
// driver's printer communication (devcomm_verbs.cpp).
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <string>

#include "settings/context.h"
#include "settings/env.h"
#include "settings/storage_services.h"
#include "description/desc_image.h"
#include "devcomm_verbs.h"
#include "tool_args.h"
#include "tool_text.h"

static const char kTool[] = "vplxstore";

static void Usage(FILE* to)
{
    fputs("usage: vplxstore paths --printer NAME\n"
          "       vplxstore publish --printer NAME\n"
          "       vplxstore bidi --printer NAME\n"
          "       vplxstore server-sync --printer NAME\n"
          "  paths    shows the printer's storage locations in the machine root ($VPLX_ROOT): the\n"
          "           data directory, the per-user directory, the LocalLow folder, the user\n"
          "           settings file, the model INI, the language code and the language, bitmap\n"
          "           and help files; a connection shows its own data directory\n"
          "  publish  writes the driver's published names (SPLUserModePrinterDriver,\n"
          "           DriverIniFileName, DriverGRFileName, DriverEDFileName, HelpFileName,\n"
          "           LogFileName, VPLXPrinterName, DriverName) as the printer's data and shows\n"
          "           them; \"vplxctl data list\" shows them too\n"
          "  bidi     asks the printer through the bidi module vx4man64.dll of the driver\n"
          "           directory (it plays the printer its file vx4man64.txt describes) and shows\n"
          "           the settings items and the printer data the answers changed\n"
          "  server-sync  synchronises the queue from its print server through ZOZERARI.dll of\n"
          "           the system directory (a Terminal Server with VHBIDI_FLG = 1) and shows what\n"
          "           changed and where the server's files went\n",
          to);
}

static std::string Show(LPCWSTR s) { return s && s[0] ? ToolUtf8(s) : std::string("(none)"); }

static void Line(const char* what, LPCWSTR value) { printf("%-22s %s\n", what, Show(value).c_str()); }

static int Paths(DriverContext* ctx)
{
    WCHAR buf[MAX_PATH];
    Line("printer", LocGetPrinterName(ctx));
    Line("connection", EnvIsPrinterConnection(ctx) ? u"yes" : u"no");
    Line("data directory", LocGetDataDir(buf, MAX_PATH, ctx) ? buf : NULL);
    Line("default data dir", LocGetDefaultDataDir(buf, MAX_PATH) ? buf : NULL);
    Line("per-user directory", LocGetUserDirByHandle(buf, MAX_PATH, ctx->printer) ? buf : NULL);
    Line("profile directory", LocGetProfileDir(buf, MAX_PATH, ctx->printer, TRUE) ? buf : NULL);
    Line("LocalLow", LocGetLocalLowDir(buf, MAX_PATH) ? buf : NULL);
    Line("user settings file", LocGetUserIniPath(ctx));
    Line("model INI", LocGetModelIniPath(ctx));
    Line("install-state INI", LocGetVplxIniPath(ctx));
    Line("driver directory", LocGetDriverDir(ctx, buf, MAX_PATH) ? buf : NULL);
    Line("driver name", LocGetDriverName(ctx));
    Line("language code", CtxCopyLanguageCode(ctx));
    Line("language library", LocGetLanguageFilePath(ctx, buf, MAX_PATH) ? buf : NULL);
    Line("bitmap library", LocGetResourceDllPath(ctx, buf, MAX_PATH) ? buf : NULL);
    Line("help file", LocGetHelpFilePath(ctx, buf, MAX_PATH) ? buf : NULL);
    return TOOL_EXIT_OK;
}

static int Publish(DriverContext* ctx)
{
    HANDLE printer = ctx->printer;
    BOOL files = RegPublishDriverFiles(printer, ctx);
    BOOL help = RegPublishHelpFileName(ctx);
    BOOL log = RegPublishLogFileName(TRUE, ctx);
    BOOL name = RegSetPrinterNameValue(printer, NULL);
    BOOL driver = RegSetDriverNameValue(printer, NULL);
    static const char16_t* const values[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName",
                                             u"DriverEDFileName", u"HelpFileName", u"LogFileName", u"VPLXPrinterName",
                                             u"DriverName"};
    for (const char16_t* v : values) {
        WCHAR text[REG_PRINTER_NAME_CHARS];
        BOOL read = PrnDataGetText(printer, v, text, REG_PRINTER_NAME_CHARS);
        printf("%-26s %s\n", ToolUtf8(v).c_str(), read ? ("\"" + ToolUtf8(text) + "\"").c_str() : "(not published)");
    }
    if (!files || !name || !driver) {
        fprintf(stderr, "%s: the printer's data could not be written (%s)\n", kTool,
                !files ? "the driver's file names" : !name ? "the printer name" : "the driver name");
        return TOOL_EXIT_FAILED;
    }
    if (!help) fprintf(stderr, "%s: note: the driver names no help file with a folder, so no HelpFileName\n", kTool);
    if (!log) fprintf(stderr, "%s: note: the driver file has no name with a folder, so no LogFileName\n", kTool);
    return TOOL_EXIT_OK;
}

int main(int argc, char** argv)
{
    if (ToolWantsHelp(argc, argv)) {
        Usage(stdout);
        return TOOL_EXIT_OK;
    }
    if (argc < 2) {
        fprintf(stderr, "%s: name a verb: paths, publish, bidi or server-sync (vplxstore --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    std::string verb = argv[1];
    if (verb != "paths" && verb != "publish" && verb != "bidi" && verb != "server-sync") {
        fprintf(stderr, "%s: unknown verb \"%s\": paths, publish, bidi or server-sync (vplxstore --help shows how)\n",
                kTool, verb.c_str());
        return TOOL_EXIT_USAGE;
    }
    std::u16string printerName;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "--printer") && i + 1 < argc) {
            printerName = ToolWide(argv[++i]);
        } else {
            fprintf(stderr, "%s: unknown argument %s (vplxstore --help shows the options)\n", kTool, argv[i]);
            return TOOL_EXIT_USAGE;
        }
    }
    if (printerName.empty()) {
        fprintf(stderr, "%s: --printer NAME is needed (vplxstore --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    HANDLE printer = NULL;
    // Publishing writes printer data, which needs the administer right.
    PRINTER_DEFAULTSW defaults = {NULL, NULL, verb != "paths" ? (DWORD)PRINTER_ALL_ACCESS : (DWORD)PRINTER_ACCESS_USE};
    if (!OpenPrinterW(printerName.data(), &printer, &defaults)) {
        DWORD err = GetLastError();
        fprintf(stderr, "%s: cannot open the printer \"%s\" in the machine root %s: %s\n", kTool,
                ToolUtf8(printerName.c_str()).c_str(), PlatGetRootDir(), ToolErrorText(err).c_str());
        return TOOL_EXIT_FAILED;
    }
    // The description names the language library; without one a bare context still has the
    // model's tables and the queue's records.
    // The printer-communication verbs compare against the queue's stored device state, which
    // only a full creation loads.
    BOOL devcomm = verb == "bidi" || verb == "server-sync";
    DriverContext* ctx = CtxCreate(printer, printer, NULL, devcomm ? 0 : 1, CTX_KIND_UI, 0, NULL, NULL);
    if (!ctx) {
        fprintf(stderr, "%s: note: no model description could be bound for \"%s\"; the libraries are not shown\n",
                kTool, ToolUtf8(printerName.c_str()).c_str());
        ctx = CtxCreate(printer, printer, NULL, CTX_MODE_BARE, CTX_KIND_UI, 0, NULL, NULL);
    }
    if (!ctx) {
        fprintf(stderr, "%s: cannot create a driver context for \"%s\" (out of memory)\n", kTool,
                ToolUtf8(printerName.c_str()).c_str());
        ClosePrinter(printer);
        return TOOL_EXIT_FAILED;
    }
    int rc = verb == "paths" ? Paths(ctx) : verb == "publish" ? Publish(ctx) : verb == "bidi" ? StoreBidi(ctx) : StoreServerSync(ctx);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}
