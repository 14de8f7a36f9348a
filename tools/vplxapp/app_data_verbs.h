// The verbs of `vplxapp api` that read what an enabled queue offers and holds: capability items,
// devmodes for applications, the ANSI driver devmode and the stored watermarks' PJL lines.
//
//   caps ID...          each capability (decimal or 0x hex; 0 the supported status bitmap,
//                       0x80000001 the all-capabilities record, which is then given back): the
//                       answer, and the entries of a list answer
//   devmode KIND FILE   KIND reload, defaults or validate: the devmode after that operation into
//                       FILE; KIND complete: FILE holds the application's devmode, which is
//                       merged and completed and written back to FILE
//   exc-devmode FILE    the queue's driver devmode in the ANSI layout into FILE
//   watermarks          the lines of the stored text and image watermarks
// caps and devmode enable the queue first when no handle is open.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// Why the library could not enable the printer, in words: the damaged description of its driver
// named with what to do, else the library's own reasons.
std::string EnableFailureText(const char* printer);

// Binds the library's functions these verbs call; false (with a message) when one is missing.
bool AppDataBind(HMODULE module);
// For the verb at rest[i]: -1 when it is none of these verbs, -2 when its arguments are wrong
// (the message is printed), else the number of arguments after it.
int AppDataVerbArgs(const std::vector<const char*>& rest, size_t i);
// The file the data verb at rest[i] writes (its arguments already counted), NULL for a verb
// that writes none: checked before any verb runs.
const char* AppDataVerbOutput(const std::vector<const char*>& rest, size_t i, int args);
// Runs the verb at verbs[*i] (advancing *i past its arguments) for the printer; *handle is the
// open handle (0: enabled here with `enable`, and kept). The exit code.
typedef UINT32(WINAPI* AppEnableFn)(LPCSTR);
int AppDataRunVerb(const char* printer, UINT32* handle, AppEnableFn enable, const std::vector<const char*>& verbs,
                   size_t* i);
