// Owner and access rights of the driver's shared data directory: every signed-in user of the
// machine may read, create, change and delete the settings files there, only administrators and
// the system may change their permissions or ownership.
#include "util.h"
#include "loc_dirs.h"
#include "ctx_seams.h"
#include "env.h"

static int SecApplyToEntries(LPCWSTR directory, PSECURITY_DESCRIPTOR sd, DWORD flags, SECURITY_INFORMATION info);

static SID_IDENTIFIER_AUTHORITY g_worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
static SID_IDENTIFIER_AUTHORITY g_ntAuthority = SECURITY_NT_AUTHORITY;

#define DATA_DIR_FULL_ACCESS 0x1F01FF

// The descriptor of three entries: the users' group (world or authenticated users) with
// usersAccess, the administrators and the system with adminAccess.
static PSECURITY_DESCRIPTOR BuildDacl(SID_IDENTIFIER_AUTHORITY* usersAuthority, DWORD usersRid, DWORD usersAccess,
                                      DWORD adminAccess, DWORD aceFlags)
{
    PSID everyone = NULL, admins = NULL, system = NULL;
    PACL acl = NULL;
    PSECURITY_DESCRIPTOR sd = NULL;
    BOOL ok = FALSE;

    do {
        sd = (PSECURITY_DESCRIPTOR)LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
        if (!sd || !InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION)) break;
        if (!AllocateAndInitializeSid(usersAuthority, 1, usersRid, 0, 0, 0, 0, 0, 0, 0, &everyone)) break;
        if (!AllocateAndInitializeSid(&g_ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                      0, &admins))
            break;
        if (!AllocateAndInitializeSid(&g_ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system)) break;
        DWORD aceBase = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
        DWORD size = sizeof(ACL) + 3 * aceBase + GetLengthSid(everyone) + GetLengthSid(admins) + GetLengthSid(system);
        acl = (PACL)LocalAlloc(LPTR, size);
        if (!acl || !InitializeAcl(acl, size, ACL_REVISION)) break;
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, aceFlags, usersAccess, everyone)) break;
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, aceFlags, adminAccess, admins)) break;
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, aceFlags, adminAccess, system)) break;
        if (!SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE)) break;
        ok = TRUE;
    } while (0);

    // The access-control list holds its own copies of the SIDs.
    if (everyone) FreeSid(everyone);
    if (admins) FreeSid(admins);
    if (system) FreeSid(system);
    if (ok) return sd;
    if (acl) LocalFree(acl);
    if (sd) LocalFree(sd);
    return NULL;
}

PSECURITY_DESCRIPTOR SecBuildWorldDacl(DWORD everyoneAccess, DWORD adminAccess, DWORD aceFlags)
{
    return BuildDacl(&g_worldAuthority, SECURITY_WORLD_RID, everyoneAccess, adminAccess, aceFlags);
}

// The shared files are for the users who print, all of whom have signed in: the rights go to
// authenticated users, not to everyone (anonymous and guest logons included).
PSECURITY_DESCRIPTOR SecBuildEveryoneDacl(void)
{
    return BuildDacl(&g_ntAuthority, SECURITY_AUTHENTICATED_USER_RID,
                     FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE, DATA_DIR_FULL_ACCESS,
                     OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
}

void SecFreeDacl(PSECURITY_DESCRIPTOR sd)
{
    if (!sd) return;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = NULL;
    if (GetSecurityDescriptorDacl(sd, &present, &acl, &defaulted) && present && acl && !defaulted) LocalFree(acl);
    LocalFree(sd);
}

PSECURITY_DESCRIPTOR SecBuildAdminOwner(void)
{
    PSID admins = NULL;
    if (!AllocateAndInitializeSid(&g_ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins))
        return NULL;
    PSECURITY_DESCRIPTOR sd = (PSECURITY_DESCRIPTOR)UtilAllocZero(SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!sd) {
        FreeSid(admins);
        return NULL;
    }
    if (!InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) || !SetSecurityDescriptorOwner(sd, admins, FALSE)) {
        FreeSid(admins);
        UtilFreeGlobal(sd);
        return NULL;
    }
    return sd;
}

void SecFreeAdminOwner(PSECURITY_DESCRIPTOR sd)
{
    if (!sd) return;
    PSID owner = NULL;
    BOOL defaulted = FALSE;
    if (GetSecurityDescriptorOwner(sd, &owner, &defaulted) && owner && !defaulted) FreeSid(owner);
    UtilFreeGlobal(sd);
}

typedef struct _SecApplyJob {
    PSECURITY_DESCRIPTOR sd;
    DWORD flags;
    SECURITY_INFORMATION info;
} SecApplyJob;

static void ApplyToEntry(LPCWSTR path, const WIN32_FIND_DATAW* entry, void* user)
{
    const SecApplyJob* job = (const SecApplyJob*)user;
    // A link planted in the shared directory would hand these rights to whatever it
    // points to: links are left alone.
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (job->flags & 2) SetFileSecurityW(path, job->info, job->sd);
        if (job->flags & 4) SecApplyToEntries(path, job->sd, job->flags, job->info);
    } else {
        SetFileSecurityW(path, job->info, job->sd);
    }
}

static int SecApplyToEntries(LPCWSTR directory, PSECURITY_DESCRIPTOR sd, DWORD flags, SECURITY_INFORMATION info)
{
    if (!directory || !sd) return 0;
    SecApplyJob job = {sd, flags, info};
    return PathForEachEntry(directory, ApplyToEntry, &job);
}

int SecApplyEveryoneDacl(LPCWSTR path, DWORD flags)
{
    if (!path) return 0;
    PSECURITY_DESCRIPTOR sd = SecBuildEveryoneDacl();
    if (!sd) return 0;
    SetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd);
    if (!(flags & 1)) SecApplyToEntries(path, sd, flags, DACL_SECURITY_INFORMATION);
    SecFreeDacl(sd);
    return 1;
}

int SecApplyAdminOwner(LPCWSTR path, DWORD flags)
{
    if (!path) return 0;
    PSECURITY_DESCRIPTOR sd = SecBuildAdminOwner();
    if (!sd) return 0;
    SetFileSecurityW(path, OWNER_SECURITY_INFORMATION, sd);
    if (!(flags & 1)) SecApplyToEntries(path, sd, flags, OWNER_SECURITY_INFORMATION);
    SecFreeAdminOwner(sd);
    return 1;
}

int SecSecureDataDirByHandle(HANDLE printer)
{
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    if (!LocGetVplxDataDirByHandle(dir, MAX_PATH, printer) || !dir[0]) return 0;
    SecApplyAdminOwner(dir, 0);
    return SecApplyEveryoneDacl(dir, 0);
}

int SecSecureDataDir(DriverContext* ctx)
{
    if (!ctx) return 0;
    if (EnvIsNt5OrLater()) return SecSecureDataDirByHandle(ctx->printer);
    // Before NT 5 there is no separate data directory: only the device-information INI in
    // the system directory gets the shared rights (printer communication's file).
    CtxDevcomm()->createDeviceIni(ctx);
    return 0;
}
