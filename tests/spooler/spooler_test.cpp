// Printers, drivers, forms and jobs of the spooler: the records at every level with the
// size probe, access rights at OpenPrinterW, connections, and the queue of jobs.
#include "spooler_fixture.h"
#include <filesystem>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Exercises the spooler API on printers, drivers, forms, access rights and jobs, and compares the
// returned records with what was set and with the files under root_. Records of variable size are
// mostly read with Fetch, which gets a lambda around the call; strings in a record point into the
// returned buffer, so the buffer must outlive the record pointer. Access tests choose the caller
// with SetAdmin before they open a handle. Job tests compare the queue and its spool files before
// and after, some of them with forked clients that exit or are killed.
bool InBuf(const void* p, const std::vector<BYTE>& buf)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    return b >= buf.data() && b < buf.data() + buf.size();
}

// A null string becomes "(null)", so an absent field fails a comparison with a readable text
// instead of being dereferenced.
std::string Str(LPCWSTR s) { return s ? U8(s) : std::string("(null)"); }

// Sets or clears the printer's "keep printed jobs" attribute.
void KeepPrintedJobs(HANDLE printer, bool keep)
{
    // Reads the whole level 2 record, changes one bit and writes the record back, so the other
    // settings go back as they were read.
    auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(printer, 2, b, cb, n); });
    ASSERT_FALSE(buf.empty());
    auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    if (keep) r->Attributes |= PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
    else r->Attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
    // With a null here the write carries no security descriptor, just the other settings.
    r->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer, 2, buf.data(), 0)) << GetLastError();
}

// Counts the queue by enumerating it from position 0, at most 100 jobs. Asking is itself a use of
// the spooler, which the test of killed clients relies on.
DWORD JobCount(HANDLE printer)
{
    DWORD count = 0;
    // The records are dropped; the count stays behind in the captured variable.
    Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return EnumJobsW(printer, 0, 100, 1, b, cb, n, &count); });
    return count;
}
}

// Brings calls of different signatures into one form (buffer, size, needed size) and puts each
// through the same steps: no buffer, one byte too few, the exact size, and more than enough.
TEST_F(SpoolerTest, SizeProbeAtEveryLevel)
{
    // Gives the printer both devmodes, the user's at level 9 and its own at level 8, so the
    // records of those levels have something to carry.
    DEVMODEW dm = MakeDevmode(DMPAPER_A4);
    PRINTER_INFO_9W p9 = {&dm};
    ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&p9), 0));
    PRINTER_INFO_8W p8 = {&dm};
    ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&p8), 0));
    KeepPrintedJobs(printer_, true);  // the job stays in the queue for the job records
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Probe document"), nullptr, nullptr};
    // One job must be in the queue, since an empty one would give EnumJobsW nothing to size and
    // the check for a needed size above 0 would fail.
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(EndDocPrinter(printer_));

    using Call = std::function<BOOL(LPBYTE, DWORD, LPDWORD)>;
    // A local copy, so that the lambdas capture the handle by value and not the test object
    // through this.
    HANDLE printer = printer_;
    struct Case {
        const char* what;
        Call call;
    };
    std::vector<Case> cases;
    // Level 6 is left out because GetPrinterW refuses it with ERROR_INVALID_LEVEL, as
    // NamesAndErrors checks.
    for (DWORD level : {1, 2, 3, 4, 5, 7, 8, 9})
        cases.push_back(
            {"GetPrinterW", [=](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(printer, level, b, cb, n); }});
    for (DWORD level : {1, 2, 3})
        cases.push_back({"GetPrinterDriverW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                             return GetPrinterDriverW(printer, nullptr, level, b, cb, n);
                         }});
    for (DWORD level : {1, 2, 4, 5})
        cases.push_back({"EnumPrintersW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                             // The call requires a count, but this test compares sizes alone, so
                             // the value is ignored.
                             DWORD count;
                             return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, b, cb, n, &count);
                         }});
    for (DWORD level : {1, 2, 3})
        cases.push_back({"EnumPrinterDriversW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                             DWORD count;
                             return EnumPrinterDriversW(nullptr, nullptr, level, b, cb, n, &count);
                         }});
    for (DWORD level : {1, 2}) {
        cases.push_back({"GetJobW", [=](LPBYTE b, DWORD cb, LPDWORD n) { return GetJobW(printer, job, level, b, cb, n); }});
        cases.push_back({"EnumJobsW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                             DWORD count;
                             return EnumJobsW(printer, 0, 10, level, b, cb, n, &count);
                         }});
    }
    cases.push_back({"EnumFormsW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                         DWORD count;
                         return EnumFormsW(printer, 1, b, cb, n, &count);
                     }});
    cases.push_back({"GetFormW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                         return GetFormW(printer, const_cast<LPWSTR>(u"A4"), 1, b, cb, n);
                     }});
    cases.push_back({"GetPrinterDriverDirectoryW", [=](LPBYTE b, DWORD cb, LPDWORD n) {
                         return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n);
                     }});

    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " case " + std::to_string(i++));
        DWORD need = 0;
        // Clears an error left by the previous case, which would otherwise pass for this call's
        // own.
        SetLastError(0);
        EXPECT_FALSE(c.call(nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
        // Stops the test at 0, where need - 1 below would wrap around.
        ASSERT_GT(need, 0u);
        // One byte less fails the same way; the exact size succeeds and writes nothing past
        // it; a larger buffer gives the same answer.
        std::vector<BYTE> buf(need + 64, 0xCC);
        // A second variable keeps the size of the first probe for comparison: both failing calls
        // have to ask for the same amount.
        DWORD need2 = 0;
        EXPECT_FALSE(c.call(buf.data(), need - 1, &need2));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(need2, need);
        // Filled again, because the failed call may have written into the buffer and the overrun
        // check needs all guard bytes intact.
        std::fill(buf.begin(), buf.end(), 0xCC);
        ASSERT_TRUE(c.call(buf.data(), need, &need2));
        // The vector is 64 bytes longer than the size the call was told; these guard bytes must
        // still hold 0xCC.
        for (size_t k = need; k < buf.size(); k++) ASSERT_EQ(buf[k], 0xCC) << "overrun at " << k;
        std::vector<BYTE> big(need * 2 + 16);
        EXPECT_TRUE(c.call(big.data(), static_cast<DWORD>(big.size()), &need2));
        EXPECT_EQ(need2, need);
    }
}

