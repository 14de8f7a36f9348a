// The job options of vplxprint: settings an application gives one job (as lp -o takes options),
// each checked against the printer's model, and the list of the settings a job can be given
// with their choices (as lpoptions -l shows them).
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The devmode for one job: `devmode` (the printer's default) with every "KEY=VALUE" of `sets`
// applied in turn, KEY the key name of a devmode setting ("dmCopies", "vdmFuncSelectDuplex";
// any case), VALUE a whole number (the setting's own value) or the name of one of its choices
// (its option name, "IDS_PAPERSIZE_A3", or its text, "A3"). A key the devmode does not hold, a
// value that is not one of the setting's, a key JobOptionsCheckKeys refuses, or a value the
// model's rules do not allow now is refused
// with the reason in words. The printer's stored settings are not changed.
bool JobOptionsApply(HANDLE printer, const DEVMODEW* devmode, const std::vector<std::string>& sets, std::vector<BYTE>* out,
                     std::string* why);

// The tool's exit code for the keys of `sets`, with the reason (one line) when it is not
// TOOL_EXIT_OK: TOOL_EXIT_USAGE when a "KEY=VALUE" names a setting that a job cannot be given: one
// the printer keeps in its section of the user settings file (the print type "PrnMethod", the job
// actions "vdmAction", ...), which the job reads again when its document starts, so that the job
// would print with the stored value instead; TOOL_EXIT_FAILED when the driver's table of settings
// cannot be read. Only that table is read, no printer; JobOptionsApply refuses the same keys.
int JobOptionsCheckKeys(const std::vector<std::string>& sets, std::string* why);

// One line per devmode setting with a list of choices on this model: its key name, a colon and
// its choices (text and option name), the current one marked with '*'; then the number settings
// with their range. FALSE with the reason when the printer's model cannot be read.
bool JobOptionsList(HANDLE printer, const DEVMODEW* devmode, std::string* text, std::string* why);
