// Operating-system tests (version, service pack, server editions), the Terminal Server test
// and the administrator test.
#include "env.h"
#include "util.h"

// Answers cached for the process: 0 = not asked yet, 1 = yes, 2 = no.
static volatile LONG g_nt5Answer;
static volatile LONG g_terminalServerAnswer;
// Option word of this build; bit 0 would make the cached Terminal Server tests answer no.
static const DWORD g_envOptions = 2;

void EnvResetCachedAnswers(void)
{
    InterlockedExchange(&g_nt5Answer, 0);
    InterlockedExchange(&g_terminalServerAnswer, 0);
}

int EnvGetCachedAnswers(void) { return (int)(0x10 * g_nt5Answer + g_terminalServerAnswer); }

BOOL EnvGetVersionInfo(OSVERSIONINFOW* info)
{
    if (!info) return FALSE;
    ZeroMemory(info, sizeof *info);
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    return GetVersionExW(info);
}

static BOOL GetVersionInfoEx(OSVERSIONINFOEXW* info)
{
    ZeroMemory(info, sizeof *info);
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    return GetVersionExW((OSVERSIONINFOW*)info);
}

int EnvIsNt5OrLater(void)
{
    if (g_nt5Answer == 0) {
        OSVERSIONINFOW v;
        LONG answer = EnvGetVersionInfo(&v) && v.dwMajorVersion > 4 ? 1 : 2;
        InterlockedExchange(&g_nt5Answer, answer);
    }
    return g_nt5Answer == 1;
}

int EnvIsServer2003OrLater(void)
{
    OSVERSIONINFOW v;
    if (!EnvGetVersionInfo(&v)) return 0;
    if (v.dwMajorVersion <= 4) return 0;
    if (v.dwMajorVersion >= 6) return 1;
    if (v.dwMinorVersion < 2) return 0;
    OSVERSIONINFOEXW x;
    return GetVersionInfoEx(&x) && x.wProductType != VER_NT_WORKSTATION ? 1 : 0;
}

int EnvIsVistaOrLater(void)
{
    OSVERSIONINFOW v;
    return EnvGetVersionInfo(&v) && v.dwMajorVersion > 5 ? 1 : 0;
}

int EnvIsWin9x(void)
{
    OSVERSIONINFOW v;
    return EnvGetVersionInfo(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
}

int EnvIsWin2000BeforeSp4(void)
{
    OSVERSIONINFOEXW x;
    return GetVersionInfoEx(&x) && x.dwMajorVersion == 5 && x.dwMinorVersion == 0 && x.wServicePackMajor < 4 ? 1 : 0;
}

int EnvIsWin2000Sp4(void)
{
    OSVERSIONINFOEXW x;
    return GetVersionInfoEx(&x) && x.dwMajorVersion == 5 && x.dwMinorVersion == 0 && x.wServicePackMajor == 4 ? 1 : 0;
}

// The Terminal Server suite, as the system reports it.
static int SuiteIsTerminal(void)
{
    OSVERSIONINFOEXW x;
    ZeroMemory(&x, sizeof x);
    x.dwOSVersionInfoSize = sizeof x;
    x.wSuiteMask = VER_SUITE_TERMINAL;
    DWORDLONG mask = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
    return VerifyVersionInfoW(&x, VER_SUITENAME, mask) ? 1 : 0;
}

typedef INT_PTR(WINAPI* TseQueryFn)(void);

// Asks the maker's terminal-server module in the driver directory.
static int AskTerminalServerModule(HANDLE printer, DRIVER_INFO_3W* info)
{
    WCHAR path[MAX_PATH];
    path[0] = 0;
    PathJoinDriverDirFromInfo(path, MAX_PATH, ENV_TSE_MODULE_NAME, printer, info);
    if (!path[0]) return 0;
    HMODULE module = LoadLibraryW(path);
    if (!module) return 0;
    int yes = 0;
    TseQueryFn query = (TseQueryFn)GetProcAddress(module, ENV_TSE_EXPORT_NAME);
    if (query) yes = (INT64)query() == 1 ? 1 : 0;
    FreeLibrary(module);
    return yes;
}

int EnvIsTerminalServerForDriver(HANDLE printer, DRIVER_INFO_3W* info)
{
    if (EnvIsServer2003OrLater() != 1 || !printer) return SuiteIsTerminal();
    return AskTerminalServerModule(printer, info);
}

int EnvIsTerminalServer(HANDLE printer) { return EnvIsTerminalServerForDriver(printer, NULL); }

int EnvIsTerminalServerCachedForDriver(HANDLE printer, DRIVER_INFO_3W* info)
{
    if (g_envOptions & 1) return 0;
    if (g_terminalServerAnswer == 0) {
        LONG answer = EnvIsTerminalServerForDriver(printer, info) ? 1 : 2;
        InterlockedExchange(&g_terminalServerAnswer, answer);
    }
    return g_terminalServerAnswer == 1;
}

int EnvIsTerminalServerCached(HANDLE printer) { return EnvIsTerminalServerCachedForDriver(printer, NULL); }

int EnvIsAdmin(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx->work->checkAdmin == 1) return EnvCheckAdminAccess();
    return 1;
}

int EnvCheckAdminAccess(void)
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    BOOL impersonated = ImpersonateSelf(SecurityImpersonation);
    HANDLE token = NULL;
    PSID admins = NULL;
    PSECURITY_DESCRIPTOR sd = NULL;
    PACL acl = NULL;
    BOOL status = FALSE;

    do {
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
            if (GetLastError() != ERROR_NO_TOKEN) break;
            if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) break;
        }
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      &admins))
            break;
        sd = (PSECURITY_DESCRIPTOR)LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
        if (!sd || !InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION)) break;
        DWORD aclSize = GetLengthSid(admins) + 16;
        acl = (PACL)LocalAlloc(LPTR, aclSize);
        if (!acl || !InitializeAcl(acl, aclSize, ACL_REVISION)) break;
        const DWORD accessRead = 1, accessWrite = 2;
        if (!AddAccessAllowedAce(acl, ACL_REVISION, accessRead | accessWrite, admins)) break;
        if (!SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE)) break;
        if (!SetSecurityDescriptorOwner(sd, admins, FALSE) || !SetSecurityDescriptorGroup(sd, admins, FALSE)) break;
        if (!IsValidSecurityDescriptor(sd)) break;

        GENERIC_MAPPING mapping;
        mapping.GenericRead = accessRead;
        mapping.GenericWrite = accessWrite;
        mapping.GenericExecute = 0;
        mapping.GenericAll = accessRead | accessWrite;
        BYTE privileges[20];
        DWORD privSize = sizeof privileges;
        DWORD granted = 0;
        BOOL access = FALSE;
        if (!AccessCheck(sd, token, accessRead, &mapping, (PPRIVILEGE_SET)privileges, &privSize, &granted, &access)) break;
        status = access;
    } while (0);

    if (acl) LocalFree(acl);
    if (sd) LocalFree(sd);
    if (admins) FreeSid(admins);
    if (token) CloseHandle(token);
    if (impersonated) RevertToSelf();
    return status ? 1 : 0;
}
