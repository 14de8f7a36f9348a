// Fuzz target of the model registry INI and the two INI files it is made from: the input is the
// model INI, the installer INI and the registry INI found in the system directory, in that order,
// apart by "\n%%\n" lines, and then lines of unpacking-program entries. Whatever the files hold,
// the entry is written and synchronised without a fault; once written, a synchronisation finds
// nothing to change, so the registry file keeps its bytes from then on; when the model INI names
// no model for the driver, the registry file is not touched. An unpacking entry that may run is
// always a path inside the driver's folder: not rooted, no drive, no stream, no "." or ".."
// component and no empty one.
#include "model_printer.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "install/inst_model_db.h"
#include <fstream>
#include <iterator>

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_EXC_PJL, CTX_FLAG_HOLDS_MUTEX>(); }

std::string Slurp(const std::string& host)
{
    std::ifstream in(host, std::ios::binary);
    if (!in) return "<none>";
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool IsSep(char16_t c) { return c == '\\' || c == '/'; }

// The same rule as the installer's, written plainly: every component a plain name.
bool EntryStaysInside(const std::u16string& e)
{
    if (e.empty() || IsSep(e[0])) return false;
    size_t start = 0;
    for (size_t i = 0; i <= e.size(); i++) {
        if (i < e.size() && !IsSep(e[i])) {
            if (e[i] == ':') return false;
            continue;
        }
        std::u16string part = e.substr(start, i - start);
        if (part.empty() || part.find_first_not_of(u". ") == std::u16string::npos) return false;
        start = i + 1;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    if (size > (1u << 16)) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    LPCWSTR modelIni = LocGetModelIniPath(ctx), installerIni = LocGetInstallerIniPath(ctx);
    Check(modelIni && modelIni[0] && installerIni && installerIni[0]);
    fuzzprinter::WriteFileBytes(modelIni, parts[0].data(), parts[0].size());
    fuzzprinter::WriteFileBytes(installerIni, parts[1].data(), parts[1].size());
    WCHAR db[MAX_PATH];
    Check(PathJoinSystemDir(db, MAX_PATH, INST_MODEL_DB_INI_NAME) != NULL);
    fuzzprinter::WriteFileBytes(db, parts[2].data(), parts[2].size());
    const std::string host = fuzzprinter::HostPath(db), before = Slurp(host);

    INT32 named = InstWriteModelDbEntry(ctx);
    Check(named == 0 || named == 1);
    const std::string written = Slurp(host);
    if (!named) Check(written == before);
    Check(InstSyncModelDbEntry(ctx) == named);
    Check(Slurp(host) == written);

    // Unpacking entries, one a line.
    const std::string& lines = parts[3];
    for (size_t at = 0; at <= lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::u16string entry(lines.begin() + at, lines.begin() + end);
        entry.resize(std::char_traits<char16_t>::length(entry.c_str()));  // the installer reads up to a NUL
        if (InstIsExpandEntrySafe((LPCWSTR)entry.c_str())) Check(EntryStaysInside(entry));
        at = end + 1;
    }
    return 0;
}
