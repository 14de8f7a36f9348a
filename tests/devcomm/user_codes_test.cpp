// The remembered user code: from the print server's printer data, from the user-code INI file
// with its most-recently-used entry, the switched-off entries that touch nothing, and, called
// directly, the INI writes and the outside user-code provider behind the switch.
#include "jobcred_fixture.h"
#include <filesystem>
#include "settings/devmode/devmode_fields.h"
#include "devcomm/usercode.h"

namespace {

class UserCodeTest : public JobCredTest {
protected:
    void SetUp() override
    {
        JobCredTest::SetUp();
        ASSERT_TRUE(UserCodeIniPath(ctx_, ini_, MAX_PATH));
        std::filesystem::create_directories(std::filesystem::path(Host(ini_)).parent_path());
    }
    void TearDown() override
    {
        PlatSetTestAllocFailure(0, 0);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, USERCODE_PROVIDER_KEY);
        JobCredTest::TearDown();
    }
    bool IniExists() { return std::filesystem::exists(Host(ini_)); }
    std::string IniGet(const char16_t* section, const char16_t* key)
    {
        WCHAR buf[128];
        GetPrivateProfileStringW(section, key, u"<absent>", buf, 128, ini_);
        return U8(buf);
    }
    void IniSet(const char16_t* section, const char16_t* key, const char16_t* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, ini_));
    }
    void SetData(const char16_t* name, const void* data, DWORD size)
    {
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)name, REG_BINARY, (LPBYTE)data, size), (DWORD)ERROR_SUCCESS);
    }
    bool HasData(const char16_t* name)
    {
        BYTE b[64];
        DWORD type = 0, needed = 0;
        return GetPrinterDataW(printer_, (LPWSTR)name, &type, b, sizeof b, &needed) == ERROR_SUCCESS;
    }
    void Connection(bool yes) { ctx_->work->identity.serverKind = yes ? 1 : 2; }
    // The provider stand-in in the driver folder, named by the registry.
    void InstallProvider(const char* source = "ZANUCODE.DLL")
    {
        std::u16string path = File(u"ZANUCODE.DLL");
        std::filesystem::remove(Host(path.c_str()));
        std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/" + source, Host(path.c_str()));
        SetProviderValue(REG_SZ, path);
    }
    void SetProviderValue(DWORD type, const std::u16string& value)
    {
        HKEY key = NULL;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, USERCODE_PROVIDER_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
                  ERROR_SUCCESS);
        RegSetValueExW(key, USERCODE_PROVIDER_VALUE, 0, type, (const BYTE*)value.c_str(), (DWORD)(value.size() + 1) * 2);
        RegCloseKey(key);
    }
    void ProviderSet(const char16_t* key, const char16_t* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(u"Provider", key, value, File(u"ZANUCODE.ini").c_str()));
    }
    std::string ProviderLog() { return ReadHostFile(Host(File(u"ZANUCODE.log").c_str())); }
    LPCWSTR Printer() { return u"VPLX Test"; }
    WCHAR ini_[MAX_PATH];
};

}  // namespace

TEST_F(UserCodeTest, PrintServerCodeFromPrinterData)
{
    struct Case {
        const char* name;
        int userCodeUse;   // -1: no value
        const char* code;  // nullptr: no value
        int codeBytes;
        LONG_PTR use;
        const char* expect;
    } cases[] = {
        {"four digits", 1, "4711", 9, 1, "4711"},
        {"not in force", 0, "4711", 9, 0, "4711"},
        {"no use value", -1, "4711", 9, 0, "4711"},
        {"no code", 1, nullptr, 0, 1, ""},
        {"nine bytes without a terminator", 1, "123456789", 9, 1, "12345678"},
        // "Codes longer than 8 characters are cut to 8 when stored in the settings."
        {"longer than nine bytes", 1, "1234567890", 10, 1, "12345678"},
        {"a long text with its terminator", 1, "ABCDEFGHIJKLMN", 15, 1, "ABCDEFGH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE one = 1;
        SetData(u"ServerUse", &one, 1);
        DeletePrinterDataW(printer_, (LPWSTR)u"UserCodeUse");
        DeletePrinterDataW(printer_, (LPWSTR)u"UserCode");
        if (c.userCodeUse >= 0) {
            BYTE u = (BYTE)c.userCodeUse;
            SetData(u"UserCodeUse", &u, 1);
        }
        if (c.code) {
            BYTE buf[16] = {};
            memcpy(buf, c.code, strlen(c.code));
            SetData(u"UserCode", buf, (DWORD)c.codeBytes);
        }
        SetText(10003, u"old");
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10002, 7, NULL));
        EXPECT_EQ(UserCodeLoadLogCode(ctx_), 1);
        EXPECT_EQ(Stored(ctx_, 10002), c.use);
        EXPECT_EQ(Text(10003), c.expect);
        EXPECT_FALSE(IniExists());
    }
    // A printer connection never loads a code here.
    Connection(true);
    SetText(10003, u"kept");
    EXPECT_EQ(UserCodeLoadLogCode(ctx_), 0);
    EXPECT_EQ(Text(10003), "kept");
    EXPECT_FALSE(IniExists());
}

