// Test support: the model's driver in a test root.
#include "driver_root.h"

void DriverRootTest::SetAdministrator(bool admin) { ASSERT_TRUE(RootSetAdministrator(admin)); }

void DriverRootTest::InstallModelDriver(const ModelDriverInstall& how, std::u16string* driverDir)
{
    ASSERT_TRUE(RootInstallModelDriver(how, driverDir)) << GetLastError();
}

void DriverRootTest::InstallStandInDriver(const char16_t* helpFile, DWORD copyFlags)
{
    ASSERT_TRUE(RootInstallStandInDriver(helpFile, copyFlags)) << GetLastError();
}

HANDLE DriverRootTest::AddModelPrinter(const char16_t* name, DWORD attributes)
{
    return RootAddModelPrinter(name, attributes);
}

std::u16string DriverRootTest::InstalledDriverDir(HANDLE printer) { return RootInstalledDriverDir(printer); }
