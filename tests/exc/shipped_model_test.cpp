// The application interface on the shipped model (models/) as an application meets it: the
// chapters of a document within the model's limits, the job passwords the model describes, and
// the resolution status of a model that describes no resolution in dots per inch.
#include "shipped_api_fixture.h"
#include <fstream>
#include <iterator>
#include <string.h>
#include <vector>
#include "api_status.h"
#include "api_status_int.h"
#include "api_caps.h"
#include "api_model.h"
#include "install/inst_worker.h"
#include "features/cover_chapters.h"
#include "api_queue.h"
#include "settings/context/context.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/loc_names.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "settings/items/items.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/device_state.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_quality.h"
#include "storage/storage_vsu_load.h"
#include "settings/tables/name_tables.h"

namespace {

typedef std::vector<BYTE> Bytes;

class ShippedModelApiTest : public ShippedApiTest {
public:
    // A chapter record (version 2) for status 67.
    static Bytes Chapter(UINT32 on, UINT32 op, UINT32 start, UINT32 kind, UINT32 end = 0, UINT32 number = 0)
    {
        Bytes r(40, 0);
        RecPutU32(r.data(), 0, 2);
        RecPutU32(r.data(), 4, on);
        RecPutU32(r.data(), 8, op);
        RecPutU32(r.data(), 16, number);
        RecPutU32(r.data(), 20, start);
        RecPutU32(r.data(), 24, kind);
        RecPutU32(r.data(), 36, end);
        return r;
    }
};

}  // namespace

// The model's chapter limits (30 chapter pages from up to 4 trays) reach a new printer: its
// initialisation stores them in the printer's section of the user settings file, which is where
// the interface reads "ChapterMax" and "ChapterTrayMax" from.
TEST_F(ShippedModelApiTest, ChapterLimitsComeFromTheInstalledSettingsFile)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    LPCWSTR file = LocGetUserIniPath(ctx);
    ASSERT_TRUE(file && file[0]);
    LPCWSTR section = UsetGetListSection(ctx);
    ASSERT_TRUE(section && section[0]);
    EXPECT_EQ(GetPrivateProfileIntW(section, TEXT("ChapterMax"), -1, file), 30u);
    EXPECT_EQ(GetPrivateProfileIntW(section, TEXT("ChapterTrayMax"), -1, file), 4u);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterMax), 30);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterTrayMax), 4);
}

// A plain save of a setting file completes the settings first, among them "CtxNotifyLoadDeferredItems
// (event 12)", whose load reads "wdmChapterMax := integer key \"ChapterMax\", wdmChapterTrayMax :=
// \"ChapterTrayMax\", both from the printer-name section of the user settings file": so the file
// carries the printer's 30 and 4 even from a context that had not loaded them (as a tool's, or a
// sheet's with chapters off), though it is written under the driver's section. "The copied settings
// buffer is put back": the context is as before, and its chapter settings still load on request.
TEST_F(ShippedModelApiTest, ASavedSettingFileCarriesThePrintersChapterLimits)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ctx->work->document->chapterItemsLoaded = 0;
    ItemSetStoredValueById(ctx, ITEM_wdmChapterMax, 0, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterTrayMax, 0, NULL);
    {
        ApiQueueScope queue(ctx);
        ASSERT_NE(VsuSaveFile(ctx->printer, u"C:\\saved.vsu", 0, ctx), 0);
    }
    LPCWSTR section = LocGetDriverName(ctx);
    ASSERT_TRUE(section && section[0]);
    EXPECT_EQ(GetPrivateProfileIntW(section, TEXT("wdmChapterMax"), -1, u"C:\\saved.vsu"), 30u);
    EXPECT_EQ(GetPrivateProfileIntW(section, TEXT("wdmChapterTrayMax"), -1, u"C:\\saved.vsu"), 4u);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterMax), 0);
    EXPECT_EQ(ctx->work->document->chapterItemsLoaded, 0);
    CtxNotifyLoadDeferredItems(ctx);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterMax), 30);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterTrayMax), 4);
}

