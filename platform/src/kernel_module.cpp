// Modules over dlopen: LoadLibrary*, FreeLibrary, GetProcAddress, GetModuleHandle* and
// GetModuleFileNameW, with the search order, the file-name rule and the entry-point calls that
// libloaderapi.h describes. A module handle is the address of the stand-in's record of the
// module; the record stays until the last reference is freed (records of the program, of the
// stand-in itself and of libraries the host loaded on its own are kept for good).
#include "kernel_internal.h"
#include "kernel_module.h"
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {
enum ModuleKind { MOD_CODE, MOD_DATA, MOD_HOST };
typedef BOOL (*DllEntryProc)(HINSTANCE, DWORD, LPVOID);

struct ModuleRecord {
    int kind;
    LONG refs;
    bool pinned;
    void* dl;
    dev_t dev;
    ino_t ino;
    std::string host;
    std::u16string winPath;  // what GetModuleFileNameW reports
    std::u16string winName;  // its last component
    const BYTE* image;
    size_t imageSize;
    bool bundleKnown;  // the resource bundle below was found and checked
    const BYTE* bundle;
    size_t bundleSize;
    DllEntryProc entry;
    bool attached;
    bool isProgram;
    int pinFd;  // an open of the file marking it loaded for every process, or -1
};

// The loader lock: recursive, as entry points may load and free modules themselves. The lock
// and the module list live for the whole process (entry points still run at exit).
std::recursive_mutex& g_loaderLock = *new std::recursive_mutex;
std::vector<ModuleRecord*>& g_modules = *new std::vector<ModuleRecord*>;
ModuleRecord* g_program = NULL;
std::u16string g_processImage;

// Names of system libraries whose services the stand-in itself provides.
const char16_t* const kSystemModules[] = {
    u"kernel32.dll", u"kernelbase.dll", u"ntdll.dll",   u"advapi32.dll", u"user32.dll",   u"gdi32.dll",  u"winspool.drv",
    u"shell32.dll",  u"shlwapi.dll",    u"userenv.dll", u"comctl32.dll", u"compstui.dll", u"mscms.dll",  u"version.dll",
    u"uxtheme.dll",  u"comdlg32.dll",   u"ole32.dll",   u"oleaut32.dll", u"secur32.dll",  u"msvcrt.dll", u"spoolss.dll",
};

HMODULE AsHandle(ModuleRecord* m) { return reinterpret_cast<HMODULE>(m); }

ModuleRecord* Find(HMODULE h)
{
    for (ModuleRecord* m : g_modules)
        if (AsHandle(m) == h) return m;
    return NULL;
}

bool EndsWithI(const std::u16string& s, const char16_t* suffix)
{
    size_t n = PlatWcsLen(suffix);
    return s.size() >= n && PlatWcsICmp(s.substr(s.size() - n).c_str(), suffix) == 0;
}

// The Windows file name of a host file: "libX.so" and "X.so" are "X.dll".
std::u16string WindowsNameOfHost(const std::string& hostName)
{
    std::string n = hostName;
    if (n.size() > 3 && n.compare(n.size() - 3, 3, ".so") == 0) {
        n.resize(n.size() - 3);
        if (n.size() > 3 && n.compare(0, 3, "lib") == 0) n.erase(0, 3);
        n += ".dll";
    }
    return PlatUtf8ToWide(n.c_str());
}

std::string BaseName(const std::string& p)
{
    size_t s = p.rfind('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// The Windows path of a module's host file; `winName` is the name it was asked by, if any.
std::u16string WindowsPathOfHost(const std::string& host, const std::u16string& winName)
{
    std::u16string win;
    if (KHostToWindowsPath(host, win)) return win;
    std::u16string name = winName.empty() ? WindowsNameOfHost(BaseName(host)) : winName;
    return std::u16string(K_APP_DIR) + u"\\" + name;
}

// Bare name of a module as Windows completes it: ".dll" added when there is no extension, a
// trailing '.' removed.
std::u16string CompleteBareName(const std::u16string& name)
{
    if (!name.empty() && name.back() == '.') return name.substr(0, name.size() - 1);
    if (name.find('.') == std::u16string::npos) return name + u".dll";
    return name;
}

// The host file in `dir` that a Windows file name denotes (rule of libloaderapi.h).
bool FindCandidate(const std::string& dir, const std::u16string& winName, std::string& hostPath, std::u16string& foundName)
{
    std::u16string stem = EndsWithI(winName, u".dll") ? winName.substr(0, winName.size() - 4) : winName;
    std::u16string cands[3] = {winName, u"lib" + stem + u".so", stem + u".so"};
    // The name as asked, in its own case, is the first candidate's match: no listing needed.
    if (winName.find(u'/') == std::u16string::npos) {
        std::string p = dir + "/" + PlatWideToUtf8(winName.c_str());
        struct stat st;
        if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            hostPath = p;
            foundName = winName;
            return true;
        }
    }
    std::shared_ptr<const PlatFolderNames> names = PlatListFolder(dir);
    if (!names) return false;
    for (const std::u16string& cand : cands) {
        std::string match = PlatFolderMatch(*names, PlatWideToUtf8(cand.c_str()));
        if (match.empty()) continue;
        std::string p = dir + "/" + match;
        struct stat st;
        if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        hostPath = p;
        foundName = winName;  // the module keeps the name it was asked by
        return true;
    }
    return false;
}

bool IsElf(const std::string& host)
{
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char magic[4] = {0, 0, 0, 0};
    ssize_t n = read(fd, magic, 4);
    close(fd);
    return n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// Whether an address lies in a loaded segment of the program itself (the first object that
// dl_iterate_phdr reports).
bool InProgram(const void* p)
{
    struct Probe {
        uintptr_t addr;
        bool first;
        bool in;
    } probe = {reinterpret_cast<uintptr_t>(p), true, false};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            Probe* pr = static_cast<Probe*>(data);
            if (!pr->first) return 1;
            pr->first = false;
            for (int i = 0; i < info->dlpi_phnum; i++) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                if (ph.p_type == PT_LOAD && pr->addr >= start && pr->addr < start + ph.p_memsz) pr->in = true;
            }
            return 1;
        },
        &probe);
    return probe.in;
}

