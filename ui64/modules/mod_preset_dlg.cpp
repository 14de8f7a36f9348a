// The presets module's dialog half. List positions are entry indices: the lists and choices show
// the entries in list order, each with its option value (index + 119) as item data. Every edit
// of the list goes through the window-less list edits, which discard the preset snapshots.
#include "modules/mod_preset_dlg.h"
#include "modules/mod_common.h"
#include "modules/mod_summary_dlg.h"
#include "controls/ctl_dispatch.h"
#include "features/preset_module.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_reinit.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "devcomm/bidi.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/base/util.h"
#include "settings/base/ui_sheet_state.h"
#include "storage/preset_refresh.h"
#include "storage/preset_save.h"
#include "settings/resources/res_string_ids.h"
#include <prsht.h>
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

static INT32 PgPresetRequireName(DriverContext* ctx, PageRow* page, INT32 position);

static void PgPresetInitSaveDialog(DriverContext* ctx, PageRow* page);

namespace {

enum : UINT {
    MENU_ICON_LIST = 20001,  // its popup: Maintenance (2002), Change (2003)
    NOTIFY_SELECT_CHANGE = 20002,
    NOTIFY_MAINTENANCE = 20003,
    EDIT_KILL_FOCUS = 0x200,
    EDIT_CHANGE = 0x300,
    SNAPSHOT_FREE = 3,
    NAME_CHARS = 261,
    TEXT_CHARS = 1026,
    KEY_CHARS = 40,
};

const UINT16 kChoices[] = {2036, 2078, 2095, 2109, 2713, 2921, 3112};
const UINT16 kNameEdits[] = {2388, 2389, 2390, 2391, 2733, 2924, 3113};
const UINT16 kMaintenanceButtons[] = {CTL_PRESET_MAINTENANCE, 2037, 2079, 2096, 2114, 2714, 2922, 3114};
// The name field that a page's focus request (PG_PRESET_MSG_FOCUS_NAME) goes to.
const struct {
    UINT16 page, control;
} kNameFocus[] = {{1032, 2452}, {1002, 2388}, {1003, 2389}, {1004, 2390},
                  {1005, 2391}, {1042, 2733}, {4016, 2924}, {4030, 3113}};

template <size_t N> BOOL IsOneOf(const UINT16 (&ids)[N], const ControlRow* control)
{
    if (!control) return FALSE;
    for (UINT16 id : ids)
        if (control->controlId == id) return TRUE;
    return FALSE;
}

INT32 Count(DriverContext* ctx)
{
    INT32 n = PresetGetCount(ctx);
    return n < 0 ? 0 : n > PG_PRESET_LIST_MAX ? PG_PRESET_LIST_MAX : n;
}

LONG_PTR CurrentPreset(DriverContext* ctx) { return ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL); }

BOOL SetCurrentPreset(DriverContext* ctx, LONG_PTR option)
{
    return ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, option, NULL);
}

// Reads a text item into buf (TEXT_CHARS); empty when the item is missing.
void ReadText(DriverContext* ctx, UINT16 id, LPWSTR buf)
{
    buf[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d && ItemStringCapacity(d) <= TEXT_CHARS) ItemGetString(ctx, d, buf);
}

void WriteText(DriverContext* ctx, UINT16 id, LPCWSTR text)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d) ItemSetString(ctx, d, text);
}

// The icon list of the main page applies its value (its rules and actions run).
void ApplyIconList(DriverContext* ctx)
{
    PageRow* main = CtxFindPageById(ctx, PAGE_PRESET);
    ControlRow* icons = ModControl(ctx, main, CTL_PRESET_ICON_LIST);
    if (icons && icons->item) DlgApplyControlValue(ctx, main, icons, ItemGetControlOptionValue(ctx, icons), 0);
}

// The maintenance list takes an option value and applies it.
void ApplyListValue(DriverContext* ctx, PageRow* page, LONG_PTR option)
{
    ControlRow* list = ModControl(ctx, page, CTL_MAINTENANCE_LIST);
    if (list && list->item) DlgApplyControlValue(ctx, page, list, option, 1);
    else ItemSetOptionValueById(ctx, ITEM_IDC_MAINTENANCE_ICONLIST, option, NULL);
}

