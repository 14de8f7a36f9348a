// Fuzz target of the install marks and directives as the printer interface's spooler calls
// meet them: the deletion of a connection (DrvPrinterEvent), which resets the install marks of
// the user settings file, and the spooler's conversion of a devmode (DrvConvertDevMode,
// CDM_CONVERT), which sets the printer up again when the model INI of the driver directory
// holds directives in the printer's section. The input: a byte (bit 0: the deletion, else the
// conversion of the printer's default devmode), then three parts (fuzz/model_printer.h's
// separator): the user settings file, the model INI's added text (after the shipped one) and
// the install-state INI "VPLX.ini".
// Whatever they hold: the deletion answers TRUE and leaves "BatchInstallDone" = "0" and an
// empty "DrvInstVersion" in the printer's section of the user settings file. The model INI's
// section holds directives unless "DefaultVsu", "SetUserID" and "SetOwnerID" are empty or absent
// and "SetUserCode", the four authentication keys, "VPLXDirectory" and "VPLXDirectoryClient"
// read "*" or are absent (the spool keys do not count); a conversion that succeeds leaves a
// devmode whose sizes fit its buffer.
#include "ui_printer.h"
#include <string>
#include "install/inst_directives.h"
#include "install/inst_worker.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"

namespace {
using fuzzprinter::Check;

const char16_t kAbsent[] = u"\x01(absent)";
const size_t kDevmodeBytes = 1236;

std::u16string Key(const std::u16string& file, LPCWSTR section, LPCWSTR key)
{
    WCHAR buf[1024];
    GetPrivateProfileStringW(section, key, (LPCWSTR)kAbsent, buf, 1024, (LPCWSTR)file.c_str());
    return std::u16string((const char16_t*)buf);
}

// The section holds a directive (the rule of an empty section, read as the INI holds it).
bool HoldsDirectives(const std::u16string& file, LPCWSTR section)
{
    static const LPCWSTR kEmptyOrAbsent[] = {TEXT("DefaultVsu"), TEXT("SetUserID"), TEXT("SetOwnerID")};
    static const LPCWSTR kStarOrAbsent[] = {TEXT("SetUserCode"),
                                            TEXT("SetAuthenticationNetworkKey"),
                                            TEXT("SetAuthenticationSecureMode"),
                                            TEXT("SetAuthenticationUserName"),
                                            TEXT("SetAuthenticationMode"),
                                            TEXT("VPLXDirectory"),
                                            TEXT("VPLXDirectoryClient")};
    for (LPCWSTR key : kEmptyOrAbsent) {
        std::u16string v = Key(file, section, key);
        if (v != kAbsent && !v.empty()) return true;
    }
    for (LPCWSTR key : kStarOrAbsent) {
        std::u16string v = Key(file, section, key);
        if (v != kAbsent && v != u"*") return true;
    }
    return false;
}

std::u16string Wide(LPCWSTR text) { return text ? std::u16string((const char16_t*)text) : std::u16string(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzui::Printer();
    static const std::u16string name = u"VPLX Fuzz";
    static const std::u16string userIni = [&] {
        WCHAR path[MAX_PATH];
        Check(LocGetUserIniPathByHandle(path, NULL, 0, printer) && path[0]);
        return Wide(path);
    }();
    static const std::u16string modelIni = [&] {
        WCHAR path[MAX_PATH];
        path[0] = 0;
        Check(LocGetModelIniPathByHandle(printer, path, MAX_PATH) && path[0]);
        return Wide(path);
    }();
    static const std::u16string stateIni = [] {
        WCHAR path[MAX_PATH];
        path[0] = 0;
        Check(LocGetVplxIniPathToBuffer(path, MAX_PATH) && path[0]);
        return Wide(path);
    }();
    static const std::string modelShipped = fuzzprinter::ReadFileBytes((LPCWSTR)modelIni.c_str());
    // The printer's default devmode, as the spooler asks for it.
    static const std::vector<BYTE> defaults = [&] {
        std::vector<BYTE> dm(kDevmodeBytes * 2, 0);
        LONG s = (LONG)dm.size();
        Check(UiConvertDevMode((LPCWSTR)name.c_str(), NULL, (DEVMODEW*)dm.data(), &s, CDM_DRIVER_DEFAULT) != FALSE);
        InstClearInitPending(printer);
        return dm;
    }();
    if (!data) return 0;
    fuzzprinter::Bytes in(data, size);
    UINT32 how = in.Take(1);
    std::string rest = in.Rest();
    std::vector<std::string> parts = fuzzprinter::Split((const uint8_t*)rest.data(), rest.size(), 3);
    LPCWSTR sec = (LPCWSTR)name.c_str();
    fuzzprinter::WriteFileBytes((LPCWSTR)userIni.c_str(), parts[0].data(), parts[0].size());
    std::string model = modelShipped + "\r\n" + parts[1];
    fuzzprinter::WriteFileBytes((LPCWSTR)modelIni.c_str(), model.data(), model.size());
    fuzzprinter::WriteFileBytes((LPCWSTR)stateIni.c_str(), parts[2].data(), parts[2].size());

    if (how & 1) {
        Check(UiPrinterEvent((LPWSTR)name.c_str(), PRINTER_EVENT_DELETE_CONNECTION, 0, 0) != FALSE);
        Check(Key(userIni, sec, TEXT("BatchInstallDone")) == u"0");
        Check(Key(userIni, sec, TEXT("DrvInstVersion")).empty());
    } else {
        Check(InstBatchSettingsInDriverDir(sec, printer) == (HoldsDirectives(modelIni, sec) ? TRUE : FALSE));
        std::vector<BYTE> out(kDevmodeBytes, 0);
        DEVMODEW* o = (DEVMODEW*)out.data();
        o->dmSize = 220;
        o->dmDriverExtra = 1016;
        o->dmSpecVersion = 0x401;
        LONG s = (LONG)out.size();
        if (UiConvertDevMode((LPCWSTR)name.c_str(), (const DEVMODEW*)defaults.data(), o, &s, CDM_CONVERT))
            Check((size_t)o->dmSize + o->dmDriverExtra <= out.size() && (size_t)s <= out.size());
    }
    InstClearInitPending(printer);
    WCHAR done[] = TEXT("BatchInstallDone");
    DeletePrinterDataW(printer, done);
    return 0;
}
