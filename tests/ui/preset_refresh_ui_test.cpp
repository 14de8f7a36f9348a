// The question the preset refresh asks before entries leave the preset list, as the user of the
// printer interface sees it: a warning box with OK and Cancel showing message 10017, whose
// answer decides whether the entries are dropped.
#include "pages/dlg_preset_refresh.h"
#include "settings/context/context_pages.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <string>
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"

namespace {

int g_answer;
int Answer(void*, const PLAT_UI_MSGBOX*) { return g_answer; }

class PresetRefreshUiTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        PLAT_UI_SCRIPT script = {NULL, NULL, Answer, NULL};
        PlatUiSetScript(&script);
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        PlatUiClearRecords();
        UiContextTest::TearDown();
    }
};

// "When rows are marked and the mode asks, message 10017 is shown with OK and Cancel ...;
// Cancel returns 0 with the list unchanged": OK lets the refresh drop them (1), Cancel keeps
// the list (0).
TEST_F(PresetRefreshUiTest, DropQuestionIsAWarningWithOkAndCancel)
{
    WCHAR text[1100];
    ASSERT_GT(ResLoadString(ctx_, STR_MSG_PRESET_REFRESH_DROP, text, 1100, FALSE), 0);
    struct Case {
        const char* name;
        int button;
        INT32 result;
    } cases[] = {{"OK", IDOK, 1}, {"Cancel", IDCANCEL, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatUiClearRecords();
        g_answer = c.button;
        EXPECT_EQ(DlgPresetRefreshAskDrop(ctx_), c.result);
        ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
        PLAT_UI_MSGBOX box = {};
        ASSERT_TRUE(PlatUiGetMessageBox(0, &box));
        EXPECT_EQ(box.flags & (MB_ICONMASK | MB_TYPEMASK), (UINT)(MB_ICONWARNING | MB_OKCANCEL));
        EXPECT_EQ(std::u16string(box.text), std::u16string(text));
    }
}

}  // namespace
