// Modules: loading the test module by bare name and by path, its entry point, exports,
// reference counts, data bundles and module names.
#include "test_root.h"
#include "kernel_module.h"
#include "in_child.h"
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {
class ModuleTest : public RootTest {
protected:
    static std::string Env(LPCWSTR name)
    {
        WCHAR buf[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
        return n ? U8(buf) : std::string();
    }
    static std::string FileName(HMODULE h)
    {
        WCHAR buf[MAX_PATH];
        return GetModuleFileNameW(h, buf, MAX_PATH) ? U8(buf) : "<error " + std::to_string(GetLastError()) + ">";
    }
    // Copies the built test module into the root under a Windows name.
    void Install(const char* winDir, const char* name)
    {
        std::string dir = Host(U16(winDir).c_str());
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/libvplxtest_module.so", dir + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    typedef int (*AddProc)(int, int);
};
}

TEST_F(ModuleTest, LoadByBareNameWithEntryPointAndReferenceCount)
{
    HMODULE h = LoadLibraryW(u"vplxtest_module.dll");
    ASSERT_NE(h, (HMODULE)NULL) << GetLastError();
    EXPECT_EQ(Env(u"VPLXTEST_ATTACH"), "1");
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "");
    // The entry point got the module's own handle.
    EXPECT_EQ(Env(u"VPLXTEST_SELF"), "C:\\Program Files\\VPLX\\vplxtest_module.dll");
    EXPECT_EQ(FileName(h), "C:\\Program Files\\VPLX\\vplxtest_module.dll");

    AddProc add = reinterpret_cast<AddProc>(reinterpret_cast<void*>(GetProcAddress(h, "VplxTestAdd")));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    struct Missing {
        LPCSTR name;
    } missing[] = {{"NoSuchExport"}, {MAKEINTRESOURCEA(1)}, {"GetLastError"}};
    for (const Missing& m : missing) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, m.name), nullptr);  // a library it uses is not its exports
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    }

    // The same module again, under another spelling: one more reference, no second attach.
    HMODULE again = LoadLibraryW(u"VPLXTEST_MODULE");
    EXPECT_EQ(again, h);
    EXPECT_EQ(GetModuleHandleW(u"vplxtest_module.DLL"), h);
    HMODULE byAddress = NULL;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(add), &byAddress));
    EXPECT_EQ(byAddress, h);
    EXPECT_EQ(Env(u"VPLXTEST_ATTACH"), "1");
    EXPECT_TRUE(FreeLibrary(byAddress));
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "");
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "1");
    // The handle is gone with the last reference.
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleW(u"vplxtest_module.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetProcAddress(h, "VplxTestAdd"), nullptr);

    // Loading it once more attaches again.
    h = LoadLibraryA("vplxtest_module.dll");
    ASSERT_NE(h, (HMODULE)NULL);
    EXPECT_EQ(Env(u"VPLXTEST_ATTACH"), "2");
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "2");
}

TEST_F(ModuleTest, RefusedAttachFailsTheLoad)
{
    ASSERT_TRUE(SetEnvironmentVariableW(u"VPLXTEST_FAIL_ATTACH", u"1"));
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"vplxtest_module.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(Env(u"VPLXTEST_ATTACH"), "1");
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "1");  // detached at once
    EXPECT_EQ(GetModuleHandleW(u"vplxtest_module.dll"), (HMODULE)NULL);
    // Without the entry point's calls the module loads whatever it would answer.
    HMODULE h = LoadLibraryExW(u"vplxtest_module.dll", NULL, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(h, (HMODULE)NULL);
    EXPECT_EQ(Env(u"VPLXTEST_ATTACH"), "1");
    FreeLibrary(h);
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "1");
}

TEST_F(ModuleTest, SearchOrderAndFileNames)
{
    // In the root, a module is found under its exact name or as lib<name>.so, case-insensitively.
    Install("C:\\Windows\\System32\\spool\\drivers\\x64\\3", "VXTEST.DLL");
    Install("C:\\Windows\\System32", "libVX95C124.so");
    struct Case {
        const char16_t* name;
        const char* path;
    } cases[] = {
        {u"c:\\windows\\system32\\SPOOL\\drivers\\x64\\3\\vxtest.dll",
         "C:\\windows\\system32\\SPOOL\\drivers\\x64\\3\\vxtest.dll"},
        {u"VX95C124.DLL", "C:\\Windows\\System32\\VX95C124.DLL"},
        {u"C:\\Windows\\System32\\vx95c124.dll", "C:\\Windows\\System32\\vx95c124.dll"},
        {u"C:\\Program Files\\VPLX\\vplxtest_module.dll", "C:\\Program Files\\VPLX\\vplxtest_module.dll"},
    };
    for (const Case& c : cases) {
        HMODULE h = LoadLibraryW(c.name);
        ASSERT_NE(h, (HMODULE)NULL) << U8(c.name) << " " << GetLastError();
        EXPECT_EQ(FileName(h), c.path);
        AddProc add = reinterpret_cast<AddProc>(reinterpret_cast<void*>(GetProcAddress(h, "VplxTestAdd")));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add(40, 2), 42);
        EXPECT_TRUE(FreeLibrary(h));
    }
    // A path module is also found by its name while it is loaded.
    HMODULE h = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VXTEST.DLL");
    EXPECT_EQ(GetModuleHandleW(u"vxtest.dll"), h);
    EXPECT_EQ(GetModuleHandleW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\vxtest.DLL"), h);
    FreeLibrary(h);

    const char16_t* missing[] = {u"nothere.dll", u"C:\\Windows\\nothere.dll", u"C:\\NoDir\\x.dll", u""};
    for (const char16_t* m : missing) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(m), (HMODULE)NULL) << U8(m);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << U8(m);
    }
}

