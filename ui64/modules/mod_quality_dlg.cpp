// The print-quality module's dialog half. The profile list and its checks are window-less
// (features/quality_profiles.h); here are the pages that show and edit it.
#include "modules/mod_quality_dlg.h"
#include "modules/mod_common.h"
#include "controls/ctl_dispatch.h"
#include "dlg_host.h"
#include "features/quality_profiles.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "features/page_modules.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include "storage/quality_list.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include "settings/paper/paper_items.h"
#include "settings/items/item_blocks.h"
#include <commdlg.h>
#include <dlgs.h>
#include <strsafe.h>
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"

namespace {

enum : UINT {
    MSG_FOCUS_NAME = 0x8007,
    CHANGE_KIND_PAPER = 1,
    SET_FIRST_STORED = 32,
    SET_COUNT = 8,
    SET_OPTION_FIRST = 135,
    SET_TYPE_FIRST = 6137,
    SET_PICTURE = 6137,
    SET_PICTURE_GREY = 6152,
    PROFILE_OPTION_FIRST = 565,
    FILE_FLAGS_PROFILE = 0x4400,
    FILE_FLAGS_PLAIN = 0x400,
    NAME_CHARS = 64,
};
#define CHANGE_NEW_PROFILE 0x10000000u

LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

void RefreshCurrentPage(DriverContext* ctx)
{
    PageRow* page = CtxFindPageById(ctx, ctx->currentPageId);
    if (page && page->window) DlgRefreshPage(ctx, page, 1);
}

// The profile choice of the colour-matching dialog, when it is there.
ControlRow* ProfileChoice(DriverContext* ctx)
{
    return ModControl(ctx, CtxFindPageById(ctx, PAGE_USER_MATCHING), CTL_USER_QUALITY_PROFILES);
}

// Profile n of the list into the choice's setting, or the first entry's option when n is none.
void SelectProfile(DriverContext* ctx, ControlRow* choice, INT32 n)
{
    if (!choice || !choice->item) return;
    if (n >= 0 && n < PgQualityProfileCount(ctx)) {
        ItemWriteStoredValue(ctx, choice->item, PG_QUALITY_PROFILE_FIRST_VALUE + n);
        return;
    }
    LONG_PTR first = ModEntryData(choice->window, 0);
    if (first >= 0) ItemSetControlOptionValue(ctx, choice, first);
}

INT32 SelectedProfile(DriverContext* ctx, ControlRow* choice)
{
    return choice && choice->item ? PgQualityProfileIndexOfSetting(ctx, (UINT16)choice->item->id) : -1;
}

void FillProfileChoice(DriverContext* ctx, PageRow* page, ControlRow* choice)
{
    HWND window = choice->window;
    ModRemoveEntry(window, -1);
    UINT16 item = (UINT16)choice->item->id;
    INT32 count = DescGetOptionCount(item, ctx), profiles = PgQualityProfileCount(ctx), max = PgQualityProfileMax(ctx);
    const void* option = DescGetOptionList(item, ctx, NULL);
    FeatureNode* node = DescFindFeatureNode(item, ctx);
    for (INT32 i = 0; option && node && i < count; i++, option = ItemGetNodeValueRecord(node, option)) {
        UINT16 v = ItemGetNodeValue(node, option);
        if (v == 0) break;
        BOOL profile = v >= PROFILE_OPTION_FIRST && v < PROFILE_OPTION_FIRST + max;
        if (!profile && RuleIsOptionDisabled(node, v, ctx)) continue;
        WCHAR text[PG_QUALITY_PROFILE_TEXT_CHARS] = {0};
        if (profile) {
            if ((INT32)v - (INT32)PROFILE_OPTION_FIRST >= profiles) break;
            PgQualityLoadProfileEntry(ctx, v - PROFILE_OPTION_FIRST);
            ItemDescriptor* name = ItemFindById(ctx, ITEM_IDC_CMM_EDIT_NAME);
            if (name && ItemStringCapacity(name) <= PG_QUALITY_PROFILE_TEXT_CHARS) ItemGetString(ctx, name, text);
        } else {
            ResLoadString(ctx, v, text, PG_QUALITY_PROFILE_TEXT_CHARS, TRUE);
        }
        ModAddEntry(window, text, v, -1);
    }
    CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
    ItemWriteStoredValue(ctx, choice->item, ItemReadStoredValue(ctx, choice->item));
    CtlRefreshControl(ctx, page, choice);
}

// The name of user quality set k, read from a copy of the settings with the set applied.
void SetName(DriverContext* ctx, LONG_PTR listKeyId, LPWSTR out, INT32 capacity)
{
    out[0] = 0;
    WCHAR key[NAME_CHARS];
    if (ResLoadString(ctx, (UINT)listKeyId, key, NAME_CHARS, FALSE) <= 0)
        UsetFormatQualityListKey(key, (INT32)(listKeyId - SET_OPTION_FIRST), LIST_KEY_FILE);
    if (!CtxPushDevmodeHistory(ctx)) return;
    UsetApplyQualityByKey(ctx, key);
    ItemDescriptor* name = ItemFindById(ctx, ITEM_wdmUserSetName);
    WCHAR text[NAME_CHARS] = {0};
    if (name && ItemStringCapacity(name) <= NAME_CHARS) ItemGetString(ctx, name, text);
    CtxPopDevmodeHistory(ctx, TRUE);
    lstrcpynW(out, text, capacity);
}

void DrawSet(DriverContext* ctx, PageRow* page, ControlRow* list, const DRAWITEMSTRUCT* di)
{
    if (!(di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && !(di->itemAction & ODA_FOCUS)) return;
    BOOL grey = (list->state & CONTROL_STATE_GREY_MASK) != 0, selected = (di->itemState & ODS_SELECTED) != 0;
    RECT r = di->rcItem;
    if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        HBRUSH back = GetSysColorBrush(grey ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        FillRect(di->hDC, &r, back);
        INT32 side = (r.bottom - r.top) + 10;
        RECT picture = {r.left, r.top, r.left + side, r.bottom};
        UINT pictureId = (grey ? SET_PICTURE_GREY : SET_PICTURE) + di->itemID;
        // Centred in its square (the offsets are the square's own), so that a picture taller
        // than the entry, as in the closed choice's field, stays inside it.
        ResDrawThemedPicture(ctx, page, list, di->hDC, &picture, side / 2, (r.bottom - r.top) / 2,
                             MAKEINTRESOURCEW(pictureId), RES_PIC_X_HALF | RES_PIC_Y_HALF, TRUE);
        WCHAR name[NAME_CHARS];
        SetName(ctx, (LONG_PTR)di->itemData, name, NAME_CHARS);
        SetTextColor(di->hDC, GetSysColor(grey ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkMode(di->hDC, TRANSPARENT);
        RECT text = {picture.right, r.top, r.right, r.bottom};
        DrawTextW(di->hDC, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if ((di->itemAction & ODA_FOCUS) || (di->itemState & ODS_FOCUS)) DrawFocusRect(di->hDC, &r);
}

INT32 QualityPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) return 0;
    HWND sets = ModWindow(ctx, page, CTL_QUALITY_SETS);
    if (ModIs(control, CTL_QUALITY_SETS) && message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* di = (const DRAWITEMSTRUCT*)lParam;
        if (!di || (INT32)di->itemID < 0) return 0;
        DrawSet(ctx, page, control, di);
        return 1;
    }
    if (!ModIsOwnCommand(control, message, wParam)) return 0;
    switch (control->controlId) {
    case CTL_QUALITY_USE_SETS: {
        BOOL checked = control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (checked == (Stored(ctx, ITEM_vdmUseUserMacro) != 0)) return 0;
        if (checked) {
            INT32 s = ModSelection(sets);
            if (s >= 0) UsetApplyQualityIndex(ctx, s);
        } else {
            // The print mode's own settings come back with its radio's actions.
            LONG_PTR mode = ItemGetOptionValueById(ctx, ITEM_vdmPrintMacro, NULL);
            UINT16 radio = mode == 2126 || mode == 2127 || mode == 2128 ? (UINT16)mode : (UINT16)CTL_QUALITY_STANDARD;
            ControlRow* r = ModControl(ctx, page, radio);
            if (r && r->node) DlgRunNodeActions(ctx, page, r->node, r->changeKind);
        }
        CtlRunCommand(ctx, page, control, wParam, lParam);
        CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
        return 1;
    }
    case CTL_QUALITY_SETS: {
        if (HIWORD(wParam) != LBN_SELCHANGE) return 0;
        INT32 s = ModSelection(control->window);
        if (s < 0) return 1;
        UsetApplyQualityIndex(ctx, s);
        LONG_PTR data = ModEntryData(control->window, s);
        DlgApplyControlValue(ctx, page, control, data, 1);
        if (control->node) DlgRunNodeActions(ctx, page, control->node, control->changeKind);
        CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
        return 1;
    }
    case CTL_QUALITY_SAVE_SET: {
        INT32 s = ModSelection(sets);
        if (s < 0) return 1;
        UsetApplyQualityIndex(ctx, s);
        DialogState* st = DlgGetState(ctx);
        if (st) st->accepted = 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        if (!st || !st->accepted) return 1;
        DlgPropagateValueChange(ctx, CHANGE_KIND_PAPER);
        LONG_PTR k = ItemGetOptionValueById(ctx, ITEM_wdmUserSetType, NULL) - SET_TYPE_FIRST;
        // Only the eight sets can be saved into.
        if (k < 0 || k >= SET_COUNT) return 1;
        ControlRow* list = ModControl(ctx, page, CTL_QUALITY_SETS);
        if (list && list->item) ItemSetControlOptionValue(ctx, list, SET_OPTION_FIRST + k);
        UsetSaveQualityIndex(ctx, (INT32)k);
        if (sets) InvalidateRect(sets, NULL, TRUE);
        return 1;
    }
    default: return 0;
    }
}

// The file page's flags while the browse button runs: the profile filter and hook.
void Browse(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    PageRow* file = CtxFindPageById(ctx, PAGE_PROFILE_FILE);
    if (file) file->flags = FILE_FLAGS_PROFILE;
    CtlRunCommand(ctx, page, control, wParam, lParam);
    if (file) file->flags = FILE_FLAGS_PLAIN;
}

INT32 Pages(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (page->pageId) {
    case PAGE_QUALITY: return QualityPage(ctx, page, control, message, wParam, lParam);
    case PAGE_USER_QUALITY:
    case PAGE_SAVE_USER:
        if (control) return 0;
        if (message == MSG_FOCUS_NAME) {
            ModFocus(page, page->pageId == PAGE_USER_QUALITY ? CTL_USER_QUALITY_NAME : CTL_SAVE_USER_NAME);
            return 1;
        }
        if (message == WM_INITDIALOG && page->pageId == PAGE_USER_QUALITY) {
            LONG_PTR mode = Stored(ctx, ITEM_vdmAdjustMode), object = Stored(ctx, ITEM_vdmAdjustObject);
            if (mode == 0) DlgPropagateValueChange(ctx, QUERY_ADJUST_SHOW_ALL);
            if (mode == 1 && object >= 0 && object <= 2)
                DlgPropagateValueChange(ctx, (UINT16)(QUERY_ADJUST_SHOW_TEXT + object));
        }
        return 0;
    case PAGE_USER_MATCHING:
        if (!ModIs(control, CTL_USER_QUALITY_PROFILES)) return 0;
        if (message == WM_INITDIALOG) {
            if (!control->item || !control->window) return 0;
            FillProfileChoice(ctx, page, control);
            return 1;
        }
        if (!ModIsOwnCommand(control, message, wParam)) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        PgQualityLoadProfileEntry(ctx, SelectedProfile(ctx, control));
        return 1;
    case PAGE_ADD_PROFILE:
    case PAGE_MOD_PROFILE:
        if (!control) {
            if (CtxGetChangeFlags(ctx) & CHANGE_NEW_PROFILE) {
                // A new profile starts empty.
                for (UINT16 id = ITEM_IDC_CMM_EDIT_NAME; id <= ITEM_IDC_CMM_EDIT_FILE; id++) {
                    ItemDescriptor* d = ItemFindById(ctx, id);
                    if (d) ItemSetString(ctx, d, TEXT(""));
                }
                CtxClearChangeFlags(ctx, CHANGE_NEW_PROFILE);
            }
            return 0;
        }
        if (!ModIs(control, CTL_PROFILE_BROWSE) || !ModIsOwnCommand(control, message, wParam)) return 0;
        Browse(ctx, page, control, wParam, lParam);
        return 1;
    case PAGE_DENSITY:
        if (!control && message == WM_INITDIALOG) DlgPropagateValueChange(ctx, QUERY_DENSITY_NONE);
        return 0;
    default: return 0;
    }
}

DriverContext* HookContext(HWND dialog)
{
    const OPENFILENAMEW* ofn = (const OPENFILENAMEW*)GetWindowLongPtrW(dialog, GWLP_USERDATA);
    return ofn ? (DriverContext*)ofn->lCustData : NULL;
}

// The pattern of the filter now chosen in the type list: the second text of its pair.
BOOL ChosenPattern(HWND dialog, LPWSTR out, INT32 capacity)
{
    const OPENFILENAMEW* ofn = (const OPENFILENAMEW*)GetWindowLongPtrW(dialog, GWLP_USERDATA);
    LRESULT chosen = SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (!ofn || !ofn->lpstrFilter || chosen < 0) return FALSE;
    LPCWSTR p = ofn->lpstrFilter;
    for (LRESULT i = 0; *p; i++) {
        LPCWSTR pattern = p + lstrlenW(p) + 1;
        if (!*pattern) return FALSE;
        if (i == chosen) {
            lstrcpynW(out, pattern, capacity);
            return TRUE;
        }
        p = pattern + lstrlenW(pattern) + 1;
    }
    return FALSE;
}

}  // namespace

// PgQualityJoinBrowsePath's work; out may hold part of a path when it fails.
static BOOL JoinBrowsePath(HWND dialog, LPCWSTR name, LPWSTR out, INT32 capacity)
{
    if (!out || capacity <= 0) return FALSE;
    out[0] = 0;
    if (!name || !name[0]) return FALSE;
    if (name[0] && name[1] == ':') return SUCCEEDED(StringCchCopyW(out, (size_t)capacity, name));
    HWND folders = dialog ? GetDlgItem(dialog, lst2) : NULL;
    INT32 last = name[0] == '\\' ? 0 : ModSelection(folders);
    WCHAR part[MAX_PATH + 1];
    for (INT32 i = 0; i <= last || i == 0; i++) {
        if (ModEntryText(folders, i, part, MAX_PATH + 1) <= 0 && i > 0) return FALSE;
        if (FAILED(StringCchCatW(out, (size_t)capacity, part))) return FALSE;
        if (i > 0 && FAILED(StringCchCatW(out, (size_t)capacity, TEXT("\\")))) return FALSE;
        if (last <= 0) break;
    }
    // The drive entry ends with its own backslash; a name with one of its own goes after it.
    LPCWSTR rest = name[0] == '\\' && out[0] && out[lstrlenW(out) - 1] == '\\' ? name + 1 : name;
    return SUCCEEDED(StringCchCatW(out, (size_t)capacity, rest));
}

BOOL PgQualityJoinBrowsePath(HWND dialog, LPCWSTR name, LPWSTR out, INT32 capacity)
{
    BOOL ok = JoinBrowsePath(dialog, name, out, capacity);
    // A path that does not fit is refused whole, never cut.
    if (!ok && out && capacity > 0) out[0] = 0;
    return ok;
}

UINT_PTR CALLBACK PgQualityProfileFileHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const OPENFILENAMEW* ofn = (const OPENFILENAMEW*)lParam;
        SetWindowLongPtrW(dialog, GWLP_USERDATA, (LONG_PTR)ofn);
        DriverContext* ctx = ofn ? (DriverContext*)ofn->lCustData : NULL;
        OSVERSIONINFOW v;
        ZeroMemory(&v, sizeof v);
        v.dwOSVersionInfoSize = sizeof v;
        if (GetVersionExW(&v) && v.dwMajorVersion > 5)
            SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~(LONG_PTR)WS_EX_CONTEXTHELP);
        if (ctx) DlgResetChildWndProcsForHost(ctx, dialog);
        return 1;
    }
    if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
    if (message != WM_COMMAND) return 0;
    DriverContext* ctx = HookContext(dialog);
    switch (LOWORD(wParam)) {
    case IDOK: {
        DlgResetConflictState(ctx, message, wParam, NULL, TRUE);
        WCHAR name[PG_QUALITY_PATH_CHARS + 1] = {0}, path[PG_QUALITY_PATH_CHARS + 1];
        GetDlgItemTextW(dialog, edt1, name, PG_QUALITY_PATH_CHARS + 1);
        for (LPCWSTR p = name; *p; p++)
            if (*p == '*' || *p == '?') return 0;  // a pattern: the dialog filters its list
        if (!PgQualityJoinBrowsePath(dialog, name, path, PG_QUALITY_PATH_CHARS + 1) || !PgQualityCheckProfileFile(path)) {
            PageRow none = {};
            none.window = dialog;
            ModWarn(ctx, &none, STR_MSG_NOT_COLOUR_PROFILE, MB_OK);
            return 1;
        }
        DialogState* s = DlgGetState(ctx);
        if (s) s->accepted = 1;
        return 0;
    }
    case IDCANCEL: {
        DlgResetConflictState(ctx, message, wParam, NULL, TRUE);
        DialogState* s = DlgGetState(ctx);
        if (s) s->accepted = 0;
        return 0;
    }
    case cmb1: {
        if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
        WCHAR pattern[MAX_PATH];
        if (ChosenPattern(dialog, pattern, MAX_PATH)) SetDlgItemTextW(dialog, edt1, pattern);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    }
    default: return 0;
    }
}