// Fills a preset choice with the names of the listed presets (item data: option value) and
// selects the current preset.
void FillChoice(DriverContext* ctx, ControlRow* choice)
{
    HWND window = choice ? choice->window : NULL;
    if (!window) return;
    ModRemoveEntry(window, -1);
    LPCWSTR file = LocGetUserIniPath(ctx), section = UsetGetListSection(ctx);
    INT32 n = Count(ctx);
    for (INT32 i = 0; i < n && file && section; i++) {
        WCHAR key[KEY_CHARS], name[NAME_CHARS];
        IniGetString(section, PresetFormatListKey(key, i, 1), TEXT(""), name, NAME_CHARS, file);
        ModAddEntry(window, name, PG_PRESET_OPTION_FIRST + i, -1);
    }
    LONG_PTR at = CurrentPreset(ctx) - PG_PRESET_OPTION_FIRST;
    if (at >= 0) ModSelect(window, (INT32)at);
}

HWND ListWindow(DriverContext* ctx, PageRow* page) { return ModWindow(ctx, page, CTL_MAINTENANCE_LIST); }

// Name and comment of the selected entry into the preset's name and comment, then the refresh.
void CommonTail(DriverContext* ctx, PageRow* page, INT32 full)
{
    WCHAR* text = (WCHAR*)LocalAlloc(LPTR, TEXT_CHARS * sizeof(WCHAR));
    if (text) {
        HWND list = ListWindow(ctx, page);
        INT32 s = ModSelection(list);
        PgPresetReadListField(ctx, list, s, 1, text, TEXT_CHARS);
        WriteText(ctx, ITEM_wdmPresetName, text);
        PgPresetReadListField(ctx, list, s, 2, text, TEXT_CHARS);
        WriteText(ctx, ITEM_wdmPresetComment, text);
        LocalFree(text);
    }
    DlgRefreshPage(ctx, page, full);
}

// Selects position s everywhere: the list, the preset, the list's value.
void SelectPosition(DriverContext* ctx, PageRow* page, INT32 s)
{
    ModSelect(ListWindow(ctx, page), s);
    PresetSelectIndex(ctx, s);
    ApplyListValue(ctx, page, PG_PRESET_OPTION_FIRST + s);
}

void ForgetRestoreList(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    // A list left from an earlier dialog is freed without being applied.
    UtilFreeGlobal(ctx->work->sheet->presetRestoreList);
    ctx->work->sheet->presetRestoreList = NULL;
}

