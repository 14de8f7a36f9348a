// Fuzz target of setting files read into a context of the printer: the first byte picks the
// kind of transfer (the flags of the load), the rest is the file. The header test, the item
// keys of each kind of load, the seal test of the section and the text form of every value
// type see the file; whatever it
// holds, the load answers 0 or 1 with a known status, a locked or unreadable file changes
// nothing, a refused one only what the rest of the load does, and every text setting stays
// ended inside its size.
#include "model_printer.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

namespace {
using fuzzprinter::Check;
const WCHAR kFile[] = u"C:\\fuzz\\settings.vsq";

const UINT32 kFlags[] = {
    0,
    VSU_PRESET,
    VSU_QUALITY,
    VSU_STAMP,
    VSU_CUSTOM_SIZE,
    VSU_SOURCE_CUSTOM_SIZE,
    VSU_PRINTER_PROPERTY,
    VSU_DEFAULT_FILE,
    VSU_LANGUAGE,
    VSU_SIDE_SECTION | VSU_PRESET,
    VSU_QUALITY | VSU_SECTION3_ONLY,
    VSU_PRESET | VSU_SILENT,
    VSU_WRITE,
};

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    if (!data || !size) return 0;
    defaults.Restore(ctx);
    UINT32 flags = kFlags[data[0] % (sizeof kFlags / sizeof kFlags[0])];
    fuzzprinter::WriteFileBytes(kFile, data + 1, size - 1);

    INT32 result = VsuLoadFile(fuzzprinter::Printer(), kFile, flags, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    Check(result == 0 || result == 1);
    Check(status == VSU_STATUS_OK || status == VSU_STATUS_REFUSED || status == VSU_STATUS_LOCKED ||
          status == VSU_STATUS_UNREADABLE);
    // A locked file, or one that cannot be read (a sealed section cut short or changed too),
    // changes nothing and reports failure. A refused header reads none of the section's items
    // but lets the load go on: after a plain load the consistency steps change settings, and a
    // quality file may be replaced by its copy; any other kind of load changes nothing and
    // answers 1.
    if (status == VSU_STATUS_LOCKED || status == VSU_STATUS_UNREADABLE)
        Check(result == 0 && fuzzprinter::SavedSettings(ctx) == defaults);
    if (status == VSU_STATUS_REFUSED && flags != 0 && !(flags & VSU_QUALITY))
        Check(result == 1 && fuzzprinter::SavedSettings(ctx) == defaults);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
