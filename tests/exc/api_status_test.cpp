// Status items of the application interface: the set operation's all-or-nothing property,
// the version rules of records, set/get round trips, the record field tables, and who may read
// or write the job's secrets.
#include "exc_fixture.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string.h>
#include <vector>
#include <vplxplat.h>
#include "api_status.h"
#include "api_status_int.h"
#include "api_model.h"
#include "api_queue.h"
#include "api_tables.h"
#include "exc_tables.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/env.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_dirs.h"
#include "settings/items/item_validate.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"

namespace {

typedef std::vector<BYTE> Bytes;

class StatusTest : public ExcTest {
public:
    void TearDown() override
    {
        ApiSetStatusServices(NULL);
        ExcTest::TearDown();
    }
    ApiHandle Enable(INT32 version)
    {
        WriteModelIni("[VPLXAPI]\r\nVPLXAPIVer=16\r\n");
        ApiCheckVersion("VPLX Sample");
        INT32 rec[6] = {24, version, 0, 0, 0, 0};
        ApiInit(1, rec);
        // The per-user folder of the settings file, as the driver's set-up leaves it, before the
        // handle that the test uses is enabled.
        ApiHandle first = ApiEnable("VPLX Sample");
        EXPECT_NE(first, 0u);
        if (first) {
            EXPECT_TRUE(LocEnsureVplxDataDir(ApiContextOf(first)));
            ApiDisable(first);
        }
        ApiHandle h = ApiEnable("VPLX Sample");
        EXPECT_NE(h, 0u);
        return h;
    }
    // The settings a refused set must leave as they were: the devmode part and item section 3.
    static Bytes Settings(ApiHandle h)
    {
        DriverContext* ctx = ApiContextOf(h);
        Bytes b((BYTE*)ctx->values, (BYTE*)ctx->values + DmGetExchangeSize());
        BYTE* s3 = CtxGetDevmodeSection3(ctx);
        if (s3) b.insert(b.end(), s3, s3 + DmGetSection3Size());
        return b;
    }
    static Bytes Value(UINT32 version, std::vector<UINT32> fields, UINT32 sw = 0)
    {
        Bytes r(API_REC_VALUE_SIZE, 0);
        RecPutU32(r.data(), 0, version);
        for (size_t i = 0; i < fields.size() && i < 4; i++) RecPutU32(r.data(), 4 + 4 * (UINT32)i, fields[i]);
        RecPutU32(r.data(), API_REC_OFF_SWITCH, sw);
        return r;
    }
    // The hard disk the job types other than normal printing need, as the installed options
    // keep it in printer data.
    static void WithHardDisk(ApiHandle h)
    {
        DriverContext* ctx = ApiContextOf(h);
        ItemSetStoredValueById(ctx, ITEM_vdmOutputOptionTypeHDD, 1, NULL);
        ApiQueueScope queue(ctx);  // the context holds no queue handle between calls
        PrnDataSaveItems(ctx->printer, ctx, 3, 2);
    }
    void InstallJobCodeLibrary(const std::string& fields)
    {
        std::u16string dir = DriverDir();
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/ZANJC64.DLL", Host((dir + u"ZANJC64.DLL").c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
        WriteHostFile(Host((dir + u"ZANJC64.ini").c_str()), "[Library]\r\nVersions=517,257\r\n");
        WriteHostFile(Host((dir + u"ZANJC64.dat").c_str()), "[VPLX Sample]\r\n" + fields);
    }
};

// The shipped model's description text, for a test to change.
std::string ShippedModelText()
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The status tests on a model of their own: the driver installed with the description text
// `Model` makes.
template <std::string (*Model)()> class StatusOnModelTest : public StatusTest {
public:
    void SetUp() override
    {
        description_ = Model();
        StatusTest::SetUp();
    }
};

INT32 g_Caps34Calls;
INT32 g_FaultItemValue;
// A capability answer that, when the set asks capability 34 after the rules ran, changes a
// setting behind the handler's back: the request no longer survives, the check after the
// rules refuses, and the rollback must undo both the handler's and this change.
INT32 FaultyCaps(DriverContext* ctx, UINT32 id, void*)
{
    if (id == 34) {
        g_Caps34Calls++;
        ItemSetStoredValueById(ctx, ITEM_dmOrientation, g_FaultItemValue, NULL);
        ItemSetStoredValueById(ctx, ITEM_dmCopies, 77, NULL);
    }
    return -1;
}

// ---- all or nothing -----------------------------------------------------------------------------

// Every status id with a record no rule accepts: a refused set answers -1 with a last error of
// its road, leaves the devmode part and section 3 byte for byte as before and a given bitmap all
// zero; ids past the blocks' last rows are unknown.
TEST_F(StatusTest, RefusedSetOverEveryIdChangesNothing)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    INT32 refused = 0;
    for (UINT32 id = 1; id <= 300; id++) {
        SCOPED_TRACE(id);
        Bytes record(1024, 0xFF);
        RecPutU32(record.data(), 0, 1);
        Bytes before = Settings(h);
        BYTE bitmap[64];
        memset(bitmap, 0xA5, sizeof bitmap);
        INT32 r = ApiStatusSetItem(h, id, record.data(), bitmap, 0);
        INT32 err = ApiGetLastError(h);
        if ((id > 79 && id < 257) || id > 269) {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(err, API_ERR_GENERAL);
            continue;
        }
        if (r != -1) continue;  // a sub-command without effect, for instance
        refused++;
        // 7 unless the road or the handler has a reason of its own.
        static const INT32 codes[] = {2, 7, 8, 10, 11, 12, 14, 15, 100, 1000, 1001};
        EXPECT_NE(std::find(std::begin(codes), std::end(codes), err), std::end(codes)) << err;
        EXPECT_EQ(Settings(h), before);
        const ApiStatusRow* row = ApiStatusFindRow(id);
        // The early refusals (no row, reserved, no set handler) take no snapshot and leave the
        // bitmap as given; every refusal after the snapshots clears it.
        if (row && row->supported && row->set) {
            BYTE zero[64] = {0};
            EXPECT_EQ(memcmp(bitmap, zero, 64), 0);
        }
    }
    EXPECT_GT(refused, 40);
    // The reserved ids answer 2, a null record 5.
    BYTE rec[32] = {1};
    EXPECT_EQ(ApiStatusSetItem(h, 37, rec, NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_ENABLED);
    EXPECT_EQ(ApiStatusSetItem(h, 44, rec, NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_ENABLED);
    EXPECT_EQ(ApiStatusSetItem(h, 6, NULL, NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_MISSING_ARG);
    // The export refuses ids the handle does not enable with 2.
    EXPECT_EQ(ApiSetStatus(h, 263, rec, NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_ENABLED);
    EXPECT_EQ(ApiSetStatus(0, 6, rec, NULL, 0), -1);
}

// A set whose handler wrote its items but whose request the check after the rules refuses:
// last error 7, and everything the handler and the rules wrote is undone.
TEST_F(StatusTest, RefusedAfterTheHandlerRollsBack)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    LONG_PTR orientation = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL);
    LONG_PTR other = orientation == 1 ? 2 : 1;
    Bytes before = Settings(h);
    ApiStatusServices faulty = {FaultyCaps, NULL, NULL};
    ApiSetStatusServices(&faulty);
    g_Caps34Calls = 0;
    g_FaultItemValue = (INT32)orientation;  // the rules "turned" the orientation back
    Bytes rec = Value(1, {(UINT32)other});
    BYTE bitmap[64];
    memset(bitmap, 0xFF, sizeof bitmap);
    EXPECT_EQ(ApiStatusSetItem(h, 6, rec.data(), bitmap, 0), -1);
    EXPECT_EQ(g_Caps34Calls, 1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL), orientation);
    EXPECT_NE(ItemGetStoredValueById(ctx, ITEM_dmCopies, NULL), 77);
    EXPECT_EQ(Settings(h), before);
    BYTE zero[64] = {0};
    EXPECT_EQ(memcmp(bitmap, zero, 64), 0);
    // Without the fault the same set is applied.
    ApiSetStatusServices(NULL);
    EXPECT_EQ(ApiStatusSetItem(h, 6, rec.data(), NULL, 0), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL), other);
    EXPECT_EQ((BYTE)ItemGetStoredValueById(ctx, ITEM_vdmPresetNo, NULL), 255);
}

// ---- versions -------------------------------------------------------------------------------------

TEST_F(StatusTest, RecordVersionRules)
{
    struct {
        UINT32 version, highest;
        INT32 mode, check, compare;
    } cases[] = {
        {0, 2, 0, 0, 0}, {1, 2, 0, 0, 1}, {2, 2, 0, 0, 0},          {3, 2, 0, 1, 2},
        {3, 2, 2, 2, 2}, {2, 2, 2, 0, 0}, {0xFFFFFFFF, 3, 1, 1, 2}, {1, 1, 2, 0, 0},
    };
    for (auto& c : cases) {
        BYTE rec[4];
        RecPutU32(rec, 0, c.version);
        EXPECT_EQ(ApiStatusCheckRecordVersion(7, rec, c.highest, c.mode), c.check) << c.version << " " << c.mode;
        EXPECT_EQ(ApiStatusCompareVersion(7, c.highest, c.version), c.compare) << c.version;
    }
    EXPECT_EQ(ApiStatusCheckRecordVersion(7, NULL, 2, 0), 2);
}

// The record sizes of the versioned statuses under the interface versions that may use them:
// a get without record answers the size, or -1 with last error 6.
TEST_F(StatusTest, VersionMatrix)
{
    struct {
        UINT32 id, version;
        INT32 api, size;  // -1: refused with last error 6
    } cases[] = {
        {7, 1, 9, 32},    {7, 2, 11, -1},   {7, 2, 12, 32},   {7, 3, 16, -1}, {10, 1, 9, 392}, {10, 2, 9, -1},
        {10, 2, 10, 408}, {10, 3, 13, -1},  {10, 3, 14, 484}, {10, 0, 16, 0}, {11, 2, 13, -1}, {11, 2, 14, 32},
        {26, 1, 9, 392},  {50, 1, 12, 300}, {63, 1, 16, 56},  {50, 1, 9, -2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " v" << c.version << " api " << c.api);
        ApiResetGlobalState();
        ApiHandle h = Enable(c.api);
        ASSERT_NE(h, 0u);
        ApiSetLastError(h, 0);
        // -2: the id is past the current version's limits: no row, answered like an unknown id.
        EXPECT_EQ(ApiGetStatus(h, c.id, NULL, c.version), c.size == -2 ? -1 : c.size);
        EXPECT_EQ(ApiGetLastError(h), c.size == -1 ? API_ERR_BAD_VERSION : c.size == -2 ? API_ERR_GENERAL : 0);
        ApiDisable(h);
    }
}

