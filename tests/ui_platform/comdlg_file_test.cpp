// Old-style file dialogs: a hook that swallows OK keeps the dialog open, a chosen file comes back
// with its offsets, several names come back in the blank- or NUL-separated form, and bad records
// fail with their extended errors.
#include "ui_test.h"
#include <commdlg.h>
#include <dlgs.h>
#include <functional>

namespace {
// One entry per dialog turn, played in order by OnModal. The lambdas capture locals of the test by
// reference, so they are valid only while that test body runs; SetUp clears them before the next
// one.
std::vector<std::function<void(HWND)>> g_steps;
int g_swallow;  // how many OK clicks the hook swallows
int g_swallowed;

// Uses the turn number as an index into g_steps. Once the steps are used up it returns FALSE and
// leaves the dialog untouched.
BOOL OnModal(void*, HWND dlg, UINT turn)
{
    if (turn >= g_steps.size()) return FALSE;
    g_steps[turn](dlg);
    return TRUE;
}

UINT_PTR CALLBACK Hook(HWND, UINT msg, WPARAM wp, LPARAM)
{
    // A nonzero answer from the hook keeps the dialog from handling the click. With g_swallow at 1
    // the first OK is counted and eaten (0 < 1), and the second passes through (1 < 1 fails).
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK && g_swallowed < g_swallow) {
        g_swallowed++;
        return TRUE;
    }
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

class FileDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        PlatEnsureRootLayout();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
        // Two .vsu files and one .txt file: the list counts in the tests, 2 under the first filter
        // and 1 after "*.txt", depend on exactly this set.
        for (const char16_t* n : {u"C:\\Data\\a.vsu", u"C:\\Data\\b.vsu", u"C:\\Data\\c.txt"}) {
            HANDLE f = CreateFileW((LPCWSTR)n, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            ASSERT_NE(f, INVALID_HANDLE_VALUE);
            CloseHandle(f);
        }
        g_steps.clear();
        g_swallow = g_swallowed = 0;
        PLAT_UI_SCRIPT script = {};
        script.onModal = OnModal;
        PlatUiSetScript(&script);
        // The dialog takes its initial name from this buffer, so it must start empty.
        memset(file_, 0, sizeof file_);
        ofn_ = OPENFILENAMEW{};
        ofn_.lStructSize = sizeof ofn_;
        // Pairs of label and pattern. The written final NUL and the literal's own one form the
        // double NUL that ends the list. nFilterIndex stays 0, which selects the first pair.
        ofn_.lpstrFilter = u"Settings\0*.vsu\0All\0*.*\0";
        ofn_.lpstrFile = file_;
        ofn_.nMaxFile = 260;
        ofn_.lpstrInitialDir = u"C:\\Data";
        // Without OFN_EXPLORER the hook sees the dialog's own messages, which is what lets Hook
        // catch the OK command.
        ofn_.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
        ofn_.lpfnHook = Hook;
    }
    static void TypeAndOk(HWND d, const char16_t* text)
    {
        SetDlgItemTextW(d, edt1, (LPCWSTR)text);
        PlatUiClickItem(d, IDOK);
    }
    WCHAR file_[260];
    OPENFILENAMEW ofn_;
};

