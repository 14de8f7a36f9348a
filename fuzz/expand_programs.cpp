// Fuzz target of the model INI's "Expand File" section, whose entries name the unpacking programs
// the printer set-up starts. The input is appended to the model INI of the driver directory (to
// the shipped one where the queue has it); the starts go to the platform's stand-in, which records them and starts nothing.
// Whatever the section says: at most as many programs as the two counts allow (each taken as at
// most 256), none without its counts, each one a file inside the driver directory named by a
// relative path without a drive, a stream, a leading separator or an element of dots and blanks
// alone, started without a command line, in the system directory for the "SystemDir" entries
// (all of which come first) and in the driver directory for the "DriverDir" ones.
#include "model_printer.h"
#include <vplxplat_test.h>
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "install/inst_model_db.h"

namespace {
using fuzzprinter::Check;

struct Start {
    std::u16string program, folder;
    bool commandLine;
};
std::vector<Start> g_starts;

void Record(LPCWSTR application, LPCWSTR commandLine, LPCWSTR folder)
{
    Check(application != NULL);
    g_starts.push_back({(const char16_t*)application, folder ? (const char16_t*)folder : u"", commandLine != NULL});
}

bool Separator(char16_t c) { return c == u'\\' || c == u'/'; }

// A path below the driver directory: no drive or stream, no leading separator, no element of
// dots and blanks only.
bool PlainRelative(const std::u16string& rest)
{
    if (rest.empty() || Separator(rest[0]) || rest.find(u':') != std::u16string::npos) return false;
    size_t start = 0;
    for (size_t i = 0; i <= rest.size(); i++) {
        if (i < rest.size() && !Separator(rest[i])) continue;
        bool dotsOrBlanks = true;
        for (size_t k = start; k < i; k++)
            if (rest[k] != u'.' && rest[k] != u' ') dotsOrBlanks = false;
        if (dotsOrBlanks) return false;
        start = i + 1;
    }
    return true;
}

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    LPCWSTR modelIni = LocGetModelIniPath(ctx);
    Check(modelIni && modelIni[0]);
    static const std::string shipped = fuzzprinter::ReadFileBytes(modelIni);
    static const std::u16string driverDir = [&] {
        WCHAR dir[MAX_PATH];
        Check(LocGetDriverDir(ctx, dir, MAX_PATH) && dir[0]);
        return std::u16string((const char16_t*)dir);
    }();
    static const std::u16string systemDir = [] {
        WCHAR dir[MAX_PATH];
        Check(GetSystemDirectoryW(dir, MAX_PATH) > 0);
        return std::u16string((const char16_t*)dir);
    }();
    if (!data) return 0;
    std::string model = shipped + "\r\n" + std::string((const char*)data, size);
    fuzzprinter::WriteFileBytes(modelIni, model.data(), model.size());
    UINT system = GetPrivateProfileIntW(u"Expand File", u"SystemDirfiles", 0, modelIni);
    UINT driver = GetPrivateProfileIntW(u"Expand File", u"DriverDirfiles", 0, modelIni);
    size_t most = (system > 256 ? 256 : system) + (driver > 256 ? 256 : driver);

    g_starts.clear();
    PlatSetProcessStartHook(Record);
    InstRunExpandPrograms(ctx);
    PlatSetProcessStartHook(NULL);

    Check(g_starts.size() <= most);
    bool driverPhase = false;
    for (const Start& s : g_starts) {
        Check(!s.commandLine);
        Check(s.program.size() < MAX_PATH && s.program.compare(0, driverDir.size(), driverDir) == 0);
        Check(PlainRelative(s.program.substr(driverDir.size())));
        // The system directory's programs come first, then the driver directory's.
        if (s.folder == driverDir && driverDir != systemDir) driverPhase = true;
        Check(s.folder == (driverPhase ? driverDir : systemDir));
    }
    return 0;
}
