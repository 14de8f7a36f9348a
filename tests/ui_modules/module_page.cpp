// Fixture of the module dialog tests.
#include "module_page.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include <gtest/gtest.h>

std::map<UINT, std::u16string> ModulePageTest::strings_;
std::deque<int> ModulePageTest::answers_;
std::vector<std::u16string> ModulePageTest::boxes_;

namespace {

INT32 IdStrings(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    std::u16string s;
    auto it = ModulePageTest::strings_.find(id);
    if (it != ModulePageTest::strings_.end()) {
        s = it->second;
    } else {
        std::string n = "#" + std::to_string(id);
        s.assign(n.begin(), n.end());
    }
    if (!buf || capacity <= 0) return 0;
    INT32 n = (INT32)s.size() < capacity - 1 ? (INT32)s.size() : capacity - 1;
    for (INT32 i = 0; i < n; i++) buf[i] = s[i];
    buf[n] = 0;
    return n;
}

int OnBox(void*, const PLAT_UI_MSGBOX* box)
{
    ModulePageTest::boxes_.push_back(box->text);
    if (ModulePageTest::answers_.empty()) return IDOK;
    int a = ModulePageTest::answers_.front();
    ModulePageTest::answers_.pop_front();
    return a;
}

}  // namespace

void ModulePageTest::SetUp()
{
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    strings_.clear();
    answers_.clear();
    boxes_.clear();
    oldStrings_ = ResSetStringProvider(IdStrings);
    PLAT_UI_SCRIPT script = {};
    script.onMessageBox = OnBox;
    PlatUiSetScript(&script);
}

void ModulePageTest::TearDown()
{
    for (Saved& s : saved_) {
        for (ControlRow& c : *s.rows)
            if (c.window) DestroyWindow(c.window);
        if (s.window) DestroyWindow(s.window);
        s.page->controls = s.controls;
        s.page->controlCount = s.count;
        s.page->window = NULL;
        delete s.rows;
    }
    saved_.clear();
    PlatUiSetScript(NULL);
    ResSetStringProvider(oldStrings_);
    UiContextTest::TearDown();
}

PageRow* ModulePageTest::UsePage(UINT16 pageId, const std::vector<ModuleControl>& controls)
{
    PageRow* page = CtxFindPageById(ctx_, pageId);
    if (!page) return NULL;
    HWND host = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
    auto* rows = new std::vector<ControlRow>(controls.size());
    int y = 4;
    for (size_t i = 0; i < controls.size(); i++) {
        ControlRow& r = (*rows)[i];
        r.controlId = controls[i].id;
        r.item = controls[i].itemId ? ItemFindById(ctx_, controls[i].itemId) : NULL;
        r.window = CreateWindowExW(0, controls[i].windowClass, u"", WS_CHILD | WS_VISIBLE | controls[i].style, 4, y, 600,
                                   controls[i].height, host, (HMENU)(UINT_PTR)controls[i].id, NULL, NULL);
        y += controls[i].height + 2;
    }
    saved_.push_back({page, page->controls, page->controlCount, host, rows});
    page->controls = rows->data();
    page->controlCount = (UINT16)rows->size();
    page->window = host;
    return page;
}

ControlRow* ModulePageTest::Control(PageRow* page, UINT16 id) { return CtxFindControlByItem(ctx_, page, id); }

HWND ModulePageTest::Window(PageRow* page, UINT16 id)
{
    ControlRow* c = Control(page, id);
    return c ? c->window : NULL;
}

INT32 ModulePageTest::Dialog(int moduleRow, PageRow* page, UINT16 controlId, UINT message, WPARAM wParam, LPARAM lParam)
{
    const FeatureModuleRow& row = ctx_->work->featureModules->rows[moduleRow];
    if (!row.dialog) return -1;
    ControlRow* control = controlId ? Control(page, controlId) : NULL;
    return row.dialog(ctx_, page, control, message, wParam, lParam, row.privateData);
}

std::vector<std::u16string> ModulePageTest::TakeBoxes()
{
    std::vector<std::u16string> b;
    b.swap(boxes_);
    return b;
}

void ModulePageTest::Answer(std::initializer_list<int> answers) { answers_.assign(answers.begin(), answers.end()); }

LONG_PTR ModulePageTest::Stored(UINT16 id) { return ItemGetStoredValueById(ctx_, id, NULL); }
void ModulePageTest::Store(UINT16 id, LONG_PTR value) { ItemSetStoredValueById(ctx_, id, value, NULL); }

std::u16string ModulePageTest::Text(UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx_, id);
    if (!d) return u"<no item>";
    std::u16string buf(ItemStringCapacity(d) + 1, u'\0');
    ItemGetString(ctx_, d, &buf[0]);
    return std::u16string(buf.c_str());
}

void ModulePageTest::SetText(UINT16 id, const char16_t* text) { ItemSetString(ctx_, ItemFindById(ctx_, id), text); }
