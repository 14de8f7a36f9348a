// Files of the machine root written as a whole: the replace-through-a-temporary-file write
// that machine.ini and the profile files use, and the tidying of a root when a process first
// opens it.
//
// A replacement is written to a temporary file of its own writer beside the target
// (".NAME.PID.N.tmp"), its data synced, renamed over the target and the folder synced: the
// order that survives a power loss (the data that the rename publishes is on disk before the
// rename, the rename is on disk when the call returns), so that a reader, a crash or a power
// loss sees the old file or the new one. A writer killed half way leaves its temporary file behind. So that nobody
// has to search the whole root at every start, a process that writes temporary files leaves
// a marker ".locks/writer.PID" for as long as it runs (it removes it when it exits): the next
// process that opens the root and finds the marker of a process that is gone searches the
// root and removes the temporary files of writers that are gone.
//
// The root is private to its owner: folders are made 0700 and files 0600, whatever the
// umask, and opening a root takes the group and other bits off what an older version or
// another tool left there (owner bits are kept: a read-only file stays read-only).
#include "internal.h"
#include <vplxplat_test.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace {
std::atomic<unsigned> g_tempCounter{0};
std::mutex g_tidyLock;
std::mutex g_markerLock;
std::string g_markerPath;  // this process's writer marker, "" when none
pid_t g_markerPid = 0;
DWORD g_markerGeneration = 0;
const char kMarkerPrefix[] = "writer.";
DWORD g_tidiedGeneration = 0;
pid_t g_tidiedPid = 0;
PLAT_ROOT_TIDY g_lastTidy;

// How deep the tidy walk goes below the root; a machine root is far shallower.
const int kTidyDepth = 24;

bool AllDigits(const std::string& s, size_t b, size_t e)
{
    if (b >= e) return false;
    for (size_t i = b; i < e; i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool HexDigits(const std::string& s, size_t b, size_t e)
{
    if (b >= e) return false;
    for (size_t i = b; i < e; i++)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'F'))) return false;
    return true;
}

// The writer's process id of a temporary file name of ours, 0 when the name is not one.
// ".NAME.PID.N.tmp" (replacements), "NAME.vplx-copy-PID" (host copies),
// "machine.key.new.PID" (a new machine key) and "NAME.~vsPPPPPPPPTTTTTTTT" (the private copy
// a save of NAME writes before it takes NAME's place: process and thread in hexadecimal).
pid_t TempOwner(const std::string& n)
{
    const size_t stageTail = 4 + 16;
    if (n.size() > stageTail && n.compare(n.size() - stageTail, 4, ".~vs") == 0 && HexDigits(n, n.size() - 16, n.size()))
        return static_cast<pid_t>(strtoul(n.substr(n.size() - 16, 8).c_str(), nullptr, 16));
    const std::string tmp = ".tmp";
    if (n.size() > 1 && n[0] == '.' && n.size() > tmp.size() && n.compare(n.size() - tmp.size(), tmp.size(), tmp) == 0) {
        size_t end = n.size() - tmp.size();
        size_t dot2 = n.rfind('.', end - 1);
        if (dot2 == std::string::npos || dot2 == 0 || !AllDigits(n, dot2 + 1, end)) return 0;
        size_t dot1 = n.rfind('.', dot2 - 1);
        if (dot1 == std::string::npos || dot1 == 0 || !AllDigits(n, dot1 + 1, dot2)) return 0;
        return static_cast<pid_t>(atol(n.substr(dot1 + 1, dot2 - dot1 - 1).c_str()));
    }
    for (const char* marker : {".vplx-copy-", "machine.key.new."}) {
        size_t at = n.rfind(marker);
        size_t from = at == std::string::npos ? at : at + strlen(marker);
        if (at != std::string::npos && (at > 0 || marker[0] == 'm') && AllDigits(n, from, n.size()))
            return static_cast<pid_t>(atol(n.c_str() + from));
    }
    return 0;
}

void RemoveMarkerAtExit()
{
    std::lock_guard<std::mutex> lock(g_markerLock);
    if (g_markerPid == getpid() && !g_markerPath.empty()) unlink(g_markerPath.c_str());
}

// Whether the process has ended. One that has ended but that its parent has not yet waited for
// (a zombie: a killed writer whose parent was killed with it waits for the system to reap it)
// writes nothing more and holds no file, so it is gone too.
bool ProcessGone(pid_t pid)
{
    if (pid <= 0 || pid == getpid()) return false;
    if (kill(pid, 0) != 0) return errno == ESRCH;
    char path[64], text[512];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    // "PID (COMMAND) STATE ...": the command may hold blanks and parentheses, the state follows
    // the last ')'.
    const char* end = strrchr(text, ')');
    return end && end[1] == ' ' && end[2] == 'Z';
}

