// Fixture of the control-type tests: a user-interface context on the installed printer, a page
// (a visible pop-up window) to put child controls on, control rows bound to the context's
// items and to description nodes made in the test (option lists and numeric ranges), and one
// feature module in place of the context's own that records the events it sees and may answer
// them.
#pragma once
#include "description/desc_parse.h"
#include "pages/dlg_state.h"
#include "settings/context.h"
#include "settings/items.h"
#include "ui_fixture.h"
#include <deque>
#include <functional>
#include <vector>

// Fixture of the control-type tests: a context on the installed printer, a page of it made as
// a dialog (so that the context's current page is that page), a host window that records what
// the controls tell the sheet, resource strings "S<id>" (or those a test sets), and control rows
// built from the page's own rows with a window, an item and a description node of the test's
// choosing: a list node of given option codes whose rules disable or grey given codes, or a
// string or numeric node with a given value record.
#include "description/desc_rules.h"
#include "settings/ui_services.h"
#include <map>
#include <memory>
#include <string>

// A list node of option codes, in order; the rules disable and grey the codes given.
struct TestListNode {
    FeatureNode node = {};
    std::vector<OptionRecord> options;
    RuleSet rules = {};
    std::vector<OptionConditionEntry> conditions;
    TestListNode(const std::vector<UINT16>& codes, const std::vector<UINT16>& disabled = {},
                 const std::vector<UINT16>& greyed = {});
};

class CtlTest : public UiContextTest {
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
    // A row copied from control controlId of the page, with a new child window of the class and
    // style (NULL class: the row's own window), the item (NULL: the row's) and the node.
    ControlRow* Row(UINT16 controlId, const char16_t* windowClass, DWORD style, ItemDescriptor* item,
                    FeatureNode* node);
    // The first item of the context with that type code, stored in a settings section, and of
    // a size within [minSize, maxSize]; NULL when there is none.
    ItemDescriptor* ItemOfType(UINT type, UINT minSize = 0, UINT maxSize = 0xFFFF);
    // Texts of a list or combo box, and their item data.
    std::vector<LONG_PTR> Data(HWND list, bool combo);
    std::u16string Text(HWND window);
    // Puts one feature module in place of the context's: it records every event it hears and
    // answers with answer(event, record) when one is set (the modules are put back at TearDown).
    void RecordModuleEvents(std::function<INT32(UINT, void*)> answer = nullptr);
    static std::vector<UINT> events_;
    static std::function<INT32(UINT, void*)> answer_;
    FeatureModuleRow moduleRow_{};
    // Messages PSM_CHANGED the host (the page's parent) received.
    static int sheetChanges_;
    static std::map<UINT, std::u16string> strings_;

    HWND host_ = NULL;
    HWND pageWindow_ = NULL;
    PageRow* page_ = nullptr;
    UINT16 pageId_ = 1001;
    std::vector<std::unique_ptr<ControlRow>> rows_;
    std::vector<HWND> windows_;
    ResStringProvider savedProvider_ = nullptr;
};
