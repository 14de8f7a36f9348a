// Fixture of the device tests.
#include "device_fixture.h"
#include <string.h>
#include "description/desc_image.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env.h"
#include "session/ctx_open.h"

void DeviceTest::SetUp()
{
    RootTest::SetUp();
    // The output library goes with the driver's files.
    ModelDriverInstall how;
    how.dependents = {u"VX95R1us.DLL", u"VX95C124.DLL"};
    ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));

    // What the library's process attach does; any module handle stands for the library's.
    PdevProcessAttach((HMODULE)GetModuleHandleW(NULL));
    printer_ = AddPrinter(u"VPLX Sample");
    ASSERT_NE(printer_, nullptr) << GetLastError();
    blocks_ = PlatGetGlobalBlockCount();
}

void DeviceTest::TearDown()
{
    for (auto& d : devices_) {
        DrvDisablePDEV((DHPDEV)d.first);
        PlatEngDeleteDevice(d.second);
    }
    devices_.clear();
    PdevSetBandServices(NULL);
    PlatEngFailCalls(NULL, 0, 0);
    // Every surface and palette a device made is gone with it.
    EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0);
    PdevProcessDetach();
    // The caches are empty again: every global block the devices took is back.
    EXPECT_EQ(PlatGetGlobalBlockCount(), blocks_);
    for (HANDLE h : handles_) ClosePrinter(h);
    handles_.clear();
    RootTest::TearDown();
}

HANDLE DeviceTest::AddPrinter(const char16_t* name)
{
    HANDLE h = AddModelPrinter(name);
    if (h) handles_.push_back(h);
    return h;
}

PDEV* DeviceTest::Enable(const DEVMODEW* devmode, DeviceCaps* caps)
{
    DeviceCaps local;
    DeviceCaps* c = caps ? caps : &local;
    memset(c, 0, sizeof *c);
    HDEV hdev = PlatEngCreateDevice();
    if (!hdev) return nullptr;
    WCHAR deviceName[] = u"VPLX Sample";
    HSURF patterns[6];
    DHPDEV dhpdev = DrvEnablePDEV((DEVMODEW*)devmode, NULL, 6, patterns, sizeof c->gdi, (ULONG*)&c->gdi, sizeof c->info,
                                  &c->info, hdev, deviceName, printer_);
    if (!dhpdev) {
        PlatEngDeleteDevice(hdev);
        return nullptr;
    }
    PlatEngSetDevicePdev(hdev, dhpdev);
    DrvCompletePDEV(dhpdev, hdev);
    devices_.push_back({(PDEV*)dhpdev, hdev});
    return (PDEV*)dhpdev;
}

void DeviceTest::Disable(PDEV* device)
{
    for (size_t i = 0; i < devices_.size(); i++)
        if (devices_[i].first == device) {
            DrvDisablePDEV((DHPDEV)device);
            PlatEngDeleteDevice(devices_[i].second);
            devices_.erase(devices_.begin() + (ptrdiff_t)i);
            return;
        }
}

std::vector<BYTE> DeviceTest::DefaultDevmode()
{
    DriverContext* ctx = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
    EXPECT_NE(ctx, nullptr);
    if (!ctx) return {};
    std::vector<BYTE> out((BYTE*)ctx->values, (BYTE*)ctx->values + 1236);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    return out;
}

void DeviceTest::Refresh(PDEV* d, DeviceCaps* caps)
{
    memset(caps, 0, sizeof *caps);
    PdevReadSettings(d);
    ASSERT_TRUE(PdevFillGdiInfo(d, sizeof caps->gdi, &caps->gdi));
    ASSERT_TRUE(PdevFillDevInfo(d, sizeof caps->info, &caps->info, caps->gdi.ulHTPatternSize));
}

void DeviceTest::GiveA4Page(PDEV* d)
{
    const struct {
        UINT16 id;
        LONG_PTR value;
    } items[] = {
        {ITEM_vdmSrcPaperWidthDot, 4960},     {ITEM_vdmSrcPaperLengthDot, 7016}, {ITEM_vdmSrcPaperPrnWidthDot, 4760},
        {ITEM_vdmSrcPaperPrnLengthDot, 6816}, {ITEM_vdmSrcXOffset, 100},         {ITEM_vdmSrcYOffset, 120},
        {ITEM_dmPrintQuality, 600},
    };
    for (auto& i : items) Set(d, i.id, i.value);
    DeviceCaps caps;
    Refresh(d, &caps);
}
