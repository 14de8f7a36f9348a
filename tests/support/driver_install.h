// Machine-root support without a test framework, shared by the test fixtures, the benchmarks
// and the fuzz targets: a temporary root for the whole process, the model's driver installed
// the way an installer does it (or stand-in files for runs that bind no real description),
// and printers added on that driver the way an administrator adds them. Every function reports
// failure by its result (the spooler's error stays the last error); the callers decide whether
// that fails a test, ends a benchmark or aborts a fuzz run.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The name the model's driver is installed under.
extern const char16_t* const kModelDriverName;

// How the model's driver is installed from the driver directory.
struct ModelDriverInstall {
    // Copy the embedded model's files (the models folder) into the driver directory.
    bool modelFiles = true;
    // When not empty, the description file's text (written over the model's one).
    std::string description;
    // The driver's dependent files, in their order.
    std::vector<std::u16string> dependents = {u"VX95R1us.DLL"};
    // When not empty, the help file's name in the driver directory (a stand-in file is written).
    std::u16string helpFile;
};

// Switches the process to a new temporary root that is removed when the process exits; the
// root's host path, or NULL when none could be made. Calling it again makes another root (the
// earlier one is still removed at exit).
const char* RootUseForProcess();
// Makes the machine's user an administrator (who adds drivers and printers) or takes that away.
BOOL RootSetAdministrator(BOOL admin);
// Writes a file of the root (a Windows path) with these bytes, making its folders; FALSE when
// the path maps to no host file or the write fails.
BOOL RootWriteFile(LPCWSTR winPath, const std::string& bytes);
// Copies the embedded model's files (the models folder) into a folder of the root; FALSE when
// they cannot be copied.
BOOL RootImportModelFiles(LPCWSTR winDir);
// As an administrator: the model's files and the built driver files go into the printer driver
// directory, stand-ins for the two libraries beside them, and the driver is installed from
// there (data file VX95D171.vpd). *driverDir (when given) receives the driver directory the
// files were put in (a Windows path without trailing backslash). FALSE at the first failed step.
BOOL RootInstallModelDriver(const ModelDriverInstall& how, std::u16string* driverDir = nullptr);
// As an administrator: the driver installed from stand-in files under C:\Drivers, for runs whose
// contexts bind no real description; with a help file (a stand-in written there too) through
// AddPrinterDriverExW with these copy flags. Installing again replaces the driver. FALSE when it
// cannot be installed.
BOOL RootInstallStandInDriver(const char16_t* helpFile = nullptr, DWORD copyFlags = 0);
// Adds a local printer of the model's driver on port FILE: with the winprint processor; the open
// handle (the caller closes it), or NULL with the spooler's error.
HANDLE RootAddModelPrinter(const char16_t* name, DWORD attributes = 0);
// The folder the spooler keeps the installed driver's files of this printer in (Windows path
// with its trailing backslash); empty when the printer has no driver.
std::u16string RootInstalledDriverDir(HANDLE printer);
