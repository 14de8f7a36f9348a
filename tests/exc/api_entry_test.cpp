// The application interface's entry: version negotiation, limits and supported ids, handles,
// last errors, and what enable leaves behind when it fails.
#include "exc_fixture.h"
#include <string.h>
#include "api_tables.h"
#include "settings/context/context_api.h"
#include "api_model.h"
#include "api_caps.h"
#include "api_devmode.h"
#include "api_status.h"
#include "vplxplat_test.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/devmode_doc_state.h"
#include "storage/storage_quality.h"

namespace {

struct CallerRecord {
    UINT32 size;
    INT32 version;
    UINT32 more[4];
};

std::string Ini(const char* version)
{
    return version ? std::string("[VPLXAPI]\r\nVPLXAPIVer=") + version + "\r\n" : std::string("[Other]\r\nx=1\r\n");
}

// Version negotiation: the model INI's version, what VPLXDrvCheckAPIVer answers, then an
// optional VPLXDrvInit with the application's version, and the versions in force afterwards.
struct Negotiation {
    const char* modelVersion;  // NULL: no key
    INT32 checkAnswer;
    INT32 currentAfterCheck;
    INT32 initFlag;
    INT32 callerVersion;
    INT32 initAnswer;
    INT32 current;
    INT32 requested;
};

const Negotiation kNegotiations[] = {
    {NULL, 3, 3, 1, 16, 1, 3, 3},     // no key: version 3, current too
    {"20", 16, 3, 1, 20, 1, 16, 16},  // above 16 is 16; the current one waits for Init
    {"16", 16, 3, 1, 7, 1, 7, 16},    // the application's lower version wins
    {"16", 16, 3, 0, 7, 0, 3, 16},    // a zero flag changes nothing
    {"2", 2, 2, 1, 9, 1, 2, 2},       // a model of version 3 or less sets the current version
    {"12", 12, 3, 1, -4, 1, -4, 12},  // signed comparison: a negative version is taken as is
};

TEST_F(ExcTest, VersionNegotiation)
{
    for (const Negotiation& n : kNegotiations) {
        SCOPED_TRACE(n.modelVersion ? n.modelVersion : "(none)");
        ApiResetGlobalState();
        WriteModelIni(Ini(n.modelVersion));
        EXPECT_EQ(ApiCheckVersion("VPLX Sample"), n.checkAnswer);
        EXPECT_EQ(ApiGetCurrentVersion(), n.currentAfterCheck);
        CallerRecord rec = {sizeof rec, n.callerVersion, {}};
        EXPECT_EQ(ApiInit(n.initFlag, &rec), n.initAnswer);
        EXPECT_EQ(ApiGetCurrentVersion(), n.current);
        EXPECT_EQ(ApiGetRequestedVersion(), n.requested);
    }
    // A null or empty name answers 0 and changes nothing.
    INT32 current = ApiGetCurrentVersion(), requested = ApiGetRequestedVersion();
    EXPECT_EQ(ApiCheckVersion(NULL), 0);
    EXPECT_EQ(ApiCheckVersion(""), 0);
    EXPECT_EQ(ApiEnable(""), 0u);
    EXPECT_EQ(ApiGetCurrentVersion(), current);
    EXPECT_EQ(ApiGetRequestedVersion(), requested);
    // A queue that does not exist: no INI to read, version 3.
    EXPECT_EQ(ApiCheckVersion("No Such Printer"), 3);
}

TEST_F(ExcTest, VersionLimitsAndRows)
{
    struct {
        INT32 version;
        INT32 statusLow, statusHigh, capsLow, capsHigh;
    } limits[] = {
        {-3, 0, 0, 0, 0},      {0, 0, 0, 0, 0},          {1, 35, 35, 55, 55},      {6, 45, 264, 69, 275},
        {9, 47, 264, 71, 275}, {16, 126, 269, 127, 282}, {40, 126, 269, 127, 282},
    };
    for (auto& l : limits) {
        EXPECT_EQ(ApiStatusLimits(l.version)->low, l.statusLow) << l.version;
        EXPECT_EQ(ApiStatusLimits(l.version)->high, l.statusHigh) << l.version;
        EXPECT_EQ(ApiCapsLimits(l.version)->low, l.capsLow) << l.version;
        EXPECT_EQ(ApiCapsLimits(l.version)->high, l.capsHigh) << l.version;
    }
    ApiGetGlobalState()->currentVersion = 16;
    struct {
        UINT32 id;
        bool status, caps;
    } rows[] = {
        {0, false, false},  {1, true, true},     {79, true, true},    {80, false, true},      {126, false, true},
        {127, false, true}, {128, false, false}, {256, false, false}, {257, true, true},      {269, true, true},
        {270, false, true}, {282, false, true},  {283, false, false}, {0x30000, false, true},
    };
    for (auto& r : rows) {
        EXPECT_EQ(ApiFindStatusRow(r.id) != nullptr, r.status) << r.id;
        EXPECT_EQ(ApiFindCapsRow(r.id) != nullptr, r.caps) << r.id;
    }
    EXPECT_EQ(ApiCapsLimit(0), 127);
    EXPECT_EQ(ApiCapsLimit(1), 282);
    EXPECT_EQ(ApiCapsLimit(7), 1);
    ApiGetGlobalState()->currentVersion = 5;
    EXPECT_EQ(ApiFindStatusRow(37), nullptr);
    EXPECT_NE(ApiFindStatusRow(36), nullptr);
    EXPECT_EQ(ApiFindCapsRow(260), nullptr);  // no ids from 257 up in version 5
    EXPECT_NE(ApiFindCapsRow(0x30000), nullptr);
}

TEST_F(ExcTest, SupportedIdsOfAnEnabledQueue)
{
    WriteModelIni(Ini("16"));
    CallerRecord rec = {sizeof rec, 16, {}};
    ApiCheckVersion("VPLX Sample");
    ApiInit(1, &rec);
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    struct {
        INT32 which;
        UINT32 id;
        INT32 enabled;
    } ids[] = {
        {1, 1, 1},   {1, 36, 1},  {1, 37, 0},      {1, 44, 0}, {1, 79, 1},  {1, 80, 0},  {1, 126, 0},
        {1, 263, 0}, {1, 269, 1}, {0, 57, 1},      {0, 58, 0}, {0, 59, 0},  {0, 68, 0},  {0, 127, 1},
        {0, 273, 0}, {0, 282, 1}, {0, 0x30000, 1}, {0, 0, 0},  {1, 513, 0}, {0, 600, 0},
    };
    for (auto& i : ids) EXPECT_EQ(ApiIsIdEnabled(h, i.which, i.id), i.enabled) << i.which << " " << i.id;
    EXPECT_TRUE(ApiBitmapHas(ApiGetGlobalState()->statusSupported, 79));
    ApiDisable(h);
}

// What one queue may use does not change when a queue of a model with another version is
// enabled after it.
TEST_F(ExcTest, SupportedIdsArePerHandle)
{
    ASSERT_NE(AddPrinter(u"VPLX Second"), nullptr);
    WriteModelIni(Ini("16"));
    ApiHandle first = ApiEnable("VPLX Sample");
    ASSERT_NE(first, 0u);
    WriteModelIni(Ini("5"));
    ApiHandle second = ApiEnable("VPLX Second");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ApiIsIdEnabled(first, 1, 60), 1);
    EXPECT_EQ(ApiIsIdEnabled(second, 1, 60), 0);
    EXPECT_FALSE(ApiBitmapHas(ApiGetGlobalState()->statusSupported, 60));
    EXPECT_EQ(ApiStateOf(first)->modelVersion, 16);
    EXPECT_EQ(ApiStateOf(second)->modelVersion, 5);
    // Both status maps hold every status id the tables know.
    EXPECT_EQ(ApiStateOf(first)->statusSlots, API_STATUS_LAST_ID);
    EXPECT_EQ(ApiStateOf(second)->statusSlots, API_STATUS_LAST_ID);
    ApiDisable(first);
    ApiDisable(second);
}

