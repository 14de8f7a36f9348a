// The custom-size module's dialogs: the display-unit dialog's OK carrying the custom size into
// the new unit, the size limits the size controls get by tray, orientation and unit, and the
// stored-size dialog's slot list following the edits.
#include "mod_fixture.h"
#include "features/size_module.h"
#include "modules/mod_size_dlg.h"
#include "settings/items/items.h"
#include "settings/paper/paper_slots.h"
#include "settings/tables/item_ids.h"
#include "settings/base/ui_sheet_state.h"
#include <gtest/gtest.h>

namespace {

class SizeDialogTest : public ModDialogTest {
protected:
    void Set(UINT16 id, LONG_PTR value) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, value, NULL)); }
    LONG_PTR Get(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
    // The unit dialog confirmed with the unit chosen.
    INT32 ConfirmUnit(LONG_PTR unit)
    {
        Set(ITEM_vdmDspUnit, unit);
        return Send(CtxFindPageById(ctx_, 1013), 0, WM_COMMAND, IDOK, 0);
    }
};

TEST_F(SizeDialogTest, UnitDialogRoundTripKeepsTheTypedSize)
{
    Set(ITEM_dmPaperSize, 256);
    Set(ITEM_wdmInputFreeSizeType, 1);
    Set(ITEM_vdmDspUnit, 0);
    Set(ITEM_wdmDspUnit, 0);
    LONG dots = ItemSetFromDisplayUnits(ctx_, 0, 2970);  // 297.0 mm
    Set(ITEM_vdmPaperFreeSizeLength, dots);
    EXPECT_EQ(ConfirmUnit(0), 0);  // no change: the dialog closes, nothing converted
    EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), 0);
    EXPECT_EQ(ConfirmUnit(1), 0);
    EXPECT_EQ(Get(ITEM_wdmDspUnit), 1);
    EXPECT_EQ(Get(ITEM_vdmPaperINCHLength), 1169);  // 11.69 in
    EXPECT_TRUE(PgSizeIsInchMode(ctx_));
    EXPECT_EQ(ConfirmUnit(0), 0);
    EXPECT_EQ(Get(ITEM_wdmDspUnit), 0);
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, 0, (LONG)Get(ITEM_vdmPaperFreeSizeLength)), 2970);
}

TEST_F(SizeDialogTest, SizeControlLimitsFollowTrayOrientationAndUnit)
{
    // The custom-size dialog as the library makes it: its own length and width spins.
    ASSERT_TRUE(LibraryPage(1017, true));
    PageRow* page = CtxFindPageById(ctx_, 1017);
    ASSERT_TRUE(page && Row(page, 2221) && Row(page, 2225));
    ctx_->currentPageId = 1017;
    struct Case {
        int tray, orientation, unit;  // unit 0 mm, 1 inch
        UINT16 spin;                  // 2221 length, 2225 width
        LONG tableMax, tableMin;      // the default table's row
    } cases[] = {
        {4, 1, 0, 2221, 42518, 6992}, {4, 1, 1, 2221, 42516, 6992}, {4, 2, 0, 2221, 10204, 6992},
        {4, 1, 0, 2225, 10204, 3306}, {1, 1, 0, 2221, 16800, 6992}, {1, 1, 1, 2225, 10200, 4724},
        {3, 1, 0, 2221, 16800, 9920}, {2, 2, 1, 2225, 10200, 9920}, {2, 1, 1, 2221, 16800, 9920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tray " << c.tray << " orientation " << c.orientation << " unit " << c.unit
                                        << " control " << c.spin);
        Set(ITEM_wdmFreeSizeTray, c.tray);
        Set(ITEM_wdmFreeSizeOrient, c.orientation);
        Set(ITEM_vdmDspUnit, c.unit);
        CtlSpinRangeEvent e = {Row(page, c.spin), 0, 0, 0};
        CtxBroadcastEvent(ctx_, 46, &e);
        ASSERT_EQ(e.answered, 1);
        EXPECT_EQ(e.minimum, c.tableMin);
        // The maximum is the table's, lowered to a whole display step: never above it, less
        // than one step below, and exactly the dots of its display value.
        LONG step = c.unit ? 12 : 5;
        EXPECT_LE(e.maximum, c.tableMax);
        EXPECT_GT(e.maximum, c.tableMax - step);
        LONG shown = ItemGetInDisplayUnits(ctx_, 0, (LONG)e.maximum);
        EXPECT_EQ(ItemSetFromDisplayUnits(ctx_, 0, shown), (LONG)e.maximum);
    }
    // A tray without a row leaves the range to the control's description.
    Set(ITEM_wdmFreeSizeTray, 7);
    CtlSpinRangeEvent none = {Row(page, 2221), 0, 0, 0};
    CtxBroadcastEvent(ctx_, 46, &none);
    EXPECT_EQ(none.answered, 0);
}

