// The stamps module's dialog half. The watermark choice shows one entry per list entry (item
// data = position); the list itself is the settings storage's (load, save, delete by index).
#include "modules/mod_stamp_dlg.h"
#include "modules/mod_common.h"
#include "controls/ctl_dispatch.h"
#include "controls/ctl_pictures.h"
#include "controls/prev_stamps.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include "storage/stamp_list.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_blocks.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

// Declared ahead because FontChoice, inside the unnamed namespace, calls it before its definition
// further down.
static void PgStampStoreFontChoice(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 nameItem);

// Declared ahead for the same caller, which uses it after a Default button's command.
static void PgStampResetFontChoice(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 nameItem);

namespace {

enum : UINT {
    // Entries 0 to 4 cannot be deleted: DeleteWatermark refuses them and PgStampEvent greys the
    // delete button while one is selected.
    FIXED_ENTRIES = 5,
    FEATURE_CORNER_MARKS = 6,
    NAME_CHARS = 64,
    TITLE_CHARS = 256,
};
// Requests passed to a dialog about to open, as one word: a flag in the high half and an id in the
// low 16 bits. With this flag the id is that of the dialog's Default button, whose actions are to
// be run.
#define CHANGE_RUN_DEFAULT 0x20000000u
// With this flag the low 16 bits are the string id of the dialog's title.
#define CHANGE_TITLE 0x2000000u

const UINT16 kMarginEdits[] = {2352, 2355, 2396, 2605};
// The controls CollapseMargin tucks away. They are listed again in kDrivenControls, so both lists
// have to change together.
const UINT16 kSection[] = {3181, 3182, 3183, 3184, 3185, 3186, 3187, 3188, 3189,
                           3190, 3191, 3192, 3193, 3194, 3195, 3198, 3209};

// What each add button opens; the edit path takes the same rows by kind.
struct StampDialog {
    UINT16 button;
    // The value kept in ITEM_vdmWmKind for watermarks of this sort.
    BYTE kind;
    UINT16 page;
    // The text item whose content becomes the entry's name in the choice. The image and overlay
    // rows share one.
    UINT16 nameItem;
    UINT32 request;  // change word for a new watermark
    UINT16 titleId;  // title of the dialog when editing
};
// The kinds 1, 2 and 3 here must agree with the ones InitWatermarkDialog stores for the same
// pages; otherwise editing an entry would open the wrong dialog.
const StampDialog kDialogs[] = {
    {CTL_EDIT_NEW_TEXT_STAMP, 1, PAGE_STAMP_CHAR, ITEM_wdmWmCharName, CHANGE_RUN_DEFAULT + CTL_STAMP_CHAR_DEFAULT,
     STR_TITLE_TEXT_WATERMARK},
    {CTL_EDIT_NEW_IMAGE_STAMP, 2, PAGE_STAMP_IMAGE, ITEM_wdmWmImageName, CHANGE_RUN_DEFAULT + CTL_STAMP_IMAGE_DEFAULT,
     STR_TITLE_PICTURE_WATERMARK},
    {CTL_EDIT_OVERLAY, 3, PAGE_OVERLAY, ITEM_wdmWmImageName, CHANGE_RUN_DEFAULT + CTL_OVERLAY_DEFAULT,
     STR_TITLE_OVERLAY_WATERMARK},
};

// Gives NULL for a button without a row, such as the Edit button, which has to go by kind instead.
const StampDialog* DialogOfButton(UINT16 id)
{
    for (const StampDialog& d : kDialogs)
        if (d.button == id) return &d;
    return NULL;
}

// A kind outside 1 to 3 gives NULL, which callers take as an unreadable entry or as nothing to
// open.
const StampDialog* DialogOfKind(LONG_PTR kind)
{
    for (const StampDialog& d : kDialogs)
        if (d.kind == kind) return &d;
    return NULL;
}

LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

void SetStored(DriverContext* ctx, UINT16 id, LONG_PTR value) { ItemSetStoredValueById(ctx, id, value, NULL); }

// The result is all or nothing. A missing item, or one whose capacity exceeds the buffer, leaves
// an empty string instead of a shortened one: an item of capacity 65 read into 64 characters gives
// "".
void ReadText(DriverContext* ctx, UINT16 id, LPWSTR buf, INT32 capacity)
{
    buf[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d && (INT32)ItemStringCapacity(d) <= capacity) ItemGetString(ctx, d, buf);
}

void WriteText(DriverContext* ctx, UINT16 id, LPCWSTR text)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d) ItemSetString(ctx, d, text);
}