// A record newer than the row knows: mode 2 only answers the row's version, another mode applies
// what the row knows and answers it too; a get asking for more than the row knows is refused
// and leaves the record as given.
TEST_F(StatusTest, NewerRecords)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    LONG_PTR orientation = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL);
    LONG_PTR other = orientation == 1 ? 2 : 1;
    Bytes rec = Value(5, {(UINT32)other});
    Bytes before = Settings(h);
    EXPECT_EQ(ApiSetStatus(h, 6, rec.data(), NULL, 2), 1);
    EXPECT_EQ(Settings(h), before);
    EXPECT_EQ(ApiSetStatus(h, 6, rec.data(), NULL, 0), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL), other);
    rec = Value(1, {(UINT32)orientation});
    EXPECT_EQ(ApiSetStatus(h, 6, rec.data(), NULL, 0), 0);

    Bytes got(32, 0x5A);
    EXPECT_EQ(ApiGetStatus(h, 6, got.data(), 2), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_BAD_VERSION);
    EXPECT_EQ(got, Bytes(32, 0x5A));
    // Version 0 answers the row's own version in the record.
    EXPECT_EQ(ApiGetStatus(h, 7, got.data(), 0), 0);
    EXPECT_EQ(RecU32(got.data(), 0), 2u);
    EXPECT_EQ(ApiGetStatus(h, 7, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), 0), 1u);
}

// With interface version 5 the changed-status bitmap is 32 bytes: a 64-byte buffer only has
// its first half touched.
TEST_F(StatusTest, SmallBitmapBelowVersion6)
{
    ApiHandle h = Enable(5);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    LONG_PTR orientation = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL);
    Bytes rec = Value(1, {(UINT32)(orientation == 1 ? 2 : 1)});
    BYTE bitmap[64];
    memset(bitmap, 0xEE, sizeof bitmap);
    EXPECT_EQ(ApiSetStatus(h, 6, rec.data(), bitmap, 0), 0);
    for (int i = 32; i < 64; i++) EXPECT_EQ(bitmap[i], 0xEE) << i;
    // the status set is not reported as changed by itself
    EXPECT_EQ(bitmap[0] & 0x04, 0);
}

// "row 7 looks at dmPaperLength and dmPaperWidth only while the devmode has both paper
// dimensions and both dmFields bits": turning an A4 page exchanges the devmode's length and
// width, but the devmode names no size of its own and the paper stays A4, so status 7 (the
// paper) is not reported as changed.
TEST_F(StatusTest, TurnedPageIsNoPaperChange)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    DEVMODEW* dm = CtxGetDevmode(ctx);
    ASSERT_NE(dm, nullptr);
    ASSERT_EQ(dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
    short paper = dm->dmPaperSize, length = dm->dmPaperLength;
    LONG_PTR orientation = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL);
    Bytes rec = Value(1, {(UINT32)(orientation == 1 ? 2 : 1)});
    BYTE bitmap[64] = {};
    ASSERT_EQ(ApiSetStatus(h, 6, rec.data(), bitmap, 0), 0);
    dm = CtxGetDevmode(ctx);
    EXPECT_EQ(dm->dmPaperSize, paper);
    EXPECT_NE(dm->dmPaperLength, length) << "the length and width were exchanged";
    EXPECT_EQ(bitmap[0] & 0x02, 0) << "status 7";
}

// The default model with every node of the scale width disabled (a model whose width is fixed).
std::string ModelWithFixedScaleWidth()
{
    static const char* const nodes[] = {"VPD_IDC_PRESET_EDIT_SCALE", "VPD_IDC_BASIC_EDIT_SCALE",
                                        "VPD_IDC_BASIC_EDIT_SCALE_H"};
    std::string text = ShippedModelText();
    // The model's own rules on these nodes give way to the one below.
    for (const char* name : nodes) {
        std::string rule = std::string("*Exclusive: { {") + name + " ";
        size_t at = text.find(rule);
        if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
    }
    text += "\n*Judge 2135=ScaleWidthFixed: VPD_IDC_PRESET_EDIT_SCALE > 0\n";
    for (const char* name : nodes)
        text += std::string("*Exclusive: { {") + name + " ScaleWidthFixed NULL NULL NULL NULL NULL NULL} }\n";
    return text;
}

using StatusWithFixedScaleWidthTest = StatusOnModelTest<ModelWithFixedScaleWidth>;

// "row 11 ... with scale type 2, marks on a plain change of vdmScaleH"; with any other type a
// change of the width whose node is now disabled does not mark the row ("A changed item marks
// the row unless ... the item's governing node is now disabled").
TEST_F(StatusWithFixedScaleWidthTest, ScaleWidthChangeMarksTheScaleOnlyWhenFittedToThePaper)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    const FeatureNode* width = ApiFindItemNode(ITEM_vdmScaleH, ctx);
    ASSERT_NE(width, nullptr);
    const ApiStatusRow* orientation = ApiStatusFindRow(6);
    ASSERT_NE(orientation, nullptr);
    struct {
        LONG_PTR type;
        bool marked;
    } cases[] = {{1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectScale, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmScaleType, c.type, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmScaleH, 100, NULL);
        ApiStatusRefreshSnapshot(ctx);
        ASSERT_EQ(RuleIsOptionDisabled(width, 0, ctx), 1) << "the fixture disables the width";
        ItemSetStoredValueById(ctx, ITEM_vdmScaleH, 150, NULL);
        Bytes rec = Value(1, {(UINT32)ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL)});
        BYTE bitmap[64] = {};
        ApiStatusResolveAfterSet(ctx, orientation, rec.data(), bitmap);
        ASSERT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmScaleH, NULL), 150) << "type " << c.type;
        EXPECT_EQ((bitmap[1] & 0x20) != 0, c.marked) << "status 11 with scale type " << c.type;
    }
}

// The margin switch and its functions: "Verify of 15, 18, 20, 21, 51: the switch item must exist
// and, when the record switch is non-zero, be on"; status 68 "with it off only
// vdmFunc2SelectEdgeCorner := 0".
TEST_F(StatusTest, MarginShiftVerifyAndCornerOff)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    struct {
        LONG_PTR margin;
        UINT32 recordSwitch;
        INT32 verified;
    } cases[] = {{0, 1, -1}, {0, 0, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, c.margin, NULL);
        Bytes shift = Value(1, {(UINT32)ItemGetStoredValueById(ctx, ITEM_vdmShiftDir, NULL), 0, 0}, c.recordSwitch);
        EXPECT_EQ(ApiStatusVerifyLayout(ctx, 18, shift.data(), NULL, 0), c.verified)
            << "margin " << c.margin << ", record switch " << c.recordSwitch;
    }
    ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, 0, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectEdgeCorner, 1, NULL);
    Bytes off = Value(1, {0}, 0);
    ASSERT_EQ(ApiStatusSetSwitched(ctx, 68, off.data(), NULL, 0), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFunc2SelectEdgeCorner, NULL), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, NULL), 0) << "the margin switch is left as it was";
}

// Duplex: "while the duplex lock bit is set (ItemIsDuplexLocked) the type must be in the list
// answered by capability 104; off path" - the lock's check comes first, so a locked duplex is
// not switched off with a type the lock does not leave ("0 first unless the duplex lock is on").
TEST_F(StatusTest, LockedDuplexIsNotSwitchedOffWithAnUnlistedType)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    Bytes off = Value(1, {0, 0, 0}, 0);
    struct {
        LONG_PTR lock;
        INT32 answer;
        LONG_PTR duplexAfter;
    } cases[] = {{1, -1, 1}, {0, 1, 0}};
    for (const auto& c : cases) {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitDuplex, c.lock, NULL);
        EXPECT_EQ(ApiStatusSetLayout(ctx, 15, off.data(), NULL, 0), c.answer) << "lock " << c.lock;
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, NULL), c.duplexAfter) << "lock " << c.lock;
    }
}

// ---- round trips ------------------------------------------------------------------------------------

// Plain values: a value the rules accept is set, read back, and verified; the value record's
// other fields stay as the caller passed them.
TEST_F(StatusTest, PlainRoundTrips)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    struct {
        UINT32 id;
        UINT16 item;
        UINT32 candidates[4];
    } cases[] = {
        {6, ITEM_dmOrientation, {1, 2}},
        {9, ITEM_dmCopies, {1, 5, 99}},
        {2, ITEM_dmDefaultSource, {7, 1, 15}},
    };
    INT32 changed = 0;
    for (auto& c : cases) {
        for (UINT32 v : c.candidates) {
            if (!v || !ApiStatusAccepted(ctx, c.item, v)) continue;
            SCOPED_TRACE(testing::Message() << c.id << " = " << v);
            Bytes rec = Value(1, {v});
            ASSERT_EQ(ApiSetStatus(h, c.id, rec.data(), NULL, 0), 0) << ApiGetLastError(h);
            Bytes got(32, 0);
            RecPutU32(got.data(), 8, 0xCAFE);
            ASSERT_EQ(ApiGetStatus(h, c.id, got.data(), 1), 32);
            EXPECT_EQ(RecU32(got.data(), 4), v);
            EXPECT_EQ(RecU32(got.data(), 8), 0xCAFEu);
            changed++;
        }
    }
    EXPECT_GE(changed, 4);
    // A value the item refuses is refused with 7.
    Bytes bad = Value(1, {12345});
    EXPECT_EQ(ApiSetStatus(h, 6, bad.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
}

// Statuses 57 and 10 read their items as the user settings file holds them now, not as the
// context last had them (another program may have changed the file).
TEST_F(StatusTest, PreviewAndJobTypeReadTheSettingsFileFirst)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    ASSERT_NE(ini, nullptr);
    struct {
        UINT32 id;
        UINT16 item;
        LONG_PTR stored;
        UINT32 version;  // the newest record version of the status (57 has one)
    } cases[] = {{57, ITEM_vdmPreviewPrint, 1, 1}, {10, ITEM_vdmPrnMethod, 3, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        ItemDescriptor* d = ItemFindById(ctx, c.item);
        ASSERT_NE(d, nullptr);
        LONG_PTR before = ItemGetStoredValueById(ctx, c.item, NULL);
        ASSERT_NE(before, c.stored);
        ItemSetStoredValueById(ctx, c.item, c.stored, NULL);
        {
            ApiQueueScope queue(ctx);
            ASSERT_TRUE(PrnDataStoreItem(ctx->printer, ctx, d, ini));
        }
        // The preview switch is a devmode item that the driver does not store on its own: its
        // key "PreviewPrint" of the printer's section is written as another program would.
        if (c.id == 57) {
            WCHAR text[16];
            wsprintfW(text, TEXT("%d"), (int)c.stored);
            ASSERT_TRUE(WritePrivateProfileStringW(LocGetPrinterName(ctx), d->keyName, text, ini));
        }
        ItemSetStoredValueById(ctx, c.item, before, NULL);
        Bytes got(512, 0);
        RecPutU32(got.data(), 0, c.version);
        INT32 size = ApiGetStatus(h, c.id, got.data(), c.version);
        if (size == -1 && c.id == 57) {
            EXPECT_EQ(ApiStatusCaps(ctx, 87), 0) << "57 answers only with its capability";
            continue;
        }
        ASSERT_GT(size, 0) << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), 4), (UINT32)c.stored);
    }
}