TEST_F(SizeDialogTest, SlotListFollowsTheEditsAndDefaultRestoresEverySlot)
{
    // The custom-size dialog as the library makes it: opening fills its slot list, an
    // owner-drawn drop-down choice, and makes slot 0 current whichever slot was current before.
    ASSERT_TRUE(UsetLoadFreeSizeDefaults(ctx_));
    const LONG_PTR defaultLength = UsetGetFreeSizeSlot(ctx_, 0)->length;
    ctx_->work->sheet->freeSizeSlot = 6;
    ASSERT_TRUE(LibraryPage(1017, true));
    PageRow* page = CtxFindPageById(ctx_, 1017);
    ASSERT_TRUE(page && Row(page, 2364) && Row(page, 2220) && Row(page, 2227));
    ctx_->currentPageId = 1017;
    HWND list = Row(page, 2364)->window;
    ASSERT_TRUE(list);
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & CBS_OWNERDRAWFIXED, CBS_OWNERDRAWFIXED);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 9, 0), 118);
    EXPECT_EQ(PgSizeCurrentSlot(ctx_), 0);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Send(page, 2364, WM_INITDIALOG, 0, 0), 1);  // a full list is left as it is
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 10);
    // Choosing slot 3, then typing a length: the slot takes it.
    SendMessageW(list, CB_SETCURSEL, 3, 0);
    EXPECT_EQ(Command(page, 2364, CBN_SELCHANGE), 1);
    EXPECT_EQ(PgSizeCurrentSlot(ctx_), 3);
    ItemSetOptionValueById(ctx_, ITEM_wdmFreeSizeLength, 12000, NULL);
    EXPECT_EQ(Command(page, 2220, 0x300), 1);
    const LONG_PTR typed = ItemGetOptionValueById(ctx_, ITEM_wdmFreeSizeLength, NULL);
    EXPECT_EQ(typed, 12000);
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, 3)->length, typed);
    EXPECT_EQ(Command(page, 2220, 0x100), 0);  // other notifications are the edit's own
    // Slot 5 is loaded into the edited size; slot 3 keeps what was typed.
    SendMessageW(list, CB_SETCURSEL, 5, 0);
    EXPECT_EQ(Command(page, 2364, CBN_SELCHANGE), 1);
    EXPECT_EQ(PgSizeCurrentSlot(ctx_), 5);
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, 3)->length, typed);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_wdmFreeSizeLength, NULL), UsetGetFreeSizeSlot(ctx_, 5)->length);
    // Focus gained selects the current slot again; focus lost leaves the selection.
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Command(page, 2364, CBN_SETFOCUS), 1);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 5);
    SendMessageW(list, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(Command(page, 2364, CBN_KILLFOCUS), 1);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
    SendMessageW(list, CB_SETCURSEL, 5, 0);
    // Default: every slot from the model's defaults, slot 0 current and selected.
    EXPECT_EQ(Command(page, 2227, BN_CLICKED), 1);
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, 3)->length, defaultLength);
    EXPECT_EQ(PgSizeCurrentSlot(ctx_), 0);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(SizeDialogTest, InputDialogSyncsTheInchCopyOnlyInInchMode)
{
    // The custom-size input dialog as the library makes it: its tray choice and length edit.
    ASSERT_TRUE(LibraryPage(1041, true));
    PageRow* page = CtxFindPageById(ctx_, 1041);
    ASSERT_TRUE(page && Row(page, 2697) && Row(page, 2682));
    Set(ITEM_dmPaperSize, 256);
    Set(ITEM_wdmInputFreeSizeType, 1);
    Set(ITEM_vdmDspUnit, 0);
    EXPECT_EQ(Command(page, 2697, CBN_SELCHANGE), 0);  // millimetres: not the module's
    EXPECT_EQ(Command(page, 2682, 0x300), 1);
    Set(ITEM_vdmDspUnit, 1);
    EXPECT_EQ(Command(page, 2697, CBN_SELCHANGE), 1);
}

}  // namespace
