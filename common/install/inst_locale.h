// The locale defaults a new printer starts with, and the country rule.
#pragma once
#include "settings/context/context.h"

// The locale INI of the data directory: one section per printer (its server-qualified name).
#define INST_LOCALE_INI_NAME TEXT("VX00C170.ini")

VPLX_BEGIN_DECLS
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
// Takes pending install values or computes the defaults (and writes "DispLang", "DefPaper" and
// "DefUnit" back), aligns the language with the help file's (a Japanese help file resets the
// section to Japanese, A4, millimetres), keeps A4 for this build's models, and sets items 169-172
// and dmPaperSize (and, for taken values, the user-code items and the fixed-code flag).
void InstLoadLocaleDefaults(LPCWSTR ignored, DriverContext* ctx);
// Writes the context's settings back into its own section as pending install values ("DispLang"
// := vdmLanguageID, "DefPaper" := 1 for the Letter country classes 1, 2 and 5 and 9 otherwise,
// "DefUnit" := vdmDspUnit, the user-code keys, "VplxInstDone" := 0) and takes them again, so the
// section of a renamed printer holds what the printer had. 1, or 0 when the locale INI's path
// cannot be made. The name is not used.
INT32 InstRewriteLocaleDefaults(LPCWSTR ignored, DriverContext* ctx);
VPLX_END_DECLS
