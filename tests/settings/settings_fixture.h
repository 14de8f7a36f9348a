// Fixture of the settings tests: a fresh machine root with one printer, the test clock, a
// description binder that hands out a stand-in image, and feature-module callbacks that count
// what the contexts send them.
#pragma once
#include "driver_root.h"
#include <winspool.h>
#include <map>
#include <string>
#include "settings/context/context.h"
#include "description/desc_image.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"

// Events seen by the recording module, per context.
struct ModuleLog {
    std::map<DriverContext*, int> attached, detached;
    int attachCount = 0, detachCount = 0;
    int pushes = 0, restores = 0;
    INT64 sizeClassAnswer = 0;  // written for event 54 when not 0
};
extern ModuleLog g_ModuleLog;

// A stand-in for a compiled description: an image without nodes, fonts or rules (a zeroed
// header, which the loads at context creation read).
extern BYTE g_FakeImage[DESC_HEADER_SIZE];
DescriptionImage* FakeLoadImage(DriverContext* ctx);
DescriptionImage* FailingLoadImage(DriverContext* ctx);
INT32 RecordingEvent(DriverContext* ctx, UINT event, void* data, void* priv);

class SettingsTest : public DriverRootTest {
public:
    void SetUp() override;
    void TearDown() override;
    // Adds a local printer with the model's driver name; returns an open handle.
    HANDLE AddTestPrinter(const char16_t* name, DWORD attributes = 0);
    // Writes a file of the root by its Windows path (ASCII paths), creating its folders.
    void WriteRootFile(LPCWSTR winPath, const std::string& bytes);
    // A full context (mode 0, kind of the user interface) for the test printer.
    DriverContext* OpenUi(UINT16 flags = 0);
    static constexpr DWORD kStartTicks = 100000;
    HANDLE printer_ = NULL;
    std::u16string printerName_ = u"VPLX Test";
};

// Descriptor of an item that must exist.
ItemDescriptor* Item(DriverContext* ctx, UINT16 id);
