// What the probes that need a printer of the driver share: the default model's driver and a
// printer of it installed through the system's spooler, as an installer and an administrator do
// (the files of a stage folder copied into the printer driver directory, AddPrinterDriverExW
// level 3, AddPrinterW on FILE:), the driver's libraries loaded from its installed files, and
// text helpers for output that is the same on both builds.
//
// Where the system does less than Windows, these do what Windows would (README, "Where Wine
// departs from Windows"): under Wine the printer event Windows' spooler runs for a new printer,
// and the spooler's DeletePrinterDataW supplied to the driver's libraries.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

typedef std::basic_string<WCHAR> ProbeWString;

extern const WCHAR kProbeDriverName[];
extern const WCHAR kProbePrinterName[];
extern const char kProbePrinterNameA[];

// UTF-8 of a wide text ("" for none).
std::string ProbeUtf8(const WCHAR* s);
// The part of a path after its last backslash or slash.
ProbeWString ProbeBaseName(const WCHAR* path);
// File names compared as the file system does, without case (the names here are ASCII).
bool ProbeSameName(const ProbeWString& a, const WCHAR* b);
bool ProbeNameLess(const ProbeWString& a, const ProbeWString& b);
// Wine is told by the export its ntdll gives its version by.
bool ProbeRunningUnderWine();

// A function of a loaded library by name; a missing one is reported on standard output.
template <typename T> T ProbeBind(HMODULE m, const char* name)
{
    T f = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    if (!f) printf("missing export %s\n", name);
    return f;
}

// A driver library loaded, with what the system's spooler lacks of Windows' supplied to it.
HMODULE ProbeLoadDriverLibrary(LPCWSTR path);
// GetPrinterDriverW of a level, or an empty buffer.
std::vector<BYTE> ProbeDriverInfo(HANDLE printer, DWORD level);
// The configuration library the printer's driver names, loaded from the driver's installed
// files as the spooler loads it; NULL (with a line telling why) when it does not load.
HMODULE ProbeLoadConfig(HANDLE printer);

// Installs the driver from the files of `stage` and adds the printer kProbePrinterName of it;
// what it did is printed (when `verbose`) or only its failures. The printer's handle, or NULL.
// Under Wine the printer is then set up as Windows' spooler sets up a new printer
// (DrvPrinterEvent with PRINTER_EVENT_INITIALIZE).
HANDLE ProbeInstallPrinter(const char* stage, bool verbose);
// The driver record added again with the files of the installation above, as an installer adds
// a new version of a driver over itself ("AddPrinterDriverExW level 3: 1" printed); false, with a
// line telling why, when it fails or nothing was installed.
bool ProbeAddDriverAgain();
// The printer driver directory the installation above copied the files into ("" before it).
ProbeWString ProbeDriverDirectory();
