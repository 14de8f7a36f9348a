// Driver contexts: creation modes and kinds, the two caches with the test clock, failure
// clean-up, the feature-module list, the history ring, saved item rows and page lookups.
#include "settings_fixture.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/devmode/devmode_fields.h"
#include "rules/rule_state.h"
#include "devcomm/devcomm_state.h"
#include "settings/base/storage_state.h"
#include "session/ctx_open.h"
#include "features/module_table.h"
#include "settings/base/template_context.h"
#include "settings/items/item_blocks.h"
#include "settings/context/context.h"
#include "settings/items/item_language.h"
#include "settings/tables/item_ids.h"
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class ContextTest : public SettingsTest {};

static bool Destroyed(DriverContext* c) { return g_ModuleLog.detached[c] > 0; }

TEST_F(ContextTest, BuildsItsOwnTablesAndWorkRecord)
{
    DriverContext* c = OpenUi();
    ASSERT_NE(c, nullptr);
    DriverContext* t = TblGetTemplateContext();
    EXPECT_NE(c->items, t->items);
    EXPECT_EQ(c->items->count, 1991);
    EXPECT_NE(c->modelInfo, t->modelInfo);
    EXPECT_EQ(memcmp(c->modelInfo, t->modelInfo, sizeof(ModelInfo)), 0);
    EXPECT_EQ(c->symbols, t->symbols);
    EXPECT_EQ(c->messages, t->messages);
    EXPECT_EQ((void*)c->image, (void*)g_FakeImage);
    ASSERT_NE(c->values, nullptr);
    ASSERT_NE(c->work, nullptr);
    WorkArea* w = c->work;
    EXPECT_EQ(w->kind, CTX_KIND_UI);
    EXPECT_EQ(w->mode, 0);
    EXPECT_EQ(w->useGlobalMutex, 1);
    EXPECT_EQ(w->checkAdmin, 1);
    EXPECT_EQ(U8(w->identity.printerName), "VPLX Test");
    EXPECT_EQ(U8(w->identity.plainPrinterName), "VPLX Test");
    EXPECT_EQ(U8(w->identity.driverName), "ZANDO NOVRA TQ K736 VPLX");
    EXPECT_EQ(w->identity.serverKind, 2);
    // This build (the application library's) takes the language code from the context's language
    // setting: the bare block's language id 0, Japanese.
    EXPECT_EQ(U8(w->storage->languageCode), "jp");
    ASSERT_NE(RuleGetState(c), nullptr);
    EXPECT_NE(RuleGetState(c)->stack, nullptr);
    EXPECT_EQ(RuleGetState(c)->stackDepth, 0);
    EXPECT_NE(JobCredGetBinding(c), nullptr);
    for (auto* h : w->historyBlocks) EXPECT_NE(h, nullptr);
    EXPECT_NE(w->savedBlock, nullptr);
    EXPECT_NE(w->defaultBlock, nullptr);
    ASSERT_NE(w->featureModules, nullptr);
    EXPECT_EQ(w->featureModules->count, 10);
    EXPECT_EQ(g_ModuleLog.attached[c], 1);
    // Descriptors carry the static flags in bits 2-9 and start unwritten.
    ItemDescriptor* d = Item(c, 37);
    EXPECT_EQ(d->stateBits & 3, 0u);
    EXPECT_EQ(d->runtimeFlags, 0u);
    EXPECT_NE(d->aux, nullptr);
    EXPECT_EQ(U8(d->aux->itemName), "vdmPresetNo");
    CtxDestroy(c, CTX_RELEASE_DESTROY);
    EXPECT_EQ(g_ModuleLog.detached[c], 1);
}

TEST_F(ContextTest, CreationFlagsAndModes)
{
    struct Case {
        UINT16 flags;
        int mutex, admin, mode;
        bool values;
    } cases[] = {
        {0x0000, 1, 1, 0, true}, {0x0100, 0, 1, 0, true},  {0x0200, 1, 0, 0, true},  {0x0301, 0, 0, 1, true},
        {0x0003, 1, 1, 3, true}, {0x0004, 1, 1, 4, false}, {0x0007, 1, 1, 7, false},
    };
    for (const Case& k : cases) {
        DriverContext* c = OpenUi(k.flags);
        ASSERT_NE(c, nullptr) << std::hex << k.flags;
        EXPECT_EQ(c->work->useGlobalMutex, k.mutex) << std::hex << k.flags;
        EXPECT_EQ(c->work->checkAdmin, k.admin) << std::hex << k.flags;
        EXPECT_EQ(c->work->mode, k.mode) << std::hex << k.flags;
        EXPECT_EQ(c->values != NULL, k.values) << std::hex << k.flags;
        EXPECT_EQ(c->image != NULL, k.values) << std::hex << k.flags;
        if (!k.values) {
            // A bare context reads 0 for every item and ignores writes.
            EXPECT_EQ(ItemGetStoredValueById(c, 8, NULL), 0);
            EXPECT_FALSE(ItemSetStoredValueById(c, 8, 9, NULL));
            EXPECT_EQ(RuleGetState(c)->stack, nullptr);
        }
        CtxDestroy(c, CTX_RELEASE_DESTROY);
    }
}

