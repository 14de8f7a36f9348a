// The description predicates of the application interface on the default model: the option
// listers against the value-name table and the language strings (two-call sizes, short buffers,
// the disabled filter, items that are no list), the governing node of an item, and the shown
// and offered tests of items and page controls.
#include "exc_fixture.h"
#include <set>
#include <vector>
#include "api_caps.h"
#include "api_entry.h"
#include "api_model.h"
#include "api_predicates.h"
#include "settings/items.h"
#include "settings/rule_services.h"
#include "settings/static_tables.h"
#include "settings/ui_services.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"

namespace {

struct CallerRecord {
    UINT32 size;
    INT32 version;
    UINT32 more[4];
};

class ApiPredicatesTest : public ExcTest {
public:
    void SetUp() override
    {
        ExcTest::SetUp();
        WriteModelIni("[VPLXAPI]\r\nVPLXAPIVer=16\r\n");
        ApiCheckVersion("VPLX Sample");
        CallerRecord rec = {sizeof rec, 16, {}};
        ApiInit(1, &rec);
        handle_ = ApiEnable("VPLX Sample");
        ASSERT_NE(handle_, 0u);
        ctx_ = ApiContextOf(handle_);
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override
    {
        if (handle_) ApiDisable(handle_);
        ExcTest::TearDown();
    }
    // The option values of the item's main node in list order.
    std::vector<UINT16> Options(UINT16 item)
    {
        std::vector<UINT16> out;
        const FeatureNode* node = DescGetNodeForItem(item, ctx_);
        for (const void* e = node ? DescNodeValue(node) : nullptr; e; e = ItemGetNodeValueRecord(node, e))
            out.push_back(ItemGetNodeValue(node, e));
        return out;
    }
    ApiHandle handle_ = 0;
    DriverContext* ctx_ = nullptr;
};

TEST_F(ApiPredicatesTest, CodesAndNamesListEveryOptionOfAListItemInOrder)
{
    for (UINT16 item : {ITEM_vdmMediaType, ITEM_vdmOutputTrayID}) {
        std::vector<UINT16> options = Options(item);
        ASSERT_FALSE(options.empty()) << item;
        INT32 n = ApiListValueCodes(ctx_, NULL, 0, item, 0);
        ASSERT_EQ(n, (INT32)options.size()) << item;
        std::vector<UINT16> codes(n);
        ASSERT_EQ(ApiListValueCodes(ctx_, codes.data(), n, item, 0), n);
        const INT32 width = 64;
        ASSERT_EQ(ApiListValueNames(ctx_, NULL, width, 0, item, 0), n);
        std::vector<WCHAR> names((size_t)n * width, 0xFFFF);
        ASSERT_EQ(ApiListValueNames(ctx_, names.data(), width, n, item, 0), n);
        for (INT32 i = 0; i < n; i++) {
            const ValueNameRow* row = CtxFindValueSymbol(item, options[i]);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(codes[i], (UINT16)row->storedValue) << item << " option " << options[i];
            WCHAR expect[64] = {};
            ResLoadString(ctx_, options[i], expect, width, TRUE);
            EXPECT_EQ(std::u16string(&names[(size_t)i * width]), std::u16string(expect)) << item << " entry " << i;
            EXPECT_EQ(names[(size_t)i * width + width - 1], 0) << "each entry is zero-filled to its width";
        }
    }
}

TEST_F(ApiPredicatesTest, ShortBuffersTakeWhatFitsAndTheFilterLeavesOutDisabledOptions)
{
    INT32 n = ApiListValueCodes(ctx_, NULL, 0, ITEM_vdmMediaType, 0);
    ASSERT_GT(n, 1);
    std::vector<UINT16> one(1);
    EXPECT_EQ(ApiListValueCodes(ctx_, one.data(), 1, ITEM_vdmMediaType, 0), 1);
    std::vector<WCHAR> name(8);
    EXPECT_EQ(ApiListValueNames(ctx_, name.data(), 8, 1, ITEM_vdmMediaType, 0), 1);
    EXPECT_EQ(name[7], 0);

    const FeatureNode* node = DescGetNodeForItem(ITEM_vdmMediaType, ctx_);
    INT32 kept = 0;
    for (UINT16 option : Options(ITEM_vdmMediaType))
        if (!RuleIsOptionDisabled(node, option, ctx_) && !RuleIsOptionGreyed(node, option, ctx_)) kept++;
    EXPECT_EQ(ApiListValueCodes(ctx_, NULL, 0, ITEM_vdmMediaType, API_OFFER_NOT_DISABLED), kept ? kept : -1);
}

TEST_F(ApiPredicatesTest, ItemsThatAreNoListAndBadArgumentsAnswerMinusOne)
{
    std::vector<WCHAR> names(64);
    EXPECT_EQ(ApiListValueCodes(NULL, NULL, 0, ITEM_vdmMediaType, 0), -1);
    EXPECT_EQ(ApiListValueCodes(ctx_, NULL, 0, ITEM_dmCopies, 0), -1) << "a number, not a pick-one list";
    EXPECT_EQ(ApiListValueCodes(ctx_, NULL, 0, 0, 0), -1);
    EXPECT_EQ(ApiListValueNames(ctx_, names.data(), 0, 1, ITEM_vdmMediaType, 0), -1) << "no width";
}

TEST_F(ApiPredicatesTest, TheGoverningNodeIsTheDocumentPageControlsNodeElseTheMainNode)
{
    INT32 viaControl = 0, viaMain = 0;
    for (UINT16 item = 1; item < 697; item++) {
        const FeatureNode* main = DescGetNodeForItem(item, ctx_);
        const FeatureNode* found = ApiFindItemNode(item, ctx_);
        const ItemPlacementRow* place = TblFindItemPlacement(item);
        PageRow* page = place && place->pageId ? CtxFindPageById(ctx_, place->pageId) : NULL;
        ControlRow* control = page && place->controlId ? CtxFindControlByItem(ctx_, page, place->controlId) : NULL;
        const FeatureNode* byControl = control && (page->flags & 0x21) && !ItemIsRuleIdDisabled(ctx_, page->symbolId)
                                           ? DescFindNodeByNameIndex(control->symbolId, ctx_)
                                           : NULL;
        EXPECT_EQ(found, byControl ? byControl : main) << "item " << item;
        if (byControl && byControl != main) viaControl++;
        if (found && found == main) viaMain++;
        EXPECT_EQ(ApiIsItemOffered(ctx_, item, 0, 0), RuleIsItemAvailable(ctx_, item) && found ? 1 : 0) << item;
    }
    EXPECT_GT(viaMain, 0);
    (void)viaControl;
}

TEST_F(ApiPredicatesTest, ShownNeedsAControlOnThePagesAndAMissingPageShowsNothing)
{
    EXPECT_EQ(ApiIsItemShown(ctx_, ITEM_dmOrientation), 1);
    EXPECT_EQ(ApiIsItemShownOnPage(ctx_, ITEM_dmOrientation, 999), 0);
    EXPECT_EQ(ApiIsItemShown(NULL, ITEM_dmOrientation), 0);
    INT32 onSomePage = 0;
    for (INT32 p = 0; p < ctx_->pages->count; p++)
        onSomePage |= ApiIsItemShownOnPage(ctx_, ITEM_dmOrientation, ctx_->pages->rows[p].pageId);
    EXPECT_EQ(onSomePage, 1);
}

TEST_F(ApiPredicatesTest, ControlOfferedFollowsTheRuleSetOfItsSymbol)
{
    EXPECT_EQ(ApiIsControlOffered(ctx_, 999, 2407, 0), 0) << "no such page";
    EXPECT_EQ(ApiIsControlOffered(ctx_, 1003, 1, 0), 0) << "no such control";
    PageRow* page = CtxFindPageById(ctx_, 1003);
    ASSERT_NE(page, nullptr);
    INT32 checked = 0;
    for (INT32 i = 0; i < page->controlCount; i++) {
        const ControlRow& c = page->controls[i];
        if (!c.symbolId || CtxFindControlByItem(ctx_, page, c.controlId) != &c) continue;
        INT32 disabled = RuleIsValueDisabledByAltId(c.symbolId, 0, ctx_);
        INT32 hidden = RuleIsValueHiddenByAltId(c.symbolId, 0, ctx_);
        EXPECT_EQ(ApiIsControlOffered(ctx_, 1003, c.controlId, 0), 1);
        EXPECT_EQ(ApiIsControlOffered(ctx_, 1003, c.controlId, 1), disabled == 0 ? 1 : 0) << c.controlId;
        EXPECT_EQ(ApiIsControlOffered(ctx_, 1003, c.controlId, 2), hidden == 0 ? 1 : 0) << c.controlId;
        EXPECT_EQ(disabled == -1, hidden == -1) << "one rule set answers both";
        checked++;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
