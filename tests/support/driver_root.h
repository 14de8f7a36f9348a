// Test support: a machine root with the model's driver installed the way an installer does
// it, and printers added on that driver the way an administrator adds them (driver_install.h,
// here failing the test when a step fails). The fixtures of the settings, devmode, device,
// template and application-library tests build on it and add their own specifics (printer
// names, library attach, hooks).
#pragma once
#include "driver_install.h"
#include "test_root.h"
#include <winspool.h>
#include <string>
#include <vector>

class DriverRootTest : public RootTest {
protected:
    // Makes the user an administrator (who adds drivers and printers) or takes that away.
    static void SetAdministrator(bool admin);
    // As an administrator: the model's files and the built driver files go into the printer
    // driver directory, stand-ins for the two libraries beside them, and the driver is
    // installed from there (data file VX95D171.vpd). *driverDir (when given) receives the
    // driver directory the files were put in (a Windows path without trailing backslash).
    // Fails the test when a step fails.
    void InstallModelDriver(const ModelDriverInstall& how, std::u16string* driverDir = nullptr);
    // As an administrator: the driver installed from stand-in files under C:\Drivers, for
    // tests whose contexts bind no real description; with a help file (a stand-in written
    // there too) through AddPrinterDriverExW with these copy flags. Installing again
    // replaces the driver. Fails the test when it cannot.
    void InstallStandInDriver(const char16_t* helpFile = nullptr, DWORD copyFlags = 0);
    // Adds a local printer of the model's driver on port FILE: with the winprint processor;
    // the open handle (the caller closes it), or NULL with the spooler's error.
    static HANDLE AddModelPrinter(const char16_t* name, DWORD attributes = 0);
    // The folder the spooler keeps the installed driver's files of this printer in (Windows
    // path with its trailing backslash); empty when the printer has no driver.
    static std::u16string InstalledDriverDir(HANDLE printer);
};