INT32 MaintenancePage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) {
        if (message == WM_INITDIALOG) ForgetRestoreList(ctx);
        if (message != PG_PRESET_MSG_DUPLICATE) return 0;
        INT32 at = (INT32)wParam;
        ModWarn(ctx, page, STR_MSG_PRESET_NAME_USED, MB_OK);
        ModFocus(page, CTL_MAINTENANCE_NAME);
        if (at < 0 || at >= Count(ctx)) return 1;
        SelectPosition(ctx, page, at);
        DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    // The status area shows the settings summary of the selected favourite; the control still
    // paints itself.
    if (message == WM_PAINT && control->controlId == CTL_MAINTENANCE_STATUS) {
        PgSummaryBuild(ctx, page, control);
        return 0;
    }
    if (!ModIsOwnCommand(control, message, wParam)) return 0;
    HWND list = ListWindow(ctx, page);
    switch (control->controlId) {
    case CTL_MAINTENANCE_BACK:
    case CTL_MAINTENANCE_NEXT: {
        INT32 e = ModSelection(list), m = ModEntryCount(list);
        INT32 target = PgPresetMoveTarget(e, m, control->controlId == CTL_MAINTENANCE_NEXT);
        if (target == e || !PgPresetSwapEntries(ctx, e, target)) return 1;
        DlgReinitPresetControls(ctx);
        ModSelect(list, target);
        ApplyListValue(ctx, page, PG_PRESET_OPTION_FIRST + target);
        CommonTail(ctx, page, 0);
        return 1;
    }
    case CTL_MAINTENANCE_DELETE: {
        INT32 s = ModSelection(list);
        if (s <= 0) return 0;
        // A confirmation the description gives the button must be answered with OK; a button
        // without one deletes at once.
        if (control->node && RuleGetActiveAlertValue(control->node, ctx) &&
            DlgShowConflictAlert(ctx, page, control->node) != IDOK)
            return 1;
        INT32 next = PgPresetDeleteEntry(ctx, s);
        if (next < 0) return 1;
        DlgReinitPresetControls(ctx);
        SelectPosition(ctx, page, next);
        CommonTail(ctx, page, 1);
        return 1;
    }
    case CTL_MAINTENANCE_LOAD: {
        if (ModEntryCount(list) >= PG_PRESET_LIST_MAX || Count(ctx) >= PG_PRESET_LIST_MAX) return 0;
        DialogState* s = DlgGetState(ctx);
        if (s) s->accepted = 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        if (s && s->accepted) PgPresetImportFileList(ctx, page);
        DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    case CTL_MAINTENANCE_REFRESH: {
        BidiQueryDeviceInfo(ctx, page->window);
        ForgetRestoreList(ctx);
        if (ctx->work) ctx->work->sheet->presetRestoreList = PgPresetBuildRestoreList(ctx);
        PresetRefreshRun(ctx, 1);
        INT32 at = PgPresetFindDuplicateName(ctx, -1, NULL);
        if (at < 0) at = 0;
        DlgReinitPresetControls(ctx);
        ModSelect(list, at);
        ModFocus(page, CTL_MAINTENANCE_NAME);
        HWND name = ModWindow(ctx, page, CTL_MAINTENANCE_NAME);
        if (name) SendMessageW(name, EM_SETSEL, 0, -1);
        PresetSelectIndex(ctx, at);
        ApplyListValue(ctx, page, PG_PRESET_OPTION_FIRST + at);
        DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    case CTL_MAINTENANCE_NAME:
    case CTL_MAINTENANCE_COMMENT: {
        UINT notification = HIWORD(wParam);
        if (notification == EDIT_CHANGE) {
            CtlRunCommand(ctx, page, control, wParam, lParam);
            return 1;
        }
        if (notification != EDIT_KILL_FOCUS) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        INT32 s = ModSelection(list);
        // Entry 0 is the driver's own preset: an edit of it is never saved into it.
        if (s > 0 && !PgPresetRequireName(ctx, page, s)) PresetSaveIndex(ctx, s);
        return 1;
    }
    default: return 0;
    }
}

INT32 SavePage(DriverContext* ctx, PageRow* page, UINT message, WPARAM wParam)
{
    if (message == WM_INITDIALOG) {
        PgPresetInitSaveDialog(ctx, page);
        return 0;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
    WCHAR name[TEXT_CHARS];
    ReadText(ctx, ITEM_wdmPresetName, name);
    LONG_PTR cur = CurrentPreset(ctx);
    PgPresetSaveDecision d = PgPresetDecideSave(ctx, name, cur, IDNO);
    if (d.messageId == STR_MSG_PRESET_NAME_TAKEN && ModWarn(ctx, page, STR_MSG_PRESET_NAME_TAKEN, MB_YESNO) == IDYES)
        d = PgPresetDecideSave(ctx, name, cur, IDYES);
    else if (d.messageId && d.messageId != STR_MSG_PRESET_NAME_TAKEN) ModWarn(ctx, page, d.messageId, MB_OK);
    if (d.close) {
        // Unhandled: the dialog closes with OK.
        SetCurrentPreset(ctx, d.presetNo);
        return 0;
    }
    ModFocus(page, CTL_SAVE_PRESET_NAME);
    return 1;
}

// The watermark choice is put back after a cancelled edit sheet.
void RestoreWatermark(DriverContext* ctx)
{
    LONG_PTR w = ItemGetStoredValueById(ctx, ITEM_vdmWmID, NULL);
    LONG_PTR kind = ItemGetStoredValueById(ctx, ITEM_vdmWmKind, NULL);
    if (ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL) && w >= 0 && w < UsetGetStampCount(ctx)) {
        if (kind >= 1 && kind <= 3) {
            UsetLoadStampIndex(ctx, (INT32)w);
            ItemSetStoredValueById(ctx, ITEM_vdmWmID, w, NULL);
        }
        return;
    }
    ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, 0, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmWmID, 0, NULL);
}

INT32 ChangeButton(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    INT32 before = Count(ctx);
    LONG_PTR cur = CurrentPreset(ctx);
    if (PresetIsIndexWritable(ctx, (INT32)(cur - PG_PRESET_OPTION_FIRST)))
        CtxAddChangeFlags(ctx, before >= PG_PRESET_LIST_MAX ? PG_PRESET_CHANGE_REPLACE
                                                            : PG_PRESET_CHANGE_REPLACE | PG_PRESET_CHANGE_SAVE_NEW);
    else CtxAddChangeFlags(ctx, PG_PRESET_CHANGE_SAVE_NEW);
    if (control->controlId == CTL_PRESET_CHANGE_FROM_DEFAULTS)
        CtxAddChangeFlags(ctx, PG_PRESET_CHANGE_RUN_ACTIONS | CTL_EDIT_DEFAULT);
    if (cur == PG_PRESET_OPTION_NONE) {
        ControlRow* icons = ModControl(ctx, page, CTL_PRESET_ICON_LIST);
        if (icons && icons->node) DlgRunNodeActions(ctx, page, icons->node, icons->changeKind);
    }
    INT_PTR result = DlgOpenPage(ctx, 16, PAGE_EDIT, page->window);
    // A request the edit page did not take (it failed to open) is not left for another page.
    if (CtxGetChangeFlags(ctx) & PG_PRESET_CHANGE_RUN_ACTIONS)
        CtxClearChangeFlags(ctx, PG_PRESET_CHANGE_RUN_ACTIONS | 0xFFFFu);
    if (result != IDOK) RestoreWatermark(ctx);
    INT32 after = Count(ctx);
    if (after == before + 1) {
        PresetSelectIndex(ctx, after - 1);
        SetCurrentPreset(ctx, after + PG_PRESET_OPTION_NONE);
        ApplyIconList(ctx);
    }
    if (control->window) InvalidateRect(control->window, NULL, TRUE);
    return 1;
}

BOOL IsGreyed(const ControlRow* c) { return c && (c->state & CONTROL_STATE_GREY_MASK); }

// The icon list's right-button menu: the entry under the pointer is chosen first (as a left
// click would), then the popup of menu 20001 runs at the pointer with the page as its owner; its
// Maintenance and Change items are greyed with their buttons.
void IconListMenu(DriverContext* ctx, PageRow* page, ControlRow* list, LPARAM at)
{
    SendMessageW(list->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list->window, WM_LBUTTONUP, 0, at);
    HMENU menu = LoadMenuW(ResGetStringModule(ctx), MAKEINTRESOURCEW(MENU_ICON_LIST));
    HMENU popup = menu ? GetSubMenu(menu, 0) : NULL;
    if (popup) {
        if (IsGreyed(ModControl(ctx, page, CTL_PRESET_MAINTENANCE))) EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
        if (IsGreyed(ModControl(ctx, page, CTL_PRESET_CHANGE))) EnableMenuItem(popup, 1, MF_BYPOSITION | MF_GRAYED);
        POINT pt = {(SHORT)LOWORD(at), (SHORT)HIWORD(at)};
        ClientToScreen(list->window, &pt);
        TrackPopupMenu(popup, TPM_LEFTBUTTON, pt.x, pt.y, 0, page->window, NULL);
    }
    if (menu) DestroyMenu(menu);
}

INT32 MainPage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ModIs(control, CTL_PRESET_ICON_LIST)) {
        ControlRow* change = ModControl(ctx, page, CTL_PRESET_CHANGE);
        if (message == WM_COMMAND && page->window) {
            if (HIWORD(wParam) == NOTIFY_SELECT_CHANGE) PostMessageW(page->window, WM_COMMAND, CTL_PRESET_CHANGE, 0);
            if (HIWORD(wParam) == NOTIFY_MAINTENANCE) PostMessageW(page->window, WM_COMMAND, kMaintenanceButtons[0], 0);
        } else if (message == WM_LBUTTONDBLCLK && change && change->window && page->window && !IsGreyed(change)) {
            PostMessageW(page->window, WM_COMMAND, CTL_PRESET_CHANGE, 0);
        } else if (message == WM_RBUTTONDOWN && control->window && page->window && !IsGreyed(control)) {
            IconListMenu(ctx, page, control, lParam);
        }
        return 0;
    }
    if (!ModIsOwnCommand(control, message, wParam)) return 0;
    switch (control->controlId) {
    case CTL_PRESET_DEFAULT:
        PresetSelectIndex(ctx, 0);
        SetCurrentPreset(ctx, PG_PRESET_OPTION_FIRST);
        ApplyIconList(ctx);
        DlgReinitPresetControls(ctx);
        DlgRefreshPage(ctx, page, 1);
        return 0;
    case CTL_PRESET_UTILITY:
        ItemLoadPrintNotificationCaps(ctx, 1);
        CtlRunCommand(ctx, page, control, wParam, lParam);
        return 1;
    case CTL_PRESET_CHANGE:
    case CTL_PRESET_CHANGE_FROM_DEFAULTS: return ChangeButton(ctx, page, control);
    default: return 0;
    }
}

