// The verbs of vplxctx that drive the feature modules of a context: add chapter pages, send a
// query code, broadcast an event.
#pragma once
#include <string>
#include "settings/context/context.h"

struct ModuleVerbArgs {
    const char* verb = nullptr;  // the option that chose the verb, or nullptr
    std::string text;            // --chapters
    long long kind = -1, tray = -1, print = -1;
    unsigned code = 0;  // --query, --event
};

// Reads a module option at argv[*i] (moving *i past its values). 1 taken, 0 not a module
// option, -1 a wrong value (the message is written).
int ModuleVerbParse(int argc, char** argv, int* i, ModuleVerbArgs* args);
// Runs the chosen verb on the context; the tool's exit code.
int ModuleVerbRun(DriverContext* ctx, const ModuleVerbArgs& args);
// The usage lines of the verbs.
extern const char kModuleVerbUsage[];
