// Buttons on open pages of the default model, driven as a user would: clicking a radio button
// or a check box stores its setting and the page shows it; clicking a picture that stands for a
// radio button or a check box (its linked control) works as clicking the button itself.
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>

namespace {

class ActivationTest : public UiHostTest {
protected:
    void SetUp() override
    {
        UiHostTest::SetUp();
        if (HasFatalFailure()) return;
        ShowWindow(host_, SW_SHOW);
    }
    PageRow* OpenPage(UINT16 id) { return UiHostTest::OpenPage(id, true); }
    // A control with its window (and, unless it is a picture, its item).
    ControlRow* Control(PageRow* page, UINT16 id, bool picture = false)
    {
        ControlRow* c = CtxFindControlByItem(ctx_, page, id);
        EXPECT_TRUE(c && c->window && (picture || c->item)) << id;
        return c && c->window && (picture || c->item) ? c : NULL;
    }
    LONG_PTR Value(ControlRow* c) { return ItemGetControlOptionValue(ctx_, c); }
};

TEST_F(ActivationTest, RadioButtonsAndTheirPictureSelectTheOrientation)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* portrait = Control(page, 2026);
    ControlRow* landscape = Control(page, 2027);
    ControlRow* picture = Control(page, 2020, true);
    ASSERT_TRUE(portrait && landscape && picture);
    ASSERT_EQ(Value(portrait), 2026);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2026), (UINT)BST_CHECKED);
    ASSERT_TRUE(PlatUiClickItem(page_, 2027));
    PlatUiPump();
    EXPECT_EQ(Value(portrait), 2027);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2027), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2026), (UINT)BST_UNCHECKED);
    // The picture standing for the portrait button: a click on it is a click on the button.
    picture->linkedControlId = 2026;
    ASSERT_TRUE(PlatUiClick(picture->window, NULL));
    PlatUiPump();
    EXPECT_EQ(Value(portrait), 2026);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2026), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2027), (UINT)BST_UNCHECKED);
}

TEST_F(ActivationTest, CheckBoxAndItsPictureToggleTheSetting)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* box = Control(page, 2061);
    ControlRow* picture = Control(page, 2039, true);
    ASSERT_TRUE(box && picture);
    LONG_PTR before = Value(box);
    ASSERT_TRUE(before == 0 || before == 1);
    ASSERT_TRUE(PlatUiClickItem(page_, 2061));
    PlatUiPump();
    EXPECT_EQ(Value(box), 1 - before);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2061), (UINT)(1 - before));
    picture->linkedControlId = 2061;
    ASSERT_TRUE(PlatUiClick(picture->window, NULL));
    PlatUiPump();
    EXPECT_EQ(Value(box), before);
    EXPECT_EQ(IsDlgButtonChecked(page_, 2061), (UINT)before);
}

// The print-mode pictures of the print quality page each stand for their mode's radio button:
// a click on a picture selects that mode, whatever was selected before.
TEST_F(ActivationTest, PrintModePicturesSelectTheirModes)
{
    PageRow* page = OpenPage(1006);
    ASSERT_TRUE(page);
    ControlRow* standard = Control(page, 2122);
    ASSERT_TRUE(standard);
    const struct {
        UINT16 picture, radio;
    } cases[] = {{2203, 2126}, {2205, 2127}, {2206, 2128}, {2204, 2481}, {2202, 2122}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ControlRow* picture = Control(page, c.picture, true);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(PlatUiClick(picture->window, NULL));
        PlatUiPump();
        EXPECT_EQ(Value(standard), c.radio);
        EXPECT_EQ(IsDlgButtonChecked(page_, c.radio), (UINT)BST_CHECKED);
    }
}

}  // namespace
