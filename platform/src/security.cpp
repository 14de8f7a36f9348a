// Security services: SIDs, ACLs, security descriptors, access tokens, impersonation, the
// access check, the spooler's impersonation calls and the security of files.
//
// Identity: the process runs as the user of the machine configuration; its token carries the
// user's SID, Everyone, Interactive, Authenticated Users, BUILTIN\Users and, when the
// configuration says the user is an administrator, BUILTIN\Administrators. A thread that
// impersonates (ImpersonateSelf, ImpersonatePrinterClient) runs as its impersonation token;
// between RevertToPrinterSelf and ImpersonatePrinterClient it runs as the spooler (the local
// system, an administrator), and after them as it ran before (its impersonation, or its process).
#include "db.h"
#include "security_internal.h"
#include <errno.h>
#include <mutex>
#include <string>
#include <stdlib.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {
DWORD Rd32(const BYTE* p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}
WORD Rd16(const BYTE* p)
{
    WORD v;
    memcpy(&v, p, 2);
    return v;
}
void Wr32(BYTE* p, DWORD v) { memcpy(p, &v, 4); }
void Wr16(BYTE* p, WORD v) { memcpy(p, &v, 2); }

std::string MakeSid(BYTE authority, std::initializer_list<DWORD> subs)
{
    std::string s(8 + 4 * subs.size(), '\0');
    BYTE* p = reinterpret_cast<BYTE*>(&s[0]);
    p[0] = SID_REVISION;
    p[1] = static_cast<BYTE>(subs.size());
    p[7] = authority;
    size_t i = 0;
    for (DWORD v : subs) Wr32(p + 8 + 4 * i++, v);
    return s;
}

