// Files and directories with Windows semantics on the host's files under the machine root:
// creation dispositions, access rights and sharing between handles (of this process here, of
// all processes through kernel_share.cpp),
// delete-on-close and delete-pending files, the read-only attribute (a read-only file refuses
// writing and deleting even to a host user who could), file times as FILETIME, copy, move,
// delete, directories and the special folders.
#include "kernel_internal.h"
#include <vplxplat_test.h>
#include <errno.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <stdlib.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {
// The record kept with a file (one extended attribute): its attributes as hexadecimal digits,
// then, after a '/', the creation time the file was given (the host keeps a birth time that
// cannot be set), as decimal digits: "20", "20/134418747595145787" or "/134418747595145787".
// Files written before the two were kept together hold the creation time in an attribute of
// its own, which is still read when the record has none.
const char kAttrXattr[] = "user.vplx.attributes";
const char kBirthXattr[] = "user.vplx.creation";
const size_t kRecordChars = 48;

const DWORD kExtraAttrs = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                          FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
const DWORD kReadAccess = FILE_READ_DATA | FILE_EXECUTE;
const DWORD kWriteAccess = FILE_WRITE_DATA | FILE_APPEND_DATA;

typedef std::pair<dev_t, ino_t> FileId;

// Open files of the process (for sharing) and files whose deletion waits for their last handle.
std::mutex g_fileLock;
std::vector<KFileObject*> g_open;
std::map<FileId, std::string> g_deletePending;

