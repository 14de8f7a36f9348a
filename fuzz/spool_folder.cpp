// Fuzz target of the stored folder of intermediate files as the folder dialog starts from it: the
// driver's registry value "SpoolDirectory" (HKLM\SOFTWARE\ZANDO\VplxDrv) and the printer's data
// value of that name come from the input (two parts, see fuzz/model_printer.h), each after a byte
// that says whether it is there (bit 0) and its type (bits 1-2: REG_SZ, REG_EXPAND_SZ,
// REG_BINARY, REG_DWORD). Whatever they hold, the dialog record is prepared, its initial folder
// is the texts' own, ended inside MAX_PATH characters, its start file is empty, and the
// "all users" setting is 0 or 1: 1 exactly when the registry's folder was read and not empty.
#include "ui_printer.h"
#include <commdlg.h>
#include "pages/dlg_file_dialogs.h"
#include "settings/items/items.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"

namespace {
using fuzzprinter::Check;
const UINT16 kFolderPage = 4015;
const DWORD kTypes[] = {REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD};

// The value's bytes from a part: its first byte says whether it is there and its type.
void PutValue(const std::string& part, bool registry, HANDLE printer)
{
    UINT32 how = part.empty() ? 0 : (BYTE)part[0];
    std::string bytes = part.empty() ? std::string() : part.substr(1, 4100);
    if (registry) {
        HKEY key = NULL;
        Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, REG_DRIVER_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) ==
              ERROR_SUCCESS);
        if (how & 1)
            RegSetValueExW(key, u"SpoolDirectory", 0, kTypes[(how >> 1) & 3], (const BYTE*)bytes.data(),
                           (DWORD)bytes.size());
        else RegDeleteValueW(key, u"SpoolDirectory");
        RegCloseKey(key);
    } else if (how & 1) {
        SetPrinterDataW(printer, (LPWSTR)u"SpoolDirectory", kTypes[(how >> 1) & 3], (LPBYTE)bytes.data(),
                        (DWORD)bytes.size());
    } else {
        DeletePrinterDataW(printer, (LPWSTR)u"SpoolDirectory");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::RunContext<CTX_KIND_UI>();
    PageRow* row = CtxFindPageById(ctx, kFolderPage);
    Check(row != NULL);
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    PutValue(parts[0], true, ctx->printer);
    PutValue(parts[1], false, ctx->printer);
    WCHAR stored[1025];
    memset(stored, 0, sizeof stored);
    BOOL registryFolder = RegReadDriverRegistry(u"SpoolDirectory", stored, sizeof stored - sizeof(WCHAR)) && stored[0];

    static OPENFILENAMEW ofn;
    static DlgFileDialogTexts texts;
    static WCHAR file[DLG_FILE_TEXT_CHARS];
    memset(&ofn, 0, sizeof ofn);
    memset(&texts, 0x5A, sizeof texts);
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DLG_FILE_TEXT_CHARS;
    file[0] = u'x';
    Check(DlgPrepareFileDialog(ctx, row, &ofn, &texts) != FALSE);
    Check(ofn.lpstrInitialDir == texts.initialDir && file[0] == 0);
    bool ended = false;
    for (size_t i = 0; i < MAX_PATH && !ended; i++) ended = texts.initialDir[i] == 0;
    Check(ended);
    LONG_PTR all = ItemGetStoredValueById(ctx, ITEM_wdmSpoolDirectoryAll, NULL);
    Check(all == (registryFolder ? 1 : 0));
    return 0;
}
