// Bringing host files into the machine root: the copy helper of the spooler and the control
// call with which tools stage a model's files in the root before installing them.
#include "spooler_internal.h"
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PlatCopyHostFile(const std::string& from, const std::string& to, DWORD* err)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *err = PlatErrnoToWin32(errno);
        return false;
    }
    struct stat st;
    if (fstat(in, &st) != 0) {
        *err = PlatErrnoToWin32(errno);
        close(in);
        return false;
    }
    PlatNoteTempWriter(PlatGetRootDir());
    std::string tmp = to + ".vplx-copy-" + std::to_string(getpid());
    int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PLAT_FILE_MODE);
    if (out < 0) {
        *err = PlatErrnoToWin32(errno);
        close(in);
        return false;
    }
    char buf[65536];
    bool ok = true;
    while (ok) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t w = 0; w < n && ok;) {
            ssize_t k = write(out, buf + w, static_cast<size_t>(n - w));
            if (k < 0 && errno == EINTR) continue;
            if (k < 0) ok = false;
            else w += k;
        }
    }
    if (!ok) *err = PlatErrnoToWin32(errno);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
    if (close(out) != 0 && ok) {
        ok = false;
        *err = PlatErrnoToWin32(errno);
    }
    close(in);
    if (ok && rename(tmp.c_str(), to.c_str()) != 0) {
        ok = false;
        *err = PlatErrnoToWin32(errno);
    }
    if (!ok) unlink(tmp.c_str());
    return ok;
}

static bool MakeHostDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            std::string cur = path.substr(0, i);
            if (mkdir(cur.c_str(), PLAT_DIR_MODE) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

PLAT_EXPORT DWORD PlatImportHostFiles(const char* hostDir, LPCWSTR winDir, LPWSTR names, DWORD cchNames)
{
    const DWORD kFail = static_cast<DWORD>(-1);
    if (!hostDir || !winDir) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFail;
    }
    DIR* d = opendir(hostDir);
    if (!d) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : PlatErrnoToWin32(errno));
        return kFail;
    }
    std::vector<std::string> files;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string p = std::string(hostDir) + "/" + e->d_name;
        struct stat st;
        if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(e->d_name);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    std::u16string multi;
    for (auto& f : files) {
        multi += PlatUtf8ToWide(f.c_str());
        multi.push_back(0);
    }
    multi.push_back(0);
    if (names && multi.size() > cchNames) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return kFail;
    }
    std::string target;
    if (!PlatMapPath(winDir, target)) return kFail;
    if (!MakeHostDirs(target)) {
        SetLastError(PlatErrnoToWin32(errno));
        return kFail;
    }
    for (auto& f : files) {
        // Each file lands under the name that the folder already has for it, if any.
        std::u16string win = std::u16string(winDir) + u"\\" + PlatUtf8ToWide(f.c_str());
        std::string host;
        DWORD err = ERROR_SUCCESS;
        if (!PlatMapPath(win.c_str(), host)) return kFail;
        if (!PlatCopyHostFile(std::string(hostDir) + "/" + f, host, &err)) {
            SetLastError(err);
            return kFail;
        }
    }
    if (names) memcpy(names, multi.data(), multi.size() * sizeof(WCHAR));
    return static_cast<DWORD>(files.size());
}
