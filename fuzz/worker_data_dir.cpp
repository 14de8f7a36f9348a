// Fuzz target of the machine's configured data directory as the printer initialisation worker
// meets it: the value "_VPLXDirectory" of the driver's registry key, which an administrator (or
// an older installation) may have left in any form. The worker asks whether the value can be
// read (a run for a default devmode of a model that keeps its data in a configured directory
// removes the default data directory of an older installation then), and its first steps make
// and use the data directory the value names. Before each input the old installation's
// directory "C:\_vplx" is planted with a file and a link to a file outside it; the run is cut
// after the step of the old directory (the worker's checkpoint seam), as a process killed there
// would stop.
// The input: a byte (bit 0: the value exists; bit 1: the run for a default devmode with the
// stored settings, else without them), a byte of the value's registry type, then its bytes.
// Whatever the value holds: it is taken as readable exactly when it exists and fits a path of
// MAX_PATH characters, the run answers 1 and leaves its mark of a run under way, the file the
// link points to is kept, and the old directory stays when the value cannot be read.
#include "model_printer.h"
#include <filesystem>
#include <string>
#include "install/inst_worker.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/devmode/devmode_fields.h"

namespace {
using fuzzprinter::Check;
namespace fs = std::filesystem;

// The worker's checkpoint after the removal of the old data directory.
const INT32 kCutAfterOldDataDir = 4;

void SetValue(bool present, DWORD type, const std::string& bytes)
{
    HKEY key = NULL;
    Check(RegCreateKeyExW(HKEY_LOCAL_MACHINE, REG_DRIVER_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) ==
          ERROR_SUCCESS);
    if (present)
        Check(RegSetValueExW(key, LOC_DIRECTORY_VALUE, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size()) ==
              ERROR_SUCCESS);
    else RegDeleteValueW(key, LOC_DIRECTORY_VALUE);
    RegCloseKey(key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HANDLE printer = fuzzprinter::Printer();
    static const std::string old = fuzzprinter::HostPath(u"C:\\_vplx\\sub\\old.ini");
    static const std::string precious = fuzzprinter::HostPath(u"C:\\Keep\\precious.txt");
    if (!data) return 0;
    fuzzprinter::Bytes in(data, size);
    UINT32 how = in.Take(1), type = in.Take(1);
    std::string value = in.Rest();

    // The old installation's directory, with a link out of it.
    fuzzprinter::WriteFileBytes(u"C:\\Keep\\precious.txt", "keep", 4);
    fuzzprinter::WriteFileBytes(u"C:\\_vplx\\sub\\old.ini", "[x]\r\n", 5);
    std::error_code ec;
    fs::path dir = fs::path(old).parent_path().parent_path();
    if (!fs::exists(fs::symlink_status(dir / "link", ec))) fs::create_symlink(precious, dir / "link", ec);
    SetValue(how & 1, type, value);
    bool readable = (how & 1) && value.size() <= MAX_PATH * sizeof(WCHAR);
    Check(InstDriverDirectoryValueReadable() == (readable ? TRUE : FALSE));

    std::vector<BYTE> devmode(DmGetExchangeSize() + 4096, 0);
    InstSetWorkerCut(kCutAfterOldDataDir);
    INT32 run = InstInitializePrinter(printer, (DEVMODEW*)devmode.data(),
                                      (how & 2) ? INST_TYPE_STORED_DEVMODE : INST_TYPE_DEFAULT_DEVMODE, NULL, NULL);
    BOOL cut = InstWorkerCutReached();
    InstSetWorkerCut(0);
    Check(run == 1 && cut);
    // The run was cut short: its mark stays, and goes before the next input.
    Check(InstGetInitPending(printer, NULL) != FALSE);
    Check(InstClearInitPending(printer) != FALSE);

    std::string kept;
    FILE* f = fopen(precious.c_str(), "rb");
    Check(f != NULL);
    char buf[8];
    kept.assign(buf, fread(buf, 1, sizeof buf, f));
    fclose(f);
    Check(kept == "keep");
    if (!readable) Check(fs::exists(old, ec));
    return 0;
}
