// The installed options' half with windows (mod_options_dlg.h). The rule and tray tables are
// the window-less half's (features/options_tables.h). Per-tray settings exist for slots 0-31
// only: a tray whose slot lies outside them is listed but writes no per-tray setting.
#include "modules/mod_options_dlg.h"
#include "features/options_tables.h"
#include "pages/dlg_state.h"
#include "pages/dlg_refresh.h"
#include "pages/res_pictures.h"
#include "controls/ctl_dispatch.h"
#include "modules/mod_common.h"
#include "modules/mod_windows.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_strings.h"
#include <commctrl.h>
#include <prsht.h>
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/resources/res_picture_ids.h"

enum {
    COLUMNS = 4,
    TEXT_CHARS = 1025,
    REMOTE_FIRST = 285,
    REMOTE_LAST = 288,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

static ControlRow* Find(DriverContext* ctx, PageRow* page, UINT16 id)
{
    ControlRow* c = CtxFindControlByItem(ctx, page, id);
    return c && c->window ? c : NULL;
}

static BOOL IsGreyed(const ControlRow* c) { return (c->state & CONTROL_STATE_GREY_MASK) != 0; }

static void SheetChanged(PageRow* page)
{
    if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
}

static void Repaint(DriverContext* ctx, PageRow* page, UINT16 id)
{
    ControlRow* c = Find(ctx, page, id);
    if (c) InvalidateRect(c->window, NULL, TRUE);
}

// The slot of the tray the tray list shows now, or -1 outside the per-tray settings.
static INT32 CurrentSlot(DriverContext* ctx)
{
    INT32 slot = OptTrayIndexOfKey((UINT32)ItemGetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_SOURCE, NULL));
    return slot >= 0 && slot < OPT_TRAY_SLOTS ? slot : -1;
}

static void SelectComboData(ControlRow* c, LONG_PTR data)
{
    INT32 n = (INT32)SendMessageW(c->window, CB_GETCOUNT, 0, 0), found = -1;
    for (INT32 i = 0; i < n && found < 0; i++)
        if ((LONG_PTR)SendMessageW(c->window, CB_GETITEMDATA, (WPARAM)i, 0) == data) found = i;
    SendMessageW(c->window, CB_SETCURSEL, (WPARAM)found, 0);
}

