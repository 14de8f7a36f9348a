// Fixture of the device tests: a fresh machine root with the embedded default model installed
// as the driver of the printer "VPLX Sample", the library's process attach done, and helpers
// that create and release devices the way GDI does (an engine device per device context).
#pragma once
#include "driver_root.h"
#include <winddi.h>
#include <vplxeng.h>
#include <winspool.h>
#include <string>
#include <vector>
#include "gr_device.h"
#include "settings/context/context.h"
#include "settings/items/items.h"

// The capability records a device creation hands back.
struct DeviceCaps {
    GDIINFO gdi;
    DEVINFO info;
};

class DeviceTest : public DriverRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds a local printer of the model's driver; an open handle, closed by TearDown.
    HANDLE AddPrinter(const char16_t* name);
    // DrvEnablePDEV for the test printer with full-size capability records, then
    // DrvCompletePDEV with a new engine device; NULL when the creation fails.
    PDEV* Enable(const DEVMODEW* devmode = nullptr, DeviceCaps* caps = nullptr);
    // DrvDisablePDEV and the engine device's release.
    void Disable(PDEV* device);
    // The application's view of the queue's default devmode (the bytes of a mode-0 context).
    std::vector<BYTE> DefaultDevmode();
    // Stored value of an item in a device's context, and a write of one.
    static LONG_PTR Get(PDEV* d, UINT16 id) { return ItemGetStoredValueById(d->context, id, NULL); }
    static void Set(PDEV* d, UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(d->context, id, v, NULL)); }
    // An A4 page at 600 dpi with 100-dot margins in the device's context, the settings re-read
    // and GDIINFO built (which sets the page size).
    static void GiveA4Page(PDEV* d);
    // Re-reads the device's settings and builds both capability records from them.
    static void Refresh(PDEV* d, DeviceCaps* caps);

    HANDLE printer_ = NULL;
    std::vector<HANDLE> handles_;
    std::vector<std::pair<PDEV*, HDEV>> devices_;
    DWORD blocks_ = 0;  // global memory blocks when the fixture was set up
};
