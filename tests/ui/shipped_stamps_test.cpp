// Two-plane stamps on the shipped model, as a user reaches them: the Layout page's new text and
// image stamp buttons open the watermark dialogs, whose two-plane boxes are there and enabled,
// and what the box is given is the watermark's two-plane setting, kept with the entry on OK.
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/tables/item_ids.h"
#include "storage/storage_quality.h"
#include "pages/dlg_pages.h"
#include "modal_turns_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>

namespace {

// The Layout page's new text stamp (2091) and new image stamp (2092) buttons; the dialogs'
// two-plane boxes (2878 on the text dialog, 2879 on the image dialog: the controls the
// application interface's capability 77 asks for), the text dialog's colour choice (2553), name
// (2310) and text (2312).
enum {
    NEW_TEXT_STAMP = 2091,
    NEW_IMAGE_STAMP = 2092,
    TEXT_TWO_PLANE = 2878,
    IMAGE_TWO_PLANE = 2879,
    TEXT_COLOUR = 2553,
    TEXT_NAME = 2310,
    TEXT_CHARS = 2312,
};

class ShippedStampsTest : public ModalTurnsTest {
protected:
    void SetUp() override
    {
        ModalTurnsTest::SetUp();
        if (HasFatalFailure()) return;
        layout_ = DlgCreatePageWindow(ctx_, 1003, owner_);
        ASSERT_TRUE(layout_);
    }
    LONG_PTR Stored(UINT16 item) { return ItemGetStoredValueById(ctx_, item, NULL); }
    static bool Usable(HWND dialog, int id)
    {
        HWND c = GetDlgItem(dialog, id);
        return c && IsWindowVisible(c) && IsWindowEnabled(c);
    }

    HWND layout_ = NULL;
};

}  // namespace

// The model's text stamp box ("*DefaultVPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT: False"), and its
// rule: "turning two-plane printing on makes the colour black, and the colour is greyed while it is
// on" (the application interface's "two-plane printing for text forces 0"). The entry the dialog
// adds keeps the switch ("the current watermark is saved into entry s").
TEST_F(ShippedStampsTest, TextStampDialogsTwoPlaneBoxMakesTheStampBlackAndIsKeptWithTheEntry)
{
    const INT32 entries = UsetGetStampCount(ctx_);
    bool offered = false, colourGreyedBefore = true, colourGreyedAfter = false;
    LONG_PTR colourBefore = -1, colourAfter = -1, twoPlaneAfter = -1;
    turns_ = {[&](HWND dialog) {
        offered = Usable(dialog, TEXT_TWO_PLANE);
        colourGreyedBefore = !Usable(dialog, TEXT_COLOUR);
        EXPECT_TRUE(PlatUiSelect(GetDlgItem(dialog, TEXT_COLOUR), 1));  // red
        colourBefore = Stored(ITEM_wdmWmColor);
        EXPECT_TRUE(PlatUiClickItem(dialog, TEXT_TWO_PLANE));
        twoPlaneAfter = Stored(ITEM_wdmWMPrinterStamp2PlanePrint);
        colourAfter = Stored(ITEM_wdmWmColor);
        colourGreyedAfter = !Usable(dialog, TEXT_COLOUR);
        EXPECT_TRUE(PlatUiType(GetDlgItem(dialog, TEXT_NAME), (LPCWSTR)u"Two planes"));
        EXPECT_TRUE(PlatUiType(GetDlgItem(dialog, TEXT_CHARS), (LPCWSTR)u"DRAFT"));
        PlatUiClickItem(dialog, IDOK);
    }};
    EXPECT_TRUE(PlatUiClickItem(layout_, NEW_TEXT_STAMP));
    ASSERT_EQ(next_, 1u) << "the text stamp dialog opened";
    EXPECT_TRUE(offered);
    EXPECT_FALSE(colourGreyedBefore);
    EXPECT_EQ(colourBefore, 1) << "the red the user chose";
    EXPECT_EQ(twoPlaneAfter, 1);
    EXPECT_EQ(colourAfter, 0) << "black";
    EXPECT_TRUE(colourGreyedAfter);

    ASSERT_EQ(UsetGetStampCount(ctx_), entries + 1);
    WCHAR section[64];
    UsetFormatStampSection(section, entries, ctx_);
    EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmWMPrinterStamp2PlanePrint", -1, LocGetUserIniPath(ctx_)), 1u);
    EXPECT_EQ(GetPrivateProfileIntW(section, u"wdmWmColor", -1, LocGetUserIniPath(ctx_)), 0u);
}

// The image stamp dialog's box ("*OpenUI *VPD_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT: Identity
// *VPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT") sets the same setting; Cancel keeps no entry.
TEST_F(ShippedStampsTest, ImageStampDialogsTwoPlaneBoxSetsTheSameSetting)
{
    const INT32 entries = UsetGetStampCount(ctx_);
    bool offered = false;
    LONG_PTR before = -1, after = -1;
    turns_ = {[&](HWND dialog) {
        offered = Usable(dialog, IMAGE_TWO_PLANE);
        before = Stored(ITEM_wdmWMPrinterStamp2PlanePrint);
        EXPECT_TRUE(PlatUiClickItem(dialog, IMAGE_TWO_PLANE));
        after = Stored(ITEM_wdmWMPrinterStamp2PlanePrint);
        PlatUiClickItem(dialog, IDCANCEL);
    }};
    EXPECT_TRUE(PlatUiClickItem(layout_, NEW_IMAGE_STAMP));
    ASSERT_EQ(next_, 1u) << "the image stamp dialog opened";
    EXPECT_TRUE(offered);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(UsetGetStampCount(ctx_), entries);
}
