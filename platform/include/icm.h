// Image colour management (mscms): colour profiles opened from files or memory and the colour
// transforms made from them. Only what the driver uses is declared.
#pragma once
#include "windows.h"

DECLARE_HANDLE(HPROFILE);
DECLARE_HANDLE(HTRANSFORM);
typedef HPROFILE* PHPROFILE;

// PROFILE.dwType
#define PROFILE_FILENAME 1
#define PROFILE_MEMBUFFER 2

// OpenColorProfileW access.
#define PROFILE_READ 1
#define PROFILE_READWRITE 2

// CreateColorTransformW flags: the quality mode in the low bits.
#define PROOF_MODE 0x00000001
#define NORMAL_MODE 0x00000002
#define BEST_MODE 0x00000003

// A profile in a file (pProfileData: its wide file name) or in memory.
typedef struct tagPROFILE {
    DWORD dwType;
    PVOID pProfileData;
    DWORD cbDataSize;
} PROFILE, *PPROFILE, *LPPROFILE;

VPLX_BEGIN_DECLS
// A handle of the profile; the PROFILE record may be freed once the handle exists. A memory
// profile is copied. NULL (with the last error) when the data is not a colour profile.
HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD dwCreationMode);
BOOL WINAPI CloseColorProfile(HPROFILE hProfile);
// A transform from the logical colour space to the destination profile (through the target
// profile when one is given). NULL on failure.
HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile, HPROFILE hTargetProfile,
                                        DWORD dwFlags);
BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform);
VPLX_END_DECLS