TEST_F(ContextTest, KindsOfTheGraphicsLibraryAndInstallWork)
{
    DriverContext* c = CtxOpen(printer_, printer_, NULL, CTX_KIND_GRAPHICS_REQUEST);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->work->kind, CTX_KIND_GRAPHICS);
    CtxDestroy(c, CTX_RELEASE_DESTROY);

    CtxEnterPrinterInit();
    c = CtxOpen(printer_, printer_, NULL, CTX_KIND_GRAPHICS_REQUEST);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->work->kind, 0x50000u);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
    c = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    EXPECT_EQ(c->work->kind, CTX_KIND_UI + CTX_KIND_INSTALL_BIT);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
    CtxLeavePrinterInit();
    EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
    // A leave without an enter changes nothing.
    CtxLeavePrinterInit();
    EXPECT_EQ(CtxGetPrinterInitDepth(), 0);
    c = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    EXPECT_EQ(c->work->kind, CTX_KIND_UI);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

// ---- caches ---------------------------------------------------------------------------------

TEST_F(ContextTest, DevCapsCacheHitsWithin500msAndMissesAfter)
{
    struct Case {
        DWORD after;
        bool hit;
    } cases[] = {{0, true}, {499, true}, {500, true}, {501, false}, {5000, false}};
    for (const Case& k : cases) {
        DriverContext* a = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
        ASSERT_NE(a, nullptr);
        CtxCloseMode(a, CTX_RELEASE_CACHE_DEVCAPS);
        EXPECT_EQ(CtxCacheCount(1), 1);
        EXPECT_FALSE(Destroyed(a));
        PlatAdvanceTestClock(k.after);
        DriverContext* b = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
        ASSERT_NE(b, nullptr);
        if (k.hit) {
            EXPECT_EQ(b, a) << k.after;
            EXPECT_EQ(g_ModuleLog.attachCount, 1);
        } else {
            // The purge before the lookup destroyed the old one; a new one was built.
            EXPECT_EQ(g_ModuleLog.detachCount, 1) << k.after;
            EXPECT_EQ(g_ModuleLog.attachCount, 2) << k.after;
        }
        EXPECT_EQ(CtxCacheCount(1), 0);
        CtxDestroy(b, CTX_RELEASE_DESTROY);
        g_ModuleLog = ModuleLog();
    }
}

TEST_F(ContextTest, TheTwoTablesAreKeptApart)
{
    DriverContext* a = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    CtxClose(a);  // how 0: table 2
    EXPECT_EQ(CtxCacheCount(2), 1);
    EXPECT_EQ(CtxCacheCount(1), 0);
    DriverContext* b = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    EXPECT_NE(b, a);  // a kind-0x1000000 request looks in table 1 only
    CtxCloseMode(b, CTX_RELEASE_CACHE_DEVCAPS);
    EXPECT_EQ(CtxCacheCount(1), 1);

    // A general context is found in table 2, and only by its own kind.
    DriverContext* u = OpenUi();
    CtxClose(u);
    EXPECT_EQ(CtxCacheCount(2), 2);
    DriverContext* pjl = CtxOpen(printer_, printer_, NULL, CTX_KIND_EXC_PJL);
    EXPECT_NE(pjl, u);
    CtxDestroy(pjl, CTX_RELEASE_DESTROY);
    DriverContext* again = OpenUi();
    EXPECT_EQ(again, u);
    CtxDestroy(again, CTX_RELEASE_DESTROY);
}

