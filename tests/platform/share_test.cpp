// Sharing of a file between processes: the share modes of open handles, mapped files and files
// loaded as modules hold for every process of the machine, as they do on Windows, and a process
// that ends without closing (killed) leaves nothing that blocks the others. Each case runs with
// the holder in this process and in another one (a forked child on the same machine root).
#include "test_root.h"
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
const char16_t* const kFile = u"C:\\Share\\held.dat";
const char16_t* const kOther = u"C:\\Share\\other.dat";
const char16_t* const kMoved = u"C:\\Share\\moved.dat";

const DWORD R = GENERIC_READ, W = GENERIC_WRITE, D = DELETE;
const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE, SALL = SR | SW | SD;

// How the first party holds the file.
enum Hold {
    HOLD_HANDLE,       // an open handle (access, share)
    HOLD_MAPPED,       // a view of a mapping, its file and mapping handles closed
    HOLD_MAPPED_OPEN,  // a view of a mapping made from a handle (access, share) that stays open
    HOLD_DATA_MODULE,  // LoadLibraryExW(LOAD_LIBRARY_AS_DATAFILE)
    HOLD_CODE_MODULE,  // LoadLibraryW of a module (the file holds the loader tests' module)
};
// What the second party then tries.
enum Try {
    TRY_OPEN,     // CreateFileW(access, share, disposition)
    TRY_CUT,      // CreateFileW(W, all, OPEN_EXISTING) and SetEndOfFile at 0
    TRY_DELETE,   // DeleteFileW
    TRY_REPLACE,  // MoveFileExW(other file, this one, MOVEFILE_REPLACE_EXISTING)
    TRY_RENAME,   // MoveFileExW(this one, a new name)
};

struct Case {
    const char* rule;  // the Win32 behaviour the case follows
    Hold hold;
    DWORD holdAccess, holdShare;
    Try what;
    DWORD access, share, disposition;
    DWORD error;  // ERROR_SUCCESS: allowed
};

