// Fixture of the devmode tests.
#include "devmode_fixture.h"
#include "description/desc_image.h"
#include "settings/base/env.h"
#include "session/ctx_open.h"
#include <fstream>
#include <iterator>

void DevmodeTest::SetUp()
{
    RootTest::SetUp();
    CtxCachePurge(TRUE);
    // The language libraries and the picture library go with the driver's files, as an
    // installer lists them.
    ModelDriverInstall how;
    how.dependents = {u"VX95R1us.DLL", u"VX95R1gm.DLL", u"VX95C1XX.DLL"};
    ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how, &driverDir_));

    printer_ = AddPrinter(u"VPLX Test");
    ASSERT_NE(printer_, nullptr) << GetLastError();
    std::vector<BYTE> info(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 2, info.data(), (DWORD)info.size(), &needed));
    dataFile_ = ((DRIVER_INFO_2W*)info.data())->pDataFile;
}

void DevmodeTest::WriteDescription(const std::string& text) { WriteHostFile(Host(dataFile_.c_str()), text); }

void DevmodeTest::TearDown()
{
    CtxCachePurge(TRUE);
    CtxSetBuildHooks(NULL);
    DmSetDescriptionLookups(NULL);
    DmSetDefaultHooks(NULL);
    DescFreeAllCachedImages();
    for (HANDLE h : handles_) ClosePrinter(h);
    handles_.clear();
    // What a process detach does: the locks and the machine-wide mutex handle go.
    EnvTermLocks();
    RootTest::TearDown();
}

HANDLE DevmodeTest::AddPrinter(const char16_t* name, DWORD attributes)
{
    HANDLE h = AddModelPrinter(name, attributes);
    if (h) handles_.push_back(h);
    return h;
}

void DevmodeTest::StoreDevmode(const void* devmode)
{
    PRINTER_INFO_8W pi8 = {(LPDEVMODEW)devmode};
    ASSERT_TRUE(SetPrinterW(printer_, 8, (LPBYTE)&pi8, 0)) << GetLastError();
}

DriverContext* DevmodeTest::Open(int mode)
{
    return CtxCreate({.printer = printer_, .secondPrinter = printer_, .flags = (UINT16)mode, .kind = CTX_KIND_UI});
}

std::vector<BYTE> DevmodeTest::DefaultDevmode()
{
    DriverContext* ctx = Open(0);
    EXPECT_NE(ctx, nullptr);
    if (!ctx) return {};
    std::vector<BYTE> out((BYTE*)ctx->values, (BYTE*)ctx->values + VDM_SIZE);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    return out;
}

LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
