// Where a user's folders lie: the profile directory of a token's user (userenv), the known
// folders and the CSIDL folders (shell32) and the task allocator that hands the known-folder
// path to its caller (ole32).
//
// The machine has two kinds of accounts with a profile: the configured user, whose profile is
// C:\Users\<name>, and the local system, whose profile is
// C:\Windows\System32\config\systemprofile (the spooler runs as it between
// RevertToPrinterSelf and ImpersonatePrinterClient); both are made with the root's layout.
#include "security_internal.h"
#include <objbase.h>
#include <shlobj.h>
#include <userenv.h>
#include <stdlib.h>

const KNOWNFOLDERID FOLDERID_Profile = {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};
const KNOWNFOLDERID FOLDERID_LocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
const KNOWNFOLDERID FOLDERID_LocalAppDataLow = {0xA520A1A4,
                                                0x1780,
                                                0x4FF6,
                                                {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};
const KNOWNFOLDERID FOLDERID_RoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
const KNOWNFOLDERID FOLDERID_Windows = {0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}};
const KNOWNFOLDERID FOLDERID_System = {0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}};

namespace {
// The profile directory of an identity; false (ERROR_FILE_NOT_FOUND) for an account that has
// none on this machine.
bool ProfileOf(const PlatIdentity& id, std::u16string& out)
{
    if (id.system) {
        out = u"C:\\Windows\\System32\\config\\systemprofile";
        return true;
    }
    PLAT_MACHINE_CONFIG c = PlatConfig();
    if (id.userSid == PlatUserSid(c.userName)) {
        out = std::u16string(u"C:\\Users\\") + c.userName;
        return true;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
}

// The identity of a token, or with no token the calling thread's.
bool IdentityOf(HANDLE token, PlatIdentity* id)
{
    if (!token) {
        PlatEffectiveIdentity(id);
        return true;
    }
    return PlatTokenIdentity(token, id);
}

bool IsDirectory(const std::u16string& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates every missing folder of the path; true when the path is a folder afterwards.
bool MakeFolders(const std::u16string& path)
{
    for (size_t i = 3; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '\\') continue;
        std::u16string part = path.substr(0, i);
        if (!IsDirectory(part) && !CreateDirectoryW(part.c_str(), NULL) && !IsDirectory(part)) return false;
    }
    return IsDirectory(path);
}

enum FolderKind {
    FOLDER_NONE,
    FOLDER_PROFILE,
    FOLDER_LOCAL,
    FOLDER_LOCAL_LOW,
    FOLDER_ROAMING,
    FOLDER_WINDOWS,
    FOLDER_SYSTEM,
    FOLDER_DOCUMENTS
};

// The path of a folder for a token; an HRESULT.
HRESULT FolderPath(int kind, HANDLE token, bool create, bool verify, std::u16string& out)
{
    if (kind == FOLDER_WINDOWS) out = u"C:\\Windows";
    else if (kind == FOLDER_SYSTEM) out = u"C:\\Windows\\System32";
    else {
        PlatIdentity id;
        if (!IdentityOf(token, &id) || !ProfileOf(id, out)) return HRESULT_FROM_WIN32(GetLastError());
        if (kind == FOLDER_LOCAL) out += u"\\AppData\\Local";
        else if (kind == FOLDER_LOCAL_LOW) out += u"\\AppData\\LocalLow";
        else if (kind == FOLDER_ROAMING) out += u"\\AppData\\Roaming";
        else if (kind == FOLDER_DOCUMENTS) out += u"\\Documents";
    }
    if (create && !MakeFolders(out)) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    if (verify && !IsDirectory(out)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return S_OK;
}

int KnownFolderKind(REFKNOWNFOLDERID id)
{
    if (IsEqualGUID(id, FOLDERID_Profile)) return FOLDER_PROFILE;
    if (IsEqualGUID(id, FOLDERID_LocalAppData)) return FOLDER_LOCAL;
    if (IsEqualGUID(id, FOLDERID_LocalAppDataLow)) return FOLDER_LOCAL_LOW;
    if (IsEqualGUID(id, FOLDERID_RoamingAppData)) return FOLDER_ROAMING;
    if (IsEqualGUID(id, FOLDERID_Windows)) return FOLDER_WINDOWS;
    if (IsEqualGUID(id, FOLDERID_System)) return FOLDER_SYSTEM;
    return FOLDER_NONE;
}

int CsidlKind(int csidl)
{
    switch (csidl & 0xFF) {
    case CSIDL_PROFILE: return FOLDER_PROFILE;
    case CSIDL_PERSONAL: return FOLDER_DOCUMENTS;
    case CSIDL_LOCAL_APPDATA: return FOLDER_LOCAL;
    case CSIDL_APPDATA: return FOLDER_ROAMING;
    case CSIDL_WINDOWS: return FOLDER_WINDOWS;
    case CSIDL_SYSTEM: return FOLDER_SYSTEM;
    default: return FOLDER_NONE;
    }
}
}

PLAT_EXPORT LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return malloc(cb ? cb : 1); }

PLAT_EXPORT void WINAPI CoTaskMemFree(LPVOID pv) { free(pv); }

PLAT_EXPORT BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize)
{
    if (!lpcchSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PlatIdentity id;
    std::u16string path;
    if (!hToken) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!PlatTokenIdentity(hToken, &id) || !ProfileOf(id, path)) return FALSE;
    DWORD need = static_cast<DWORD>(path.size() + 1);
    if (!lpProfileDir || *lpcchSize < need) {
        *lpcchSize = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(lpProfileDir, path.c_str(), need * sizeof(WCHAR));
    *lpcchSize = need;
    return TRUE;
}

PLAT_EXPORT HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken, PWSTR* ppszPath)
{
    if (!ppszPath) return E_INVALIDARG;
    *ppszPath = NULL;
    int kind = KnownFolderKind(rfid);
    if (kind == FOLDER_NONE) return E_INVALIDARG;
    std::u16string path;
    HRESULT hr = FolderPath(kind, hToken, (dwFlags & KF_FLAG_CREATE) != 0, !(dwFlags & KF_FLAG_DONT_VERIFY), path);
    if (hr != S_OK) return hr;
    PWSTR out = static_cast<PWSTR>(CoTaskMemAlloc((path.size() + 1) * sizeof(WCHAR)));
    if (!out) return E_OUTOFMEMORY;
    memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    *ppszPath = out;
    return S_OK;
}

PLAT_EXPORT HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath)
{
    if (!pszPath) return E_INVALIDARG;
    pszPath[0] = 0;
    int kind = CsidlKind(csidl);
    if (kind == FOLDER_NONE) return E_INVALIDARG;
    std::u16string path;
    HRESULT hr = FolderPath(kind, hToken, (csidl & CSIDL_FLAG_CREATE) != 0, dwFlags == SHGFP_TYPE_CURRENT, path);
    if (hr != S_OK) return hr;
    if (path.size() >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    memcpy(pszPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return S_OK;
}
