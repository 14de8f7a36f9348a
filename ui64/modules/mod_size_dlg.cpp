// The custom-size module's dialog half. The stored sizes and their copies into the edited size
// belong to the settings storage; the limits and the unit conversion are window-less
// (features/size_module.h, size_limits.h).
#include "modules/mod_size_dlg.h"
#include "modules/mod_common.h"
#include "controls/ctl_dispatch.h"
#include "features/size_module.h"
#include "pages/dlg_refresh.h"
#include "settings/items/items.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/ui_sheet_state.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

namespace {

// Notification codes and limits shared by the two size dialogs. The edit codes equal the Windows
// EN_KILLFOCUS (0x200) and EN_CHANGE (0x300), which arrive in the high word of WM_COMMAND's
// wParam.
enum : UINT {
    // Serves both as the upper bound and as the fallback of SlotCount.
    SLOT_COUNT = 10,
    // The slot list is the dialog's drop-down choice: its selection and focus notifications.
    NOTIFY_SELECT = CBN_SELCHANGE,
    NOTIFY_FOCUS = CBN_SETFOCUS,
    NOTIFY_UNFOCUS = CBN_KILLFOCUS,
    EDIT_KILL_FOCUS = 0x200,
    EDIT_CHANGE = 0x300,
    NAME_CHARS = 64,
};

// Each list of ids is repeated in kDrivenControls at the end, so a control added here needs its
// pair there too. 2365 is the one edit here without a spin at the next id.
const UINT16 kListEdits[] = {2220, 2224, 2365, 2392, 2394, 2398, 2400};
const UINT16 kListSpins[] = {2221, 2225, 2393, 2395, 2399, 2401};
const UINT16 kInputEdits[] = {2682, 2683, 2684, 2689, 2690, 2691};
const UINT16 kInputSpins[] = {2685, 2686, 2687, 2692, 2693, 2694};

// The array size is deduced from the argument, so the id lists can grow without a count to
// maintain. A null control matches nothing.
template <size_t N> BOOL IsOneOf(const UINT16 (&ids)[N], const ControlRow* control)
{
    for (UINT16 id : ids)
        if (control && control->controlId == id) return TRUE;
    return FALSE;
}

// Accepts both the keystroke and the leaving of the edit. It does not check which edit sent the
// notification; callers test that with ModIsOwnCommand.
BOOL IsEditNotification(UINT message, WPARAM wParam)
{
    return message == WM_COMMAND && (HIWORD(wParam) == EDIT_KILL_FOCUS || HIWORD(wParam) == EDIT_CHANGE);
}

// A spin's WM_VSCROLL names the spin's window in lParam.
BOOL IsOwnScroll(const ControlRow* control, UINT message, LPARAM lParam)
{
    // Every spin scrolls with the same message, so the window handle is what tells them apart. A
    // control without a window never matches.
    return message == WM_VSCROLL && control->window && (HWND)lParam == control->window;
}

// A stored count outside 1 to 10 counts as 10: 4 stays 4, while 0 and 12 both give 10. The slot
// loops and range tests here rely on this bound.
INT32 SlotCount(DriverContext* ctx)
{
    INT32 n = UsetGetFreeSizeSlotCount(ctx);
    return n > 0 && n <= (INT32)SLOT_COUNT ? n : (INT32)SLOT_COUNT;
}

void SetCurrentSlot(DriverContext* ctx, INT32 slot)
{
    // An index outside the list is dropped silently and the former slot stays current.
    if (ctx && ctx->work && slot >= 0 && slot < SlotCount(ctx)) ctx->work->sheet->freeSizeSlot = slot;
}

// The edited size goes back into the current slot, shown selected in the list.
void StoreEdited(DriverContext* ctx, HWND slots)
{
    // The target is the remembered slot, not the list's selection. Selecting it first makes the
    // list show the slot that is about to be written.
    INT32 current = PgSizeCurrentSlot(ctx);
    ModSelect(slots, current);
    UsetCopyFreeSizeItemsToSlot(ctx, (UINT16)current);
    if (slots) InvalidateRect(slots, NULL, TRUE);
}

// Paints one slot entry. The highlight follows the current slot rather than the selection state
// Windows passes in, so whoever changes the slot must also invalidate the list.
void DrawSlot(DriverContext* ctx, ControlRow* list, const DRAWITEMSTRUCT* di)
{
    RECT r = di->rcItem;
    if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        BOOL grey = (list->state & CONTROL_STATE_GREY_MASK) != 0;
        // The item data is the name's string id, so subtracting the first id gives the slot:
        // STR_FREE_SIZE_NAME_FIRST + 3 is slot 3. Grey takes precedence over the highlight in the
        // colours below.
        BOOL current = (LONG_PTR)di->itemData - (LONG_PTR)STR_FREE_SIZE_NAME_FIRST == PgSizeCurrentSlot(ctx);
        FillRect(di->hDC, &r, GetSysColorBrush(grey ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        WCHAR name[NAME_CHARS];
        ResLoadString(ctx, (UINT)di->itemData, name, NAME_CHARS, TRUE);
        SetTextColor(di->hDC, GetSysColor(grey ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkMode(di->hDC, TRANSPARENT);
        DrawTextW(di->hDC, name, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // DrawFocusRect inverts pixels, so a second call over the same rectangle erases it. That is
    // how a pure focus change both shows and removes the frame without repainting the text.
    if ((di->itemAction & ODA_FOCUS) || (di->itemState & ODS_FOCUS)) DrawFocusRect(di->hDC, &r);
}

// Fills, draws and answers the slot list. Picking an entry swaps the edited size: the old one is
// saved to its slot before the new one is loaded.
INT32 SlotList(DriverContext* ctx, PageRow* page, ControlRow* list, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = list->window;
    if (message == WM_INITDIALOG) {
        INT32 n = SlotCount(ctx);
        // A list that already holds the right number of entries is left alone, so a repeated
        // initialisation does not throw the user back to slot 0 or overwrite the edited size.
        if (window && ModEntryCount(window) != n) {
            ModRemoveEntry(window, -1);
            for (INT32 i = 0; i < n; i++) {
                WCHAR name[NAME_CHARS];
                ResLoadString(ctx, STR_FREE_SIZE_NAME_FIRST + (UINT)i, name, NAME_CHARS, TRUE);
                // The string id goes in as item data because DrawSlot derives both the text and
                // the slot number from it.
                ModAddEntry(window, name, STR_FREE_SIZE_NAME_FIRST + (UINT)i, -1);
            }
            SetCurrentSlot(ctx, 0);
            ModSelect(window, 0);
            UsetCopySlotToFreeSizeItems(ctx, 0);
            // The selection was set by code, so the list's command is run by hand, after slot 0
            // has been copied into the edited size. It goes straight to CtlRunCommand and so skips
            // the save and load of the NOTIFY_SELECT case.
            CtlRunCommand(ctx, page, list, MAKEWPARAM(list->controlId, NOTIFY_SELECT), (LPARAM)window);
        }
        return 1;
    }
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* di = (const DRAWITEMSTRUCT*)lParam;
        // An item id of -1, which Windows sends for an empty list, turns negative in the cast and
        // is left unhandled.
        if (!di || (INT32)di->itemID < 0 || !(di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return 0;
        DrawSlot(ctx, list, di);
        return 1;
    }
    if (!ModIsOwnCommand(list, message, wParam)) return 0;
    switch (HIWORD(wParam)) {
    case NOTIFY_SELECT: {
        CtlRunCommand(ctx, page, list, wParam, lParam);
        // This has to come before the slot changes. Going from slot 2 to 5, the edited size is
        // saved to 2, 5 becomes current and its size is loaded; with the order reversed, the size
        // of 2 would overwrite 5.
        UsetCopyFreeSizeItemsToSlot(ctx, (UINT16)PgSizeCurrentSlot(ctx));
        INT32 s = ModSelection(window);
        if (s >= 0 && s < SlotCount(ctx)) {
            SetCurrentSlot(ctx, s);
            UsetCopySlotToFreeSizeItems(ctx, (UINT16)s);
        }
        // The command runs a second time because the edited items now hold the new slot's size;
        // the first run worked on the outgoing one.
        CtlRunCommand(ctx, page, list, wParam, lParam);
        if (window) InvalidateRect(window, NULL, TRUE);
        DlgRefreshPage(ctx, page, 0);
        return 1;
    }
    case NOTIFY_FOCUS:
        ModSelect(window, PgSizeCurrentSlot(ctx));
        // The click at the page's origin is sent, not posted, so the page has processed both
        // halves before this notification returns.
        if (page->window) {
            SendMessageW(page->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
            SendMessageW(page->window, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
        }
        return 1;
    case NOTIFY_UNFOCUS: return 1;
    default: return 0;
    }
}

// Routes the stored-size dialog's controls. Edits, spins and the Default button first run their
// normal command and then copy the result into a slot, because the slot copy takes whatever the
// edited items hold at that moment.
INT32 ListPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) return 0;
    if (ModIs(control, CTL_FREE_SIZE_SLOTS)) return SlotList(ctx, page, control, message, wParam, lParam);
    HWND slots = ModWindow(ctx, page, CTL_FREE_SIZE_SLOTS);
    if (ModIs(control, CTL_FREE_SIZE_TRAY)) {
        if (!ModIsOwnCommand(control, message, wParam)) return 0;
        // Unlike the edits, the tray writes to the slot selected in the list, and nothing is
        // written when there is no selection. Returning 0 reports the command as not handled.
        INT32 s = ModSelection(slots);
        if (s >= 0 && s < SlotCount(ctx)) UsetCopyFreeSizeItemsToSlot(ctx, (UINT16)s);
        return 0;
    }
    if (IsOneOf(kListEdits, control)) {
        if (!ModIsOwnCommand(control, message, wParam) || !IsEditNotification(message, wParam)) return 0;
        // The command has to run before StoreEdited, or the slot would receive the value from
        // before the edit.
        CtlRunCommand(ctx, page, control, wParam, lParam);
        StoreEdited(ctx, slots);
        return 1;
    }
    if (IsOneOf(kListSpins, control)) {
        if (!IsOwnScroll(control, message, lParam)) return 0;
        CtlRunMessage(ctx, page, control, message, wParam, lParam);
        StoreEdited(ctx, slots);
        return 1;
    }
    // Default resets every slot in turn: each is loaded into the edited size, the button's command
    // runs on it, and the result is saved back. With ten slots the command therefore runs ten
    // times for one click.
    if (ModIs(control, CTL_FREE_SIZE_DEFAULT) && ModIsOwnCommand(control, message, wParam)) {
        UsetLoadFreeSizeDefaults(ctx);
        INT32 n = SlotCount(ctx);
        for (INT32 i = 0; i < n; i++) {
            UsetCopySlotToFreeSizeItems(ctx, (UINT16)i);
            CtlRunCommand(ctx, page, control, wParam, lParam);
            SetCurrentSlot(ctx, i);
            UsetCopyFreeSizeItemsToSlot(ctx, (UINT16)i);
        }
        ModSelect(slots, 0);
        // The loop leaves the last slot current and its size in the edited items, for instance
        // slot 9 of ten, so list, slot and edited size are all brought back to slot 0.
        SetCurrentSlot(ctx, 0);
        UsetCopySlotToFreeSizeItems(ctx, 0);
        if (slots) InvalidateRect(slots, NULL, TRUE);
        DlgRefreshPage(ctx, page, 0);
        return 1;
    }
    return 0;
}

// Handles the input dialog, which has no slots. A null control stands for a message to the page
// itself.
INT32 InputPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) {
        // Opened on the custom paper in inches before any inch size was kept (a size of 0 is no
        // paper): the inch copy starts from the size as it stands, so that the edits, and the
        // devmode's public size derived from the copy, show the paper and not 0.
        if (message == WM_INITDIALOG && PgSizeIsInchMode(ctx) &&
            (!ItemGetStoredValueById(ctx, ITEM_vdmPaperINCHLength, NULL) ||
             !ItemGetStoredValueById(ctx, ITEM_vdmPaperINCHWidth, NULL)))
            PgSizeSyncInchSize(ctx);
        return 0;
    }
    if (IsOneOf(kInputEdits, control)) {
        if (!ModIsOwnCommand(control, message, wParam) || !IsEditNotification(message, wParam)) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        return 1;
    }
    if (IsOneOf(kInputSpins, control)) {
        if (!IsOwnScroll(control, message, lParam)) return 0;
        CtlRunMessage(ctx, page, control, message, wParam, lParam);
        return 1;
    }
    BOOL syncing = ModIs(control, CTL_FREE_SIZE_INPUT_TRAY) || ModIs(control, CTL_FREE_SIZE_INPUT_PORTRAIT) ||
                   ModIs(control, CTL_FREE_SIZE_INPUT_LANDSCAPE) || ModIs(control, CTL_FREE_SIZE_INPUT_DEFAULT);
    // Outside inch mode these controls are left unhandled. In inch mode the command is run here
    // instead, so that the inch copy can be made after it.
    if (!syncing || !ModIsOwnCommand(control, message, wParam) || !PgSizeIsInchMode(ctx)) return 0;
    CtlRunCommand(ctx, page, control, wParam, lParam);
    PgSizeSyncInchSize(ctx);
    return 1;
}

}  // namespace

INT32 PgSizeCurrentSlot(DriverContext* ctx)
{
    // The stored slot is checked on each read but not corrected: with five slots a stored 7 reads
    // as 0. Missing context or work data also gives 0.
    INT32 slot = ctx && ctx->work ? ctx->work->sheet->freeSizeSlot : 0;
    return slot >= 0 && slot < SlotCount(ctx) ? slot : 0;
}

// Routes by page. A return of 0 means not handled, which is also the answer for pages this module
// does not know and for a missing context or page.
INT32 PgSizeDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                   void* priv)
{
    (void)priv;
    if (!ctx || !page) return 0;
    switch (page->pageId) {
    case PAGE_UNIT:
        // OK carries the custom size into the new unit; the dialog then closes.
        if (!control && message == WM_COMMAND && LOWORD(wParam) == IDOK) PgSizeApplyUnitChange(ctx);
        return 0;
    case PAGE_FREE_SIZE: return ListPage(ctx, page, control, message, wParam, lParam);
    case PAGE_FREE_SIZE_INPUT: return InputPage(ctx, page, control, message, wParam, lParam);
    default: return 0;
    }
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_FREE_SIZE, CTL_FREE_SIZE_SLOTS},
                                                {PAGE_FREE_SIZE, CTL_FREE_SIZE_TRAY},
                                                {PAGE_FREE_SIZE, CTL_FREE_SIZE_DEFAULT},
                                                {PAGE_FREE_SIZE_INPUT, CTL_FREE_SIZE_INPUT_TRAY},
                                                {PAGE_FREE_SIZE_INPUT, CTL_FREE_SIZE_INPUT_PORTRAIT},
                                                {PAGE_FREE_SIZE_INPUT, CTL_FREE_SIZE_INPUT_LANDSCAPE},
                                                {PAGE_FREE_SIZE_INPUT, CTL_FREE_SIZE_INPUT_DEFAULT},
                                                // the edits and spins (kListEdits, kListSpins, kInputEdits, kInputSpins)
                                                {PAGE_FREE_SIZE, 2220},
                                                {PAGE_FREE_SIZE, 2224},
                                                {PAGE_FREE_SIZE, 2365},
                                                {PAGE_FREE_SIZE, 2392},
                                                {PAGE_FREE_SIZE, 2394},
                                                {PAGE_FREE_SIZE, 2398},
                                                {PAGE_FREE_SIZE, 2400},
                                                {PAGE_FREE_SIZE, 2221},
                                                {PAGE_FREE_SIZE, 2225},
                                                {PAGE_FREE_SIZE, 2393},
                                                {PAGE_FREE_SIZE, 2395},
                                                {PAGE_FREE_SIZE, 2399},
                                                {PAGE_FREE_SIZE, 2401},
                                                {PAGE_FREE_SIZE_INPUT, 2682},
                                                {PAGE_FREE_SIZE_INPUT, 2683},
                                                {PAGE_FREE_SIZE_INPUT, 2684},
                                                {PAGE_FREE_SIZE_INPUT, 2689},
                                                {PAGE_FREE_SIZE_INPUT, 2690},
                                                {PAGE_FREE_SIZE_INPUT, 2691},
                                                {PAGE_FREE_SIZE_INPUT, 2685},
                                                {PAGE_FREE_SIZE_INPUT, 2686},
                                                {PAGE_FREE_SIZE_INPUT, 2687},
                                                {PAGE_FREE_SIZE_INPUT, 2692},
                                                {PAGE_FREE_SIZE_INPUT, 2693},
                                                {PAGE_FREE_SIZE_INPUT, 2694}};

// The table is static, so the pointer stays valid and must not be freed. The count comes from the
// array's size and follows added rows by itself.
const ModControlRef* PgSizeDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
