// The data and per-user directories and the joins to them, the user's copy of a settings
// file, and the owner and access rights of the shared data directory.
#include "env_fixture.h"
#include "settings/base/env.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "settings/base/reg_values.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/base/template_context.h"
#include "settings/base/ctx_seams.h"
#include "settings/base/seam_guard.h"
#include "session/session_seams.h"
#include <filesystem>

namespace {

const std::u16string kProfileVplx = u"C:\\Users\\vplxuser\\_vplx";

class UtilDirs : public SpoolTest {
protected:
    void SetMachineDataDir(const char16_t* dir)
    {
        HKEY key = NULL;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZANDO\\VplxDrv", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                                  NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, u"_VPLXDirectory", 0, REG_SZ, (const BYTE*)dir,
                                 (DWORD)((lstrlenW(dir) + 1) * sizeof(WCHAR))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::u16string DataDir(DriverContext* ctx)
    {
        WCHAR buf[MAX_PATH] = u"#";
        UINT n = LocGetDataDir(buf, MAX_PATH, ctx);
        EXPECT_EQ(n, (UINT)lstrlenW(buf));
        return buf;
    }
    std::u16string DataDirByHandle(HANDLE h)
    {
        WCHAR buf[MAX_PATH] = u"#";
        LocGetVplxDataDirByHandle(buf, MAX_PATH, h);
        return buf;
    }
};

TEST_F(UtilDirs, DataDirectorySources)
{
    // A configured directory counts only when it exists; "_vplx" is made inside a connection's.
    WriteHostFile(Host(u"E:\\client\\keep"), "");
    WriteHostFile(Host(u"D:\\vplxdata\\keep"), "");
    SetData(connection_, u"_VPLXDirectoryClient", u"E:\\client");
    SetData(local_, u"_VPLXDirectoryClient", u"E:\\client");  // only a connection's counts
    EXPECT_EQ(DataDir(BareContext(local_)), u"C:\\_vplx");
    EXPECT_EQ(DataDir(BareContext(connection_)), u"E:\\client\\_vplx");
    EXPECT_EQ(DataDirByHandle(local_), u"C:\\_vplx");
    EXPECT_EQ(DataDirByHandle(connection_), u"E:\\client\\_vplx");
    EXPECT_EQ(DataDir(nullptr), u"C:\\_vplx");

    SetMachineDataDir(u"D:\\vplxdata");
    EXPECT_EQ(DataDir(BareContext(local_)), u"D:\\vplxdata");
    EXPECT_EQ(DataDir(BareContext(connection_)), u"E:\\client\\_vplx");
    DeletePrinterDataW(connection_, (LPWSTR)u"_VPLXDirectoryClient");
    EXPECT_EQ(DataDir(BareContext(connection_)), u"D:\\vplxdata");
    SetData(connection_, u"_VPLXDirectoryClient", u"");  // empty: passed over
    EXPECT_EQ(DataDirByHandle(connection_), u"D:\\vplxdata");
    // A machine-wide value that names no directory (a file, a missing path) is passed over.
    SetMachineDataDir(u"D:\\vplxdata\\keep");
    EXPECT_EQ(DataDir(BareContext(local_)), u"C:\\_vplx");
    SetMachineDataDir(u"D:\\missing");
    EXPECT_EQ(DataDir(BareContext(local_)), u"C:\\_vplx");
    SetMachineDataDir(u"D:\\vplxdata");

    // The connection test may come from printer information instead of the queue.
    SetData(local_, u"_VPLXDirectoryClient", u"E:\\client");
    PRINTER_INFO_2W info;
    memset(&info, 0, sizeof info);
    info.pServerName = (LPWSTR)u"\\\\PRINTSRV";
    WCHAR buf[MAX_PATH];
    LocGetDataDirFromInfo(buf, MAX_PATH, BareContext(local_), &info);
    EXPECT_EQ(S16(buf), u"E:\\client\\_vplx");
    info.pServerName = NULL;
    LocGetDataDirFromInfo(buf, MAX_PATH, BareContext(local_), &info);
    EXPECT_EQ(S16(buf), u"D:\\vplxdata");

    // Too small a buffer: nothing.
    EXPECT_EQ(LocGetDataDir(buf, 5, BareContext(local_)), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LocGetDefaultDataDir(buf, 9), 8u);
    EXPECT_EQ(S16(buf), u"C:\\_vplx");
    EXPECT_EQ(LocGetDefaultDataDir(buf, 8), 0u);

    // Before NT 5 the system directory holds the settings files.
    SetMachine(4, 0, VER_NT_WORKSTATION, 0);
    EXPECT_EQ(DataDir(BareContext(local_)), u"C:\\Windows\\System32");
}

TEST_F(UtilDirs, JoinsToDataAndUserDirectories)
{
    DriverContext* ctx = BareContext(local_);
    const std::u16string name = u"VX00C171.ini";
    const std::u16string want = u"C:\\_vplx\\" + name;
    WCHAR buf[MAX_PATH];
    int exact = (int)want.size() + 1;
    EXPECT_EQ(S16(PathJoinDataDir(buf, exact, name.c_str(), ctx)), want);
    EXPECT_EQ(S16(PathJoinDataDir(buf, exact - 1, name.c_str(), ctx)), u"");
    EXPECT_EQ(S16(PathJoinDataDirFromInfo(buf, exact, name.c_str(), ctx, nullptr)), want);

    const std::u16string user = kProfileVplx + u"\\" + name;
    exact = (int)user.size() + 1;
    EXPECT_EQ(S16(PathJoinUserDir(buf, exact, name.c_str(), local_)), user);
    EXPECT_EQ(S16(PathJoinUserDir(buf, exact - 1, name.c_str(), local_)), u"");
    LocGetUserDirFromInfo(buf, MAX_PATH, ctx, nullptr);
    EXPECT_EQ(S16(buf), kProfileVplx);

    // The driver directory through the queue's driver.
    EXPECT_EQ(S16(PathJoinDriverDir(buf, MAX_PATH, name.c_str(), local_)), std::u16string(kDriverDir) + name);

    // Before NT 5: under the system directory, named after the profile folder.
    SetMachine(4, 0, VER_NT_WORKSTATION, 0);
    LocGetUserDirByHandle(buf, MAX_PATH, local_);
    EXPECT_EQ(S16(buf), u"C:\\Windows\\System32\\zando\\_vplx\\vplxuser");
}

TEST_F(UtilDirs, AnAbsoluteSettingsFileNameGivesTheUserDirectory)
{
    DriverContext* ctx = BareContext(local_);
    ModelInfo mi = *TblGetTemplateContext()->modelInfo;
    ctx->modelInfo = &mi;
    mi.slot[MI_SETTINGS_INI].text = u"F:\\profiles\\shared\\vplx.ini";
    WCHAR buf[MAX_PATH];
    // Until the context knows its user settings file, the profile gives the directory.
    EXPECT_EQ(LocGetUserDirFromInfo(buf, MAX_PATH, ctx, nullptr), (UINT)kProfileVplx.size());
    EXPECT_EQ(S16(LocGetUserIniPath(ctx)), u"F:\\profiles\\shared\\vplx.ini");
    EXPECT_EQ(LocGetUserDirFromInfo(buf, MAX_PATH, ctx, nullptr), 18u);
    EXPECT_EQ(S16(buf), u"F:\\profiles\\shared");
    EXPECT_EQ(LocGetUserDirFromInfo(buf, 18, ctx, nullptr), 0u);
    // The handle forms never look at the context.
    EXPECT_EQ(LocGetUserDirByHandle(buf, MAX_PATH, local_), (UINT)kProfileVplx.size());
}

TEST_F(UtilDirs, UserCopyNameOnTerminalServersAndOff)
{
    WCHAR buf[MAX_PATH];
    DriverContext* ctx = BareContext(local_);
    EXPECT_EQ(PathBuildUserCopyName(buf, u"X:\\set\\quality.vss", MAX_PATH, ctx), 1);
    EXPECT_EQ(S16(buf), u"C:\\_vplx\\quality.vsr");
    // Exactly fitting and one short.
    EXPECT_EQ(PathBuildUserCopyName(buf, u"quality.vss", 21, ctx), 1);
    EXPECT_EQ(PathBuildUserCopyName(buf, u"quality.vss", 20, ctx), 0);
    EXPECT_EQ(buf[0], 0);

    // A Terminal Server (Windows XP with remote desktop: the suite decides): the user's own.
    SetMachine(5, 1, VER_NT_WORKSTATION, VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS);
    EXPECT_EQ(PathBuildUserCopyName(buf, u"X:\\set\\quality.vss", MAX_PATH, ctx), 1);
    EXPECT_EQ(S16(buf), kProfileVplx + u"\\quality.vsr");
    // ... except during install work.
    ctx->work->kind = CTX_KIND_UI | CTX_KIND_INSTALL_BIT;
    EXPECT_EQ(PathBuildUserCopyName(buf, u"X:\\set\\quality.vss", MAX_PATH, ctx), 1);
    EXPECT_EQ(S16(buf), u"C:\\_vplx\\quality.vsr");

    EXPECT_EQ(PathBuildUserCopyName(buf, nullptr, MAX_PATH, ctx), 0);
    EXPECT_EQ(PathBuildUserCopyName(buf, u"a.vss", MAX_PATH, nullptr), 0);
}

TEST_F(UtilDirs, RemovesTheDefaultDataDirectory)
{
    WriteHostFile(Host(u"C:\\_vplx\\a.ini"), "a");
    WriteHostFile(Host(u"C:\\_vplx\\sub\\b.ini"), "b");
    EXPECT_EQ(PathRemoveDefaultDataDir(nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_vplx")));
    EXPECT_EQ(PathRemoveDefaultDataDir(nullptr), 0);  // nothing to walk
}

// --- security ------------------------------------------------------------------------------

std::string SidText(PSID sid)
{
    if (!sid || !IsValidSid(sid)) return "(none)";
    PSID_IDENTIFIER_AUTHORITY a = GetSidIdentifierAuthority(sid);
    std::string s = "S-1-" + std::to_string(a->Value[5]);
    for (int i = 0; i < *GetSidSubAuthorityCount(sid); i++) s += "-" + std::to_string(*GetSidSubAuthority(sid, i));
    return s;
}

struct Ace {
    std::string sid;
    DWORD mask;
    BYTE flags;
    bool operator==(const Ace& o) const { return sid == o.sid && mask == o.mask && flags == o.flags; }
};

std::vector<Ace> DaclOf(PSECURITY_DESCRIPTOR sd)
{
    std::vector<Ace> out;
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = NULL;
    if (!GetSecurityDescriptorDacl(sd, &present, &acl, &defaulted) || !present || !acl) return out;
    ACL_SIZE_INFORMATION info;
    GetAclInformation(acl, &info, sizeof info, AclSizeInformation);
    for (DWORD i = 0; i < info.AceCount; i++) {
        PACCESS_ALLOWED_ACE ace = NULL;
        if (!GetAce(acl, i, (LPVOID*)&ace) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        out.push_back({SidText((PSID)&ace->SidStart), ace->Mask, ace->Header.AceFlags});
    }
    return out;
}

class UtilSecurity : public UtilDirs {
protected:
    // The descriptor the files have been given, or empty.
    std::vector<BYTE> Applied(const char16_t* path)
    {
        DWORD needed = 0;
        if (PlatGetAppliedFileSecurity(path, NULL, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        std::vector<BYTE> sd(needed);
        if (!PlatGetAppliedFileSecurity(path, sd.data(), needed, &needed)) return {};
        return sd;
    }
    bool HasDataDirDacl(const char16_t* path)
    {
        std::vector<BYTE> sd = Applied(path);
        return !sd.empty() && DaclOf(sd.data()).size() == 3;
    }
    std::string OwnerOf(const char16_t* path)
    {
        std::vector<BYTE> sd = Applied(path);
        if (sd.empty()) return "(none)";
        PSID owner = NULL;
        BOOL defaulted = FALSE;
        if (!GetSecurityDescriptorOwner(sd.data(), &owner, &defaulted)) return "(none)";
        return SidText(owner);
    }
    void MakeTree()
    {
        WriteHostFile(Host(u"C:\\_vplx\\f1.ini"), "1");
        WriteHostFile(Host(u"C:\\_vplx\\sub\\f2.ini"), "2");
    }
};

TEST_F(UtilSecurity, DataDirectoryDescriptor)
{
    const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    PSECURITY_DESCRIPTOR sd = SecBuildEveryoneDacl();
    ASSERT_NE(sd, nullptr);
    EXPECT_TRUE(IsValidSecurityDescriptor(sd));
    // "full control to the local system account and the Administrators group, and read, write,
    // create and delete rights (not the right to change permissions or ownership) to
    // authenticated users", each inherited by the files and folders created in it; nothing for
    // everyone (S-1-1-0).
    std::vector<Ace> want = {
        {"S-1-5-11", FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE, inherit},
        {"S-1-5-32-544", 0x1F01FF, inherit},
        {"S-1-5-18", 0x1F01FF, inherit},
    };
    EXPECT_EQ(DaclOf(sd), want);
    EXPECT_EQ(DaclOf(sd)[0].mask & (WRITE_DAC | WRITE_OWNER), 0u);
    const DWORD create = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
    EXPECT_EQ(DaclOf(sd)[0].mask & create, create);
    SecFreeDacl(sd);
    SecFreeDacl(nullptr);

    PSECURITY_DESCRIPTOR owner = SecBuildAdminOwner();
    ASSERT_NE(owner, nullptr);
    PSID sid = NULL;
    BOOL defaulted = TRUE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(owner, &sid, &defaulted));
    EXPECT_EQ(SidText(sid), "S-1-5-32-544");
    EXPECT_FALSE(defaulted);
    SecFreeAdminOwner(owner);
    SecFreeAdminOwner(nullptr);
}

TEST_F(UtilSecurity, FlagsChooseWhatIsSecured)
{
    struct Case {
        DWORD flags;
        bool file, sub, subFile;
    } cases[] = {
        {0, true, false, false}, {1, false, false, false},  // the path alone
        {2, true, true, false},  {4, true, false, true},   {6, true, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        std::filesystem::remove_all(Host(u"C:\\_vplx"));
        MakeTree();
        EXPECT_EQ(SecApplyEveryoneDacl(u"C:\\_vplx", c.flags), 1);
        EXPECT_TRUE(HasDataDirDacl(u"C:\\_vplx"));
        EXPECT_EQ(HasDataDirDacl(u"C:\\_vplx\\f1.ini"), c.file);
        EXPECT_EQ(HasDataDirDacl(u"C:\\_vplx\\sub"), c.sub);
        EXPECT_EQ(HasDataDirDacl(u"C:\\_vplx\\sub\\f2.ini"), c.subFile);
    }
    EXPECT_EQ(SecApplyEveryoneDacl(nullptr, 0), 0);
    EXPECT_EQ(SecApplyAdminOwner(nullptr, 0), 0);
}

TEST_F(UtilSecurity, SecuresThePrintersDataDirectory)
{
    MakeTree();
    EXPECT_EQ(SecSecureDataDir(BareContext(local_)), 1);
    for (const char16_t* p : {u"C:\\_vplx", u"C:\\_vplx\\f1.ini"}) {
        SCOPED_TRACE(U8(p));
        EXPECT_TRUE(HasDataDirDacl(p));
        EXPECT_EQ(OwnerOf(p), "S-1-5-32-544");
    }
    EXPECT_FALSE(HasDataDirDacl(u"C:\\_vplx\\sub"));
    EXPECT_EQ(OwnerOf(u"C:\\_vplx\\sub\\f2.ini"), "(none)");

    // A connection's own data directory.
    SetData(connection_, u"_VPLXDirectoryClient", u"C:\\client");
    WriteHostFile(Host(u"C:\\client\\_vplx\\c.ini"), "c");
    EXPECT_EQ(SecSecureDataDirByHandle(connection_), 1);
    EXPECT_TRUE(HasDataDirDacl(u"C:\\client\\_vplx\\c.ini"));
}

TEST_F(UtilSecurity, BeforeNt5OnlyTheDeviceIniIsSecured)
{
    SetMachine(4, 0, VER_NT_WORKSTATION, 0);
    EXPECT_EQ(SecSecureDataDir(BareContext(local_)), 0);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Windows\\System32\\VX00C171.ini")), "\r\n");
    EXPECT_TRUE(HasDataDirDacl(u"C:\\Windows\\System32\\VX00C171.ini"));
    // An existing one keeps its contents and gets the rights.
    WriteHostFile(Host(u"C:\\Windows\\System32\\VX00C171.ini"), "[P]\r\nBidiFlag=1\r\n");
    EXPECT_EQ(SecSecureDataDir(BareContext(local_)), 0);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Windows\\System32\\VX00C171.ini")), "[P]\r\nBidiFlag=1\r\n");
}

// The device-information INI is printer communication's file: the base reaches it through the
// printer-communication table, so a release build without that layer makes none.
TEST_F(UtilSecurity, BeforeNt5WithoutPrinterCommunicationNoDeviceIniIsMade)
{
    SetMachine(4, 0, VER_NT_WORKSTATION, 0);
    BOOL stop = SeamSetStopWhenEmpty(FALSE);
    CtxSetDevcommHooks(NULL);
    EXPECT_EQ(SecSecureDataDir(BareContext(local_)), 0);
    SessionInstallSeams();
    SeamSetStopWhenEmpty(stop);
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Windows\\System32\\VX00C171.ini")));
}

TEST_F(UtilSecurity, PlantedLinksGetNoRights)
{
    MakeTree();
    WriteHostFile(Host(u"C:\\precious\\system.dat"), "s");
    std::filesystem::create_symlink(Host(u"C:\\precious\\system.dat"), Host(u"C:\\_vplx") + "/link.ini");
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(u"C:\\_vplx\\link.ini", &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    ASSERT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(SecApplyEveryoneDacl(u"C:\\_vplx", 6), 1);
    EXPECT_TRUE(HasDataDirDacl(u"C:\\_vplx\\f1.ini"));
    EXPECT_FALSE(HasDataDirDacl(u"C:\\precious\\system.dat"));
}

}  // namespace
