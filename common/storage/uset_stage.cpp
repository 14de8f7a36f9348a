// A change of the user settings file that takes several writes (a watermark moved down a place
// for each entry after a deleted one, the count, the former last section) made whole on a
// private copy beside the file and renamed into its place: a killed change leaves the file as it
// was, a reader never sees it half done. Under the named mutex the file's bytes are read, the
// copy "<file>.~vs<process><thread>" is written from them (VsuStageName, the pattern that
// VsuRemoveStaleStages clears), and while the change runs the context's user settings file is
// the copy (LocGetUserIniPathFromInfo asks UsetStageRedirect). At the end the copy takes the
// file's place only when the file still holds the bytes the change started from: a writer that
// does not take the mutex and wrote the file meanwhile keeps its write and the change is run
// again from it.
#include <windows.h>
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/device_state.h"
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "storage/uset_stage.h"
#include <vector>

struct UsetStage {
    DriverContext* ctx;
    WCHAR file[MAX_PATH], stage[MAX_PATH];
    std::vector<BYTE> start;  // the file's bytes when the change began
    BOOL existed;
    int depth;
};

// The stage of each thread's running change (one at a time per thread; a nested change joins
// it), in slots claimed by thread id: no thread-local storage, which a library unloaded while
// its process runs on cannot keep.
enum { STAGE_THREAD_SLOTS = 32 };
static struct StageSlot {
    LONG volatile thread;
    UsetStage* volatile stage;
} s_slots[STAGE_THREAD_SLOTS];

static UsetStage* CurrentStage(void)
{
    LONG me = (LONG)GetCurrentThreadId();
    for (StageSlot& slot : s_slots)
        if (slot.thread == me) return slot.stage;
    return NULL;
}

// Records (or, with NULL, clears) the thread's stage; FALSE when every slot is taken.
static BOOL SetCurrentStage(UsetStage* stage)
{
    LONG me = (LONG)GetCurrentThreadId();
    for (StageSlot& slot : s_slots) {
        if (slot.thread != me) continue;
        slot.stage = stage;
        if (!stage) InterlockedExchange(&slot.thread, 0);
        return TRUE;
    }
    if (!stage) return TRUE;
    for (StageSlot& slot : s_slots) {
        if (InterlockedCompareExchange(&slot.thread, me, 0) != 0) continue;
        slot.stage = stage;
        return TRUE;
    }
    return FALSE;
}

enum { STAGE_FILE_MAX = 64 * 1024 * 1024 };

// The whole file; FALSE when it cannot be read (a missing file is read as none).
static BOOL ReadWhole(LPCWSTR path, std::vector<BYTE>* bytes, BOOL* exists)
{
    bytes->clear();
    *exists = FALSE;
    UtilNoteFileRead();
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    }
    *exists = TRUE;
    BOOL ok = TRUE;
    for (;;) {
        BYTE chunk[16384];
        DWORD got = 0;
        if (!ReadFile(h, chunk, sizeof(chunk), &got, NULL)) {
            ok = FALSE;
            break;
        }
        if (!got) break;
        if (bytes->size() + got > STAGE_FILE_MAX) {
            ok = FALSE;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    CloseHandle(h);
    return ok;
}

static BOOL WriteWhole(LPCWSTR path, const std::vector<BYTE>& bytes)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    DWORD put = 0;
    BOOL ok = bytes.empty() || (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL) && put == bytes.size());
    CloseHandle(h);
    if (!ok) DeleteFileW(path);
    return ok;
}

static void RemoveStage(LPCWSTR stage)
{
    SetFileAttributesW(stage, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(stage);
}

UsetStage* UsetStageBegin(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    if (UsetStage* running = CurrentStage()) {
        if (running->ctx != ctx) return NULL;
        running->depth++;
        return running;
    }
    LPCWSTR file = LocGetUserIniPath(ctx);
    if (!file || !file[0] || lstrlenW(file) >= MAX_PATH) return NULL;
    UsetStage* s = new UsetStage;
    s->ctx = ctx;
    s->depth = 1;
    lstrcpynW(s->file, file, MAX_PATH);
    EnvLockGlobalMutex(ctx);
    // A read-only file is changed in place, where its writes fail as before.
    DWORD attr = GetFileAttributesW(s->file);
    BOOL usable = attr == INVALID_FILE_ATTRIBUTES || !(attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
    VsuRemoveStaleStages(s->file);
    if (!usable || !VsuStageName(s->file, s->stage) || !ReadWhole(s->file, &s->start, &s->existed) ||
        (s->existed && !WriteWhole(s->stage, s->start))) {
        EnvUnlockGlobalMutexAfterReading(ctx);  // no stage begun: nothing of it was written
        delete s;
        return NULL;
    }
    if (!SetCurrentStage(s)) {
        DeleteFileW(s->stage);
        EnvUnlockGlobalMutexAfterReading(ctx);  // the stage was never written through the profile
        delete s;
        return NULL;
    }
    return s;
}

LPCWSTR UsetStageRedirect(DriverContext* ctx, LPCWSTR file)
{
    UsetStage* s = CurrentStage();
    if (!s || s->ctx != ctx || !file || lstrcmpiW(file, s->file) != 0) return NULL;
    return s->stage;
}

INT32 UsetStageEnd(UsetStage* s, BOOL commit)
{
    if (!s || s != CurrentStage()) return 0;
    if (--s->depth > 0) return commit ? 1 : 0;
    SetCurrentStage(NULL);
    INT32 result = 0;
    if (commit) {
        std::vector<BYTE> now;
        BOOL exists = FALSE;
        if (!ReadWhole(s->file, &now, &exists)) result = 0;
        else if (exists != s->existed || now != s->start) result = -1;
        else if (GetFileAttributesW(s->stage) == INVALID_FILE_ATTRIBUTES)
            result = s->existed ? 0 : 1;  // nothing was written
        // Written through: the saved file is on the disk when the save returns.
        else result = MoveFileExW(s->stage, s->file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
    }
    if (result != 1) RemoveStage(s->stage);
    // Writes of the change still held (a stage that was not moved, a file changed in place) that
    // cannot reach the disk as the mutex goes fail the change.
    if (!EnvUnlockGlobalMutex(s->ctx)) result = 0;
    delete s;
    return result;
}
