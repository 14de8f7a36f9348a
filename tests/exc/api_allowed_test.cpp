// What the rules allow now, as the status handlers ask: select states on the active node and
// the PJL value names of an item's value list.
#include "exc_fixture.h"
#include <string.h>
#include "api_allowed.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"

// The application library lets an application always choose the API's quality slot and the
// "as set before" colour mode, whatever the model's rules say about them.
TEST_F(ExcTest, ValuesTheRulesCannotRefuse)
{
    ExcSession* s = Open();
    DriverContext* ctx = s->context;
    struct {
        UINT16 id;
        LONG_PTR value;
    } cases[] = {{ITEM_vdmUserPrintMacro, 160}, {ITEM_vdmColorMode, 255}};
    for (const auto& c : cases) {
        ItemDescriptor* d = ItemFindById(ctx, c.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ItemGetValueSelectStateActive(d, c.id, c.value, ctx), ISEL_YES) << c.id;
    }
}

TEST_F(ExcTest, AllowedValueNamesOfAnItem)
{
    ExcSession* s = Open();
    DriverContext* ctx = s->context;
    INT32 length = -1;
    ASSERT_EQ(PjlGetAllowedValueNames(ctx, ITEM_vdmMediaType, 0, NULL, &length), 1);
    ASSERT_GT(length, 2);
    std::vector<char> buf((size_t)length);
    INT32 again = 0;
    ASSERT_EQ(PjlGetAllowedValueNames(ctx, ITEM_vdmMediaType, length, buf.data(), &again), 0);
    EXPECT_EQ(again, length);
    std::string list = ShowList(buf.data(), length);
    EXPECT_EQ(list.substr(list.size() - 2), "||");
    // Every name listed is a value the rules allow, and plain paper is one of them.
    EXPECT_NE(("|" + list).find("|PLAIN|"), std::string::npos) << list;
    // A buffer one byte short copies nothing.
    std::vector<char> shortBuf((size_t)length, 'x');
    EXPECT_EQ(PjlGetAllowedValueNames(ctx, ITEM_vdmMediaType, length - 1, shortBuf.data(), &again), 1);
    EXPECT_EQ(shortBuf[0], 'x');
    // Items without a value list in the variable table.
    struct {
        UINT16 id;
    } none[] = {{ITEM_dmCopies}, {9999}, {0}};
    for (const auto& n : none) EXPECT_EQ(PjlGetAllowedValueNames(ctx, n.id, 100, buf.data(), &again), -1) << n.id;
    EXPECT_EQ(PjlGetAllowedValueNames(NULL, ITEM_vdmMediaType, 100, buf.data(), &again), -1);
}