// Adds a printer with nearly every level 2 field set, reads it back at level 2, and then checks
// that levels 4, 5 and 1 describe the same printer.
TEST_F(SpoolerTest, PrinterInfo2RoundTrip)
{
    DEVMODEW dm = MakeDevmode(DMPAPER_LETTER, 16);
    // The public devmode followed by 16 private bytes of 0x5A. The memcmp below covers both parts,
    // so a spooler that kept just the public part would fail.
    std::vector<BYTE> dmBytes(sizeof dm + 16, 0x5A);
    memcpy(dmBytes.data(), &dm, sizeof dm);
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = const_cast<LPWSTR>(u"Full Printer");
    pi.pShareName = const_cast<LPWSTR>(u"FULLSHARE");
    pi.pPortName = const_cast<LPWSTR>(u"IP_10.0.0.7");
    pi.pDriverName = const_cast<LPWSTR>(kDriver);
    pi.pComment = const_cast<LPWSTR>(u"comment");
    pi.pLocation = const_cast<LPWSTR>(u"2nd floor");
    pi.pDevMode = reinterpret_cast<DEVMODEW*>(dmBytes.data());
    pi.pDatatype = const_cast<LPWSTR>(u"RAW");
    pi.pParameters = const_cast<LPWSTR>(u"");
    // Claims to be a network printer and leaves out the local bit on purpose: the record read back
    // must have dropped the first and gained the second.
    pi.Attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
    pi.Priority = 5;
    pi.DefaultPriority = 3;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    ASSERT_NE(h, nullptr) << GetLastError();
    auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
    ASSERT_FALSE(buf.empty());
    auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(r->pServerName, nullptr);
    EXPECT_EQ(Str(r->pPrinterName), "Full Printer");
    EXPECT_EQ(Str(r->pShareName), "FULLSHARE");
    EXPECT_EQ(Str(r->pPortName), "IP_10.0.0.7");
    EXPECT_EQ(Str(r->pDriverName), U8(kDriver));
    EXPECT_EQ(Str(r->pComment), "comment");
    EXPECT_EQ(Str(r->pLocation), "2nd floor");
    // The caller left the print processor null, so this is the spooler's own default.
    EXPECT_EQ(Str(r->pPrintProcessor), "winprint");
    EXPECT_EQ(Str(r->pDatatype), "RAW");
    // A local printer is local whatever the caller said.
    EXPECT_EQ(r->Attributes, (DWORD)(PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_LOCAL));
    EXPECT_EQ(r->Priority, 5u);
    EXPECT_EQ(r->DefaultPriority, 3u);
    EXPECT_EQ(r->cJobs, 0u);
    ASSERT_NE(r->pDevMode, nullptr);
    EXPECT_TRUE(InBuf(r->pDevMode, buf));
    // The devmode follows strings of any length in the buffer, so its start has to be aligned
    // explicitly.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r->pDevMode) % 8, 0u);
    EXPECT_EQ(memcmp(r->pDevMode, dmBytes.data(), dmBytes.size()), 0);
    ASSERT_NE(r->pSecurityDescriptor, nullptr);
    EXPECT_TRUE(IsValidSecurityDescriptor(r->pSecurityDescriptor));
    for (LPWSTR s : {r->pPrinterName, r->pShareName, r->pPortName, r->pDriverName, r->pComment, r->pLocation})
        EXPECT_TRUE(InBuf(s, buf));
    // The other levels tell the same printer.
    auto b4 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 4, b, cb, n); });
    auto* r4 = reinterpret_cast<PRINTER_INFO_4W*>(b4.data());
    EXPECT_EQ(Str(r4->pPrinterName), "Full Printer");
    EXPECT_EQ(r4->Attributes, r->Attributes);
    auto b5 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 5, b, cb, n); });
    auto* r5 = reinterpret_cast<PRINTER_INFO_5W*>(b5.data());
    EXPECT_EQ(Str(r5->pPortName), "IP_10.0.0.7");
    // PRINTER_INFO_2W has no such field, so this is a default of the spooler and not something the
    // test set.
    EXPECT_EQ(r5->DeviceNotSelectedTimeout, 15000u);
    auto b1 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 1, b, cb, n); });
    auto* r1 = reinterpret_cast<PRINTER_INFO_1W*>(b1.data());
    // The level 1 description is put together from name, driver and location with commas between
    // them, not taken from the comment.
    EXPECT_EQ(Str(r1->pDescription), "Full Printer," + U8(kDriver) + ",2nd floor");
    // Deleting does not close the handle, so ClosePrinter still has to follow.
    EXPECT_EQ(DeletePrinter(h), TRUE);
    ClosePrinter(h);
}

