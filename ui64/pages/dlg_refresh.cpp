// The page refresh and the lock overlays. See dlg_refresh.h.
//
// Every item write since the last refresh leaves its written bits set; a partial refresh
// visits only the controls whose own item, or one of their related items, was written (and
// those whose rule verdicts may have moved), a full refresh treats every item as written. Each
// visited control gets its hide and grey state from the rules and the feature modules, its
// window follows (enabled, shown), its lock overlay appears or goes, and its type shows the
// value. The refresh guard makes a refresh that a handler starts during a refresh return.
#include "pages/dlg_refresh.h"
#include "pages/dlg_preset_refresh.h"
#include "controls/ctl_common.h"
#include "controls/ctl_extra.h"
#include "controls/ctl_events.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_hooks.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_reinit.h"
#include <commctrl.h>
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_names.h"
#include "storage/preset_list.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include "controls/ctl_type_ids.h"
#include "features/module_table.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"
#include <string.h>

static LRESULT CALLBACK DlgLockOverlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Geometry and look of a lock overlay.
enum { OVERLAY_SIZE = 20, OVERLAY_PICTURE = 7006 };
#define OVERLAY_STYLE 0x5081000Eu
// The control-flag bits that re-initialise a control when the change-flag word raises them.
#define REINIT_MASK 0x11F0000u
#define FLAG_NEVER_REINIT_LIST 0x4000000u
#define FLAG_DISPLAY_UNITS 0x80000000u
#define MARK_LOCK_MESSAGE 0x1u
#define MARK_SKIP_REINIT 0x2u

// ---- items ---------------------------------------------------------------------------------------

static BOOL Written(const ItemDescriptor* d) { return d && (d->stateBits & ITEM_STATE_WRITTEN_MASK) != 0; }

static BOOL WrittenId(DriverContext* ctx, UINT16 id) { return id && Written(ItemFindById(ctx, id)); }

static void MarkAllWritten(DriverContext* ctx)
{
    for (INT i = 0; ctx->items && ctx->items->rows && i < ctx->items->count; i++) ctx->items->rows[i].stateBits |= 1;
}

// Whether any item is written other than the ones in except (ids, count).
static BOOL OtherWritten(DriverContext* ctx, const UINT64* except, INT count)
{
    for (INT i = 0; ctx->items && ctx->items->rows && i < ctx->items->count; i++) {
        const ItemDescriptor* d = &ctx->items->rows[i];
        if (!Written(d)) continue;
        BOOL skip = FALSE;
        for (INT k = 0; k < count && !skip; k++) skip = d->id == except[k];
        if (!skip) return TRUE;
    }
    return FALSE;
}

static BOOL ItemOn(DriverContext* ctx, UINT16 id) { return ItemGetOptionValueById(ctx, id, NULL) != 0; }

static const UINT16 kFreeSizeItems[] = {ITEM_wdmFreeSizeTray,         ITEM_wdmFreeSizeOrient,
                                        ITEM_vdmPaperFreeSizeTray,    ITEM_vdmPaperFreeSizeOrient,
                                        ITEM_vdmPrintFreeSizeTray,    ITEM_vdmPrintFreeSizeOrient,
                                        ITEM_wdmFreeSizeOrient2,      ITEM_wdmFreeSizeOrient3,
                                        ITEM_wdmPaperFreeSizeOrient2, ITEM_wdmPaperFreeSizeOrient3,
                                        ITEM_wdmPrintFreeSizeOrient2, ITEM_wdmPrintFreeSizeOrient3};
static const UINT16 kDensityItems[] = {ITEM_vdmTonerSaveDensityText, ITEM_vdmTonerSaveDensityLine,
                                       ITEM_vdmTonerSaveDensityImage};

