// Fuzz target of the common settings file as the upgrade check of a connection reads it: the
// printer is taken as a connection to a server, and the input is the file whose printer section
// says whether the connection's batch install was done and for which driver version. The install
// work is a recorder, so only the check itself runs. Whatever the file holds, the check answers
// 0 or 1.
#include "model_printer.h"
#include "install/inst_upgrade.h"
#include "install/inst_directives.h"
#include "install/inst_stamps.h"

namespace {
using fuzzprinter::Check;

int g_calls;
// The worker of the check's batch install hands its mark to the check, which writes it into the
// printer's section of the common file once the user's copies are made.
INT32 Init(HANDLE printer, INT32, PRINTER_INFO_2W* pi, DRIVER_INFO_3W*, InstDoneMark* mark)
{
    if (mark && pi && InstUserIniPath(printer, pi, INST_FILE_COMMON, mark->file) &&
        InstPrinterSection(printer, pi, mark->section))
        mark->value = 1;
    return ++g_calls, 1;
}
INT32 DefaultFiles(DriverContext*, UINT32) { return ++g_calls, 1; }
INT32 Resave(DriverContext*) { return ++g_calls, 1; }
INT32 PrinterInfo(DriverContext*, UINT32, INT32) { return ++g_calls, 1; }
INT32 JobFolders(HANDLE, PRINTER_INFO_2W*) { return ++g_calls, 1; }
const InstUpgradeWork kWork = {Init, DefaultFiles, Resave, PrinterInfo, JobFolders, NULL, NULL, NULL};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzprinter::Printer();
    static std::vector<BYTE> info = [&] {
        DWORD needed = 0;
        GetPrinterW(printer, 2, NULL, 0, &needed);
        std::vector<BYTE> v(needed + 64);
        Check(GetPrinterW(printer, 2, v.data(), (DWORD)v.size(), &needed) != FALSE);
        return v;
    }();
    static char16_t server[] = u"\\\\fuzzserver";
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)info.data();
    pi->pServerName = (LPWSTR)server;
    static const std::u16string common = [&] {
        WCHAR path[MAX_PATH];
        Check(InstUserIniPath(printer, pi, INST_FILE_COMMON, path) && path[0]);
        return std::u16string((const char16_t*)path);
    }();
    if (!data) return 0;
    fuzzprinter::WriteFileBytes((LPCWSTR)common.c_str(), data, size);
    InstSetUpgradeWork(&kWork);
    InstForgetIdleChecks();
    g_calls = 0;
    INT32 r = InstCheckUpgradeAndMigrate(printer, INST_CHECK_CONNECTION, pi, NULL);
    Check(r == 0 || r == 1);
    InstSetUpgradeWork(NULL);
    return 0;
}
