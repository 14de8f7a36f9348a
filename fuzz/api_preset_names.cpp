// Fuzz target of the preset names the application interface lists from the user settings file
// (capability 86, counted by capability 85). The input is the file. Whatever it holds, the
// count is the same with and without a buffer, the names fill exactly that many fields of
// their size and each ends inside its field. Status 56 then reads back each listed preset's name
// and comment: the entry's texts as ANSI, "each backslash-n pair as CR LF", cut to their fields
// and ended; a number beyond the list is refused.
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "model_printer.h"
#include "api_caps.h"
#include "api_devmode.h"
#include "api_entry.h"
#include "api_model.h"
#include "exc_session.h"
#include "api_record_layouts.h"
#include "api_status.h"
#include "api_status_ids.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"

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
// The entry's text as status 56 gives it: at most `chars` characters of the value, as ANSI, each
// backslash-n pair as CR LF, within `bytes` - 1 bytes (a pair that does not fit ends the text).
std::string FieldText(LPCWSTR file, LPCWSTR section, LPCWSTR key, size_t chars, size_t bytes)
{
    std::vector<WCHAR> text(chars + 1, 0);
    GetPrivateProfileStringW(section, key, u"", text.data(), (DWORD)chars + 1, file);
    std::vector<char> ansi(2 * (chars + 1), 0);
    if (WideCharToMultiByte(CP_ACP, 0, text.data(), -1, ansi.data(), (int)ansi.size(), NULL, NULL) <= 0) return "";
    std::string out;
    for (const char* p = ansi.data(); *p && out.size() + 1 < bytes; p++) {
        if (p[0] == '\\' && p[1] == 'n') {
            if (out.size() + 2 >= bytes) break;
            out += "\r\n";
            p++;
            continue;
        }
        out += *p;
    }
    return out;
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

    DriverContext* ctx = ApiContextOf(h);
    LPCWSTR section = UsetGetListSection(ctx);
    INT32 listed = (INT32)GetPrivateProfileIntW(section, u"Count", 0, (LPCWSTR)ini.c_str());
    INT32 last = listed < 0 ? 0 : listed > 20 ? 20 : listed;
    for (INT32 number = 1; number <= last + 1; number++) {
        ApiSettingFileRecord r;
        memset(&r, 0xEE, sizeof r);
        // The record's version with the texts (version 1 has no fields).
        r.version = 2;
        r.presetNumber = number;
        INT32 got = ApiGetStatus(h, API_STATUS_PRESET, &r, 2);
        if (number > listed) {
            Check(got == -1);
            continue;
        }
        Check(got == (INT32)sizeof r);
        Check(memchr(r.presetName, 0, sizeof r.presetName) && memchr(r.presetComment, 0, sizeof r.presetComment));
        WCHAR key[48];
        Check(std::string(r.presetName) == FieldText((LPCWSTR)ini.c_str(), section, PresetFormatListKey(key, number - 1, 1),
                                                     sizeof r.presetName - 1, sizeof r.presetName));
        Check(std::string(r.presetComment) == FieldText((LPCWSTR)ini.c_str(), section,
                                                        PresetFormatListKey(key, number - 1, 2), sizeof r.presetComment - 1,
                                                        sizeof r.presetComment));
    }
    return 0;
}