// The tray controls show slot t: its paper, its media, its orientation and its lock.
static void FillTrayControls(DriverContext* ctx, PageRow* page)
{
    INT32 t = CurrentSlot(ctx);
    if (t < 0) return;
    static const struct {
        UINT16 control, base;
    } kCombos[] = {{CTL_OPTIONS_TRAY_PAPER, ITEM_vdmTray1Paper}, {CTL_OPTIONS_TRAY_MEDIA, ITEM_vdmTray1Media}};
    for (const auto& k : kCombos) {
        LONG_PTR option = ItemGetOptionValueById(ctx, OptTraySetting(k.base, t), NULL);
        ControlRow* c = Find(ctx, page, k.control);
        if (!c) continue;
        if (c->item) ItemSetOptionValue(ctx, c->item, option);
        SelectComboData(c, option);
    }
    BOOL landscape = Get(ctx, OptTraySetting(ITEM_vdmTrayOrient0, t)) != 0;
    ItemSetOptionValueById(ctx, ITEM_RADIOLIST_5, landscape ? CTL_OPTIONS_LANDSCAPE : CTL_OPTIONS_PORTRAIT, NULL);
    ControlRow* portrait = Find(ctx, page, CTL_OPTIONS_PORTRAIT);
    ControlRow* landscapeButton = Find(ctx, page, CTL_OPTIONS_LANDSCAPE);
    if (portrait) SendMessageW(portrait->window, BM_SETCHECK, landscape ? BST_UNCHECKED : BST_CHECKED, 0);
    if (landscapeButton) SendMessageW(landscapeButton->window, BM_SETCHECK, landscape ? BST_CHECKED : BST_UNCHECKED, 0);
    BOOL locked = Get(ctx, OptTraySetting(ITEM_vdmTrayLock0, t)) != 0;
    ItemSetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_TRAYLOCK, locked ? 1 : 0, NULL);
    ControlRow* lock = Find(ctx, page, CTL_OPTIONS_TRAY_LOCK);
    if (lock) SendMessageW(lock->window, BM_SETCHECK, locked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---- the check list -----------------------------------------------------------------------------------------

static BOOL GreyPairHolds(DriverContext* ctx, const OptRuleRow* row)
{
    return row && row->grey && ItemGetOptionValueById(ctx, row->grey->itemId, NULL) == row->grey->value;
}

// Draws a picture of the libraries centred in box, its key colour showing what is below.
static void DrawPictureCentred(DriverContext* ctx, PageRow* page, ControlRow* list, HDC dc, const RECT* box, UINT16 picture)
{
    if (box->right <= box->left || box->bottom <= box->top) return;
    ResDrawThemedPicture(ctx, page, list, dc, box, (box->right - box->left) / 2, (box->bottom - box->top) / 2,
                         MAKEINTRESOURCEW(picture), RES_PIC_TRANSPARENT | RES_PIC_X_HALF | RES_PIC_Y_HALF, FALSE);
}

static void DrawOption(DriverContext* ctx, PageRow* page, ControlRow* list, const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item->itemData) {
        UINT16 key = (UINT16)item->itemData;
        const OptRuleRow* row = OptFindRule(key);
        BOOL greyed = IsGreyed(list);
        UINT16 picture = PIC_CHECK_OFF;
        if (row) {
            greyed = greyed || GreyPairHolds(ctx, row);
            if (OptIsInstalled(ctx, row)) picture = PIC_CHECK_ON;
        } else if (key >= REMOTE_FIRST && key <= REMOTE_LAST && !Get(ctx, ITEM_vdmOutputOptionTypeRemote)) {
            greyed = TRUE;
        }
        RECT r = item->rcItem;
        FillRect(dc, &r, GetSysColorBrush(greyed ? COLOR_BTNFACE : COLOR_WINDOW));
        COLORREF oldText = SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        COLORREF oldBack = SetBkColor(dc, GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW));
        WCHAR text[TEXT_CHARS];
        ResLoadString(ctx, key, text, TEXT_CHARS, TRUE);
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, TEXT("X"), 1, &extent);
        RECT t = {r.left + 2 * extent.cy, r.top, r.right, r.bottom};
        DrawTextW(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (greyed) picture = picture == PIC_CHECK_ON ? PIC_CHECK_ON_GREYED : PIC_CHECK_OFF_GREYED;
        // The check picture stands centred in the room left of the text.
        RECT box = {r.left, r.top, t.left, r.bottom};
        DrawPictureCentred(ctx, page, list, dc, &box, picture);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
    if ((item->itemState & ODS_FOCUS) || (item->itemAction & ODA_FOCUS)) DrawFocusRect(dc, &item->rcItem);
}

static void RebuildTrays(DriverContext* ctx, PageRow* page)
{
    ControlRow* trays = Find(ctx, page, CTL_OPTIONS_TRAY);
    if (!trays) return;
    SendMessageW(trays->window, LVM_DELETEALLITEMS, 0, 0);
    CtlInitControl(ctx, page, trays);
}

// Switches the check list's selected option (the click or the space key): on when it is not
// installed, off when it is, unless the list is greyed or the option's grey pair holds; then
// the list's value is reset, its command runs, the sheet is told and the page refreshed.
static void PgOptionToggleSelected(DriverContext* ctx, PageRow* page, ControlRow* list)
{
    if (!ctx || !page || !list || !list->window) return;
    INT32 at = (INT32)SendMessageW(list->window, LB_GETCURSEL, 0, 0);
    const OptRuleRow* row = at >= 0 ? OptFindRule((UINT32)SendMessageW(list->window, LB_GETITEMDATA, (WPARAM)at, 0)) : NULL;
    if (row && !IsGreyed(list) && !GreyPairHolds(ctx, row)) {
        OptSwitchRule(ctx, row, !OptIsInstalled(ctx, row));
        UINT32 flags = OptApplyRequirements(ctx, row);
        if (row->redrawList || (flags & OPT_FLAG_REDRAW_LIST)) InvalidateRect(list->window, NULL, TRUE);
        if (row->rebuildTrays || (flags & OPT_FLAG_REBUILD_TRAYS)) RebuildTrays(ctx, page);
    }
    ItemSetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_OPTION, 0, NULL);
    CtlRunCommand(ctx, page, list, 0x10000, 0);
    SheetChanged(page);
    DlgRefreshPage(ctx, page, 0);
}