// The entry text of a list entry after it was loaded: the name of its kind's dialog.
void EntryName(DriverContext* ctx, LPWSTR buf, INT32 capacity)
{
    // The kind and name come from the working settings, so the entry has to be loaded before this
    // is called.
    const StampDialog* d = DialogOfKind(Stored(ctx, ITEM_vdmWmKind));
    if (d) ReadText(ctx, d->nameItem, buf, capacity);
    else lstrcpynW(buf, TEXT("read error"), capacity);
}

// Goes through the control's own item when it has one, and otherwise writes the watermark id item
// directly.
void SetChoiceValue(DriverContext* ctx, ControlRow* choice, LONG_PTR value)
{
    if (choice && choice->item) ItemSetControlOptionValue(ctx, choice, value);
    else SetStored(ctx, ITEM_vdmWmID, value);
}

// Lists the stored watermarks by loading each one into the working settings and reading its name
// from there. That overwrites the user's current settings, hence the push before the loop and the
// pop after it.
void FillWatermarkChoice(DriverContext* ctx, ControlRow* choice)
{
    HWND window = choice->window;
    INT32 n = UsetGetStampCount(ctx);
    if (n > USET_STAMP_MAX) n = USET_STAMP_MAX;
    // The entries are read with the settings of each entry; the working settings come back.
    BOOL pushed = CtxPushDevmodeHistory(ctx);
    for (INT32 i = 0; i < n; i++) {
        WCHAR name[NAME_CHARS];
        UsetLoadStampIndex(ctx, i);
        SetChoiceValue(ctx, choice, i);
        EntryName(ctx, name, NAME_CHARS);
        ModAddEntry(window, name, ModEntryCount(window), -1);
    }
    // Popped only after a successful push, so that a state saved by somebody else is not taken off
    // the history.
    if (pushed) CtxPopDevmodeHistory(ctx, TRUE);
    // Read after the pop; before it, the id would be that of the last entry listed.
    ModSelect(window, (INT32)Stored(ctx, ITEM_vdmWmID));
}

void RepaintButtons(DriverContext* ctx, PageRow* page)
{
    static const UINT16 kButtons[] = {CTL_EDIT_STAMP_EDIT, CTL_EDIT_NEW_TEXT_STAMP, CTL_EDIT_NEW_IMAGE_STAMP,
                                      CTL_EDIT_OVERLAY};
    for (UINT16 id : kButtons) {
        HWND w = ModWindow(ctx, page, id);
        if (w) InvalidateRect(w, NULL, TRUE);
    }
}

// Removes the selected watermark from the list and the storage under the same index, then picks
// the entry to show next. Returning 1 also after a refusal or a cancel keeps the click from being
// handled elsewhere.
INT32 DeleteWatermark(DriverContext* ctx, PageRow* page, ControlRow* choice)
{
    HWND window = choice->window;
    INT32 s = ModSelection(window);
    // No selection is -1 and so falls under this test too: it gets the same warning as the fixed
    // entries.
    if (s < (INT32)FIXED_ENTRIES) {
        ModWarn(ctx, page, STR_MSG_WATERMARK_FIXED, MB_OK);
        return 1;
    }
    ControlRow* overlay = ModControl(ctx, page, CTL_EDIT_OVERLAY);
    // The low two bits of the state are a field of their own, and here 1 counts as hidden. It
    // merely selects the wording of the question.
    BOOL overlayHidden = overlay && (overlay->state & 3u) == 1u;
    if (ModWarn(ctx, page, overlayHidden ? STR_MSG_WATERMARK_DELETE_OVERLAY : STR_MSG_WATERMARK_DELETE, MB_OKCANCEL) != IDOK)
        return 1;
    ModRemoveEntry(window, s);
    UsetDeleteStampIndex(ctx, s);
    // Item data must equal the position. After entry 6 of 0 to 8 is removed, the former 7 and 8
    // sit at 6 and 7 and need new numbers.
    ModRenumberEntries(window);
    // The choice's value may now point past the end: with eight entries and the last one deleted,
    // 7 is no longer below the count of 7 and becomes 0. Otherwise the value stays and names
    // whatever entry has moved to that place.
    LONG_PTR j = ItemGetControlOptionValue(ctx, choice);
    if (j < 0 || j >= ModEntryCount(window)) j = 0;
    UsetLoadStampIndex(ctx, (INT32)j);
    SetChoiceValue(ctx, choice, j);
    ModSelect(window, (INT32)j);
    InvalidateRect(window, NULL, TRUE);
    // Deleting always switches watermark printing off on the edit page.
    SetStored(ctx, ITEM_vdmFuncSelectWaterMark, 0);
    // BM_SETCHECK sends no click notification, so the box and the stored item have to be set
    // separately. The box is looked up on the edit page by its id, whichever page the deletion
    // came from.
    HWND check = ModWindow(ctx, CtxFindPageById(ctx, PAGE_EDIT), CTL_EDIT_STAMP);
    if (check) SendMessageW(check, BM_SETCHECK, BST_UNCHECKED, 0);
    return 1;
}