// A malformed devmode must be refused both when it is set on an existing printer and when it comes
// with a new one. A dmSize of 40 does not even cover dmDeviceName, whose 32 WCHARs take 64 bytes.
TEST_F(SpoolerTest, BadDevmodeIsRefused)
{
    DEVMODEW dm = MakeDevmode(DMPAPER_A4);
    dm.dmSize = 40;  // shorter than its own fixed fields
    PRINTER_INFO_8W p8 = {&dm};
    EXPECT_FALSE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&p8), 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(AddLocal(u"Bad Devmode", 0, &dm), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// Follows connections to printers of other servers from adding to deleting. Everything from the
// first SetAdmin(false) runs as a plain user.
TEST_F(SpoolerTest, Connections)
{
    PRINTER_INFO_2W pi = {};
    pi.pServerName = const_cast<LPWSTR>(u"\\\\PRINTSRV");
    pi.pPrinterName = const_cast<LPWSTR>(u"Shared Printer");
    pi.pDriverName = const_cast<LPWSTR>(kDriver);
    // A connection may have an empty port; for a local printer the same value is
    // ERROR_UNKNOWN_PORT, as NamesAndErrors shows.
    pi.pPortName = const_cast<LPWSTR>(u"");
    // A plain user may connect to a shared printer, but not add a local one.
    SetAdmin(false);
    EXPECT_EQ(AddLocal(u"Local By User"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // Server and printer are given apart here; the spooler joins them to \\PRINTSRV\Shared
    // Printer, the name the printer is listed under.
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
    // Also by full name.
    pi.pServerName = nullptr;
    pi.pPrinterName = const_cast<LPWSTR>(u"\\\\OTHER\\Second");
    h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);

    // Opened in lower case, yet the record must show the names in the spelling used when the
    // connection was added.
    h = Open(u"\\\\printsrv\\shared printer", PRINTER_READ);
    ASSERT_NE(h, nullptr);
    auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
    auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(Str(r->pServerName), "\\\\PRINTSRV");
    EXPECT_EQ(Str(r->pPrinterName), "\\\\PRINTSRV\\Shared Printer");
    EXPECT_TRUE(r->Attributes & PRINTER_ATTRIBUTE_NETWORK);
    EXPECT_FALSE(r->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    // The spooler's directory values name the printer on its server.
    EXPECT_EQ(ReadData(h, u"DsSpooler", u"shortServerName").bytes, WBytes(u"PRINTSRV"));
    EXPECT_EQ(ReadData(h, u"DsSpooler", u"printerName").bytes, WBytes(u"Shared Printer"));
    ClosePrinter(h);

    // Pairs of enumeration flags and the names expected for them, in order: local printers come
    // before connections, and connections in the order they were added. PRINTER_ENUM_NAME with a
    // null name gives the local printers.
    struct Enum {
        DWORD flags;
        std::vector<std::string> names;
    } enums[] = {
        {PRINTER_ENUM_LOCAL, {"VPLX Test"}},
        {PRINTER_ENUM_CONNECTIONS, {"\\\\PRINTSRV\\Shared Printer", "\\\\OTHER\\Second"}},
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, {"VPLX Test", "\\\\PRINTSRV\\Shared Printer", "\\\\OTHER\\Second"}},
        {PRINTER_ENUM_NAME, {"VPLX Test"}},
    };
    for (auto& e : enums) {
        DWORD count = 0;
        // Level 4 is enough for the names. The count comes out through the captured reference, and
        // the names point into b, so they are copied to strings before b goes.
        auto b = Fetch([&](LPBYTE p, DWORD cb, LPDWORD n) { return EnumPrintersW(e.flags, nullptr, 4, p, cb, n, &count); });
        std::vector<std::string> names;
        for (DWORD i = 0; i < count; i++) names.push_back(Str(reinterpret_cast<PRINTER_INFO_4W*>(b.data())[i].pPrinterName));
        EXPECT_EQ(names, e.names) << e.flags;
    }
    // A local printer is not a connection, so this call must refuse it and leave the printer in
    // place.
    EXPECT_FALSE(DeletePrinterConnectionW(const_cast<LPWSTR>(kPrinter)));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PRINTER_NAME);
    EXPECT_TRUE(DeletePrinterConnectionW(const_cast<LPWSTR>(u"\\\\PRINTSRV\\Shared Printer")));
    EXPECT_EQ(Open(u"\\\\PRINTSRV\\Shared Printer", PRINTER_READ), nullptr);
}

// Follows a driver from its record to its files: the paths reported, refused environments and
// levels, the rules for copying files on a repeated installation, and the removal of an unused
// driver.
TEST_F(SpoolerTest, DriverInformationPointsIntoTheDriverDirectory)
{
    auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(printer_, nullptr, 3, b, cb, n); });
    ASSERT_FALSE(buf.empty());
    auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
    // Driver files live in a folder named after the driver version, here 3, below the directory of
    // the environment.
    const std::string dir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    EXPECT_EQ(d->cVersion, 3u);
    EXPECT_EQ(Str(d->pName), U8(kDriver));
    EXPECT_EQ(Str(d->pEnvironment), "Windows x64");
    EXPECT_EQ(Str(d->pDriverPath), dir + "vplxgr.dll");
    EXPECT_EQ(Str(d->pDataFile), dir + "model.vpd");
    EXPECT_EQ(Str(d->pConfigFile), dir + "vplxui.dll");
    EXPECT_EQ(Str(d->pHelpFile), dir + "vplxus.chm");
    std::vector<std::string> deps;
    // A multi-string: each step skips one name and its NUL, and the empty name ends the list. The
    // null check covers a driver without dependent files.
    for (LPCWSTR p = d->pDependentFiles; p && *p; p += std::u16string(p).size() + 1) deps.push_back(U8(p));
    EXPECT_EQ(deps, (std::vector<std::string>{dir + "VX95D172.ini", dir + "VX95C124.DLL"}));
    EXPECT_TRUE(InBuf(d->pDependentFiles, buf));
    // The files were copied into the version folder.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\model.vpd")), "contents of model.vpd");

    auto b2 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(printer_, nullptr, 2, b, cb, n); });
    EXPECT_EQ(Str(reinterpret_cast<DRIVER_INFO_2W*>(b2.data())->pDataFile), dir + "model.vpd");
    DWORD need;
    // Eight bytes are too few for the record, but the calls below must report what is wrong with
    // the request itself rather than the short buffer.
    BYTE small[8];
    // This environment is known but has no such driver; "Windows 3.1" is not an environment at
    // all, so the two give different errors.
    EXPECT_FALSE(GetPrinterDriverW(printer_, const_cast<LPWSTR>(u"Windows NT x86"), 3, small, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_UNKNOWN_PRINTER_DRIVER);
    EXPECT_FALSE(GetPrinterDriverW(printer_, const_cast<LPWSTR>(u"Windows 3.1"), 3, small, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ENVIRONMENT);
    EXPECT_FALSE(GetPrinterDriverW(printer_, nullptr, 4, small, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_LEVEL);

    auto dirBuf = Fetch(
        [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n); });
    // The directory comes without the version folder: this is where driver files are put before
    // installation, which then copies them into the folder 3.
    EXPECT_EQ(U8(reinterpret_cast<LPCWSTR>(dirBuf.data())), "C:\\Windows\\System32\\spool\\drivers\\x64");
    auto x86 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) {
        return GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(u"Windows NT x86"), 1, b, cb, n);
    });
    EXPECT_EQ(U8(reinterpret_cast<LPCWSTR>(x86.data())), "C:\\Windows\\System32\\spool\\drivers\\W32X86");

    // A driver in use stays; installing again refreshes newer files only.
    EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(kDriver)));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PRINTER_DRIVER_IN_USE);
    // The source and the installed copy of one file, as host paths. The steps below change the
    // source and look at what reaches the copy.
    std::string src = root_ + "/C/Windows/System32/spool/drivers/x64/model.vpd";
    std::string copy = root_ + "/C/Windows/System32/spool/drivers/x64/3/model.vpd";
    // Shifts a file's own write time by some seconds. Files written within one test are too close
    // in time to tell newer from older without it.
    auto setTime = [](const std::string& f, int seconds) {
        std::filesystem::last_write_time(f, std::filesystem::last_write_time(f) + std::chrono::seconds(seconds));
    };
    WriteHostFile(src, "newer model");
    // 100 seconds ahead of the moment of writing, so the source is clearly newer than the copy and
    // must be taken.
    setTime(src, 100);
    RegisterDriver(APD_COPY_NEW_FILES);
    EXPECT_EQ(ReadHostFile(copy), "newer model");
    WriteHostFile(src, "older model");
    // 1000 seconds back makes the source older than the copy, so APD_COPY_NEW_FILES must leave the
    // copy alone although the contents differ.
    setTime(src, -1000);
    RegisterDriver(APD_COPY_NEW_FILES);
    EXPECT_EQ(ReadHostFile(copy), "newer model");
    // The source is still the older file; copying all files ignores the times and replaces the
    // copy.
    RegisterDriver(APD_COPY_ALL_FILES);
    EXPECT_EQ(ReadHostFile(copy), "older model");

    // Files named by full path must exist with APD_COPY_FROM_DIRECTORY.
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = const_cast<LPWSTR>(u"Other Driver");
    di.pDriverPath = const_cast<LPWSTR>(u"C:\\Staging\\missing.dll");
    di.pDataFile = const_cast<LPWSTR>(u"C:\\Staging\\missing.vpd");
    di.pConfigFile = const_cast<LPWSTR>(u"C:\\Staging\\missing-ui.dll");
    // None of the three files exists yet. The same request succeeds below once they have been
    // written, so the files alone decide.
    EXPECT_FALSE(
        AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&di), APD_COPY_FROM_DIRECTORY | APD_COPY_NEW_FILES));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    WriteHostFile(root_ + "/C/Staging/missing.dll", "a");
    WriteHostFile(root_ + "/C/Staging/missing.vpd", "b");
    WriteHostFile(root_ + "/C/Staging/missing-ui.dll", "c");
    EXPECT_TRUE(
        AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&di), APD_COPY_FROM_DIRECTORY | APD_COPY_NEW_FILES));
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\missing.vpd")), "b");
    DWORD count = 0;
    auto all = Fetch(
        [&](LPBYTE b, DWORD cb, LPDWORD n) { return EnumPrinterDriversW(nullptr, nullptr, 1, b, cb, n, &count); });
    // The fixture's driver and "Other Driver".
    EXPECT_EQ(count, 2u);
    // A plain user installs nothing; an unused driver goes with its own files.
    SetAdmin(false);
    EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, const_cast<LPWSTR>(u"Other Driver"), DPD_DELETE_UNUSED_FILES, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    SetAdmin(true);
    EXPECT_TRUE(DeletePrinterDriverExW(nullptr, nullptr, const_cast<LPWSTR>(u"Other Driver"), DPD_DELETE_UNUSED_FILES, 0));
    // The deleted driver's own file goes, while model.vpd belongs to the driver that is still
    // installed and must stay.
    EXPECT_FALSE(std::filesystem::exists(root_ + "/C/Windows/System32/spool/drivers/x64/3/missing.vpd"));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/C/Windows/System32/spool/drivers/x64/3/model.vpd"));
}