// The custom paper size keeps the caller's record as given and writes width and length in
// their own fields (the shorter side as the width).
TEST_F(StatusTest, CustomPaperSizeWritesItsOwnFields)
{
    ApiHandle h = Enable(12);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    if (!ApiStatusAccepted(ctx, ITEM_dmPaperSize, 256)) GTEST_SKIP() << "no custom size in the model";
    LONG minW, maxW, minL, maxL;
    ASSERT_TRUE(ItemGetCustomSizeLimits(ctx, ITEM_wdmFreeSizeWidth, &minW, &maxW));
    ASSERT_TRUE(ItemGetCustomSizeLimits(ctx, ITEM_wdmFreeSizeLength, &minL, &maxL));
    LONG w = minW + 10, l = minL + 20 > w ? minL + 20 : w + 5;
    ASSERT_LE(l, maxL);
    ASSERT_LE(l, maxW);
    // Given the wrong way round: length below width.
    Bytes rec = Value(1, {256, (UINT32)l, (UINT32)w});
    Bytes copy = rec;
    ASSERT_EQ(ApiSetStatus(h, 7, rec.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(rec, copy);
    DEVMODEW* dm = CtxGetDevmode(ctx);
    EXPECT_EQ(dm->dmPaperWidth, (INT16)w);
    EXPECT_EQ(dm->dmPaperLength, (INT16)l);
    EXPECT_EQ(dm->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PAPERSIZE), (DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH));
    Bytes got(32, 0);
    ASSERT_EQ(ApiGetStatus(h, 7, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), 4), 256u);
    EXPECT_EQ(RecU32(got.data(), 8), (UINT32)w);
    EXPECT_EQ(RecU32(got.data(), 12), (UINT32)l);
    // Out of the limits: refused, nothing changes.
    Bytes before = Settings(h);
    Bytes tooBig = Value(1, {256, (UINT32)(maxW + 1), (UINT32)(maxL + 1)});
    EXPECT_EQ(ApiSetStatus(h, 7, tooBig.data(), NULL, 0), -1);
    EXPECT_EQ(Settings(h), before);
}

// ---- the job record ------------------------------------------------------------------------------------

struct JobCase {
    const char* name;
    UINT32 version, type, flags;
    std::vector<std::pair<UINT32, const char*>> texts;  // offset, text
    INT32 result;
    INT32 error;  // last error when refused
};

Bytes JobRecord(const JobCase& c)
{
    Bytes r(API_JOB_SIZE_V3, 0);
    RecPutU32(r.data(), 0, c.version);
    RecPutU32(r.data(), API_JOB_OFF_TYPE, c.type);
    RecPutU32(r.data(), API_JOB_OFF_FLAGS, c.flags);
    for (auto& t : c.texts) memcpy(r.data() + t.first, t.second, strlen(t.second));
    return r;
}

// The field table of the job record: which texts each job type takes and checks.
TEST_F(StatusTest, JobRecordFields)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    WithHardDisk(h);
    DriverContext* ctx = ApiContextOf(h);
    const JobCase cases[] = {
        {"normal print", 1, 0, 0, {}, 0, 0},
        {"user id of letters and digits", 1, 0, 0x1, {{API_JOB_OFF_USER, "ab12"}}, 0, 0},
        {"user id with a dash", 1, 0, 0x1, {{API_JOB_OFF_USER, "ab-12"}}, -1, 7},
        {"secure print, 8-digit field of a version-1 record is masked",
         1,
         1,
         0x81,
         {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_PASS8, "1234"}},
         -1,
         7},
        {"secure print, 4-digit password", 1, 1, 0x3, {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_PASS4, "1234"}}, 0, 0},
        {"secure print, no password given, the stored one counts", 1, 1, 0x1, {{API_JOB_OFF_USER, "u1"}}, 0, 0},
        {"secure print, 3 digits", 1, 1, 0x3, {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_PASS4, "123"}}, -1, 7},
        {"secure print, letters", 1, 1, 0x3, {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_PASS4, "12a4"}}, -1, 7},
        {"secure print, five digits while the longest is 4",
         2,
         1,
         0x81,
         {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_PASS8, "12345"}},
         -1,
         7},
        {"stored job with owner and document",
         1,
         3,
         0x1D,
         {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_STORED4, "4321"}, {API_JOB_OFF_OWNER, "Owner"}, {API_JOB_OFF_DOC, "Doc"}},
         0,
         0},
        {"stored job, quote in the owner", 1, 3, 0x9, {{API_JOB_OFF_OWNER, "a\"b"}}, -1, 7},
        {"user box, user id with a dot", 3, 8, 0x1, {{API_JOB_OFF_USER, "a.b"}}, -1, API_ERR_BAD_CHARS},
        {"user box, quote in the document",
         3,
         8,
         0x201,
         {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_DOC, "x\"y"}},
         -1,
         API_ERR_BAD_CHARS},
        {"user box with a document", 3, 8, 0x201, {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_DOC, "Box doc"}}, 0, 0},
        {"unknown job type", 1, 6, 0, {}, -1, 7},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = JobRecord(c);
        if (!ApiStatusAccepted(ctx, ITEM_vdmPrnMethod, c.type) && c.result == 0) {
            ADD_FAILURE() << "job type " << c.type << " is not offered";
            continue;
        }
        Bytes before = Settings(h);
        ApiSetLastError(h, 0);
        EXPECT_EQ(ApiSetStatus(h, 10, rec.data(), NULL, 0), c.result);
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
        } else {
            EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmPrnMethod, NULL), (LONG_PTR)c.type);
        }
    }
    // What a stored job leaves in the settings.
    char text[32];
    ApiItemGetText(ctx, ITEM_vdmOwnerName, text, sizeof text);
    EXPECT_STREQ(text, "Owner");
    ApiItemGetText(ctx, ITEM_vdmStoredPassword, text, sizeof text);
    EXPECT_STREQ(text, "4321");
}

// Stored passwords are read back only by an administrator or the job's own user.
TEST_F(StatusTest, JobPasswordsOnlyForAdministratorOrOwner)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    WithHardDisk(h);
    DriverContext* ctx = ApiContextOf(h);
    JobCase stored = {
        "",
        1,
        3,
        0x1D,
        {{API_JOB_OFF_USER, "u1"}, {API_JOB_OFF_STORED4, "4321"}, {API_JOB_OFF_OWNER, "alice"}, {API_JOB_OFF_DOC, "Doc"}},
        0,
        0};
    Bytes rec = JobRecord(stored);
    ASSERT_EQ(ApiSetStatus(h, 10, rec.data(), NULL, 0), 0) << ApiGetLastError(h);
    struct {
        bool admin;
        const char* user;
        const char* password;  // what the get reports
    } callers[] = {
        {true, "bob", "4321"}, {false, "alice", "4321"}, {false, "ALICE", "4321"}, {false, "bob", ""}, {false, "", ""},
    };
    for (auto& c : callers) {
        SCOPED_TRACE(testing::Message() << c.admin << " " << c.user);
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.administrator = c.admin;
        for (int i = 0; i < 64; i++) cfg.userName[i] = i < (int)strlen(c.user) ? (WCHAR)c.user[i] : 0;
        PlatSetMachineConfig(&cfg);
        EnvResetCachedAnswers();
        Bytes got(API_JOB_SIZE_V1, 0xFF);
        ASSERT_EQ(ApiGetStatus(h, 10, got.data(), 1), API_JOB_SIZE_V1);
        EXPECT_EQ(RecU32(got.data(), API_JOB_OFF_TYPE), 3u);
        EXPECT_EQ(RecU32(got.data(), API_JOB_OFF_FLAGS), 0x7Fu);
        EXPECT_STREQ((const char*)got.data() + API_JOB_OFF_STORED4, c.password);
        EXPECT_STREQ((const char*)got.data() + API_JOB_OFF_OWNER, "alice");
        EXPECT_STREQ((const char*)got.data() + API_JOB_OFF_USER, "u1");
        EXPECT_STREQ((const char*)got.data() + API_JOB_OFF_DOC, "Doc");
    }
    (void)ctx;
}

// ---- the user code ---------------------------------------------------------------------------------------

// The default model with a rule set for the user-code button of page 1010 (control 2570): the
// rules hide it while the user code is off (UserCodeOff).
std::string ModelWithUserCodeButton()
{
    std::string text = ShippedModelText();
    if (text.find("*OpenUI *VPD_IDC_INIT_BUTTON_USERCODE:") == std::string::npos)
        text += "\n*OpenUI *VPD_IDC_INIT_BUTTON_USERCODE: Boolean\n*CloseUI: *VPD_IDC_INIT_BUTTON_USERCODE\n"
                "*Exclusive: { {VPD_IDC_INIT_BUTTON_USERCODE NULL UserCodeOff NULL NULL NULL NULL NULL} }\n";
    return text;
}