// Add (a new watermark of the button's kind) or Edit (the selected one, by its kind).
INT32 AddOrEdit(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 button)
{
    HWND window = choice->window;
    // The count is taken before the dialog opens; it is both the limit check for adding and the
    // number given to an appended entry.
    INT32 s = ModSelection(window), m = ModEntryCount(window);
    const StampDialog* d;
    BOOL edit = button == CTL_EDIT_STAMP_EDIT;
    if (edit) {
        // An edit needs a selected entry; without one nothing opens.
        if (m <= 0 || s < 0 || s >= m) return 1;
        SetStored(ctx, ITEM_wdmWorkFuncValidDefaultStamp, 1);
        // The kind is read from the working settings, not from the list, so this relies on the
        // selected entry having been loaded, as the selection change in WatermarkPages does.
        d = DialogOfKind(Stored(ctx, ITEM_vdmWmKind));
        if (d) CtxAddChangeFlags(ctx, CHANGE_TITLE + d->titleId);
    } else {
        d = DialogOfButton(button);
        // The list holds at most USET_STAMP_MAX watermarks.
        if (!d || m >= USET_STAMP_MAX) return 1;
        if (button == CTL_EDIT_NEW_TEXT_STAMP) SetStored(ctx, ITEM_wdmWorkFuncValidDefaultStamp, 0);
        // The request travels in the change flags because the dialog opens inside DlgOpenPage;
        // InitWatermarkDialog picks it up there.
        CtxAddChangeFlags(ctx, d->request);
    }
    // Without a matching row nothing opens and the result counts as a cancel.
    INT_PTR result = d ? DlgOpenPage(ctx, 4, d->page, page->window) : IDCANCEL;
    // A request the dialog did not take (it failed to open) is not left for the next one.
    if (CtxGetChangeFlags(ctx) & (CHANGE_RUN_DEFAULT | CHANGE_TITLE))
        CtxClearChangeFlags(ctx, CHANGE_RUN_DEFAULT | CHANGE_TITLE | 0xFFFFu);
    if (result == IDOK && d) {
        WCHAR name[NAME_CHARS];
        if (!edit) SetStored(ctx, ITEM_vdmWmKind, d->kind);
        ReadText(ctx, d->nameItem, name, NAME_CHARS);
        if (edit) {
            // The text is replaced by inserting the new name at s, which pushes the old entry to s
            // + 1, and removing that one. For s = 6 the old name is at 7 for a moment.
            ModAddEntry(window, name, s, s);
            ModRemoveEntry(window, s + 1);
        } else {
            s = ModAddEntry(window, name, m, -1);
            // The count grows only when the entry was really added. After a failure s is negative
            // and the range test below prevents the save.
            if (s >= 0) m++;
        }
        // A watermark is saved only into an entry the choice shows.
        if (m > 0 && s >= 0 && s < m) {
            // The choice's value is set to the entry before the save, so that the working settings
            // carry the new index when they are stored.
            SetChoiceValue(ctx, choice, s);
            ModSelect(window, s);
            UsetSaveStampIndex(ctx, s);
            ModRenumberEntries(window);
        }
    }
    RepaintButtons(ctx, page);
    return 1;
}

// The face name of the dialog's own font, or empty.
void DialogFontName(HWND dialog, LPWSTR buf, INT32 capacity)
{
    // Emptied first, so that a missing window, a dialog without a font set, or a failed query all
    // give an empty name.
    buf[0] = 0;
    HFONT font = dialog ? (HFONT)SendMessageW(dialog, WM_GETFONT, 0, 0) : NULL;
    LOGFONTW lf;
    // GetObjectW returns the number of bytes written; anything but the full structure means the
    // face name cannot be relied on.
    if (font && GetObjectW(font, sizeof lf, &lf) == (int)sizeof lf) {
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        lstrcpynW(buf, lf.lfFaceName, capacity);
    }
}