TEST_F(UserCodeTest, CodeFromTheIniFile)
{
    struct Case {
        const char* name;
        const char* use;     // "UserCode" of the printer's section (nullptr: absent)
        const char* string;  // "UserCodeString"
        const char* fix;     // "UserCodeFIX"
        const char* mru;     // "MRUUserCode"
        LONG_PTR expectUse;
        const char* expectCode;
        UINT32 expectFix;
        const char* writtenUse;     // "UserCode" afterwards
        const char* writtenString;  // "UserCodeString" afterwards
    } cases[] = {
        {"in force", "1", "1234", "1", "9999", 1, "1234", 1, "1", "1234"},
        {"not in force", "0", "1234", nullptr, nullptr, 0, "1234", 0, "0", "1234"},
        {"only the MRU entry", nullptr, nullptr, nullptr, "5555", 0, "5555", 0, "0", "5555"},
        {"empty use and the MRU entry", "", "77", nullptr, "5555", 0, "5555", 0, "0", "5555"},
        {"nothing at all", nullptr, nullptr, nullptr, nullptr, 0, "", 0, "0", ""},
        {"a long code", "1", "123456789012", "0", nullptr, 1, "12345678", 0, "1", "123456789012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(Host(ini_), "[Other]\r\nx=1\r\n");
        auto set = [&](const char16_t* section, const char16_t* key, const char* v) {
            if (v) IniSet(section, key, U16(v).c_str());
        };
        set(Printer(), u"UserCode", c.use);
        set(Printer(), u"UserCodeString", c.string);
        set(Printer(), u"UserCodeFIX", c.fix);
        set(u"ZANDO UserCode", u"MRUUserCode", c.mru);
        EXPECT_EQ(UserCodeLoadLogCode(ctx_), 1);
        EXPECT_EQ(Stored(ctx_, 10002), c.expectUse);
        EXPECT_EQ(Text(10003), c.expectCode);
        EXPECT_EQ(Text(10273), c.expectCode);
        EXPECT_EQ(Stored(ctx_, 715), (LONG_PTR)c.expectFix);
        EXPECT_EQ(IniGet(Printer(), u"UserCode"), c.writtenUse);
        EXPECT_EQ(IniGet(Printer(), u"UserCodeString"), c.writtenString);
    }
}

TEST_F(UserCodeTest, MissingIniFileIsCreatedWithEmptyDefaults)
{
    SetText(10003, u"old");
    EXPECT_FALSE(IniExists());
    EXPECT_EQ(UserCodeReadIni(ctx_), 1);
    EXPECT_TRUE(IniExists());
    EXPECT_EQ(IniGet(Printer(), u"UserCode"), "0");
    EXPECT_EQ(IniGet(Printer(), u"UserCodeString"), "");
    EXPECT_EQ(IniGet(u"ZANDO UserCode", u"MRUUserCode"), "");
    EXPECT_EQ(Text(10003), "");
    EXPECT_EQ(Stored(ctx_, 10002), 0);
}

TEST_F(UserCodeTest, NoMemoryChangesNothing)
{
    IniSet(Printer(), u"UserCode", u"1");
    IniSet(Printer(), u"UserCodeString", u"1234");
    SetText(10003, u"old");
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    INT32 r = UserCodeReadIni(ctx_);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Text(10003), "old");
}

