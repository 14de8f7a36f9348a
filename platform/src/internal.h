// Shared internals of the stand-in: UTF conversion, host path mapping, the kernel handle
// table and the machine configuration snapshot.
#pragma once
#include <windows.h>
#include <vplxplat.h>
#include <atomic>
#include <memory>
#include <string>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#define PLAT_EXPORT extern "C" __attribute__((visibility("default")))

// --- text ---------------------------------------------------------------------------
size_t PlatWcsLen(LPCWSTR s);
std::string PlatWideToUtf8(LPCWSTR s, ptrdiff_t len = -1);
// Writes the UTF-8 of the character at s[0] (of `avail` units, at least 1) to `out` (room for 4
// bytes), as PlatWideToUtf8 does: a surrogate pair is one character, a lone surrogate is kept.
// Returns the bytes written; *used is the UTF-16 units taken (1 or 2).
size_t PlatPutUtf8(const WCHAR* s, size_t avail, char* out, size_t* used);
std::u16string PlatUtf8ToWide(const char* s, ptrdiff_t len = -1);
// Simple case folding of one UTF-16 unit (ASCII, Latin-1 and the common ranges), as the
// file system and the registry use for case-insensitive names.
WCHAR PlatFoldCase(WCHAR c);
int PlatWcsICmp(LPCWSTR a, LPCWSTR b);
// Case-insensitive comparison of two UTF-8 names by the same folding.
bool PlatUtf8IEqual(const std::string& a, const std::string& b);

// --- paths --------------------------------------------------------------------------
enum {
    PLAT_MAP_WILDCARDS = 1,  // the last component may hold '*' and '?' (FindFirstFileW)
    // The host path of the name exactly as written, without looking whether it is there (no
    // lstat): for a caller whose own open tells, and that maps again without this flag when
    // the open finds nothing.
    PLAT_MAP_AS_WRITTEN = 2,
    // The general route alone: the path split into its components whatever it is, never the
    // single pass that maps a plain full drive path (for tests that compare the two).
    PLAT_MAP_GENERAL = 4,
};
// What PlatMapPath learned of the host path on the way: when `known`, `st` is the path's lstat
// (the path exists exactly as mapped), so callers need not stat it again.
struct PlatPathStat {
    bool known;
    struct stat st;
    bool missing;  // the folder exists as written and has no entry of the last name in any case
};
// Maps a Windows path to a host path under the root; components that exist are matched
// case-insensitively, the rest kept as written. FALSE with the last error set on a bad name.
// A path that exists with every component exactly as written costs one lstat; only a path
// that does not is looked up component by component. `found` (may be NULL) receives that lstat,
// or says that the file is missing from a folder that is there (two stat calls in all).
BOOL PlatMapPath(LPCWSTR winPath, std::string& host, DWORD flags = 0, PlatPathStat* found = nullptr);
// Windows form of a full path (drive, backslashes, '.' and '..' resolved) for a possibly
// relative path; FALSE on a bad name.
BOOL PlatFullWindowsPath(LPCWSTR winPath, std::u16string& full);
// The names of a host folder in the order the folder gives them ("." and ".." among them), and
// for each whether it is plain ASCII.
struct PlatFolderNames {
    std::vector<std::string> names;
    std::vector<bool> ascii;
};
// The names of host folder `dir` as they are now, NULL when it cannot be listed. A listing is kept
// per process and given again while the folder's stat (identity, modification and change time
// to the nanosecond) is the one it was read with, provided the folder had last changed well
// before that read (file times advance in coarse steps, so a change in the step of the read
// would not show). `known` (may be NULL) is the folder's stat just taken.
std::shared_ptr<const PlatFolderNames> PlatListFolder(const std::string& dir, const struct stat* known = nullptr);
// Whether entry i of `names` equals `name` without regard to case, as PlatUtf8IEqual tells;
// `nameAscii` says whether `name` is plain ASCII.
bool PlatFolderNameEqual(const PlatFolderNames& names, size_t i, const std::string& name, bool nameAscii);
// The first name of `names`, in the folder's order, that equals `name` (UTF-8) without regard to
// case; "" when none does.
std::string PlatFolderMatch(const PlatFolderNames& names, const std::string& name);
// Host path of the root's drive folder, for example "<root>/C".
std::string PlatDriveDir(WCHAR letter);
// The root's host path as this thread last read it (without a lock while the root stays the
// same; read again after a switch): its length, *dir its characters (not NUL-terminated). 0 for
// a root longer than the threads keep, which callers take from PlatDriveDir instead.
enum : size_t { kKeptRootChars = 1024 };
size_t PlatRootOfThread(const char** dir);
// Maps a host errno to a Win32 error code.
DWORD PlatErrnoToWin32(int err);