// Opens the printer as administrator and as plain user with different rights, and checks what the
// handle can then do. The print server follows with the same distinction.
TEST_F(SpoolerTest, AccessRightsAtOpen)
{
    // One way of opening the printer and its outcome. An openError of 0 means that the open
    // succeeds; when it fails, setError is not looked at.
    struct Case {
        bool admin;
        bool defaults;
        // The rights asked for. Cases without defaults pass a null PRINTER_DEFAULTSW, so their 0
        // here is unused, and the handle they get cannot change anything, even for an
        // administrator.
        ACCESS_MASK desired;
        DWORD openError;
        DWORD setError;  // SetPrinterDataW through the handle
    } cases[] = {
        {true, true, PRINTER_ALL_ACCESS, 0, ERROR_SUCCESS},
        {true, true, PRINTER_ACCESS_ADMINISTER, 0, ERROR_SUCCESS},
        {true, true, GENERIC_ALL, 0, ERROR_SUCCESS},
        {true, true, MAXIMUM_ALLOWED, 0, ERROR_SUCCESS},
        {true, true, PRINTER_READ, 0, ERROR_ACCESS_DENIED},
        {true, true, PRINTER_ACCESS_USE, 0, ERROR_ACCESS_DENIED},
        {true, false, 0, 0, ERROR_ACCESS_DENIED},
        {false, true, PRINTER_ALL_ACCESS, ERROR_ACCESS_DENIED, 0},
        {false, true, PRINTER_ACCESS_ADMINISTER, ERROR_ACCESS_DENIED, 0},
        {false, true, SERVER_ALL_ACCESS, ERROR_ACCESS_DENIED, 0},
        {false, true, PRINTER_READ, 0, ERROR_ACCESS_DENIED},
        {false, true, PRINTER_ACCESS_USE, 0, ERROR_ACCESS_DENIED},
        {false, true, MAXIMUM_ALLOWED, 0, ERROR_ACCESS_DENIED},
        {false, false, 0, 0, ERROR_ACCESS_DENIED},
    };
    int i = 0;
    for (auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(i++));
        // Set before the open, because the rights belong to the handle: an administrator who asked
        // for PRINTER_READ is refused the change as a plain user is.
        SetAdmin(c.admin);
        PRINTER_DEFAULTSW d = {nullptr, nullptr, c.desired};
        HANDLE h = nullptr;
        BOOL ok = OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, c.defaults ? &d : nullptr);
        EXPECT_EQ(ok ? 0u : GetLastError(), c.openError);
        if (!ok) continue;
        DWORD v = 1;
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Permission"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
                  c.setError);
        if (c.setError == ERROR_ACCESS_DENIED) {
            // The other changing calls are refused the same way; reading works.
            EXPECT_EQ(SetPrinterDataExW(h, u"DsDriver", u"x", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
                      (DWORD)ERROR_ACCESS_DENIED);
            EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"Permission")), (DWORD)ERROR_ACCESS_DENIED);
            EXPECT_EQ(DeletePrinterKeyW(h, u"DsSpooler"), (DWORD)ERROR_ACCESS_DENIED);
            // The record is written back as it was read, so the refusal below is due to the rights
            // and not to the content.
            auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
            ASSERT_FALSE(buf.empty());
            EXPECT_FALSE(SetPrinterW(h, 2, buf.data(), 0));
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
            EXPECT_FALSE(DeletePrinter(h));
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
            EXPECT_EQ(ReadData(h, u"DsSpooler", u"printerName").bytes, WBytes(kPrinter));
        }
        ClosePrinter(h);
    }
    // The print server: administering it is for administrators.
    SetAdmin(false);
    DWORD err = 0;
    EXPECT_EQ(Open(nullptr, SERVER_ALL_ACCESS, &err), nullptr);
    EXPECT_EQ(err, (DWORD)ERROR_ACCESS_DENIED);
    HANDLE server = Open(nullptr, SERVER_READ);
    ASSERT_NE(server, nullptr);
    ClosePrinter(server);
    SetAdmin(true);
    // The server's own name opens the same print server as the null name.
    server = Open(u"\\\\VPLXHOST", SERVER_ALL_ACCESS);
    ASSERT_NE(server, nullptr);
    ClosePrinter(server);
}

