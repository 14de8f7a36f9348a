// The document and device sheets run whole through the common property-sheet service: the
// reasons the callbacks see, what OK, Cancel and a refused apply leave in the caller's devmode
// and in printer data, the printer's reported defaults committed on Cancel, the secrets of a
// cached context and the header and icon answers.
#include "devcomm/bidi.h"
#include "devcomm/plugin.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "ui_entry.h"
#include "ui_tables.h"
#include "ui_fixture.h"
#include "settings/base/ui_sheet_state.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <compstui.h>
#include <commctrl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The user: one step per turn of the sheet's modal loop.
std::vector<std::function<void(HWND)>> g_steps;
size_t g_next;
BOOL OnModal(void*, HWND modal, UINT)
{
    if (g_next >= g_steps.size()) return FALSE;
    g_steps[g_next++](modal);
    return TRUE;
}

// A wrapper around a driver callback: records the reasons and results, keeps the sheet's
// context, and with g_refusePage adds a page of its own that refuses the first apply.
typedef LONG_PTR (*SheetBody)(PPROPSHEETUI_INFO, LPARAM);
SheetBody g_body;
std::vector<std::string> g_log;
DriverContext* g_ctx;
bool g_refusePage;
int g_refusals;

INT_PTR CALLBACK RefusingPageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == PSN_APPLY) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, g_refusals++ == 0 ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

struct PageTemplate {
    DLGTEMPLATE header;
    WORD menu, windowClass;
    WCHAR title[5];
} g_pageTemplate = {{WS_CHILD | DS_CONTROL, 0, 0, 0, 0, 200, 120}, 0, 0, u"Test"};

LONG CALLBACK Wrapper(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    static const char* names[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT", "GET_ICON"};
    WORD reason = info->Reason;
    LONG_PTR r = g_body(info, lParam);
    g_log.push_back(std::string(reason < 5 ? names[reason] : "?") + "=" + std::to_string((long long)r) + " result " +
                    std::to_string((unsigned long long)info->Result));
    if (reason == PROPSHEETUI_REASON_INIT && r > 0) {
        g_ctx = (DriverContext*)info->UserData;
        if (g_refusePage) {
            PROPSHEETPAGEW psp = {};
            psp.dwSize = sizeof psp;
            psp.dwFlags = PSP_DLGINDIRECT;
            psp.pResource = (LPCDLGTEMPLATEW)&g_pageTemplate;
            psp.pfnDlgProc = RefusingPageProc;
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, (LPARAM)&psp, 0);
        }
    }
    return (LONG)r;
}

class SheetsTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(InstallPrinter(true));
        g_steps.clear();
        g_next = 0;
        g_log.clear();
        g_ctx = nullptr;
        g_refusePage = false;
        g_refusals = 0;
        PLAT_UI_SCRIPT s = {};
        s.onModal = OnModal;
        PlatUiSetScript(&s);
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        UiTest::TearDown();
    }
    // The document sheet on the printer with an output devmode, played by the steps.
    LONG RunDocument(DEVMODEW* out, DWORD mode, DWORD* result)
    {
        g_body = UiDocumentPropertySheets;
        doc_ = {};
        doc_.cbSize = sizeof doc_;
        doc_.hPrinter = printer_;
        doc_.pszPrinterName = name_;
        doc_.pdmOut = out;
        doc_.fMode = mode;
        return CommonPropertySheetUIW(NULL, Wrapper, (LPARAM)&doc_, result);
    }
    LONG RunDevice(WORD flags, DWORD* result)
    {
        g_body = UiDevicePropertySheets;
        dev_ = {};
        dev_.cbSize = 24;
        dev_.Flags = flags;
        dev_.hPrinter = printer_;
        dev_.pszPrinterName = name_;
        return CommonPropertySheetUIW(NULL, Wrapper, (LPARAM)&dev_, result);
    }
    static void Click(HWND sheet, int id) { ASSERT_TRUE(PlatUiClickItem(sheet, id)) << id; }
    // A value of a fresh context of the printer (nothing cached).
    LONG_PTR FreshValue(UINT16 id)
    {
        CtxCachePurge(TRUE);
        DriverContext* c = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
        EXPECT_TRUE(c);
        LONG_PTR v = c ? ItemGetStoredValueById(c, id, NULL) : -1;
        if (c) CtxDestroy(c, CTX_RELEASE_DESTROY);
        return v;
    }
    // A printer data value of the printer: its bytes, or "<missing>".
    std::string Data(const char16_t* value)
    {
        DWORD type = 0, needed = 0;
        std::string buf(64, '\0');
        if (GetPrinterDataW(printer_, (LPWSTR)value, &type, (LPBYTE)buf.data(), (DWORD)buf.size(), &needed) != ERROR_SUCCESS)
            return "<missing>";
        buf.resize(needed);
        return buf;
    }
    char16_t name_[16] = u"VPLX Sample";
    DOCUMENTPROPERTYHEADER doc_;
    DEVICEPROPERTYHEADER dev_;
};