INT32 PgQualityQueryPages(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (!ctx) return 0;
    switch (code) {
    case QUERY_PROFILE_ADD:
        if (PgQualityProfileCount(ctx) >= PgQualityProfileMax(ctx)) {
            PageRow active = {};
            active.window = GetActiveWindow();
            ModWarn(ctx, &active, STR_MSG_QUALITY_LIST_FULL, MB_OK);
            return 1;
        }
        PgQualityAddProfileEntry(ctx);
        return 1;
    case QUERY_PROFILE_DELETE_SELECTED: {
        ControlRow* choice = ProfileChoice(ctx);
        INT32 index = choice ? SelectedProfile(ctx, choice) : PgQualityProfileIndexOfSetting(ctx, ITEM_vdmColorMatchingMode);
        PgQualityDeleteProfileEntry(ctx, index);
        if (index >= PgQualityProfileCount(ctx)) SelectProfile(ctx, choice, -1);
        PgQualityRememberMatchingMode(ctx);
        CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
        RefreshCurrentPage(ctx);
        return 1;
    }
    case QUERY_PROFILE_SAVE_ALL_MODULES:
        CtxQueryFeatureModules(ctx, code - QUERY_PROFILE_SAVE_ALL_MODULES + 113);
        RefreshCurrentPage(ctx);
        return 1;
    case QUERY_PROFILE_ADD_ALL_MODULES:
        CtxQueryFeatureModules(ctx, QUERY_PROFILE_ADD);
        SelectProfile(ctx, ProfileChoice(ctx), PgQualityProfileCount(ctx) - 1);
        RefreshCurrentPage(ctx);
        return 1;
    case QUERY_QUALITY_APPLY_SET: {
        PgQualityQuerySheet(ctx, code, priv, rowPosition);
        PageRow* page = CtxFindPageById(ctx, PAGE_QUALITY);
        LONG_PTR set = Stored(ctx, ITEM_vdmUserPrintMacro) - SET_FIRST_STORED;
        if (set >= 0 && set < SET_COUNT) ModSelect(ModWindow(ctx, page, CTL_QUALITY_SETS), (INT32)set);
        if (page && page->window) DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    default: return PgQualityQuerySheet(ctx, code, priv, rowPosition);
    }
}

INT32 PgQualityDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                      void* priv)
{
    (void)priv;
    if (message == WM_MEASUREITEM && !page) {
        MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lParam;
        if (!m || m->CtlID != CTL_QUALITY_SETS) return 0;
        m->itemHeight *= 2;
        return 1;
    }
    if (!ctx || !page) return 0;
    return Pages(ctx, page, control, message, wParam, lParam);
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {{PAGE_QUALITY, CTL_QUALITY_USE_SETS},
                                                {PAGE_QUALITY, CTL_QUALITY_SETS},
                                                {PAGE_QUALITY, CTL_QUALITY_SAVE_SET},
                                                {PAGE_QUALITY, CTL_QUALITY_STANDARD},
                                                {PAGE_USER_QUALITY, CTL_USER_QUALITY_NAME},
                                                {PAGE_SAVE_USER, CTL_SAVE_USER_NAME},
                                                {PAGE_USER_MATCHING, CTL_USER_QUALITY_PROFILES},
                                                {PAGE_ADD_PROFILE, CTL_PROFILE_BROWSE},
                                                {PAGE_MOD_PROFILE, CTL_PROFILE_BROWSE}};

const ModControlRef* PgQualityDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
