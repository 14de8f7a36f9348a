// The covers-and-chapters module's half with windows (mod_cover_dlg.h). The table work itself
// (parse, merge, delete, recount) is the window-less half's (features/cover_chapters.h); this
// file asks the questions, shows the warnings, keeps the chapter lists' selection and draws them.
#include "modules/mod_cover_dlg.h"
#include "features/cover_chapters.h"
#include "features/options_tables.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_closing.h"
#include "pages/dlg_traylabel.h"
#include "modules/mod_windows.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_messages.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "devcomm/bidi.h"
#include "settings/context/context_event_ids.h"
#include <strsafe.h>
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"

static void PgCoverDrawChapterRow(DriverContext* ctx, PageRow* page, const DRAWITEMSTRUCT* item);

enum {
    SOURCE_AUTOMATIC = 7,
    TEXT_CHARS = 1025,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Set(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

static HWND ControlWindow(DriverContext* ctx, PageRow* page, UINT16 id)
{
    ControlRow* c = page ? CtxFindControlByItem(ctx, page, id) : NULL;
    return c ? c->window : NULL;
}

// Selects a row of a chapter list and repaints it.
static void SelectRow(HWND list, INT32 row)
{
    if (!list) return;
    SendMessageW(list, LB_SETCURSEL, (WPARAM)row, 0);
    InvalidateRect(list, NULL, TRUE);
}

// Questions carry OK and Cancel and no icon.
static BOOL AskOk(DriverContext* ctx, HWND owner, UINT16 messageId)
{
    return DlgShowMessageStyled(ctx, owner, messageId, 0, MB_OKCANCEL) == IDOK;
}

// ---- the chapter dialog's buttons ----------------------------------------------------------------------

static void PgCoverAddChapters(DriverContext* ctx)
{
    PageRow* page = CtxFindPageById(ctx, PAGE_CHAPTER);
    ControlRow* textControl = page ? CtxFindControlByItem(ctx, page, CTL_CHAPTER_PAGE) : NULL;
    if (!textControl || !textControl->item) return;
    UINT capacity = ItemStringCapacity(textControl->item);
    if (capacity < PG_CHAPTER_TEXT_CHARS) capacity = PG_CHAPTER_TEXT_CHARS;
    LPWSTR text = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    if (!text) return;
    UINT warning = 0;
    if (ItemGetString(ctx, textControl->item, text)) {
        text[PG_CHAPTER_TEXT_CHARS - 1] = 0;
        if (PgCoverAddPageText(ctx, text, &warning) != 0) {
            if (warning) {
                DlgShowWarning(ctx, page->window, (UINT16)warning);
                if (textControl->window) SetFocus(textControl->window);
            }
        } else if (text[0]) {
            SelectRow(ControlWindow(ctx, page, CTL_CHAPTER_LIST), PgCoverChapterCount(ctx) - 1);
        }
    }
    UtilFreeGlobal(text);
}

static void DeleteChapter(DriverContext* ctx)
{
    PageRow* page = CtxFindPageById(ctx, PAGE_CHAPTER);
    HWND list = ControlWindow(ctx, page, CTL_CHAPTER_LIST);
    if (!list) return;
    INT32 selected = (INT32)SendMessageW(list, LB_GETCURSEL, 0, 0);
    // Without a selected entry there is nothing to delete (the button is greyed then).
    if (selected < 0 || selected >= PgCoverChapterCount(ctx)) return;
    if (!AskOk(ctx, page->window, STR_WARN_CHAPTER_DELETE)) return;
    if (!PgCoverDeleteChapter(ctx, selected)) return;
    INT32 left = PgCoverChapterCount(ctx);
    SelectRow(list, selected == left && left > 0 ? left - 1 : selected);
}

static void ClearChapters(DriverContext* ctx)
{
    PageRow* page = CtxFindPageById(ctx, PAGE_CHAPTER);
    HWND owner = page ? page->window : NULL;
    if (!AskOk(ctx, owner, STR_WARN_CHAPTER_CLEAR)) return;
    PgCoverClearChapters(ctx);
    SelectRow(ControlWindow(ctx, page, CTL_CHAPTER_LIST), 0);
}

INT32 PgCoverQuerySheet(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    switch (code) {
    case QUERY_CHAPTER_ADD: PgCoverAddChapters(ctx); return 1;
    case QUERY_CHAPTER_DELETE: DeleteChapter(ctx); return 1;
    case QUERY_CHAPTER_CLEAR: ClearChapters(ctx); return 1;
    default: return PgCoverQuery(ctx, code, priv, rowPosition);
    }
}

// ---- events ------------------------------------------------------------------------------------------------

// The history snapshot: its record count, then the records.
typedef struct _ChapterSnapshot {
    INT32 records;
    INT32 reserved;
    ChapterRecord entries[1];
} ChapterSnapshot;

static ChapterRecord* ExistingTable(DriverContext* ctx, INT32* records)
{
    void** slot = CtxGetChapterTableSlot(ctx);
    if (!slot || !*slot) return NULL;
    return PgCoverChapterTable(ctx, records);
}

static void TakeSnapshot(DriverContext* ctx, ChapterSnapshot** held)
{
    INT32 records = 0;
    ChapterRecord* table = ExistingTable(ctx, &records);
    INT32 max = PgCoverChapterMax(ctx);
    if (!table || max <= 0 || records - 1 < max) return;
    if (*held && (*held)->records < max) {
        UtilFreeGlobal(*held);
        *held = NULL;
    }
    if (!*held) {
        *held = (ChapterSnapshot*)UtilAllocZero(offsetof(ChapterSnapshot, entries) + (SIZE_T)max * sizeof(ChapterRecord));
        if (!*held) return;
        (*held)->records = max;
    }
    memcpy((*held)->entries, table, (SIZE_T)max * sizeof(ChapterRecord));
}

static void RestoreSnapshot(DriverContext* ctx, const ChapterSnapshot* held)
{
    INT32 records = 0;
    ChapterRecord* table = ExistingTable(ctx, &records);
    if (!table || !held) return;
    INT32 n = PgCoverChapterMax(ctx);
    if (n > held->records) n = held->records;
    if (n > records - 1) n = records - 1;
    if (n > 0) memcpy(table, held->entries, (SIZE_T)n * sizeof(ChapterRecord));
}

// The Delete button is greyed while the dialog's list selects no entry.
static INT32 DeleteButtonState(DriverContext* ctx, ControlStateEvent* e)
{
    if (!e->control || e->control->controlId != CTL_CHAPTER_DELETE) return 0;
    HWND list = ControlWindow(ctx, e->page, CTL_CHAPTER_LIST);
    INT32 selected = list ? (INT32)SendMessageW(list, LB_GETCURSEL, 0, 0) : -1;
    ChapterRecord* r = PgCoverChapterRecord(ctx, selected);
    if (!r || r->page == 0) {
        e->control->state = (e->control->state & ~CONTROL_STATE_GREY_MASK) | (1u << CONTROL_STATE_GREY_SHIFT);
        e->handled = 1;
    }
    return 1;
}

INT32 PgCoverEventSheet(DriverContext* ctx, UINT event, void* data, void* priv)
{
    ChapterSnapshot** held = (ChapterSnapshot**)priv;
    switch (event) {
    case EVENT_DETACH:
        if (held) {
            UtilFreeGlobal(*held);
            *held = NULL;
        }
        return PgCoverEvent(ctx, event, data, priv);
    case EVENT_CONTROL_STATE: return data ? DeleteButtonState(ctx, (ControlStateEvent*)data) : 0;
    case EVENT_BUTTON_CLOSED: {
        const DlgButtonEvent* e = (const DlgButtonEvent*)data;
        if (!e || !e->page || e->page->pageId != PAGE_CHAPTER) return 0;
        if (e->buttonId == IDOK) PgCoverRecountUsedTrays(ctx);
        else if (e->buttonId == IDCANCEL) Set(ctx, ITEM_wdmChapterNum, PgCoverSavedCount(ctx));
        return 0;
    }
    case EVENT_HISTORY_PUSH:
        if (held) TakeSnapshot(ctx, held);
        return 0;
    case EVENT_HISTORY_RESTORE:
        if (held && *held) RestoreSnapshot(ctx, *held);
        return 0;
    default: return PgCoverEvent(ctx, event, data, priv);
    }
}

// ---- tray choices -----------------------------------------------------------------------------------------

// Appends "   " and a mark string to an option's text.
static void AppendMark(DriverContext* ctx, LPWSTR text, UINT16 markId)
{
    WCHAR mark[TEXT_CHARS];
    ResLoadString(ctx, markId, mark, TEXT_CHARS, TRUE);
    INT32 n = lstrlenW(text);
    const WCHAR gap[] = TEXT("   ");
    for (INT32 i = 0; gap[i] && n < TEXT_CHARS - 1; i++) text[n++] = gap[i];
    for (INT32 i = 0; mark[i] && n < TEXT_CHARS - 1; i++) text[n++] = mark[i];
    text[n] = 0;
}

// Selects the combo entry whose item data is the control's option value (none when absent).
static void SelectCurrentEntry(DriverContext* ctx, ControlRow* control)
{
    LONG_PTR option = ItemGetOptionValue(ctx, control->item);
    INT32 count = (INT32)SendMessageW(control->window, CB_GETCOUNT, 0, 0);
    INT32 found = -1;
    for (INT32 i = 0; i < count && found < 0; i++)
        if ((LONG_PTR)SendMessageW(control->window, CB_GETITEMDATA, (WPARAM)i, 0) == option) found = i;
    SendMessageW(control->window, CB_SETCURSEL, (WPARAM)found, 0);
}

// The mark an option of a tray choice gets (0: none).
typedef UINT16 (*TrayMarkFn)(DriverContext* ctx, UINT16 option, LONG_PTR stored, const void* how);

static INT32 FillTrayCombo(DriverContext* ctx, ControlRow* control, TrayMarkFn markOf, const void* how)
{
    if (!ModIsWindowClass(control->window, TEXT("ComboBox"))) return 0;
    if (!control->item) return 1;
    SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
    FeatureNode* node = control->node;
    if (!node || !DescNodeValue(node)) return 1;
    WCHAR text[TEXT_CHARS];
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 option = ItemGetNodeValue(node, e);
        if (RuleIsOptionDisabled(node, option, ctx)) continue;
        ResLoadString(ctx, option, text, TEXT_CHARS, TRUE);
        UINT16 mark = markOf(ctx, option, ItemOptionToStoredValue(ctx, control->item, option), how);
        if (mark) AppendMark(ctx, text, mark);
        INT32 at = (INT32)SendMessageW(control->window, CB_ADDSTRING, 0, (LPARAM)text);
        if (at >= 0) SendMessageW(control->window, CB_SETITEMDATA, (WPARAM)at, (LPARAM)option);
    }
    SelectCurrentEntry(ctx, control);
    return 1;
}

typedef struct _DefTray {
    UINT16 setting;
    BYTE function;
    UINT16 mark;
} DefTray;

static UINT16 DefTrayMark(DriverContext* ctx, UINT16 option, LONG_PTR stored, const void* how)
{
    const DefTray* d = (const DefTray*)how;
    BOOL known = ((BYTE)Get(ctx, ITEM_vdmBidiFunc) & d->function) != 0;
    return known && stored == Get(ctx, d->setting) ? d->mark : 0;
}

// An inserted sheet's tray choice: the printer's default tray for that sheet, when the printer
// told it, is marked.
static INT32 PgCoverFillDefTrayCombo(DriverContext* ctx, ControlRow* control, const DefTray* tray)
{
    return FillTrayCombo(ctx, control, DefTrayMark, tray);
}

// The chapter tray choice marks up to three default or separator trays.
typedef struct _ChapterTrays {
    INT32 used;  // wdmChapterTrayMax, at most 3 defaults count
    LONG_PTR defaults[3];
    UINT32 masks[3];
} ChapterTrays;

static UINT16 ChapterTrayMark(DriverContext* ctx, UINT16 option, LONG_PTR stored, const void* how)
{
    static const BYTE kFunction[3] = {BIDI_FUNC_SEPARATOR1, BIDI_FUNC_SEPARATOR2, BIDI_FUNC_SEPARATOR3};
    static const UINT16 kMark[3] = {STR_MARK_CHAPTER_TRAY1, STR_MARK_CHAPTER_TRAY2, STR_MARK_CHAPTER_TRAY3};
    const ChapterTrays* t = (const ChapterTrays*)how;
    BYTE function = (BYTE)Get(ctx, ITEM_vdmBidiFunc);
    INT32 slot = OptTrayIndexOfKey(option);
    for (INT32 i = 0; i < 3; i++) {
        BOOL isDefault = i < t->used && stored == t->defaults[i] && (function & kFunction[i]);
        BOOL separator = slot >= 0 && slot < 32 && (t->masks[i] & (1u << slot));
        if (isDefault || separator) return kMark[i];
    }
    return 0;
}

static INT32 PgCoverFillChapterTrayCombo(DriverContext* ctx, ControlRow* control)
{
    static const UINT16 kDefaults[3] = {ITEM_vdmChapterDefTray1, ITEM_vdmChapterDefTray2, ITEM_vdmChapterDefTray3};
    static const UINT16 kMasks[3] = {ITEM_vdmTrayChapterSep1, ITEM_vdmTrayChapterSep2, ITEM_vdmTrayChapterSep3};
    ChapterTrays t = {};
    t.used = (INT32)Get(ctx, ITEM_wdmChapterTrayMax);
    for (INT32 i = 0; i < 3; i++) {
        t.defaults[i] = i < t.used ? Get(ctx, kDefaults[i]) : 0;
        t.masks[i] = (UINT32)Get(ctx, kMasks[i]);
    }
    return FillTrayCombo(ctx, control, ChapterTrayMark, &t);
}

// ---- pages -------------------------------------------------------------------------------------------------

// The tray labels of the pages: which control is painted how, by page.
static const struct {
    UINT16 page, control;
    INT32 mode;
} kTrayLabels[] = {
    {PAGE_COVER, 2458, DLG_TRAY_LABEL_FULL},
    {PAGE_COVER, 2462, DLG_TRAY_LABEL_FULL},
    {PAGE_COVER, 2459, DLG_TRAY_LABEL_NO_MEDIA},
    {PAGE_COVER, 2463, DLG_TRAY_LABEL_TEXT_ONLY},
    {PAGE_MARK, 2518, DLG_TRAY_LABEL_FULL},
    {PAGE_MARK, 2462, DLG_TRAY_LABEL_FULL},
    {PAGE_MARK, 2519, DLG_TRAY_LABEL_NO_MEDIA},
    {PAGE_MARK, 2463, DLG_TRAY_LABEL_TEXT_ONLY},
    {PAGE_BACK_COVER, 2754, DLG_TRAY_LABEL_FULL},
    {PAGE_BACK_COVER, 2462, DLG_TRAY_LABEL_FULL},
    {PAGE_BACK_COVER, 2760, DLG_TRAY_LABEL_NO_MEDIA},
    {PAGE_BACK_COVER, 2463, DLG_TRAY_LABEL_TEXT_ONLY},
    {PAGE_REVERSE_COVER, 2847, DLG_TRAY_LABEL_FULL},
    {PAGE_REVERSE_COVER, 2462, DLG_TRAY_LABEL_FULL},
    {PAGE_REVERSE_COVER, 2848, DLG_TRAY_LABEL_NO_MEDIA},
    {PAGE_REVERSE_COVER, 2463, DLG_TRAY_LABEL_TEXT_ONLY},
    {PAGE_COVER_MARK, 2462, DLG_TRAY_LABEL_FULL},
    {PAGE_COVER_MARK, 2772, DLG_TRAY_LABEL_FULL},
    {PAGE_COVER_MARK, 2463, DLG_TRAY_LABEL_TEXT_ONLY},
    {PAGE_CHAPTER, 2772, DLG_TRAY_LABEL_FULL},
    {PAGE_CHAPTER, 2462, DLG_TRAY_LABEL_FULL},
    {PAGE_CHAPTER, 2782, DLG_TRAY_LABEL_NO_MEDIA},
    {PAGE_CHAPTER, 2463, DLG_TRAY_LABEL_TEXT_ONLY},
};

// A tray label of the page painted with the tray of its own setting; -1 when the control is
// none of the page's labels, else the painter's answer.
static INT32 PaintTrayLabel(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message)
{
    for (const auto& l : kTrayLabels) {
        if (l.page != page->pageId || l.control != control->controlId) continue;
        if (!control->item) return 0;
        INT32 tray = OptTrayIndexOfKey((UINT32)ItemGetOptionValue(ctx, control->item));
        return DlgPaintTrayLabel(ctx, page, control, message, tray, l.mode);
    }
    return -1;
}

static INT32 PgCoverSheetPageDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message)
{
    static const struct {
        UINT16 control;
        DefTray tray;
    } kTrays[] = {
        {CTL_COVER_TRAY, {ITEM_vdmCoverDefTray, BIDI_FUNC_COVER, STR_MARK_COVER_TRAY}},
        {CTL_BACK_COVER_TRAY, {ITEM_vdmCoverDefTray, BIDI_FUNC_COVER, STR_MARK_COVER_TRAY}},
        {CTL_MARK_TRAY, {ITEM_vdmMPDefTray, BIDI_FUNC_MARK_SHEET, STR_MARK_SLIP_SHEET_TRAY}},
        {CTL_REVERSE_COVER_TRAY, {ITEM_vdmReverseCoverDefTray, BIDI_FUNC_REVERSE_COVER, STR_MARK_REVERSE_COVER_TRAY}},
    };
    INT32 painted = PaintTrayLabel(ctx, page, control, message);
    if (painted >= 0) return painted;
    if (message != WM_INITDIALOG) return 0;
    for (const auto& t : kTrays)
        if (control->controlId == t.control) return PgCoverFillDefTrayCombo(ctx, control, &t.tray);
    return 0;
}

