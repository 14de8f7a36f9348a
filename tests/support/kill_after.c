/* Test support: kills a process at an exact step of its work, for the crash-safety suite
 * (scripts/crash-test.sh). Loaded with LD_PRELOAD, it counts the calls that change files:
 * opening a file for writing or creating it, writing to a regular file, truncating, syncing,
 * renaming, linking, removing a file or folder and making a folder.
 *
 *   VPLX_KILL_AFTER=N    the process sends itself SIGKILL just before its N-th such call
 *                        (N >= 1), so that it stops between two steps as a crash would;
 *   VPLX_OPS_COUNT=FILE  at its normal exit the process writes how many such calls it made;
 *   VPLX_OPS_LOG=FILE    every call is appended to FILE as "<n> <call> <path or fd>".
 *
 * The three variables are taken out of the environment when the library loads, so that only
 * the process started with them counts (a program it starts counts nothing). The library's
 * own writes to FILE go past the count. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long g_killAt;
static long g_count;
static char g_countFile[4096];
static char g_logFile[4096];
static int g_logFd = -1;

static ssize_t (*real_write)(int, const void*, size_t);
static int (*real_open)(const char*, int, ...);

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

static void Remember(const char* name, char* out, size_t size)
{
    const char* v = getenv(name);
    if (v && strlen(v) < size) strcpy(out, v);
    unsetenv(name);
}

__attribute__((constructor)) static void Load(void)
{
    real_write = (ssize_t(*)(int, const void*, size_t))Next("write");
    real_open = (int (*)(const char*, int, ...))Next("open");
    const char* at = getenv("VPLX_KILL_AFTER");
    if (at) g_killAt = atol(at);
    unsetenv("VPLX_KILL_AFTER");
    Remember("VPLX_OPS_COUNT", g_countFile, sizeof g_countFile);
    Remember("VPLX_OPS_LOG", g_logFile, sizeof g_logFile);
    if (g_logFile[0]) g_logFd = real_open(g_logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

__attribute__((destructor)) static void Unload(void)
{
    if (!g_countFile[0]) return;
    int fd = real_open(g_countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char text[32];
    int n = snprintf(text, sizeof text, "%ld\n", __atomic_load_n(&g_count, __ATOMIC_SEQ_CST));
    real_write(fd, text, (size_t)n);
    close(fd);
}

/* One file-changing call: counted, logged, and the process killed before it when it is the
 * chosen one. */
static void Step(const char* call, const char* path, int fd)
{
    long n = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    if (g_logFd >= 0) {
        char line[4200];
        int len = path ? snprintf(line, sizeof line, "%ld %s %s\n", n, call, path)
                       : snprintf(line, sizeof line, "%ld %s fd %d\n", n, call, fd);
        if (len > 0) real_write(g_logFd, line, (size_t)len < sizeof line ? (size_t)len : sizeof line - 1);
    }
    if (g_killAt > 0 && n == g_killAt) kill(getpid(), SIGKILL);
}

