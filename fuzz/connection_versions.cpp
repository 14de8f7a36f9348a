// Fuzz target of a connection's setting-file versions as the upgrade check reads them: the input
// is the connection's user settings file, whose printer section holds the setting-file and
// driver versions it was last brought up to. The install work is a recorder, so only the check
// itself runs. Whatever the file holds, a check that succeeds records the versions it brought the
// file up to, so that a second check at once finds the file current and runs no work at all.
#include "model_printer.h"
#include "install/inst_upgrade.h"
#include "install/inst_directives.h"

namespace {
using fuzzprinter::Check;

int g_calls;
INT32 Init(HANDLE, INT32, PRINTER_INFO_2W*, DRIVER_INFO_3W*, InstDoneMark*) { return ++g_calls, 1; }
INT32 DefaultFiles(DriverContext*, UINT32) { return ++g_calls, 1; }
INT32 Resave(DriverContext*) { return ++g_calls, 1; }
INT32 PrinterInfo(DriverContext*, UINT32, INT32) { return ++g_calls, 1; }
INT32 JobFolders(HANDLE, PRINTER_INFO_2W*) { return ++g_calls, 1; }
const InstUpgradeWork kWork = {Init, DefaultFiles, Resave, PrinterInfo, JobFolders, NULL, NULL, NULL};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzprinter::Printer();
    InstSetUpgradeWork(&kWork);
    LPCWSTR ini = u"C:\\Fuzz\\connection.ini", section = u"VPLX Fuzz";
    fuzzprinter::WriteFileBytes(ini, data, size);
    g_calls = 0;
    INT32 first = InstSyncConnectionSettings(printer, ini, section, NULL, NULL);
    Check(first == 0 || first == 1);
    if (first == 1) {
        g_calls = 0;
        Check(InstSyncConnectionSettings(printer, ini, section, NULL, NULL) == 1);
        Check(g_calls == 0);
    }
    InstSetUpgradeWork(NULL);
    return 0;
}
