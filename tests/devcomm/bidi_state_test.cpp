// The bidi state of a queue: which store of each flag counts (the device-information cache off a
// connection when its section holds the key, printer data otherwise), the decision at the start
// of a document sheet, the hand-over of the default trays, and the cache section's save and load.
#include "devmode_fixture.h"
#include "devcomm/bidi.h"
#include "settings/devmode/devmode_fields.h"
#include "features/module_table.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env_identity.h"
#include "settings/context/context_event_ids.h"
#include "session/ctx_open.h"

namespace {

int g_queries;

INT32 CountQuery(DriverContext*, UINT event, void* data, void*)
{
    if (event == EVENT_QUERY_NOW) g_queries++;
    return 0;
}

class BidiStateTest : public DevmodeTest {
protected:
    void SetUp() override
    {
        DevmodeTest::SetUp();
        if (HasFatalFailure()) return;
        PgRegisterFeatureModule(FM_PRINT_TYPE, NULL, NULL, CountQuery);
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_TRUE(LocEnsureVplxDataDir(ctx_));
        WCHAR path[MAX_PATH];
        LPCWSTR section;
        ASSERT_TRUE(BidiDeviceInfoSection(ctx_, path, &section));
        cache_ = path;
        g_queries = 0;
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        PgResetFeatureModules();
        DevmodeTest::TearDown();
    }
    // A printer data flag: -1 none, else its value.
    void Data(LPCWSTR name, int value)
    {
        if (value < 0) DeletePrinterDataW(printer_, (LPWSTR)name);
        else {
            UINT32 v = (UINT32)value;
            ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)name, REG_BINARY, (LPBYTE)&v, 4), (DWORD)ERROR_SUCCESS);
        }
    }
    // The printer's cache section: its text ("" for none).
    void Cache(const std::string& keys)
    {
        std::string body = keys.empty() ? "" : "[" + U8(LocGetPrinterName(ctx_)) + "]\r\n" + keys;
        WriteHostFile(Host((LPCWSTR)cache_.c_str()), body);
    }
    DriverContext* ctx_ = nullptr;
    std::u16string cache_;
};

TEST_F(BidiStateTest, StartOfADocumentSheetDecidesWhetherToQuery)
{
    struct Row {
        const char* name;
        int dataFlag;  // printer data "BidiFlag", -1 none
        const char* cacheKeys;
        BOOL connection;
        int queries;
        UINT32 biDirect;
    };
    const Row rows[] = {
        {"acquired in printer data", 1, "", FALSE, 0, 1},
        {"nothing acquired", -1, "", FALSE, 1, 0},
        {"printer data flag without bit 0", 2, "", FALSE, 1, 0},
        {"only the cache holds it", -1, "BidiFlag=1\r\n", FALSE, 0, 1},
        {"the cache's 0 wins over printer data", 1, "BidiFlag=0\r\n", FALSE, 1, 0},
        {"an empty cached key counts as 0", 1, "BidiFlag=\r\n", FALSE, 1, 0},
        {"a connection ignores the cache", -1, "BidiFlag=1\r\n", TRUE, 1, 0},
        {"a connection with printer data", 1, "BidiFlag=0\r\n", TRUE, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Data(u"BidiFlag", r.dataFlag);
        Cache(r.cacheKeys);
        DmSetCurServerClientMode(ctx_, r.connection ? 1 : 0);
        DmSetCurBiDirect(ctx_, 0);
        g_queries = 0;
        BidiStartDeviceInfo(ctx_, 0);
        EXPECT_EQ(g_queries, r.queries);
        EXPECT_EQ(DmGetCurBiDirect(ctx_), r.biDirect);
        EXPECT_EQ(BidiIsAcquired(ctx_), r.queries == 0);
    }
}

TEST_F(BidiStateTest, FunctionByteComesFromItsStore)
{
    Data(u"BidiFlag", 1);
    BYTE func = 0x55;
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"BidiFunc", REG_BINARY, &func, 1), (DWORD)ERROR_SUCCESS);
    Cache("");
    BidiStartDeviceInfo(ctx_, 0);
    EXPECT_EQ(DmGetCurBidiFunc(ctx_), 0x55u);
    // "BidiFunc" of 255 goes into the cache as "255" and comes back as 255.
    EXPECT_TRUE(BidiWriteCachedFunc(ctx_, 0x1FF));
    EXPECT_NE(ReadHostFile(Host((LPCWSTR)cache_.c_str())).find("BidiFunc=255"), std::string::npos);
    EXPECT_EQ(BidiLoadCachedFunc(ctx_), 255);
}

