// The spooler's devmode conversion (DrvConvertDevMode): between the devmode versions, to the
// NT 3.51 form, and the driver's default devmode, which is also when a new queue is set up and
// when a stored devmode of an older driver version is brought up to the installed one.
//
// Every devmode copied into the caller's output stays within what the caller declared: the
// size *size and the output's own dmSize + dmDriverExtra.
#include "ui_entry.h"
#include "ui_tables.h"
#include "settings/context.h"
#include "settings/devmode.h"
#include "settings/devmode_convert.h"
#include "settings/devmode_merge.h"
#include "settings/dm_fields.h"
#include "settings/env.h"
#include "settings/items.h"
#include "settings/rule_services.h"
#include "settings/storage_reg.h"
#include "settings/storage_services.h"
#include "settings/util.h"
#include "settings/tables/item_ids.h"
#include "devcomm/jobcred.h"

namespace {
const UINT16 kFlagsDefault = 0x1B00;
const UINT16 kFlagsInstall = 0x300;
const UINT32 kMergeRefresh = 0x4000008;

struct ConvertQueue {
    HANDLE printer;
    UiQueue q;
    DriverContext* ctx;
    BOOL installMark;
};

BOOL OpenByName(LPCWSTR name, ACCESS_MASK access, HANDLE* printer)
{
    PRINTER_DEFAULTSW d = {NULL, NULL, access};
    *printer = NULL;
    return OpenPrinterW((LPWSTR)name, printer, &d) && *printer;
}

void BeginInstall(ConvertQueue* c)
{
    if (c->installMark) return;
    CtxSetInstallInProgress(TRUE);
    c->installMark = TRUE;
}

void EndInstall(ConvertQueue* c)
{
    if (!c->installMark) return;
    CtxSetInstallInProgress(FALSE);
    c->installMark = FALSE;
}

void Finish(ConvertQueue* c)
{
    if (c->ctx) CtxClose(c->ctx);
    c->ctx = NULL;
    UiQueueEnd(&c->q);
    if (c->printer) ClosePrinter(c->printer);
    c->printer = NULL;
    EndInstall(c);
}

// The context's devmode into the caller's output, within both bounds; a whole exchange-size
// devmode when the output has no header of its own yet (the default request).
void CopyOut(DriverContext* ctx, DEVMODEW* out, LONG size, BOOL whole)
{
    const DEVMODEW* own = CtxGetDevmode(ctx);
    if (!own || !out) return;
    if (whole) {
        if (size >= (LONG)UI_EXCHANGE_SIZE) CopyMemory(out, own, UI_EXCHANGE_SIZE);
        return;
    }
    if ((LONG)out->dmSize + out->dmDriverExtra > size) return;
    DmCopyDevmode(own, out);
}

// The default devmode from the description's defaults (a connection, or a queue already set
// up that has a devmode, and until the initialisation worker is part of the library, every
// queue).
INT32 DefaultsInto(ConvertQueue* c, DEVMODEW* out, LONG size)
{
    DriverContext* ctx = CtxOpenWithFlags(c->printer, c->printer, NULL, kFlagsDefault, CTX_KIND_UI, c->q.pi2, c->q.di3);
    if (!ctx) return 0;
    DmFillDefaults(ctx);
    CopyOut(ctx, out, size, TRUE);
    CtxClose(ctx);
    return 1;
}

// A server that serves the queue a devmode of its own: one of an older minor version is
// brought up to this one first; one of an older major version is left out.
void TakeServerDevmode(ConvertQueue* c, LPCWSTR name, DEVMODEW* out, LONG size)
{
    BYTE* server = (BYTE*)UtilAllocZero(UI_EXCHANGE_SIZE);
    if (!server) return;
    DriverContext* ctx = CtxOpenWithFlags(c->printer, c->printer, NULL, kFlagsInstall, CTX_KIND_UI, c->q.pi2, c->q.di3);
    BYTE type = 0;
    if (ctx && SrvGetServerDevmode(ctx, server, &type)) {
        const DEVMODEW* b = (const DEVMODEW*)server;
        INT32 v = InstCompareDevmodeVersion(b);
        if (v == INST_DEVMODE_UPGRADE) {
            LONG own = UI_EXCHANGE_SIZE;
            if (DmConvertDevmodeSized(name, server, UI_EXCHANGE_SIZE, CtxGetDevmode(ctx), &own, CDM_CONVERT) ==
                DM_CONVERT_DONE) {
                InstUpgradeDevmode(b, ctx);
                DmMerge(ctx, NULL, kMergeRefresh);
                CopyOut(ctx, out, size, TRUE);
            }
        } else if (v != INST_DEVMODE_FOREIGN && out && size >= (LONG)UI_EXCHANGE_SIZE) {
            CopyMemory(out, server, UI_EXCHANGE_SIZE);
        }
    }
    if (ctx) CtxClose(ctx);
    UtilFreeGlobal(server);
}

INT32 DefaultPath(LPCWSTR name, DEVMODEW* out, LONG size)
{
    ConvertQueue c = {};
    if (!OpenByName(name, PRINTER_READ, &c.printer)) return 0;
    INT32 result = 0;
    if (UiQueueBegin(c.printer, &c.q)) {
        BOOL conn = EnvInfoIsPrinterConnection(c.q.pi2) != 0;
        if (!conn) {
            UiQueueEnd(&c.q);
            ClosePrinter(c.printer);
            c.printer = NULL;
            if (!OpenByName(name, PRINTER_ALL_ACCESS, &c.printer) || !UiQueueBegin(c.printer, &c.q)) {
                Finish(&c);
                return 0;
            }
        }
        BeginInstall(&c);
        result = DefaultsInto(&c, out, size);
        if (result == 1) TakeServerDevmode(&c, name, out, size);
    }
    Finish(&c);
    return result;
}

// Item 1463 back to its description default and the section-2 items saved as printer data.
void RefreshItems(ConvertQueue* c)
{
    ItemSetOptionValueById(c->ctx, ITEM_wdmCustomFunc1, DescGetFeatureDefault(ITEM_wdmCustomFunc1, c->ctx), NULL);
    PrnDataSaveItems(c->printer, c->ctx, 2, 0x80000004);
}

INT32 ConversionPath(LPCWSTR name, const DEVMODEW* in, DEVMODEW* out, LONG size)
{
    INT32 v = InstCompareDevmodeVersion(in);
    ConvertQueue c = {};
    if (!OpenByName(name, UiIsConnectionByName(name) ? PRINTER_READ : PRINTER_ALL_ACCESS, &c.printer)) return 0;
    if (!UiQueueBegin(c.printer, &c.q)) {
        Finish(&c);
        return 0;
    }
    WCHAR ini[MAX_PATH];
    if (LocGetUserIniPathByHandle(ini, NULL, 0, c.printer) && GetFileAttributesW(ini) == INVALID_FILE_ATTRIBUTES) {
        // A queue never set up has no stored settings to bring up.
        Finish(&c);
        return 1;
    }
    BeginInstall(&c);
    c.ctx = CtxOpenWithFlags(c.printer, c.printer, NULL, kFlagsInstall, CTX_KIND_UI, c.q.pi2, c.q.di3);
    if (!c.ctx) {
        Finish(&c);
        return 0;
    }
    JobCredPushDriverIdentity(c.ctx);
    RegSetPrinterNameValue(c.printer, c.q.pi2);
    if (v == INST_DEVMODE_UPGRADE) {
        // The settings of an older step of this generation: the converted devmode becomes the
        // context's, is upgraded, and goes back to the caller.
        DEVMODEW* own = CtxGetDevmode(c.ctx);
        if (out && own && (LONG)out->dmSize + out->dmDriverExtra <= size) DmCopyDevmode(out, own);
        CtxNotifyLoadDeferredItems(c.ctx);
        RefreshItems(&c);
        InstUpgradeDevmode(in, c.ctx);
        ItemLoadPrintNotificationCaps(c.ctx, 1);
        DmMerge(c.ctx, NULL, kMergeRefresh);
        CopyOut(c.ctx, out, size, FALSE);
        SecSecureDataDir(c.ctx);
        if (ItemGetLockInfo(c.ctx) && ItemIsDefaultLocked(c.ctx)) UsetSyncDefaultSection(c.ctx);
    } else if (v == INST_DEVMODE_FOREIGN) {
        // Settings of an older generation are not taken: the caller gets the defaults.
        if (out) {
            DmFillDefaults(c.ctx);
            ItemLoadPrintNotificationCaps(c.ctx, 0);
            CopyOut(c.ctx, out, size, FALSE);
        }
    } else {
        RefreshItems(&c);
        SecSecureDataDir(c.ctx);
    }
    EndInstall(&c);
    Finish(&c);
    return 1;
}
}

BOOL UiIsConnectionByName(LPCWSTR printerName)
{
    if (!printerName) return FALSE;
    HANDLE h;
    if (!OpenByName(printerName, PRINTER_READ, &h)) return FALSE;
    BOOL conn = EnvIsPrinterConnectionByHandle(h) != 0;
    ClosePrinter(h);
    return conn;
}

BOOL UiConvertDevMode(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size, DWORD mode)
{
    INT32 r = DmConvertDevmode(printerName, input, output, size, mode);
    if (r == DM_CONVERT_NOT_HERE && mode == CDM_DRIVER_DEFAULT) return DefaultPath(printerName, output, *size) == 1;
    if (r == DM_CONVERT_DONE && mode == CDM_CONVERT) return ConversionPath(printerName, input, output, *size) == 1;
    if (r == DM_CONVERT_NOT_HERE) return FALSE;
    return r == DM_CONVERT_DONE;
}
