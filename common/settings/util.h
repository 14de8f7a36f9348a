// Generic helpers of the settings library: zero-filled global memory, ANSI and UTF-16
// text, paths in the Windows, system, driver, data and per-user directories, small file
// operations, copying files out of the driver directory, file-name splitting, INI files
// and the security of the driver's shared data directory. None of them keeps state.
//
// Paths are UTF-16 texts in buffers whose size is given in characters. A joined path that
// does not fit its buffer is returned as an empty string, never cut short.
#pragma once
#include <windows.h>

VPLX_BEGIN_DECLS

// --- file names ------------------------------------------------------------------------
// The text after the last '\' (the whole path when there is none); NULL for NULL.
LPCWSTR PathGetBaseName(LPCWSTR path);
// The extension within the base name (the text after its last '.') and its length; without
// a '.', the start of the base name and 0; for an empty base name, the path itself and 0.
LPCWSTR PathGetExt(LPCWSTR path, int* length);
// The base name and the number of its characters before the first '.'; for an empty base
// name, the path itself and 0.
LPCWSTR PathGetStem(LPCWSTR path, int* length);
// TRUE when the stem is not empty and the extension has 1 to 3 characters.
BOOL PathHasShortExt(LPCWSTR path);
int PathCheckShortExt(LPCWSTR path);
// Copies the file name into `out` (MAX_PATH characters) with the extension of its base name
// replaced by `ext`; a base name without '.' gets '.' and `ext` appended. 0 for a NULL
// argument, an empty name or a result that does not fit, else 1.
int PathReplaceExt(LPWSTR out, LPCWSTR fileName, LPCWSTR ext);
// PathReplaceExt with the extension of quality setting files.
int PathReplaceExtQuality(LPWSTR out, LPCWSTR fileName);

// --- INI section names ----------------------------------------------------------------------
// Replaces every '[' and ']' of the name by ',' in place (a bracket cannot be part of a
// section name in an INI file); returns the name, NULL for NULL.
LPWSTR IniSanitizeSectionName(LPWSTR name);
// The key name shared by the install code for a finished batch install.
LPCWSTR IniGetBatchInstallDoneKey(void);

VPLX_END_DECLS
