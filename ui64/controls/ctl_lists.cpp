// List and combo boxes: filling them from the description's options, following the setting,
// taking the user's choice, and the owner drawing of the combo, picture, check and preset lists.
#include "controls/ctl_lists.h"
#include "controls/ctl_extra.h"
#include "controls/ctl_options.h"
#include "controls/ctl_pictures.h"
#include "controls/tbl_swatches.h"
#include "description/desc_node_rules.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_tips.h"
#include "pages/dlg_values.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include <prsht.h>
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_blocks.h"
#include "settings/resources/res_picture_ids.h"

namespace {

enum {
    PICTURE_THEMED = RES_PIC_TRANSPARENT | RES_PIC_X_HALF | RES_PIC_Y_HALF,
    NAME_CHARS = CTX_SCRATCH_CHARS,
    KEY_CHARS = 64,
};

// The messages of the two list classes, so that one walk serves both.
struct ListMessages {
    UINT reset, add, setData, getData, getCount, getSel, setSel, getTextLen, getText;
    LRESULT err;
};
const ListMessages kCombo = {CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA,  CB_GETITEMDATA, CB_GETCOUNT,
                             CB_GETCURSEL,    CB_SETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT,   CB_ERR};
const ListMessages kList = {LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETCOUNT,
                            LB_GETCURSEL,    LB_SETCURSEL, LB_GETTEXTLEN,  LB_GETTEXT,     LB_ERR};

bool Greyed(const ControlRow* control) { return (control->state & CONTROL_STATE_GREY_MASK) != 0; }
bool OnCurrentPage(DriverContext* ctx, const PageRow* page) { return page && ctx->currentPageId == page->pageId; }
bool Usable(DriverContext* ctx, const ControlRow* control)
{
    return ctx && ctx->work && control && control->item && control->window;
}

// Combo boxes of 16-bit items compare the low 16 bits of the value.
bool Matches(const ControlRow* control, bool combo, LONG_PTR data, LONG_PTR value)
{
    UINT type = ITEM_TYPE(control->item->sizeType);
    if (combo && (type == ITYPE_S16 || type == ITYPE_U16)) return (UINT16)data == (UINT16)value;
    return data == value;
}

// Adds one entry with its item data; FALSE when the list refuses it.
bool AddEntry(DriverContext* ctx, ControlRow* control, const ListMessages& m, bool texts, UINT16 textId, LPARAM data)
{
    LPCWSTR text = TEXT("");
    if (texts) {
        ResLoadString(ctx, textId, ctx->work->scratchText, CTX_SCRATCH_CHARS, TRUE);
        text = ctx->work->scratchText;
    }
    LRESULT at = SendMessageW(control->window, m.add, 0, (LPARAM)text);
    if (at < 0) return false;
    SendMessageW(control->window, m.setData, (WPARAM)at, data);
    return true;
}

// Fills the list with the options the walk offers (ctl_options.h); each entry gets its code as
// item data, an entry the list refuses is dropped. At most limit entries (negative: all). An
// on/off setting (a Boolean node has no option list) offers its two values, 0 and 1 as item
// data, under the texts the settings show for them elsewhere.
void Fill(DriverContext* ctx, ControlRow* control, const ListMessages& m, bool texts, INT32 limit)
{
    SendMessageW(control->window, m.reset, 0, 0);
    if (!control->node) return;
    if (DescNodeKind(control->node) == DESC_TYPE_BOOLEAN) {
        static const struct {
            UINT16 textId;
            LPARAM value;
        } kOnOff[2] = {{STR_OFF, 0}, {STR_ON, 1}};
        for (INT32 i = 0; i < 2 && (limit < 0 || i < limit); i++)
            AddEntry(ctx, control, m, texts, kOnOff[i].textId, kOnOff[i].value);
        return;
    }
    CtlOptionWalk walk;
    CtlBeginOptionWalk(&walk, control->node);
    INT32 count = 0;
    for (UINT16 code; (limit < 0 || count < limit) && (code = CtlNextOfferedOption(ctx, &walk)) != 0;) {
        if (AddEntry(ctx, control, m, texts, code, (LPARAM)code)) count++;
    }
}

// Selects the first entry whose item data matches value (unless it is selected already); when
// none does, clears the selection if clear is set.
void SelectByValue(const ControlRow* control, const ListMessages& m, bool combo, LONG_PTR value, bool clear)
{
    LRESULT count = SendMessageW(control->window, m.getCount, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        LRESULT data = SendMessageW(control->window, m.getData, (WPARAM)i, 0);
        if (!Matches(control, combo, data, value)) continue;
        if (SendMessageW(control->window, m.getSel, 0, 0) != i) SendMessageW(control->window, m.setSel, (WPARAM)i, 0);
        return;
    }
    if (clear) SendMessageW(control->window, m.setSel, (WPARAM)-1, 0);
}

// The greyed choice: the option is greyed by the rules and the control has an information
// block with its flag and a message: the message is shown and the old value's entry selected
// again. TRUE when it took the choice over.
bool GreyedChoice(DriverContext* ctx, PageRow* page, ControlRow* control, const ListMessages& m, bool combo, UINT16 code,
                  LONG_PTR old)
{
    CtlGreyedInfo info;
    if (!control->node || !CtlGetGreyedInfo(control, &info) || !info.flag || !control->messageStringId) return false;
    if (!RuleIsOptionGreyed(control->node, code, ctx)) return false;
    LPWSTR text = ctx->work->scratchText;
    ResLoadString(ctx, control->messageStringId, text, CTX_SCRATCH_CHARS, TRUE);
    MessageBoxW(page ? page->window : NULL, text, TEXT("Information"), MB_OK | MB_ICONINFORMATION);
    SelectByValue(control, m, combo, old, false);
    return true;
}

// The item data of the selection, FALSE without one.
bool SelectedCode(const ControlRow* control, const ListMessages& m, LRESULT* sel, UINT16* code)
{
    *sel = SendMessageW(control->window, m.getSel, 0, 0);
    if (*sel < 0) return false;
    *code = (UINT16)SendMessageW(control->window, m.getData, (WPARAM)*sel, 0);
    return true;
}

// The text of entry index into buf of chars characters; FALSE when it has none or it does not fit.
bool EntryText(const ControlRow* control, const ListMessages& m, LRESULT index, LPWSTR buf, LRESULT chars)
{
    buf[0] = 0;
    LRESULT n = SendMessageW(control->window, m.getTextLen, (WPARAM)index, 0);
    if (n < 0 || n >= chars) return false;
    return SendMessageW(control->window, m.getText, (WPARAM)index, (LPARAM)buf) >= 0;
}

const DRAWITEMSTRUCT* DrawRequest(const ControlRow* control, UINT message, LPARAM lParam)
{
    if (message != WM_DRAWITEM || !lParam) return NULL;
    const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lParam;
    if (dis->CtlID != control->controlId || !dis->hDC) return NULL;
    return (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) ? dis : NULL;
}

void FocusFrame(const DRAWITEMSTRUCT* dis)
{
    if ((dis->itemAction & ODA_FOCUS) || (dis->itemState & ODS_FOCUS)) DrawFocusRect(dis->hDC, &dis->rcItem);
}

void FillEntry(HDC dc, const RECT* rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

// A picture of the resource libraries centred in rect of the entry's DC.
void EntryPicture(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* rect, UINT pictureId)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !pictureId) return;
    HDC saved = s->pictures.callerDC;
    s->pictures.callerDC = dc;
    ResDrawPictureControl(ctx, page, control, NULL, rect, pictureId, 0, FALSE);
    s->pictures.callerDC = saved;
}

