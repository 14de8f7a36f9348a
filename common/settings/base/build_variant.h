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
// TRUE where the chapter re-validation writes and checks each entry's kind too (the builds
// without user interface); the property sheets' build checks only the tray and the print side.
BOOL BuildChecksChapterKinds(void);
// The mode of the silent device query: the application library asks with the Windows 9x
// module's flag (8), which selects that module on the Windows 9x platform only; the other
// builds ask with the plain silent mode (4).
UINT32 BuildSilentBidiMode(void);
// TRUE when setting the description defaults leaves the items the administrator's locks cover
// as they are, and when a setting-file load runs with the adjustment mode off (the application
// library).
BOOL BuildKeepsLockedItemsAtDefaults(void);
BOOL BuildLoadsWithoutAdjustMode(void);
// TRUE when a watermark transfer always takes the watermark line and pattern items 1022-1032
// (the builds without user interface).
BOOL BuildStampTakesLineItems(void);
// TRUE when applying a preset skips the property sheet's repairs (the application library): no
// snapshot is restored first, a file that fails to load leaves the settings and the list as
// they are without a warning or a fallback, the preset's name and comment are not copied, and
// selecting an index outside 0-15 does nothing.
BOOL BuildAppliesPresetsSilently(void);
// TRUE when a user quality set also loads the file of the API's slot (vdmUserPrintMacro 160,
// entry 128); the application library loads only the sets 32-39.
BOOL BuildLoadsApiQualitySlot(void);
// TRUE when a landscape devmode's custom paper length and width are exchanged where the size is
// read from or written to the devmode's own fields; the application library keeps them as
// stored (the slot and table sizes are exchanged in every build).
BOOL BuildSwapsDevmodePaperSize(void);
// TRUE when a setting's text that replaces a resource string is cut in ANSI bytes so that it
// fits the caller's capacity without splitting a double-byte character (the application
// library); the other builds cut it in characters.
BOOL BuildCutsSettingTextAsAnsi(void);
// TRUE when writing the current font tables deletes the earlier rows first (the property
// sheet); the other builds write over them.
BOOL BuildDeletesOldFontTableRows(void);
// TRUE when the library writes machine-wide registry values (HKEY_LOCAL_MACHINE). The graphics
// library does not: it runs in the spooler or its isolation host as the printing user, for whom
// such a write fails, and the install work that writes them belongs to the printer interface.
BOOL BuildWritesMachineValues(void);
VPLX_END_DECLS