TEST_F(BidiStateTest, DefaultTraysAreHandedOverOnce)
{
    struct Row {
        const char* name;
        int dataEx;
        const char* cacheKeys;
        BOOL writable;  // printer data "BidiFlag" present, so the rewrite works
        INT32 stored;
    };
    const Row rows[] = {
        {"not yet handed over", -1, "", TRUE, 0},
        {"handed over in printer data", 1, "", TRUE, 1},
        {"handed over in the cache", -1, "BidiExFlag=1\r\n", TRUE, 1},
        {"the cache's 0 counts", 1, "BidiExFlag=0\r\n", TRUE, 0},
        {"printer data not writable", -1, "", FALSE, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Data(u"BidiExFlag", r.dataEx);
        Data(u"BidiFlag", r.writable ? 1 : -1);
        Cache(r.cacheKeys);
        EXPECT_EQ(BidiStoreExState(ctx_), r.stored);
    }
    // The hand-over copies the default trays and records itself in the store that counts.
    Data(u"BidiExFlag", -1);
    Data(u"BidiFlag", 1);
    Cache("");
    ItemSetStoredValueById(ctx_, ITEM_vdmCoverDefTray, 4, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmMPDefTray, 5, NULL);
    ItemSetStoredValueById(ctx_, ITEM_vdmChapterDefTray1, 3, NULL);
    BidiRefreshExState(ctx_);
    EXPECT_EQ(Stored(ctx_, ITEM_vdmCoverInputTray), 4);
    EXPECT_EQ(Stored(ctx_, ITEM_vdmBackCoverInputTray), 4);
    EXPECT_EQ(Stored(ctx_, ITEM_vdmMPInputTray), 5);
    EXPECT_EQ(Stored(ctx_, ITEM_wdmChapterTray), 3);
    EXPECT_EQ(GetPrivateProfileIntW(LocGetPrinterName(ctx_), u"wdmChapterTray", -1, LocGetUserIniPath(ctx_)), 3u);
    EXPECT_TRUE(BidiLoadExState(ctx_));
    EXPECT_TRUE(BidiIsExFlagSet(printer_, ctx_));
    EXPECT_EQ(BidiStoreExState(ctx_), 1);
    // With the key in the cache the cache records it.
    Cache("BidiExFlag=0\r\n");
    EXPECT_TRUE(BidiLoadExState(ctx_));
    EXPECT_TRUE(BidiIsCachedExFlagSet(ctx_));
    // A batch-install setting file named for the printer: nothing changes.
    Cache("BidiExFlag=0\r\n");
    WCHAR ini[MAX_PATH];
    ASSERT_TRUE(PathJoinDataDir(ini, MAX_PATH, MiGetText(ctx_, MI_SETTINGS_INI), ctx_));
    ASSERT_TRUE(WritePrivateProfileStringW(LocGetPrinterName(ctx_), u"BatchInstVsu", u"C:\\b.vsb", ini));
    ItemSetStoredValueById(ctx_, ITEM_vdmCoverInputTray, 1, NULL);
    BidiRefreshExState(ctx_);
    EXPECT_EQ(Stored(ctx_, ITEM_vdmCoverInputTray), 1);
    // The same for a printer named with brackets: "'[' and ']' in a section name are replaced
    // by ','", so its sections are "Q ,1,".
    LPWSTR name = LocGetPrinterName(ctx_);
    std::u16string own = name;
    lstrcpynW(name, u"Q [1]", ENV_NAME_CHARS);
    WriteHostFile(Host((LPCWSTR)cache_.c_str()), "[Q ,1,]\r\nBidiExFlag=0\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"Q ,1,", u"BatchInstVsu", u"C:\\b.vsb", ini));
    ItemSetStoredValueById(ctx_, ITEM_vdmCoverInputTray, 1, NULL);
    BidiRefreshExState(ctx_);
    EXPECT_EQ(Stored(ctx_, ITEM_vdmCoverInputTray), 1);
    lstrcpynW(name, own.c_str(), ENV_NAME_CHARS);
}

TEST_F(BidiStateTest, CacheSectionSavesAndLoadsTheDeviceItems)
{
    ItemSetStoredValueById(ctx_, ITEM_vdmCoverDefTray, 6, NULL);
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_vdmDllLogCode), u"4711");
    DmSetCurBidiFunc(ctx_, 0x21);
    ASSERT_TRUE(BidiSaveDeviceStateSection(ctx_));
    std::string text = ReadHostFile(Host((LPCWSTR)cache_.c_str()));
    for (const char* k : {"VsuVersion=322", "vdmCoverDefTray=6", "BidiFlag=1", "BidiFunc=33", "BidiExFlag=1"})
        EXPECT_NE(text.find(k), std::string::npos) << k;
    // The user code is never cached in the clear; the log codes are not cached at all.
    EXPECT_EQ(text.find("4711"), std::string::npos);
    EXPECT_EQ(text.find("vdmServerLogCode"), std::string::npos);

    DriverContext* other = Open(0);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(BidiHasCachedBidiFlag(other));
    BidiLoadDeviceStateSection(other);  // (empty texts count as items not read)
    EXPECT_EQ(CtxGetFileLoadError(other), VSU_STATUS_OK);
    EXPECT_EQ(Stored(other, ITEM_vdmCoverDefTray), 6);
    EXPECT_EQ(DmGetCurBidiFunc(other), 0x21u);
    EXPECT_TRUE(BidiDeleteDeviceStateSection(other));
    EXPECT_FALSE(BidiHasCachedBidiFlag(other));
    CtxDestroy(other, CTX_RELEASE_DESTROY);
}

}  // namespace