std::vector<std::string> Reasons()
{
    std::vector<std::string> out;
    for (const std::string& l : g_log) out.push_back(l.substr(0, l.find('=')));
    return out;
}

TEST_F(SheetsTest, DocumentSheetOkCopiesTheChangedSettingsOutAndReportsOne)
{
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0xCD);
    g_steps = {[](HWND sheet) {
        ASSERT_TRUE(g_ctx);
        // What a control's handler does when the user asks for three copies.
        ItemSetStoredValueById(g_ctx, ITEM_dmCopies, 3, NULL);
        Click(sheet, IDOK);
    }};
    DWORD result = 77;
    EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER, &result), CPSUI_OK);
    EXPECT_EQ(result, 1u);
    // The first page's Apply commits and reports through the service, then the accepted close
    // does (SET_RESULT within DESTROY).
    std::vector<std::string> want = {"INIT", "GET_INFO_HEADER", "SET_RESULT", "SET_RESULT", "DESTROY"};
    EXPECT_EQ(Reasons(), want);
    const DEVMODEW* dm = (const DEVMODEW*)out.data();
    EXPECT_EQ(dm->dmCopies, 3);
    EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, UI_EXCHANGE_SIZE);
}

// The first sheet of the user's own defaults on a printer set up without install directives
// (its refresh runs where "vdmCallSrc is 1 and vdmNoPermission is 0"): "message 7004 is
// shown (information icon, OK), the installed-options page 1011 is opened modally" and "only
// when that page was closed with OK" the preset refresh runs and is recorded ("PresetRefresh"
// = 1 as printer data); "while the installed-options dialog 1011 is shown by the one-time
// preset refresh ... its control 2 (Cancel) is hidden".
TEST_F(SheetsTest, FirstDocumentSheetHasTheInstalledOptionsConfirmedWithoutCancel)
{
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0xCD);
    struct Case {
        const char* name;
        WORD close;
        std::string recorded;
    } cases[] = {
        {"the options dialog left with Escape", IDCANCEL, "<missing>"},
        {"the options dialog closed with OK", IDOK, std::string("\1\0\0\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_next = 0;
        PlatUiClearRecords();
        bool cancelShown = true, okShown = false;
        WORD close = c.close;
        g_steps = {[&, close](HWND options) {
                       WCHAR title[64] = {0};
                       GetWindowTextW(options, title, 64);
                       EXPECT_EQ(std::u16string(title), u"Installable Options");
                       cancelShown = IsWindowVisible(GetDlgItem(options, IDCANCEL));
                       okShown = IsWindowVisible(GetDlgItem(options, IDOK));
                       SendMessageW(options, WM_COMMAND, close, 0);
                   },
                   [](HWND sheet) { Click(sheet, IDCANCEL); }};
        DWORD result = 77;
        EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT, &result), CPSUI_CANCEL);
        EXPECT_EQ(g_next, 2u);
        EXPECT_FALSE(cancelShown);
        EXPECT_TRUE(okShown);
        ASSERT_GE(PlatUiGetMessageBoxCount(), 1u);
        PLAT_UI_MSGBOX box;
        ASSERT_TRUE(PlatUiGetMessageBox(0, &box));
        EXPECT_EQ(box.flags & (MB_ICONMASK | MB_TYPEMASK), (UINT)(MB_ICONINFORMATION | MB_OK));
        EXPECT_EQ(Data(u"PresetRefresh"), c.recorded);
    }
    // Recorded: the next sheet goes straight to the pages.
    g_next = 0;
    PlatUiClearRecords();
    g_steps = {[](HWND sheet) { Click(sheet, IDCANCEL); }};
    DWORD result = 77;
    EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT, &result), CPSUI_CANCEL);
    EXPECT_EQ(g_next, 1u);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 0u);
}

