// The user copies of shipped preset and quality files and the names the install lists give them.
#pragma once
#include "settings/context/context.h"

enum {
    INI_KEY_TEXT_CHARS = 260,           // a value read by IniReadKeyChecked
    PRESET_COPY_SECTION_CHARS = 30720,  // a [condition] or [disable] section copied whole
};

VPLX_BEGIN_DECLS
// The user copy `target` of a shipped file `source`: its [condition] and [disable] sections
// replaced by the source's, the source's language section (the subset of `flags`, VSU_PRESET or
// VSU_QUALITY) written as the target's printer-name section, the source's "Readonly" kept. The
// context's settings are as before. Nothing happens for a missing source. 1 when copied.
INT32 PresetCopyFile(LPCWSTR target, LPCWSTR source, UINT32 flags, DriverContext* ctx);
// 1 when the printer-name section of the file has "VsuVersion".
BOOL VsuHasPrinterHeader(LPCWSTR file, DriverContext* ctx);
// A name of an install list made a path in place (capacity characters): an absolute name stays;
// "%windir%", "%sysdir%", "..\" and ".\" (any case) and bare names resolve into the driver or
// data directory with mode 1 on Windows 2000 and later, else into the Windows or system
// directory. 1 when a path resulted (a name of 260 characters or more, or a result that does not
// fit, gives 0 and an empty path).
INT32 PresetExpandPath(LPWSTR path, UINT capacity, INT32 mode, DriverContext* ctx);
// Mode 1, and the name must have a stem and a 1-3 character extension.
INT32 PresetExpandFilePath(LPWSTR path, UINT capacity, DriverContext* ctx);
INT32 PresetExpandPathPlain(LPWSTR path, UINT capacity, DriverContext* ctx);  // no caller: kept for the interface
// The data directory + "\" + the file's base name with the extension "vsd" (flag VSU_PRESET) or
// "vsq" (VSU_QUALITY); 0 and an empty out when the directory is unknown or it does not fit.
INT32 PresetMakeDataDirCopyPath(LPWSTR out, LPCWSTR file, UINT capacity, UINT32 flags, DriverContext* ctx);
INT32 PresetMakeDataDirVsqPath(LPWSTR out, LPCWSTR file, UINT capacity, DriverContext* ctx);
// The name with its extension replaced by "vsd" (capacity at least MAX_PATH); 0 when it cannot be.
INT32 PresetMakeVsdName(LPWSTR out, LPCWSTR fileName, UINT capacity);  // no caller: kept for the interface
// A relative name becomes the driver directory + the name; an absolute name ("X:" or "\\")
// or a result that does not fit leaves it as it was. Returns path.
LPWSTR PresetCompleteDriverPath(LPWSTR path, UINT capacity, DriverContext* ctx);
// IniGetString of the key into INI_KEY_TEXT_CHARS characters (default empty); 0 for a NULL
// argument, else non-zero when a value was read.
BOOL IniReadKeyChecked(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR buffer);
// "setname" and "setcomment" of the section; 1 when the name was read.
BOOL InstReadPresetNameComment(LPCWSTR file, LPCWSTR section, LPWSTR name, LPWSTR comment);
VPLX_END_DECLS
