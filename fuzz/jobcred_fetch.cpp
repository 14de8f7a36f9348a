// Fuzz target of the job fields a document takes from the job-credential library of the driver
// directory (the module stand-in ZANJC64.DLL, copied there once): how the library behaves
// (its ZANJC64.ini), the fields it keeps for the printer and whether the printer asks for the
// secure encoding of the password (its printer data "AuthenticationSecureMode") come from the
// input, in three parts (fuzz/model_printer.h's separator):
//   1. a byte: bit 0 the printer data value is there, bits 1-2 its value, bit 3 the printer's
//      authentication mode setting; then four bytes: the value's size when bit 4 is set;
//   2. the library's ZANJC64.ini;
//   3. the fields it keeps: a code byte and a counted text (fuzz/model_printer.h's Bytes), put
//      through the library's own interface.
// Whatever the library answers, every text setting stays ended inside its size and every table
// the library handed out is given back.
#include "model_printer.h"
#include "devcomm/jobcred_iface.h"
#include "doc_settings.h"
#include "settings/base/loc_files.h"
#include "settings/tables/item_ids.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_GRAPHICS_REQUEST>(); }

// The driver directory, with the library copied into it.
const std::u16string& LibraryDir()
{
    static const std::u16string dir = [] {
        WCHAR path[MAX_PATH];
        Check(LocGetDriverDirByHandle(fuzzprinter::Printer(), path, MAX_PATH) && path[0]);
        std::u16string d = (const char16_t*)path;
        std::error_code ec;
        std::filesystem::copy_file(std::string(VPLX_DRIVER_FILES_DIR) + "/ZANJC64.DLL",
                                   fuzzprinter::HostPath((LPCWSTR)(d + u"ZANJC64.DLL").c_str()),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        Check(!ec);
        // Kept loaded for good, as the driver's other files are (fuzz/model_printer.h).
        dlopen(fuzzprinter::HostPath((LPCWSTR)(d + u"ZANJC64.DLL").c_str()).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return d;
    }();
    return dir;
}

// Puts the fields into the library's keeping for the printer, as a user's earlier job left them.
void KeepFields(fuzzprinter::Bytes& in)
{
    HMODULE m = LoadLibraryW((LPCWSTR)(LibraryDir() + u"ZANJC64.DLL").c_str());
    Check(m != NULL);
    auto get = (JobCredGetInterfaceFn)(void*)GetProcAddress(m, JOBCRED_EXPORT_GET_INTERFACE);
    auto dispose = (JobCredDisposeInterfaceFn)(void*)GetProcAddress(m, JOBCRED_EXPORT_DISPOSE_INTERFACE);
    Check(get && dispose);
    const JobCredentialOps* ops = NULL;
    UINT64 session = 0;
    if (get(JOBCRED_VERSION_517, &ops) == 0 && ops) {
        if (ops->open(u"VPLX Fuzz", &session) == 0) {
            for (int i = 0; i < 16 && !in.AtEnd(); i++) {
                UINT32 code = in.Take(1) % 16;
                std::string text = in.TakeString(200);
                WCHAR wide[201];
                int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), wide, 200);
                wide[n > 0 ? n : 0] = 0;
                ops->putField(session, code, JOBCRED_TYPE_TEXT, wide, (UINT32)(lstrlenW(wide) + 1) * 2);
            }
            ops->close(session);
        }
        dispose(ops);
    }
    FreeLibrary(m);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    const std::u16string& dir = LibraryDir();
    if (!data) return 0;
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    fuzzprinter::Bytes params(parts[0]);
    UINT32 flags = params.Take(1);
    UINT32 valueSize = params.Take(4);
    HANDLE printer = fuzzprinter::Printer();
    if (flags & 1) {
        DWORD value = (flags >> 1) & 3;
        DWORD bytes = (flags & 0x10) ? valueSize % 9 : sizeof value;
        BYTE buf[8] = {0};
        memcpy(buf, &value, sizeof value);
        SetPrinterDataW(printer, (LPWSTR)u"AuthenticationSecureMode", REG_BINARY, buf, bytes);
    } else {
        DeletePrinterDataW(printer, (LPWSTR)u"AuthenticationSecureMode");
    }
    ItemSetStoredValueById(ctx, ITEM_vdmPrnFuncAuthenticationMode, (flags >> 3) & 1, NULL);
    fuzzprinter::RemoveFile((LPCWSTR)(dir + u"ZANJC64.dat").c_str());
    fuzzprinter::RemoveFile((LPCWSTR)(dir + u"ZANJC64.ini").c_str());
    fuzzprinter::Bytes fields(parts[2]);
    KeepFields(fields);
    fuzzprinter::WriteFileBytes((LPCWSTR)(dir + u"ZANJC64.ini").c_str(), parts[1].data(), parts[1].size());

    INT32 fetched = JobCredFetch(ctx, printer, 0, DOC_JOBCRED_MASK);
    Check(fetched == 0 || fetched == 1);
    fuzzprinter::CheckTextsEnded(ctx);
    fuzzprinter::RemoveFile((LPCWSTR)(dir + u"ZANJC64.log").c_str());
    return 0;
}