TEST_F(SheetsTest, DocumentSheetCancelWritesNothingAndReportsZero)
{
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0xCD);
    g_steps = {[](HWND sheet) {
        ItemSetStoredValueById(g_ctx, ITEM_dmCopies, 3, NULL);
        Click(sheet, IDCANCEL);
    }};
    DWORD result = 77;
    EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER, &result), CPSUI_CANCEL);
    EXPECT_EQ(result, 0u);
    std::vector<std::string> want = {"INIT", "GET_INFO_HEADER", "DESTROY"};
    EXPECT_EQ(Reasons(), want);
    EXPECT_EQ(out, std::vector<BYTE>(UI_EXCHANGE_SIZE, 0xCD));
}

TEST_F(SheetsTest, RefusedApplyKeepsTheSheetOpenUntilTheNextOk)
{
    // Rows: the user's buttons after the first (refused) OK, and what the caller gets. The
    // driver's first page applied (and committed) before the added page refused, so that commit
    // stands after Cancel too.
    struct Case {
        int second;
        LONG answer;
        DWORD result;
        SHORT copies;
    } cases[] = {{IDOK, CPSUI_OK, 1, 2}, {IDCANCEL, CPSUI_CANCEL, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        g_log.clear();
        g_next = 0;
        g_refusals = 0;
        g_refusePage = true;
        std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0xCD);
        bool openAfterRefusal = false;
        int second = c.second;
        g_steps = {[](HWND sheet) {
                       // The refusing page is the last; a page hears the apply once it was shown.
                       HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
                       ASSERT_TRUE(PlatUiSelect(tab, (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) - 1));
                       ItemSetStoredValueById(g_ctx, ITEM_dmCopies, 2, NULL);
                       Click(sheet, IDOK);
                   },
                   [&openAfterRefusal, second](HWND sheet) {
                       openAfterRefusal = IsWindow(sheet) && g_refusals == 1;
                       Click(sheet, second);
                   }};
        DWORD result = 77;
        EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER, &result), c.answer);
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(((DEVMODEW*)out.data())->dmCopies, c.copies);
    }
}

TEST_F(SheetsTest, CancelStillCommitsThePrintersReportedDefaultsOnce)
{
    // The printer's configuration was read, its default trays not handed over yet.
    ASSERT_TRUE(BidiSetFlag(printer_, 1));
    ASSERT_FALSE(BidiIsExFlagSet(printer_, NULL));
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0xCD);
    g_steps = {[](HWND sheet) {
        // A change the user then cancels: the snapshot from before it is committed.
        ItemSetStoredValueById(g_ctx, ITEM_dmCopies, 5, NULL);
        Click(sheet, IDCANCEL);
    }};
    DWORD result = 77;
    EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER, &result), CPSUI_CANCEL);
    EXPECT_EQ(result, 1u);
    std::vector<std::string> want = {"INIT", "GET_INFO_HEADER", "SET_RESULT", "DESTROY"};
    EXPECT_EQ(Reasons(), want);
    const DEVMODEW* dm = (const DEVMODEW*)out.data();
    EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, UI_EXCHANGE_SIZE);
    EXPECT_EQ(dm->dmCopies, 1);
    EXPECT_TRUE(BidiIsExFlagSet(printer_, NULL));
    // Once handed over, a second cancelled sheet reports 0.
    g_log.clear();
    g_next = 0;
    g_steps = {[](HWND sheet) { Click(sheet, IDCANCEL); }};
    EXPECT_EQ(RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER, &result), CPSUI_CANCEL);
    EXPECT_EQ(result, 0u);
}

