// Fuzz target of the setting files a user picks in the favourites' dialogs of the shipped model:
// the input is the file, found in one folder under two names. On the maintenance dialog the
// user presses Load, selects both files in the open dialog's file list and presses OK: each
// file is loaded on trial ("a file that does not load keeps the dialog open", which the user
// then cancels), and when both load each is imported under the name its printer section gives
// or its file name without the extension. Refresh then installs the driver's presets again. In
// the setting-file manager the user names the file and presses Delete, then Load: a file whose
// printer section says "Readonly" = 1 is refused, one the favourites list names is not deleted,
// and either action needs a file that loads as this driver's. Whatever the file holds:
//   - the open dialog closes exactly when the file loads, and the list gains both files then
//     (folder, backslash and name; the file's name or the file name), else nothing;
//   - the trial loads leave the settings as they were;
//   - the manager closes with the action pending exactly as those rules say, and the file stays
//     byte for byte;
//   - no modal loop is given up, and every text setting ends inside its size.
// The settings and the list are put back after every input.
#include "ui_printer.h"
#include <vplxui.h>
#include <commdlg.h>
#include <dlgs.h>
#include <string>
#include "features/preset_module.h"
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_state.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/items/item_blocks.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "storage/preset_save.h"
#include "storage/storage_vsu_load.h"

