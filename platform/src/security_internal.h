// Shared internals of the security services: the identity a call runs as, SIDs and
// self-relative security descriptors as byte strings, and the access check itself, used by
// the access-check API, the spooler (printer and server security) and the registry.
#pragma once
#include "internal.h"
#include <string>
#include <vector>

// Who the calling thread is: the thread's impersonation token when it has one, else the
// process identity of the machine configuration.
struct PlatIdentity {
    std::string userSid;  // SID bytes
    bool admin = false;   // member of BUILTIN\Administrators
    bool system = false;  // the local system (the spooler itself)
};
void PlatEffectiveIdentity(PlatIdentity* id);
// The identity of a token handle that was opened with TOKEN_QUERY; false with the last error
// set otherwise.
bool PlatTokenIdentity(HANDLE token, PlatIdentity* id);
// The SIDs a token of this identity carries (user first, then its groups).
std::vector<std::string> PlatIdentitySids(const PlatIdentity& id);

// Well-known SIDs as bytes.
enum PlatWellKnown {
    PLAT_SID_EVERYONE,       // S-1-1-0
    PLAT_SID_CREATOR_OWNER,  // S-1-3-0
    PLAT_SID_INTERACTIVE,    // S-1-5-4
    PLAT_SID_AUTHENTICATED,  // S-1-5-11
    PLAT_SID_SYSTEM,         // S-1-5-18
    PLAT_SID_ADMINS,         // S-1-5-32-544
    PLAT_SID_USERS,          // S-1-5-32-545
};
std::string PlatWellKnownSid(PlatWellKnown which);
// The SID of a local user of this machine (S-1-5-21-<machine>-<rid>), stable for a name.
std::string PlatUserSid(LPCWSTR userName);
// "S-1-5-..." text of SID bytes.
std::string PlatSidText(const std::string& sid);
// Length of a valid SID at p within n bytes, or 0.
size_t PlatSidLength(const void* p, size_t n);

// One ACE of a descriptor being built.
struct PlatAce {
    BYTE type;  // ACCESS_ALLOWED_ACE_TYPE or ACCESS_DENIED_ACE_TYPE
    BYTE flags;
    ACCESS_MASK mask;
    std::string sid;
};
// A self-relative descriptor with the given owner, group (either may be empty) and DACL.
std::string PlatBuildSd(const std::string& owner, const std::string& group, const std::vector<PlatAce>& dacl);

// Parsed view of a self-relative descriptor held in memory (pointers into it).
struct PlatSdView {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    const BYTE* owner = nullptr;
    size_t ownerLen = 0;
    const BYTE* group = nullptr;
    size_t groupLen = 0;
    const BYTE* sacl = nullptr;  // ACL or null
    const BYTE* dacl = nullptr;  // ACL or null (with SE_DACL_PRESENT: a null DACL grants all)
};
// Validates n bytes as a self-relative descriptor (every offset, SID and ACE in bounds).
bool PlatParseRelativeSd(const void* p, size_t n, PlatSdView* v);
// Copies a caller's descriptor (absolute or self-relative) into self-relative bytes, after
// checking its structure; FALSE with ERROR_INVALID_SECURITY_DESCR otherwise.
bool PlatSdToRelative(PSECURITY_DESCRIPTOR sd, std::string* out);
// Replaces the parts named by `info` (OWNER/GROUP/DACL/SACL_SECURITY_INFORMATION) of `base`
// (self-relative, may be empty) by those of `update` (self-relative); the result is valid.
std::string PlatMergeSd(const std::string& base, const std::string& update, SECURITY_INFORMATION info);

// The access check: the rights of `desired` (generic rights mapped with `mapping`;
// MAXIMUM_ALLOWED asks for everything the descriptor gives) that the descriptor grants to
// the identity. The owner always has READ_CONTROL and WRITE_DAC. TRUE when all were granted
// (for MAXIMUM_ALLOWED: when anything was), with *granted set.
bool PlatCheckAccess(const std::string& sdRel, const PlatIdentity& id, ACCESS_MASK desired, const GENERIC_MAPPING* mapping,
                     ACCESS_MASK* granted);

// Host path of a file whose descriptor SetFileSecurityW keeps, and its stored descriptor.
bool PlatLookupFileSecurity(const std::string& hostPath, std::string* sdRel);