// The object that defines `sym` is the module's own object (not a library it depends on).
bool DefinedBy(void* dl, void* sym)
{
    struct link_map* lm = NULL;
    Dl_info info;
    if (!sym || dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm || !dladdr(sym, &info) || !info.dli_fname) return false;
    if (lm->l_name && lm->l_name[0]) return strcmp(lm->l_name, info.dli_fname) == 0;
    // The program itself has an empty name in its link map.
    return InProgram(sym);
}

void* OwnSymbol(ModuleRecord* m, const char* name)
{
    if (!m->dl) return NULL;
    void* sym = dlsym(m->dl, name);
    return DefinedBy(m->dl, sym) ? sym : NULL;
}

ModuleRecord* NewRecord(int kind, const std::string& host)
{
    ModuleRecord* m = new ModuleRecord();
    m->kind = kind;
    m->refs = 1;
    m->pinned = false;
    m->dl = NULL;
    m->host = host;
    struct stat st;
    if (stat(host.c_str(), &st) == 0) {
        m->dev = st.st_dev;
        m->ino = st.st_ino;
    } else {
        m->dev = 0;
        m->ino = 0;
    }
    m->image = NULL;
    m->imageSize = 0;
    m->bundleKnown = false;
    m->bundle = NULL;
    m->bundleSize = 0;
    m->entry = NULL;
    m->attached = false;
    m->isProgram = false;
    m->pinFd = -1;
    return m;
}

void SetNames(ModuleRecord* m, const std::u16string& path)
{
    m->winPath = path;
    size_t bs = path.rfind('\\');
    m->winName = bs == std::u16string::npos ? path : path.substr(bs + 1);
}

std::u16string ProgramPath()
{
    if (!g_processImage.empty()) return g_processImage;
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string host = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("program");
    std::u16string win;
    if (KHostToWindowsPath(host, win)) return win;
    std::u16string name = PlatUtf8ToWide(BaseName(host).c_str());
    if (name.find('.') == std::u16string::npos) name += u".exe";
    return std::u16string(K_APP_DIR) + u"\\" + name;
}

