// Version, identity and locale from the machine configuration; the environment; time.
#include "test_root.h"
#include <string>

namespace {
class SystemTest : public RootTest {
protected:
    void Configure(DWORD major, DWORD minor, DWORD build, WORD sp, BYTE product, WORD suite,
                   DWORD platform = VER_PLATFORM_WIN32_NT)
    {
        PLAT_MACHINE_CONFIG c;
        PlatGetMachineConfig(&c);
        c.osMajor = major;
        c.osMinor = minor;
        c.osBuild = build;
        c.servicePackMajor = sp;
        c.productType = product;
        c.suiteMask = suite;
        c.platformId = platform;
        ASSERT_TRUE(PlatSetMachineConfig(&c));
    }
    static std::string Expand(LPCWSTR s)
    {
        WCHAR buf[512];
        DWORD n = ExpandEnvironmentStringsW(s, buf, 512);
        EXPECT_EQ(n, std::u16string(buf).size() + 1);  // characters with the terminator
        return U8(buf);
    }
    void TearDown() override
    {
        PlatSetTestClock(FALSE, 0);
        RootTest::TearDown();
    }
};
}

TEST_F(SystemTest, VersionRecords)
{
    OSVERSIONINFOEXW ex;
    memset(&ex, 0xAB, sizeof ex);
    ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 10u);
    EXPECT_EQ(ex.dwMinorVersion, 0u);
    EXPECT_EQ(ex.dwBuildNumber, 19045u);
    EXPECT_EQ(ex.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(ex.szCSDVersion[0], 0);
    EXPECT_EQ(ex.wServicePackMajor, 0xABABu);  // the short record leaves the rest alone
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.wServicePackMajor, 0u);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
    EXPECT_EQ(ex.wSuiteMask, VER_SUITE_SINGLEUSERTS);
    EXPECT_EQ(GetVersion(), 0x4A65000Au);
    for (DWORD bad : {0u, 275u, 280u, 300u}) {
        ex.dwOSVersionInfoSize = bad;
        SetLastError(0);
        EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex))) << bad;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    }

    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    c.osMajor = 5;
    c.osMinor = 0;
    c.osBuild = 2195;
    c.servicePackMajor = 3;
    memcpy(c.csdVersion, u"Service Pack 3", 15 * sizeof(WCHAR));
    c.productType = VER_NT_SERVER;
    c.suiteMask = VER_SUITE_TERMINAL;
    ASSERT_TRUE(PlatSetMachineConfig(&c));
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.wServicePackMajor, 3u);
    EXPECT_EQ(U8(ex.szCSDVersion), "Service Pack 3");
    EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
    OSVERSIONINFOEXA a;
    a.dwOSVersionInfoSize = sizeof a;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&a)));
    EXPECT_STREQ(a.szCSDVersion, "Service Pack 3");
    EXPECT_EQ(a.wSuiteMask, VER_SUITE_TERMINAL);
    EXPECT_EQ(GetVersion(), (2195u << 16) | 5u);
}

