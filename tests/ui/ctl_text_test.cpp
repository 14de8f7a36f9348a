// The text, tab and tree types on the default model: labels formatted from the option strings
// (the last offered option with a string wins, refused formats leave the text), tabs that hide
// every other tab's controls, and the settings tree of every page and control.
#include "controls/ctl_text.h"
#include "controls/ctl_types.h"
#include "description/desc_rules.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "ui_fixture.h"
#include "settings/resources/res_strings.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<UINT, std::u16string>* g_strings = nullptr;
INT32 ProvideString(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    auto it = g_strings->find(id);
    if (it == g_strings->end() || (INT32)it->second.size() >= capacity) return 0;
    for (size_t i = 0; i <= it->second.size(); i++) buf[i] = it->second.c_str()[i];
    return (INT32)it->second.size();
}

std::u16string TextOf(HWND window)
{
    WCHAR text[1100] = {0};
    GetWindowTextW(window, text, 1100);
    return text;
}

class CtlTextTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        g_strings = &strings_;
        savedProvider_ = ResSetStringProvider(ProvideString);
        page_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 600, 400, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(page_);
        pageRow_.window = page_;
    }
    void TearDown() override
    {
        ResSetStringProvider(savedProvider_);
        if (page_) DestroyWindow(page_);
        g_strings = nullptr;
        UiContextTest::TearDown();
    }
    std::map<UINT, std::u16string> strings_;
    ResStringProvider savedProvider_ = nullptr;
    HWND page_ = NULL;
    PageRow pageRow_{};
};

