// The printer-communication verbs of vplxstore: "bidi" asks the printer through the bidi module
// and shows what it changed, "server-sync" synchronises the queue from its print server.
#pragma once
#include "settings/context.h"

// Each prints what changed and returns a tool exit code.
int StoreBidi(DriverContext* ctx);
int StoreServerSync(DriverContext* ctx);
