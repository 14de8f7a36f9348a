// Fixture of the application-library tests.
#include "exc_fixture.h"
#include "exc_printer.h"
#include <string.h>

// Builds the environment the tests share, then offers helpers that open sessions and turn their
// answers into strings. SetUp goes from the machine root to the installed driver, the library
// attach and finally the printer, whose driver directory the path helpers look up. Printer handles
// and sessions made through the helpers are collected in the fixture, and TearDown releases them.
// The answer readers call twice: once with size 0 to learn the length, then with a buffer of that
// size.
void ExcTest::SetUp()
{
    RootTest::SetUp();
    // The job-credential library goes with the driver's files.
    ModelDriverInstall how;
    how.dependents = {u"VX95R1us.DLL", u"ZANJC64.DLL"};
    how.description = description_;
    // A fatal assertion inside a helper only returns from that helper, so the macro is needed to
    // end SetUp as well.
    ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
    ExcLibraryAttach();
    printer_ = AddPrinter(u"VPLX Sample");
    ASSERT_NE(printer_, nullptr) << GetLastError();
}

void ExcTest::TearDown()
{
    // Sessions go while the library is still attached, and the machine root goes last because the
    // printers live in it.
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
    HANDLE h = AddModelPrinter(name);
    // The fixture owns the handle from here on, so a test must not close it.
    if (h) handles_.push_back(h);
    return h;
}

std::u16string ExcTest::DriverDir()
{
    // Needs printer_, which SetUp fills in last, so a derived fixture can call this only after
    // ExcTest::SetUp.
    std::u16string dir = InstalledDriverDir(printer_);
    EXPECT_FALSE(dir.empty());
    return dir;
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

std::string ExcTest::Watermarks(ExcSession* s, int kind, int* result)
{
    // A start value no answer would have: an empty list must set the length to 0, and anything
    // else shows up as "?".
    INT32 length = -5;
    *result = ExcSessionGetWatermarks(s, kind, 0, NULL, &length);
    if (*result != EXC_MORE) return length == 0 ? "" : "?";
    std::vector<char> buf((size_t)length);
    INT32 again = 0;
    *result = ExcSessionGetWatermarks(s, kind, length, buf.data(), &again);
    EXPECT_EQ(again, length);
    return ShowList(buf.data(), length);
}

std::string ExcTest::Lines(const std::string& compact)
{
    std::string out;
    size_t at = 0;
    while (at < compact.size()) {
        size_t end = compact.find(';', at);
        // The last part has no ';' after it. For "A=1;B=2" the parts are 0 to 3 and 4 to 7, then
        // at becomes 8 and the loop ends.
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
    // Goes by length because the list holds NULs inside: the bytes A, NUL, B, NUL, NUL give
    // "A|B||".
    for (int i = 0; i < length; i++) out += data[i] ? data[i] : '|';
    return out;
}
