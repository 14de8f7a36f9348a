// Fixture of the module dialog tests: a user-interface context of the default model (the
// built libraries installed), resource strings that name their id ("#<id>", or what a test
// gives), a scripted user who answers message boxes from a queue (OK when it is empty), and
// pages whose control rows a test replaces with windows of its own: a host window stands for
// the page and each control row gets a child window of the given class, style and id, bound
// to an item. The page rows of the context get their own rows back at the end.
#pragma once
#include "ui_fixture.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_strings.h"
#include <windows.h>
#include <vplxui.h>
#include <deque>
#include <map>
#include <string>
#include <vector>

// One control of a test page.
struct ModuleControl {
    UINT16 id;
    const char16_t* windowClass;
    DWORD style;
    UINT16 itemId;    // 0: none
    int height = 22;  // the controls stand one below the other, 600 pixels wide
};

class ModulePageTest : public UiContextTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The context's row of pageId with the given controls in place of its own, and its host
    // window; NULL when the context has no such page.
    PageRow* UsePage(UINT16 pageId, const std::vector<ModuleControl>& controls);
    // The control row of a page used here, or NULL.
    ControlRow* Control(PageRow* page, UINT16 id);
    HWND Window(PageRow* page, UINT16 id);
    // The module row's dialog callback on a control (or the page when control is NULL).
    INT32 Dialog(int moduleRow, PageRow* page, UINT16 controlId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Message boxes shown since the last call, as their texts; and the answers the user gives next.
    std::vector<std::u16string> TakeBoxes();
    void Answer(std::initializer_list<int> answers);
    // Item helpers.
    LONG_PTR Stored(UINT16 id);
    void Store(UINT16 id, LONG_PTR value);
    std::u16string Text(UINT16 id);
    void SetText(UINT16 id, const char16_t* text);

public:
    static std::map<UINT, std::u16string> strings_;  // strings other than "#<id>"
    static std::deque<int> answers_;
    static std::vector<std::u16string> boxes_;

private:
    struct Saved {
        PageRow* page;
        ControlRow* controls;
        UINT16 count;
        HWND window;
        std::vector<ControlRow>* rows;
    };
    std::vector<Saved> saved_;
    ResStringProvider oldStrings_ = NULL;
};
