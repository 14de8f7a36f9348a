// Fuzz target of the model INI as a version dialog reads it: while the dialog is open the model's
// substitute version ("DummyVersion" of its "common" section) stands in the driver version, and
// the real one comes back however the dialog closes. The input has two parts
// (fuzz/model_printer.h's separator):
//   1. a byte: bits 0-1 how the dialog closes (0 OK, 1 Cancel, else its window goes), bit 2 the
//      first version page instead of the second, bit 3 the dialog opened a second time inside
//      the first (a nested open keeps the version it already holds);
//   2. the model INI.
// Whatever the INI holds: the version shown ends inside its size and is the real one or a
// substitute of at most eight characters, the real one is back after the close (and nothing is
// kept for the next open), and every text setting stays ended inside its size.
#include "ui_printer.h"
#include <string>
#include "features/module_table.h"
#include "modules/mod_print_type_dlg.h"
#include "pages/dlg_state.h"
#include "settings/base/loc_files.h"
#include "settings/tables/item_ids.h"

namespace {
using fuzzprinter::Check;

const UINT16 kVersionPages[] = {4027, 1025};
const size_t kSubstituteChars = 8;

std::u16string Version(DriverContext* ctx, ItemDescriptor* d)
{
    std::vector<WCHAR> buf(ItemStringCapacity(d) + 1, 0);
    Check(ItemGetString(ctx, d, buf.data()) != NULL);
    return std::u16string((const char16_t*)buf.data());
}

INT32 Send(DriverContext* ctx, PageRow* page, UINT message, WPARAM wParam)
{
    return PgPrintTypeOnDialog(ctx, page, NULL, message, wParam, 0, NULL);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzui::Printer();
    DriverContext* ctx = fuzzprinter::RunContext<CTX_KIND_UI>();
    static const std::u16string modelIni = [&] {
        LPCWSTR path = LocGetModelIniPath(ctx);
        Check(path && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmDriverVersion);
    Check(d != NULL);
    // The real version: the description's, or one of the driver's form when it gives none.
    static const std::u16string real = [&] {
        std::u16string v = Version(ctx, d);
        return v.empty() ? std::u16string(u"1.00.00") : v;
    }();
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    fuzzprinter::Bytes params(parts[0]);
    UINT32 how = params.Take(1);
    fuzzprinter::WriteFileBytes((LPCWSTR)modelIni.c_str(), parts[1].data(), parts[1].size());
    Check(ItemSetString(ctx, d, (LPCWSTR)real.c_str()) != NULL);

    PageRow* page = CtxFindPageById(ctx, kVersionPages[(how >> 2) & 1]);
    if (!page) page = CtxFindPageById(ctx, kVersionPages[0]);
    Check(page != NULL);
    Send(ctx, page, WM_INITDIALOG, 0);
    std::u16string shown = Version(ctx, d);
    Check(shown == real || (!shown.empty() && shown.size() <= kSubstituteChars));
    if (how & 8) {
        Send(ctx, page, WM_INITDIALOG, 0);
        Check(Version(ctx, d) == shown);
    }
    fuzzprinter::CheckTextsEnded(ctx);
    UINT close = how & 3;
    if (close == 0) Send(ctx, page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    else if (close == 1) Send(ctx, page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    else Send(ctx, page, WM_DESTROY, 0);
    Check(Version(ctx, d) == real);
    DialogState* s = DlgGetState(ctx);
    Check(s != NULL && s->savedDriverVersion[0] == 0);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
