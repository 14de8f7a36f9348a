// The order in which replaced files reach the disk, and the profile writes held while a writer
// owns a machine-wide mutex.
//
// A file that replaces another must survive a power loss whole: its data is synced before the
// rename that puts it in place, and the folder holding the new name is synced after the rename,
// before the call returns ("MOVEFILE_WRITE_THROUGH: the function does not return until the file
// has actually been moved on the disk"; "FlushFileBuffers flushes the buffers of a specified file
// and causes all buffered data to be written to a file"). The file layer tells a hook of every
// data sync, rename and folder sync, in the order they happen.
//
// Profile writes made while the thread owns a named mutex change the process's copy of the file
// ("the system keeps a cached version of the file"; "processes that edit the file itself use the
// original file until the cache has been cleared") and reach the file when the mutex is let go.
#include "test_root.h"
#include "in_child.h"
#include <vplxplat_test.h>
#include <mutex>
#include <string>
#include <vector>

namespace {
const char16_t* const kIni = u"C:\\Data\\order.ini";

struct FileEvent {
    DWORD kind;
    std::string path;
};
std::mutex g_eventsLock;
std::vector<FileEvent>& Events()
{
    static std::vector<FileEvent> events;
    return events;
}
void Record(DWORD kind, const char* path)
{
    std::lock_guard<std::mutex> lock(g_eventsLock);
    Events().push_back({kind, path});
}

std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class DiskOrderTest : public RootTest {
public:
    std::string Bytes(LPCWSTR winPath) { return ReadHostFile(Host(winPath)); }

protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
        Events().clear();
        PlatSetFileEventHook(Record);
    }
    void TearDown() override
    {
        PlatSetFileEventHook(NULL);
        Events().clear();
        RootTest::TearDown();
    }
    std::vector<FileEvent> Take()
    {
        std::lock_guard<std::mutex> lock(g_eventsLock);
        std::vector<FileEvent> out = Events();
        Events().clear();
        return out;
    }
    size_t Renames(const std::vector<FileEvent>& ev, const std::string& target)
    {
        size_t n = 0;
        for (auto& e : ev) n += e.kind == PLAT_FILE_EVENT_RENAME && e.path == target;
        return n;
    }
    // Every rename into `target` follows a data sync of the file it moves (a temporary file of
    // the target's folder, or `source` when given) and is followed by a sync of the target's
    // folder; at least one rename happened.
    void ExpectDurableRenames(const std::vector<FileEvent>& ev, const std::string& target, const std::string& source = "")
    {
        size_t renames = 0;
        for (size_t i = 0; i < ev.size(); i++) {
            if (ev[i].kind != PLAT_FILE_EVENT_RENAME || ev[i].path != target) continue;
            renames++;
            bool synced = false;
            for (size_t j = 0; j < i; j++) {
                if (ev[j].kind != PLAT_FILE_EVENT_DATA_SYNC) continue;
                bool moved = source.empty() ? DirOf(ev[j].path) == DirOf(target) && NameOf(ev[j].path)[0] == '.' &&
                                                  NameOf(ev[j].path).find(NameOf(target)) == 1
                                            : ev[j].path == source;
                synced = synced || moved;
            }
            EXPECT_TRUE(synced) << "the data renamed into " << target << " was not synced before the rename";
            bool dirAfter = false;
            for (size_t j = i + 1; j < ev.size() && !dirAfter; j++)
                dirAfter = ev[j].kind == PLAT_FILE_EVENT_DIR_SYNC && ev[j].path == DirOf(target);
            EXPECT_TRUE(dirAfter) << "the folder of " << target << " was not synced after the rename";
        }
        EXPECT_GT(renames, 0u) << "nothing was renamed into " << target;
    }
};

