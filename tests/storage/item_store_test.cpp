// The printer-data item store: which printer-data values and settings-file keys a pass reads and
// writes (the lock words, the action bits, the chapter pass, the connection's user code, the
// unchanged values of a mode-0 context), the events it sends, failed writes reported, and a
// queue's full item state surviving a save and a load byte for byte.
#include "storage_fixture.h"
#include <map>
#include <set>
#include "settings/base/static_tables.h"
#include "session/ctx_open.h"
#include "settings/items/item_blocks.h"
#include "storage/prn_store.h"

namespace {
struct Seen {
    UINT event;
    UINT64 a, b;
};
std::vector<Seen> g_Events;
BOOL g_VetoChapterRows = FALSE;

INT32 RecordEvent(DriverContext*, UINT event, void* data, void*)
{
    if (event == 4 || event == 5) {
        UINT64* r = (UINT64*)data;
        const ItemDescriptor* row = (const ItemDescriptor*)r[1];
        if (g_VetoChapterRows && (row->id < 996 || row->id > 1009)) r[2] = 1;
        return 0;
    }
    if (event == 18 || event == 23) {
        UINT64* r = (UINT64*)data;
        g_Events.push_back({event, r[0], r[1]});
    }
    return 0;
}

class ItemStoreTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        g_Events.clear();
        g_VetoChapterRows = FALSE;
        ini_ = LocGetUserIniPath(ctx_);
        ASSERT_FALSE(ini_.empty());
        WriteHostFile(Host(ini_.c_str()), "");
        Attach(ctx_);
    }
    void TearDown() override
    {
        for (auto& [c, old] : saved_) c->work->featureModules = old;
        StorageTest::TearDown();
    }
    void Attach(DriverContext* c)
    {
        saved_.push_back({c, c->work->featureModules});
        c->work->featureModules = &list_;
    }
    LONG_PTR Get(UINT16 id, DriverContext* c = nullptr) { return ItemGetStoredValueById(c ? c : ctx_, id, NULL); }
    void Set(UINT16 id, LONG_PTR v, DriverContext* c = nullptr)
    {
        ASSERT_TRUE(ItemSetStoredValueById(c ? c : ctx_, id, v, NULL));
    }
    std::string Key(LPCWSTR key, LPCWSTR section = u"VPLX Local")
    {
        WCHAR buf[600];
        GetPrivateProfileStringW(section, key, u"<missing>", buf, 600, ini_.c_str());
        return U8(buf);
    }
    void PutKey(LPCWSTR key, LPCWSTR value, LPCWSTR section = u"VPLX Local")
    {
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, ini_.c_str()));
    }
    void PutData(LPCWSTR name, std::string bytes, DWORD type = REG_BINARY)
    {
        ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)name, type, (LPBYTE)bytes.data(), (DWORD)bytes.size()),
                  (DWORD)ERROR_SUCCESS);
    }
    DWORD Writes() { return Calls("SetPrinterDataW") + Calls("SetPrinterDataExW"); }
    std::u16string ini_;
    FeatureModuleRow row_ = {0, NULL, NULL, NULL, RecordEvent};
    FeatureModuleList list_ = {&row_, 1};
    std::vector<std::pair<DriverContext*, FeatureModuleList*>> saved_;
};

std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b) s += (char)v;
    return s;
}

