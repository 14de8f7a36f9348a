// The user's folders: the profile directory of a token, the known and CSIDL folders, for the
// configured user, for the spooler's own identity and after the configured user changes.
#include "test_root.h"
#include <objbase.h>
#include <shlobj.h>
#include <userenv.h>

namespace {
const HANDLE kThisProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kThisThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

class ShellFoldersTest : public RootTest {
protected:
    // The profile directory of the process token or the thread token.
    static std::string ProfileOf(bool thread, DWORD access = TOKEN_QUERY, DWORD* error = nullptr)
    {
        HANDLE token = nullptr;
        BOOL opened = thread ? OpenThreadToken(kThisThread, access, TRUE, &token)
                             : OpenProcessToken(kThisProcess, access, &token);
        if (!opened) return "<no token>";
        std::string profile = ProfileOfToken(token, error);
        CloseHandle(token);
        return profile;
    }
    // The profile directory of a token handle (left open).
    static std::string ProfileOfToken(HANDLE token, DWORD* error = nullptr)
    {
        WCHAR buf[MAX_PATH];
        DWORD n = MAX_PATH;
        BOOL ok = GetUserProfileDirectoryW(token, buf, &n);
        if (error) *error = ok ? 0 : GetLastError();
        if (!ok) return "<failed>";
        EXPECT_EQ(n, std::u16string(buf).size() + 1);
        return U8(buf);
    }
    static std::string Known(const KNOWNFOLDERID& id, DWORD flags, HRESULT* hr = nullptr)
    {
        PWSTR path = nullptr;
        HRESULT r = SHGetKnownFolderPath(id, flags, NULL, &path);
        if (hr) *hr = r;
        if (r != S_OK) {
            EXPECT_EQ(path, nullptr);
            return "<failed>";
        }
        std::string s = U8(path);
        CoTaskMemFree(path);
        return s;
    }
};

TEST_F(ShellFoldersTest, ProfileDirectoryFollowsTheTokensUser)
{
    EXPECT_EQ(ProfileOf(false), "C:\\Users\\vplxuser");
    // The spooler's own identity has the system profile; the client's token gives the user's.
    HANDLE client = RevertToPrinterSelf();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(ProfileOf(true), "C:\\Windows\\System32\\config\\systemprofile");
    EXPECT_EQ(Known(FOLDERID_Profile, KF_FLAG_DONT_VERIFY), "C:\\Windows\\System32\\config\\systemprofile");
    EXPECT_EQ(ProfileOfToken(client), "C:\\Users\\vplxuser");
    // Given back, the thread runs as its process again, in the user's profile.
    ASSERT_TRUE(ImpersonatePrinterClient(client));
    EXPECT_EQ(ProfileOf(true), "<no token>");
    EXPECT_EQ(Known(FOLDERID_Profile, KF_FLAG_DONT_VERIFY), "C:\\Users\\vplxuser");
    RevertToSelf();
    // A token of a user who is no longer the machine's has no profile here.
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(kThisProcess, TOKEN_QUERY, &token));
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    memcpy(c.userName, u"other", sizeof u"other");
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    WCHAR buf[MAX_PATH];
    DWORD n = MAX_PATH;
    EXPECT_FALSE(GetUserProfileDirectoryW(token, buf, &n));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    CloseHandle(token);
    EXPECT_EQ(ProfileOf(false), "C:\\Users\\other");
}