// "The data synced before the rename that publishes it, the folder after": every way the stand-in
// replaces a file of the profile API.
TEST_F(DiskOrderTest, ProfileWritesSyncTheDataBeforeTheRenameAndTheFolderAfter)
{
    struct Case {
        const char* what;
        BOOL (*write)();
    } cases[] = {
        {"a new key", [] { return WritePrivateProfileStringW(u"S", u"Key", u"one", kIni); }},
        {"a changed key", [] { return WritePrivateProfileStringW(u"S", u"Key", u"two", kIni); }},
        {"a whole section", [] { return WritePrivateProfileSectionW(u"T", u"a=1\0b=2\0", kIni); }},
        {"a deleted key", [] { return WritePrivateProfileStringW(u"S", u"Key", NULL, kIni); }},
        {"a deleted section", [] { return WritePrivateProfileStringW(u"T", NULL, NULL, kIni); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write());
        ExpectDurableRenames(Take(), Host(kIni));
    }
}

// "MOVEFILE_WRITE_THROUGH: the function does not return until the file has actually been moved on
// the disk": the moved file's data first, the rename, then the folder; without the flag the move
// asks nothing of the disk.
TEST_F(DiskOrderTest, MoveWithWriteThroughSyncsTheFileThenTheFolder)
{
    for (bool through : {true, false}) {
        SCOPED_TRACE(through ? "MOVEFILE_WRITE_THROUGH" : "without the flag");
        WriteHostFile(Host(u"C:\\Data\\stage.tmp"), "[S]\r\nKey=staged\r\n");
        WriteHostFile(Host(u"C:\\Data\\target.ini"), "[S]\r\nKey=old\r\n");
        Take();
        DWORD flags = MOVEFILE_REPLACE_EXISTING | (through ? MOVEFILE_WRITE_THROUGH : 0);
        ASSERT_TRUE(MoveFileExW(u"C:\\Data\\stage.tmp", u"C:\\Data\\target.ini", flags));
        std::vector<FileEvent> ev = Take();
        if (through) {
            ExpectDurableRenames(ev, Host(u"C:\\Data\\target.ini"), Host(u"C:\\Data\\stage.tmp"));
        } else {
            EXPECT_TRUE(ev.empty());
        }
        EXPECT_EQ(ReadHostFile(Host(u"C:\\Data\\target.ini")), "[S]\r\nKey=staged\r\n");
    }
}

// "FlushFileBuffers causes all buffered data to be written to a file": the handle's data is synced.
TEST_F(DiskOrderTest, FlushFileBuffersSyncsTheFile)
{
    HANDLE h = CreateFileW(u"C:\\Data\\flushed.bin", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "data", 4, &done, NULL));
    Take();
    ASSERT_TRUE(FlushFileBuffers(h));
    std::vector<FileEvent> ev = Take();
    CloseHandle(h);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, (DWORD)PLAT_FILE_EVENT_DATA_SYNC);
    EXPECT_EQ(ev[0].path, Host(u"C:\\Data\\flushed.bin"));
}

// A burst of writes under a machine-wide mutex replaces the file once, when the mutex is let go,
// and leaves the bytes that the same writes leave without the mutex; the process reads its own
// writes meanwhile, through the profile API and through the file calls.
TEST_F(DiskOrderTest, WritesUnderAMachineMutexReachTheFileOnceWhenItIsLetGo)
{
    const char16_t* const plain = u"C:\\Data\\plain.ini";
    const std::string start = "; kept\r\n[A]\r\nx=0\r\n\r\n[B]\r\ny=0\r\n";
    WriteHostFile(Host(kIni), start);
    WriteHostFile(Host(plain), start);
    auto burst = [](const char16_t* file) {
        bool ok = true;
        for (int i = 0; i < 40; i++) {
            std::u16string key = u"k" + U16(std::to_string(i).c_str());
            ok = ok && WritePrivateProfileStringW(i % 2 ? u"A" : u"C", key.c_str(), u"v", file);
            WritePrivateProfileStringW(NULL, NULL, NULL, file);  // the flush after each write
        }
        ok = ok && WritePrivateProfileStringW(u"B", u"y", u"1", file) && WritePrivateProfileStringW(u"A", u"x", NULL, file);
        ok = ok && WritePrivateProfileSectionW(u"D", u"p=1\0q=2\0", file);
        return ok;
    };
    ASSERT_TRUE(burst(plain));
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    Take();
    ASSERT_TRUE(burst(kIni));
    EXPECT_EQ(Renames(Take(), Host(kIni)), 0u) << "a write under the mutex replaced the file";
    EXPECT_EQ(ReadHostFile(Host(kIni)), start) << "the file changed before the mutex was let go";
    // The process sees its writes.
    WCHAR v[16];
    EXPECT_EQ(GetPrivateProfileStringW(u"B", u"y", u"", v, 16, kIni), 1u);
    EXPECT_EQ(std::u16string(v), u"1");
    ASSERT_TRUE(ReleaseMutex(m));
    std::vector<FileEvent> ev = Take();
    EXPECT_EQ(Renames(ev, Host(kIni)), 1u);
    ExpectDurableRenames(ev, Host(kIni));
    EXPECT_EQ(ReadHostFile(Host(kIni)), ReadHostFile(Host(plain)));
    CloseHandle(m);
}

