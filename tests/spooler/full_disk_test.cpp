// The stand-in's full disk of the tests and its add that stops after the commit: after the writes
// it still lets through, every write of the root fails with ERROR_DISK_FULL (printer data, INI
// files, file writes) and loses nothing stored, reads go on answering, and the disk has room again
// once the hook is disarmed. A stopped add leaves the printer stored, as a spooler killed after
// its commit does, and fails with ERROR_OPERATION_ABORTED.
#include "spooler_fixture.h"
#include <vplxplat.h>
#include <winspool.h>

namespace {

class FullDiskTest : public SpoolerTest {
protected:
    void TearDown() override
    {
        PlatSetTestDiskFull(0xFFFFFFFFu);
        PlatSetTestStopAddAfterCommit(FALSE);
        SpoolerTest::TearDown();
    }
    DWORD SetValue(const char16_t* name, DWORD v)
    {
        return SetPrinterDataW(printer_, (LPWSTR)name, REG_DWORD, (LPBYTE)&v, sizeof v);
    }
};

}  // namespace

TEST_F(FullDiskTest, WritesFailAfterTheRoomLeftAndReadsGoOn)
{
    ASSERT_NE(printer_, nullptr);
    ASSERT_EQ(SetValue(u"Kept", 7), (DWORD)ERROR_SUCCESS);
    WCHAR ini[MAX_PATH];
    GetWindowsDirectoryW(ini, MAX_PATH);
    lstrcatW(ini, u"\\full.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"before", ini));

    // Room for two writes: two values go in, then every write fails and nothing stored changes.
    PlatSetTestDiskFull(2);
    EXPECT_EQ(SetValue(u"First", 1), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(SetValue(u"Second", 2), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(SetValue(u"Third", 3), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(SetValue(u"Kept", 8), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(DeletePrinterDataW(printer_, (LPWSTR)u"First"), (DWORD)ERROR_DISK_FULL);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"after", ini));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    WCHAR file[MAX_PATH];
    GetWindowsDirectoryW(file, MAX_PATH);
    lstrcatW(file, u"\\full.bin");
    HANDLE f = CreateFileW(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 99;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(f, "abc", 3, &written, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    CloseHandle(f);
    // What is stored reads as before the disk filled.
    EXPECT_EQ(ReadData(printer_, u"PrinterDriverData", u"Kept").bytes, Bytes("\x07\0\0\0", 4));
    EXPECT_EQ(ReadData(printer_, u"PrinterDriverData", u"Second").bytes, Bytes("\x02\0\0\0", 4));
    EXPECT_EQ(ReadData(printer_, u"PrinterDriverData", u"Third").error, (DWORD)ERROR_FILE_NOT_FOUND);
    WCHAR text[16];
    GetPrivateProfileStringW(u"S", u"K", u"", text, 16, ini);
    EXPECT_EQ(U8(text), "before");

    PlatSetTestDiskFull(0xFFFFFFFFu);
    EXPECT_EQ(SetValue(u"Third", 3), (DWORD)ERROR_SUCCESS);
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"after", ini));
}

// A disk full from the start: no printer is added, and the add says why.
TEST_F(FullDiskTest, AnAddOnAFullDiskStoresNoPrinter)
{
    PlatSetTestDiskFull(0);
    SetLastError(0);
    HANDLE h = AddLocal(u"Full");
    DWORD err = GetLastError();
    PlatSetTestDiskFull(0xFFFFFFFFu);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(err, (DWORD)ERROR_DISK_FULL);
    DWORD open = 0;
    EXPECT_EQ(Open(u"Full", PRINTER_ACCESS_USE, &open), nullptr);
    EXPECT_EQ(open, (DWORD)ERROR_INVALID_PRINTER_NAME);
}

TEST_F(FullDiskTest, AStoppedAddKeepsThePrinterItStored)
{
    PlatSetTestStopAddAfterCommit(TRUE);
    SetLastError(0);
    HANDLE h = AddLocal(u"Stopped");
    DWORD err = GetLastError();
    PlatSetTestStopAddAfterCommit(FALSE);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(err, (DWORD)ERROR_OPERATION_ABORTED);
    HANDLE stored = Open(u"Stopped", PRINTER_ACCESS_USE);
    EXPECT_NE(stored, nullptr);
    if (stored) ClosePrinter(stored);
}
