// Fixture of the feature modules' dialog tests.
#include "mod_fixture.h"
#include "pages/dlg_pages.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_pages.h"
#include "storage/preset_save.h"
#include "settings/resources/res_strings.h"
#include <vplxui.h>
#include <gtest/gtest.h>

int ModDialogTest::answer_ = IDOK;

namespace {

INT32 NumberedStrings(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    std::u16string text = u"S" + U16(std::to_string(id).c_str());
    lstrcpynW(buf, text.c_str(), capacity);
    return lstrlenW(buf);
}

int Answer(void*, const PLAT_UI_MSGBOX*) { return ModDialogTest::answer_; }

}  // namespace

void ModDialogTest::SetUp()
{
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    ResSetStringProvider(NumberedStrings);
    PLAT_UI_SCRIPT script = {};
    script.onMessageBox = Answer;
    PlatUiSetScript(&script);
    answer_ = IDOK;
    boxesSeen_ = PlatUiGetMessageBoxCount();
}

void ModDialogTest::TearDown()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        it->row->controls = it->controls;
        it->row->controlCount = it->count;
        it->row->window = it->window;
    }
    saved_.clear();
    for (HWND h : libraryPages_)
        if (IsWindow(h)) DestroyWindow(h);
    libraryPages_.clear();
    for (HWND h : hosts_) DestroyWindow(h);
    hosts_.clear();
    for (auto* r : rows_) delete r;
    rows_.clear();
    PlatUiSetScript(NULL);
    ResSetStringProvider(NULL);
    UiContextTest::TearDown();
}

PageRow* ModDialogTest::MakePage(UINT16 pageId, const std::vector<Control>& controls)
{
    PageRow* page = CtxFindPageById(ctx_, pageId);
    if (!page) return nullptr;
    HWND host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 800, 600, NULL, NULL, NULL, NULL);
    hosts_.push_back(host);
    host_ = host;
    auto* rows = new std::vector<ControlRow>(controls.size());
    rows_.push_back(rows);
    int y = 0;
    for (size_t i = 0; i < controls.size(); i++) {
        ControlRow& r = (*rows)[i];
        r.controlId = r.homeId = controls[i].id;
        r.item = controls[i].itemId ? ItemFindById(ctx_, controls[i].itemId) : NULL;
        if (controls[i].windowClass) {
            r.window = CreateWindowExW(0, controls[i].windowClass, u"", WS_CHILD | WS_VISIBLE | controls[i].style, 10, y,
                                       200, 20, host, (HMENU)(UINT_PTR)controls[i].id, NULL, NULL);
            y += 24;
        }
    }
    saved_.push_back({page, page->controls, page->controlCount, page->window});
    page->controls = rows->data();
    page->controlCount = (UINT16)rows->size();
    page->window = host;
    return page;
}

HWND ModDialogTest::LibraryPage(UINT16 pageId, bool inHost)
{
    HWND parent = NULL;
    if (inHost) {
        parent = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
        if (!parent) return NULL;
        hosts_.push_back(parent);
    }
    HWND page = DlgCreatePageWindow(ctx_, pageId, parent);
    if (!page) return NULL;
    libraryPages_.push_back(page);
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    return page;
}

ControlRow* ModDialogTest::Row(PageRow* page, UINT16 id) { return CtxFindControlByItem(ctx_, page, id); }

INT32 ModDialogTest::Send(PageRow* page, UINT16 controlId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CtxDispatchDialogMessage(ctx_, page, controlId ? Row(page, controlId) : NULL, message, wParam, lParam);
}

INT32 ModDialogTest::Command(PageRow* page, UINT16 controlId, UINT16 notification)
{
    ControlRow* row = Row(page, controlId);
    return CtxDispatchDialogMessage(ctx_, page, row, WM_COMMAND, MAKEWPARAM(controlId, notification),
                                    (LPARAM)(row ? row->window : NULL));
}

std::vector<UINT> ModDialogTest::TakeBoxes()
{
    std::vector<UINT> ids;
    UINT n = PlatUiGetMessageBoxCount();
    for (UINT i = boxesSeen_; i < n; i++) {
        PLAT_UI_MSGBOX box;
        if (!PlatUiGetMessageBox(i, &box)) continue;
        std::string text = U8(box.text);
        ids.push_back(text.size() > 1 && text[0] == 'S' ? (UINT)std::stoul(text.substr(1)) : 0);
    }
    boxesSeen_ = n;
    return ids;
}

std::vector<std::u16string> ModDialogTest::Entries(HWND window)
{
    std::vector<std::u16string> out;
    WCHAR cls[16] = {0};
    GetClassNameW(window, cls, 16);
    bool combo = lstrcmpiW(cls, u"ComboBox") == 0;
    int n = (int)SendMessageW(window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        WCHAR text[300] = {0};
        SendMessageW(window, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

void ModDialogTest::WritePresets(const std::vector<std::u16string>& names, const std::vector<int>& readOnly)
{
    LPCWSTR file = LocGetUserIniPath(ctx_);
    LPCWSTR section = UsetGetListSection(ctx_);
    ASSERT_TRUE(file && section);
    // Every entry's file holds the current settings, so that applying it works.
    CreateDirectoryW(u"C:\\Presets", NULL);
    for (size_t i = 0; i < names.size(); i++) {
        WCHAR key[48];
        std::u16string path = u"C:\\Presets\\p" + U16(std::to_string(i).c_str()) + u".vsd";
        ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, (INT32)i, 0), path.c_str(), file));
        ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, (INT32)i, 1), names[i].c_str(), file));
        ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, (INT32)i, 2), u"", file));
        ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", U16(std::to_string(i + 1).c_str()).c_str(), file));
        ASSERT_TRUE(PresetSaveSettingsIndex(ctx_, (INT32)i)) << i;
        bool ro = std::find(readOnly.begin(), readOnly.end(), (int)i) != readOnly.end();
        ASSERT_TRUE(WritePrivateProfileStringW(LocGetPrinterName(ctx_), u"Readonly", ro ? u"1" : u"0", path.c_str()));
    }
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", U16(std::to_string(names.size()).c_str()).c_str(), file));
}

std::vector<std::u16string> ModDialogTest::PresetNames()
{
    std::vector<std::u16string> out;
    LPCWSTR file = LocGetUserIniPath(ctx_);
    LPCWSTR section = UsetGetListSection(ctx_);
    INT32 n = PresetGetCount(ctx_);
    for (INT32 i = 0; i < n; i++) {
        WCHAR key[48], name[300] = {0};
        GetPrivateProfileStringW(section, PresetFormatListKey(key, i, 1), u"", name, 300, file);
        out.push_back(name);
    }
    return out;
}

void ModDialogTest::SetText(UINT16 itemId, const char16_t* text)
{
    ItemDescriptor* d = ItemFindById(ctx_, itemId);
    ASSERT_TRUE(d);
    ASSERT_TRUE(ItemSetString(ctx_, d, text));
}

std::u16string ModDialogTest::Text(UINT16 itemId)
{
    WCHAR buf[1100] = {0};
    ItemDescriptor* d = ItemFindById(ctx_, itemId);
    if (d) ItemGetString(ctx_, d, buf);
    return buf;
}