const Case kCases[] = {
    // CreateFileW: "an open request must not conflict with the access mode of a handle already
    // open, and its own share mode must allow the access of the handles already open".
    {"readers that share reading", HOLD_HANDLE, R, SR, TRY_OPEN, R, SR, OPEN_EXISTING, ERROR_SUCCESS},
    {"a writer beside a reader that does not share writing", HOLD_HANDLE, R, SR, TRY_OPEN, W, SR | SW, OPEN_EXISTING,
     ERROR_SHARING_VIOLATION},
    {"a writer beside a reader that shares writing", HOLD_HANDLE, R, SR | SW, TRY_OPEN, W, SR | SW, OPEN_EXISTING,
     ERROR_SUCCESS},
    {"an opener that does not share the reading of an open reader", HOLD_HANDLE, R, SR | SW, TRY_OPEN, W, SW, OPEN_EXISTING,
     ERROR_SHARING_VIOLATION},
    {"a reader that does not share the writing of an open writer", HOLD_HANDLE, W, SALL, TRY_OPEN, R, SR, OPEN_EXISTING,
     ERROR_SHARING_VIOLATION},
    {"an exclusive handle refuses every data access", HOLD_HANDLE, R | W, 0, TRY_OPEN, R, SALL, OPEN_EXISTING,
     ERROR_SHARING_VIOLATION},
    {"attribute access takes no part in sharing", HOLD_HANDLE, R | W, 0, TRY_OPEN, 0, 0, OPEN_EXISTING, ERROR_SUCCESS},
    {"delete access beside a handle that does not share deleting", HOLD_HANDLE, R, SR, TRY_OPEN, D, SALL, OPEN_EXISTING,
     ERROR_SHARING_VIOLATION},
    {"an overwrite beside a handle that shares writing", HOLD_HANDLE, R, SR | SW, TRY_OPEN, W, SR | SW, CREATE_ALWAYS,
     ERROR_SUCCESS},
    {"an overwrite beside a handle that does not share writing", HOLD_HANDLE, R, SR, TRY_OPEN, W, SALL, CREATE_ALWAYS,
     ERROR_SHARING_VIOLATION},
    // DeleteFileW: "the function fails if an application attempts to delete a file that has
    // other handles open for normal I/O"; a handle that shares deleting lets it be deleted.
    {"deleting a file open without delete sharing", HOLD_HANDLE, R, SR | SW, TRY_DELETE, 0, 0, 0, ERROR_SHARING_VIOLATION},
    {"deleting a file open with delete sharing", HOLD_HANDLE, R, SALL, TRY_DELETE, 0, 0, 0, ERROR_SUCCESS},
    // MoveFileExW: the source is opened for deleting; a target that is open cannot be replaced.
    {"renaming a file open without delete sharing", HOLD_HANDLE, R, SR, TRY_RENAME, 0, 0, 0, ERROR_SHARING_VIOLATION},
    {"renaming a file open with delete sharing", HOLD_HANDLE, R, SALL, TRY_RENAME, 0, 0, 0, ERROR_SUCCESS},
    {"replacing a file that is open", HOLD_HANDLE, R, SALL, TRY_REPLACE, 0, 0, 0, ERROR_ACCESS_DENIED},

    // A mapped file: "the requested operation cannot be performed on a file with a user-mapped
    // section open" (ERROR_USER_MAPPED_FILE) for cutting it; deleting it is refused with
    // ERROR_ACCESS_DENIED; writing into it without cutting is allowed.
    {"overwriting a mapped file", HOLD_MAPPED, R, SALL, TRY_OPEN, W, SALL, CREATE_ALWAYS, ERROR_USER_MAPPED_FILE},
    {"truncating a mapped file", HOLD_MAPPED, R, SALL, TRY_OPEN, W, SALL, TRUNCATE_EXISTING, ERROR_USER_MAPPED_FILE},
    {"cutting a mapped file at its end", HOLD_MAPPED, R, SALL, TRY_CUT, 0, 0, 0, ERROR_USER_MAPPED_FILE},
    {"writing into a mapped file", HOLD_MAPPED, R, SALL, TRY_OPEN, R | W, SALL, OPEN_EXISTING, ERROR_SUCCESS},
    {"deleting a mapped file", HOLD_MAPPED, R, SALL, TRY_DELETE, 0, 0, 0, ERROR_ACCESS_DENIED},
    {"replacing a mapped file", HOLD_MAPPED, R, SALL, TRY_REPLACE, 0, 0, 0, ERROR_ACCESS_DENIED},
    // "a mapping takes no part in sharing": once the handle it was made from is closed, an
    // exclusive open succeeds (and still may not cut the file).
    {"an exclusive open of a mapped file whose handle is closed", HOLD_MAPPED, R, 0, TRY_OPEN, R | W, 0, OPEN_EXISTING,
     ERROR_SUCCESS},
    {"the handle a mapping was made from keeps its share mode", HOLD_MAPPED_OPEN, R, SR, TRY_OPEN, W, SALL, OPEN_EXISTING,
     ERROR_SHARING_VIOLATION},

    // A module loaded as a data file is a mapped file too.
    {"overwriting a loaded data module", HOLD_DATA_MODULE, 0, 0, TRY_OPEN, W, SALL, CREATE_ALWAYS, ERROR_USER_MAPPED_FILE},
    {"truncating a loaded data module", HOLD_DATA_MODULE, 0, 0, TRY_OPEN, W, SALL, TRUNCATE_EXISTING,
     ERROR_USER_MAPPED_FILE},
    {"deleting a loaded data module", HOLD_DATA_MODULE, 0, 0, TRY_DELETE, 0, 0, 0, ERROR_ACCESS_DENIED},
    {"replacing a loaded data module", HOLD_DATA_MODULE, 0, 0, TRY_REPLACE, 0, 0, 0, ERROR_ACCESS_DENIED},
    {"reading a loaded data module", HOLD_DATA_MODULE, 0, 0, TRY_OPEN, R, SR, OPEN_EXISTING, ERROR_SUCCESS},
    // A loaded module's file may not be cut or deleted either, but it may be renamed (the way a
    // module in use is replaced: renamed, and the new one put under its name).
    {"overwriting a loaded module", HOLD_CODE_MODULE, 0, 0, TRY_OPEN, W, SALL, CREATE_ALWAYS, ERROR_USER_MAPPED_FILE},
    {"deleting a loaded module", HOLD_CODE_MODULE, 0, 0, TRY_DELETE, 0, 0, 0, ERROR_ACCESS_DENIED},
    {"renaming a loaded module", HOLD_CODE_MODULE, 0, 0, TRY_RENAME, 0, 0, 0, ERROR_SUCCESS},
};

