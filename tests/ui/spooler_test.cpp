// The printer interface as the spooler stand-in loads and calls it: vplxui.dll and vplxgr.dll
// installed as the printer's driver, the printer added, asked, printed to and deleted through
// the Win32 calls.
#include "ui_fixture.h"
#include <wingdi.h>
#include "settings/context/context.h"
#include <string.h>

namespace {
class SpoolerUiTest : public UiTest {
protected:
    void SetUp() override
    {
        skipDefaultSetup_ = true;
        UiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallPrinter(true));
    }
};
}

TEST_F(SpoolerUiTest, CapabilitiesAndDocumentPropertiesThroughTheSpooler)
{
    EXPECT_EQ(DeviceCapabilitiesW(u"VPLX Sample", nullptr, DC_SIZE, nullptr, nullptr), 220);
    EXPECT_EQ(DeviceCapabilitiesW(u"VPLX Sample", nullptr, DC_VERSION, nullptr, nullptr), 0x401);
    int papers = DeviceCapabilitiesW(u"VPLX Sample", nullptr, DC_PAPERS, nullptr, nullptr);
    EXPECT_GT(papers, 0);
    std::vector<WORD> codes((size_t)papers);
    EXPECT_EQ(DeviceCapabilitiesW(u"VPLX Sample", nullptr, DC_PAPERS, (LPWSTR)codes.data(), nullptr), papers);
    EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_SIZE, nullptr, nullptr), -1);

    EXPECT_EQ(DocumentPropertiesW(NULL, printer_, (LPWSTR)u"VPLX Sample", nullptr, nullptr, 0), 1236);
    std::vector<BYTE> out(1236);
    EXPECT_EQ(DocumentPropertiesW(NULL, printer_, (LPWSTR)u"VPLX Sample", (DEVMODEW*)out.data(), nullptr, DM_OUT_BUFFER), 1);
    EXPECT_EQ(((DEVMODEW*)out.data())->dmDriverExtra, 1016);
}

TEST_F(SpoolerUiTest, PrinterDcReachesTheGraphicsDriverAndTheEvents)
{
    HDC dc = CreateDCW(nullptr, u"VPLX Sample", nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    // QUERYESCSUPPORT answers through DrvEscape: the copy count escape is supported.
    DWORD esc = SETCOPYCOUNT;
    EXPECT_GT(ExtEscape(dc, QUERYESCSUPPORT, sizeof esc, (LPCSTR)&esc, 0, nullptr), 0);
    DOCINFOW di = {sizeof di, u"ui test", nullptr, nullptr, 0};
    int job = StartDocW(dc, &di);
    ASSERT_GT(job, 0) << GetLastError();
    for (int p = 0; p < 2; p++) {
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    // The job reached the spool folder with its pages.
    WCHAR system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    char name[64];
    snprintf(name, sizeof name, "\\spool\\PRINTERS\\%05d.PRN", job);
    std::u16string file = std::u16string(system) + std::u16string(name, name + strlen(name));
    std::string bytes = ReadHostFile(Host(file.c_str()));
    EXPECT_NE(bytes.find("@PJL"), std::string::npos);
    EXPECT_EQ(CreateDCW(nullptr, u"No Such Printer", nullptr, nullptr), nullptr);
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof esc, (LPCSTR)&esc, 0, nullptr), 0);  // deleted
}

TEST_F(SpoolerUiTest, DeletingAndUpgradingCallTheDriver)
{
    // A driver installed again upgrades its printers: the driver republishes its file names.
    std::u16string key = u"SPLUserModePrinterDriver";
    DeletePrinterDataW(printer_, &key[0]);
    WCHAR dir[MAX_PATH];
    DWORD need = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &need));
    std::vector<BYTE> info(8192);
    ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 3, info.data(), (DWORD)info.size(), &need));
    ASSERT_TRUE(AddPrinterDriverExW(NULL, 3, info.data(), APD_COPY_NEW_FILES)) << GetLastError();
    DWORD type = 0;
    WCHAR value[MAX_PATH];
    EXPECT_EQ(GetPrinterDataW(printer_, &key[0], &type, (LPBYTE)value, sizeof value, &need), (DWORD)ERROR_SUCCESS);

    HANDLE h = Open(u"VPLX Sample", PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(DeletePrinter(h));
}

// Adding the printer ran the driver's printer event: the initialisation worker set the queue up
// and published the driver's file names as printer data.
TEST_F(SpoolerUiTest, AddingThePrinterSetsItUp)
{
    WCHAR value[MAX_PATH] = {0};
    DWORD type = 0, need = 0;
    std::u16string key = u"SPLUserModePrinterDriver";
    EXPECT_EQ(GetPrinterDataW(printer_, &key[0], &type, (LPBYTE)value, sizeof value, &need), (DWORD)ERROR_SUCCESS);
}
