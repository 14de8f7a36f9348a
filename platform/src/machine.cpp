// The machine root and its configuration. The whole "Windows machine" of the stand-in lives
// under one host folder: drive folders (C/, D/, ...), machine.db (registry and spooler) and
// machine.ini (identity, version and locale of the machine).
//
// The root is $VPLX_ROOT; without it, the ".vplx-root" folder of the current folder or of its
// nearest parent that has one (the way git finds its folder), else ./.vplx-root.
//
// machine.ini is written whole through PlatReplaceHostFile, under an flock of the root folder
// that serialises the writers of all processes. A write changes only the fields the caller
// changed from the configuration this process last read or wrote, so two processes setting
// different fields at the same time both keep theirs.
#include "internal.h"
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex g_machineLock;
std::string g_root;  // absolute host path, no trailing slash
bool g_configLoaded = false;
PLAT_MACHINE_CONFIG g_config;
std::atomic<DWORD> g_generation{1};

void CopyW(WCHAR* dst, size_t cap, const std::u16string& s)
{
    size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
    memcpy(dst, s.data(), n * sizeof(WCHAR));
    dst[n] = 0;
}

std::string Absolute(const char* dir)
{
    if (dir[0] == '/') return dir;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return dir;
    return std::string(cwd) + "/" + dir;
}

const char kRootName[] = ".vplx-root";

// The ".vplx-root" folder of the current folder or its nearest parent; empty when none has one.
std::string FindRootUpwards()
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return std::string();
    std::string dir = cwd;
    for (;;) {
        std::string candidate = (dir == "/" ? std::string() : dir) + "/" + kRootName;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return candidate;
        if (dir == "/" || dir.empty()) return std::string();
        size_t slash = dir.rfind('/');
        dir = slash == 0 || slash == std::string::npos ? std::string("/") : dir.substr(0, slash);
    }
}

void RootLocked()
{
    if (!g_root.empty()) return;
    const char* env = getenv("VPLX_ROOT");
    if (env && *env) g_root = Absolute(env);
    else {
        g_root = FindRootUpwards();
        if (g_root.empty()) g_root = Absolute(kRootName);
    }
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}

bool MakeDirs(const std::string& path)
{
    // The folder itself first: when it is made or already there, so are its parents.
    if (!path.empty() && (mkdir(path.c_str(), PLAT_DIR_MODE) == 0 || errno == EEXIST)) return true;
    std::string cur;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        cur = path.substr(0, j);
        if (!cur.empty() && mkdir(cur.c_str(), PLAT_DIR_MODE) != 0 && errno != EEXIST) return false;
        i = j + 1;
    }
    return true;
}