TEST_F(CtlTextTest, LabelShowsTheLastOfferedOptionWithAString)
{
    HWND label = CreateWindowExW(0, u"Static", u"template", WS_CHILD, 0, 0, 100, 20, page_, (HMENU)3000, NULL, NULL);
    ASSERT_TRUE(label);
    ItemSetOptionValueById(ctx_, ITEM_dmCopies, 5, NULL);
    ConditionOp always[2] = {{DESC_OP_CONST, 1}, {DESC_OP_APPLY, DESC_OPR_END}};
    struct Case {
        const char* what;
        std::vector<UINT16> codes;
        std::map<UINT, std::u16string> strings;
        UINT16 disabled;  // an option the rules disable (0: none)
        const char16_t* shown;
        bool item = true;  // the label shows an item (else the description alone: value 0)
    } cases[] = {
        {"the last option wins", {801, 802}, {{801, u"A %d"}, {802, u"B %d copies"}}, 0, u"B 5 copies"},
        {"an empty string is skipped", {801, 802}, {{801, u"A %d"}}, 0, u"A 5"},
        {"a disabled option is skipped", {801, 802}, {{801, u"A %d"}, {802, u"B %d"}}, 802, u"A 5"},
        {"code 0 ends the walk", {801, 0, 802}, {{801, u"A %d"}, {802, u"B %d"}}, 0, u"A 5"},
        {"no string keeps the template", {801, 802}, {}, 0, u"template"},
        {"a text without a number", {801}, {{801, u"100%% done"}}, 0, u"100% done"},
        {"a format taking a text is refused", {801}, {{801, u"%s"}}, 0, u"template"},
        {"two numbers are refused", {801, 802}, {{801, u"A %d"}, {802, u"%d of %d"}}, 0, u"A 5"},
        {"%n is refused", {801}, {{801, u"%n"}}, 0, u"template"},
        {"padding and width", {801}, {{801, u"[%04d]"}}, 0, u"[0005]"},
        {"without an item the offered option's text",
         {801, 802},
         {{801, u"256 MB"}, {802, u"384 MB"}},
         802,
         u"256 MB",
         false},
        {"without an item a number is 0", {801}, {{801, u"A %d"}}, 0, u"A 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowTextW(label, u"template");
        strings_ = c.strings;
        std::vector<OptionRecord> options(c.codes.size());
        for (size_t i = 0; i < options.size(); i++) {
            options[i].value = c.codes[i];
            options[i].next = i + 1 < options.size() ? &options[i + 1] : nullptr;
        }
        OptionConditionEntry off{};
        off.optionValue = c.disabled;
        off.disable = always;
        RuleSet rules{};
        rules.options = c.disabled ? &off : nullptr;
        FeatureNode node{};
        node.type = DESC_TYPE_PICKONE;
        node.valueRecord = options.data();
        node.ruleSet = &rules;
        ControlRow control{};
        control.controlType = 1;
        control.window = label;
        control.node = &node;
        control.item = c.item ? ItemFindById(ctx_, ITEM_dmCopies) : nullptr;
        CtlFindType(1)->refresh(ctx_, &pageRow_, &control);
        EXPECT_EQ(TextOf(label), std::u16string(c.shown));
        // Without a node the template's text stays.
        SetWindowTextW(label, u"template");
        control.node = nullptr;
        CtlRefreshStaticText(ctx_, &pageRow_, &control);
        EXPECT_EQ(TextOf(label), u"template");
    }
    // Every label type and both push buttons refresh through it.
    for (UINT16 type : {1, 4, 5, 6, 21, 24, 44, 45, 46, 64, 65, 83, 101, 102})
        EXPECT_EQ(CtlFindType(type)->refresh, &CtlRefreshStaticText) << type;
}

TEST_F(CtlTextTest, TabsShowTheirOwnControlsOnly)
{
    std::map<UINT16, HWND> children;
    for (UINT16 id : {10, 11, 12, 13})
        children[id] = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, page_, (HMENU)(UINT_PTR)id,
                                       NULL, NULL);
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD, 0, 0, 300, 200, page_, (HMENU)3001, NULL, NULL);
    ASSERT_TRUE(tab);
    // Control 11 is on tabs 0 and 1; control 99 is on no window.
    const UINT16 first[] = {10, 11}, second[] = {11, 12, 99}, third[] = {13};
    TabPageRow rows[3] = {{701, 2, {}, first}, {702, 3, {}, second}, {703, 1, {}, third}};
    TabPagesExtra block{CTL_EXTRA_TAB_PAGES, 3, {}, rows};
    strings_ = {{701, u"General"}, {702, u"Layout"}, {703, u"Extra"}};
    ControlRow control{};
    control.controlType = 104;
    control.controlId = 3001;
    control.window = tab;
    control.extra = &block;
    const ControlTypeRow* type = CtlFindType(104);
    ASSERT_TRUE(type && type->init && type->message);
    EXPECT_EQ(type->init(ctx_, &pageRow_, &control), 0);
    ASSERT_EQ(TabCtrl_GetItemCount(tab), 3);
    for (int i = 0; i < 3; i++) {
        WCHAR text[64] = {0};
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, i, (LPARAM)&item));
        EXPECT_EQ(std::u16string(text), strings_[701 + i]);
        EXPECT_EQ(item.lParam, (LPARAM)ctx_);
    }
    auto shown = [&]() {
        std::vector<UINT16> out;
        for (auto& [id, window] : children)
            if (IsWindowVisible(window) || (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE)) out.push_back(id);
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<UINT16>{10, 11}));
    struct Case {
        int select;
        UINT code;
        std::vector<UINT16> visible;
    } cases[] = {
        {2, (UINT)TCN_SELCHANGE, {13}},
        {1, (UINT)TCN_SELCHANGE, {11, 12}},
        {0, (UINT)TCN_SELCHANGING, {11, 12}},  // only the change shows a tab
        {0, (UINT)TCN_SELCHANGE, {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        SendMessageW(tab, TCM_SETCURSEL, c.select, 0);
        NMHDR header{tab, 3001, c.code};
        EXPECT_EQ(type->message(ctx_, &pageRow_, &control, WM_NOTIFY, 3001, (LPARAM)&header), 0);
        EXPECT_EQ(shown(), c.visible);
    }
    // Without a block: no tabs, nothing shown or hidden.
    HWND bare = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD, 0, 0, 300, 200, page_, (HMENU)3002, NULL, NULL);
    ControlRow plain{};
    plain.controlType = 104;
    plain.window = bare;
    EXPECT_EQ(CtlInitTab(ctx_, &pageRow_, &plain), 0);
    EXPECT_EQ(TabCtrl_GetItemCount(bare), 0);
    EXPECT_EQ(shown(), (std::vector<UINT16>{10, 11}));
    // A negative tab count is no block.
    block.tabCount = -2;
    CtlShowTabPage(&pageRow_, &control, 1);
    EXPECT_EQ(shown(), (std::vector<UINT16>{10, 11}));
}