// Status 67 adds a chapter to the stored ones; the table holds at most wdmChapterMax entries:
// "Operation 2 that would exceed wdmChapterMax returns w3 = 1 and leaves all chapter records and
// wdmChapterNum as they were" (refused: last error 15). The model offers the chapter switch
// (vdmFuncSelectChapter, the covers page's chapters switch): "99: vdmFuncSelectChapter" answers 1,
// "100: wdmChapterMax (994) when vdmFuncSelectChapter is offered" the model's 30, and "Operation 0:
// vdmFuncSelectChapter := switch, but 0 when the switch is 1 and wdmChapterNum is 0".
TEST_F(ShippedModelApiTest, ChaptersAddedUpToTheModelsLimit)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    Bytes add = Chapter(0, 1, 7, 1);
    ASSERT_EQ(ApiSetStatus(h, 67, add.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterNum), 1);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterKind), 1);

    // 29 stored chapters take one more, 30 none: the stored table is what each set starts from.
    for (INT32 stored : {29, 30}) {
        SCOPED_TRACE(stored);
        ItemSetStoredValueById(ctx, ITEM_wdmChapterKind, 1, NULL);
        std::u16string text;
        for (INT32 p = 1; p <= stored; p++)
            text += (p > 1 ? u"," : u"") + std::u16string(u"1") + (char16_t)(u'0' + p / 10) + (char16_t)(u'0' + p % 10);
        ItemSetStoredValueById(ctx, ITEM_wdmChapterNum, 0, NULL);
        UINT warning = 0;
        ASSERT_EQ(PgCoverAddPageText(ctx, (LPCWSTR)text.c_str(), &warning), 0) << warning;
        ASSERT_EQ(Stored(h, ITEM_wdmChapterNum), stored);
        ASSERT_EQ(PrnDataSaveClass3And1(ctx->printer, ctx), 1);
        Bytes one = Chapter(0, 1, 3, 1);
        ApiSetLastError(h, 0);
        if (stored < 30) {
            EXPECT_EQ(ApiSetStatus(h, 67, one.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
            EXPECT_EQ(Stored(h, ITEM_wdmChapterNum), stored + 1);
        } else {
            EXPECT_EQ(ApiSetStatus(h, 67, one.data(), NULL, 0), -1);
            EXPECT_EQ(ApiGetLastError(h), 15);
            EXPECT_EQ(Stored(h, ITEM_wdmChapterNum), 30);
        }
    }
    EXPECT_EQ(ApiGetCaps(h, 99, NULL), 1);
    EXPECT_EQ(ApiGetCaps(h, 100, NULL), 30);
    for (UINT32 sw : {1u, 0u, 1u}) {
        SCOPED_TRACE(sw);
        Bytes on = Chapter(sw, 0, 0, 0);
        EXPECT_EQ(ApiSetStatus(h, 67, on.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectChapter), (LONG_PTR)sw);
        Bytes got = Chapter(0xEE, 0, 0, 0);
        ASSERT_EQ(ApiGetStatus(h, 67, got.data(), 2), 40) << "last error " << ApiGetLastError(h);
        EXPECT_EQ(RecU32(got.data(), 4), sw) << "the switch at 4";
        EXPECT_EQ(RecU32(got.data(), 12), 30u) << "wdmChapterNum at 12";
    }
    // Without chapters the switch cannot go on.
    Bytes clear = Chapter(0, 3, 0, 0);
    ASSERT_EQ(ApiSetStatus(h, 67, clear.data(), NULL, 0), 0) << "last error " << ApiGetLastError(h);
    EXPECT_EQ(Stored(h, ITEM_wdmChapterNum), 0);
    Bytes on = Chapter(1, 0, 0, 0);
    ApiSetStatus(h, 67, on.data(), NULL, 0);
    EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectChapter), 0);
}