using StatusWithUserCodeButtonTest = StatusOnModelTest<ModelWithUserCodeButton>;

// The user code is kept as printer data "JCUserCode" encrypted, never in the clear, and read
// back through the same store; sub-command 246 sets it for an administrator only.
TEST_F(StatusWithUserCodeButtonTest, UserCodeIsProtected)
{
    InstallJobCodeLibrary("Field1=55\r\n");
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    // The context holds no queue handle between calls; the store is reached inside a status
    // call, which opens the queue for it.
    EXPECT_EQ(ApiStatusStoreUserCode(ctx, u"24680135"), 0);
    ApiQueueScope queue(ctx);
    ASSERT_TRUE(queue.open);
    SetAdministrator(true);
    ASSERT_EQ(ApiStatusStoreUserCode(ctx, u"24680135"), 1);
    BYTE stored[512];
    DWORD type = 0, size = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"JCUserCode", &type, stored, sizeof stored, &size), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    std::string raw((char*)stored, size), wide;
    for (char c : std::string("24680135")) wide += std::string(1, c) + std::string(1, '\0');
    EXPECT_EQ(raw.find("24680135"), std::string::npos);
    EXPECT_EQ(raw.find(wide), std::string::npos);
    WCHAR code[9];
    ASSERT_EQ(ApiStatusLoadUserCode(ctx, code, 9), 1);
    EXPECT_EQ(std::u16string(code), u"24680135");
    // A short buffer gets a cut, terminated code; a value that is not ours is not read.
    WCHAR small[4];
    ASSERT_EQ(ApiStatusLoadUserCode(ctx, small, 4), 1);
    EXPECT_EQ(std::u16string(small), u"246");
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"JCUserCode", REG_SZ, (BYTE*)u"1234", 10), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ApiStatusLoadUserCode(ctx, code, 9), 0);
    EXPECT_EQ(code[0], 0);

    // Sub-command 246 "needs the user-code control (page 1010, control 2570) to exist and not be
    // hidden by its rules": the model greys the code's edit while the user code is off
    // (UserCodeOff), and the set is refused then.
    auto useCodes = [&](LONG_PTR on) {
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, on, NULL);
        PrnDataSaveItems(ctx->printer, ctx, 3, 2);
        PrnDataSaveItems(ctx->printer, ctx, 1, 2);
    };
    useCodes(0);
    EXPECT_EQ(ApiStatusUserCodeOffered(ctx), 0);
    {
        Bytes r(API_DRV_SIZE, 0);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), API_DRV_OFF_SUB, 246);
        memcpy(r.data() + API_DRV_OFF_TEXT8, "1234", 4);
        EXPECT_EQ(ApiSetStatus(h, 50, r.data(), NULL, 0), -1);
        EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    }
    // With the user code on, only an administrator may set the code, and only as one to eight
    // digits. A refused set changes nothing.
    useCodes(1);
    ASSERT_EQ(ApiStatusUserCodeOffered(ctx), 1);
    struct Case {
        bool admin;
        const char* text;
        INT32 error;
    } cases[] = {{false, "1234", 14}, {true, "12a4", API_ERR_BAD_CHARS}, {true, "", API_ERR_BAD_CHARS}};
    for (const Case& c : cases) {
        SetAdministrator(c.admin);
        Bytes r(API_DRV_SIZE, 0);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), API_DRV_OFF_SUB, 246);
        memcpy(r.data() + API_DRV_OFF_TEXT8, c.text, strlen(c.text));
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, 50, r.data(), NULL, 0), -1) << c.text;
        EXPECT_EQ(ApiGetLastError(h), c.error) << c.text;
        EXPECT_EQ(Settings(h), before) << c.text;
    }
}

// ---- driver information -------------------------------------------------------------------------------------

// Sub-command 248 lists the allowed punch names: mode 0 the size, mode 1 a copy into the
// caller's buffer named by the 64-bit form; the 32-bit address form cannot carry a 64-bit
// address and is refused here, as are unknown modes.
TEST_F(StatusTest, PunchNamesWith64BitBuffer)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    Bytes r(API_DRV_SIZE, 0);
    RecPutU32(r.data(), 0, 1);
    RecPutU32(r.data(), API_DRV_OFF_SUB, 248);
    ASSERT_EQ(ApiGetStatus(h, 50, r.data(), 1), API_DRV_SIZE);
    UINT32 size = RecU32(r.data(), API_DRV_OFF_V28);
    std::vector<char> buffer(size + 8, 'x');
    UINT64 address = (UINT64)(UINT_PTR)buffer.data();
    RecPutU32(r.data(), API_DRV_OFF_V24, 1 | API_DRV_ADDR64_FLAG);
    RecPutU32(r.data(), API_DRV_OFF_V28, size);
    memcpy(r.data() + API_DRV_OFF_ADDR64, &address, 8);
    if (size) {
        ASSERT_EQ(ApiGetStatus(h, 50, r.data(), 1), API_DRV_SIZE) << ApiGetLastError(h);
        EXPECT_EQ(buffer[size - 1], 0);
        EXPECT_EQ(buffer[size], 'x');  // nothing past the list
        // A capacity below the list's size is refused and writes nothing.
        std::fill(buffer.begin(), buffer.end(), 'x');
        RecPutU32(r.data(), API_DRV_OFF_V28, size - 1);
        EXPECT_EQ(ApiGetStatus(h, 50, r.data(), 1), -1);
        EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
        EXPECT_EQ(buffer[0], 'x');
    }
    struct {
        UINT32 word;
    } refused[] = {{1}, {2}, {0x200}};
    for (auto& c : refused) {
        RecPutU32(r.data(), API_DRV_OFF_V24, c.word);
        RecPutU32(r.data(), API_DRV_OFF_V28, 0x1000);
        EXPECT_EQ(ApiGetStatus(h, 50, r.data(), 1), -1) << c.word;
        EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    }
    // 247 has no get; 248-253 cannot be set.
    RecPutU32(r.data(), API_DRV_OFF_SUB, 247);
    EXPECT_EQ(ApiGetStatus(h, 50, r.data(), 1), -1);
    EXPECT_EQ(ApiGetLastError(h), 13);
    RecPutU32(r.data(), API_DRV_OFF_SUB, 250);
    EXPECT_EQ(ApiSetStatus(h, 50, r.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), 12);
}

// "the tray id must be one of the tray list answered by capability 2, else last error 7": the
// default model offers automatic selection (7), tray 1 (1) and the bypass tray (4); trays 2 to 4
// need the paper feed unit it does not have, and the other ids of the tray-id table (298, 286)
// are not trays of this model. A refused id leaves the record as given; tray 1's custom-size
// limits follow in display units.
TEST_F(StatusTest, TrayInformation)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    const INT32* slots = ApiGetTraySlotTable();
    for (int i = 7; i <= 12; i++) EXPECT_EQ(slots[i], 0) << i;
    EXPECT_EQ(slots[13], 298);
    struct {
        UINT32 tray;
        INT32 result;
    } cases[] = {
        {7, API_TRAY_SIZE}, {1, API_TRAY_SIZE}, {4, API_TRAY_SIZE}, {3, -1}, {2, -1}, {298, -1}, {286, -1}, {0, -1}, {5, -1},
        {299, -1}};
    for (auto& c : cases) {
        Bytes r(API_TRAY_SIZE, 0x77);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), API_TRAY_OFF_ID, c.tray);
        EXPECT_EQ(ApiGetStatus(h, 63, r.data(), 1), c.result) << c.tray;
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED) << c.tray;
            EXPECT_EQ(r[8], 0x77) << c.tray;
        } else if (c.tray == 1) {
            // Tray 1's custom sizes in 0.1 mm: 148-355.6 mm long and 100-216 mm wide (kind 1),
            // 148-216 mm both ways (the other kind).
            const UINT32 expect[8] = {3556, 1480, 2160, 1000, 2160, 1480, 2160, 1480};
            for (UINT32 k = 0; k < 8; k++) EXPECT_EQ(RecU32(r.data(), 24 + 4 * k), expect[k]) << k;
        } else if (c.tray == 7) {
            // Automatic selection has no slot of the tray-id table: its four items stay cleared.
            for (UINT32 off = 8; off < 24; off += 4) EXPECT_EQ(RecU32(r.data(), off), 0u) << off;
        }
    }
}

}  // namespace

namespace {

// ---- the watermark record ---------------------------------------------------------------------------------

struct StampCase {
    const char* name;
    UINT32 version, kind;
    std::vector<std::pair<UINT32, UINT32>> values;      // offset, u32
    std::vector<std::pair<UINT32, const char*>> texts;  // offset, text
    INT32 result, error;
};

enum {
    STAMP_POSI = 8,
    STAMP_OPAQUE = 12,
    STAMP_PAGE = 16,
    STAMP_STYLE = 20,
    STAMP_EFFECT = 24,
    STAMP_COLOR = 28,
    STAMP_DENSITY = 32,
    STAMP_SIZE = 36,
    STAMP_ANGLE = 40,
    STAMP_TEXT = 44,
    STAMP_FONT = 77,
    STAMP_IMAGE = 109
};

Bytes StampRecord(const StampCase& c)
{
    Bytes r(420, 0);
    RecPutU32(r.data(), 0, c.version);
    RecPutU32(r.data(), 4, c.kind);
    for (auto& v : c.values) RecPutU32(r.data(), v.first, v.second);
    for (auto& t : c.texts) memcpy(r.data() + t.first, t.second, strlen(t.second));
    return r;
}

// The field table of the watermark record: what each kind checks, and the codes of the
// refusals it has its own reasons for (8 font, 10 image); a good record changes only the stored
// current watermark, never the working settings, and reads back field by field.
TEST_F(StatusTest, WatermarkRecordFields)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    // Enable prepared the current watermark from stamp entry 0 (none is stored: the settings'
    // own watermark), so there is one to read; without that entry the read is refused with 9.
    Bytes none(420, 0);
    EXPECT_EQ(ApiGetStatus(h, 16, none.data(), 3), 420);
    WCHAR slot[64];
    UsetFormatStampSection(slot, 256, ctx);
    ASSERT_TRUE(WritePrivateProfileStringW(slot, NULL, NULL, LocGetUserIniPath(ctx)));
    EXPECT_EQ(ApiGetStatus(h, 16, none.data(), 3), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NO_STAMP_SLOT);

