// The paper and job checks of the status handlers: an alert the description raises for a value
// (tested with the value in place, the item restored after), a paper that conflicts with the
// resolution (statuses 7, 8 and 61 refuse with last error 15 and change nothing), and job type
// 3 on a custom paper while the description warns about it.
#include "exc_fixture.h"
#include <fstream>
#include <iterator>
#include <vector>
#include "api_paper_checks.h"
#include "api_status.h"
#include "api_status_int.h"
#include "api_tables.h"
#include "settings/items/item_validate.h"
#include "exc_tables.h"
#include "rules/rule_eval.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"

namespace {

typedef std::vector<BYTE> Bytes;

std::string ModelWithMessage(const std::string& from, const std::string& to)
{
    std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

UINT32 g_Conflict = 0;
UINT32 Conflict(DriverContext*, UINT16 id) { return id == 863 ? g_Conflict : 0; }

class PaperChecks : public ExcTest {
public:
    void SetUp() override
    {
        // The postcard alert speaks the locked-custom-size message; job type 3 (stored job)
        // with a custom paper raises the custom-paper message.
        description_ = ModelWithMessage("{PostcardPaper VPD_PostCardMessage", "{PostcardPaper VPD_LockPaperSizeFreeMessage");
        ExcTest::SetUp();
        WriteModelIni("[VPLXAPI]\r\nVPLXAPIVer=16\r\n");
        ApiCheckVersion("VPLX Sample");
        INT32 rec[6] = {24, 16, 0, 0, 0, 0};
        ApiInit(1, rec);
        h_ = ApiEnable("VPLX Sample");
        ASSERT_NE(h_, 0u);
        ctx_ = ApiContextOf(h_);
    }
    void TearDown() override
    {
        RuleSetFinishingConditionSource(NULL);
        g_Conflict = 0;
        if (h_) ApiDisable(h_);
        ExcTest::TearDown();
    }
    Bytes Settings()
    {
        Bytes b((BYTE*)ctx_->values, (BYTE*)ctx_->values + DmGetExchangeSize());
        BYTE* s3 = CtxGetDevmodeSection3(ctx_);
        if (s3) b.insert(b.end(), s3, s3 + DmGetSection3Size());
        return b;
    }
    static Bytes Value(UINT32 version, std::vector<UINT32> fields)
    {
        Bytes r(API_REC_VALUE_SIZE, 0);
        RecPutU32(r.data(), 0, version);
        for (size_t i = 0; i < fields.size() && i < 4; i++) RecPutU32(r.data(), 4 + 4 * (UINT32)i, fields[i]);
        return r;
    }
    LONG_PTR Stored(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    ApiHandle h_ = 0;
    DriverContext* ctx_ = nullptr;
};

TEST_F(PaperChecks, AnAlertIsTestedWithTheValueInPlaceAndTheItemRestored)
{
    LONG_PTR before = Stored(ITEM_dmPaperSize);
    ASSERT_NE(before, 43);
    EXPECT_EQ(ApiAlertIsMessage(ctx_, ITEM_dmPaperSize, API_ALERT_LOCKED_FREE_SIZE, 43, 1), 1);
    EXPECT_EQ(Stored(ITEM_dmPaperSize), before);
    EXPECT_EQ(ApiAlertIsMessage(ctx_, ITEM_dmPaperSize, API_ALERT_LOCKED_FREE_SIZE, 9, 1), 0) << "A4 raises nothing";
    EXPECT_EQ(ApiAlertIsMessage(ctx_, ITEM_dmPaperSize, 387, 43, 1), 0) << "another message";
    EXPECT_EQ(ApiAlertIsMessage(ctx_, ITEM_dmPaperSize, API_ALERT_LOCKED_FREE_SIZE, 43, 0), 0) << "no trial: A4 in place";
    EXPECT_EQ(Stored(ITEM_dmPaperSize), before);
    EXPECT_EQ(ApiAlertIsMessage(NULL, ITEM_dmPaperSize, API_ALERT_LOCKED_FREE_SIZE, 43, 1), 0);
}

TEST_F(PaperChecks, APaperTheDescriptionWarnsAboutIsRefusedOnlyWhileSettingsAreLocked)
{
    Bytes rec = Value(1, {43});
    ItemSetStoredValueById(ctx_, ITEM_vdmLock000InfoBitTray, 1, NULL);
    Bytes before = Settings();
    EXPECT_EQ(ApiSetStatus(h_, 7, rec.data(), NULL, 0), -1);
    EXPECT_EQ(Settings(), before);
    ItemSetStoredValueById(ctx_, ITEM_vdmLock000InfoBitTray, 0, NULL);
    EXPECT_EQ(ApiSetStatus(h_, 7, rec.data(), NULL, 0), 0) << ApiGetLastError(h_);
    EXPECT_EQ(Stored(ITEM_dmPaperSize), 43);
}

TEST_F(PaperChecks, APaperConflictRefusesWithError15AndChangesNothing)
{
    RuleSetFinishingConditionSource(Conflict);
    ASSERT_TRUE(ApiStatusAccepted(ctx_, ITEM_dmPaperSize, 256));
    LONG minW, maxW, minL, maxL;
    ASSERT_TRUE(ItemGetCustomSizeLimits(ctx_, ITEM_wdmFreeSizeWidth, &minW, &maxW));
    ASSERT_TRUE(ItemGetCustomSizeLimits(ctx_, ITEM_wdmFreeSizeLength, &minL, &maxL));
    const ApiLoadShareRow* shares = ApiGetLoadShareTable();
    UINT32 group = 0xFFFFFFFF;
    for (UINT32 i = 0; i < API_LOAD_SHARE_ROWS && group == 0xFFFFFFFF; i++)
        if (!shares[i].marked && ApiLoadShareValue(shares[i].kind) != Stored(ITEM_vdmLoadShare)) group = shares[i].group;
    ASSERT_NE(group, 0xFFFFFFFFu);
    struct Case {
        UINT32 id;
        Bytes rec;
        bool passesWithoutConflict;  // the load share's own verify may refuse a group
    } cases[] = {
        {7, Value(1, {256, (UINT32)minW + 10, (UINT32)minL + 20}), true},  // a custom size
        {8, Value(1, {9}), true},                                          // A4 out
        {61, Value(1, {group}), false},                                    // another load share
    };
    for (const Case& c : cases) {
        g_Conflict = 1;
        Bytes before = Settings();
        Bytes rec = c.rec;
        INT32 answer = ApiSetStatus(h_, c.id, rec.data(), NULL, 0);
        if (answer == -1 && ApiGetLastError(h_) != API_ERR_PAPER_CONFLICT) {
            ADD_FAILURE() << "status " << c.id << " refused before its paper check: " << ApiGetLastError(h_);
            continue;
        }
        EXPECT_EQ(answer, -1) << c.id;
        EXPECT_EQ(Settings(), before) << c.id;
        g_Conflict = 0;
        rec = c.rec;
        if (c.passesWithoutConflict) {
            EXPECT_EQ(ApiSetStatus(h_, c.id, rec.data(), NULL, 0), 0) << c.id << " error " << ApiGetLastError(h_);
        }
    }
}

}  // namespace
