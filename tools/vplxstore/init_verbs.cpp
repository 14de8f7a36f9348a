// vplxstore init --printer NAME --type N: the printer initialisation worker on a queue of the
// machine root, holding the machine-wide mutex where its caller would (types 0, 1 and 2), then the
// printer data values it added or changed, one a line.
#include "init_verbs.h"
#include "devcomm_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>
#include <stdio.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>

#include "description/desc_image.h"
#include "install/inst_worker.h"
#include "settings/context/context.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/base/reg_values.h"
#include "storage/bundle_check.h"
#include "tool_args.h"
#include "tool_text.h"

static const char kTool[] = "vplxstore";

int StoreInit(int argc, char** argv)
{
    std::u16string printerName;
    uint64_t type = 0;
    bool haveType = false;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "--printer") && i + 1 < argc) {
            printerName = ToolWide(argv[++i]);
        } else if (!strcmp(argv[i], "--type") && i + 1 < argc) {
            if (!ToolDecimalArg(kTool, "--type", argv[++i], 0, 7, &type)) return TOOL_EXIT_USAGE;
            if (type == 3 || type == 4) {
                fprintf(stderr, "%s: --type must be 0, 1, 2, 5, 6 or 7, not %u\n", kTool, (unsigned)type);
                return TOOL_EXIT_USAGE;
            }
            haveType = true;
        } else {
            static const char* const valueOptions[] = {"--printer", "--type", NULL};
            return ToolBadArgument(kTool, argc, argv, i, valueOptions);
        }
    }
    if (printerName.empty() || !haveType) {
        fprintf(stderr, "%s: init needs --printer NAME and --type N (vplxstore --help shows how)\n", kTool);
        return TOOL_EXIT_USAGE;
    }
    HANDLE printer = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(printerName.data(), &printer, &defaults)) {
        DWORD err = GetLastError();
        fprintf(stderr, "%s: cannot open the printer \"%s\" in the machine root %s: %s\n", kTool,
                ToolUtf8(printerName.c_str()).c_str(), PlatGetRootDir(), ToolErrorText(err).c_str());
        return TOOL_EXIT_FAILED;
    }
    PrinterData before = ReadPrinterData(printer);
    std::vector<BYTE> devmode(DmGetExchangeSize());
    BOOL wantsDevmode = type == INST_TYPE_DEFAULT_DEVMODE || type == INST_TYPE_STORED_DEVMODE;
    // The printer events and the default-devmode request hold the machine-wide mutex around the run.
    BOOL locked = type == INST_TYPE_DEFAULT_DEVMODE || type == INST_TYPE_INITIALIZE || type == INST_TYPE_CONNECTION;
    if (locked) EnvLockGlobalMutex(NULL);
    INT32 ok = InstInitializePrinter(printer, wantsDevmode ? (DEVMODEW*)devmode.data() : NULL, (INT32)type, NULL, NULL);
    // The run's writes held under the mutex reach the disk as it goes, or the run failed.
    BOOL released = locked ? EnvUnlockGlobalMutex(NULL) : TRUE;
    DWORD lost = released ? ERROR_SUCCESS : GetLastError();
    int rc = TOOL_EXIT_OK;
    if (ok && !released) {
        fprintf(stderr, "%s: the initialisation of the printer \"%s\" could not be written: %s\n", kTool,
                ToolUtf8(printerName.c_str()).c_str(), ToolErrorText(lost).c_str());
        rc = TOOL_EXIT_FAILED;
    } else if (!ok) {
        fprintf(stderr, "%s: the printer \"%s\" could not be initialised: no driver context could be made for it\n", kTool,
                ToolUtf8(printerName.c_str()).c_str());
        rc = TOOL_EXIT_FAILED;
    } else {
        printf("initialised \"%s\" as install type %u\n", ToolUtf8(printerName.c_str()).c_str(), (unsigned)type);
        PrinterData after = ReadPrinterData(printer);
        for (const auto& v : after) {
            auto old = before.find(v.first);
            if (old != before.end() && old->second == v.second) continue;
            printf("  %s %s = %s\n", old == before.end() ? "+" : "~", ToolUtf8(v.first.c_str()).c_str(),
                   ShowData(v.second.first, v.second.second).c_str());
        }
        for (const auto& v : before)
            if (!after.count(v.first)) printf("  - %s\n", ToolUtf8(v.first.c_str()).c_str());
        if (wantsDevmode) {
            const DEVMODEW* dm = (const DEVMODEW*)devmode.data();
            printf("  default devmode: %u + %u bytes, paper %d\n", (unsigned)dm->dmSize, (unsigned)dm->dmDriverExtra,
                   (int)dm->dmPaperSize);
        }
    }
    // The initialisation went on without a bundle it refused; the printer is set up, but not
    // as its model ships it.
    WCHAR refused[MAX_PATH + BUNDLE_CHECK_REASON_CHARS + 4];
    if (ok && PrnDataGetText(printer, BUNDLE_REFUSED_VALUE, refused, ARRAYSIZE(refused))) {
        fprintf(stderr, "%s: the printer \"%s\" was initialised without its settings bundle, which was refused: %s\n", kTool,
                ToolUtf8(printerName.c_str()).c_str(), ToolUtf8(refused).c_str());
        rc = TOOL_EXIT_FAILED;
    }
    ClosePrinter(printer);
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    EnvTermLocks();
    return rc;
}
