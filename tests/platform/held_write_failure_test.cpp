// Profile writes held while a writer owns a machine-wide mutex and that cannot be put in their
// files when they are let go: the writer was told each write had succeeded, so the failure reaches
// it, as the error of the call that let them go (the release of the mutex, or the change of the
// machine's database or the file call that put them on the disk first). The file keeps the bytes
// it had (never a torn or empty file) and the mutex is let go all the same.
#include "test_root.h"
#include "in_child.h"
#include <sys/stat.h>
#include <vplxplat.h>
#include <string>

namespace {
const char16_t* const kIni = u"C:\\Data\\held.ini";
const char16_t* const kMutex = u"Global\\VplxHeldFailureTest";
const std::string kStart = "[S]\r\nKey=old\r\n";

class HeldWriteFailureTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Data", NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
        mutex_ = CreateMutexW(NULL, FALSE, kMutex);
        ASSERT_NE(mutex_, (HANDLE)NULL);
    }
    void TearDown() override
    {
        PlatSetTestDiskFull(0xFFFFFFFFu);
        chmod(Host(kIni).c_str(), 0600);
        if (mutex_) CloseHandle(mutex_);
        RootTest::TearDown();
    }
    // The mutex taken and a write held under it, into a file that held kStart.
    void HoldAWrite()
    {
        WriteHostFile(Host(kIni), kStart);
        ASSERT_EQ(WaitForSingleObject(mutex_, INFINITE), WAIT_OBJECT_0);
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"held", kIni));
        ASSERT_EQ(ReadHostFile(Host(kIni)), kStart) << "the write was not held";
    }
    // Whether another process can take the mutex now.
    static bool OthersCanTakeTheMutex()
    {
        return InChild([] {
                   HANDLE m = CreateMutexW(NULL, FALSE, kMutex);
                   if (!m) return 2;
                   DWORD w = WaitForSingleObject(m, 0);
                   if (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED) ReleaseMutex(m);
                   return w == WAIT_OBJECT_0 || w == WAIT_ABANDONED ? 0 : 1;
               }) == 0;
    }
    HANDLE mutex_ = NULL;
};

// The causes a write held in memory can meet when it is put in its file.
struct Cause {
    const char* what;
    void (*arm)(const std::string& host);
    DWORD error;
};
const Cause kCauses[] = {
    {"the disk filled up after the write was held", [](const std::string&) { PlatSetTestDiskFull(0); }, ERROR_DISK_FULL},
    {"the file was made read-only after the write was held", [](const std::string& host) { chmod(host.c_str(), 0400); },
     ERROR_ACCESS_DENIED},
};

}  // namespace

// "A write the caller was told succeeded must not silently vanish": the release that lets the held
// write go fails with the reason, the file keeps its old bytes, the mutex is free for the others,
// and the failure is told once (the next batch's release succeeds).
TEST_F(HeldWriteFailureTest, TheReleaseFailsWithTheReasonAndTheFileKeepsItsBytes)
{
    for (const Cause& c : kCauses) {
        SCOPED_TRACE(c.what);
        HoldAWrite();
        c.arm(Host(kIni));
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(mutex_));
        EXPECT_EQ(GetLastError(), c.error);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        chmod(Host(kIni).c_str(), 0600);
        EXPECT_EQ(ReadHostFile(Host(kIni)), kStart);
        EXPECT_TRUE(OthersCanTakeTheMutex()) << "the failed release kept the mutex";
        // The process reads the file as it is on the disk again.
        WCHAR v[16];
        GetPrivateProfileStringW(u"S", u"Key", u"", v, 16, kIni);
        EXPECT_EQ(U8(v), "old");
        ASSERT_EQ(WaitForSingleObject(mutex_, INFINITE), WAIT_OBJECT_0);
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Key", u"again", kIni));
        EXPECT_TRUE(ReleaseMutex(mutex_)) << "a later batch was told of the earlier failure";
        EXPECT_EQ(ReadHostFile(Host(kIni)), "[S]\r\nKey=again\r\n");
    }
}

// "The machine's writes reach the disk in the order they were made": a change of the registry (the
// machine's database) after held writes that cannot reach their file fails with their reason and
// stores nothing; a copy of the file fails the same way. The release then reports the failure too.
TEST_F(HeldWriteFailureTest, ADatabaseChangeOrFileCallAfterThemFailsWithTheReason)
{
    struct Call {
        const char* what;
        DWORD (*run)();
    } calls[] = {
        {"a registry value set",
         [] {
             HKEY key = NULL;
             DWORD one = 1;
             LONG r = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VplxHeldFailureTest", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                      &key, NULL);
             if (r == ERROR_SUCCESS) r = RegSetValueExW(key, u"After", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
             if (key) RegCloseKey(key);
             return (DWORD)r;
         }},
        {"a copy of the file",
         [] { return CopyFileW(kIni, u"C:\\Data\\copy.ini", FALSE) ? (DWORD)ERROR_SUCCESS : GetLastError(); }},
    };
    for (auto& call : calls) {
        SCOPED_TRACE(call.what);
        HoldAWrite();
        chmod(Host(kIni).c_str(), 0400);
        EXPECT_EQ(call.run(), (DWORD)ERROR_ACCESS_DENIED);
        chmod(Host(kIni).c_str(), 0600);
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(mutex_));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
        EXPECT_EQ(ReadHostFile(Host(kIni)), kStart);
    }
    HKEY key = NULL;
    DWORD type = 0, v = 0, size = sizeof v;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VplxHeldFailureTest", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        EXPECT_NE(RegQueryValueExW(key, u"After", NULL, &type, (BYTE*)&v, &size), ERROR_SUCCESS)
            << "the registry change was stored without the writes before it";
        RegCloseKey(key);
    }
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\copy.ini"), INVALID_FILE_ATTRIBUTES);
}