// Takes the request AddOrEdit left in the change flags: either the defaults for a new watermark or
// the title for an edit. Afterwards the kind is set from the page in both cases.
void InitWatermarkDialog(DriverContext* ctx, PageRow* page)
{
    UINT32 change = CtxGetChangeFlags(ctx);
    if (change & CHANGE_RUN_DEFAULT) {
        // Cleared before the actions run, so the request is carried out once; the local copy still
        // holds the button's id.
        CtxClearChangeFlags(ctx, CHANGE_RUN_DEFAULT | 0xFFFFu);
        ControlRow* button = ModControl(ctx, page, (UINT16)(change & 0xFFFFu));
        // Does what a press of the dialog's Default button would, without sending a click.
        if (button && button->node) DlgRunNodeActions(ctx, page, button->node, button->changeKind);
        // A new watermark starts empty.
        static const UINT16 kTexts[] = {ITEM_wdmWmCharName, ITEM_wdmWmImageName, ITEM_wdmWmChar, ITEM_wdmWmImage};
        // The texts are emptied after the default actions, so that a text those actions set does
        // not end up in the new watermark.
        for (UINT16 id : kTexts) WriteText(ctx, id, TEXT(""));
        WCHAR face[LF_FACESIZE];
        DialogFontName(page->window, face, LF_FACESIZE);
        WriteText(ctx, ITEM_wdmWmFontName, face);
    }
    // Read again because the branch above may have changed the flags and their low 16 bits.
    change = CtxGetChangeFlags(ctx);
    if (change & CHANGE_TITLE) {
        CtxClearChangeFlags(ctx, CHANGE_TITLE | 0xFFFFu);
        WCHAR title[TITLE_CHARS];
        // A title that cannot be loaded leaves the dialog with the one it has.
        if (ResLoadString(ctx, change & 0xFFFFu, title, TITLE_CHARS, TRUE) > 0 && page->window)
            SetWindowTextW(page->window, title);
    }
    // Stored for new and edited watermarks alike; EntryName and the next edit find the row of
    // kDialogs by this number.
    switch (page->pageId) {
    case PAGE_STAMP_CHAR: SetStored(ctx, ITEM_vdmWmKind, 1); break;
    case PAGE_STAMP_IMAGE: SetStored(ctx, ITEM_vdmWmKind, 2); break;
    case PAGE_OVERLAY: SetStored(ctx, ITEM_vdmWmKind, 3); break;
    default: break;
    }
}

// The font choice and its Default button of one dialog: choice, its font-name item, Default.
INT32 FontChoice(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                 UINT16 choiceId, UINT16 nameItem, UINT16 defaultId)
{
    // The result has three values: 1 handled, 0 for a message to one of the two controls that was
    // not handled, and -1 when the control is neither of them and the caller should go on looking.
    if (ModIs(control, choiceId)) {
        if (message == WM_INITDIALOG) {
            // Filled before the refresh, so the refreshed control already has its entries and its
            // selected font.
            PgStampFillFontChoice(ctx, page, control, nameItem);
            CtlRefreshControl(ctx, page, control);
            return 1;
        }
        if (!ModIsOwnCommand(control, message, wParam)) return 0;
        PgStampStoreFontChoice(ctx, page, control, nameItem);
        return 1;
    }
    if (ModIs(control, defaultId) && ModIsOwnCommand(control, message, wParam)) {
        // The button's own command goes first, and the font is then set on top of what it
        // restored. In the other order the command could undo the font choice.
        CtlRunCommand(ctx, page, control, wParam, lParam);
        PgStampResetFontChoice(ctx, page, ModControl(ctx, page, choiceId), nameItem);
        return 1;
    }
    return -1;
}

