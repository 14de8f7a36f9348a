// vplxctl devmode: entry points of the devmode commands (devmode_cmd.cpp).
#pragma once
#include <windows.h>

// "vplxctl ... devmode VERB ...": argv without the program name; options --root, --printer,
// --out and --all may stand anywhere. Returns the exit code.
int DevmodeCommand(int argc, char** argv);
// Builds the printer's default devmode, writes it to outPath (a host file, through a temporary
// name; NULL: not written) and, with list, prints its main fields decoded (with all, every
// item). Returns the exit code.
int DevmodeWriteDefault(LPCWSTR printerName, const char* outPath, BOOL list, BOOL all);
// The demo's devmode step: installs the model's built driver files (the language library)
// from driverFilesDir beside the printer's driver files and shows the
// printer's default devmode, also written to outPath. Returns the exit code.
int DevmodeDemo(LPCWSTR printerName, const char* driverFilesDir, const char* outPath);
