// Document properties: the size answer, the document sheet for a request that prompts the user
// (ui_sheets.cpp runs it), and without user interface the silent merge of an application's
// devmode into the printer's settings and the copy of the result into the caller's output
// devmode.
#include "ui_entry.h"
#include "ui_tables.h"
#include "install/inst_server_lists.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_convert.h"
#include "session/devmode_commit.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/reg_values.h"
#include "storage/device_state.h"
#include "storage/prn_fonts.h"
#include "storage/storage_upgrade.h"
#include "settings/base/loc_dirs.h"
#include "settings/tables/item_ids.h"
#include "settings/base/ui_sheet_state.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"

namespace {
const UINT32 kMergeSilent = 0x22000008;
const DWORD kAdvancedMode = DM_ADVANCED | DM_IN_PROMPT | DM_OUT_BUFFER;

// The environment bytes the silent path sets before the caller's devmode is merged.
void SetEnvironmentBytes(DriverContext* ctx, DWORD mode)
{
    UiSetCallSource(ctx, mode);
    DmSetCurNoPermission(ctx, (mode & DM_NOPERMISSION) ? 1 : 0);
    DmSetCurServerClientMode(ctx, EnvIsPrinterConnection(ctx) ? 1 : 0);
}

}

void UiCheckContextDevmode(DriverContext* ctx)
{
    DEVMODEW* d = CtxGetDevmode(ctx);
    if (!d) return;
    BOOL defaults = (DWORD)d->dmSize + d->dmDriverExtra != UI_EXCHANGE_SIZE;
    if (!defaults && !DmIsCurrentFormat(d)) {
        if (DmIsSameModel(d) && InstCompareDevmodeVersion(d) == INST_DEVMODE_UPGRADE) InstUpgradeDevmode(d, ctx);
        else defaults = TRUE;
    }
    if (!defaults) return;
    DmFillDefaults(ctx);
    PrnDataFreeListItems(ctx);
    PrnDataLoadDeviceState(ctx);
}

namespace {

// The size answer, or IDOK / IDCANCEL / the negative result of the work.
LONG MapResult(INT32 r) { return r > 0 ? IDOK : r == 0 ? IDCANCEL : (LONG)r; }

INT32 RunDocumentProperties(HWND owner, HANDLE printer, LPWSTR device, PDEVMODEW output, PDEVMODEW input, DWORD mode,
                            UiQueue* q)
{
    DOCUMENTPROPERTYHEADER h = {};
    h.cbSize = sizeof h;
    h.hPrinter = printer;
    h.pszPrinterName = device;
    h.pdmIn = input;
    h.pdmOut = output;
    h.cbOut = 0;
    h.fMode = mode;
    if (mode & DM_IN_PROMPT) return UiRunDocumentSheet(owner, &h);
    return UiDocumentPropertiesSilent(&h, q->pi2, q->di3, TRUE);
}

INT32 DocumentPropertiesWork(HWND owner, HANDLE printer, LPWSTR device, PDEVMODEW output, PDEVMODEW input, DWORD mode)
{
    UiQueue q = {};
    BOOL haveQueue = UiQueueBeginWithCleanUp(printer, &q);
    if (haveQueue) UiCheckQueue(&q, INST_CHECK_CONNECTION);
    INT32 r = RunDocumentProperties(owner, printer, device, output, input, mode, &q);
    UiQueueEnd(&q);
    return r;
}
}

LONG UiDocumentProperties(HWND owner, HANDLE printer, LPWSTR device, PDEVMODEW output, PDEVMODEW input, DWORD mode)
{
    if (mode == 0 || !output) return UI_EXCHANGE_SIZE;
    return MapResult(DocumentPropertiesWork(owner, printer, device, output, input, mode));
}

LONG UiAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR device, PDEVMODEW output, PDEVMODEW input)
{
    if (!output) return UI_EXCHANGE_SIZE;
    return DocumentPropertiesWork(owner, printer, device, output, input, kAdvancedMode) > 0 ? 1 : 0;
}

INT32 UiDocumentPropertiesSilent(DOCUMENTPROPERTYHEADER* header, PRINTER_INFO_2W* pi2, DRIVER_INFO_3W* di3, BOOL nameChanged)
{
    if (!header) return -1;
    header->cbOut = UI_EXCHANGE_SIZE;
    if (header->fMode == 0 || !header->pdmOut) return UI_EXCHANGE_SIZE;
    HANDLE printer = header->hPrinter;
    DriverContext* ctx = CtxOpenWithMode(printer, printer, NULL, CTX_KIND_SILENT_DOCPROP, (INT32)header->fMode, pi2, di3);
    if (!ctx) return -1;
    if (!ctx->image) {
        CtxCloseMode(ctx, CTX_RELEASE_DESTROY);
        return -1;
    }
    UiCheckContextDevmode(ctx);
    // The result copy reads these; the output devmode holds the exchange size, as the size
    // request told the caller.
    SheetState* s = ctx->work->sheet;
    s->inputDevmode = header->pdmIn;
    s->inputSize = 0;
    s->outputDevmode = header->pdmOut;
    s->outputSize = UI_EXCHANGE_SIZE;
    ctx->work->docPropertiesMode = (INT32)header->fMode;
    if (nameChanged) InstMigrateRenamedPrinter(ctx);
    // A connection served through the print-server module takes the server's user settings.
    SrvSyncUserSettingsFromServer(ctx, pi2, di3);
    if (nameChanged) {
        if (pi2 && InstCheckUpgradeAndMigrate(printer, INST_CHECK_CONNECTION, pi2, di3) != 1) {
            CtxClose(ctx);
            return -1;
        }
    }

    SetEnvironmentBytes(ctx, header->fMode);
    DmSetCurQWInstalled(ctx, RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) ? 1 : 0);
    DmSetCurMVInstalled(ctx, RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx) ? 1 : 0);
    UINT32 qw = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmQWInstalled, NULL);
    UINT32 mv = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmMVInstalled, NULL);
    UINT32 userCode = ItemGetStoredValueById(ctx, ITEM_vdmUserCodeGet, NULL) == 1 ? 1 : 0;

    if ((header->fMode & DM_IN_BUFFER) && header->pdmIn) {
        if (!DmMerge(ctx, header->pdmIn, header->fMode | kMergeSilent)) {
            CtxClose(ctx);
            return -1;
        }
        DmSetCurQWInstalled(ctx, qw);
        DmSetCurMVInstalled(ctx, mv);
        DmSetCurUserCodeGet(ctx, userCode);
        DmSetCurUserCodeDll(ctx, userCode);
    }
    if (header->fMode & (DM_OUT_DEFAULT | DM_OUT_BUFFER)) DmCopyResultDevmode(ctx);
    CtxClose(ctx);
    return 1;
}
