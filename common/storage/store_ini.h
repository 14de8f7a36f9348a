// The INI helpers of storage's files and of the printer initialisation (install/), which read the
// install-state INI, the bundles and the preset lists: reading a directive with the difference
// between an absent key and an empty one, deleting a key only when it is there
// (so that a run over an INI whose directives are gone writes nothing), and the character
// tests of directive values.
#pragma once
#include <windows.h>
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Reads the key into out (capacity characters). STORE_VALUE_ABSENT when the key is missing,
// STORE_VALUE_TOO_LONG when the value does not fit (out then holds the part that did), else
// the value's length (0: present and empty).
enum { STORE_VALUE_ABSENT = -1, STORE_VALUE_TOO_LONG = -2 };
INT32 StoreReadDirective(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPWSTR out, UINT capacity);
// 1 when the key is present in the section.
BOOL StoreKeyPresent(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key);
// Deletes the key when it is present, every line of it when the section holds it more than once
// (at most STORE_DELETE_MOST_LINES lines); keepTimeMode < 0 writes plainly, else through
// IniWriteStringKeepTime with that mode. 1 when nothing was there or the delete succeeded; 0 when
// a write failed or more lines than that stay.
enum { STORE_DELETE_MOST_LINES = 1024 };
BOOL StoreDeleteKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, INT32 keepTimeMode);
// Writes the key only when its value differs; 1 when the value is there afterwards.
BOOL StoreWriteKeyIfChanged(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPCWSTR value);
// Non-empty texts of ASCII digits, of ASCII letters and digits.
BOOL StoreIsDigits(LPCWSTR text);
BOOL StoreIsAlnum(LPCWSTR text);
// 1 when text begins with prefix, compared without regard to ASCII case.
BOOL StoreHasPrefixNoCase(LPCWSTR text, LPCWSTR prefix);
// 1 when the path names an existing directory.
BOOL StoreIsDirectory(LPCWSTR path);
// 1 when the path has a drive letter ("X:").
BOOL StoreHasDrive(LPCWSTR path);
// A listed name (MAX_PATH characters, in place) with a leading "%windir%" or "%sysdir%" (any
// case) replaced by the Windows or the system directory; a name without drive letter is taken
// from the system directory. 1 when a path with a drive letter results.
BOOL StoreExpandPlainPath(LPWSTR path);
VPLX_END_DECLS
