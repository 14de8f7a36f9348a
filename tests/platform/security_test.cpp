// Security of the stand-in: SIDs, ACLs and descriptors as Windows lays them out, the access
// check against the configured identity, tokens and impersonation (also the spooler's), and
// the security descriptors applied to files.
#include "test_root.h"
#include <filesystem>
#include <vector>

namespace {
// These are the values that GetCurrentProcess and GetCurrentThread return on Windows. They are
// pseudo handles, so nothing here closes them. The cast through LONG_PTR sign-extends -1 and -2 to
// the full width of a handle.
const HANDLE kThisProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kThisThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Reads the whole configuration, changes one field and writes it back, so the other settings stay
// as they were. It returns void because ASSERT_TRUE can only be used in a void function.
void SetAdmin(bool admin)
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    c.administrator = admin;
    ASSERT_TRUE(PlatSetMachineConfig(&c));
}

// Owns one SID from AllocateAndInitializeSid and frees it at the end of the scope. An ACE takes a
// copy of the SID, but an absolute descriptor keeps only the pointer to its owner or group, so a
// Sid must outlive each descriptor it was set in.
struct Sid {
    PSID p = nullptr;
    // The sub-authorities are padded to the eight arguments the API takes, and their count is the
    // number of values before the first zero: {32, 544} gives 2 and {18} gives 1. A list with a
    // zero in the middle would be cut there. {0} would give 0, which is why authority 1 is forced
    // to a count of 1.
    Sid(BYTE authority, std::vector<DWORD> subs)
    {
        // The authority is a six-byte big-endian number, so a small value goes into the last byte.
        SID_IDENTIFIER_AUTHORITY a = {{0, 0, 0, 0, 0, authority}};
        subs.resize(8, 0);
        BYTE n = 0;
        for (size_t i = 0; i < 8 && subs[i]; i++) n++;
        if (authority == 1) n = 1;  // Everyone: one sub-authority of 0
        EXPECT_TRUE(
            AllocateAndInitializeSid(&a, n, subs[0], subs[1], subs[2], subs[3], subs[4], subs[5], subs[6], subs[7], &p));
    }
    ~Sid() { FreeSid(p); }
};

// The administrator test of the settings library: impersonate, open the thread token, build
// a descriptor that grants access 3 to BUILTIN\Administrators only, and check for access 1.
struct AdminCheck {
    // checked is what AccessCheck returned, so whether the check could be made at all; status is
    // its verdict. status means something only when checked is TRUE.
    BOOL impersonated = FALSE, opened = FALSE, checked = FALSE, status = FALSE;
    DWORD error = 0;
};
AdminCheck RunAdminCheck(bool impersonate)
{
    AdminCheck r;
    if (impersonate) r.impersonated = ImpersonateSelf(SecurityImpersonation);
    HANDLE token = nullptr;
    // Without impersonation the thread has no token of its own and this fails with ERROR_NO_TOKEN.
    // Only that error leads to the process token; after another failure token stays null.
    r.opened = OpenThreadToken(kThisThread, TOKEN_QUERY, FALSE, &token);
    if (!r.opened && GetLastError() == ERROR_NO_TOKEN) r.opened = OpenProcessToken(kThisProcess, TOKEN_QUERY, &token);
    Sid admins(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
    SECURITY_DESCRIPTOR sd;
    EXPECT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // The 16 is the ACL header (8 bytes) plus the ACE's header and mask (4 + 4). With the 16-byte
    // SID of Administrators that makes 32 bytes, just enough for the one ACE.
    DWORD aclSize = GetLengthSid(admins.p) + 16;
    std::vector<BYTE> aclBuf(aclSize);
    PACL acl = reinterpret_cast<PACL>(aclBuf.data());
    EXPECT_TRUE(InitializeAcl(acl, aclSize, ACL_REVISION));
    EXPECT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 3, admins.p));
    EXPECT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    // AccessCheck wants both an owner and a group and fails with ERROR_INVALID_SECURITY_DESCR
    // without them, so they are set although they grant nothing here.
    EXPECT_TRUE(SetSecurityDescriptorOwner(&sd, admins.p, FALSE));
    EXPECT_TRUE(SetSecurityDescriptorGroup(&sd, admins.p, FALSE));
    EXPECT_TRUE(IsValidSecurityDescriptor(&sd));
    // Read is 1, write 2, execute 0 and all 3, a private numbering of rights. The check asks for 1
    // and the ACE grants 3, so an administrator passes with a right to spare.
    GENERIC_MAPPING map = {1, 2, 0, 3};
    // Room for a PRIVILEGE_SET with one privilege: two DWORDs and a 12-byte LUID_AND_ATTRIBUTES
    // make 20 bytes.
    BYTE privileges[20];
    DWORD privLen = sizeof privileges, granted = 0;
    r.checked = AccessCheck(&sd, token, 1, &map, reinterpret_cast<PPRIVILEGE_SET>(privileges), &privLen, &granted,
                            &r.status);
    // Read before CloseHandle and RevertToSelf, since either may replace the last error.
    r.error = GetLastError();
    if (token) CloseHandle(token);
    // Without this the thread would keep its impersonation token, and a later call with
    // impersonate false would find it instead of falling back to the process token.
    if (r.impersonated) RevertToSelf();
    return r;
}