INT32 MaintenanceButton(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    LONG_PTR cur = CurrentPreset(ctx);
    ItemSetOptionValueById(ctx, ITEM_IDC_MAINTENANCE_ICONLIST, cur, NULL);
    PresetSelectIndex(ctx, (INT32)(cur - PG_PRESET_OPTION_FIRST));
    ApplyIconList(ctx);
    CtlRunCommand(ctx, page, control, wParam, lParam);
    // A refresh inside the dialog never changes the printer and custom-paper settings.
    if (ctx->work && ctx->work->sheet->presetRestoreList) {
        PgPresetApplyRestoreList(ctx, (PgPresetRestorePair*)ctx->work->sheet->presetRestoreList);
        ctx->work->sheet->presetRestoreList = NULL;
        DlgReinitSourceTrayChoices(ctx);
        DlgReinitOutputTrayChoices(ctx);
        DlgReinitPaperSizeChoices(ctx);
    }
    LONG_PTR i = ItemGetOptionValueById(ctx, ITEM_IDC_MAINTENANCE_ICONLIST, NULL) - PG_PRESET_OPTION_FIRST;
    if (i < 0 || i >= Count(ctx)) i = 0;
    PresetSelectIndex(ctx, (INT32)i);
    SetCurrentPreset(ctx, i + PG_PRESET_OPTION_FIRST);
    ApplyIconList(ctx);
    DlgReinitPresetControls(ctx);
    DlgRefreshPage(ctx, page, 1);
    return 1;
}

