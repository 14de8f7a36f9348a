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
#include "api_caps_special.h"
#include "settings/caps/caps_lists.h"
#include "description/desc_node_rules.h"
#include "rules/rule_option_lists.h"
#include "settings/items/items.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_strings.h"
#include "settings/caps/caps_resolutions.h"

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

// "RuleListEnabledValues answers -1 for an item that is numeric, for an empty list"; for a list
// "options for which RuleIsOptionDisabled is 0 contribute their symbol's value" (a greyed option
// counts), in list order.
TEST_F(ApiPredicatesTest, EnabledValuesAreTheSymbolValuesOfTheOptionsNoRuleDisables)
{
    EXPECT_EQ(RuleListEnabledValues(ctx_, NULL, ITEM_dmCopies), -1) << "a number";
    EXPECT_EQ(RuleListEnabledValues(ctx_, NULL, 0), -1);
    EXPECT_EQ(RuleListEnabledValues(NULL, NULL, ITEM_vdmMediaType), -1);
    for (UINT16 item : {ITEM_vdmMediaType, ITEM_vdmOutputTrayID, ITEM_dmOrientation}) {
        const FeatureNode* node = DescGetNodeForItem(item, ctx_);
        std::vector<UINT32> expect;
        for (UINT16 option : Options(item))
            if (RuleIsOptionDisabled(node, option, ctx_) == 0)
                expect.push_back((UINT32)CtxFindValueSymbol(item, option)->storedValue);
        INT32 n = RuleListEnabledValues(ctx_, NULL, item);
        ASSERT_EQ(n, expect.empty() ? -1 : (INT32)expect.size()) << item;
        if (n <= 0) continue;
        std::vector<UINT32> got(n);
        ASSERT_EQ(RuleListEnabledValues(ctx_, got.data(), item), n);
        EXPECT_EQ(got, expect) << item;
        // The capability helper answers the same list.
        std::vector<UINT32> caps(n);
        EXPECT_EQ(ApiCapsEnabledValues(ctx_, caps.data(), item), n);
        EXPECT_EQ(caps, expect);
    }
}

// "ApiFindOptionBySymbolValue (context, item, value) -> u16 option id of the item's option whose
// value symbol has a name and carries that value; 0 when ApiFindItemNode finds no node, the main
// node is not pick one or has no options, or no option matches".
TEST_F(ApiPredicatesTest, OptionBySymbolValueFindsTheFirstOptionCarryingTheValue)
{
    for (UINT16 item : {ITEM_vdmMediaType, ITEM_dmOrientation}) {
        std::vector<UINT16> options = Options(item);
        ASSERT_FALSE(options.empty());
        for (UINT16 option : options) {
            UINT32 value = (UINT32)CtxFindValueSymbol(item, option)->storedValue;
            UINT16 first = 0;
            for (UINT16 o : options)
                if ((UINT32)CtxFindValueSymbol(item, o)->storedValue == value) {
                    first = o;
                    break;
                }
            EXPECT_EQ(ApiFindOptionBySymbolValue(ctx_, item, value), first) << item << " value " << value;
        }
        EXPECT_EQ(ApiFindOptionBySymbolValue(ctx_, item, 0x7FFFFFF), 0) << "no option carries it";
    }
    EXPECT_EQ(ApiFindOptionBySymbolValue(ctx_, ITEM_dmCopies, 1), 0) << "no pick-one list";
    EXPECT_EQ(ApiFindOptionBySymbolValue(ctx_, 0, 1), 0);
    EXPECT_EQ(ApiFindOptionBySymbolValue(NULL, ITEM_vdmMediaType, 1), 0);
}

// The margin readers: "the i32 minimum and maximum of the numeric record of each item whose
// outputs are asked for (null outputs are skipped, an item whose two outputs are null is not
// looked at); 0 when all outputs are null or a needed item has no numeric record".
TEST_F(ApiPredicatesTest, MarginRangesAreTheNumericRecordsOfTheItemsAskedFor)
{
    typedef INT32 (*Reader)(DriverContext*, INT32*, INT32*, INT32*, INT32*);
    struct Case {
        Reader read;
        UINT16 first, second;
    } cases[] = {
        {RuleGetOddEvenMarginRanges, ITEM_vdmMarginOdd, ITEM_vdmMarginEven},
        {RuleGetShiftMarginRanges, ITEM_vdmShiftMarginX, ITEM_vdmShiftMarginY},
        {RuleGetCreepMarginRanges, ITEM_vdmCreepMarginInside, ITEM_vdmCreepMarginOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.read(ctx_, NULL, NULL, NULL, NULL), 0);
        UINT16 items[2] = {c.first, c.second};
        for (int i = 0; i < 2; i++) {
            const FeatureNode* n = DescGetNodeForItem(items[i], ctx_);
            DescNumericRange r;
            BOOL numeric = n && DescGetNodeNumericRange(n, &r);
            INT32 lo = 12345, hi = 12345;
            INT32 got = i == 0 ? c.read(ctx_, &lo, &hi, NULL, NULL) : c.read(ctx_, NULL, NULL, &lo, &hi);
            EXPECT_EQ(got, numeric ? 1 : 0) << items[i];
            if (numeric) {
                EXPECT_EQ(lo, r.minimum);
                EXPECT_EQ(hi, r.maximum);
            }
            INT32 onlyHi = 12345;
            EXPECT_EQ(i == 0 ? c.read(ctx_, NULL, &onlyHi, NULL, NULL) : c.read(ctx_, NULL, NULL, NULL, &onlyHi),
                      numeric ? 1 : 0);
            if (numeric) { EXPECT_EQ(onlyHi, r.maximum); }
        }
    }
}

// "CapsResolutionIds (context, buffer) -> CapsResolutionList (context, buffer, 1)": capability 54,
// the id mode of the resolution list (CapsEnumResolutions).
TEST_F(ApiPredicatesTest, ResolutionIdsAreTheIdFormOfTheResolutionList)
{
    INT32 n = CapsResolutionIds(ctx_, NULL);
    EXPECT_EQ(n, CapsEnumResolutions(ctx_, NULL, 0, CAPS_RESOLUTION_IDS));
    EXPECT_EQ(ApiGetCaps(handle_, 54, NULL), n);
    if (n > 0) {
        std::vector<INT32> ids(n), list(n), caps(n);
        EXPECT_EQ(CapsResolutionIds(ctx_, ids.data()), n);
        EXPECT_EQ(CapsEnumResolutions(ctx_, list.data(), n, CAPS_RESOLUTION_IDS), n);
        EXPECT_EQ(ApiGetCaps(handle_, 54, caps.data()), n);
        EXPECT_EQ(ids, list);
        EXPECT_EQ(ids, caps);
    }
}
