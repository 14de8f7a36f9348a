// The install-upkeep verbs of vplxstore: "upgrade-check" runs the check every entry point runs
// before it works on a queue, "rename" renames a printer and migrates its settings to the new
// name, "csr-clean" removes what client mirror queues left in the driver's files and job-code
// keys. Each lists the files and registry values it changed.
#pragma once
#include <stdio.h>
#include <string>

// Whether the verb is one of these.
bool StoreIsUpgradeVerb(const std::string& verb);
// Their usage lines.
void StoreUpgradeVerbsUsage(FILE* to);
// Parses the verb's arguments (argv[1] is the verb) and runs it; a tool exit code.
int StoreUpgradeVerb(int argc, char** argv);
