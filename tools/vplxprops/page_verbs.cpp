// vplxprops page and sheet --printer (see page_verbs.h): the property pages of the driver
// library's page procedure on a context of the printer, each in a window of its own, laid out
// and written as a picture.
#include "page_verbs.h"
#include <windows.h>
#include <winspool.h>
#include <vplxgdi.h>
#include <vplxui.h>
#include <stdio.h>
#include <string.h>
#include <filesystem>
#include <string>
#include <vector>
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/resources/res_strings.h"
#include "tool_files.h"
#include "tool_args.h"
#include "tool_targets.h"
#include "tool_text.h"
#include "ui_entry.h"
#include "ui_session.h"

namespace {
const char kTool[] = "vplxprops";

int Fail(const std::string& why)
{
    fprintf(stderr, "%s: %s\n", kTool, why.c_str());
    return TOOL_EXIT_FAILED;
}

// A wrong command line: the reason and the verb's usage, on one line; exit code 2.
int Usage(const std::string& why, const char* verb)
{
    fprintf(stderr, "%s: %s (usage: vplxprops %s)\n", kTool, why.c_str(), verb);
    return TOOL_EXIT_USAGE;
}

const char* Value(int argc, char** argv, const char* name)
{
    for (int i = 2; i + 1 < argc; i++)
        if (!strcmp(argv[i], name)) return argv[i + 1];
    return nullptr;
}

bool Has(int argc, char** argv, const char* name)
{
    for (int i = 2; i < argc; i++)
        if (!strcmp(argv[i], name)) return true;
    return false;
}

// Every argument is a known option (with its value where it takes one).
bool OnlyKnown(int argc, char** argv, const std::vector<std::string>& withValue, const std::vector<std::string>& plain,
               std::string* bad)
{
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        bool known = false;
        for (auto& w : withValue)
            if (a == w) {
                if (i + 1 >= argc) {
                    *bad = a + " needs a value";
                    return false;
                }
                i++;
                known = true;
            }
        for (auto& p : plain) known = known || a == p;
        if (!known) {
            *bad = a[0] == '-' && a.size() > 1 ? "unknown option " + a : "unexpected argument \"" + a + "\"";
            return false;
        }
    }
    return true;
}

void Pump()
{
    MSG m;
    for (int i = 0; i < 10000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// One page laid out in a window of its own (child pages inside a host of their size), as PNG;
// asSheet makes it the way a property sheet shows its pages (no caption of its own).
int WritePage(DriverContext* ctx, UINT16 id, const std::string& png, bool asSheet)
{
    const PageRow* row = CtxFindPageById(ctx, id);
    if (!row) return Fail("the model has no page " + std::to_string(id));
    HWND host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 2000, 2000, NULL, NULL, NULL, NULL);
    ctx->currentPageId = id;  // the page procedure's page, as DlgCreatePageWindow sets it
    HWND page = asSheet
                    ? PlatUiCreateSheetPage(ResGetStringModule(ctx), MAKEINTRESOURCEW(id), host, DlgPageProc, (LPARAM)ctx)
                    : DlgCreatePageWindow(ctx, id, host);
    if (!page) {
        DestroyWindow(host);
        return Fail("page " + std::to_string(id) + " cannot be made: " + ToolErrorText(GetLastError()));
    }
    Pump();
    bool child = (GetWindowLongW(page, GWL_STYLE) & WS_CHILD) != 0;
    if (child) {
        RECT r;
        GetWindowRect(page, &r);
        SetWindowPos(host, NULL, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOMOVE);
        ShowWindow(page, SW_SHOWNA);
        ShowWindow(host, SW_SHOWNA);
    } else {
        ShowWindow(page, SW_SHOWNA);
    }
    Pump();
    int rc = TOOL_EXIT_OK;
    if (!PlatUiWriteWindowPng(child ? host : page, png.c_str()))
        rc = Fail("the picture cannot be written to " + png + ": " + ToolErrorText(GetLastError()));
    DestroyWindow(page);
    DestroyWindow(host);
    return rc;
}
}  // namespace

int PageVerb(int argc, char** argv)
{
    std::string bad;
    const char *printer = Value(argc, argv, "--printer"), *id = Value(argc, argv, "--page"),
               *png = Value(argc, argv, "--png");
    if (!OnlyKnown(argc, argv, {"--printer", "--page", "--png"}, {}, &bad) || !printer || !id || !png) {
        std::string why = !bad.empty() ? bad
                          : !printer   ? "--printer NAME is needed"
                          : !id        ? "--page ID is needed"
                                       : "--png FILE is needed";
        return Usage(why, "page --printer NAME --page ID --png FILE");
    }
    uint64_t pageId = 0;
    if (!ToolDecimalArg(kTool, "--page", id, 1, 65535, &pageId)) return TOOL_EXIT_USAGE;
    if (!ToolCheckOutputFile(kTool, "the picture", png)) return TOOL_EXIT_FAILED;
    UiSession s;
    std::string why = s.Open(printer);
    if (!why.empty()) return Fail(why);
    int rc = WritePage(s.ctx, (UINT16)pageId, png, false);
    if (rc == TOOL_EXIT_OK) printf("page %u: %s\n", (unsigned)pageId, png);
    return rc;
}

bool SheetVerbNamesPrinter(int argc, char** argv) { return Value(argc, argv, "--printer") != nullptr; }

int PrinterSheetVerb(int argc, char** argv)
{
    std::string bad;
    const char *printer = Value(argc, argv, "--printer"), *dir = Value(argc, argv, "--png");
    bool doc = Has(argc, argv, "--doc"), device = Has(argc, argv, "--device");
    if (!OnlyKnown(argc, argv, {"--printer", "--png"}, {"--doc", "--device"}, &bad) || !printer || !dir || doc == device) {
        std::string why = !bad.empty() ? bad
                          : !dir       ? "--png DIR is needed"
                          : doc        ? "--doc and --device exclude each other"
                                       : "--doc or --device is needed";
        return Usage(why, "sheet --printer NAME --doc|--device --png DIR");
    }
    if (!ToolPrepareOutputDir(kTool, "the picture folder", dir)) return TOOL_EXIT_FAILED;
    UiSession s;
    std::string why = s.Open(printer);
    if (!why.empty()) return Fail(why);
    UINT32 flag = doc ? 0x1 : 0x2;
    int written = 0;
    for (INT p = 0; s.ctx->pages && p < s.ctx->pages->count; p++) {
        const PageRow* row = &s.ctx->pages->rows[p];
        if (!(row->flags & flag)) continue;
        std::string png = std::string(dir) + "/page-" + std::to_string(row->pageId) + ".png";
        int rc = WritePage(s.ctx, row->pageId, png, true);
        if (rc != TOOL_EXIT_OK) return rc;
        printf("page %u %s: %s\n", row->pageId, row->name, png.c_str());
        written++;
    }
    return written ? TOOL_EXIT_OK : Fail("the sheet has no pages");
}