TEST_F(SheetsTest, TypedSecretsDoNotStayInTheCachedContext)
{
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0);
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        g_next = 0;
        g_steps = {[button](HWND sheet) {
            for (UINT16 id :
                 {ITEM_wdmAuthenticationPassword, ITEM_wdmAuthenticationNetworkKey, ITEM_wdmChkAuthenticationPassword})
                ItemSetString(g_ctx, ItemFindById(g_ctx, id), u"hunter2");
            Click(sheet, button);
        }};
        DWORD result = 0;
        RunDocument((DEVMODEW*)out.data(), DM_IN_PROMPT | DM_OUT_BUFFER, &result);
        ASSERT_TRUE(g_ctx);
        // The cache hands the same context to the next caller.
        DriverContext* again = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
        ASSERT_EQ(again, g_ctx);
        for (UINT16 id : {ITEM_wdmAuthenticationPassword, ITEM_wdmAuthenticationNetworkKey,
                          ITEM_wdmChkAuthenticationPassword, ITEM_wdmChkAuthenticationNetworkKey}) {
            WCHAR text[300] = {0};
            ItemGetString(again, ItemFindById(again, id), text);
            EXPECT_EQ(std::u16string((const char16_t*)text), u"") << id;
        }
        CtxClose(again);
    }
}

