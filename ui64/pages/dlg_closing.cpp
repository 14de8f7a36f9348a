// The closing buttons of a page. See dlg_closing.h.
#include "pages/dlg_closing.h"
#include "features/preset_module.h"
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_hooks.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_reinit.h"
#include "pages/dlg_values.h"
#include "pages/res_palette.h"
#include "settings/resources/res_messages.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/paper/paper_slots.h"
#include "storage/preset_list.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_event_ids.h"
#include "storage/freesize_list.h"
#include <string.h>
#include "settings/resources/res_string_ids.h"
#include "settings/paper/paper_items.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"

// Change kind 1 (the paper sizes) and the change bit of the custom-size list.
#define CHANGE_KIND_PAPER 1
#define CHANGE_CUSTOM_SIZES 0x4000000u

// The path a file control's item holds, or FALSE when it is empty or too long for out.
static BOOL FileOfControl(DriverContext* ctx, PageRow* page, UINT16 controlId, LPWSTR out, UINT chars)
{
    out[0] = 0;
    ControlRow* c = CtxFindControlByItem(ctx, page, controlId);
    ItemDescriptor* d = c ? ItemFindBySymbolCode(ctx, c->symbolId) : NULL;
    if (!d || ItemStringCapacity(d) > chars || !ItemGetString(ctx, d, out)) return FALSE;
    return out[0] != 0;
}

static BOOL StampPictureUsable(DriverContext* ctx, PageRow* page)
{
    WCHAR path[1100];
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!FileOfControl(ctx, page, CTL_STAMP_IMAGE_FILE, path, 1100) || !ResOpenBmpFile(path, &file)) return FALSE;
    CloseHandle(file);
    return TRUE;
}

// An overlay file: it opens for reading and ends in the extension of the page's files.
static BOOL OverlayUsable(DriverContext* ctx, PageRow* page)
{
    WCHAR path[1100];
    if (!FileOfControl(ctx, page, CTL_OVERLAY_FILE, path, 1100)) return FALSE;
    return DlgFileExists(path) && DlgHasFilterExtension(page->window, page, path);
}

// The maintenance page does not close while two presets share a name: the second is selected
// and its name made ready for editing. TRUE when it may close.
static BOOL PresetNamesUnique(DriverContext* ctx, PageRow* page, HWND window)
{
    INT32 twin = PgPresetFindDuplicateName(ctx, -1, NULL);
    if (twin < 0 || twin >= DLG_PRESET_LIMIT) return TRUE;
    ControlRow* list = CtxFindControlByItem(ctx, page, CTL_MAINTENANCE_LIST);
    if (list && list->window) SendMessageW(list->window, LB_SETCURSEL, (WPARAM)twin, 0);
    HWND name = GetDlgItem(window, CTL_MAINTENANCE_NAME);
    if (name) {
        SetFocus(name);
        SendMessageW(name, EM_SETSEL, 0, -1);
    }
    PresetSelectIndex(ctx, twin);
    if (list) {
        ItemSetControlOptionValue(ctx, list, twin + DLG_PRESET_BASE);
        DlgApplyControlValue(ctx, page, list, 0, 0);
    }
    DlgRefreshPage(ctx, page, 1);
    return FALSE;
}

// What the closing work decides: close, or stay open answering 0 or TRUE.
enum { CLOSE_GOES_ON = -1, CLOSE_STAYS = 0, CLOSE_STAYS_HANDLED = 1 };

// The work of the page before it closes.
static INT_PTR ClosingWork(DriverContext* ctx, DialogState* s, PageRow* page, ControlRow* button, HWND window,
                           UINT16 command)
{
    switch (page->pageId) {
    case PAGE_FREE_SIZE:
        if (command != IDOK) {
            CtxClearChangeFlags(ctx, CHANGE_CUSTOM_SIZES);
            UsetLoadFreeSizeList(ctx);
        } else {
            if (button) DlgRunNodeActions(ctx, page, button->node, button->changeKind);
            UsetSaveFreeSizeList(ctx);
            DlgPropagateValueChange(ctx, CHANGE_KIND_PAPER);
            DlgReinitPaperSizeChoices(ctx);
        }
        return CLOSE_GOES_ON;
    case PAGE_FREE_SIZE_INPUT:
        if (command == IDOK && button) DlgRunNodeActions(ctx, page, button->node, button->changeKind);
        return CLOSE_GOES_ON;
    case PAGE_OPTIONS:
        if (command == IDOK || DmGetCurBiDirect(ctx) == 1) {
            s->accepted = 1;
            DlgReinitSourceTrayChoices(ctx);
            DlgReinitOutputTrayChoices(ctx);
        }
        return CLOSE_GOES_ON;
    case PAGE_MAINTENANCE:
        if (command == IDCLOSE) {
            HWND close = GetDlgItem(window, IDCLOSE);
            if (close) SetFocus(close);
            if (!close || GetFocus() != close) return CLOSE_STAYS_HANDLED;  // the focus stays where an edit needs it
        }
        if (!PresetNamesUnique(ctx, page, window)) {
            s->accepted = 0;
            return CLOSE_STAYS;
        }
        return CLOSE_GOES_ON;
    case PAGE_STAMP_IMAGE:
    case PAGE_OVERLAY:
        if (command == IDOK &&
            !(page->pageId == PAGE_STAMP_IMAGE ? StampPictureUsable(ctx, page) : OverlayUsable(ctx, page))) {
            DlgShowWarning(ctx, window, STR_MSG_FILE_UNUSABLE);
            s->accepted = 0;
            return CLOSE_STAYS;
        }
        return CLOSE_GOES_ON;
    default: {
        DlgButtonEvent e = {page, button, command};
        CtxBroadcastEvent(ctx, EVENT_BUTTON_CLOSED, &e);
        return CLOSE_GOES_ON;
    }
    }
}

INT_PTR DlgClosePage(DriverContext* ctx, PageRow* page, HWND window, UINT16 command)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return FALSE;
    ControlRow* button = NULL;
    if (page) {
        BOOL fromPrinter = page->pageId == PAGE_OPTIONS && DmGetCurBiDirect(ctx) == 1;
        button = CtxFindControlByItem(ctx, page, fromPrinter ? (UINT16)IDOK : command);
    }
    if (command == IDOK) {
        HWND ok = GetDlgItem(window, IDOK);
        if (ok) SetFocus(ok);
        MSG queued;
        if (PeekMessageW(&queued, window, DLG_MSG_DEFERRED_ALERT, DLG_MSG_DEFERRED_ALERT, PM_NOREMOVE)) return 0;
    }
    if (button && DlgApplyControlValue(ctx, page, button, 0, 0)) {
        DlgRefreshPage(ctx, page, 0);
        return 0;
    }
    s->accepted = command == IDCANCEL || command == IDNO ? 0 : 1;
    INT_PTR work = page ? ClosingWork(ctx, s, page, button, window, command) : (INT_PTR)CLOSE_GOES_ON;
    if (work != CLOSE_GOES_ON) return work;
    if (page) {
        page->window = NULL;
        for (INT k = 0; k < page->controlCount; k++) page->controls[k].window = NULL;
        if (DlgIsFilePage(page)) return 0;  // a file dialog's hook ends with its dialog
    }
    EndDialog(window, command);
    return TRUE;
}