// The picture of option code centred in the entry, themed on the entry's fill colour.
void EntryThemedPicture(DriverContext* ctx, PageRow* page, ControlRow* control, const DRAWITEMSTRUCT* dis, COLORREF fill,
                        UINT16 code)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return;
    COLORREF savedKey = s->pictures.keyBackground;
    s->pictures.keyBackground = fill;
    RECT r = dis->rcItem;
    ResDrawThemedPicture(ctx, page, control, dis->hDC, &r, (r.right - r.left) / 2, (r.bottom - r.top) / 2,
                         MAKEINTRESOURCEW(code), PICTURE_THEMED, FALSE);
    s->pictures.keyBackground = savedKey;
}

// The background of a list whose colour message names this control; 1 when it did.
INT32 ListBackground(PageRow* page, ControlRow* control, LPARAM lParam)
{
    if ((HWND)lParam != control->window || !page || !page->window) return 0;
    HBRUSH brush = Greyed(control) ? GetSysColorBrush(COLOR_BTNFACE) : (HBRUSH)GetStockObject(WHITE_BRUSH);
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, (LONG_PTR)brush);
    return 1;
}

// ---- the check list ----------------------------------------------------------------------------

// The item id of check-list entry index; 0 beyond the array's end.
UINT16 CheckItemId(const ControlRow* control, LONG_PTR index)
{
    const UINT16* ids = (const UINT16*)control->extra;
    if (!ids || index < 0) return 0;
    for (LONG_PTR i = 0; i < index; i++)
        if (!ids[i]) return 0;
    return ids[index];
}

