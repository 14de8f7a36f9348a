// Fixture of the feature modules' dialog tests: a printer-interface context whose page rows of
// one page id are replaced by hand-made rows over real child windows (combo boxes, list boxes,
// edits, buttons) of a host window, so that the modules' dialog callbacks meet exactly the
// controls they name; messages go through the context's module table (CtxDispatchDialogMessage).
// Resource strings read "S<id>", so a message box tells which string it showed; message boxes
// answer with answer_.
#pragma once
#include "ui_fixture.h"
#include "pages/dlg_state.h"
#include <string>
#include <vector>

class ModDialogTest : public UiContextTest {
public:
    struct Control {
        UINT16 id;
        const char16_t* windowClass;  // nullptr: no window
        DWORD style;
        UINT16 itemId;  // 0: no item
    };
    void SetUp() override;
    void TearDown() override;
    // Replaces the context's rows of pageId by these controls, each a child of a new host window
    // that becomes the page's window. The page row, or nullptr when the context has no such page.
    PageRow* MakePage(UINT16 pageId, const std::vector<Control>& controls);
    ControlRow* Row(PageRow* page, UINT16 id);
    // Page pageId as the library makes it from its template (inHost: inside a hidden host window,
    // as a sheet page lives), with the queued messages dispatched; its window (destroyed at
    // TearDown unless the test destroys it first), NULL when it cannot be made.
    HWND LibraryPage(UINT16 pageId, bool inHost);
    // The message with the control row (0: the page itself) through the module table.
    INT32 Send(PageRow* page, UINT16 controlId, UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND from the control with a notification code.
    INT32 Command(PageRow* page, UINT16 controlId, UINT16 notification = 0);
    // The string ids of the message boxes shown since the last call (and forgets them).
    std::vector<UINT> TakeBoxes();
    // Entry texts of a combo box or list box.
    std::vector<std::u16string> Entries(HWND window);
    // The per-user preset list: names[i] as entry i's name, its file "C:\Presets\p<i>.vsd" made
    // from the current settings; entries in readOnly get a file whose "Readonly" is 1.
    void WritePresets(const std::vector<std::u16string>& names, const std::vector<int>& readOnly = {});
    std::vector<std::u16string> PresetNames();
    void SetText(UINT16 itemId, const char16_t* text);
    std::u16string Text(UINT16 itemId);

    static int answer_;
    HWND host_ = NULL;

private:
    struct Saved {
        PageRow* row;
        ControlRow* controls;
        UINT16 count;
        HWND window;
    };
    std::vector<Saved> saved_;
    std::vector<std::vector<ControlRow>*> rows_;
    std::vector<HWND> hosts_;
    std::vector<HWND> libraryPages_;
    UINT boxesSeen_ = 0;
};