INT32 PresetPages(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsOneOf(kChoices, control)) {
        if (message == WM_INITDIALOG) {
            if (!control->item) return 0;
            FillChoice(ctx, control);
            return 1;
        }
        if (!ModIsOwnCommand(control, message, wParam)) return 0;
        INT32 s = ModSelection(control->window);
        if (s < 0 || s >= PG_PRESET_LIST_MAX) return 1;
        LONG_PTR d = ModEntryData(control->window, s);
        if (d == ItemGetControlOptionValue(ctx, control)) return 1;
        PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
        PresetSelectIndex(ctx, s);
        ItemSetControlOptionValue(ctx, control, d);
        ApplyIconList(ctx);
        DlgReinitPresetControls(ctx);
        DlgRefreshPage(ctx, page, 1);
        if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
        return 1;
    }
    if (IsOneOf(kNameEdits, control)) {
        if (!ModIsOwnCommand(control, message, wParam) || HIWORD(wParam) != EDIT_KILL_FOCUS) return 0;
        CtlRunCommand(ctx, page, control, wParam, lParam);
        DlgReinitPresetControls(ctx);
        return 1;
    }
    if (IsOneOf(kMaintenanceButtons, control) && ModIsOwnCommand(control, message, wParam))
        return MaintenanceButton(ctx, page, control, wParam, lParam);
    return -1;  // not one of these controls
}

}  // namespace

LPWSTR PgPresetChosenFilePath(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    return s ? s->chosenPath : NULL;
}

void PgPresetSetChosenFileNameOffset(DriverContext* ctx, INT32 offset)
{
    DialogState* s = DlgGetState(ctx);
    if (s) s->chosenNameOffset = offset;
}

INT32 PgPresetChosenFileNameOffset(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    return s ? s->chosenNameOffset : 0;
}