TEST_F(ItemStoreTest, LoadPassesBySectionAndKind)
{
    // Keys of every section and printer data, then one pass per section.
    for (auto [k, v] : {std::pair{u"PrnMethod", u"3"},
                        {u"vdmAction", u"5"},
                        {u"APIUseFlag", u"1"},
                        {u"FrontFunc", u"2"},
                        {u"SharedPrnData", u"1"},
                        {u"ChapterMax", u"7"},
                        {u"ACT_SECUREPRINT", u"0"}})
        PutKey(k, v);
    PutData(u"RAM", Bytes({64, 0, 0, 0}));
    PutData(u"Duplex", Bytes({1, 0, 0, 0}));

    struct Case {
        const char* name;
        INT32 section;
        UINT16 mode;
        std::map<UINT16, LONG_PTR> want;
    } cases[] = {
        {"section 1: only the five keys",
         1,
         0,
         {{209, 3}, {211, 1}, {212, 0}, {213, 1}, {243, 1}, {348, 2}, {607, 1}, {994, 0}, {10012, 0}, {10014, 0}}},
        {"section 2: printer data only", 2, 0, {{209, 0}, {211, 0}, {10012, 64}, {10014, 1}, {994, 0}}},
        {"section 3: its keys", 3, 0, {{994, 7}, {209, 0}, {10012, 0}}},
        {"mode 1: printer data but no settings-file key", -1, 1, {{209, 0}, {994, 0}, {10012, 64}, {10014, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& [id, v] : c.want) Set(id, 0);
        ctx_->work->mode = c.mode;
        g_Events.clear();
        EXPECT_EQ(PrnDataLoadItemClass(local_, ctx_, c.section, 0), 1);
        for (auto& [id, v] : c.want) EXPECT_EQ(Get(id), v) << "item " << id;
        ASSERT_EQ(g_Events.size(), 1u);
        EXPECT_EQ(g_Events[0].event, 18u);
        EXPECT_EQ((INT64)g_Events[0].a, c.section);
    }
}

// The rows whose values live in the printer's section of the user settings file, by the store's
// table of settings-file keys ("PrnMethod" 209, the sixteen action bits 211-226 as one "vdmAction",
// "APIUseFlag" 243, "FrontFunc" 348, "SharedPrnData" 607, "OverlayDataPath" 953, "ChapterMax" 994,
// "ImageFormJob" 1159), each with the key it is read under; printer-data values ("Duplex", 10014)
// and rows that are not stored (the public fields) are not. Of the devmode's own rows exactly the
// five keys of a section-1 load: "a load of section 1 reads only "PrnMethod", "vdmAction",
// "APIUseFlag", "FrontFunc" and "SharedPrnData" from the settings file".
TEST_F(ItemStoreTest, RowsKeptInTheSettingsFileAndTheirKeys)
{
    struct {
        UINT16 id;
        const char* key;  // nullptr: not kept in the settings file
    } cases[] = {
        {209, "PrnMethod"},
        {211, "vdmAction"},
        {220, "vdmAction"},
        {226, "vdmAction"},
        {243, "APIUseFlag"},
        {348, "FrontFunc"},
        {607, "SharedPrnData"},
        {953, "OverlayDataPath"},
        {994, "ChapterMax"},
        {1159, "ImageFormJob"},
        {10014, nullptr},
        {ITEM_dmCopies, nullptr},
        {ITEM_dmOrientation, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ItemDescriptor* row = ItemFindById(ctx_, c.id);
        ASSERT_NE(row, nullptr);
        LPCWSTR key = u"(unset)";
        EXPECT_EQ(PrnDataIsSettingsFileItem(row, &key) != FALSE, c.key != nullptr);
        EXPECT_EQ(key ? U8(key) : std::string("(none)"), c.key ? c.key : "(none)");
    }
    LPCWSTR key = u"(unset)";
    EXPECT_FALSE(PrnDataIsSettingsFileItem(nullptr, &key));
    std::set<std::string> devmodeKeys;
    for (INT i = 0; i < ctx_->items->count; i++) {
        const ItemDescriptor* row = &ctx_->items->rows[i];
        if (ITEM_SECTION(row->sizeType) == 1 && PrnDataIsSettingsFileItem(row, &key)) devmodeKeys.insert(U8(key));
    }
    EXPECT_EQ(devmodeKeys, (std::set<std::string>{"APIUseFlag", "FrontFunc", "PrnMethod", "SharedPrnData", "vdmAction"}));
}

TEST_F(ItemStoreTest, CombinedLockWordsAndTheirFallback)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char16_t*, std::string>> stored;
        std::string lock000, lock001, lockInfo;
        LONG_PTR defaultBit, colorBit;
    } cases[] = {
        {"per-item values only",
         {{u"LockDefault", Bytes({1, 0, 0, 0})}, {u"LockColor", Bytes({0, 0, 0, 0})}},
         Bytes({1}),
         Bytes({0}),
         Bytes({0, 0, 0, 0}),
         1,
         0},
        {"a 4-byte word is rebuilt with one byte",
         {{u"vdmLock000InfoBit", Bytes({0xFF, 0, 0, 0})}, {u"LockDuplex", Bytes({1, 0, 0, 0})}},
         Bytes({0x20}),
         Bytes({0}),
         Bytes({0, 0, 0, 0}),
         0,
         0},
        {"combined values win",
         {{u"vdmLock000InfoBit", Bytes({0x81})},
          {u"vdmLock001InfoBit", Bytes({1})},
          {u"vdmLockInfo", Bytes({1, 0, 0, 0x80})},
          {u"LockDefault", Bytes({0, 0, 0, 0})}},
         Bytes({0x81}),
         Bytes({1}),
         Bytes({1, 0, 0, 0x80}),
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char16_t* n :
             {u"vdmLock000InfoBit", u"vdmLock001InfoBit", u"vdmLockInfo", u"LockDefault", u"LockColor", u"LockDuplex"})
            DeletePrinterDataW(local_, (LPWSTR)n);
        for (UINT16 id = 10386; id <= 10433; id++) Set(id, 0);
        for (auto& [n, b] : c.stored) PutData(n, b);
        EXPECT_EQ(PrnDataLoadItemClass(local_, ctx_, 2, 0), 1);
        EXPECT_EQ(Data(u"vdmLock000InfoBit"), c.lock000);
        EXPECT_EQ(Data(u"vdmLock001InfoBit"), c.lock001);
        EXPECT_EQ(Data(u"vdmLockInfo"), c.lockInfo);
        EXPECT_EQ(Get(10418), c.defaultBit);
        EXPECT_EQ(Get(10426), c.colorBit);
    }
}

TEST_F(ItemStoreTest, SavePassesWriteWhatTheyShould)
{
    // A mode-0 context whose settings equal the applied copy writes only the three lock words.
    ASSERT_TRUE(CtxSaveDevmodeCopy(ctx_));
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 2, 0), 1);
    EXPECT_EQ(Writes(), 3u);
    EXPECT_EQ(Data(u"vdmLockInfo"), Bytes({0, 0, 0, 0}));
    EXPECT_EQ(Data(u"vdmLock000InfoBit"), Bytes({0}));
    EXPECT_EQ(Data(u"vdmLock001InfoBit"), Bytes({0}));
    EXPECT_EQ(Data(u"RAM"), "<missing>");
    // A changed value is written in its form; the force bit writes unchanged ones too.
    Set(10012, 128);
    Set(10014, 1);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 2, 0), 1);
    EXPECT_EQ(Writes(), 5u);
    EXPECT_EQ(Data(u"RAM"), Bytes({128, 0, 0, 0}));
    EXPECT_EQ(Data(u"Duplex"), Bytes({1, 0, 0, 0}));
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 2, PRNDATA_SAVE_FORCE), 1);
    EXPECT_GT(Writes(), 60u);
    EXPECT_EQ(Data(u"Tray1"), std::string(17, '\0'));

    // The action bits travel as one key; section 1 writes its keys and no printer data.
    Set(211, 1);
    Set(213, 1);
    Set(209, 4);
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 1, 0), 1);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Key(u"vdmAction"), "5");
    EXPECT_EQ(Key(u"PrnMethod"), "4");
    EXPECT_EQ(Key(u"ACT_SECUREPRINT"), "<missing>");

    // Flag 4 covers only the custom functions (no key names here): nothing, but event 23.
    g_Events.clear();
    PlatResetSpoolerCallCounts();
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 2, PRNDATA_SAVE_CUSTOM_FUNCS), 1);
    EXPECT_EQ(Writes(), 0u);
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].event, 23u);
    EXPECT_EQ(g_Events[0].b, 4u);
}