namespace {

// The shipped model with its resolution in dots per inch (VPD_DstResolutionW) described as
// given: removed, or as a number.
std::string ModelWithDpiResolution(const std::string& block)
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string open = "*OpenUI *VPD_DstResolutionW:", close = "*CloseUI: *VPD_DstResolutionW\r\n";
    size_t from = text.find(open), to = from == std::string::npos ? from : text.find(close, from);
    if (to != std::string::npos) text.replace(from, to + close.size() - from, block);
    return text;
}

struct ResolutionCase {
    const char* name;
    std::string block;
};

class StatusResolutionLockTest : public ShippedModelApiTest, public ::testing::WithParamInterface<ResolutionCase> {
public:
    void SetUp() override
    {
        description_ = ModelWithDpiResolution(GetParam().block);
        ShippedModelApiTest::SetUp();
    }
};

}  // namespace

// "Status 34: answers -1 with last error 100 when the resolution lock mode is -1", and a set
// "-1 fails with last error 100" once the set's gates let it through; the lock mode is -1 "when
// unavailable or of another kind" (no node for vdmDstResolutionW, or a numeric one whose value
// is 0). A refused set changes nothing.
TEST_P(StatusResolutionLockTest, StatusWithoutALockModeFailsWithError100)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionW, 0, NULL);
    ASSERT_EQ(PrnDataGetResolutionLockMode(ctx), -1);
    Bytes r(32, 0);
    RecPutU32(r.data(), 0, 1);
    ApiSetLastError(h, 0);
    EXPECT_EQ(ApiGetStatus(h, 34, r.data(), 1), -1);
    EXPECT_EQ(ApiGetLastError(h), 100);

    // A set meets the colour-profile gate first (step 7, before the handler): the model's saved
    // quality switch makes capability 270 nonzero, so "the change is allowed only while
    // ApiIsApiQualityMacro holds ... else fail with 1000". With the interface's own quality macro
    // chosen (vdmUseUserMacro on, vdmUserPrintMacro 160) the handler answers: last error 100.
    ASSERT_GT(ApiGetCaps(h, 270, NULL), 0);
    RecPutU32(r.data(), 4, 1);
    const struct {
        bool apiMacro;
        INT32 error;
    } steps[] = {{false, 1000}, {true, 100}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.error);
        if (s.apiMacro) {
            ItemSetStoredValueById(ctx, ITEM_vdmUseUserMacro, 1, NULL);
            ItemSetStoredValueById(ctx, ITEM_vdmUserPrintMacro, 160, NULL);
        }
        Bytes before((BYTE*)ctx->values, (BYTE*)ctx->values + DmGetExchangeSize());
        ApiSetLastError(h, 0);
        EXPECT_EQ(ApiSetStatus(h, 34, r.data(), NULL, 0), -1);
        EXPECT_EQ(ApiGetLastError(h), s.error);
        EXPECT_EQ(Bytes((BYTE*)ctx->values, (BYTE*)ctx->values + DmGetExchangeSize()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, StatusResolutionLockTest,
                         ::testing::Values(ResolutionCase{"NoDpiFeature", ""},
                                           ResolutionCase{"NumericDpiOfValueZero",
                                                          "*OpenUI *VPD_DstResolutionW: Numeric\r\n"
                                                          "*NumericValue: 0 \"1 0 0 1200 1 1 1 1\"\r\n"
                                                          "*CloseUI: *VPD_DstResolutionW\r\n"}),
                         [](const ::testing::TestParamInfo<ResolutionCase>& i) { return std::string(i.param.name); });

// "40: selectable values of vdmStapleType", "41: ... of vdmPunchType"; "66: enabled values of
// vdmStapleType when capability 40 is nonzero", "67" likewise for punching. The model's finisher
// (VPD_OptionFin500, an installed option) carries the stapler and the punch: without it the
// rules disable every position; with it the five staple and three punch positions of the
// description are offered. (The PJL job-variable table has no staple or punch variable, so these
// lists are the positions the model's rules enable.)
TEST_F(ShippedModelApiTest, StapleAndPunchPositionsFollowTheFinisher)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    auto values = [&](UINT32 id) {
        INT32 n = ApiGetCaps(h, id, NULL);
        std::vector<UINT32> v(n > 0 ? (size_t)n : 0);
        if (n > 0) { EXPECT_EQ(ApiGetCaps(h, id, v.data()), n); }
        return v;
    };
    auto stored = [](const char* name) {
        const ValueNameRow* row = CtxFindValueSymbolByName(name);
        EXPECT_TRUE(row) << name;
        return row ? (UINT32)row->storedValue : 0u;
    };
    for (UINT32 id : {40u, 41u, 66u, 67u}) EXPECT_EQ(ApiGetCaps(h, id, NULL), 0) << "no finisher: capability " << id;

    ItemSetStoredValueById(ctx, ITEM_vdmOutputOptionType14, 1, NULL);
    const std::vector<UINT32> staples = {stored("IDB_E_STP_1L_P"), stored("IDB_E_STP_1R_P"), stored("IDB_E_STP_2L_P"),
                                         stored("IDB_E_STP_2T_P"), stored("IDB_E_STP_2R_P")};
    const std::vector<UINT32> punches = {stored("IDB_E_PUN_L_P"), stored("IDB_E_PUN_T_P"), stored("IDB_E_PUN_R_P")};
    EXPECT_EQ(values(40), staples);
    EXPECT_EQ(values(41), punches);
    EXPECT_EQ(values(66), staples);
    EXPECT_EQ(values(67), punches);
}

