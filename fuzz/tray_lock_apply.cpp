// Fuzz target of the administrator's lock word of the default settings (printer data
// "vdmLock000InfoBit", one byte) as the Apply of the device sheet's first page reads it after the
// limitation dialog changed the locks: the small-paper-tray lock follows the locked source tray,
// set when the locked tray is one that a substitution row names under a condition that holds
// (none in this build), cleared with the tray lock off. The input: a byte (bit 0: the value
// exists; bit 1: the tray lock; bit 2: the defaults lock; bit 3: the small-tray lock before the
// Apply), a byte of the value's registry type, a byte of the locked tray, then the value's bytes.
// Whatever the value holds: the Apply answers TRUE and is accepted, the small-tray lock is off
// after it when the tray lock is off and as it was when the tray lock is on, the locks are taken
// as written, and every text setting stays ended inside its size.
#include "ui_printer.h"
#include <prsht.h>
#include "pages/dlg_apply.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_state.h"
#include "settings/tables/item_ids.h"

namespace {
using fuzzprinter::Check;

// The device sheet's first page.
const UINT16 kDevicePage = 1011;

void Pump()
{
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static HWND host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
    static HWND page = [&] {
        HWND p = DlgCreatePageWindow(ctx, kDevicePage, host);
        Pump();
        Check(p != NULL);
        return p;
    }();
    if (!data) return 0;
    defaults.Restore(ctx);
    fuzzprinter::Bytes in(data, size);
    UINT32 how = in.Take(1), type = in.Take(1), tray = in.Take(1);
    std::string value = in.Rest();
    if (how & 1) SetPrinterDataW(printer, (LPWSTR)u"vdmLock000InfoBit", type, (LPBYTE)value.data(), (DWORD)value.size());
    else DeletePrinterDataW(printer, (LPWSTR)u"vdmLock000InfoBit");

    PageRow* row = CtxFindPageById(ctx, kDevicePage);
    DialogState* s = DlgGetState(ctx);
    Check(row != NULL && s != NULL);
    s->firstPageId = kDevicePage;
    s->locksChanged = 1;
    LONG_PTR small = (how >> 3) & 1;
    Check(ItemSetStoredValueById(ctx, ITEM_vdmLockInfoLockInfo, 0, NULL) != FALSE);
    Check(ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitTray, (how >> 1) & 1, NULL) != FALSE);
    Check(ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitDefault, (how >> 2) & 1, NULL) != FALSE);
    Check(ItemSetStoredValueById(ctx, ITEM_wdmLock001Info, (LONG_PTR)tray, NULL) != FALSE);
    Check(ItemSetStoredValueById(ctx, ITEM_vdmLockInfoLockSmallPaperTray, small, NULL) != FALSE);

    Check(DlgApplySheetPage(ctx, row, page) == TRUE);
    Pump();
    Check(GetWindowLongPtrW(page, DWLP_MSGRESULT) == PSNRET_NOERROR);
    Check(s->accepted == 1 && s->applying == 0 && s->locksChanged == 0);
    LONG_PTR after = ItemGetStoredValueById(ctx, ITEM_vdmLockInfoLockSmallPaperTray, NULL);
    Check(after == ((how & 2) ? small : 0));
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