// What a holder keeps; Release gives it all back.
struct Held {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = NULL;
    const void* view = nullptr;
    HMODULE module = NULL;
    bool ok = false;
    void Release()
    {
        if (view) UnmapViewOfFile(view);
        if (mapping) CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (module) FreeLibrary(module);
        *this = Held();
    }
};

Held TakeHold(const Case& c)
{
    Held h;
    switch (c.hold) {
    case HOLD_HANDLE:
        h.file = CreateFileW(kFile, c.holdAccess, c.holdShare, NULL, OPEN_EXISTING, 0, NULL);
        h.ok = h.file != INVALID_HANDLE_VALUE;
        break;
    case HOLD_MAPPED:
    case HOLD_MAPPED_OPEN:
        h.file = CreateFileW(kFile, c.holdAccess, c.holdShare, NULL, OPEN_EXISTING, 0, NULL);
        if (h.file == INVALID_HANDLE_VALUE) break;
        h.mapping = CreateFileMappingW(h.file, NULL, PAGE_READONLY, 0, 0, NULL);
        if (h.mapping) h.view = MapViewOfFile(h.mapping, FILE_MAP_READ, 0, 0, 0);
        h.ok = h.view != nullptr;
        CloseHandle(h.mapping);
        h.mapping = NULL;
        if (c.hold == HOLD_MAPPED) {
            CloseHandle(h.file);
            h.file = INVALID_HANDLE_VALUE;
        }
        break;
    case HOLD_DATA_MODULE:
        h.module = LoadLibraryExW(kFile, NULL, LOAD_LIBRARY_AS_DATAFILE);
        h.ok = h.module != NULL;
        break;
    case HOLD_CODE_MODULE:
        h.module = LoadLibraryW(kFile);
        h.ok = h.module != NULL;
        break;
    }
    return h;
}

// The second party's attempt: ERROR_SUCCESS or the error it failed with.
DWORD Attempt(const Case& c)
{
    DWORD err = ERROR_SUCCESS;
    switch (c.what) {
    case TRY_OPEN: {
        HANDLE h = CreateFileW(kFile, c.access, c.share, NULL, c.disposition, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) return GetLastError();
        CloseHandle(h);
        break;
    }
    case TRY_CUT: {
        HANDLE h = CreateFileW(kFile, W, SALL, NULL, OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) return GetLastError();
        if (!SetEndOfFile(h)) err = GetLastError();
        CloseHandle(h);
        break;
    }
    case TRY_DELETE:
        if (!DeleteFileW(kFile)) err = GetLastError();
        break;
    case TRY_REPLACE:
        if (!MoveFileExW(kOther, kFile, MOVEFILE_REPLACE_EXISTING)) err = GetLastError();
        break;
    case TRY_RENAME:
        if (!MoveFileExW(kFile, kMoved, 0)) err = GetLastError();
        break;
    }
    return err;
}

// A child process of the same machine root that holds the file as a case says until told to
// let go (a byte on its pipe) or killed.
struct HolderProcess {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    bool Start(const Case& c)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(in[1]);
            close(out[0]);
            Held h = TakeHold(c);
            char ok = h.ok ? 'T' : 'F';
            if (write(out[1], &ok, 1) != 1) _exit(2);
            char cmd;
            if (read(in[0], &cmd, 1) != 1) _exit(3);
            h.Release();
            _exit(0);
        }
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
        char ok = 0;
        return pid > 0 && read(fromChild, &ok, 1) == 1 && ok == 'T';
    }
    int Stop(bool kill9)
    {
        if (pid <= 0) return -1;
        if (kill9) kill(pid, SIGKILL);
        else if (write(toChild, "x", 1) != 1) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(toChild);
        close(fromChild);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~HolderProcess() { Stop(true); }
};

class ShareTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Share", NULL));
    }
    void Fresh(const Case& c)
    {
        DeleteFileW(kMoved);
        if (c.hold == HOLD_CODE_MODULE) {
            if (module_.empty()) module_ = ReadHostFile(VPLX_BIN_DIR "/libvplxtest_module.so");
            WriteHostFile(Host(kFile), module_);
        } else {
            WriteHostFile(Host(kFile), std::string(8192, 'h'));
        }
        WriteHostFile(Host(kOther), "other");
    }
    std::string module_;
};

std::string Describe(const Case& c, const char* where) { return std::string(c.rule) + " (holder in " + where + ")"; }
}

TEST_F(ShareTest, HoldersInThisProcess)
{
    for (const Case& c : kCases) {
        Fresh(c);
        Held h = TakeHold(c);
        ASSERT_TRUE(h.ok) << Describe(c, "this process");
        EXPECT_EQ(Attempt(c), c.error) << Describe(c, "this process");
        h.Release();
    }
}

TEST_F(ShareTest, HoldersInAnotherProcess)
{
    for (const Case& c : kCases) {
        Fresh(c);
        HolderProcess p;
        ASSERT_TRUE(p.Start(c)) << Describe(c, "another process");
        EXPECT_EQ(Attempt(c), c.error) << Describe(c, "another process");
        EXPECT_EQ(p.Stop(false), 0) << Describe(c, "another process");
        // Once the holder has let go, everything is allowed again.
        EXPECT_EQ(Attempt(Case{"", HOLD_HANDLE, 0, 0, TRY_OPEN, R | W, 0, CREATE_ALWAYS, 0}), (DWORD)ERROR_SUCCESS)
            << Describe(c, "another process") << ", after it let go";
    }
}

// A process that is killed while it holds the file leaves nothing behind that refuses others.
TEST_F(ShareTest, AKilledHolderBlocksNothing)
{
    for (const Case& c : kCases) {
        if (c.error == ERROR_SUCCESS) continue;
        Fresh(c);
        HolderProcess p;
        ASSERT_TRUE(p.Start(c)) << c.rule;
        EXPECT_EQ(Attempt(c), c.error) << c.rule;
        EXPECT_EQ(p.Stop(true), 128 + SIGKILL);
        Fresh(c);
        EXPECT_EQ(Attempt(c), (DWORD)ERROR_SUCCESS) << c.rule << ", after the holder was killed";
    }
}

// Two processes that open the same file exclusively at the same moment: exactly one gets it.
TEST_F(ShareTest, OneOfTwoExclusiveOpensAtOnce)
{
    Fresh(kCases[0]);
    for (int round = 0; round < 10; round++) {
        int go[2], res[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(res), 0);
        pid_t pid = fork();
        if (pid == 0) {
            char c;
            if (read(go[0], &c, 1) != 1) _exit(2);
            HANDLE h = CreateFileW(kFile, R | W, 0, NULL, OPEN_EXISTING, 0, NULL);
            char got = h != INVALID_HANDLE_VALUE ? '1' : '0';
            if (write(res[1], &got, 1) != 1) _exit(3);
            if (read(go[0], &c, 1) != 1) _exit(4);  // holds it until the parent has counted
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        ASSERT_EQ(write(go[1], "g", 1), 1);
        HANDLE mine = CreateFileW(kFile, R | W, 0, NULL, OPEN_EXISTING, 0, NULL);
        char theirs = 0;
        ASSERT_EQ(read(res[0], &theirs, 1), 1);
        int winners = (mine != INVALID_HANDLE_VALUE) + (theirs == '1');
        EXPECT_EQ(winners, 1) << "round " << round;
        if (mine != INVALID_HANDLE_VALUE) CloseHandle(mine);
        ASSERT_EQ(write(go[1], "e", 1), 1);
        int status = 0;
        waitpid(pid, &status, 0);
        for (int fd : {go[0], go[1], res[0], res[1]}) close(fd);
    }
}
