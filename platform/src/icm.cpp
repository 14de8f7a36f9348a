// Image colour management: colour profiles opened from memory or from a file (the bytes are
// kept with the handle and checked to be an ICC profile: a size field that matches, the
// 'acsp' signature) and colour transforms made from a logical colour space and a destination
// profile. The transforms carry no colour arithmetic of their own.
#include "internal.h"
#include <icm.h>
#include <vplxeng.h>
#include <atomic>
#include <new>
#include <stdlib.h>
#include <string.h>

namespace {
const DWORD kProfileMagic = 0x50524F46u;    // 'PROF'
const DWORD kTransformMagic = 0x58464F52u;  // 'XFOR'
std::atomic<LONG> g_objects{0};

struct IcmProfile {
    DWORD magic;
    DWORD size;
    BYTE* bytes;
};

struct IcmTransform {
    DWORD magic;
    LOGCOLORSPACEW space;
    IcmProfile* destination;
    IcmProfile* target;
    DWORD flags;
};

DWORD BigEndian32(const BYTE* p) { return (DWORD)p[0] << 24 | (DWORD)p[1] << 16 | (DWORD)p[2] << 8 | p[3]; }

// An ICC profile: a 128-byte header whose size field is the data's size (at most) and whose
// signature at offset 36 is 'acsp'.
bool IsIccProfile(const BYTE* p, DWORD size)
{
    if (!p || size < 128) return false;
    DWORD declared = BigEndian32(p);
    return declared >= 128 && declared <= size && memcmp(p + 36, "acsp", 4) == 0;
}

IcmProfile* ProfileOf(HPROFILE h)
{
    IcmProfile* p = (IcmProfile*)h;
    return p && p->magic == kProfileMagic ? p : NULL;
}
}  // namespace

PLAT_EXPORT HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode,
                                              DWORD dwCreationMode)
{
    if (!pProfile || (dwDesiredAccess != PROFILE_READ && dwDesiredAccess != PROFILE_READWRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    const BYTE* data = NULL;
    DWORD size = 0;
    BYTE* fileBytes = NULL;
    if (pProfile->dwType == PROFILE_MEMBUFFER) {
        data = (const BYTE*)pProfile->pProfileData;
        size = pProfile->cbDataSize;
    } else if (pProfile->dwType == PROFILE_FILENAME) {
        HANDLE f = CreateFileW((LPCWSTR)pProfile->pProfileData, GENERIC_READ, dwShareMode, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        if (f == INVALID_HANDLE_VALUE) return NULL;
        DWORD high = 0, length = GetFileSize(f, &high);
        if (high == 0 && length != INVALID_FILE_SIZE && length >= 128 && length <= 64u * 1024 * 1024) {
            fileBytes = (BYTE*)malloc(length);
            DWORD got = 0;
            if (fileBytes && ReadFile(f, fileBytes, length, &got, NULL) && got == length) {
                data = fileBytes;
                size = length;
            }
        }
        CloseHandle(f);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!IsIccProfile(data, size)) {
        free(fileBytes);
        SetLastError(ERROR_INVALID_PROFILE);
        return NULL;
    }
    IcmProfile* p = new (std::nothrow) IcmProfile();
    BYTE* copy = fileBytes ? fileBytes : (BYTE*)malloc(size);
    if (!p || !copy) {
        delete p;
        free(copy);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (!fileBytes) memcpy(copy, data, size);
    p->magic = kProfileMagic;
    p->size = size;
    p->bytes = copy;
    g_objects++;
    return (HPROFILE)p;
}

PLAT_EXPORT BOOL WINAPI CloseColorProfile(HPROFILE hProfile)
{
    IcmProfile* p = ProfileOf(hProfile);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    p->magic = 0;
    free(p->bytes);
    delete p;
    g_objects--;
    return TRUE;
}

PLAT_EXPORT HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                                    HPROFILE hTargetProfile, DWORD dwFlags)
{
    IcmProfile* dest = ProfileOf(hDestProfile);
    IcmProfile* target = hTargetProfile ? ProfileOf(hTargetProfile) : NULL;
    if (!pLogColorSpace || !dest || (hTargetProfile && !target) || pLogColorSpace->lcsSignature != LCS_SIGNATURE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    IcmTransform* t = new (std::nothrow) IcmTransform();
    if (!t) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    t->magic = kTransformMagic;
    t->space = *pLogColorSpace;
    t->destination = dest;
    t->target = target;
    t->flags = dwFlags;
    g_objects++;
    return (HTRANSFORM)t;
}

PLAT_EXPORT BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform)
{
    IcmTransform* t = (IcmTransform*)hxform;
    if (!t || t->magic != kTransformMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    t->magic = 0;
    delete t;
    g_objects--;
    return TRUE;
}

PLAT_EXPORT LONG PlatIcmObjectCount(void) { return g_objects.load(); }