TEST_F(FileDialogTest, HookThatSwallowsOkKeepsTheDialogOpenUntilItLetsGo)
{
    g_swallow = 1;
    bool openAfterFirst = false;
    int listed = -1;
    g_steps = {
        [&](HWND d) {
            listed = (int)SendDlgItemMessageW(d, lst1, LB_GETCOUNT, 0, 0);  // the filter shows the two .vsu files
            TypeAndOk(d, u"a.vsu");
        },
        [&](HWND d) {
            // The second step types nothing: the name from the first turn must still be in the
            // edit for this OK to return it.
            openAfterFirst = IsWindowVisible(d);
            PlatUiClickItem(d, IDOK);
        },
    };
    ASSERT_TRUE(GetOpenFileNameW(&ofn_));
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(g_swallowed, 1);
    EXPECT_EQ(U8(file_), "C:\\Data\\a.vsu");
    // "C:\Data\" takes positions 0 to 7, so the name starts at 8 and the extension, after the dot
    // at 9, starts at 10.
    EXPECT_EQ(ofn_.nFileOffset, 8);
    EXPECT_EQ(ofn_.nFileExtension, 10);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, SeveralNamesComeBackInTheFormOfTheFlags)
{
    // The second string needs its explicit length, since a plain literal would stop at the first
    // NUL: 7 + 1 + 5 + 1 + 5 + 1 = 20.
    struct Case {
        DWORD flags;
        std::u16string want;
    } cases[] = {
        {OFN_ALLOWMULTISELECT, std::u16string(u"C:\\Data a.vsu b.vsu")},
        {OFN_ALLOWMULTISELECT | OFN_EXPLORER, std::u16string(u"C:\\Data\0a.vsu\0b.vsu\0", 20)},
    };
    for (const Case& c : cases) {
        memset(file_, 0, sizeof file_);
        // Replaces the fixture's flags altogether. OFN_ENABLEHOOK is gone, so Hook plays no part
        // here.
        ofn_.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | c.flags;
        g_steps = {[](HWND d) {
            // The user picks both entries of the list; the names go into the edit.
            HWND list = GetDlgItem(d, lst1);
            PlatUiSelect(list, 0);
            PlatUiSelect(list, 1);
            PlatUiClickItem(d, IDOK);
        }};
        ASSERT_TRUE(GetOpenFileNameW(&ofn_)) << c.flags;
        EXPECT_EQ(std::u16string((const char16_t*)file_, c.want.size()), c.want) << c.flags;
        // For the NUL-separated form this is the second NUL, the one that ends the list; for the
        // blank-separated form it is the ordinary terminator.
        EXPECT_EQ(file_[c.want.size()], 0);
        EXPECT_EQ(ofn_.nFileOffset, 8);
    }
}

TEST_F(FileDialogTest, ChecksKeepTheDialogOpenWithAWarning)
{
    // A missing file must exist: warned, still open; a pattern filters; then cancel.
    int filesAfterPattern = -1;
    g_steps = {
        [](HWND d) { TypeAndOk(d, u"missing.vsu"); },
        [&](HWND d) {
            TypeAndOk(d, u"*.txt");
            filesAfterPattern = (int)SendDlgItemMessageW(d, lst1, LB_GETCOUNT, 0, 0);
        },
        [](HWND d) { PlatUiClickItem(d, IDCANCEL); },
    };
    EXPECT_FALSE(GetOpenFileNameW(&ofn_));
    EXPECT_EQ(CommDlgExtendedError(), 0u);  // a cancel is no failure
    // Only the missing file may raise a box; the pattern and the cancel must add none.
    ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
    PLAT_UI_MSGBOX box;
    PlatUiGetMessageBox(0, &box);
    EXPECT_NE(U8(box.text).find("missing.vsu"), std::string::npos);
    EXPECT_EQ(filesAfterPattern, 1);
}

TEST_F(FileDialogTest, BadRecordsFailWithTheirExtendedErrors)
{
    struct Case {
        const char* what;
        std::function<void(OPENFILENAMEW&)> spoil;
        DWORD error;
    } cases[] = {
        {"record size", [](OPENFILENAMEW& o) { o.lStructSize = 12; }, CDERR_STRUCTSIZE},
        {"no buffer", [](OPENFILENAMEW& o) { o.lpstrFile = NULL; }, CDERR_INITIALIZATION},
        {"hook flag without hook", [](OPENFILENAMEW& o) { o.lpfnHook = NULL; }, CDERR_NOHOOK},
        {"template without module", [](OPENFILENAMEW& o) { o.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOHINSTANCE},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so one defect cannot leak into the next and every error
        // has a single cause.
        OPENFILENAMEW o = ofn_;
        c.spoil(o);
        EXPECT_FALSE(GetSaveFileNameW(&o)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
    }
    // A buffer too small for the choice: the length needed in its first character.
    ofn_.nMaxFile = 5;
    g_steps = {[](HWND d) { TypeAndOk(d, u"a.vsu"); }};
    EXPECT_FALSE(GetOpenFileNameW(&ofn_));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    // "C:\Data\a.vsu" has 13 characters, and the terminator makes 14.
    EXPECT_EQ(file_[0], 14);
}
}  // namespace
