// Fixture of the devmode tests: a fresh machine root with the embedded default model installed
// as the driver of one printer (its description and its language library in the driver
// directory), contexts bound to its compiled description, and DmCreateDefault as their
// default-block builder.
#pragma once
#include "driver_root.h"
#include <winspool.h>
#include <string>
#include <vector>
#include "settings/context/context.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_desc.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"

class DevmodeTest : public DriverRootTest {
public:
    void SetUp() override;
    void TearDown() override;
    // Adds a local printer of the model's driver; returns an open handle (closed by TearDown).
    HANDLE AddPrinter(const char16_t* name, DWORD attributes = 0);
    // Stores a devmode as the queue's default devmode (SetPrinterW level 8).
    void StoreDevmode(const void* devmode);
    // A context of the user interface in the given creation mode (NULL on failure).
    DriverContext* Open(int mode);
    // The default devmode of a context of creation mode 0, as bytes.
    std::vector<BYTE> DefaultDevmode();
    // Replaces the installed description file of the driver.
    void WriteDescription(const std::string& text);
    std::u16string driverDir_, dataFile_;
    HANDLE printer_ = NULL;
    std::vector<HANDLE> handles_;
};

// An item's stored value in a context.
LONG_PTR Stored(DriverContext* ctx, UINT16 id);
