// The small decisions in which the library's three builds differ (the property-sheet build, the
// application library's and the graphics library's): shared code asks these instead of testing
// the build flags itself, so that only this file is compiled once per build.
#pragma once
#include <windows.h>

VPLX_BEGIN_DECLS
// TRUE in the builds without user interface for the two values that applications may always
// choose: the API's quality slot 160 of vdmUserPrintMacro and the "as set before" value 255 of
// vdmColorMode, whatever the rules say.
BOOL BuildIsValueAlwaysAllowed(UINT16 id, LONG_PTR value);
// TRUE when the build marks a devmode's common settings block (tag and version); the builds
// without user interface leave both empty.
BOOL BuildMarksCommonBlock(void);
// TRUE when the build asks whether the two companion programs (job combining and preview) are
// installed; the builds without user interface report them as not installed.
BOOL BuildAsksCompanionPrograms(void);
// The mode of the silent device query: the application library asks with the Windows 9x
// module's flag (8), which selects that module on the Windows 9x platform only; the other
// builds ask with the plain silent mode (4).
UINT32 BuildSilentBidiMode(void);
// TRUE when setting the description defaults leaves the items the administrator's locks cover
// as they are (the application library).
BOOL BuildKeepsLockedItemsAtDefaults(void);
VPLX_END_DECLS