// Whether one of the items a control also shows was written: the ids of its extra data, the
// copy-protect items while copy protection is on, and the page's own related items.
static BOOL RelatedWritten(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    UINT16 words[15];
    const void* kind1 = CtlGetExtraData(c, 1);
    if (kind1) {
        memcpy(words, kind1, 9 * sizeof(UINT16));
        for (INT k = 3; k <= 8; k++)
            if (WrittenId(ctx, words[k])) return TRUE;
    }
    const void* kind8 = CtlGetExtraData(c, 8);
    if (kind8 && ItemOn(ctx, ITEM_vdmFuncSelectWaterMark)) {
        if (WrittenId(ctx, ITEM_vdmFuncSelectWaterMark)) return TRUE;
        memcpy(words, kind8, 15 * sizeof(UINT16));
        for (INT k = 1; k <= 14; k++)
            if (WrittenId(ctx, words[k])) return TRUE;
    }
    if (ItemOn(ctx, ITEM_vdmFuncSelectCopyProtect)) {
        for (UINT16 id = ITEM_vdmCopyProtectColor; id <= ITEM_vdmCopyProtectLinePitch; id++)
            if (id != ITEM_vdmCopyProtectFuncSelectReverse + 1 && WrittenId(ctx, id)) return TRUE;
    }
    if (page->pageId == PAGE_FREE_SIZE || page->pageId == PAGE_FREE_SIZE_INPUT) {
        for (UINT16 id : kFreeSizeItems)
            if (WrittenId(ctx, id)) return TRUE;
    }
    if (page->pageId == PAGE_DENSITY) {
        for (UINT16 id : kDensityItems)
            if (WrittenId(ctx, id)) return TRUE;
    }
    if (page->pageId == PAGE_LIMITATION && WrittenId(ctx, ITEM_vdmLock000InfoBitNupKindAll)) return TRUE;
    if (DlgIsOrientationList(page, c) && WrittenId(ctx, ITEM_dmOrientation)) return TRUE;
    return FALSE;
}

// ---- controls of the open pages -----------------------------------------------------------------------

// A preset stops being current when any other setting changes (the texts of the preset, the
// UI-mode change mark, the log code and the chapter count excepted).
static void CheckPresetConsistency(DriverContext* ctx, PageRow* page)
{
    if (page->pageId == PAGE_MAINTENANCE) return;
    LONG_PTR preset = ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL);
    if (preset < 119 || preset > 134) return;
    if (ItemGetOptionValueById(ctx, ITEM_vdmPresentUIMode, NULL) != 0) return;
    if (page->pageId == PAGE_OPTIONS && !CtxFindPageByWindow(ctx, GetParent(page->window))) return;
    if (WrittenId(ctx, ITEM_vdmPresetNo) || page->pageId == PAGE_SAVE_PRESET) return;
    UINT64 except[6] = {ITEM_wdmPresetName, ITEM_vdmUIModeChange, ITEM_vdmLogCode, ITEM_wdmChapterNum, 0, 0};
    ControlRow* name = CtxFindControlByItem(ctx, NULL, CTL_MAINTENANCE_COMMENT);
    INT count = 4;
    if (name && name->item) except[count++] = name->item->id;
    if (!OtherWritten(ctx, except, count)) return;
    ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, 118, NULL);
    DlgReinitPresetControls(ctx);
    PresetSelectIndex(ctx, -1);
}

// ---- lock overlays --------------------------------------------------------------------------------

typedef struct _OverlaySearch {
    PageRow* page;
    ControlRow* control;  // NULL: every overlay of the page
    HWND found;
    UINT action;  // 0 find, 1 invalidate all
} OverlaySearch;

static BOOL IsPageRow(PageRow* page, const ControlRow* c)
{
    return c && page->controls && c >= page->controls && c < page->controls + page->controlCount;
}

static BOOL CALLBACK VisitOverlay(HWND child, LPARAM data)
{
    OverlaySearch* o = (OverlaySearch*)data;
    if (GetParent(child) != o->page->window) return TRUE;
    ControlRow* c = (ControlRow*)GetWindowLongPtrW(child, GWLP_USERDATA);
    if (!IsPageRow(o->page, c) || c->window == child) return TRUE;
    if (o->action == 1) {
        InvalidateRect(child, NULL, TRUE);
        return TRUE;
    }
    if (c != o->control) return TRUE;
    o->found = child;
    return FALSE;
}

static HWND FindOverlay(PageRow* page, ControlRow* c)
{
    OverlaySearch o = {page, c, NULL, 0};
    if (page->window) EnumChildWindows(page->window, VisitOverlay, (LPARAM)&o);
    return o.found;
}

static void PlaceOverlay(PageRow* page, ControlRow* c, HWND overlay)
{
    RECT r;
    GetWindowRect(c->window, &r);
    MapWindowPoints(NULL, page->window, (LPPOINT)&r, 2);
    int x = r.left - OVERLAY_SIZE;
    int y = r.bottom - r.top <= OVERLAY_SIZE ? r.bottom - OVERLAY_SIZE : r.top;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(overlay, c->window, x, y, OVERLAY_SIZE, OVERLAY_SIZE, SWP_NOACTIVATE);
}