class SecurityTest : public RootTest {};
}

TEST_F(SecurityTest, SidLayoutAndHelpers)
{
    Sid admins(5, {32, 544});
    // A SID is 8 bytes of header and authority plus 4 for each sub-authority: 8 + 2 * 4 = 16.
    EXPECT_EQ(GetLengthSid(admins.p), 16u);
    EXPECT_TRUE(IsValidSid(admins.p));
    EXPECT_EQ(*GetSidSubAuthorityCount(admins.p), 2);
    EXPECT_EQ(*GetSidSubAuthority(admins.p, 1), 544u);
    EXPECT_EQ(GetSidIdentifierAuthority(admins.p)->Value[5], 5);
    BYTE copy[16];
    // One byte too few must be refused with an error, not answered with a shortened copy.
    EXPECT_FALSE(CopySid(15, copy, admins.p));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(CopySid(16, copy, admins.p));
    EXPECT_TRUE(EqualSid(copy, admins.p));
    Sid users(5, {32, 545});
    EXPECT_FALSE(EqualSid(users.p, admins.p));
    const BYTE bytes[16] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
    // Compares raw memory, so it pins the layout and byte order that the accessor functions above
    // would hide.
    EXPECT_EQ(memcmp(admins.p, bytes, 16), 0);
    // 8 + 5 * 4 = 28, worked out from the count alone, without a SID.
    EXPECT_EQ(GetSidLengthRequired(5), 28u);
    // The first byte of a SID is its revision, and only revision 1 exists.
    BYTE bad[12] = {2, 1};
    EXPECT_FALSE(IsValidSid(bad));
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID p = nullptr;
    // Eight sub-authorities are the most this function can take, so a count of 9 fails before p is
    // of use.
    EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &p));
}

