// Fuzz target of what decides whether the device sheet binds the tint-block plug-in: the queue's
// list of plug-ins ("PluginIDCount", "PluginID%d" as printer data) and the plug-in INI of the
// driver directory come from the input (two parts, see fuzz/model_printer.h): a count byte, then
// per id a counted text (fuzz/model_printer.h's Bytes); then the INI. The driver directory holds
// no tint-block plug-in library, so whatever they say nothing is bound: the load answers 0, what
// the binding records of the list and the directory holds, and it keeps no library afterwards.
#include "model_printer.h"
#include "devcomm/devcomm_state.h"
#include "devcomm/plugin.h"
#include "settings/base/loc_files.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const std::u16string ini = [&] {
        WCHAR dir[MAX_PATH];
        Check(LocGetDriverDir(ctx, dir, MAX_PATH) && dir[0]);
        return std::u16string((const char16_t*)dir) + u"VPLXPLUG.ini";
    }();
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    fuzzprinter::Bytes list(parts[0]);
    HANDLE printer = ctx->printer;
    DWORD count = list.Take(1);
    for (DWORD i = 0; i < 8; i++) {
        char16_t name[16];
        for (int k = 0; k < 16; k++) name[k] = 0;
        std::u16string value = u"PluginID" + std::u16string(1, (char16_t)(u'0' + i));
        if (list.AtEnd()) {
            DeletePrinterDataW(printer, (LPWSTR)value.c_str());
            continue;
        }
        std::string id = list.TakeString(80);
        WCHAR wide[81];
        int n = MultiByteToWideChar(CP_UTF8, 0, id.data(), (int)id.size(), wide, 80);
        wide[n > 0 ? n : 0] = 0;
        SetPrinterDataW(printer, (LPWSTR)value.c_str(), REG_SZ, (LPBYTE)wide, (DWORD)(lstrlenW(wide) + 1) * 2);
    }
    if (count == 0xFF) DeletePrinterDataW(printer, (LPWSTR)u"PluginIDCount");
    else SetPrinterDataW(printer, (LPWSTR)u"PluginIDCount", REG_DWORD, (LPBYTE)&count, sizeof count);
    fuzzprinter::WriteFileBytes((LPCWSTR)ini.c_str(), parts[1].data(), parts[1].size());

    ToolbarPluginBinding* b = PluginGetToolbarBinding(ctx);
    Check(b != NULL);
    Check(PluginToolbarLoad(ctx) == 0);
    // What the binding records (cleared again when a library was loaded and released) holds.
    Check(!b->listed || PluginIsTintBlockListed(ctx));
    Check(!b->found || PluginHasTintBlockPlugin(ctx));
    PluginToolbarUnload(ctx);
    Check(b->module == NULL);
    return 0;
}
