// The vplxgr library as GDI uses it: loaded by name, its driver entry points looked up by
// name, the hooks taken from the enable record, a device made, completed, given a surface and
// released, and the library freed (its detach releases what its caches held) and loaded again.
#include "device_fixture.h"

namespace {

// An entry point as the type it is called by (through the generic function type).
template <class F, class P> F As(P p) { return (F)(void (*)(void))p; }

class Library : public DeviceTest {
protected:
    static PFN Hook(const DRVENABLEDATA& data, ULONG index)
    {
        for (ULONG i = 0; i < data.c; i++)
            if (data.pdrvfn[i].iFunc == index) return data.pdrvfn[i].pfn;
        return nullptr;
    }
    // One device through the library's hooks; false on any failure.
    void PrintThrough(HMODULE module)
    {
        auto query = As<PFN_DrvQueryDriverInfo>(GetProcAddress(module, "DrvQueryDriverInfo"));
        auto enableDriver = As<PFN_DrvEnableDriver>(GetProcAddress(module, "DrvEnableDriver"));
        auto disableDriver = As<PFN_DrvDisableDriver>(GetProcAddress(module, "DrvDisableDriver"));
        ASSERT_TRUE(query && enableDriver && disableDriver);
        EXPECT_EQ(GetProcAddress(module, "DrvEnablePDEV"), nullptr);  // only through the hook table
        DWORD userMode = 0, needed = 0;
        ASSERT_TRUE(query(DRVQUERY_USERMODE, &userMode, sizeof userMode, &needed));
        EXPECT_EQ(userMode, 1u);

        DRVENABLEDATA data = {};
        ASSERT_TRUE(enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof data, &data));
        EXPECT_EQ(data.iDriverVersion, (ULONG)DDI_DRIVER_VERSION_NT5_01_SP1);
        auto enablePdev = As<PFN_DrvEnablePDEV>(Hook(data, INDEX_DrvEnablePDEV));
        auto completePdev = As<PFN_DrvCompletePDEV>(Hook(data, INDEX_DrvCompletePDEV));
        auto disablePdev = As<PFN_DrvDisablePDEV>(Hook(data, INDEX_DrvDisablePDEV));
        auto enableSurface = As<PFN_DrvEnableSurface>(Hook(data, INDEX_DrvEnableSurface));
        auto disableSurface = As<PFN_DrvDisableSurface>(Hook(data, INDEX_DrvDisableSurface));
        ASSERT_TRUE(enablePdev && completePdev && disablePdev && enableSurface && disableSurface);

        HDEV hdev = PlatEngCreateDevice();
        GDIINFO gdi;
        DEVINFO info;
        HSURF patterns[6];
        WCHAR name[] = u"VPLX Sample";
        DHPDEV dhpdev = enablePdev(NULL, NULL, 6, patterns, sizeof gdi, (ULONG*)&gdi, sizeof info, &info, hdev, name,
                                   printer_);
        ASSERT_NE(dhpdev, nullptr) << GetLastError();
        EXPECT_EQ(((PDEV*)dhpdev)->driverModule, module);
        EXPECT_EQ(gdi.ulVersion, 0x500u);
        EXPECT_EQ(gdi.ulHorzRes, 4763u);
        EXPECT_NE(info.hpalDefault, nullptr);
        PlatEngSetDevicePdev(hdev, dhpdev);
        completePdev(dhpdev, hdev);
        HSURF surface = enableSurface(dhpdev);
        ASSERT_NE(surface, nullptr);
        PLAT_ENG_SURFACE_INFO s;
        ASSERT_TRUE(PlatEngGetSurfaceInfo(surface, &s));
        EXPECT_EQ(s.hdev, hdev);
        EXPECT_EQ(s.dhpdev, dhpdev);
        EXPECT_EQ(s.hooks, 0x24EBu);
        disableSurface(dhpdev);
        disablePdev(dhpdev);
        PlatEngDeleteDevice(hdev);
        disableDriver();
        EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_ALL), 0);
    }
};

TEST_F(Library, LoadedAndUsedTheWayGdiDoes)
{
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        HMODULE module = LoadLibraryW(u"vplxgr.dll");
        ASSERT_NE(module, nullptr) << GetLastError();
        ASSERT_NE(GetProcAddress(module, "DllMain"), nullptr);
        PrintThrough(module);
        // The detach destroys the cached context and images and deletes the locks; the next
        // load starts afresh.
        EXPECT_TRUE(FreeLibrary(module));
    }
}

}  // namespace
