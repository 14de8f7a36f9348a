// The installed description of a printer's driver as the tools judge it when the driver fails
// or answers nothing: the driver reports only an error code (or none), so the tool reads the
// printer's data file itself, as the driver's reader does, and names the file, what is wrong
// with it and what to do.
#pragma once
#include <windows.h>
#include <string>

// Empty when the printer's data file reads whole; else one clause that names the file (its
// Windows path and its host path) and what is wrong with it, with what to do: "the printer's
// description C:\...\X.vpd (/host/.../X.vpd) is cut short: line 1915: the file ends ...;
// install the driver again: vplxctl driver install --force". A printer whose driver names no
// data file gets a clause that says so.
std::string ToolDescriptionProblem(HANDLE printer);
// The clause for the printer of that name (opened for reading only); empty as above, or when
// the printer cannot be opened (the caller reports that).
std::string ToolDescriptionProblemOf(LPCWSTR printerName);
