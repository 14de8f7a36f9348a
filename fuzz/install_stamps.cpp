// Fuzz target of the install stamps as the upgrade check of a Terminal Server user compares
// them, of the common file's lists as the user's copies of the default files are made from them,
// and of the user's own lists as the Terminal Server correction moves their entries from the
// common folder into the user's: the queue's section of the user's own settings file ("DrvInstTime") and of the common one
// ("DrvFirstInstTime", "DrvInstTime"), the preset and quality lists of both. The input has three parts
// (fuzz/model_printer.h's separator): 1. the user's own settings file; 2. the common settings
// file; 3. the files C:\fuzz\files\a.vsd and C:\a.vsd, which the lists may name. Whatever the
// files hold, the comparison answers 1 with a kind of 0 to 2 (the printer has no "AdminChange"):
// 1 when the user's copy has no stamp, 0 when it has one and the common file none (and no first
// installation stamp newer than the user's); the copies are all made (a listed file that is
// there is copied; an entry that names no file by a full path is passed over), they and the moved
// entries' files are written inside the user's folder only, and the correction answers 0, 1 or 3.
#include "model_printer.h"
#include <vplxplat.h>
#include <filesystem>
#include <map>
#include <string>
#include "settings/base/env.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"
#include "install/inst_directives.h"
#include "install/inst_stamps.h"

namespace {
using fuzzprinter::Check;

const DWORD kStampChars = 32;

// The install work the correction calls at its end is a stand-in that does nothing.
INT32 Init(HANDLE, INT32, PRINTER_INFO_2W*, DRIVER_INFO_3W*, InstDoneMark*) { return 1; }
INT32 DefaultFiles(DriverContext*, UINT32) { return 1; }
INT32 Resave(DriverContext*) { return 1; }
INT32 PrinterInfo(DriverContext*, UINT32, INT32) { return 1; }
INT32 JobFolders(HANDLE, PRINTER_INFO_2W*) { return 1; }
const InstUpgradeWork kWork = {Init, DefaultFiles, Resave, PrinterInfo, JobFolders, NULL, NULL, NULL};

HANDLE Printer() { return fuzzprinter::TerminalServerPrinter(); }

// The files of the machine root with their last-write times.
std::map<std::string, std::filesystem::file_time_type> RootFiles(const std::string& root)
{
    std::map<std::string, std::filesystem::file_time_type> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files[it->path().string()] = it->last_write_time(ec);
    return files;
}

std::u16string Stamp(LPCWSTR section, LPCWSTR key, const std::u16string& file)
{
    WCHAR text[kStampChars];
    GetPrivateProfileStringW(section, key, TEXT(""), text, kStampChars, (LPCWSTR)file.c_str());
    return std::u16string((const char16_t*)text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = Printer();
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 3);
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    Check(pi != NULL);
    WCHAR own[MAX_PATH], common[MAX_PATH], section[MAX_PATH];
    Check(InstUserIniPath(printer, pi, INST_FILE_PER_USER, own) != FALSE);
    Check(InstUserIniPath(printer, pi, INST_FILE_COMMON, common) != FALSE);
    Check(lstrcmpiW(own, common) != 0);
    Check(InstPrinterSection(printer, pi, section) != FALSE);
    fuzzprinter::WriteFileBytes(own, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(common, parts[1].data(), parts[1].size());
    fuzzprinter::WriteFileBytes(u"C:\\fuzz\\files\\a.vsd", parts[2].data(), parts[2].size());
    fuzzprinter::WriteFileBytes(u"C:\\a.vsd", parts[2].data(), parts[2].size());

    UINT16 kind = 99;
    Check(InstCompareInstallTimes(printer, &kind, pi) == 1);
    Check(kind <= 2);
    std::u16string user = Stamp(section, TEXT("DrvInstTime"), std::u16string((const char16_t*)own));
    std::u16string machine = Stamp(section, TEXT("DrvInstTime"), std::u16string((const char16_t*)common));
    std::u16string first = Stamp(section, TEXT("DrvFirstInstTime"), std::u16string((const char16_t*)common));
    if (user.empty()) Check(kind == 1);
    if (!user.empty() && machine.empty() && first.empty()) Check(kind == 0);

    // The user's copies of the listed default files, then the correction of the user's lists:
    // nothing written outside the user's folder.
    WCHAR userDir[MAX_PATH];
    Check(LocGetUserDirByHandleFromInfo(userDir, MAX_PATH, printer, pi) > 0);
    std::string root = fuzzprinter::HostPath(u"C:\\x");
    root.resize(root.rfind('/'));
    std::string userHost = fuzzprinter::HostPath((LPCWSTR)(std::u16string((const char16_t*)userDir) + u"\\x").c_str());
    userHost.resize(userHost.rfind('/') + 1);
    auto before = RootFiles(root);
    Check(InstCopyUserDefaultFiles(printer, pi) == 1);
    InstSetUpgradeWork(&kWork);
    INT32 corrected = InstTsCorrectIni(printer, pi);
    InstSetUpgradeWork(NULL);
    Check(corrected == 0 || corrected == 1 || corrected == 3);
    for (const auto& f : RootFiles(root)) {
        auto was = before.find(f.first);
        if (was != before.end() && was->second == f.second) continue;
        if (f.first.compare(0, userHost.size(), userHost) != 0) {
            fprintf(stderr, "a file was written outside the user's folder: %s\n", f.first.c_str());
            abort();
        }
    }
    UtilFreeGlobal(pi);
    return 0;
}