// A file call of the process on a file with held writes (an open, a copy, a move) sees them; the
// file it saw is on the disk, data before the rename and folder after, when the mutex is let go.
TEST_F(DiskOrderTest, FileCallsSeeTheHeldWrites)
{
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    struct Case {
        const char* what;
        std::string (*read)(DiskOrderTest*);
        const char16_t* placed;  // the name the held writes are put under
    } cases[] = {
        {"CreateFileW and ReadFile",
         [](DiskOrderTest*) {
             HANDLE h = CreateFileW(kIni, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
             char buf[256];
             DWORD got = 0;
             if (h == INVALID_HANDLE_VALUE) return std::string("<no file>");
             ReadFile(h, buf, sizeof buf, &got, NULL);
             CloseHandle(h);
             return std::string(buf, got);
         },
         kIni},
        {"CopyFileW",
         [](DiskOrderTest* t) {
             if (!CopyFileW(kIni, u"C:\\Data\\copy.ini", FALSE)) return std::string("<no copy>");
             return t->Bytes(u"C:\\Data\\copy.ini");
         },
         kIni},
        {"MoveFileExW",
         [](DiskOrderTest* t) {
             if (!MoveFileExW(kIni, u"C:\\Data\\moved.ini", MOVEFILE_REPLACE_EXISTING)) return std::string("<no move>");
             return t->Bytes(u"C:\\Data\\moved.ini");
         },
         u"C:\\Data\\moved.ini"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHostFile(Host(kIni), "[S]\r\nKey=old\r\n");
        ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
        Take();
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"held", kIni));
        EXPECT_EQ(c.read(this), "[S]\r\nKey=held\r\n");
        ASSERT_TRUE(ReleaseMutex(m));
        ExpectDurableRenames(Take(), Host(c.placed));
    }
    CloseHandle(m);
}

// A key another process wrote into the file while this one held its writes is kept: the held
// writes are made again on the file as it is when they reach it. A held write into a read-only
// file fails at once, as the write would without the mutex.
TEST_F(DiskOrderTest, HeldWritesKeepWhatAnotherProcessWroteMeanwhile)
{
    WriteHostFile(Host(kIni), "[S]\r\nKey=old\r\n");
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"mine", kIni));
    // The other process reads the file as it was and writes a key of its own.
    EXPECT_EQ(InChild([] {
                  WCHAR v[16];
                  GetPrivateProfileStringW(u"S", u"Key", u"", v, 16, kIni);
                  if (std::u16string(v) != u"old") return 1;
                  return WritePrivateProfileStringW(u"S", u"Theirs", u"1", kIni) ? 0 : 2;
              }),
              0);
    ASSERT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(ReadHostFile(Host(kIni)), "[S]\r\nKey=mine\r\nTheirs=1\r\n");

    SetFileAttributesW(kIni, FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"Key", u"refused", kIni));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    WCHAR v[16];
    GetPrivateProfileStringW(u"S", u"Key", u"", v, 16, kIni);
    EXPECT_EQ(std::u16string(v), u"mine");
    ASSERT_TRUE(ReleaseMutex(m));
    SetFileAttributesW(kIni, FILE_ATTRIBUTE_NORMAL);
    CloseHandle(m);
}
}  // namespace

namespace {
// The machine's writes reach the disk in the order they were made: a change of the registry (the
// machine's database, as printer data) after held profile writes puts those writes in their file
// first, so that a process killed after the change never leaves it without the writes before it.
TEST_F(DiskOrderTest, ARegistryChangeAfterHeldWritesPutsThemInTheirFileFirst)
{
    WriteHostFile(Host(kIni), "[S]\r\nKey=old\r\n");
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"before the registry", kIni));
    EXPECT_EQ(ReadHostFile(Host(kIni)), "[S]\r\nKey=old\r\n");
    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VplxOrderTest", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
              ERROR_SUCCESS);
    DWORD one = 1;
    ASSERT_EQ(RegSetValueExW(key, u"After", 0, REG_DWORD, (const BYTE*)&one, sizeof one), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadHostFile(Host(kIni)), "[S]\r\nKey=before the registry\r\n");
    ASSERT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}
}  // namespace

