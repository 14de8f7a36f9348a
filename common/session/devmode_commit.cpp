// The commit of a property sheet: when the user applies either sheet, the job-credential
// fields are exchanged, the items are saved as printer data and in the user settings file, the
// applied copy of the settings is renewed, and the result is reported to the common
// property-sheet library; at the end of a document-properties call the context's devmode is
// copied into the caller's output devmode. Failures of the spooler, of the job-credential
// library and of the saves do not stop a commit.
#include "devmode_commit.h"
#include "settings/devmode/devmode_convert.h"
#include <winspool.h>
#include "devcomm/jobcred.h"
#include "devcomm/usercode.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_common.h"
#include "settings/devmode/devmode_copy.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_merge_flags.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/device_state.h"
#include "storage/prn_fonts.h"
#include "storage/prn_store.h"
#include "storage/storage_vsu_load.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_messages.h"
#include "settings/base/ui_sheet_state.h"
#include "rules/rule_values.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_blocks.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_control_ids.h"

enum {
    AUTH_FILLED_NETWORK_KEY = 4,
    CALL_SRC_APPLICATION = 1,
    PRESET_REFRESH_AFTER_APPLY = 1,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

// The context's own devmode; never the template's shared block.
static DEVMODEW* OwnDevmode(DriverContext* ctx)
{
    return ctx && ctx->values && ctx->work && ctx->items && ctx != TblGetTemplateContext() ? (DEVMODEW*)ctx->values : NULL;
}

// The caller's input devmode of the sheet when its header and claimed sizes lie inside the
// bytes the sheet state gives for it (without a size, inside what the header claims).
static const DEVMODEW* SheetInput(const SheetState* s)
{
    const DEVMODEW* in = s->inputDevmode;
    if (!in) return NULL;
    SIZE_T size = s->inputSize ? s->inputSize : (SIZE_T)in->dmSize + in->dmDriverExtra;
    return DmIsReadableDevmode(in, size) ? in : NULL;
}

// dmFields and dmCollate of a devmode whose public part (and buffer) reaches dmCollate: the
// collation on while it can be offered and the sort function is on, else off.
static void FixCollation(DriverContext* ctx, DEVMODEW* dm, DWORD room)
{
    const DWORD reach = (DWORD)offsetof(DEVMODEW, dmCollate) + sizeof dm->dmCollate;
    if (!dm || room < reach || dm->dmSize < reach) return;
    if (ItemCanCollate(ctx)) {
        dm->dmFields |= DM_COLLATE;
        dm->dmCollate = Get(ctx, ITEM_vdmFuncSelectSort) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    } else {
        dm->dmFields &= ~(DWORD)DM_COLLATE;
        dm->dmCollate = DMCOLLATE_FALSE;
    }
}

INT32 DmCopyResultDevmode(DriverContext* ctx)
{
    DEVMODEW* own = OwnDevmode(ctx);
    if (!own) return 1;
    WorkArea* w = ctx->work;
    const SheetState* s = w->sheet;
    UINT32 mode = (UINT32)w->docPropertiesMode;
    if (!(mode & (DM_MERGE_UPDATE | DM_MERGE_COPY))) return 1;
    // A copy for the caller carries the capability part as the model offers it now; a build
    // that fails leaves the part as it was.
    if (mode & DM_MERGE_COPY) DmBuildCommonCaps(ctx);
    // No job credential leaves the driver in a devmode.
    JobCredClearFields(ctx, JOBCRED_MASK_ALL);
    const DEVMODEW* in = SheetInput(s);
    DEVMODEW* out = s->outputDevmode;
    if ((mode & DM_MERGE_COPY) || (w->kind & CTX_KIND_SILENT_DOCPROP)) {
        // A devmode the copy did not fill is the caller's own: its collation is not touched.
        if (DmCopyToCaller(own, in, out, s->outputSize, ctx) != 1) return 1;
        // An application's own collation request stands (on systems that pass it through,
        // or when the devmode did not come from an application).
        BOOL keepCallers = ItemCanCollate(ctx) && in && (in->dmFields & DM_COLLATE) &&
                           (EnvIsWin2000BeforeSp4() == 1 || Get(ctx, ITEM_vdmCallSrc) != CALL_SRC_APPLICATION);
        if (!keepCallers) FixCollation(ctx, out, s->outputSize);
        return 1;
    }
    if (out) DmCopyToCaller(own, in, out, s->outputSize, ctx);
    FixCollation(ctx, own, VDM_SIZE);
    return 1;
}

// DmCopyResultDevmode, then the items of sections 3 and 1 saved; 1.
static INT32 DmCopyResultAndSave(DriverContext* ctx)
{
    DmCopyResultDevmode(ctx);
    if (OwnDevmode(ctx)) PrnDataSaveClass3And1(ctx->printer, ctx);
    return 1;
}

INT32 DmCommitSheetMode(DriverContext* ctx, int kind)
{
    DEVMODEW* own = OwnDevmode(ctx);
    if (own) DmRefreshDerivedFields(own, ctx, kind);
    DmCopyResultAndSave(ctx);
    return 1;
}

static INT32 DmCommitSheetItemsMode(DriverContext* ctx, int kind)
{
    DEVMODEW* own = OwnDevmode(ctx);
    if (!own) return 1;
    UserCodeSaveEntry(ctx);
    DmRefreshDerivedFields(own, ctx, kind);
    PrnDataSaveClass2AndFonts(ctx->printer, ctx);
    return 1;
}

INT32 DmCommitSheetItems(DriverContext* ctx) { return DmCommitSheetItemsMode(ctx, REFRESH_KIND_SHEET_CLOSE); }

// The network key goes to the job-credential library only while authentication uses it; an
// unused key is emptied everywhere, the advanced page's edit control included.
void DmCommitNetworkKey(DriverContext* ctx)
{
    BOOL keyInUse = (ItemGetAuthFieldsFilled(ctx, AUTH_FILLED_NETWORK_KEY) & AUTH_FILLED_NETWORK_KEY) != 0;
    JobCredOpen(ctx);
    if (!keyInUse) {
        ItemDescriptor* key = ItemFindById(ctx, ITEM_wdmAuthenticationNetworkKey);
        if (key) ItemSetString(ctx, key, TEXT(""));
    }
    JobCredPutFields(ctx, JOBCRED_MASK_AUTH_NETWORK_KEY);
    if (!keyInUse) {
        ctx->work->scratchText[0] = 0;
        PageRow* page = CtxFindPageById(ctx, PAGE_ADVANCED);
        ControlRow* edit = page ? CtxFindControlByItem(ctx, page, CTL_ADVANCED_NETWORK_KEY) : NULL;
        if (edit) UiSetWindowText(edit->window, TEXT(""));
    }
    if (!Get(ctx, ITEM_vdmPrnFuncAuthenticationMode)) Put(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, 0);
    JobCredClose(ctx);
}

INT32 DmCommitSheet(DriverContext* ctx)
{
    if (!OwnDevmode(ctx)) return 1;
    BOOL authentication = TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0) != 0;
    if (ctx->work->sheet->sheetKind & SHEET_KIND_DEVICE) {
        if (authentication) DmCommitNetworkKey(ctx);
        PresetRefreshOnce(ctx, PRESET_REFRESH_AFTER_APPLY);
        DmCommitSheetItems(ctx);
        return 1;
    }
    UINT32 push = authentication ? JOBCRED_MASK_NO_NETWORK_KEY : JOBCRED_MASK_JOB_AND_AUTH;
    UINT32 opened = JobCredOpen(ctx);
    // The job's credentials (the secure job's user id, its passwords) leave the devmode for the
    // job-credential library; without the library they reach no job: the user is told why.
    if (opened != 0 && JobCredFieldsHoldText(ctx, push)) DlgShowSystemError(ctx, opened, NULL);
    JobCredPutFields(ctx, push);
    JobCredGetFields(ctx, JOBCRED_MASK_USER_CODE);
    JobCredClose(ctx);
    DmCommitSheetMode(ctx, REFRESH_KIND_DOCUMENT_APPLY);
    return 1;
}

INT32 DmCommitDeviceSheet(DriverContext* ctx)
{
    if (!OwnDevmode(ctx)) return 1;
    SheetState* s = ctx->work->sheet;
    LONG_PTR presentUiMode = Get(ctx, ITEM_vdmPresentUIMode);
    s->applied = 1;
    INT32 result = DmCommitSheet(ctx);
    // What was applied is the new reference of the sheet.
    CtxFreeSavedFontLists(ctx);
    CtxSaveDevmodeCopy(ctx);
    JobCredPullFields(ctx, JOBCRED_MASK_ALL);
    Put(ctx, ITEM_vdmPresentUIMode, presentUiMode);
    if (s->callback) {
        BOOL report = TRUE;
        if (s->sheetKind & SHEET_KIND_DEVICE) {
            // The directory service learns of the new settings; its answer does not matter.
            PRINTER_INFO_7W publish = {NULL, DSPRINT_UPDATE};
            SetPrinterW(ctx->printer, 7, (LPBYTE)&publish, 0);
        } else {
            report = (ctx->work->docPropertiesMode & (DM_MERGE_UPDATE | DM_MERGE_COPY)) != 0;
        }
        if (report) s->callback(s->sheetHandle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
    }
    return result;
}
