// The page procedure on the default model: pages added to a sheet by kind, the one-time
// initialisation of the control rows, the layout of the biggest pages, the closing buttons,
// and the preset texts and preset count within their limits.
#include "features/cover_chapters.h"
#include "pages/dlg_pages.h"
#include "pages/page_tables.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include "settings/base/devmode_doc_state.h"
#include "storage/stamp_list.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <string>
#include <vector>

namespace {

class PageProcTest : public UiHostTest {
protected:
    void TearDown() override { UiHostTest::TearDown(); }
    static void Pump()
    {
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    }
};

std::vector<LPARAM> g_added;
LONG_PTR CALLBACK AddPage(HANDLE, UINT function, LPARAM first, LPARAM)
{
    if (function != 0) return 0;
    g_added.push_back(first);
    return 1;
}

TEST_F(PageProcTest, SheetsGetThePagesOfTheirKind)
{
    struct Case {
        INT32 kind, pages;
    } cases[] = {{1, 8}, {2, 4}};
    for (const Case& c : cases) {
        g_added.clear();
        EXPECT_EQ(DlgAddSheetPages(ctx_, c.kind, AddPage, NULL), c.pages) << c.kind;
        EXPECT_EQ((INT32)g_added.size(), c.pages);
        for (LPARAM h : g_added) DestroyPropertySheetPage((HPROPSHEETPAGE)h);
    }
    EXPECT_EQ(DlgAddSheetPages(ctx_, 1, NULL, NULL), 0);
    EXPECT_EQ(DlgAddSheetPages(NULL, 1, AddPage, NULL), 0);
}

TEST_F(PageProcTest, FirstPageInitialisesEveryControlRowOnce)
{
    HWND page = DlgCreatePageWindow(ctx_, 1002, host_);
    ASSERT_TRUE(page);
    PageRow* basic = CtxFindPageById(ctx_, 1002);
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->window, page);
    EXPECT_EQ(DlgGetState(ctx_)->firstPageId, 1002);
    // Every row of every page: home id, and the item of its symbol where the symbol has one.
    int withItem = 0, withNode = 0;
    for (INT p = 0; p < ctx_->pages->count; p++) {
        for (INT k = 0; k < ctx_->pages->rows[p].controlCount; k++) {
            ControlRow& c = ctx_->pages->rows[p].controls[k];
            EXPECT_EQ(c.homeId, c.controlId);
            withItem += c.item != nullptr;
            withNode += c.node != nullptr;
        }
    }
    EXPECT_GT(withItem, 400);
    EXPECT_GT(withNode, 20);
    // The item of a control is the item of its symbol: the copies control shows dmCopies.
    ControlRow* presetList = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 1001), 2001);
    ASSERT_TRUE(presetList && presetList->item);
    EXPECT_EQ(presetList->item->id, (UINT64)ITEM_vdmPresetNo);
    // The controls of the page have their windows; a second page does not initialise again.
    for (INT k = 0; k < basic->controlCount; k++) EXPECT_TRUE(basic->controls[k].window) << basic->controls[k].controlId;
    basic->controls[0].homeId = 7;
    HWND second = DlgCreatePageWindow(ctx_, 1003, host_);
    ASSERT_TRUE(second);
    EXPECT_EQ(basic->controls[0].homeId, 7);
    EXPECT_EQ(DlgGetState(ctx_)->firstPageId, 1002);
    DestroyWindow(second);
    DestroyWindow(page);
}