TEST_F(SecurityTest, AclsAndDescriptors)
{
    Sid everyone(1, {0}), admins(5, {32, 544}), system(5, {18});
    // The data-directory descriptor: three inheritable ACEs.
    DWORD size = sizeof(ACL) + 3 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) + GetLengthSid(everyone.p) +
                 GetLengthSid(admins.p) + GetLengthSid(system.p);
    // The size is exact. ACCESS_ALLOWED_ACE already contains the first DWORD of its SID, so that
    // DWORD is subtracted: 8 + 3 * (12 - 4) + 12 + 16 + 12 = 72 bytes. One more ACE cannot fit,
    // which the test relies on below.
    std::vector<BYTE> buf(size);
    PACL acl = reinterpret_cast<PACL>(buf.data());
    ASSERT_TRUE(InitializeAcl(acl, size, ACL_REVISION));
    DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    DWORD everyoneMask = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
    ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, everyoneMask, everyone.p));
    ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, 0x1F01FF, admins.p));
    ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, 0x1F01FF, system.p));
    // The ACL is full now.
    EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, 1, everyone.p));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALLOTTED_SPACE_EXCEEDED);
    // The refused ACE must leave the list as it was: still valid, with three entries and no free
    // bytes.
    EXPECT_TRUE(IsValidAcl(acl));
    ACL_SIZE_INFORMATION info;
    ASSERT_TRUE(GetAclInformation(acl, &info, sizeof info, AclSizeInformation));
    EXPECT_EQ(info.AceCount, 3u);
    EXPECT_EQ(info.AclBytesInUse, size);
    EXPECT_EQ(info.AclBytesFree, 0u);
    void* ace = nullptr;
    // Indexes start at 0 and follow the order of adding, so 1 is the ACE for Administrators and 3,
    // tried below, is one past the end.
    ASSERT_TRUE(GetAce(acl, 1, &ace));
    ACCESS_ALLOWED_ACE* a = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(a->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(a->Header.AceFlags, inherit);
    EXPECT_EQ(a->Mask, 0x1F01FFu);
    // The SID lies inside the ACE and starts at SidStart, so the address of that field serves as a
    // PSID.
    EXPECT_TRUE(EqualSid(&a->SidStart, admins.p));
    EXPECT_FALSE(GetAce(acl, 3, &ace));

    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // The refused revision must not disturb the descriptor set up just before, which the next
    // calls go on using.
    EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&sd, admins.p, FALSE));
    // Both start with the opposite of the expected answer, so a call that writes nothing is
    // noticed.
    BOOL present = FALSE, defaulted = TRUE;
    PACL got = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &got, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_FALSE(defaulted);
    // An absolute descriptor holds the caller's pointer and no copy. buf must therefore live as
    // long as sd, and a later change to buf shows through sd.
    EXPECT_EQ(got, acl);
    // Self-relative copy: same parts, one block.
    DWORD len = 0;
    // The first call has no buffer and only asks for the length; the second one fills a block of
    // that size.
    EXPECT_FALSE(MakeSelfRelativeSD(&sd, nullptr, &len));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(len, GetSecurityDescriptorLength(&sd));
    std::vector<BYTE> rel(len);
    ASSERT_TRUE(MakeSelfRelativeSD(&sd, rel.data(), &len));
    EXPECT_TRUE(IsValidSecurityDescriptor(rel.data()));
    SECURITY_DESCRIPTOR_CONTROL control;
    DWORD rev;
    ASSERT_TRUE(GetSecurityDescriptorControl(rel.data(), &control, &rev));
    // An exact comparison: no defaulted flag may be set, since both the owner and the DACL were
    // given as not defaulted.
    EXPECT_EQ(control, SE_SELF_RELATIVE | SE_DACL_PRESENT);
    PSID owner = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorOwner(rel.data(), &owner, &defaulted));
    EXPECT_TRUE(EqualSid(owner, admins.p));
    ASSERT_TRUE(GetSecurityDescriptorDacl(rel.data(), &present, &got, &defaulted));
    // Here the contents are compared and not the pointers, because the self-relative block has its
    // own copy of the ACL.
    EXPECT_EQ(memcmp(got, acl, size), 0);
    // Only absolute descriptors are changed in place.
    EXPECT_FALSE(SetSecurityDescriptorOwner(rel.data(), everyone.p, FALSE));
    // A damaged ACL makes the descriptor invalid.
    buf[4] = 9;  // AceCount beyond the ACL's size
    // Byte 4 of an ACL is the low byte of AceCount. The header now claims nine ACEs while three
    // already fill all 72 bytes, and sd sees this because it points into buf.
    EXPECT_FALSE(IsValidSecurityDescriptor(&sd));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_SECURITY_DESCR);
}

TEST_F(SecurityTest, AdministratorCheckFollowsTheConfiguration)
{
    for (bool admin : {true, false}) {
        SetAdmin(admin);
        AdminCheck r = RunAdminCheck(true);
        EXPECT_TRUE(r.impersonated);
        EXPECT_TRUE(r.opened);
        EXPECT_TRUE(r.checked);
        EXPECT_EQ(r.status, admin ? TRUE : FALSE) << admin;
        // The last error tells something only after a refusal; a granted check need not reset it.
        if (!admin) { EXPECT_EQ(r.error, (DWORD)ERROR_ACCESS_DENIED); }
    }
    // Without impersonation only the process token is there, and the access check refuses a
    // primary token: the test then answers "not an administrator".
    SetAdmin(true);
    AdminCheck r = RunAdminCheck(false);
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.checked);
    EXPECT_EQ(r.error, (DWORD)ERROR_NO_IMPERSONATION_TOKEN);
}

