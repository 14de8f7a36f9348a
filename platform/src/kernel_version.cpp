// Version, identity and locale of the machine: GetVersionExW and its tests, the user and
// computer names and the default locales, all answered from the machine configuration.
#include "kernel_internal.h"

namespace {
// Fills a szCSDVersion field, which holds 128 WCHARs: at most 127 characters are taken, so the
// terminator always fits.
void CopyCsd(WCHAR* dst, const WCHAR* src)
{
    size_t n = PlatWcsLen(src);
    if (n > 127) n = 127;
    memcpy(dst, src, n * sizeof(WCHAR));
    dst[n] = 0;
}

// Yields cur <cond> req with the machine's value on the left, so VER_GREATER_EQUAL reads "the
// machine has at least what was asked". Conditions outside these five, such as VER_AND and VER_OR,
// give FALSE.
BOOL Compare(ULONGLONG cur, ULONGLONG req, BYTE cond)
{
    switch (cond) {
    case VER_EQUAL: return cur == req;
    case VER_GREATER: return cur > req;
    case VER_GREATER_EQUAL: return cur >= req;
    case VER_LESS: return cur < req;
    case VER_LESS_EQUAL: return cur <= req;
    default: return FALSE;
    }
}

// Bit index of a VER_* type: its condition lives at bits 3*index .. 3*index+2 of the mask.
int TypeIndex(DWORD type)
{
    // Only a single bit matches: VER_BUILDNUMBER (4) gives 2, while a combination such as 6 gives
    // -1.
    for (int i = 0; i < 8; i++)
        if (type == (1u << i)) return i;
    return -1;
}

// The type must be one single VER_* bit, since its index sets the shift. For VER_MAJORVERSION (2)
// the index is 1, so a mask of 0x18 yields (0x18 >> 3) & 7 = 3, VER_GREATER_EQUAL.
BYTE ConditionOf(DWORDLONG mask, DWORD type) { return static_cast<BYTE>((mask >> (3 * TypeIndex(type))) & 7); }
}

PLAT_EXPORT BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller sets the size field before the call; it alone tells which of the two structures
    // was passed. Any other size is refused before a field is written.
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const PLAT_MACHINE_CONFIG& c = PlatConfig();
    info->dwMajorVersion = c.osMajor;
    info->dwMinorVersion = c.osMinor;
    info->dwBuildNumber = c.osBuild;
    info->dwPlatformId = c.platformId;
    CopyCsd(info->szCSDVersion, c.csdVersion);
    // The extended structure begins with the same fields as the basic one. These further members
    // are written only when the caller's size says there is room for them.
    if (size == sizeof(OSVERSIONINFOEXW)) {
        OSVERSIONINFOEXW* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
        ex->wServicePackMajor = c.servicePackMajor;
        ex->wServicePackMinor = c.servicePackMinor;
        ex->wSuiteMask = c.suiteMask;
        ex->wProductType = c.productType;
        ex->wReserved = 0;
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The wide function fills a full-size local structure, so both variants report the same
    // values. Its size field must be set first, or GetVersionExW would refuse the call and leave
    // zeros here.
    OSVERSIONINFOEXW w;
    memset(&w, 0, sizeof w);
    w.dwOSVersionInfoSize = sizeof w;
    GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&w));
    info->dwMajorVersion = w.dwMajorVersion;
    info->dwMinorVersion = w.dwMinorVersion;
    info->dwBuildNumber = w.dwBuildNumber;
    info->dwPlatformId = w.dwPlatformId;
    std::string csd = KWideToAnsi(w.szCSDVersion);
    // The limit counts bytes after conversion, not characters. Cutting at 127 leaves room in the
    // 128-byte field for the NUL that the copy below includes.
    if (csd.size() > 127) csd.resize(127);
    memcpy(info->szCSDVersion, csd.c_str(), csd.size() + 1);
    if (size == sizeof(OSVERSIONINFOEXA)) {
        OSVERSIONINFOEXA* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
        ex->wServicePackMajor = w.wServicePackMajor;
        ex->wServicePackMinor = w.wServicePackMinor;
        ex->wSuiteMask = w.wSuiteMask;
        ex->wProductType = w.wProductType;
        ex->wReserved = 0;
    }
    return TRUE;
}