// Serves the edit page and the three watermark dialogs. Entries are loaded into the working
// settings before a control's command runs, so that the command's actions see the watermark just
// chosen.
INT32 WatermarkPages(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) {
        if (message == WM_INITDIALOG) InitWatermarkDialog(ctx, page);
        return 0;
    }
    if (page->pageId == PAGE_STAMP_CHAR) {
        INT32 r = FontChoice(ctx, page, control, message, wParam, lParam, CTL_STAMP_CHAR_FONT, ITEM_wdmWmFontName,
                             CTL_STAMP_CHAR_DEFAULT);
        if (r >= 0) return r;
    }
    ControlRow* choice = ModControl(ctx, page, CTL_EDIT_STAMP_TYPE);
    if (control == choice && message == WM_INITDIALOG) {
        // Filled only while empty, so a second initialisation does not list every watermark twice.
        if (control->window && ModEntryCount(control->window) == 0) FillWatermarkChoice(ctx, control);
        return 1;
    }
    if (!ModIsOwnCommand(control, message, wParam)) return 0;
    switch (control->controlId) {
    case CTL_EDIT_STAMP_TYPE: {
        if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
        INT32 s = ModSelection(control->window);
        // Without a selection nothing is loaded, but the command still runs.
        if (s >= 0) {
            UsetLoadStampIndex(ctx, s);
            SetChoiceValue(ctx, control, s);
        }
        CtlRunCommand(ctx, page, control, wParam, lParam);
        return 1;
    }
    case CTL_EDIT_STAMP: {
        BOOL checked = control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        BOOL on = Stored(ctx, ITEM_vdmFuncSelectWaterMark) != 0;
        // When box and stored item already agree nothing has changed, and the click is reported as
        // not handled.
        if (checked == on) return 0;
        INT32 s = choice ? ModSelection(choice->window) : -1;
        // Switching on loads the watermark selected in the choice; switching off needs no load and
        // just runs the command.
        if (checked && s >= 0) {
            UsetLoadStampIndex(ctx, s);
            SetChoiceValue(ctx, choice, s);
        }
        CtlRunCommand(ctx, page, control, wParam, lParam);
        return 1;
    }
    case CTL_EDIT_DEFAULT:
        CtlRunCommand(ctx, page, control, wParam, lParam);
        // The command may have changed the watermark id, so the id is read afterwards and that
        // entry's stored settings are loaded.
        UsetLoadStampIndex(ctx, (INT32)Stored(ctx, ITEM_vdmWmID));
        return 1;
    // Deleting, adding and editing all work through the choice's list and do nothing unless its
    // window exists.
    case CTL_EDIT_STAMP_DELETE: return choice && choice->window ? DeleteWatermark(ctx, page, choice) : 0;
    case CTL_EDIT_NEW_TEXT_STAMP:
    case CTL_EDIT_NEW_IMAGE_STAMP:
    case CTL_EDIT_OVERLAY:
    case CTL_EDIT_STAMP_EDIT: return choice && choice->window ? AddOrEdit(ctx, page, choice, control->controlId) : 0;
    default: return 0;
    }
}