TEST_F(SecurityTest, AccessCheckRules)
{
    // The thread must be a plain user here, or the cases that name only Administrators would be
    // granted.
    SetAdmin(false);
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    HANDLE token;
    ASSERT_TRUE(OpenThreadToken(kThisThread, TOKEN_QUERY, TRUE, &token));
    Sid everyone(1, {0}), admins(5, {32, 544}), users(5, {32, 545});
    GENERIC_MAPPING map = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};

    struct Ace {
        bool deny;
        DWORD mask;
        PSID sid;
    };
    // One access check: the ACEs go into the DACL in the order listed. granted is compared only
    // where status is TRUE.
    struct Case {
        const char* what;
        bool nullDacl;
        std::vector<Ace> aces;
        DWORD desired;
        BOOL status;
        DWORD granted;
    } cases[] = {
        {"null DACL grants all", true, {}, FILE_GENERIC_WRITE, TRUE, FILE_GENERIC_WRITE},
        {"empty DACL grants nothing", false, {}, FILE_READ_DATA, FALSE, 0},
        {"allow to Everyone", false, {{false, FILE_READ_DATA, everyone.p}}, FILE_READ_DATA, TRUE, FILE_READ_DATA},
        {"allow to Users", false, {{false, 0x3, users.p}}, 0x3, TRUE, 0x3},
        {"allow to admins only", false, {{false, 0x3, admins.p}}, 0x1, FALSE, 0},
        {"deny first wins", false, {{true, 0x1, everyone.p}, {false, 0x3, everyone.p}}, 0x1, FALSE, 0},
        {"allow first wins", false, {{false, 0x1, everyone.p}, {true, 0x1, everyone.p}}, 0x1, TRUE, 0x1},
        {"partly granted", false, {{false, 0x1, everyone.p}}, 0x3, FALSE, 0},
        {"generic bits of ACEs are mapped",
         false,
         {{false, GENERIC_READ, everyone.p}},
         FILE_READ_DATA,
         TRUE,
         FILE_READ_DATA},
        {"maximum allowed", false, {{false, 0x5, everyone.p}, {true, 0x4, users.p}}, MAXIMUM_ALLOWED, TRUE, 0x5},
        {"maximum allowed, nothing", false, {{false, 0x5, admins.p}}, MAXIMUM_ALLOWED, FALSE, 0},
    };
    // ACEs are read in order, and the first one that speaks about a bit settles it. In "maximum
    // allowed" 0x5 is granted first, so the later denial of 0x4 comes too late and the result is
    // 0x5. In "partly granted" 0x3 is wanted but only 0x1 allowed, which refuses the whole
    // request.
    for (auto& c : cases) {
        std::vector<BYTE> aclBuf(512);
        PACL acl = reinterpret_cast<PACL>(aclBuf.data());
        ASSERT_TRUE(InitializeAcl(acl, 512, ACL_REVISION));
        for (auto& a : c.aces)
            ASSERT_TRUE(a.deny ? AddAccessDeniedAce(acl, ACL_REVISION, a.mask, a.sid)
                               : AddAccessAllowedAce(acl, ACL_REVISION, a.mask, a.sid));
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        // A DACL that is present but null grants everything, whereas the initialized ACL without
        // ACEs grants nothing. The first two cases differ only in this.
        SetSecurityDescriptorDacl(&sd, TRUE, c.nullDacl ? nullptr : acl, FALSE);
        SetSecurityDescriptorOwner(&sd, admins.p, FALSE);
        SetSecurityDescriptorGroup(&sd, admins.p, FALSE);
        BYTE priv[20];
        // 0xDEAD and the status 2 below are no possible answers, so an output that was never
        // written shows up.
        DWORD privLen = 20, granted = 0xDEAD;
        BOOL status = 2;
        // A refusal is still a successful call: AccessCheck returns TRUE and puts the verdict in
        // status.
        ASSERT_TRUE(
            AccessCheck(&sd, token, c.desired, &map, reinterpret_cast<PPRIVILEGE_SET>(priv), &privLen, &granted, &status))
            << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        if (c.status) {
            // For MAXIMUM_ALLOWED only the low 16 bits, the object-specific rights, are compared;
            // standard rights above them do not count.
            if (c.desired == MAXIMUM_ALLOWED) EXPECT_EQ(granted & 0xFFFF, c.granted) << c.what;
            else EXPECT_EQ(granted, c.granted) << c.what;
        }
    }

    // Failures of the call itself.
    SECURITY_DESCRIPTOR sd;
    // The descriptor is completed step by step, so that each call below fails for one reason only.
    // Reordering the calls would change which error comes back.
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
    BYTE priv[20];
    DWORD privLen = 20, granted;
    BOOL status;
    EXPECT_FALSE(AccessCheck(&sd, token, 1, &map, reinterpret_cast<PPRIVILEGE_SET>(priv), &privLen, &granted, &status));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_SECURITY_DESCR);  // no owner and group
    SetSecurityDescriptorOwner(&sd, admins.p, FALSE);
    SetSecurityDescriptorGroup(&sd, admins.p, FALSE);
    // Generic bits in an ACE are mapped by the check, as a case above shows, but the caller must
    // map those in the desired access itself.
    EXPECT_FALSE(
        AccessCheck(&sd, token, GENERIC_READ, &map, reinterpret_cast<PPRIVILEGE_SET>(priv), &privLen, &granted, &status));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_GENERIC_NOT_MAPPED);
    privLen = 8;
    EXPECT_FALSE(AccessCheck(&sd, token, 1, &map, reinterpret_cast<PPRIVILEGE_SET>(priv), &privLen, &granted, &status));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // The failed call reports the size it needs, the same 20 bytes as the buffer above.
    EXPECT_EQ(privLen, 20u);
    CloseHandle(token);
    HANDLE noQuery;
    ASSERT_TRUE(OpenThreadToken(kThisThread, TOKEN_IMPERSONATE, TRUE, &noQuery));
    // Back to the full size, so the missing TOKEN_QUERY right is the only reason left for the
    // refusal.
    privLen = 20;
    EXPECT_FALSE(AccessCheck(&sd, noQuery, 1, &map, reinterpret_cast<PPRIVILEGE_SET>(priv), &privLen, &granted, &status));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(noQuery);
    RevertToSelf();
    EXPECT_FALSE(OpenThreadToken(kThisThread, TOKEN_QUERY, FALSE, &token));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_TOKEN);
}

