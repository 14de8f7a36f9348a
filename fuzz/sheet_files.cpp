// Fuzz target of the files and printer data the property sheets read as they open and as the
// user turns through their pages: the user settings file of the printer and the locale file of
// the data directory (whose pending display language an opening sheet takes) come from the input;
// the document or the device sheet is then run through the common property-sheet service by a
// scripted user who turns to each of its first pages, passes the pointer over its controls and
// closes it. The input has three parts
// (fuzz/model_printer.h's separator):
//   1. a byte: bit 0 the device sheet, bit 1 OK instead of Cancel, bits 2-5 the pages turned to,
//      bit 7 each push button of those pages pressed (what it opens is left with Cancel);
//      then a byte: the default settings' lock bits (printer data "vdmLock000InfoBit" when bit 6
//      is set);
//   2. the user settings file of the printer;
//   3. the locale file.
// Whatever they hold: the sheet opens and closes (no modal loop is given up), and a context made
// afterwards has every text setting ended inside its size.
#include "ui_printer.h"
#include <compstui.h>
#include <commctrl.h>
#include <prsht.h>
#include <vplxui.h>
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "install/inst_locale.h"
#include "ui_tables.h"

namespace {
using fuzzprinter::Check;

struct User {
    UINT pages, turned, actions;
    bool ok, press;
    HWND sheet;
} g_user;

// The pointer over each control of the page, near its top left corner (where an icon list's
// first item lies): what the page shows as a tip is asked for each.
BOOL CALLBACK HoverChild(HWND child, LPARAM)
{
    RECT r;
    if (!GetWindowRect(child, &r)) return TRUE;
    LPARAM at = MAKELPARAM((WORD)(SHORT)(r.left + 4), (WORD)(SHORT)(r.top + 4));
    SendMessageW(child, WM_NCHITTEST, 0, at);
    return TRUE;
}

// Each push button of the page pressed once; what it opens is left again (OnModal).
BOOL CALLBACK PressChild(HWND child, LPARAM page)
{
    WCHAR cls[16];
    if (!GetClassNameW(child, cls, 16) || lstrcmpiW(cls, u"Button") != 0) return TRUE;
    LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & 0xF) != BS_PUSHBUTTON && (style & 0xF) != BS_DEFPUSHBUTTON) return TRUE;
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) return TRUE;
    PlatUiClickItem((HWND)page, GetDlgCtrlID(child));
    return TRUE;
}

// One act per turn of a modal loop: a dialog that is not the sheet (a question, the installed
// options, what a pressed button opened) is left with Cancel; the sheet is turned to its next
// page, whose controls the pointer passes over (and whose push buttons are pressed when the
// input asks), then closed.
BOOL OnModal(void*, HWND modal, UINT)
{
    if (!g_user.sheet && PropSheet_GetTabControl(modal)) g_user.sheet = modal;
    if (modal != g_user.sheet) {
        SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (++g_user.actions > 64) return FALSE;
    if (g_user.turned < g_user.pages) {
        PropSheet_SetCurSel(modal, NULL, g_user.turned++);
        HWND page = PropSheet_GetCurrentPageHwnd(modal);
        if (page) EnumChildWindows(page, HoverChild, 0);
        if (page && g_user.press) EnumChildWindows(page, PressChild, (LPARAM)page);
        return TRUE;
    }
    PlatUiClickItem(modal, g_user.ok ? IDOK : IDCANCEL);
    return TRUE;
}
// The sheet's body as the service calls it: the document or the device sheet.
LONG_PTR (*g_body)(PPROPSHEETUI_INFO, LPARAM);
LONG CALLBACK Sheet(PPROPSHEETUI_INFO info, LPARAM lParam) { return (LONG)g_body(info, lParam); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const std::u16string userIni = [&] {
        LPCWSTR path = LocGetUserIniPath(ctx);
        Check(path && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    static const std::u16string localeIni = [&] {
        WCHAR path[MAX_PATH];
        path[0] = 0;
        PathJoinDataDir(path, MAX_PATH, INST_LOCALE_INI_NAME, ctx);
        Check(path[0] != 0);
        return std::u16string((const char16_t*)path);
    }();
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    fuzzprinter::Bytes params(parts[0]);
    UINT32 how = params.Take(1);
    UINT32 locks = params.Take(1);
    BYTE lockBits = (BYTE)locks;
    if (how & 0x40) SetPrinterDataW(printer, (LPWSTR)u"vdmLock000InfoBit", REG_BINARY, &lockBits, 1);
    else DeletePrinterDataW(printer, (LPWSTR)u"vdmLock000InfoBit");
    // The one-time preset refresh of a first sheet is done.
    DWORD one = 1;
    SetPrinterDataW(printer, (LPWSTR)u"PresetRefresh", REG_DWORD, (LPBYTE)&one, sizeof one);
    fuzzprinter::WriteFileBytes((LPCWSTR)userIni.c_str(), parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)localeIni.c_str(), parts[2].data(), parts[2].size());

    g_user = {(how >> 2) & 15, 0, 0, (how & 2) != 0, (how & 0x80) != 0, NULL};
    PLAT_UI_SCRIPT script = {};
    script.onModal = OnModal;
    PlatUiSetScript(&script);
    UINT failures = PlatUiGetLoopFailures();
    char16_t name[] = u"VPLX Fuzz";
    DWORD result = 0;
    if (how & 1) {
        DEVICEPROPERTYHEADER dev = {};
        dev.cbSize = 24;
        dev.hPrinter = printer;
        dev.pszPrinterName = (LPWSTR)name;
        g_body = UiDevicePropertySheets;
        CommonPropertySheetUIW(NULL, Sheet, (LPARAM)&dev, &result);
    } else {
        std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0);
        DOCUMENTPROPERTYHEADER doc = {};
        doc.cbSize = sizeof doc;
        doc.hPrinter = printer;
        doc.pszPrinterName = (LPWSTR)name;
        doc.pdmOut = (DEVMODEW*)out.data();
        doc.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
        g_body = UiDocumentPropertySheets;
        CommonPropertySheetUIW(NULL, Sheet, (LPARAM)&doc, &result);
    }
    PlatUiSetScript(NULL);
    PlatUiClearRecords();
    if (PlatUiGetLoopFailures() != failures) {
        fprintf(stderr, "a modal loop was given up: %s\n", PlatUiGetLastLoopFailure());
        abort();
    }
    DriverContext* after = fuzzprinter::CreateContext(CTX_KIND_UI);
    if (after) {
        fuzzprinter::CheckTextsEnded(after);
        CtxDestroy(after, CTX_RELEASE_DESTROY);
    }
    return 0;
}