// --- handles ------------------------------------------------------------------------
enum PlatHandleKind {
    PLAT_H_ANY = 0,
    PLAT_H_FILE = 1,
    PLAT_H_MAPPING,
    PLAT_H_MUTEX,
    PLAT_H_EVENT,
    PLAT_H_TOKEN,
    PLAT_H_PROCESS,
    PLAT_H_THREAD,
    PLAT_H_FIND,
};
// Base of every kernel object behind a handle. `destroy` frees the object when its last
// reference goes.
struct PlatObject {
    int kind;
    std::atomic<int> refs;
    void (*destroy)(PlatObject*);
};
void PlatObjectInit(PlatObject* obj, int kind, void (*destroy)(PlatObject*));
// Gives the object a handle (taking over the caller's reference); NULL when the table is full.
HANDLE PlatHandleAlloc(PlatObject* obj);
// The object behind a handle with one more reference, or NULL with ERROR_INVALID_HANDLE.
PlatObject* PlatHandleRef(HANDLE h, int kind);
void PlatObjectRelease(PlatObject* obj);
// Closes a handle of the given kind (PLAT_H_ANY for CloseHandle).
BOOL PlatHandleClose(HANDLE h, int kind);

// --- machine configuration ---------------------------------------------------------
// A snapshot of the configuration of the current root, loaded on first use and after a root
// switch. It is a copy, so a concurrent PlatSetMachineConfig never changes it under the reader.
PLAT_MACHINE_CONFIG PlatConfig();
// Host path of a file in the root, for example PlatRootFile("machine.db").
std::string PlatRootFile(const char* name);

// --- files of the root written as a whole (root_files.cpp) --------------------------------
// Modes of what the stand-in creates in the root: private to the owner, whatever the umask.
enum : unsigned { PLAT_DIR_MODE = 0700, PLAT_FILE_MODE = 0600 };
// A temporary name of this writer beside `path`: "<dir>/.<name>.<pid>.<n>.tmp".
std::string PlatTempNameFor(const std::string& path);
// Syncs a folder (its entries); FALSE with errno set when it cannot.
bool PlatSyncDir(const std::string& dir);
// Syncs the data of an open file (`path` names it for the event hook); FALSE with errno set.
bool PlatSyncHostFileData(int fd, const std::string& path);
// Starts the writeback of an open file's data without waiting for it (a batch of files starts
// them all before it syncs the first, so that the disk takes them in one commit).
void PlatStartHostFileWriteback(int fd);
// The folder of a host path ("." for a bare name, "/" for a file at the top).
std::string PlatHostDirOf(const std::string& path);
// Whether the calling thread owns a machine-wide (named) mutex (kernel_sync.cpp).
bool PlatThreadHoldsMachineMutex(void);
// Writes into their files the profile writes held while a writer owned a machine-wide mutex
// (profile.cpp); the start of a program, a change of the machine's database and the last release
// of such a mutex call it first. With `syncDirs` (a change of the database, the release) the
// folders left to sync are synced too; a file call that only needs the writes in their files
// leaves them for later. Never called with the profile writers' lock held. Returns ERROR_SUCCESS
// or the error of the first file that could not be written (it keeps its bytes on the disk); a
// thread that owns such a mutex also keeps that error for PlatTakeHeldWriteFailure.
DWORD PlatPublishHeldProfileWrites(bool syncDirs = true);
// The first failure to put a held write of the calling thread's batch in its file since it was
// last asked (ERROR_SUCCESS when none), cleared: the last release of its machine-wide mutex
// reports it to the caller, so that a write the caller was told had succeeded never vanishes
// without a word.
DWORD PlatTakeHeldWriteFailure(void);
// Syncs a folder in which a file was put in place while the thread owns a machine-wide mutex with
// the held writes' folders: before the mutex is let go or the machine's database changes.
void PlatSyncDirLater(const std::string& dir);
// The same for one file (`folder` false) or the files of one folder, by host path; TRUE when it
// wrote any.
// `named` (for a folder; may be null) picks the files by their name in the folder (a search
// publishes only those its pattern finds).
bool PlatPublishHeldProfileWritesOf(const std::string& host, bool folder,
                                    bool (*named)(const std::string& name, const void* with) = nullptr,
                                    const void* with = nullptr);