uint32_t Fnv(const std::string& s, uint32_t seed)
{
    uint32_t h = 2166136261u ^ seed;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// --- tokens ---------------------------------------------------------------------------
struct TokenObj {
    PlatObject base;
    TOKEN_TYPE type;
    SECURITY_IMPERSONATION_LEVEL level;
    PlatIdentity id;
    ACCESS_MASK access;  // rights of the handle that opened it
    // A client token of RevertToPrinterSelf taken from a thread that ran as its process (no
    // impersonation of its own): impersonating it again returns the thread to the process.
    bool asProcess = false;
};
const int kTokenKind = PLAT_H_TOKEN;

void DestroyToken(PlatObject* o) { delete reinterpret_cast<TokenObj*>(o); }

TokenObj* NewToken(const PlatIdentity& id, TOKEN_TYPE type, SECURITY_IMPERSONATION_LEVEL level, ACCESS_MASK access)
{
    TokenObj* t = new TokenObj();
    PlatObjectInit(&t->base, kTokenKind, DestroyToken);
    t->type = type;
    t->level = level;
    t->id = id;
    t->access = access;
    return t;
}

// The thread's impersonation token (one reference held), or null.
thread_local TokenObj* t_impersonation = nullptr;

void SetThreadToken(TokenObj* t)
{
    if (t_impersonation) PlatObjectRelease(&t_impersonation->base);
    t_impersonation = t;
}

void ProcessIdentity(PlatIdentity* id)
{
    const PLAT_MACHINE_CONFIG& c = PlatConfig();
    id->userSid = PlatUserSid(c.userName);
    id->admin = c.administrator != 0;
    id->system = false;
}

void SystemIdentity(PlatIdentity* id)
{
    id->userSid = PlatWellKnownSid(PLAT_SID_SYSTEM);
    id->admin = true;
    id->system = true;
}

TokenObj* TokenRef(HANDLE h)
{
    PlatObject* o = PlatHandleRef(h, kTokenKind);
    return o ? reinterpret_cast<TokenObj*>(o) : nullptr;
}

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// --- ACL walking ------------------------------------------------------------------------
// Validates an ACL of at most `room` bytes at p: header, size and every ACE in bounds, every
// ACE's SID valid. Returns its size or 0.
size_t AclLength(const BYTE* p, size_t room)
{
    if (room < sizeof(ACL)) return 0;
    BYTE rev = p[0];
    WORD size = Rd16(p + 2), count = Rd16(p + 4);
    if (rev < MIN_ACL_REVISION || rev > MAX_ACL_REVISION || size < sizeof(ACL) || size > room || (size & 3)) return 0;
    size_t off = sizeof(ACL);
    for (WORD i = 0; i < count; i++) {
        if (off + sizeof(ACE_HEADER) > size) return 0;
        WORD aceSize = Rd16(p + off + 2);
        if (aceSize < sizeof(ACE_HEADER) || off + aceSize > size || (aceSize & 3)) return 0;
        BYTE type = p[off];
        if (type <= SYSTEM_ALARM_ACE_TYPE) {
            if (aceSize < 8 + 8) return 0;
            if (!PlatSidLength(p + off + 8, aceSize - 8)) return 0;
        }
        off += aceSize;
    }
    return size;
}

// Builds an ACL with the given ACEs.
std::string BuildAcl(const std::vector<PlatAce>& aces)
{
    size_t size = sizeof(ACL);
    for (auto& a : aces) size += 8 + a.sid.size();
    std::string acl(size, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(&acl[0]);
    p[0] = ACL_REVISION;
    Wr16(p + 2, static_cast<WORD>(size));
    Wr16(p + 4, static_cast<WORD>(aces.size()));
    size_t off = sizeof(ACL);
    for (auto& a : aces) {
        p[off] = a.type;
        p[off + 1] = a.flags;
        Wr16(p + off + 2, static_cast<WORD>(8 + a.sid.size()));
        Wr32(p + off + 4, a.mask);
        memcpy(p + off + 8, a.sid.data(), a.sid.size());
        off += 8 + a.sid.size();
    }
    return acl;
}

std::string RelativeSd(SECURITY_DESCRIPTOR_CONTROL control, const std::string& owner, const std::string& group,
                       const std::string* sacl, const std::string* dacl)
{
    std::string out(sizeof(SECURITY_DESCRIPTOR_RELATIVE), '\0');
    auto put = [&](const std::string& part) -> DWORD {
        DWORD off = static_cast<DWORD>(out.size());
        out += part;
        while (out.size() & 3) out.push_back('\0');
        return off;
    };
    DWORD oOwner = owner.empty() ? 0 : put(owner);
    DWORD oGroup = group.empty() ? 0 : put(group);
    DWORD oSacl = sacl ? put(*sacl) : 0;
    DWORD oDacl = dacl ? put(*dacl) : 0;
    control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(control | SE_SELF_RELATIVE);
    if (!sacl) control &= static_cast<SECURITY_DESCRIPTOR_CONTROL>(~(SE_SACL_PRESENT | SE_SACL_DEFAULTED));
    if (!dacl && !(control & SE_DACL_PRESENT)) control &= static_cast<SECURITY_DESCRIPTOR_CONTROL>(~SE_DACL_DEFAULTED);
    BYTE* p = reinterpret_cast<BYTE*>(&out[0]);
    p[0] = SECURITY_DESCRIPTOR_REVISION;
    Wr16(p + 2, control);
    Wr32(p + 4, oOwner);
    Wr32(p + 8, oGroup);
    Wr32(p + 12, oSacl);
    Wr32(p + 16, oDacl);
    return out;
}

// The parts of a caller's descriptor (absolute or self-relative), validated.
struct SdParts {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    const BYTE* owner = nullptr;
    const BYTE* group = nullptr;
    const BYTE* sacl = nullptr;
    const BYTE* dacl = nullptr;
};

// Lengths of parts given by pointer only: a SID carries its own length, an ACL its size.
size_t SidLenUnbounded(const BYTE* p) { return PlatSidLength(p, SECURITY_MAX_SID_SIZE); }
size_t AclLenUnbounded(const BYTE* p) { return p ? AclLength(p, Rd16(p + 2)) : 0; }

bool CallerSdParts(PSECURITY_DESCRIPTOR psd, SdParts* parts)
{
    if (!psd) return false;
    const BYTE* p = static_cast<const BYTE*>(psd);
    if (p[0] != SECURITY_DESCRIPTOR_REVISION) return false;
    SECURITY_DESCRIPTOR_CONTROL control = Rd16(p + 2);
    parts->control = control;
    if (control & SE_SELF_RELATIVE) {
        DWORD o = Rd32(p + 4), g = Rd32(p + 8), s = Rd32(p + 12), d = Rd32(p + 16);
        if ((o | g | s | d) & 3) return false;
        parts->owner = o ? p + o : nullptr;
        parts->group = g ? p + g : nullptr;
        parts->sacl = (control & SE_SACL_PRESENT) && s ? p + s : nullptr;
        parts->dacl = (control & SE_DACL_PRESENT) && d ? p + d : nullptr;
    } else {
        const SECURITY_DESCRIPTOR* sd = static_cast<const SECURITY_DESCRIPTOR*>(psd);
        parts->owner = static_cast<const BYTE*>(sd->Owner);
        parts->group = static_cast<const BYTE*>(sd->Group);
        parts->sacl = (control & SE_SACL_PRESENT) ? reinterpret_cast<const BYTE*>(sd->Sacl) : nullptr;
        parts->dacl = (control & SE_DACL_PRESENT) ? reinterpret_cast<const BYTE*>(sd->Dacl) : nullptr;
    }
    if (parts->owner && !SidLenUnbounded(parts->owner)) return false;
    if (parts->group && !SidLenUnbounded(parts->group)) return false;
    if (parts->sacl && !AclLenUnbounded(parts->sacl)) return false;
    if (parts->dacl && !AclLenUnbounded(parts->dacl)) return false;
    return true;
}

bool SidIn(const BYTE* sid, size_t len, const std::vector<std::string>& sids)
{
    for (auto& s : sids)
        if (s.size() == len && memcmp(s.data(), sid, len) == 0) return true;
    return false;
}

void MapMask(ACCESS_MASK* m, const GENERIC_MAPPING* g)
{
    if (!g) return;
    if (*m & GENERIC_READ) *m = (*m & ~GENERIC_READ) | g->GenericRead;
    if (*m & GENERIC_WRITE) *m = (*m & ~GENERIC_WRITE) | g->GenericWrite;
    if (*m & GENERIC_EXECUTE) *m = (*m & ~GENERIC_EXECUTE) | g->GenericExecute;
    if (*m & GENERIC_ALL) *m = (*m & ~GENERIC_ALL) | g->GenericAll;
}

BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

// Adds an ACE at the end of a caller's ACL.
BOOL AddAce(PACL pAcl, DWORD rev, BYTE type, DWORD flags, DWORD mask, PSID pSid)
{
    if (!pAcl || !pSid) return Fail(ERROR_INVALID_PARAMETER);
    BYTE* p = reinterpret_cast<BYTE*>(pAcl);
    size_t size = AclLenUnbounded(p);
    if (!size) return Fail(ERROR_INVALID_ACL);
    if (rev < MIN_ACL_REVISION || rev > MAX_ACL_REVISION) return Fail(ERROR_REVISION_MISMATCH);
    if (flags & ~(VALID_INHERIT_FLAGS | SUCCESSFUL_ACCESS_ACE_FLAG | FAILED_ACCESS_ACE_FLAG))
        return Fail(ERROR_INVALID_FLAGS);
    size_t sidLen = SidLenUnbounded(static_cast<const BYTE*>(pSid));
    if (!sidLen) return Fail(ERROR_INVALID_SID);
    // Find the end of the ACEs in use.
    size_t off = sizeof(ACL);
    WORD count = Rd16(p + 4);
    for (WORD i = 0; i < count; i++) off += Rd16(p + off + 2);
    size_t aceSize = 8 + sidLen;
    if (off + aceSize > size) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
    p[off] = type;
    p[off + 1] = static_cast<BYTE>(flags);
    Wr16(p + off + 2, static_cast<WORD>(aceSize));
    Wr32(p + off + 4, mask);
    memcpy(p + off + 8, pSid, sidLen);
    Wr16(p + 4, static_cast<WORD>(count + 1));
    if (rev > p[0]) p[0] = static_cast<BYTE>(rev);
    return TRUE;
}

// Absolute descriptors only may be changed in place.
SECURITY_DESCRIPTOR* AbsoluteSd(PSECURITY_DESCRIPTOR p)
{
    SECURITY_DESCRIPTOR* sd = static_cast<SECURITY_DESCRIPTOR*>(p);
    if (!sd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (sd->Revision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(ERROR_UNKNOWN_REVISION);
        return nullptr;
    }
    if (sd->Control & SE_SELF_RELATIVE) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return nullptr;
    }
    return sd;
}
}

// --- identity ---------------------------------------------------------------------------
void PlatEffectiveIdentity(PlatIdentity* id)
{
    if (t_impersonation) *id = t_impersonation->id;
    else ProcessIdentity(id);
}

std::vector<std::string> PlatIdentitySids(const PlatIdentity& id)
{
    std::vector<std::string> s;
    s.push_back(id.userSid);
    s.push_back(PlatWellKnownSid(PLAT_SID_EVERYONE));
    if (!id.system) {
        s.push_back(PlatWellKnownSid(PLAT_SID_INTERACTIVE));
        s.push_back(PlatWellKnownSid(PLAT_SID_USERS));
    }
    s.push_back(PlatWellKnownSid(PLAT_SID_AUTHENTICATED));
    if (id.admin) s.push_back(PlatWellKnownSid(PLAT_SID_ADMINS));
    return s;
}

std::string PlatWellKnownSid(PlatWellKnown which)
{
    switch (which) {
    case PLAT_SID_EVERYONE: return MakeSid(1, {SECURITY_WORLD_RID});
    case PLAT_SID_CREATOR_OWNER: return MakeSid(3, {SECURITY_CREATOR_OWNER_RID});
    case PLAT_SID_INTERACTIVE: return MakeSid(5, {SECURITY_INTERACTIVE_RID});
    case PLAT_SID_AUTHENTICATED: return MakeSid(5, {SECURITY_AUTHENTICATED_USER_RID});
    case PLAT_SID_SYSTEM: return MakeSid(5, {SECURITY_LOCAL_SYSTEM_RID});
    case PLAT_SID_ADMINS: return MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    case PLAT_SID_USERS: return MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS});
    }
    return std::string();
}