INT32 DrawCheckEntry(DriverContext* ctx, PageRow* page, ControlRow* control, const DRAWITEMSTRUCT* dis)
{
    if (!dis->itemData) return 0;
    HDC dc = dis->hDC;
    UINT16 item = CheckItemId(control, (LONG_PTR)dis->itemID);
    LONG_PTR value = item ? ItemGetOptionValueById(ctx, item, NULL) : 0;
    UINT16 code = (UINT16)dis->itemData;
    bool greyed = Greyed(control) || (control->node && RuleIsOptionGreyed(control->node, code, ctx));
    UINT picture = value ? PIC_CHECK_ON : PIC_CHECK_OFF;
    if (greyed) picture = picture == PIC_CHECK_ON ? PIC_CHECK_ON_GREYED : PIC_CHECK_OFF_GREYED;
    FillEntry(dc, &dis->rcItem, GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW));
    LPWSTR text = ctx->work->scratchText;
    ResLoadString(ctx, code, text, CTX_SCRATCH_CHARS, TRUE);
    INT32 n = lstrlenW(text);
    SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    SIZE size = {0, 0};
    DlgMeasureText(dc, text, &size);
    int height = dis->rcItem.bottom - dis->rcItem.top;
    if (n > 0) TextOutW(dc, dis->rcItem.left + 2 * size.cy, dis->rcItem.top + (height - size.cy) / 2, text, n);
    ResDrawThemedPicture(ctx, page, control, dc, &dis->rcItem, 0, 0, MAKEINTRESOURCEW(picture), RES_PIC_TRANSPARENT, FALSE);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    FocusFrame(dis);
    return 1;
}

// ---- the preset list ------------------------------------------------------------------------------

// The name of the preset whose list key is key (the per-user list's "<key>Name"); empty when absent.
void PresetName(DriverContext* ctx, LPCWSTR key, LPWSTR out, DWORD chars)
{
    out[0] = 0;
    LPCWSTR file = LocGetUserIniPath(ctx), section = UsetGetListSection(ctx);
    WCHAR name[KEY_CHARS + 8];
    if (!file || !file[0] || !section || lstrlenW(key) >= KEY_CHARS) return;
    lstrcpyW(name, key);
    lstrcatW(name, TEXT("Name"));
    IniGetString(section, name, TEXT(""), out, chars, file);
}

}  // namespace

BOOL CtlGetGreyedInfo(const ControlRow* control, CtlGreyedInfo* info)
{
    const BYTE* block = (const BYTE*)CtlGetExtraData(control, CTL_EXTRA_GREYED_INFO);
    if (!block) return FALSE;
    if (info) {
        memcpy(&info->flag, block + offsetof(GreyedInfoExtra, flag), sizeof info->flag);
        memcpy(&info->pictureId, block + offsetof(GreyedInfoExtra, pictureId), sizeof info->pictureId);
    }
    return TRUE;
}

// ---- combo boxes -------------------------------------------------------------------------------------

INT32 CtlInitCombo(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!Usable(ctx, control)) return 0;
    Fill(ctx, control, kCombo, true, -1);
    CtlRefreshCombo(ctx, page, control);
    return 0;
}

void CtlRefreshCombo(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!Usable(ctx, control)) return;
    SelectByValue(control, kCombo, true, ItemGetControlOptionValue(ctx, control), true);
}

void CtlRefreshWrittenCombo(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!Usable(ctx, control) || !(control->item->stateBits & ITEM_STATE_WRITTEN_MASK)) return;
    SelectByValue(control, kCombo, true, ItemGetControlOptionValue(ctx, control), false);
}

