// Fuzz target of the remembered user code: the user-code INI file, the print server's
// printer data and the provider's registry value. The input has three parts
// (fuzz/model_printer.h): the INI file; the printer data "ServerUse", "UserCodeUse" and
// "UserCode" (each 1-byte counted, absent when empty); the registry value naming the provider
// (a type byte, then its bytes; the provider stand-in lies at C:\Provider\ZANUCODE.DLL). Each
// load, the install-time sync, the write and the provider query run on the printer's context;
// every text setting stays ended inside its size.
#include "model_printer.h"
#include "devcomm/usercode.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }

void PutData(HANDLE printer, const char16_t* name, const std::string& value)
{
    if (value.empty()) DeletePrinterDataW(printer, (LPWSTR)name);
    else SetPrinterDataW(printer, (LPWSTR)name, REG_BINARY, (LPBYTE)value.data(), (DWORD)value.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    HANDLE printer = fuzzprinter::Printer();
    static const fuzzprinter::SavedSettings defaults(ctx);
    static WCHAR ini[MAX_PATH];
    if (!ini[0]) {
        Check(UserCodeIniPath(ctx, ini, MAX_PATH) != FALSE);
        // The provider stand-in at C:\Provider\ZANUCODE.DLL, for a registry value that names it.
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        std::string provider = fuzzprinter::HostPath(u"C:\\Provider\\ZANUCODE.DLL");
        std::filesystem::copy_file(exe / "ZANUCODE.DLL", provider, std::filesystem::copy_options::overwrite_existing, ec);
        // Kept loaded, as the other modules are, so that its counters outlive the driver's free.
        fuzzprinter::PinModules(std::filesystem::path(provider).parent_path());
    }
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    fuzzprinter::WriteFileBytes(ini, parts[0].data(), parts[0].size());
    fuzzprinter::Bytes codes(parts[1]);
    PutData(printer, u"ServerUse", codes.TakeString(16));
    PutData(printer, u"UserCodeUse", codes.TakeString(16));
    PutData(printer, u"UserCode", codes.TakeString(64));
    fuzzprinter::Bytes reg(parts[2]);
    DWORD type = reg.Take(1);
    std::string value = reg.Rest();
    HKEY key = NULL;
    Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, USERCODE_PROVIDER_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) ==
          ERROR_SUCCESS);
    if (parts[2].empty()) RegDeleteValueW(key, USERCODE_PROVIDER_VALUE);
    else RegSetValueExW(key, USERCODE_PROVIDER_VALUE, 0, type, (const BYTE*)value.data(), (DWORD)value.size());
    RegCloseKey(key);

    UserCodeLoadLogCode(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    UserCodeReadIni(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    UserCodeSyncIni(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    UserCodeWriteIni(ctx);
    UserCodeReadIniUnlessServer(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    UserCodeQueryProvider(ctx);
    UserCodeWriteIniWithFetchedCode(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
