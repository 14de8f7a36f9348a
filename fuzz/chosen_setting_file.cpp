// Fuzz target of a setting file a user chooses on the pages: the input is the file. The open
// dialog first loads it on trial when its OK is pressed (a file that does not load keeps the
// dialog open, which is then cancelled), then the file is loaded as the dialog's chosen file.
// The trial load must leave the settings exactly as they were, whether the file loaded or not;
// the load of the chosen file must end every text setting inside its size and succeed as an
// action. The settings are put back after every input.
#include "ui_printer.h"
#include <vplxui.h>
#include <commdlg.h>
#include <dlgs.h>
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_state.h"
#include "pages/dlg_subdialogs.h"
#include "settings/context/context.h"

namespace {
using fuzzprinter::Check;

const UINT16 kOpenPage = 4001;
int g_step;
bool g_stillOpen;
BOOL OnModal(void*, HWND dialog, UINT)
{
    if (g_step == 0) {
        SetDlgItemTextW(dialog, edt1, u"chosen.vsu");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    } else if (g_step == 1) {
        g_stillOpen = IsWindow(dialog) != FALSE;
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
        return FALSE;
    }
    g_step++;
    return TRUE;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::RunContext<CTX_KIND_UI>();
    static const bool ready = [] { return CreateDirectoryW(u"C:\\Sets", NULL) || GetLastError() == ERROR_ALREADY_EXISTS; }();
    Check(ready);
    LPCWSTR path = u"C:\\Sets\\chosen.vsu";
    fuzzprinter::WriteFileBytes(path, data, size);
    PageRow* row = CtxFindPageById(ctx, kOpenPage);
    Check(row != NULL);
    const fuzzprinter::SavedSettings before(ctx);

    PLAT_UI_SCRIPT script = {};
    script.onModal = OnModal;
    PlatUiSetScript(&script);
    g_step = 0;
    g_stillOpen = false;
    OPENFILENAMEW ofn;
    DlgFileDialogTexts texts;
    static WCHAR file[DLG_FILE_TEXT_CHARS];
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.lpfnHook = DlgFileDialogHook;
    ofn.lCustData = (LPARAM)ctx;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DLG_FILE_TEXT_CHARS;
    file[0] = 0;
    Check(DlgPrepareFileDialog(ctx, row, &ofn, &texts) != FALSE);
    ofn.Flags &= ~(DWORD)OFN_ENABLETEMPLATE;
    ofn.lpstrInitialDir = u"C:\\Sets";
    BOOL accepted = DlgRunFileDialog(ctx, row, &ofn);
    PlatUiSetScript(NULL);
    PlatUiClearRecords();
    // Taken, or refused with the dialog kept open for the cancel.
    Check(accepted ? g_step == 1 : (g_step == 2 && g_stillOpen));
    Check(fuzzprinter::SavedSettings(ctx) == before);

    DialogState* s = DlgGetState(ctx);
    Check(s != NULL);
    lstrcpynW(s->chosenPath, path, DLG_FILE_TEXT_CHARS);
    s->chosenNameOffset = 9;
    s->pendingFileAction = DLG_FILE_ACTION_LOAD;
    Check(DlgRunFileAction(ctx, row, NULL) == 1);
    Check(s->pendingFileAction == 0);
    fuzzprinter::CheckTextsEnded(ctx);
    before.Restore(ctx);
    return 0;
}