TEST_F(SecurityTest, TokenInformation)
{
    for (bool admin : {true, false}) {
        SetAdmin(admin);
        HANDLE token;
        ASSERT_TRUE(OpenProcessToken(kThisProcess, TOKEN_QUERY, &token));
        DWORD need = 0;
        // The usual two calls: the first fails but sets need, the second fills a buffer of that
        // size.
        EXPECT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
        std::vector<BYTE> buf(need);
        ASSERT_TRUE(GetTokenInformation(token, TokenGroups, buf.data(), need, &need));
        TOKEN_GROUPS* g = reinterpret_cast<TOKEN_GROUPS*>(buf.data());
        Sid admins(5, {32, 544});
        bool hasAdmins = false;
        for (DWORD i = 0; i < g->GroupCount; i++) hasAdmins = hasAdmins || EqualSid(g->Groups[i].Sid, admins.p);
        // For a plain user the Administrators group is missing from the list altogether, not
        // merely present with other attributes.
        EXPECT_EQ(hasAdmins, admin);
        ASSERT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &need));
        std::vector<BYTE> ubuf(need);
        ASSERT_TRUE(GetTokenInformation(token, TokenUser, ubuf.data(), need, &need));
        PSID user = reinterpret_cast<TOKEN_USER*>(ubuf.data())->User.Sid;
        // 21 is the first sub-authority of ordinary account SIDs, unlike the single 18 of the
        // system account.
        EXPECT_EQ(*GetSidSubAuthority(user, 0), 21u);
        DWORD type = 0;
        ASSERT_TRUE(GetTokenInformation(token, TokenType, &type, sizeof type, &need));
        EXPECT_EQ(type, (DWORD)TokenPrimary);
        BOOL member = 2;
        // A null token means the caller's own identity: the thread's token if it impersonates,
        // else the process's.
        ASSERT_TRUE(CheckTokenMembership(nullptr, admins.p, &member));
        EXPECT_EQ(member, admin ? TRUE : FALSE);
        CloseHandle(token);
    }
}

