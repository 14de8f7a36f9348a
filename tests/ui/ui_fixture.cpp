// Fixture of the printer-interface tests.
#include "ui_fixture.h"
#include "ui_entry.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/base/env.h"
#include <filesystem>
#include <string.h>
#include <vplxgdi.h>
#include <vplxui.h>

void UiTest::SetUp()
{
    RootTest::SetUp();
    UiDllMain(NULL, DLL_PROCESS_ATTACH);
    if (!skipDefaultSetup_) { ASSERT_NO_FATAL_FAILURE(InstallPrinter(false)); }
}

void UiTest::InstallPrinter(bool realLibraries)
{
    std::u16string dir;
    ModelDriverInstall how;
    // The output library and the text library go with the driver's files, and the German
    // language library beside the English one.
    if (realLibraries)
        how.dependents = {u"VX95R1us.DLL", u"VX95R1gm.DLL", u"VX95C1XX.DLL", u"VX95C124.DLL", u"VX95H1us.DLL"};
    ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how, &dir));
    if (realLibraries) {
        // The built libraries over the stand-ins in the version folder the driver uses.
        for (const char* f : {"vplxui.dll", "vplxgr.dll"}) {
            std::filesystem::path from = std::filesystem::path(VPLX_BIN_DIR) / f;
            std::u16string to = dir + u"\\3\\" + std::u16string(f, f + strlen(f));
            std::error_code ec;
            std::filesystem::copy_file(from, Host(to.c_str()), std::filesystem::copy_options::overwrite_existing, ec);
            ASSERT_FALSE(ec) << f << ": " << ec.message();
        }
    }
    printer_ = AddModelPrinter(u"VPLX Sample");
    ASSERT_NE(printer_, nullptr) << GetLastError();
    handles_.push_back(printer_);
}

void UiTest::TearDown()
{
    for (HANDLE h : handles_) ClosePrinter(h);
    handles_.clear();
    UiDllMain(NULL, DLL_PROCESS_DETACH);
    RootTest::TearDown();
}

HANDLE UiTest::Open(const char16_t* name, ACCESS_MASK access)
{
    std::u16string n = name;
    PRINTER_DEFAULTSW d = {NULL, NULL, access};
    HANDLE h = NULL;
    if (!OpenPrinterW(&n[0], &h, &d)) return NULL;
    handles_.push_back(h);
    return h;
}

std::u16string UiTest::DriverDir() { return InstalledDriverDir(printer_); }

void UiContextTest::SetUp()
{
    skipDefaultSetup_ = true;
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallPrinter(true));
    ctx_ = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
    ASSERT_TRUE(ctx_);
}

void UiContextTest::TearDown()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    UiTest::TearDown();
}

void UiHostTest::SetUp()
{
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    host_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
}

PageRow* UiHostTest::OpenPage(UINT16 id, bool show)
{
    page_ = DlgCreatePageWindow(ctx_, id, host_);
    if (!page_) return NULL;
    if (show) ShowWindow(page_, SW_SHOW);
    PlatUiPump();
    return CtxFindPageById(ctx_, id);
}

void UiHostTest::TearDown()
{
    if (page_) DestroyWindow(page_);
    page_ = NULL;
    if (host_) DestroyWindow(host_);
    host_ = NULL;
    UiContextTest::TearDown();
}