INT32 CtlComboCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (!Usable(ctx, control) || HIWORD(wParam) != CBN_SELCHANGE || !OnCurrentPage(ctx, page)) return 0;
    LONG_PTR old = ItemGetControlOptionValue(ctx, control);
    LRESULT sel;
    UINT16 code;
    if (!SelectedCode(control, kCombo, &sel, &code)) return 0;
    if (GreyedChoice(ctx, page, control, kCombo, true, code, old)) return 1;
    if (Matches(control, true, code, old)) {
        DlgApplyControlValue(ctx, page, control, code, 0);
        return 1;
    }
    DlgSetControlValue(ctx, page, control, code);
    if (ItemGetControlOptionValue(ctx, control) != old) {
        CtlControlEvent e = {control};
        CtxBroadcastEvent(ctx, EVENT_CONTROL_CHANGED, &e);
    }
    return 1;
}

INT32 CtlDrawComboItem(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (!Usable(ctx, control)) return 0;
    const DRAWITEMSTRUCT* dis = DrawRequest(control, message, lParam);
    if (!dis) return 0;
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    int height = r.bottom - r.top;
    bool greyedControl = Greyed(control), selected = (dis->itemState & ODS_SELECTED) != 0;
    COLORREF back = GetSysColor(greyedControl ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    LPWSTR text = ctx->work->scratchText;
    text[0] = 0;
    UINT16 code = 0;
    if (dis->itemID != (UINT)-1) {
        EntryText(control, kCombo, (LRESULT)dis->itemID, text, CTX_SCRATCH_CHARS);
        code = (UINT16)dis->itemData;
    }
    if (selected && dis->itemID != (UINT)-1 && page && page->window &&
        SendMessageW(control->window, CB_GETDROPPEDSTATE, 0, 0)) {
        // The tip of the entry under the highlight: at the combo box's right edge, level with it.
        RECT box;
        GetWindowRect(control->window, &box);
        MapWindowPoints(NULL, page->window, (POINT*)&box, 2);
        DlgUpdateItemTip(ctx, control, page->window, box.right, box.top + r.top, (INT32)dis->itemID);
        EntryText(control, kCombo, (LRESULT)dis->itemID, text, CTX_SCRATCH_CHARS);
    }
    UINT length = (UINT)lstrlenW(text);
    SIZE size = {0, 0};
    DlgMeasureText(dc, text, &size);
    CtlGreyedInfo info;
    bool greyedOption = code && control->node && CtlGetGreyedInfo(control, &info) && info.flag && info.pictureId &&
                        RuleIsOptionGreyed(control->node, code, ctx);
    UINT picture = 0;
    COLORREF colour;
    int x = r.left;
    if (greyedOption) {
        colour = GetSysColor(COLOR_GRAYTEXT);
        picture = info.pictureId;
        x += height;
    } else {
        colour = GetSysColor(greyedControl ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        picture = code ? TblGetControlPictureId(control, code) : 0;
        if (picture) x += height;
    }
    COLORREF oldBack = SetBkColor(dc, back);
    SetTextColor(dc, colour);
    ExtTextOutW(dc, x, r.top + (height - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &r, text, length, NULL);
    if (picture) {
        RECT square = {r.left, r.top, r.left + height, r.bottom};
        EntryPicture(ctx, page, control, dc, &square, picture);
    } else if (code && !length) {
        // An option without a text is the picture its code names, over the whole entry.
        EntryThemedPicture(ctx, page, control, dis, back, code);
    }
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
    FocusFrame(dis);
    return 1;
}

// ---- list boxes ----------------------------------------------------------------------------------------

INT32 CtlInitList(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!Usable(ctx, control)) return 0;
    Fill(ctx, control, kList, true, -1);
    return 0;
}

void CtlRefreshList(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!Usable(ctx, control)) return;
    SelectByValue(control, kList, false, ItemGetControlOptionValue(ctx, control), true);
}

INT32 CtlListCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (!Usable(ctx, control) || HIWORD(wParam) != LBN_SELCHANGE) return 0;
    LONG_PTR old = ItemGetControlOptionValue(ctx, control);
    LRESULT sel;
    UINT16 code;
    if (!SelectedCode(control, kList, &sel, &code) || code == old) return 0;
    if (GreyedChoice(ctx, page, control, kList, false, code, old)) return 1;
    DlgSetControlValue(ctx, page, control, code);
    return 1;
}

INT32 CtlInitPictureList(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!Usable(ctx, control)) return 0;
    Fill(ctx, control, kList, false, -1);
    CtlRefreshList(ctx, page, control);
    return 0;
}

