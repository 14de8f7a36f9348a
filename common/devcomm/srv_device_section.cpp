// The handler of the server's device-information file: the server printer's section of the
// fetched copy becomes this printer's device information (its settings loaded into the context
// and saved as the printer's own section), or, when the server has none, this printer's section
// goes.
#include "devcomm/srv.h"
#include "devcomm/bidi.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"

INT32 SrvMergeDeviceSection(LPCWSTR path, ServerModuleState* s, DriverContext* ctx)
{
    if (!path || !path[0] || !s || !s->serverPrinter[0] || !ctx || !ctx->work) return 0;
    WCHAR flag[16];
    DWORD n = IniGetString(s->serverPrinter, TEXT("BidiFlag"), TEXT(""), flag, 16, path);
    if (n == 0) {
        // The server knows nothing of the printer: neither does the cache any more.
        BidiDeleteDeviceStateSection(ctx);
        return 1;
    }
    // The section is chosen by the context's printer name: the server printer's for the load.
    WCHAR saved[ENV_NAME_CHARS];
    LocGetPrinterName(ctx);
    lstrcpynW(saved, ctx->work->identity.printerName, ENV_NAME_CHARS);
    lstrcpynW(ctx->work->identity.printerName, s->serverPrinter, ENV_NAME_CHARS);
    BidiLoadDeviceStateSectionFrom(path, ctx);
    lstrcpynW(ctx->work->identity.printerName, saved, ENV_NAME_CHARS);
    // The printer's own section, with its flags, from what was loaded.
    BidiSaveDeviceStateSection(ctx);
    SrvMarkPresetRefresh(ctx);
    return 1;
}