TEST_F(SecurityTest, SpoolerImpersonationSwitchesIdentity)
{
    SetAdmin(false);
    // Tells who the thread is by what it may do: writing under HKEY_LOCAL_MACHINE succeeds only
    // for a privileged identity. The first success leaves the key in place, so the later refusals
    // also cover opening an existing key for writing.
    auto canWriteMachine = [] {
        HKEY k;
        LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\Probe", 0, nullptr, 0, KEY_WRITE, nullptr, &k,
                                  nullptr);
        if (rc == ERROR_SUCCESS) RegCloseKey(k);
        return rc == ERROR_SUCCESS;
    };
    EXPECT_FALSE(canWriteMachine());
    // The spooler runs its own work as itself between these two calls.
    HANDLE client = RevertToPrinterSelf();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(canWriteMachine());
    DWORD need;
    std::vector<BYTE> buf(256);
    ASSERT_TRUE(GetTokenInformation(client, TokenUser, buf.data(), 256, &need));
    // The handle stands for the client, so its user is still an ordinary account although the
    // thread itself now acts as the spooler.
    EXPECT_EQ(*GetSidSubAuthority(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, 0), 21u);
    // The call takes ownership of the handle, so the caller must not use or close client
    // afterwards.
    ASSERT_TRUE(ImpersonatePrinterClient(client));
    EXPECT_FALSE(canWriteMachine());
    // The token handle was taken over and closed.
    EXPECT_FALSE(CloseHandle(client));
    RevertToSelf();
    // The process's own identity is the plain user too, so dropping the impersonation gives no
    // rights back.
    EXPECT_FALSE(canWriteMachine());
}

// The spooler's own work between RevertToPrinterSelf and ImpersonatePrinterClient gives the
// thread back as it ran before: a thread that impersonated gets its impersonation back, a thread
// that ran as its process runs as its process again, with no token of its own left behind, so
// that what the process's user may do later follows the machine's configuration as it is then.
TEST_F(SecurityTest, SpoolerWorkGivesTheThreadBackAsItRanBefore)
{
    struct Case {
        bool impersonating;  // the thread impersonates (ImpersonateSelf) before the spooler's work
        DWORD openError;     // OpenThreadToken afterwards: 0 opened, else its error
    } cases[] = {{false, ERROR_NO_TOKEN}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.impersonating ? "impersonating" : "as the process");
        SetAdmin(true);
        if (c.impersonating) ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
        HANDLE client = RevertToPrinterSelf();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(ImpersonatePrinterClient(client));
        HANDLE token = nullptr;
        BOOL opened = OpenThreadToken(kThisThread, TOKEN_QUERY, TRUE, &token);
        // GetLastError is read right after the open, before another call can replace the error. A
        // thread without a token must fail with ERROR_NO_TOKEN, which shows that none was left on
        // it.
        EXPECT_EQ(opened ? 0u : GetLastError(), c.openError);
        if (opened) CloseHandle(token);
        // Ends the impersonation of this round, so that the next one and the part after the loop
        // start without a thread token.
        RevertToSelf();
    }
    // The process's user stops being an administrator: a thread that ran as its process and went
    // through the spooler's work is no administrator any more either.
    SetAdmin(true);
    HANDLE client = RevertToPrinterSelf();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(ImpersonatePrinterClient(client));
    // The switch comes after the spooler's work on purpose. A token left on the thread would date
    // from the time as administrator and could still answer yes below.
    SetAdmin(false);
    Sid admins(5, {32, 544});
    BOOL member = 2;
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins.p, &member));
    EXPECT_FALSE(member);
    RevertToSelf();
}