TEST_F(SystemTest, VerifyVersionInfoMatrix)
{
    struct Config {
        DWORD major, minor, build;
        WORD sp;
        BYTE product;
        WORD suite;
    } configs[] = {
        {10, 0, 19045, 0, VER_NT_WORKSTATION, VER_SUITE_SINGLEUSERTS},              // 0: Windows 10
        {5, 0, 2195, 3, VER_NT_SERVER, VER_SUITE_TERMINAL},                         // 1: Windows 2000 Server SP3
        {5, 0, 2195, 4, VER_NT_WORKSTATION, 0},                                     // 2: Windows 2000 SP4
        {5, 2, 3790, 1, VER_NT_SERVER, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE},  // 3: Server 2003 SP1
        {6, 1, 7601, 1, VER_NT_WORKSTATION, VER_SUITE_SINGLEUSERTS},                // 4: Windows 7 SP1
        {5, 1, 2600, 2, VER_NT_WORKSTATION, VER_SUITE_PERSONAL},                    // 5: XP Home SP2
    };
    struct Query {
        const char* what;
        DWORD major, minor, build;
        WORD sp, suite;
        BYTE product;
        DWORD mask;
        BYTE condMajor, condMinor, condSp, condBuild, condSuite, condProduct;
        const char* expect;  // one letter per configuration
    } queries[] = {
        {"Vista or later", 6, 0, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL,
         VER_GREATER_EQUAL, VER_GREATER_EQUAL, 0, 0, 0, "TFFFTF"},
        {"XP or later", 5, 1, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION, VER_GREATER_EQUAL, VER_GREATER_EQUAL, 0, 0, 0,
         0, "TFFTTT"},
        {"2000 before SP4", 5, 0, 0, 4, 0, 0, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, VER_EQUAL,
         VER_EQUAL, VER_LESS, 0, 0, 0, "FTFFFF"},
        {"XP SP2 or later", 5, 1, 0, 2, 0, 0, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL,
         VER_GREATER_EQUAL, VER_GREATER_EQUAL, 0, 0, 0, "TFFTTT"},
        {"older than 6.1", 6, 1, 0, 0, 0, 0, VER_MAJORVERSION | VER_MINORVERSION, VER_LESS, VER_LESS, 0, 0, 0, 0, "FTTTFT"},
        {"Terminal Server", 0, 0, 0, 0, VER_SUITE_TERMINAL, 0, VER_SUITENAME, 0, 0, 0, 0, VER_AND, 0, "FTFTFF"},
        {"terminal and enterprise", 0, 0, 0, 0, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE, 0, VER_SUITENAME, 0, 0, 0, 0,
         VER_AND, 0, "FFFTFF"},
        {"terminal or personal", 0, 0, 0, 0, VER_SUITE_TERMINAL | VER_SUITE_PERSONAL, 0, VER_SUITENAME, 0, 0, 0, 0, VER_OR,
         0, "FTFTFT"},
        {"workstation", 0, 0, 0, 0, 0, VER_NT_WORKSTATION, VER_PRODUCT_TYPE, 0, 0, 0, 0, 0, VER_EQUAL, "TFTFTT"},
        {"build above 3790", 0, 0, 3790, 0, 0, 0, VER_BUILDNUMBER, 0, 0, 0, VER_GREATER, 0, 0, "TFFFTF"},
        {"major above 5", 5, 0, 0, 0, 0, 0, VER_MAJORVERSION, VER_GREATER, 0, 0, 0, 0, 0, "TFFFTF"},
    };
    for (size_t ci = 0; ci < sizeof configs / sizeof configs[0]; ci++) {
        const Config& c = configs[ci];
        Configure(c.major, c.minor, c.build, c.sp, c.product, c.suite);
        for (const Query& q : queries) {
            OSVERSIONINFOEXW v;
            memset(&v, 0, sizeof v);
            v.dwOSVersionInfoSize = sizeof v;
            v.dwMajorVersion = q.major;
            v.dwMinorVersion = q.minor;
            v.dwBuildNumber = q.build;
            v.wServicePackMajor = q.sp;
            v.wSuiteMask = q.suite;
            v.wProductType = q.product;
            DWORDLONG cond = 0;
            cond = VerSetConditionMask(cond, VER_MAJORVERSION, q.condMajor);
            cond = VerSetConditionMask(cond, VER_MINORVERSION, q.condMinor);
            cond = VerSetConditionMask(cond, VER_SERVICEPACKMAJOR, q.condSp);
            cond = VerSetConditionMask(cond, VER_BUILDNUMBER, q.condBuild);
            cond = VerSetConditionMask(cond, VER_SUITENAME, q.condSuite);
            cond = VerSetConditionMask(cond, VER_PRODUCT_TYPE, q.condProduct);
            SetLastError(0);
            BOOL r = VerifyVersionInfoW(&v, q.mask, cond);
            bool want = q.expect[ci] == 'T';
            EXPECT_EQ(r != FALSE, want) << q.what << " on configuration " << ci;
            if (!want) { EXPECT_EQ(GetLastError(), (DWORD)ERROR_OLD_WIN_VERSION) << q.what; }
        }
    }

    OSVERSIONINFOEXW v;
    memset(&v, 0, sizeof v);
    v.dwOSVersionInfoSize = sizeof v;
    DWORDLONG cond = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    EXPECT_EQ(cond, 3ull << 3);
    EXPECT_EQ(VerSetConditionMask(cond, VER_MAJORVERSION, VER_LESS), 4ull << 3);  // replaced
    EXPECT_EQ(VerSetConditionMask(cond, VER_MINORVERSION, 0), cond);              // no condition: unchanged
    EXPECT_EQ(VerSetConditionMask(cond, VER_SUITENAME, VER_OR), (3ull << 3) | (7ull << 18));
    struct Bad {
        DWORD mask;
        DWORDLONG cond;
    } bad[] = {
        {0, cond},
        {VER_MAJORVERSION, 0},
        {VER_MINORVERSION, cond},
        {VER_SUITENAME, cond},
        {VER_MAJORVERSION, VerSetConditionMask(0, VER_MAJORVERSION, VER_AND)},
        {0x100, cond},
    };
    for (const Bad& b : bad) {
        SetLastError(0);
        EXPECT_FALSE(VerifyVersionInfoW(&v, b.mask, b.cond)) << b.mask;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_ARGUMENTS) << b.mask;
    }
}

