// Text services shared inside the stand-in: code-page conversion of whole strings, case
// mapping and the collation behind CompareString. The Win32 entry points are in
// kernel_codepage.cpp, kernel_string.cpp and kernel_format.cpp.
#pragma once
#include "internal.h"
#include <string>

// Resolves CP_ACP, CP_OEMCP, CP_THREAD_ACP and CP_MACCP to the code page they stand for.
UINT PlatResolveCodePage(UINT cp);
// Converts with Windows' rules for invalid input: undecodable bytes become the code page's
// default character (U+FFFD for UTF-8), unmappable characters the default byte ('?').
std::u16string PlatMultiToWide(UINT cp, const char* s, size_t len);
std::string PlatWideToMulti(UINT cp, const WCHAR* s, size_t len);
inline std::u16string PlatAnsiToWide(const char* s) { return s ? PlatMultiToWide(CP_ACP, s, strlen(s)) : std::u16string(); }
inline std::string PlatWideToAnsi(const WCHAR* s) { return s ? PlatWideToMulti(CP_ACP, s, PlatWcsLen(s)) : std::string(); }
// Number of bytes of the character that starts at s (1 or 2), by the lead bytes of the code page.
size_t PlatMultiCharLen(UINT cp, const char* s, size_t avail);

// Simple Unicode case mapping of one UTF-16 unit (surrogates map to themselves).
WCHAR PlatToUpper(WCHAR c);
WCHAR PlatToLower(WCHAR c);
// The base letter (lower case ASCII) of a Latin letter with a diacritic in U+00C0-U+017F, or 0.
char PlatLatinBase(WCHAR c);