// Whether a name at the top of a root is one of the root's own: a drive folder ("C"), the UNC
// folder, the lock folder, the machine's files ("machine.db", "machine.ini", "machine.key" and
// their companions), the debugger's log and the temporary copies of machine.ini. A root made in
// a folder that held other things (a home folder named by mistake) leaves those as they were.
bool IsRootsOwnEntry(const std::string& n)
{
    if (n.size() == 1 && n[0] >= 'A' && n[0] <= 'Z') return true;
    if (n == "UNC" || n == ".locks" || n == "debug.log") return true;
    return n.compare(0, 8, "machine.") == 0 || n.compare(0, 9, ".machine.") == 0;
}

void TidyDir(int dfd, int depth, PLAT_ROOT_TIDY* out)
{
    DIR* d = fdopendir(dfd);
    if (!d) {
        close(dfd);
        return;
    }
    std::vector<std::string> subdirs;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (depth == 0 && !IsRootsOwnEntry(name)) continue;
        struct stat st;
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(st.st_mode) || st.st_uid != geteuid()) continue;
        if (S_ISREG(st.st_mode)) {
            pid_t owner = TempOwner(name);
            if (owner && ProcessGone(owner)) {
                if (unlinkat(dirfd(d), name.c_str(), 0) == 0) out->staleFilesRemoved++;
                continue;
            }
        }
        if ((S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && (st.st_mode & 077)) {
            if (fchmodat(dirfd(d), name.c_str(), st.st_mode & 07700, 0) == 0) out->modesRepaired++;
        }
        if (S_ISDIR(st.st_mode) && depth < kTidyDepth) subdirs.push_back(name);
    }
    for (const std::string& s : subdirs) {
        int sub = openat(dirfd(d), s.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) TidyDir(sub, depth + 1, out);
    }
    closedir(d);
}

// A root is only tidied when it is one: a folder named by mistake (a home folder) is left
// as it is.
bool LooksLikeRoot(const std::string& root)
{
    struct stat st;
    for (const char* f : {"/machine.db", "/machine.ini", "/machine.key"})
        if (lstat((root + f).c_str(), &st) == 0) return true;
    return false;
}
}

std::string PlatTempNameFor(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char suffix[64];
    snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(getpid()), g_tempCounter.fetch_add(1));
    return dir + "/." + base + suffix;
}

namespace {
std::atomic<PLAT_FILE_EVENT_HOOK> g_fileEventHook{nullptr};
}

void PlatNoteFileEvent(DWORD kind, const std::string& path)
{
    if (PLAT_FILE_EVENT_HOOK hook = g_fileEventHook.load(std::memory_order_acquire)) hook(kind, path.c_str());
}

PLAT_EXPORT void PlatSetFileEventHook(PLAT_FILE_EVENT_HOOK hook) { g_fileEventHook.store(hook, std::memory_order_release); }

bool PlatFileEventHookSet() { return g_fileEventHook.load(std::memory_order_acquire) != nullptr; }

bool PlatSyncDir(const std::string& dir)
{
    int fd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    close(fd);
    if (ok) PlatNoteFileEvent(PLAT_FILE_EVENT_DIR_SYNC, dir.empty() ? std::string("/") : dir);
    return ok;
}

std::string PlatHostDirOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool PlatSyncHostFileData(int fd, const std::string& path)
{
    if (fdatasync(fd) != 0) return false;
    PlatNoteFileEvent(PLAT_FILE_EVENT_DATA_SYNC, path);
    return true;
}

void PlatStartHostFileWriteback(int fd)
{
    // Only a start: what reaches the disk is still waited for by PlatSyncHostFileData.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

namespace {
// Writes `data` to a new temporary file beside `path`, syncs its data, renames it over `path`
// and syncs the folder.
DWORD ReplaceThroughTemp(const std::string& path, const std::string& data, mode_t mode, bool syncDir)
{
    std::string dir = PlatHostDirOf(path);
    std::string tmp = PlatTempNameFor(path);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0700);
    if (fd < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : PlatErrnoToWin32(errno);
    int err = 0;
    size_t done = 0;
    while (done < data.size() && !err) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : ENOSPC;
        else done += static_cast<size_t>(n);
    }
    // The umask may have taken bits the caller asked for (never more than the owner's).
    if (!err && fchmod(fd, mode & 0700) != 0) err = errno;
    if (!err && !PlatSyncHostFileData(fd, tmp)) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        unlink(tmp.c_str());
        return err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : PlatErrnoToWin32(err);
    }
    PlatNoteFileEvent(PLAT_FILE_EVENT_RENAME, path);
    if (syncDir && !PlatSyncDir(dir)) return PlatErrnoToWin32(errno);
    return ERROR_SUCCESS;
}
}

DWORD PlatReplaceHostFile(const std::string& path, const std::string& data, mode_t mode, bool syncDir)
{
    return ReplaceThroughTemp(path, data, mode, syncDir);
}