    // A bitmap with the 40-byte info header, one with another header size, and a file of
    // another kind.
    std::string bmp(54, '\0'), core(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40;
    core[0] = 'B', core[1] = 'M', core[14] = 12;
    WriteHostFile(Host(u"C:\\wm40.bmp"), bmp);
    WriteHostFile(Host(u"C:\\wm12.bmp"), core);
    WriteHostFile(Host(u"C:\\form.vpo"), "overlay");
    const std::vector<std::pair<UINT32, UINT32>> text = {{STAMP_POSI, 0},     {STAMP_OPAQUE, 1}, {STAMP_COLOR, 1},
                                                         {STAMP_DENSITY, 50}, {STAMP_SIZE, 72},  {STAMP_ANGLE, 45}};
    const std::vector<std::pair<UINT32, const char*>> words = {{STAMP_TEXT, "DRAFT"}, {STAMP_FONT, "DejaVu Sans"}};
    auto with = [](std::vector<std::pair<UINT32, UINT32>> v, UINT32 off, UINT32 value) {
        v.push_back({off, value});
        return v;
    };
    const StampCase cases[] = {
        {"text", 1, 1, text, words, 0, 0},
        {"text of version 3", 3, 1, text, words, 0, 0},
        {"font not installed", 1, 1, text, {{STAMP_TEXT, "DRAFT"}, {STAMP_FONT, "No Such Face"}}, -1, API_ERR_NO_FONT},
        {"no text", 1, 1, text, {{STAMP_FONT, "DejaVu Sans"}}, -1, 7},
        {"density above 100", 1, 1, with(text, STAMP_DENSITY, 101), words, -1, 7},
        {"size below 6", 1, 1, with(text, STAMP_SIZE, 5), words, -1, 7},
        {"angle at a placed position", 1, 1, with(text, STAMP_POSI, 1), words, -1, 7},
        {"position not in the list", 1, 1, with(with(text, STAMP_POSI, 3), STAMP_ANGLE, 0), words, -1, 7},
        {"opaque 2", 1, 1, with(text, STAMP_OPAQUE, 2), words, -1, 7},
        {"unknown kind", 1, 4, text, words, -1, 7},
        {"image with a 40-byte header", 1, 2, {{STAMP_SIZE, 100}}, {{STAMP_IMAGE, "C:\\wm40.bmp"}}, 0, 0},
        {"image with a 12-byte header", 1, 2, {{STAMP_SIZE, 100}}, {{STAMP_IMAGE, "C:\\wm12.bmp"}}, -1, API_ERR_NO_FILE},
        {"image by a relative path", 1, 2, {{STAMP_SIZE, 100}}, {{STAMP_IMAGE, "wm40.bmp"}}, -1, API_ERR_NO_FILE},
        {"image scale below 30", 1, 2, {{STAMP_SIZE, 29}}, {{STAMP_IMAGE, "C:\\wm40.bmp"}}, -1, 7},
        {"overlay", 1, 3, {}, {{STAMP_IMAGE, "C:\\form.vpo"}}, 0, 0},
        {"overlay of another extension", 1, 3, {}, {{STAMP_IMAGE, "C:\\wm40.bmp"}}, -1, API_ERR_NO_FILE},
        {"kind 128 without the model's feature bit", 2, 128, {}, {}, -1, 7},
    };
    char working[40];
    ApiItemGetText(ctx, ITEM_wdmWmChar, working, sizeof working);
    const std::string workingText = working;
    const LONG_PTR workingKind = ItemGetStoredValueById(ctx, ITEM_vdmWmKind, NULL);
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = StampRecord(c);
        Bytes before = Settings(h);
        ApiSetLastError(h, 0);
        EXPECT_EQ(ApiSetStatus(h, 16, rec.data(), NULL, 0), c.result);
        if (c.result == -1) { EXPECT_EQ(ApiGetLastError(h), c.error); }
        if (c.result == -1) { EXPECT_EQ(Settings(h), before); }
        // Only the stored watermark changes: the working watermark stays as it was.
        char now[40];
        ApiItemGetText(ctx, ITEM_wdmWmChar, now, sizeof now);
        EXPECT_EQ(std::string(now), workingText);
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmWmKind, NULL), workingKind);
    }
    // The last good record was the overlay; the text one before it reads back field by field.
    Bytes rec = StampRecord(cases[1]);
    ASSERT_EQ(ApiSetStatus(h, 16, rec.data(), NULL, 0), 0);
    Bytes got(420, 0xEE);
    ASSERT_EQ(ApiGetStatus(h, 16, got.data(), 3), 420);
    EXPECT_EQ(RecU32(got.data(), 0), 3u);
    EXPECT_EQ(RecU32(got.data(), 4), 1u);
    for (auto& v : text) EXPECT_EQ(RecU32(got.data(), v.first), v.second) << v.first;
    EXPECT_STREQ((const char*)got.data() + STAMP_TEXT, "DRAFT");
    EXPECT_STREQ((const char*)got.data() + STAMP_FONT, "DejaVu Sans");
    EXPECT_EQ(got[STAMP_IMAGE], 0);
    EXPECT_EQ(RecU32(got.data(), 404), 0u);  // reserved, cleared
    // A get does not change the settings either.
    Bytes before = Settings(h);
    ASSERT_EQ(ApiGetStatus(h, 16, got.data(), 1), 372);
    EXPECT_EQ(Settings(h), before);
}

}  // namespace

namespace {

// The layout and finishing statuses of the value record: what the default model lets through,
// what it refuses and with which code; a refusal leaves the settings as they were.
TEST_F(StatusTest, LayoutStatuses)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    struct {
        const char* name;
        UINT32 id, version;
        std::vector<UINT32> values;
        UINT32 sw;
        INT32 result, error;
        std::vector<UINT32> got;  // value, second, third read back on success
        UINT32 gotSwitch;
    } cases[] = {
        {"sort on", 19, 1, {1}, 1, 0, 0, {1}, 1},
        {"sort off", 19, 1, {1}, 0, 0, 0, {1}, 0},
        {"sort of an unknown type", 19, 1, {77}, 1, -1, 7, {}, 0},
        {"sort record of version 3", 19, 3, {1}, 1, 2, 0, {1}, 1},
        {"N-up off", 14, 2, {1}, 0, 0, 0, {1}, 0},
        {"index rotation without index paper", 62, 1, {1}, 0, -1, 15, {}, 0},
        {"index rotation value 3", 62, 1, {3}, 0, -1, 7, {}, 0},
        {"folding the model does not show", 79, 1, {255}, 0, -1, API_ERR_NOT_ENABLED, {}, 0},
        {"watermark number 0", 17, 1, {0}, 1, -1, 7, {}, 0},
        {"watermark number the stamp list lacks", 17, 1, {200}, 1, -1, 7, {}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = Value(c.version, c.values, c.sw);
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, c.id, rec.data(), NULL, 0), c.result);
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
            continue;
        }
        Bytes got(32, 0);
        ASSERT_EQ(ApiGetStatus(h, c.id, got.data(), 1), 32);
        for (size_t i = 0; i < c.got.size(); i++) EXPECT_EQ(RecU32(got.data(), 4 + 4 * (UINT32)i), c.got[i]) << i;
        EXPECT_EQ(RecU32(got.data(), API_REC_OFF_SWITCH), c.gotSwitch);
    }
    // The duplex margins and the shift are reported in tenths of a millimetre only while the
    // margin shift is on.
    ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, 0, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmShiftMarginX, 1200, NULL);
    Bytes got(32, 0);
    ASSERT_EQ(ApiGetStatus(h, 18, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), 8), 0u);
    ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, 1, NULL);
    ASSERT_EQ(ApiGetStatus(h, 18, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), 8), 254u);  // one inch
}

}  // namespace

namespace {

Bytes ChapterRecord(UINT32 version, UINT32 sw, UINT32 op, UINT32 number = 0, UINT32 start = 0, UINT32 kind = 0)
{
    Bytes r(40, 0);
    RecPutU32(r.data(), 0, version);
    RecPutU32(r.data(), 4, sw);
    RecPutU32(r.data(), 8, op);
    RecPutU32(r.data(), 16, number);
    RecPutU32(r.data(), 20, start);
    RecPutU32(r.data(), 24, kind);
    return r;
}

// Chapters on a model without chapter pages: the switch cannot stay on without chapters (and
// the set reports its own status as changed), every add, delete and clear is refused with
// nothing changed, and a chapter number beyond the count cannot be read.
TEST_F(StatusTest, ChapterRequests)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    BYTE bitmap[64];
    Bytes on = ChapterRecord(1, 1, 0);
    ASSERT_EQ(ApiSetStatus(h, 67, on.data(), bitmap, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectChapter, NULL), 0);
    EXPECT_NE(bitmap[(67 - 1) / 8] & (0x80 >> ((67 - 1) % 8)), 0);
    struct {
        const char* name;
        Bytes record;
        INT32 error;
    } refused[] = {
        {"delete without chapters", ChapterRecord(1, 1, 2, 1), 7},
        {"add at page 0", ChapterRecord(1, 1, 1, 0, 0, 0), 7},
        {"add of kind 2", ChapterRecord(1, 1, 1, 0, 5, 2), 7},
        {"unknown operation", ChapterRecord(1, 1, 5), 7},
        {"switch 2", ChapterRecord(1, 2, 0), 7},
        {"version 3", ChapterRecord(3, 1, 0), 7},
    };
    for (auto& c : refused) {
        SCOPED_TRACE(c.name);
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, 67, c.record.data(), NULL, 0), c.record[0] == 3 ? 2 : -1);
        if (c.record[0] != 3) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
        }
    }
    Bytes got = ChapterRecord(0, 0xEE, 0xEE, 1);
    EXPECT_EQ(ApiGetStatus(h, 67, got.data(), 2), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    got = ChapterRecord(0, 0xEE, 0xEE, 0);
    ASSERT_EQ(ApiGetStatus(h, 67, got.data(), 2), 40);
    EXPECT_EQ(RecU32(got.data(), 4), 0u);
    EXPECT_EQ(RecU32(got.data(), 12), 0u);
    // The record's second version needs interface version 15.
    ApiResetGlobalState();
    h = Enable(14);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetStatus(h, 67, NULL, 2), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_BAD_VERSION);
    EXPECT_EQ(ApiGetStatus(h, 67, NULL, 1), 36);
    Bytes v2 = ChapterRecord(2, 0, 0);
    EXPECT_EQ(ApiSetStatus(h, 67, v2.data(), NULL, 0), -1);
}

}  // namespace