TEST_F(ContextTest, ReuseDependsOnFlagsHandleAndName)
{
    HANDLE other = NULL;
    ASSERT_TRUE(OpenPrinterW(printerName_.data(), &other, NULL));
    DriverContext* a = OpenUi();
    CtxClose(a);
    // Other flag bits without 0x800 never reuse.
    DriverContext* b = OpenUi(0x300);
    EXPECT_NE(b, a);
    CtxDestroy(b, CTX_RELEASE_DESTROY);
    // Another handle of the same queue does not match without 0x1000.
    DriverContext* c = CtxCreate({.printer = other, .secondPrinter = other, .kind = CTX_KIND_UI});
    EXPECT_NE(c, a);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
    // 0x1B00 reuses it whatever the handle and hands over the caller's handles.
    DriverContext* d = CtxCreate(
        {.printer = other,
         .secondPrinter = other,
         .flags = CTX_FLAG_HOLDS_MUTEX | CTX_FLAG_NO_ADMIN_CHECK | CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE,
         .kind = CTX_KIND_UI});
    EXPECT_EQ(d, a);
    EXPECT_EQ(d->printer, other);
    EXPECT_EQ(d->secondPrinter, other);
    CtxDestroy(d, CTX_RELEASE_DESTROY);
    // Another printer's name never matches.
    HANDLE second = AddTestPrinter(u"VPLX Second");
    DriverContext* e = OpenUi();
    CtxClose(e);
    DriverContext* f = CtxCreate(
        {.printer = second, .secondPrinter = second, .flags = CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE, .kind = CTX_KIND_UI});
    EXPECT_NE(f, e);
    EXPECT_EQ(U8(f->work->identity.printerName), "VPLX Second");
    CtxDestroy(f, CTX_RELEASE_DESTROY);
    ClosePrinter(second);
    ClosePrinter(other);
}

TEST_F(ContextTest, AThirdReleaseEvictsTheOldest)
{
    DriverContext* c[3];
    for (auto& x : c) x = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    CtxCloseMode(c[0], CTX_RELEASE_CACHE_DEVCAPS);
    PlatAdvanceTestClock(10);
    CtxCloseMode(c[1], CTX_RELEASE_CACHE_DEVCAPS);
    PlatAdvanceTestClock(10);
    EXPECT_FALSE(Destroyed(c[0]));
    CtxCloseMode(c[2], CTX_RELEASE_CACHE_DEVCAPS);  // evicts c[0], destroyed by this call
    EXPECT_TRUE(Destroyed(c[0]));
    EXPECT_FALSE(Destroyed(c[1]));
    EXPECT_EQ(CtxCacheCount(1), 2);
    EXPECT_EQ(CtxCachePurge(TRUE), 2);
    EXPECT_TRUE(Destroyed(c[1]) && Destroyed(c[2]));
}

TEST_F(ContextTest, TickWrapAroundKeepsAgesRight)
{
    // Released 200 ms before the 32-bit tick count wraps.
    PlatSetTestClock(TRUE, 0xFFFFFFFFu - 199);
    DriverContext* a = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    CtxCloseMode(a, CTX_RELEASE_CACHE_DEVCAPS);
    PlatAdvanceTestClock(400);  // now past the wrap, 400 ms later
    DriverContext* b = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    EXPECT_EQ(b, a);
    CtxCloseMode(b, CTX_RELEASE_CACHE_DEVCAPS);
    PlatAdvanceTestClock(501);
    EXPECT_EQ(CtxCachePurge(FALSE), 1);
    EXPECT_TRUE(Destroyed(a));

    // Eviction picks the one released first, though its tick count is the larger number.
    PlatSetTestClock(TRUE, 0xFFFFFFF0u);
    DriverContext* c[3];
    for (auto& x : c) x = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    CtxCloseMode(c[0], CTX_RELEASE_CACHE_DEVCAPS);
    PlatAdvanceTestClock(0x20);
    CtxCloseMode(c[1], CTX_RELEASE_CACHE_DEVCAPS);
    CtxCloseMode(c[2], CTX_RELEASE_CACHE_DEVCAPS);
    EXPECT_TRUE(Destroyed(c[0]));
    EXPECT_FALSE(Destroyed(c[1]));
}

TEST_F(ContextTest, AContextWithQuirewellBitIsNeverCached)
{
    for (UINT16 how : {CTX_RELEASE_CACHE_GENERAL, CTX_RELEASE_CACHE_DEVCAPS}) {
        DriverContext* c = CtxOpen(printer_, printer_, NULL, how == 4 ? CTX_KIND_DEVCAPS : CTX_KIND_UI);
        ASSERT_TRUE(ItemSetStoredValueById(c, ITEM_vdmQuirewell, 1, NULL));
        CtxCloseMode(c, how);
        EXPECT_TRUE(Destroyed(c));
        EXPECT_EQ(CtxCacheCount(1) + CtxCacheCount(2), 0);
    }
}