// Reduces the margin dialog by its corner-mark and creep section when the build has none.
void CollapseMargin(DriverContext* ctx, PageRow* page)
{
    // Closes the gap left by the unused section: its controls are shrunk, the button row moves up
    // to the section's top, and the dialog loses the freed height. The measurements are taken
    // before the windows they describe are moved.
    HWND dialog = page->window;
    HWND anchor = dialog ? GetDlgItem(dialog, CTL_MARGIN_SECTION_ANCHOR) : NULL;
    HWND ok = dialog ? GetDlgItem(dialog, IDOK) : NULL;
    // Both the section's frame and the OK button are needed for measuring; without either, the
    // dialog keeps its full layout.
    if (!anchor || !ok) return;
    RECT a;
    GetWindowRect(anchor, &a);
    // Kept in screen coordinates before the rectangle is mapped to the dialog, because it is later
    // subtracted from the OK button's screen position.
    LONG bottom = a.bottom;
    MapWindowPoints(NULL, dialog, (LPPOINT)&a, 2);
    for (UINT16 id : kSection) {
        HWND w = GetDlgItem(dialog, id);
        // The controls are not destroyed or hidden but reduced to one pixel at the section's
        // corner, so lookups by id still find them.
        if (w) MoveWindow(w, a.left, a.top, 1, 1, TRUE);
    }
    RECT o;
    GetWindowRect(ok, &o);
    // Must be read before the row below is moved, as OK is part of that row.
    LONG okTop = o.top, okHeight = o.bottom - o.top;
    static const UINT16 kRow[] = {IDOK, IDCANCEL, IDHELP, CTL_MARGIN_DEFAULT};
    for (UINT16 id : kRow) {
        HWND w = GetDlgItem(dialog, id);
        if (!w) continue;
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(NULL, dialog, (LPPOINT)&r, 2);
        // Each button keeps its column and size and takes the section's top, given in the dialog's
        // client coordinates as MoveWindow needs for a child.
        MoveWindow(w, r.left, a.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    HWND moved = GetDlgItem(dialog, CTL_MARGIN_MOVED_BELOW), target = GetDlgItem(dialog, CTL_MARGIN_MOVED_TO);
    if (moved && target) {
        RECT m, t;
        GetWindowRect(moved, &m);
        GetWindowRect(target, &t);
        MapWindowPoints(NULL, dialog, (LPPOINT)&m, 2);
        MapWindowPoints(NULL, dialog, (LPPOINT)&t, 2);
        // Only the vertical position comes from the target; the control keeps its own left edge
        // and size.
        MoveWindow(moved, m.left, t.top, m.right - m.left, m.bottom - m.top, TRUE);
    }
    RECT d, owner = {0, 0, 0, 0};
    GetWindowRect(dialog, &d);
    HWND parent = GetParent(dialog);
    if (parent) GetWindowRect(parent, &owner);
    // The dialog shrinks by the distance from the section's bottom to the old top of OK. With the
    // section ending at 300, OK at 420 and a height of 500, it becomes 500 - 120 = 380. A result
    // of 0 or less keeps the old height.
    LONG height = (d.bottom - d.top) - (okTop - bottom);
    // The dialog is placed at its parent's left edge, one button height below the parent's top.
    // Without a parent the zeroed rectangle puts it near the screen's corner.
    MoveWindow(dialog, owner.left, owner.top + okHeight, d.right - d.left, height > 0 ? height : d.bottom - d.top, TRUE);
}

// The font choice and the Default button are tried first; a result of 0 or more is final, and -1
// passes the control on to the margin edits.
INT32 MarginPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) {
        if (message == WM_INITDIALOG && !TblTestFeatureBit(FEATURE_CORNER_MARKS)) CollapseMargin(ctx, page);
        return 0;
    }
    INT32 r = FontChoice(ctx, page, control, message, wParam, lParam, CTL_MARGIN_FONT, ITEM_vdmHFFontName,
                         CTL_MARGIN_DEFAULT);
    if (r >= 0) return r;
    for (UINT16 id : kMarginEdits) {
        if (!ModIs(control, id)) continue;
        // 0x200 and 0x300 are the edit's kill-focus and change notifications, the same pair the
        // custom-size dialogs test for.
        if (!ModIsOwnCommand(control, message, wParam) || (HIWORD(wParam) != 0x200 && HIWORD(wParam) != 0x300)) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        // The refresh follows the command, so the page is redrawn with the margin just typed.
        DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    return 0;
}

// Exact (case-sensitive) search of a combo box entry; -1 when none.
INT32 FindEntry(HWND window, LPCWSTR name)
{
    // An empty name is never searched for, so a font item without a value counts as not found and
    // leads callers to their fallback.
    if (!name || !name[0]) return -1;
    INT32 n = ModEntryCount(window);
    for (INT32 i = 0; i < n; i++) {
        WCHAR text[LF_FACESIZE + 1];
        ModEntryText(window, i, text, LF_FACESIZE + 1);
        if (lstrcmpW(text, name) == 0) return i;
    }
    return -1;
}

// Called once per enumerated font. It returns 1 even for skipped fonts, because 0 would end the
// enumeration.
int CALLBACK AddFamily(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM param)
{
    (void)tm;
    HWND window = (HWND)param;
    // Leaves out fonts that are not TrueType, and the vertical variants, whose names begin with
    // '@'.
    if (!lf || !(type & TRUETYPE_FONTTYPE) || lf->lfFaceName[0] == '@') return 1;
    WCHAR face[LF_FACESIZE];
    lstrcpynW(face, lf->lfFaceName, LF_FACESIZE);
    // A family enumerated once per character set is listed once.
    if (FindEntry(window, face) < 0) ModAddEntry(window, face, ModEntryCount(window), -1);
    return 1;
}

// Selects an entry, gives the control its position as value and, if asked, writes its name into
// the font item. The list must not be empty.
void SelectFont(DriverContext* ctx, ControlRow* choice, UINT16 nameItem, INT32 at, BOOL storeName)
{
    HWND window = choice->window;
    // A failed search gives -1 and lands here, which is how a font that is not installed turns
    // into the first entry.
    if (at < 0 || at >= ModEntryCount(window)) at = 0;
    ModSelect(window, at);
    if (choice->item) ItemSetControlOptionValue(ctx, choice, at);
    if (!storeName) return;
    WCHAR face[LF_FACESIZE + 1];
    ModEntryText(window, at, face, LF_FACESIZE + 1);
    WriteText(ctx, nameItem, face);
}

}  // namespace