std::string PlatUserSid(LPCWSTR userName)
{
    // The machine part comes from the computer name, the user's RID from the user name, so
    // that one user keeps one SID (and one HKEY_USERS subkey) in a root. Every access check
    // asks for the caller's: the last answer is kept with the two names it came from.
    // (Never freed: exit handlers still check access.)
    struct Last {
        std::mutex lock;
        std::u16string computer, user;
        std::string sid;
    };
    static Last& last = *new Last;
    const PLAT_MACHINE_CONFIG config = PlatConfig();
    const WCHAR* computer = config.computerName;
    const WCHAR* name = userName ? userName : u"";
    {
        std::lock_guard<std::mutex> g(last.lock);
        if (!last.sid.empty() && last.computer == computer && last.user == name) return last.sid;
    }
    std::string machine = PlatFoldName(computer);
    std::string user = PlatFoldName(name);
    DWORD rid = 1001 + Fnv(user, 0x5eed) % 100000;
    std::string sid = MakeSid(5, {SECURITY_NT_NON_UNIQUE, Fnv(machine, 1), Fnv(machine, 2), Fnv(machine, 3), rid});
    std::lock_guard<std::mutex> g(last.lock);
    last.computer = computer;
    last.user = name;
    last.sid = sid;
    return sid;
}

std::string PlatSidText(const std::string& sid)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(sid.data());
    if (!PlatSidLength(p, sid.size())) return std::string();
    uint64_t auth = 0;
    for (int i = 2; i < 8; i++) auth = (auth << 8) | p[i];
    std::string out = "S-" + std::to_string(p[0]) + "-" + std::to_string(auth);
    for (int i = 0; i < p[1]; i++) out += "-" + std::to_string(Rd32(p + 8 + 4 * i));
    return out;
}

size_t PlatSidLength(const void* pv, size_t n)
{
    const BYTE* p = static_cast<const BYTE*>(pv);
    if (!p || n < 8 || p[0] != SID_REVISION || p[1] > SID_MAX_SUB_AUTHORITIES) return 0;
    size_t len = 8 + 4u * p[1];
    return len <= n ? len : 0;
}

// --- descriptors as bytes -------------------------------------------------------------------
std::string PlatBuildSd(const std::string& owner, const std::string& group, const std::vector<PlatAce>& dacl)
{
    std::string acl = BuildAcl(dacl);
    return RelativeSd(SE_DACL_PRESENT, owner, group, nullptr, &acl);
}

bool PlatParseRelativeSd(const void* pv, size_t n, PlatSdView* v)
{
    const BYTE* p = static_cast<const BYTE*>(pv);
    if (!p || n < sizeof(SECURITY_DESCRIPTOR_RELATIVE) || p[0] != SECURITY_DESCRIPTOR_REVISION) return false;
    SECURITY_DESCRIPTOR_CONTROL control = Rd16(p + 2);
    if (!(control & SE_SELF_RELATIVE)) return false;
    *v = PlatSdView();
    v->control = control;
    DWORD o = Rd32(p + 4), g = Rd32(p + 8), s = Rd32(p + 12), d = Rd32(p + 16);
    // The parts lie within the block, on 4-byte boundaries (as Windows places them), so that
    // readers may use the records in place.
    auto sidAt = [&](DWORD off, const BYTE** out, size_t* len) {
        if (!off) return true;
        if (off < sizeof(SECURITY_DESCRIPTOR_RELATIVE) || off >= n || (off & 3)) return false;
        *len = PlatSidLength(p + off, n - off);
        *out = p + off;
        return *len != 0;
    };
    auto aclAt = [&](DWORD off, const BYTE** out) {
        if (!off) return true;
        if (off < sizeof(SECURITY_DESCRIPTOR_RELATIVE) || off >= n || (off & 3)) return false;
        if (!AclLength(p + off, n - off)) return false;
        *out = p + off;
        return true;
    };
    if (!sidAt(o, &v->owner, &v->ownerLen) || !sidAt(g, &v->group, &v->groupLen)) return false;
    if ((control & SE_SACL_PRESENT) && !aclAt(s, &v->sacl)) return false;
    if ((control & SE_DACL_PRESENT) && !aclAt(d, &v->dacl)) return false;
    return true;
}

bool PlatSdToRelative(PSECURITY_DESCRIPTOR psd, std::string* out)
{
    SdParts parts;
    if (!CallerSdParts(psd, &parts)) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return false;
    }
    std::string owner, group, sacl, dacl;
    if (parts.owner) owner.assign(reinterpret_cast<const char*>(parts.owner), SidLenUnbounded(parts.owner));
    if (parts.group) group.assign(reinterpret_cast<const char*>(parts.group), SidLenUnbounded(parts.group));
    if (parts.sacl) sacl.assign(reinterpret_cast<const char*>(parts.sacl), AclLenUnbounded(parts.sacl));
    if (parts.dacl) dacl.assign(reinterpret_cast<const char*>(parts.dacl), AclLenUnbounded(parts.dacl));
    *out = RelativeSd(parts.control, owner, group, parts.sacl ? &sacl : nullptr, parts.dacl ? &dacl : nullptr);
    return true;
}