// The paper, media, source and output-tray combos of the favourites and Basic pages offer the
// model's choices with the default chosen: each control finds the description feature of its
// own name (on the Basic page one that stands for the favourites page's feature).
TEST_F(PageProcTest, ChoiceCombosOfBothFirstPagesOfferTheModelsChoices)
{
    struct Case {
        UINT16 page, control;
        const char16_t* shown;
    } cases[] = {
        {1001, 2017, u"A4"},
        {1001, 2009, u"Auto"},
        {1001, 2007, u"Auto Select"},
        {1001, 2011, u"Default Output Tray"},
        {1002, 2017, u"A4"},
        {1002, 2064, u"Auto"},
        {1002, 2007, u"Auto Select"},
        {1002, 2066, u"Default Output Tray"},
        {1002, 2053, u"As Paper Size"},
        {1002, 2050, u"Colour"},
    };
    for (UINT16 id : {1001, 1002}) {
        HWND page = DlgCreatePageWindow(ctx_, id, host_);
        ASSERT_TRUE(page) << id;
        Pump();
        for (const Case& c : cases) {
            if (c.page != id) continue;
            ControlRow* row = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, id), c.control);
            ASSERT_TRUE(row) << id << "/" << c.control;
            EXPECT_TRUE(row->node) << id << "/" << c.control;
            HWND combo = GetDlgItem(page, c.control);
            EXPECT_GT(SendMessageW(combo, CB_GETCOUNT, 0, 0), 1) << id << "/" << c.control;
            LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            WCHAR text[128] = {0};
            if (sel >= 0) SendMessageW(combo, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)text);
            EXPECT_EQ(std::u16string((const char16_t*)text), std::u16string(c.shown)) << id << "/" << c.control;
        }
        DestroyWindow(page);
    }
}

// The biggest pages laid out: every shown control inside the page's client area, and the
// control under a point found by its window.
TEST_F(PageProcTest, BiggestPagesFitTheirControlsInside)
{
    for (UINT16 id : {1024, 1002, 1010, 4017, 1003}) {
        SCOPED_TRACE(id);
        HWND page = DlgCreatePageWindow(ctx_, id, host_);
        ASSERT_TRUE(page);
        Pump();  // the posted layout
        EXPECT_TRUE(IsWindowEnabled(page));
        EXPECT_EQ(DlgGetState(ctx_)->layoutPending, 0);
        RECT client;
        GetClientRect(page, &client);
        PageRow* row = CtxFindPageById(ctx_, id);
        int shown = 0;
        for (INT k = 0; k < row->controlCount; k++) {
            ControlRow& c = row->controls[k];
            if (!(GetWindowLongW(c.window, GWL_STYLE) & WS_VISIBLE)) continue;
            shown++;
            RECT r;
            GetWindowRect(c.window, &r);
            POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            MapWindowPoints(NULL, page, (LPPOINT)&r, 2);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom) << c.controlId;
            // A control reduced to a point (the margin dialog parks the section it does without
            // so) has nothing to hit.
            bool point = r.right - r.left <= 1 && r.bottom - r.top <= 1;
            if (c.controlType != 4 && !point) {
                ControlRow* hit = DlgHitTestControl(row, centre.x, centre.y);
                ASSERT_TRUE(hit);
                EXPECT_EQ(hit->window, c.window);
            }
        }
        EXPECT_GT(shown, row->controlCount / 2);
        DestroyWindow(page);
    }
}

// A stored chapter limit far beyond the table's bound gives a table of the bound, not of the
// stored number.
TEST_F(PageProcTest, ChapterTableOfTheFirstInitialisationKeepsItsBound)
{
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_wdmChapterMax, 60000, NULL));
    DlgInitPages(ctx_, NULL);
    ASSERT_TRUE(ctx_->work->document->chapterRows);
    EXPECT_EQ(GlobalSize(ctx_->work->document->chapterRows), (SIZE_T)(PG_CHAPTER_MAX_LIMIT + 1) * sizeof(ChapterRecord));
}

TEST_F(PageProcTest, ClosingButtonsEndTheDialogWithTheirCommand)
{
    struct Case {
        UINT16 command;
        INT32 accepted;
    } cases[] = {{IDOK, 1}, {IDCANCEL, 0}};
    for (const Case& c : cases) {
        HWND page = DlgCreatePageWindow(ctx_, 1013, NULL);  // the display-unit dialog
        ASSERT_TRUE(page);
        Pump();
        PageRow* row = CtxFindPageById(ctx_, 1013);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        EXPECT_EQ(DlgGetState(ctx_)->accepted, c.accepted);
        EXPECT_EQ(row->window, nullptr);
        for (INT k = 0; k < row->controlCount; k++) EXPECT_EQ(row->controls[k].window, nullptr);
        DestroyWindow(page);
    }
}