TEST_F(ContextTest, SilentDocumentPropertiesModeTwoOnlyMatchesModeTwo)
{
    struct Case {
        INT32 cached, requested;
        bool hit;
    } cases[] = {
        {0, 2, false}, {2, 2, true}, {1, 0, true}, {2, 1, true}, {0, 0, true},
    };
    for (const Case& k : cases) {
        DriverContext* a = CtxOpenWithMode(printer_, printer_, NULL, CTX_KIND_SILENT_DOCPROP, k.cached, NULL, NULL);
        EXPECT_EQ(a->work->docPropertiesMode, k.cached);
        CtxClose(a);
        DriverContext* b = CtxOpenWithMode(printer_, printer_, NULL, CTX_KIND_SILENT_DOCPROP, k.requested, NULL, NULL);
        EXPECT_EQ(b == a, k.hit) << k.cached << " " << k.requested;
        CtxDestroy(b, CTX_RELEASE_DESTROY);
        CtxCachePurge(TRUE);
    }
}

TEST_F(ContextTest, PurgeCountsAndOtherReleaseModes)
{
    DriverContext* a = OpenUi();
    DriverContext* b = CtxOpen(printer_, printer_, NULL, CTX_KIND_DEVCAPS);
    CtxClose(a);
    CtxCloseMode(b, CTX_RELEASE_CACHE_DEVCAPS);
    EXPECT_EQ(CtxCachePurge(FALSE), 0);
    PlatAdvanceTestClock(600);
    EXPECT_EQ(CtxCachePurge(FALSE), 2);
    EXPECT_EQ(CtxCachePurge(TRUE), 0);
    // A release mode other than 0, 4 and 5 destroys at once and leaves the font lists to the
    // caller, who took them over.
    DriverContext* c = OpenUi();
    void* list = UtilAllocZero(68);
    ItemSetStoredValueById(c, 10007, (LONG_PTR)list, NULL);
    CtxDestroy(c, CTX_RELEASE_KEEP_FONTS);
    EXPECT_TRUE(Destroyed(c));
    UtilFreeGlobal(list);
    EXPECT_EQ(CtxDestroy(NULL, 0), nullptr);
}