// machine.ini is read with a small parser of its own: the profile API itself maps paths
// through the root, so it cannot be used to find the root's configuration.
void ParseConfig(const std::string& text, PLAT_MACHINE_CONFIG* c)
{
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        line = line.substr(b);
        if (line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t e = line.find(']');
            section = line.substr(1, e == std::string::npos ? std::string::npos : e - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        std::string val = line.substr(eq + 1);
        size_t vb = val.find_first_not_of(" \t");
        val = vb == std::string::npos ? std::string() : val.substr(vb);
        unsigned long num = strtoul(val.c_str(), NULL, 0);
        auto is = [&](const char* s, const char* k) { return PlatUtf8IEqual(section, s) && PlatUtf8IEqual(key, k); };
        if (is("Identity", "UserName")) CopyW(c->userName, 64, PlatUtf8ToWide(val.c_str()));
        else if (is("Identity", "ComputerName")) CopyW(c->computerName, 64, PlatUtf8ToWide(val.c_str()));
        else if (is("Identity", "Administrator")) c->administrator = num != 0;
        else if (is("Version", "Major")) c->osMajor = static_cast<DWORD>(num);
        else if (is("Version", "Minor")) c->osMinor = static_cast<DWORD>(num);
        else if (is("Version", "Build")) c->osBuild = static_cast<DWORD>(num);
        else if (is("Version", "PlatformId")) c->platformId = static_cast<DWORD>(num);
        else if (is("Version", "ServicePackMajor")) c->servicePackMajor = static_cast<WORD>(num);
        else if (is("Version", "ServicePackMinor")) c->servicePackMinor = static_cast<WORD>(num);
        else if (is("Version", "SuiteMask")) c->suiteMask = static_cast<WORD>(num);
        else if (is("Version", "ProductType")) c->productType = static_cast<BYTE>(num);
        else if (is("Version", "CSDVersion")) CopyW(c->csdVersion, 128, PlatUtf8ToWide(val.c_str()));
        else if (is("Version", "TerminalServer")) {
            if (num) c->suiteMask |= VER_SUITE_TERMINAL;
            else c->suiteMask &= static_cast<WORD>(~VER_SUITE_TERMINAL);
        } else if (is("Locale", "UserLCID")) c->userLcid = static_cast<LCID>(num);
        else if (is("Locale", "SystemLCID")) c->systemLcid = static_cast<LCID>(num);
        else if (is("Locale", "ACP")) c->acp = static_cast<UINT>(num);
        else if (is("Locale", "OEMCP")) c->oemcp = static_cast<UINT>(num);
    }
}

std::string FormatConfig(const PLAT_MACHINE_CONFIG* c)
{
    char buf[2048];
    snprintf(buf, sizeof buf,
             "; Identity, version and locale of this machine root.\n"
             "[Identity]\nUserName=%s\nComputerName=%s\nAdministrator=%d\n\n"
             "[Version]\nMajor=%u\nMinor=%u\nBuild=%u\nPlatformId=%u\nServicePackMajor=%u\nServicePackMinor=%u\n"
             "ProductType=%u\nSuiteMask=0x%04X\nTerminalServer=%d\nCSDVersion=%s\n\n"
             "[Locale]\nUserLCID=%u\nSystemLCID=%u\nACP=%u\nOEMCP=%u\n",
             PlatWideToUtf8(c->userName).c_str(), PlatWideToUtf8(c->computerName).c_str(), c->administrator ? 1 : 0,
             c->osMajor, c->osMinor, c->osBuild, c->platformId, c->servicePackMajor, c->servicePackMinor, c->productType,
             c->suiteMask, (c->suiteMask & VER_SUITE_TERMINAL) ? 1 : 0, PlatWideToUtf8(c->csdVersion).c_str(), c->userLcid,
             c->systemLcid, c->acp, c->oemcp);
    return buf;
}

// The configuration in the root's machine.ini (the defaults where it says nothing).
void ReadConfigFile(PLAT_MACHINE_CONFIG* c)
{
    PlatDefaultMachineConfig(c);
    std::string path = g_root + "/machine.ini";
    FILE* f = fopen(path.c_str(), "rb");
    if (f) {
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        fclose(f);
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        ParseConfig(text, c);
    }
}

void LoadConfigLocked()
{
    RootLocked();
    ReadConfigFile(&g_config);
    g_configLoaded = true;
}

// Field by field: what `mine` changed from `base`, else what `theirs` (the file now) says.
template <typename T> void MergeField(T& out, const T& base, const T& mine, const T& theirs)
{
    out = mine != base ? mine : theirs;
}

// Texts compare up to their end (what follows the NUL is not part of them).
template <size_t N>
void MergeField(WCHAR (&out)[N], const WCHAR (&base)[N], const WCHAR (&mine)[N], const WCHAR (&theirs)[N])
{
    auto text = [](const WCHAR* s) {
        size_t n = 0;
        while (n < N && s[n]) n++;
        return std::u16string(s, n);
    };
    const WCHAR* from = text(mine) != text(base) ? mine : theirs;
    memcpy(out, from, sizeof out);
    out[N - 1] = 0;
}

PLAT_MACHINE_CONFIG MergeConfig(const PLAT_MACHINE_CONFIG& base, const PLAT_MACHINE_CONFIG& mine,
                                const PLAT_MACHINE_CONFIG& theirs)
{
    PLAT_MACHINE_CONFIG out;
    memset(&out, 0, sizeof out);
#define VPLX_MERGE(f) MergeField(out.f, base.f, mine.f, theirs.f)
    VPLX_MERGE(userName);
    VPLX_MERGE(computerName);
    VPLX_MERGE(administrator);
    VPLX_MERGE(osMajor);
    VPLX_MERGE(osMinor);
    VPLX_MERGE(osBuild);
    VPLX_MERGE(platformId);
    VPLX_MERGE(servicePackMajor);
    VPLX_MERGE(servicePackMinor);
    VPLX_MERGE(productType);
    VPLX_MERGE(csdVersion);
    VPLX_MERGE(userLcid);
    VPLX_MERGE(systemLcid);
    VPLX_MERGE(acp);
    VPLX_MERGE(oemcp);
#undef VPLX_MERGE
    // The suite bits merge one by one (the Terminal Server bit is a setting of its own).
    WORD changed = static_cast<WORD>(mine.suiteMask ^ base.suiteMask);
    out.suiteMask = static_cast<WORD>((mine.suiteMask & changed) | (theirs.suiteMask & ~changed));
    return out;
}
}

PLAT_EXPORT void PlatDefaultMachineConfig(PLAT_MACHINE_CONFIG* c)
{
    memset(c, 0, sizeof *c);
    CopyW(c->userName, 64, u"vplxuser");
    CopyW(c->computerName, 64, u"VPLXHOST");
    c->administrator = TRUE;
    c->osMajor = 10;
    c->osMinor = 0;
    c->osBuild = 19045;
    c->platformId = VER_PLATFORM_WIN32_NT;
    c->suiteMask = VER_SUITE_SINGLEUSERTS;
    c->productType = VER_NT_WORKSTATION;
    c->userLcid = 0x0409;
    c->systemLcid = 0x0409;
    c->acp = 1252;
    c->oemcp = 437;
}

PLAT_EXPORT const char* PlatGetRootDir(void)
{
    std::lock_guard<std::mutex> lock(g_machineLock);
    RootLocked();
    return g_root.c_str();
}

PLAT_EXPORT DWORD PlatGetRootGeneration(void) { return g_generation.load(); }