// Windows has a profile folder for the local system as for every user who logs on: both are
// folders of a new machine root, with their AppData folders, so a known folder asked for without
// KF_FLAG_DONT_VERIFY is found for either identity.
TEST_F(ShellFoldersTest, TheUsersAndTheSystemsProfileFoldersExist)
{
    struct Case {
        const char* who;
        bool system;
        const char* profile;
    } cases[] = {{"the machine's user", false, "C:\\Users\\vplxuser"},
                 {"the local system", true, "C:\\Windows\\System32\\config\\systemprofile"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        HANDLE client = c.system ? RevertToPrinterSelf() : nullptr;
        EXPECT_EQ(Known(FOLDERID_Profile, 0), c.profile);
        for (auto [id, tail] : {std::pair<const KNOWNFOLDERID*, const char*>{&FOLDERID_LocalAppData, "\\AppData\\Local"},
                                {&FOLDERID_LocalAppDataLow, "\\AppData\\LocalLow"},
                                {&FOLDERID_RoamingAppData, "\\AppData\\Roaming"}})
            EXPECT_EQ(Known(*id, 0), std::string(c.profile) + tail);
        if (client) ImpersonatePrinterClient(client);
        RevertToSelf();
    }
}

TEST_F(ShellFoldersTest, ProfileDirectoryArgumentRules)
{
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(kThisProcess, TOKEN_QUERY, &token));
    struct Case {
        DWORD capacity;
        bool nullBuffer;
        BOOL ok;
        DWORD error;
        DWORD sizeAfter;
    } cases[] = {
        {18, false, TRUE, 0, 18},  // "C:\Users\vplxuser" and the terminator exactly
        {17, false, FALSE, ERROR_INSUFFICIENT_BUFFER, 18},
        {0, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 18},
        {MAX_PATH, false, TRUE, 0, 18},
    };
    for (const Case& k : cases) {
        WCHAR buf[MAX_PATH] = {'x', 0};
        DWORD n = k.capacity;
        SetLastError(0);
        EXPECT_EQ(GetUserProfileDirectoryW(token, k.nullBuffer ? nullptr : buf, &n), k.ok) << k.capacity;
        EXPECT_EQ(n, k.sizeAfter) << k.capacity;
        if (!k.ok) EXPECT_EQ(GetLastError(), k.error) << k.capacity;
        else EXPECT_EQ(U8(buf), "C:\\Users\\vplxuser");
    }
    EXPECT_FALSE(GetUserProfileDirectoryW(token, nullptr, nullptr));
    CloseHandle(token);
    DWORD error = 0;
    // A token opened without the query right, and no token at all.
    EXPECT_EQ(ProfileOf(false, TOKEN_DUPLICATE, &error), "<failed>");
    EXPECT_EQ(error, (DWORD)ERROR_ACCESS_DENIED);
    WCHAR buf[MAX_PATH];
    DWORD n = MAX_PATH;
    EXPECT_FALSE(GetUserProfileDirectoryW(NULL, buf, &n));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(ShellFoldersTest, KnownFolders)
{
    struct Case {
        const KNOWNFOLDERID* id;
        const char* path;
    } cases[] = {
        {&FOLDERID_Profile, "C:\\Users\\vplxuser"},
        {&FOLDERID_LocalAppData, "C:\\Users\\vplxuser\\AppData\\Local"},
        {&FOLDERID_LocalAppDataLow, "C:\\Users\\vplxuser\\AppData\\LocalLow"},
        {&FOLDERID_RoamingAppData, "C:\\Users\\vplxuser\\AppData\\Roaming"},
        {&FOLDERID_Windows, "C:\\Windows"},
        {&FOLDERID_System, "C:\\Windows\\System32"},
    };
    for (const Case& k : cases) EXPECT_EQ(Known(*k.id, 0), k.path);
    // A missing folder is reported unless it is to be made or not checked.
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\Users\\vplxuser\\AppData\\LocalLow"));
    HRESULT hr = S_OK;
    EXPECT_EQ(Known(FOLDERID_LocalAppDataLow, 0, &hr), "<failed>");
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Known(FOLDERID_LocalAppDataLow, KF_FLAG_DONT_VERIFY), "C:\\Users\\vplxuser\\AppData\\LocalLow");
    EXPECT_EQ(Known(FOLDERID_LocalAppDataLow, KF_FLAG_CREATE), "C:\\Users\\vplxuser\\AppData\\LocalLow");
    EXPECT_EQ(Known(FOLDERID_LocalAppDataLow, 0), "C:\\Users\\vplxuser\\AppData\\LocalLow");
    const KNOWNFOLDERID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(Known(unknown, 0, &hr), "<failed>");
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_Profile, 0, NULL, nullptr), E_INVALIDARG);
}

TEST_F(ShellFoldersTest, CsidlFolders)
{
    struct Case {
        int csidl;
        HRESULT hr;
        const char* path;
    } cases[] = {
        {CSIDL_PROFILE, S_OK, "C:\\Users\\vplxuser"},
        {CSIDL_LOCAL_APPDATA, S_OK, "C:\\Users\\vplxuser\\AppData\\Local"},
        {CSIDL_APPDATA, S_OK, "C:\\Users\\vplxuser\\AppData\\Roaming"},
        {CSIDL_WINDOWS, S_OK, "C:\\Windows"},
        {CSIDL_SYSTEM, S_OK, "C:\\Windows\\System32"},
        {CSIDL_PERSONAL | CSIDL_FLAG_CREATE, S_OK, "C:\\Users\\vplxuser\\Documents"},
        {0x0006, E_INVALIDARG, ""},  // Favorites: not a folder of this machine
    };
    for (const Case& k : cases) {
        WCHAR buf[MAX_PATH] = {'x', 0};
        EXPECT_EQ(SHGetFolderPathW(NULL, k.csidl, NULL, SHGFP_TYPE_CURRENT, buf), k.hr) << k.csidl;
        EXPECT_EQ(U8(buf), k.path) << k.csidl;
    }
}
}
