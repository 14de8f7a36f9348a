// Fixture of the devmode tests.
#include "devmode_fixture.h"
#include "description/desc_image.h"
#include "settings/env.h"
#include <fstream>
#include <iterator>

void DevmodeTest::SetUp()
{
    RootTest::SetUp();
    CtxCachePurge(TRUE);
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = TRUE;
    PlatSetMachineConfig(&cfg);

    WCHAR dir[MAX_PATH];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed));
    driverDir_ = dir;
    ASSERT_NE(PlatImportHostFiles(VPLX_SOURCE_DIR "/models", dir, NULL, 0), (DWORD)-1);
    ASSERT_NE(PlatImportHostFiles(VPLX_DRIVER_FILES_DIR, dir, NULL, 0), (DWORD)-1);
    std::u16string driverFile = driverDir_ + u"\\vplxgr.dll", dataFile = driverDir_ + u"\\VX95D171.vpd",
                   configFile = driverDir_ + u"\\vplxui.dll";
    WriteHostFile(Host(driverFile.c_str()), "stand-in");
    WriteHostFile(Host(configFile.c_str()), "stand-in");
    std::u16string name = u"ZANDO NOVRA TQ K736 VPLX";
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = name.data();
    di.pDriverPath = driverFile.data();
    di.pDataFile = dataFile.data();
    di.pConfigFile = configFile.data();
    // The language library goes with the driver's files, as an installer lists it.
    std::u16string dependents;
    for (const char16_t* f : {u"VX95R1us.DLL", u"VX95R1gm.DLL", u"VX95C1XX.DLL"}) {
        dependents += f;
        dependents.push_back(0);
    }
    dependents.push_back(0);
    di.pDependentFiles = dependents.data();
    ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&di)) << GetLastError();

    printer_ = AddPrinter(u"VPLX Test");
    ASSERT_NE(printer_, nullptr) << GetLastError();
    std::vector<BYTE> info(4096);
    ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 2, info.data(), (DWORD)info.size(), &needed));
    dataFile_ = ((DRIVER_INFO_2W*)info.data())->pDataFile;
}

void DevmodeTest::WriteDescription(const std::string& text)
{
    WriteHostFile(Host(dataFile_.c_str()), text);
}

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
    std::u16string n = name, driver = u"ZANDO NOVRA TQ K736 VPLX", port = u"FILE:", proc = u"winprint";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = n.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    pi.Attributes = attributes;
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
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
    return CtxCreate(printer_, printer_, NULL, (UINT16)mode, CTX_KIND_UI, 0, NULL, NULL);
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

LONG_PTR Stored(DriverContext* ctx, UINT16 id)
{
    return ItemGetStoredValueById(ctx, id, NULL);
}
