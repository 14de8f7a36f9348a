// The OK/Apply work of a sheet and the extra OK-side buttons. See dlg_apply.h.
#include "pages/dlg_apply.h"
#include "features/preset_module.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_reinit.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "settings/devmode/devmode_convert.h"
#include "session/devmode_commit.h"
#include "settings/resources/res_messages.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "storage/preset_list.h"
#include "storage/storage_lock_data.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/base/value_block.h"
#include "settings/context/context_event_ids.h"
#include "storage/preset_save.h"
#include <string.h>
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_query_ids.h"

// The page's own alert: with the accepted mark set, the rule of the page's description node is
// evaluated as a change of an empty control (DlgApplyControlValue, store 0). TRUE when the page
// has no node, or the rule neither rejected the change nor cleared the accepted mark. The
// accepted mark is left as it was before.
static BOOL DlgCheckPageAlert(DriverContext* ctx, PageRow* page)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !page) return TRUE;
    FeatureNode* node = ctx->image ? ItemGetFeatureNode(ctx, page->symbolId) : NULL;
    if (!node) return TRUE;
    INT32 before = s->accepted;
    s->accepted = 1;
    ControlRow empty;
    memset(&empty, 0, sizeof empty);
    empty.node = node;
    BOOL accepted = DlgApplyControlValue(ctx, page, &empty, 0, 0) != 1 && s->accepted;
    s->accepted = before;
    return accepted;
}

// ---- the extra buttons ----------------------------------------------------------------------------

static LONG_PTR CurrentPreset(DriverContext* ctx) { return ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL); }

// Overwriting: the name typed into the name field decides which preset is written. FALSE (and
// the message shown) when the save must stop.
static BOOL ChooseOverwrittenPreset(DriverContext* ctx, HWND window)
{
    WCHAR name[520];
    name[0] = 0;
    // The field's item is read only into a buffer that holds it.
    ControlRow* field = CtxFindControlByItem(ctx, NULL, CTL_MAINTENANCE_NAME);
    ItemDescriptor* d = field ? ItemFindBySymbolCode(ctx, field->symbolId) : NULL;
    BOOL fits = d && ItemStringCapacity(d) <= sizeof name / sizeof name[0];
    if (!fits || !ItemGetStringViaControl(ctx, CTL_MAINTENANCE_NAME, name) || !name[0]) {
        DlgShowWarning(ctx, window, STR_MSG_PRESET_NAME_EMPTY);
        return FALSE;
    }
    INT32 current = (INT32)(CurrentPreset(ctx) - DLG_PRESET_BASE);
    INT32 found = PgPresetFindByName(ctx, name, current);
    if (found < 0) return TRUE;  // the current preset takes the new name
    if (found == 0 || !PresetIsIndexWritable(ctx, found)) {
        DlgShowWarning(ctx, window, STR_MSG_PRESET_NOT_WRITABLE);
        return FALSE;
    }
    if (found != current) {
        if (DlgShowMessageStyled(ctx, window, STR_MSG_PRESET_NAME_TAKEN, MB_ICONWARNING, MB_YESNO) != IDYES) return FALSE;
        ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, found + DLG_PRESET_BASE, NULL);
    }
    return TRUE;
}

// A narrow preset text (37 or 513 bytes, always terminated within them) as wide text.
static void NarrowToWide(const BYTE* narrow, int capacity, LPWSTR out, int outChars)
{
    out[0] = 0;
    if (!narrow) return;
    int n = 0;
    while (n < capacity && narrow[n]) n++;
    int got = n ? MultiByteToWideChar(CP_ACP, 0, (LPCSTR)narrow, n, out, outChars - 1) : 0;
    out[got > 0 ? got : 0] = 0;
}

// A preset entry for the settings: the current one gets a setting file when it has none (a
// favourite after the driver's own gets it with its save, as one change); otherwise a new entry is
// appended under the entered name. FALSE when nothing could be made.
static BOOL MakePresetEntry(DriverContext* ctx)
{
    LONG_PTR preset = CurrentPreset(ctx);
    if (preset >= DLG_PRESET_BASE + DLG_PRESET_LIMIT) return FALSE;
    if (preset > DLG_PRESET_BASE) return TRUE;
    if (preset == DLG_PRESET_BASE) return PresetAssignVsuFile(ctx, 0) != 0;
    if (PresetGetCount(ctx) >= DLG_PRESET_LIMIT) return FALSE;  // the list is full: nothing appended
    WCHAR name[40], comment[520];
    NarrowToWide(PresetGetNameBuffer(ctx), 37, name, 40);
    NarrowToWide(PresetGetCommentBuffer(ctx), 513, comment, 520);
    // The count, the new file and the entry under one hold of the mutex: the file is written
    // whole before the entry names it, and a neighbour's save never takes the same place.
    INT32 index = PresetSaveNewEntry(ctx, name, comment, -1);
    if (index < 0) return FALSE;
    return DlgSetAppendedPreset(ctx, index + 1);
}

