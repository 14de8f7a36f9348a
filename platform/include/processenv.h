// The process environment: environment variables and the current directory.
// The environment is the Windows environment of the machine root (SystemRoot, windir,
// SystemDrive, USERPROFILE, TEMP, TMP, APPDATA, LOCALAPPDATA, ProgramData, ProgramFiles,
// USERNAME, COMPUTERNAME, PATH, ...), derived from the machine configuration, with the
// changes this process made through SetEnvironmentVariableW; the host's own environment is
// not visible. Names are compared without regard to case.
#pragma once
#include "winnt.h"

VPLX_BEGIN_DECLS
// Returns the characters stored with the terminator, or the size needed when nSize is too
// small; "%NAME%" of an unknown variable stays as written.
DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize);
// Returns the length without the terminator, the size needed with the terminator when the
// buffer is too small, or 0 with ERROR_ENVVAR_NOT_FOUND.
DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
// A NULL value deletes the variable.
BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue);
DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName);
VPLX_END_DECLS
