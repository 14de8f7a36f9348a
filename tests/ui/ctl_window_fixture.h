// Fixture of the button, scroll and picture tests: a user-interface context on the installed printer, a page
// (a visible pop-up window) to put child controls on, control rows bound to the context's
// items and to description nodes made in the test (option lists and numeric ranges), and one
// feature module in place of the context's own that records the events it sees and may answer
// them.
#pragma once
#include "description/desc_parse.h"
#include "pages/dlg_state.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "ui_fixture.h"
#include <deque>
#include <functional>
#include <vector>

class CtlWindowTest : public UiContextTest {
public:
    void SetUp() override;
    void TearDown() override;

    // A child control of the page: class, text, style (WS_CHILD | WS_VISIBLE added), id, rectangle.
    HWND Child(const char16_t* cls, const char16_t* text, DWORD style, int id, int x, int y, int w, int h);
    // A control row on the page for the child with that id (its window), the item and the node.
    ControlRow* Row(UINT16 controlId, UINT16 controlType, UINT16 itemId, FeatureNode* node);
    // Puts copies of the rows on the page (page_.controls, in order); the copies.
    std::vector<ControlRow*> PutOnPage(const std::vector<ControlRow*>& rows);
    // A PickOne (kind 1) or PickMany (kind 2) node over the codes, in order.
    FeatureNode* ListNode(UINT16 kind, std::vector<UINT16> codes);
    // A Numeric node with that range.
    FeatureNode* NumericNode(INT32 minimum, INT32 maximum);
    // Events the recording module saw, and the answer it gives (NULL: none).
    struct Seen {
        UINT event;
        ControlRow* control;
    };
    std::vector<Seen> seen_;
    std::function<void(UINT event, void* data)> answer_;
    std::vector<UINT> EventsSeen(UINT event) const;
    // Writes w x h pixels of dc from (0, 0) as previews/NAME.png beside the test binaries, for
    // a person to look at; FALSE when it cannot be written.
    static bool WritePng(HDC dc, int w, int h, const char* name);

    PageRow page_{};
    DialogState* state_ = nullptr;

private:
    static INT32 Record(DriverContext* ctx, UINT event, void* data, void* priv);
    FeatureModuleList* savedModules_ = nullptr;
    FeatureModuleRow module_{};
    FeatureModuleList modules_{};
    std::deque<ControlRow> rows_;
    std::vector<ControlRow> pageRows_;
    std::deque<FeatureNode> nodes_;
    std::deque<std::vector<OptionRecord>> options_;
    std::deque<NumericValueRecord> numbers_;
};