static void MakeOverlay(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    HWND overlay = FindOverlay(page, c);
    if (!overlay) {
        overlay = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), OVERLAY_STYLE, 0, 0, OVERLAY_SIZE, OVERLAY_SIZE, page->window,
                                  NULL, NULL, NULL);
        if (!overlay) return;
        SetWindowLongPtrW(overlay, GWLP_USERDATA, (LONG_PTR)c);
        WNDPROC classProc = (WNDPROC)SetWindowLongPtrW(overlay, GWLP_WNDPROC, (LONG_PTR)DlgLockOverlayWndProc);
        DialogState* s = DlgGetState(ctx);
        if (s && classProc && classProc != DlgLockOverlayWndProc) s->overlayClassProc = classProc;
    }
    PlaceOverlay(page, c, overlay);
}

static void DropOverlay(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    HWND overlay = FindOverlay(page, c);
    if (!overlay) return;
    DialogState* s = DlgGetState(ctx);
    if (s && s->focusedOverlay == overlay) s->focusedOverlay = NULL;
    DestroyWindow(overlay);
}

// An overlay stands beside a shown control while it is locked, or greyed with a reason to show.
static void ApplyOverlayRule(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    BOOL locked = (c->lockMessageId || c->lockItemId || (c->runtimeMarks & MARK_LOCK_MESSAGE)) &&
                  ItemIsControlLocked(ctx, c);
    BOOL reason = CtlIsGreyed(c) && (c->messageStringId || (c->runtimeMarks & MARK_LOCK_MESSAGE));
    if (!CtlIsHidden(c) && (locked || reason)) MakeOverlay(ctx, page, c);
    else DropOverlay(ctx, page, c);
}

// ---- the refresh ------------------------------------------------------------------------------------

static BOOL IsListType(UINT16 type) { return type >= CTL_TYPE_LIST_BOX && type <= CTL_TYPE_CHECK_LIST; }

// Whether a tab control of the page keeps the control hidden: listed under a tab that is not
// the selected one.
static BOOL HiddenByTab(PageRow* page, ControlRow* c)
{
    for (INT k = 0; k < page->controlCount; k++) {
        ControlRow* tab = &page->controls[k];
        if (tab->controlType != CTL_TYPE_TAB) continue;
        const TabPagesExtra* extra = (const TabPagesExtra*)CtlGetExtraData(tab, CTL_EXTRA_TAB_PAGES);
        if (!extra || !extra->tabs || !tab->window) return FALSE;
        INT selected = (INT)SendMessageW(tab->window, TCM_GETCURSEL, 0, 0);
        for (INT16 t = 0; t < extra->tabCount; t++) {
            const TabPageRow* tp = &extra->tabs[t];
            if ((INT)t == selected || !tp->controlIds) continue;
            for (INT16 i = 0; i < tp->controlCount; i++)
                if (tp->controlIds[i] == c->controlId) return TRUE;
        }
        return FALSE;  // the first tab control decides
    }
    return FALSE;
}

// Page flags: a page of the document (1) or device (2) sheet, and a page that also opens as a
// dialog box of its own (4).
#define PAGE_ON_SHEETS 0x3u
#define PAGE_IS_DIALOG 0x4u

// A page that is both a sheet page and a dialog box carries its own OK, Cancel and Help for the
// dialog. Inside a property sheet (its window is the sheet's child) the sheet's own buttons close
// it: the page's would end a dialog that is not there, so they stay hidden.
static BOOL IsSheetRoleDialogButton(const PageRow* page, const ControlRow* c)
{
    if (!(page->flags & PAGE_IS_DIALOG) || !(page->flags & PAGE_ON_SHEETS)) return FALSE;
    if (c->controlId != IDOK && c->controlId != IDCANCEL && c->controlId != IDHELP) return FALSE;
    return (GetWindowLongW(page->window, GWL_STYLE) & WS_CHILD) != 0;
}

static void SetStateBits(ControlRow* c, UINT32 hidden, UINT32 grey)
{
    c->state = (c->state & ~0xFu) | (hidden & 3u) | (grey & 3u) << CONTROL_STATE_GREY_SHIFT;
}