TEST_F(ItemStoreTest, ChapterPassAndItsEvents)
{
    // Saving section 3 runs the chapter pass: events {3, 0} then {3, 2}, the chapter items by
    // their item names; a row the module vetoes is not bound.
    g_VetoChapterRows = TRUE;
    Set(996, 3);
    Set(1002, 9);
    Set(994, 12);
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 3, 0), 1);
    ASSERT_EQ(g_Events.size(), 2u);
    EXPECT_EQ(g_Events[0].a, 3u);
    EXPECT_EQ(g_Events[0].b, 0u);
    EXPECT_EQ(g_Events[1].a, 3u);
    EXPECT_EQ(g_Events[1].b, 2u);
    EXPECT_EQ(Key(u"wdmChapterNum"), "3");
    EXPECT_EQ(Key(u"ChapterMax"), "12");
    EXPECT_EQ(Key(u"wdmChapterMax"), "<missing>");
    // Without a module to veto, the store binds only the chapter items all the same.
    g_VetoChapterRows = FALSE;
    EXPECT_EQ(PrnDataSaveItems(local_, ctx_, 3, PRNDATA_PASS_CHAPTER), 1);
    EXPECT_EQ(Key(u"wdmChapterMax"), "<missing>");
    EXPECT_EQ(ItemFindById(ctx_, 994)->storeKind, 2u);
    EXPECT_EQ(S16(ItemFindById(ctx_, 994)->keyName), u"ChapterMax");
    // The binding lasts: a plain load of section 3 reads the chapter items by their names.
    PutKey(u"wdmChapterNum", u"5");
    Set(996, 0);
    EXPECT_EQ(PrnDataLoadItemClass(local_, ctx_, 3, 0), 1);
    EXPECT_EQ(Get(996), 5);
}

