// The clean-up of client mirror queues' leftovers: the section stripper byte for byte (double-byte
// characters kept whole, the file untouched when nothing goes), the folder clean-up and its
// marker, the registry values by prefix and by queue name, the modes, and the mutex left free.
#include "storage_fixture.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"
#include "settings/context/context.h"

namespace {
class InstCsrTest : public StorageTest {
protected:
    void TearDown() override
    {
        EnvTermLocks();  // the mutex handle the upkeep opened
        EnvInitLocks();
        StorageTest::TearDown();
    }
    std::u16string UserIni(INT32 mode)
    {
        WCHAR path[MAX_PATH];
        EXPECT_TRUE(LocGetUserIniPathByHandle(path, NULL, mode, local_));
        return path;
    }
    std::u16string Beside(const std::u16string& ini, const char16_t* name)
    {
        return ini.substr(0, ini.rfind(u'\\') + 1) + name;
    }
    void SetValue(HKEY root, const char16_t* key, const char16_t* name)
    {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExW(root, key, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL), ERROR_SUCCESS);
        DWORD v = 1;
        ASSERT_EQ(RegSetValueExW(k, name, 0, REG_DWORD, (const BYTE*)&v, sizeof v), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    bool HasValue(HKEY root, const char16_t* key, const char16_t* name)
    {
        HKEY k;
        if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        bool has = RegQueryValueExW(k, name, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
        RegCloseKey(k);
        return has;
    }
};

TEST_F(InstCsrTest, StripperKeepsEverythingButMirrorSections)
{
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"nothing to drop", "[A]\r\nk=1\r\n[B]\r\nx=\\\\CSR|y\r\n", "[A]\r\nk=1\r\n[B]\r\nx=\\\\CSR|y\r\n"},
        {"one section", "[A]\r\nk=1\r\n[\\\\CSR|s\\q]\r\nk=2\r\n[B]\r\nm=3\r\n", "[A]\r\nk=1\r\n[B]\r\nm=3\r\n"},
        {"two adjacent", "[\\\\CSR|a]\r\n1\r\n[\\\\CSR|b]\r\n2\r\n[C]\r\nc=3\r\n", "[C]\r\nc=3\r\n"},
        {"last section to the end", "[A]\r\na=1\r\n[\\\\CSR|z]\r\nz=9", "[A]\r\na=1\r\n"},
        {"lower case is kept", "[\\\\csr|a]\r\nk=1\r\n", "[\\\\csr|a]\r\nk=1\r\n"},
        {"prefix cut short is kept", "[A]\r\n[\\\\CSR", "[A]\r\n[\\\\CSR"},
        // 0x81 0x5B is one character whose second byte is '[': it neither starts nor ends a
        // stretch, inside or outside a mirror section.
        {"double-byte in a mirror section", "[\\\\CSR|a]\r\nv=\x81[\\\\CSR|\r\n[B]\r\n", "[B]\r\n"},
        {"double-byte value kept", "[A]\r\nv=\x81[\\\\CSR|x]\r\n", "[A]\r\nv=\x81[\\\\CSR|x]\r\n"},
        {"double-byte lead before mirror", "[A]\r\nv=\xE0\x41\r\n[\\\\CSR|a]\r\n", "[A]\r\nv=\xE0\x41\r\n"},
        {"lead byte last", "[\\\\CSR|a]\r\n[A]\x9F", "[A]\x9F"},
        {"ends at the first NUL", std::string("[A]\r\n[\\\\CSR|a]\r\n\0[B]", 18), "[A]\r\n"},
        {"only a mirror section", "[\\\\CSR|a]\r\nk=1\r\n", ""},
    };
    std::u16string file = u"C:\\_vplx\\strip.ini";
    for (const Case& c : cases) {
        WriteHostFile(Host(file.c_str()), c.in);
        EXPECT_EQ(InstStripCsrSections(file.c_str()), 1) << c.name;
        EXPECT_EQ(ReadHostFile(Host(file.c_str())), c.out) << c.name;
    }
    // Nothing is left beside the file: the temporary copy became the file.
    WIN32_FIND_DATAW fd;
    HANDLE f = FindFirstFileW(u"C:\\_vplx\\*", &fd);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    int files = 0;
    do files += !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileW(f, &fd));
    FindClose(f);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(InstStripCsrSections(u"C:\\_vplx\\missing.ini"), 0);
    EXPECT_EQ(InstStripCsrSections(NULL), 0);
}

