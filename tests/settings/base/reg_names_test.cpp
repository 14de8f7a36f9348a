// Published names and registry flags, and the printer identity and file locations: the REG_SZ
// values with their NUL and texts read without one, the print-log defaults, the companion and
// device-setup switches, server qualification, client-side-rendering names, the library names
// and the tray-selection items.
#include "../../storage/storage_fixture.h"

namespace {
class RegNamesTest : public StorageTest {
protected:
    void SetHklm(LPCWSTR key, LPCWSTR name, DWORD type, const void* data, DWORD bytes)
    {
        ASSERT_TRUE(RegWriteHklmValue(key, name, data, bytes, type));
    }
};

TEST_F(RegNamesTest, TextsAreWrittenWithTheirNulAndReadWithOrWithoutOne)
{
    ASSERT_TRUE(PrnDataSetText(local_, u"ABCDEFGHIJKL", u"Name12"));
    DWORD type = 0;
    EXPECT_EQ(Data(u"Name12", &type).size(), 26u);  // 12 characters and the NUL
    EXPECT_EQ(type, (DWORD)REG_SZ);
    // A value stored without its NUL (by another program) reads the same.
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)u"Hall", 8), 0u);
    WCHAR buf[REG_PRINTER_NAME_CHARS];
    for (WCHAR& c : buf) c = u'#';
    ASSERT_TRUE(RegGetPrinterNameValueAlt(local_, buf));
    EXPECT_EQ(U8(buf), "Hall");
    // Into the context's printer name when no buffer is given.
    ASSERT_TRUE(RegGetPrinterNameValue(local_, NULL, ctx_));
    EXPECT_EQ(U8(ctx_->work->identity.printerName), "Hall");
    // A name that fills the whole buffer is too long.
    std::u16string full(REG_PRINTER_NAME_CHARS, u'n');
    ASSERT_EQ(SetPrinterDataW(local_, (LPWSTR)u"VPLXPrinterName", REG_SZ, (LPBYTE)full.data(), (DWORD)full.size() * 2), 0u);
    EXPECT_FALSE(RegGetPrinterNameValueAlt(local_, buf));
    EXPECT_FALSE(RegGetPrinterNameValueAlt(local_, NULL));
    EXPECT_TRUE(RegSetPrinterNameValue(local_, NULL));
    ASSERT_TRUE(RegGetPrinterNameValueAlt(local_, buf));
    EXPECT_EQ(U8(buf), "VPLX Local");
    EXPECT_TRUE(RegSetDriverNameValue(local_, NULL));
    EXPECT_EQ(Data(u"DriverName").size(), (lstrlenW(kDriverName) + 1) * 2);
}

