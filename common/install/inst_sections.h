// Section copies between INI files and path pieces that the one-time corrections share.
#pragma once
#include <windows.h>

enum {
    INST_LIST_SECTION_CHARS = 61440,  // the most a preset or quality file's section holds
    INST_LIST_ENTRIES_MAX = 10000,    // list counts above this are not walked
};

// Copies section `from` of file `src` as section `to` of file `dst`, growing the buffer until the
// whole section fits (up to `limit` characters). A section that is absent or empty is not
// written. FALSE when memory runs out, the section is too long or the write fails.
BOOL InstCopyIniSection(LPCWSTR src, LPCWSTR from, LPCWSTR dst, LPCWSTR to, DWORD limit);
// The length of the folder part of a path (through its last backslash); 0 without one.
UINT InstFolderLength(LPCWSTR path);
// TRUE when the folder part of `path` (through its last backslash) is `folder` followed by one
// backslash, compared without regard to case.
BOOL InstIsInFolder(LPCWSTR path, LPCWSTR folder);
// The last element of a path (after its last backslash); a name that is empty, "." or "..", or
// holds '/' or ':' is no plain file name and gives NULL.
LPCWSTR InstPlainFileName(LPCWSTR path);
// folder + "\" + name into out (MAX_PATH characters); FALSE when it does not fit.
BOOL InstJoinPath(LPWSTR out, LPCWSTR folder, LPCWSTR name);