TEST_F(InstCsrTest, StripperLeavesAnUntouchedFileAsItWas)
{
    std::u16string file = u"C:\\_vplx\\keep.ini";
    WriteHostFile(Host(file.c_str()), "[A]\r\nk=1\r\n");
    FILETIME before, after;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    GetFileTime(h, NULL, NULL, &before);
    CloseHandle(h);
    Sleep(20);
    EXPECT_EQ(InstStripCsrSections(file.c_str()), 1);
    h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    GetFileTime(h, NULL, NULL, &after);
    CloseHandle(h);
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

TEST_F(InstCsrTest, FolderCleanUpAndItsMarker)
{
    std::u16string ini = UserIni(0);
    std::u16string name = ini.substr(ini.rfind(u'\\') + 1);
    std::u16string vsr = Beside(ini, (name.substr(0, 4) + u"_one.vsr").c_str());
    std::u16string other = Beside(ini, u"ZZZZ.vsr");
    const std::string dirty = "[\\\\CSR|s\\q]\r\nk=1\r\n[P]\r\nk=2\r\n";
    WriteHostFile(Host(ini.c_str()), dirty);
    // Without a setting file beside it the file is stripped but no marker is written.
    EXPECT_EQ(InstCsrMarkerState(local_, NULL, INST_FILE_COMMON), 2);
    EXPECT_EQ(InstCsrCleanIniFiles(local_, NULL, INST_FILE_COMMON, TRUE), 0);
    EXPECT_EQ(ReadHostFile(Host(ini.c_str())), "[P]\r\nk=2\r\n");
    EXPECT_EQ(InstCsrMarkerState(local_, NULL, INST_FILE_COMMON), 2);
    // With one: both stripped, the other name left alone, the marker set.
    WriteHostFile(Host(vsr.c_str()), dirty);
    WriteHostFile(Host(other.c_str()), dirty);
    EXPECT_EQ(InstCsrCleanIniFiles(local_, NULL, INST_FILE_COMMON, TRUE), 0);
    EXPECT_EQ(ReadHostFile(Host(vsr.c_str())), "[P]\r\nk=2\r\n");
    EXPECT_EQ(ReadHostFile(Host(other.c_str())), dirty);
    EXPECT_EQ(InstCsrMarkerState(local_, NULL, INST_FILE_COMMON), 0);
    // An event clean-up (no marker flag) deletes the marker again.
    EXPECT_EQ(InstCsrCleanIniFiles(local_, NULL, INST_FILE_COMMON, FALSE), 0);
    EXPECT_EQ(InstCsrMarkerState(local_, NULL, INST_FILE_COMMON), 2);
    // A per-user file that does not exist: nothing to do, no file made.
    EXPECT_EQ(InstCsrMarkerState(local_, NULL, INST_FILE_PER_USER), 0);
    EXPECT_EQ(InstCsrCleanIniFiles(local_, NULL, INST_FILE_PER_USER, TRUE), 0);
    EXPECT_EQ(GetFileAttributesW(UserIni(1).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(NamedMutexFree());
}

TEST_F(InstCsrTest, RegistryValuesByPrefixAndByQueueName)
{
    const char16_t* user = u"SOFTWARE\\ZANDO\\JOBCODE\\JCUserID";
    const char16_t* user2 = u"SOFTWARE\\ZANDO\\JOBCODE\\JCUserName";
    const char16_t* machine = u"SOFTWARE\\ZANDO\\JOBCODE\\JCDriverPDL";
    struct Value {
        const char16_t* name;
        bool kept;
    } values[] = {
        {u"\\\\CSR|srv\\q1", false},
        {u"\\\\CSR|srv\\q2", false},
        {u"keep\\\\CSR|", true},
        {u"\\\\csr|srv\\q", true},
        {u"Local", true},
    };
    // The walk stops at the first key that cannot be opened: every key exists here.
    for (const char16_t* k : {u"JCBillingCode", u"JCDocBoxPassword", u"JCInfo1", u"JCJobID", u"JCOwnerID",
                              u"JCPrintPassword", u"JCUserID", u"JCUserName"})
        SetValue(HKEY_CURRENT_USER, (u"SOFTWARE\\ZANDO\\JOBCODE\\" + std::u16string(k)).c_str(), u"x");
    for (const char16_t* k : {u"JCDriverLanguage", u"JCDriverPDL", u"JCDriverVersion"})
        SetValue(HKEY_LOCAL_MACHINE, (u"SOFTWARE\\ZANDO\\JOBCODE\\" + std::u16string(k)).c_str(), u"x");
    for (const Value& v : values) {
        SetValue(HKEY_CURRENT_USER, user, v.name);
        SetValue(HKEY_LOCAL_MACHINE, machine, v.name);
    }
    EXPECT_EQ(InstDeleteCsrValues(user, HKEY_CURRENT_USER), 1);
    for (const Value& v : values) EXPECT_EQ(HasValue(HKEY_CURRENT_USER, user, v.name), v.kept) << U8(v.name);
    EXPECT_EQ(InstDeleteCsrValues(u"SOFTWARE\\ZANDO\\JOBCODE\\Missing", HKEY_CURRENT_USER), 0);
    // The machine keys through the clean-up of mode 0 (which leaves the user keys alone).
    SetValue(HKEY_CURRENT_USER, user, u"\\\\CSR|again");
    EXPECT_EQ(InstCleanCsrEntries(local_, NULL, FALSE, INST_CSR_PRINTER_INIT), 0);
    for (const Value& v : values) EXPECT_EQ(HasValue(HKEY_LOCAL_MACHINE, machine, v.name), v.kept) << U8(v.name);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, user, u"\\\\CSR|again"));
    EXPECT_EQ(InstCleanCsrEntriesUi(local_, NULL), 0);
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, user, u"\\\\CSR|again"));
    // Mode 5: the values named after this queue, where they exist.
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(local_, 2);
    ASSERT_NE(pi, nullptr);
    SetValue(HKEY_CURRENT_USER, user2, pi->pPrinterName);
    SetValue(HKEY_LOCAL_MACHINE, machine, pi->pPrinterName);
    EXPECT_EQ(InstCleanCsrPrinterValues(local_, pi), 0);
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, user2, pi->pPrinterName));
    EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, machine, pi->pPrinterName));
    EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, machine, u"Local"));
    UtilFreeGlobal(pi);
    EXPECT_EQ(InstDeleteUserJobCodeValues(NULL), 0);
    EXPECT_EQ(InstCleanCsrEntries(NULL, NULL, FALSE, INST_CSR_UPGRADE), 1);
    EXPECT_TRUE(NamedMutexFree());
}