static void RefreshControl(DriverContext* ctx, PageRow* page, ControlRow* c, INT32 full, INT32 changed)
{
    if (!c->window) c->window = GetDlgItem(page->window, c->controlId);
    if (!c->window) return;
    HWND w = c->window;
    if (c->controlType == CTL_TYPE_PRESET_LIST && !CtlIsHidden(c) && (full || changed)) InvalidateRect(w, NULL, TRUE);

    UINT32 shared = c->flags & CtxGetChangeFlags(ctx) & REINIT_MASK;
    if (shared) {
        CtlInitControl(ctx, page, c);
        CtxClearChangeFlags(ctx, shared);
    } else if (ItemControlStateChanged(ctx, page, c) || ItemControlDisableChanged(ctx, c)) {
        if (IsListType(c->controlType) && !(c->flags & FLAG_NEVER_REINIT_LIST) && !(c->runtimeMarks & MARK_SKIP_REINIT))
            CtlInitControl(ctx, page, c);
    } else if (!full && !Written(c->item) && !RelatedWritten(ctx, page, c)) {
        RECT update;
        if (c->controlId != CTL_EDIT_STAMP_DELETE && !GetUpdateRect(w, &update, FALSE)) return;
    }
    c->runtimeMarks &= ~MARK_SKIP_REINIT;

    // Without a node the control is shown unless a tab or a module hides it again (both
    // decide afresh on every refresh), so that a control comes back when its tab is selected.
    UINT32 hidden = c->node && ItemIsNodeDisabled(ctx, c->node, c->controlId) ? 1 : 0;
    if (hidden == 0 && HiddenByTab(page, c)) hidden = 1;
    if (hidden == 0 && IsSheetRoleDialogButton(page, c)) hidden = 1;
    if (hidden == 0 && DlgHiddenByOrientation(ctx, page, c)) hidden = 1;
    SetStateBits(c, hidden, (c->state & CONTROL_STATE_GREY_MASK) >> CONTROL_STATE_GREY_SHIFT);
    PgControlEventData event = {page, c};
    CtxBroadcastEvent(ctx, EVENT_REFRESH_CONTROL, &event);

    hidden = c->state & 3u;
    if (DlgHiddenByPresetRefresh(ctx, page, c)) hidden = 1;
    UINT32 grey = hidden == 1 ? 1 : (ItemComputeControlState(ctx, page, c) & 3u);
    SetStateBits(c, hidden, grey);

    BOOL enabled = IsWindowEnabled(w);
    if ((enabled && grey == 1) || (!enabled && grey == 0)) {
        if (!(c->controlId == CTL_OPTIONS_LIST && grey == 1)) EnableWindow(w, grey == 0);
        // A spin's arrows go with it: the whole bar takes the user's clicks or none.
        if (c->controlType == CTL_TYPE_SPIN) EnableScrollBar(w, SB_CTL, grey == 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        if (c->controlType == CTL_TYPE_PRESET_LIST || c->controlType == CTL_TYPE_PICTURE_LIST) InvalidateRect(w, NULL, TRUE);
        if ((c->messageStringId || c->lockMessageId) && hidden != 1) {
            LONG_PTR os = ItemGetOptionValueById(ctx, ITEM_vdmOSKind, NULL);
            if ((os == 1 || os == 2) && ItemGetOptionValueById(ctx, ITEM_vdmNoPermission, NULL) == 1 &&
                ItemGetOptionValueById(ctx, ITEM_vdmCallSrc, NULL) == 1) {
                // Without the permission to change them, there is nothing to explain: the
                // messages go (in this page's copy of the rows only).
                c->messageStringId = 0;
                c->lockMessageId = 0;
                c->lockItemId = 0;
            }
            ApplyOverlayRule(ctx, page, c);
        } else if (hidden == 1) {
            ApplyOverlayRule(ctx, page, c);
        }
    } else {
        ApplyOverlayRule(ctx, page, c);
    }

    BOOL visible = (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != (hidden != 1)) ShowWindow(w, hidden == 1 ? SW_HIDE : SW_SHOW);

    if (hidden != 1 || (c->flags & FLAG_DISPLAY_UNITS)) {
        if (c->controlType != CTL_TYPE_SPIN || grey != 1) CtlRefreshControl(ctx, page, c);
    }
}

// Gives the focus to the first enabled window from the one that had it on (it, then its
// following siblings, wrapping, two passes at most). Only a focus inside the page moves: the
// refresh of a page leaves other windows' focus alone.
static void KeepFocus(HWND page, HWND had)
{
    if (!had || !IsWindow(had) || !IsChild(page, had)) return;
    HWND parent = GetParent(had);
    HWND w = had;
    for (INT pass = 0; w && pass < 2;) {
        if (IsWindowEnabled(w) && (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE)) break;
        HWND next = GetWindow(w, GW_HWNDNEXT);
        if (!next) {
            next = parent ? GetWindow(parent, GW_CHILD) : NULL;
            pass++;
        }
        w = next;
        if (w == had) break;
    }
    if (w && w != had && IsWindowEnabled(w)) SetFocus(w);
}

void DlgRefreshPage(DriverContext* ctx, PageRow* page, INT32 full)
{
    DialogState* s = DlgGetState(ctx);
    if (!page || !s || !page->window || s->layoutPending) return;
    HWND focus = GetFocus();
    if (s->refreshGuard) return;
    s->refreshGuard = 1;
    s->refreshRuns++;

    CheckPresetConsistency(ctx, page);
    INT32 changed = ctx->work->changed;
    ctx->work->changed = 0;
    if (changed) {
        UINT64 copies[1] = {ITEM_dmCopies};
        changed = OtherWritten(ctx, copies, 1);
    }
    if (WrittenId(ctx, ITEM_dmOrientation)) DlgReinitNupDuplexTypeLists(ctx);
    if (full) MarkAllWritten(ctx);
    for (INT k = 0; k < page->controlCount; k++) RefreshControl(ctx, page, &page->controls[k], full, changed);
    DlgClearItemWriteBits(ctx);
    OverlaySearch all = {page, NULL, NULL, 1};
    EnumChildWindows(page->window, VisitOverlay, (LPARAM)&all);
    KeepFocus(page->window, focus);
    s->refreshGuard = 0;
}

// ---- the overlay's window procedure -------------------------------------------------------------------

// Window procedure of the lock overlays.
static LRESULT CALLBACK DlgLockOverlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND parent = GetParent(window);
    DriverContext* ctx = parent ? (DriverContext*)GetWindowLongPtrW(parent, DWLP_USER) : NULL;
    PageRow* page = ctx ? CtxFindPageByWindow(ctx, parent) : NULL;
    ControlRow* c = (ControlRow*)GetWindowLongPtrW(window, GWLP_USERDATA);
    if (page && !IsPageRow(page, c)) c = NULL;
    DialogState* s = ctx ? DlgGetState(ctx) : NULL;
    WNDPROC classProc = s ? s->overlayClassProc : NULL;
    switch (message) {
    case WM_NCPAINT: return 0;
    case WM_SETFOCUS:
        if (s) s->focusedOverlay = window;
        // fall through: the old place of the focus rectangle is repainted as for losing it
        [[fallthrough]];
    case WM_KILLFOCUS: {
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(NULL, parent, (LPPOINT)&r, 2);
        InvalidateRect(parent, &r, TRUE);
        break;
    }
    case WM_PAINT:
        if (page && c) {
            RECT r;
            GetClientRect(window, &r);
            ResDrawPictureControl(ctx, page, c, window, &r, OVERLAY_PICTURE, 0, FALSE);
            if (s->focusedOverlay == window && GetFocus() == window) {
                HDC dc = GetDC(window);
                if (dc) {
                    DrawFocusRect(dc, &r);
                    ReleaseDC(window, dc);
                }
                s->focusedOverlay = NULL;
            }
            ValidateRect(window, NULL);
            return 0;
        }
        break;
    case WM_NCHITTEST: {
        RECT r;
        GetWindowRect(window, &r);
        POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        if (ctx && PtInRect(&r, p)) {
            if (CtlCursorShown(ctx) == 0) {
                CtlShowHandCursor(ctx);
                SetCapture(window);
            }
            return HTCLIENT;
        }
        break;
    }
    case WM_MOUSEMOVE: {
        RECT r;
        GetClientRect(window, &r);
        POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        if (!PtInRect(&r, p)) {
            if (GetCapture() == window) ReleaseCapture();
            if (ctx) CtlRestoreCursor(ctx);
            break;
        }
        return 1;
    }
    case WM_LBUTTONDOWN:
        if (ctx && CtlCursorShown(ctx) == 1) CtlShowPressedCursor(ctx);
        break;
    case WM_KEYUP:
        if (wParam != VK_SPACE) break;
        // fall through: the space key clicks
        [[fallthrough]];
    case WM_LBUTTONUP:
        if (ctx && CtlCursorShown(ctx) == 2) CtlShowHandCursor(ctx);
        if (ctx && c) {
            BOOL locked = (c->runtimeMarks & MARK_LOCK_MESSAGE) || ItemIsControlLocked(ctx, c);
            UINT id = locked && c->lockMessageId ? c->lockMessageId : c->messageStringId;
            if (id) {
                WCHAR text[1024];
                ResLoadString(ctx, id, text, 1024, TRUE);
                MessageBoxW(c->window ? c->window : window, text, LocGetPrinterName(ctx), MB_OK | MB_ICONINFORMATION);
            }
        }
        break;
    default: break;
    }
    return classProc ? CallWindowProcW(classProc, window, message, wParam, lParam)
                     : DefWindowProcW(window, message, wParam, lParam);
}