// Chapters switched on while an entry uses the main paper source: a warning, the switch goes on.
static void WarnMainTray(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    BOOL checked = SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (!checked || !control->item || ItemReadStoredValue(ctx, control->item) != 0) return;
    LONG_PTR source = Get(ctx, ITEM_dmDefaultSource);
    INT32 count = PgCoverChapterCount(ctx);
    if (source == SOURCE_AUTOMATIC || count <= 0) return;
    for (INT32 i = 0; i < count; i++) {
        ChapterRecord* r = PgCoverChapterRecord(ctx, i);
        if (!r) break;
        if (r->tray == (INT16)source) {
            DlgShowWarning(ctx, page->window, STR_WARN_CHAPTER_MAIN_TRAY);
            return;
        }
    }
}

static INT32 ChapterListMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                LPARAM lParam)
{
    if (!ModIsWindowClass(control->window, TEXT("ListBox"))) return 0;
    switch (message) {
    case WM_DRAWITEM:
        if (lParam) PgCoverDrawChapterRow(ctx, page, (const DRAWITEMSTRUCT*)lParam);
        return 1;
    case WM_INITDIALOG: {
        SendMessageW(control->window, LB_RESETCONTENT, 0, 0);
        CtxNotifySettingsReloaded(ctx);
        INT32 max = PgCoverChapterMax(ctx);
        for (INT32 i = 0; i < max; i++) SendMessageW(control->window, LB_ADDSTRING, 0, (LPARAM)TEXT("ABCDEFG"));
        SelectRow(control->window, 0);
        // Cancel of the dialog restores the count it opened with, unless a delete keeps another.
        if (page->pageId == PAGE_CHAPTER) PgCoverKeepSavedCount(ctx);
        return 1;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == LBN_SELCHANGE) DlgRefreshPage(ctx, page, 1);
        return 0;
    default: return 0;
    }
}