// Lists the screen's font families, selects the stored one and returns the number of entries; 0
// means no window or no fonts. A stored name that is found is not rewritten.
INT32 PgStampFillFontChoice(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 nameItem)
{
    (void)page;
    if (!ctx || !choice || !choice->window) return 0;
    HWND window = choice->window;
    ModRemoveEntry(window, -1);
    // The screen's families: through the desktop window's DC, or a memory DC of the screen
    // when the desktop gives none.
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop), memory = dc ? NULL : CreateCompatibleDC(NULL);
    if (dc || memory) {
        LOGFONTW lf;
        ZeroMemory(&lf, sizeof lf);
        // DEFAULT_CHARSET with an empty face name asks for the families of all character sets,
        // which is why one family can be reported several times.
        lf.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(dc ? dc : memory, &lf, AddFamily, (LPARAM)window, 0);
    }
    // The two contexts are freed differently: one from GetDC is released, a created one is
    // deleted. At most one of them exists.
    if (dc) ReleaseDC(desktop, dc);
    if (memory) DeleteDC(memory);
    // Gives every entry its final position as item data once the list is complete.
    ModRenumberEntries(window);
    WCHAR current[LF_FACESIZE + 1], fallback[LF_FACESIZE + 1] = {0};
    ReadText(ctx, nameItem, current, LF_FACESIZE + 1);
    INT32 at = FindEntry(window, current);
    BOOL found = at >= 0;
    // The default face is asked for only when the stored name is not in the list. If that is
    // missing too, the first entry is taken.
    if (!found) {
        UtilGetDefaultFontName(ctx, fallback);
        at = FindEntry(window, fallback);
    }
    // The name is written back only for a replacement, so that the item then names a font the list
    // really has.
    if (ModEntryCount(window) > 0) SelectFont(ctx, choice, nameItem, at, !found);
    return ModEntryCount(window);
}

// The selected entry becomes the control's value and its name goes into the font-name item.
static void PgStampStoreFontChoice(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 nameItem)
{
    (void)page;
    if (!ctx || !choice || !choice->window) return;
    INT32 at = ModSelection(choice->window);
    // Without a selection the font item and the control's value stay as they are.
    if (at >= 0) SelectFont(ctx, choice, nameItem, at, TRUE);
}

// After a Default button: selects the default face (on the margin and copy-protection dialogs,
// while the defaults are locked, the locked font name instead), else the first entry, and stores
// it as PgStampStoreFontChoice does.
static void PgStampResetFontChoice(DriverContext* ctx, PageRow* page, ControlRow* choice, UINT16 nameItem)
{
    if (!ctx || !choice || !choice->window || ModEntryCount(choice->window) == 0) return;
    WCHAR name[LF_FACESIZE + 1] = {0};
    // Pages other than these two, and a missing page, have no locked font and take the default
    // face.
    UINT16 lockedItem = !page                               ? 0
                        : page->pageId == PAGE_MARGIN       ? ITEM_vdmHFFontName
                        : page->pageId == PAGE_COPY_PROTECT ? ITEM_vdmCopyProtectFontName
                                                            : 0;
    if (lockedItem && ItemIsDefaultLocked(ctx)) ReadText(ctx, lockedItem, name, LF_FACESIZE + 1);
    else UtilGetDefaultFontName(ctx, name);
    // A name that is not in the list gives -1, which SelectFont turns into the first entry.
    SelectFont(ctx, choice, nameItem, FindEntry(choice->window, name), TRUE);
}

// Routes by page to the margin, copy-protection and watermark handlers. Pages not listed, and a
// missing context or page, are answered with 0.
INT32 PgStampDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                    void* priv)
{
    (void)priv;
    if (!ctx || !page) return 0;
    switch (page->pageId) {
    case PAGE_MARGIN: return MarginPage(ctx, page, control, message, wParam, lParam);
    case PAGE_COPY_PROTECT: {
        INT32 r = control ? FontChoice(ctx, page, control, message, wParam, lParam, CTL_COPY_PROTECT_FONT,
                                       ITEM_vdmCopyProtectFontName, CTL_COPY_PROTECT_DEFAULT)
                          : 0;
        // FontChoice's -1 must not get out, because any non-zero result tells the caller the
        // message was handled.
        return r < 0 ? 0 : r;
    }
    case PAGE_EDIT:
    case PAGE_STAMP_CHAR:
    case PAGE_STAMP_IMAGE:
    case PAGE_OVERLAY: return WatermarkPages(ctx, page, control, message, wParam, lParam);
    default: return 0;
    }
}

