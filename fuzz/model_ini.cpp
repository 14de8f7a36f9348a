// Fuzz target of the model INI beside the driver (an administrator may edit it) and the user
// information file it names, as the application library and the settings read them: the
// library version and function flags of its "VPLXAPI" section, and the function flags a printer's
// section takes from the user information file ("UserInfomationFile", its "Common" section naming
// the section kind), the model's free-size and stamp counts and free-size defaults, and texts of
// the model INI put in a record of the application library, and the model the bidi query
// expects of its printer, and the names of the driver's files published to the queue. The input has two parts
// (fuzz/model_printer.h's separator): the model INI, and the file C:\fuzz\userinfo.ini.
// Whatever they hold, nothing crashes, a queue that does not exist reads as -1, the free-size
// count is 0 or the slot count, the stamp count at most the stamp limit, a record's text ends
// inside its field, and every text setting stays ended inside its size.
#include "model_printer.h"
#include <string>
#include "api_model.h"
#include "storage/fn_flags.h"
#include "api_status_int.h"
#include "devcomm/bidi.h"
#include "settings/base/reg_values.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_names.h"
#include "storage/stamp_list.h"
#include "storage/storage_quality.h"
#include "settings/items/item_language.h"
#include <vector>

namespace {
using fuzzprinter::Check;
DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_DRIVER>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    HANDLE printer = fuzzprinter::Printer();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static const std::u16string modelIni = [&] {
        WCHAR path[MAX_PATH];
        ApiGetModelIniPath(printer, path, MAX_PATH);
        Check(path[0] != 0);
        return std::u16string((const char16_t*)path);
    }();
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    fuzzprinter::WriteFileBytes((LPCWSTR)modelIni.c_str(), parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\userinfo.ini", parts[1].data(), parts[1].size());
    ApiReadModelApiVersion("VPLX Fuzz");
    Check(ApiReadModelIniInt("No Such Queue", TEXT("VPLXAPI"), TEXT("VPLXAPIVer")) == -1);
    ApiFuncBit2(printer);
    FnLoadFunctionFlags(ctx);
    INT32 freeSizes = UsetGetModelFreeSizeCount(ctx);
    Check(freeSizes == 0 || freeSizes == FREE_SIZE_SLOT_COUNT);
    UsetLoadFreeSizeDefaults(ctx);
    INT32 stamps = UsetGetModelStampCount(ctx);
    Check(stamps >= 0 && stamps <= USET_STAMP_MAX);
    // A text of the model INI in a record's field: it ends inside the field, the bytes around
    // it stay as they were.
    LPCWSTR language = UsetGetLanguageSection(ctx);
    for (UINT32 field : {1u, 7u, 64u}) {
        for (LPCWSTR section : {(LPCWSTR)u"VPLXAPI", language}) {
            std::vector<BYTE> record(field + 8, 0xCC);
            RecPutIniText(record.data(), 4, field, (LPCWSTR)modelIni.c_str(), section, u"Comment", field * 2);
            Check(record[4 + field - 1] == 0);
            for (UINT32 i : {0u, 1u, 2u, 3u}) Check(record[i] == 0xCC && record[4 + field + i] == 0xCC);
        }
    }
    // The model the driver expects of its printer ("Models"), checked against the bidi module's
    // printer before its versions are read.
    INT32 asked = BidiQueryModule(ctx, BIDI_MODE_PARTIAL);
    Check(asked == 0 || asked == 1);
    // The names of the driver's files published to the queue: the model INI's name of the
    // library of its text extension is at most 25 characters, ended.
    RegPublishDriverFiles(printer, ctx);
    WCHAR published[64];
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, (LPWSTR)u"DriverEDFileName", &type, (LPBYTE)published, sizeof published, &needed) ==
        ERROR_SUCCESS) {
        Check(needed >= sizeof(WCHAR) && needed % sizeof(WCHAR) == 0 && needed / sizeof(WCHAR) <= 26);
        Check(published[needed / sizeof(WCHAR) - 1] == 0);
    }
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