ModuleRecord* ProgramRecord()
{
    if (!g_program) {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        g_program = NewRecord(MOD_HOST, n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string());
        g_program->pinned = true;
        g_program->isProgram = true;
        g_program->dl = dlopen(NULL, RTLD_NOW);
        g_modules.push_back(g_program);
    }
    SetNames(g_program, ProgramPath());
    return g_program;
}

// A pinned record for a host library this process loaded by other means.
ModuleRecord* HostRecord(const std::string& host, const std::u16string& winPath)
{
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return NULL;
    for (ModuleRecord* m : g_modules)
        if (m->kind != MOD_DATA && m->dev == st.st_dev && m->ino == st.st_ino && !m->isProgram) return m;
    void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!dl) return NULL;
    ModuleRecord* m = NewRecord(MOD_HOST, host);
    m->pinned = true;
    m->dl = dl;
    SetNames(m, winPath.empty() ? WindowsPathOfHost(host, std::u16string()) : winPath);
    g_modules.push_back(m);
    return m;
}

std::string SelfHostPath()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&PlatModuleInfo), &info) && info.dli_fname) return info.dli_fname;
    return std::string();
}

// The record of a system library name (served by the stand-in itself), or NULL.
ModuleRecord* SystemRecord(const std::u16string& bare)
{
    for (const char16_t* s : kSystemModules) {
        if (PlatWcsICmp(s, bare.c_str()) != 0) continue;
        std::u16string path = std::u16string(K_SYSTEM_DIR) + u"\\" + s;
        for (ModuleRecord* m : g_modules)
            if (m->kind == MOD_HOST && PlatWcsICmp(m->winPath.c_str(), path.c_str()) == 0) return m;
        std::string self = SelfHostPath();
        void* dl = dlopen(self.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!dl) return NULL;
        ModuleRecord* m = NewRecord(MOD_HOST, self);
        m->pinned = true;
        m->dl = dl;
        SetNames(m, path);
        g_modules.push_back(m);
        return m;
    }
    return NULL;
}

