// Dialogs, icons, cursors and menus from a language bundle compiled by resbundle and loaded as
// data, as the driver loads its language resource library.
#include "ui_test.h"
#include <fstream>
#include <iterator>

namespace {
// Copies the compiled bundle from the build directory into the test's own root and maps it as a
// data file, so its resources can be loaded without running any code from it. Each test reads from
// module_.
class BundleTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        std::ifstream in(std::string(VPLX_BIN_DIR) + "/uitest_bundle.dat", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // A file that cannot be opened also yields no bytes, so this catches a missing bundle as
        // well as an empty one.
        ASSERT_FALSE(bytes.empty());
        WriteHostFile(Host(u"C:\\Data\\ui.dll"), bytes);
        module_ = LoadLibraryExW(u"C:\\Data\\ui.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(module_) << GetLastError();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        // Freed after the base class has reset the window layer, so no dialog outlives its
        // resources. The handle is still NULL if SetUp stopped early, since TearDown runs even
        // then.
        if (module_) FreeLibrary(module_);
    }
    HMODULE module_ = NULL;
};

// Ends a modal dialog with the id of the button as its result. Returning TRUE for WM_INITDIALOG
// leaves the initial focus to the dialog manager, which the focus check on control 1002 relies on.
INT_PTR CALLBACK Plain(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

TEST_F(BundleTest, DialogTemplateOfTheBundleMakesItsControls)
{
    HWND d = CreateDialogParamW(module_, MAKEINTRESOURCEW(1001), NULL, Plain, 0);
    ASSERT_TRUE(d) << GetLastError();
    WCHAR text[32];
    GetWindowTextW(d, text, 32);
    EXPECT_EQ(std::u16string(text), u"Options");
    WCHAR cls[32];
    struct {
        int id;
        const char16_t* cls;
    } controls[] = {{-1, u"Static"},   {1002, u"Edit"}, {1003, u"Button"}, {1004, u"ComboBox"},
                    {1005, u"Static"}, {1, u"Button"},  {2, u"Button"}};
    for (auto& c : controls) {
        HWND h = GetDlgItem(d, c.id);
        ASSERT_TRUE(h) << c.id;
        GetClassNameW(h, cls, 32);
        EXPECT_EQ(std::u16string(cls), c.cls);
    }
    // The icon static took icon 100 of the bundle, named by its ordinal text.
    HICON icon = (HICON)SendDlgItemMessageW(d, 1005, STM_GETICON, 0, 0);
    EXPECT_TRUE(icon);
    // Equal handles show that the static and this call got the same shared icon, not two copies.
    EXPECT_EQ(icon, LoadIconW(module_, MAKEINTRESOURCEW(100)));  // resource icons are shared
    EXPECT_EQ(GetWindowLongW(GetDlgItem(d, 1002), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 1002));
    // The first call only asks for the size. The text is then read as a C string, so that size has
    // to cover the terminator.
    DWORD need = PlatUiDescribeTree(d, NULL, 0);
    std::vector<char> tree(need);
    PlatUiDescribeTree(d, tree.data(), need);
    EXPECT_NE(std::string(tree.data()).find("Button #1003"), std::string::npos);
    // An id the bundle lacks gives NULL for a modeless dialog; the modal call in the next test
    // reports the same case as -1.
    EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(4242), NULL, Plain, 0), nullptr);
}

TEST_F(BundleTest, ModalBundleDialogPlayedByAScript)
{
    struct S {
        // One action per turn. Plain ignores button 1003, so the dialog survives turn 1 and closes
        // only with the OK of turn 2.
        static BOOL Act(void*, HWND modal, UINT turn)
        {
            if (turn == 0) return PlatUiType(GetDlgItem(modal, 1002), u"xyz");
            if (turn == 1) return PlatUiClickItem(modal, 1003);
            if (turn == 2) return PlatUiClickItem(modal, IDOK);
            return FALSE;
        }
    };
    // The first field is the context passed to the callbacks; Act does not use it.
    PLAT_UI_SCRIPT script = {NULL, S::Act, NULL, NULL};
    PlatUiSetScript(&script);
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(1001), NULL, Plain, 0), IDOK);
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u);
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(4242), NULL, Plain, 0), -1);
}

TEST_F(BundleTest, IconsAndCursorsKeepTheirSizeAndHotSpot)
{
    HCURSOR cur = LoadCursorW(module_, MAKEINTRESOURCEW(8000));
    ASSERT_TRUE(cur);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(cur, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    EXPECT_EQ(LoadCursorW(module_, MAKEINTRESOURCEW(8001)), nullptr);
    EXPECT_TRUE(LoadCursorW(NULL, IDC_ARROW));
    // System cursors are shared, so loading one twice gives the same handle.
    EXPECT_EQ(LoadCursorW(NULL, IDC_ARROW), LoadCursorW(NULL, IDC_ARROW));
    EXPECT_EQ(LoadCursorW(NULL, MAKEINTRESOURCEW(1)), nullptr);
    HCURSOR old = SetCursor(cur);
    EXPECT_EQ(GetCursor(), cur);
    // Puts the former cursor back so that cur is no longer the current one when it is destroyed
    // below.
    SetCursor(old);
    EXPECT_TRUE(DestroyCursor(cur));  // shared: it stays
    EXPECT_TRUE(GetIconInfo(cur, &info));
}

TEST_F(BundleTest, MenuTemplateBecomesAMenuWithPopupsAndStates)
{
    HMENU m = LoadMenuW(module_, MAKEINTRESOURCEW(200));
    ASSERT_TRUE(m);
    ASSERT_EQ(GetMenuItemCount(m), 2);
    HMENU file = GetSubMenu(m, 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, (UINT)MF_SEPARATOR);
    // A search by command also descends into popups, so items 101 and 102 can be reached from the
    // top menu m.
    EXPECT_EQ(GetMenuState(m, 101, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(GetMenuState(m, 102, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    WCHAR text[16];
    // The result is the length without the terminator, 4 for "Open".
    EXPECT_EQ(GetMenuStringW(m, 100, text, 16, MF_BYCOMMAND), 4);
    EXPECT_EQ(std::u16string(text), u"Open");
    // A popup menu is answered by the script; a grayed command cannot be chosen.
    RegisterLoggingClass();
    HWND owner = MakeLogged("owner", WS_OVERLAPPED, NULL, 0);
    struct S {
        // Reads the choice through the context when the popup is tracked, so changing pick later
        // takes effect without setting the script again.
        static UINT Pick(void* ctx, HMENU, HWND) { return *(UINT*)ctx; }
    };
    UINT pick = 100;
    PLAT_UI_SCRIPT script = {&pick, NULL, NULL, S::Pick};
    PlatUiSetScript(&script);
    // With TPM_RETURNCMD the chosen id is the return value, and 0 means nothing was chosen.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, owner, NULL), 100);
    pick = 101;
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, owner, NULL), 0);
    // Just one failure, from the grayed item 101; the valid choice of 100 before it added none.
    EXPECT_EQ(PlatUiGetLoopFailures(), 1u);
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_EQ(GetMenuItemCount(file), -1);  // its popups went with it
}
}  // namespace