DWORD MapGenericAccess(DWORD a)
{
    if (a & GENERIC_READ) a |= FILE_GENERIC_READ;
    if (a & GENERIC_WRITE) a |= FILE_GENERIC_WRITE;
    if (a & GENERIC_EXECUTE) a |= FILE_GENERIC_EXECUTE;
    if (a & (GENERIC_ALL | MAXIMUM_ALLOWED)) a |= FILE_ALL_ACCESS;
    return a & ~static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

const DWORD kDataAccess = kReadAccess | kWriteAccess | DELETE;

// Whether an open with (access, share) may coexist with the open handles of the file. As on
// Windows, an open without data access (attributes only) neither checks nor restricts sharing.
bool SharingAllows(dev_t dev, ino_t ino, DWORD access, DWORD share)
{
    if (!(access & kDataAccess)) return true;
    for (KFileObject* o : g_open) {
        if (o->dev != dev || o->ino != ino || !(o->access & kDataAccess)) continue;
        if ((access & kReadAccess) && !(o->share & FILE_SHARE_READ)) return false;
        if ((access & kWriteAccess) && !(o->share & FILE_SHARE_WRITE)) return false;
        if ((access & DELETE) && !(o->share & FILE_SHARE_DELETE)) return false;
        if ((o->access & kReadAccess) && !(share & FILE_SHARE_READ)) return false;
        if ((o->access & kWriteAccess) && !(share & FILE_SHARE_WRITE)) return false;
        if ((o->access & DELETE) && !(share & FILE_SHARE_DELETE)) return false;
    }
    return true;
}

bool IsOpen(dev_t dev, ino_t ino)
{
    for (KFileObject* o : g_open)
        if (o->dev == dev && o->ino == ino) return true;
    return false;
}

// Removes a delete-pending file once no handle of it is left (caller holds g_fileLock).
void FinishPendingDelete(dev_t dev, ino_t ino)
{
    auto it = g_deletePending.find(FileId(dev, ino));
    if (it == g_deletePending.end() || IsOpen(dev, ino)) return;
    struct stat st;
    if (lstat(it->second.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) {
        if (S_ISDIR(st.st_mode)) rmdir(it->second.c_str());
        else unlink(it->second.c_str());
    }
    g_deletePending.erase(it);
}

void DestroyFile(PlatObject* base)
{
    KFileObject* f = static_cast<KFileObject*>(base);
    {
        std::lock_guard<std::mutex> lock(g_fileLock);
        for (size_t i = 0; i < g_open.size(); i++) {
            if (g_open[i] == f) {
                g_open.erase(g_open.begin() + static_cast<ptrdiff_t>(i));
                break;
            }
        }
        if (f->deleteOnClose) g_deletePending.emplace(FileId(f->dev, f->ino), f->host);
        // A mapping made from the handle keeps the descriptor, but not the handle's sharing;
        // without a copy the close gives the share record back.
        if (f->fd >= 0 && !f->isDir && f->fdCopied) KShareRelease(f->fd);
        if (f->fd >= 0) close(f->fd);
        FinishPendingDelete(f->dev, f->ino);
    }
    delete f;
}

bool IsReadOnlyFile(const struct stat& st) { return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Parses the digits of one part of a stored record: TRUE when [p, end) is a whole number of
// the base (at least one digit) that fits 64 bits.
bool ParseRecordNumber(const char* p, const char* end, int base, ULONGLONG* out)
{
    if (p == end) return false;
    ULONGLONG v = 0;
    for (; p < end; p++) {
        int d = (*p >= '0' && *p <= '9')                 ? *p - '0'
                : (base == 16 && *p >= 'A' && *p <= 'F') ? *p - 'A' + 10
                : (base == 16 && *p >= 'a' && *p <= 'f') ? *p - 'a' + 10
                                                         : -1;
        if (d < 0 || v > (~0ULL - static_cast<ULONGLONG>(d)) / static_cast<ULONGLONG>(base)) return false;
        v = v * static_cast<ULONGLONG>(base) + static_cast<ULONGLONG>(d);
    }
    *out = v;
    return true;
}

// Writes a stored record; TRUE when it is kept or the host file system keeps no such records.
BOOL WriteRecord(const std::string& host, const KStoredRecord& r)
{
    char buf[kRecordChars];
    int n = 0;
    if (r.hasAttrs) n = snprintf(buf, sizeof buf, "%X", r.attrs);
    if (r.hasCreation)
        n += snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "/%llu", static_cast<unsigned long long>(r.creation));
    if (n == 0) return TRUE;
    if (setxattr(host.c_str(), kAttrXattr, buf, static_cast<size_t>(n), 0) != 0 && errno != ENOTSUP) return FALSE;
    return TRUE;
}

// Records read lately, each with the change time of its file then. Whatever changes a file's
// record (or renames, links or deletes it) moves the file's change time on, so a file whose
// change time is the one remembered still has the remembered record, whichever process changed
// it. A record is remembered only when its file's change time lies at least one step of the
// host's clock for file times before the moment of the read: a change at or after the read
// then gets a later change time, never the remembered one.
//
// A slot is written under g_memoLock and read without it: its writer keeps `seq` odd while it
// changes the fields, so a reader that finds the same even count before and after reading them
// has read one whole entry. A reader that does not reads the slot again under the lock. Every
// field is an atomic of its own, read and written relaxed: the count orders them.
struct RecordMemo {
    std::atomic<unsigned> seq;
    std::atomic<bool> used;
    std::atomic<dev_t> dev;
    std::atomic<ino_t> ino;
    std::atomic<time_t> ctimeSec;
    std::atomic<long> ctimeNsec;
    std::atomic<bool> hasAttrs;
    std::atomic<DWORD> attrs;
    std::atomic<bool> hasCreation;
    std::atomic<ULONGLONG> creation;
};
const size_t kMemoSlots = 64;
std::mutex g_memoLock;
RecordMemo g_memo[kMemoSlots];

// The slot's record when it is the one of the file with stat `st`.
bool MemoRead(const RecordMemo& slot, const struct stat& st, KStoredRecord* out)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (!slot.used.load(relaxed) || slot.dev.load(relaxed) != st.st_dev || slot.ino.load(relaxed) != st.st_ino ||
        slot.ctimeSec.load(relaxed) != st.st_ctim.tv_sec || slot.ctimeNsec.load(relaxed) != st.st_ctim.tv_nsec)
        return false;
    out->hasAttrs = slot.hasAttrs.load(relaxed);
    out->attrs = slot.attrs.load(relaxed);
    out->hasCreation = slot.hasCreation.load(relaxed);
    out->creation = slot.creation.load(relaxed);
    return true;
}

// The coarsest step in which the host may have kept a change time with `nsec` nanoseconds: file
// systems keep times in steps of a power of ten nanoseconds, so the largest such power that
// divides it (two seconds for a whole second: the coarsest of all).
long long TimeStepBound(long nsec)
{
    if (nsec == 0) return 2000000000LL;
    long long step = 1;
    while (step < 1000000000LL && nsec % (step * 10) == 0) step *= 10;
    return step;
}

// Whether a change time lies at least one step before `now`.
bool SettledBefore(const struct timespec& ctime, const struct timespec& now)
{
    long long seconds = static_cast<long long>(now.tv_sec) - static_cast<long long>(ctime.tv_sec);
    if (seconds > 4) return true;
    if (seconds < 0) return false;
    long long ns = seconds * 1000000000LL + (now.tv_nsec - ctime.tv_nsec);
    return ns >= TimeStepBound(ctime.tv_nsec);
}

BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

// What the handles, mappings and modules of all processes say to deleting (or replacing) a
// regular file by name: ERROR_ACCESS_DENIED while it is mapped or loaded, ERROR_SHARING_VIOLATION
// while a handle that does not share delete is open; with `anyOpen` (the target of a replacing
// move) any open handle refuses, with ERROR_ACCESS_DENIED. ERROR_SUCCESS when nothing refuses.
DWORD OtherProcessesRefuse(const std::string& host, const struct stat& st, bool anyOpen)
{
    if (!S_ISREG(st.st_mode)) return ERROR_SUCCESS;
    int fd = KShareOpenProbe(host);
    if (fd < 0) return ERROR_SUCCESS;
    DWORD err = ERROR_SUCCESS;
    if (KShareMapped(fd)) err = ERROR_ACCESS_DENIED;
    else if (anyOpen && !KShareAllows(fd, DELETE | FILE_READ_DATA | FILE_WRITE_DATA, 0)) err = ERROR_ACCESS_DENIED;
    else if (!KShareAllows(fd, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        err = ERROR_SHARING_VIOLATION;
    close(fd);
    return err;
}

// Maps a Windows path for the file functions; FALSE with the last error set. `found` as for
// PlatMapPath.
bool MapFile(LPCWSTR path, std::string& host, PlatPathStat* found = nullptr)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!PlatMapPath(path, host, 0, found)) return false;
    // A file call sees the profile writes of the process (and what the mapping found is looked
    // at again when they changed the file).
    if (PlatPublishHeldProfileWritesOf(host, false) && found) return PlatMapPath(path, host, 0, found) != FALSE;
    return true;
}

// stat of a mapped path: the lstat the mapping made when it names no link, else a new stat.
int StatMapped(const std::string& host, const PlatPathStat& found, struct stat* st)
{
    if (found.missing) {
        errno = ENOENT;
        return -1;
    }
    if (found.known && !S_ISLNK(found.st.st_mode)) {
        *st = found.st;
        return 0;
    }
    return stat(host.c_str(), st);
}

// The host path a file being created or renamed gets: the folder as mapped (existing folders
// matched without regard to case) and the last component as the caller wrote it.
std::string AsWrittenTarget(LPCWSTR winPath, const std::string& mapped)
{
    std::u16string full;
    if (!PlatFullWindowsPath(winPath, full)) return mapped;
    size_t bs = full.rfind('\\');
    std::string name = PlatWideToUtf8(full.substr(bs + 1).c_str());
    size_t slash = mapped.rfind('/');
    return mapped.substr(0, slash + 1) + name;
}

bool IsDriveRoot(LPCWSTR path)
{
    std::u16string full;
    return PlatFullWindowsPath(path, full) && full.size() == 3 && full[1] == ':';
}

void CopyTimesToFileTime(ULONGLONG v, LPFILETIME out)
{
    if (out) *out = KFileTimeMake(v);
}

// Opens or creates a file. `exactAttrs` gives a new file exactly the attributes passed
// (CopyFileW) instead of those attributes together with ARCHIVE.
HANDLE OpenFile(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD disposition, DWORD flagsAttrs,
                bool exactAttrs = false)
{
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DWORD access = MapGenericAccess(dwDesiredAccess);
    DWORD flags = flagsAttrs & 0xFFF00000u;
    DWORD attrs = flagsAttrs & 0x000FFFFFu;
    bool deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    if (deleteOnClose) access |= DELETE;
    if (disposition == TRUNCATE_EXISTING && !(access & FILE_WRITE_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string host;
    PlatPathStat found;
    // The usual open, of a file that is there for reading it, under its name as written: the
    // open itself finds the file, so the mapping's look at the name (an lstat) is left out. When
    // the open finds nothing there, or a folder, the name is mapped as always and the open
    // below decides.
    bool direct = disposition == OPEN_EXISTING && (access & kReadAccess) && !(access & (kWriteAccess | DELETE)) &&
                  lpFileName && *lpFileName && PlatMapPath(lpFileName, host, PLAT_MAP_AS_WRITTEN, nullptr);
    if (direct) PlatPublishHeldProfileWritesOf(host, false);  // the open reads the profile writes of the process
    if (!direct && !MapFile(lpFileName, host, &found)) return INVALID_HANDLE_VALUE;
    // A file opened to be written or made is changed after what the process wrote before it.
    if (!direct && (access & (kWriteAccess | DELETE))) {
        DWORD lost = PlatPublishOtherHeldProfileWrites(host);
        if (lost != ERROR_SUCCESS) {
            SetLastError(lost);
            return INVALID_HANDLE_VALUE;
        }
    }

    std::lock_guard<std::mutex> lock(g_fileLock);
    // The file's stat: that of the direct open's descriptor, else of the mapped path.
    struct stat st;
    int early = -1;
    if (direct) {
        early = open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (early >= 0 && (fstat(early, &st) != 0 || !S_ISREG(st.st_mode))) {
            close(early);
            early = -1;
        }
        if (early < 0 && !MapFile(lpFileName, host, &found)) return INVALID_HANDLE_VALUE;
    }
    bool exists = early >= 0 || StatMapped(host, found, &st) == 0;
    if (!exists && errno != ENOENT) {
        KSetErrnoError(errno, host);
        return INVALID_HANDLE_VALUE;
    }
    bool truncate = false;
    KStoredRecord stored = {false, 0, false, 0};  // of an existing file that is overwritten
    if (exists) {
        if (g_deletePending.count(FileId(st.st_dev, st.st_ino))) {
            // The direct open is of a regular file for reading only: no other test below can
            // refuse it.
            if (early >= 0) close(early);
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (disposition == CREATE_NEW) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        if (S_ISDIR(st.st_mode)) {
            // Folders open only with backup semantics, and only as they are.
            if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING ||
                (access & kWriteAccess)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return INVALID_HANDLE_VALUE;
            }
        } else {
            truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
            if (IsReadOnlyFile(st) && ((access & (kWriteAccess | DELETE)) || truncate)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return INVALID_HANDLE_VALUE;
            }
            if (disposition == CREATE_ALWAYS) {
                stored = KReadStoredRecord(host);
                DWORD hs = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
                if ((stored.attrs & hs) & ~(attrs & hs)) {
                    SetLastError(ERROR_ACCESS_DENIED);
                    return INVALID_HANDLE_VALUE;
                }
            }
        }
    } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        SetLastError(KNotFoundError(host));
        return INVALID_HANDLE_VALUE;
    }

    bool wantWrite = (access & kWriteAccess) || truncate;
    int fd;
    bool created = false;
    if (early >= 0) {
        fd = early;
    } else if (exists && S_ISDIR(st.st_mode)) {
        fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (exists) {
        fd = open(host.c_str(), (wantWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0 && errno == EACCES && !wantWrite && !(access & kReadAccess))
            fd = open(host.c_str(), O_PATH | O_CLOEXEC);  // attribute access to an unreadable file
    } else {
        fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, PLAT_FILE_MODE);
        created = fd >= 0;
    }
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR) SetLastError(ERROR_PATH_NOT_FOUND);
        else if (e == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        else SetLastError(PlatErrnoToWin32(e));
        return INVALID_HANDLE_VALUE;
    }
    struct stat opened;
    if (fd != early) fstat(fd, &opened);
    const struct stat& fst = fd == early ? st : opened;
    if (!SharingAllows(fst.st_dev, fst.st_ino, access, dwShareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // The handles and mappings of the other processes (and this one's, through their own opens).
    bool recorded = false;
    if (S_ISREG(fst.st_mode) && !KShareAcquire(fd, access, dwShareMode, &recorded)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && (KMappedCount(fst.st_dev, fst.st_ino) > 0 || KShareMapped(fd))) {
        close(fd);
        SetLastError(ERROR_USER_MAPPED_FILE);
        return INVALID_HANDLE_VALUE;
    }
    if (truncate && ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        SetLastError(PlatErrnoToWin32(e));
        return INVALID_HANDLE_VALUE;
    }
    if (created || (exists && disposition == CREATE_ALWAYS)) {
        // A new or overwritten file takes the given attributes together with ARCHIVE; the
        // creating handle keeps its write access even when the file is made read-only.
        // An overwritten file keeps its creation time; a new one gets its attributes and its
        // creation time in one record.
        DWORD extra = (attrs & kExtraAttrs) | (exactAttrs ? 0 : FILE_ATTRIBUTE_ARCHIVE);
        if (created) {
            struct timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            KStoreRecord(host, extra, KFileTimeFromTimespec(now));
        } else {
            stored.hasAttrs = true;
            stored.attrs = extra;
            WriteRecord(host, stored);
        }
        mode_t mode = fst.st_mode & 07777;
        if (attrs & FILE_ATTRIBUTE_READONLY) mode &= static_cast<mode_t>(~0222);
        else mode |= S_IWUSR;
        if (mode != (fst.st_mode & 07777)) fchmod(fd, mode);
    }

    KFileObject* f = new KFileObject;
    PlatObjectInit(f, PLAT_H_FILE, DestroyFile);
    f->fd = fd;
    f->access = access;
    f->share = dwShareMode;
    f->flags = flags;
    f->isDir = S_ISDIR(fst.st_mode);
    f->deleteOnClose = deleteOnClose;
    f->dev = fst.st_dev;
    f->ino = fst.st_ino;
    f->host = std::move(host);
    f->fixedSize = recorded && !wantWrite && !(access & kWriteAccess) && !(dwShareMode & FILE_SHARE_WRITE)
                       ? static_cast<LONGLONG>(fst.st_size)
                       : -1;
    f->fdCopied = false;
    g_open.push_back(f);
    HANDLE h = PlatHandleAlloc(f);
    if (!h) {
        g_open.pop_back();
        close(fd);
        delete f;
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
    return h;
}

// Current position and size through the descriptor.
bool Position(KFileObject* f, LONGLONG* pos)
{
    off_t p = lseek(f->fd, 0, SEEK_CUR);
    if (p < 0) return false;
    *pos = p;
    return true;
}

BOOL Seek(HANDLE hFile, LONGLONG dist, DWORD method, LONGLONG* newPos)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    LONGLONG base = 0;
    struct stat st;
    BOOL ok = TRUE;
    switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: ok = Position(f, &base); break;
    case FILE_END:
        ok = fstat(f->fd, &st) == 0;
        base = st.st_size;
        break;
    default: PlatObjectRelease(f); return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!ok) {
        PlatObjectRelease(f);
        return Fail(ERROR_INVALID_HANDLE);
    }
    LONGLONG target = base + dist;
    if (target < 0) {
        PlatObjectRelease(f);
        return Fail(ERROR_NEGATIVE_SEEK);
    }
    if (lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        int e = errno;
        PlatObjectRelease(f);
        return Fail(PlatErrnoToWin32(e));
    }
    PlatObjectRelease(f);
    if (newPos) *newPos = target;
    return TRUE;
}

// Data of a find-style attribute query of a host path.
bool QueryPath(LPCWSTR path, std::string& host, struct stat& st, PlatPathStat* mapped = nullptr)
{
    PlatPathStat local;
    PlatPathStat& found = mapped ? *mapped : local;
    if (!MapFile(path, host, &found)) return false;
    if (StatMapped(host, found, &st) != 0) {
        // A file missing from a folder that is there: the folder was just seen.
        if (found.missing) SetLastError(ERROR_FILE_NOT_FOUND);
        else KSetErrnoError(errno, host);
        return false;
    }
    return true;
}
}

// --- helpers shared with the other kernel files ---------------------------------------------

KFileObject* KFileRef(HANDLE h) { return static_cast<KFileObject*>(PlatHandleRef(h, PLAT_H_FILE)); }

DWORD KNotFoundError(const std::string& host)
{
    size_t slash = host.rfind('/');
    if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
    struct stat st;
    std::string dir = host.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

void KSetErrnoError(int err, const std::string& host)
{
    if (err == ENOENT) SetLastError(KNotFoundError(host));
    else if (err == ENOTDIR) SetLastError(ERROR_PATH_NOT_FOUND);
    else SetLastError(PlatErrnoToWin32(err));
}

KStoredRecord KReadStoredRecord(const std::string& host)
{
    KStoredRecord r = {false, 0, false, 0};
    char buf[kRecordChars];
    ssize_t n = getxattr(host.c_str(), kAttrXattr, buf, sizeof buf);
    if (n <= 0) return r;
    const char* end = buf + n;
    const char* slash = static_cast<const char*>(memchr(buf, '/', static_cast<size_t>(n)));
    const char* attrsEnd = slash ? slash : end;
    // A part that does not parse counts as not stored: the file then has its defaults.
    ULONGLONG v;
    if (ParseRecordNumber(buf, attrsEnd, 16, &v) && v <= 0xFFFFFFFFull) {
        r.hasAttrs = true;
        r.attrs = static_cast<DWORD>(v);
    }
    if (slash && ParseRecordNumber(slash + 1, end, 10, &v)) {
        r.hasCreation = true;
        r.creation = v;
    }
    return r;
}

KStoredRecord KReadStoredRecordOf(const std::string& host, const struct stat& st)
{
    // The stat of a link itself says nothing of the record of the file it leads to.
    if (S_ISLNK(st.st_mode)) return KReadStoredRecord(host);
    RecordMemo& slot = g_memo[static_cast<size_t>(st.st_ino) % kMemoSlots];
    constexpr auto relaxed = std::memory_order_relaxed;
    KStoredRecord r;
    bool whole = false;  // the slot was read with no writer at work
    unsigned seq = slot.seq.load(std::memory_order_acquire);
    if (!(seq & 1)) {
        bool hit = MemoRead(slot, st, &r);
        std::atomic_thread_fence(std::memory_order_acquire);
        whole = slot.seq.load(relaxed) == seq;
        if (whole && hit) return r;
    }
    if (!whole) {
        // Read while being written: once more, under the writers' lock.
        std::lock_guard<std::mutex> lock(g_memoLock);
        if (MemoRead(slot, st, &r)) return r;
    }
    // The clock the host stamps change times with, taken before the read.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    r = KReadStoredRecord(host);
    if (SettledBefore(st.st_ctim, now)) {
        std::lock_guard<std::mutex> lock(g_memoLock);
        unsigned count = slot.seq.load(relaxed);
        slot.seq.store(count + 1, relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        slot.used.store(true, relaxed);
        slot.dev.store(st.st_dev, relaxed);
        slot.ino.store(st.st_ino, relaxed);
        slot.ctimeSec.store(st.st_ctim.tv_sec, relaxed);
        slot.ctimeNsec.store(st.st_ctim.tv_nsec, relaxed);
        slot.hasAttrs.store(r.hasAttrs, relaxed);
        slot.attrs.store(r.attrs, relaxed);
        slot.hasCreation.store(r.hasCreation, relaxed);
        slot.creation.store(r.creation, relaxed);
        slot.seq.store(count + 2, std::memory_order_release);
    }
    return r;
}

DWORD KHostAttributes(const std::string& host, const struct stat& st, const PlatPathStat* mapped,
                      const KStoredRecord* stored)
{
    bool dir = S_ISDIR(st.st_mode);
    DWORD a = dir ? FILE_ATTRIBUTE_DIRECTORY : 0;
    // A symbolic link is a reparse point, as a Windows symbolic link or junction is; its other
    // attributes are those of its target.
    struct stat lst;
    if (mapped && mapped->known) {
        if (S_ISLNK(mapped->st.st_mode)) a |= FILE_ATTRIBUTE_REPARSE_POINT;
    } else if (lstat(host.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        a |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    if (IsReadOnlyFile(st)) a |= FILE_ATTRIBUTE_READONLY;
    KStoredRecord read;
    if (!stored) {
        read = KReadStoredRecordOf(host, st);
        stored = &read;
    }
    if (stored->hasAttrs) a |= stored->attrs & (kExtraAttrs | (dir ? FILE_ATTRIBUTE_READONLY : 0));
    else if (!dir) a |= FILE_ATTRIBUTE_ARCHIVE;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

BOOL KStoreExtraAttributes(const std::string& host, DWORD attrs)
{
    KStoredRecord r = KReadStoredRecord(host);
    r.hasAttrs = true;
    r.attrs = attrs;
    return WriteRecord(host, r);
}

void KStoreCreationTime(const std::string& host, ULONGLONG ft)
{
    KStoredRecord r = KReadStoredRecord(host);
    r.hasCreation = true;
    r.creation = ft;
    WriteRecord(host, r);
}

BOOL KStoreRecord(const std::string& host, DWORD attrs, ULONGLONG creation)
{
    KStoredRecord r = {true, attrs, true, creation};
    return WriteRecord(host, r);
}

void KHostTimes(const std::string& host, const struct stat& st, ULONGLONG* creation, ULONGLONG* access, ULONGLONG* write,
                const KStoredRecord* stored)
{
    if (access) *access = KFileTimeFromTimespec(st.st_atim);
    if (write) *write = KFileTimeFromTimespec(st.st_mtim);
    if (!creation) return;
    KStoredRecord read;
    if (!stored) {
        read = KReadStoredRecord(host);
        stored = &read;
    }
    if (stored->hasCreation) {
        *creation = stored->creation;
        return;
    }
    char buf[24];
    ssize_t n = getxattr(host.c_str(), kBirthXattr, buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        *creation = strtoull(buf, NULL, 10);
        return;
    }
    struct statx sx;
    if (statx(AT_FDCWD, host.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        struct timespec ts;
        ts.tv_sec = sx.stx_btime.tv_sec;
        ts.tv_nsec = sx.stx_btime.tv_nsec;
        *creation = KFileTimeFromTimespec(ts);
        return;
    }
    *creation = KFileTimeFromTimespec(st.st_mtim);
}

// --- opening, reading and writing -------------------------------------------------------------

PLAT_EXPORT HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                      LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                      DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    return OpenFile(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

PLAT_EXPORT HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                      LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                      DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    std::u16string w;
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!KAnsiToWide(lpFileName, w)) return INVALID_HANDLE_VALUE;
    return OpenFile(w.c_str(), dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

PLAT_EXPORT BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                                 LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    DWORD err = ERROR_SUCCESS;
    DWORD done = 0;
    if (!(f->access & FILE_READ_DATA)) err = ERROR_ACCESS_DENIED;
    else if (f->isDir) err = ERROR_INVALID_FUNCTION;
    else if (!lpBuffer && nNumberOfBytesToRead) err = ERROR_NOACCESS;
    else {
        // With an OVERLAPPED record on a synchronous handle the read starts at its offset and
        // the file pointer ends after the data read.
        off_t off = -1;
        if (lpOverlapped)
            off = static_cast<off_t>((static_cast<ULONGLONG>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset);
        char* p = static_cast<char*>(lpBuffer);
        while (done < nNumberOfBytesToRead) {
            ssize_t n = off >= 0 ? pread(f->fd, p + done, nNumberOfBytesToRead - done, off + done)
                                 : read(f->fd, p + done, nNumberOfBytesToRead - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = PlatErrnoToWin32(errno);
                break;
            }
            if (n == 0) break;
            done += static_cast<DWORD>(n);
        }
        if (off >= 0 && err == ERROR_SUCCESS) lseek(f->fd, off + done, SEEK_SET);
        if (lpOverlapped) lpOverlapped->InternalHigh = done;
    }
    PlatObjectRelease(f);
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    if (err != ERROR_SUCCESS) return Fail(err);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                  LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    DWORD err = ERROR_SUCCESS;
    DWORD done = 0;
    if (!(f->access & kWriteAccess)) err = ERROR_ACCESS_DENIED;
    else if (f->isDir) err = ERROR_INVALID_FUNCTION;
    else if (!lpBuffer && nNumberOfBytesToWrite) err = ERROR_NOACCESS;
    else if (nNumberOfBytesToWrite && PlatTestDiskFull()) err = ERROR_DISK_FULL;
    else {
        off_t off = -1;
        bool append = !(f->access & FILE_WRITE_DATA);  // append-only access writes at the end
        if (lpOverlapped) {
            if (lpOverlapped->Offset == 0xFFFFFFFF && lpOverlapped->OffsetHigh == 0xFFFFFFFF) append = true;
            else off = static_cast<off_t>((static_cast<ULONGLONG>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset);
        }
        if (append) {
            off = -1;
            lseek(f->fd, 0, SEEK_END);
        }
        const char* p = static_cast<const char*>(lpBuffer);
        while (done < nNumberOfBytesToWrite) {
            ssize_t n = off >= 0 ? pwrite(f->fd, p + done, nNumberOfBytesToWrite - done, off + done)
                                 : write(f->fd, p + done, nNumberOfBytesToWrite - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                err = n < 0 ? PlatErrnoToWin32(errno) : ERROR_WRITE_FAULT;
                break;
            }
            done += static_cast<DWORD>(n);
        }
        if (off >= 0) lseek(f->fd, off + done, SEEK_SET);
        if (lpOverlapped) lpOverlapped->InternalHigh = done;
    }
    PlatObjectRelease(f);
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    if (err != ERROR_SUCCESS) return Fail(err);
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    // Without a high part the distance is a signed 32-bit value and the new position must fit
    // in 32 bits; with one, the two form a signed 64-bit distance.
    LONGLONG dist = lpDistanceToMoveHigh
                        ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                static_cast<DWORD>(lDistanceToMove))
                        : static_cast<LONGLONG>(lDistanceToMove);
    LONGLONG before = 0;
    if (!lpDistanceToMoveHigh) {
        KFileObject* f = KFileRef(hFile);
        if (!f) return INVALID_SET_FILE_POINTER;
        Position(f, &before);
        PlatObjectRelease(f);
    }
    LONGLONG pos;
    if (!Seek(hFile, dist, dwMoveMethod, &pos)) return INVALID_SET_FILE_POINTER;
    if (!lpDistanceToMoveHigh && pos > 0xFFFFFFFFLL) {
        Seek(hFile, before, FILE_BEGIN, NULL);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<ULONGLONG>(pos) >> 32);
    DWORD low = static_cast<DWORD>(pos);
    if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);
    return low;
}

PLAT_EXPORT BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                                         DWORD dwMoveMethod)
{
    LONGLONG pos;
    if (!Seek(hFile, liDistanceToMove.QuadPart, dwMoveMethod, &pos)) return FALSE;
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    DWORD err = ERROR_SUCCESS;
    LONGLONG pos = 0;
    struct stat st;
    if (!(f->access & FILE_WRITE_DATA)) err = ERROR_ACCESS_DENIED;
    else if (!Position(f, &pos) || fstat(f->fd, &st) != 0) err = PlatErrnoToWin32(errno);
    else if (pos < st.st_size && (KMappedCount(st.st_dev, st.st_ino) > 0 || KShareMapped(f->fd)))
        err = ERROR_USER_MAPPED_FILE;
    else if (ftruncate(f->fd, static_cast<off_t>(pos)) != 0) err = PlatErrnoToWin32(errno);
    PlatObjectRelease(f);
    if (err != ERROR_SUCCESS) return Fail(err);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    struct stat st;
    LONGLONG size = f->fixedSize;
    int r = size >= 0 ? 0 : fstat(f->fd, &st);
    if (size < 0) size = st.st_size;
    PlatObjectRelease(f);
    if (r != 0) return Fail(ERROR_INVALID_HANDLE);
    if (lpFileSize) lpFileSize->QuadPart = size;
    return TRUE;
}

PLAT_EXPORT DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.HighPart);
    if (size.LowPart == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
    return size.LowPart;
}

PLAT_EXPORT BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    DWORD err = ERROR_SUCCESS;
    if (!(f->access & kWriteAccess)) err = ERROR_ACCESS_DENIED;
    else if (!PlatSyncHostFileData(f->fd, f->host)) err = PlatErrnoToWin32(errno);
    PlatObjectRelease(f);
    if (err != ERROR_SUCCESS) return Fail(err);
    return TRUE;
}

// --- times and information -------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                                    LPFILETIME lpLastWriteTime)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    struct stat st;
    bool ok = fstat(f->fd, &st) == 0;
    ULONGLONG c = 0, a = 0, w = 0;
    // The creation time costs an attribute read: it is only looked up when asked for.
    if (ok) KHostTimes(f->host, st, lpCreationTime ? &c : NULL, &a, &w);
    PlatObjectRelease(f);
    if (!ok) return Fail(ERROR_INVALID_HANDLE);
    CopyTimesToFileTime(c, lpCreationTime);
    CopyTimesToFileTime(a, lpLastAccessTime);
    CopyTimesToFileTime(w, lpLastWriteTime);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                                    const FILETIME* lpLastWriteTime)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    if (!(f->access & FILE_WRITE_ATTRIBUTES)) {
        PlatObjectRelease(f);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // A time of 0 leaves that time unchanged, as does 0xFFFFFFFF:0xFFFFFFFF.
    auto given = [](const FILETIME* t) {
        return t && KFileTimeValue(*t) != 0 && KFileTimeValue(*t) != 0xFFFFFFFFFFFFFFFFULL;
    };
    struct timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = 0;
    ts[0].tv_nsec = ts[1].tv_nsec = UTIME_OMIT;
    if (given(lpLastAccessTime)) ts[0] = KTimespecFromFileTime(KFileTimeValue(*lpLastAccessTime));
    if (given(lpLastWriteTime)) ts[1] = KTimespecFromFileTime(KFileTimeValue(*lpLastWriteTime));
    DWORD err = ERROR_SUCCESS;
    if ((ts[0].tv_nsec != UTIME_OMIT || ts[1].tv_nsec != UTIME_OMIT) && futimens(f->fd, ts) != 0 &&
        utimensat(AT_FDCWD, f->host.c_str(), ts, 0) != 0)
        err = PlatErrnoToWin32(errno);
    if (err == ERROR_SUCCESS && given(lpCreationTime)) KStoreCreationTime(f->host, KFileTimeValue(*lpCreationTime));
    PlatObjectRelease(f);
    if (err != ERROR_SUCCESS) return Fail(err);
    return TRUE;
}

PLAT_EXPORT LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2)
{
    ULONGLONG a = KFileTimeValue(*lpFileTime1), b = KFileTimeValue(*lpFileTime2);
    return a < b ? -1 : a > b ? 1 : 0;
}

PLAT_EXPORT BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION info)
{
    KFileObject* f = KFileRef(hFile);
    if (!f) return FALSE;
    struct stat st;
    bool ok = fstat(f->fd, &st) == 0;
    if (ok && info) {
        ULONGLONG c, a, w;
        KStoredRecord stored = KReadStoredRecordOf(f->host, st);
        KHostTimes(f->host, st, &c, &a, &w, &stored);
        info->dwFileAttributes = KHostAttributes(f->host, st, nullptr, &stored);
        info->ftCreationTime = KFileTimeMake(c);
        info->ftLastAccessTime = KFileTimeMake(a);
        info->ftLastWriteTime = KFileTimeMake(w);
        info->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev ^ (static_cast<ULONGLONG>(st.st_dev) >> 32));
        info->nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
        info->nFileSizeLow = static_cast<DWORD>(st.st_size);
        info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
        info->nFileIndexHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_ino) >> 32);
        info->nFileIndexLow = static_cast<DWORD>(st.st_ino);
    }
    PlatObjectRelease(f);
    if (!ok) return Fail(ERROR_INVALID_HANDLE);
    if (!info) return Fail(ERROR_INVALID_PARAMETER);
    return TRUE;
}

