// Sharing of files between the processes of a machine: the share modes of open handles and
// the files that are mapped or loaded as modules, seen by every process, as Windows keeps them
// in the file system for all its processes.
//
// The record is a set of open-file-description locks (F_OFD_SETLK) on bytes far beyond any
// data, on the file itself. Such a lock belongs to one open of the file (one descriptor and its
// duplicates), conflicts with the locks of every other open, in this process or another, and
// goes when that open is closed or its process ends: a killed process leaves nothing behind.
// The locks are advisory and on bytes no program writes, so they change nothing of the data.
//
//   hold k       a handle with access k (read, write, delete) holds a shared lock here
//   deny k       a handle whose share mode lacks k holds a shared lock here
//   kMapped      a mapping object or a loaded module holds a shared lock here
//
// The bytes from kBase: deny read, hold write, hold delete, hold read, deny write, deny delete,
// mapped. In this order the usual open for reading that shares reading only (hold read, deny
// write and delete) marks one run of bytes and tests another (deny read, hold write and
// delete): one lock call each.
//
// A new open first takes its own locks and then tests, with an exclusive lock that is only
// asked about (F_OFD_GETLK), the bytes it conflicts with: access k against deny k, and a
// share mode without k against hold k. Taking before testing means that of two opens that
// conflict and come at the same moment at least one sees the other; one that finds a conflict
// gives its locks back and looks once more, so an open that was itself giving up does not
// make the other fail too.
#include "kernel_internal.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {
// Far beyond the end of any file of the machine, within what every host file system locks.
constexpr off_t kBase = static_cast<off_t>(0x7FFFFFFFFFFF0000LL);
constexpr int kKinds = 3;                    // read, write, delete
constexpr int kHoldBit[kKinds] = {3, 1, 2};  // hold k is byte kBase + kHoldBit[k]
constexpr int kDenyBit[kKinds] = {0, 4, 5};  // deny k is byte kBase + kDenyBit[k]
constexpr off_t kMapped = kBase + 2 * kKinds;
constexpr DWORD kKindAccess[kKinds] = {FILE_READ_DATA | FILE_EXECUTE, FILE_WRITE_DATA | FILE_APPEND_DATA, DELETE};
constexpr DWORD kKindShare[kKinds] = {FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE};

// The bytes of a set (bit i: byte kBase + i) in runs, one lock call per run.
template <typename F> bool ForRuns(unsigned bits, F f)
{
    bits &= (1u << (2 * kKinds + 1)) - 1;
    while (bits) {
        int i = __builtin_ctz(bits);
        int n = __builtin_ctz(~(bits >> i));  // the set bits from i on
        if (!f(kBase + i, static_cast<off_t>(n))) return false;
        bits &= ~(((1u << n) - 1) << i);
    }
    return true;
}

bool Lock(int fd, short type, off_t start, off_t len)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    int r;
    while ((r = fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {}
    return r == 0;
}

// TRUE when another open of the file holds a lock on a byte of [start, start + len).
bool Taken(int fd, off_t start, off_t len)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    int r;
    while ((r = fcntl(fd, F_OFD_GETLK, &fl)) != 0 && errno == EINTR) {}
    return r == 0 && fl.l_type != F_UNLCK;
}

bool AnyTaken(int fd, unsigned bits)
{
    return !ForRuns(bits, [fd](off_t start, off_t len) { return !Taken(fd, start, len); });
}

// The bytes an open with (access, share) marks, and those it must find free.
void Sets(DWORD access, DWORD share, unsigned* mark, unsigned* test)
{
    unsigned m = 0, t = 0;
    for (int k = 0; k < kKinds; k++) {
        const unsigned hold = 1u << kHoldBit[k], deny = 1u << kDenyBit[k];
        if (access & kKindAccess[k]) {
            m |= hold;
            t |= deny;
        }
        if (!(share & kKindShare[k])) {
            m |= deny;
            t |= hold;
        }
    }
    *mark = m;
    *test = t;
}

const DWORD kDataAccess = kKindAccess[0] | kKindAccess[1] | kKindAccess[2];
}

BOOL KShareAcquire(int fd, DWORD access, DWORD share, bool* recorded)
{
    *recorded = false;
    if (!(access & kDataAccess)) return TRUE;  // attribute access neither checks nor restricts
    unsigned mark, test;
    Sets(access, share, &mark, &test);
    for (int attempt = 0; attempt < 16; attempt++) {
        bool marked = ForRuns(mark, [fd](off_t start, off_t len) { return Lock(fd, F_RDLCK, start, len); });
        if (!marked) {
            // A file system that keeps no such locks (or an open that cannot lock) shares as
            // the handles of this process alone say.
            Lock(fd, F_UNLCK, kBase, 2 * kKinds);
            return TRUE;
        }
        if (!AnyTaken(fd, test)) {
            *recorded = true;
            return TRUE;
        }
        Lock(fd, F_UNLCK, kBase, 2 * kKinds);
        if (AnyTaken(fd, test)) break;
        // Two opens that keep meeting wait for different times.
        usleep(static_cast<useconds_t>(
            20 + (static_cast<unsigned>(getpid()) * 2654435761u + static_cast<unsigned>(attempt) * 40503u) %
                     (100u * static_cast<unsigned>(attempt + 1))));
    }
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
}

void KShareRelease(int fd)
{
    if (fd >= 0) Lock(fd, F_UNLCK, kBase, 2 * kKinds);
}

BOOL KShareAllows(int fd, DWORD access, DWORD share)
{
    if (!(access & kDataAccess)) return TRUE;
    unsigned mark, test;
    Sets(access, share, &mark, &test);
    return !AnyTaken(fd, test);
}

BOOL KShareMapped(int fd) { return Taken(fd, kMapped, 1); }

int KShareOpenProbe(const std::string& host) { return open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }

BOOL KShareMarkMapped(int fd) { return Lock(fd, F_RDLCK, kMapped, 1) ? TRUE : FALSE; }

int KSharePinMapped(int fd)
{
    // A new open of the same file, so that the record lives as long as the mapping and not
    // as long as the handle it was made from.
    char path[40];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int pin = open(path, O_RDONLY | O_CLOEXEC);
    if (pin < 0) return -1;
    if (!Lock(pin, F_RDLCK, kMapped, 1)) {
        close(pin);
        return -1;
    }
    return pin;
}