std::string PlatMergeSd(const std::string& base, const std::string& update, SECURITY_INFORMATION info)
{
    PlatSdView b, u;
    bool hasBase = !base.empty() && PlatParseRelativeSd(base.data(), base.size(), &b);
    if (!PlatParseRelativeSd(update.data(), update.size(), &u)) return base;
    if (!hasBase) b = PlatSdView();
    auto sid = [](const BYTE* p, size_t n) { return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string(); };
    auto acl = [](const BYTE* p) { return p ? std::string(reinterpret_cast<const char*>(p), Rd16(p + 2)) : std::string(); };
    const PlatSdView& ov = (info & OWNER_SECURITY_INFORMATION) ? u : b;
    const PlatSdView& gv = (info & GROUP_SECURITY_INFORMATION) ? u : b;
    const PlatSdView& sv = (info & SACL_SECURITY_INFORMATION) ? u : b;
    const PlatSdView& dv = (info & DACL_SECURITY_INFORMATION) ? u : b;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    control |= ov.control & SE_OWNER_DEFAULTED;
    control |= gv.control & SE_GROUP_DEFAULTED;
    control |= sv.control & (SE_SACL_PRESENT | SE_SACL_DEFAULTED | SE_SACL_PROTECTED | SE_SACL_AUTO_INHERITED);
    control |= dv.control & (SE_DACL_PRESENT | SE_DACL_DEFAULTED | SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED);
    if (info & PROTECTED_DACL_SECURITY_INFORMATION) control |= SE_DACL_PROTECTED;
    if (info & UNPROTECTED_DACL_SECURITY_INFORMATION) control &= static_cast<WORD>(~SE_DACL_PROTECTED);
    std::string s = acl(sv.sacl), d = acl(dv.dacl);
    return RelativeSd(control, sid(ov.owner, ov.ownerLen), sid(gv.group, gv.groupLen), sv.sacl ? &s : nullptr,
                      dv.dacl ? &d : nullptr);
}

bool PlatCheckAccess(const std::string& sdRel, const PlatIdentity& id, ACCESS_MASK desired, const GENERIC_MAPPING* mapping,
                     ACCESS_MASK* granted)
{
    *granted = 0;
    PlatSdView v;
    if (!PlatParseRelativeSd(sdRel.data(), sdRel.size(), &v)) return false;
    bool maximum = (desired & MAXIMUM_ALLOWED) != 0;
    desired &= ~MAXIMUM_ALLOWED;
    MapMask(&desired, mapping);
    ACCESS_MASK all = STANDARD_RIGHTS_ALL | SPECIFIC_RIGHTS_ALL;
    if (mapping) all = mapping->GenericAll | STANDARD_RIGHTS_ALL;
    // The system security right needs a privilege that only administrators hold.
    ACCESS_MASK privileged = id.admin ? ACCESS_MASK(0x01000000) : ACCESS_MASK(0);
    if (!(v.control & SE_DACL_PRESENT) || !v.dacl) {
        // No DACL: everything is granted.
        *granted = maximum ? (all | privileged) : desired;
        return (desired & 0x01000000) ? id.admin : true;
    }
    std::vector<std::string> sids = PlatIdentitySids(id);
    ACCESS_MASK allowed = privileged, denied = 0;
    if (v.owner && SidIn(v.owner, v.ownerLen, sids)) allowed |= READ_CONTROL | WRITE_DAC;
    const BYTE* acl = v.dacl;
    WORD count = Rd16(acl + 4);
    size_t off = sizeof(ACL);
    for (WORD i = 0; i < count; i++) {
        BYTE type = acl[off], flags = acl[off + 1];
        WORD size = Rd16(acl + off + 2);
        if (!(flags & INHERIT_ONLY_ACE) && (type == ACCESS_ALLOWED_ACE_TYPE || type == ACCESS_DENIED_ACE_TYPE)) {
            ACCESS_MASK mask = Rd32(acl + off + 4);
            MapMask(&mask, mapping);
            const BYTE* sid = acl + off + 8;
            if (SidIn(sid, PlatSidLength(sid, size - 8), sids)) {
                if (type == ACCESS_ALLOWED_ACE_TYPE) allowed |= mask & ~denied;
                else denied |= mask & ~allowed;
            }
        }
        off += size;
    }
    if (maximum) {
        *granted = allowed & ~denied;
        if (desired & ~*granted) return false;
        return *granted != 0;
    }
    if (!desired || (desired & ~allowed)) return false;
    *granted = desired;
    return true;
}

// What tells one file from another that later takes its name: device, inode and, where the
// file system keeps it, the time the file was made (inode numbers are soon used again).
static bool FileIdentity(const std::string& hostPath, std::string* ident)
{
    struct statx sx;
    if (statx(AT_FDCWD, hostPath.c_str(), 0, STATX_INO | STATX_BTIME, &sx) != 0) return false;
    char buf[128];
    snprintf(buf, sizeof buf, "%u:%u:%llu:%lld.%u", sx.stx_dev_major, sx.stx_dev_minor,
             static_cast<unsigned long long>(sx.stx_ino),
             (sx.stx_mask & STATX_BTIME) ? static_cast<long long>(sx.stx_btime.tv_sec) : 0LL,
             (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_nsec : 0u);
    *ident = buf;
    return true;
}

bool PlatLookupFileSecurity(const std::string& hostPath, std::string* sdRel)
{
    std::string ident;
    if (!FileIdentity(hostPath, &ident)) return false;
    PlatTxn txn(false);
    PlatStmt q(txn, "SELECT ident, sd FROM file_security WHERE path = ?1");
    q.Text(1, hostPath);
    if (q.Step() != SQLITE_ROW) return false;
    // A file that was deleted and created anew under the same name has none of the old
    // file's security.
    if (q.ColText(0) != ident) return false;
    *sdRel = q.ColBlobStr(1);
    return true;
}

// --- SIDs ---------------------------------------------------------------------------------
PLAT_EXPORT BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                                 DWORD s0, DWORD s1, DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6,
                                                 DWORD s7, PSID* pSid)
{
    if (!pIdentifierAuthority || !pSid) return Fail(ERROR_INVALID_PARAMETER);
    if (nSubAuthorityCount > 8) return Fail(ERROR_INVALID_SID);
    SID* sid = static_cast<SID*>(calloc(1, GetSidLengthRequired(nSubAuthorityCount)));
    if (!sid) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    sid->Revision = SID_REVISION;
    sid->SubAuthorityCount = nSubAuthorityCount;
    sid->IdentifierAuthority = *pIdentifierAuthority;
    DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
    memcpy(reinterpret_cast<BYTE*>(sid) + 8, subs, 4u * nSubAuthorityCount);
    *pSid = sid;
    return TRUE;
}

PLAT_EXPORT PVOID WINAPI FreeSid(PSID pSid)
{
    free(pSid);
    return NULL;
}