TEST_F(SpoolerTest, PrinterSecurityDescriptorDecidesAccess)
{
    // Give everyone full access; then a plain user may administer the printer.
    auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(printer_, 3, b, cb, n); });
    ASSERT_FALSE(buf.empty());
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, 0, 0, 0, 0, 0, 0, 0, 0, &everyone));
    // Enough for a single entry: 8 bytes of ACL header, 8 of entry header and mask, and 12 of a
    // SID with one subauthority are 28 of the 64.
    std::vector<BYTE> aclBuf(64);
    PACL acl = reinterpret_cast<PACL>(aclBuf.data());
    InitializeAcl(acl, 64, ACL_REVISION);
    AddAccessAllowedAce(acl, ACL_REVISION, PRINTER_ALL_ACCESS, everyone);
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    // The descriptor refers to the ACL and does not copy it, so aclBuf has to live until
    // SetPrinterW has returned.
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    PRINTER_INFO_3 p3 = {&sd};
    ASSERT_TRUE(SetPrinterW(printer_, 3, reinterpret_cast<LPBYTE>(&p3), 0));
    // AddAccessAllowedAce copied the SID into the ACL, so the allocated one is no longer needed.
    FreeSid(everyone);
    SetAdmin(false);
    // AccessRightsAtOpen expects this very request to be refused to a plain user, so the new
    // access list is what makes it succeed.
    HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    DWORD v = 2;
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"AdminChange"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              (DWORD)ERROR_SUCCESS);
    ClosePrinter(h);
}

// Goes through names that open or fail, additions that are refused, an invalid level, and last the
// life of handles once the printer is deleted.
TEST_F(SpoolerTest, NamesAndErrors)
{
    // A printer is found by its plain name or with the local server in front, in any letter case.
    // The same name on another server is not the local printer.
    struct Case {
        const char16_t* name;
        DWORD error;
    } opens[] = {
        {u"VPLX Test", 0},
        {u"vplx test", 0},
        {u"\\\\VPLXHOST\\VPLX Test", 0},
        {u"\\\\vplxhost\\VPLX TEST", 0},
        {u"No Such Printer", ERROR_INVALID_PRINTER_NAME},
        {u"\\\\ELSEWHERE\\VPLX Test", ERROR_INVALID_PRINTER_NAME},
    };
    for (auto& c : opens) {
        DWORD err = 0;
        HANDLE h = Open(c.name, PRINTER_READ, &err);
        EXPECT_EQ(err, c.error) << U8(c.name);
        if (h) ClosePrinter(h);
    }
    // Each row has one thing wrong and the rest valid, so the error can be put down to that field.
    // The first name differs from the existing printer in case alone.
    struct Add {
        const char16_t* name;
        const char16_t* driver;
        const char16_t* port;
        DWORD error;
    } adds[] = {
        {u"VPLX TEST", kDriver, u"LPT1:", ERROR_PRINTER_ALREADY_EXISTS},
        {u"Comma,Name", kDriver, u"LPT1:", ERROR_INVALID_PRINTER_NAME},
        {u"Back\\Slash", kDriver, u"LPT1:", ERROR_INVALID_PRINTER_NAME},
        {u"", kDriver, u"LPT1:", ERROR_INVALID_PRINTER_NAME},
        {u"Unknown Driver", u"No Such Driver", u"LPT1:", ERROR_UNKNOWN_PRINTER_DRIVER},
        {u"No Port", kDriver, u"", ERROR_UNKNOWN_PORT},
    };
    for (auto& a : adds) {
        PRINTER_INFO_2W pi = {};
        pi.pPrinterName = const_cast<LPWSTR>(a.name);
        pi.pDriverName = const_cast<LPWSTR>(a.driver);
        pi.pPortName = const_cast<LPWSTR>(a.port);
        EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi)), nullptr) << U8(a.name);
        EXPECT_EQ(GetLastError(), a.error) << U8(a.name);
    }
    BYTE b[8];
    DWORD need;
    // The level is judged before the buffer: 8 bytes would be too few anyway, yet the error names
    // the level.
    EXPECT_FALSE(GetPrinterW(printer_, 6, b, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_LEVEL);
    // Handles.
    HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    // Deleted through a second handle, while printer_ stays open to show what the other holders of
    // the printer get.
    EXPECT_TRUE(DeletePrinter(h));
    // The older handle is still known but its printer is gone, which is a different error from an
    // invalid handle.
    EXPECT_FALSE(GetPrinterW(printer_, 2, b, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PRINTER_DELETED);
    EXPECT_TRUE(ClosePrinter(h));
    // The first close ended the handle, so closing the same value again must fail.
    EXPECT_FALSE(ClosePrinter(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // A printer made again under the same name starts without the old one's data.
    HANDLE again = AddLocal(kPrinter);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ReadData(again, nullptr, u"Permission").error, (DWORD)ERROR_FILE_NOT_FOUND);
    ClosePrinter(again);
}

// Changes the printer at levels 2, 0, 7 and 9 in turn. The steps build on each other: the rename
// and the A3 devmode of the first are expected again by the last.
TEST_F(SpoolerTest, SetPrinterLevels)
{
    // Reads the level 2 record afresh at each call, so every check sees the printer as the spooler
    // has it at that point.
    auto info2 = [&] { return Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(printer_, 2, b, cb, n); }); };
    // Level 2: rename and change fields; the spooler's directory values follow.
    auto buf = info2();
    auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    r->pPrinterName = const_cast<LPWSTR>(u"Renamed Printer");
    r->pComment = const_cast<LPWSTR>(u"new comment");
    r->Attributes |= PRINTER_ATTRIBUTE_HIDDEN;
    DEVMODEW dm = MakeDevmode(DMPAPER_A3);
    // The record now mixes pointers into buf, to literals and to this local, and all of them must
    // be valid until SetPrinterW returns.
    r->pDevMode = &dm;
    r->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer_, 2, buf.data(), 0)) << GetLastError();
    buf = info2();
    // The assignment replaced the storage, so the old record pointer has to be taken anew.
    r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(Str(r->pPrinterName), "Renamed Printer");
    EXPECT_EQ(Str(r->pComment), "new comment");
    EXPECT_TRUE(r->Attributes & PRINTER_ATTRIBUTE_HIDDEN);
    // This bit was not touched by the test: it went back with the record and must have survived.
    EXPECT_TRUE(r->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI);
    ASSERT_NE(r->pDevMode, nullptr);
    EXPECT_EQ(r->pDevMode->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(ReadData(printer_, u"DsSpooler", u"printerName").bytes, WBytes(u"Renamed Printer"));
    // After the rename the old name no longer opens the printer.
    EXPECT_EQ(Open(kPrinter, PRINTER_READ), nullptr);

    // Level 0: pause, resume, status.
    ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
    // The temporary buffer lives to the end of the full statement, long enough to read Status from
    // it.
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(info2().data())->Status, (DWORD)PRINTER_STATUS_PAUSED);
    ASSERT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_RESUME));
    DWORD status = PRINTER_STATUS_TONER_LOW;
    // For this command the buffer is the status DWORD itself, while pause and resume take none.
    ASSERT_TRUE(SetPrinterW(printer_, 0, reinterpret_cast<LPBYTE>(&status), PRINTER_CONTROL_SET_STATUS));
    // An exact comparison: it also shows that the resume cleared the paused bit.
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(info2().data())->Status, (DWORD)PRINTER_STATUS_TONER_LOW);
    EXPECT_FALSE(SetPrinterW(printer_, 0, nullptr, 77));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PRINTER_COMMAND);

    // Level 7: publishing in the directory.
    PRINTER_INFO_7W p7 = {nullptr, DSPRINT_UPDATE};
    // Updating a printer that is not published is accepted but does not publish it, so the record
    // read back still says DSPRINT_UNPUBLISH.
    ASSERT_TRUE(SetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&p7), 0));
    auto b7 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(printer_, 7, b, cb, n); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_7W*>(b7.data())->dwAction, (DWORD)DSPRINT_UNPUBLISH);
    p7.dwAction = DSPRINT_PUBLISH;
    ASSERT_TRUE(SetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&p7), 0));
    b7 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(printer_, 7, b, cb, n); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_7W*>(b7.data())->dwAction, (DWORD)DSPRINT_PUBLISH);
    // Publishing shows in three places: the action, an object GUID at level 7, and the published
    // attribute at level 2.
    EXPECT_NE(reinterpret_cast<PRINTER_INFO_7W*>(b7.data())->pszObjectGUID, nullptr);
    EXPECT_TRUE(reinterpret_cast<PRINTER_INFO_2W*>(info2().data())->Attributes & PRINTER_ATTRIBUTE_PUBLISHED);

    // Level 9: the user's own devmode, which a plain user may set too.
    SetAdmin(false);
    // The right to use the printer is enough for level 9, because that devmode belongs to the user
    // and not to the printer.
    HANDLE user = Open(u"Renamed Printer", PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    DEVMODEW mine = MakeDevmode(DMPAPER_A5);
    PRINTER_INFO_9W p9 = {&mine};
    ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&p9), 0));
    auto b9 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(user, 9, b, cb, n); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(b9.data())->pDevMode->dmPaperSize, DMPAPER_A5);
    auto b8 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(user, 8, b, cb, n); });
    // The printer's own devmode is still the A3 one set at level 2: level 9 must not write through
    // to level 8.
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(b8.data())->pDevMode->dmPaperSize, DMPAPER_A3);
    ClosePrinter(user);
}

