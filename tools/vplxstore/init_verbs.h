// The printer set-up verb of vplxstore: "init" runs the driver's initialisation worker on a queue
// as the spooler's printer events and the devmode conversion would, and shows the printer data it
// changed.
#pragma once

// Parses its own arguments (argv[1] is "init") and returns a tool exit code.
int StoreInit(int argc, char** argv);
