// Printer data: values by name (in "PrinterDriverData") and by key, with their types, the
// size probes, enumeration, deletes and the print server's own values.
#include "spooler_fixture.h"
#include <iterator>
#include <thread>

namespace {
// Writes printer data through the spooler API and checks that the same type and bytes come back,
// whichever call stores or reads them. All tests but the print server's start with WriteRows,
// which puts the table from Rows() on the fixture's printer, and then take the expected answers
// from Rows() again, partly by index. The order of the table is therefore part of the tests. Later
// steps delete or overwrite some of those values, so within a test the order of the calls matters.
struct Row {
    const char16_t* key;  // null: SetPrinterDataW (the key "PrinterDriverData")
    const char16_t* name;
    DWORD type;
    // The value as counted bytes: zero bytes inside it are kept, and size() is the length passed
    // to the spooler.
    std::string bytes;
};

// Builds the table anew at each call. Tests refer to rows 1, 3, 5 and 7 by index, and the
// enumeration test expects the "PrinterDriverData" values in this order, so a new row belongs at
// the end, with the expected lists and counts adjusted.
std::vector<Row> Rows()
{
    // Four different bytes, so a value cut short or returned in another byte order would not
    // compare equal.
    DWORD dword = 0x11223344;
    // The rows cover the edge cases of a value: no bytes at all (Empty), a REG_SZ without its NUL
    // (NoTerminator, 3 units, 6 bytes) and a multi-string with inner NULs (Names: a, NUL, b, c,
    // NUL, NUL are 6 units, 12 bytes). None of them may be completed or trimmed by the spooler.
    return {
        {nullptr, u"VPLXPrinterName", REG_SZ, WBytes(u"VPLX Test")},
        {nullptr, u"AdminChange", REG_DWORD, Bytes(&dword, 4)},
        {nullptr, u"Empty", REG_BINARY, std::string()},
        {nullptr, u"Blob", REG_BINARY, Bytes("\x00\x01\x02\xFF", 4)},
        {nullptr, u"NoTerminator", REG_SZ, Bytes(u"abc", 6)},
        {u"DsSpooler", u"driverVersion", REG_DWORD, Bytes(&dword, 4)},
        {u"DsDriver", u"printColor", REG_BINARY, Bytes("\x01", 1)},
        {u"Custom\\Deep\\Key", u"Names", REG_MULTI_SZ, Bytes(u"a\0bc\0\0", 12)},
        {u"PrinterDriverData", u"ViaKey", REG_EXPAND_SZ, WBytes(u"%SystemRoot%")},
    };
}

class PrinterDataTest : public SpoolerTest {
protected:
    // Stores rows without a key through SetPrinterDataW and the others through SetPrinterDataExW,
    // so both ways of writing are used. A failed ASSERT_EQ leaves this helper, not the test that
    // called it.
    void WriteRows()
    {
        // The vector returned by Rows() lives until the loop ends, which keeps r and the pointer
        // into its bytes valid during the calls.
        for (auto& r : Rows()) {
            BYTE* p = reinterpret_cast<BYTE*>(const_cast<char*>(r.bytes.data()));
            DWORD n = static_cast<DWORD>(r.bytes.size());
            DWORD rc = r.key ? SetPrinterDataExW(printer_, r.key, r.name, r.type, p, n)
                             : SetPrinterDataW(printer_, const_cast<LPWSTR>(r.name), r.type, p, n);
            ASSERT_EQ(rc, (DWORD)ERROR_SUCCESS) << U8(r.name);
        }
    }
    // Returns the names of the direct subkeys of a key, in the order the spooler gives them.
    std::vector<std::string> Keys(const char16_t* key)
    {
        DWORD need = 0;
        // The probe without a buffer must fail with ERROR_MORE_DATA even for a key without
        // subkeys, because the closing NULs need room too.
        EXPECT_EQ(EnumPrinterKeyW(printer_, key, nullptr, 0, &need), (DWORD)ERROR_MORE_DATA);
        // The size is in bytes and a WCHAR takes 2, hence the division.
        std::vector<WCHAR> buf(need / 2);
        EXPECT_EQ(EnumPrinterKeyW(printer_, key, buf.data(), need, &need), (DWORD)ERROR_SUCCESS);
        std::vector<std::string> out;
        // The names follow each other, each with its NUL, and an empty name ends the list. After
        // "Deep" the pointer moves 5 units and stands on that empty name; with no subkeys the loop
        // ends at once.
        for (const WCHAR* p = buf.data(); *p; p += std::u16string(p).size() + 1) out.push_back(U8(p));
        return out;
    }
};
}

