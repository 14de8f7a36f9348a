// Sub-dialogs, the conflict state they share and the context help of one control. See
// dlg_subdialogs.h.
//
// Every DlgOpenPage holds one snapshot of the working devmode for as long as its dialog runs:
// an accepting close drops it (the changes stay), any other close puts it back, so a cancelled
// sub-dialog leaves the settings exactly as they were. The history holds CTX_HISTORY_DEPTH
// snapshots, the pages' own baseline for Cancel among them; an open that would need one more
// is refused rather than silently losing the oldest.
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_hooks.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_reinit.h"
#include "pages/dlg_values.h"
#include "settings/resources/res_messages.h"
#include "settings/base/env.h"
#include "storage/bundle_export.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "controls/ctl_type_ids.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_files.h"
#include "settings/items/item_blocks.h"
#include <prsht.h>
#include <string.h>

namespace {

// Sheet kinds in the page flags: any of these bits in the kind asks for a sheet; a page with
// the user-settings flag always opens as the user-settings sheet.
const INT32 kSheetKindMask = 0xF0;
const UINT32 kUserSettingsSheet = 0x20;
// Feature-module events of a closing sub-dialog: its changes stay, or were undone.
const UINT kEventSubDialogAccepted = 35;
const UINT kEventSubDialogUndone = 34;
// Group boxes take their context menu help from the page.
// The setting-file save page, whose failed saves tell the system's reason.
const UINT16 kSaveFilePage = 4009;

// Snapshots the history holds now: the pages' baseline once they are initialised, one per
// open sub-dialog.
INT32 SnapshotsHeld(const DialogState* s) { return (s->initialised ? 1 : 0) + s->subDialogDepth; }

// A sheet of every page of sheet kind sheetKind that its rules allow, starting at pageId.
INT_PTR RunSheet(DriverContext* ctx, UINT32 sheetKind, UINT16 pageId, HWND owner)
{
    PageTable* t = ctx->pages;
    INT count = t && t->rows ? t->count : 0;
    PROPSHEETPAGEW* pages = count > 0 ? (PROPSHEETPAGEW*)LocalAlloc(LPTR, (SIZE_T)count * sizeof(PROPSHEETPAGEW)) : NULL;
    if (count > 0 && !pages) return -1;
    UINT taken = 0, start = 0;
    for (INT p = 0; p < count; p++) {
        PageRow* row = &t->rows[p];
        if (!(row->flags & sheetKind)) continue;
        if ((row->flags & kUserSettingsSheet) && ItemIsRuleIdDisabled(ctx, row->symbolId)) continue;
        row->window = NULL;
        if (row->pageId == pageId) start = taken;
        PROPSHEETPAGEW* psp = &pages[taken++];
        psp->dwSize = sizeof *psp;
        psp->dwFlags = PSP_HASHELP;
        psp->hInstance = ResGetStringModule(ctx);
        psp->pszTemplate = MAKEINTRESOURCEW(row->pageId);
        psp->pfnDlgProc = DlgSheetPageProc;
        psp->lParam = (LPARAM)ctx;
    }
    WCHAR caption[256];
    caption[0] = 0;
    if (sheetKind == kUserSettingsSheet) {
        ResLoadString(ctx, STR_CAPTION_USER_SETTINGS, caption, 256, TRUE);
    } else {
        LPCWSTR printer = LocGetPrinterName(ctx);
        if (printer) lstrcpynW(caption, printer, 256);
    }
    PROPSHEETHEADERW header;
    memset(&header, 0, sizeof header);
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
    if (EnvIsVistaOrLater()) header.dwFlags |= PSH_NOCONTEXTHELP;
    header.hwndParent = owner;
    header.hInstance = ResGetStringModule(ctx);
    header.pszCaption = caption;
    header.nPages = taken;
    header.nStartPage = start;
    header.ppsp = pages;
    INT_PTR result = PropertySheetW(&header);
    if (pages) LocalFree(pages);
    return result;
}

// A modal dialog box of the page: the command that closed it.
INT_PTR RunDialogBox(DriverContext* ctx, PageRow* row, HWND owner)
{
    DialogState* s = DlgGetState(ctx);
    ctx->currentPageId = row->pageId;
    row->openModally = 1;
    INT_PTR result = DialogBoxParamW(ResGetStringModule(ctx), MAKEINTRESOURCEW(row->pageId), owner, DlgPageProc,
                                     (LPARAM)ctx);
    row->openModally = 0;
    if (s && s->firstPageId == row->pageId) s->firstPageId = 0;
    return result;
}

// Saves the settings into the chosen setting file, with the bundle of lists and files beside it;
// the save's result. A failed save of the save page tells the system's reason.
INT_PTR SaveSettingFile(DriverContext* ctx, const PageRow* row, LPCWSTR file, HWND owner)
{
    WCHAR bundle[MAX_PATH];
    // The bundle and the file under one hold of the named mutex (BundleMakeExportPath).
    EnvLockGlobalMutex(ctx);
    BOOL bundled = BundleMakeExportPath(file, bundle, ctx);
    if (bundled) {
        VsuSaveFile(ctx->printer, bundle, VSU_SAVE_LANGUAGE, ctx);
        bundled = BundleExport(file, bundle, ctx) != 0;
        if (!bundled) BundleDeleteFolder(bundle);
    }
    INT32 saved = VsuSaveFile(ctx->printer, file, 0, ctx);
    // What was held under the mutex reaches the disk as it goes, or the save failed (with the
    // system's reason).
    DWORD lost = ERROR_SUCCESS;
    if (!EnvUnlockGlobalMutex(ctx) && saved == 1) {
        saved = 0;
        lost = GetLastError();
    }
    DlgClearItemWriteBits(ctx);
    if (saved == 1) {
        VsuSavePrinterPropertyFile(ctx->printer, file, 0, ctx);
        DlgClearItemWriteBits(ctx);
    } else if (row->pageId == kSaveFilePage) {
        DlgShowSystemError(ctx, lost != ERROR_SUCCESS ? lost : (DWORD)CtxGetFileLoadError(ctx), owner);
    }
    return saved;
}

}  // namespace