// For version 10.0 build 19045 on NT the low word is 0x000A and the high word 0x4A65, giving
// 0x4A65000A. The major version sits in the lowest byte and the minor in the one above it.
PLAT_EXPORT DWORD WINAPI GetVersion(void)
{
    // Low word: major and minor version; high word: the build number (bit 31 clear on NT).
    const PLAT_MACHINE_CONFIG& c = PlatConfig();
    DWORD low = (c.osMajor & 0xFF) | ((c.osMinor & 0xFF) << 8);
    // Only 15 bits of the build are kept, because the top bit of this word becomes bit 31 of the
    // result, the platform flag.
    DWORD high = c.osBuild & 0x7FFF;
    if (c.platformId != VER_PLATFORM_WIN32_NT) high |= 0x8000;
    return low | (high << 16);
}

// Returns the updated mask rather than storing it, so callers chain calls, one for each condition.
// One call may name several types, which then share the condition.
PLAT_EXPORT ULONGLONG WINAPI VerSetConditionMask(ULONGLONG ConditionMask, DWORD TypeMask, BYTE Condition)
{
    if (TypeMask == 0 || Condition == 0) return ConditionMask;
    ULONGLONG cond = Condition & 7;
    for (int i = 0; i < 8; i++) {
        if (!(TypeMask & (1u << i))) continue;
        // The old three bits are cleared before the new ones go in; a plain OR would blend two
        // conditions, 1 and 2 becoming 3. VER_MAJORVERSION with VER_GREATER_EQUAL sets 3 << 3 =
        // 0x18.
        ConditionMask &= ~(7ULL << (3 * i));
        ConditionMask |= cond << (3 * i);
    }
    return ConditionMask;
}

// Works in two stages: the arguments are checked in full first, then the machine is compared. A
// failed check reports ERROR_BAD_ARGUMENTS and an unmet requirement ERROR_OLD_WIN_VERSION, so
// callers can tell them apart.
PLAT_EXPORT BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW req, DWORD dwTypeMask, DWORDLONG dwlConditionMask)
{
    const DWORD known = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID | VER_SERVICEPACKMINOR |
                        VER_SERVICEPACKMAJOR | VER_SUITENAME | VER_PRODUCT_TYPE;
    if (!req || dwTypeMask == 0 || dwlConditionMask == 0 || (dwTypeMask & ~known)) {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }
    for (int i = 0; i < 8; i++) {
        DWORD t = 1u << i;
        if (!(dwTypeMask & t)) continue;
        BYTE c = ConditionOf(dwlConditionMask, t);
        bool setCond = c == VER_AND || c == VER_OR;
        // Each tested type needs a condition. The suite mask is a set of bits and takes only
        // VER_AND or VER_OR; the other types are numbers and take only the ordering conditions.
        if (c == 0 || (t == VER_SUITENAME) != setCond) {
            SetLastError(ERROR_BAD_ARGUMENTS);
            return FALSE;
        }
    }
    const PLAT_MACHINE_CONFIG& cfg = PlatConfig();
    BOOL ok = TRUE;

    // Major, minor, service-pack major and minor form one version compared level by level:
    // the first level that differs decides with its own condition; when all are equal, the
    // condition of the last level tested decides.
    struct Level {
        DWORD type;
        ULONGLONG cur, want;
    } levels[] = {
        {VER_MAJORVERSION, cfg.osMajor, req->dwMajorVersion},
        {VER_MINORVERSION, cfg.osMinor, req->dwMinorVersion},
        {VER_SERVICEPACKMAJOR, cfg.servicePackMajor, req->wServicePackMajor},
        {VER_SERVICEPACKMINOR, cfg.servicePackMinor, req->wServicePackMinor},
    };
    BYTE lastCond = 0;
    bool decided = false;
    // With 10.0 on the machine and 6.1 asked under VER_GREATER_EQUAL, the major versions differ
    // and 10 >= 6 decides; minor 0 against 1 is not looked at. The array order is therefore the
    // order of precedence.
    for (const Level& l : levels) {
        if (!(dwTypeMask & l.type)) continue;
        BYTE c = ConditionOf(dwlConditionMask, l.type);
        lastCond = c;
        if (l.cur != l.want) {
            ok = Compare(l.cur, l.want, c);
            decided = true;
            break;
        }
    }
    // Comparing 0 with 0 tells whether the condition admits equality: true for VER_EQUAL,
    // VER_GREATER_EQUAL and VER_LESS_EQUAL, false for the strict ones. When no level was tested
    // lastCond is 0 and ok stays TRUE.
    if (!decided && lastCond) ok = Compare(0, 0, lastCond);

    // Build, platform, product type and suite are separate requirements: each one tested must hold
    // as well, even when the major version has already decided the levels above.
    if (ok && (dwTypeMask & VER_BUILDNUMBER))
        ok = Compare(cfg.osBuild, req->dwBuildNumber, ConditionOf(dwlConditionMask, VER_BUILDNUMBER));
    if (ok && (dwTypeMask & VER_PLATFORMID))
        ok = Compare(cfg.platformId, req->dwPlatformId, ConditionOf(dwlConditionMask, VER_PLATFORMID));
    if (ok && (dwTypeMask & VER_PRODUCT_TYPE))
        ok = Compare(cfg.productType, req->wProductType, ConditionOf(dwlConditionMask, VER_PRODUCT_TYPE));
    if (ok && (dwTypeMask & VER_SUITENAME)) {
        WORD want = req->wSuiteMask;
        WORD have = cfg.suiteMask;
        // VER_AND asks for every wanted bit, VER_OR for at least one. With have 0x0100 and want
        // 0x0110 the first fails and the second holds.
        if (ConditionOf(dwlConditionMask, VER_SUITENAME) == VER_AND) ok = (have & want) == want;
        else ok = (have & want) != 0;
    }
    if (!ok) SetLastError(ERROR_OLD_WIN_VERSION);
    return ok;
}

