// Fuzz target of the user settings file as the printer interface's events read it without a
// context: the print method and the application flag of the printer's section. The input is the
// file. Whatever it holds, the print method is a merge or an overlay exactly when its value
// ("PrnMethod") begins with 5 or 7.
#include "ui_printer.h"
#include <string>
#include "settings/base/loc_files.h"

namespace {
using fuzzprinter::Check;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzui::Printer();
    static const std::u16string ini = [&] {
        WCHAR path[MAX_PATH];
        Check(LocGetUserIniPathByHandle(path, NULL, 0, printer) && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    fuzzprinter::WriteFileBytes((LPCWSTR)ini.c_str(), data, size);
    WCHAR method[8];
    GetPrivateProfileStringW(u"VPLX Fuzz", u"PrnMethod", u"", method, 8, (LPCWSTR)ini.c_str());
    BOOL merge = UiIsMergeOrOverlayPrnMethod(printer);
    Check(merge == (method[0] == u'5' || method[0] == u'7'));
    UiGetApiUseFlag(printer);
    return 0;
}