TEST_F(ExcTest, HandlesAndLastErrors)
{
    WriteModelIni(Ini("16"));
    CallerRecord rec = {sizeof rec, 8, {}};
    ApiCheckVersion("VPLX Sample");
    ApiInit(1, &rec);
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    // Under version 8 there is no last error.
    EXPECT_EQ(ApiSetLastError(h, 7), 0);
    EXPECT_EQ(ApiGetLastError(h), -1);
    rec.version = 9;
    ApiInit(1, &rec);
    EXPECT_EQ(ApiGetLastError(h), 0);
    EXPECT_EQ(ApiSetLastError(h, 7), 1);
    EXPECT_EQ(ApiGetLastError(h), 7);
    EXPECT_EQ(ApiSetLastError(0, 7), 0);
    EXPECT_EQ(ApiGetLastError(0), -1);
    // Handles: a made-up one, a disabled one, one of a reused slot.
    EXPECT_EQ(ApiGetLastError(h + 0x100), -1);
    EXPECT_EQ(ApiDisable(0), 1);
    EXPECT_EQ(ApiDisable(h), 1);
    EXPECT_EQ(ApiContextOf(h), nullptr);
    EXPECT_EQ(ApiGetLastError(h), -1);
    EXPECT_EQ(ApiDisable(h), 1);
    ApiHandle again = ApiEnable("VPLX Sample");
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, h);
    EXPECT_EQ(ApiContextOf(h), nullptr);
    EXPECT_NE(ApiContextOf(again), nullptr);
    ApiDisable(again);
    EXPECT_EQ(ApiEnable("No Such Printer"), 0u);
}