// Answers two events whose data differ in type, so the event code has to be tested before the
// pointer is used. All other events return 0.
INT32 PgStampEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    (void)priv;
    if (event == EVENT_PAGE_PICTURE) {
        // The previews go over the page picture just drawn.
        CtlPagePictureEvent* p = (CtlPagePictureEvent*)data;
        if (!ctx || !p || !p->control) return 0;
        // Drawn in this order, the copy-protection preview lies over the watermark where the two
        // meet.
        PrevDrawWatermark(ctx, p->control, (INT32)p->boxWidth, (INT32)p->boxHeight, p->targetDC, p->picture);
        PrevDrawCopyProtect(ctx, p->control, (INT32)p->boxWidth, (INT32)p->boxHeight, p->targetDC, p->picture);
        return 1;
    }
    ControlStateEvent* e = (ControlStateEvent*)data;
    if (event != EVENT_CONTROL_STATE || !ctx || !e || !e->control) return 0;
    UINT16 id = e->control->controlId;
    BOOL add = id == CTL_EDIT_NEW_TEXT_STAMP || id == CTL_EDIT_NEW_IMAGE_STAMP || id == CTL_EDIT_OVERLAY;
    if (id != CTL_EDIT_STAMP_DELETE && !add) return 0;
    // An event without a page falls back to the edit page, where the choice and these buttons are.
    PageRow* page = e->page ? e->page : CtxFindPageById(ctx, PAGE_EDIT);
    HWND choice = ModWindow(ctx, page, CTL_EDIT_STAMP_TYPE);
    if (!choice) return 1;
    INT32 s = ModSelection(choice);
    // Adding is greyed once the list holds USET_STAMP_MAX entries, and deleting while one of the
    // entries 0 to 4 is selected. With no selection delete stays available, and DeleteWatermark
    // answers with its warning.
    BOOL grey = add ? ModEntryCount(choice) >= USET_STAMP_MAX : s >= 0 && s < (INT32)FIXED_ENTRIES;
    if (!grey) return 1;
    // Replaces the grey field alone and leaves the other state bits as they were. The event is
    // marked handled only when the button is greyed; in other cases the state is untouched.
    e->control->state = (e->control->state & ~CONTROL_STATE_GREY_MASK) | (1u << CONTROL_STATE_GREY_SHIFT);
    e->handled = 1;
    return 1;
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_EDIT, CTL_EDIT_STAMP},
                                                {PAGE_EDIT, CTL_EDIT_STAMP_TYPE},
                                                {PAGE_EDIT, CTL_EDIT_STAMP_EDIT},
                                                {PAGE_EDIT, CTL_EDIT_NEW_TEXT_STAMP},
                                                {PAGE_EDIT, CTL_EDIT_NEW_IMAGE_STAMP},
                                                {PAGE_EDIT, CTL_EDIT_DEFAULT},
                                                {PAGE_EDIT, CTL_EDIT_STAMP_DELETE},
                                                {PAGE_EDIT, CTL_EDIT_OVERLAY},
                                                {PAGE_STAMP_CHAR, CTL_STAMP_CHAR_FONT},
                                                {PAGE_STAMP_CHAR, CTL_STAMP_CHAR_DEFAULT},
                                                {PAGE_STAMP_IMAGE, CTL_STAMP_IMAGE_DEFAULT},
                                                {PAGE_OVERLAY, CTL_OVERLAY_DEFAULT},
                                                {PAGE_MARGIN, CTL_MARGIN_FONT},
                                                {PAGE_MARGIN, CTL_MARGIN_DEFAULT},
                                                {PAGE_COPY_PROTECT, CTL_COPY_PROTECT_FONT},
                                                {PAGE_COPY_PROTECT, CTL_COPY_PROTECT_DEFAULT},
                                                {PAGE_MARGIN, CTL_MARGIN_SECTION_ANCHOR},
                                                {PAGE_MARGIN, CTL_MARGIN_MOVED_BELOW},
                                                {PAGE_MARGIN, CTL_MARGIN_MOVED_TO},
                                                // the margin edits and the corner-mark section (kMarginEdits, kSection)
                                                {PAGE_MARGIN, 2352},
                                                {PAGE_MARGIN, 2355},
                                                {PAGE_MARGIN, 2396},
                                                {PAGE_MARGIN, 2605},
                                                {PAGE_MARGIN, 3181},
                                                {PAGE_MARGIN, 3182},
                                                {PAGE_MARGIN, 3183},
                                                {PAGE_MARGIN, 3184},
                                                {PAGE_MARGIN, 3185},
                                                {PAGE_MARGIN, 3186},
                                                {PAGE_MARGIN, 3187},
                                                {PAGE_MARGIN, 3188},
                                                {PAGE_MARGIN, 3189},
                                                {PAGE_MARGIN, 3190},
                                                {PAGE_MARGIN, 3191},
                                                {PAGE_MARGIN, 3192},
                                                {PAGE_MARGIN, 3193},
                                                {PAGE_MARGIN, 3194},
                                                {PAGE_MARGIN, 3195},
                                                {PAGE_MARGIN, 3198},
                                                {PAGE_MARGIN, 3209}};

// Returns the static table, which callers must not free. A null count is allowed; otherwise it
// receives the table's length, taken from the array itself.
const ModControlRef* PgStampDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
