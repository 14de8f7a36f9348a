// The print-quality module's dialogs: the colour-profile list edited through the module's
// queries (add, delete, add and select) with the colour-matching dialog's choice, the browse
// dialog's path and its profile check.
#include "mod_fixture.h"
#include "profile_header.h"
#include "features/quality_profiles.h"
#include "modules/mod_quality_dlg.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/tables/item_ids.h"
#include "settings/items/item_language.h"
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <string.h>

namespace {

class QualityDialogTest : public ModDialogTest {
protected:
    void SetUp() override
    {
        ModDialogTest::SetUp();
        if (HasFatalFailure()) return;
        // The profile dialog's two settings are reached through the add dialog's controls.
        ASSERT_TRUE(CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 4011), 2823));
        ASSERT_TRUE(PgQualitySetProfileCount(ctx_, 0));
        ASSERT_NO_FATAL_FAILURE(SetMax(16));
    }
    void SetMax(int max)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(UsetGetLanguageSection(ctx_), u"CmmMax",
                                               U16(std::to_string(max).c_str()).c_str(), LocGetUserIniPath(ctx_)));
    }
    void Add(const char16_t* name)
    {
        SetText(ITEM_IDC_CMM_EDIT_NAME, name);
        SetText(ITEM_IDC_CMM_EDIT_FILE, (std::u16string(u"C:\\icc\\") + name + u".vxm").c_str());
        CtxQueryFeatureModules(ctx_, 111);
    }
    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> out;
        for (INT32 i = 0; i < PgQualityProfileCount(ctx_); i++) {
            PgQualityLoadProfileEntry(ctx_, i);
            out.push_back(Text(ITEM_IDC_CMM_EDIT_NAME));
        }
        return out;
    }
    // The colour-matching dialog as the library makes it, opened from the user quality dialog
    // (whose opening binds the choice to the colour-matching setting of all objects): its
    // profile choice lists the model's built-in modes.
    PageRow* MatchingPage()
    {
        if (!LibraryPage(1021, true) || !LibraryPage(4010, true)) return nullptr;
        PageRow* page = CtxFindPageById(ctx_, 4010);
        ControlRow* choice = page ? Row(page, 2256) : nullptr;
        if (!choice || !choice->window || !choice->item || choice->item->id != ITEM_vdmColorMatchingMode) return nullptr;
        return page;
    }
    LONG_PTR Matching() { return ItemGetStoredValueById(ctx_, ITEM_vdmColorMatchingMode, NULL); }
};

TEST_F(QualityDialogTest, ProfileListEditsThroughTheQueries)
{
    for (const char16_t* n : {u"C0", u"C1", u"C2", u"C3", u"C4", u"C5"}) Add(n);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"C0", u"C1", u"C2", u"C3", u"C4", u"C5"}));
    PageRow* page = MatchingPage();
    ASSERT_TRUE(page);
    ctx_->currentPageId = 4010;
    struct Case {
        const char* what;
        LONG_PTR selected;  // stored value of the choice's setting
        std::vector<std::u16string> names;
        LONG_PTR after;  // 0: the first entry's option (no profile)
    } cases[] = {
        {"delete profile 2 of 6", 202, {u"C0", u"C1", u"C3", u"C4", u"C5"}, 202},
        {"delete the last profile", 204, {u"C0", u"C1", u"C3", u"C4"}, 0},
        {"nothing selected", 0, {u"C0", u"C1", u"C3", u"C4"}, 0},
        {"delete profile 0", 200, {u"C1", u"C3", u"C4"}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmColorMatchingMode, c.selected, NULL));
        CtxQueryFeatureModules(ctx_, 112);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Matching(), c.after);
    }
    // Add and select: the new last profile becomes the choice's setting.
    SetText(ITEM_IDC_CMM_EDIT_NAME, u"New");
    CtxQueryFeatureModules(ctx_, 123);
    ASSERT_FALSE(Names().empty());
    EXPECT_EQ(Names().back(), u"New");
    EXPECT_EQ(Matching(), 200 + PgQualityProfileCount(ctx_) - 1);
}

// The colour-matching dialog's choice as it opens: "Any other option shows resource string v.
// Each entry carries v as item data"; a user-profile option is listed whatever its rule, "for a
// user-profile option with v - 565 >= CmmCount the walk ends; otherwise entry v - 565 is loaded
// ... and its name is the text". The shipped model offers its three built-in modes there and no
// user-profile options, so the profiles added stay out of the choice.
TEST_F(QualityDialogTest, MatchingChoiceListsTheModelsModesByTheirStrings)
{
    for (const char16_t* n : {u"C0", u"C1", u"C2"}) Add(n);
    PageRow* page = MatchingPage();
    ASSERT_TRUE(page);
    HWND choice = Row(page, 2256)->window;
    EXPECT_EQ(Entries(choice), (std::vector<std::u16string>{u"S96", u"S97", u"S98"}));
    for (int i = 0; i < 3; i++) EXPECT_EQ(SendMessageW(choice, CB_GETITEMDATA, (WPARAM)i, 0), 96 + i) << i;
}

