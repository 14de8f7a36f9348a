// The status verbs of "vplxapp api": get-status ID[:FIELD=VALUE,...] (the fields the get reads,
// as the tray of status 63), set-status ID FIELD=VALUE,... and verify-status ID FIELD=VALUE,...,
// with the field tables of the status records.
#pragma once
#include <windows.h>
#include <vector>

// How many arguments the verb takes (1 or 2), or -1 when it is no status verb.
int StatusVerbArity(const char* verb);
// Checks the verb's arguments before anything runs (numbers strictly, field names known); on
// a mistake prints one line and answers false.
bool StatusVerbCheck(const char* verb, const std::vector<const char*>& args);
// Runs the verb on the enabled handle of the library: the tool's exit code.
int StatusVerbRun(HMODULE library, UINT32 handle, const char* verb, const std::vector<const char*>& args);
