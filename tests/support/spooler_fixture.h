// Test support of the spooler tests: a root with the test driver installed and a printer.
#pragma once
#include "test_root.h"
#include <string>
#include <vector>

class SpoolerTest : public RootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the driver's files into the driver directory and installs the driver.
    void InstallDriver();
    // Installs the driver from the files in the driver directory with these copy flags.
    void RegisterDriver(DWORD flags);
    // Adds a local printer on the test driver and returns a handle with all access.
    HANDLE AddLocal(const char16_t* name, DWORD attributes = 0, const DEVMODEW* dm = nullptr);
    // Opens a printer (null: the print server) with the given access (0: no defaults).
    HANDLE Open(const char16_t* name, ACCESS_MASK access, DWORD* error = nullptr);
    static void SetAdmin(bool admin);
    static DEVMODEW MakeDevmode(short paper, WORD extra = 0);

    static constexpr const char16_t* kDriver = u"ZANDO NOVRA TQ K736 VPLX";
    static constexpr const char16_t* kPrinter = u"VPLX Test";
    HANDLE printer_ = nullptr;
};

// A printer-data value read back whole (type and bytes).
struct DataValue {
    DWORD error;
    DWORD type;
    std::string bytes;
};
DataValue ReadData(HANDLE h, const char16_t* key, const char16_t* name);
std::string Bytes(const void* p, size_t n);
std::string WBytes(const char16_t* s);  // with the terminator
// A spooler call that fills a buffer: (buffer, size, &needed) -> success.
template <typename F> std::vector<BYTE> Fetch(F f)
{
    DWORD need = 0;
    f(nullptr, 0, &need);
    std::vector<BYTE> buf(need ? need : 1);
    if (!f(buf.data(), need, &need)) buf.clear();
    return buf;
}
