// Fixture of the settings tests.
#include "settings_fixture.h"
#include <mutex>
#include "settings/base/env.h"
#include "settings/context/context_event_ids.h"
#include "session/ctx_open.h"
#include "features/module_table.h"
#include "settings/items/item_blocks.h"

ModuleLog g_ModuleLog;
alignas(8) BYTE g_FakeImage[DESC_HEADER_SIZE];

DescriptionImage* FakeLoadImage(DriverContext* ctx) { return (DescriptionImage*)g_FakeImage; }
DescriptionImage* FailingLoadImage(DriverContext* ctx) { return NULL; }

static std::mutex g_LogLock;  // contexts may be built and destroyed on several threads

INT32 RecordingEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    std::lock_guard<std::mutex> hold(g_LogLock);
    switch (event) {
    case EVENT_ATTACH:
        g_ModuleLog.attached[ctx]++;
        g_ModuleLog.attachCount++;
        break;
    case EVENT_DETACH:
        g_ModuleLog.detached[ctx]++;
        g_ModuleLog.detachCount++;
        break;
    case EVENT_HISTORY_PUSH: g_ModuleLog.pushes++; break;
    case EVENT_HISTORY_RESTORE: g_ModuleLog.restores++; break;
    case EVENT_PAPER_SIZE_CLASS:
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
    CtxBuildHooks hooks = {.loadImage = FakeLoadImage, .createDefault = CtxCreateBareBlock};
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
    if (printer_) ClosePrinter(printer_);
    PlatSetTestClock(FALSE, 0);
    // What a process detach does: the locks and the machine-wide mutex handle go.
    EnvTermLocks();
    RootTest::TearDown();
}

void SettingsTest::WriteRootFile(LPCWSTR winPath, const std::string& bytes) { WriteHostFile(Host(winPath), bytes); }

HANDLE SettingsTest::AddTestPrinter(const char16_t* name, DWORD attributes)
{
    static DWORD installedGeneration = (DWORD)-1;
    if (installedGeneration != PlatGetRootGeneration()) {
        InstallStandInDriver();
        installedGeneration = PlatGetRootGeneration();
    }
    return AddModelPrinter(name, attributes);
}

DriverContext* SettingsTest::OpenUi(UINT16 flags)
{
    return CtxCreate({.printer = printer_, .secondPrinter = printer_, .flags = flags, .kind = CTX_KIND_UI});
}

ItemDescriptor* Item(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    EXPECT_NE(d, nullptr) << "item " << id;
    return d;
}