PLAT_EXPORT BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer)
{
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // PlatConfig returns a copy, and name points into it, so the copy must live in a local until
    // the memcpy is done.
    const PLAT_MACHINE_CONFIG cfgNow = PlatConfig();
    const WCHAR* name = cfgNow.userName;
    // The count includes the terminator, on success as well as on failure: an eight-letter name
    // reports 9 either way. A null buffer is thus a way to ask for the size.
    DWORD need = static_cast<DWORD>(PlatWcsLen(name)) + 1;
    if (!lpBuffer || *pcbBuffer < need) {
        *pcbBuffer = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(lpBuffer, name, need * sizeof(WCHAR));
    *pcbBuffer = need;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer)
{
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = KWideToAnsi(PlatConfig().userName);
    // Counts the bytes of the converted text, which can differ from the number of wide characters
    // in the name.
    DWORD need = static_cast<DWORD>(name.size()) + 1;
    if (!lpBuffer || *pcbBuffer < need) {
        *pcbBuffer = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(lpBuffer, name.c_str(), need);
    *pcbBuffer = need;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize)
{
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const PLAT_MACHINE_CONFIG cfgNow = PlatConfig();
    const WCHAR* name = cfgNow.computerName;
    DWORD len = static_cast<DWORD>(PlatWcsLen(name));
    // Unlike GetUserNameW, success reports the length without the terminator and failure the size
    // with it. For "VPLXHOST" a short buffer gets 9 and ERROR_BUFFER_OVERFLOW, a sufficient one
    // gets 8.
    if (!lpBuffer || *nSize < len + 1) {
        *nSize = len + 1;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    memcpy(lpBuffer, name, (len + 1) * sizeof(WCHAR));
    *nSize = len;
    return TRUE;
}

PLAT_EXPORT LCID WINAPI GetUserDefaultLCID(void) { return PlatConfig().userLcid; }
PLAT_EXPORT LCID WINAPI GetSystemDefaultLCID(void) { return PlatConfig().systemLcid; }
// A LANGID is the low 16 bits of an LCID, so the sort order is dropped. The UI languages below
// come from the same two LCIDs and have no setting of their own.
PLAT_EXPORT LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(PlatConfig().userLcid); }
PLAT_EXPORT LANGID WINAPI GetSystemDefaultLangID(void) { return LANGIDFROMLCID(PlatConfig().systemLcid); }
PLAT_EXPORT LANGID WINAPI GetUserDefaultUILanguage(void) { return LANGIDFROMLCID(PlatConfig().userLcid); }
PLAT_EXPORT LANGID WINAPI GetSystemDefaultUILanguage(void) { return LANGIDFROMLCID(PlatConfig().systemLcid); }