INT32 PgPresetImportFileList(DriverContext* ctx, PageRow* page)
{
    // Each chosen path is taken within 1,025 characters; a longer one is skipped.
    WCHAR* path = (WCHAR*)LocalAlloc(LPTR, (PG_PRESET_PATH_CHARS + 1) * sizeof(WCHAR));
    if (!path) return 0;
    INT32 imported = 0;
    for (INT32 i = 0; Count(ctx) < PG_PRESET_LIST_MAX && DlgGetChosenFile(ctx, i, path, PG_PRESET_PATH_CHARS + 1); i++)
        if (PgPresetImportFile(ctx, path)) imported++;
    LocalFree(path);
    if (imported > 0) {
        INT32 n = Count(ctx);
        PresetSelectIndex(ctx, n - 1);
        ApplyListValue(ctx, page, n + PG_PRESET_OPTION_NONE);
        DlgReinitPresetControls(ctx);
        ItemSetOptionValueById(ctx, ITEM_IDC_MAINTENANCE_ICONLIST, n + PG_PRESET_OPTION_NONE, NULL);
        ModSelect(ListWindow(ctx, page), n - 1);
    }
    return imported;
}

// 1, after warning 10031 on the page, moving the focus to the name edit and selecting position
// in the list again, when the current preset's name is empty; else 0.
static INT32 PgPresetRequireName(DriverContext* ctx, PageRow* page, INT32 position)
{
    WCHAR name[TEXT_CHARS];
    ReadText(ctx, ITEM_wdmPresetName, name);
    if (name[0]) return 0;
    ModWarn(ctx, page, STR_MSG_PRESET_NAME_EMPTY, MB_OK);
    ModFocus(page, CTL_MAINTENANCE_NAME);
    ModSelect(ListWindow(ctx, page), position);
    return 1;
}

// The save-preset dialog's start: when the current preset's name is the name of a listed
// preset (the current one preferred), resource string 564 followed by that name becomes the
// dialog's name.
static void PgPresetInitSaveDialog(DriverContext* ctx, PageRow* page)
{
    WCHAR joined[TEXT_CHARS + 64], name[TEXT_CHARS];
    ResLoadString(ctx, STR_COPY_OF_PREFIX, joined, 64, TRUE);
    ReadText(ctx, ITEM_wdmPresetName, name);
    if (PgPresetFindByName(ctx, name, (INT32)(CurrentPreset(ctx) - PG_PRESET_OPTION_FIRST)) < 0) return;
    lstrcpynW(joined + lstrlenW(joined), name, TEXT_CHARS);
    WriteText(ctx, ITEM_IDC_SAVE_PRESET_EDIT_PRESETNAME, joined);
    HWND edit = page ? ModWindow(ctx, page, CTL_SAVE_PRESET_NAME) : NULL;
    if (edit) SetWindowTextW(edit, joined);
}

INT32 PgPresetReadListField(DriverContext* ctx, HWND list, INT32 position, INT32 field, LPWSTR out, INT32 capacity)
{
    if (!out || capacity <= 0) return 0;
    out[0] = 0;
    if (!ctx || (field != 1 && field != 2) || position < 0) return 0;
    WCHAR text[KEY_CHARS], key[KEY_CHARS];
    ModEntryText(list, position, text, KEY_CHARS);
    INT32 index = PresetKeyIndex(text);
    if (index < 0) {
        LONG_PTR data = ModEntryData(list, position);
        if (data >= PG_PRESET_OPTION_FIRST && data < PG_PRESET_OPTION_FIRST + PG_PRESET_LIST_MAX)
            index = (INT32)(data - PG_PRESET_OPTION_FIRST);
    }
    LPCWSTR file = LocGetUserIniPath(ctx), section = UsetGetListSection(ctx);
    if (index < 0 || !file || !section) return 0;
    DWORD bound = (DWORD)(capacity < (INT32)TEXT_CHARS ? capacity : (INT32)TEXT_CHARS);
    IniGetString(section, PresetFormatListKey(key, index, field), TEXT(""), out, bound, file);
    return lstrlenW(out);
}

INT32 PgPresetNotifyDuplicateName(DriverContext* ctx, HWND dialog, INT32 index)
{
    WCHAR name[NAME_CHARS] = {0};
    if (index >= 0) {
        if (!dialog) return -1;
        GetDlgItemTextW(dialog, CTL_MAINTENANCE_NAME, name, NAME_CHARS);
    }
    INT32 found = PgPresetFindDuplicateName(ctx, index, index >= 0 ? name : NULL);
    if (found >= 0 && dialog) PostMessageW(dialog, PG_PRESET_MSG_DUPLICATE, (WPARAM)found, 0);
    return found;
}

