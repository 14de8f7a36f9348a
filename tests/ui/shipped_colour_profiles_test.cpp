// The user's colour profiles on the shipped model, as a user reaches them in the colour profile
// dialog (page 4010): "Add..." opens the add dialog, whose OK adds the profile named there.
#include "features/quality_profiles.h"
#include "install/inst_worker.h"
#include "pages/dlg_pages.h"
#include "settings/context.h"
#include "settings/items.h"
#include "settings/loc_files.h"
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
    const struct { const char16_t* name; UINT button; INT32 count; } cases[] = {
        {u"Office paper", IDOK, 1}, {u"Not kept", IDCANCEL, 1}, {u"Coated paper", IDOK, 2}};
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