TEST_F(SystemTest, IdentityAndLocale)
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    memcpy(c.userName, u"J\u00FCrgen", 7 * sizeof(WCHAR));
    memcpy(c.computerName, u"PRINTSRV01", 11 * sizeof(WCHAR));
    c.userLcid = 0x0411;
    c.systemLcid = 0x0409;
    ASSERT_TRUE(PlatSetMachineConfig(&c));

    WCHAR buf[64];
    DWORD n = 7;
    ASSERT_TRUE(GetUserNameW(buf, &n));  // exactly enough: six characters and the terminator
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(U8(buf), "J\xC3\xBCrgen");
    n = 6;
    EXPECT_FALSE(GetUserNameW(buf, &n));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(n, 7u);
    n = 0;
    EXPECT_FALSE(GetUserNameW(NULL, &n));
    EXPECT_EQ(n, 7u);
    char abuf[16];
    n = sizeof abuf;
    ASSERT_TRUE(GetUserNameA(abuf, &n));
    EXPECT_STREQ(abuf, "J\xFCrgen");  // code page 1252
    EXPECT_EQ(n, 7u);

    n = 11;
    ASSERT_TRUE(GetComputerNameW(buf, &n));
    EXPECT_EQ(n, 10u);  // without the terminator
    EXPECT_EQ(U8(buf), "PRINTSRV01");
    n = 10;
    EXPECT_FALSE(GetComputerNameW(buf, &n));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(n, 11u);

    EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);

    // The environment follows the identity.
    EXPECT_EQ(Expand(u"%USERNAME%@%COMPUTERNAME%"), "J\xC3\xBCrgen@PRINTSRV01");
}

