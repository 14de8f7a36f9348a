// The card-authentication request at the start of a document: with a binding of its own that
// lives only for the call, the library is asked whether the printer authenticates by card and,
// when it does, is given the chance to ask for the card holder's user name. No setting changes.
#include "devcomm/jobcred.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/items/item_tables.h"
#include <winspool.h>

LPVOID JobCredGetPrinterInfoAlloc(HANDLE printer, DWORD level) { return printer ? EnvGetPrinterInfo(printer, level) : NULL; }

void JobCredOpenFromDocumentEvent(HANDLE printer)
{
    if (!TblSwitchOn() || !printer) return;
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)JobCredGetPrinterInfoAlloc(printer, 2);
    LPWSTR path = (LPWSTR)UtilAllocZero(MAX_PATH * sizeof(WCHAR));
    LPWSTR name = (LPWSTR)UtilAllocZero(ENV_NAME_CHARS * sizeof(WCHAR));
    HMODULE module = NULL;
    if (info && path && name && LocGetDriverFilePathByHandle(printer, path, MAX_PATH, JOBCRED_LIBRARY_NAME))
        module = LoadLibraryW(path);
    JobCredGetInterfaceFn getInterface = module ? (JobCredGetInterfaceFn)(void*)GetProcAddress(module,
                                                                                               JOBCRED_EXPORT_GET_INTERFACE)
                                                : NULL;
    JobCredDisposeInterfaceFn disposeInterface =
        module ? (JobCredDisposeInterfaceFn)(void*)GetProcAddress(module, JOBCRED_EXPORT_DISPOSE_INTERFACE) : NULL;
    const JobCredentialOps* ops = NULL;
    UINT16 version = 0;
    if (getInterface && disposeInterface) {
        for (const UINT16* v = JobCredVersionList(); *v; v++) {
            const JobCredentialOps* table = NULL;
            if (getInterface(*v, &table) == 0) {
                ops = table;
                version = *v;
                break;
            }
        }
    }
    if (ops && version >= JOBCRED_VERSION_517 && ops->open && ops->close) {
        LocResolveCsrPrinterName(printer, name, ENV_NAME_CHARS, info);
        UINT64 session = 0;
        if (ops->open(name, &session) == 0) {
            if ((JobCredQueryCardAuth(ops, session) & JOBCRED_CARD_AUTH) && ops->setFlags && ops->getField) {
                // The library may ask for the card holder here; its answer is not used.
                UINT32 needed = 0;
                ops->setFlags(session, JOBCRED_FLAGS_DOCUMENT, 0);
                ops->getField(session, JOBCRED_FIELD_AUTH_USER_NAME, JOBCRED_TYPE_TEXT, NULL, 0, &needed);
                ops->setFlags(session, 0, JOBCRED_FLAGS_DOCUMENT);
            }
            ops->close(session);
        }
    }
    if (ops && disposeInterface) disposeInterface(ops);
    if (module) FreeLibrary(module);
    UtilFreeGlobal(name);
    UtilFreeGlobal(path);
    UtilFreeGlobal(info);
}