TEST_F(ContextTest, ACachedContextBelongsToOneCallerAtATime)
{
    std::mutex m;
    std::set<DriverContext*> inUse;
    std::atomic<int> shared{0}, opened{0};
    auto worker = [&](UINT32 kind, UINT16 how) {
        for (int i = 0; i < 300; i++) {
            DriverContext* c = CtxOpen(printer_, printer_, NULL, kind);
            if (!c) continue;
            opened++;
            {
                std::lock_guard<std::mutex> l(m);
                if (!inUse.insert(c).second) shared++;
            }
            ItemSetStoredValueById(c, 8, i, NULL);
            {
                std::lock_guard<std::mutex> l(m);
                inUse.erase(c);
            }
            CtxCloseMode(c, how);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back(worker, t % 2 ? CTX_KIND_DEVCAPS : CTX_KIND_UI,
                             (UINT16)(t % 2 ? CTX_RELEASE_CACHE_DEVCAPS : CTX_RELEASE_CACHE_GENERAL));
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(opened.load(), 1200);
    EXPECT_LE(CtxCacheCount(1), 2);
    EXPECT_LE(CtxCacheCount(2), 2);
    // Every context ever built is either cached or was destroyed.
    EXPECT_EQ(g_ModuleLog.attachCount - g_ModuleLog.detachCount, CtxCacheCount(1) + CtxCacheCount(2));
}

// ---- failures free everything -------------------------------------------------------------------

static SettingsValueBlock* FailingDefault(DriverContext*, int) { return NULL; }

TEST_F(ContextTest, AFailedDescriptionBindFreesEverything)
{
    CtxBuildHooks hooks = {.loadImage = FailingLoadImage, .createDefault = CtxCreateBareBlock};
    CtxSetBuildHooks(&hooks);
    for (UINT16 mode : {0, 1, 2, 3}) {
        g_ModuleLog = ModuleLog();
        EXPECT_EQ(OpenUi(mode), nullptr);
        // The half-built context got its modules attached and detached again; nothing is cached.
        ASSERT_EQ(g_ModuleLog.attached.size(), 1u);
        EXPECT_EQ(g_ModuleLog.detached.size(), 1u);
        EXPECT_EQ(CtxCacheCount(1) + CtxCacheCount(2), 0);
    }
    // Mode 4 needs no description.
    DriverContext* bare = OpenUi(4);
    ASSERT_NE(bare, nullptr);
    CtxDestroy(bare, CTX_RELEASE_DESTROY);

    CtxBuildHooks noDefault = {.loadImage = FakeLoadImage, .createDefault = FailingDefault};
    CtxSetBuildHooks(&noDefault);
    EXPECT_EQ(OpenUi(), nullptr);
    // LeakSanitizer reports any block these failed creations left behind.
}

TEST_F(ContextTest, CallerRecordsAreCopied)
{
    std::u16string name = printerName_, driver = u"ZANDO NOVRA TQ K736 VPLX", share = u"share";
    std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95G.DLL", help = u"VX95gm.hlp";
    PRINTER_INFO_2W pi;
    memset(&pi, 0, sizeof pi);
    pi.pPrinterName = name.data();
    pi.pDriverName = driver.data();
    pi.pShareName = share.data();
    pi.Attributes = 0x800;
    BYTE devmode[1236] = {};
    ((DEVMODEW*)devmode)->dmSize = 220;
    ((DEVMODEW*)devmode)->dmDriverExtra = 1016;
    devmode[1235] = 0x5A;
    pi.pDevMode = (DEVMODEW*)devmode;
    DRIVER_INFO_3W di;
    memset(&di, 0, sizeof di);
    di.pDriverPath = path.data();
    di.pHelpFile = help.data();
    DriverContext* c = CtxCreate({.printer = printer_,
                                  .secondPrinter = printer_,
                                  .flags = CTX_MODE_DRIVER_LANGUAGE,
                                  .kind = CTX_KIND_UI,
                                  .printerInfo = &pi,
                                  .driverInfo = &di});
    ASSERT_NE(c, nullptr);
    name.assign(name.size(), u'x');
    path.assign(path.size(), u'x');
    ASSERT_NE(c->work->identity.printerInfo, nullptr);
    ASSERT_NE(c->work->identity.driverInfo, nullptr);
    EXPECT_NE(c->work->identity.printerInfo->pPrinterName, pi.pPrinterName);
    EXPECT_EQ(U8(c->work->identity.printerInfo->pPrinterName), "VPLX Test");
    EXPECT_EQ(U8(c->work->identity.driverInfo->pDriverPath), "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VX95G.DLL");
    EXPECT_EQ(c->work->identity.printerInfo->pDevMode->dmSize, 220);
    EXPECT_EQ(((BYTE*)c->work->identity.printerInfo->pDevMode)[1235], 0x5A);
    EXPECT_EQ(c->work->identity.printerAttributes, 0x800u);
    // The application library's context takes its language code from the language setting (the
    // bare block's 0, Japanese), not from the driver's help file ("gm") that mode 1 names.
    EXPECT_EQ(U8(c->work->storage->languageCode), "jp");
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(ContextTest, StoredSettingsAreLoadedInModeZeroOrOnRequest)
{
    // Item 10012 vdmPrinterMemory is kept as printer data under its key name.
    ItemDescriptor* d = Item(TblGetTemplateContext(), 10012);
    ASSERT_EQ(d->storeKind, 1u);
    ASSERT_NE(d->keyName, nullptr);
    UINT size = ITEM_SIZE(d->sizeType);
    BYTE raw[4] = {0x00, 0x01, 0, 0};  // 256
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)d->keyName, REG_BINARY, raw, size), (DWORD)ERROR_SUCCESS);
    struct Case {
        UINT16 flags;
        LONG_PTR expect;
    } cases[] = {{0, 256}, {1, 0}, {0x401, 256}, {3, 0}};
    for (const Case& k : cases) {
        DriverContext* c = OpenUi(k.flags);
        EXPECT_EQ(ItemGetStoredValueById(c, 10012, NULL), k.expect) << std::hex << k.flags;
        // The applied copy is taken after the load.
        EXPECT_EQ(ItemGetAppliedValueById(c, 10012, NULL), k.expect);
        CtxDestroy(c, CTX_RELEASE_DESTROY);
    }
}

// ---- feature modules --------------------------------------------------------------------------------

static std::string g_Trace;
static INT32 QueryA(DriverContext*, UINT16 code, void*, LONG_PTR pos)
{
    g_Trace += "a" + std::to_string(pos) + ";";
    return 0;
}
static INT32 QueryB(DriverContext*, UINT16 code, void*, LONG_PTR pos)
{
    g_Trace += "b" + std::to_string(pos) + ";";
    return code == 7;
}
static INT32 QueryC(DriverContext*, UINT16 code, void*, LONG_PTR pos)
{
    g_Trace += "c;";
    return 0;
}
static INT32 EventCovers(DriverContext*, UINT event, void*, void* priv)
{
    if (event == 99) {
        g_Trace += priv && *(UINT64*)priv == 0 ? "covers-zeroed;" : "covers-bad;";
        return 1;
    }
    return 0;
}
static INT32 EventLast(DriverContext*, UINT event, void*, void*)
{
    if (event == 99) g_Trace += "last;";
    return 0;
}
static INT32 Dialog(DriverContext*, PageRow*, ControlRow*, UINT msg, WPARAM, LPARAM, void*)
{
    g_Trace += "dlg;";
    return 5;
}
static INT32 PageHandler(DriverContext*, PageRow*, ControlRow*, UINT msg, WPARAM, LPARAM) { return msg == 1 ? 9 : 0; }