// Reads every row back by key, then tries the size probes, other letter case, missing and invalid
// names, and last an overwrite that changes Blob.
TEST_F(PrinterDataTest, ValuesByNameAndKey)
{
    WriteRows();
    for (auto& r : Rows()) {
        SCOPED_TRACE(U8(r.name));
        // Rows stored without a key are read here by naming the key, which crosses the two ways of
        // access.
        const char16_t* key = r.key ? r.key : u"PrinterDriverData";
        DataValue v = ReadData(printer_, key, r.name);
        EXPECT_EQ(v.error, (DWORD)ERROR_SUCCESS);
        EXPECT_EQ(v.type, r.type);
        EXPECT_EQ(v.bytes, r.bytes);
        // SetPrinterDataW and GetPrinterDataW are the "PrinterDriverData" key.
        if (!r.key || std::u16string(r.key) == u"PrinterDriverData") {
            DataValue w = ReadData(printer_, nullptr, r.name);
            EXPECT_EQ(w.bytes, r.bytes);
            EXPECT_EQ(w.type, r.type);
        }
        // Size probe: too small gives ERROR_MORE_DATA and the size.
        DWORD need = 0, type = 0;
        // Passed with a size of 0: the pointer is valid, but nothing may be written through it.
        BYTE tiny[1];
        // An empty value fits into 0 bytes, so it has no buffer that is too small, and size() - 1
        // would wrap around to a huge number.
        if (!r.bytes.empty()) {
            EXPECT_EQ(GetPrinterDataExW(printer_, key, r.name, &type, tiny, 0, &need), (DWORD)ERROR_MORE_DATA);
            EXPECT_EQ(need, r.bytes.size());
            // The buffer holds the whole value while the call is told one byte less: 3 for the 4
            // bytes of Blob.
            std::vector<BYTE> buf(r.bytes.size() - 1 + 1);
            EXPECT_EQ(GetPrinterDataExW(printer_, key, r.name, &type, buf.data(), static_cast<DWORD>(r.bytes.size() - 1),
                                        &need),
                      (DWORD)ERROR_MORE_DATA);
        }
    }
    // Names and keys are found without regard to case.
    EXPECT_EQ(ReadData(printer_, u"custom\\DEEP\\key", u"NAMES").error, (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(printer_, nullptr, u"adminchange").error, (DWORD)ERROR_SUCCESS);
    // Missing things.
    EXPECT_EQ(ReadData(printer_, nullptr, u"Missing").error, (DWORD)ERROR_FILE_NOT_FOUND);
    // A missing key gives the same error as a missing value in a key that exists.
    EXPECT_EQ(ReadData(printer_, u"NoSuchKey", u"Names").error, (DWORD)ERROR_FILE_NOT_FOUND);
    DWORD need, type;
    BYTE b[4];
    // An empty or null key is an invalid parameter for these calls, not a key that was not found.
    // EnumPrinterKeyW differs: there the empty name stands for the root.
    EXPECT_EQ(GetPrinterDataExW(printer_, u"", u"x", &type, b, 4, &need), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetPrinterDataExW(printer_, nullptr, u"x", &type, b, 4, &need), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetPrinterDataExW(printer_, u"", u"x", REG_DWORD, b, 4), (DWORD)ERROR_INVALID_PARAMETER);
    // Overwriting changes type and bytes.
    DWORD v = 9;
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Blob"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              (DWORD)ERROR_SUCCESS);
    // Written as "Blob" and read as "blob": the new value must have replaced the old one under
    // either spelling. Both are 4 bytes long, so the type and the content tell them apart, not the
    // size.
    DataValue w = ReadData(printer_, nullptr, u"blob");
    EXPECT_EQ(w.type, (DWORD)REG_DWORD);
    EXPECT_EQ(w.bytes, Bytes(&v, 4));
}

TEST_F(PrinterDataTest, Keys)
{
    WriteRows();
    // The expected order is by name: Custom comes first although Rows() names it after the Ds
    // keys. Only direct subkeys are listed, so Deep does not appear here.
    EXPECT_EQ(Keys(u""), (std::vector<std::string>{"Custom", "DsDriver", "DsSpooler", "PrinterDriverData"}));
    EXPECT_EQ(Keys(u"Custom"), (std::vector<std::string>{"Deep"}));
    EXPECT_EQ(Keys(u"Custom\\Deep\\Key"), std::vector<std::string>{});
    DWORD need;
    // Room for 4 bytes, while the list for "Custom" needs (4 + 1 + 1) * 2 = 12.
    WCHAR small[2];
    EXPECT_EQ(EnumPrinterKeyW(printer_, u"Custom", small, sizeof small, &need), (DWORD)ERROR_MORE_DATA);
    EXPECT_EQ(need, 12u);  // "Deep", NUL, NUL
    // The key is looked up before the size is judged: the same small buffer gives "not found"
    // here, not ERROR_MORE_DATA.
    EXPECT_EQ(EnumPrinterKeyW(printer_, u"Nothing", small, sizeof small, &need), (DWORD)ERROR_FILE_NOT_FOUND);
    // Custom holds no value itself, just the subkeys below it; deleting it must take the whole
    // branch, so the value two levels down is gone as well.
    EXPECT_EQ(DeletePrinterKeyW(printer_, u"Custom"), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(printer_, u"Custom\\Deep\\Key", u"Names").error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeletePrinterKeyW(printer_, u"Custom"), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterDataTest, EnumPrinterData)
{
    WriteRows();
    // Both sizes 0: the sizes that hold every value.
    DWORD nameBytes = 0, dataBytes = 0;
    ASSERT_EQ(EnumPrinterDataW(printer_, 0, nullptr, 0, &nameBytes, nullptr, nullptr, 0, &dataBytes), (DWORD)ERROR_SUCCESS);
    // Each size is the maximum over all values, taken separately: the longest name is
    // VPLXPrinterName with (15 + 1) * 2 = 32 bytes, the longest data is that of ViaKey with (12 +
    // 1) * 2 = 26.
    EXPECT_EQ(nameBytes, sizeof(u"VPLXPrinterName"));
    EXPECT_EQ(dataBytes, sizeof(u"%SystemRoot%"));
    std::vector<std::string> names;
    // The loop has no upper bound: it ends with ERROR_NO_MORE_ITEMS at the first index past the
    // last value, or through the assertion on any other error.
    for (DWORD i = 0;; i++) {
        WCHAR name[64];
        BYTE data[64];
        DWORD cbName = 0, cbData = 0, type = 0;
        // The sizes passed are those of the probe, not the 64 elements of the arrays, so this also
        // proves that the probed sizes hold every value.
        DWORD rc = EnumPrinterDataW(printer_, i, name, nameBytes, &cbName, &type, data, dataBytes, &cbData);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(rc, (DWORD)ERROR_SUCCESS);
        EXPECT_EQ(cbName, (std::u16string(name).size() + 1) * 2);
        names.push_back(U8(name));
    }
    // Creation order.
    EXPECT_EQ(names,
              (std::vector<std::string>{"VPLXPrinterName", "AdminChange", "Empty", "Blob", "NoTerminator", "ViaKey"}));
    WCHAR name[4];
    BYTE data[64];
    DWORD cbName, cbData;
    // The name buffer has 8 bytes and the data buffer is large enough, so a short name buffer
    // alone must fail the call, and the full 32 bytes must still be reported.
    EXPECT_EQ(EnumPrinterDataW(printer_, 0, name, sizeof name, &cbName, nullptr, data, 64, &cbData), (DWORD)ERROR_MORE_DATA);
    EXPECT_EQ(cbName, sizeof(u"VPLXPrinterName"));

    // EnumPrinterDataEx: every value of a key in one buffer.
    DWORD need = 0, count = 7;
    // The count starts at 7 to show that the failing call itself sets it to 0.
    EXPECT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", nullptr, 0, &need, &count), (DWORD)ERROR_MORE_DATA);
    EXPECT_EQ(count, 0u);
    std::vector<BYTE> buf(need);
    // One byte less than needed must fail. The call writes the needed size again, and the next
    // call passes that value.
    ASSERT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", buf.data(), need - 1, &need, &count),
              (DWORD)ERROR_MORE_DATA);
    ASSERT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", buf.data(), need, &need, &count), (DWORD)ERROR_SUCCESS);
    // Five rows without a key and ViaKey, which names "PrinterDriverData" itself.
    ASSERT_EQ(count, 6u);
    // The buffer starts with an array of fixed records; names and data lie behind it in the same
    // buffer, so v is valid only as long as buf.
    auto* v = reinterpret_cast<PRINTER_ENUM_VALUESW*>(buf.data());
    EXPECT_EQ(U8(v[1].pValueName), "AdminChange");
    EXPECT_EQ(v[1].cbValueName, sizeof(u"AdminChange"));
    EXPECT_EQ(v[1].dwType, (DWORD)REG_DWORD);
    EXPECT_EQ(v[1].cbData, 4u);
    EXPECT_EQ(Bytes(v[1].pData, 4), Rows()[1].bytes);
    EXPECT_EQ(v[2].cbData, 0u);
    for (DWORD i = 0; i < count; i++) {
        // A name must start behind the last record and before the end of the buffer; otherwise it
        // would overlap the array or point outside what the caller owns.
        EXPECT_GE(reinterpret_cast<BYTE*>(v[i].pValueName), buf.data() + count * sizeof(PRINTER_ENUM_VALUESW));
        EXPECT_LT(reinterpret_cast<BYTE*>(v[i].pValueName), buf.data() + need);
    }
    EXPECT_EQ(EnumPrinterDataExW(printer_, u"Nothing", buf.data(), need, &need, &count), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterDataTest, Deletes)
{
    WriteRows();
    // Deleted under another spelling than it was stored, so deletes ignore case as reads do. The
    // second delete of the same value must report that nothing is there.
    EXPECT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"ADMINCHANGE")), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(printer_, nullptr, u"AdminChange").error, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"AdminChange")), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeletePrinterDataExW(printer_, u"DsDriver", u"printColor"), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(DeletePrinterDataExW(printer_, u"DsDriver", u"printColor"), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeletePrinterDataExW(printer_, u"NoKey", u"printColor"), (DWORD)ERROR_FILE_NOT_FOUND);
    // The other values stay where they were.
    EXPECT_EQ(ReadData(printer_, nullptr, u"Blob").bytes, Rows()[3].bytes);
}