// Another process installs a module in a folder that had settled, where a load by that name has
// just failed (the folder's listing is kept): the next load finds it, under the name it was asked
// by; once another process has taken it away, a load by that name fails again.
TEST_F(ModuleTest, AModuleAnotherProcessInstallsIsFoundAtOnce)
{
    std::filesystem::create_directories(Host(u"C:\\Plugins"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int round = 0; round < 2; round++) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(u"C:\\Plugins\\vxplug.dll"), (HMODULE)NULL);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    }
    EXPECT_EQ(InChild([&] {
                  Install("C:\\Plugins", "VXPLUG.DLL");
                  return 0;
              }),
              0);
    HMODULE h = LoadLibraryW(u"C:\\Plugins\\vxplug.dll");
    ASSERT_NE(h, (HMODULE)NULL) << GetLastError();
    EXPECT_EQ(FileName(h), "C:\\Plugins\\vxplug.dll");
    EXPECT_TRUE(FreeLibrary(h));
    std::string host = Host(u"C:\\Plugins") + "/VXPLUG.DLL";
    EXPECT_EQ(InChild([&] { return unlink(host.c_str()) == 0 ? 0 : 1; }), 0);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"C:\\Plugins\\vxplug.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST_F(ModuleTest, DataBundlesAreMappedNotRun)
{
    std::string bytes = std::string("VPLXRES\0", 8) + "strings and dialogs";
    WriteHostFile(Host(u"C:\\Windows\\System32") + "/VXLANGUS.DLL", bytes);
    HMODULE h = LoadLibraryW(u"vxlangus.dll");
    ASSERT_NE(h, (HMODULE)NULL);
    PLAT_MODULE_INFO info;
    ASSERT_TRUE(PlatModuleInfo(h, &info));
    EXPECT_TRUE(info.dataFile);
    ASSERT_EQ(info.imageSize, bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.image), info.imageSize), bytes);
    EXPECT_EQ(FileName(h), "C:\\Windows\\System32\\vxlangus.dll");  // the name asked for
    EXPECT_EQ(GetProcAddress(h, "DllMain"), nullptr);
    EXPECT_EQ(LoadLibraryW(u"VXLANGUS.DLL"), h);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_FALSE(PlatModuleInfo(h, &info));

    // A code module loaded as data: mapped, its entry point not called.
    h = LoadLibraryExW(u"vplxtest_module.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(h, (HMODULE)NULL);
    EXPECT_EQ(Env(u"VPLXTEST_ATTACH"), "");
    ASSERT_TRUE(PlatModuleInfo(h, &info));
    EXPECT_TRUE(info.dataFile);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.image), 4), "\x7f"
                                                                         "ELF");
    EXPECT_EQ(GetProcAddress(h, "VplxTestAdd"), nullptr);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(Env(u"VPLXTEST_DETACH"), "");
}

TEST_F(ModuleTest, ProgramAndSystemModules)
{
    HMODULE prog = GetModuleHandleW(NULL);
    ASSERT_NE(prog, (HMODULE)NULL);
    EXPECT_EQ(FileName(NULL), "C:\\Program Files\\VPLX\\vplx_test_platform.exe");
    EXPECT_EQ(FileName(prog), FileName(NULL));
    PlatSetProcessImagePath(u"C:\\Windows\\splwow64.exe");
    EXPECT_EQ(FileName(NULL), "C:\\Windows\\splwow64.exe");
    WCHAR small[5];
    EXPECT_EQ(GetModuleFileNameW(NULL, small, 5), 5u);  // cut, terminated, reported
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(U8(small), "C:\\W");
    PlatSetProcessImagePath(NULL);
    EXPECT_EQ(FileName(NULL), "C:\\Program Files\\VPLX\\vplx_test_platform.exe");
    HMODULE self = NULL;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&ModuleTest::Env), &self));
    EXPECT_EQ(self, prog);
    EXPECT_EQ(GetProcAddress(prog, "GetLastError"), nullptr);  // a library's export, not the program's
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);

    // System libraries are the stand-in itself.
    HMODULE k32 = LoadLibraryW(u"kernel32.dll");
    ASSERT_NE(k32, (HMODULE)NULL);
    EXPECT_EQ(GetModuleHandleW(u"KERNEL32"), k32);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(k32, "GetLastError")), reinterpret_cast<void*>(&GetLastError));
    EXPECT_EQ(FileName(k32), "C:\\Windows\\System32\\kernel32.dll");
    EXPECT_TRUE(FreeLibrary(k32));
    EXPECT_EQ(GetModuleHandleW(u"kernel32.dll"), k32);  // never unloaded
    HMODULE spool = LoadLibraryA("winspool.drv");
    ASSERT_NE(spool, (HMODULE)NULL);
    EXPECT_NE(spool, k32);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(spool, "CloseHandle")), reinterpret_cast<void*>(&CloseHandle));

    EXPECT_EQ(GetModuleHandleW(u"nosuchmodule.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    HMODULE out = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(GetModuleHandleExW(0, u"nosuchmodule.dll", &out));
    EXPECT_EQ(out, (HMODULE)NULL);
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), small, 5), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}
