// Fuzz target of the configured data directories as the printer initialisation worker meets
// them: the value "_VPLXDirectory" of the driver's registry key, which an administrator (or an
// older installation) may have left in any form, and the printer data "_VPLXDirectoryClient"
// that a local printer publishes for its connections. A run for a default devmode asks whether
// the registry value can be read, a run for a new connection what directory the printer data
// names (a model that keeps its data in a configured directory removes the default data
// directory of an older installation then), and its first steps make and use the data
// directory. Before each input the old installation's directory "C:\_vplx" is planted with a
// file and a link to a file outside it; the run is cut after the step of the old directory
// (the worker's checkpoint seam), as a process killed there would stop.
// The input: a byte (bit 0: the value exists; bit 1: the run for a default devmode with the
// stored settings, else without them; bit 2: the value is the printer data of a run for a new
// connection, else the registry value of a run for a default devmode), a byte of the value's
// type, then its bytes. Whatever the value holds: the run answers 1 and leaves its mark of a
// run under way, and the file the link points to is kept. The registry value is taken as
// readable exactly when it exists and fits a path of MAX_PATH characters, and the old directory
// stays when it cannot be read. The printer data is read as a text of at most 259 characters;
// one without a prefix names a directory exactly when the directory exists and leaves room for
// the data directory's name (its length plus 47 below 260), which is then the text, a
// backslash unless it ends with one, and "_vplx"; the queue's own data directory (the default
// one: the printer is local) is never removed.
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

// The printer data of the connections' data directory, set or removed.
void SetClientValue(HANDLE printer, bool present, DWORD type, const std::string& bytes)
{
    WCHAR name[] = LOC_DIRECTORY_CLIENT_VALUE;
    if (present) Check(SetPrinterDataW(printer, name, type, (LPBYTE)bytes.data(), (DWORD)bytes.size()) == ERROR_SUCCESS);
    else DeletePrinterDataW(printer, name);
}

bool HasPrefix(const std::u16string& text, const char* prefix)
{
    size_t n = strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; i++) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z') c = (char16_t)(c - u'a' + u'A');
        if (c != (char16_t)prefix[i]) return false;
    }
    return true;
}

// The printer data's text as a reader of 259 characters takes it (empty when it does not fit).
std::u16string ClientText(const std::string& bytes)
{
    if (bytes.size() > (MAX_PATH - 1) * sizeof(WCHAR)) return u"";
    std::u16string text((bytes.size() + 1) / 2, u'\0');
    memcpy(&text[0], bytes.data(), bytes.size());
    size_t end = text.find(u'\0');
    return end == std::u16string::npos ? text : text.substr(0, end);
}

// What the connections' data directory value names: the answer of the worker's reader and the
// directory, checked against the text where the text has no prefix.
void CheckClientDirectory(HANDLE printer, const std::string& bytes, bool present)
{
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    INT32 answer = PrnDataGetDirectoryClient(printer, LOC_DIRECTORY_CLIENT_VALUE, dir, MAX_PATH);
    Check(answer >= -1 && answer <= 1);
    std::u16string text = present ? ClientText(bytes) : u"";
    if (text.empty()) {
        Check(answer == 0);
        return;
    }
    if (answer == 1) {
        std::u16string got((const char16_t*)dir);
        Check(got.size() >= 5 && got.size() < MAX_PATH);
        Check(got.compare(got.size() - 5, 5, u"_vplx") == 0);
    }
    if (HasPrefix(text, "%SYSTEMROOT%") || HasPrefix(text, "%USERPROFILE%")) return;
    DWORD a = GetFileAttributesW((LPCWSTR)text.c_str());
    bool usable = text.size() + 47 < MAX_PATH && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    Check(answer == (usable ? 1 : 0));
    if (usable) {
        std::u16string want = text + (text.back() == u'\\' ? u"" : u"\\") + u"_vplx";
        Check(want == std::u16string((const char16_t*)dir));
    }
}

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
    bool client = how & 4;
    SetValue(!client && (how & 1), type, value);
    SetClientValue(printer, client && (how & 1), type, value);
    bool readable = !client && (how & 1) && value.size() <= MAX_PATH * sizeof(WCHAR);
    Check(InstDriverDirectoryValueReadable() == (readable ? TRUE : FALSE));
    if (client) CheckClientDirectory(printer, value, how & 1);

    std::vector<BYTE> devmode(DmGetExchangeSize() + 4096, 0);
    InstSetWorkerCut(kCutAfterOldDataDir);
    INT32 runType = client ? INST_TYPE_CONNECTION : (how & 2) ? INST_TYPE_STORED_DEVMODE : INST_TYPE_DEFAULT_DEVMODE;
    INT32 run = InstInitializePrinter(printer, client ? NULL : (DEVMODEW*)devmode.data(), runType, NULL, NULL);
    BOOL cut = InstWorkerCutReached();
    InstSetWorkerCut(0);
    Check(run == 1 && cut);
    // The run was cut short: its mark stays, and goes before the next input.
    Check(InstGetInitPending(printer, NULL) != FALSE);
    Check(InstClearInitPending(printer) != FALSE);
    if (client) {
        // The queue's own data directory stays, whatever the connections are told.
        Check(fs::exists(old, ec));
        SetClientValue(printer, false, 0, "");
    }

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
