// Fixture of the bidi query tests: the embedded model's printer with the bidirectional
// attribute, the bidi module stand-in and its fixture file in the driver directory, the model
// INI naming the printer's model for the driver, and a context of the user interface.
#pragma once
#include "devmode_fixture.h"
#include <string>
#include <vector>

class BidiTest : public DevmodeTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The model name the model INI gives for the driver, and that the default fixture reports.
    static constexpr const char* kModel = "NOVRA TQ K736";
    // Puts the module stand-in into the driver directory, or takes it away.
    void InstallModule(bool install);
    // What the printer answers (the stand-in's fixture file).
    void Printer(const std::string& fixture);
    // A section key of the model INI (NULL value deletes it).
    void ModelIni(const char16_t* section, const char16_t* value);
    // The stand-in's journal (one call a line), its lines that begin with a prefix, forgetting it.
    std::vector<std::string> Journal();
    int Count(const std::string& prefix);
    void ClearJournal();
    // Switches of the user settings file's display-language section (NULL deletes the key).
    void Switch(const char16_t* key, const char16_t* value);
    // A fresh context (the previous one destroyed).
    void Reopen();
    LONG_PTR Get(UINT16 id) { return Stored(ctx_, id); }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    std::string Text(UINT16 id);
    // A REG_BINARY printer data value as bytes (empty when missing).
    std::vector<BYTE> PrinterData(const char16_t* name);
    // A file of the installed driver's folder (where the driver looks for the module).
    std::u16string DriverFile(const char16_t* name) { return libDir_ + name; }
    std::u16string libDir_;
    DriverContext* ctx_ = nullptr;
};
