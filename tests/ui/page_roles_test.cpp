// Pages with two roles on the default model: a page that is both a sheet page and a dialog box
// shows its own OK, Cancel and Help only as a dialog box (inside a sheet the sheet's buttons
// close it), and the installed-options page's trays list is a list view that its feature module
// fills with the model's trays.
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/resources/res_strings.h"
#include "ui_fixture.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <vplxui.h>
#include <string>

namespace {

class PageRolesTest : public UiHostTest {
protected:
    static void Pump()
    {
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    }
    HWND Open(UINT16 id, bool asSheet)
    {
        ctx_->currentPageId = id;  // the page procedure's page, as DlgCreatePageWindow sets it
        HWND page = asSheet ? PlatUiCreateSheetPage(ResGetStringModule(ctx_), MAKEINTRESOURCEW(id), host_, DlgPageProc,
                                                    (LPARAM)ctx_)
                            : DlgCreatePageWindow(ctx_, id, host_);
        Pump();
        return page;
    }
    static bool Shown(HWND page, int id)
    {
        HWND w = GetDlgItem(page, id);
        return w && (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    }
};

TEST_F(PageRolesTest, ASheetPageThatIsAlsoADialogShowsItsOwnClosingButtonsOnlyAsADialog)
{
    // Pages of the sheets that also open as dialog boxes, and a dialog-only page for contrast.
    const struct {
        UINT16 page;
        bool sheet;  // the page has a sheet role
    } kCases[] = {{1010, true}, {1011, true}, {1015, true}, {4023, true}, {4022, false}};
    for (const auto& c : kCases) {
        for (bool asSheet : {false, true}) {
            if (asSheet && !c.sheet) continue;
            SCOPED_TRACE(testing::Message() << "page " << c.page << (asSheet ? " in a sheet" : " as a dialog"));
            HWND page = Open(c.page, asSheet);
            ASSERT_NE(page, (HWND)NULL);
            EXPECT_EQ((GetWindowLongW(page, GWL_STYLE) & WS_CHILD) != 0, asSheet);
            EXPECT_EQ((GetWindowLongW(page, GWL_STYLE) & WS_CAPTION) == WS_CAPTION, !asSheet);
            for (int id : {IDOK, IDCANCEL, IDHELP}) EXPECT_EQ(Shown(page, id), !asSheet) << "button " << id;
            DestroyWindow(page);
        }
    }
}

TEST_F(PageRolesTest, TheTraysListOfTheInstalledOptionsPageListsTheModelsTrays)
{
    HWND page = Open(1011, true);
    ASSERT_NE(page, (HWND)NULL);
    HWND trays = GetDlgItem(page, 2166);
    ASSERT_NE(trays, (HWND)NULL);
    WCHAR cls[32] = {0};
    GetClassNameW(trays, cls, 32);
    EXPECT_EQ(std::u16string(cls), std::u16string(WC_LISTVIEWW));
    // Tray 1 and the bypass tray (the default model has no paper feed unit for trays 2 to
    // 4), tray 1 selected first.
    ASSERT_EQ(SendMessageW(trays, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(trays, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
    WCHAR text[64] = {0};
    LVITEMW item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(trays, LVM_GETITEMTEXTW, 0, (LPARAM)&item);
    EXPECT_EQ(std::u16string(text), u"Tray 1");
    EXPECT_GT(SendMessageW(trays, LVM_GETCOLUMNWIDTH, 3, 0), 0) << "four columns";
    DestroyWindow(page);
}

}  // namespace