// --- attributes ------------------------------------------------------------------------------

PLAT_EXPORT DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName)
{
    std::string host;
    struct stat st;
    PlatPathStat mapped;
    if (!QueryPath(lpFileName, host, st, &mapped)) return INVALID_FILE_ATTRIBUTES;
    return KHostAttributes(host, st, &mapped);
}

PLAT_EXPORT DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName)
{
    std::u16string w;
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (!KAnsiToWide(lpFileName, w)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(w.c_str());
}

PLAT_EXPORT BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                             LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return Fail(ERROR_INVALID_PARAMETER);
    std::string host;
    struct stat st;
    PlatPathStat mapped;
    if (!QueryPath(lpFileName, host, st, &mapped)) return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    ULONGLONG c, a, w;
    KStoredRecord stored = KReadStoredRecordOf(host, st);
    KHostTimes(host, st, &c, &a, &w, &stored);
    d->dwFileAttributes = KHostAttributes(host, st, &mapped, &stored);
    d->ftCreationTime = KFileTimeMake(c);
    d->ftLastAccessTime = KFileTimeMake(a);
    d->ftLastWriteTime = KFileTimeMake(w);
    ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes)
{
    std::string host;
    struct stat st;
    if (!QueryPath(lpFileName, host, st)) return FALSE;
    // The attributes of a link belong to the link itself on Windows: they never reach the
    // target. The host keeps none for a link, so there is nothing to change.
    struct stat lst;
    if (lstat(host.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) return TRUE;
    bool dir = S_ISDIR(st.st_mode);
    DWORD keep = dwFileAttributes & (kExtraAttrs | FILE_ATTRIBUTE_READONLY);
    if (!dir) {
        // Read-only lives in the write permission of the file.
        mode_t mode = st.st_mode & 07777;
        // The attribute record is written while the file is still writable.
        bool readOnly = (keep & FILE_ATTRIBUTE_READONLY) != 0;
        mode_t want = readOnly ? (mode & static_cast<mode_t>(~0222)) : (mode | S_IWUSR);
        if (!readOnly && want != mode && chmod(host.c_str(), want) != 0) {
            KSetErrnoError(errno, host);
            return FALSE;
        }
        if (!KStoreExtraAttributes(host, keep & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
            KSetErrnoError(errno, host);
            return FALSE;
        }
        if (readOnly && want != mode && chmod(host.c_str(), want) != 0) {
            KSetErrnoError(errno, host);
            return FALSE;
        }
        return TRUE;
    }
    if (!KStoreExtraAttributes(host, keep)) {
        KSetErrnoError(errno, host);
        return FALSE;
    }
    return TRUE;
}

// --- delete, copy, move -----------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI DeleteFileW(LPCWSTR lpFileName)
{
    std::string host;
    if (!MapFile(lpFileName, host)) return FALSE;
    // The writes made before the delete reach the disk first (or the delete fails with their error).
    if (DWORD lost = PlatPublishOtherHeldProfileWrites(host)) return Fail(lost);
    std::lock_guard<std::mutex> lock(g_fileLock);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        KSetErrnoError(errno, host);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode) || IsReadOnlyFile(st) || g_deletePending.count(FileId(st.st_dev, st.st_ino)) ||
        KMappedCount(st.st_dev, st.st_ino) > 0)
        return Fail(ERROR_ACCESS_DENIED);
    if (!SharingAllows(st.st_dev, st.st_ino, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    DWORD other = OtherProcessesRefuse(host, st, false);
    if (other != ERROR_SUCCESS) return Fail(other);
    if (IsOpen(st.st_dev, st.st_ino)) {
        // Open with delete sharing: the file goes when its last handle is closed.
        g_deletePending.emplace(FileId(st.st_dev, st.st_ino), host);
        return TRUE;
    }
    if (unlink(host.c_str()) != 0) {
        KSetErrnoError(errno, host);
        return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DeleteFileA(LPCSTR lpFileName)
{
    std::u16string w;
    if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER);
    if (!KAnsiToWide(lpFileName, w)) return FALSE;
    return DeleteFileW(w.c_str());
}

PLAT_EXPORT BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    std::string srcHost;
    struct stat st;
    // The copy is made after what the process wrote before it (or fails with the error that kept
    // those writes from their files).
    if (DWORD lost = PlatPublishHeldProfileWrites(false)) return Fail(lost);
    if (!QueryPath(lpExistingFileName, srcHost, st)) return FALSE;
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    DWORD attrs = KHostAttributes(srcHost, st);
    HANDLE src = CreateFileW(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (src == INVALID_HANDLE_VALUE) return FALSE;
    HANDLE dst = OpenFile(lpNewFileName, GENERIC_WRITE, 0, bFailIfExists ? CREATE_NEW : CREATE_ALWAYS,
                          attrs & (kExtraAttrs | FILE_ATTRIBUTE_READONLY), true);
    if (dst == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        CloseHandle(src);
        return Fail(e);
    }
    std::vector<char> buf(1 << 16);
    DWORD err = ERROR_SUCCESS;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(src, buf.data(), static_cast<DWORD>(buf.size()), &got, NULL)) {
            err = GetLastError();
            break;
        }
        if (got == 0) break;
        if (!WriteFile(dst, buf.data(), got, &put, NULL) || put != got) {
            err = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
            break;
        }
    }
    // The copy keeps the last-write time and the attributes of the original.
    FILETIME written;
    if (err == ERROR_SUCCESS && GetFileTime(src, NULL, NULL, &written)) SetFileTime(dst, NULL, NULL, &written);
    std::string dstHost;
    KFileObject* df = KFileRef(dst);
    if (df) {
        dstHost = df->host;
        PlatObjectRelease(df);
    }
    CloseHandle(src);
    CloseHandle(dst);
    if (err != ERROR_SUCCESS) {
        if (!dstHost.empty()) {
            chmod(dstHost.c_str(), 0666);
            unlink(dstHost.c_str());
        }
        return Fail(err);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Whether two regular files of the same size hold the same bytes (files of up to 1 MB are
// compared; a larger one or one that cannot be read is taken as different).
static bool SameBytes(const std::string& a, const std::string& b, off_t size)
{
    if (size > (1 << 20)) return false;
    std::string bytes[2];
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; i++) {
        int fd = open(paths[i]->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bytes[i].resize(static_cast<size_t>(size) + 1);
        size_t got = 0;
        for (;;) {
            ssize_t n = read(fd, &bytes[i][got], bytes[i].size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || (got += static_cast<size_t>(n)) == bytes[i].size()) break;
        }
        close(fd);
        if (got != static_cast<size_t>(size)) return false;
    }
    return bytes[0] == bytes[1];
}

// The folder syncs of a write-through move: now, or (while the thread owns a machine-wide mutex)
// with those of the profile writes it holds, before the mutex is let go or the machine's database
// changes. FALSE with errno set when a sync made now fails.
static bool SyncMovedFolders(const std::string& to, const std::string& from)
{
    if (PlatThreadHoldsMachineMutex()) {
        PlatSyncDirLater(to);
        if (from != to) PlatSyncDirLater(from);
        return true;
    }
    return PlatSyncDir(to) && (from == to || PlatSyncDir(from));
}

// Syncs the data of a host file by its name; FALSE with errno set.
static bool SyncFileData(const std::string& host)
{
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = PlatSyncHostFileData(fd, host);
    int e = errno;
    close(fd);
    errno = e;
    return ok;
}

PLAT_EXPORT BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return Fail(ERROR_NOT_SUPPORTED);
    if (!lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);
    std::string srcHost, dstMapped;
    // A file whose profile writes the process holds is written straight under the new name.
    if (!lpExistingFileName || !*lpExistingFileName) return MapFile(lpExistingFileName, srcHost);
    if (!PlatMapPath(lpExistingFileName, srcHost, 0, nullptr) || !MapFile(lpNewFileName, dstMapped)) return FALSE;
    bool held = PlatProfileWritesHeld(srcHost);
    std::string dstHost = AsWrittenTarget(lpNewFileName, dstMapped);
    struct stat early;
    bool onlySeen = held && lstat(srcHost.c_str(), &early) != 0;
    // What the process wrote before the move is on disk before the moved file takes its name; a
    // file only the process has seen, moved under a machine-wide mutex, stays held under its new
    // name and reaches the disk after them.
    bool staysHeld = onlySeen && dstMapped == dstHost && PlatThreadHoldsMachineMutex();
    if (!staysHeld)
        if (DWORD lost = PlatPublishOtherHeldProfileWrites(srcHost)) return Fail(lost);
    if (onlySeen) {
        // A file only the process has seen yet: written straight under the new name, when that
        // is free or (replacing) a plain file nobody holds open.
        std::lock_guard<std::mutex> lock(g_fileLock);
        struct stat ds;
        if (lstat(dstMapped.c_str(), &ds) == 0) {
            if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
            if (!S_ISREG(ds.st_mode) || IsReadOnlyFile(ds) || IsOpen(ds.st_dev, ds.st_ino) ||
                KMappedCount(ds.st_dev, ds.st_ino) > 0 || OtherProcessesRefuse(dstMapped, ds, true) != ERROR_SUCCESS)
                return Fail(ERROR_ACCESS_DENIED);
            if (dstMapped != dstHost && unlink(dstMapped.c_str()) != 0) {
                KSetErrnoError(errno, dstMapped);
                return FALSE;
            }
        }
        // Under a machine-wide mutex the file stays held, under its new name.
        if (staysHeld && PlatHoldProfileWritesAs(srcHost, dstHost)) {
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        if (staysHeld)
            if (DWORD lost = PlatPublishOtherHeldProfileWrites(srcHost)) return Fail(lost);
        DWORD e = PlatPublishHeldProfileWritesAs(srcHost, dstHost, PLAT_FILE_MODE);
        if (e != ERROR_SUCCESS) return Fail(e);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    bool copyInstead = false;
    {
        std::lock_guard<std::mutex> lock(g_fileLock);
        struct stat ss, ds;
        if (lstat(srcHost.c_str(), &ss) != 0) {
            KSetErrnoError(errno, srcHost);
            return FALSE;
        }
        if (!SharingAllows(ss.st_dev, ss.st_ino, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
            return Fail(ERROR_SHARING_VIOLATION);
        DWORD other = OtherProcessesRefuse(srcHost, ss, false);
        if (other == ERROR_SHARING_VIOLATION) return Fail(other);
        bool dstExists = lstat(dstMapped.c_str(), &ds) == 0;
        bool sameFile = dstExists && ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino;
        if (dstExists && !sameFile) {
            if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
            if (S_ISDIR(ds.st_mode) || S_ISDIR(ss.st_mode) || IsReadOnlyFile(ds) || IsOpen(ds.st_dev, ds.st_ino) ||
                KMappedCount(ds.st_dev, ds.st_ino) > 0 || OtherProcessesRefuse(dstMapped, ds, true) != ERROR_SUCCESS)
                return Fail(ERROR_ACCESS_DENIED);
            // Replacing under another letter case: the new name is the one the caller wrote.
            if (dstMapped != dstHost && unlink(dstMapped.c_str()) != 0) {
                KSetErrnoError(errno, dstMapped);
                return FALSE;
            }
        }
        if (sameFile && dstMapped == dstHost && srcHost == dstHost) return TRUE;
        // Write-through: the moved file's data reaches the disk before the rename that puts it in
        // place, and the rename before the call returns (the folders synced after it).
        if (held && S_ISREG(ss.st_mode)) {
            DWORD e = PlatPublishHeldProfileWritesAs(srcHost, dstHost, ss.st_mode & 0700);
            if (e != ERROR_SUCCESS) return Fail(e);
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        if (held) PlatPublishHeldProfileWritesOf(srcHost, false);
        // A write-through move of a file onto one that already holds its bytes (a save that
        // changed nothing) leaves the file in place and removes the moved one: the same result
        // without a new file to put on the disk. The file's data is synced all the same.
        if ((dwFlags & MOVEFILE_WRITE_THROUGH) && dstExists && !sameFile && dstMapped == dstHost && S_ISREG(ss.st_mode) &&
            S_ISREG(ds.st_mode) && ss.st_size == ds.st_size && (ss.st_mode & 0777) == (ds.st_mode & 0777) &&
            !IsOpen(ss.st_dev, ss.st_ino) && KMappedCount(ss.st_dev, ss.st_ino) == 0 &&
            SameBytes(srcHost, dstHost, ss.st_size)) {
            if (!SyncFileData(dstHost) || unlink(srcHost.c_str()) != 0 ||
                !SyncMovedFolders(PlatHostDirOf(dstHost), PlatHostDirOf(srcHost))) {
                KSetErrnoError(errno, dstHost);
                return FALSE;
            }
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        if ((dwFlags & MOVEFILE_WRITE_THROUGH) && S_ISREG(ss.st_mode) && !SyncFileData(srcHost)) {
            KSetErrnoError(errno, srcHost);
            return FALSE;
        }
        if (rename(srcHost.c_str(), dstHost.c_str()) != 0) {
            int e = errno;
            if (e == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(ss.st_mode)) {
                copyInstead = true;
            } else if (e == EXDEV) {
                return Fail(ERROR_NOT_SAME_DEVICE);
            } else if (e == ENOENT || e == ENOTDIR) {
                return Fail(ERROR_PATH_NOT_FOUND);
            } else {
                return Fail(PlatErrnoToWin32(e));
            }
        } else {
            for (KFileObject* o : g_open)
                if (o->dev == ss.st_dev && o->ino == ss.st_ino) o->host = dstHost;
            if (dwFlags & MOVEFILE_WRITE_THROUGH) {
                PlatNoteFileEvent(PLAT_FILE_EVENT_RENAME, dstHost);
                if (!SyncMovedFolders(PlatHostDirOf(dstHost), PlatHostDirOf(srcHost))) return Fail(PlatErrnoToWin32(errno));
            }
        }
    }
    if (copyInstead) {
        if (!CopyFileW(lpExistingFileName, lpNewFileName, !(dwFlags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
        // Write-through of a move between volumes: the copy is on disk before the original goes.
        if ((dwFlags & MOVEFILE_WRITE_THROUGH) && (!SyncFileData(dstHost) || !PlatSyncDir(PlatHostDirOf(dstHost))))
            return Fail(PlatErrnoToWin32(errno));
        if (!DeleteFileW(lpExistingFileName)) return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

// --- directories ------------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
{
    std::string host;
    if (!MapFile(lpPathName, host)) return FALSE;
    std::string target = AsWrittenTarget(lpPathName, host);
    struct stat st;
    if (lstat(host.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (mkdir(target.c_str(), PLAT_DIR_MODE) != 0) {
        int e = errno;
        if (e == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
        if (e == ENOENT || e == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND);
        return Fail(PlatErrnoToWin32(e));
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
{
    std::u16string w;
    if (!lpPathName) return Fail(ERROR_INVALID_PARAMETER);
    if (!KAnsiToWide(lpPathName, w)) return FALSE;
    return CreateDirectoryW(w.c_str(), lpSecurityAttributes);
}

PLAT_EXPORT BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName)
{
    std::string host;
    if (!MapFile(lpPathName, host)) return FALSE;
    // The writes made before the removal reach the disk first.
    if (DWORD lost = PlatPublishHeldProfileWrites(false)) return Fail(lost);
    if (IsDriveRoot(lpPathName)) return Fail(ERROR_ACCESS_DENIED);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        KSetErrnoError(errno, host);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (KHostAttributes(host, st) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
    // The current directory (or a folder holding it) is in use by the process.
    std::u16string full, cwd = PlatCurrentDir();
    if (PlatFullWindowsPath(lpPathName, full)) {
        std::u16string prefix = cwd.substr(0, full.size());
        if (PlatWcsICmp(prefix.c_str(), full.c_str()) == 0 && (cwd.size() == full.size() || cwd[full.size()] == '\\'))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    if (rmdir(host.c_str()) != 0) {
        int e = errno;
        if (e == ENOTEMPTY || e == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
        KSetErrnoError(e, host);
        return FALSE;
    }
    return TRUE;
}

// --- names and special folders ----------------------------------------------------------------

PLAT_EXPORT DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart)
{
    std::u16string full;
    if (!lpFileName || !PlatFullWindowsPath(lpFileName, full)) return 0;
    size_t n = PlatWcsLen(lpFileName);
    bool trailing = n > 0 && (lpFileName[n - 1] == '\\' || lpFileName[n - 1] == '/');
    if (trailing && full.back() != '\\') full += u"\\";
    DWORD r = KCopyOut(full, lpBuffer, nBufferLength);
    if (lpFilePart && r < nBufferLength) {
        size_t bs = full.rfind('\\');
        *lpFilePart = (bs == std::u16string::npos || bs + 1 == full.size()) ? NULL : lpBuffer + bs + 1;
    }
    return r;
}

// The root's volumes keep no 8.3 names, as an NTFS volume with short-name creation switched
// off: the short form of an existing path is the path itself, as given. A missing file or
// folder fails with the error of the missing component.
PLAT_EXPORT DWORD WINAPI GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer)
{
    if (!lpszLongPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string host;
    struct stat st;
    if (!QueryPath(lpszLongPath, host, st)) return 0;
    std::u16string path = lpszLongPath;
    return KCopyOut(path, lpszShortPath, cchBuffer);
}

PLAT_EXPORT DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    // TMP, then TEMP, then USERPROFILE, then the Windows folder; always with a final '\'.
    std::u16string dir;
    const char16_t* vars[] = {u"TMP", u"TEMP", u"USERPROFILE"};
    bool found = false;
    for (const char16_t* v : vars)
        if (KGetEnv(v, dir) && !dir.empty()) {
            found = true;
            break;
        }
    std::u16string full;
    if (!found || !PlatFullWindowsPath(dir.c_str(), full)) full = K_WINDOWS_DIR;
    if (full.back() != '\\') full += u"\\";
    return KCopyOut(full, lpBuffer, nBufferLength);
}

PLAT_EXPORT UINT WINAPI GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string base = lpPathName;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += u"\\";
    std::u16string prefix = lpPrefixString ? std::u16string(lpPrefixString).substr(0, 3) : std::u16string();
    auto nameOf = [&](UINT u) {
        char hex[8];
        snprintf(hex, sizeof hex, "%X", u);
        std::u16string s = base + prefix;
        for (const char* p = hex; *p; p++) s += static_cast<char16_t>(*p);
        return s + u".TMP";
    };
    auto store = [&](const std::u16string& s) {
        if (s.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        memcpy(lpTempFileName, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
        return true;
    };
    UINT unique = uUnique & 0xFFFF;
    if (unique) return store(nameOf(unique)) ? unique : 0;
    // Without a number: try numbers from a time-based start until a new file can be created.
    UINT start = (GetTickCount() ^ static_cast<UINT>(getpid())) & 0xFFFF;
    for (UINT i = 0; i < 0x10000; i++) {
        UINT u = (start + i) & 0xFFFF;
        if (!u) continue;
        std::u16string name = nameOf(u);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            store(name);
            SetLastError(ERROR_SUCCESS);
            return u;
        }
        DWORD e = GetLastError();
        if (e != ERROR_FILE_EXISTS && e != ERROR_ACCESS_DENIED) return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

PLAT_EXPORT UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return KCopyOut(K_SYSTEM_DIR, lpBuffer, uSize); }
PLAT_EXPORT UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return KCopyOut(K_WINDOWS_DIR, lpBuffer, uSize);
}
PLAT_EXPORT UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return KCopyOut(K_WINDOWS_DIR, lpBuffer, uSize);
}