TEST_F(ContextTest, FeatureModulesGetTheirCopyAndBroadcastsStopAtTheFirstAnswer)
{
    PgRegisterFeatureModule(1, QueryA, NULL, NULL);
    PgRegisterFeatureModule(3, QueryB, Dialog, NULL);
    PgRegisterFeatureModule(FM_COVERS, QueryC, NULL, EventCovers);
    PgRegisterFeatureModule(FM_PRINT_TYPE, NULL, NULL, EventLast);
    DlgSetPageHandler(PageHandler);
    DriverContext* c = OpenUi();
    FeatureModuleList* list = c->work->featureModules;
    ASSERT_EQ(list->count, 10);
    EXPECT_EQ(list->rows[FM_COVERS].privateSize, 8);
    EXPECT_NE(list->rows[FM_COVERS].privateData, nullptr);
    EXPECT_EQ(list->rows[0].privateData, nullptr);

    g_Trace.clear();
    EXPECT_EQ(CtxQueryFeatureModules(c, 7), 10);
    EXPECT_EQ(g_Trace, "a40;b120;");
    g_Trace.clear();
    CtxQueryFeatureModules(c, 8);
    EXPECT_EQ(g_Trace, "a40;b120;c;");
    g_Trace.clear();
    EXPECT_EQ(CtxBroadcastEvent(c, 99, NULL), 10);
    EXPECT_EQ(g_Trace, "covers-zeroed;");
    g_Trace.clear();
    EXPECT_EQ(CtxDispatchDialogMessage(c, NULL, NULL, 1, 0, 0), 9);  // the page handler first
    EXPECT_EQ(g_Trace, "");
    EXPECT_EQ(CtxDispatchDialogMessage(c, NULL, NULL, 2, 0, 0), 5);
    EXPECT_EQ(g_Trace, "dlg;");
    DlgSetPageHandler(NULL);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

// ---- history ----------------------------------------------------------------------------------------

static void* FontTable(int rows, char16_t tag)
{
    auto* t = (char16_t*)UtilAllocZero((SIZE_T)rows * 128);
    for (int r = 0; r < rows; r++) {
        t[r * 64] = tag;
        t[r * 64 + 32] = (char16_t)(u'A' + r);
    }
    return t;
}

TEST_F(ContextTest, HistoryRestoresTheSecondPushAndClearsMarks)
{
    DriverContext* c = OpenUi();
    ItemSetStoredValueById(c, 8, 9, NULL);
    CtxAddChangeFlags(c, 0x20000);
    CtxPushDevmodeHistory(c);  // push 1: paper 9
    ItemSetStoredValueById(c, 8, 8, NULL);
    CtxPushDevmodeHistory(c);  // push 2: paper 8
    UINT32 flagsAtPush2 = CtxGetChangeFlags(c);
    ItemSetStoredValueById(c, 8, 11, NULL);
    CtxAddChangeFlags(c, 0x40000);
    EXPECT_EQ(g_ModuleLog.pushes, 2);
    ASSERT_TRUE(CtxPopDevmodeHistory(c, TRUE));
    EXPECT_EQ(g_ModuleLog.restores, 1);
    EXPECT_EQ(ItemGetStoredValueById(c, 8, NULL), 8);
    EXPECT_EQ(c->work->changed, 0);
    EXPECT_EQ(CtxGetChangeFlags(c), flagsAtPush2);
    for (INT i = 0; i < c->items->count; i++) ASSERT_EQ(c->items->rows[i].stateBits & 3, 0u) << i;
    // The ring shifted: the next restore gives the first push.
    ASSERT_TRUE(CtxPopDevmodeHistory(c, TRUE));
    EXPECT_EQ(ItemGetStoredValueById(c, 8, NULL), 9);
    // Dropping without restore leaves the settings alone.
    ItemSetStoredValueById(c, 8, 13, NULL);
    CtxPushDevmodeHistory(c);
    ItemSetStoredValueById(c, 8, 12, NULL);
    CtxPopDevmodeHistory(c, FALSE);
    EXPECT_EQ(ItemGetStoredValueById(c, 8, NULL), 12);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(ContextTest, HistoryOwnsTheFontTablesItRestores)
{
    DriverContext* c = OpenUi();
    ASSERT_TRUE(DmReplaceFontTable(c, 2, FontTable(2, u'0')));
    // Snapshot, then replace the table twice: each replaced table is freed at once.
    CtxPushDevmodeHistory(c);
    ASSERT_TRUE(DmReplaceFontTable(c, 3, FontTable(3, u'1')));
    CtxPushDevmodeHistory(c);
    ASSERT_TRUE(DmReplaceFontTable(c, 1, FontTable(1, u'2')));
    // Restoring gives back the snapshot's own copies (AddressSanitizer checks every access).
    ASSERT_TRUE(CtxPopDevmodeHistory(c, TRUE));
    EXPECT_EQ(ItemGetStoredValueById(c, ITEM_vdmFontTableNum, NULL), 3);
    auto* t = (const char16_t*)ItemGetStoredValueById(c, ITEM_vdmFontTable, NULL);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], u'1');
    EXPECT_EQ(t[2 * 64 + 32], u'C');
    ASSERT_TRUE(CtxPopDevmodeHistory(c, TRUE));
    t = (const char16_t*)ItemGetStoredValueById(c, ITEM_vdmFontTable, NULL);
    EXPECT_EQ(ItemGetStoredValueById(c, ITEM_vdmFontTableNum, NULL), 2);
    EXPECT_EQ(t[0], u'0');
    EXPECT_EQ(U8(DmLookupFontSubstitute(c, u"0")), "A");
    // A third pop finds block 2's values without list copies of its own.
    CtxPopDevmodeHistory(c, TRUE);
    EXPECT_EQ(ItemGetStoredValueById(c, ITEM_vdmFontTable, NULL), 0);
    // The applied copy keeps its own copy too.
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(ContextTest, SavedItemRowsComeBack)
{
    DriverContext* c = OpenUi();
    ItemTable* saved = CtxSaveItemRows(c);
    ASSERT_NE(saved, nullptr);
    ItemSetStoredValueById(c, 8, 9, NULL);
    c->items->rows[5].stateBits |= 0xC;
    EXPECT_EQ(Item(c, 8)->stateBits & 3, 1u);
    CtxRestoreItemRows(c, saved);
    EXPECT_EQ(Item(c, 8)->stateBits & 3, 0u);
    EXPECT_EQ(c->items->rows[5].stateBits, TblGetTemplateContext()->items->rows[5].stateBits);
    EXPECT_EQ(Item(c, 8)->aux, &c->items->auxRecords[7]);
    CtxRestoreItemRows(c, NULL);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

// ---- pages and controls ---------------------------------------------------------------------------

TEST_F(ContextTest, PageAndControlLookups)
{
    static ControlRow basic[3] = {}, finish[2] = {};
    basic[0].symbolId = 600;
    basic[0].controlId = 2017;
    basic[1].symbolId = 2053;
    basic[1].controlId = 2007;  // a symbol id equal to another control's id
    basic[2].symbolId = 601;
    basic[2].controlId = 2053;
    finish[0].symbolId = 600;
    finish[0].controlId = 3000;
    finish[1].symbolId = 700;
    finish[1].controlId = 2017;
    static PageRow rows[2] = {};
    rows[0].pageId = 1002;
    rows[0].name = "VPD_IDD_BASIC";
    rows[0].controls = basic;
    rows[0].controlCount = 3;
    rows[1].pageId = 1004;
    rows[1].name = "VPD_IDD_FINISH";
    rows[1].controls = finish;
    rows[1].controlCount = 2;
    static PageTable table = {2, rows};
    UiSetStaticPageTable(&table);
    DriverContext* c = OpenUi();
    ASSERT_EQ(c->pages->count, 2);
    EXPECT_NE(c->pages->rows, rows);
    EXPECT_NE(c->pages->rows[0].controls, basic);
    PageRow* finishCopy = CtxFindPageById(c, 1004);
    ASSERT_NE(finishCopy, nullptr);
    EXPECT_EQ(CtxFindPageByName(c, "VPD_IDD_FINISH"), finishCopy);
    EXPECT_EQ(CtxFindPageByName(NULL, "VPD_IDD_FINISH"), &rows[1]);
    EXPECT_EQ(CtxFindPageById(c, 1003), nullptr);
    // By dialog control id and by symbol id: the two searches compare different fields.
    EXPECT_EQ(CtxFindControlByItem(c, NULL, 2053), &c->pages->rows[0].controls[2]);
    EXPECT_EQ(CtxFindControlById(c, NULL, 2053), &c->pages->rows[0].controls[1]);
    EXPECT_EQ(CtxFindControlByItem(c, finishCopy, 2017), &finishCopy->controls[1]);
    EXPECT_EQ(CtxFindControlById(c, NULL, 600), &c->pages->rows[0].controls[0]);
    EXPECT_EQ(CtxFindControlById(c, finishCopy, 600), &finishCopy->controls[0]);
    EXPECT_EQ(CtxFindControlById(c, NULL, 999), nullptr);
    HWND w = (HWND)(UINT_PTR)0x1234;
    finishCopy->controls[1].window = w;
    finishCopy->window = w;
    EXPECT_EQ(CtxFindControlByWindow(c, NULL, w), &finishCopy->controls[1]);
    EXPECT_EQ(CtxFindPageByWindow(c, w), finishCopy);
    EXPECT_EQ(CtxFindControlByWindow(c, NULL, NULL), nullptr);
    EXPECT_EQ(CtxGetPageControl(finishCopy, 1), &finishCopy->controls[1]);
    EXPECT_EQ(CtxGetPageControl(finishCopy, 2), nullptr);
    EXPECT_EQ(CtxGetPageControl(finishCopy, -1), nullptr);
    EXPECT_EQ(CtxGetPageControl(NULL, 0), nullptr);
    // The context's copy is its own: the static rows are untouched.
    EXPECT_EQ(rows[1].window, nullptr);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(ContextTest, ModelTableAndVariantBits)
{
    DriverContext* c = OpenUi();
    const ModelTableRow* row = (const ModelTableRow*)CtxFindDriverName(c, u"ZANDO NOVRA TQ K736 VPLX");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->field1, 3);
    EXPECT_EQ(row->field2, 5);
    EXPECT_EQ(row->field3, 1u);
    EXPECT_EQ(CtxFindDriverName(c, u"zando novra tq k736 vplx"), nullptr);  // exact, case-sensitive
    EXPECT_EQ(c->work->modelVariantBits, 0u);
    EXPECT_FALSE(CtxTestModeFlags(c, 0xFFFFFFFF));
    // The code of the display language (the bare block's 0, Japanese; 1 English).
    EXPECT_EQ(U8(CtxCopyLanguageCode(c)), "jp");
    ASSERT_TRUE(ItemSetStoredValueById(c, ITEM_vdmLanguageID, 1, NULL));
    EXPECT_EQ(U8(CtxCopyLanguageCode(c)), "us");
    EXPECT_EQ(U8(CtxGetPrinterName(c)), "VPLX Test");
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

TEST_F(ContextTest, ConnectionNamesAreServerQualifiedOnVistaAndLater)
{
    HANDLE conn = AddTestPrinter(u"\\\\SRV.example.com\\Office");
    ASSERT_NE(conn, nullptr);
    std::u16string host = u"HOST", name = u"Office Printer";
    ASSERT_EQ(SetPrinterDataExW(conn, u"DsSpooler", u"shortServerName", REG_SZ, (LPBYTE)host.c_str(),
                                (DWORD)(host.size() + 1) * 2),
              (DWORD)ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataExW(conn, u"DsSpooler", u"printerName", REG_SZ, (LPBYTE)name.c_str(),
                                (DWORD)(name.size() + 1) * 2),
              (DWORD)ERROR_SUCCESS);
    struct Case {
        DWORD major, minor;
        const char* expect;
    } cases[] = {
        {5, 1, "\\\\SRV.example.com\\Office"},
        {6, 0, "\\\\HOST\\Office Printer"},
        {10, 0, "\\\\HOST\\Office Printer"},
    };
    for (const Case& k : cases) {
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.osMajor = k.major;
        cfg.osMinor = k.minor;
        PlatSetMachineConfig(&cfg);
        DriverContext* c = CtxCreate(
            {.printer = conn, .secondPrinter = conn, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(U8(c->work->identity.printerName), k.expect) << k.major;
        EXPECT_EQ(U8(c->work->identity.plainPrinterName), "\\\\SRV.example.com\\Office");
        EXPECT_EQ(c->work->identity.serverKind, 1);
        // The cache compares the qualified name.
        CtxClose(c);
        DriverContext* again = CtxCreate({.printer = conn, .secondPrinter = conn, .kind = CTX_KIND_UI});
        EXPECT_EQ(again, c) << k.major;
        CtxDestroy(again, CTX_RELEASE_DESTROY);
    }
    // A local printer keeps its name whatever its directory-service values say.
    ASSERT_EQ(SetPrinterDataExW(printer_, u"DsSpooler", u"shortServerName", REG_SZ, (LPBYTE)host.c_str(),
                                (DWORD)(host.size() + 1) * 2),
              (DWORD)ERROR_SUCCESS);
    DriverContext* local = OpenUi(0x100);
    EXPECT_EQ(U8(local->work->identity.printerName), "VPLX Test");
    CtxDestroy(local, CTX_RELEASE_DESTROY);
    ClosePrinter(conn);
}
