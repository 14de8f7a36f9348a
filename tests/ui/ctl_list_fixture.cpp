// Fixture of the control-type tests.
#include "ctl_list_fixture.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include <prsht.h>
#include <vplxui.h>

int CtlListTest::sheetChanges_ = 0;
std::vector<UINT> CtlListTest::events_;
std::function<INT32(UINT, void*)> CtlListTest::answer_;
std::map<UINT, std::u16string> CtlListTest::strings_;

namespace {

const ConditionOp kTrue[] = {{DESC_OP_CONST, 1}, {DESC_OP_APPLY, 10}};

INT32 Strings(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    auto it = CtlListTest::strings_.find(id);
    std::u16string s = it != CtlListTest::strings_.end() ? it->second : u"S" + [&] {
        std::string n = std::to_string(id);
        return std::u16string(n.begin(), n.end());
    }();
    if (capacity <= 0) return 0;
    INT32 n = (INT32)s.size() < capacity - 1 ? (INT32)s.size() : capacity - 1;
    for (INT32 i = 0; i < n; i++) buf[i] = s[(size_t)i];
    buf[n] = 0;
    return n;
}

INT32 RecordEvent(DriverContext*, UINT event, void* data, void*)
{
    CtlListTest::events_.push_back(event);
    return CtlListTest::answer_ ? CtlListTest::answer_(event, data) : 0;
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == PSM_CHANGED) CtlListTest::sheetChanges_++;
    return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

TestListNode::TestListNode(const std::vector<UINT16>& codes, const std::vector<UINT16>& disabled,
                           const std::vector<UINT16>& greyed)
{
    options.resize(codes.size());
    for (size_t i = 0; i < codes.size(); i++) {
        options[i].value = codes[i];
        options[i].next = i + 1 < codes.size() ? &options[i + 1] : nullptr;
    }
    node.type = DESC_TYPE_PICKONE;
    node.valueRecord = options.empty() ? nullptr : &options[0];
    std::vector<UINT16> ruled = disabled;
    ruled.insert(ruled.end(), greyed.begin(), greyed.end());
    conditions.resize(ruled.size());
    for (size_t i = 0; i < ruled.size(); i++) {
        OptionConditionEntry& e = conditions[i];
        e.optionValue = ruled[i];
        if (i < disabled.size()) e.disable = kTrue;
        else e.grey = kTrue;
        e.next = i + 1 < ruled.size() ? &conditions[i + 1] : nullptr;
    }
    if (!conditions.empty()) {
        rules.options = &conditions[0];
        node.ruleSet = &rules;
    }
}

void CtlListTest::SetUp()
{
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    sheetChanges_ = 0;
    strings_.clear();
    savedProvider_ = ResSetStringProvider(Strings);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"CtlTestHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, u"CtlTestHost", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(host_);
    pageWindow_ = DlgCreatePageWindow(ctx_, pageId_, host_);
    ASSERT_TRUE(pageWindow_);
    page_ = CtxFindPageById(ctx_, pageId_);
    ASSERT_TRUE(page_);
    PlatUiClearRecords();
}

void CtlListTest::RecordModuleEvents(std::function<INT32(UINT, void*)> answer)
{
    events_.clear();
    answer_ = answer;
    if (!savedModules_) savedModules_ = ctx_->work->featureModules;
    moduleRow_ = FeatureModuleRow{0, NULL, NULL, NULL, RecordEvent};
    modules_ = FeatureModuleList{&moduleRow_, 1};
    ctx_->work->featureModules = &modules_;
}

void CtlListTest::TearDown()
{
    if (savedModules_ && ctx_ && ctx_->work) ctx_->work->featureModules = savedModules_;
    answer_ = nullptr;
    for (HWND w : windows_) DestroyWindow(w);
    if (pageWindow_) DestroyWindow(pageWindow_);
    if (host_) DestroyWindow(host_);
    ResSetStringProvider(savedProvider_);
    PlatUiSetScript(NULL);
    UiContextTest::TearDown();
}

ControlRow* CtlListTest::Row(UINT16 controlId, const char16_t* windowClass, DWORD style, ItemDescriptor* item,
                             FeatureNode* node)
{
    ControlRow* real = CtxFindControlByItem(ctx_, page_, controlId);
    if (!real) return nullptr;
    auto row = std::make_unique<ControlRow>(*real);
    if (windowClass) {
        row->window = CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 120, pageWindow_,
                                      (HMENU)(UINT_PTR)controlId, NULL, NULL);
        if (!row->window) return nullptr;
        windows_.push_back(row->window);
    }
    if (item) row->item = item;
    row->node = node;
    row->extra = nullptr;
    row->state = 0;
    row->flags = 0;
    rows_.push_back(std::move(row));
    return rows_.back().get();
}

ItemDescriptor* CtlListTest::ItemOfType(UINT type, UINT minSize, UINT maxSize)
{
    for (INT i = 0; i < ctx_->items->count; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        UINT size = ITEM_SIZE(d->sizeType);
        if (ITEM_TYPE(d->sizeType) == type && ITEM_SECTION(d->sizeType) && size >= minSize && size <= maxSize &&
            !ItemIsListId(d->id) && !(d->aux && d->aux->valueMap) && d->id != ITEM_vdmScaleH && d->id != ITEM_vdmDspUnit)
            return d;
    }
    return nullptr;
}

std::vector<LONG_PTR> CtlListTest::Data(HWND list, bool combo)
{
    std::vector<LONG_PTR> out;
    LRESULT n = SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) out.push_back(SendMessageW(list, combo ? CB_GETITEMDATA : LB_GETITEMDATA, i, 0));
    return out;
}

std::u16string CtlListTest::Text(HWND window)
{
    WCHAR buf[1100] = {};
    GetWindowTextW(window, buf, 1100);
    return buf;
}
