// The user environment library: where a user's profile lies.
#pragma once
#include "winnt.h"
#include "windef.h"

VPLX_BEGIN_DECLS
// The profile directory of the user a token belongs to (TOKEN_QUERY access needed), into
// lpProfileDir of *lpcchSize characters. When it does not fit (or lpProfileDir is NULL),
// *lpcchSize receives the characters needed with the terminator and the call fails with
// ERROR_INSUFFICIENT_BUFFER. A bad token fails with ERROR_INVALID_HANDLE, a user without a
// profile on this machine with ERROR_FILE_NOT_FOUND.
BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize);
VPLX_END_DECLS