// The chapter dialog's notes of how the document prints, for the chapters to fit it: the note's
// label followed by the setting as it stands, 2-sided printing "On" or "Off", pages per sheet
// "Off" or the pages-per-sheet choice ("4 in 1").
static void ShowPrintingNote(DriverContext* ctx, ControlRow* control)
{
    UINT16 value;
    if (control->controlId == CTL_CHAPTER_DUPLEX_NOTE) {
        value = Get(ctx, ITEM_vdmFuncSelectDuplex) ? STR_ON : STR_OFF;
    } else {
        value = STR_OFF;
        if (Get(ctx, ITEM_vdmFuncSelectNup)) value = (UINT16)ItemGetOptionValueById(ctx, ITEM_vdmNUPPOSTKind, NULL);
    }
    WCHAR label[TEXT_CHARS], shown[TEXT_CHARS], text[2 * TEXT_CHARS + 1];
    GetWindowTextW(control->window, label, TEXT_CHARS);
    if (!ResLoadString(ctx, value, shown, TEXT_CHARS, TRUE) || !shown[0]) return;
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%s %s"), label, shown);
    SetWindowTextW(control->window, text);
}

static INT32 PgCoverChapterPageDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                      LPARAM lParam)
{
    INT32 painted = PaintTrayLabel(ctx, page, control, message);
    if (painted >= 0) return painted;
    switch (control->controlId) {
    case CTL_CHAPTER_PAGE:
        if (message == WM_INITDIALOG && page->pageId == PAGE_CHAPTER && control->item)
            ItemSetString(ctx, control->item, TEXT(""));
        return 0;
    case CTL_CHAPTER_LIST:
    case CTL_COVER_MARK_LIST: return ChapterListMessage(ctx, page, control, message, wParam, lParam);
    case CTL_COVER_MARK_CHAPTER:
        if (message == WM_COMMAND) WarnMainTray(ctx, page, control);
        return 0;
    case CTL_CHAPTER_TRAY: return message == WM_INITDIALOG ? PgCoverFillChapterTrayCombo(ctx, control) : 0;
    case CTL_CHAPTER_DUPLEX_NOTE:
    case CTL_CHAPTER_NUP_NOTE:
        if (message == WM_INITDIALOG && page->pageId == PAGE_CHAPTER) ShowPrintingNote(ctx, control);
        return 0;
    default: return 0;
    }
}