TEST_F(RegNamesTest, PrintLogDefaultsAndMachineSwitches)
{
    const WCHAR empty[] = u"";
    SetHklm(REG_PRINT_LOG_KEY, u"LogFileDirectory", REG_SZ, empty, sizeof empty);
    SetHklm(REG_PRINT_LOG_KEY, u"MaxLogFileSize", REG_SZ, u"9", 4);
    EXPECT_TRUE(RegEnsurePrintLogDefaults(ctx_));
    WCHAR dir[MAX_PATH] = {0};
    ASSERT_TRUE(RegReadHklmValue(REG_PRINT_LOG_KEY, u"LogFileDirectory", dir, sizeof dir - 2));
    EXPECT_EQ(U8(dir), "C:\\Windows\\temp\\PrintLog");
    WCHAR size[4] = {0};
    ASSERT_TRUE(RegReadHklmValue(REG_PRINT_LOG_KEY, u"MaxLogFileSize", size, sizeof size));
    EXPECT_EQ(U8(size), "9");  // a value of another type stays

    DWORD zero = 0, one = 1;
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        BOOL installed;
    } cases[] = {
        {"dword 1", REG_DWORD, std::string((const char*)&one, 4), TRUE},
        {"dword 0", REG_DWORD, std::string((const char*)&zero, 4), FALSE},
        {"text longer than 4 bytes", REG_SZ, std::string("1\0\0\0\0\0", 6), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHklm(REG_JOB_COMBINING_KEY, u"INSTALL_COUNT", c.type, c.data.data(), (DWORD)c.data.size());
        EXPECT_EQ(RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx_), c.installed);
        SetHklm(REG_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", c.type, c.data.data(), (DWORD)c.data.size());
    }
    EXPECT_FALSE(RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx_));
    EXPECT_FALSE(RegIsCompanionInstalled(3, ctx_));
    SetHklm(REG_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", REG_DWORD, &one, 4);
    EXPECT_TRUE(RegIsSaveDeviceSetup(ctx_));
    SetHklm(REG_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", REG_SZ, u"1", 4);
    EXPECT_FALSE(RegIsSaveDeviceSetup(ctx_));
}

TEST_F(RegNamesTest, ServerQualificationAndClientSideRenderingNames)
{
    auto setDs = [&](HANDLE h, LPCWSTR name, const std::u16string& v) {
        ASSERT_EQ(SetPrinterDataExW(h, (LPWSTR)u"DsSpooler", (LPWSTR)name, REG_SZ, (LPBYTE)v.c_str(),
                                    (DWORD)(v.size() + 1) * 2),
                  0u);
    };
    setDs(connection_, u"shortServerName", u"HOST");
    setDs(connection_, u"printerName", u"Office Printer");
    setDs(local_, u"shortServerName", u"HOST");
    setDs(local_, u"printerName", u"Office Printer");
    struct Case {
        DWORD major;
        HANDLE printer;
        const char16_t* name;
        UINT capacity;
        const char* want;
    } cases[] = {
        {10, connection_, u"\\\\printsrv.example.com\\VPLX Shared", 261, "\\\\HOST\\Office Printer"},
        {5, connection_, u"\\\\printsrv.example.com\\VPLX Shared", 261, "\\\\printsrv.example.com\\VPLX Shared"},
        {10, local_, u"VPLX Local", 261, "VPLX Local"},
        {10, connection_, u"\\\\s\\q", 21, "\\\\s\\q"},  // 4 + 14 + 3 reach 21: unchanged
        {10, connection_, u"\\\\s\\q", 22, "\\\\HOST\\Office Printer"},
    };
    for (const Case& c : cases) {
        SetMachine(c.major, 0, VER_NT_WORKSTATION, 0);
        WCHAR buf[261];
        lstrcpyW(buf, c.name);
        LocQualifyPrinterName(c.printer, buf, c.capacity);
        EXPECT_EQ(U8(buf), c.want) << U8(c.name) << " on " << c.major;
    }
    SetMachine(10, 0, VER_NT_WORKSTATION, 0);
    setDs(connection_, u"printerName", std::u16string(130, u'p'));  // too long: never cut
    WCHAR buf[261] = u"\\\\a\\b";
    LocQualifyPrinterName(connection_, buf, 261);
    EXPECT_EQ(U8(buf), "\\\\a\\b");
    setDs(connection_, u"printerName", u"Hall");
    PRINTER_INFO_2W info;
    memset(&info, 0, sizeof info);
    info.pServerName = (LPWSTR)u"\\\\srv01";
    for (auto [name, want] : {std::pair<const char16_t*, const char*>{u"\\\\CSR|srv01\\q", "\\\\srv01\\Hall"},
                              {u"\\\\csr|srv01\\q", "\\\\srv01\\Hall"},
                              {u"\\\\CSR|srv01", "\\\\CSR|srv01"}}) {
        info.pPrinterName = (LPWSTR)name;
        EXPECT_EQ(U8(LocResolveCsrPrinterName(connection_, buf, 261, &info)), want) << U8(name);
    }
}

TEST_F(RegNamesTest, InstallStateIniAndTraySelectionItems)
{
    WCHAR buf[MAX_PATH] = u"#";
    LocGetVplxIniPathToBuffer(buf, MAX_PATH - 1);
    EXPECT_EQ(U8(buf), "#");
    LocGetVplxIniPathToBuffer(buf, MAX_PATH);
    EXPECT_EQ(U8(buf), "C:\\Windows\\System32\\VPLX.ini");
    const UINT16 trays[] = {13,   123,  125,  127,  342,  346,  408,   918,   923,   997,   999,
                            1003, 1005, 1009, 1120, 1124, 1156, 10276, 10277, 10278, 10280, 10288};
    const UINT16 others[] = {0, 12, 14, 996, 1000, 1004, 1121, 1160, 10281, 10287};
    for (UINT16 id : trays) EXPECT_TRUE(ItemIsTraySelection(id)) << id;
    for (UINT16 id : others) EXPECT_FALSE(ItemIsTraySelection(id)) << id;
}
}