void RemoveRecord(ModuleRecord* m)
{
    for (size_t i = 0; i < g_modules.size(); i++) {
        if (g_modules[i] == m) {
            g_modules.erase(g_modules.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
}

void Unload(ModuleRecord* m)
{
    if (m->dl) dlclose(m->dl);
    if (m->image) munmap(const_cast<BYTE*>(m->image), m->imageSize);
    if (m->pinFd >= 0) close(m->pinFd);
    delete m;
}

// At process exit the modules still attached get DLL_PROCESS_DETACH (lpReserved non-null),
// last loaded first. Registered after each attach so that it runs before the static
// destructors of the modules loaded so far.
void DetachAllAtExit()
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    for (size_t i = g_modules.size(); i-- > 0;) {
        ModuleRecord* m = g_modules[i];
        if (m->attached && m->entry) {
            m->attached = false;
            m->entry(AsHandle(m), DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1));
        }
    }
}

DWORD DlErrorCode()
{
    const char* e = dlerror();
    if (!e) return ERROR_MOD_NOT_FOUND;
    if (strstr(e, "undefined symbol")) return ERROR_PROC_NOT_FOUND;
    if (strstr(e, "cannot open shared object")) return ERROR_MOD_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

HMODULE FailLoad(DWORD err)
{
    SetLastError(err);
    return NULL;
}

// Resolves a module name to a host file: FALSE with the last error when none is found.
bool Resolve(LPCWSTR name, std::string& host, std::u16string& winPath, std::u16string& bareOut)
{
    std::u16string n = name;
    bool bare = n.find('\\') == std::u16string::npos && n.find('/') == std::u16string::npos &&
                !(n.size() >= 2 && n[1] == ':');
    std::u16string found;
    if (bare) {
        std::u16string file = CompleteBareName(n);
        bareOut = file;
        struct Dir {
            std::string host;
            std::u16string win;
        } dirs[4];
        dirs[0].host = KAppHostDir();
        dirs[0].win = K_APP_DIR;
        const char16_t* wins[3] = {K_SYSTEM_DIR, K_WINDOWS_DIR, NULL};
        std::u16string cwd = PlatCurrentDir();
        wins[2] = cwd.c_str();
        for (int i = 0; i < 3; i++) {
            dirs[i + 1].win = wins[i];
            if (!PlatMapPath(wins[i], dirs[i + 1].host)) dirs[i + 1].host.clear();
        }
        for (const Dir& d : dirs) {
            if (d.host.empty() || !FindCandidate(d.host, file, host, found)) continue;
            winPath = d.win + (d.win.back() == '\\' ? u"" : u"\\") + found;
            return true;
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    std::u16string full;
    if (!PlatFullWindowsPath(name, full)) return false;
    size_t bs = full.rfind('\\');
    std::u16string folder = full.substr(0, bs), file = full.substr(bs + 1);
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    std::string dirHost;
    bool appDir = PlatWcsICmp(folder.c_str(), K_APP_DIR) == 0;
    if (appDir) dirHost = KAppHostDir();
    else if (!PlatMapPath(folder.size() == 2 ? (folder + u"\\").c_str() : folder.c_str(), dirHost)) return false;
    if (!FindCandidate(dirHost, file, host, found)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    winPath = folder + u"\\" + found;
    return true;
}

HMODULE LoadImpl(LPCWSTR name, DWORD flags)
{
    if (!name) return FailLoad(ERROR_INVALID_PARAMETER);
    if (!*name) return FailLoad(ERROR_MOD_NOT_FOUND);
    bool asData = (flags &
                   (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
    bool noEntry = (flags & DONT_RESOLVE_DLL_REFERENCES) != 0;
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);

    std::u16string n = name;
    bool bare = n.find('\\') == std::u16string::npos && n.find('/') == std::u16string::npos &&
                !(n.size() >= 2 && n[1] == ':');
    if (bare) {
        std::u16string file = CompleteBareName(n);
        if (ModuleRecord* sys = SystemRecord(file)) return AsHandle(sys);
        // A module already loaded under that name is the one a bare name finds.
        for (ModuleRecord* m : g_modules) {
            if (m->kind == MOD_CODE && PlatWcsICmp(m->winName.c_str(), file.c_str()) == 0) {
                m->refs++;
                return AsHandle(m);
            }
        }
    }
    std::string host;
    std::u16string winPath, bareName;
    if (!Resolve(name, host, winPath, bareName)) return NULL;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return FailLoad(ERROR_MOD_NOT_FOUND);
    bool code = !asData && IsElf(host);
    for (ModuleRecord* m : g_modules) {
        if (m->dev != st.st_dev || m->ino != st.st_ino || m->isProgram) continue;
        if (m->kind == MOD_HOST) return AsHandle(m);
        if (m->kind == MOD_CODE || !code) {
            m->refs++;
            return AsHandle(m);
        }
    }
    ModuleRecord* m;
    if (!code) {
        // A data bundle, or a module loaded as data: the file mapped read-only, nothing run.
        int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return FailLoad(PlatErrnoToWin32(errno));
        struct stat fst;
        fstat(fd, &fst);
        void* p = NULL;
        if (fst.st_size > 0) {
            p = mmap(NULL, static_cast<size_t>(fst.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p == MAP_FAILED) {
                close(fd);
                return FailLoad(ERROR_NOT_ENOUGH_MEMORY);
            }
        }
        m = NewRecord(MOD_DATA, host);
        // While it is loaded no process may cut, overwrite or delete the file.
        if (KShareMarkMapped(fd)) {
            m->pinFd = fd;
        } else {
            close(fd);
        }
        m->image = static_cast<const BYTE*>(p);
        m->imageSize = static_cast<size_t>(fst.st_size);
        SetNames(m, winPath);
        g_modules.push_back(m);
        SetLastError(ERROR_SUCCESS);
        return AsHandle(m);
    }
    dlerror();
    void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) return FailLoad(DlErrorCode());
    m = NewRecord(MOD_CODE, host);
    m->dl = dl;
    m->pinFd = KShareOpenProbe(host);
    if (m->pinFd >= 0 && !KShareMarkMapped(m->pinFd)) {
        close(m->pinFd);
        m->pinFd = -1;
    }
    SetNames(m, winPath);
    m->entry = reinterpret_cast<DllEntryProc>(OwnSymbol(m, "DllMain"));
    g_modules.push_back(m);
    if (m->entry && !noEntry) {
        m->attached = true;
        if (!m->entry(AsHandle(m), DLL_PROCESS_ATTACH, NULL)) {
            // A refused attach is followed at once by a detach, and the module is unloaded.
            m->entry(AsHandle(m), DLL_PROCESS_DETACH, NULL);
            m->attached = false;
            RemoveRecord(m);
            Unload(m);
            return FailLoad(ERROR_DLL_INIT_FAILED);
        }
        atexit(DetachAllAtExit);
    }
    SetLastError(ERROR_SUCCESS);
    return AsHandle(m);
}

// A loaded module by name (without a new reference), or NULL.
ModuleRecord* ByName(LPCWSTR name)
{
    std::u16string n = name;
    bool bare = n.find('\\') == std::u16string::npos && n.find('/') == std::u16string::npos &&
                !(n.size() >= 2 && n[1] == ':');
    if (bare) {
        std::u16string file = CompleteBareName(n);
        if (ModuleRecord* sys = SystemRecord(file)) return sys;
        for (ModuleRecord* m : g_modules)
            if (m->kind != MOD_DATA && PlatWcsICmp(m->winName.c_str(), file.c_str()) == 0) return m;
        if (PlatWcsICmp(ProgramRecord()->winName.c_str(), file.c_str()) == 0) return g_program;
        // A library the host loaded by itself (linked with the program).
        struct Search {
            const std::u16string* file;
            std::string host;
        } s = {&file, std::string()};
        dl_iterate_phdr(
            [](struct dl_phdr_info* info, size_t, void* data) {
                Search* s = static_cast<Search*>(data);
                if (!info->dlpi_name || !*info->dlpi_name) return 0;
                std::u16string w = WindowsNameOfHost(BaseName(info->dlpi_name));
                if (PlatWcsICmp(w.c_str(), s->file->c_str()) == 0) {
                    s->host = info->dlpi_name;
                    return 1;
                }
                return 0;
            },
            &s);
        if (!s.host.empty()) return HostRecord(s.host, std::u16string());
        return NULL;
    }
    std::u16string full;
    if (!PlatFullWindowsPath(name, full)) return NULL;
    for (ModuleRecord* m : g_modules)
        if (m->kind != MOD_DATA && PlatWcsICmp(m->winPath.c_str(), full.c_str()) == 0) return m;
    return NULL;
}
}

BOOL PlatModuleInfo(HMODULE hModule, PLAT_MODULE_INFO* info)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = hModule ? Find(hModule) : ProgramRecord();
    if (!m || !info) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    info->dataFile = m->kind == MOD_DATA;
    info->image = m->image;
    info->imageSize = m->imageSize;
    info->dl = m->dl;
    info->hostPath = m->host.c_str();
    info->bundleKnown = m->bundleKnown;
    info->bundle = m->bundle;
    info->bundleSize = m->bundleSize;
    return TRUE;
}

BOOL PlatModuleKeepBundle(HMODULE hModule, const BYTE* bundle, SIZE_T bundleSize)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = hModule ? Find(hModule) : ProgramRecord();
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    m->bundleKnown = true;
    m->bundle = bundle;
    m->bundleSize = bundle ? bundleSize : 0;
    return TRUE;
}

void* PlatModuleSymbol(HMODULE hModule, const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = hModule ? Find(hModule) : ProgramRecord();
    return m && name ? OwnSymbol(m, name) : NULL;
}

bool PlatProcessImagePathSet()
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    return !g_processImage.empty();
}

PLAT_EXPORT void PlatSetProcessImagePath(LPCWSTR winPath)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    std::u16string full;
    if (winPath && *winPath && PlatFullWindowsPath(winPath, full)) g_processImage = full;
    else g_processImage.clear();
    if (g_program) SetNames(g_program, ProgramPath());
}

PLAT_EXPORT HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    if (hFile) return FailLoad(ERROR_INVALID_PARAMETER);
    return LoadImpl(lpLibFileName, dwFlags);
}

