// Fixture of the application-library tests: a fresh machine root with the embedded default
// model installed as the driver of the printer "VPLX Sample", the library's process attach
// done, and helpers that run PJL command sessions and read their answers as strings.
#pragma once
#include "driver_root.h"
#include <winspool.h>
#include <string>
#include <vector>
#include "exc_session.h"
#include "api_entry.h"

class ExcTest : public DriverRootTest {
public:
    void SetUp() override;
    void TearDown() override;
    HANDLE AddPrinter(const char16_t* name);
    // Writes the model INI of the driver directory with this text ("" removes it).
    void WriteModelIni(const std::string& text);
    // The driver directory (Windows path, with its trailing backslash).
    std::u16string DriverDir();
    // A session on "VPLX Sample" (fails the test when it cannot be made).
    ExcSession* Open();
    // The base, the change block, a value list of a session as text (lists with '|' for NUL).
    static std::string Base(ExcSession* s);
    static std::string Change(ExcSession* s);
    static std::string Values(ExcSession* s, const char* name, int onlyChangeable);
    // The watermark list of a kind (0 texts, 1 pictures) as a list answer, *result the call's.
    static std::string Watermarks(ExcSession* s, int kind, int* result);
    static std::string Lines(const std::string& compact);  // "A=1;B=2" -> "@PJL SET A = 1 \r\n..."

    // When set before SetUp, the description file's text the driver is installed with.
    std::string description_;
    HANDLE printer_ = NULL;
    std::vector<HANDLE> handles_;
    std::vector<ExcSession*> sessions_;
};

// A list answer (NUL-separated, ended by an extra NUL) with '|' for every NUL.
std::string ShowList(const char* data, int length);