INT_PTR DlgOpenPage(DriverContext* ctx, INT32 kind, UINT16 pageId, HWND owner)
{
    if (!ctx || !ResGetStringModule(ctx)) return -1;
    // The pages' baseline comes first, so that the sub-dialog's snapshot is the one it pops.
    DlgInitPages(ctx, NULL);
    DialogState* s = DlgGetState(ctx);
    if (!s || SnapshotsHeld(s) >= CTX_HISTORY_DEPTH) return -1;
    UINT16 keptPageId = ctx->currentPageId;
    ctx->currentPageId = pageId;
    if (!CtxPushDevmodeHistory(ctx)) {
        ctx->currentPageId = keptPageId;
        return -1;
    }
    s->subDialogDepth++;
    PageRow* row = CtxFindPageById(ctx, pageId);
    INT_PTR result = 0;
    if (!row) {
        CtxPopDevmodeHistory(ctx, TRUE);
        s->subDialogDepth--;
        ctx->currentPageId = keptPageId;
        return 0;
    }
    s->accepted = 0;
    if (DlgIsFilePage(row)) {
        s->pendingFileAction = 0;
        result = DlgOpenFileDialog(ctx, pageId, owner) ? DlgRunFileAction(ctx, row, owner) : 0;
    } else if ((kind & kSheetKindMask) || (row->flags & kUserSettingsSheet)) {
        UINT32 sheetKind = (row->flags & kUserSettingsSheet) ? kUserSettingsSheet : (UINT32)kind;
        result = RunSheet(ctx, sheetKind, pageId, owner);
    } else {
        result = RunDialogBox(ctx, row, owner);
    }

    ctx->currentPageId = keptPageId;
    PageRow* kept = CtxFindPageById(ctx, keptPageId);
    if (s->accepted) {
        CtxPopDevmodeHistory(ctx, FALSE);
        s->subDialogDepth--;
        CtxBroadcastEvent(ctx, kEventSubDialogAccepted, kept);
        if (owner && kept) {
            if (TblSubDialogMarksChanged(pageId) && kept->window)
                SendMessageW(GetParent(kept->window), PSM_CHANGED, (WPARAM)kept->window, 0);
            DlgRequestPageRefresh(ctx, kept, 1);
        }
    } else {
        CtxPopDevmodeHistory(ctx, TRUE);
        s->subDialogDepth--;
        CtxBroadcastEvent(ctx, kEventSubDialogUndone, kept);
    }
    return result;
}

INT_PTR DlgRunFileAction(DriverContext* ctx, const PageRow* row, HWND owner)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !row) return 0;
    INT32 action = s->pendingFileAction;
    s->pendingFileAction = 0;
    WCHAR file[DLG_FILE_TEXT_CHARS];
    if (!DlgGetChosenFile(ctx, 0, file, DLG_FILE_TEXT_CHARS)) return 1;
    switch (action) {
    case DLG_FILE_ACTION_SAVE: return SaveSettingFile(ctx, row, file, owner);
    case DLG_FILE_ACTION_LOAD:
        VsuLoadFile(ctx->printer, file, 0, ctx);
        // The choices that depend on the loaded settings are set up again.
        DlgReinitWatermarkList(ctx);
        DlgReinitNupDuplexTypeLists(ctx);
        DlgReinitSourceTrayChoices(ctx);
        DlgReinitPresetControls(ctx);
        DlgReinitOutputTrayChoices(ctx);
        DlgReinitPaperSizeChoices(ctx);
        return 1;
    case DLG_FILE_ACTION_DELETE:
        if (DeleteFileW(file)) BundleDeleteByList(file);
        return 1;
    default: return 1;
    }
}

void DlgResetConflictState(DriverContext* ctx, UINT message, WPARAM wParam, const NMHDR* header, INT32 force)
{
    DialogState* s = ctx ? DlgGetState(ctx) : NULL;
    if (!s) return;
    BOOL reset = force != 0;
    if (message == WM_NOTIFY && header && (header->code == (UINT)PSN_APPLY || header->code == (UINT)PSN_RESET)) reset = TRUE;
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
        case IDYES:
        case IDNO:
        case IDCLOSE: reset = TRUE; break;
        default: break;
        }
    }
    if (!reset) return;
    s->conflictOpen = 0;
    s->resolvingNode = NULL;
}

void DlgShowContextHelp(HWND page, HWND window, UINT message)
{
    if (!page || !window) return;
    DriverContext* ctx = (DriverContext*)GetWindowLongPtrW(page, DWLP_USER);
    PageRow* row = ctx ? CtxFindPageByWindow(ctx, page) : NULL;
    ControlRow* control = row ? CtxFindControlByWindow(ctx, row, window) : NULL;
    if (!control || (control->state & 3) == 1) return;
    DWORD pairs[4] = {control->controlId, control->helpContextId, 0, 0};
    WCHAR file[MAX_PATH];
    file[0] = 0;
    LocGetHelpFilePath(ctx, file, MAX_PATH);
    if (message == WM_HELP) {
        WinHelpW(window, file, HELP_WM_HELP, (ULONG_PTR)pairs);
        return;
    }
    WinHelpW(control->controlType == CTL_TYPE_GROUP_BOX ? page : window, file, HELP_CONTEXTMENU, (ULONG_PTR)pairs);
}
