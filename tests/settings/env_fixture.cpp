// Fixture of the environment and directory tests.
#include "env_fixture.h"
#include "settings/base/env.h"

void SpoolTest::SetUp()
{
    RootTest::SetUp();
    EnvResetCachedAnswers();
    DRIVER_INFO_3W d;
    memset(&d, 0, sizeof d);
    d.cVersion = 3;
    d.pName = (LPWSTR)kDriverName;
    d.pDriverPath = (LPWSTR)u"VPLXGR.DLL";
    d.pDataFile = (LPWSTR)u"VPLX.VPD";
    d.pConfigFile = (LPWSTR)u"VPLXUI.DLL";
    d.pHelpFile = (LPWSTR)u"VPLXUS.HLP";
    ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&d)) << GetLastError();
    local_ = AddPrinter(u"VPLX Local");
    connection_ = AddPrinter(u"\\\\PRINTSRV\\VPLX Shared");
    ASSERT_NE(local_, nullptr);
    ASSERT_NE(connection_, nullptr);
    PlatResetSpoolerCallCounts();
}

void SpoolTest::TearDown()
{
    for (HANDLE h : printers_) ClosePrinter(h);
    EnvResetCachedAnswers();
    RootTest::TearDown();
}

HANDLE SpoolTest::AddPrinter(const char16_t* name, DWORD attributes)
{
    PRINTER_INFO_2W pi;
    memset(&pi, 0, sizeof pi);
    pi.pPrinterName = (LPWSTR)name;
    pi.pDriverName = (LPWSTR)kDriverName;
    pi.pPortName = (LPWSTR)u"FILE:";
    pi.Attributes = attributes;
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    EXPECT_NE(h, nullptr) << "AddPrinterW " << U8(name) << " error " << GetLastError();
    if (h) printers_.push_back(h);
    return h;
}

DriverContext* SpoolTest::BareContext(HANDLE printer)
{
    works_.push_back(std::make_unique<WorkRecords>());
    contexts_.push_back(std::make_unique<DriverContext>());
    DriverContext* ctx = contexts_.back().get();
    memset(ctx, 0, sizeof *ctx);
    ctx->printer = ctx->secondPrinter = printer;
    ctx->work = &works_.back()->work;
    ctx->work->useGlobalMutex = 1;
    ctx->work->checkAdmin = 1;
    return ctx;
}

void SpoolTest::SetData(HANDLE printer, const char16_t* name, const std::u16string& text)
{
    ASSERT_EQ(SetPrinterDataW(printer, (LPWSTR)name, REG_SZ, (LPBYTE)text.c_str(),
                              (DWORD)((text.size() + 1) * sizeof(WCHAR))),
              (DWORD)ERROR_SUCCESS);
}

void SpoolTest::SetDword(HANDLE printer, const char16_t* name, DWORD value)
{
    ASSERT_EQ(SetPrinterDataW(printer, (LPWSTR)name, REG_DWORD, (LPBYTE)&value, sizeof value), (DWORD)ERROR_SUCCESS);
}

void SpoolTest::SetMachine(DWORD major, DWORD minor, BYTE productType, WORD suite)
{
    PLAT_MACHINE_CONFIG c;
    ASSERT_TRUE(PlatGetMachineConfig(&c));
    c.osMajor = major;
    c.osMinor = minor;
    c.platformId = VER_PLATFORM_WIN32_NT;
    c.productType = productType;
    c.suiteMask = suite;
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    EnvResetCachedAnswers();
}
