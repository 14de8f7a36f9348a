// Generic helpers of the settings library: zero-filled global memory, ANSI and UTF-16
// text, paths in the Windows, system, driver, data and per-user directories, small file
// operations, copying files out of the driver directory, file-name splitting, INI files
// and the security of the driver's shared data directory. None of them keeps state.
//
// Paths are UTF-16 texts in buffers whose size is given in characters. A joined path that
// does not fit its buffer is returned as an empty string, never cut short.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;
struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

VPLX_BEGIN_DECLS

// --- memory and text ---------------------------------------------------------------------
// A zero-filled block of global memory, or NULL; freed with UtilFreeGlobal.
LPVOID UtilAllocZero(DWORD bytes);
void UtilFreeGlobal(LPVOID block);
// ANSI (active code page) to UTF-16 into at most `capacity` characters (0 or less: the
// text's length + 1), always terminated at position capacity - 1.
LPWSTR UtilAnsiToWide(LPWSTR out, LPCSTR ansi, int capacity);
// UTF-16 to ANSI into `capacity` bytes (0 or less: the character count + 1): the buffer is
// zero-filled and the text cut at a character boundary so that it always ends with a
// terminator inside the buffer.
LPSTR UtilWideToAnsi(LPSTR out, LPCWSTR wide, int capacity);
// A number as the C runtime's _wtol reads it: blanks, a sign, the digits up to the first other
// character (none: 0); a value beyond 32 bits is held at the nearest end of the range.
LONG UtilParseLong(LPCWSTR s);

// --- directories and paths -----------------------------------------------------------------
// Join helpers: (buffer, size in characters, name, ...) give directory + "\" + name; a
// result that does not fit is an empty string; a NULL buffer or name or a size of 0 leaves
// the buffer untouched. Each returns the buffer.
int PathGetSystemWindowsDir(LPWSTR buf, int size);  // GetSystemWindowsDirectoryW; always 1.
LPWSTR PathJoinDataDir(LPWSTR buf, int size, LPCWSTR name, DriverContext* ctx);
LPWSTR PathJoinDataDirFromInfo(LPWSTR buf, int size, LPCWSTR name, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
LPWSTR PathJoinWindowsDir(LPWSTR buf, int size, LPCWSTR name);
LPWSTR PathJoinSystemDir(LPWSTR buf, int size, LPCWSTR name);
// Driver directory (the folder of the driver file, with its backslash) + name; without
// driver information the buffer is left as it was.
// The FromInfo form is used by the preset files, file sync and the environment module checks.
LPWSTR PathJoinDriverDir(LPWSTR buf, int size, LPCWSTR name, HANDLE printer);
LPWSTR PathJoinDriverDirFromInfo(LPWSTR buf, int size, LPCWSTR name, HANDLE printer, struct _DRIVER_INFO_3W* info);
// A path that starts with "..\" groups, resolved against the system directory; empty when
// it cannot be.
LPWSTR PathResolveSystemRelative(LPWSTR buf, int size, LPCWSTR path);
// The printer's per-user directory + name.
LPWSTR PathJoinUserDir(LPWSTR buf, int size, LPCWSTR name, HANDLE printer);
// Expands a leading %SYSTEMDRIVE% or %SYSTEMROOT% in place; non-zero when the path is usable
// (it has a drive letter, or the expansion gave a path).
int PathExpandSystemVars(LPWSTR path, int size, DriverContext* ctx);

// --- file operations --------------------------------------------------------------------------
int PathFileExists(LPCWSTR path);
// The settings files read by the process (INI values, whole files, existence and time probes):
// a count that grows by one at each read, on any thread. A caller that remembers what it
// computed from the context alone compares it before and after.
void UtilNoteFileRead(void);
LONG UtilFileReadCount(void);
// Resets the attributes and deletes the file; 1 when the file was deleted.
int PathDeleteFile(LPCWSTR path);
int PathDeleteMatching(LPCWSTR pattern);
int PathCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
int PathClearReadOnly(LPCWSTR path);
// Mode 0: 1 when the two last-write times are equal; mode 1: 1 when the second file is as
// new as the first or newer; 0 when either cannot be opened.
int PathCompareFileTimes(LPCWSTR first, LPCWSTR second, int mode);
int PathCreateDir(LPCWSTR path);
// Bytes read, or -1 when the read fails.
int PathReadFile(HANDLE file, LPVOID buffer, DWORD bytes);

// --- copying out of the driver directory ------------------------------------------------------
// Mode 1 installs a missing target; other modes refresh a target that is not current (the
// old target is replaced only once the new copy is complete).
int PathSyncToSystemDir(LPCWSTR targetName, LPCWSTR sourceName, int mode, DriverContext* ctx);
int PathSyncFromDriverDirCmp(LPCWSTR targetPath, LPCWSTR sourceName, int mode, DriverContext* ctx, int compareMode);
int PathSyncFromDriverDir(LPCWSTR targetPath, LPCWSTR sourceName, int mode, DriverContext* ctx);
int PathSyncFile(LPCWSTR targetPath, LPCWSTR sourcePath, int mode);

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
// Path of the user's own copy of a settings file: in the per-user directory on a Terminal
// Server (outside install work), else in the data directory, with the extension "vsr".
int PathBuildUserCopyName(LPWSTR out, LPCWSTR filePath, int size, DriverContext* ctx);

// --- INI section names ----------------------------------------------------------------------
// Replaces every '[' and ']' of the name by ',' in place (a bracket cannot be part of a
// section name in an INI file); returns the name, NULL for NULL.
LPWSTR IniSanitizeSectionName(LPWSTR name);
// The key name of a finished batch install, shared by the batch-install directives and the
// upgrade of the install work.
LPCWSTR IniGetBatchInstallDoneKey(void);

// --- INI files (the section name sanitised before every call, every write flushed) ------------
// Every profile call of the driver goes through these (scripts/raw_profile_calls.py checks it).
UINT IniGetInt(LPCWSTR section, LPCWSTR key, INT def, LPCWSTR file);
DWORD IniGetString(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD size, LPCWSTR file);
// Writes and flushes the file to disk; the result of the write. A NULL key deletes the
// section, a NULL value the key.
BOOL IniWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// The whole section as "key=value" strings, each NUL-terminated, with a second NUL at the end;
// the characters copied (without the last NUL), as GetPrivateProfileSectionW counts them.
DWORD IniGetSection(LPCWSTR section, LPWSTR out, DWORD size, LPCWSTR file);
// IniGetInt and IniGetString for the INI files read through the ANSI calls (the plug-in INI).
UINT IniGetIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file);
DWORD IniGetStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size, LPCSTR file);
// Flushes the profile cache of the file to disk.
void IniFlush(LPCWSTR file);
// Replaces the whole section by the strings of `entries` (as IniGetSection gives them; NULL
// deletes the section) and flushes the file; the result of the write.
BOOL IniWriteSection(LPCWSTR section, LPCWSTR entries, LPCWSTR file);
// Writes like IniWriteString and gives the file back its last-write time. Mode 0 always
// writes, mode 1 only when the time could be read, other modes never.
BOOL IniWriteStringKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file, int mode);

