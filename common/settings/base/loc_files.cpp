// Where the driver's own files lie: the user settings file (in the data directory, or per user
// on a Terminal Server), the model INI and the installer INI of the driver directory, the
// driver directory itself and the install-state INI of the system directory (the language and
// bitmap libraries and the help file, which the description names, are res_files.cpp's).
//
// Paths are joined only when the whole result fits; a path that would not fit is left empty.
#include "settings/base/loc_files.h"
#include "ctx_seams.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/language.h"
#include "settings/base/static_tables.h"
#include "storage_state.h"
#include "template_context.h"
#include <winspool.h>

#define VPLX_INI_NAME TEXT("VPLX.ini")
// The driver version folder of this driver's environment.
#define DRIVER_VERSION_FOLDER TEXT("\\3\\")

enum { PATH_CHARS = MAX_PATH };

static BOOL Append(LPWSTR buf, UINT capacity, LPCWSTR tail)
{
    UINT n = (UINT)lstrlenW(buf), m = (UINT)lstrlenW(tail);
    if (n + m + 1 > capacity) return FALSE;
    memcpy(buf + n, tail, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

static BOOL IsAbsolute(LPCWSTR path) { return path && path[0] && path[1] == ':'; }

// ---- driver directory --------------------------------------------------------------------------------

// The spooler's driver folder of this driver's own environment and version.
static BOOL SpoolDriverDir(LPWSTR buf, UINT capacity)
{
    DWORD needed = 0;
    buf[0] = 0;
    if (!GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)buf, capacity * sizeof(WCHAR), &needed)) {
        buf[0] = 0;
        return FALSE;
    }
    if (Append(buf, capacity, DRIVER_VERSION_FOLDER)) return TRUE;
    buf[0] = 0;
    return FALSE;
}

BOOL LocGetDriverDirFromInfo(HANDLE printer, LPWSTR buf, UINT capacity, const DRIVER_INFO_3W* info)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    DRIVER_INFO_3W* fetched = NULL;
    const DRIVER_INFO_3W* di = info;
    if ((!di || !di->pDriverPath) && printer) di = fetched = (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    BOOL ok = FALSE;
    if (di && di->pDriverPath && (UINT)lstrlenW(di->pDriverPath) < capacity) {
        lstrcpynW(buf, di->pDriverPath, capacity);
        WCHAR* slash = NULL;
        for (WCHAR* p = buf; *p; p++)
            if (*p == '\\') slash = p;
        if (slash) {
            slash[1] = 0;
            ok = TRUE;
        } else buf[0] = 0;
    }
    UtilFreeGlobal(fetched);
    return ok || SpoolDriverDir(buf, capacity);
}

BOOL LocGetDriverDirByHandle(HANDLE printer, LPWSTR buf, UINT capacity)
{
    return LocGetDriverDirFromInfo(printer, buf, capacity, NULL);
}

BOOL LocGetDriverDirWithInfo(DriverContext* ctx, DRIVER_INFO_3W* driverInfo, LPWSTR buf, UINT capacity)
{
    if (!ctx) {
        if (buf && capacity) buf[0] = 0;
        return FALSE;
    }
    if (!driverInfo && ctx->work) driverInfo = ctx->work->identity.driverInfo;
    return LocGetDriverDirFromInfo(ctx->printer, buf, capacity, driverInfo);
}

BOOL LocGetDriverDir(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    return LocGetDriverDirWithInfo(ctx, NULL, buf, capacity);
}

BOOL LocGetDriverFilePath(DriverContext* ctx, LPCWSTR name, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    if (!ctx || !name || !LocGetDriverDir(ctx, buf, capacity)) return FALSE;
    if (Append(buf, capacity, name)) return TRUE;
    buf[0] = 0;
    return FALSE;
}

BOOL LocGetDriverFilePathByHandle(HANDLE printer, LPWSTR buf, UINT capacity, LPCWSTR name)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    if (!name || !LocGetDriverDirByHandle(printer, buf, capacity)) return FALSE;
    if (Append(buf, capacity, name)) return TRUE;
    buf[0] = 0;
    return FALSE;
}

// ---- INI paths ---------------------------------------------------------------------------------------------

// dir + "\" + name into out (PATH_CHARS); empty when it does not fit.
static void JoinDir(LPWSTR out, LPCWSTR name)
{
    if (!Append(out, PATH_CHARS, TEXT("\\")) || !Append(out, PATH_CHARS, name)) out[0] = 0;
}

