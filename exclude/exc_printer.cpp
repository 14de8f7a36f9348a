// The Exc calls that stand apart from the PJL command work of a session.
#include "exc_printer.h"
#include <string.h>
#include "api_devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/tables/pjl_rows.h"
#include "session/ctx_open.h"
#include "install/inst_worker.h"

#define EXC_PATH_CHARS 260
// Public fields of a devmode around the form name.
#define DM_WIDE_SPEC_OFFSET 64u
#define DM_WIDE_FORM_OFFSET 102u
#define DM_WIDE_AFTER_FORM 166u
#define DM_ANSI_NAME_BYTES 32u

static INT32 Deliver(const void* data, INT32 need, INT32 size, void* buffer, INT32* length)
{
    if (length) *length = need;
    if (need > size || (need && !buffer)) return EXC_MORE;
    if (need) memcpy(buffer, data, (size_t)need);
    return EXC_DONE;
}

static HANDLE OpenByAnsiName(LPCSTR printerName)
{
    if (!printerName || !printerName[0]) return NULL;
    WCHAR name[EXC_PATH_CHARS];
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, printerName, -1, name, EXC_PATH_CHARS)) return NULL;
    name[EXC_PATH_CHARS - 1] = 0;
    HANDLE printer = NULL;
    return OpenPrinterW(name, &printer, NULL) ? printer : NULL;
}

// ---- watermarks ---------------------------------------------------------------------------------

INT32 ExcSessionGetWatermarks(ExcSession* s, INT32 kind, INT32 size, LPSTR buffer, INT32* length)
{
    if (length) *length = 0;
    if (!ExcSessionIsLive(s) || !s->context || !s->context->values) return EXC_ERROR;
    DriverContext* ctx = s->context;
    // Loading a watermark writes items of every section (the stamp texts lie beyond the
    // devmode): the whole value block is kept and put back.
    UINT blockSize = DmGetBufferSize();
    BYTE* saved = (BYTE*)UtilAllocZero(blockSize);
    if (!saved) return EXC_ERROR;
    memcpy(saved, ctx->values, blockSize);
    TextBuffer t;
    if (PjlTextInit(&t) != 0) {
        UtilFreeGlobal(saved);
        return EXC_ERROR;
    }
    UINT32 key = kind ? PJL_WM_KEY_IMAGE : PJL_WM_KEY_TEXT;
    INT32 result = 0;
    INT32 count = UsetGetStampCount(ctx);
    for (INT32 i = 0; i < count && result == 0; i++) {
        UsetLoadStampIndex(ctx, i);
        LONG_PTR wmKind = ItemGetOptionValueById(ctx, ITEM_vdmWmKind, NULL);
        if ((wmKind == 1 && kind == 0) || (wmKind == 2 && kind != 0)) result = PjlAppendWatermarkLines(&t, ctx, key);
    }
    memcpy(ctx->values, saved, blockSize);
    UtilFreeGlobal(saved);
    if (result == 0 && t.length > 0 && !PjlTextCountNul(&t)) result = -1;
    if (result != 0) {
        PjlTextFree(&t);
        return EXC_ERROR;
    }
    INT32 r = Deliver(t.data, t.length, size, buffer, length);
    PjlTextFree(&t);
    return r;
}

// ---- the user settings file -----------------------------------------------------------------

INT32 ExcReadIniFileName(LPCSTR printerName, INT32 size, LPSTR buffer, INT32* length)
{
    HANDLE printer = OpenByAnsiName(printerName);
    if (!printer) return EXC_ERROR;
    WCHAR path[EXC_PATH_CHARS];
    path[0] = 0;
    BOOL built = LocGetUserIniPathByHandle(path, NULL, EnvIsTerminalServerCached(printer) ? 1 : 0, printer);
    if (!built) {
        ClosePrinter(printer);
        return EXC_ERROR;
    }
    char ansi[EXC_PATH_CHARS];
    int n = path[0] ? WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, EXC_PATH_CHARS, NULL, NULL) : 1;
    ClosePrinter(printer);
    if (n <= 0) return EXC_ERROR;
    if (!path[0]) ansi[0] = 0;
    INT32 need = ansi[0] ? (INT32)strlen(ansi) + 1 : 0;
    return Deliver(ansi, need, size, buffer, length);
}

// ---- the driver devmode -----------------------------------------------------------------------