std::u16string TreeText(HWND tree, HTREEITEM item)
{
    WCHAR text[1100] = {0};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_PARAM;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 1100;
    SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&tv);
    return text;
}

std::u16string Wide(const char* s)
{
    std::u16string out;
    while (s && *s) out += (char16_t)(unsigned char)*s++;
    return out;
}

TEST_F(CtlTextTest, TreeListsEveryPageAndControlWithItsValue)
{
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD, 0, 0, 300, 300, page_, (HMENU)2490, NULL, NULL);
    ASSERT_TRUE(tree);
    ControlRow control{};
    control.controlType = 105;
    control.window = tree;
    const ControlTypeRow* type = CtlFindType(105);
    ASSERT_TRUE(type && type->init);
    // Give every control its item, as the pages' initialisation does.
    for (INT p = 0; p < ctx_->pages->count; p++)
        for (INT k = 0; k < ctx_->pages->rows[p].controlCount; k++) {
            ControlRow& c = ctx_->pages->rows[p].controls[k];
            c.item = ItemFindBySymbolCode(ctx_, c.symbolId);
        }
    PageRow* first = &ctx_->pages->rows[0];
    ControlRow& nameless = first->controls[1];
    UINT16 savedSymbol = nameless.symbolId;
    nameless.symbolId = 0xFFFE;
    ASSERT_EQ(CtxFindSymbolByCode(0xFFFE), nullptr);
    ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, DLG_PRESET_BASE, NULL);

    EXPECT_EQ(type->init(ctx_, &pageRow_, &control), 0);
    EXPECT_EQ(type->init(ctx_, &pageRow_, &control), 0);  // the tree is rebuilt, not doubled
    nameless.symbolId = savedSymbol;
    UINT expected = 0;
    for (INT p = 0; p < ctx_->pages->count; p++) expected += 1 + ctx_->pages->rows[p].controlCount;
    EXPECT_EQ((UINT)SendMessageW(tree, TVM_GETCOUNT, 0, 0), expected);

    // Roots in page order, every page of both sheets and every sub-dialog; children in control order.
    HTREEITEM root = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (INT p = 0; p < ctx_->pages->count; p++) {
        ASSERT_TRUE(root) << p;
        PageRow* row = &ctx_->pages->rows[p];
        EXPECT_EQ(TreeText(tree, root), Wide(row->name));
        HTREEITEM child = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root);
        int children = 0;
        for (; child; child = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child)) {
            if (p == 0 && children == 0) {
                // The preset list shows the preset number's option value.
                std::u16string want = Wide(CtxFindSymbolByCode(row->controls[0].symbolId)->name) + u"\uFF1A" +
                                      Wide(std::to_string(DLG_PRESET_BASE).c_str());
                EXPECT_EQ(TreeText(tree, child), want);
            }
            if (p == 0 && children == 1) { EXPECT_EQ(TreeText(tree, child), u"none"); }
            children++;
        }
        EXPECT_EQ(children, row->controlCount) << row->name;
        root = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)root);
    }
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(CtlTreeMessage(ctx_, &pageRow_, &control, WM_NOTIFY, 0, 0), 0);
}

}  // namespace