LPWSTR LocGetUserIniPathFromInfo(DriverContext* ctx, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    if (!ctx || !ctx->work) return NULL;
    WorkArea* w = ctx->work;
    LPWSTR out = w->storage->settingsIniPath;
    LPCWSTR name = MiGetText(ctx, MI_SETTINGS_INI);
    out[0] = 0;
    if (!name || !name[0]) return out;
    if (IsAbsolute(name)) {
        if ((UINT)lstrlenW(name) < PATH_CHARS) lstrcpynW(out, name, PATH_CHARS);
    } else {
        // On a Terminal Server every user keeps a file of his own, except while installing.
        UINT n = 0;
        BOOL terminal = info || driverInfo
                            ? EnvIsTerminalServerCachedForDriver(ctx->printer,
                                                                 driverInfo ? driverInfo : w->identity.driverInfo)
                            : EnvIsTerminalServerCached(ctx->printer);
        if (terminal && !(w->kind & CTX_KIND_INSTALL_BIT)) n = LocGetUserDirFromInfo(out, PATH_CHARS, ctx, info);
        if (!n) n = LocGetDataDirFromInfo(out, PATH_CHARS, ctx, info);
        if (!n) out[0] = 0;
        else JoinDir(out, name);
    }
    // While a change of several writes runs on a private copy, the copy stands for the file.
    LPCWSTR staged = CtxStore()->stageRedirect(ctx, out);
    if (staged) lstrcpynW(out, staged, PATH_CHARS);
    return out;
}

BOOL LocSetUserIniPath(DriverContext* ctx, LPCWSTR path)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext() || !path || lstrlenW(path) >= MAX_PATH) return FALSE;
    lstrcpynW(ctx->work->storage->settingsIniPath, path, MAX_PATH);
    return TRUE;
}

LPWSTR LocGetUserIniPath(DriverContext* ctx) { return LocGetUserIniPathFromInfo(ctx, NULL, NULL); }

BOOL LocGetUserIniPathByHandleFromInfo(LPWSTR buf, void* ignored, INT32 mode, HANDLE printer, PRINTER_INFO_2W* info)
{
    if (!buf) return FALSE;
    buf[0] = 0;
    LPCWSTR name = MiGetText(TblGetTemplateContext(), MI_SETTINGS_INI);
    if (!name || !name[0]) return FALSE;
    UINT n = mode == 1 ? LocGetUserDirByHandleFromInfo(buf, PATH_CHARS, printer, info)
                       : LocGetDataDirByHandleFromInfo(buf, PATH_CHARS, printer, info);
    if (!n) return FALSE;
    JoinDir(buf, name);
    return buf[0] != 0;
}

BOOL LocGetUserIniPathByHandle(LPWSTR buf, void* ignored, INT32 mode, HANDLE printer)
{
    return LocGetUserIniPathByHandleFromInfo(buf, ignored, mode, printer, NULL);
}

// The model INI for a name and a driver directory resolver.
static LPWSTR ModelIniInto(LPWSTR out, UINT capacity, LPCWSTR name, DriverContext* ctx, HANDLE printer, DRIVER_INFO_3W* di)
{
    out[0] = 0;
    if (!name || !name[0]) return out;
    if (IsAbsolute(name)) {
        if ((UINT)lstrlenW(name) < capacity) lstrcpynW(out, name, (int)capacity);
        return out;
    }
    BOOL dir = ctx ? LocGetDriverDirWithInfo(ctx, di, out, capacity) : LocGetDriverDirByHandle(printer, out, capacity);
    // A path that does not fit stays empty rather than cut short.
    if (!dir || !Append(out, capacity, name)) out[0] = 0;
    return out;
}

LPWSTR LocGetModelIniPathWithInfo(DriverContext* ctx, DRIVER_INFO_3W* driverInfo)
{
    if (!ctx || !ctx->work) return NULL;
    return ModelIniInto(ctx->work->storage->modelIniPath, PATH_CHARS, MiGetText(ctx, MI_MODEL_INI), ctx, NULL, driverInfo);
}

LPWSTR LocGetModelIniPath(DriverContext* ctx) { return LocGetModelIniPathWithInfo(ctx, NULL); }

LPWSTR LocGetModelIniPathByHandle(HANDLE printer, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return buf;
    return ModelIniInto(buf, capacity, MiGetText(TblGetTemplateContext(), MI_MODEL_INI), NULL, printer, NULL);
}

LPWSTR LocGetInstallerIniPath(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    LPWSTR out = ctx->work->storage->installerIniPath;
    LPCWSTR name = MiGetText(ctx, MI_INSTALLER_INI);
    out[0] = 0;
    if (!name || !name[0] || !LocGetDriverDir(ctx, out, PATH_CHARS) || !Append(out, PATH_CHARS, name)) out[0] = 0;
    return out;
}

LPCWSTR LocGetVplxIniName(void) { return VPLX_INI_NAME; }

LPWSTR LocGetVplxIniPathToBuffer(LPWSTR buf, UINT capacity)
{
    if (!buf || capacity < PATH_CHARS) return buf;
    UINT n = GetSystemDirectoryW(buf, PATH_CHARS);
    if (!n || n >= PATH_CHARS) buf[0] = 0;
    else JoinDir(buf, VPLX_INI_NAME);
    return buf;
}

LPWSTR LocGetVplxIniPath(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    return LocGetVplxIniPathToBuffer(ctx->work->storage->vplxIniPath, PATH_CHARS);
}
