// Paper sizes of the current settings with the default model: the custom sizes in the
// devmode's and in the slots' view, the document paper and the output paper.
#include "image_fixture.h"
#include <string>
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/name_tables.h"
#include "settings/base/build_variant.h"
#include "settings/base/storage_state.h"
#include "session/ctx_open.h"
#include "rules/rule_paper.h"

namespace {

UINT16 Code(const char* valueName)
{
    const ValueNameRow* row = DescGetNameLookup()->findValueByName(valueName);
    EXPECT_NE(row, nullptr) << valueName;
    return row ? row->optionCode : 0;
}

// Slot 2 (paper 386): 5 x 10 inches; slot 3 (paper 387): A4, with a length that reads as -1.
const char kUserIni[] =
    "[FreeSize2us]\r\nwdmFreeSizeName=Five by ten\r\nwdmFreeSizeWidth=6000\r\nwdmFreeSizeLength=12000\r\n"
    "wdmFreeSizeTray=1\r\nwdmFreeSizeOrient=1\r\n"
    "[FreeSize3us]\r\nwdmFreeSizeWidth=9921\r\nwdmFreeSizeLength=-1\r\n";

class PaperSizeTest : public ModelPrinterTest {
protected:
    void SetUp() override
    {
        ModelPrinterTest::SetUp();
        ctx_ = Open(printer_);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->image, nullptr);
        Put(ITEM_vdmLanguageID, TblLanguageIdOfCode(u"us"));
        PutFile(LocGetUserIniPath(ctx_), kUserIni);
        // The built-in sizes: page custom size 3 x 6 inches, print custom size 2 x 3 inches.
        Put(340, 3600);
        Put(341, 7200);
        Put(344, 2400);
        Put(345, 3600);
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ModelPrinterTest::TearDown();
    }
    void Put(UINT16 id, LONG_PTR value) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, value, NULL)) << id; }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    // The document paper as a devmode sets it.
    void Paper(LONG_PTR paper, bool fieldSet, int orientation)
    {
        Put(8, paper);
        Put(6, fieldSet ? DM_PAPERSIZE | DM_ORIENTATION : DM_ORIENTATION);
        Put(7, orientation);
    }
    DriverContext* ctx_ = nullptr;
};

}  // namespace

TEST_F(PaperSizeTest, CustomSizesInTheDevmodesAndTheSlotsView)
{
    struct Case {
        const char* what;
        INT32 mode;
        LONG_PTR paper, dmPaper;
        bool fieldSet;
        int orientation;
        LONG_PTR overSize;
        INT32 width, length;
    };
    const Case cases[] = {
        // Mode 1 with a free-size paper: its section, exchanged for landscape.
        {"section", 1, 386, 386, true, 1, 0, 1270, 2540},
        {"section landscape", 1, 386, 386, true, 2, 0, 2540, 1270},
        // Without DM_PAPERSIZE, or for the page custom size: the devmode's own size...
        {"devmode size", 1, 386, 386, false, 1, 0, 1500, 2500},
        // (landscape exchanges the devmode's own size only where the build does: the property
        // sheet and the graphics library, not the application library).
        {"devmode size 256", 1, 256, 256, true, 2, 0, 2500, 1500},
        {"devmode size landscape", 1, 386, 386, false, 2, 0, 2500, 1500},
        // ... unless the paper is over-size: then the slot's built-in size.
        {"over-size 256", 1, 256, 256, true, 1, 1, 762, 1524},
        {"over-size 256 landscape", 1, 256, 256, false, 2, 1, 1524, 762},
        // Mode 0: paper 448 from its built-in slot, the others from their sections; no exchange.
        {"slots 448", 0, 448, 9, true, 2, 0, 508, 762},
        {"slots 386", 0, 386, 9, true, 2, 0, 1270, 2540},
        {"slots without a section", 0, 390, 9, true, 1, 0, 0, 0},
        // -1 in the file is the top of the 32-bit range, not a hang in the conversion.
        {"slots -1", 0, 387, 9, true, 1, 0, 2100, 909101411},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Paper(k.dmPaper, k.fieldSet, k.orientation);
        Put(9, 2500);
        Put(10, 1500);
        Put(85, k.overSize);
        DescPaperSize s = {-7, -7};
        EXPECT_EQ(RuleGetCustomPaperSize(ctx_, &s, k.paper, k.mode), 1);
        bool devmodeSize = k.mode == 1 && k.overSize == 0 && (!k.fieldSet || k.dmPaper == 256);
        bool asStored = devmodeSize && k.orientation == 2 && !BuildSwapsDevmodePaperSize();
        EXPECT_EQ(s.width, asStored ? k.length : k.width);
        EXPECT_EQ(s.length, asStored ? k.width : k.length);
    }
    // A section load leaves the entry in items 915-919; no size wanted is fine.
    Paper(386, true, 1);
    EXPECT_EQ(RuleGetCustomPaperSize(ctx_, NULL, 386, 1), 1);
    EXPECT_EQ(Get(916), 6000);
    EXPECT_EQ(Get(1126), 6000);  // slot 2's per-slot width
}

