// Fuzz target of the platform's path mapping, which every file, INI and module call of the
// driver goes through with names from INI files, printer data, the registry and descriptions.
// The first byte chooses the mapping's flags, the rest is a UTF-16 path. A plain full drive
// path is mapped in one pass, anything else by the general walk: for every input both routes
// must give the same answer (success, last error, host path, what they found there), and a
// host path always lies under the machine root.
#include <windows.h>
#include <vplxplat.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "driver_install.h"
#include "internal.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

struct Answer {
    BOOL ok;
    DWORD error;
    std::string host;
    PlatPathStat found;
};

Answer Map(LPCWSTR path, DWORD flags)
{
    Answer a = {};
    SetLastError(ERROR_SUCCESS);
    a.ok = PlatMapPath(path, a.host, flags, &a.found);
    a.error = a.ok ? ERROR_SUCCESS : GetLastError();
    return a;
}

// A few folders and files, in mixed case, for the walk to find without regard to case.
void MakeTree()
{
    CreateDirectoryW(u"C:\\Folder", NULL);
    CreateDirectoryW(u"C:\\Folder\\Sub Dir", NULL);
    CreateDirectoryW(u"C:\\Folder\\\u00dcber", NULL);
    for (LPCWSTR name : {u"C:\\Folder\\File.txt", u"C:\\Folder\\Sub Dir\\a.b.c", u"C:\\Folder\\\u00dcber\\x"}) {
        HANDLE h = CreateFileW(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* root = [] {
        const char* r = RootUseForProcess();
        if (r) MakeTree();
        return r;
    }();
    Check(root != NULL);
    if (size < 1 || size > 4096) return 0;
    static const DWORD kFlags[3] = {0, PLAT_MAP_AS_WRITTEN, PLAT_MAP_WILDCARDS};
    const DWORD flags = kFlags[data[0] % 3];
    std::u16string path;
    for (size_t i = 1; i + 1 < size; i += 2) path += (char16_t)(data[i] | (data[i + 1] << 8));
    // The path ends at its first terminator, as a Windows caller's does.
    path.resize(std::char_traits<char16_t>::length(path.c_str()));

    const Answer fast = Map(path.c_str(), flags);
    const Answer walk = Map(path.c_str(), flags | PLAT_MAP_GENERAL);
    Check(fast.ok == walk.ok && fast.error == walk.error);
    if (!fast.ok) return 0;
    Check(fast.host == walk.host);
    Check(fast.found.known == walk.found.known && fast.found.missing == walk.found.missing);
    if (fast.found.known)
        Check(fast.found.st.st_ino == walk.found.st.st_ino && fast.found.st.st_dev == walk.found.st.st_dev);
    // Every host path lies under the root.
    const size_t rootLength = strlen(root);
    Check(fast.host.compare(0, rootLength, root) == 0 && (fast.host.size() == rootLength || fast.host[rootLength] == '/'));
    return 0;
}