namespace {

// The output statuses on the default model: the output paper as the input paper reports the
// input paper's size and covers switch off.
TEST_F(StatusTest, OutputStatuses)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    struct {
        const char* name;
        UINT32 id, version;
        std::vector<UINT32> values;
        INT32 result, error;
        std::vector<UINT32> got;
    } cases[] = {
        {"output paper as the input paper", 8, 3, {1024}, 0, 0, {1024, 2100, 2970}},
        {"output paper custom in a version-1 record", 8, 1, {448}, -1, 7, {}},
        {"back cover off", 64, 1, {0}, 0, 0, {0}},
        {"back cover printed on both sides while duplex is off", 64, 1, {3, 1}, -1, 15, {}},
        {"reverse cover off", 65, 1, {0}, 0, 0, {0}},
        {"reverse cover kind 3", 65, 1, {3, 1}, -1, 7, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = Value(c.version, c.values);
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, c.id, rec.data(), NULL, 0), c.result);
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
            continue;
        }
        Bytes got(32, 0);
        ASSERT_EQ(ApiGetStatus(h, c.id, got.data(), c.version), 32);
        for (size_t i = 0; i < c.got.size(); i++) EXPECT_EQ(RecU32(got.data(), 4 + 4 * (UINT32)i), c.got[i]) << i;
    }
    // The model lists its resolutions under vdmDstResolutionW (600 and 1200 dpi, 600 the
    // default): status 34 answers "the resolution id of vdmDstResolutionW's dots per inch", the
    // first row of 600 dpi in the resolution table ("6 200, 1 300, 2 400, 3 600, ...").
    Bytes got(32, 0);
    EXPECT_EQ(ApiGetStatus(h, 34, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), 4) & 0xFFFF, 3u);
}

}  // namespace

namespace {

INT32 AuthCaps(DriverContext*, UINT32 id, void*)
{
    switch (id) {
    case 82: return 2;   // authentication with secure mode
    case 89: return 1;   // the authentication mode item is on
    case 90: return 16;  // longest user name
    case 91: return 8;   // longest password
    default: return -1;
    }
}

// Authentication: the user name and password are checked character by character and by the
// lengths the description allows; the mode needs administrator rights, and a refusal of
// printer data puts both mode items back.
TEST_F(StatusTest, AuthenticationRecords)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ApiStatusServices caps = {AuthCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    auto user = [](const char* name, const char* password) {
        Bytes r(524, 0);
        RecPutU32(r.data(), 0, 1);
        memcpy(r.data() + 8, name, strlen(name));
        memcpy(r.data() + 265, password, strlen(password));
        return r;
    };
    struct {
        const char* name;
        Bytes record;
        INT32 result, error;
    } users[] = {
        {"good", user("alice", "pw12"), 0, 0},
        {"empty user", user("", "pw12"), -1, 7},
        {"user longer than the description allows", user("abcdefghijklmnopq", "pw12"), -1, 7},
        {"control character in the user", user("al\x01ice", "pw12"), -1, API_ERR_BAD_CHARS},
        {"password longer than allowed", user("alice", "123456789"), -1, 7},
    };
    for (auto& c : users) {
        SCOPED_TRACE(c.name);
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, 59, c.record.data(), NULL, 0), c.result);
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
        }
    }
    char text[64];
    ApiItemGetText(ctx, ITEM_wdmAuthenticationUserName, text, sizeof text);
    EXPECT_STREQ(text, "alice");

    auto mode = [](UINT32 m, const char* key) {
        Bytes r(44, 0);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), 4, m);
        memcpy(r.data() + 8, key, strlen(key));
        return r;
    };
    struct {
        const char* name;
        bool admin;
        Bytes record;
        INT32 result, error;
        UINT32 got;
    } modes[] = {
        {"not an administrator", false, mode(1, ""), -1, 14, 0},
        {"mode 3", true, mode(3, ""), -1, 7, 0},
        {"key with a control character", true, mode(2, "ke\x7fy"), -1, API_ERR_BAD_CHARS, 0},
        {"key of 33 characters", true, mode(2, "123456789012345678901234567890123"), -1, 7, 0},
        {"mode 1", true, mode(1, ""), 0, 0, 1},
        {"secure mode with a key", true, mode(2, "secret"), 0, 0, 2},
        {"off", true, mode(0, ""), 0, 0, 0},
    };
    for (auto& c : modes) {
        SCOPED_TRACE(c.name);
        SetAdministrator(c.admin);
        EnvResetCachedAnswers();
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, 60, c.record.data(), NULL, 0), c.result);
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
            continue;
        }
        Bytes got(44, 0);
        ASSERT_EQ(ApiGetStatus(h, 60, got.data(), 1), 44);
        EXPECT_EQ(RecU32(got.data(), 4), c.got);
    }
}

// Header and footer: all parts off needs nothing else; a part the model cannot place is
// refused with nothing changed.
TEST_F(StatusTest, HeaderFooterRecord)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    Bytes off(108, 0);
    RecPutU32(off.data(), 0, 2);
    ASSERT_EQ(ApiSetStatus(h, 47, off.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmHFFuncSelectDate, NULL), 0);
    Bytes got(108, 0xEE);
    ASSERT_EQ(ApiGetStatus(h, 47, got.data(), 2), 108);
    EXPECT_EQ(RecU32(got.data(), 4), 0u);
    EXPECT_EQ(RecU32(got.data(), 104), 0u);  // no order without its capability
    Bytes date = off;
    RecPutU32(date.data(), 4, 1);
    RecPutU32(date.data(), 44, 0xFFFF);  // a position no rule accepts
    memcpy(date.data() + 8, "DejaVu Sans", 11);
    Bytes before = Settings(h);
    EXPECT_EQ(ApiSetStatus(h, 47, date.data(), NULL, 0), -1);
    EXPECT_EQ(Settings(h), before);
    // The record needs interface version 8.
    ApiResetGlobalState();
    h = Enable(7);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetStatus(h, 47, NULL, 1), -1);
}

}  // namespace

namespace {

INT32 PresetCaps(DriverContext*, UINT32 id, void*) { return id == 85 ? 1 : -1; }
INT32 NoCaps(DriverContext*, UINT32, void*) { return 0; }

// Presets: a stored preset is made current by its 1-based number and read back with the name
// and comment of the user settings file's list (backslash-n as CR LF); numbers outside the list
// are refused with 7, and number 0 (the current preset) needs interface version 14.
TEST_F(StatusTest, PresetRecords)
{
    ApiHandle h = Enable(14);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ApiStatusServices caps = {PresetCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    LPWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR list = UsetGetListSection(ctx);
    ASSERT_TRUE(ini && list);
    WritePrivateProfileStringW(list, u"Count", u"2", ini);
    WritePrivateProfileStringW(list, u"PresetList1Name", u"Booklets", ini);
    WritePrivateProfileStringW(list, u"PresetList1Comment", u"two\\nlines", ini);
    ASSERT_EQ(PresetGetCount(ctx), 2);
    auto record = [](UINT32 number) {
        Bytes r(824, 0);
        RecPutU32(r.data(), 0, 2);
        RecPutU32(r.data(), 816, number);
        return r;
    };
    Bytes got = record(2);
    ASSERT_EQ(ApiGetStatus(h, 56, got.data(), 2), 824);
    EXPECT_STREQ((const char*)got.data() + 264, "Booklets");
    EXPECT_STREQ((const char*)got.data() + 301, "two\r\nlines");
    struct {
        UINT32 number;
        INT32 result;
    } reads[] = {{3, -1}, {0x80000000u, -1}, {1, 824}};
    for (auto& c : reads) {
        Bytes r = record(c.number);
        EXPECT_EQ(ApiGetStatus(h, 56, r.data(), 2), c.result) << c.number;
        if (c.result == -1) { EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED); }
    }
    Bytes set = record(2);
    ASSERT_EQ(ApiSetStatus(h, 56, set.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmPresetNo, NULL), 1);  // a preset set keeps its number
    Bytes current = record(0);
    ASSERT_EQ(ApiGetStatus(h, 56, current.data(), 2), 824);
    EXPECT_STREQ((const char*)current.data() + 264, "Booklets");
    Bytes bad = record(3), before = Settings(h);
    EXPECT_EQ(ApiSetStatus(h, 56, bad.data(), NULL, 0), -1);
    EXPECT_EQ(Settings(h), before);
    Bytes v1 = record(1);
    RecPutU32(v1.data(), 0, 1);
    EXPECT_EQ(ApiSetStatus(h, 56, v1.data(), NULL, 0), -1);
    // Below version 14 the current preset cannot be asked for.
    ApiResetGlobalState();
    h = Enable(13);
    ASSERT_NE(h, 0u);
    Bytes zero = record(0);
    EXPECT_EQ(ApiGetStatus(h, 56, zero.data(), 2), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    // Without the capability there is no preset status.
    ApiStatusServices none = {NoCaps, NULL, NULL};
    ApiSetStatusServices(&none);
    EXPECT_EQ(ApiGetStatus(h, 56, NULL, 2), -1);
}

}  // namespace

namespace {

// The colour-profile selection: off writes the user-macro switch and the speed-and-quality
// macro, which the model lists (a value it does not list is refused); on needs a profile the
// rules accept.
TEST_F(StatusTest, ColourProfileSelection)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    Bytes unlisted = Value(1, {0, 19, 0}, 0);
    EXPECT_EQ(ApiSetStatus(h, 262, unlisted.data(), NULL, 0), -1);
    Bytes off = Value(1, {0, 17, 0}, 0);  // fast
    ASSERT_EQ(ApiSetStatus(h, 262, off.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmUseUserMacro, NULL), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmBalanceMacro, NULL), 17);
    Bytes got(32, 0xEE);
    ASSERT_EQ(ApiGetStatus(h, 262, got.data(), 1), 32);
    EXPECT_EQ(RecU32(got.data(), API_REC_OFF_SWITCH), 0u);
    EXPECT_EQ(RecU32(got.data(), 12), (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmUserPrintMacro, NULL));
    Bytes before = Settings(h);
    Bytes on = Value(1, {0, 0, 7}, 1);
    EXPECT_EQ(ApiSetStatus(h, 262, on.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    EXPECT_EQ(Settings(h), before);
}

}  // namespace

namespace {

// Setting files: a file the driver saved loads and reports its preset name; a path that is
// relative or names no file is refused with 10, a file whose header the driver refuses with
// 1001; reading never changes the settings.
TEST_F(StatusTest, SettingFileRecords)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    {
        ApiQueueScope queue(ctx);
        ASSERT_NE(VsuSaveFile(ctx->printer, u"C:\\saved.vsu", 0, ctx), 0);
    }
    WritePrivateProfileStringW(LocGetPrinterName(ctx), u"wdmPresetName", u"Office", u"C:\\saved.vsu");
    WriteHostFile(Host(u"C:\\bad.vsu"), "[VPLX Sample]\r\nVsuVersion=1\r\n");
    auto record = [](const char* path) {
        Bytes r(824, 0);
        RecPutU32(r.data(), 0, 1);
        memcpy(r.data() + 4, path, strlen(path));
        return r;
    };
    struct {
        const char* path;
        INT32 get, set, error;
    } cases[] = {
        {"C:\\saved.vsu", 824, 0, 0},
        {"saved.vsu", -1, -1, API_ERR_NO_FILE},
        {"C:\\missing.vsu", -1, -1, API_ERR_NO_FILE},
        {"C:\\", -1, -1, API_ERR_NO_FILE},
        {"C:\\bad.vsu", -1, -1, 1001},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        Bytes r = record(c.path), before = Settings(h);
        EXPECT_EQ(ApiGetStatus(h, 1, r.data(), 1), c.get);
        EXPECT_EQ(Settings(h), before);
        if (c.get == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
        } else {
            EXPECT_STREQ((const char*)r.data() + 264, "Office");
        }
        r = record(c.path);
        EXPECT_EQ(ApiSetStatus(h, 1, r.data(), NULL, 0), c.set);
        if (c.set == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
        }
    }
}

}  // namespace

