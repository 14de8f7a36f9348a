// Fixture of the tests that drive a page as a user would, through the modal dialogs it opens:
// each dialog the page opens is handed, on its loop's first turn, to the next step of turns_
// (which types, clicks and closes it); next_ counts the dialogs handed over. The page's own
// window is the derived test's; owner_ is the window it sits on.
#pragma once
#include "ui_fixture.h"
#include <vplxui.h>
#include <functional>
#include <vector>

class ModalTurnsTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        next_ = 0;
        PLAT_UI_SCRIPT script = {};
        script.context = this;
        script.onModal = OnModal;
        PlatUiSetScript(&script);
        owner_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1200, 900, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(owner_);
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        if (owner_) DestroyWindow(owner_);
        owner_ = NULL;
        UiContextTest::TearDown();
    }

    std::vector<std::function<void(HWND)>> turns_;
    size_t next_ = 0;
    HWND owner_ = NULL;

private:
    static BOOL OnModal(void* context, HWND modal, UINT iteration)
    {
        ModalTurnsTest* t = static_cast<ModalTurnsTest*>(context);
        if (iteration != 0 || !t || t->next_ >= t->turns_.size()) return FALSE;
        t->turns_[t->next_++](modal);
        return TRUE;
    }
};
