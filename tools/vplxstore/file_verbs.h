// The setting-file verbs of vplxstore: "export" saves the printer's settings as a setting file,
// "import" loads one into the printer's settings (and lists what changed), "devinfo" shows the
// printer's bidi state flags and its section of the device-information cache.
#pragma once
#include "settings/context/context.h"

// Each prints what it did and returns a tool exit code. hostFile is a file of the host.
int StoreExport(DriverContext* ctx, const char* hostFile);
int StoreImport(DriverContext* ctx, const char* hostFile, bool diff);
int StoreDevinfo(DriverContext* ctx);
// The printer's settings as its jobs print them, before they are saved or compared: the
// administrator's locked values in place (as every merge reads them) and the public fields
// derived from the items (dmDuplex from the locked 2-sided printing and its binding).
void StoreApplyLockedValues(DriverContext* ctx);