namespace {

INT32 CopyProtectCaps(DriverContext*, UINT32 id, void*) { return id == 84 ? 1 : -1; }

// Copy protection: off and the guard pattern alone need no font; the text pattern needs an
// installed font (8) and a placement the rules accept; the get reports the mode the items give.
TEST_F(StatusTest, CopyProtectRecord)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    ApiStatusServices caps = {CopyProtectCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    auto record = [](UINT32 mode, const char* text, const char* font) {
        Bytes r(172, 0);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), 4, mode);
        memcpy(r.data() + 24, text, strlen(text));
        memcpy(r.data() + 89, font, strlen(font));
        return r;
    };
    struct {
        const char* name;
        Bytes record;
        INT32 result, error;
        UINT32 mode;  // what a get reports afterwards
    } cases[] = {
        {"guard only", record(1, "", ""), 0, 0, 1},
        {"off", record(0, "", ""), 0, 0, 0},
        {"pattern with guard, font not installed", record(3, "COPY", "No Such Face"), -1, API_ERR_NO_FONT, 0},
        {"pattern whose colour the rules do not offer", record(2, "COPY", "DejaVu Sans"), -1, 7, 0},
        {"pattern without a font", record(3, "COPY", ""), -1, API_ERR_NO_FONT, 0},
        {"mode 4", record(4, "", ""), -1, 7, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes before = Settings(h);
        EXPECT_EQ(ApiSetStatus(h, 55, c.record.data(), NULL, 0), c.result);
        if (c.result == -1) {
            EXPECT_EQ(ApiGetLastError(h), c.error);
            EXPECT_EQ(Settings(h), before);
        }
        Bytes got(172, 0xEE);
        ASSERT_EQ(ApiGetStatus(h, 55, got.data(), 1), 172);
        EXPECT_EQ(RecU32(got.data(), 4), c.mode);
    }
    ApiStatusServices none = {[](DriverContext*, UINT32, void*) { return 0; }, NULL, NULL};
    ApiSetStatusServices(&none);
    EXPECT_EQ(ApiGetStatus(h, 55, NULL, 1), -1);
}

}  // namespace

namespace {

// "a get answers the entry's size": record version 1 of status 56 is {0, API 0} in the record
// size table, so a get with it answers 0 and writes no field; version 2 answers 824.
TEST_F(StatusTest, PresetRecordOfVersionOne)
{
    ApiHandle h = Enable(14);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ApiStatusServices caps = {PresetCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    WritePrivateProfileStringW(UsetGetListSection(ctx), u"Count", u"1", LocGetUserIniPath(ctx));
    Bytes r(824, 0x55);
    RecPutU32(r.data(), 0, 1);
    RecPutU32(r.data(), 816, 1);
    EXPECT_EQ(ApiGetStatus(h, 56, r.data(), 1), 0);
    EXPECT_EQ(r[264], 0x55);
    RecPutU32(r.data(), 0, 2);
    EXPECT_EQ(ApiGetStatus(h, 56, r.data(), 2), 824);
}

// Enable keeps "the API's stamp slot": the current watermark 256 that capability 32 lists first
// can be read (status 16) and chosen (status 17) right after enable.
TEST_F(StatusTest, StampSlotAfterEnable)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    EXPECT_EQ(ApiHasApiStampSlot(ctx), 1);
    Bytes stamp(420, 0);
    EXPECT_EQ(ApiGetStatus(h, 16, stamp.data(), 3), 420) << ApiGetLastError(h);
    Bytes choose = Value(1, {256}, 1);
    EXPECT_EQ(ApiSetStatus(h, 17, choose.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL), 256);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL), 1);
}

// "Run the devmode rule pass on the context's own settings" after every set: among its steps
// "dmCollate := 1 when vdmFuncSelectSort is nonzero, else 0", so a set of the copies puts a
// collate flag that disagrees with the sort switch right.
TEST_F(StatusTest, SetRunsTheDevmodeRules)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    DEVMODEW* dm = CtxGetDevmode(ctx);
    ASSERT_NE(dm, nullptr);
    ASSERT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectSort, NULL), 0);
    dm->dmCollate = 1;
    Bytes copies = Value(1, {2});
    ASSERT_EQ(ApiSetStatus(h, 9, copies.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(dm->dmCopies, 2);
    EXPECT_EQ(dm->dmCollate, 0);
}

// The default model without any node of the binding margins (the odd- and even-page margins).
std::string ModelWithoutBindingMargins()
{
    static const char* const blocks[] = {"VPD_IDC_EDIT_EDIT_MARGIN_FACE", "VPD_IDC_EDIT_EDIT_MARGIN_BACK",
                                         "VPD_IDC_MARGIN_EDIT_FACE_MM",   "VPD_IDC_MARGIN_EDIT_BACK_MM",
                                         "VPD_IDC_MARGIN_SPIN_FACE_MM",   "VPD_IDC_MARGIN_SPIN_BACK_MM"};
    std::string text = ShippedModelText();
    for (const char* name : blocks) {
        size_t from = text.find(std::string("*OpenUI *") + name + ":");
        std::string close = std::string("*CloseUI: *") + name;
        size_t to = from == std::string::npos ? from : text.find(close, from);
        if (to != std::string::npos) text.erase(from, to + close.size() - from);
    }
    return text;
}

using StatusWithoutMarginsTest = StatusOnModelTest<ModelWithoutBindingMargins>;

// Duplex types 1-3 "also need the odd and even margins accepted". A model that describes no
// binding margin would so refuse every duplex request; it takes margins of 0 (and no other).
TEST_F(StatusWithoutMarginsTest, DuplexWithoutDescribedMargins)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ASSERT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, NULL), 0);
    Bytes margins = Value(1, {2, 50, 50}, 1);
    Bytes before = Settings(h);
    EXPECT_EQ(ApiSetStatus(h, 15, margins.data(), NULL, 0), -1);
    EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED);
    EXPECT_EQ(Settings(h), before);
    Bytes on = Value(1, {2, 0, 0}, 1);
    ASSERT_EQ(ApiSetStatus(h, 15, on.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, NULL), 1);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmDuplexType, NULL), 2);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectMargin, NULL), 1);
    EXPECT_NE(CtxGetDevmode(ctx)->dmDuplex, DMDUP_SIMPLEX);
    // A type the description does not have stays refused.
    Bytes off = Value(1, {0}, 0);
    ASSERT_EQ(ApiSetStatus(h, 15, off.data(), NULL, 0), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, NULL), 0);
    Bytes unknown = Value(1, {99, 0, 0}, 1);
    EXPECT_EQ(ApiSetStatus(h, 15, unknown.data(), NULL, 0), -1);
}

// "ApiSetCustomPaperSize (context, record): dmPaperSize (8) := the record's second u32; the
// devmode's dmPaperWidth := the record's i16 at its third u32 and dmPaperLength := the i16 at
// its fourth u32; dmFields gets DM_PAPERLENGTH and DM_PAPERWIDTH and loses DM_PAPERSIZE."
TEST_F(StatusTest, CustomPaperSizeGoesIntoTheDevmode)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DEVMODEW* dm = CtxGetDevmode(ApiContextOf(h));
    ASSERT_NE(dm, nullptr);
    dm->dmFields |= DM_PAPERSIZE;
    Bytes r = Value(1, {256, 1480, 2100, 7});
    ApiSetCustomPaperSize(ApiContextOf(h), r.data());
    EXPECT_EQ(dm->dmPaperSize, 256);
    EXPECT_EQ(dm->dmPaperWidth, 1480);
    EXPECT_EQ(dm->dmPaperLength, 2100);
    EXPECT_EQ(dm->dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH), (DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH));
}

