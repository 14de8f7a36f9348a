// Fuzz target of the model INI beside the driver (an administrator may edit it) and the user
// information file it names, as the application library and the settings read them: the
// library version and function flags of its "VPLXAPI" section, and the function flags a printer's
// section takes from the user information file ("UserInfomationFile", its "Common" section naming
// the section kind). The input has two parts (fuzz/model_printer.h's separator): the model INI,
// and the file C:\fuzz\userinfo.ini. Whatever they hold, nothing crashes, a queue that does not
// exist reads as -1, and every text setting stays ended inside its size.
#include "model_printer.h"
#include <string>
#include "api_model.h"
#include "storage/fn_flags.h"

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
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