PLAT_EXPORT HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) { return LoadImpl(lpLibFileName, 0); }

PLAT_EXPORT HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    std::u16string w;
    if (!lpLibFileName) return FailLoad(ERROR_INVALID_PARAMETER);
    if (!KAnsiToWide(lpLibFileName, w)) return NULL;
    return LoadLibraryExW(w.c_str(), hFile, dwFlags);
}

PLAT_EXPORT HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryExA(lpLibFileName, NULL, 0); }

PLAT_EXPORT BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = Find(hLibModule);
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (m->pinned) return TRUE;
    if (--m->refs > 0) return TRUE;
    if (m->attached && m->entry) {
        m->attached = false;
        m->entry(AsHandle(m), DLL_PROCESS_DETACH, NULL);
    }
    RemoveRecord(m);
    Unload(m);
    return TRUE;
}

PLAT_EXPORT FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = hModule ? Find(hModule) : ProgramRecord();
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    // Ordinals (values below 0x10000) have no meaning for host shared objects.
    if (!lpProcName || (reinterpret_cast<uintptr_t>(lpProcName) >> 16) == 0 || m->kind == MOD_DATA) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    void* sym = OwnSymbol(m, lpProcName);
    if (!sym) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    return reinterpret_cast<FARPROC>(sym);
}