INT32 CtlDrawPictureListItem(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam)
{
    (void)wParam;
    if (!Usable(ctx, control)) return 0;
    if (message == WM_CTLCOLORLISTBOX) return ListBackground(page, control, lParam);
    const DRAWITEMSTRUCT* dis = DrawRequest(control, message, lParam);
    if (!dis || !dis->itemData) return 0;
    UINT16 code = (UINT16)dis->itemData;
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    COLORREF fill = GetSysColor(Greyed(control) ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FillEntry(dis->hDC, &dis->rcItem, fill);
    if (control->flags & CTL_FLAG_PICTURES_ONLY) {
        EntryThemedPicture(ctx, page, control, dis, fill, code);
    } else {
        CtlGreyedInfo info;
        int height = dis->rcItem.bottom - dis->rcItem.top, x = dis->rcItem.left + 2;
        bool greyedOption = control->node && CtlGetGreyedInfo(control, &info) && info.pictureId &&
                            RuleIsOptionGreyed(control->node, code, ctx);
        if (greyedOption) {
            RECT square = {dis->rcItem.left, dis->rcItem.top, dis->rcItem.left + height, dis->rcItem.bottom};
            EntryPicture(ctx, page, control, dis->hDC, &square, info.pictureId);
            x = dis->rcItem.left + height;
        }
        // An entry that is no picture shows its option's text, as the entries of a list box do.
        LPWSTR text = ctx->work->scratchText;
        INT32 length = ResLoadString(ctx, code, text, CTX_SCRATCH_CHARS, TRUE);
        if (length <= 0 && !greyedOption) {
            // An option without a text of its own is the picture its code names (the
            // landscape forms of the order and binding lists): drawn as the pictures-only
            // lists draw theirs; a code that names no picture leaves the entry plain.
            EntryThemedPicture(ctx, page, control, dis, fill, code);
        } else if (length > 0) {
            SIZE size = {0, 0};
            DlgMeasureText(dis->hDC, text, &size);
            int oldMode = SetBkMode(dis->hDC, TRANSPARENT);
            COLORREF oldText = SetTextColor(dis->hDC, GetSysColor(greyedOption || Greyed(control) ? COLOR_GRAYTEXT
                                                                  : selected                      ? COLOR_HIGHLIGHTTEXT
                                                                                                  : COLOR_WINDOWTEXT));
            RECT clip = dis->rcItem;
            ExtTextOutW(dis->hDC, x, clip.top + (height - size.cy) / 2, ETO_CLIPPED, &clip, text, (UINT)length, NULL);
            SetTextColor(dis->hDC, oldText);
            SetBkMode(dis->hDC, oldMode);
        }
    }
    FocusFrame(dis);
    return 1;
}

INT32 CtlCheckListMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Usable(ctx, control)) return 0;
    if (message == WM_CTLCOLORLISTBOX) return ListBackground(page, control, lParam);
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* dis = DrawRequest(control, message, lParam);
        return dis ? DrawCheckEntry(ctx, page, control, dis) : 0;
    }
    if ((message == WM_CHAR && wParam == ' ') || message == WM_LBUTTONUP) {
        LRESULT sel = SendMessageW(control->window, LB_GETCURSEL, 0, 0);
        UINT16 item = sel >= 0 && !Greyed(control) ? CheckItemId(control, sel) : 0;
        if (item) {
            LONG_PTR value = ItemGetOptionValueById(ctx, item, NULL);
            ItemSetOptionValueById(ctx, item, value ? 0 : 1, NULL);
            InvalidateRect(control->window, NULL, TRUE);
        }
        if (page && page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
    }
    return 0;
}

// ---- the preset list -------------------------------------------------------------------------------------

INT32 CtlInitPresetList(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    // Without a node the list is left as it is (its entries come from elsewhere, or none).
    if (!Usable(ctx, control) || !control->node) return 0;
    INT32 count = PresetGetCount(ctx);
    Fill(ctx, control, kList, true, count < 0 ? 0 : count);
    CtlRefreshList(ctx, page, control);
    return 0;
}