INT32 PgCoverDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                    void* priv)
{
    if (!ctx || !page || !control || !control->window) return 0;
    if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
    switch (page->pageId) {
    case PAGE_COVER:
    case PAGE_MARK:
    case PAGE_BACK_COVER:
    case PAGE_REVERSE_COVER: return PgCoverSheetPageDialog(ctx, page, control, message);
    case PAGE_COVER_MARK:
    case PAGE_CHAPTER: return PgCoverChapterPageDialog(ctx, page, control, message, wParam, lParam);
    default: return 0;
    }
}

// ---- the chapter row ---------------------------------------------------------------------------------------

static UINT16 KindString(BYTE kind)
{
    static const UINT16 kKinds[4] = {STR_CHAPTER_KIND_COPY, STR_CHAPTER_KIND_PAGE_BREAK, STR_CHAPTER_KIND_BLANK_PAGE,
                                     STR_CHAPTER_KIND_PAGE_RANGE};
    return kind < 4 ? kKinds[kind] : 0;
}

static UINT16 PrintString(BYTE print)
{
    static const UINT16 kPrints[3] = {STR_CHAPTER_NOT_PRINTED, STR_CHAPTER_ONE_SIDED, STR_CHAPTER_TWO_SIDED};
    return print < 3 ? kPrints[print] : 0;
}

