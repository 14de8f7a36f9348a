// Internals shared by the kernel services (files, find, mapping, modules, environment, time):
// ANSI text of the machine's code page, file-time conversion, host attributes of a file and
// the folders of the machine.
#pragma once
#include "internal.h"
#include <atomic>
#include <sys/stat.h>
#include <time.h>

// --- ANSI text (the machine's ANSI code page, through iconv) ---------------------------
// Converts an ANSI string to UTF-16; FALSE (ERROR_NO_UNICODE_TRANSLATION) when it cannot.
BOOL KAnsiToWide(LPCSTR s, std::u16string& out);
// Converts UTF-16 to ANSI; characters without an ANSI form become '?'.
std::string KWideToAnsi(LPCWSTR s);

// --- time -------------------------------------------------------------------------------
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;
inline ULONGLONG KFileTimeFromTimespec(const struct timespec& ts)
{
    int64_t v = static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + static_cast<int64_t>(kFileTimeUnixEpoch);
    return v < 0 ? 0 : static_cast<ULONGLONG>(v);
}
struct timespec KTimespecFromFileTime(ULONGLONG ft);
inline ULONGLONG KFileTimeValue(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME KFileTimeMake(ULONGLONG v)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

// --- file attributes and times of a host file ------------------------------------------------
// What is kept with a host file in one record (where the host file system keeps extended
// attributes): its attributes other than READONLY and DIRECTORY, and its creation time.
struct KStoredRecord {
    bool hasAttrs;  // FALSE: none stored (a file then has ARCHIVE, a folder nothing)
    DWORD attrs;
    bool hasCreation;  // FALSE: none in the record (an older separate one or the host's is used)
    ULONGLONG creation;
};
// The record of a host file, with one host call; a part that is missing or does not parse is
// reported as not stored.
KStoredRecord KReadStoredRecord(const std::string& host);
// The same for a file whose stat (following links, as the record's read does) was just taken:
// without a host call when the file's change time says its record is one read before.
KStoredRecord KReadStoredRecordOf(const std::string& host, const struct stat& st);
// Windows attributes of a host file: FILE_ATTRIBUTE_DIRECTORY from its type, READONLY (files)
// from its write permission, the others from the attribute record kept with the file (ARCHIVE
// for a file that has none); FILE_ATTRIBUTE_NORMAL when nothing else is set.
// `mapped` (may be NULL): what the mapping of the path found, which spares the lstat of the link
// test. `stored` (may be NULL): the file's record when the caller read it already.
DWORD KHostAttributes(const std::string& host, const struct stat& st, const PlatPathStat* mapped = nullptr,
                      const KStoredRecord* stored = nullptr);
// Stores the attributes other than READONLY and DIRECTORY with the file, keeping its creation
// time (where the host file system keeps extended attributes; elsewhere they are not kept).
// TRUE on success.
BOOL KStoreExtraAttributes(const std::string& host, DWORD attrs);
// Creation, access and write times of a host file as FILETIME values. `stored` as for
// KHostAttributes; it is read only when the creation time is asked for.
void KHostTimes(const std::string& host, const struct stat& st, ULONGLONG* creation, ULONGLONG* access, ULONGLONG* write,
                const KStoredRecord* stored = nullptr);
// Keeps a creation time with the file (the host keeps none that can be set), keeping its
// attributes.
void KStoreCreationTime(const std::string& host, ULONGLONG ft);
// Stores both attributes and creation time of a new file in one host call. TRUE on success.
BOOL KStoreRecord(const std::string& host, DWORD attrs, ULONGLONG creation);
// The Win32 error for a missing file: ERROR_PATH_NOT_FOUND when its folder is missing too.
DWORD KNotFoundError(const std::string& host);
// Sets the last error from errno, refining "not found" as KNotFoundError does.
void KSetErrnoError(int err, const std::string& host);

// --- folders of the machine ---------------------------------------------------------------
#define K_WINDOWS_DIR u"C:\\Windows"
#define K_SYSTEM_DIR u"C:\\Windows\\System32"
#define K_APP_DIR u"C:\\Program Files\\VPLX"
// The host folder that holds the stand-in's own library (the application folder).
const std::string& KAppHostDir();
// The Windows path of a host path inside the root ("<root>/C/x" -> "C:\x"), FALSE outside it.
BOOL KHostToWindowsPath(const std::string& host, std::u16string& win);
// Copies a Windows string result with the usual convention of the system-folder functions:
// the length without terminator when it fits, else the size needed with the terminator.
DWORD KCopyOut(const std::u16string& s, LPWSTR buf, DWORD size);

// --- environment ----------------------------------------------------------------------------
// The value of a Windows environment variable (FALSE when it is not set).
BOOL KGetEnv(const std::u16string& name, std::u16string& value);

// --- open files -------------------------------------------------------------------------------
// The kernel object behind a file handle of CreateFileW.
struct KFileObject : PlatObject {
    int fd;        // host descriptor (O_RDWR when write access was granted, else O_RDONLY)
    DWORD access;  // granted access, generic rights mapped to the file rights
    DWORD share;   // FILE_SHARE_* of the open
    DWORD flags;   // FILE_FLAG_* of the open
    bool isDir;
    bool deleteOnClose;
    dev_t dev;
    ino_t ino;
    std::string host;  // host path the file was opened by
    // The size at the open, for a handle under which the size cannot change: one without write
    // access whose share mode lacks FILE_SHARE_WRITE, its share record seen by every process
    // (no handle with write access can be open beside it, in any process, and no mapping can
    // change a file's size); -1 for any other handle.
    LONGLONG fixedSize;
    // A copy of the descriptor lives on apart from the handle (a mapping made from it), so the
    // share record has to be given back before the handle's close.
    std::atomic<bool> fdCopied;
};
// The file object behind a handle with one more reference (PlatObjectRelease), or NULL with
// ERROR_INVALID_HANDLE.
KFileObject* KFileRef(HANDLE h);

// --- started programs ----------------------------------------------------------------------------
// Waits for the program behind a process or thread handle of CreateProcessW (kernel_process.cpp):
// WAIT_OBJECT_0 once it has ended, WAIT_TIMEOUT when `ms` passed first (INFINITE: no limit).
DWORD KWaitProcess(PlatObject* obj, DWORD ms);

// --- file mappings ------------------------------------------------------------------------------
// Number of file mapping objects (with their views) over a host file. Windows refuses to delete
// such a file (ERROR_ACCESS_DENIED) or to cut it (ERROR_USER_MAPPED_FILE).
int KMappedCount(dev_t dev, ino_t ino);

// --- sharing between processes (kernel_share.cpp) ------------------------------------------------
// Records kept on the host file itself, seen by every process and gone with the open or the
// process that made them. `fd` is a readable descriptor of the file (never O_PATH).
// Takes the share record of a new handle: FALSE with ERROR_SHARING_VIOLATION when an open
// handle of any process conflicts with (access, share) as CreateFileW's sharing rules say.
// *recorded: TRUE when the record was taken, so that the other processes see it; FALSE for an
// open without data access and where the host file system keeps no such records (the handles
// of this process alone then decide).
BOOL KShareAcquire(int fd, DWORD access, DWORD share, bool* recorded);
// Gives the record of a handle back. Closing the descriptor does so as well, as long as no copy
// of it lives on (a mapping made from the handle keeps one).
void KShareRelease(int fd);
// Whether an open with (access, share) would be allowed now, without taking a record.
BOOL KShareAllows(int fd, DWORD access, DWORD share);
// TRUE when a mapping or a loaded module of any process holds the file (through another open).
BOOL KShareMapped(int fd);
// A descriptor of a host file for the two tests above (-1 when it cannot be opened).
int KShareOpenProbe(const std::string& host);
// Marks the file mapped through `fd`, for as long as that open lives (a loaded module's).
BOOL KShareMarkMapped(int fd);
// A new open of the file behind `fd` that marks it mapped, to be closed when the mapping goes;
// -1 when none can be made.
int KSharePinMapped(int fd);