static int RegularFile(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

static int Changes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

#define NEXT(type, name, args) \
    static type(*real) args;   \
    if (!real) real = (type(*) args)Next(name)

/* ---- opening ---- */

#define OPEN_BODY(name, ...)                  \
    mode_t mode = 0;                          \
    if (flags & (O_CREAT | O_TMPFILE)) {      \
        va_list ap;                           \
        va_start(ap, flags);                  \
        mode = (mode_t)va_arg(ap, int);       \
        va_end(ap);                           \
    }                                         \
    if (Changes(flags)) Step(name, path, -1); \
    return real(__VA_ARGS__, mode)

int open(const char* path, int flags, ...)
{
    NEXT(int, "open", (const char*, int, ...));
    OPEN_BODY("open", path, flags);
}

int open64(const char* path, int flags, ...)
{
    NEXT(int, "open64", (const char*, int, ...));
    OPEN_BODY("open", path, flags);
}

int openat(int dir, const char* path, int flags, ...)
{
    NEXT(int, "openat", (int, const char*, int, ...));
    OPEN_BODY("open", dir, path, flags);
}

int openat64(int dir, const char* path, int flags, ...)
{
    NEXT(int, "openat64", (int, const char*, int, ...));
    OPEN_BODY("open", dir, path, flags);
}

int __open_2(const char* path, int flags)
{
    NEXT(int, "__open_2", (const char*, int));
    if (Changes(flags)) Step("open", path, -1);
    return real(path, flags);
}

int __open64_2(const char* path, int flags)
{
    NEXT(int, "__open64_2", (const char*, int));
    if (Changes(flags)) Step("open", path, -1);
    return real(path, flags);
}

int __openat_2(int dir, const char* path, int flags)
{
    NEXT(int, "__openat_2", (int, const char*, int));
    if (Changes(flags)) Step("open", path, -1);
    return real(dir, path, flags);
}

int creat(const char* path, mode_t mode)
{
    NEXT(int, "creat", (const char*, mode_t));
    Step("open", path, -1);
    return real(path, mode);
}

/* ---- writing ---- */

ssize_t write(int fd, const void* buf, size_t n)
{
    if (!real_write) real_write = (ssize_t(*)(int, const void*, size_t))Next("write");
    if (RegularFile(fd)) Step("write", NULL, fd);
    return real_write(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at)
{
    NEXT(ssize_t, "pwrite", (int, const void*, size_t, off_t));
    if (RegularFile(fd)) Step("write", NULL, fd);
    return real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at)
{
    NEXT(ssize_t, "pwrite64", (int, const void*, size_t, off_t));
    if (RegularFile(fd)) Step("write", NULL, fd);
    return real(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* v, int n)
{
    NEXT(ssize_t, "writev", (int, const struct iovec*, int));
    if (RegularFile(fd)) Step("write", NULL, fd);
    return real(fd, v, n);
}

ssize_t pwritev(int fd, const struct iovec* v, int n, off_t at)
{
    NEXT(ssize_t, "pwritev", (int, const struct iovec*, int, off_t));
    if (RegularFile(fd)) Step("write", NULL, fd);
    return real(fd, v, n, at);
}

int ftruncate(int fd, off_t size)
{
    NEXT(int, "ftruncate", (int, off_t));
    Step("truncate", NULL, fd);
    return real(fd, size);
}

int ftruncate64(int fd, off_t size)
{
    NEXT(int, "ftruncate64", (int, off_t));
    Step("truncate", NULL, fd);
    return real(fd, size);
}

int truncate(const char* path, off_t size)
{
    NEXT(int, "truncate", (const char*, off_t));
    Step("truncate", path, -1);
    return real(path, size);
}

int fsync(int fd)
{
    NEXT(int, "fsync", (int));
    Step("sync", NULL, fd);
    return real(fd);
}

int fdatasync(int fd)
{
    NEXT(int, "fdatasync", (int));
    Step("sync", NULL, fd);
    return real(fd);
}

/* ---- names ---- */

int rename(const char* from, const char* to)
{
    NEXT(int, "rename", (const char*, const char*));
    Step("rename", to, -1);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    NEXT(int, "renameat", (int, const char*, int, const char*));
    Step("rename", to, -1);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    NEXT(int, "renameat2", (int, const char*, int, const char*, unsigned));
    Step("rename", to, -1);
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    NEXT(int, "link", (const char*, const char*));
    Step("link", to, -1);
    return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    NEXT(int, "linkat", (int, const char*, int, const char*, int));
    Step("link", to, -1);
    return real(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path)
{
    NEXT(int, "symlink", (const char*, const char*));
    Step("link", path, -1);
    return real(target, path);
}

int unlink(const char* path)
{
    NEXT(int, "unlink", (const char*));
    Step("unlink", path, -1);
    return real(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    NEXT(int, "unlinkat", (int, const char*, int));
    Step("unlink", path, -1);
    return real(dir, path, flags);
}

int remove(const char* path)
{
    NEXT(int, "remove", (const char*));
    Step("unlink", path, -1);
    return real(path);
}

int rmdir(const char* path)
{
    NEXT(int, "rmdir", (const char*));
    Step("rmdir", path, -1);
    return real(path);
}

int mkdir(const char* path, mode_t mode)
{
    NEXT(int, "mkdir", (const char*, mode_t));
    Step("mkdir", path, -1);
    return real(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode)
{
    NEXT(int, "mkdirat", (int, const char*, mode_t));
    Step("mkdir", path, -1);
    return real(dir, path, mode);
}
