// Install-time duties of the settings storage (common/storage implements them; declared here so
// that the settings library reads no header of that layer): the locale defaults a new printer
// starts with and the country rule, the model's entry in the machine's model registry INI for the
// outside status monitor, and the unpacking programs the model INI lists.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;

// The locale INI of the data directory: one section per printer (its server-qualified name).
#define INST_LOCALE_INI_NAME TEXT("VX00C170.ini")
// The model registry INI of the system directory: one section per model.
#define INST_MODEL_DB_INI_NAME TEXT("zandb.ini")
// How long one unpacking program may run before the printer set-up ends it.
#define INST_EXPAND_WAIT_MS 120000u

VPLX_BEGIN_DECLS
// ---- locale defaults and the country rule ---------------------------------------------------------
// The country class of the user's locale: 1, 2 or 5 when its country code begins with that digit
// (only the first digit counts: 52 is class 5), 0 for every other code or when the locale gives
// none.
UINT16 InstGetCountryClass(DriverContext* ctx);
// Class, paper and unit by the country rule into the context's install defaults (classes 1, 2 and
// 5: Letter and inches; class 0: A4 and millimetres), then vdmLocaleID := class; the result of that
// set.
BOOL InstApplyCountryDefaults(DriverContext* ctx);
// Takes the values an installer left in the printer's section of the locale INI when its
// "VplxInstDone" is 0 and "DispLang" is present (the user code cut to 8 characters) and marks them
// taken ("VplxInstDone" = 1); 1 when taken, else 0. The name is not used: the section is always
// the context's own printer.
INT32 InstTakeLocaleInstallValues(LPCWSTR ignored, DriverContext* ctx);
// The defaults of the user's locale: the display language of the user's locale (the help file's
// language when the locale has none) and paper, unit and class by the country rule; 1.
INT32 InstComputeLocaleDefaults(LPCWSTR ignored, DriverContext* ctx);
// Takes pending install values or computes the defaults (and writes "DispLang", "DefPaper" and
// "DefUnit" back), aligns the language with the help file's (a Japanese help file resets the
// section to Japanese, A4, millimetres), keeps A4 for this build's models, and sets items 169-172
// and dmPaperSize (and, for taken values, the user-code items and the fixed-code flag).
void InstLoadLocaleDefaults(LPCWSTR ignored, DriverContext* ctx);

// ---- model registry and unpacking programs ----------------------------------------------------------
// The model name of the model INI's "Models" section for the driver name, into the context's
// install defaults; NULL when there is none (or no context).
LPCWSTR LocReadModelName(DriverContext* ctx);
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