// Checks a sample of the built-in forms by position, name and size, then the lookup by name, and
// that the print server lists as many.
TEST_F(SpoolerTest, BuiltInForms)
{
    DWORD count = 0;
    auto buf = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return EnumFormsW(printer_, 1, b, cb, n, &count); });
    // An assertion, since the cases index straight into the array, up to position 67 for A6.
    ASSERT_GE(count, 100u);
    auto* f = reinterpret_cast<FORM_INFO_1W*>(buf.data());
    struct Case {
        // Forms are listed in the order of the DMPAPER numbers, which start at 1, hence the - 1.
        // A6 has - 3 because the numbers 48 and 49 are reserved and have no form in the list.
        DWORD index;
        const char* name;
        // In thousandths of a millimetre: Letter is 8.5 inches wide, 8.5 * 25.4 = 215.9 mm, so
        // 215900.
        LONG cx, cy;
    } cases[] = {
        {DMPAPER_LETTER - 1, "Letter", 215900, 279400},
        {DMPAPER_LEGAL - 1, "Legal", 215900, 355600},
        {DMPAPER_EXECUTIVE - 1, "Executive", 184150, 266700},
        {DMPAPER_A3 - 1, "A3", 297000, 420000},
        {DMPAPER_A4 - 1, "A4", 210000, 297000},
        {DMPAPER_A5 - 1, "A5", 148000, 210000},
        {DMPAPER_B4 - 1, "B4 (JIS)", 257000, 364000},
        {DMPAPER_B5 - 1, "B5 (JIS)", 182000, 257000},
        {DMPAPER_ENV_10 - 1, "Envelope #10", 104775, 241300},
        {DMPAPER_ENV_DL - 1, "Envelope DL", 110000, 220000},
        {DMPAPER_ENV_C5 - 1, "Envelope C5", 162000, 229000},
        {DMPAPER_ENV_MONARCH - 1, "Envelope Monarch", 98425, 190500},
        {DMPAPER_JAPANESE_POSTCARD - 1, "Japanese Postcard", 100000, 148000},
        {DMPAPER_A6 - 3, "A6", 105000, 148000},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Str(f[c.index].pName), c.name);
        EXPECT_EQ(f[c.index].Size.cx, c.cx) << c.name;
        EXPECT_EQ(f[c.index].Size.cy, c.cy) << c.name;
        EXPECT_EQ(f[c.index].Flags, (DWORD)FORM_BUILTIN);
        // Built-in forms have no margins: the printable area reaches the right and bottom edges of
        // the sheet.
        EXPECT_EQ(f[c.index].ImageableArea.right, c.cx);
        EXPECT_EQ(f[c.index].ImageableArea.bottom, c.cy);
        EXPECT_TRUE(InBuf(f[c.index].pName, buf));
    }
    // Found in lower case, so form names ignore case as printer names do.
    auto one = Fetch(
        [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetFormW(printer_, const_cast<LPWSTR>(u"letter"), 1, b, cb, n); });
    EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(one.data())->Size.cx, 215900);
    DWORD need;
    BYTE b[8];
    EXPECT_FALSE(GetFormW(printer_, const_cast<LPWSTR>(u"No Such Form"), 1, b, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FORM_NAME);
    // The print server has the same forms.
    HANDLE server = Open(nullptr, SERVER_READ);
    DWORD count2 = 0;
    Fetch([&](LPBYTE p, DWORD cb, LPDWORD n) { return EnumFormsW(server, 1, p, cb, n, &count2); });
    EXPECT_EQ(count2, count);
    ClosePrinter(server);
}

