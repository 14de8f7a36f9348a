// Fuzz target of the install-state INI's directives: the printer's section of "VPLX.ini", the
// settings bundle it may name, the model INI of the driver directory (with its folder
// directives, default bundle and lists) and a container of a bundle's members
// (C:\fuzz\set.vsc) are taken from the input (four parts, see fuzz/model_printer.h) and run
// through the steps printer initialisation takes, then the list repair and the model keys; then
// the batch section is looked for, the renamed printer's refresh runs and the lists of an emptied
// user file are repaired. After each step every text setting ends inside its size, and a batch
// section is found only when it has entries.
#include "model_printer.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "install/inst_corrections.h"
#include "install/inst_default_files.h"
#include "install/inst_directives.h"
#include "install/inst_identity.h"
#include "install/inst_model_ini.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    LPCWSTR stateIni = LocGetVplxIniPath(ctx);
    LPCWSTR modelIni = LocGetModelIniPath(ctx);
    LPCWSTR userIni = LocGetUserIniPath(ctx);
    Check(stateIni && stateIni[0] && modelIni && modelIni[0] && userIni && userIni[0]);
    static std::string modelShipped = fuzzprinter::ReadFileBytes(modelIni);
    fuzzprinter::WriteFileBytes(stateIni, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\set.vsb", parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\set.vsc", parts[3].data(), parts[3].size());
    std::string model = modelShipped + "\r\n" + parts[2];
    fuzzprinter::WriteFileBytes(modelIni, model.data(), model.size());
    fuzzprinter::WriteFileBytes(userIni, "", 0);

    LPCWSTR name = LocGetPrinterName(ctx);
    InstBatchSettingsPresent(ctx);
    InstApplyModelDirDirectives(ctx->printer, name, ctx, NULL);
    InstApplyVplxIniDirDirectives(ctx->printer, name, NULL);
    InstInstallDefaultFiles(ctx, 0);
    fuzzprinter::CheckTextsEnded(ctx);
    INT32 directives = InstApplyBatchDirectives(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    INT32 bundle = directives ? InstApplyBatchBundle(0, ctx, FALSE) : 0;
    fuzzprinter::CheckTextsEnded(ctx);
    if (!directives || !bundle) InstApplyModelDefaultBundle(0, 1, ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    InstCopyJobMergeKeys(ctx, 0, NULL);
    InstWritePrinterInformation(ctx->printer, NULL, FALSE, ctx, NULL, NULL);
    InstRepairUserLists(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    // A second run over what the first left.
    InstApplyBatchDirectives(ctx);
    InstApplyBatchBundle(0, ctx, TRUE);
    fuzzprinter::CheckTextsEnded(ctx);
    // The batch section found only when it has entries.
    if (InstBatchSectionPresent(ctx->printer)) {
        WCHAR entries[4];
        Check(GetPrivateProfileSectionW(name, entries, 4, stateIni) > 0);
    }
    // The refresh of a renamed printer: the model's bundle again over the lists it has, which
    // keep what they list.
    InstRefreshRenamedPrinter(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    // The repair of a user file that lost its lists: the model's watermarks are its own again.
    fuzzprinter::WriteFileBytes(userIni, "", 0);
    InstRepairUserLists(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
