// Fuzz target of the files a print server left in the printer's folder as a Terminal Server
// user's lists take them over: the server's copy of the user settings file (its custom sizes and
// watermarks, and the preset and quality lists of the server printer's section), the files those
// lists name, and the device-information file whose server section becomes the printer's own.
// The input has four parts (fuzz/model_printer.h's separator):
//   1. the server's copy of the user settings file (the server printer is "SERVERQ");
//   2. the device-information file;
//   3. and 4. the files "a.vsu" and "b.vsu" of the printer's folder (the lists may name them).
// Then the upgrade check's readers of the per-user copy: its correction state and its version
// against the common file's. Whatever the files hold, the user's lists stay within their sizes,
// every listed file is a plain name in the data directory (or none), the readers answer within
// their ranges, and every text setting stays ended inside its size.
#include "model_printer.h"
#include <vplxplat.h>
#include <string>
#include "devcomm/srv.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "storage/quality_list.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"

namespace {
using fuzzprinter::Check;

// The copy takes at most this many entries of the server's quality list.
const INT32 kQualityMax = 256;

// The stand-in's profile functions keep the files they parsed last (at most this many). A run
// leaves other files there than the run before it did, so the counts of allocations and frees
// of two runs differ and libFuzzer runs every new input again for a leak check, with the whole
// heap scanned: most of the target's time. Each run therefore ends by reading as many fixed
// files, which leaves the same files kept after every run.
const int kKeptProfiles = 8;
std::u16string g_fixedProfiles[kKeptProfiles];

void ReadFixedProfiles()
{
    for (const std::u16string& f : g_fixedProfiles)
        GetPrivateProfileIntW(TEXT("fixed"), TEXT("value"), 0, (LPCWSTR)f.c_str());
}

// The context of a Terminal Server user, who keeps a settings file of his own.
DriverContext* Context()
{
    static DriverContext* ctx = [] {
        fuzzprinter::TerminalServerPrinter();
        DriverContext* c = fuzzprinter::RunContext<CTX_KIND_UI>();
        WCHAR own[MAX_PATH];
        Check(LocGetUserDir(own, MAX_PATH, c) > 0);
        Check(LocEnsureVplxDataDir(c) != 0);
        fuzzprinter::HostPath((LPCWSTR)(std::u16string((const char16_t*)own) + u"\\x").c_str());
        for (int i = 0; i < kKeptProfiles; i++) {
            g_fixedProfiles[i] = u"C:\\fuzz-fixed\\" + std::u16string(1, (char16_t)(u'a' + i)) + u".ini";
            static const char text[] = "[fixed]\r\nvalue=1\r\n";
            fuzzprinter::WriteFileBytes((LPCWSTR)g_fixedProfiles[i].c_str(), text, sizeof text - 1);
        }
        ReadFixedProfiles();
        return c;
    }();
    return ctx;
}

std::u16string Wide(LPCWSTR s) { return s ? std::u16string((const char16_t*)s) : std::u16string(); }

// A listed file the copy wrote: empty, or a plain name right inside the data directory.
void CheckListedFile(const std::u16string& path, const std::u16string& dataDir)
{
    if (path.empty()) return;
    Check(path.size() > dataDir.size() + 1 && path.compare(0, dataDir.size(), dataDir) == 0 &&
          path[dataDir.size()] == u'\\');
    std::u16string base = path.substr(dataDir.size() + 1);
    Check(base.find_first_of(u"\\/:") == std::u16string::npos && base != u"." && base != u"..");
}

void CheckList(DriverContext* ctx, LPCWSTR ini, LPCWSTR countKey, INT32 max, bool presets, const std::u16string& dataDir)
{
    LPCWSTR section = UsetGetListSection(ctx);
    INT32 count = (INT32)GetPrivateProfileIntW(section, countKey, 0, ini);
    Check(count >= 0 && count <= max);
    for (INT32 i = 0; i < count; i++) {
        WCHAR key[48], value[MAX_PATH];
        if (presets) PresetFormatListKey(key, i, 0);
        else UsetFormatQualityListKey(key, i, LIST_KEY_FILE);
        GetPrivateProfileStringW(section, key, TEXT(""), value, MAX_PATH, ini);
        CheckListedFile(Wide(value), dataDir);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    defaults.Restore(ctx);
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    Check(ini && ini[0]);
    std::u16string iniPath = Wide(ini);
    WCHAR dir[MAX_PATH], folder[MAX_PATH];
    Check(LocGetDataDir(dir, MAX_PATH, ctx) > 0);
    std::u16string dataDir = Wide(dir);
    // The user's own copy, not the data directory's: the lists are copied into it.
    Check(iniPath.compare(0, dataDir.size() + 1, dataDir + u"\\") != 0);
    Check(SrvPrinterFolder(ctx, folder, MAX_PATH) != FALSE);
    std::u16string from = Wide(folder) + u"\\" + iniPath.substr(iniPath.rfind(u'\\') + 1);
    std::u16string device = Wide(folder) + u"\\VX00C171.ini";
    // Every run starts from a user without a settings file of his own.
    fuzzprinter::RemoveFile(ini);
    fuzzprinter::WriteFileBytes((LPCWSTR)from.c_str(), parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)device.c_str(), parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)(Wide(folder) + u"\\a.vsu").c_str(), parts[2].data(), parts[2].size());
    fuzzprinter::WriteFileBytes((LPCWSTR)(Wide(folder) + u"\\b.vsu").c_str(), parts[3].data(), parts[3].size());

    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    Check(s != NULL);
    s->type = SRV_TYPE_SERVED;
    lstrcpynW(s->serverPrinter, TEXT("SERVERQ"), SRV_NAME_CHARS);
    lstrcpynA(s->serverPrinterAnsi, "SERVERQ", SRV_NAME_CHARS);
    Check(SrvCopyUserLists(s, ctx) == 1);
    CheckList(ctx, ini, TEXT("Count"), PRESET_LIST_MAX, true, dataDir);
    CheckList(ctx, ini, TEXT("QualityCount"), kQualityMax, false, dataDir);
    INT32 merged = SrvMergeDeviceSection((LPCWSTR)device.c_str(), s, ctx);
    Check(merged == 1);
    UtilFreeGlobal(s);
    // The per-user copy as the upgrade check reads it next: its correction state and the
    // comparison of its settings-file version with the common file's.
    HANDLE printer = fuzzprinter::Printer();
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    Check(pi != NULL);
    INT32 state = InstTsCorrectionState(printer, pi);
    Check(state >= 0 && state <= 3);
    INT32 synced = InstSyncUserVsuVersion(printer, 2, pi, NULL);
    Check(synced == 0 || synced == 1);
    UtilFreeGlobal(pi);
    fuzzprinter::CheckTextsEnded(ctx);
    ReadFixedProfiles();
    return 0;
}
