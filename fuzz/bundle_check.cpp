// Fuzz target of the check a settings bundle passes before anything is installed from it: the
// bundle and the container its lists may name (two parts, see fuzz/model_printer.h) are taken
// from the input and checked as the model's default bundle and as an administrator's. Whatever
// they hold, the check answers whole or a reason that ends inside its buffer, the same both
// times, and an administrator's bundle is never held to more than the model's own.
#include "model_printer.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "storage/bundle_check.h"
#include "settings/items/item_language.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    static WCHAR container[MAX_PATH];
    if (!container[0]) Check(LocGetDriverFilePath(ctx, u"VX95D174.vsc", container, MAX_PATH) && container[0]);
    const WCHAR bundle[] = u"C:\\fuzz\\default.vsb";
    fuzzprinter::WriteFileBytes(bundle, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(container, parts[1].data(), parts[1].size());
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    for (BOOL shipped : {TRUE, FALSE}) {
        WCHAR reason[BUNDLE_CHECK_REASON_CHARS + 1];
        reason[BUNDLE_CHECK_REASON_CHARS] = 0x5A5A;
        BOOL whole = BundleCheckFile(bundle, lang, shipped, ctx, reason, BUNDLE_CHECK_REASON_CHARS);
        Check(reason[BUNDLE_CHECK_REASON_CHARS] == 0x5A5A);
        if (whole) {
            Check(reason[0] == 0);
        } else {
            size_t n = 0;
            while (n < BUNDLE_CHECK_REASON_CHARS && reason[n]) n++;
            Check(n > 0 && n < BUNDLE_CHECK_REASON_CHARS);
        }
        WCHAR again[BUNDLE_CHECK_REASON_CHARS];
        Check(BundleCheckFile(bundle, lang, shipped, ctx, again, BUNDLE_CHECK_REASON_CHARS) == whole);
        static BOOL shippedWhole;
        if (shipped) shippedWhole = whole;
        else Check(!shippedWhole || whole);
    }
    return 0;
}