namespace {
using fuzzprinter::Check;
using Text = std::u16string;

const WCHAR kChosen[] = u"C:\\Sets\\chosen.vsu";
const WCHAR kTwin[] = u"C:\\Sets\\twin.vsu";
const UINT16 kMaintenance = 1007, kOpenPage = 4001, kManagerPage = 4002, kLoad = 2142, kRefresh = 2141;
enum { NAME_CHARS = 1025 };

Text Lower(Text t)
{
    for (char16_t& c : t)
        if (c >= u'A' && c <= u'Z') c = (char16_t)(c - u'A' + u'a');
    return t;
}

// The user: what the next modal window (one that is not the maintenance dialog) gets.
struct User {
    HWND page;
    UINT16 button;  // 0: the open dialog's two files; else the manager's button for "chosen.vsu"
    int step;
    bool stillOpen, listed;
} g_user;

BOOL OnModal(void*, HWND modal, UINT)
{
    if (modal == g_user.page) return FALSE;
    if (g_user.step++ > 0) {
        // Refused: the dialog stayed open; the user gives up (or leaves any other window).
        g_user.stillOpen = IsWindow(modal) != FALSE;
        SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (g_user.button) {
        SetDlgItemTextW(modal, edt1, u"chosen.vsu");
        SendMessageW(modal, WM_COMMAND, g_user.button, 0);
        return TRUE;
    }
    HWND files = GetDlgItem(modal, lst1);
    g_user.listed = files && SendMessageW(files, LB_GETCOUNT, 0, 0) == 2;
    SendMessageW(files, LB_SETSEL, TRUE, 0);
    SendMessageW(files, LB_SETSEL, TRUE, 1);
    SetDlgItemTextW(modal, edt1, u"chosen.vsu twin.vsu");
    SendMessageW(modal, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void Press(HWND dialog, UINT16 id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
}

Text ListValue(DriverContext* ctx, INT32 index, INT32 kind)
{
    WCHAR key[48], value[NAME_CHARS + 1];
    GetPrivateProfileStringW(UsetGetListSection(ctx), PresetFormatListKey(key, index, kind), u"", value, NAME_CHARS + 1,
                             LocGetUserIniPath(ctx));
    return (const char16_t*)value;
}

// The status of a trial load of the file: loaded on a snapshot of the settings that is put back.
INT32 LoadStatus(DriverContext* ctx, LPCWSTR path, UINT32 flags)
{
    Check(CtxPushDevmodeHistory(ctx) != FALSE);
    CtxSetFileLoadError(ctx, 0);
    VsuLoadFile(ctx->printer, path, flags, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    CtxPopDevmodeHistory(ctx, TRUE);
    return status;
}

// Runs the manager with the button pressed; whether it closed with the button's action pending.
bool Manager(DriverContext* ctx, UINT16 button)
{
    g_user = {NULL, button, 0, false, false};
    BOOL closed = DlgOpenFileDialog(ctx, kManagerPage, NULL);
    DialogState* s = DlgGetState(ctx);
    Check(s != NULL);
    // Closed at once with the action, or refused with the dialog kept open for the cancel.
    if (closed) Check(g_user.step == 1 && s->pendingFileAction == button);
    else Check(g_user.step == 2 && g_user.stillOpen);
    return closed != FALSE;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::UiContextWithDataDir();
    static const bool ready = [] { return CreateDirectoryW(u"C:\\Sets", NULL) || GetLastError() == ERROR_ALREADY_EXISTS; }();
    Check(ready);
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    PresetSnapshot(ctx, NULL, 3);
    if (!data) return 0;
    fuzzprinter::WriteFileBytes(kChosen, data, size);
    fuzzprinter::WriteFileBytes(kTwin, data, size);
    // The list holds the default preset alone; both dialogs start in the files' folder.
    Check(PgPresetClearList(ctx) != 0);
    Check(PgPresetAppendEntry(ctx, TEXT(""), TEXT("Default"), TEXT("")) != 0);
    DlgRememberFolder(ctx, CtxFindPageById(ctx, kOpenPage), kChosen);
    DlgRememberFolder(ctx, CtxFindPageById(ctx, kManagerPage), kChosen);
    const std::string held = fuzzprinter::ReadFileBytes(kChosen);
    const INT32 status = LoadStatus(ctx, kChosen, VSU_PRESET);
    // The manager's actions take a file only when it loads as a setting file of this driver.
    const bool probed = LoadStatus(ctx, kChosen, VSU_PROBE_DRIVER | VSU_PRESET) == 0;
    Check(fuzzprinter::SavedSettings(ctx) == defaults);
    WCHAR name[NAME_CHARS + 1];
    GetPrivateProfileStringW(LocGetPrinterName(ctx), u"wdmPresetName", u"", name, NAME_CHARS, kChosen);
    const bool readOnly = GetPrivateProfileIntW(LocGetPrinterName(ctx), u"Readonly", 0, kChosen) == 1;

    PLAT_UI_SCRIPT script = {};
    script.onModal = OnModal;
    PlatUiSetScript(&script);
    UINT failures = PlatUiGetLoopFailures();
    HWND page = DlgCreatePageWindow(ctx, kMaintenance, NULL);
    Check(page != NULL);
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);

    // Load: both files, taken exactly when they load.
    g_user = {page, 0, 0, false, false};
    Press(page, kLoad);
    Check(g_user.listed);
    const bool taken = status == 0;
    Check(taken ? g_user.step == 1 : (g_user.step == 2 && g_user.stillOpen));
    Check(PresetGetCount(ctx) == (taken ? 3 : 1));
    if (taken) {
        const char16_t* paths[] = {u"c:\\sets\\chosen.vsu", u"c:\\sets\\twin.vsu"};
        const char16_t* bare[] = {u"chosen", u"twin"};
        for (INT32 i = 0; i < 2; i++) {
            Check(Lower(ListValue(ctx, 1 + i, 0)) == paths[i]);
            Check(ListValue(ctx, 1 + i, 1) == (name[0] ? Text((const char16_t*)name) : Text(bare[i])));
        }
    }
    fuzzprinter::CheckTextsEnded(ctx);

    // Refresh: the driver's presets again, the list within its sixteen entries.
    g_user = {page, 0, 1, false, false};
    Press(page, kRefresh);
    INT32 count = PresetGetCount(ctx);
    Check(count >= 1 && count <= PRESET_LIST_MAX);
    fuzzprinter::CheckTextsEnded(ctx);
    DestroyWindow(page);

    // The manager: a read-only file is refused; a listed one is not deleted.
    bool listed = false;
    for (INT32 i = 0; i < count; i++) listed = listed || Lower(ListValue(ctx, i, 0)) == u"c:\\sets\\chosen.vsu";
    Check(Manager(ctx, DLG_FILE_ACTION_DELETE) == (!readOnly && !listed && probed));
    Check(Manager(ctx, DLG_FILE_ACTION_LOAD) == (!readOnly && probed));
    Check(fuzzprinter::ReadFileBytes(kChosen) == held);
    PlatUiSetScript(NULL);
    PlatUiClearRecords();
    if (PlatUiGetLoopFailures() != failures) {
        fprintf(stderr, "a modal loop was given up: %s\n", PlatUiGetLastLoopFailure());
        abort();
    }
    fuzzprinter::CheckTextsEnded(ctx);
    DialogState* s = DlgGetState(ctx);
    s->pendingFileAction = 0;
    defaults.Restore(ctx);
    PresetSnapshot(ctx, NULL, 3);
    return 0;
}