// Follows a job from StartDocPrinterW through two pages to its record and spool file, then adds a
// second job and deletes the first.
TEST_F(SpoolerTest, JobsOfTheQueue)
{
    BYTE small[8];
    DWORD need, written;
    // Writing requires an open document; without one the call fails with an error of its own.
    EXPECT_FALSE(WritePrinter(printer_, small, 8, &written));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SPL_NO_STARTDOC);
    // Without this the job would leave the queue at EndDocPrinter and its record could not be read
    // afterwards.
    KeepPrintedJobs(printer_, true);
    DEVMODEW dm = MakeDevmode(DMPAPER_LEGAL);
    // The devmode is attached to the handle at open; DOC_INFO_1W has no field for one, so the job
    // has to take it from here.
    PRINTER_DEFAULTSW d = {nullptr, &dm, PRINTER_ACCESS_USE};
    HANDLE h;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &d));
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Report.docx"), nullptr, nullptr};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    auto j1 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetJobW(h, job, 1, b, cb, n); });
    // Read while the document is open. After EndDocPrinter the same query must give
    // JOB_STATUS_PRINTED.
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(j1.data())->Status, (DWORD)JOB_STATUS_SPOOLING);
    const char data[] = "\x1b%-12345X@PJL\r\n";
    for (int page = 0; page < 2; page++) {
        ASSERT_TRUE(StartPagePrinter(h));
        // The 15 characters go out without the NUL of the literal.
        ASSERT_TRUE(WritePrinter(h, const_cast<char*>(data), sizeof data - 1, &written));
        EXPECT_EQ(written, sizeof data - 1);
        ASSERT_TRUE(EndPagePrinter(h));
    }
    ASSERT_TRUE(EndDocPrinter(h));
    j1 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetJobW(h, job, 1, b, cb, n); });
    auto* r1 = reinterpret_cast<JOB_INFO_1W*>(j1.data());
    EXPECT_EQ(r1->JobId, job);
    EXPECT_EQ(Str(r1->pDocument), "Report.docx");
    EXPECT_EQ(Str(r1->pUserName), "vplxuser");
    EXPECT_EQ(Str(r1->pMachineName), "\\\\VPLXHOST");
    EXPECT_EQ(Str(r1->pPrinterName), "VPLX Test");
    EXPECT_EQ(Str(r1->pDatatype), "RAW");
    EXPECT_EQ(r1->Status, (DWORD)JOB_STATUS_PRINTED);
    // One for each StartPagePrinter and EndPagePrinter pair of the loop, whatever the data says.
    EXPECT_EQ(r1->TotalPages, 2u);
    EXPECT_EQ(r1->Position, 1u);
    EXPECT_GE(r1->Submitted.wYear, 2024);
    auto j2 = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetJobW(h, job, 2, b, cb, n); });
    auto* r2 = reinterpret_cast<JOB_INFO_2W*>(j2.data());
    // Both pages of 15 bytes: 30.
    EXPECT_EQ(r2->Size, 2 * (sizeof data - 1));
    EXPECT_EQ(Str(r2->pDriverName), U8(kDriver));
    EXPECT_EQ(Str(r2->pPrintProcessor), "winprint");
    ASSERT_NE(r2->pDevMode, nullptr);
    EXPECT_EQ(r2->pDevMode->dmPaperSize, DMPAPER_LEGAL);  // the handle's devmode
    char name[64];
    // The spool file bears the job number padded to five digits: job 7 would be 00007.SPL.
    snprintf(name, sizeof name, "/C/Windows/System32/spool/PRINTERS/%05u.SPL", job);
    EXPECT_EQ(ReadHostFile(root_ + name), std::string(data, sizeof data - 1) + std::string(data, sizeof data - 1));

    // A document without pages or data still becomes a job and takes the second position.
    DWORD job2 = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_TRUE(EndDocPrinter(h));
    DWORD count = 0;
    auto all = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return EnumJobsW(h, 0, 10, 1, b, cb, n, &count); });
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(all.data())[1].JobId, job2);
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(all.data())[1].Position, 2u);
    auto pi = Fetch([&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(pi.data())->cJobs, 2u);
    ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE));
    // The deleted job is an invalid parameter, not a short buffer, although 8 bytes would not hold
    // its record.
    EXPECT_FALSE(GetJobW(h, job, 1, small, 8, &need));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(std::filesystem::exists(root_ + name));
    // Jobs of other printers are not found through this one.
    EXPECT_FALSE(GetJobW(printer_, job2 + 100, 1, small, 8, &need));
    ClosePrinter(h);
}

// No port monitor takes a job: EndDocPrinter despools it, and a printed job leaves the queue
// with its spool file unless the printer keeps printed jobs. A document that is not ended
// (its handle closed, its process gone) leaves nothing behind; an output file stays.
TEST_F(SpoolerTest, PrintedAndFailedJobsLeaveTheQueue)
{
    auto spool = [&](DWORD job) {
        char name[64];
        snprintf(name, sizeof name, "/C/Windows/System32/spool/PRINTERS/%05u.SPL", job);
        return root_ + name;
    };
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Letter"), nullptr, nullptr};
    DWORD written;
    const char data[] = "page";
    // How a document ends and how many jobs the queue then holds beyond those it held before.
    struct Case {
        const char* what;
        bool keep;
        int end;  // 0 EndDocPrinter, 1 ClosePrinter, 2 the process exits
        DWORD jobsAfter;
    } const cases[] = {
        {"printed", false, 0, 0},
        {"printed, kept", true, 0, 1},
        {"handle closed with the document open", false, 1, 0},
        {"process gone with the document open", false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeepPrintedJobs(printer_, c.keep);
        // Counted afresh for each case, since a job kept by an earlier case may still be in the
        // queue.
        DWORD before = JobCount(printer_);
        DWORD job = 0;
        if (c.end == 2) {
            // The child ends with exit, which flushes stdio; text still buffered at the fork would
            // then be written twice.
            fflush(nullptr);
            pid_t pid = fork();
            if (pid == 0) {
                // The child opens the printer itself, so the job belongs to the process that is
                // about to end.
                HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
                DWORD j = h ? StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) : 0;
                // The job number reaches the parent through a file, because the child's variables
                // are its own copies.
                FILE* f = fopen((root_ + "/child.job").c_str(), "w");
                if (f) fprintf(f, "%u", j), fclose(f);
                exit(j && WritePrinter(h, const_cast<char*>(data), 4, &written) ? 0 : 1);  // no EndDocPrinter
            }
            int status = 0;
            // Waits for the child to end, so child.job is complete and the client is really gone
            // when the queue is counted.
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            job = static_cast<DWORD>(atoi(ReadHostFile(root_ + "/child.job").c_str()));
        } else {
            HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
            ASSERT_NE(h, nullptr);
            job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
            ASSERT_NE(job, 0u);
            ASSERT_TRUE(WritePrinter(h, const_cast<char*>(data), 4, &written));
            // The job is in the queue from StartDocPrinterW on, before its document has ended.
            EXPECT_EQ(JobCount(printer_), before + 1);
            if (c.end == 0) { ASSERT_TRUE(EndDocPrinter(h)); }
            // When the document is still open, this close is what has to drop the job.
            ClosePrinter(h);
        }
        ASSERT_NE(job, 0u);
        EXPECT_EQ(JobCount(printer_), before + c.jobsAfter);
        // The spool file shares the fate of its job: present for the kept one, gone for all
        // others.
        EXPECT_EQ(std::filesystem::exists(spool(job)), c.keep);
        BYTE small[8];
        DWORD need;
        // Eight bytes are too few for a record, so failing for lack of room proves that the job
        // exists as well as success would. Another error means that it is gone.
        EXPECT_EQ(GetJobW(printer_, job, 1, small, sizeof small, &need) || GetLastError() == ERROR_INSUFFICIENT_BUFFER,
                  c.keep);
    }
    // A document written to an output file: the job goes, the file is the document's.
    KeepPrintedJobs(printer_, false);
    DWORD before = JobCount(printer_);
    // With an output file named, the data goes there. The job still leaves the queue, but the file
    // must remain with all 4 bytes.
    DOC_INFO_1W toFile = {const_cast<LPWSTR>(u"Letter"), const_cast<LPWSTR>(u"C:\\Windows\\Temp\\letter.prn"), nullptr};
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&toFile));
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(WritePrinter(printer_, const_cast<char*>(data), 4, &written));
    ASSERT_TRUE(EndDocPrinter(printer_));
    EXPECT_EQ(JobCount(printer_), before);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Windows\\Temp\\letter.prn")), "page");
}

