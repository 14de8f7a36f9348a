// Fuzz target of small values the driver reads back from stores a user or another program can
// change: the settings switch of the user's registry ("Enabled" under the driver's settings key,
// any type and size), the user code kept as protected printer data (any type and bytes, or a
// plain text of any bytes protected as the driver protects it) and the watermark picture a user
// names (the file's first bytes). The input's parts (fuzz/model_printer.h) are:
//   1. the registry value: a type byte, then its bytes;
//   2. the user code: a byte whose bit 0 says the rest is a plain text to protect (else the
//      stored bytes themselves), a type byte, then the bytes;
//   3. the picture file.
// Whatever they hold, the switch reads as off, on or unknown, the user code comes back ended
// inside the caller's buffer, and the picture is taken exactly when it is a bitmap file whose
// info header says 40 bytes.
#include "model_printer.h"
#include <dpapi.h>
#include <string.h>
#include "api_checks.h"
#include "api_status_int.h"
#include "storage/fn_flags.h"

namespace {
using fuzzprinter::Check;
const WCHAR kSwitchKey[] = u"SOFTWARE\\ZANDO\\DRIVER\\SETTINGS";
const WCHAR kPicture[] = u"C:\\fuzz\\mark.bmp";

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_DRIVER>(); }

void CheckEnded(const WCHAR* buf, size_t chars)
{
    bool ended = false;
    for (size_t i = 0; i < chars && !ended; i++) ended = buf[i] == 0;
    Check(ended);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    HANDLE printer = fuzzprinter::Printer();
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    parts.resize(3);

    // The settings switch.
    fuzzprinter::Bytes reg(parts[0]);
    DWORD type = reg.Take(1);
    std::string value = reg.Rest();
    HKEY key = NULL;
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, kSwitchKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) == ERROR_SUCCESS);
    if (parts[0].empty()) RegDeleteValueW(key, u"Enabled");
    else RegSetValueExW(key, u"Enabled", 0, type, (const BYTE*)value.data(), (DWORD)value.size());
    RegCloseKey(key);
    UINT32 enabled = 7;
    BOOL read = RegReadSettingsEnabled(&enabled);
    Check(read ? enabled <= 2 : enabled == 0);
    Check(!RegReadSettingsEnabled(NULL));

    // The user code.
    fuzzprinter::Bytes code(parts[1]);
    BOOL protect = code.Take(1) & 1;
    DWORD codeType = code.Take(1);
    std::string bytes = code.Rest();
    if (protect) {
        DATA_BLOB in = {(DWORD)bytes.size(), (BYTE*)bytes.data()}, out = {0, NULL};
        Check(CryptProtectData(&in, u"JCUserCode", NULL, NULL, NULL, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN,
                               &out) != FALSE);
        SetPrinterDataW(printer, (LPWSTR)u"JCUserCode", REG_BINARY, out.pbData, out.cbData);
        LocalFree(out.pbData);
    } else if (parts[1].empty()) {
        DeletePrinterDataW(printer, (LPWSTR)u"JCUserCode");
    } else {
        SetPrinterDataW(printer, (LPWSTR)u"JCUserCode", codeType, (LPBYTE)bytes.data(), (DWORD)bytes.size());
    }
    for (UINT32 chars : {1u, 2u, 9u, 64u}) {
        std::vector<WCHAR> out(chars, 'x');
        INT32 got = ApiStatusLoadUserCode(ctx, out.data(), chars);
        Check(got == 0 || got == 1);
        CheckEnded(out.data(), chars);
        if (got) Check(out[0] != 0);
    }
    Check(ApiStatusLoadUserCode(ctx, NULL, 9) == 0);

    // The watermark picture: "BM" and an info header of 40 bytes behind the 14-byte file header.
    fuzzprinter::WriteFileBytes(kPicture, parts[2].data(), parts[2].size());
    const std::string& pic = parts[2];
    UINT32 infoSize = 0;
    if (pic.size() >= 18) memcpy(&infoSize, pic.data() + 14, 4);
    INT32 expected = pic.size() >= 18 && pic[0] == 'B' && pic[1] == 'M' && infoSize == 40 ? 1 : 0;
    Check(ApiCheckWatermarkImage(ctx, 2, "C:\\fuzz\\mark.bmp") == expected);
    return 0;
}
