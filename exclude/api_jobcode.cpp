// The one-call job-code bridge to the job-credential library.
#include "api_jobcode.h"
#include <string.h>
#include <winspool.h>
#include "devcomm/jobcred.h"
#include "devcomm/jobcred_iface.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/util.h"

#define JOBCODE_SET_VERSION 257
#define JOBCODE_NAME_CHARS 261

// The bytes the bridge expects for a field's value (terminator included).
static UINT32 ApiJobCodeExpectedSize(UINT32 code)
{
    switch (code) {
    case 2:
    case 5: return 34;
    case 6: return 130;
    // The authentication fields hold up to 128 characters and a terminator (UTF-16).
    case 9:
    case 10:
    case 11: return 258;
    default: return 18;
    }
}

// What one call has taken, given back in reverse order by Release.
typedef struct _JobCodeCall {
    PRINTER_INFO_2W* info;
    HMODULE library;
    JobCredDisposeInterfaceFn dispose;
    const JobCredentialOps* ops;
    UINT64 session;
    BOOL open;
} JobCodeCall;

static void Release(JobCodeCall* c)
{
    if (c->open && c->ops && c->ops->close) c->ops->close(c->session);
    if (c->ops && c->dispose) c->dispose(c->ops);
    if (c->library) FreeLibrary(c->library);
    if (c->info) UtilFreeGlobal(c->info);
    memset(c, 0, sizeof *c);
}

// Loads the library and binds an interface: the versions of the list in order, or one version.
static BOOL Bind(JobCodeCall* c, HANDLE printer, UINT16 onlyVersion)
{
    c->info = (PRINTER_INFO_2W*)JobCredGetPrinterInfoAlloc(printer, 2);
    if (!c->info) return FALSE;
    WCHAR path[MAX_PATH];
    if (!LocGetDriverDirByHandle(printer, path, MAX_PATH)) return FALSE;
    size_t n = 0;
    while (path[n]) n++;
    const WCHAR* name = JOBCRED_LIBRARY_NAME;
    size_t m = 0;
    while (name[m]) m++;
    if (n + m + 1 > MAX_PATH) return FALSE;
    memcpy(path + n, name, (m + 1) * sizeof(WCHAR));
    c->library = LoadLibraryW(path);
    if (!c->library) return FALSE;
    JobCredGetInterfaceFn get = (JobCredGetInterfaceFn)(void*)GetProcAddress(c->library, JOBCRED_EXPORT_GET_INTERFACE);
    c->dispose = (JobCredDisposeInterfaceFn)(void*)GetProcAddress(c->library, JOBCRED_EXPORT_DISPOSE_INTERFACE);
    if (!get || !c->dispose) return FALSE;
    if (onlyVersion) return get(onlyVersion, &c->ops) == 0 && c->ops;
    for (const UINT16* v = JobCredVersionList(); v && *v; v++) {
        c->ops = NULL;
        if (get(*v, &c->ops) == 0 && c->ops) return TRUE;
    }
    c->ops = NULL;
    return FALSE;
}

INT32 ApiJobCodeGetValue(HANDLE printer, UINT32 code, UINT32 type, LPWSTR buffer, UINT32 bufferBytes)
{
    if (!printer || !buffer || bufferBytes < sizeof(WCHAR)) return 0;
    JobCodeCall c;
    memset(&c, 0, sizeof c);
    INT32 answer = 0;
    if (Bind(&c, printer, 0) && c.ops->open && c.ops->getField) {
        WCHAR name[JOBCODE_NAME_CHARS];
        name[0] = 0;
        LocResolveCsrPrinterName(printer, name, JOBCODE_NAME_CHARS, c.info);
        if (c.ops->open(name, &c.session) == 0) {
            c.open = TRUE;
            UINT32 expected = ApiJobCodeExpectedSize(code);
            if (expected > bufferBytes) expected = bufferBytes & ~1u;
            UINT32 needed = 0;
            UINT32 probe = c.ops->getField(c.session, code, type, NULL, 0, &needed);
            if ((probe == JOBCRED_OK || probe == JOBCRED_MORE_DATA) && needed > 0) {
                BYTE* temp = (BYTE*)UtilAllocZero(needed + sizeof(WCHAR));
                if (temp && c.ops->getField(c.session, code, type, temp, needed, &needed) == 0) {
                    UINT32 copy = needed < expected ? needed : expected;
                    copy &= ~1u;
                    memset(buffer, 0, expected);
                    memcpy(buffer, temp, copy);
                    buffer[expected / sizeof(WCHAR) - 1] = 0;
                    answer = 1;
                }
                if (temp) UtilFreeGlobal(temp);
            }
        }
    }
    Release(&c);
    return answer;
}

INT32 ApiJobCodeSetValue(HANDLE printer, UINT32 code, UINT32 type, LPCWSTR text, UINT32 bytes)
{
    if (!printer || !text) return 0;
    JobCodeCall c;
    memset(&c, 0, sizeof c);
    INT32 answer = 0;
    if (Bind(&c, printer, JOBCODE_SET_VERSION) && c.ops->open && c.ops->putField && c.info->pPrinterName &&
        c.ops->open(c.info->pPrinterName, &c.session) == 0) {
        c.open = TRUE;
        answer = c.ops->putField(c.session, code, type, text, bytes) == 0;
    }
    Release(&c);
    return answer;
}