void PlatReplaceHostFiles(std::vector<PlatHostReplacement>& files, std::vector<std::string> dirs)
{
    // Every temporary file written first and then every one synced, so that the disk takes the
    // data of all of them in as few commits as it can; then the renames; then each folder once.
    std::vector<std::string> temps(files.size());
    std::vector<int> fds(files.size(), -1);
    for (size_t i = 0; i < files.size(); i++) {
        PlatHostReplacement& f = files[i];
        temps[i] = PlatTempNameFor(f.path);
        fds[i] = open(temps[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, f.mode & 0700);
        if (fds[i] < 0) {
            f.result = errno == ENOENT ? ERROR_PATH_NOT_FOUND : PlatErrnoToWin32(errno);
            continue;
        }
        int err = 0;
        size_t done = 0;
        while (done < f.data.size() && !err) {
            ssize_t n = write(fds[i], f.data.data() + done, f.data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) err = n < 0 ? errno : ENOSPC;
            else done += static_cast<size_t>(n);
        }
        if (!err && fchmod(fds[i], f.mode & 0700) != 0) err = errno;
        f.result = err ? (err == ENOSPC || err == EDQUOT ? ERROR_DISK_FULL : PlatErrnoToWin32(err)) : ERROR_SUCCESS;
    }
    // The writeback of every file is started before the first is waited for: the file system
    // then takes the blocks of all of them into the commit the first sync makes, and the syncs
    // after it find their data on the disk already.
    for (size_t i = 0; i < files.size(); i++)
        if (fds[i] >= 0 && files[i].result == ERROR_SUCCESS) PlatStartHostFileWriteback(fds[i]);
    for (size_t i = 0; i < files.size(); i++) {
        if (fds[i] < 0) continue;
        if (files[i].result == ERROR_SUCCESS && !PlatSyncHostFileData(fds[i], temps[i]))
            files[i].result = PlatErrnoToWin32(errno);
        if (close(fds[i]) != 0 && files[i].result == ERROR_SUCCESS) files[i].result = PlatErrnoToWin32(errno);
    }
    for (size_t i = 0; i < files.size(); i++) {
        PlatHostReplacement& f = files[i];
        if (fds[i] < 0) continue;
        if (f.result == ERROR_SUCCESS && rename(temps[i].c_str(), f.path.c_str()) != 0) f.result = PlatErrnoToWin32(errno);
        if (f.result != ERROR_SUCCESS) {
            unlink(temps[i].c_str());
            continue;
        }
        PlatNoteFileEvent(PLAT_FILE_EVENT_RENAME, f.path);
        std::string dir = PlatHostDirOf(f.path);
        bool seen = false;
        for (auto& d : dirs) seen = seen || d == dir;
        if (!seen) dirs.push_back(dir);
    }
    for (auto& d : dirs)
        if (!PlatSyncDir(d))
            for (auto& f : files)
                if (f.result == ERROR_SUCCESS && PlatHostDirOf(f.path) == d) f.result = PlatErrnoToWin32(errno);
}

void PlatNoteTempWriter(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_markerLock);
    DWORD gen = PlatGetRootGeneration();
    if (g_markerPid == getpid() && g_markerGeneration == gen) return;
    static bool atExit = (atexit(RemoveMarkerAtExit), true);
    (void)atExit;
    // A marker of the previous root stays until that root is next opened.
    std::string dir = root + "/.locks";
    mkdir(dir.c_str(), PLAT_DIR_MODE);
    std::string path = dir + "/" + kMarkerPrefix + std::to_string(static_cast<long>(getpid()));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, PLAT_FILE_MODE);
    if (fd >= 0) close(fd);
    g_markerPath = path;
    g_markerPid = getpid();
    g_markerGeneration = gen;
}

PLAT_EXPORT BOOL PlatHostProcessEnded(DWORD pid) { return ProcessGone(static_cast<pid_t>(pid)) ? TRUE : FALSE; }

PLAT_ROOT_TIDY PlatTidyRootOnce(bool force)
{
    std::lock_guard<std::mutex> lock(g_tidyLock);
    DWORD gen = PlatGetRootGeneration();
    if (!force && g_tidiedGeneration == gen && g_tidiedPid == getpid()) return g_lastTidy;
    PLAT_ROOT_TIDY t = {};
    std::string root = PlatGetRootDir();
    // The markers of writers that are gone: without one (and unless asked) there is nothing
    // to search for.
    std::vector<std::string> deadMarkers;
    if (DIR* d = opendir((root + "/.locks").c_str())) {
        size_t n = strlen(kMarkerPrefix);
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.compare(0, n, kMarkerPrefix) == 0 && AllDigits(name, n, name.size()) &&
                ProcessGone(static_cast<pid_t>(atol(name.c_str() + n))))
                deadMarkers.push_back(root + "/.locks/" + name);
        }
        closedir(d);
    }
    if ((force || !deadMarkers.empty()) && LooksLikeRoot(root)) {
        struct stat st;
        if (lstat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) &&
            chmod(root.c_str(), st.st_mode & 07700) == 0)
            t.modesRepaired++;
        int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) TidyDir(fd, 0, &t);
        // The one shared temporary name that machine.ini writers used before they had their own.
        if (unlink((root + "/machine.ini.tmp").c_str()) == 0) t.staleFilesRemoved++;
        for (const std::string& m : deadMarkers) unlink(m.c_str());
    }
    g_tidiedGeneration = gen;
    g_tidiedPid = getpid();
    g_lastTidy = t;
    return t;
}
