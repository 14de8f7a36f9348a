// The list and edit controls' hot paths on the default model, on the favourites page: one paint
// of the preset list with sixteen presets (every entry applies its preset to the working
// settings, draws, and takes it back), filling the paper-size combo box from its options, and
// the refresh of the scale edit.
#include <benchmark/benchmark.h>
#include "controls/ctl_edits.h"
#include "controls/ctl_lists.h"
#include "model_printer.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/base/loc_files.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "description/desc_parse.h"
#include "ui_entry.h"
#include "settings/resources/res_strings.h"
#include <string>

namespace {
enum { PAGE = 1001, PRESET_LIST = 2001, PAPER_COMBO = 2017, SCALE_EDIT = 2016, PRESETS = 16, PRESET_BASE = 119 };

// The preset list's options: sixteen presets, option codes 119-134, whose texts are their
// list keys "PresetList0" to "PresetList15" (the model's description has no preset feature).
struct PresetNode {
    FeatureNode node = {};
    OptionRecord options[PRESETS] = {};
    PresetNode()
    {
        for (int i = 0; i < PRESETS; i++) {
            options[i].value = (UINT64)(PRESET_BASE + i);
            options[i].next = i + 1 < PRESETS ? &options[i + 1] : nullptr;
        }
        node.type = DESC_TYPE_PICKONE;
        node.valueRecord = &options[0];
    }
};

INT32 PresetKeys(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    if (id < PRESET_BASE || id >= PRESET_BASE + PRESETS || capacity < 16) return 0;
    std::string key = "PresetList" + std::to_string(id - PRESET_BASE);
    for (size_t i = 0; i < key.size(); i++) buf[i] = (WCHAR)key[i];
    buf[key.size()] = 0;
    return (INT32)key.size();
}

struct Fixture {
    DriverContext* ctx = nullptr;
    HWND host = NULL, page = NULL;
    PageRow* row = nullptr;
    PresetNode presets;
};

Fixture& Page()
{
    static Fixture f;
    static bool made = [] {
        HANDLE p = fuzzprinter::Printer();
        UiDllMain(NULL, DLL_PROCESS_ATTACH);
        f.ctx = CtxCreate({.printer = p, .secondPrinter = p, .kind = CTX_KIND_UI});
        f.host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
        f.page = DlgCreatePageWindow(f.ctx, PAGE, f.host);
        f.row = CtxFindPageById(f.ctx, PAGE);
        // Sixteen presets in the user's list, each with a name.
        LPCWSTR file = LocGetUserIniPath(f.ctx), section = UsetGetListSection(f.ctx);
        std::u16string dir = file ? file : u"";
        if (dir.rfind(u'\\') != std::u16string::npos) CreateDirectoryW(dir.substr(0, dir.rfind(u'\\')).c_str(), NULL);
        for (int i = 0; i < PRESETS; i++) {
            std::string key = "PresetList" + std::to_string(i) + "Name";
            std::string name = "Preset " + std::to_string(i);
            IniWriteString(section, std::u16string(key.begin(), key.end()).c_str(),
                           std::u16string(name.begin(), name.end()).c_str(), file);
        }
        IniWriteString(section, u"Count", u"16", file);
        return true;
    }();
    (void)made;
    return f;
}

ControlRow* Control(Fixture& f, UINT16 id) { return f.row ? CtxFindControlByItem(f.ctx, f.row, id) : nullptr; }

void BM_PaintPresetList16(benchmark::State& state)
{
    Fixture& f = Page();
    ControlRow* list = Control(f, PRESET_LIST);
    if (!list || !list->window) {
        state.SkipWithError("no preset list");
        return;
    }
    ControlRow row = *list;
    row.node = &f.presets.node;
    ResStringProvider saved = ResSetStringProvider(PresetKeys);
    CtlInitPresetList(f.ctx, f.row, &row);
    LRESULT n = SendMessageW(row.window, LB_GETCOUNT, 0, 0);
    if (n != PRESETS) {
        ResSetStringProvider(saved);
        state.SkipWithError("the preset list does not hold sixteen presets");
        return;
    }
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP canvas = CreateBitmap(160, 64, 1, 32, NULL);
    HGDIOBJ old = SelectObject(dc, canvas);
    for (auto _ : state) {
        for (LRESULT i = 0; i < n; i++) {
            DRAWITEMSTRUCT d = {};
            d.CtlType = ODT_LISTBOX;
            d.CtlID = PRESET_LIST;
            d.itemID = (UINT)i;
            d.itemAction = ODA_DRAWENTIRE;
            d.hwndItem = row.window;
            d.hDC = dc;
            d.rcItem = {0, 0, 160, 64};
            d.itemData = (ULONG_PTR)SendMessageW(row.window, LB_GETITEMDATA, (WPARAM)i, 0);
            benchmark::DoNotOptimize(CtlDrawPresetListItem(f.ctx, f.row, &row, WM_DRAWITEM, PRESET_LIST, (LPARAM)&d));
        }
    }
    state.counters["entries"] = (double)n;
    ResSetStringProvider(saved);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}
BENCHMARK(BM_PaintPresetList16)->Unit(benchmark::kMicrosecond);

void BM_FillPaperCombo(benchmark::State& state)
{
    Fixture& f = Page();
    ControlRow* combo = Control(f, PAPER_COMBO);
    if (!combo || !combo->window || !combo->node) {
        state.SkipWithError("no paper combo box");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CtlInitCombo(f.ctx, f.row, combo));
    state.counters["entries"] = (double)SendMessageW(combo->window, CB_GETCOUNT, 0, 0);
}
BENCHMARK(BM_FillPaperCombo)->Unit(benchmark::kMicrosecond);

void BM_RefreshScaleEdit(benchmark::State& state)
{
    Fixture& f = Page();
    ControlRow* edit = Control(f, SCALE_EDIT);
    if (!edit || !edit->window) {
        state.SkipWithError("no scale edit");
        return;
    }
    for (auto _ : state) {
        SetWindowTextW(edit->window, u"");
        CtlRefreshNumEdit(f.ctx, f.row, edit);
    }
}
BENCHMARK(BM_RefreshScaleEdit)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