// ---- the tray list -------------------------------------------------------------------------------------------------

// A tray the rules disable counts as present only through a row of the index substitutions
// that names it and has an enabled code.
static BOOL PresentThroughSubstitution(DriverContext* ctx, const FeatureNode* node, UINT16 option)
{
    const IndexSubstitutionRow* r = TblGetIndexSubstitutions();
    for (; r && (r->listIndex || r->replacementIndex); r++) {
        if (r->listIndex != option && r->replacementIndex != option) continue;
        if (!RuleIsOptionDisabled(node, r->listIndex, ctx) || !RuleIsOptionDisabled(node, r->replacementIndex, ctx))
            return TRUE;
    }
    return FALSE;
}

// Fills the tray list (when empty) from its description node: one row per enabled tray, the
// present bit of every tray's slot kept in step, the first enabled tray selected and the tray
// controls filled from its slot. 1.
static INT32 PgOptionInitTrayList(DriverContext* ctx, PageRow* page, ControlRow* list)
{
    if (!ctx || !page || !list || !list->window) return 1;
    DialogState* s = DlgGetState(ctx);
    if (SendMessageW(list->window, LVM_GETITEMCOUNT, 0, 0) > 0 || (s && s->refreshGuard)) return 1;
    WCHAR text[TEXT_CHARS];
    if (SendMessageW(list->window, LVM_GETCOLUMNWIDTH, 0, 0) == 0) {
        RECT client;
        GetClientRect(list->window, &client);
        for (INT32 i = 0; i < COLUMNS; i++) {
            ResLoadString(ctx, STR_OPTIONS_HEADER_FIRST + i, text, TEXT_CHARS, TRUE);
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.cx = (client.right - client.left) / COLUMNS;
            column.pszText = text;
            column.iSubItem = i;
            SendMessageW(list->window, LVM_INSERTCOLUMNW, (WPARAM)i, (LPARAM)&column);
        }
    }
    ItemSetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_SOURCE, 2, NULL);
    FeatureNode* node = list->node;
    BOOL first = TRUE;
    INT32 row = 0;
    for (const void* e = node ? DescNodeValue(node) : NULL; e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 option = ItemGetNodeValue(node, e);
        INT32 t = OptTrayIndexOfKey(option);
        BOOL present;
        if (RuleIsOptionDisabled(node, option, ctx)) {
            present = PresentThroughSubstitution(ctx, node, option);
        } else {
            if (first) ItemSetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_SOURCE, option, NULL);
            first = FALSE;
            ResLoadString(ctx, option, text, TEXT_CHARS, TRUE);
            LVITEMW item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
            item.iItem = row++;
            item.pszText = text;
            item.lParam = option;
            BOOL current = ItemGetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_SOURCE, NULL) == option;
            item.state = current ? LVIS_SELECTED : 0;
            item.stateMask = LVIS_SELECTED;
            SendMessageW(list->window, LVM_INSERTITEMW, 0, (LPARAM)&item);
            present = TRUE;
        }
        UINT16 field = OptTraySetting(ITEM_vdmTrayField0, t);
        if (field && (Get(ctx, field) != 0) != present) ItemSetStoredValueById(ctx, field, present ? 1 : 0, NULL);
    }
    FillTrayControls(ctx, page);
    return 1;
}