// --- tree removal and security ----------------------------------------------------------------
// Calls visit for every entry of the directory but "." and "..", with the entry's full path
// and its find record; entries whose path would not fit MAX_PATH are passed over. 1 when the
// enumeration could start.
typedef void (*PathEntryFn)(LPCWSTR path, const WIN32_FIND_DATAW* entry, void* user);
int PathForEachEntry(LPCWSTR directory, PathEntryFn visit, void* user);
// Empties the directory (not following links); 1 when its enumeration could start.
int PathDeleteTree(LPCWSTR directory);
int PathRemoveDefaultDataDir(LPVOID ignored);
int SecSecureDataDir(DriverContext* ctx);
int SecSecureDataDirByHandle(HANDLE printer);
// Flags: 1 = the path alone, 2 = also subdirectories, 4 = walk into subdirectories.
int SecApplyEveryoneDacl(LPCWSTR path, DWORD flags);
int SecApplyAdminOwner(LPCWSTR path, DWORD flags);
// A security descriptor whose access list gives everyone everyoneAccess and the
// administrators and the system adminAccess, each entry with aceFlags (inheritance); NULL
// when it cannot be built. SecFreeDacl frees it with its list.
PSECURITY_DESCRIPTOR SecBuildWorldDacl(DWORD everyoneAccess, DWORD adminAccess, DWORD aceFlags);
// The data directory's descriptor: authenticated users may read, write, create and delete
// (not change permissions or ownership), the administrators and the system have full control,
// every entry inherited by files and folders; NULL when it cannot be built.
PSECURITY_DESCRIPTOR SecBuildEveryoneDacl(void);
void SecFreeDacl(PSECURITY_DESCRIPTOR sd);
PSECURITY_DESCRIPTOR SecBuildAdminOwner(void);
void SecFreeAdminOwner(PSECURITY_DESCRIPTOR sd);

VPLX_END_DECLS