TEST_F(SystemTest, ExpandEnvironmentStrings)
{
    struct Case {
        const char16_t* in;
        const char* out;
    } cases[] = {
        {u"%SystemRoot%\\System32", "C:\\Windows\\System32"},
        {u"%SYSTEMROOT%", "C:\\Windows"},
        {u"%windir%\\splwow64.exe", "C:\\Windows\\splwow64.exe"},
        {u"%SystemDrive%\\_vplx", "C:\\_vplx"},
        {u"%USERPROFILE%", "C:\\Users\\vplxuser"},
        {u"%TEMP%", "C:\\Users\\vplxuser\\AppData\\Local\\Temp"},
        {u"%TMP%", "C:\\Users\\vplxuser\\AppData\\Local\\Temp"},
        {u"%APPDATA%", "C:\\Users\\vplxuser\\AppData\\Roaming"},
        {u"%LOCALAPPDATA%", "C:\\Users\\vplxuser\\AppData\\Local"},
        {u"%ProgramData%", "C:\\ProgramData"},
        {u"%USERNAME%", "vplxuser"},
        {u"%COMPUTERNAME%", "VPLXHOST"},
        {u"%ProgramFiles%\\VPLX", "C:\\Program Files\\VPLX"},
        {u"%NoSuchVariable%\\x", "%NoSuchVariable%\\x"},
        {u"%NOPE%%windir%", "%NOPE%C:\\Windows"},
        {u"a%windir%b%windir%c", "aC:\\WindowsbC:\\Windowsc"},
        {u"100%", "100%"},
        {u"%%", "%%"},
        {u"%", "%"},
        {u"", ""},
        {u"%HOME%", "%HOME%"},  // the host's environment is not the machine's
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.in), c.out) << U8(c.in);
    // The result counts the terminator; a short buffer gets the size needed.
    WCHAR buf[32];
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%windir%", buf, 11), 11u);
    EXPECT_EQ(U8(buf), "C:\\Windows");
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%windir%", buf, 10), 11u);
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%windir%", NULL, 0), 11u);

    // Changes of the process.
    ASSERT_TRUE(SetEnvironmentVariableW(u"VPLX_DIR", u"D:\\vplx"));
    ASSERT_TRUE(SetEnvironmentVariableW(u"TEMP", u"D:\\t"));
    EXPECT_EQ(Expand(u"%vplx_dir%\\%temp%"), "D:\\vplx\\D:\\t");
    ASSERT_TRUE(SetEnvironmentVariableW(u"vplx_dir", NULL));
    EXPECT_EQ(Expand(u"%VPLX_DIR%"), "%VPLX_DIR%");
    ASSERT_TRUE(SetEnvironmentVariableW(u"windir", NULL));
    EXPECT_EQ(Expand(u"%windir%"), "%windir%");
    EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(SystemTest, GetEnvironmentVariable)
{
    WCHAR buf[64];
    EXPECT_EQ(GetEnvironmentVariableW(u"systemroot", buf, 64), 10u);
    EXPECT_EQ(U8(buf), "C:\\Windows");
    EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", buf, 10), 11u);  // too small: size with terminator
    EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", NULL, 0), 11u);
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableW(u"NoSuchVariable", buf, 64), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(GetEnvironmentVariableW(u"HOME", buf, 64), 0u);
    WCHAR path[1024];
    DWORD n = GetEnvironmentVariableW(u"PATH", path, 1024);
    ASSERT_GT(n, 0u);
    std::u16string p = path;
    p += u";C:\\Windows\\System32\\spool\\drivers\\x64\\3";
    ASSERT_TRUE(SetEnvironmentVariableW(u"Path", p.c_str()));
    EXPECT_EQ(GetEnvironmentVariableW(u"PATH", path, 1024), p.size());
    EXPECT_EQ(std::u16string(path), p);
    ASSERT_TRUE(SetEnvironmentVariableW(u"EMPTY", u""));
    SetLastError(99);
    EXPECT_EQ(GetEnvironmentVariableW(u"EMPTY", buf, 64), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
}

TEST_F(SystemTest, TickCountAndTestClock)
{
    PlatSetTestClock(TRUE, 1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    Sleep(5);
    EXPECT_EQ(GetTickCount(), 1000u);  // only the test advances it
    PlatAdvanceTestClock(499);
    EXPECT_EQ(GetTickCount(), 1499u);
    EXPECT_EQ(GetTickCount64(), 1499u);
    PlatSetTestClock(TRUE, 0xFFFFFFF0u);
    PlatAdvanceTestClock(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);  // the 32-bit count wraps, the 64-bit one goes on
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);
    PlatSetTestClock(FALSE, 0);
    ULONGLONG t0 = GetTickCount64();
    Sleep(20);
    ULONGLONG t1 = GetTickCount64();
    EXPECT_GE(t1 - t0, 15u);
    LARGE_INTEGER f, c0, c1;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10000000);
    QueryPerformanceCounter(&c0);
    Sleep(5);
    QueryPerformanceCounter(&c1);
    EXPECT_GE(c1.QuadPart - c0.QuadPart, 40000);
}

TEST_F(SystemTest, FileTimeAndSystemTime)
{
    struct Case {
        SYSTEMTIME st;
        ULONGLONG ft;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ull},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
        {{2024, 12, 2, 31, 23, 59, 59, 999}, 133801631999990000ull},
    };
    for (const Case& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ((ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ft) << c.st.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(memcmp(&back, &c.st, sizeof back), 0) << c.st.wYear << " weekday " << back.wDayOfWeek;
    }
    SYSTEMTIME bad[] = {
        {2001, 13, 0, 1, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0},  {1900, 2, 0, 29, 0, 0, 0, 0},
        {2001, 1, 0, 1, 24, 0, 0, 0}, {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 1, 0, 1, 0, 0, 0, 1000},
        {2001, 4, 0, 31, 0, 0, 0, 0}, {2001, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const SYSTEMTIME& b : bad) {
        FILETIME ft;
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&b, &ft)) << b.wYear << "-" << b.wMonth << "-" << b.wDay;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    SYSTEMTIME leap = {2000, 2, 0, 29, 0, 0, 0, 0};
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
    FILETIME huge = {0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &st));

    // The clocks agree with each other.
    FILETIME now, local, back;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME sys, loc;
    GetSystemTime(&sys);
    GetLocalTime(&loc);
    FILETIME sysFt, locFt;
    ASSERT_TRUE(SystemTimeToFileTime(&sys, &sysFt));
    ASSERT_TRUE(SystemTimeToFileTime(&loc, &locFt));
    ASSERT_TRUE(FileTimeToLocalFileTime(&now, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&back, &now), 0);
    auto v = [](const FILETIME& f) { return static_cast<long long>((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime); };
    EXPECT_LT(llabs(v(sysFt) - v(now)), 20000000ll);  // within 2 s
    EXPECT_LT(llabs(v(locFt) - v(local)), 20000000ll);
}