TEST_F(SecurityTest, FileSecurityIsKeptForReadingBack)
{
    WriteHostFile(root_ + "/C/ProgramData/_vplx/a.ini", "x");
    // The name differs in case from the file written above, and the query below uses a third
    // spelling: all must reach the same file.
    const char16_t* file = u"C:\\ProgramData\\_vplx\\A.INI";
    Sid everyone(1, {0}), admins(5, {32, 544});

    // Owner first, then the DACL, as the data-directory helpers apply them.
    SECURITY_DESCRIPTOR owner;
    InitializeSecurityDescriptor(&owner, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorOwner(&owner, admins.p, FALSE);
    // This has to come before SetAdmin(false), since a plain user gets ERROR_INVALID_OWNER for it.
    // The descriptor carries only an owner and the later one only a DACL; reading back finds both,
    // so each call must leave the other part alone.
    ASSERT_TRUE(SetFileSecurityW(file, OWNER_SECURITY_INFORMATION, &owner));
    std::vector<BYTE> aclBuf(256);
    PACL acl = reinterpret_cast<PACL>(aclBuf.data());
    InitializeAcl(acl, 256, ACL_REVISION);
    AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                          FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE, everyone.p);
    AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, 0x1F01FF, admins.p);
    SECURITY_DESCRIPTOR dacl;
    InitializeSecurityDescriptor(&dacl, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&dacl, TRUE, acl, FALSE);
    ASSERT_TRUE(SetFileSecurityW(file, DACL_SECURITY_INFORMATION, &dacl));

    DWORD need = 0;
    EXPECT_FALSE(PlatGetAppliedFileSecurity(u"c:\\programdata\\_VPLX\\a.ini", nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> sd(need);
    // Returns the owner and the DACL in one self-contained block, so the pointers taken from it
    // below stay valid only as long as sd does.
    ASSERT_TRUE(PlatGetAppliedFileSecurity(file, sd.data(), need, &need));
    PSID gotOwner;
    BOOL defaulted, present;
    PACL gotAcl;
    ASSERT_TRUE(GetSecurityDescriptorOwner(sd.data(), &gotOwner, &defaulted));
    EXPECT_TRUE(EqualSid(gotOwner, admins.p));
    ASSERT_TRUE(GetSecurityDescriptorDacl(sd.data(), &present, &gotAcl, &defaulted));
    ASSERT_TRUE(present);
    // Two ACEs, though the buffer had room for more: the count matters and not the allotted 256
    // bytes.
    EXPECT_EQ(gotAcl->AceCount, 2);
    void* ace;
    ASSERT_TRUE(GetAce(gotAcl, 0, &ace));
    EXPECT_EQ(static_cast<ACCESS_ALLOWED_ACE*>(ace)->Mask,
              (DWORD)(FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE));
    EXPECT_EQ(static_cast<ACCESS_ALLOWED_ACE*>(ace)->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);

    // A plain user may not make Administrators the owner, nor change the DACL of a file that
    // Administrators own and whose DACL gives everyone no WRITE_DAC.
    SetAdmin(false);
    // This file has no security applied to it, which is why the plain user may set its DACL but
    // still not hand it to Administrators.
    WriteHostFile(root_ + "/C/ProgramData/_vplx/b.ini", "y");
    EXPECT_FALSE(SetFileSecurityW(u"C:\\ProgramData\\_vplx\\b.ini", OWNER_SECURITY_INFORMATION, &owner));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_OWNER);
    EXPECT_TRUE(SetFileSecurityW(u"C:\\ProgramData\\_vplx\\b.ini", DACL_SECURITY_INFORMATION, &dacl));
    // The same call that worked for b.ini fails here: the ACE for Everyone lacks WRITE_DAC, and
    // the one for Administrators does not apply to this user.
    EXPECT_FALSE(SetFileSecurityW(file, DACL_SECURITY_INFORMATION, &dacl));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetFileSecurityW(u"C:\\ProgramData\\_vplx\\none.ini", DACL_SECURITY_INFORMATION, &dacl));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    // A missing directory gives a different error from a missing file in an existing directory.
    EXPECT_FALSE(SetFileSecurityW(u"C:\\NoSuchDir\\none.ini", DACL_SECURITY_INFORMATION, &dacl));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    BYTE junk[40] = {9};  // no descriptor revision
    // This user may not change the file's DACL anyway, yet the error names the descriptor: its
    // validity is tested before the access.
    EXPECT_FALSE(SetFileSecurityW(file, DACL_SECURITY_INFORMATION, junk));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_SECURITY_DESCR);

    // A file deleted and made again has none of the old file's security.
    std::filesystem::remove(root_ + "/C/ProgramData/_vplx/a.ini");
    // Same path, new file: the stored security belongs to the file and not to its name, so the
    // query must end in ERROR_NOT_FOUND and not report a size.
    WriteHostFile(root_ + "/C/ProgramData/_vplx/a.ini", "new");
    EXPECT_FALSE(PlatGetAppliedFileSecurity(file, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_FOUND);
}
