// The print UI's frame around a driver's sheet: the function the common property-sheet service
// runs at the top when the system opens a printer's sheets. It adds the driver's function as its
// one child, names the sheet by how it was opened and lets the service draw OK, Cancel and Apply
// (whatever buttons the driver's own header would ask for: the top function's header is the one
// the service reads). The driver's result, passed up through CPSFUNC_SET_RESULT, is the sheet's.
#include "internal.h"
#include <compstui.h>
#include <vplxui.h>
#include <string>

namespace {
struct Opening {
    PFNPROPSHEETUI driver;
    LPARAM header;
    std::u16string title;
};

LONG CALLBACK PrintUiSheets(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    Opening* o = (Opening*)info->lParamInit;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        info->Result = 0;
        return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW, (LPARAM)o->driver, o->header) ? 1
                                                                                                                     : -1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        PROPSHEETUI_INFO_HEADER* h = (PROPSHEETUI_INFO_HEADER*)lParam;
        h->Flags = PSUIHDRF_EXACT_PTITLE;
        h->pTitle = (LPTSTR)o->title.c_str();
        return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
        if (lParam) info->Result = (ULONG_PTR)((SETRESULT_INFO*)lParam)->Result;
        return 1;
    default: return 1;
    }
}
}  // namespace

PLAT_EXPORT LONG PlatUiOpenDriverSheet(HWND owner, UINT opener, LPCWSTR printerName, PFNPROPSHEETUI driverSheets,
                                       LPARAM header, LPDWORD result)
{
    if (result) *result = 0;
    const char16_t* kind = opener == PLAT_UI_SHEET_PREFERENCES ? u" Printing Preferences"
                           : opener == PLAT_UI_SHEET_DOCUMENT  ? u" Document Properties"
                           : opener == PLAT_UI_SHEET_PRINTER   ? u" Properties"
                                                               : nullptr;
    if (!kind || !driverSheets) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    Opening o = {driverSheets, header, std::u16string(printerName ? (const char16_t*)printerName : u"") + kind};
    return CommonPropertySheetUIW(owner, PrintUiSheets, (LPARAM)&o, result);
}
