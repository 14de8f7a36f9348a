// Operating-system, Terminal Server and administrator tests against the configured machine.
#include "test_root.h"
#include <settings/base/env.h>
#include <settings/base/util.h>
#include <filesystem>
#include <string>

namespace {

struct Machine {
    const char* name;
    DWORD major, minor, platformId;
    BYTE productType;
    WORD servicePack;
    WORD suite;
};

class EnvOs : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        EnvResetCachedAnswers();
    }
    void TearDown() override
    {
        EnvResetCachedAnswers();
        RootTest::TearDown();
    }
    void Configure(const Machine& m)
    {
        PLAT_MACHINE_CONFIG c;
        ASSERT_TRUE(PlatGetMachineConfig(&c));
        c.osMajor = m.major;
        c.osMinor = m.minor;
        c.platformId = m.platformId;
        c.productType = m.productType;
        c.servicePackMajor = m.servicePack;
        c.suiteMask = m.suite;
        ASSERT_TRUE(PlatSetMachineConfig(&c));
    }
    void SetAdministrator(BOOL admin)
    {
        PLAT_MACHINE_CONFIG c;
        ASSERT_TRUE(PlatGetMachineConfig(&c));
        c.administrator = admin;
        ASSERT_TRUE(PlatSetMachineConfig(&c));
    }
};

const WORD TS = VER_SUITE_TERMINAL;
const WORD RDP = VER_SUITE_TERMINAL | VER_SUITE_SINGLEUSERTS;
const BYTE WS = VER_NT_WORKSTATION, SRV = VER_NT_SERVER;
const DWORD NT = VER_PLATFORM_WIN32_NT, W9X = VER_PLATFORM_WIN32_WINDOWS;

TEST_F(EnvOs, VersionMatrix)
{
    struct Row {
        Machine m;
        int nt5, server2003, vista, win9x, w2kBeforeSp4, w2kSp4;
    } rows[] = {
        {{"Windows 98", 4, 10, W9X, 0, 0, 0}, 0, 0, 0, 1, 0, 0},
        {{"NT 4.0", 4, 0, NT, WS, 6, 0}, 0, 0, 0, 0, 0, 0},
        {{"2000 SP3", 5, 0, NT, WS, 3, 0}, 1, 0, 0, 0, 1, 0},
        {{"2000 SP4", 5, 0, NT, WS, 4, 0}, 1, 0, 0, 0, 0, 1},
        {{"2000 Server SP4", 5, 0, NT, SRV, 4, TS}, 1, 0, 0, 0, 0, 1},
        {{"XP", 5, 1, NT, WS, 2, RDP}, 1, 0, 0, 0, 0, 0},
        {{"XP x64", 5, 2, NT, WS, 2, RDP}, 1, 0, 0, 0, 0, 0},
        {{"Server 2003", 5, 2, NT, SRV, 1, TS}, 1, 1, 0, 0, 0, 0},
        {{"Vista", 6, 0, NT, WS, 0, RDP}, 1, 1, 1, 0, 0, 0},
        {{"Windows 10", 10, 0, NT, WS, 0, RDP}, 1, 1, 1, 0, 0, 0},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.m.name);
        Configure(r.m);
        EnvResetCachedAnswers();
        EXPECT_EQ(EnvIsNt5OrLater(), r.nt5);
        EXPECT_EQ(EnvIsServer2003OrLater(), r.server2003);
        EXPECT_EQ(EnvIsVistaOrLater(), r.vista);
        EXPECT_EQ(EnvIsWin9x(), r.win9x);
        EXPECT_EQ(EnvIsWin2000BeforeSp4(), r.w2kBeforeSp4);
        EXPECT_EQ(EnvIsWin2000Sp4(), r.w2kSp4);
        OSVERSIONINFOW v;
        ASSERT_TRUE(EnvGetVersionInfo(&v));
        EXPECT_EQ(v.dwOSVersionInfoSize, 276u);
        EXPECT_EQ(v.dwMajorVersion, r.m.major);
        EXPECT_EQ(v.dwMinorVersion, r.m.minor);
    }
}

TEST_F(EnvOs, Nt5AnswerIsKeptForTheProcess)
{
    Configure({"NT 4.0", 4, 0, NT, WS, 6, 0});
    EXPECT_EQ(EnvIsNt5OrLater(), 0);
    Configure({"XP", 5, 1, NT, WS, 2, 0});
    EXPECT_EQ(EnvIsNt5OrLater(), 0);  // asked once
    EXPECT_EQ(EnvIsVistaOrLater(), 0);
    Configure({"Vista", 6, 0, NT, WS, 0, 0});
    EXPECT_EQ(EnvIsVistaOrLater(), 1);  // asked every time
    EnvResetCachedAnswers();
    EXPECT_EQ(EnvIsNt5OrLater(), 1);
}

