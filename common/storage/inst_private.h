// Helpers shared by the install-time files of the settings storage: reading a directive with
// the difference between an absent key and an empty one, deleting a key only when it is there
// (so that a run over an INI whose directives are gone writes nothing), and the character
// tests of directive values.
#pragma once
#include <windows.h>
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Reads the key into out (capacity characters). INST_VALUE_ABSENT when the key is missing,
// INST_VALUE_TOO_LONG when the value does not fit (out then holds the part that did), else
// the value's length (0: present and empty).
enum { INST_VALUE_ABSENT = -1, INST_VALUE_TOO_LONG = -2 };
INT32 InstReadDirective(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPWSTR out, UINT capacity);
// 1 when the key is present in the section.
BOOL InstKeyPresent(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key);
// Deletes the key when it is present; keepTimeMode < 0 writes plainly, else through
// IniWriteStringKeepTime with that mode. 1 when nothing was there or the delete succeeded.
BOOL InstDeleteKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, INT32 keepTimeMode);
// Writes the key only when its value differs; 1 when the value is there afterwards.
BOOL InstWriteKeyIfChanged(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPCWSTR value);
// Non-empty texts of ASCII digits, of ASCII letters and digits.
BOOL InstIsDigits(LPCWSTR text);
BOOL InstIsAlnum(LPCWSTR text);
// 1 when text begins with prefix, compared without regard to ASCII case.
BOOL InstHasPrefixNoCase(LPCWSTR text, LPCWSTR prefix);
// 1 when the path names an existing directory.
BOOL InstIsDirectory(LPCWSTR path);
// 1 when the path has a drive letter ("X:").
BOOL InstHasDrive(LPCWSTR path);
// A listed name (MAX_PATH characters, in place) with a leading "%windir%" or "%sysdir%" (any
// case) replaced by the Windows or the system directory; a name without drive letter is taken
// from the system directory. 1 when a path with a drive letter results.
BOOL InstExpandPlainPath(LPWSTR path);
VPLX_END_DECLS
