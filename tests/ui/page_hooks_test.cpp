// The one-time setup of a context's pages and the texts pages set when they open.
#include "pages/dlg_hooks.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>

namespace {

class PageHooksTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallPrinter(true));
        ctx_ = Open();
        ASSERT_TRUE(ctx_);
    }
    void TearDown() override
    {
        for (DriverContext* c : opened_) CtxDestroy(c, CTX_RELEASE_DESTROY);
        UiTest::TearDown();
    }
    DriverContext* Open()
    {
        DriverContext* c = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        if (c) opened_.push_back(c);
        return c;
    }
    ControlRow* On(DriverContext* c, UINT16 page, UINT16 control)
    {
        PageRow* p = CtxFindPageById(c, page);
        return p ? CtxFindControlByItem(c, p, control) : NULL;
    }
    DriverContext* ctx_ = nullptr;
    std::vector<DriverContext*> opened_;
};

TEST_F(PageHooksTest, SetupGivesChangeKindsControlFlagsAndSharedItems)
{
    DlgSetupControlFlags(ctx_);
    struct ItemCase {
        UINT16 id;
        UINT64 flags;
    } items[] = {{ITEM_dmOrientation, DLG_CHANGE_PAPER},
                 {ITEM_dmPaperSize, DLG_CHANGE_PAPER},
                 {10062, DLG_CHANGE_PAPER | DLG_CHANGE_FOLD},
                 {10150, DLG_CHANGE_PAPER},
                 {96, DLG_FLAG_DISPLAY_UNITS},
                 {ITEM_dmCopies, 0}};
    for (const ItemCase& c : items) {
        ItemDescriptor* d = ItemFindById(ctx_, c.id);
        ASSERT_TRUE(d) << c.id;
        EXPECT_EQ(d->runtimeFlags, c.flags) << c.id;
    }
    struct ControlCase {
        UINT16 page, control;
        UINT32 flag;
    } controls[] = {{1002, 2038, 0x2000000}, {1003, 2080, 0x2000000}, {1002, 2036, 0x4000000},
                    {1023, 2341, 0x400000},  {1037, 2586, 0x400000},  {4019, 2988, 0x800000}};
    for (const ControlCase& c : controls) {
        ControlRow* row = On(ctx_, c.page, c.control);
        ASSERT_TRUE(row) << c.control;
        EXPECT_EQ(row->flags & c.flag, c.flag) << c.control;
    }
    // The preset name lists of the other pages show the basic page's item; the save-preset
    // name edit the maintenance page's; the preset name fields share its storage.
    EXPECT_EQ(On(ctx_, 1003, 2078)->symbolId, On(ctx_, 1002, 2036)->symbolId);
    EXPECT_EQ(On(ctx_, 1042, 2713)->symbolId, On(ctx_, 1002, 2036)->symbolId);
    EXPECT_EQ(On(ctx_, 1032, 2452)->symbolId, On(ctx_, 1007, 2145)->symbolId);
    ItemDescriptor* name = ItemFindBySymbolCode(ctx_, On(ctx_, 1007, 2145)->symbolId);
    ItemDescriptor* basicName = ItemFindBySymbolCode(ctx_, On(ctx_, 1002, 2388)->symbolId);
    ASSERT_TRUE(name && basicName);
    EXPECT_EQ(basicName->offset, name->offset);
    EXPECT_EQ(name->stateBits & 0xC, 0x4u);
    // Aliases: 954 reads where 92 is stored.
    EXPECT_EQ(ItemFindById(ctx_, 954)->offset, ItemFindById(ctx_, 92)->offset);
    // The preset number maps "no preset" (stored -1) to option 118.
    const ItemValueMap* map = ItemFindById(ctx_, ITEM_vdmPresetNo)->aux->valueMap;
    ASSERT_TRUE(map);
    int rows = 0;
    while (map[rows].optionCode) rows++;
    EXPECT_EQ(rows, 17);
    EXPECT_EQ(map[16].storedValue, 0xFFFFFFFFu);
    EXPECT_EQ(map[16].optionCode, 118);
}

// The colour sample's extra block is copied into each context's own record and its control ids
// become item ids there; another context's setup leaves it alone.
TEST_F(PageHooksTest, ExtraBlocksArePerContext)
{
    DriverContext* other = Open();
    ASSERT_TRUE(other);
    UINT16 mine[9] = {1, 0, 0, 2273, 0, 0, 0, 0, 0};  // red balance edit, the rest defaults
    UINT16 theirs[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    On(ctx_, 1038, 2249)->extra = mine;
    On(other, 1038, 2249)->extra = theirs;
    DlgSetupControlFlags(ctx_);
    const UINT16* block = (const UINT16*)On(ctx_, 1038, 2249)->extra;
    ASSERT_NE(block, mine);
    EXPECT_EQ(block, DlgGetState(ctx_)->adjustBlock);
    UINT16 redItem = (UINT16)ItemFindBySymbolCode(ctx_, On(ctx_, 1038, 2273)->symbolId)->id;
    EXPECT_EQ(block[3], redItem);
    EXPECT_EQ(block[4], ITEM_vdmContrast);
    EXPECT_EQ(mine[3], 2273);  // the source block is not rewritten
    DlgSetupControlFlags(other);
    EXPECT_EQ(((const UINT16*)On(other, 1038, 2249)->extra)[3], ITEM_vdmBrightness);
    EXPECT_EQ(block[3], redItem);  // the first context's copy is unchanged
}

TEST_F(PageHooksTest, OptionsPageNamesItsFeedDirections)
{
    struct Case {
        LONG_PTR feed;
        const char16_t *first, *second;
    } cases[] = {{0, u"Short edge feed", u"Long edge feed"}, {1, u"Long edge feed", u"Short edge feed"}};
    for (const Case& c : cases) {
        DriverContext* ctx = Open();
        ASSERT_TRUE(ItemSetStoredValueById(ctx, ITEM_vdmMachineTypeFeed, c.feed, NULL));
        HWND page = DlgCreatePageWindow(ctx, 1011, NULL);
        ASSERT_TRUE(page);
        WCHAR text[64];
        GetDlgItemTextW(page, 2173, text, 64);
        EXPECT_EQ(std::u16string(text), c.first) << c.feed;
        GetDlgItemTextW(page, 2175, text, 64);
        EXPECT_EQ(std::u16string(text), c.second) << c.feed;
        DestroyWindow(page);
    }
}

TEST(PageKinds, FilePagesByTheirFlags)
{
    struct Case {
        UINT32 flags;
        BOOL file;
    } cases[] = {{0x1, FALSE},   {0x4, FALSE},    {0x20, FALSE},  {0x100, TRUE},   {0x400, TRUE},
                 {0x2000, TRUE}, {0x4000, FALSE}, {0x8000, TRUE}, {0x10100, TRUE}, {0x10000, FALSE}};
    for (const Case& c : cases) {
        PageRow p = {};
        p.flags = c.flags;
        EXPECT_EQ(DlgIsFilePage(&p), c.file) << std::hex << c.flags;
        EXPECT_EQ(DlgIsPlainPage(&p), !c.file) << std::hex << c.flags;
    }
}

}  // namespace