INT32 CtlPresetListCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (!Usable(ctx, control) || HIWORD(wParam) != LBN_SELCHANGE) return 0;
    LRESULT sel;
    UINT16 code;
    WCHAR key[KEY_CHARS];
    if (!SelectedCode(control, kList, &sel, &code) || !EntryText(control, kList, sel, key, KEY_CHARS)) return 0;
    PresetSnapshot(ctx, NULL, 3);
    CtxPushDevmodeHistory(ctx);
    PresetApplyByKey(ctx, key);
    ItemSetOptionValue(ctx, control->item, code);
    if (DlgApplyControlValue(ctx, page, control, code, 0)) {
        // Refused: the settings as they were, and the first preset of the list.
        CtxPopDevmodeHistory(ctx, TRUE);
        MessageBeep((UINT)-1);
        if (EntryText(control, kList, 0, key, KEY_CHARS)) {
            PresetApplyByKey(ctx, key);
            ItemSetOptionValue(ctx, control->item, (UINT16)SendMessageW(control->window, LB_GETITEMDATA, 0, 0));
        }
        // Two hidden functions ask for the preset's actions to run again after the fallback.
        if (ItemGetStoredValueById(ctx, ITEM_vdmHiddenFunc13, NULL) ||
            ItemGetStoredValueById(ctx, ITEM_vdmHiddenFunc14, NULL))
            DlgRunNodeActions(ctx, page, control->node, control->changeKind);
        CtlRefreshList(ctx, page, control);
    } else {
        CtxPopDevmodeHistory(ctx, FALSE);
    }
    DlgRefreshPage(ctx, page, 1);
    return 1;
}

INT32 CtlDrawPresetListItem(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                            LPARAM lParam)
{
    (void)wParam;
    if (!Usable(ctx, control)) return 0;
    const DRAWITEMSTRUCT* dis = DrawRequest(control, message, lParam);
    if (!dis) return 0;
    WCHAR key[KEY_CHARS];
    if (!CtxPushDevmodeHistory(ctx)) return 0;
    // The preset applied for the drawing; the selected one keeps the current trays, media and
    // colour so that it shows what the next job will use.
    static const UINT16 kKept[4] = {ITEM_dmDefaultSource, ITEM_vdmMediaType, ITEM_vdmOutputTrayID, ITEM_dmColor};
    LONG_PTR kept[4];
    for (int i = 0; i < 4; i++) kept[i] = ItemGetOptionValueById(ctx, kKept[i], NULL);
    if (EntryText(control, kList, (LRESULT)dis->itemID, key, KEY_CHARS)) PresetApplyByKey(ctx, key);
    if (!(dis->itemAction & ODA_SELECT) && (dis->itemState & ODS_SELECTED))
        for (int i = 0; i < 4; i++) ItemSetOptionValueById(ctx, kKept[i], kept[i], NULL);
    DlgRunNodeActions(ctx, page, control->node, control->changeKind);
    if (dis->itemData) {
        HDC dc = dis->hDC;
        bool greyed = Greyed(control), selected = (dis->itemState & ODS_SELECTED) != 0;
        COLORREF back = greyed ? GetSysColor(COLOR_BTNFACE) : selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
        DialogState* s = DlgGetState(ctx);
        COLORREF savedKey = s ? s->pictures.keyBackground : 0;
        if (s) s->pictures.keyBackground = back;
        LPWSTR name = ctx->work->scratchText;
        PresetName(ctx, key, name, NAME_CHARS);
        SetTextColor(dc, selected && !greyed ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                         : greyed            ? GetSysColor(COLOR_GRAYTEXT)
                                             : RGB(0, 0, 0));
        HFONT font = page && page->window ? (HFONT)SendMessageW(page->window, WM_GETFONT, 0, 0) : NULL;
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
        SIZE size = {0, 0};
        DlgMeasureText(dc, name, &size);
        FillEntry(dc, &dis->rcItem, back);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT band = {dis->rcItem.left, dis->rcItem.bottom - size.cy - 8, dis->rcItem.right, dis->rcItem.bottom};
        DrawTextW(dc, name, -1, &band, DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
        if (oldFont) SelectObject(dc, oldFont);
        // Above the name, the preset's settings as the picture of the linked control shows them.
        ControlRow* linked = control->linkedControlId ? CtxFindControlByItem(ctx, NULL, control->linkedControlId) : NULL;
        RECT area = {dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom - size.cy - 4};
        if (linked && area.bottom > area.top) CtlDrawLayeredPicture(ctx, page, linked, dc, &area);
        if (s) s->pictures.keyBackground = savedKey;
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    FocusFrame(dis);
    return 1;
}