// "ApiCustomSizeInRange (context, width, length) -> 1 when both are non-zero and within the
// custom-size limits: below API version 16 the 16-bit maximum and minimum pair of capabilities
// 13 and 14, from version 16 the 32-bit pair of capabilities 124 and 125".
INT32 LimitCaps(DriverContext*, UINT32 id, void* buffer)
{
    if (id == 13 || id == 14) {
        POINTS p = id == 13 ? POINTS{3000, 4000} : POINTS{1000, 1500};
        if (buffer) memcpy(buffer, &p, sizeof p);
        return (p.y << 16) | p.x;
    }
    if (id == 124 || id == 125) {
        INT32 pair[2] = {id == 124 ? 5000 : 500, id == 124 ? 6000 : 700};
        if (buffer) memcpy(buffer, pair, sizeof pair);
        return 1;
    }
    return -1;
}

TEST_F(StatusTest, CustomSizeRangeByInterfaceVersion)
{
    struct Case {
        INT32 version;
        LONG width, length;
        INT32 inRange;
    } cases[] = {
        {15, 2000, 3000, 1}, {15, 3000, 4000, 1}, {15, 1000, 1500, 1}, {15, 3001, 3000, 0}, {15, 2000, 1499, 0},
        {15, 5000, 6000, 0}, {15, 0, 3000, 0},    {15, 2000, 0, 0},    {16, 5000, 6000, 1}, {16, 500, 700, 1},
        {16, 2000, 3000, 1}, {16, 499, 3000, 0},  {16, 5001, 3000, 0}, {16, 2000, 6001, 0}, {16, 0, 0, 0},
    };
    ApiStatusServices caps = {LimitCaps, NULL, NULL};
    for (INT32 version : {15, 16}) {
        ApiHandle h = Enable(version);
        ASSERT_NE(h, 0u);
        ApiSetStatusServices(&caps);
        for (const Case& c : cases)
            if (c.version == version) {
                EXPECT_EQ(ApiCustomSizeInRange(ApiContextOf(h), c.width, c.length), c.inRange)
                    << version << ": " << c.width << " x " << c.length;
            }
        ApiSetStatusServices(NULL);
        ApiDisable(h);
    }
}

// Limits wide enough for a custom size beyond the devmode's 16-bit paper fields.
INT32 WideLimitCaps(DriverContext*, UINT32 id, void* buffer)
{
    if (id != 124 && id != 125) return -1;
    INT32 pair[2] = {id == 124 ? 60000 : 100, id == 124 ? 60000 : 100};
    if (buffer) memcpy(buffer, pair, sizeof pair);
    return 1;
}

// The default model with no range of its own on the document's custom paper (its first unit's
// length and width edits taken out): the shipped model's stops at 215.9 x 899.9 mm, so no size
// of it goes beyond 16 bits of 0.1 mm.
std::string ModelWithoutCustomPaperRange()
{
    std::string text = ShippedModelText();
    size_t from = text.find("*OpenUI *VPD_IDC_FREE_EDIT_LENGTH1:");
    const std::string close = "*CloseUI: *VPD_IDC_FREE_SPIN_WIDTH1";
    size_t to = text.find(close, from == std::string::npos ? 0 : from);
    if (from != std::string::npos && to != std::string::npos) text.erase(from, to + close.size() - from);
    return text;
}

using StatusWideCustomPaperTest = StatusOnModelTest<ModelWithoutCustomPaperRange>;

// On the shipped model a custom size beyond the range of its custom paper edits (length 58.2 to
// 899.9 mm, width 27.6 to 215.9 mm) does not survive the post-set resolution, even where the
// extents the set asks allow it: "a set value did not survive verification" (7), and the paper
// stays as it was.
TEST_F(StatusTest, ACustomPaperBeyondTheModelsRangeIsRefused)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ApiStatusServices caps = {WideLimitCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    const LONG_PTR paper = ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL);
    const struct {
        UINT32 width, length;  // 0.1 mm
    } cases[] = {{40000, 30000}, {2000, 32761}, {2200, 2970}, {2100, 9100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.length);
        Bytes rec = Value(1, {256, c.width, c.length});
        EXPECT_EQ(ApiSetStatus(h, 7, rec.data(), NULL, 0), -1);
        EXPECT_EQ(ApiGetLastError(h), 7);
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL), paper);
    }
    // Inside the range the size is taken.
    Bytes rec = Value(1, {256, 2100, 2970});
    EXPECT_EQ(ApiSetStatus(h, 7, rec.data(), NULL, 0), 0) << ApiGetLastError(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL), 256);
}

// A custom size over 32760 lives only in the free-size items: the set leaves the devmode's paper
// width and length 0 with DM_PAPERSIZE, and the post-set resolution does not put the record's
// sizes (which do not fit 16 bits) back into the devmode.
TEST_F(StatusWideCustomPaperTest, AnOversizedCustomPaperStaysOutOfTheDevmode)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    if (!ApiStatusAccepted(ctx, ITEM_dmPaperSize, 256)) GTEST_SKIP() << "no custom size in the model";
    ApiStatusServices caps = {WideLimitCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    struct Case {
        UINT32 width, length;            // as given
        LONG storedWidth, storedLength;  // display units, shorter side first
        BOOL over;
    } cases[] = {
        {40000, 30000, 30000, 40000, TRUE},
        {2000, 32761, 2000, 32761, TRUE},
        {2100, 2970, 2100, 2970, FALSE},
    };
    for (const Case& c : cases) {
        Bytes rec = Value(1, {256, c.width, c.length});
        ASSERT_EQ(ApiSetStatus(h, 7, rec.data(), NULL, 0), 0) << c.width << " x " << c.length << ": " << ApiGetLastError(h);
        DEVMODEW* dm = CtxGetDevmode(ctx);
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, NULL), c.over ? 1 : 0) << c.width;
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeWidth, NULL),
                  ItemSetFromDisplayUnits(ctx, ITEM_vdmPaperFreeSizeWidth, c.storedWidth))
            << c.width;
        EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_vdmPaperFreeSizeLength, NULL),
                  ItemSetFromDisplayUnits(ctx, ITEM_vdmPaperFreeSizeLength, c.storedLength))
            << c.width;
        EXPECT_EQ(dm->dmPaperSize, 256) << c.width;
        EXPECT_EQ(dm->dmPaperWidth, c.over ? 0 : (INT16)c.storedWidth) << c.width;
        EXPECT_EQ(dm->dmPaperLength, c.over ? 0 : (INT16)c.storedLength) << c.width;
        EXPECT_EQ(dm->dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH),
                  (DWORD)(c.over ? DM_PAPERSIZE : DM_PAPERWIDTH | DM_PAPERLENGTH))
            << c.width;
    }
    ApiSetStatusServices(NULL);
}

// The changed-status bitmap: "32 bytes when the current API version is below 6, else 64 bytes;
// status id n is bit 0x80 >> ((n - 1) mod 8) of byte (n - 1) / 8, so ids 257-269 lie in bytes
// 32-33 and exist only in the 64-byte form".
TEST_F(StatusTest, ChangedStatusBitmapLayoutByVersion)
{
    struct Case {
        INT32 version;
        UINT32 id;
        INT32 byte;  // -1: not marked
        BYTE bit;
    } cases[] = {
        {5, 1, 0, 0x80},  {5, 8, 0, 0x01},     {5, 18, 2, 0x40},    {5, 256, 31, 0x01},  {5, 257, -1, 0},
        {16, 1, 0, 0x80}, {16, 257, 32, 0x80}, {16, 264, 32, 0x01}, {16, 269, 33, 0x08},
    };
    for (INT32 version : {5, 16}) {
        ApiHandle h = Enable(version);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(ApiChangedStatusBitmapBytes(), version < 6 ? 32u : 64u);
        for (const Case& c : cases) {
            if (c.version != version) continue;
            BYTE bitmap[80] = {};
            ApiChangedStatusBitmapMark(bitmap, c.id);
            for (INT32 i = 0; i < 80; i++)
                EXPECT_EQ(bitmap[i], i == c.byte ? c.bit : 0) << version << " id " << c.id << " byte " << i;
            memset(bitmap, 0xFF, sizeof bitmap);
            ApiChangedStatusBitmapClear(bitmap);
            for (UINT32 i = 0; i < 80; i++) EXPECT_EQ(bitmap[i], i < ApiChangedStatusBitmapBytes() ? 0 : 0xFF);
        }
        ApiDisable(h);
    }
}

// Sub-command 247 refuses a number the queue does not list: "the watermark number (offset 24)
// must not be 256 and must be in capability 32's list; then ... load watermark number - 1 (UsetLoadStampIndex), save it as the current one
// (UsetSaveStampIndex 256) and pop the snapshot with restore".
INT32 g_StampList[8];
INT32 g_StampCount;
INT32 StampListCaps(DriverContext* ctx, UINT32 id, void* buffer)
{
    if (id != 32) return -1;
    if (buffer) memcpy(buffer, g_StampList, sizeof(INT32) * (size_t)g_StampCount);
    return g_StampCount;
}

TEST_F(StatusTest, StampChoiceNeedsTheListedNumber)
{
    ApiHandle h = Enable(16);
    ASSERT_NE(h, 0u);
    auto choose = [&](UINT32 number) {
        Bytes r(API_DRV_SIZE, 0);
        RecPutU32(r.data(), 0, 1);
        RecPutU32(r.data(), API_DRV_OFF_SUB, 247);
        RecPutU32(r.data(), API_DRV_OFF_V24, number);
        return ApiSetStatus(h, 50, r.data(), NULL, 0);
    };
    ApiStatusServices caps = {StampListCaps, NULL, NULL};
    ApiSetStatusServices(&caps);
    struct Case {
        std::vector<INT32> list;
        UINT32 number;
        INT32 result;
    } cases[] = {
        {{256}, 1, -1}, {{256}, 256, -1}, {{256, 1}, 2, -1}, {{256, 1}, 256, -1}, {{256, 1}, 0, -1}, {{256, 1, 2, 3}, 4, -1},
    };
    for (const Case& c : cases) {
        g_StampCount = (INT32)c.list.size();
        std::copy(c.list.begin(), c.list.end(), g_StampList);
        Bytes before = Settings(h);
        EXPECT_EQ(choose(c.number), c.result) << c.number << " of " << c.list.size();
        EXPECT_EQ(Settings(h), before) << "the working settings stay as they were";
        if (c.result == -1) { EXPECT_EQ(ApiGetLastError(h), API_ERR_NOT_VERIFIED); }
    }
    ApiSetStatusServices(NULL);
}

}  // namespace
