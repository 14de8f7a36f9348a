// Fixture of the environment and directory tests: a machine root with the driver installed, a
// local queue and a connection, and bare driver contexts (a zero work record) for them.
#pragma once
#include "test_root.h"
#include <winspool.h>
#include <memory>
#include <string>
#include <vector>
#include "settings/context/context.h"
#include "work_records.h"

// A wide text for comparisons; "(null)" for NULL.
inline std::u16string S16(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }

class SpoolTest : public RootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds a printer (a connection when the name starts with two backslashes); an open handle.
    HANDLE AddPrinter(const char16_t* name, DWORD attributes = 0);
    // A context with a zero work record for the printer, as creation leaves it before the
    // printer facts are known.
    DriverContext* BareContext(HANDLE printer);
    DWORD Calls(const char* function) { return PlatGetSpoolerCallCount(function); }
    void SetData(HANDLE printer, const char16_t* name, const std::u16string& text);
    void SetDword(HANDLE printer, const char16_t* name, DWORD value);
    void SetMachine(DWORD major, DWORD minor, BYTE productType, WORD suite);

    static constexpr const char16_t* kDriverName = u"VPLX Test Driver";
    static constexpr const char16_t* kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    HANDLE local_ = NULL;
    HANDLE connection_ = NULL;
    std::vector<HANDLE> printers_;
    std::vector<std::unique_ptr<WorkRecords>> works_;
    std::vector<std::unique_ptr<DriverContext>> contexts_;
};
