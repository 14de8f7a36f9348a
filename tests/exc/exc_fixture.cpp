// Fixture of the application-library tests.
#include "exc_fixture.h"
#include <string.h>

void ExcTest::SetUp()
{
    RootTest::SetUp();
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = TRUE;
    PlatSetMachineConfig(&cfg);
    WCHAR dir[MAX_PATH];
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed));
    std::u16string driverDir = dir;
    ASSERT_NE(PlatImportHostFiles(VPLX_SOURCE_DIR "/models", dir, NULL, 0), (DWORD)-1);
    ASSERT_NE(PlatImportHostFiles(VPLX_DRIVER_FILES_DIR, dir, NULL, 0), (DWORD)-1);
    std::u16string driverFile = driverDir + u"\\vplxgr.dll", dataFile = driverDir + u"\\VX95D171.vpd",
                   configFile = driverDir + u"\\vplxui.dll";
    WriteHostFile(Host(driverFile.c_str()), "stand-in");
    WriteHostFile(Host(configFile.c_str()), "stand-in");
    std::u16string name = u"ZANDO NOVRA TQ K736 VPLX";
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = name.data();
    di.pDriverPath = driverFile.data();
    di.pDataFile = dataFile.data();
    di.pConfigFile = configFile.data();
    std::u16string dependents = u"VX95R1us.DLL";
    dependents.push_back(0);
    dependents += u"ZANJC64.DLL";
    dependents.push_back(0);
    dependents.push_back(0);
    di.pDependentFiles = dependents.data();
    ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&di)) << GetLastError();
    ExcLibraryAttach();
    printer_ = AddPrinter(u"VPLX Sample");
    ASSERT_NE(printer_, nullptr) << GetLastError();
}

void ExcTest::TearDown()
{
    for (ExcSession* s : sessions_) ExcSessionFree(s);
    sessions_.clear();
    ApiResetGlobalState();
    ExcLibraryDetach();
    for (HANDLE h : handles_) ClosePrinter(h);
    handles_.clear();
    RootTest::TearDown();
}

HANDLE ExcTest::AddPrinter(const char16_t* name)
{
    std::u16string n = name, driver = u"ZANDO NOVRA TQ K736 VPLX", port = u"FILE:", proc = u"winprint";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = n.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    HANDLE h = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    if (h) handles_.push_back(h);
    return h;
}

std::u16string ExcTest::DriverDir()
{
    std::vector<BYTE> info(8192);
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterDriverW(printer_, NULL, 2, info.data(), (DWORD)info.size(), &needed));
    std::u16string path = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
    return path.substr(0, path.rfind(u'\\') + 1);
}

void ExcTest::WriteModelIni(const std::string& text)
{
    std::u16string path = DriverDir() + u"VX95D172.ini";
    if (text.empty()) DeleteFileW(path.c_str());
    else WriteHostFile(Host(path.c_str()), text);
}

ExcSession* ExcTest::Open()
{
    ExcSession* s = ExcSessionOpen("VPLX Sample");
    EXPECT_NE(s, nullptr);
    if (s) sessions_.push_back(s);
    return s;
}

std::string ExcTest::Base(ExcSession* s)
{
    INT32 length = -1;
    INT32 r = ExcSessionGetBase(s, 0, NULL, &length);
    EXPECT_EQ(r, length > 0 ? 1 : 0);
    if (length <= 0) return "";
    std::vector<char> buf((size_t)length);
    EXPECT_EQ(ExcSessionGetBase(s, length, buf.data(), &length), 0);
    return std::string(buf.data());
}

std::string ExcTest::Change(ExcSession* s)
{
    INT32 length = -1;
    INT32 r = ExcSessionGetChange(s, 0, NULL, &length);
    if (length <= 0) {
        EXPECT_EQ(r, 0);
        return "";
    }
    EXPECT_EQ(r, 1);
    std::vector<char> buf((size_t)length);
    EXPECT_EQ(ExcSessionGetChange(s, length, buf.data(), &length), 0);
    return std::string(buf.data());
}

std::string ExcTest::Values(ExcSession* s, const char* name, int onlyChangeable)
{
    INT32 length = -1;
    INT32 r = ExcSessionGetValues(s, name, onlyChangeable, 0, NULL, &length);
    if (length <= 0) {
        EXPECT_EQ(r, 0);
        return "";
    }
    EXPECT_EQ(r, 1);
    std::vector<char> buf((size_t)length);
    EXPECT_EQ(ExcSessionGetValues(s, name, onlyChangeable, length, buf.data(), &length), 0);
    return ShowList(buf.data(), length);
}

std::string ExcTest::Lines(const std::string& compact)
{
    std::string out;
    size_t at = 0;
    while (at < compact.size()) {
        size_t end = compact.find(';', at);
        if (end == std::string::npos) end = compact.size();
        std::string part = compact.substr(at, end - at);
        size_t eq = part.find('=');
        out += "@PJL SET " + part.substr(0, eq) + " = " + part.substr(eq + 1) + " \r\n";
        at = end + 1;
    }
    return out;
}

std::string ShowList(const char* data, int length)
{
    std::string out;
    for (int i = 0; i < length; i++) out += data[i] ? data[i] : '|';
    return out;
}
