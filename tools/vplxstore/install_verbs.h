// The install verbs of vplxstore: "bundle" exports the printer's settings and lists as a
// settings bundle the way the settings-file dialog does when a setting file is saved, and
// "directives" runs an install-state INI's directives for the printer as printer
// initialisation does and shows what they applied.
#pragma once
#include <string>
#include "settings/context/context.h"

// Parses a clock "YYYYMMDDhhmmss" (a real date, 1970-2099) into time; false otherwise.
bool StoreParseClock(const char* text, SYSTEMTIME* time);
// Exports the bundle of the saved setting file `savedFile` (a Windows path of the machine root)
// and lists its files; a tool exit code.
int StoreBundle(DriverContext* ctx, const std::u16string& savedFile);
// Copies the host file `hostIni` to the install-state INI of the machine root, applies the
// printer's directives and shows the items, markers and INI section after; a tool exit code.
int StoreDirectives(DriverContext* ctx, const char* hostIni);