// The wide devmode `wide` (its own dmSize and dmDriverExtra, within `bytes`) in the ANSI layout
// into `out` (bytes - 64 bytes); the device name from `deviceName` (at most 31 bytes). FALSE when
// the wide devmode is shorter than its sizes claim or than a public part.
static BOOL ExcDevmodeToAnsi(const DEVMODEW* wide, UINT bytes, LPCSTR deviceName, BYTE* out)
{
    if (!wide || bytes < DM_WIDE_AFTER_FORM) return FALSE;
    UINT total = (UINT)wide->dmSize + wide->dmDriverExtra;
    if (wide->dmSize < DM_WIDE_AFTER_FORM || total > bytes) return FALSE;
    memset(out, 0, total - EXC_ANSI_DEVMODE_SHRINK);
    // The device name: what fits of the given name, always terminated.
    UINT n = deviceName ? (UINT)strlen(deviceName) : 0;
    if (n > DM_ANSI_NAME_BYTES - 1) n = DM_ANSI_NAME_BYTES - 1;
    memcpy(out, deviceName, n);
    // dmSpecVersion up to the form name, with the public size of the ANSI layout.
    memcpy(out + DM_ANSI_NAME_BYTES, (const BYTE*)wide + DM_WIDE_SPEC_OFFSET, DM_WIDE_FORM_OFFSET - DM_WIDE_SPEC_OFFSET);
    WORD ansiSize = (WORD)(wide->dmSize - EXC_ANSI_DEVMODE_SHRINK);
    memcpy(out + DM_ANSI_NAME_BYTES + offsetof(DEVMODEW, dmSize) - DM_WIDE_SPEC_OFFSET, &ansiSize, sizeof ansiSize);
    // The form name in the ANSI code page, cut to its field.
    WCHAR form[CCHFORMNAME + 1];
    memcpy(form, (const BYTE*)wide + DM_WIDE_FORM_OFFSET, CCHFORMNAME * sizeof(WCHAR));
    form[CCHFORMNAME] = 0;
    char formAnsi[DM_ANSI_NAME_BYTES * 2];
    memset(formAnsi, 0, sizeof formAnsi);
    WideCharToMultiByte(GetACP(), 0, form, -1, formAnsi, (int)sizeof formAnsi, NULL, NULL);
    memcpy(out + DM_ANSI_NAME_BYTES + (DM_WIDE_FORM_OFFSET - DM_WIDE_SPEC_OFFSET), formAnsi, DM_ANSI_NAME_BYTES);
    // Everything after the form name, through the private part, as it is.
    memcpy(out + DM_WIDE_AFTER_FORM - EXC_ANSI_DEVMODE_SHRINK, (const BYTE*)wide + DM_WIDE_AFTER_FORM,
           total - DM_WIDE_AFTER_FORM);
    return TRUE;
}

INT32 ExcReadDriverDevmode(LPCSTR printerName, INT32 flags, INT32 size, BYTE* buffer, INT32* length)
{
    UINT wideSize = DmGetExchangeSize();
    INT32 need = (INT32)(wideSize - EXC_ANSI_DEVMODE_SHRINK);
    if (length) *length = need;
    if (!buffer || size < need) return EXC_MORE;
    if (flags != 1) return EXC_ERROR;
    HANDLE printer = OpenByAnsiName(printerName);
    if (!printer) return EXC_ERROR;
    // No devmode from half a set-up: the set-up is completed first, or the call fails.
    if (!InstCompleteHalfMadePrinter(printer)) {
        DWORD err = GetLastError();
        ClosePrinter(printer);
        SetLastError(err);
        return EXC_ERROR;
    }
    INT32 result = EXC_ERROR;
    DriverContext* ctx = CtxOpen(printer, printer, NULL, CTX_KIND_EXC_PJL);
    if (ctx && ctx->values) {
        // The settings reloaded as the interface's reload builds them; the application's copy
        // has the job passwords blanked.
        BYTE* wide = (BYTE*)UtilAllocZero(wideSize);
        if (wide) {
            if (ApiReloadContextDevmode(ctx, printer, wide, API_DM_FOR_APPLICATION) == (INT32)wideSize &&
                ExcDevmodeToAnsi((const DEVMODEW*)wide, wideSize, printerName, buffer))
                result = EXC_DONE;
            UtilFreeGlobal(wide);
        }
    }
    if (ctx) {
        CtxClose(ctx);
        CtxCachePurge(TRUE);
    }
    ClosePrinter(printer);
    return result;
}
