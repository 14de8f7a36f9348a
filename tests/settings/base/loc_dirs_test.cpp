// Data, profile, per-user and LocalLow directories: the forms a connection's
// "_VPLXDirectoryClient" may take with their length limits, the profile of the calling thread's
// token and its fallback, the per-user directory of a context, and the creation of the data
// directory.
#include "../../storage/storage_fixture.h"
#include "settings/base/storage_state.h"

namespace {
class LocDirsTest : public StorageTest {
protected:
    // PrnDataGetDirectoryClient of the connection for a stored value: its answer and text.
    std::pair<INT32, std::u16string> Client(const std::u16string& value, UINT size = MAX_PATH)
    {
        SetData(connection_, u"_VPLXDirectoryClient", value);
        WCHAR buf[MAX_PATH] = u"#";
        INT32 r = PrnDataGetDirectoryClient(connection_, u"_VPLXDirectoryClient", buf, size);
        return {r, r == 1 ? std::u16string(buf) : std::u16string()};
    }
};

TEST_F(LocDirsTest, ConnectionDirectoryForms)
{
    WriteHostFile(Host(u"C:\\Windows\\Temp\\keep"), "");
    WriteHostFile(Host(u"E:\\share\\keep"), "");
    // A folder path of 212 characters is the longest accepted (212 + 47 < 260).
    std::u16string longDir = u"E:\\" + std::u16string(209, u'd');
    std::u16string tooLong = u"E:\\" + std::u16string(210, u'd');
    WriteHostFile(Host((longDir + u"\\keep").c_str()), "");
    WriteHostFile(Host((tooLong + u"\\keep").c_str()), "");
    struct Case {
        std::u16string value;
        INT32 result;
        std::u16string dir;
    } cases[] = {
        {u"%SYSTEMROOT%\\Temp", 1, u"C:\\Windows\\Temp\\_vplx"},
        {u"%systemroot%\\Temp\\", 1, u"C:\\Windows\\Temp\\_vplx"},
        {u"%SYSTEMROOT%\\Missing", 0, u""},
        {u"E:\\share", 1, u"E:\\share\\_vplx"},
        {u"E:\\share\\", 1, u"E:\\share\\_vplx"},
        {u"E:\\share\\keep", 0, u""},  // a file is no directory
        {u"E:\\missing", 0, u""},
        {longDir, 1, longDir + u"\\_vplx"},
        {tooLong, 0, u""},
        {u"%USERPROFILE%", 1, u"C:\\Users\\vplxuser\\_vplx"},
        {u"%userprofile%\\ignored", 1, u"C:\\Users\\vplxuser\\_vplx"},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        auto got = Client(c.value);
        EXPECT_EQ(got.first, c.result) << U8(c.value.c_str());
        EXPECT_EQ(U8(got.second.c_str()), U8(c.dir.c_str())) << U8(c.value.c_str());
    }
    // A directory that does not fit the caller's buffer is not found (never cut, never 1).
    EXPECT_EQ(Client(u"E:\\share", 14).first, 0);
    EXPECT_EQ(Client(u"E:\\share", 15).first, 1);
    // Missing value.
    DeletePrinterDataW(connection_, (LPWSTR)u"_VPLXDirectoryClient");
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(PrnDataGetDirectoryClient(connection_, u"_VPLXDirectoryClient", buf, MAX_PATH), 0);
}

TEST_F(LocDirsTest, ProfileDirectoryOfTheCallersToken)
{
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(LocGetProfileDir(buf, MAX_PATH, local_, TRUE), 1);
    EXPECT_EQ(U8(buf), "C:\\Users\\vplxuser");
    // The spooler's own identity (between RevertToPrinterSelf and ImpersonatePrinterClient).
    HANDLE client = RevertToPrinterSelf();
    EXPECT_EQ(LocGetProfileDir(buf, MAX_PATH, local_, TRUE), 1);
    EXPECT_EQ(U8(buf), "C:\\Windows\\System32\\config\\systemprofile");
    EXPECT_EQ(LocGetUserDirByHandle(buf, MAX_PATH, local_), 46u);
    EXPECT_EQ(U8(buf), "C:\\Windows\\System32\\config\\systemprofile\\_vplx");
    ImpersonatePrinterClient(client);
    RevertToSelf();
    // A thread token of a user without a profile here: no profile; the fallback gives the data
    // directory and the per-user directory below it.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    memcpy(c.userName, u"someone", sizeof u"someone");
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    EXPECT_EQ(LocGetProfileDir(buf, MAX_PATH, local_, TRUE), 0);
    EXPECT_EQ(LocGetProfileDirFromInfo(buf, MAX_PATH, local_, TRUE, NULL), 0);
    EXPECT_EQ(LocGetProfileDir(buf, MAX_PATH, local_, FALSE), 1);
    EXPECT_EQ(U8(buf), "C:\\_vplx");
    EXPECT_EQ(LocGetUserDirByHandle(buf, MAX_PATH, local_), 14u);
    EXPECT_EQ(U8(buf), "C:\\_vplx\\_vplx");
    // "%USERPROFILE%" never falls back: the value is unusable and the registry or default wins.
    SetData(connection_, u"_VPLXDirectoryClient", u"%USERPROFILE%");
    EXPECT_EQ(PrnDataGetDirectoryClient(connection_, u"_VPLXDirectoryClient", buf, MAX_PATH), -1);
    EXPECT_EQ(LocGetVplxDataDirByHandle(buf, MAX_PATH, connection_), 8u);
    RevertToSelf();
    // Small buffers are never written past.
    EXPECT_EQ(LocGetProfileDir(buf, 5, local_, TRUE), 0);
    EXPECT_EQ(LocGetUserDirByHandle(buf, 22, local_), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LocGetUserDirByHandle(buf, 23, local_), 22u);
    EXPECT_EQ(U8(buf), "C:\\Users\\someone\\_vplx");
}

TEST_F(LocDirsTest, PerUserDirectoryOfAContextAndOlderSystems)
{
    WCHAR buf[MAX_PATH];
    // The load at creation resolved the user settings file; before that the profile decides.
    ctx_->work->storage->settingsIniPath[0] = 0;
    EXPECT_EQ(LocGetUserDir(buf, MAX_PATH, ctx_), 23u);
    EXPECT_EQ(U8(buf), "C:\\Users\\vplxuser\\_vplx");
    // Once the context's user settings file is absolute, its folder is the directory.
    lstrcpyW(ctx_->work->storage->settingsIniPath, u"D:\\Share\\x.ini");
    EXPECT_EQ(LocGetUserDir(buf, MAX_PATH, ctx_), 8u);
    EXPECT_EQ(U8(buf), "D:\\Share");
    EXPECT_EQ(LocGetUserDirByHandle(buf, MAX_PATH, local_), 23u);
    ctx_->work->storage->settingsIniPath[0] = 0;
    SetMachine(4, 0, VER_NT_WORKSTATION, 0);
    EXPECT_EQ(LocGetUserDir(buf, MAX_PATH, ctx_), 40u);
    EXPECT_EQ(U8(buf), "C:\\Windows\\System32\\zando\\_vplx\\vplxuser");
    EXPECT_EQ(LocGetDataDir(buf, MAX_PATH, ctx_), 19u);
    EXPECT_EQ(LocGetDataDirByHandle(buf, MAX_PATH, local_), 19u);
    EXPECT_EQ(LocGetVplxDataDir(buf, MAX_PATH, ctx_), 8u);  // the NT 5 rule, asked directly
}

TEST_F(LocDirsTest, LocalLowFolder)
{
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(LocGetLocalLowDir(buf, MAX_PATH), 1);
    EXPECT_EQ(U8(buf), "C:\\Users\\vplxuser\\AppData\\LocalLow");
    EXPECT_EQ(LocGetLocalLowDir(buf, 34), 0);  // 34 characters and a terminator do not fit 34
    EXPECT_EQ(LocGetLocalLowDir(buf, 35), 1);
    EXPECT_EQ(LocGetLocalLowDir(nullptr, MAX_PATH), 0);
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\Users\\vplxuser\\AppData\\LocalLow"));
    EXPECT_EQ(LocGetLocalLowDir(buf, MAX_PATH), 0);
}

TEST_F(LocDirsTest, CreatingTheDataDirectory)
{
    EXPECT_EQ(GetFileAttributesW(u"C:\\_vplx"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(LocEnsureVplxDataDir(ctx_), 1);
    DWORD a = GetFileAttributesW(u"C:\\_vplx");
    ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(a & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(LocCreateVplxDataDirByHandle(local_), 1);  // an existing one counts
    // A data directory that cannot be made (a file stands in its place).
    RemoveDirectoryW(u"C:\\_vplx");
    WriteHostFile(Host(u"C:\\_vplx"), "x");
    EXPECT_EQ(LocCreateVplxDataDirByHandle(local_), 0);
    EXPECT_EQ(LocEnsureVplxDataDir(nullptr), 0);
}
}
