// Fixture of the list, combo and edit tests: a context on the installed printer, a page of it made as
// a dialog (so that the context's current page is that page), a host window that records what
// the controls tell the sheet, resource strings "S<id>" (or those a test sets), and control rows
// built from the page's own rows with a window, an item and a description node of the test's
// choosing: a list node of given option codes whose rules disable or grey given codes, or a
// string or numeric node with a given value record.
#pragma once
#include "ui_fixture.h"
#include "description/desc_parse.h"
#include "description/desc_rules.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_strings.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A list node of option codes, in order; the rules disable and grey the codes given.
struct TestListNode {
    FeatureNode node = {};
    std::vector<OptionRecord> options;
    RuleSet rules = {};
    std::vector<OptionConditionEntry> conditions;
    TestListNode(const std::vector<UINT16>& codes, const std::vector<UINT16>& disabled = {},
                 const std::vector<UINT16>& greyed = {});
};

class CtlListTest : public UiContextTest {
public:
    void SetUp() override;
    void TearDown() override;
    // A row copied from control controlId of the page, with a new child window of the class and
    // style (NULL class: the row's own window), the item (NULL: the row's) and the node.
    ControlRow* Row(UINT16 controlId, const char16_t* windowClass, DWORD style, ItemDescriptor* item, FeatureNode* node);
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
    FeatureModuleList* savedModules_ = nullptr;
    FeatureModuleRow moduleRow_{};
    FeatureModuleList modules_{};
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
