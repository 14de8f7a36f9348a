// Fixture of the control-type tests. See ctl_fixture.h.
#include "ctl_fixture.h"
#include <vplxpng.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
// Fixture of the control-type tests.
#include "pages/dlg_pages.h"
#include "settings/context.h"
#include "settings/items.h"
#include <prsht.h>
#include <vplxui.h>

int CtlTest::sheetChanges_ = 0;
std::vector<UINT> CtlTest::events_;
std::function<INT32(UINT, void*)> CtlTest::answer_;
std::map<UINT, std::u16string> CtlTest::strings_;

namespace {

const ConditionOp kTrue[] = {{DESC_OP_CONST, 1}, {DESC_OP_APPLY, 10}};

INT32 Strings(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    auto it = CtlTest::strings_.find(id);
    std::u16string s = it != CtlTest::strings_.end() ? it->second : u"S" + [&] {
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
    CtlTest::events_.push_back(event);
    return CtlTest::answer_ ? CtlTest::answer_(event, data) : 0;

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    if (m == PSM_CHANGED) CtlTest::sheetChanges_++;
    return DefWindowProcW(w, m, wp, lp);

}  // namespace

TestListNode::TestListNode(const std::vector<UINT16>& codes, const std::vector<UINT16>& disabled,
                           const std::vector<UINT16>& greyed)
    options.resize(codes.size());
    for (size_t i = 0; i < codes.size(); i++) {
        options[i].value = codes[i];
        options[i].next = i + 1 < codes.size() ? &options[i + 1] : nullptr;
    }
    node.type = DESC_TYPE_PICKONE;
    node.value = options.empty() ? nullptr : &options[0];
    std::vector<UINT16> ruled = disabled;
    ruled.insert(ruled.end(), greyed.begin(), greyed.end());
    conditions.resize(ruled.size());
    for (size_t i = 0; i < ruled.size(); i++) {
        OptionConditionEntry& e = conditions[i];
        e.optionValue = ruled[i];
        if (i < disabled.size()) e.disable = kTrue;
        else e.grey = kTrue;
        e.next = i + 1 < ruled.size() ? &conditions[i + 1] : nullptr;
    if (!conditions.empty()) {
        rules.options = &conditions[0];
        node.ruleSet = &rules;

void CtlTest::SetUp()
{
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    state_ = DlgGetState(ctx_);
    ASSERT_TRUE(state_);
    page_.pageId = 1;
    page_.window = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(page_.window);
    savedModules_ = ctx_->work->featureModules;
    module_ = FeatureModuleRow{0, this, NULL, NULL, Record};
    modules_ = FeatureModuleList{&module_, 1};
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

void CtlTest::RecordModuleEvents(std::function<INT32(UINT, void*)> answer)
{
    events_.clear();
    answer_ = answer;
    if (!savedModules_) savedModules_ = ctx_->work->featureModules;
    moduleRow_ = FeatureModuleRow{0, NULL, NULL, NULL, RecordEvent};
    modules_ = FeatureModuleList{&moduleRow_, 1};
    ctx_->work->featureModules = &modules_;
}

void CtlTest::TearDown()
{
    if (ctx_ && ctx_->work && ctx_->work->featureModules == &modules_) ctx_->work->featureModules = savedModules_;
    if (page_.window) DestroyWindow(page_.window);
    UiContextTest::TearDown();
}

INT32 CtlTest::Record(DriverContext* ctx, UINT event, void* data, void* priv)
{
    (void)ctx;
    CtlTest* self = (CtlTest*)priv;
    ControlRow* control = NULL;
    if (data) memcpy(&control, data, sizeof control);
    self->seen_.push_back({event, control});
    if (self->answer_) self->answer_(event, data);
    return 0;
}

std::vector<UINT> CtlTest::EventsSeen(UINT event) const
{
    std::vector<UINT> out;
    for (const Seen& s : seen_)
        if (s.event == event) out.push_back(s.control ? s.control->controlId : 0);
    return out;
}

HWND CtlTest::Child(const char16_t* cls, const char16_t* text, DWORD style, int id, int x, int y, int w, int h)
{
    HWND child = CreateWindowExW(0, (LPCWSTR)cls, (LPCWSTR)text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page_.window,
                                 (HMENU)(UINT_PTR)id, NULL, NULL);
    EXPECT_TRUE(child) << id;
    return child;
}

ControlRow* CtlTest::Row(UINT16 controlId, UINT16 controlType, UINT16 itemId, FeatureNode* node)
{
    rows_.push_back(ControlRow{});
    ControlRow* r = &rows_.back();
    r->controlId = controlId;
    r->controlType = controlType;
    r->item = itemId ? ItemFindById(ctx_, itemId) : NULL;
    if (itemId) EXPECT_TRUE(r->item) << itemId;
    r->node = node;
    r->window = controlId ? GetDlgItem(page_.window, controlId) : NULL;
    return r;
}

std::vector<ControlRow*> CtlTest::PutOnPage(const std::vector<ControlRow*>& rows)
{
    pageRows_.clear();
    for (ControlRow* r : rows) pageRows_.push_back(*r);
    page_.controls = pageRows_.data();
    page_.controlCount = (UINT16)pageRows_.size();
    std::vector<ControlRow*> out;
    for (ControlRow& r : pageRows_) out.push_back(&r);
    return out;
}

FeatureNode* CtlTest::ListNode(UINT16 kind, std::vector<UINT16> codes)
{
    options_.emplace_back(codes.size());
    std::vector<OptionRecord>& list = options_.back();
    for (size_t i = 0; i < codes.size(); i++) {
        list[i].value = codes[i];
        list[i].next = i + 1 < codes.size() ? &list[i + 1] : NULL;
    }
    nodes_.push_back(FeatureNode{});
    FeatureNode* n = &nodes_.back();
    n->type = kind;
    n->value = list.empty() ? NULL : &list[0];
    return n;
}

FeatureNode* CtlTest::NumericNode(INT32 minimum, INT32 maximum)
{
    numbers_.push_back(NumericValueRecord{});
    numbers_.back().minimum = minimum;
    numbers_.back().maximum = maximum;
    nodes_.push_back(FeatureNode{});
    FeatureNode* n = &nodes_.back();
    n->type = DESC_TYPE_NUMERIC;
    n->value = &numbers_.back();
    return n;
}

bool CtlTest::WritePng(HDC dc, int w, int h, const char* name)
{
    std::vector<UINT32> pixels((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = GetPixel(dc, x, y);
            pixels[(size_t)y * w + x] = (UINT32)GetRValue(c) << 16 | (UINT32)GetGValue(c) << 8 | GetBValue(c);
        }
    std::string dir = std::string(VPLX_BIN_DIR) + "/previews";
    std::filesystem::create_directories(dir);
    return PlatWritePng((dir + "/" + name + ".png").c_str(), pixels.data(), w, h, w * 4) != FALSE;
    if (savedModules_ && ctx_ && ctx_->work) ctx_->work->featureModules = savedModules_;
    answer_ = nullptr;
    for (HWND w : windows_) DestroyWindow(w);
    if (pageWindow_) DestroyWindow(pageWindow_);
    if (host_) DestroyWindow(host_);
    ResSetStringProvider(savedProvider_);
    PlatUiSetScript(NULL);

ControlRow* CtlTest::Row(UINT16 controlId, const char16_t* windowClass, DWORD style, ItemDescriptor* item,
                         FeatureNode* node)
    ControlRow* real = CtxFindControlByItem(ctx_, page_, controlId);
    if (!real) return nullptr;
    auto row = std::make_unique<ControlRow>(*real);
    if (windowClass) {
        row->window = CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 120, pageWindow_,
                                      (HMENU)(UINT_PTR)controlId, NULL, NULL);
        if (!row->window) return nullptr;
        windows_.push_back(row->window);
    if (item) row->item = item;
    row->node = node;
    row->extra = nullptr;
    row->state = 0;
    row->flags = 0;
    rows_.push_back(std::move(row));
    return rows_.back().get();

ItemDescriptor* CtlTest::ItemOfType(UINT type, UINT minSize, UINT maxSize)
    for (INT i = 0; i < ctx_->items->count; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        UINT size = ITEM_SIZE(d->sizeType);
        if (ITEM_TYPE(d->sizeType) == type && ITEM_SECTION(d->sizeType) && size >= minSize && size <= maxSize &&
            !ItemIsListId(d->id) && !(d->aux && d->aux->valueMap) && d->id != ITEM_vdmScaleH && d->id != ITEM_vdmDspUnit)
            return d;
    return nullptr;

std::vector<LONG_PTR> CtlTest::Data(HWND list, bool combo)
    std::vector<LONG_PTR> out;
    LRESULT n = SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) out.push_back(SendMessageW(list, combo ? CB_GETITEMDATA : LB_GETITEMDATA, i, 0));

std::u16string CtlTest::Text(HWND window)
    WCHAR buf[1100] = {};
    GetWindowTextW(window, buf, 1100);
    return buf;
}
