// The user's colour profiles on the shipped model, as a user reaches them in the colour profile
// dialog (page 4010): "Add..." opens the add dialog, whose OK adds the profile named there.
#include "features/quality_profiles.h"
#include "install/inst_worker.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/tables/item_ids.h"
#include "modal_turns_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

class ShippedColourProfilesTest : public ModalTurnsTest {
protected:
    void SetUp() override
    {
        ModalTurnsTest::SetUp();
        if (HasFatalFailure()) return;
        // The shipped model INI beside the driver and the printer's initialisation, as a driver
        // install and the spooler's printer event give a new printer.
        std::ifstream in(std::string(VPLX_SOURCE_DIR) + "/models/VX95D172.ini", std::ios::binary);
        WriteHostFile(Host((DriverDir() + u"VX95D172.ini").c_str()),
                      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        ASSERT_EQ(InstInitializePrinter(printer_, NULL, INST_TYPE_INITIALIZE, NULL, NULL), 1);
        profiles_ = DlgCreatePageWindow(ctx_, 4010, owner_);
        ASSERT_TRUE(profiles_);
    }
    void TearDown() override
    {
        if (profiles_) DestroyWindow(profiles_);
        profiles_ = NULL;
        ModalTurnsTest::TearDown();
    }
    std::u16string EntryName(INT32 i)
    {
        WCHAR section[64], text[261] = {0};
        PgQualityFormatProfileSection(ctx_, i, section);
        GetPrivateProfileStringW(section, u"vdmColorMatchingMode", u"", text, 261, LocGetUserIniPath(ctx_));
        return std::u16string((const char16_t*)text);
    }

    HWND profiles_ = NULL;
};

}  // namespace

// "Add..." (2827) opens the add dialog 4011; there the name (2823) and the file (2825) are typed
// and OK runs "123 | query 111 to all modules, select the new last profile", "111 | add a profile:
// when CmmCount < CmmMax, CmmCount + 1 is written and entry CmmCount (old value) saved from the
// dialog settings". Cancel adds nothing.
TEST_F(ShippedColourProfilesTest, AddButtonAddsTheProfileNamedInItsDialog)
{
    ASSERT_EQ(PgQualityProfileMax(ctx_), 16) << "the model's limit";
    ASSERT_EQ(PgQualityProfileCount(ctx_), 0);
    const struct {
        const char16_t* name;
        UINT button;
        INT32 count;
    } cases[] = {{u"Office paper", IDOK, 1}, {u"Not kept", IDCANCEL, 1}, {u"Coated paper", IDOK, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        bool seen = false;
        turns_ = {[&](HWND add) {
            HWND name = GetDlgItem(add, 2823), file = GetDlgItem(add, 2825);
            seen = name && file;
            if (!seen) return (void)PlatUiClickItem(add, IDCANCEL);
            // The dialog shows the texts it had last; the user types over them.
            SetWindowTextW(name, u"");
            SetWindowTextW(file, u"");
            EXPECT_TRUE(PlatUiType(name, (LPCWSTR)c.name));
            EXPECT_TRUE(PlatUiType(file, (LPCWSTR)u"C:\\profiles\\office.vxm"));
            PlatUiClickItem(add, c.button);
        }};
        next_ = 0;
        EXPECT_TRUE(PlatUiClickItem(profiles_, 2827));
        EXPECT_EQ(next_, 1u);
        EXPECT_TRUE(seen) << "the add dialog's name and file";
        EXPECT_EQ(PgQualityProfileCount(ctx_), c.count);
    }
    EXPECT_EQ(EntryName(0), u"Office paper");
    EXPECT_EQ(EntryName(1), u"Coated paper");
}

namespace {

// The entries of a choice, as the user sees them.
std::vector<std::u16string> Entries(HWND choice)
{
    std::vector<std::u16string> out;
    int n = (int)SendMessageW(choice, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        WCHAR text[261] = {0};
        SendMessageW(choice, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back((const char16_t*)text);
    }
    return out;
}

}  // namespace

// The profile choice (2256) is the colour matching as the saved quality setting has it
// ("PgQualitySelectedProfileIndex reads the profile choice 2256 of page 4010 (vdmColorMatchingMode
// shown there)"): "an option v is listed when it has no option rule, when its rule does not disable
// it, or when v is a user-profile option". The model lists its three matching modes and no
// profile option, so the profiles added stay out of it, and what is chosen there is the colour
// matching (the language library's strings 96-98, "None", "For text", "For images": 0, 1, 2);
// Delete then names no profile and removes none.
TEST_F(ShippedColourProfilesTest, ProfileChoiceIsTheColourMatchingWithTheModelsModes)
{
    for (const char16_t* name : {u"Office paper", u"Coated paper"}) {
        turns_ = {[&](HWND add) {
            HWND n = GetDlgItem(add, 2823), f = GetDlgItem(add, 2825);
            ASSERT_TRUE(n && f);
            SetWindowTextW(n, u"");
            SetWindowTextW(f, u"");
            EXPECT_TRUE(PlatUiType(n, (LPCWSTR)name));
            EXPECT_TRUE(PlatUiType(f, (LPCWSTR)u"C:\\profiles\\paper.vxm"));
            PlatUiClickItem(add, IDOK);
        }};
        next_ = 0;
        EXPECT_TRUE(PlatUiClickItem(profiles_, 2827));
        ASSERT_EQ(next_, 1u);
    }
    ASSERT_EQ(PgQualityProfileCount(ctx_), 2);
    // The page as it opens again.
    DestroyWindow(profiles_);
    profiles_ = DlgCreatePageWindow(ctx_, 4010, owner_);
    ASSERT_TRUE(profiles_);
    ShowWindow(owner_, SW_SHOW);
    ShowWindow(profiles_, SW_SHOW);
    HWND choice = GetDlgItem(profiles_, 2256);
    ASSERT_TRUE(choice);
    EXPECT_EQ(Entries(choice), (std::vector<std::u16string>{u"None", u"For text", u"For images"}));
    for (int i : {1, 2, 0}) {
        EXPECT_TRUE(PlatUiSelect(choice, i));
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmColorMatchingMode, NULL), i);
    }
    EXPECT_TRUE(PlatUiClickItem(profiles_, 2828));
    EXPECT_EQ(PgQualityProfileCount(ctx_), 2);
    EXPECT_EQ(EntryName(0), u"Office paper");
}
