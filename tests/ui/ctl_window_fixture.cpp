// Fixture of the button, scroll and picture tests. See ctl_window_fixture.h.
#include "ctl_window_fixture.h"
#include "test_output.h"
#include <vplxpng.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

void CtlWindowTest::SetUp()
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
    ctx_->work->featureModules = &modules_;
}

void CtlWindowTest::TearDown()
{
    if (ctx_ && ctx_->work && ctx_->work->featureModules == &modules_) ctx_->work->featureModules = savedModules_;
    if (page_.window) DestroyWindow(page_.window);
    UiContextTest::TearDown();
}

INT32 CtlWindowTest::Record(DriverContext* ctx, UINT event, void* data, void* priv)
{
    (void)ctx;
    CtlWindowTest* self = (CtlWindowTest*)priv;
    ControlRow* control = NULL;
    if (data) memcpy(&control, data, sizeof control);
    self->seen_.push_back({event, control});
    if (self->answer_) self->answer_(event, data);
    return 0;
}

std::vector<UINT> CtlWindowTest::EventsSeen(UINT event) const
{
    std::vector<UINT> out;
    for (const Seen& s : seen_)
        if (s.event == event) out.push_back(s.control ? s.control->controlId : 0);
    return out;
}

HWND CtlWindowTest::Child(const char16_t* cls, const char16_t* text, DWORD style, int id, int x, int y, int w, int h)
{
    HWND child = CreateWindowExW(0, (LPCWSTR)cls, (LPCWSTR)text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page_.window,
                                 (HMENU)(UINT_PTR)id, NULL, NULL);
    EXPECT_TRUE(child) << id;
    return child;
}

ControlRow* CtlWindowTest::Row(UINT16 controlId, UINT16 controlType, UINT16 itemId, FeatureNode* node)
{
    rows_.push_back(ControlRow{});
    ControlRow* r = &rows_.back();
    r->controlId = controlId;
    r->controlType = controlType;
    r->item = itemId ? ItemFindById(ctx_, itemId) : NULL;
    if (itemId) { EXPECT_TRUE(r->item) << itemId; }
    r->node = node;
    r->window = controlId ? GetDlgItem(page_.window, controlId) : NULL;
    return r;
}

std::vector<ControlRow*> CtlWindowTest::PutOnPage(const std::vector<ControlRow*>& rows)
{
    pageRows_.clear();
    for (ControlRow* r : rows) pageRows_.push_back(*r);
    page_.controls = pageRows_.data();
    page_.controlCount = (UINT16)pageRows_.size();
    std::vector<ControlRow*> out;
    for (ControlRow& r : pageRows_) out.push_back(&r);
    return out;
}

FeatureNode* CtlWindowTest::ListNode(UINT16 kind, std::vector<UINT16> codes)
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
    n->valueRecord = list.empty() ? NULL : &list[0];
    return n;
}

FeatureNode* CtlWindowTest::NumericNode(INT32 minimum, INT32 maximum)
{
    numbers_.push_back(NumericValueRecord{});
    numbers_.back().minimum = minimum;
    numbers_.back().maximum = maximum;
    nodes_.push_back(FeatureNode{});
    FeatureNode* n = &nodes_.back();
    n->type = DESC_TYPE_NUMERIC;
    n->valueRecord = &numbers_.back();
    return n;
}

bool CtlWindowTest::WritePng(HDC dc, int w, int h, const char* name)
{
    std::vector<UINT32> pixels((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = GetPixel(dc, x, y);
            pixels[(size_t)y * w + x] = (UINT32)GetRValue(c) << 16 | (UINT32)GetGValue(c) << 8 | GetBValue(c);
        }
    std::string png = TestOutputFile(std::string("previews/") + name + ".png");
    return PlatWritePng(png.c_str(), pixels.data(), w, h, w * 4) != FALSE;
}
