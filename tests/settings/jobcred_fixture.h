// Fixture of the job-credential and user-code tests: the embedded model's printer with the
// job-credential library stand-in in its driver directory, a full context, and a client of the
// library of its own that seeds and reads the fields the library keeps.
#pragma once
#include "devmode_fixture.h"
#include <string>
#include <vector>
#include "devcomm/jobcred.h"
#include "devcomm/usercode.h"

// The job-credential library stand-in beside a printer's driver, for fixtures of their own.
// The printer's driver folder (where the driver looks for the library), with its separator.
std::u16string JobCredLibraryDir(HANDLE printer);
// Puts the stand-in into the folder, or takes it away.
void JobCredInstallLibrary(const std::u16string& dir, bool install);
// The stand-in's journal in the folder (one call a line), and forgetting it.
std::vector<std::string> JobCredJournal(const std::u16string& dir);
void JobCredClearJournal(const std::u16string& dir);

class JobCredTest : public DevmodeTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Puts the library stand-in into the driver directory, or takes it away.
    void InstallLibrary(bool install);
    // A key of the library's behaviour ([Library] of ZANJC64.ini); NULL deletes it.
    void Configure(const char16_t* key, const char16_t* value);
    // Fields the library keeps for the test printer, through the library's own interface: the
    // value, or "<none>".
    void LibrarySet(UINT32 code, const std::u16string& value);
    void LibraryDrop(UINT32 code);
    std::u16string LibraryGet(UINT32 code);
    // The library's journal (one call a line), and forgetting it.
    std::vector<std::string> Journal();
    void ClearJournal();
    // The journal lines that begin with the prefix.
    std::vector<std::string> JournalLines(const std::string& prefix);
    // A text setting of the context as UTF-8, and setting it.
    std::string Text(UINT16 id);
    void SetText(UINT16 id, const char16_t* text);
    bool BindingEmpty();
    // A file of the installed driver's folder (where the driver looks for the library).
    std::u16string File(const char16_t* name) { return libDir_ + name; }
    std::u16string libDir_;
    DriverContext* ctx_ = nullptr;
};
