// Fuzz target of the locale INI an installer leaves in the data directory ("VX00C170.ini"): the
// input is the whole file. The locale defaults are taken from it (or computed and written back)
// the way the printer initialisation does; whatever the file holds, both language items carry
// one language, the unit, paper and user-code items are the ones taken, the user code keeps its
// 8 characters and every text setting stays ended inside its size. Then the rewrite of a
// renamed printer must take back exactly the language and unit it wrote, whatever other lines
// of the file it wrote them among.
#include "model_printer.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "settings/base/storage_state.h"
#include "install/inst_locale.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }

LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    if (size > (1u << 16)) return 0;
    WCHAR path[MAX_PATH];
    Check(PathJoinDataDir(path, MAX_PATH, INST_LOCALE_INI_NAME, ctx) != NULL && path[0]);
    fuzzprinter::WriteFileBytes(path, data, size);
    InstallDefaults* d = &ctx->work->storage->install;
    memset(d, 0, sizeof *d);

    InstLoadLocaleDefaults(NULL, ctx);
    Check(Stored(ctx, ITEM_vdmLanguageID) == d->displayLanguage);
    Check(Stored(ctx, ITEM_vdmDspLanguageID) == d->displayLanguage);
    Check(Stored(ctx, ITEM_vdmDspUnit) == (LONG_PTR)(UINT16)Stored(ctx, ITEM_vdmDspUnit));
    Check((UINT16)Stored(ctx, ITEM_vdmDspUnit) == d->defaultUnit);
    Check((UINT16)Stored(ctx, ITEM_dmPaperSize) == d->defaultPaper);
    size_t codeLength = 0;
    while (codeLength < 9 && d->userCode[codeLength]) codeLength++;
    Check(codeLength <= 8);
    fuzzprinter::CheckTextsEnded(ctx);

    // The section of a renamed printer gets the printer's values and takes them again.
    const UINT16 language = (UINT16)Stored(ctx, ITEM_vdmLanguageID), unit = (UINT16)Stored(ctx, ITEM_vdmDspUnit);
    Check(InstRewriteLocaleDefaults(NULL, ctx) == 1);
    Check(d->displayLanguage == language && d->defaultUnit == unit);
    // Taken once: a second take finds the values marked.
    Check(InstTakeLocaleInstallValues(NULL, ctx) == 0);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