TEST_F(PaperSizeTest, OverSizeFreeSizePaperTakesItsSlotRow)
{
    ASSERT_EQ(UsetLoadFreeSizeList(ctx_), 1);
    ctx_->work->storage->freeSizeSlots[2].width = 160000;
    ctx_->work->storage->freeSizeSlots[2].length = 200000;
    Paper(386, false, 2);
    Put(85, 1);
    DescPaperSize s = {};
    ASSERT_EQ(RuleGetCustomPaperSize(ctx_, &s, 386, 1), 1);
    EXPECT_EQ(s.width, 42334);  // 200000 / 1200 inch, rounded up to 0.1 mm, exchanged
    EXPECT_EQ(s.length, 33867);
}

TEST_F(PaperSizeTest, DocumentPaperFromTheDescriptionOrTheCustomSizes)
{
    ItemDescriptor* paper = ItemFindById(ctx_, 8);
    ASSERT_NE(paper, nullptr);
    Paper(ItemOptionToStoredValue(ctx_, paper, Code("IDS_PAPERSIZE_A4")), true, 1);
    DescPaperSize s = {};
    ASSERT_EQ(DescGetInputPaperSize(ctx_, &s), 1);
    EXPECT_EQ(s.width, 2100);
    EXPECT_EQ(s.length, 2970);
    Put(7, 2);
    ASSERT_EQ(DescGetInputPaperSize(ctx_, &s), 1);
    EXPECT_EQ(s.width, 2970);
    EXPECT_EQ(s.length, 2100);
    // A free-size paper comes from its section.
    Paper(386, true, 1);
    ASSERT_EQ(DescGetInputPaperSize(ctx_, &s), 1);
    EXPECT_EQ(s.width, 1270);
    EXPECT_EQ(s.length, 2540);
    // Without an image nothing is answered.
    DescriptionImage* image = ctx_->image;
    ctx_->image = NULL;
    s = {-1, -1};
    EXPECT_EQ(DescGetInputPaperSize(ctx_, &s), 0);
    EXPECT_EQ(s.width, -1);
    ctx_->image = image;
}

TEST_F(PaperSizeTest, OutputPaperFollowsItsCode)
{
    ItemDescriptor* paper = ItemFindById(ctx_, 8);
    ASSERT_NE(paper, nullptr);
    const LONG_PTR a4 = ItemOptionToStoredValue(ctx_, paper, Code("IDS_PAPERSIZE_A4"));
    const LONG_PTR a3 = ItemOptionToStoredValue(ctx_, paper, Code("IDS_PAPERSIZE_A3"));
    struct Case {
        const char* what;
        LONG_PTR out;
        int orientation;
        INT32 result, width, length;
    };
    const Case cases[] = {
        {"same as input", 1024, 2, 1, 2970, 2100},
        {"print custom size", 448, 2, 1, 508, 762},
        {"free size", 386, 1, 1, 1270, 2540},
        {"listed paper", a3, 1, 1, 2970, 4200},
        {"listed paper landscape", a3, 2, 1, 4200, 2970},
        {"paper the model lacks", 20, 1, 0, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Paper(a4, true, k.orientation);
        Put(46, k.out);
        paper->stateBits &= ~ITEM_STATE_WRITTEN_MASK;
        ctx_->work->changed = 0;
        UINT32 flags = CtxGetChangeFlags(ctx_);
        DescPaperSize s = {-1, -1};
        EXPECT_EQ(DescGetOutputPaperSize(ctx_, &s), k.result);
        EXPECT_EQ(s.width, k.width);
        EXPECT_EQ(s.length, k.length);
        // The document paper is as it was, and nothing looks changed.
        EXPECT_EQ(Get(8), a4);
        EXPECT_EQ(paper->stateBits & ITEM_STATE_WRITTEN_MASK, 0u);
        if (k.out != 386) {
            EXPECT_EQ(ctx_->work->changed, 0);  // a section load writes items
        }
        EXPECT_EQ(CtxGetChangeFlags(ctx_), flags);
    }
}
