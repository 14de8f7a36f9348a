// Test support: the model's driver in a test root.
#include "driver_root.h"

const char16_t* const kModelDriverName = u"ZANDO NOVRA TQ K736 VPLX";

void DriverRootTest::SetAdministrator(bool admin)
{
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = admin;
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
}

void DriverRootTest::InstallModelDriver(const ModelDriverInstall& how, std::u16string* driverDir)
{
    ASSERT_NO_FATAL_FAILURE(SetAdministrator(true));
    WCHAR dir[MAX_PATH];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed));
    std::u16string base = dir;
    if (how.modelFiles) {
        ASSERT_NE(PlatImportHostFiles(VPLX_SOURCE_DIR "/models", dir, NULL, 0), (DWORD)-1);
    }
    ASSERT_NE(PlatImportHostFiles(VPLX_DRIVER_FILES_DIR, dir, NULL, 0), (DWORD)-1);
    std::u16string driverFile = base + u"\\vplxgr.dll", dataFile = base + u"\\VX95D171.vpd",
                   configFile = base + u"\\vplxui.dll", name = kModelDriverName;
    WriteHostFile(Host(driverFile.c_str()), "stand-in");
    WriteHostFile(Host(configFile.c_str()), "stand-in");
    if (!how.description.empty()) WriteHostFile(Host(dataFile.c_str()), how.description);
    std::u16string dependents;
    for (const std::u16string& d : how.dependents) {
        dependents += d;
        dependents.push_back(0);
    }
    dependents.push_back(0);
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = name.data();
    di.pDriverPath = driverFile.data();
    di.pDataFile = dataFile.data();
    di.pConfigFile = configFile.data();
    di.pDependentFiles = dependents.data();
    std::u16string helpFile = base + u"\\" + how.helpFile;
    if (!how.helpFile.empty()) {
        WriteHostFile(Host(helpFile.c_str()), "stand-in");
        di.pHelpFile = helpFile.data();
    }
    ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&di)) << GetLastError();
    if (driverDir) *driverDir = base;
}

void DriverRootTest::InstallStandInDriver(const char16_t* helpFile, DWORD copyFlags)
{
    ASSERT_NO_FATAL_FAILURE(SetAdministrator(true));
    std::u16string files[4] = {u"C:\\Drivers\\VX95G.DLL", u"C:\\Drivers\\VX95D171.vpd", u"C:\\Drivers\\VX95U.DLL",
                               helpFile ? helpFile : u""};
    for (auto& f : files) {
        if (!f.empty()) WriteHostFile(Host(f.c_str()), "stand-in");
    }
    std::u16string name = kModelDriverName, env = u"Windows x64";
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = name.data();
    di.pEnvironment = env.data();
    di.pDriverPath = files[0].data();
    di.pDataFile = files[1].data();
    di.pConfigFile = files[2].data();
    if (helpFile) {
        di.pHelpFile = files[3].data();
        ASSERT_TRUE(AddPrinterDriverExW(NULL, 3, (LPBYTE)&di, copyFlags)) << GetLastError();
    } else {
        ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&di)) << GetLastError();
    }
}

HANDLE DriverRootTest::AddModelPrinter(const char16_t* name, DWORD attributes)
{
    std::u16string n = name, driver = kModelDriverName, port = u"FILE:", proc = u"winprint";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = n.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    pi.Attributes = attributes;
    return AddPrinterW(NULL, 2, (LPBYTE)&pi);
}

std::u16string DriverRootTest::InstalledDriverDir(HANDLE printer)
{
    std::vector<BYTE> info(8192);
    DWORD needed = 0;
    if (!GetPrinterDriverW(printer, NULL, 2, info.data(), (DWORD)info.size(), &needed)) return u"";
    std::u16string path = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
    return path.substr(0, path.rfind(u'\\') + 1);
}
