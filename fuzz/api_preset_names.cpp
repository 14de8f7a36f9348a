// Fuzz target of the preset names the application interface lists from the user settings file
// (capability 86, counted by capability 85). The input is the file. Whatever it holds, the
// count is the same with and without a buffer, the names fill exactly that many fields of
// their size and each ends inside its field.
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "model_printer.h"
#include "api_caps.h"
#include "api_devmode.h"
#include "api_entry.h"
#include "api_model.h"
#include "exc_session.h"
#include "settings/base/loc_files.h"

namespace {
using fuzzprinter::Check;

ApiHandle Enabled()
{
    static ApiHandle h = [] {
        fuzzprinter::Printer();
        ExcLibraryAttach();
        // An application of the newest interface, which has the list: the model offers it.
        WCHAR model[MAX_PATH];
        ApiGetModelIniPath(fuzzprinter::Printer(), model, MAX_PATH);
        Check(model[0] && WritePrivateProfileStringW(u"VPLXAPI", u"VPLXAPIVer", u"16", model));
        Check(ApiCheckVersion("VPLX Fuzz") == 16);
        struct {
            UINT32 size;
            INT32 version;
            UINT32 more[4];
        } caller = {sizeof caller, 16, {0, 0, 0, 0}};
        ApiInit(1, &caller);
        ApiHandle e = ApiEnable("VPLX Fuzz");
        Check(e != 0);
        return e;
    }();
    return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ApiHandle h = Enabled();
    static const std::u16string ini = [&] {
        LPCWSTR path = LocGetUserIniPath(ApiContextOf(h));
        Check(path && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    if (!data) return 0;
    fuzzprinter::WriteFileBytes((LPCWSTR)ini.c_str(), data, size);
    INT32 count = ApiCapsGet(h, 86, NULL);
    Check(count == ApiCapsGet(h, 85, NULL));
    Check(ApiIsIdEnabled(h, 0, 86) != 0);
    if (count <= 0) return 0;
    Check(count <= 4096);
    const size_t bytes = (size_t)count * API_CAPS_NAME;
    char* names = (char*)malloc(bytes + 8);
    memset(names, 0x5A, bytes + 8);
    Check(ApiCapsGet(h, 86, names) == count);
    for (INT32 i = 0; i < count; i++) Check(memchr(names + (size_t)i * API_CAPS_NAME, 0, API_CAPS_NAME) != NULL);
    for (size_t i = bytes; i < bytes + 8; i++) Check(names[i] == 0x5A);
    free(names);
    return 0;
}
