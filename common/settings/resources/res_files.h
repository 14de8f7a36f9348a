// The paths of the language and bitmap libraries and of the help file: the driver directory and
// the library name the model description gives ("UIResDLLName"), marked with the context's
// display language.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The language resource library: the driver directory, then the description's "UIResDLLName"
// with the two characters before its extension replaced by the code of the display language.
// FALSE and an empty buf without a name or when the path does not fit.
BOOL LocGetLanguageFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity);

// The bitmap library: the driver directory, then "UIResDLLName" with the eighth character from
// its end set to 'C' and the sixth and fifth to 'X' (ABCDEFus.DLL gives ABCDCFXX.DLL); FALSE
// and an empty buf for a name shorter than eight characters.
BOOL LocGetResourceDllPath(DriverContext* ctx, LPWSTR buf, UINT capacity);

// The help file: the driver directory + the printer data "HelpFileName"; without that value the
// language library's path with its last three characters replaced by "hlp".
BOOL LocGetHelpFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity);
VPLX_END_DECLS