TEST_F(UserCodeTest, SwitchedEntriesTouchNothing)
{
    InstallProvider();
    ProviderSet(u"Code", u"1111");
    SetText(10003, u"old");
    DmSetCurUserCodeGet(ctx_, 1);
    std::vector<BYTE> before((BYTE*)ctx_->values, (BYTE*)ctx_->values + VB_BLOCK_SIZE);
    EXPECT_EQ(UserCodeLoadStoreIfEnabled(ctx_), 1);
    EXPECT_EQ(UserCodeMruEntry(ctx_), 1);
    EXPECT_EQ(UserCodeSetProviderFlags(ctx_), 0);
    EXPECT_EQ(UserCodeSaveEntry(ctx_), 0u);
    EXPECT_EQ(std::vector<BYTE>((BYTE*)ctx_->values, (BYTE*)ctx_->values + VB_BLOCK_SIZE), before);
    EXPECT_FALSE(IniExists());
    EXPECT_FALSE(HasData(u"DllUserCodeUse"));
    EXPECT_FALSE(HasData(u"DllUserCode"));
    EXPECT_EQ(ProviderLog(), "");
}

// ---- behind the switch ---------------------------------------------------------------------------------

TEST_F(UserCodeTest, WriteIni)
{
    struct Case {
        const char* name;
        bool connection, server;
        const char16_t* code;
        const char* fix;
    } cases[] = {
        {"local, code", false, false, u"2468", "1"},
        {"local, no code", false, false, u"", "0"},
        {"connection", true, false, u"1357", "1"},
        {"connection, server code", true, true, u"1357", "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Host(ini_));
        Connection(c.connection);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10001, c.server, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10002, 1, NULL));
        SetText(10003, c.code);
        EXPECT_EQ(UserCodeWriteIni(ctx_), 1);
        EXPECT_EQ(IniGet(Printer(), u"UserCodeFIX"), c.fix);
        if (!c.server) {
            EXPECT_EQ(IniGet(Printer(), u"UserCode"), "1");
            EXPECT_EQ(IniGet(Printer(), u"UserCodeString"), U8(c.code));
            EXPECT_EQ(IniGet(u"ZANDO UserCode", u"MRUUserCode"), U8(c.code));
            EXPECT_EQ(Stored(ctx_, 715), c.code[0] ? 1 : 0);
        }
    }
    // The MRU read that the merge would make, unless the server supplies the code.
    Connection(false);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10001, 0, NULL));
    SetText(10003, u"1357");
    EXPECT_EQ(UserCodeWriteIni(ctx_), 1);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10001, 1, NULL));
    SetText(10003, u"srv");
    EXPECT_EQ(UserCodeReadIniUnlessServer(ctx_), 1);
    EXPECT_EQ(Text(10003), "srv");
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10001, 0, NULL));
    EXPECT_EQ(UserCodeReadIniUnlessServer(ctx_), 1);
    EXPECT_EQ(Text(10003), "1357");
}

TEST_F(UserCodeTest, SyncIniAtInstall)
{
    struct Case {
        const char* name;
        bool connection, server, printLog;
        const char* use;  // existing "UserCode"
        const char* string;
        const char* mru;
        const char16_t* logCode;
        const char* expectCode;
        const char *iniUse, *iniFix, *iniString, *iniMru;
    } cases[] = {
        {"connection", true, false, false, "1", "11", "22", u"33", "", "0", "0", "11", "22"},
        {"connection, server code", true, true, false, "1", "11", "22", u"33", "33", "0", "0", "11", "22"},
        {"batch-install code", false, false, true, nullptr, nullptr, nullptr, u"4444", "4444", "1", "1", "4444", "4444"},
        {"no file", false, false, false, nullptr, nullptr, nullptr, u"33", "33", "0", "0", "", ""},
        {"only the MRU entry", false, false, false, nullptr, nullptr, "5555", u"33", "5555", "0", "0", "5555", "5555"},
        {"user code present", false, false, false, "1", "6666", nullptr, u"33", "6666", "0", "0", "6666", "6666"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Host(ini_));
        if (c.use) IniSet(Printer(), u"UserCode", U16(c.use).c_str());
        if (c.string) IniSet(Printer(), u"UserCodeString", U16(c.string).c_str());
        if (c.mru) IniSet(u"ZANDO UserCode", u"MRUUserCode", U16(c.mru).c_str());
        Connection(c.connection);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10001, c.server, NULL));
        DmSetCurPrintLog(ctx_, c.printLog);
        SetText(10003, c.logCode);
        EXPECT_EQ(UserCodeSyncIni(ctx_), 1);
        EXPECT_EQ(Text(10003), c.expectCode);
        EXPECT_EQ(IniGet(Printer(), u"UserCode"), c.iniUse);
        EXPECT_EQ(IniGet(Printer(), u"UserCodeFIX"), c.iniFix);
        EXPECT_EQ(IniGet(Printer(), u"UserCodeString"), c.iniString);
        EXPECT_EQ(IniGet(u"ZANDO UserCode", u"MRUUserCode"), c.iniMru);
    }
}