std::string PlatRootFile(const char* name)
{
    std::lock_guard<std::mutex> lock(g_machineLock);
    RootLocked();
    return g_root + "/" + name;
}

namespace {
// The root as a thread keeps it, with the generation it had then: while the generation stays,
// so does the root (a switch changes both under the lock).
struct KeptRoot {
    DWORD generation;
    size_t len;
    char dir[kKeptRootChars];
};

__attribute__((noinline)) void KeepRoot(KeptRoot* k)
{
    std::lock_guard<std::mutex> lock(g_machineLock);
    RootLocked();
    k->len = g_root.size() < sizeof k->dir ? g_root.size() : 0;
    memcpy(k->dir, g_root.data(), k->len);
    k->generation = g_generation.load(std::memory_order_relaxed);
}
}

size_t PlatRootOfThread(const char** dir)
{
    // No lock while the root stays; a thread that sees a new generation reads the root again.
    static thread_local KeptRoot kept;
    KeptRoot* k = &kept;
    if (k->generation != g_generation.load(std::memory_order_acquire)) KeepRoot(k);
    *dir = k->dir;
    return k->len;
}

std::string PlatDriveDir(WCHAR letter)
{
    WCHAR up = PlatFoldCase(letter);
    std::lock_guard<std::mutex> lock(g_machineLock);
    RootLocked();
    return g_root + "/" + static_cast<char>(up);
}

PLAT_EXPORT BOOL PlatEnsureRootLayout(void)
{
    std::string root = PlatGetRootDir();
    const PLAT_MACHINE_CONFIG& c = PlatConfig();
    std::string user = PlatWideToUtf8(c.userName);
    const char* dirs[] = {"C/Windows/System32/spool/drivers/x64/3", "C/Windows/System32/spool/drivers/color",
                          "C/Windows/System32/spool/PRINTERS", "C/Windows/Temp", "C/ProgramData"};
    for (const char* d : dirs)
        if (!MakeDirs(root + "/" + d)) return FALSE;
    // The profiles of the configured user and of the local system (the spooler's own identity),
    // as Windows has them: a program that runs as either finds its profile folder there.
    for (const std::string& profile : {root + "/C/Users/" + user, root + "/C/Windows/System32/config/systemprofile"}) {
        if (!MakeDirs(profile + "/AppData/Local/Temp")) return FALSE;
        if (!MakeDirs(profile + "/AppData/Roaming")) return FALSE;
        if (!MakeDirs(profile + "/AppData/LocalLow")) return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL PlatSetRootDir(const char* hostDir)
{
    if (!hostDir || !*hostDir) return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_machineLock);
        g_root = Absolute(hostDir);
        while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
        g_configLoaded = false;
        g_generation.fetch_add(1);
    }
    if (!MakeDirs(PlatGetRootDir())) return FALSE;
    return PlatEnsureRootLayout();
}

PLAT_EXPORT void PlatNoteTempFileWriter(void) { PlatNoteTempWriter(PlatGetRootDir()); }

PLAT_EXPORT const char* PlatCreateTempRoot(void)
{
    const char* tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vplx-root-XXXXXX";
    std::string buf = templ;
    if (!mkdtemp(buf.data())) return NULL;
    if (!PlatSetRootDir(buf.c_str())) return NULL;
    return PlatGetRootDir();
}

PLAT_MACHINE_CONFIG PlatConfig()
{
    std::lock_guard<std::mutex> lock(g_machineLock);
    if (!g_configLoaded) LoadConfigLocked();
    return g_config;
}

PLAT_EXPORT BOOL PlatGetMachineConfig(PLAT_MACHINE_CONFIG* cfg)
{
    if (!cfg) return FALSE;
    PlatTidyRootOnce(false);
    // Read now: what another process wrote since is what this process last read, so that a
    // field it then sets back to what it was before counts as changed.
    std::lock_guard<std::mutex> lock(g_machineLock);
    LoadConfigLocked();
    *cfg = g_config;
    return TRUE;
}

PLAT_EXPORT BOOL PlatSetMachineConfig(const PLAT_MACHINE_CONFIG* cfg)
{
    if (!cfg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PlatTidyRootOnce(false);
    std::lock_guard<std::mutex> lock(g_machineLock);
    RootLocked();
    if (!MakeDirs(g_root)) {
        SetLastError(PlatErrnoToWin32(errno));
        return FALSE;
    }
    if (!g_configLoaded) LoadConfigLocked();
    PlatNoteTempWriter(g_root);
    int dfd = open(g_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        SetLastError(PlatErrnoToWin32(errno));
        return FALSE;
    }
    while (flock(dfd, LOCK_EX) != 0 && errno == EINTR) {}
    PLAT_MACHINE_CONFIG now;
    ReadConfigFile(&now);
    PLAT_MACHINE_CONFIG merged = MergeConfig(g_config, *cfg, now);
    DWORD err = PlatReplaceHostFile(g_root + "/machine.ini", FormatConfig(&merged), PLAT_FILE_MODE);
    flock(dfd, LOCK_UN);
    close(dfd);
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    g_config = merged;
    g_configLoaded = true;
    return TRUE;
}
