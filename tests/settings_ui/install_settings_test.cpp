// The user-interface build of the settings library: a full context applies install-time
// settings that are pending for its printer once, and clears the mark.
#include "test_root.h"
#include <winspool.h>
#include <string>
#include <vector>
#include "settings/context.h"
#include "settings/devcomm_services.h"
#include "settings/env.h"
#include "settings/items.h"

static BYTE g_Image[16];
static DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }
static std::vector<std::pair<char, UINT32>> g_Calls;
static UINT32 Store(DriverContext*, UINT32 mask) { g_Calls.push_back({'s', mask}); return 0; }
static UINT32 Push(DriverContext*, UINT32 mask) { g_Calls.push_back({'p', mask}); return 0; }

class InstallSettingsTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.administrator = TRUE;
        PlatSetMachineConfig(&cfg);
        std::u16string files[3] = {u"C:\\Drivers\\VX95G.DLL", u"C:\\Drivers\\VX95D171.vpd", u"C:\\Drivers\\VX95U.DLL"};
        for (auto& f : files) WriteHostFile(Host(f.c_str()), "stand-in");
        std::u16string model = u"ZANDO NOVRA TQ K736 VPLX", env = u"Windows x64", name = u"VPLX Test", port = u"FILE:";
        DRIVER_INFO_3W di = {};
        di.cVersion = 3;
        di.pName = model.data();
        di.pEnvironment = env.data();
        di.pDriverPath = files[0].data();
        di.pDataFile = files[1].data();
        di.pConfigFile = files[2].data();
        ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&di));
        PRINTER_INFO_2W pi = {};
        pi.pPrinterName = name.data();
        pi.pDriverName = model.data();
        pi.pPortName = port.data();
        printer_ = AddPrinterW(NULL, 2, (LPBYTE)&pi);
        ASSERT_NE(printer_, nullptr);
        CtxBuildHooks hooks = {LoadImage, NULL, NULL};
        CtxSetBuildHooks(&hooks);
        JobCredProvider provider = {Store, Push};
        JobCredSetProvider(&provider);
        g_Calls.clear();
    }
    void TearDown() override
    {
        CtxCachePurge(TRUE);
        CtxSetBuildHooks(NULL);
        JobCredSetProvider(NULL);
        ClosePrinter(printer_);
        EnvTermLocks();
        RootTest::TearDown();
    }
    HANDLE printer_ = NULL;
};

TEST_F(InstallSettingsTest, PendingSettingsArePushedOnceByTheFirstFullContext)
{
    std::string ini = Host(u"C:\\Windows\\System32\\VPLX.ini");
    WriteHostFile(ini, "[VPLX Test]\r\nDrvInstSet=1\r\n");
    // The user code kept under its item name.
    BYTE code[9] = {'1', '2', '3', '4', 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"vdmUserCode", REG_BINARY, code, sizeof code), (DWORD)ERROR_SUCCESS);

    // A context that is not full (mode 1) leaves the mark alone.
    DriverContext* c = CtxCreate(printer_, printer_, NULL, 1, CTX_KIND_UI, 0, NULL, NULL);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(g_Calls.empty());
    CtxDestroy(c, CTX_RELEASE_DESTROY);

    c = CtxCreate(printer_, printer_, NULL, 0, CTX_KIND_UI, 0, NULL, NULL);
    ASSERT_NE(c, nullptr);
    std::vector<std::pair<char, UINT32>> expect = {{'s', 0x389E}, {'p', 0x389E}, {'p', 0x1}};
    EXPECT_EQ(g_Calls, expect);
    EXPECT_STREQ((const char*)ItemValuePtr(c, ItemFindById(c, 203)), "1234");
    EXPECT_EQ(GetPrivateProfileIntW(u"VPLX Test", u"DrvInstSet", 7, u"C:\\Windows\\System32\\VPLX.ini"), 0u);
    CtxDestroy(c, CTX_RELEASE_DESTROY);

    // The next full context finds nothing pending.
    g_Calls.clear();
    c = CtxCreate(printer_, printer_, NULL, 0x100, CTX_KIND_UI, 0, NULL, NULL);
    EXPECT_TRUE(g_Calls.empty());
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
