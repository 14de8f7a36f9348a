// The settings summary in a window: the status page of the default model made as a dialog, its
// list control filled on WM_PAINT from the current settings, set again only when the text
// changed, and a picture of the page for a person to look at.
#include "module_page.h"
#include "test_output.h"
#include "modules/mod_summary_dlg.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/tables/item_ids.h"
#include "settings/resources/res_strings.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <string>

namespace {

class SummaryDialogTest : public ModulePageTest {};

std::u16string WindowText(HWND w)
{
    WCHAR buf[10240];
    GetWindowTextW(w, buf, 10240);
    return buf;
}

TEST_F(SummaryDialogTest, TheStatusPageShowsTheSettingsAndFollowsTheirChanges)
{
    ResSetStringProvider(NULL);  // the model's own English strings, for the picture
    HWND window = DlgCreatePageWindow(ctx_, 1020, NULL);
    ASSERT_TRUE(window);
    PageRow* page = CtxFindPageById(ctx_, 1020);
    ASSERT_TRUE(page);
    ControlRow* list = CtxFindControlByItem(ctx_, page, 2248);
    ASSERT_TRUE(list);
    if (!list->window) list->window = GetDlgItem(window, 2248);
    ASSERT_TRUE(list->window);

    EXPECT_EQ(CtxDispatchDialogMessage(ctx_, page, list, WM_PAINT, 0, 0), 0);
    std::u16string first = WindowText(list->window);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first.find(u"\r\n"), std::u16string::npos);
    EXPECT_NE(first.substr(first.size() - 2), u"\r\n");  // no line break after the last line

    // A paint without a change sets nothing; a changed setting changes the text.
    SetWindowTextW(list->window, u"stale");
    Dialog(FM_SUMMARY, page, 2248, WM_PAINT);
    EXPECT_EQ(WindowText(list->window), first);
    Store(ITEM_vdmColorMatching, !Stored(ITEM_vdmColorMatching));
    Dialog(FM_SUMMARY, page, 2248, WM_PAINT);
    EXPECT_NE(WindowText(list->window), first);

    // Other messages and other pages' controls leave the text alone.
    SetWindowTextW(list->window, u"kept");
    Dialog(FM_SUMMARY, page, 2248, WM_COMMAND, MAKEWPARAM(2248, 0));
    Dialog(FM_SUMMARY, page, 2248, WM_INITDIALOG);
    EXPECT_EQ(WindowText(list->window), u"kept");

    DestroyWindow(window);
}

// The page's list as a person sees it: the summary of the default settings in a static text
// control of the page's width, written as summary_page_1020.png beside the test programs.
TEST_F(SummaryDialogTest, APictureOfTheSummary)
{
    ResSetStringProvider(NULL);
    PageRow* page = UsePage(1020, {{2248, u"Static", SS_LEFT, 0, 470}});
    ASSERT_TRUE(page);
    Dialog(FM_SUMMARY, page, 2248, WM_PAINT);
    std::u16string text = WindowText(Window(page, 2248));
    ASSERT_FALSE(text.empty());
    std::string png = TestOutputFile("summary_page_1020.png");
    ASSERT_TRUE(PlatUiWriteWindowPng(page->window, png.c_str())) << png;
    // The picture shows the text: more than a blank page's colours.
    HBITMAP picture = PlatUiRenderWindow(page->window);
    ASSERT_TRUE(picture);
    LONG w = 0, h = 0;
    PlatGdiGetBitmapPixels(picture, NULL, 0, &w, &h);
    std::vector<UINT32> pixels((size_t)w * (size_t)h);
    ASSERT_TRUE(PlatGdiGetBitmapPixels(picture, pixels.data(), pixels.size(), &w, &h));
    DeleteObject(picture);
    size_t dark = 0;
    for (UINT32 p : pixels) dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 200;
    EXPECT_GT(dark, 500u);
}

TEST_F(SummaryDialogTest, AControlWithoutAListShowsItsSettingOrItsOwnText)
{
    PageRow* page = UsePage(1020, {{2248, u"Edit", ES_MULTILINE, ITEM_wdmPresetName}, {2249, u"Edit", ES_MULTILINE, 0}});
    ASSERT_TRUE(page);
    // The status list's own summary list is by page and control: a control of another id has none.
    page->pageId = 1020;
    SetText(ITEM_wdmPresetName, u"Office");
    ControlRow* plain = Control(page, 2249);
    SetWindowTextW(plain->window, u"one\\ntwo");
    PgSummaryBuild(ctx_, page, plain);
    EXPECT_EQ(WindowText(plain->window), u"one\r\ntwo");
    plain->item = ItemFindById(ctx_, ITEM_wdmPresetName);
    PgSummaryBuild(ctx_, page, plain);
    EXPECT_EQ(WindowText(plain->window), u"Office");
}

}  // namespace