INT_PTR DlgRunExtraButton(DriverContext* ctx, PageRow* page, HWND window, UINT16 command)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return 0;
    if (!DlgCheckPageAlert(ctx, page)) {
        CtxClearChangeFlags(ctx, DLG_CHANGE_BY_EXTRA_BUTTON);
        DlgRefreshPage(ctx, page, 0);
        return 0;
    }
    if (command == DLG_CMD_OVERWRITE) {
        if (!ChooseOverwrittenPreset(ctx, window)) {
            CtxDispatchDialogMessage(ctx, page, NULL, DLG_MSG_ALERT_RESTORED, 0, 0);
            return 0;
        }
    } else if (DlgOpenPage(ctx, 4, PAGE_SAVE_PRESET, window) == IDCANCEL) {
        return 0;
    }
    HCURSOR before = SetCursor(LoadCursorW(NULL, IDC_WAIT));
    BOOL made = MakePresetEntry(ctx);
    LONG_PTR index = CurrentPreset(ctx) - DLG_PRESET_BASE;
    if (made && index > 0 && index < DLG_PRESET_LIMIT) PresetSaveIndexAsOwn(ctx, (INT32)index);
    DlgReinitPresetControls(ctx);
    if (index >= 0 && index < DLG_PRESET_LIMIT) ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, index + DLG_PRESET_BASE, NULL);
    CtxClearChangeFlags(ctx, DLG_CHANGE_OK_RUNS_EXTRA);
    PostMessageW(window, WM_COMMAND, DLG_CMD_PRESS_OK, 0);
    SetCursor(before);
    DlgRefreshPage(ctx, page, 0);
    return 0;
}

void DlgKeepPresetAfterCommand(DriverContext* ctx, PageRow* page)
{
    LONG_PTR preset = ctx ? CurrentPreset(ctx) : 0;
    if (!page || page->pageId != PAGE_PRESET || preset < DLG_PRESET_BASE || preset >= DLG_PRESET_BASE + DLG_PRESET_LIMIT)
        return;
    static const UINT16 kKept[] = {ITEM_dmDefaultSource, ITEM_vdmMediaType, ITEM_vdmOutputTrayID, ITEM_dmColor};
    LONG_PTR kept[4];
    for (int i = 0; i < 4; i++) kept[i] = ItemGetStoredValueById(ctx, kKept[i], NULL);
    PresetSelectIndex(ctx, (INT32)(preset - DLG_PRESET_BASE));
    for (int i = 0; i < 4; i++) ItemSetStoredValueById(ctx, kKept[i], kept[i], NULL);
    // The preset selected again stays current: its number is stored anew, so that the refresh
    // that follows does not take the settings just loaded and put back for the user's changes.
    ItemSetOptionValueById(ctx, ITEM_vdmPresetNo, preset, NULL);
    ControlRow* list = CtxFindControlByItem(ctx, page, CTL_PRESET_ICON_LIST);
    if (list && list->node) DlgRunNodeActions(ctx, page, list->node, list->changeKind);
}

// ---- Apply -------------------------------------------------------------------------------------------

// The small-paper-tray lock follows the locked source tray: set when the locked tray is one that
// a substitution row names under a condition that holds, cleared with the tray lock off.
static void UpdateTrayLockItem(DriverContext* ctx)
{
    if (!ItemIsTrayLocked(ctx)) {
        ItemSetStoredValueById(ctx, ITEM_vdmLockInfoLockSmallPaperTray, 0, NULL);
        return;
    }
    BYTE bits = 0;
    if (!PrnDataGetLockInfoBits(ctx->printer, &bits, ITEM_vdmLock000InfoBitDefault) || (bits & 2)) return;
    LONG_PTR lockedTray = ItemGetStoredValueById(ctx, ITEM_wdmLock001Info, NULL);
    for (const IndexSubstitutionRow* r = TblGetIndexSubstitutions(); r && r->conditionItem; r++) {
        if (r->listIndex == lockedTray && ItemGetStoredValueById(ctx, r->conditionItem, NULL)) {
            ItemSetStoredValueById(ctx, ITEM_vdmLockInfoLockSmallPaperTray, 1, NULL);
            return;
        }
    }
}