TEST_F(InstCsrTest, MirrorQueueAndDirectoryServiceName)
{
    PRINTER_INFO_2W pi;
    memset(&pi, 0, sizeof pi);
    struct Case {
        const char16_t* name;
        BOOL csr;
    } cases[] = {{u"\\\\CSR|srv\\q", TRUE}, {u"\\\\csr|srv\\q", TRUE}, {u"\\\\srv\\q", FALSE}, {u"\\\\CSR", FALSE}};
    for (const Case& c : cases) {
        pi.pPrinterName = (LPWSTR)c.name;
        EXPECT_EQ(InstIsCsrQueue(local_, &pi), c.csr) << U8(c.name);
    }
    ASSERT_EQ(SetPrinterDataExW(local_, u"DsSpooler", u"printerName", REG_SZ, (LPBYTE)u"Q", 4), ERROR_SUCCESS);
    EXPECT_FALSE(InstLacksDsPrinterName(local_));
    ASSERT_EQ(DeletePrinterDataExW(local_, u"DsSpooler", u"printerName"), ERROR_SUCCESS);
    EXPECT_TRUE(InstLacksDsPrinterName(local_));
    EXPECT_FALSE(InstLacksDsPrinterName(NULL));
    // Before Vista there are no mirror queues.
    SetMachine(5, 1, VER_NT_WORKSTATION, 0);
    pi.pPrinterName = (LPWSTR)u"\\\\CSR|srv\\q";
    EXPECT_FALSE(InstIsCsrQueue(local_, &pi));
}
}  // namespace