TEST_F(PageProcTest, PresetCountAndTextsStayWithinTheirLimits)
{
    // Appending: item 37 becomes count + 118 for 0-15 entries; a seventeenth is refused.
    ASSERT_TRUE(DlgSetAppendedPreset(ctx_, 3));
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), 121);
    EXPECT_FALSE(DlgSetAppendedPreset(ctx_, 16));
    EXPECT_FALSE(DlgSetAppendedPreset(ctx_, -1));
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), 121);
    // The name and comment of an entry land in their 37- and 513-byte buffers, cut to fit.
    LPCWSTR file = LocGetUserIniPath(ctx_);
    LPCWSTR section = UsetGetListSection(ctx_);
    ASSERT_TRUE(file && section);
    std::u16string longName(200, u'N'), longComment(600, u'c');
    WCHAR key[48];
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 2, 1), longName.c_str(), file));
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 2, 2), longComment.c_str(), file));
    BYTE* name = PresetGetNameBuffer(ctx_);
    BYTE* comment = PresetGetCommentBuffer(ctx_);
    ASSERT_TRUE(name && comment);
    BYTE after = comment[513];  // the first byte after the comment (the name ends where it begins)
    ASSERT_TRUE(DlgLoadPresetTexts(ctx_, 2));
    EXPECT_EQ(strlen((const char*)name), 36u);
    EXPECT_EQ(strlen((const char*)comment), 512u);
    EXPECT_EQ(name[36], 0);
    EXPECT_EQ(comment[513], after);  // nothing written past the buffers
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 3, 1), u"Draft", file));
    ASSERT_TRUE(DlgLoadPresetTexts(ctx_, 3));
    EXPECT_STREQ((const char*)name, "Draft");
    EXPECT_FALSE(DlgLoadPresetTexts(ctx_, 16));
}

}  // namespace

namespace {

// The device sheet through the common property-sheet library, driven by a scripted user: the
// sheet's callback adds the pages, the user presses OK once the first page is laid out.
struct SheetRun {
    DriverContext* ctx;
    INT32 added = 0;
    bool pressed = false;
};

LONG CALLBACK DeviceSheet(PPROPSHEETUI_INFO info, LPARAM)
{
    SheetRun* run = (SheetRun*)info->lParamInit;
    if (info->Reason == PROPSHEETUI_REASON_INIT)
        run->added = DlgAddSheetPages(run->ctx, 2, (DlgAddPageFn)info->pfnComPropSheet, info->hComPropSheet);
    return 1;
}

BOOL PressOk(void* context, HWND modal, UINT iteration)
{
    SheetRun* run = (SheetRun*)context;
    if (run->pressed) return FALSE;
    run->pressed = true;
    return PlatUiClickItem(modal, IDOK);
}

TEST_F(PageProcTest, DeviceSheetRunsThroughTheCommonLibraryAndAppliesOnOk)
{
    SheetRun run{ctx_};
    PLAT_UI_SCRIPT script = {};
    script.context = &run;
    script.onModal = PressOk;
    PlatUiSetScript(&script);
    DWORD result = 0;
    LONG r = DlgRunCommonPropertySheet(NULL, DeviceSheet, (LPARAM)&run, &result);
    DWORD err = GetLastError();
    PlatUiSetScript(NULL);
    EXPECT_GT(r, 0) << "error " << err << " " << (PlatUiGetLastLoopFailure() ? PlatUiGetLastLoopFailure() : "");
    EXPECT_EQ(run.added, 4);
    EXPECT_TRUE(run.pressed);
    DialogState* s = DlgGetState(ctx_);
    EXPECT_EQ(s->firstPageId, 1011);  // the first device page was initialised first
    EXPECT_EQ(s->accepted, 1);        // OK applied the sheet
    EXPECT_EQ(s->initialised, 1);
    EXPECT_EQ(CtxFindPageById(ctx_, 1011)->controls[0].homeId, CtxFindPageById(ctx_, 1011)->controls[0].controlId);
}

}  // namespace

