// Fixture of the settings tests.
#include "settings_fixture.h"
#include <mutex>
#include "settings/env.h"

ModuleLog g_ModuleLog;
alignas(8) BYTE g_FakeImage[DESC_HEADER_SIZE];

DescriptionImage* FakeLoadImage(DriverContext* ctx) { return (DescriptionImage*)g_FakeImage; }
DescriptionImage* FailingLoadImage(DriverContext* ctx) { return NULL; }

static std::mutex g_LogLock;   // contexts may be built and destroyed on several threads

INT32 RecordingEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    std::lock_guard<std::mutex> hold(g_LogLock);
    switch (event) {
    case CTX_EVENT_ATTACH: g_ModuleLog.attached[ctx]++; g_ModuleLog.attachCount++; break;
    case CTX_EVENT_DETACH: g_ModuleLog.detached[ctx]++; g_ModuleLog.detachCount++; break;
    case CTX_EVENT_HISTORY_PUSH: g_ModuleLog.pushes++; break;
    case CTX_EVENT_HISTORY_RESTORE: g_ModuleLog.restores++; break;
    case CTX_EVENT_PAPER_SIZE_CLASS:
        if (g_ModuleLog.sizeClassAnswer) *(INT64*)data = g_ModuleLog.sizeClassAnswer;
        break;
    }
    return 0;
}

void SettingsTest::SetUp()
{
    RootTest::SetUp();
    g_ModuleLog = ModuleLog();
    PlatSetTestClock(TRUE, kStartTicks);
    CtxCachePurge(TRUE);
    CtxBuildHooks hooks = {FakeLoadImage, CtxCreateBareBlock, NULL};
    CtxSetBuildHooks(&hooks);
    PgRegisterFeatureModule(FM_PRINT_TYPE, NULL, NULL, RecordingEvent);
    printer_ = AddTestPrinter(printerName_.c_str());
    ASSERT_NE(printer_, nullptr);
}

void SettingsTest::TearDown()
{
    CtxCachePurge(TRUE);
    CtxSetBuildHooks(NULL);
    PgResetFeatureModules();
    UiSetStaticPageTable(NULL);
    CtxSetInstallInProgress(FALSE);
    if (printer_) ClosePrinter(printer_);
    PlatSetTestClock(FALSE, 0);
    // What a process detach does: the locks and the machine-wide mutex handle go.
    EnvTermLocks();
    RootTest::TearDown();
}

// Installs the model's driver (the administrator adds drivers and printers).
static void InstallTestDriver(RootTest* root)
{
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = TRUE;
    PlatSetMachineConfig(&cfg);
    DRIVER_INFO_3W di;
    memset(&di, 0, sizeof di);
    std::u16string name = u"ZANDO NOVRA TQ K736 VPLX", env = u"Windows x64";
    std::u16string files[3] = {u"C:\\Drivers\\VX95G.DLL", u"C:\\Drivers\\VX95D171.vpd", u"C:\\Drivers\\VX95U.DLL"};
    for (auto& f : files) ((SettingsTest*)root)->WriteRootFile(f.c_str(), "stand-in");
    di.cVersion = 3;
    di.pName = name.data();
    di.pEnvironment = env.data();
    di.pDriverPath = files[0].data();
    di.pDataFile = files[1].data();
    di.pConfigFile = files[2].data();
    AddPrinterDriverW(NULL, 3, (LPBYTE)&di);
}

void SettingsTest::WriteRootFile(LPCWSTR winPath, const std::string& bytes)
{
    WriteHostFile(Host(winPath), bytes);
}

HANDLE SettingsTest::AddTestPrinter(const char16_t* name, DWORD attributes)
{
    static DWORD installedGeneration = (DWORD)-1;
    if (installedGeneration != PlatGetRootGeneration()) {
        InstallTestDriver(this);
        installedGeneration = PlatGetRootGeneration();
    }
    PRINTER_INFO_2W pi;
    memset(&pi, 0, sizeof pi);
    std::u16string n = name;
    std::u16string driver = u"ZANDO NOVRA TQ K736 VPLX";
    std::u16string port = u"FILE:";
    std::u16string proc = u"winprint";
    pi.pPrinterName = n.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    pi.Attributes = attributes;
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    return h;
}

DriverContext* SettingsTest::OpenUi(UINT16 flags)
{
    return CtxCreate(printer_, printer_, NULL, flags, CTX_KIND_UI, 0, NULL, NULL);
}

ItemDescriptor* Item(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    EXPECT_NE(d, nullptr) << "item " << id;
    return d;
}