// Enable's state: the quality save area holds the value block, the chapter rows exist, the
// context is of the interface's kind; disable takes it all and leaves no cached context.
TEST_F(ExcTest, EnableAndDisableLeaveNothingBehind)
{
    WriteModelIni(Ini("16"));
    ApiHandle warm = ApiEnable("VPLX Sample");
    ASSERT_NE(warm, 0u);
    ApiDisable(warm);
    DWORD blocks = PlatGetGlobalBlockCount();
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ApiContextState* st = ApiStateOf(h);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(ApiGetContextState(ctx), st);
    EXPECT_NE(st->qualitySave, nullptr);
    EXPECT_NE(st->chapterRows, nullptr);
    EXPECT_GT(st->chapterRowCount, 0);
    EXPECT_EQ(U8(ctx->work->identity.printerName), "VPLX Sample");
    ApiDisable(h);
    EXPECT_EQ(CtxCacheCount(1) + CtxCacheCount(2), 0);
    EXPECT_EQ(PlatGetGlobalBlockCount(), blocks);
}

// "The queue handle opened in step 1 is always closed before returning; later calls open the
// queue again when they need it": an enabled handle holds no queue handle, and its capability,
// status and devmode calls each open the queue for themselves and close it again.
TEST_F(ExcTest, EnableClosesItsQueueHandle)
{
    WriteModelIni(Ini("16"));
    DWORD open = PlatGetOpenPrinterCount();
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(PlatGetOpenPrinterCount(), open);
    DriverContext* ctx = ApiContextOf(h);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->printer, nullptr);
    EXPECT_EQ(ctx->secondPrinter, nullptr);
    // A capability, a devmode reload and status records (the job record reads printer data)
    // each work on a handle of their own.
    EXPECT_GT(ApiGetCaps(h, 17, NULL), 0);
    EXPECT_EQ(PlatGetOpenPrinterCount(), open);
    EXPECT_EQ(ApiGetDevmode(h, API_DM_RELOAD, NULL, API_DM_FOR_APPLICATION), (INT32)DmGetExchangeSize());
    EXPECT_EQ(PlatGetOpenPrinterCount(), open);
    for (UINT32 id : {2u, 10u}) {
        BYTE record[4096] = {};
        EXPECT_NE(ApiStatusGetItem(h, id, record, 0), -1) << id;
        EXPECT_EQ(PlatGetOpenPrinterCount(), open) << id;
    }
    EXPECT_EQ(ctx->printer, nullptr);
    ApiDisable(h);
    EXPECT_EQ(PlatGetOpenPrinterCount(), open);
    // A failed enable closes it too.
    ApiPrimeServices failing = {[](HANDLE, LPWSTR) -> BOOL { return FALSE; }};
    ApiPrimeServices old = ApiSetPrimeServices(&failing);
    EXPECT_EQ(ApiEnable("VPLX Sample"), 0u);
    ApiSetPrimeServices(&old);
    EXPECT_EQ(PlatGetOpenPrinterCount(), open);
}

// Memory runs out at each allocation of an enable in turn: it fails whole, leaving no context,
// no state and no handle behind, or succeeds.
TEST_F(ExcTest, FailedEnableLeavesNothing)
{
    WriteModelIni(Ini("16"));
    ApiHandle warm = ApiEnable("VPLX Sample");
    ASSERT_NE(warm, 0u);
    ApiDisable(warm);
    DWORD blocks = PlatGetGlobalBlockCount();
    int failures = 0;
    for (DWORD after = 0; after < 300; after++) {
        PlatSetTestAllocFailure(after, 1);
        ApiHandle h = ApiEnable("VPLX Sample");
        PlatSetTestAllocFailure(0, 0);
        if (h) {
            ApiDisable(h);
            EXPECT_EQ(PlatGetGlobalBlockCount(), blocks) << after;
            continue;
        }
        failures++;
        EXPECT_EQ(CtxCacheCount(1) + CtxCacheCount(2), 0) << after;
        EXPECT_EQ(PlatGetGlobalBlockCount(), blocks) << after;
    }
    EXPECT_GT(failures, 0);
}

