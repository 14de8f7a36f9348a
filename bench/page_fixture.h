// The property pages of the default model for the page benchmarks: one user-interface context
// on the model printer of fuzz/model_printer.h, with vplxui attached, and a host window for the
// pages made from their templates.
#pragma once
#include <benchmark/benchmark.h>
#include <string>

#include "model_printer.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "ui_entry.h"

namespace benchpages {
struct Fixture {
    DriverContext* ctx = nullptr;
    HWND host = NULL;
};

// Made at the first call and kept for the process.
inline Fixture& Pages()
{
    static Fixture f = [] {
        Fixture x;
        HANDLE p = fuzzprinter::Printer();
        UiDllMain(NULL, DLL_PROCESS_ATTACH);
        x.ctx = CtxCreate({.printer = p, .secondPrinter = p, .kind = CTX_KIND_UI});
        x.host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
        return x;
    }();
    return f;
}

// Dispatches every queued message.
inline void Pump()
{
    MSG m;
    while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// Page id made on the host and its queued messages dispatched; NULL, with the benchmark
// skipped and the reason given, when the page cannot be made.
inline HWND OpenPage(benchmark::State& state, UINT16 id)
{
    Fixture& f = Pages();
    HWND page = f.ctx ? DlgCreatePageWindow(f.ctx, id, f.host) : NULL;
    if (!page) state.SkipWithError(("page " + std::to_string(id) + " cannot be made").c_str());
    Pump();
    return page;
}
}  // namespace benchpages