// The files reach the disk in the order the process wrote them: a list written after its members
// and moved into place under the mutex never names a member still held. Each file call that
// changes the file system (a move, a delete, a file opened to be written) puts the profile writes
// made before it on the disk first, so a kill right after the call leaves the members whole.
TEST_F(DiskOrderTest, AFileCallThatChangesTheDiskComesAfterTheWritesBeforeIt)
{
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    const char16_t* const kMember = u"C:\\Data\\member.ini";
    struct Case {
        const char* what;
        const char16_t* before;  // a file the call works on, put there before the writes
        BOOL (*call)();
    } cases[] = {
        {"MoveFileExW", u"C:\\Data\\list.stage",
         [] { return MoveFileExW(u"C:\\Data\\list.stage", u"C:\\Data\\list.ini", MOVEFILE_REPLACE_EXISTING); }},
        {"DeleteFileW", u"C:\\Data\\old.ini", [] { return DeleteFileW(u"C:\\Data\\old.ini"); }},
        {"CreateFileW for writing", nullptr,
         [] {
             HANDLE h = CreateFileW(u"C:\\Data\\mark.tmp", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    NULL);
             if (h == INVALID_HANDLE_VALUE) return FALSE;
             CloseHandle(h);
             return TRUE;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(kMember);
        if (c.before) WriteHostFile(Host(c.before), "[L]\r\nMember=member.ini\r\n");
        ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
        ASSERT_TRUE(WritePrivateProfileStringW(u"M", u"Key", u"whole", kMember));
        EXPECT_EQ(Bytes(kMember), "") << "the write was not held";
        ASSERT_TRUE(c.call());
        // What a kill here leaves on the disk: the member, written before the call, is there.
        EXPECT_EQ(Bytes(kMember), "[M]\r\nKey=whole\r\n");
        ASSERT_TRUE(ReleaseMutex(m));
    }
    CloseHandle(m);
}

namespace {
size_t Count(const std::vector<FileEvent>& ev, DWORD kind, const std::string& path)
{
    size_t n = 0;
    for (auto& e : ev) n += e.kind == kind && e.path == path;
    return n;
}
}  // namespace

// "Held writes reach their files together when the mutex is let go": files of two folders written
// under the mutex are put in place as one batch, each file's data synced before its rename, and
// each folder synced once, after the last rename into it.
TEST_F(DiskOrderTest, ABatchOfHeldFilesSyncsEachFileBeforeItsRenameAndEachFolderOnceAfter)
{
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Data\\Other", NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
    const char16_t* const files[] = {u"C:\\Data\\one.ini", u"C:\\Data\\two.ini", u"C:\\Data\\Other\\three.ini"};
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    for (const char16_t* f : files) {
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"batch", f));
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"More", u"1", f));
    }
    EXPECT_TRUE(Take().empty()) << "a held write reached the disk before the release";
    ASSERT_TRUE(ReleaseMutex(m));
    std::vector<FileEvent> ev = Take();
    for (const char16_t* f : files) {
        SCOPED_TRACE(U8(f));
        EXPECT_EQ(Renames(ev, Host(f)), 1u);
        ExpectDurableRenames(ev, Host(f));
        EXPECT_EQ(Bytes(f), "[S]\r\nKey=batch\r\nMore=1\r\n");
    }
    for (const char16_t* dir : {u"C:\\Data", u"C:\\Data\\Other"}) {
        SCOPED_TRACE(U8(dir));
        EXPECT_EQ(Count(ev, PLAT_FILE_EVENT_DIR_SYNC, Host(dir)), 1u) << "a folder of the batch was synced more than once";
    }
    CloseHandle(m);
}

// "A change that leaves the bytes as they were does not replace the file": held writes that end
// where they began (a key changed and given back its value, a key added and deleted) put nothing
// on the disk at the release, while a file they did change is replaced.
TEST_F(DiskOrderTest, HeldWritesThatEndWhereTheyBeganReplaceNothing)
{
    const char16_t* const changed = u"C:\\Data\\changed.ini";
    const std::string start = "[S]\r\nKey=old\r\n";
    WriteHostFile(Host(kIni), start);
    WriteHostFile(Host(changed), start);
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"new", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Extra", u"1", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"old", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Extra", NULL, kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"new", changed));
    Take();
    ASSERT_TRUE(ReleaseMutex(m));
    std::vector<FileEvent> ev = Take();
    EXPECT_EQ(Renames(ev, Host(kIni)), 0u) << "a file whose bytes did not change was replaced";
    EXPECT_EQ(Bytes(kIni), start);
    EXPECT_EQ(Renames(ev, Host(changed)), 1u);
    EXPECT_EQ(Bytes(changed), "[S]\r\nKey=new\r\n");
    CloseHandle(m);
}

