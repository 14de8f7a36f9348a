// Shell folders: the known-folder lookup and the older CSIDL lookup.
//
// Per-user folders belong to the user of the token given, or with no token to the calling
// thread's user (its impersonation token when it has one, else the process owner).
#pragma once
#include "winnt.h"
#include "windef.h"
#include "guiddef.h"

typedef GUID KNOWNFOLDERID;
typedef const KNOWNFOLDERID& REFKNOWNFOLDERID;

VPLX_BEGIN_DECLS
extern const KNOWNFOLDERID FOLDERID_Profile;          // {5E6C858F-0E22-4760-9AFE-EA3317B67173}
extern const KNOWNFOLDERID FOLDERID_LocalAppData;     // {F1B32785-6FBA-4FCF-9D55-7B8E7F157091}
extern const KNOWNFOLDERID FOLDERID_LocalAppDataLow;  // {A520A1A4-1780-4FF6-BD18-167343C5AF16}
extern const KNOWNFOLDERID FOLDERID_RoamingAppData;   // {3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}
extern const KNOWNFOLDERID FOLDERID_Windows;          // {F38BF404-1D43-42F2-9305-67DE0B28FC23}
extern const KNOWNFOLDERID FOLDERID_System;           // {1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}
VPLX_END_DECLS

// Flags of SHGetKnownFolderPath.
#define KF_FLAG_DEFAULT 0x00000000
#define KF_FLAG_CREATE 0x00008000
#define KF_FLAG_DONT_VERIFY 0x00004000

// Folders of SHGetFolderPathW.
#define CSIDL_PERSONAL 0x0005  // the user's documents folder
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

VPLX_BEGIN_DECLS
// The path of a known folder, without a trailing backslash, in a block of CoTaskMemAlloc that
// the caller frees with CoTaskMemFree; S_OK. An unknown folder gives E_INVALIDARG, a folder
// that does not exist (without KF_FLAG_CREATE or KF_FLAG_DONT_VERIFY) or a user without a
// profile HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); *ppszPath is then NULL.
HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken, PWSTR* ppszPath);
// The same for a CSIDL folder into pszPath of MAX_PATH characters; S_OK, E_INVALIDARG for an
// unknown folder, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing one.
HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
VPLX_END_DECLS