TEST_F(EnvOs, AdministratorCheck)
{
    for (BOOL admin : {TRUE, FALSE}) {
        SCOPED_TRACE(admin);
        SetAdministrator(admin);
        EXPECT_EQ(EnvCheckAdminAccess(), admin ? 1 : 0);
        EXPECT_EQ(EnvIsAdmin(nullptr), admin ? 1 : 0);
        WorkArea* w = new WorkArea();
        DriverContext ctx;
        memset(&ctx, 0, sizeof ctx);
        ctx.work = w;
        w->checkAdmin = 1;
        EXPECT_EQ(EnvIsAdmin(&ctx), admin ? 1 : 0);
        // A context created without the check answers "administrator".
        w->checkAdmin = 0;
        EXPECT_EQ(EnvIsAdmin(&ctx), 1);
        delete w;
    }
}

// The Terminal Server test: VerifyVersionInfoW before Server 2003 or without a printer,
// else the maker's module in the driver directory.
class EnvTerminalServer : public EnvOs {
protected:
    const std::u16string driverDir_ = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    std::u16string driverFile_ = driverDir_ + u"VPLXGR.DLL";
    DRIVER_INFO_3W info_;
    void SetUp() override
    {
        EnvOs::SetUp();
        memset(&info_, 0, sizeof info_);
        info_.pDriverPath = (LPWSTR)driverFile_.c_str();
    }
    void InstallModule(bool install)
    {
        std::string target = Host((driverDir_ + u"VX00C150.dll").c_str());
        std::filesystem::remove(target);
        if (install) std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/VX00C150.dll", target);
    }
};

TEST_F(EnvTerminalServer, Matrix)
{
    // Any non-null printer handle: with driver information given, it is not read.
    HANDLE printer = (HANDLE)&info_;
    struct Row {
        Machine m;
        bool module;
        int noPrinter, withPrinter;
    } rows[] = {
        // XP: the suite decides, with or without a printer (the module is never asked).
        {{"XP remote desktop", 5, 1, NT, WS, 2, RDP}, true, 1, 1},
        {{"XP plain", 5, 1, NT, WS, 2, 0}, true, 0, 0},
        {{"2000 Server TS", 5, 0, NT, SRV, 4, TS}, false, 1, 1},
        // Server 2003 and later with a printer: the module decides.
        {{"2003 TS", 5, 2, NT, SRV, 1, TS}, true, 1, 1},
        {{"2003 TS, no module", 5, 2, NT, SRV, 1, TS}, false, 1, 0},
        {{"2003 plain", 5, 2, NT, SRV, 1, 0}, true, 0, 0},
        {{"Vista remote desktop", 6, 0, NT, WS, 0, RDP}, true, 1, 0},
        {{"Windows 10 TS", 10, 0, NT, SRV, 0, TS}, true, 1, 1},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.m.name);
        Configure(r.m);
        InstallModule(r.module);
        EXPECT_EQ(EnvIsTerminalServerForDriver(nullptr, &info_), r.noPrinter);
        EXPECT_EQ(EnvIsTerminalServerForDriver(printer, &info_), r.withPrinter);
    }
}

TEST_F(EnvTerminalServer, ModuleWithoutTheExportOrBeyondThePathLimit)
{
    Configure({"2003 TS", 5, 2, NT, SRV, 1, TS});
    HANDLE printer = (HANDLE)&info_;
    // A library without the export (another maker module) answers no.
    std::string target = Host((driverDir_ + u"VX00C150.dll").c_str());
    std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZIRADev.dll", target);
    EXPECT_EQ(EnvIsTerminalServerForDriver(printer, &info_), 0);
    // A driver directory so long that the module path does not fit: no.
    std::u16string deep = u"C:\\" + std::u16string(250, u'd') + u"\\VPLXGR.DLL";
    DRIVER_INFO_3W far;
    memset(&far, 0, sizeof far);
    far.pDriverPath = (LPWSTR)deep.c_str();
    EXPECT_EQ(EnvIsTerminalServerForDriver(printer, &far), 0);
}

TEST_F(EnvTerminalServer, FirstCachedAnswerDecidesForBothVariants)
{
    HANDLE printer = (HANDLE)&info_;
    Configure({"2003 TS", 5, 2, NT, SRV, 1, TS});
    InstallModule(true);
    EXPECT_EQ(EnvIsTerminalServerCachedForDriver(printer, &info_), 1);
    InstallModule(false);
    Configure({"2003 plain", 5, 2, NT, SRV, 1, 0});
    EXPECT_EQ(EnvIsTerminalServerCachedForDriver(printer, &info_), 1);
    EXPECT_EQ(EnvIsTerminalServerCached(nullptr), 1);
    EXPECT_EQ(EnvIsTerminalServer(nullptr), 0);  // the uncached test sees the change
    EnvResetCachedAnswers();
    EXPECT_EQ(EnvIsTerminalServerCached(nullptr), 0);
    Configure({"2003 TS", 5, 2, NT, SRV, 1, TS});
    EXPECT_EQ(EnvIsTerminalServerCachedForDriver(printer, &info_), 0);
}

}  // namespace