TEST_F(QualityDialogTest, FullListWarnsAndAddsNothing)
{
    SetMax(3);
    for (const char16_t* n : {u"A", u"B", u"C"}) Add(n);
    TakeBoxes();
    EXPECT_EQ(PgQualityComputed(ctx_, 1293, TRUE), 1);
    Add(u"D");
    EXPECT_EQ(TakeBoxes(), std::vector<UINT>{10079});
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    // A maximum beyond the settings' sixteen profile values is held at sixteen.
    SetMax(40);
    EXPECT_EQ(PgQualityProfileMax(ctx_), 16);
}

class BrowseHookTest : public QualityDialogTest {
protected:
    void SetUp() override
    {
        QualityDialogTest::SetUp();
        if (HasFatalFailure()) return;
        dialog_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
        CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 200, 20, dialog_, (HMENU)(UINT_PTR)edt1, NULL, NULL);
        folders_ = CreateWindowExW(0, u"ListBox", u"", WS_CHILD, 0, 30, 200, 80, dialog_, (HMENU)(UINT_PTR)lst2, NULL, NULL);
        for (const char16_t* f : {u"C:\\", u"work", u"icc"}) SendMessageW(folders_, LB_ADDSTRING, 0, (LPARAM)f);
        SendMessageW(folders_, LB_SETCURSEL, 2, 0);
        ZeroMemory(&ofn_, sizeof ofn_);
        ofn_.lStructSize = sizeof ofn_;
        ofn_.lCustData = (LPARAM)ctx_;
        PgQualityProfileFileHook(dialog_, WM_INITDIALOG, 0, (LPARAM)&ofn_);
    }
    void TearDown() override
    {
        if (dialog_) DestroyWindow(dialog_);
        QualityDialogTest::TearDown();
    }
    UINT_PTR Ok(const char16_t* typed)
    {
        SetDlgItemTextW(dialog_, edt1, typed);
        return PgQualityProfileFileHook(dialog_, WM_COMMAND, IDOK, 0);
    }
    HWND dialog_ = NULL, folders_ = NULL;
    OPENFILENAMEW ofn_;
};

TEST_F(BrowseHookTest, TypedNamesJoinTheFolderListWithinTheBound)
{
    struct Case {
        const char16_t* typed;
        int folder;  // selection of the folder list
        BOOL ok;
        const char16_t* path;
    } cases[] = {
        {u"D:\\p\\a.vxm", 2, TRUE, u"D:\\p\\a.vxm"}, {u"a.vxm", 2, TRUE, u"C:\\work\\icc\\a.vxm"},
        {u"a.vxm", 1, TRUE, u"C:\\work\\a.vxm"},     {u"a.vxm", 0, TRUE, u"C:\\a.vxm"},
        {u"\\a.vxm", 2, TRUE, u"C:\\a.vxm"},         {u"", 2, FALSE, u""},
    };
    WCHAR out[PG_QUALITY_PATH_CHARS + 1];
    for (const Case& c : cases) {
        SendMessageW(folders_, LB_SETCURSEL, (WPARAM)c.folder, 0);
        EXPECT_EQ(PgQualityJoinBrowsePath(dialog_, c.typed, out, PG_QUALITY_PATH_CHARS + 1), c.ok) << U8(c.typed);
        EXPECT_EQ(std::u16string(out), c.path) << U8(c.typed);
    }
    // A joined path longer than the buffer is refused, never cut.
    std::u16string longName(1020, u'n');
    SendMessageW(folders_, LB_SETCURSEL, 2, 0);
    EXPECT_FALSE(PgQualityJoinBrowsePath(dialog_, longName.c_str(), out, PG_QUALITY_PATH_CHARS + 1));
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(PgQualityJoinBrowsePath(dialog_, u"a.vxm", out, 8));
}

TEST_F(BrowseHookTest, OkKeepsTheDialogOpenUnlessTheFileIsAProfile)
{
    std::string header = DriverProfileHeader();
    WriteHostFile(Host(u"C:\\work\\icc\\good.vxm"), header);
    std::string other = header;
    memcpy(&other[48], "ACME", 4);
    WriteHostFile(Host(u"C:\\work\\icc\\maker.vxm"), other);
    WriteHostFile(Host(u"C:\\work\\icc\\short.vxm"), header.substr(0, 51));
    struct Case {
        const char16_t* typed;
        UINT_PTR answer;  // 1: the dialog stays open
        std::vector<UINT> boxes;
        INT32 result;  // the dialog-result flag after
    } cases[] = {
        {u"good.vxm", 0, {}, 1},
        {u"maker.vxm", 1, {10077}, 0},
        {u"short.vxm", 1, {10077}, 0},
        {u"missing.vxm", 1, {10077}, 0},
        {u"C:\\work\\icc\\good.vxm", 0, {}, 1},
        {u"*.vxm", 0, {}, 0},  // a pattern filters the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.typed));
        DlgGetState(ctx_)->accepted = 0;
        TakeBoxes();
        EXPECT_EQ(Ok(c.typed), c.answer);
        EXPECT_EQ(TakeBoxes(), c.boxes);
        EXPECT_EQ(DlgGetState(ctx_)->accepted, c.result);
    }
    DlgGetState(ctx_)->accepted = 1;
    EXPECT_EQ(PgQualityProfileFileHook(dialog_, WM_COMMAND, IDCANCEL, 0), 0u);
    EXPECT_EQ(DlgGetState(ctx_)->accepted, 0);
    EXPECT_EQ(PgQualityProfileFileHook(dialog_, WM_HELP, 0, 0), 1u);
}

}  // namespace