namespace {

struct ExtraRun {
    DriverContext* ctx;
    bool looked = false;
    std::u16string saveNew, overwrite;
    bool okLeft = true;
};

LONG CALLBACK DetailSheet(PPROPSHEETUI_INFO info, LPARAM)
{
    ExtraRun* run = (ExtraRun*)info->lParamInit;
    if (info->Reason == PROPSHEETUI_REASON_INIT)
        DlgAddSheetPages(run->ctx, 0x10, (DlgAddPageFn)info->pfnComPropSheet, info->hComPropSheet);
    return 1;
}

BOOL LookAndCancel(void* context, HWND sheet, UINT)
{
    ExtraRun* run = (ExtraRun*)context;
    if (run->looked) return FALSE;
    run->looked = true;
    WCHAR text[64] = {0};
    if (HWND b = GetDlgItem(sheet, 11111)) {
        GetWindowTextW(b, text, 64);
        run->saveNew = text;
    }
    if (HWND b = GetDlgItem(sheet, 22222)) {
        GetWindowTextW(b, text, 64);
        run->overwrite = text;
    }
    run->okLeft = GetDlgItem(sheet, IDOK) != NULL;
    return PlatUiClickItem(sheet, IDCANCEL);
}

// With both extra buttons asked for, the sheet shows "Save As New" (11111) left of OK's place
// and OK itself becomes "Overwrite" (22222); the sheet then knows OK runs the extra button.
TEST_F(PageProcTest, BothExtraButtonsReplaceOk)
{
    DlgInitPages(ctx_, NULL);  // the preset page opened the detail sheet: its pages are initialised
    CtxAddChangeFlags(ctx_, 0x80000000u | 0x40000000u);
    ExtraRun run{ctx_};
    PLAT_UI_SCRIPT script = {};
    script.context = &run;
    script.onModal = LookAndCancel;
    PlatUiSetScript(&script);
    DWORD result = 0;
    DlgRunCommonPropertySheet(NULL, DetailSheet, (LPARAM)&run, &result);
    PlatUiSetScript(NULL);
    ASSERT_TRUE(run.looked);
    EXPECT_EQ(run.saveNew, u"Save As New");
    EXPECT_EQ(run.overwrite, u"Overwrite");
    EXPECT_FALSE(run.okLeft);
    UINT32 flags = CtxGetChangeFlags(ctx_);
    EXPECT_EQ(flags & 0xC0000000u, 0u);
    EXPECT_EQ(flags & 0x800000u, 0x800000u);
}

// The watermark named by the settings when the pages open: loaded from the stamp list while the
// function is on and the entry exists; otherwise switched off.
TEST_F(PageProcTest, OpeningWatermarkComesFromTheStampListOrIsSwitchedOff)
{
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_wdmWmOpaque, 1, NULL));
    ASSERT_TRUE(UsetSaveStampIndex(ctx_, 1));
    ASSERT_TRUE(UsetSetStampCount(ctx_, 2));
    struct Case {
        LONG_PTR on, index, kind;
        BOOL kept;
        LONG_PTR opaque;  // after the check: 1 when the entry was loaded
    } cases[] = {
        {1, 1, 2, TRUE, 1}, {1, 1, 0, TRUE, 0}, {1, 2, 2, FALSE, 0}, {1, -1, 2, FALSE, 0}, {0, 1, 2, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << " index " << c.index << " kind " << c.kind);
        ItemSetStoredValueById(ctx_, ITEM_wdmWmOpaque, 0, NULL);
        ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, c.on, NULL);
        ItemSetStoredValueById(ctx_, ITEM_vdmWmID, c.index, NULL);
        ItemSetStoredValueById(ctx_, ITEM_vdmWmKind, c.kind, NULL);
        EXPECT_EQ(DlgCheckInitialWatermark(ctx_), c.kept);
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_wdmWmOpaque, NULL), c.opaque);
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, NULL), c.kept ? c.on : 0);
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmWmID, NULL), c.kept ? c.index : 0);
    }
}

}  // namespace