// "MOVEFILE_WRITE_THROUGH: the function does not return until the file has actually been moved on
// the disk": a move onto a file that holds the same bytes (a save that changed nothing) leaves that
// file in place with its data synced and the moved name gone; a move of other bytes renames.
TEST_F(DiskOrderTest, AWriteThroughMoveOntoTheSameBytesKeepsTheFileAndRemovesTheMovedOne)
{
    const char16_t* const stage = u"C:\\Data\\same.stage";
    const char16_t* const target = u"C:\\Data\\same.ini";
    struct Case {
        const char* what;
        const char* staged;
        bool renamed;
    } cases[] = {
        {"the same bytes", "[S]\r\nKey=kept\r\n", false},
        {"other bytes of the same size", "[S]\r\nKey=KEPT\r\n", true},
        {"other bytes", "[S]\r\nKey=longer\r\n", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHostFile(Host(stage), c.staged);
        WriteHostFile(Host(target), "[S]\r\nKey=kept\r\n");
        Take();
        ASSERT_TRUE(MoveFileExW(stage, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        std::vector<FileEvent> ev = Take();
        EXPECT_EQ(Bytes(target), c.staged);
        EXPECT_EQ(GetFileAttributesW(stage), INVALID_FILE_ATTRIBUTES) << "the moved name is still there";
        EXPECT_EQ(Renames(ev, Host(target)), c.renamed ? 1u : 0u);
        if (c.renamed) {
            ExpectDurableRenames(ev, Host(target), Host(stage));
        } else {
            EXPECT_EQ(Count(ev, PLAT_FILE_EVENT_DATA_SYNC, Host(target)), 1u) << "the file's data was not synced";
            EXPECT_EQ(Count(ev, PLAT_FILE_EVENT_DIR_SYNC, Host(u"C:\\Data")), 1u);
        }
    }
}

// While the thread owns a machine-wide mutex a write-through move syncs the moved file's data
// before the rename at once, and the folder with the held writes' folders, when the mutex is let go.
TEST_F(DiskOrderTest, AWriteThroughMoveUnderTheMutexSyncsItsFolderAtTheRelease)
{
    const char16_t* const stage = u"C:\\Data\\moved.stage";
    const char16_t* const target = u"C:\\Data\\moved.ini";
    WriteHostFile(Host(stage), "[S]\r\nKey=moved\r\n");
    WriteHostFile(Host(target), "[S]\r\nKey=old\r\n");
    HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
    ASSERT_NE(m, (HANDLE)NULL);
    ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    Take();
    ASSERT_TRUE(MoveFileExW(stage, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    std::vector<FileEvent> during = Take();
    EXPECT_EQ(Bytes(target), "[S]\r\nKey=moved\r\n");
    EXPECT_EQ(Count(during, PLAT_FILE_EVENT_DATA_SYNC, Host(stage)), 1u);
    EXPECT_EQ(Renames(during, Host(target)), 1u);
    EXPECT_EQ(Count(during, PLAT_FILE_EVENT_DIR_SYNC, Host(u"C:\\Data")), 0u);
    ASSERT_TRUE(ReleaseMutex(m));
    std::vector<FileEvent> after = Take();
    EXPECT_EQ(Count(after, PLAT_FILE_EVENT_DIR_SYNC, Host(u"C:\\Data")), 1u) << "the folder was not synced at the release";
    CloseHandle(m);
}

// A file only the process has seen (written under the mutex, never on the disk) and moved under the
// mutex stays held under its new name: the process reads it there at once, the disk keeps the file
// it replaces until the mutex is let go, and then it is in place, data synced before the rename and
// the folder after; the old name is never on the disk.
TEST_F(DiskOrderTest, AHeldFileMovedUnderTheMutexStaysHeldUnderItsNewName)
{
    const char16_t* const stage = u"C:\\Data\\new.stage";
    const char16_t* const target = u"C:\\Data\\new.ini";
    for (bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new name");
        DeleteFileW(target);
        if (replacing) WriteHostFile(Host(target), "[S]\r\nKey=old\r\n");
        HANDLE m = CreateMutexW(NULL, FALSE, u"Global\\VplxOrderTest");
        ASSERT_NE(m, (HANDLE)NULL);
        ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"moved", stage));
        Take();
        ASSERT_TRUE(MoveFileExW(stage, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        EXPECT_EQ(Renames(Take(), Host(target)), 0u) << "the move reached the disk before the release";
        EXPECT_EQ(Bytes(target), replacing ? "[S]\r\nKey=old\r\n" : "");
        WCHAR v[16];
        GetPrivateProfileStringW(u"S", u"Key", u"", v, 16, target);
        EXPECT_EQ(U8(v), "moved");
        EXPECT_EQ(GetFileAttributesW(stage), INVALID_FILE_ATTRIBUTES);
        ASSERT_TRUE(ReleaseMutex(m));
        std::vector<FileEvent> ev = Take();
        ExpectDurableRenames(ev, Host(target));
        EXPECT_EQ(Bytes(target), "[S]\r\nKey=moved\r\n");
        EXPECT_EQ(ReadHostFile(Host(stage)), "");
        CloseHandle(m);
    }
}