TEST_F(PrinterDataTest, PrintServerValues)
{
    // A null name opens the print server itself, whose values are read with the same calls as a
    // printer's.
    HANDLE server = Open(nullptr, SERVER_READ);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(ReadData(server, nullptr, SPLREG_ARCHITECTURE).bytes, WBytes(u"x64"));
    DataValue major = ReadData(server, nullptr, SPLREG_MAJOR_VERSION);
    EXPECT_EQ(major.type, (DWORD)REG_DWORD);
    DWORD three = 3;
    EXPECT_EQ(major.bytes, Bytes(&three, 4));
    DataValue os = ReadData(server, nullptr, SPLREG_OS_VERSIONEX);
    // The size of OSVERSIONINFOEXW: five DWORDs (20), a text of 128 WCHARs (256), three WORDs (6)
    // and two BYTEs (2) make 284.
    ASSERT_EQ(os.bytes.size(), 284u);
    // The first five DWORDs of the structure: its own size, major version, minor version, build
    // and platform. They are copied out because the string's bytes need not be aligned for a
    // DWORD.
    DWORD head[5];
    memcpy(head, os.bytes.data(), sizeof head);
    EXPECT_EQ(head[0], 284u);
    EXPECT_EQ(head[1], 10u);
    EXPECT_EQ(head[3], 19045u);
    // The product type follows the DWORDs, the text and the three WORDs: 20 + 256 + 6 = 282.
    EXPECT_EQ(static_cast<BYTE>(os.bytes[282]), VER_NT_WORKSTATION);
    DWORD v = 1;
    // The handle was opened for reading, so the write is refused; the same write succeeds below
    // through a handle opened with SERVER_ALL_ACCESS.
    EXPECT_EQ(SetPrinterDataW(server, const_cast<LPWSTR>(u"Custom"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              (DWORD)ERROR_ACCESS_DENIED);
    ClosePrinter(server);
    server = Open(nullptr, SERVER_ALL_ACCESS);
    EXPECT_EQ(SetPrinterDataW(server, const_cast<LPWSTR>(u"Custom"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(server, nullptr, u"Custom").bytes, Bytes(&v, 4));
    ClosePrinter(server);
}

// A value read again (with nothing changed in between, so that the spooler may answer from
// what it read before) gets the answer of the first read: the size probes, a missing value, the
// key and name in any case, two printers with values of the same names; and a change made
// between two reads by this process is seen by the next one.
TEST_F(PrinterDataTest, AReadAgainAnswersAsTheFirst)
{
    WriteRows();
    HANDLE other = AddLocal(u"VPLX Other");
    ASSERT_NE(other, nullptr);
    std::string otherBlob = Bytes("\x09\x08\x07\x06\x05\x04", 6);
    // Six bytes against the four of the first printer's Blob, so an answer taken from the wrong
    // printer differs in size as well as in content.
    ASSERT_EQ(SetPrinterDataW(other, const_cast<LPWSTR>(u"Blob"), REG_BINARY, reinterpret_cast<BYTE*>(&otherBlob[0]), 6),
              (DWORD)ERROR_SUCCESS);
    struct Probe {
        HANDLE h;
        const char16_t* key;  // null: GetPrinterDataW
        const char16_t* name;
        DWORD size;   // of the buffer
        bool buffer;  // FALSE: no buffer at all
        bool wantType;
        DWORD error;        // expected
        DWORD need;         // expected, when ERROR_SUCCESS or ERROR_MORE_DATA
        DWORD type;         // expected, when asked for and found
        std::string bytes;  // expected, when ERROR_SUCCESS
    };
    const std::string blob = Rows()[3].bytes;
    const std::string names = Rows()[7].bytes;
    // Blob has 4 bytes, so the sizes 4, 64, 3 and 0 are the exact fit, more than enough, one too
    // few and no buffer. "Custom\\Deep" exists as a key but has no value Names, and the second
    // printer has no AdminChange because WriteRows filled the first one.
    const Probe probes[] = {
        {printer_, nullptr, u"Blob", 4, true, true, ERROR_SUCCESS, 4, REG_BINARY, blob},
        {printer_, nullptr, u"Blob", 64, true, true, ERROR_SUCCESS, 4, REG_BINARY, blob},
        {printer_, nullptr, u"Blob", 3, true, true, ERROR_MORE_DATA, 4, REG_BINARY, ""},
        {printer_, nullptr, u"Blob", 0, false, true, ERROR_MORE_DATA, 4, REG_BINARY, ""},
        {printer_, nullptr, u"bLOB", 4, true, false, ERROR_SUCCESS, 4, 0, blob},
        {printer_, u"printerDRIVERdata", u"BLOB", 4, true, true, ERROR_SUCCESS, 4, REG_BINARY, blob},
        {printer_, nullptr, u"Empty", 0, false, true, ERROR_SUCCESS, 0, REG_BINARY, ""},
        {printer_, nullptr, u"Missing", 64, true, true, ERROR_FILE_NOT_FOUND, 0, 0, ""},
        {printer_, u"Custom\\Deep\\Key", u"Names", 64, true, true, ERROR_SUCCESS, 12, REG_MULTI_SZ, names},
        {printer_, u"CUSTOM\\deep\\KEY", u"names", 11, true, true, ERROR_MORE_DATA, 12, REG_MULTI_SZ, ""},
        {printer_, u"Custom\\Deep", u"Names", 64, true, true, ERROR_FILE_NOT_FOUND, 0, 0, ""},
        {printer_, u"", u"Blob", 64, true, true, ERROR_INVALID_PARAMETER, 0, 0, ""},
        {other, nullptr, u"Blob", 64, true, true, ERROR_SUCCESS, 6, REG_BINARY, otherBlob},
        {other, nullptr, u"AdminChange", 64, true, true, ERROR_FILE_NOT_FOUND, 0, 0, ""},
    };
    // Runs one probe and compares whatever the returned error makes meaningful: size and type when
    // the value was found, the bytes when it also fitted.
    auto check = [&](const Probe& p, int round) {
        SCOPED_TRACE(U8(p.key ? p.key : u"(GetPrinterDataW)") + " " + U8(p.name) + " size " + std::to_string(p.size) +
                     " round " + std::to_string(round));
        // Filled with a marker to see writes past the value. The longest value has 12 bytes, so
        // buf[need] below stays inside the 64.
        std::string buf(64, '\x5A');
        // Start values that no probe expects: an output the call did not set fails the comparison.
        DWORD need = 0xDEAD, type = 0xDEAD;
        LPBYTE b = p.buffer ? reinterpret_cast<BYTE*>(&buf[0]) : nullptr;
        DWORD rc = p.key ? GetPrinterDataExW(p.h, p.key, p.name, p.wantType ? &type : nullptr, b, p.size, &need)
                         : GetPrinterDataW(p.h, const_cast<LPWSTR>(p.name), p.wantType ? &type : nullptr, b, p.size, &need);
        EXPECT_EQ(rc, p.error);
        if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
            EXPECT_EQ(need, p.need);
            if (p.wantType) { EXPECT_EQ(type, p.type); }
        }
        if (rc == ERROR_SUCCESS) { EXPECT_EQ(buf.substr(0, need), p.bytes); }
        if (rc == ERROR_SUCCESS && p.buffer) {
            EXPECT_EQ(buf[need], '\x5A');  // nothing past the value
        }
    };
    for (int round = 0; round < 2; round++)
        for (const Probe& p : probes) check(p, round);
    // Interleaved: each answer right whatever was read just before.
    for (size_t i = 0; i < std::size(probes); i++) {
        // Goes through the table from both ends at once. At i = 1, Blob of the first printer is
        // followed by probe 12, Blob of the other one, so an answer kept under the name alone
        // would show.
        check(probes[i], 2);
        check(probes[std::size(probes) - 1 - i], 2);
    }

    // Changes of this process between two reads.
    DWORD seven = 7;
    // Written as "blob" and read as "Blob": the change must reach earlier answers under any
    // spelling, and leave the other printer's Blob as it was.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"blob"), REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4),
              (DWORD)ERROR_SUCCESS);
    DataValue v = ReadData(printer_, nullptr, u"Blob");
    EXPECT_EQ(v.type, (DWORD)REG_DWORD);
    EXPECT_EQ(v.bytes, Bytes(&seven, 4));
    EXPECT_EQ(ReadData(other, nullptr, u"Blob").bytes, otherBlob);
    // Missing was reported as not found several times before; that answer must not outlive the
    // write. It is written by key and read without one.
    ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData", u"Missing", REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4),
              (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(printer_, nullptr, u"Missing").bytes, Bytes(&seven, 4));
    ASSERT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"Missing")), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(printer_, nullptr, u"Missing").error, (DWORD)ERROR_FILE_NOT_FOUND);
    // Deletes the parent, not the key that was read, so answers for values further down must be
    // dropped too.
    ASSERT_EQ(DeletePrinterKeyW(printer_, u"Custom"), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(ReadData(printer_, u"Custom\\Deep\\Key", u"Names").error, (DWORD)ERROR_FILE_NOT_FOUND);
    // A closed handle reads nothing, however recently it read.
    EXPECT_EQ(ReadData(other, nullptr, u"Blob").error, (DWORD)ERROR_SUCCESS);
    ASSERT_TRUE(ClosePrinter(other));
    DWORD need = 0;
    BYTE b[8];
    EXPECT_EQ(GetPrinterDataW(other, const_cast<LPWSTR>(u"Blob"), nullptr, b, 8, &need), (DWORD)ERROR_INVALID_HANDLE);
}