// The locked defaults become the working settings: copied into the saved default block (its
// list slots cleared, so that no list is owned twice) and stored.
static void SaveLockedDefaults(DriverContext* ctx)
{
    WorkArea* w = ctx->work;
    if (!w->defaultBlock || !ctx->values) return;
    UINT bytes = DmGetBufferSize();
    if (bytes > VB_BLOCK_SIZE) bytes = VB_BLOCK_SIZE;
    memcpy(w->defaultBlock, ctx->values, bytes);
    if (bytes >= VB_OFS_LIST_SLOTS + VB_LIST_SLOTS_BYTES)
        memset((BYTE*)w->defaultBlock + VB_OFS_LIST_SLOTS, 0, VB_LIST_SLOTS_BYTES);
    PrnDataSetLockDefault(ctx->printer, ctx);
    UsetSaveDefaultSection(ctx);
}

// The sheet's work, done by its first page.
static void ApplySheet(DriverContext* ctx, DialogState* s, PageRow* page, HWND window)
{
    BOOL document = (page->flags & 1) != 0, device = (page->flags & 2) != 0;
    if (document) CtxQueryFeatureModules(ctx, QUERY_DOCUMENT_APPLY);
    if (device && !ItemGetLockInfo(ctx) && s->locksChanged) UpdateTrayLockItem(ctx);
    if (EnvIsNt5OrLater()) {
        HWND sheet = GetParent(window);
        if (sheet) SendMessageW(sheet, PSM_UNCHANGED, (WPARAM)window, 0);
        ItemSetOptionValueById(ctx, ITEM_wdmUIStart, 0, NULL);
        DmCommitDeviceSheet(ctx);
        ItemSetOptionValueById(ctx, ITEM_wdmUIStart, 1, NULL);
    } else {
        ItemSetOptionValueById(ctx, ITEM_wdmUIStart, 0, NULL);
    }
    DlgClearItemWriteBits(ctx);
    DlgRefreshPage(ctx, page, 1);
    if (document) CtxBroadcastEvent(ctx, EVENT_DOCUMENT_APPLIED, NULL);
    if (device && !ItemGetLockInfo(ctx) && s->locksChanged) {
        CtxBroadcastEvent(ctx, EVENT_QUALITY_LOCKS, NULL);
        CtxBroadcastEvent(ctx, EVENT_PRESET_LOCKS, NULL);
        if (ItemIsDefaultLocked(ctx)) {
            SaveLockedDefaults(ctx);
            CtxBroadcastEvent(ctx, EVENT_SAVE_STAMP_LOCKS, NULL);
        } else {
            CtxBroadcastEvent(ctx, EVENT_DELETE_STAMP_LOCKS, NULL);
        }
        if (!EnvIsPrinterConnection(ctx)) PrnDataWriteLock(ctx->printer, ctx);
        s->locksChanged = 0;
    }
}

INT_PTR DlgApplySheetPage(DriverContext* ctx, PageRow* page, HWND window)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return FALSE;
    s->applying = 1;
    if (CtxGetChangeFlags(ctx) & DLG_CHANGE_OK_RUNS_EXTRA) {
        // OK runs the extra button's work first; that work presses OK again.
        HWND sheet = GetParent(window);
        UINT16 extra = sheet && GetDlgItem(sheet, DLG_CMD_OVERWRITE) ? DLG_CMD_OVERWRITE : DLG_CMD_SAVE_NEW;
        SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        PostMessageW(window, WM_COMMAND, extra, 0);
        s->applying = 0;
        return TRUE;
    }
    s->accepted = 1;
    if (!DlgCheckPageAlert(ctx, page)) {
        HWND sheet = GetParent(window);
        HWND current = sheet ? (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) : NULL;
        DlgRefreshPage(ctx, current ? CtxFindPageByWindow(ctx, current) : page, 1);
        SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        s->applying = 0;
        return TRUE;
    }
    SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
    s->accepted = 1;
    if (page && page->pageId == s->firstPageId &&
        ((page->flags & 3) || ((page->flags & 0x10) && ItemGetOptionValueById(ctx, ITEM_vdmPresentUIMode, NULL) != 1)))
        ApplySheet(ctx, s, page, window);
    s->applying = 0;
    return TRUE;
}