TEST_F(SheetsTest, DeviceSheetOkSavesPrinterSettingsAndCancelDoesNot)
{
    ItemDescriptor* probe = nullptr;
    LONG_PTR before = FreshValue(ITEM_vdmSourceOptionTypeDuplex);
    (void)probe;
    struct Case {
        int button;
        LONG answer;
        DWORD result;
        bool saved;
    } cases[] = {{IDCANCEL, CPSUI_CANCEL, 0, false}, {IDOK, CPSUI_OK, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        g_log.clear();
        g_next = 0;
        int button = c.button;
        LONG_PTR want = before ? 0 : 1;
        g_steps = {[button, want](HWND sheet) {
            ItemSetStoredValueById(g_ctx, ITEM_vdmSourceOptionTypeDuplex, want, NULL);
            Click(sheet, button);
        }};
        DWORD result = 77;
        EXPECT_EQ(RunDevice(0, &result), c.answer);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(FreshValue(ITEM_vdmSourceOptionTypeDuplex), c.saved ? want : before);
    }
}

// "Applying the device sheet with an empty network key clears the key's edit control on page
// 4019": a key typed
// while authentication is off is not in use, so the apply empties it, in the setting and in the
// edit the user sees.
TEST_F(SheetsTest, ApplyingTheDeviceSheetEmptiesAnUnusedNetworkKeyInItsEdit)
{
    const UINT16 kAdvancedPage = 4019, kNetworkKeyEdit = 2988;
    bool checked = false;
    g_steps = {[&](HWND sheet) {
        HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
        int pages = tab ? (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
        ControlRow* edit = NULL;
        HWND advanced = NULL;
        for (int i = 0; i < pages && !edit; i++) {
            SendMessageW(sheet, PSM_SETCURSEL, (WPARAM)i, 0);
            PlatUiPump();
            HWND window = (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, (WPARAM)i, 0);
            PageRow* page = window ? CtxFindPageByWindow(g_ctx, window) : NULL;
            if (page && page->pageId == kAdvancedPage) {
                edit = CtxFindControlByItem(g_ctx, page, kNetworkKeyEdit);
                advanced = window;
            }
        }
        ASSERT_TRUE(edit && edit->window) << "the device sheet shows the advanced page's network-key edit";
        ItemSetStoredValueById(g_ctx, ITEM_vdmPrnFuncAuthenticationMode, 0, NULL);
        ItemSetStoredValueById(g_ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, 1, NULL);
        SetWindowTextW(edit->window, u"k3y");
        PlatUiPump();
        ItemSetString(g_ctx, ItemFindById(g_ctx, ITEM_wdmAuthenticationNetworkKey), u"k3y");
        SendMessageW(sheet, PSM_CHANGED, (WPARAM)advanced, 0);  // what a page says of a change
        // Applied from the first page: the advanced page is not shown again, so only the
        // commit can have emptied its edit.
        SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
        PlatUiPump();
        ASSERT_NE((HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), advanced);
        SendMessageW(sheet, PSM_APPLY, 0, 0);
        PlatUiPump();
        WCHAR text[40] = {0};
        GetWindowTextW(edit->window, text, 40);
        EXPECT_EQ(std::u16string((const char16_t*)text), u"") << "the edit is emptied";
        ItemGetString(g_ctx, ItemFindById(g_ctx, ITEM_wdmAuthenticationNetworkKey), text);
        EXPECT_EQ(std::u16string((const char16_t*)text), u"") << "the setting is emptied";
        checked = true;
        Click(sheet, IDCANCEL);
    }};
    DWORD result = 0;
    RunDevice(0, &result);
    EXPECT_TRUE(checked);
}

TEST_F(SheetsTest, DeviceSheetAnswersHeaderIconAndPermission)
{
    g_steps = {[](HWND sheet) {
        // No Apply button, the printer's name in the caption.
        EXPECT_FALSE(GetDlgItem(sheet, 12321));
        WCHAR caption[64] = {0};
        GetWindowTextW(sheet, caption, 64);
        EXPECT_EQ(std::u16string((const char16_t*)caption), u"VPLX Sample Properties");
        EXPECT_EQ(ItemGetStoredValueById(g_ctx, ITEM_vdmNoPermission, NULL), 1);
        EXPECT_EQ(g_ctx->work->sheet->mayChange, 0);
        EXPECT_EQ(g_ctx->work->sheet->sheetKind, SHEET_KIND_DEVICE);
        Click(sheet, IDCANCEL);
    }};
    DWORD result = 77;
    EXPECT_EQ(RunDevice(DPS_NOPERMISSION, &result), CPSUI_CANCEL);
    EXPECT_EQ(g_next, 1u);
    // The icon request, and a callback without a header.
    PROPSHEETUI_INFO info = {};
    info.cbSize = sizeof info;
    info.Reason = PROPSHEETUI_REASON_GET_ICON;
    info.lParamInit = (LPARAM)&dev_;
    DriverContext* c = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    ASSERT_TRUE(c);
    info.UserData = (ULONG_PTR)c;
    EXPECT_EQ(UiDevicePropertySheets(&info, 0), -1);
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    SETRESULT_INFO sr = {sizeof sr, 0, NULL, 7};
    EXPECT_EQ(UiDevicePropertySheets(&info, (LPARAM)&sr), 1);
    EXPECT_EQ(info.Result, 7u);
    CtxClose(c);
    info.lParamInit = 0;
    EXPECT_EQ(UiDevicePropertySheets(&info, 0), -1);
    EXPECT_EQ(UiDevicePropertySheets(NULL, 0), -1);
}

TEST_F(SheetsTest, PrinterPropertiesAndThePromptingRequestRunTheSheets)
{
    // The device sheet through PrinterProperties: OK gives TRUE, Cancel FALSE.
    for (int button : {IDOK, IDCANCEL}) {
        g_next = 0;
        g_steps = {[button](HWND sheet) { Click(sheet, button); }};
        EXPECT_EQ(UiPrinterProperties(NULL, printer_), button == IDOK) << button;
        EXPECT_EQ(g_next, 1u);
    }
    // A document-properties request that prompts: IDOK and the devmode, or IDCANCEL.
    std::vector<BYTE> out(UI_EXCHANGE_SIZE, 0);
    g_next = 0;
    g_steps = {[](HWND sheet) { Click(sheet, IDOK); }};
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)name_, (DEVMODEW*)out.data(), NULL, DM_IN_PROMPT | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(((DEVMODEW*)out.data())->dmDriverExtra + ((DEVMODEW*)out.data())->dmSize, UI_EXCHANGE_SIZE);
    g_next = 0;
    g_steps = {[](HWND sheet) { Click(sheet, IDCANCEL); }};
    EXPECT_EQ(UiDocumentProperties(NULL, printer_, (LPWSTR)name_, (DEVMODEW*)out.data(), NULL, DM_IN_PROMPT | DM_OUT_BUFFER),
              IDCANCEL);
    // Through the spooler's DocumentPropertiesW, which loads the installed library: an
    // application's document properties, in the frame Windows draws for them ("<printer> Document
    // Properties", with Apply although the driver's own header asks for none).
    g_next = 0;
    std::u16string caption;
    bool apply = false;
    g_steps = {[&](HWND sheet) {
        WCHAR text[128] = {0};
        GetWindowTextW(sheet, text, 128);
        caption = (const char16_t*)text;
        apply = GetDlgItem(sheet, 12321) != NULL;
        Click(sheet, IDOK);
    }};
    std::vector<BYTE> spooled(UI_EXCHANGE_SIZE, 0);
    EXPECT_EQ(DocumentPropertiesW(NULL, printer_, (LPWSTR)name_, (DEVMODEW*)spooled.data(), NULL,
                                  DM_IN_PROMPT | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(caption, std::u16string((const char16_t*)name_) + u" Document Properties");
    EXPECT_TRUE(apply);
    EXPECT_EQ(((DEVMODEW*)spooled.data())->dmSize + ((DEVMODEW*)spooled.data())->dmDriverExtra, UI_EXCHANGE_SIZE);
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u) << PlatUiGetLastLoopFailure();
}

TEST_F(SheetsTest, DeviceSheetShowsTheTintBlockPluginsPageWhileItIsOpen)
{
    // The plug-in in the driver directory, named by its list there.
    DriverContext* c = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    ASSERT_TRUE(c);
    WCHAR dir[MAX_PATH] = {0};
    ASSERT_TRUE(LocGetDriverDir(c, dir, MAX_PATH));
    CtxClose(c);
    std::u16string driverDir = (const char16_t*)dir;
    if (!driverDir.empty() && driverDir.back() != u'\\') driverDir += u'\\';
    std::error_code ec;
    std::filesystem::copy_file(std::string(VPLX_DRIVER_FILES_DIR) + "/VXTINT.DLL", Host((driverDir + u"VXTINT.DLL").c_str()),
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::string ini = "[DedudUI]\r\nCount=1\r\nPluginID0=" PLUGIN_TINT_BLOCK_ID "\r\n[" PLUGIN_TINT_BLOCK_ID
                      "]\r\nInstallPath=VXTINT.DLL\r\n";
    std::ofstream(Host((driverDir + u"VPLXPLUG.ini").c_str()), std::ios::binary) << ini;
    auto counter = [](const char16_t* key) {
        return (int)GetPrivateProfileIntW(u"TintBlock", key, 0, u"C:\\Windows\\System32\\VXPLUGIN.ini");
    };
    // Rows: whether the printer lists the plug-in, then what the sheet showed and the plug-in saw.
    struct Case {
        bool listed;
        int tabs;  // beyond the driver's own
        int creates, destroys, disposes;
    } cases[] = {{false, 0, 0, 0, 0}, {true, 1, 1, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.listed);
        if (k.listed) {
            DWORD one = 1;
            std::u16string id = u"" PLUGIN_TINT_BLOCK_ID;
            ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginIDCount", REG_DWORD, (LPBYTE)&one, 4), 0u);
            ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"PluginID0", REG_SZ, (LPBYTE)id.c_str(),
                                      (DWORD)(id.size() + 1) * 2),
                      0u);
        }
        g_next = 0;
        int tabs = -1;
        std::u16string last;
        g_steps = {[&](HWND sheet) {
            HWND tab = (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0);
            tabs = (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0);
            WCHAR text[64] = {0};
            TCITEMW it = {};
            it.mask = TCIF_TEXT;
            it.pszText = text;
            it.cchTextMax = 64;
            SendMessageW(tab, TCM_GETITEMW, (WPARAM)(tabs - 1), (LPARAM)&it);
            last = (const char16_t*)text;
            Click(sheet, IDCANCEL);
        }};
        DWORD result = 77;
        EXPECT_EQ(RunDevice(0, &result), CPSUI_CANCEL);
        EXPECT_EQ(tabs, 4 + k.tabs);
        EXPECT_EQ(last == u"Tint Block", k.listed);
        EXPECT_EQ(counter(u"Creates"), k.creates);
        EXPECT_EQ(counter(u"Destroys"), k.destroys);
        EXPECT_EQ(counter(u"Disposes"), k.disposes);
    }
    // The page request the plug-in received.
    EXPECT_EQ(counter(u"Size"), 40);
    EXPECT_EQ(counter(u"Changeable"), 1);
    WCHAR text[64] = {0};
    GetPrivateProfileStringW(u"TintBlock", u"Printer", u"", text, 64, u"C:\\Windows\\System32\\VXPLUGIN.ini");
    EXPECT_EQ(std::u16string((const char16_t*)text), u"VPLX Sample");
    GetPrivateProfileStringW(u"TintBlock", u"Driver", u"", text, 64, u"C:\\Windows\\System32\\VXPLUGIN.ini");
    EXPECT_EQ(std::u16string((const char16_t*)text), u"3.5.1");
}

TEST_F(SheetsTest, LocaleIniDecidesTheDisplayLanguageAtInit)
{
    DriverContext* c = CtxOpen(printer_, printer_, NULL, CTX_KIND_UI);
    ASSERT_TRUE(c);
    WCHAR ini[MAX_PATH] = {0};
    ASSERT_TRUE(PathJoinDataDir(ini, MAX_PATH, u"VX00C170.ini", c) && ini[0]);
    std::u16string section = (const char16_t*)LocGetPrinterName(c);
    LONG_PTR language = ItemGetStoredValueById(c, ITEM_vdmLanguageID, NULL);
    CtxClose(c);
    LONG_PTR other = language == 7 ? 8 : 7;
    std::u16string otherText = std::u16string(1, (char16_t)(u'0' + other));
    // Rows: the locale INI's "VplxInstDone" (nullptr: the key is missing), and the language seen.
    struct Case {
        const char16_t* done;
        LONG_PTR language;
    } cases[] = {{nullptr, language}, {u"2", language}, {u"257", other}, {u"1", other}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.done ? (const char*)"set" : "missing");
        CtxCachePurge(TRUE);
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"VplxInstDone", k.done, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"DispLang", otherText.c_str(), ini));
        g_next = 0;
        LONG_PTR seen = -1;
        g_steps = {[&seen](HWND sheet) {
            seen = ItemGetStoredValueById(g_ctx, ITEM_vdmLanguageID, NULL);
            Click(sheet, IDCANCEL);
        }};
        DWORD result = 0;
        RunDevice(0, &result);
        EXPECT_EQ(seen, k.language);
    }
}

TEST_F(SheetsTest, PrinterPropertiesProbesWhetherTheUserMayChangeThePrinter)
{
    // Rows: the rights the caller opened the printer with, and what the sheet's settings say.
    struct Case {
        ACCESS_MASK access;
        LONG_PTR noPermission;
    } cases[] = {{PRINTER_ALL_ACCESS, 0}, {PRINTER_ACCESS_USE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        HANDLE h = Open(u"VPLX Sample", c.access);
        ASSERT_TRUE(h);
        g_next = 0;
        LONG_PTR seen = -1;
        g_steps = {[&seen](HWND sheet) {
            HWND page = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
            DriverContext* ctx = page ? (DriverContext*)GetWindowLongPtrW(page, DWLP_USER) : NULL;
            if (ctx) seen = ItemGetStoredValueById(ctx, ITEM_vdmNoPermission, NULL);
            Click(sheet, IDCANCEL);
        }};
        EXPECT_FALSE(UiPrinterProperties(NULL, h));
        EXPECT_EQ(seen, c.noPermission);
    }
}

}  // namespace
