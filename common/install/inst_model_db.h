// The model's entry in the machine's model registry INI for the outside status monitor, and the
// unpacking programs the model INI lists.
#pragma once
#include "settings/context/context.h"

// The model registry INI of the system directory: one section per model.
#define INST_MODEL_DB_INI_NAME TEXT("zandb.ini")
// How long one unpacking program may run before the printer set-up ends it.
#define INST_EXPAND_WAIT_MS 120000u

VPLX_BEGIN_DECLS
// Writes the model's registry section(s) ("LoadDll", "ResDll", "Version"; only values that are
// not empty) in the multi-model form when "Models1" names the driver, else the single-model form;
// 1 on success or when there is nothing to write, 0 when no model name is found.
INT32 InstWriteModelDbEntry(DriverContext* ctx);
// Rewrites the registry sections when any of their values differs (case-insensitive) from what
// InstWriteModelDbEntry would write; 1, or 0 when no model name is found.
INT32 InstSyncModelDbEntry(DriverContext* ctx);
// Starts the programs of the model INI's "Expand File" section one after the other: the
// "SystemDir%d" entries with the system directory as working folder, then the "DriverDir%d" ones
// with the driver directory. An entry is a path relative to the driver directory; one that is
// absolute, names a drive, starts with a separator or holds a ".." element is never started. Each
// program runs hidden, without arguments or inherited handles, and is waited for at most
// INST_EXPAND_WAIT_MS (see InstSetExpandWaitLimit); one that runs longer is ended. Reports nothing.
void InstRunExpandPrograms(DriverContext* ctx);
// Sets the wait limit of the unpacking programs (0: INST_EXPAND_WAIT_MS) and returns the old one.
UINT32 InstSetExpandWaitLimit(UINT32 ms);  // Test seam.
// 1 when an "Expand File" entry may be started: not empty, relative, no drive, no leading
// separator, no "." or ".." element.
BOOL InstIsExpandEntrySafe(LPCWSTR entry);
VPLX_END_DECLS