// The finisher installed on the printer: the printer's installed options are kept in its printer
// data, the finisher as "Fin500". A new printer has none, so the positions stay off; once the
// finisher is installed there, the next handle of the interface offers the five staple and three
// punch positions ("40: selectable values of vdmStapleType", "41: ... of vdmPunchType").
TEST_F(ShippedModelApiTest, FinisherInstalledInThePrintersOptionsOffersThePositions)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Stored(h, ITEM_vdmOutputOptionType14), 0) << "the finisher is off by default";
    for (UINT32 id : {40u, 41u}) EXPECT_EQ(ApiGetCaps(h, id, NULL), 0) << "no finisher: capability " << id;
    ApiDisable(h);
    const BYTE on[4] = {1, 0, 0, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"Fin500", REG_BINARY, (BYTE*)on, sizeof on), (DWORD)ERROR_SUCCESS);
    h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Stored(h, ITEM_vdmOutputOptionType14), 1);
    EXPECT_EQ(ApiGetCaps(h, 40, NULL), 5) << "IDB_E_STP_1L_P, 1R, 2L, 2T, 2R";
    EXPECT_EQ(ApiGetCaps(h, 41, NULL), 3) << "IDB_E_PUN_L_P, T, R";
    ApiDisable(h);
}

// Toner save on the quality page: "274: 1 when vdmFuncSelectTonerSave (68) is shown on page 1006";
// "275: ... when vdmTonerSave (200) is shown on that page its enabled values", the model's two
// levels, stored as "200 vdmTonerSave: 1->106 IDS_TONER_SAVE_1, 2->107 IDS_TONER_SAVE_2".
TEST_F(ShippedModelApiTest, TonerSaveSwitchAndLevelsAreOffered)
{
    ApiHandle h = Enable();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ApiGetCaps(h, 274, NULL), 1);
    ASSERT_EQ(ApiGetCaps(h, 275, NULL), 2);
    UINT32 levels[2] = {};
    EXPECT_EQ(ApiGetCaps(h, 275, levels), 2);
    EXPECT_EQ(levels[0], 1u);
    EXPECT_EQ(levels[1], 2u);
    EXPECT_EQ(Stored(h, ITEM_vdmFuncSelectTonerSave), 0) << "off by default";
    ApiDisable(h);
}
