// The attached library and the printer's context of the page verbs (see ui_session.h).
#include "ui_session.h"
#include <winspool.h>
#include "tool_description.h"
#include "tool_text.h"
#include "ui_entry.h"
#include "session/ctx_open.h"
#include "install/inst_worker.h"

UiSession::~UiSession()
{
    if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    if (printer) ClosePrinter(printer);
    if (attached) UiDllMain(NULL, DLL_PROCESS_DETACH);
}

std::string UiSession::Open(const char* name)
{
    std::u16string n = ToolWide(name);
    PRINTER_DEFAULTSW d = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(&n[0], &printer, &d)) {
        printer = NULL;
        return std::string("cannot open the printer \"") + name + "\": " + ToolErrorText(GetLastError());
    }
    UiDllMain(NULL, DLL_PROCESS_ATTACH);
    attached = true;
    // A printer whose set-up was cut short is set up whole first, or refused: nothing is shown
    // or changed from half a set-up.
    if (!InstCompleteHalfMadePrinter(printer))
        return std::string("the interrupted set-up of \"") + name +
               "\" could not be completed: " + ToolErrorText(GetLastError());
    ctx = CtxCreate({.printer = printer, .secondPrinter = printer, .kind = CTX_KIND_UI});
    if (!ctx || !ctx->work) {
        DWORD err = GetLastError();
        std::string problem = ToolDescriptionProblem(printer);
        return std::string("no driver context for \"") + name + "\": " + (problem.empty() ? ToolErrorText(err) : problem);
    }
    return std::string();
}
