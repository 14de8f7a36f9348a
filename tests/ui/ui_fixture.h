// Fixture of the printer-interface tests: a fresh machine root with the embedded default model
// installed as the driver of the printer "VPLX Sample", the library's process attach done; the
// entry-point bodies are called as the exports would call them. RealLibraries() installs the
// built vplxui.dll and vplxgr.dll as the driver's files instead of stand-ins, so that the
// spooler stand-in loads them.
#pragma once
#include "driver_root.h"
#include "settings/context/context.h"
#include <winddiui.h>
#include <winspool.h>
#include <string>
#include <vector>

class UiTest : public DriverRootTest {
public:
    void SetUp() override;
    void TearDown() override;
    // Installs the driver (real libraries or stand-ins) and adds "VPLX Sample" (printer_).
    void InstallPrinter(bool realLibraries);
    HANDLE Open(const char16_t* name, ACCESS_MASK access);
    std::u16string DriverDir();

    HANDLE printer_ = NULL;
    std::vector<HANDLE> handles_;
    bool skipDefaultSetup_ = false;
};

// The printer installed with the real libraries and one user-interface context on it (ctx_),
// destroyed before the root goes.
class UiContextTest : public UiTest {
public:
    void SetUp() override;
    void TearDown() override;
    DriverContext* ctx_ = nullptr;
};

// UiContextTest with a hidden pop-up host window (host_, 1200 x 1200) for pages to be made on,
// destroyed after the subclass's own TearDown work.
class UiHostTest : public UiContextTest {
public:
    void SetUp() override;
    void TearDown() override;
    // Makes page id on the host (page_), shown when show is true, dispatches the queued messages
    // and returns the page's row; NULL when the page cannot be made. TearDown destroys page_
    // before the host.
    PageRow* OpenPage(UINT16 id, bool show = false);
    HWND host_ = NULL;
    HWND page_ = NULL;
};