PLAT_EXPORT BOOL WINAPI InitializeSid(PSID Sid, PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE n)
{
    if (!Sid || !pIdentifierAuthority) return Fail(ERROR_INVALID_PARAMETER);
    if (n > SID_MAX_SUB_AUTHORITIES) return Fail(ERROR_INVALID_SID);
    SID* sid = static_cast<SID*>(Sid);
    sid->Revision = SID_REVISION;
    sid->SubAuthorityCount = n;
    sid->IdentifierAuthority = *pIdentifierAuthority;
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI GetSidLengthRequired(UCHAR n) { return 8u + 4u * n; }

PLAT_EXPORT DWORD WINAPI GetLengthSid(PSID pSid)
{
    return static_cast<DWORD>(SidLenUnbounded(static_cast<const BYTE*>(pSid)));
}

PLAT_EXPORT BOOL WINAPI IsValidSid(PSID pSid)
{
    if (!pSid || !SidLenUnbounded(static_cast<const BYTE*>(pSid))) return Fail(ERROR_INVALID_SID);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI EqualSid(PSID a, PSID b)
{
    size_t la = SidLenUnbounded(static_cast<const BYTE*>(a)), lb = SidLenUnbounded(static_cast<const BYTE*>(b));
    if (!la || !lb) return Fail(ERROR_INVALID_SID);
    SetLastError(ERROR_SUCCESS);
    return la == lb && memcmp(a, b, la) == 0;
}

PLAT_EXPORT BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid)
{
    size_t len = SidLenUnbounded(static_cast<const BYTE*>(pSourceSid));
    if (!len) return Fail(ERROR_INVALID_SID);
    if (!pDestinationSid || nDestinationSidLength < len) return Fail(ERROR_INSUFFICIENT_BUFFER);
    memmove(pDestinationSid, pSourceSid, len);
    return TRUE;
}

PLAT_EXPORT PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD n)
{
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * n);
}

PLAT_EXPORT PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid)
{
    SetLastError(ERROR_SUCCESS);
    return static_cast<PUCHAR>(pSid) + 1;
}

PLAT_EXPORT PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid)
{
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<PSID_IDENTIFIER_AUTHORITY>(static_cast<BYTE*>(pSid) + 2);
}