// A spooler drops the job of a client that went away before EndDocPrinter: a client killed
// with its document open leaves its job queued as spooling only until the spooler is next
// used; then the job goes with its spool file and what the port wrote of it (or the partial
// output file). A client that still runs keeps its job, a printed job that the printer keeps
// stays, and a spool file that no job names (its StartDocPrinterW killed before it committed)
// goes at the first use of a process.
TEST_F(SpoolerTest, KilledClientsJobIsDroppedAtTheNextUse)
{
    auto spool = [&](DWORD job, const char* ext) {
        char name[64];
        snprintf(name, sizeof name, "/C/Windows/System32/spool/PRINTERS/%05u.%s", job, ext);
        return root_ + name;
    };
    const std::string outFile = Host(u"C:\\Windows\\Temp\\killed.prn");
    // What the client was doing when it was killed. In the last case the document had ended and
    // the printer keeps its jobs, so job and files must survive.
    struct Case {
        const char* what;
        bool toFile;  // the document's output file instead of the spool file
        bool keep;    // the printer keeps printed jobs, and the client ended its document
    } const cases[] = {
        {"killed while spooling", false, false},
        {"killed while writing its output file", true, false},
        {"killed after its document ended, the printed job kept", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeepPrintedJobs(printer_, c.keep);
        DWORD before = JobCount(printer_);
        fflush(nullptr);
        // The child sends its job number through this pipe, which works even though it is killed
        // right afterwards.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
            DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Killed"),
                               c.toFile ? const_cast<LPWSTR>(u"C:\\Windows\\Temp\\killed.prn") : nullptr, nullptr};
            DWORD j = h ? StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) : 0;
            DWORD written = 0;
            // Nine bytes of a page left unfinished, so there is partial output to clean up.
            if (j) WritePrinter(h, const_cast<char*>("half a pa"), 9, &written);
            // What the port received of the job so far, beside its spool file.
            if (j && !c.toFile) {
                FILE* f = fopen(spool(j, "PRN").c_str(), "w");
                if (f) fputs("half", f), fclose(f);
            }
            if (j && c.keep) EndDocPrinter(h);
            // Sent before the kill; the parent could not name the spool files without it.
            if (write(ends[1], &j, sizeof j) != sizeof j) _exit(1);
            // SIGKILL cannot be caught, so no exit handler or destructor of the client runs. That
            // is what sets this apart from the process that exits in the test above.
            kill(getpid(), SIGKILL);
            _exit(1);
        }
        // The parent must give up its own write end, or the read below would wait forever if the
        // child died without writing.
        close(ends[1]);
        DWORD job = 0;
        ASSERT_EQ(read(ends[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
        close(ends[0]);
        int status = 0;
        // The queue may be looked at only after the client is dead, because a client that still
        // runs keeps its job.
        waitpid(pid, &status, 0);
        // Confirms that the child died by the signal and did not leave through one of its _exit
        // calls.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_NE(job, 0u);
        // The next use of the spooler: the queue as a client sees it.
        EXPECT_EQ(JobCount(printer_), before + (c.keep ? 1 : 0));
        EXPECT_EQ(std::filesystem::exists(spool(job, "SPL")), c.keep);
        // The output of a printed job is the printer's; a cut one goes with its job.
        EXPECT_EQ(std::filesystem::exists(spool(job, "PRN")), c.keep);
        // The partial output file must be gone; the cases that write to the spool file never
        // created it.
        EXPECT_FALSE(std::filesystem::exists(outFile));
        if (c.keep) {
            // Takes the kept job out of the queue again and removes the .PRN file that the child
            // wrote itself, so the rest starts without them.
            ASSERT_TRUE(SetJobW(printer_, job, 0, nullptr, JOB_CONTROL_DELETE));
            std::filesystem::remove(spool(job, "PRN"));
        }
    }
    KeepPrintedJobs(printer_, false);

    // A client that runs keeps its job, whoever looks at the queue.
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Open"), nullptr, nullptr};
    DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    // Taken with the document open, so the count includes this process's own job.
    DWORD before = JobCount(printer_);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
        // A second process looks at the queue and must see the same count: its use of the spooler
        // must not drop the job of a living client. _exit skips the exit handlers copied from the
        // parent.
        _exit(h && JobCount(h) == before ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(spool(job, "SPL")));
    ASSERT_TRUE(EndDocPrinter(printer_));

    // A spool file no job names goes at the first use of the next process.
    std::string orphan = spool(99999, "SPL");
    {
        // An empty file with a job number that is in no queue stands for what an interrupted start
        // leaves behind.
        FILE* f = fopen(orphan.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    fflush(nullptr);
    // A new process is needed, since this one has used the spooler already and the clean-up
    // belongs to the first use.
    pid = fork();
    if (pid == 0) {
        // Opening a printer is enough to count as use; no job is started or listed.
        HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
        _exit(h ? 0 : 1);
    }
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(orphan));
}

TEST_F(SpoolerTest, CallsAreCounted)
{
    // Setting up the fixture has already called the spooler, so the counters have to start from 0
    // here.
    PlatResetSpoolerCallCounts();
    BYTE b[8];
    DWORD need;
    // A size of 0 makes these calls fail, and they are counted all the same.
    GetPrinterW(printer_, 2, b, 0, &need);
    GetPrinterW(printer_, 2, b, 0, &need);
    GetPrinterDriverW(printer_, nullptr, 3, b, 0, &need);
    EXPECT_EQ(PlatGetSpoolerCallCount("GetPrinterW"), 2u);
    EXPECT_EQ(PlatGetSpoolerCallCount("GetPrinterDriverW"), 1u);
    // A null name asks for the total over all functions: 2 + 1 = 3.
    EXPECT_EQ(PlatGetSpoolerCallCount(nullptr), 3u);
}