static void DrawTrayRow(DriverContext* ctx, PageRow* page, ControlRow* list, const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    COLORREF oldText = 0, oldBack = 0;
    ModPaintRowBackground(dc, &r, IsGreyed(list), item->itemState, &oldText, &oldBack);
    WCHAR label[TEXT_CHARS], text[TEXT_CHARS];
    LVITEMW lv = {};
    lv.mask = LVIF_TEXT | LVIF_PARAM;
    lv.iItem = (int)item->itemID;
    lv.pszText = label;
    lv.cchTextMax = TEXT_CHARS;
    label[0] = 0;
    SendMessageW(list->window, LVM_GETITEMW, 0, (LPARAM)&lv);
    INT32 t = OptTrayIndexOfKey((UINT32)lv.lParam);
    INT32 x = r.left;
    for (INT32 column = 0; column < COLUMNS; column++) {
        INT32 width = (INT32)SendMessageW(list->window, LVM_GETCOLUMNWIDTH, (WPARAM)column, 0);
        RECT cell = {x, r.top, x + width, r.bottom};
        text[0] = 0;
        if (column == 0) {
            lstrcpynW(text, label, TEXT_CHARS);
        } else if (t >= 0 && t < OPT_TRAY_SLOTS && column != 2) {
            // The tray's setting as its option, named through the combo's setting (the combo
            // holds options, as the tray controls write them).
            UINT16 base = column == 1 ? ITEM_vdmTray1Paper : ITEM_vdmTray1Media;
            ControlRow* combo = Find(ctx, page, column == 1 ? CTL_OPTIONS_TRAY_PAPER : CTL_OPTIONS_TRAY_MEDIA);
            LONG_PTR setting = ItemGetOptionValueById(ctx, OptTraySetting(base, t), NULL);
            LONG_PTR option = combo && combo->item ? ItemStoredToOptionValue(ctx, combo->item, setting) : 0;
            if (option > 0) ResLoadString(ctx, (UINT)option, text, TEXT_CHARS, TRUE);
        } else if (t >= 0 && t < OPT_TRAY_SLOTS) {
            BOOL bit = Get(ctx, OptTraySetting(ITEM_vdmTrayOrient0, t)) != 0;
            BOOL feed = Get(ctx, ITEM_vdmMachineTypeFeed) == 1;
            UINT16 picture = (bit && feed) || (!bit && !feed) ? PIC_TRAY_OTHER_FEED : PIC_TRAY_PORTRAIT_FEED;
            DrawPictureCentred(ctx, page, list, dc, &cell, picture);
        }
        if (text[0]) DrawTextW(dc, text, -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        x += width;
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

static INT32 TrayListNotify(DriverContext* ctx, PageRow* page, const NMHDR* header)
{
    if (header->code != LVN_ITEMCHANGED) return 0;
    const NMLISTVIEW* n = (const NMLISTVIEW*)header;
    CtxNotifySettingsReloaded(ctx);
    if ((n->uNewState & LVIS_SELECTED) && n->lParam != ItemGetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_SOURCE, NULL)) {
        ItemSetOptionValueById(ctx, ITEM_IDC_OPTION_CHOICE_SOURCE, n->lParam, NULL);
        FillTrayControls(ctx, page);
        DlgRefreshPage(ctx, page, 0);
    }
    return 0;
}

// ---- the tray controls ------------------------------------------------------------------------------------------

static INT32 TrayCombo(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam, UINT16 base)
{
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    CtlRunCommand(ctx, page, control, wParam, lParam);
    INT32 t = CurrentSlot(ctx);
    if (t >= 0 && control->item)
        ItemSetOptionValueById(ctx, OptTraySetting(base, t), ItemGetOptionValue(ctx, control->item), NULL);
    Repaint(ctx, page, CTL_OPTIONS_TRAY);
    return 1;
}

static INT32 Orientation(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) CtlRunCommand(ctx, page, control, wParam, lParam);
    else if (message != WM_PAINT) return 0;
    INT32 t = CurrentSlot(ctx);
    LONG_PTR o = ItemGetOptionValueById(ctx, ITEM_RADIOLIST_5, NULL) == CTL_OPTIONS_PORTRAIT ? 0 : 1;
    UINT16 bit = OptTraySetting(ITEM_vdmTrayOrient0, t);
    if (bit && (Get(ctx, bit) != o || message == WM_COMMAND)) {
        ItemSetStoredValueById(ctx, bit, o, NULL);
        Repaint(ctx, page, CTL_OPTIONS_TRAY);
    }
    if (message != WM_COMMAND) return 0;
    SheetChanged(page);
    DlgRefreshPage(ctx, page, 1);
    return 1;
}

// The options page's controls.
static INT32 PgOptionPageDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                LPARAM lParam)
{
    if (!control || !control->window) return 0;
    if ((message == WM_COMMAND || message == WM_NOTIFY) && LOWORD(wParam) != control->controlId) return 0;
    switch (control->controlId) {
    case CTL_OPTIONS_LIST:
        if (!ModIsWindowClass(control->window, TEXT("ListBox"))) return 0;
        if (message == WM_DRAWITEM) {
            DrawOption(ctx, page, control, (const DRAWITEMSTRUCT*)lParam);
            return 1;
        }
        if (message == WM_LBUTTONUP || (message == WM_KEYDOWN && wParam == VK_SPACE))
            PgOptionToggleSelected(ctx, page, control);
        return 0;
    case CTL_OPTIONS_TRAY:
        if (!ModIsWindowClass(control->window, WC_LISTVIEWW)) return 0;
        if (message == WM_INITDIALOG) return PgOptionInitTrayList(ctx, page, control);
        if (message == WM_DRAWITEM) {
            DrawTrayRow(ctx, page, control, (const DRAWITEMSTRUCT*)lParam);
            return 1;
        }
        if (message == WM_NOTIFY && lParam) return TrayListNotify(ctx, page, (const NMHDR*)lParam);
        return 0;
    case CTL_OPTIONS_TRAY_PAPER:
        return message == WM_COMMAND ? TrayCombo(ctx, page, control, wParam, lParam, ITEM_vdmTray1Paper) : 0;
    case CTL_OPTIONS_TRAY_MEDIA:
        return message == WM_COMMAND ? TrayCombo(ctx, page, control, wParam, lParam, ITEM_vdmTray1Media) : 0;
    case CTL_OPTIONS_PORTRAIT:
    case CTL_OPTIONS_LANDSCAPE: return Orientation(ctx, page, control, message, wParam, lParam);
    case CTL_OPTIONS_TRAY_LOCK: {
        if (message != WM_COMMAND) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        INT32 t = CurrentSlot(ctx);
        if (t >= 0 && control->item)
            ItemSetStoredValueById(ctx, OptTraySetting(ITEM_vdmTrayLock0, t), ItemGetOptionValue(ctx, control->item) ? 1 : 0,
                                   NULL);
        Repaint(ctx, page, CTL_OPTIONS_TRAY);
        return 1;
    }
    case CTL_OPTIONS_DEFAULT:
        if (message != WM_COMMAND) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        SheetChanged(page);
        Repaint(ctx, page, CTL_OPTIONS_LIST);
        RebuildTrays(ctx, page);
        DlgRefreshPage(ctx, page, 1);
        return 1;
    default: return 0;
    }
}

INT32 PgOptionDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                     void* priv)
{
    if (!ctx || !page || page->pageId != PAGE_OPTIONS) return 0;
    return PgOptionPageDialog(ctx, page, control, message, wParam, lParam);
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {
    {PAGE_OPTIONS, CTL_OPTIONS_LIST},       {PAGE_OPTIONS, CTL_OPTIONS_TRAY},     {PAGE_OPTIONS, CTL_OPTIONS_TRAY_PAPER},
    {PAGE_OPTIONS, CTL_OPTIONS_TRAY_MEDIA}, {PAGE_OPTIONS, CTL_OPTIONS_PORTRAIT}, {PAGE_OPTIONS, CTL_OPTIONS_LANDSCAPE},
    {PAGE_OPTIONS, CTL_OPTIONS_DEFAULT},    {PAGE_OPTIONS, CTL_OPTIONS_TRAY_LOCK}};

const ModControlRef* PgOptionDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