INT32 PgPresetDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                     void* priv)
{
    (void)priv;
    if (!ctx || !page) return 0;
    // A request to run a control's actions when its page opens (the watermark dialogs take
    // theirs at their own initialisation).
    if (!control && (CtxGetChangeFlags(ctx) & PG_PRESET_CHANGE_RUN_ACTIONS) && page->pageId != PAGE_STAMP_CHAR &&
        page->pageId != PAGE_STAMP_IMAGE && page->pageId != PAGE_OVERLAY && page->pageId != PAGE_SAVE_PRESET &&
        page->pageId != PAGE_PRESET) {
        UINT16 id = (UINT16)(CtxGetChangeFlags(ctx) & 0xFFFFu);
        CtxClearChangeFlags(ctx, PG_PRESET_CHANGE_RUN_ACTIONS | 0xFFFFu);
        ControlRow* target = ModControl(ctx, NULL, id);
        if (target && target->node) DlgRunNodeActions(ctx, page, target->node, target->changeKind);
    }
    switch (page->pageId) {
    case PAGE_MAINTENANCE: return MaintenancePage(ctx, page, control, message, wParam, lParam);
    case PAGE_SAVE_PRESET:
        // The sheet's request for a new preset is taken on the dialog's first message, whichever
        // control it comes from.
        if (CtxGetChangeFlags(ctx) & PG_PRESET_CHANGE_NEW) {
            SetCurrentPreset(ctx, PG_PRESET_OPTION_NONE);
            CtxClearChangeFlags(ctx, PG_PRESET_CHANGE_NEW);
        }
        if (!control && message == PG_PRESET_MSG_FOCUS_NAME) {
            ModFocus(page, CTL_SAVE_PRESET_NAME);
            return 1;
        }
        return control ? 0 : SavePage(ctx, page, message, wParam);
    default: break;
    }
    if (!control && message == PG_PRESET_MSG_FOCUS_NAME) {
        for (const auto& f : kNameFocus) {
            if (f.page != page->pageId) continue;
            if (f.page == 1042 && !ModControl(ctx, page, f.control)) return 0;
            ModFocus(page, f.control);
            return 1;
        }
        return 0;
    }
    if (page->pageId == PAGE_PRESET &&
        (ModIs(control, CTL_PRESET_ICON_LIST) || ModIs(control, CTL_PRESET_DEFAULT) || ModIs(control, CTL_PRESET_UTILITY) ||
         ModIs(control, CTL_PRESET_CHANGE) || ModIs(control, CTL_PRESET_CHANGE_FROM_DEFAULTS)))
        return MainPage(ctx, page, control, message, wParam, lParam);
    INT32 r = PresetPages(ctx, page, control, message, wParam, lParam);
    return r < 0 ? 0 : r;
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {
    {PAGE_PRESET, CTL_PRESET_ICON_LIST},
    {PAGE_PRESET, CTL_PRESET_CHANGE},
    {PAGE_PRESET, CTL_PRESET_CHANGE_FROM_DEFAULTS},
    {PAGE_PRESET, CTL_PRESET_DEFAULT},
    {PAGE_PRESET, CTL_PRESET_UTILITY},
    {PAGE_EDIT, CTL_EDIT_DEFAULT},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_LIST},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_DELETE},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_REFRESH},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_LOAD},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_BACK},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_NEXT},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_NAME},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_COMMENT},
    {PAGE_MAINTENANCE, CTL_MAINTENANCE_STATUS},
    {PAGE_SAVE_PRESET, CTL_SAVE_PRESET_NAME},
    // the preset choices, name edits and maintenance buttons of the sheet pages (kChoices,
    // kNameEdits, kMaintenanceButtons, page by page)
    {1002, 2036},
    {1003, 2078},
    {1004, 2095},
    {1005, 2109},
    {1042, 2713},
    {4016, 2921},
    {4030, 3112},
    {1002, 2388},
    {1003, 2389},
    {1004, 2390},
    {1005, 2391},
    {1042, 2733},
    {4016, 2924},
    {4030, 3113},
    {1001, 2002},
    {1002, 2037},
    {1003, 2079},
    {1004, 2096},
    {1005, 2114},
    {1042, 2714},
    {4016, 2922},
    {4030, 3114}};

const ModControlRef* PgPresetDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