// Threads reading values of different keys of one printer at the same time each get their own.
TEST_F(PrinterDataTest, ThreadsReadingOtherKeysGetTheirOwnValues)
{
    WriteRows();
    // Each thread writes the counter of its own Reader, and the test reads it after the joins, so
    // no lock is needed.
    struct Reader {
        const char16_t* key;
        const char16_t* name;
        std::string bytes;
        int wrong = 0;
    };
    Reader readers[] = {{u"PrinterDriverData", u"Blob", Rows()[3].bytes},
                        {u"DsSpooler", u"driverVersion", Rows()[5].bytes},
                        {u"Custom\\Deep\\Key", u"Names", Rows()[7].bytes}};
    std::vector<std::thread> threads;
    // The threads keep references into the array, which therefore has to stay in place until all
    // of them are joined.
    for (Reader& r : readers)
        threads.emplace_back([this, &r]() {
            for (int i = 0; i < 400; i++) {
                DataValue v = ReadData(printer_, r.key, r.name);
                // Mismatches are counted here and judged once on the test's thread, instead of
                // failing up to 400 times per reader.
                if (v.error != ERROR_SUCCESS || v.bytes != r.bytes) r.wrong++;
            }
        });
    for (auto& t : threads) t.join();
    for (Reader& r : readers) EXPECT_EQ(r.wrong, 0) << U8(r.key);
}