// The same for every file but `host` (a host path): a call that changes the file system puts the
// profile writes made before it on disk first, so that the files reach the disk in the order the
// process wrote them (a list file renamed into place never names members still held).
// The folders left to sync stay so, except those of the files it writes. ERROR_SUCCESS or the
// error of the first file that could not be written.
DWORD PlatPublishOtherHeldProfileWrites(const std::string& host);
// Whether profile writes are held for a file (by host path).
bool PlatProfileWritesHeld(const std::string& host);
// Moves a file whose profile writes are held to `target`: the file as the process sees it written
// straight under the new name (data synced, renamed into place, folder synced) and the old name
// removed, in place of a write under the old name and a rename. ERROR_SUCCESS or the Win32 error.
DWORD PlatPublishHeldProfileWritesAs(const std::string& host, const std::string& target, mode_t mode);
// The move of a file that only the process has seen (its profile writes are held and it is not on
// the disk) while the thread owns a machine-wide mutex: its writes are held under `target` instead,
// to reach the disk with the others when the mutex is let go (until then the process sees the
// moved file under the new name, and the other processes the target as it was). FALSE (nothing
// done) when the thread owns no such mutex, nothing is held for `host`, it is on the disk, or the
// target cannot be replaced.
bool PlatHoldProfileWritesAs(const std::string& host, const std::string& target);
// Tells the test's event hook (PlatSetFileEventHook) of a sync or a rename.
void PlatNoteFileEvent(DWORD kind, const std::string& path);
// Replaces `path` with `data` through a temporary file of this writer: written, synced,
// renamed over `path` and the folder synced, so that the new contents are on disk when it
// returns and a crash leaves the old file or the new one. The file gets `mode` (owner bits).
// The caller serialises writers of one file. Returns ERROR_SUCCESS or the Win32 error. Without
// `syncDir` the folder is left for the caller to sync (the rename then reaches the disk later;
// a power loss before leaves the old file).
DWORD PlatReplaceHostFile(const std::string& path, const std::string& data, mode_t mode, bool syncDir = true);
// PlatReplaceHostFile for several files at once, in the same order for each (data synced before
// its rename, the folders after the renames), each folder synced once: `result` of each gets
// ERROR_SUCCESS or the Win32 error; the folders in `dirs` are synced with theirs. The caller
// serialises the writers of each file.
struct PlatHostReplacement {
    std::string path, data;
    mode_t mode;
    DWORD result;
};
void PlatReplaceHostFiles(std::vector<PlatHostReplacement>& files, std::vector<std::string> dirs = {});
// The full disk of the tests (PlatSetTestDiskFull): true when the write about to be made is to
// fail with ERROR_DISK_FULL; a write it lets through counts against what is left.
bool PlatTestDiskFull();
// Whether the tests' full disk has no room left now (it counts nothing): writes held in memory
// before it filled up fail when they are put in their files.
bool PlatTestDiskFullNow();

// --- test hooks armed now (each beside its hook), for PlatGetArmedTestHooks -----------------
bool PlatTestDiskFullArmed();
bool PlatTestCrashPointArmed();
bool PlatTestStopAddArmed();
bool PlatTestClockArmed();
bool PlatTestLocalTimeArmed();
bool PlatTestAllocFailureArmed();  // of the calling thread
bool PlatProcessImagePathSet();
bool PlatFileEventHookSet();
// Whether the program start hook of the tests is set (kernel_process.cpp).
bool PlatProcessStartHookSet();
// Notes that this process writes temporary files in `root` (once per process and root), so
// that if it dies the next process to open the root looks for what it left.
void PlatNoteTempWriter(const std::string& root);
struct PLAT_ROOT_TIDY {
    DWORD modesRepaired;      // files and folders whose group and other bits were taken off
    DWORD staleFilesRemoved;  // temporary files of writers that are gone
};
// Once per process and root (or again with `force`): when a writer died since the root was
// last tidied (or with `force`), removes temporary files of dead writers and makes the
// root's files and folders private to the owner. Only a folder that holds a machine file
// (machine.db, machine.ini, machine.key) is touched.
PLAT_ROOT_TIDY PlatTidyRootOnce(bool force);

// --- current directory (Windows form, with drive and trailing component, no trailing '\') -
std::u16string PlatCurrentDir();
void PlatSetCurrentDir(const std::u16string& full);
