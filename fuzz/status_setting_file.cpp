// Fuzz target of the setting file an application names in status 1 (VPLXDrvSetStatus and
// VPLXDrvGetStatus) on the default model: the input's first byte picks the set or the get, the
// rest is the file the record's path names. A get reads the file's preset name and comment
// without changing the settings, and ends both texts inside their fields; a set either loads the
// file or is refused and leaves the settings byte for byte as they were. The settings are put
// back after every input.
#include <string.h>
#include <string>
#include <vector>
#include "model_printer.h"
#include "api_entry.h"
#include "api_record_layouts.h"
#include "api_status.h"
#include "api_status_ids.h"
#include "exc_session.h"

namespace {
using fuzzprinter::Check;

const char kPath[] = "C:\\Sets\\status.vsu";

ApiHandle Handle()
{
    static ApiHandle h = [] {
        HANDLE p = fuzzprinter::Printer();
        ExcLibraryAttach();
        std::u16string dir = RootInstalledDriverDir(p);
        static const char ini[] = "[VPLXAPI]\r\nVPLXAPIVer=16\r\n";
        fuzzprinter::WriteFileBytes((dir + u"VX95D172.ini").c_str(), ini, sizeof ini - 1);
        Check(ApiCheckVersion("VPLX Fuzz") == 16);
        INT32 rec[6] = {24, 16, 0, 0, 0, 0};
        ApiInit(1, rec);
        Check(CreateDirectoryW(u"C:\\Sets", NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
        ApiHandle handle = ApiEnable("VPLX Fuzz");
        Check(handle != 0);
        return handle;
    }();
    return h;
}

bool Ended(const char* field, size_t bytes) { return memchr(field, 0, bytes) != NULL; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ApiHandle h = Handle();
    if (size < 1) return 0;
    const bool isSet = (data[0] & 1) != 0;
    fuzzprinter::WriteFileBytes(u"C:\\Sets\\status.vsu", data + 1, size - 1);
    DriverContext* ctx = ApiContextOf(h);
    Check(ctx != NULL);
    const fuzzprinter::SavedSettings before(ctx);
    // The record in a block of exactly its size, the output fields filled with a mark.
    std::vector<BYTE> block(sizeof(ApiSettingFileRecord), 0xEE);
    ApiSettingFileRecord* r = (ApiSettingFileRecord*)block.data();
    r->version = 0;
    memset(r->path, 0, sizeof r->path);
    memcpy(r->path, kPath, sizeof kPath);
    r->presetNumber = 0;
    if (isSet) {
        BYTE bitmap[64];
        memset(bitmap, 0xA5, sizeof bitmap);
        INT32 result = ApiSetStatus(h, API_STATUS_SETTING_FILE, block.data(), bitmap, 0);
        Check(result >= -1 && result <= 3);
        if (result == -1) Check(fuzzprinter::SavedSettings(ctx) == before);
    } else {
        INT32 result = ApiGetStatus(h, API_STATUS_SETTING_FILE, block.data(), 0);
        Check(result == -1 || result == (INT32)sizeof(ApiSettingFileRecord));
        Check(fuzzprinter::SavedSettings(ctx) == before);
        if (result > 0)
            Check(Ended(r->presetName, sizeof r->presetName) && Ended(r->presetComment, sizeof r->presetComment));
    }
    before.Restore(ctx);
    return 0;
}