// The priming seam: a queue whose devmode cannot be primed is not enabled.
TEST_F(ExcTest, PrimingFailureFailsTheEnable)
{
    static int calls;
    calls = 0;
    ApiPrimeServices failing = {[](HANDLE, LPWSTR) -> BOOL {
        calls++;
        return FALSE;
    }};
    ApiPrimeServices old = ApiSetPrimeServices(&failing);
    EXPECT_EQ(ApiEnable("VPLX Sample"), 0u);
    EXPECT_EQ(calls, 1);
    ApiSetPrimeServices(&old);
    ApiHandle h = ApiEnable("VPLX Sample");
    EXPECT_NE(h, 0u);
    ApiDisable(h);
}

// Enable prepares "the API's quality slot": "the value of the key of index 0 is read; when it
// contains a '.', the character just before the last '.' is replaced by 'y' and the result is
// written under the key of index 128, and string resource 922 (the slot's display name) is
// written under that key followed by "Name"". The English library's string 922 is
// "Application quality".
TEST_F(ExcTest, EnablePreparesTheQualitySlot)
{
    WriteModelIni(Ini("16"));
    ApiHandle first = ApiEnable("VPLX Sample");
    ASSERT_NE(first, 0u);
    DriverContext* ctx = ApiContextOf(first);
    ASSERT_TRUE(LocEnsureVplxDataDir(ctx));
    std::u16string ini = LocGetUserIniPath(ctx), section = LocGetPrinterName(ctx);
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"QualityList0", u"VX95Q0.1.vqx", ini.c_str()));
    ApiDisable(first);
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    WCHAR value[MAX_PATH];
    GetPrivateProfileStringW(section.c_str(), u"QualityList128", u"", value, MAX_PATH, ini.c_str());
    EXPECT_EQ(U8(value), "VX95Q0.y.vqx");
    GetPrivateProfileStringW(section.c_str(), u"QualityList128Name", u"", value, MAX_PATH, ini.c_str());
    EXPECT_EQ(U8(value), "Application quality");
    ApiDisable(h);
}

// Enable clears "the context's flag that marks the chapter items as loaded, and the deferred
// items of the context are loaded": the chapter limits come from the user settings file as it
// is now, and a status call after enable finds the chapter items loaded.
TEST_F(ExcTest, EnableLoadsTheChapterItems)
{
    WriteModelIni(Ini("16"));
    ApiHandle first = ApiEnable("VPLX Sample");
    ASSERT_NE(first, 0u);
    DriverContext* ctx = ApiContextOf(first);
    ASSERT_TRUE(LocEnsureVplxDataDir(ctx));
    std::u16string ini = LocGetUserIniPath(ctx), section = UsetGetListSection(ctx);
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"ChapterMax", u"7", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"ChapterTrayMax", u"3", ini.c_str()));
    ApiDisable(first);
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    ctx = ApiContextOf(h);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_wdmChapterMax, NULL), 7);
    EXPECT_EQ(ItemGetStoredValueById(ctx, ITEM_wdmChapterTrayMax, NULL), 3);
    EXPECT_EQ(ctx->work->document->chapterItemsLoaded, 1);
    ApiDisable(h);
}

// "On Windows Vista and later, when the printer name begins with two backslashes, the queue is
// opened by the second name field", which enable fills for a connection with the name the
// application gave; other names open by the printer name.
TEST_F(ExcTest, OpenPrinterBySecondName)
{
    WriteModelIni(Ini("16"));
    ApiHandle h = ApiEnable("VPLX Sample");
    ASSERT_NE(h, 0u);
    DriverContext* ctx = ApiContextOf(h);
    ApiContextState* st = ApiStateOf(h);
    EXPECT_EQ(U8(st->secondPrinterName), "");  // a local queue keeps its name in the first field
    HANDLE saved = ctx->printer, savedSecond = ctx->secondPrinter;
    std::u16string name = ctx->work->identity.printerName;
    const char16_t qualified[] = u"\\\\server\\VPLX Sample";
    memcpy(ctx->work->identity.printerName, qualified, sizeof qualified);
    HANDLE opened = NULL;
    EXPECT_EQ(ApiOpenPrinter(ctx, &opened), 0);  // the second field is empty
    const char16_t given[] = u"VPLX Sample";
    memcpy(st->secondPrinterName, given, sizeof given);
    ASSERT_EQ(ApiOpenPrinter(ctx, &opened), 1);
    EXPECT_EQ(ctx->printer, opened);
    EXPECT_EQ(ctx->secondPrinter, opened);
    ClosePrinter(opened);
    memcpy(ctx->work->identity.printerName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    ASSERT_EQ(ApiOpenPrinter(ctx, &opened), 1);
    ClosePrinter(opened);
    ctx->printer = saved;
    ctx->secondPrinter = savedSecond;
    ApiDisable(h);
}

}  // namespace
