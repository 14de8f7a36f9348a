// The list verbs of vplxstore: "preset", "quality", "stamp" and "size", each with the actions
// list, save, apply and delete, on a printer's per-user lists.
#pragma once
#include <stdio.h>

// The usage lines of the list verbs.
void StoreListUsage(FILE* to);
// True for the four verbs.
bool StoreIsListVerb(const char* verb);
// Runs a list verb from the whole command line (argv[1] the verb, argv[2] the action) and returns
// the tool's exit code.
int StoreListMain(int argc, char** argv);