static void DrawCell(HDC dc, const RECT* row, INT32 left, INT32 right, LPCWSTR text)
{
    RECT cell = {left + 2, row->top, right, row->bottom};
    DrawTextW(dc, text, -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Draws one row of a chapter list: the row number, the page or range text, the kind, and for
// kinds 0 and 3 the tray and the print mode, in five columns with borders.
static void PgCoverDrawChapterRow(DriverContext* ctx, PageRow* page, const DRAWITEMSTRUCT* item)
{
    if (!ctx || !page || !item || !item->hDC) return;
    UINT action = item->itemAction;
    if (action & (ODA_DRAWENTIRE | ODA_SELECT)) {
        HDC dc = item->hDC;
        BOOL selected = (item->itemState & ODS_SELECTED) != 0;
        int background = COLOR_WINDOW, foreground = COLOR_MENUTEXT;
        if (page->pageId == PAGE_COVER_MARK) {
            background = COLOR_BTNFACE;
            foreground = COLOR_GRAYTEXT;
        } else if (selected) {
            background = COLOR_HIGHLIGHT;
            foreground = COLOR_HIGHLIGHTTEXT;
        }
        COLORREF oldText = SetTextColor(dc, GetSysColor(foreground));
        COLORREF oldBack = SetBkColor(dc, GetSysColor(background));
        RECT row = item->rcItem;
        FillRect(dc, &row, GetSysColorBrush(background));
        INT32 w = row.right - row.left;
        const INT32 borders[4] = {row.left + w * 24 / 320, row.left + w * 50 / 320, row.left + w * 142 / 320,
                                  row.left + w * 246 / 320};
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(foreground));
        HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : NULL;
        for (INT32 x : borders) {
            MoveToEx(dc, x - 1, row.top, NULL);
            LineTo(dc, x - 1, row.bottom);
        }
        MoveToEx(dc, row.left, row.bottom - 1, NULL);
        LineTo(dc, row.right, row.bottom - 1);
        WCHAR text[TEXT_CHARS];
        INT32 r = (INT32)item->itemID;
        StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), r + 1);
        DrawCell(dc, &row, row.left, borders[0], text);
        ChapterRecord* entry = PgCoverChapterRecord(ctx, r);
        if (entry && entry->page != 0) {
            if (entry->kind == PG_CHAPTER_KIND_RANGE) {
                lstrcpynW(text, entry->range, PG_CHAPTER_RANGE_CHARS);
            } else {
                StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), (int)entry->page);
            }
            DrawCell(dc, &row, borders[0], borders[1], text);
            ResLoadString(ctx, KindString(entry->kind), text, TEXT_CHARS, TRUE);
            DrawCell(dc, &row, borders[1], borders[2], text);
            if (entry->kind == PG_CHAPTER_KIND_COPY || entry->kind == PG_CHAPTER_KIND_RANGE) {
                ItemDescriptor* tray = ItemFindById(ctx, ITEM_wdmChapterTray);
                LONG_PTR option = tray ? ItemStoredToOptionValue(ctx, tray, entry->tray) : 0;
                ResLoadString(ctx, (UINT)option, text, TEXT_CHARS, TRUE);
                DrawCell(dc, &row, borders[2], borders[3], text);
                ResLoadString(ctx, PrintString(entry->print), text, TEXT_CHARS, TRUE);
                DrawCell(dc, &row, borders[3], row.right, text);
            }
        }
        if (oldPen) SelectObject(dc, oldPen);
        if (pen) DeleteObject(pen);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
    if ((item->itemState & ODS_FOCUS) || (action & ODA_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_COVER, CTL_COVER_TRAY},
                                                {PAGE_MARK, CTL_MARK_TRAY},
                                                {PAGE_BACK_COVER, CTL_BACK_COVER_TRAY},
                                                {PAGE_REVERSE_COVER, CTL_REVERSE_COVER_TRAY},
                                                {PAGE_COVER_MARK, CTL_COVER_MARK_CHAPTER},
                                                {PAGE_COVER_MARK, CTL_COVER_MARK_LIST},
                                                {PAGE_CHAPTER, CTL_CHAPTER_TRAY},
                                                {PAGE_CHAPTER, CTL_CHAPTER_PAGE},
                                                {PAGE_CHAPTER, CTL_CHAPTER_LIST},
                                                {PAGE_CHAPTER, CTL_CHAPTER_DELETE},
                                                {PAGE_CHAPTER, CTL_CHAPTER_DUPLEX_NOTE},
                                                {PAGE_CHAPTER, CTL_CHAPTER_NUP_NOTE}};

const ModControlRef* PgCoverDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
