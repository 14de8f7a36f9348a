// The devmode a new printer keeps: a local printer added without one asks its driver for the
// driver's default devmode (DrvConvertDevMode, CDM_DRIVER_DEFAULT) and keeps it as its own, so
// that GetPrinter level 2 (pDevMode) and level 8 give it; a printer added with a devmode keeps the
// one it was given. The driver is the demo's, installed with its files by `vplxctl demo`.
#include "demo_tool_fixture.h"
#include "driver_install.h"
#include <windows.h>
#include <winspool.h>
#include <cstring>
#include <vector>

namespace {

class PrinterDefaultDevmodeTest : public DemoToolTest {
protected:
    void SetUp() override
    {
        DemoToolTest::SetUp();
        if (HasFatalFailure()) return;
        // Local printers are added by administrators.
        ASSERT_TRUE(RootSetAdministrator(true));
    }
    // The printer's devmode as GetPrinter gives it at `level` (2 or 8), as bytes; empty when the
    // printer has none or cannot be read.
    std::vector<BYTE> Devmode(const char16_t* name, DWORD level)
    {
        HANDLE h = NULL;
        PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
        if (!OpenPrinterW((LPWSTR)name, &h, &use)) return {};
        DWORD needed = 0;
        GetPrinterW(h, level, NULL, 0, &needed);
        std::vector<BYTE> info(needed ? needed : 1);
        std::vector<BYTE> out;
        if (needed && GetPrinterW(h, level, info.data(), needed, &needed)) {
            const DEVMODEW* dm = level == 2 ? ((PRINTER_INFO_2W*)info.data())->pDevMode
                                            : ((PRINTER_INFO_8W*)info.data())->pDevMode;
            if (dm) out.assign((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
        }
        ClosePrinter(h);
        return out;
    }
};

}  // namespace

// "CDM_DRIVER_DEFAULT: the function should copy the current version of its default DEVMODE": the
// driver's default devmode is its exchanged devmode of 1,236 bytes, a public part of 220 and a
// private part of 1,016; the new printer keeps it, and both levels give the same bytes.
TEST_F(PrinterDefaultDevmodeTest, ALocalPrinterAddedWithoutADevmodeKeepsTheDriversDefault)
{
    ShellRun added = Tool("vplxctl printer add 'VPLX Kept' --driver 'ZANDO NOVRA TQ K736 VPLX'");
    ASSERT_EQ(added.status, 0) << added.out;
    std::vector<BYTE> level2 = Devmode(u"VPLX Kept", 2), level8 = Devmode(u"VPLX Kept", 8);
    ASSERT_EQ(level2.size(), 1236u);
    const DEVMODEW* dm = (const DEVMODEW*)level2.data();
    EXPECT_EQ(dm->dmSize, 220);
    EXPECT_EQ(dm->dmDriverExtra, 1016);
    EXPECT_EQ(level8, level2);
}

// A devmode given to AddPrinter is the printer's: the driver's default does not replace it.
TEST_F(PrinterDefaultDevmodeTest, APrinterAddedWithADevmodeKeepsTheOneItWasGiven)
{
    std::vector<BYTE> given = Devmode(u"VPLX Sample", 2);
    ASSERT_EQ(given.size(), 1236u);
    DEVMODEW* dm = (DEVMODEW*)given.data();
    dm->dmCopies = 3;
    dm->dmFields |= DM_COPIES;
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = (LPWSTR)u"VPLX Given";
    pi.pPortName = (LPWSTR)u"VPLX_1:";
    pi.pDriverName = (LPWSTR)u"ZANDO NOVRA TQ K736 VPLX";
    pi.pPrintProcessor = (LPWSTR)u"winprint";
    pi.pDevMode = dm;
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
    EXPECT_EQ(Devmode(u"VPLX Given", 2), given);
}
