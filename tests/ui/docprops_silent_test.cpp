// The silent document properties on their own: the environment bytes the request sets in the
// devmode it returns, on each system and host process, and the print-server module's user
// settings taken by a connection it serves.
#include "ui_fixture.h"
#include "ui_entry.h"
#include <filesystem>
#include <string.h>
#include <vplxplat.h>
#include "devcomm/srv.h"
#include "devcomm/srv_iface.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "storage/storage_quality.h"
#include "storage/uset_file.h"

namespace {

class DocPropsSilentTest : public UiTest {
protected:
    void TearDown() override
    {
        PlatSetProcessImagePath(NULL);
        EnvResetCachedAnswers();
        UiTest::TearDown();
    }
    void System(DWORD major, DWORD minor, WORD servicePack)
    {
        PLAT_MACHINE_CONFIG c;
        ASSERT_TRUE(PlatGetMachineConfig(&c));
        c.osMajor = major;
        c.osMinor = minor;
        c.servicePackMajor = servicePack;
        c.platformId = VER_PLATFORM_WIN32_NT;
        ASSERT_TRUE(PlatSetMachineConfig(&c));
        EnvResetCachedAnswers();
    }
};

// "on Windows 2000 before service pack 4 (EnvIsWin2000BeforeSp4): vdmCallSrc 1 and vdmOSKind 2.
// Otherwise: vdmCallSrc := 1 when fMode has DM_USER_DEFAULT (0x40), turned back to 0 on Windows
// 2000 service pack 4 when the host process is not the shell (LocIsHostExplorer) ...; vdmCallSrc
// := 0 without DM_USER_DEFAULT; vdmOSKind 2 on NT 5 and later, else 1." The silent request sets
// them "as on the document sheet".
TEST_F(DocPropsSilentTest, CallSourceAndSystemKindFollowTheSystemAndTheHost)
{
    WCHAR windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::u16string shell = std::u16string(windows) + u"\\explorer.exe";
    const std::u16string app = u"C:\\Program Files\\Writer\\writer.exe";
    struct Case {
        const char* what;
        DWORD major, minor;
        WORD sp;
        const std::u16string* host;
        DWORD mode;
        UINT32 callSrc, osKind;
    } cases[] = {
        {"2000 SP3, no user default", 5, 0, 3, &app, 0, 1, 2},
        {"2000 SP3, user default", 5, 0, 3, &app, DM_USER_DEFAULT, 1, 2},
        {"2000 SP4, user default, an application", 5, 0, 4, &app, DM_USER_DEFAULT, 0, 2},
        {"2000 SP4, user default, the shell", 5, 0, 4, &shell, DM_USER_DEFAULT, 1, 2},
        {"2000 SP4, no user default, the shell", 5, 0, 4, &shell, 0, 0, 2},
        {"XP, user default, an application", 5, 1, 2, &app, DM_USER_DEFAULT, 1, 2},
        {"XP, no user default", 5, 1, 2, &app, 0, 0, 2},
        {"NT 4, user default", 4, 0, 6, &app, DM_USER_DEFAULT, 1, 1},
        {"Windows 10, user default, an application", 10, 0, 0, &app, DM_USER_DEFAULT, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System(c.major, c.minor, c.sp);
        PlatSetProcessImagePath(c.host->c_str());
        std::vector<BYTE> out(1236);
        DEVMODEW* o = (DEVMODEW*)out.data();
        ASSERT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", o, nullptr, DM_OUT_BUFFER | c.mode), IDOK);
        EXPECT_EQ(DmGetCallSrc(o), c.callSrc);
        EXPECT_EQ(DmGetOsKind(o), c.osKind);
    }
}

// "Then SrvSyncUserSettingsFromServer(ctx, pi2, di3)": a Terminal Server queue served through the
// print-server module whose files were fetched takes the server's user lists into the user's own
// settings file on the next silent request, once.
TEST_F(DocPropsSilentTest, AServedQueueTakesTheServersUserListsOnce)
{
    PLAT_MACHINE_CONFIG cfg;
    ASSERT_TRUE(PlatGetMachineConfig(&cfg));
    cfg.suiteMask |= VER_SUITE_TERMINAL;
    cfg.osMajor = 5;
    cfg.osMinor = 1;
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
    EnvResetCachedAnswers();
    // The print-server module, switched on, serving the queue SERVERQ of type 17.
    WCHAR sys[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(sys, MAX_PATH), 0u);
    const std::u16string sysDir = std::u16string(sys) + u"\\";
    std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZOZERARI.dll", Host((sysDir + u"ZOZERARI.dll").c_str()),
                               std::filesystem::copy_options::overwrite_existing);
    WriteHostFile(Host((sysDir + u"ZOZERARI.txt").c_str()),
                  "type = 17\nserver = SERVERQ\nfolder = C:\\srv\nos = 6 1 7601 2\n");
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, SRV_SWITCH_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
              ERROR_SUCCESS);
    DWORD on = 1;
    RegSetValueExW(key, SRV_SWITCH_VALUE, 0, REG_DWORD, (const BYTE*)&on, 4);
    RegCloseKey(key);
    std::filesystem::create_directories(Host(u"C:\\srv"));
    WriteHostFile(Host(u"C:\\srv\\VX00C171.ini"), "[SERVERQ]\r\nBidiFlag=1\r\n");
    WriteHostFile(Host(u"C:\\srv\\VX95D170.ini"),
                  "[SERVERQ]\r\nCount=1\r\nPresetList0=C:\\_vplx\\preset1.vsu\r\nPresetList0Name=From server\r\n");
    WriteHostFile(Host(u"C:\\srv\\preset1.vsu"), "preset");

    // The user keeps a settings file of his own; the module's files are fetched for the queue.
    std::u16string userIni, listSection;
    {
        DriverContext* ctx = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_NE(ctx, nullptr);
        WCHAR own[MAX_PATH];
        ASSERT_GT(LocGetUserDir(own, MAX_PATH, ctx), 0u);
        std::filesystem::create_directories(Host(own));
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        EnvResetCachedAnswers();
        ctx = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_NE(ctx, nullptr);
        userIni = LocGetUserIniPath(ctx);
        listSection = UsetGetListSection(ctx);
        EXPECT_EQ(SrvSyncFromServerMirvex(ctx), 1);
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
    auto Name = [&] {
        WCHAR buf[64];
        GetPrivateProfileStringW(listSection.c_str(), u"PresetList0Name", u"<missing>", buf, 64, userIni.c_str());
        return U8(buf);
    };
    ASSERT_EQ(Name(), "<missing>");
    std::vector<BYTE> out(1236);
    ASSERT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", (DEVMODEW*)out.data(), nullptr, DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(Name(), "From server");
    UINT32 ini = 0;
    EXPECT_TRUE(SrvReadPrinterDword(printer_, u"MirvexIni", &ini));
    EXPECT_EQ(ini, 2u);
    // Once taken, a later request takes nothing again.
    WritePrivateProfileStringW(listSection.c_str(), u"PresetList0Name", u"Mine", userIni.c_str());
    WritePrivateProfileStringW(NULL, NULL, NULL, userIni.c_str());
    ASSERT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)u"VPLX Sample", (DEVMODEW*)out.data(), nullptr, DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(Name(), "Mine");
}
}  // namespace