PLAT_EXPORT HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName)
{
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = lpModuleName ? ByName(lpModuleName) : ProgramRecord();
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    return AsHandle(m);
}

PLAT_EXPORT BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule)
{
    if (!phModule || (dwFlags & ~7u) ||
        ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) && (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phModule = NULL;
    std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
    ModuleRecord* m = NULL;
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        // The module whose image holds the address: a loaded module, the program, or a
        // library the host loaded by itself.
        Dl_info info;
        if (lpModuleName && dladdr(lpModuleName, &info)) {
            std::string host = info.dli_fname ? info.dli_fname : "";
            ModuleRecord* prog = ProgramRecord();
            struct stat st;
            if (host.empty() || stat(host.c_str(), &st) != 0) {
                m = prog;
            } else if (st.st_dev == prog->dev && st.st_ino == prog->ino) {
                m = prog;
            } else {
                for (ModuleRecord* r : g_modules)
                    if (r->kind != MOD_DATA && !r->isProgram && r->dev == st.st_dev && r->ino == st.st_ino) m = r;
                if (!m) m = HostRecord(host, std::u16string());
            }
        }
    } else {
        m = lpModuleName ? ByName(lpModuleName) : ProgramRecord();
    }
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) m->pinned = true;
    else if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && !m->pinned) m->refs++;
    *phModule = AsHandle(m);
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::u16string path;
    {
        std::lock_guard<std::recursive_mutex> lock(g_loaderLock);
        ModuleRecord* m = hModule ? Find(hModule) : ProgramRecord();
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = m->winPath;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    DWORD len = static_cast<DWORD>(path.size());
    if (len + 1 > nSize) {
        // Cut to the buffer with a terminator, as Windows does.
        memcpy(lpFilename, path.c_str(), (nSize - 1) * sizeof(WCHAR));
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, path.c_str(), (len + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return len;
}

PLAT_EXPORT DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    WCHAR wide[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(hModule, wide, MAX_PATH * 4);
    if (!n) return 0;
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The path in the ANSI code page, cut to the buffer with a terminator as the wide form is.
    char narrow[MAX_PATH * 8];
    int len = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
    if (len <= 0) return 0;
    DWORD chars = static_cast<DWORD>(len - 1);
    if (chars + 1 > nSize) {
        memcpy(lpFilename, narrow, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, narrow, chars + 1);
    SetLastError(ERROR_SUCCESS);
    return chars;
}
