// The custom paper sizes on the shipped model, as a user reaches them: the device page's
// "Custom Sizes..." button opens the dialog of the ten stored sizes.
#include "modal_turns_fixture.h"
#include "driver_install.h"
#include "ui_entry.h"
#include "session/ctx_open.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/tables/item_ids.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <string>

namespace {

class ShippedFreeSizesTest : public ModalTurnsTest {
protected:
    void SetUp() override
    {
        ModalTurnsTest::SetUp();
        if (HasFatalFailure()) return;
        std::u16string dir = DriverDir();
        ASSERT_TRUE(RootImportModelFiles((LPCWSTR)dir.c_str()));
        std::u16string name = u"VPLX Sample";
        ASSERT_TRUE(UiPrinterEvent((LPWSTR)&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_TRUE(ctx_);
    }
    static std::string Text(HWND w)
    {
        WCHAR t[256] = {0};
        GetWindowTextW(w, t, 256);
        char out[512];
        WideCharToMultiByte(CP_UTF8, 0, t, -1, out, sizeof out, NULL, NULL);
        return out;
    }
};

}  // namespace

TEST_F(ShippedFreeSizesTest, Repro)
{
    HWND device = DlgCreatePageWindow(ctx_, 1010, owner_);
    ASSERT_TRUE(device);
    turns_ = {[&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 2364);
        printf("entries %d\n", (int)SendMessageW(list, CB_GETCOUNT, 0, 0));
        printf("length '%s' width '%s'\n", Text(GetDlgItem(dialog, 2220)).c_str(), Text(GetDlgItem(dialog, 2224)).c_str());
        printf("trays %d\n", (int)SendMessageW(GetDlgItem(dialog, 2217), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < 10; i++) {
            FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx_, i);
            printf("slot %d %d x %d tray %d or %d\n", i, s->width, s->length, s->tray, s->orientation);
        }
        PlatUiClickItem(dialog, IDCANCEL);
    }};
    EXPECT_TRUE(PlatUiClickItem(device, 2240));
    EXPECT_EQ(next_, 1u);
    DestroyWindow(device);
}