TEST_F(ItemStoreTest, ConnectionUserCodeAndFailedWrites)
{
    // On a connection whose vdmServerLogCode is 0 the user code is never written.
    DriverContext* c = CtxCreate(
        {.printer = connection_, .secondPrinter = connection_, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_EXC_PJL});
    ASSERT_NE(c, nullptr);
    Set(10002, 1, c);
    Set(10001, 0, c);
    PrnDataSaveItems(connection_, c, 2, PRNDATA_SAVE_FORCE);
    BYTE b[8];
    DWORD t, n;
    EXPECT_NE(GetPrinterDataW(connection_, (LPWSTR)u"UserCodeUse", &t, b, 8, &n), (DWORD)ERROR_SUCCESS);
    CtxDestroy(c, CTX_RELEASE_DESTROY);

    // A handle that may not write printer data: the pass runs to its end and reports 0.
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    HANDLE readOnly = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)u"VPLX Local", &readOnly, &use));
    Set(10012, 32);
    g_Events.clear();
    EXPECT_EQ(PrnDataSaveItems(readOnly, ctx_, 2, PRNDATA_SAVE_FORCE), 0);
    EXPECT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(Data(u"RAM"), "<missing>");
    EXPECT_EQ(PrnDataSaveClass3And1(readOnly, ctx_), 1) << "sections 1 and 3 live in the settings file";
    ClosePrinter(readOnly);
}

// Every stored row of the item table gets a value of its own; after a save of every section a
// fresh context loads exactly those values, and saving them again writes the same bytes.
TEST_F(ItemStoreTest, FullItemStateRoundTrip)
{
    std::vector<ItemDescriptor*> stored;
    for (INT i = 0; i < ctx_->items->count; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        UINT64 id = d->id;
        if (!d->keyName || !d->keyName[0] || id < 35 || (id >= 697 && id <= 722) || (id >= 211 && id <= 226)) continue;
        if (id >= 1169 && id <= 1216) continue;  // from the feature bits and the user-information file
        if (id >= 10004 && id <= 10009) continue;
        UINT section = ITEM_SECTION(d->sizeType);
        if (!(d->storeKind == 2 || (d->storeKind == 1 && section == 2))) continue;
        UINT type = ITEM_TYPE(d->sizeType);
        if (type == ITYPE_TEXT || type == ITYPE_WTEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT8) {
            std::u16string text = u"T" + U16(std::to_string(id).c_str());
            ASSERT_TRUE(ItemSetString(ctx_, d, text.c_str()));
        } else {
            ASSERT_TRUE(ItemWriteStoredValue(ctx_, d, type >= ITYPE_BIT0 ? (LONG_PTR)(id & 1) : (LONG_PTR)(id % 97 + 1)));
        }
        stored.push_back(d);
    }
    ASSERT_GT(stored.size(), 80u);
    for (UINT16 id : {211, 214, 226}) Set(id, 1);
    for (INT32 s : {1, 2, 3}) EXPECT_EQ(PrnDataSaveItems(local_, ctx_, s, PRNDATA_SAVE_FORCE), 1);
    std::string ini = ReadHostFile(Host(ini_.c_str()));

    DriverContext* c = CtxCreate(
        {.printer = local_, .secondPrinter = local_, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_EXC_PJL});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(PrnDataLoadItemClass(local_, c, -1, 0), 1);
    for (ItemDescriptor* d : stored) {
        SCOPED_TRACE(U8(d->keyName));
        ItemDescriptor* e = ItemFindById(c, (UINT16)d->id);
        if (ITEM_TYPE(d->sizeType) >= ITYPE_BIT0) {
            EXPECT_EQ(ItemReadStoredValue(c, e), ItemReadStoredValue(ctx_, d));
        } else {
            EXPECT_EQ(memcmp(ItemValuePtr(c, e), ItemValuePtr(ctx_, d), ITEM_SIZE(d->sizeType)), 0);
        }
    }
    for (UINT16 id = 211; id <= 226; id++) EXPECT_EQ(Get(id, c), Get(id)) << id;
    for (UINT16 id = 10386; id <= 10433; id++) EXPECT_EQ(Get(id, c), Get(id)) << id;
    for (INT32 s : {1, 2, 3}) EXPECT_EQ(PrnDataSaveItems(local_, c, s, PRNDATA_SAVE_FORCE), 1);
    EXPECT_EQ(ReadHostFile(Host(ini_.c_str())), ini);
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}
}  // namespace