TEST_F(UserCodeTest, Provider)
{
    struct Case {
        const char* name;
        int setup;  // 0 provider, 1 no registry value, 2 value of another type, 3 no exports
        const char16_t* code;
        const char16_t* open;
        const char16_t* get;
        INT32 taken;
        const char* expectCode;
        LONG_PTR use;
        const char* log;
    } cases[] = {
        {"a code", 0, u"8765", nullptr, nullptr, 1, "8765", 1, "open\nget\nclose\nunload\n"},
        {"no code", 0, nullptr, nullptr, nullptr, 1, "", 0, "open\nget\nclose\nunload\n"},
        {"a long code", 0, u"1234567890123456789012345678901234567890", nullptr, nullptr, 1, "12345678", 1,
         "open\nget\nclose\nunload\n"},
        {"get fails", 0, u"8765", nullptr, u"5", 0, "old", 7, "open\nget\nclose\nunload\n"},
        {"open refused", 0, u"8765", u"7", nullptr, 0, "old", 7, "open refused\nunload\n"},
        {"no registry value", 1, nullptr, nullptr, nullptr, 0, "old", 7, ""},
        {"value of another type", 2, nullptr, nullptr, nullptr, 0, "old", 7, ""},
        {"no exports", 3, nullptr, nullptr, nullptr, 0, "old", 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, USERCODE_PROVIDER_KEY);
        std::filesystem::remove(Host(File(u"ZANUCODE.ini").c_str()));
        std::filesystem::remove(Host(File(u"ZANUCODE.log").c_str()));
        std::filesystem::remove(Host(ini_));
        DeletePrinterDataW(printer_, (LPWSTR)u"DllUserCode");
        if (c.setup == 0 || c.setup == 2) InstallProvider();
        if (c.setup == 2) SetProviderValue(REG_DWORD, u"x");
        if (c.setup == 3) InstallProvider("ZIRADev.dll");
        if (c.code) ProviderSet(u"Code", c.code);
        if (c.open) ProviderSet(u"Open", c.open);
        if (c.get) ProviderSet(u"Get", c.get);
        SetText(10003, u"old");
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 10002, 7, NULL));
        DmSetCurUserCodeGet(ctx_, 7);
        EXPECT_EQ(UserCodeQueryProvider(ctx_), c.taken);
        EXPECT_EQ(Text(10003), c.expectCode);
        EXPECT_EQ(Stored(ctx_, 10002), c.use);
        EXPECT_EQ(DmGetCurUserCodeGet(ctx_), (UINT32)c.taken);
        EXPECT_EQ(Stored(ctx_, 719), c.taken);
        EXPECT_EQ(ProviderLog(), c.log);
        // "DllUserCodeUse" records the outcome; the fetched code goes to printer data.
        BYTE used = 9;
        DWORD type = 0, needed = 0;
        ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"DllUserCodeUse", &type, &used, 1, &needed), (DWORD)ERROR_SUCCESS);
        EXPECT_EQ(used, c.taken);
        EXPECT_EQ(HasData(u"DllUserCode"), c.taken == 1);
        if (c.taken) { EXPECT_EQ(Text(10273), c.expectCode); }
        // The INI file is written whatever the provider did (a local queue).
        EXPECT_EQ(IniGet(Printer(), u"UserCodeString"), c.expectCode);
        EXPECT_TRUE(UserCodeGetProviderBinding(ctx_)->module == NULL && UserCodeGetProviderBinding(ctx_)->handle == NULL);
    }
    // The commit's write uses the fetched code, and the code in force comes back afterwards.
    InstallProvider();
    ProviderSet(u"Code", u"2222");
    EXPECT_EQ(UserCodeQueryProvider(ctx_), 1);
    SetText(10003, u"typed");
    EXPECT_EQ(UserCodeWriteIniWithFetchedCode(ctx_), 1);
    EXPECT_EQ(IniGet(Printer(), u"UserCodeString"), "2222");
    EXPECT_EQ(Text(10003), "typed");
    // On a connection the INI file is not written.
    std::filesystem::remove(Host(ini_));
    Connection(true);
    EXPECT_EQ(UserCodeQueryProvider(ctx_), 1);
    EXPECT_FALSE(IniExists());
}
