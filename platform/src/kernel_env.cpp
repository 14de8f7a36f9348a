// The process environment: the Windows environment variables of the machine root (derived
// from the machine configuration, with this process's own changes) and the current
// directory. Also the small helpers that name the folders of the machine.
#include "kernel_internal.h"
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <mutex>
#include <vector>

namespace {
struct EnvOverride {
    std::u16string name;
    std::u16string value;
    bool deleted;
};

std::mutex g_envLock;
std::vector<EnvOverride> g_overrides;
DWORD g_envGeneration = 0;

// Changes made with SetEnvironmentVariableW belong to the root they were made in: a switch of
// roots (tests) starts from the machine's own environment again.
void SyncGenerationLocked()
{
    DWORD gen = PlatGetRootGeneration();
    if (gen != g_envGeneration) {
        g_overrides.clear();
        g_envGeneration = gen;
    }
}

// The machine's own environment, from its configuration.
bool BaseVariable(const std::u16string& name, std::u16string& value)
{
    const PLAT_MACHINE_CONFIG& c = PlatConfig();
    std::u16string user = c.userName;
    std::u16string profile = u"C:\\Users\\" + user;
    struct Var {
        const char16_t* name;
        std::u16string value;
    } vars[] = {
        {u"SystemRoot", K_WINDOWS_DIR},
        {u"windir", K_WINDOWS_DIR},
        {u"SystemDrive", u"C:"},
        {u"USERPROFILE", profile},
        {u"HOMEDRIVE", u"C:"},
        {u"HOMEPATH", u"\\Users\\" + user},
        {u"TEMP", profile + u"\\AppData\\Local\\Temp"},
        {u"TMP", profile + u"\\AppData\\Local\\Temp"},
        {u"APPDATA", profile + u"\\AppData\\Roaming"},
        {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
        {u"ProgramData", u"C:\\ProgramData"},
        {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
        {u"PUBLIC", u"C:\\Users\\Public"},
        {u"ProgramFiles", u"C:\\Program Files"},
        {u"ProgramW6432", u"C:\\Program Files"},
        {u"ProgramFiles(x86)", u"C:\\Program Files (x86)"},
        {u"CommonProgramFiles", u"C:\\Program Files\\Common Files"},
        {u"USERNAME", user},
        {u"USERDOMAIN", c.computerName},
        {u"COMPUTERNAME", c.computerName},
        {u"OS", u"Windows_NT"},
        {u"PATH", u"C:\\Windows\\system32;C:\\Windows;C:\\Windows\\System32\\Wbem"},
        {u"PATHEXT", u".COM;.EXE;.BAT;.CMD"},
        {u"ComSpec", u"C:\\Windows\\system32\\cmd.exe"},
        {u"PROCESSOR_ARCHITECTURE", u"AMD64"},
    };
    for (const Var& v : vars) {
        if (PlatWcsICmp(v.name, name.c_str()) == 0) {
            value = v.value;
            return true;
        }
    }
    return false;
}

bool ValidName(LPCWSTR name)
{
    if (!name || !*name) return false;
    for (const WCHAR* p = name + 1; *p; p++)
        if (*p == '=') return false;
    return true;
}
}

BOOL KGetEnv(const std::u16string& name, std::u16string& value)
{
    {
        std::lock_guard<std::mutex> lock(g_envLock);
        SyncGenerationLocked();
        for (const EnvOverride& o : g_overrides) {
            if (PlatWcsICmp(o.name.c_str(), name.c_str()) == 0) {
                if (o.deleted) return FALSE;
                value = o.value;
                return TRUE;
            }
        }
    }
    return BaseVariable(name, value);
}

DWORD KCopyOut(const std::u16string& s, LPWSTR buf, DWORD size)
{
    DWORD len = static_cast<DWORD>(s.size());
    if (!buf || size < len + 1) return len + 1;
    memcpy(buf, s.c_str(), (len + 1) * sizeof(WCHAR));
    return len;
}

const std::string& KAppHostDir()
{
    static const std::string dir = [] {
        Dl_info info;
        std::string d = ".";
        if (dladdr(reinterpret_cast<void*>(&KCopyOut), &info) && info.dli_fname) {
            d = info.dli_fname;
            size_t slash = d.rfind('/');
            d = slash == std::string::npos ? std::string(".") : d.substr(0, slash ? slash : 1);
        }
        if (d[0] != '/') {
            char* real = realpath(d.c_str(), NULL);
            if (real) {
                d = real;
                free(real);
            }
        }
        return d;
    }();
    return dir;
}

BOOL KHostToWindowsPath(const std::string& host, std::u16string& win)
{
    std::string root = PlatGetRootDir();
    if (host.size() <= root.size() + 1 || host.compare(0, root.size(), root) != 0 || host[root.size()] != '/') return FALSE;
    std::string rest = host.substr(root.size() + 1);
    size_t slash = rest.find('/');
    std::string first = rest.substr(0, slash);
    std::string tail = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    std::u16string out;
    if (first.size() == 1 && ((first[0] >= 'A' && first[0] <= 'Z') || (first[0] >= 'a' && first[0] <= 'z'))) {
        out = std::u16string(1, PlatFoldCase(static_cast<WCHAR>(first[0]))) + u":\\";
    } else if (first == "UNC" && !tail.empty()) {
        out = u"\\\\";
    } else {
        return FALSE;
    }
    std::u16string t = PlatUtf8ToWide(tail.c_str());
    for (auto& ch : t)
        if (ch == '/') ch = '\\';
    while (!t.empty() && t.back() == '\\') t.pop_back();
    win = out + t;
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize)
{
    if (!lpSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string out;
    const WCHAR* p = lpSrc;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const WCHAR* end = p + 1;
        while (*end && *end != '%') end++;
        if (!*end) {  // a lone '%': the rest is text
            out.append(p);
            break;
        }
        std::u16string name(p + 1, end);
        std::u16string value;
        if (!name.empty() && KGetEnv(name, value)) out += value;
        else out.append(p, end + 1);  // unknown: kept as written
        p = end + 1;
    }
    DWORD need = static_cast<DWORD>(out.size()) + 1;
    if (lpDst && nSize >= need) {
        memcpy(lpDst, out.c_str(), need * sizeof(WCHAR));
    } else if (lpDst && nSize > 0) {
        memcpy(lpDst, out.c_str(), (nSize - 1) * sizeof(WCHAR));
        lpDst[nSize - 1] = 0;
    }
    return need;
}

PLAT_EXPORT DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize)
{
    std::u16string value;
    if (!lpName || !KGetEnv(lpName, value)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    if (value.empty()) SetLastError(ERROR_SUCCESS);
    return KCopyOut(value, lpBuffer, nSize);
}

PLAT_EXPORT BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue)
{
    if (!ValidName(lpName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_envLock);
    SyncGenerationLocked();
    for (EnvOverride& o : g_overrides) {
        if (PlatWcsICmp(o.name.c_str(), lpName) == 0) {
            o.deleted = lpValue == NULL;
            o.value = lpValue ? lpValue : u"";
            return TRUE;
        }
    }
    g_overrides.push_back({lpName, lpValue ? lpValue : u"", lpValue == NULL});
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    return KCopyOut(PlatCurrentDir(), lpBuffer, nBufferLength);
}

PLAT_EXPORT BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName)
{
    std::u16string full;
    std::string host;
    if (!lpPathName || !PlatFullWindowsPath(lpPathName, full) || !PlatMapPath(full.c_str(), host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        KSetErrnoError(errno, host);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    PlatSetCurrentDir(full);
    return TRUE;
}