// --- ACLs ------------------------------------------------------------------------------------
PLAT_EXPORT BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision)
{
    if (!pAcl) return Fail(ERROR_INVALID_PARAMETER);
    if (dwAclRevision < MIN_ACL_REVISION || dwAclRevision > MAX_ACL_REVISION) return Fail(ERROR_INVALID_PARAMETER);
    if (nAclLength < sizeof(ACL) || nAclLength > 0xFFFF) return Fail(ERROR_INSUFFICIENT_BUFFER);
    // ACL sizes are multiples of four.
    nAclLength &= ~3u;
    memset(pAcl, 0, sizeof(ACL));
    pAcl->AclRevision = static_cast<BYTE>(dwAclRevision);
    pAcl->AclSize = static_cast<WORD>(nAclLength);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI IsValidAcl(PACL pAcl)
{
    if (!pAcl || !AclLenUnbounded(reinterpret_cast<const BYTE*>(pAcl))) return Fail(ERROR_INVALID_ACL);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD rev, DWORD mask, PSID pSid)
{
    return AddAce(pAcl, rev, ACCESS_ALLOWED_ACE_TYPE, 0, mask, pSid);
}

PLAT_EXPORT BOOL WINAPI AddAccessAllowedAceEx(PACL pAcl, DWORD rev, DWORD flags, DWORD mask, PSID pSid)
{
    return AddAce(pAcl, rev, ACCESS_ALLOWED_ACE_TYPE, flags, mask, pSid);
}

PLAT_EXPORT BOOL WINAPI AddAccessDeniedAce(PACL pAcl, DWORD rev, DWORD mask, PSID pSid)
{
    return AddAce(pAcl, rev, ACCESS_DENIED_ACE_TYPE, 0, mask, pSid);
}

PLAT_EXPORT BOOL WINAPI AddAccessDeniedAceEx(PACL pAcl, DWORD rev, DWORD flags, DWORD mask, PSID pSid)
{
    return AddAce(pAcl, rev, ACCESS_DENIED_ACE_TYPE, flags, mask, pSid);
}

PLAT_EXPORT BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce)
{
    BYTE* p = reinterpret_cast<BYTE*>(pAcl);
    if (!p || !pAce || !AclLenUnbounded(p)) return Fail(ERROR_INVALID_PARAMETER);
    if (dwAceIndex >= Rd16(p + 4)) return Fail(ERROR_INVALID_PARAMETER);
    size_t off = sizeof(ACL);
    for (DWORD i = 0; i < dwAceIndex; i++) off += Rd16(p + off + 2);
    *pAce = p + off;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetAclInformation(PACL pAcl, LPVOID info, DWORD len, ACL_INFORMATION_CLASS cls)
{
    BYTE* p = reinterpret_cast<BYTE*>(pAcl);
    if (!p || !info || !AclLenUnbounded(p)) return Fail(ERROR_INVALID_PARAMETER);
    if (cls == AclRevisionInformation) {
        if (len < sizeof(ACL_REVISION_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
        static_cast<ACL_REVISION_INFORMATION*>(info)->AclRevision = p[0];
        return TRUE;
    }
    if (cls == AclSizeInformation) {
        if (len < sizeof(ACL_SIZE_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
        WORD count = Rd16(p + 4);
        size_t off = sizeof(ACL);
        for (WORD i = 0; i < count; i++) off += Rd16(p + off + 2);
        ACL_SIZE_INFORMATION* s = static_cast<ACL_SIZE_INFORMATION*>(info);
        s->AceCount = count;
        s->AclBytesInUse = static_cast<DWORD>(off);
        s->AclBytesFree = Rd16(p + 2) - static_cast<DWORD>(off);
        return TRUE;
    }
    return Fail(ERROR_INVALID_PARAMETER);
}

// --- security descriptors ---------------------------------------------------------------
PLAT_EXPORT BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR p, DWORD dwRevision)
{
    if (!p) return Fail(ERROR_INVALID_PARAMETER);
    if (dwRevision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
    memset(p, 0, sizeof(SECURITY_DESCRIPTOR));
    static_cast<SECURITY_DESCRIPTOR*>(p)->Revision = SECURITY_DESCRIPTOR_REVISION;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR p)
{
    SdParts parts;
    if (!CallerSdParts(p, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR p)
{
    std::string rel;
    if (!PlatSdToRelative(p, &rel)) return 0;
    return static_cast<DWORD>(rel.size());
}

PLAT_EXPORT BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR p, PSECURITY_DESCRIPTOR_CONTROL pControl,
                                                     LPDWORD lpdwRevision)
{
    if (!p || !pControl || !lpdwRevision) return Fail(ERROR_INVALID_PARAMETER);
    const BYTE* b = static_cast<const BYTE*>(p);
    *lpdwRevision = b[0];
    *pControl = Rd16(b + 2);
    if (b[0] != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR p, BOOL present, PACL pDacl, BOOL defaulted)
{
    SECURITY_DESCRIPTOR* sd = AbsoluteSd(p);
    if (!sd) return FALSE;
    sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
    sd->Dacl = nullptr;
    if (present) {
        sd->Control |= SE_DACL_PRESENT;
        sd->Dacl = pDacl;
        if (defaulted) sd->Control |= SE_DACL_DEFAULTED;
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR p, LPBOOL lpbDaclPresent, PACL* pDacl,
                                                  LPBOOL lpbDaclDefaulted)
{
    SdParts parts;
    if (!lpbDaclPresent || !pDacl || !lpbDaclDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!CallerSdParts(p, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    *lpbDaclPresent = (parts.control & SE_DACL_PRESENT) != 0;
    *pDacl = reinterpret_cast<PACL>(const_cast<BYTE*>(parts.dacl));
    *lpbDaclDefaulted = (parts.control & SE_DACL_DEFAULTED) != 0;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetSecurityDescriptorSacl(PSECURITY_DESCRIPTOR p, BOOL present, PACL pSacl, BOOL defaulted)
{
    SECURITY_DESCRIPTOR* sd = AbsoluteSd(p);
    if (!sd) return FALSE;
    sd->Control &= static_cast<WORD>(~(SE_SACL_PRESENT | SE_SACL_DEFAULTED));
    sd->Sacl = nullptr;
    if (present) {
        sd->Control |= SE_SACL_PRESENT;
        sd->Sacl = pSacl;
        if (defaulted) sd->Control |= SE_SACL_DEFAULTED;
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetSecurityDescriptorSacl(PSECURITY_DESCRIPTOR p, LPBOOL lpbSaclPresent, PACL* pSacl,
                                                  LPBOOL lpbSaclDefaulted)
{
    SdParts parts;
    if (!lpbSaclPresent || !pSacl || !lpbSaclDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!CallerSdParts(p, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    *lpbSaclPresent = (parts.control & SE_SACL_PRESENT) != 0;
    *pSacl = reinterpret_cast<PACL>(const_cast<BYTE*>(parts.sacl));
    *lpbSaclDefaulted = (parts.control & SE_SACL_DEFAULTED) != 0;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR p, PSID pOwner, BOOL defaulted)
{
    SECURITY_DESCRIPTOR* sd = AbsoluteSd(p);
    if (!sd) return FALSE;
    sd->Owner = pOwner;
    sd->Control &= static_cast<WORD>(~SE_OWNER_DEFAULTED);
    if (defaulted) sd->Control |= SE_OWNER_DEFAULTED;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR p, PSID* pOwner, LPBOOL lpbOwnerDefaulted)
{
    SdParts parts;
    if (!pOwner || !lpbOwnerDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!CallerSdParts(p, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    *pOwner = const_cast<BYTE*>(parts.owner);
    *lpbOwnerDefaulted = (parts.control & SE_OWNER_DEFAULTED) != 0;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR p, PSID pGroup, BOOL defaulted)
{
    SECURITY_DESCRIPTOR* sd = AbsoluteSd(p);
    if (!sd) return FALSE;
    sd->Group = pGroup;
    sd->Control &= static_cast<WORD>(~SE_GROUP_DEFAULTED);
    if (defaulted) sd->Control |= SE_GROUP_DEFAULTED;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR p, PSID* pGroup, LPBOOL lpbGroupDefaulted)
{
    SdParts parts;
    if (!pGroup || !lpbGroupDefaulted) return Fail(ERROR_INVALID_PARAMETER);
    if (!CallerSdParts(p, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    *pGroup = const_cast<BYTE*>(parts.group);
    *lpbGroupDefaulted = (parts.control & SE_GROUP_DEFAULTED) != 0;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI MakeSelfRelativeSD(PSECURITY_DESCRIPTOR pAbs, PSECURITY_DESCRIPTOR pRel, LPDWORD lpdwBufferLength)
{
    if (!pAbs || !lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
    const BYTE* b = static_cast<const BYTE*>(pAbs);
    if (b[0] == SECURITY_DESCRIPTOR_REVISION && (Rd16(b + 2) & SE_SELF_RELATIVE)) return Fail(ERROR_BAD_DESCRIPTOR_FORMAT);
    std::string rel;
    if (!PlatSdToRelative(pAbs, &rel)) return FALSE;
    if (!pRel || *lpdwBufferLength < rel.size()) {
        *lpdwBufferLength = static_cast<DWORD>(rel.size());
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(pRel, rel.data(), rel.size());
    *lpdwBufferLength = static_cast<DWORD>(rel.size());
    return TRUE;
}

// --- access checks ------------------------------------------------------------------------
PLAT_EXPORT void WINAPI MapGenericMask(PDWORD AccessMask, PGENERIC_MAPPING GenericMapping)
{
    if (AccessMask) MapMask(AccessMask, GenericMapping);
}

PLAT_EXPORT BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR pSecurityDescriptor, HANDLE ClientToken, DWORD DesiredAccess,
                                    PGENERIC_MAPPING GenericMapping, PPRIVILEGE_SET PrivilegeSet, LPDWORD PrivilegeSetLength,
                                    LPDWORD GrantedAccess, LPBOOL AccessStatus)
{
    if (!GenericMapping || !PrivilegeSetLength || !GrantedAccess || !AccessStatus) return Fail(ERROR_NOACCESS);
    TokenObj* tok = TokenRef(ClientToken);
    if (!tok) return FALSE;
    PlatIdentity id = tok->id;
    TOKEN_TYPE type = tok->type;
    SECURITY_IMPERSONATION_LEVEL level = tok->level;
    ACCESS_MASK handleAccess = tok->access;
    PlatObjectRelease(&tok->base);
    // The client token must be an impersonation token of at least identification level,
    // opened with query access.
    if (type != TokenImpersonation) return Fail(ERROR_NO_IMPERSONATION_TOKEN);
    if (level < SecurityIdentification) return Fail(ERROR_BAD_IMPERSONATION_LEVEL);
    if (!(handleAccess & TOKEN_QUERY)) return Fail(ERROR_ACCESS_DENIED);
    if (DesiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL))
        return Fail(ERROR_GENERIC_NOT_MAPPED);
    SdParts parts;
    if (!CallerSdParts(pSecurityDescriptor, &parts) || !parts.owner || !parts.group)
        return Fail(ERROR_INVALID_SECURITY_DESCR);
    if (*PrivilegeSetLength < sizeof(PRIVILEGE_SET)) {
        *PrivilegeSetLength = sizeof(PRIVILEGE_SET);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    if (!PrivilegeSet) return Fail(ERROR_NOACCESS);
    std::string rel;
    PlatSdToRelative(pSecurityDescriptor, &rel);
    ACCESS_MASK granted = 0;
    bool ok = PlatCheckAccess(rel, id, DesiredAccess, GenericMapping, &granted);
    PrivilegeSet->PrivilegeCount = 0;
    PrivilegeSet->Control = 0;
    *GrantedAccess = ok ? granted : 0;
    *AccessStatus = ok ? TRUE : FALSE;
    SetLastError(ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
    return TRUE;
}

// --- tokens and impersonation -------------------------------------------------------------
PLAT_EXPORT BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle)
{
    if (!TokenHandle) return Fail(ERROR_NOACCESS);
    if (ProcessHandle != kCurrentProcess) return Fail(ERROR_INVALID_HANDLE);
    PlatIdentity id;
    ProcessIdentity(&id);
    TokenObj* t = NewToken(id, TokenPrimary, SecurityImpersonation, DesiredAccess);
    HANDLE h = PlatHandleAlloc(&t->base);
    if (!h) {
        PlatObjectRelease(&t->base);
        return FALSE;
    }
    *TokenHandle = h;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf, PHANDLE TokenHandle)
{
    if (!TokenHandle) return Fail(ERROR_NOACCESS);
    if (ThreadHandle != kCurrentThread) return Fail(ERROR_INVALID_HANDLE);
    if (!t_impersonation) return Fail(ERROR_NO_TOKEN);
    // An anonymous-level token cannot be opened.
    if (t_impersonation->level == SecurityAnonymous) return Fail(ERROR_CANT_OPEN_ANONYMOUS);
    TokenObj* t = NewToken(t_impersonation->id, TokenImpersonation, t_impersonation->level, DesiredAccess);
    HANDLE h = PlatHandleAlloc(&t->base);
    if (!h) {
        PlatObjectRelease(&t->base);
        return FALSE;
    }
    *TokenHandle = h;
    return TRUE;
}

// The identity a token handle stands for; FALSE with the last error set for a handle that is
// no token (ERROR_INVALID_HANDLE) or was opened without TOKEN_QUERY (ERROR_ACCESS_DENIED).
bool PlatTokenIdentity(HANDLE token, PlatIdentity* id)
{
    TokenObj* tok = TokenRef(token);
    if (!tok) return false;
    *id = tok->id;
    ACCESS_MASK access = tok->access;
    PlatObjectRelease(&tok->base);
    if (!(access & TOKEN_QUERY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

PLAT_EXPORT BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS cls, LPVOID info, DWORD len,
                                            PDWORD ReturnLength)
{
    if (!ReturnLength) return Fail(ERROR_NOACCESS);
    TokenObj* tok = TokenRef(TokenHandle);
    if (!tok) return FALSE;
    PlatIdentity id = tok->id;
    TOKEN_TYPE type = tok->type;
    SECURITY_IMPERSONATION_LEVEL level = tok->level;
    ACCESS_MASK access = tok->access;
    PlatObjectRelease(&tok->base);
    if (!(access & TOKEN_QUERY)) return Fail(ERROR_ACCESS_DENIED);

    std::vector<std::string> sids = PlatIdentitySids(id);
    std::string out;
    auto sidsAfter = [&](size_t headerSize, size_t firstSid, size_t count) {
        // Layout: the fixed part, then the SIDs it points to.
        out.assign(headerSize, '\0');
        std::vector<size_t> offs;
        for (size_t i = 0; i < count; i++) {
            offs.push_back(out.size());
            out += sids[firstSid + i];
        }
        return offs;
    };
    DWORD need = 0;
    switch (cls) {
    case TokenUser: {
        auto offs = sidsAfter(sizeof(TOKEN_USER), 0, 1);
        need = static_cast<DWORD>(out.size());
        if (info && len >= need) {
            memcpy(info, out.data(), out.size());
            TOKEN_USER* u = static_cast<TOKEN_USER*>(info);
            u->User.Sid = static_cast<BYTE*>(info) + offs[0];
            u->User.Attributes = 0;
        }
        break;
    }
    case TokenGroups: {
        size_t n = sids.size() - 1;
        size_t header = offsetof(TOKEN_GROUPS, Groups) + n * sizeof(SID_AND_ATTRIBUTES);
        auto offs = sidsAfter(header, 1, n);
        need = static_cast<DWORD>(out.size());
        if (info && len >= need) {
            memcpy(info, out.data(), out.size());
            TOKEN_GROUPS* g = static_cast<TOKEN_GROUPS*>(info);
            g->GroupCount = static_cast<DWORD>(n);
            for (size_t i = 0; i < n; i++) {
                g->Groups[i].Sid = static_cast<BYTE*>(info) + offs[i];
                g->Groups[i].Attributes = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
                if (sids[i + 1] == PlatWellKnownSid(PLAT_SID_ADMINS)) g->Groups[i].Attributes |= SE_GROUP_OWNER;
            }
        }
        break;
    }
    case TokenOwner: {
        auto offs = sidsAfter(sizeof(TOKEN_OWNER), 0, 1);
        need = static_cast<DWORD>(out.size());
        if (info && len >= need) {
            memcpy(info, out.data(), out.size());
            static_cast<TOKEN_OWNER*>(info)->Owner = static_cast<BYTE*>(info) + offs[0];
        }
        break;
    }
    case TokenType:
        need = sizeof(DWORD);
        if (info && len >= need) *static_cast<DWORD*>(info) = type;
        break;
    case TokenImpersonationLevel:
        if (type != TokenImpersonation) return Fail(ERROR_INVALID_PARAMETER);
        need = sizeof(DWORD);
        if (info && len >= need) *static_cast<DWORD*>(info) = level;
        break;
    case TokenElevation:
        need = sizeof(TOKEN_ELEVATION);
        if (info && len >= need) static_cast<TOKEN_ELEVATION*>(info)->TokenIsElevated = id.admin ? 1 : 0;
        break;
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
    *ReturnLength = need;
    if (!info || len < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember)
{
    if (!IsMember) return Fail(ERROR_NOACCESS);
    size_t len = SidLenUnbounded(static_cast<const BYTE*>(SidToCheck));
    if (!len) return Fail(ERROR_INVALID_SID);
    PlatIdentity id;
    if (TokenHandle) {
        TokenObj* tok = TokenRef(TokenHandle);
        if (!tok) return FALSE;
        bool impersonation = tok->type == TokenImpersonation;
        id = tok->id;
        PlatObjectRelease(&tok->base);
        if (!impersonation) return Fail(ERROR_NO_IMPERSONATION_TOKEN);
    } else {
        PlatEffectiveIdentity(&id);
    }
    *IsMember = SidIn(static_cast<const BYTE*>(SidToCheck), len, PlatIdentitySids(id)) ? TRUE : FALSE;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level)
{
    if (level < SecurityAnonymous || level > SecurityDelegation) return Fail(ERROR_INVALID_PARAMETER);
    PlatIdentity id;
    ProcessIdentity(&id);
    SetThreadToken(NewToken(id, TokenImpersonation, level, TOKEN_ALL_ACCESS));
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI RevertToSelf(void)
{
    SetThreadToken(nullptr);
    return TRUE;
}

PLAT_EXPORT HANDLE WINAPI RevertToPrinterSelf(void)
{
    // The token the thread ran as (the client), as an impersonation token handle; the thread
    // then runs as the spooler.
    PlatIdentity client;
    PlatEffectiveIdentity(&client);
    SECURITY_IMPERSONATION_LEVEL level = t_impersonation ? t_impersonation->level : SecurityImpersonation;
    TokenObj* t = NewToken(client, TokenImpersonation, level, TOKEN_ALL_ACCESS);
    t->asProcess = t_impersonation == nullptr;
    HANDLE h = PlatHandleAlloc(&t->base);
    if (!h) {
        PlatObjectRelease(&t->base);
        return NULL;
    }
    PlatIdentity self;
    SystemIdentity(&self);
    SetThreadToken(NewToken(self, TokenImpersonation, SecurityImpersonation, TOKEN_ALL_ACCESS));
    return h;
}

PLAT_EXPORT BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken)
{
    TokenObj* tok = TokenRef(hToken);
    if (!tok) return FALSE;
    if (tok->type != TokenImpersonation) {
        PlatObjectRelease(&tok->base);
        return Fail(ERROR_BAD_IMPERSONATION_LEVEL);
    }
    if (tok->asProcess) {
        // The thread ran as its process before RevertToPrinterSelf: it does so again (as the
        // process is now), and keeps no impersonation behind it.
        PlatObjectRelease(&tok->base);
        SetThreadToken(nullptr);
    } else {
        SetThreadToken(tok);  // takes over the reference
    }
    PlatHandleClose(hToken, kTokenKind);
    return TRUE;
}

// --- files ----------------------------------------------------------------------------------
PLAT_EXPORT BOOL WINAPI SetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR psd)
{
    std::string host;
    if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string win;
    if (!PlatFullWindowsPath(lpFileName, win) || !PlatMapPath(lpFileName, host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        DWORD err = PlatErrnoToWin32(errno);
        return Fail(err == ERROR_FILE_NOT_FOUND && host.find('/') != std::string::npos &&
                            stat(host.substr(0, host.rfind('/')).c_str(), &st) != 0
                        ? ERROR_PATH_NOT_FOUND
                        : err);
    }
    std::string update;
    if (!PlatSdToRelative(psd, &update)) return FALSE;
    PlatSdView u;
    PlatParseRelativeSd(update.data(), update.size(), &u);

    PlatIdentity id;
    PlatEffectiveIdentity(&id);
    std::vector<std::string> sids = PlatIdentitySids(id);
    if (info & SACL_SECURITY_INFORMATION) {
        if (!id.admin) return Fail(ERROR_PRIVILEGE_NOT_HELD);
    }
    if (info & OWNER_SECURITY_INFORMATION) {
        if (!u.owner) return Fail(ERROR_INVALID_OWNER);
        // Without the restore privilege of administrators the new owner must be the user
        // itself (or a group it may own objects for: administrators, for administrators).
        std::string owner(reinterpret_cast<const char*>(u.owner), u.ownerLen);
        bool allowed = id.admin || owner == id.userSid;
        if (!allowed) return Fail(ERROR_INVALID_OWNER);
    }
    if ((info & GROUP_SECURITY_INFORMATION) && !u.group) return Fail(ERROR_INVALID_PRIMARY_GROUP);

    PlatTxn txn(true);
    if (!txn.Ok()) return Fail(txn.Error());
    std::string base, ident;
    if (!FileIdentity(host, &ident)) return Fail(PlatErrnoToWin32(errno));
    {
        PlatStmt q(txn, "SELECT ident, sd FROM file_security WHERE path = ?1");
        q.Text(1, host);
        if (q.Step() == SQLITE_ROW && q.ColText(0) == ident) base = q.ColBlobStr(1);
    }
    if (!base.empty()) {
        // A file with a descriptor of its own: the change needs the rights it names.
        ACCESS_MASK need = 0;
        if (info & (DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION))
            need |= WRITE_DAC;
        if (info & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION) && !id.admin) need |= WRITE_OWNER;
        ACCESS_MASK granted;
        GENERIC_MAPPING fileMap = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
        if (need && !PlatCheckAccess(base, id, need, &fileMap, &granted)) return Fail(ERROR_ACCESS_DENIED);
    }
    std::string merged = PlatMergeSd(base, update, info);
    PlatStmt w(txn, "INSERT INTO file_security(path, win_path, ident, sd, applied) VALUES(?1, ?2, ?3, ?4, 1)"
                    " ON CONFLICT(path) DO UPDATE SET win_path = ?2, ident = ?3, sd = ?4,"
                    " applied = CASE WHEN ident = ?3 THEN applied + 1 ELSE 1 END");
    w.Text(1, host).Text(2, PlatWideToUtf8(win.c_str())).Text(3, ident).Blob(4, merged.data(), merged.size());
    if (!w.Run() || !txn.Commit()) return Fail(txn.Error());
    return TRUE;
}

PLAT_EXPORT BOOL PlatGetAppliedFileSecurity(LPCWSTR winPath, PSECURITY_DESCRIPTOR sd, DWORD cb, LPDWORD needed)
{
    std::string host, rel;
    if (!winPath || !needed) return Fail(ERROR_INVALID_PARAMETER);
    if (!PlatMapPath(winPath, host)) return FALSE;
    if (!PlatLookupFileSecurity(host, &rel)) return Fail(ERROR_NOT_FOUND);
    *needed = static_cast<DWORD>(rel.size());
    if (!sd || cb < rel.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(sd, rel.data(), rel.size());
    return TRUE;
}
