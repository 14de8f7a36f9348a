// Fuzz target of what an application hands the graphics driver: the devmode of a device's
// creation and reset, the document name, brush patterns and colour profiles. The input has four
// parts (fuzz/model_printer.h):
//   1. the devmode given to DrvEnablePDEV (GDI hands over a block as long as its two size
//      fields say: shorter input is padded with zeros to that length, and to the size fields);
//   2. the document name (UTF-16 little-endian) of a document started and ended on the device;
//   3. a pattern brush: format, width, height, top-down flag, hatch style, translation
//      entries (1-byte count of 4-byte colours), then the pattern's pixel bytes;
//   4. a colour space signature and intent (4 bytes each), then a destination profile.
// A document is started on a device of the default devmode, the device is reset to one made
// with the fuzzed devmode and the document ended there; brushes and a colour transform are
// made on the device. Every surface, brush, palette and profile is gone again afterwards.
#include "model_printer.h"
#include <icm.h>
#include <vplxeng.h>
#include <winddi.h>
#include "gr_brush.h"
#include "gr_device.h"

namespace {
using fuzzprinter::Check;

struct Device {
    PDEV* pdev = NULL;
    HDEV hdev = NULL;
};

Device Enable(const DEVMODEW* devmode)
{
    Device d;
    d.hdev = PlatEngCreateDevice();
    Check(d.hdev != NULL);
    GDIINFO gdi;
    DEVINFO info;
    memset(&gdi, 0, sizeof gdi);
    memset(&info, 0, sizeof info);
    WCHAR name[] = u"VPLX Fuzz";
    HSURF patterns[HS_DDI_MAX];
    DHPDEV dhpdev = DrvEnablePDEV((DEVMODEW*)devmode, NULL, HS_DDI_MAX, patterns, sizeof gdi, (ULONG*)&gdi, sizeof info,
                                  &info, d.hdev, name, fuzzprinter::Printer());
    if (!dhpdev) {
        PlatEngDeleteDevice(d.hdev);
        d.hdev = NULL;
        return d;
    }
    PlatEngSetDevicePdev(d.hdev, dhpdev);
    DrvCompletePDEV(dhpdev, d.hdev);
    Check(PlatEngSetDeviceHooks(d.hdev, DdiHookTable, DdiHookCount) != FALSE);
    d.pdev = (PDEV*)dhpdev;
    return d;
}

void Disable(Device& d)
{
    if (!d.pdev) return;
    DrvDisablePDEV((DHPDEV)d.pdev);
    PlatEngDeleteDevice(d.hdev);
    d.pdev = NULL;
}

// The devmode as GDI would hand it over: a block of its declared length.
std::vector<BYTE> Devmode(const std::string& bytes)
{
    std::vector<BYTE> dm(bytes.begin(), bytes.end());
    if (dm.empty()) return dm;
    // The size fields themselves are always there.
    if (dm.size() < offsetof(DEVMODEW, dmFields)) dm.resize(offsetof(DEVMODEW, dmFields), 0);
    const DEVMODEW* d = (const DEVMODEW*)dm.data();
    size_t declared = (size_t)d->dmSize + d->dmDriverExtra;
    if (declared > dm.size()) dm.resize(declared, 0);
    return dm;
}

void Brush(Device& d, const std::string& spec)
{
    static const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
    fuzzprinter::Bytes in(spec);
    ULONG format = kFormats[in.Take(1) % 6];
    SIZEL size = {(LONG)(in.Take(1) % 80 + 1), (LONG)(in.Take(1) % 80 + 1)};
    BOOL topDown = in.Take(1) & 1;
    ULONG hatch = in.Take(1) % (HS_DDI_MAX + 2);
    std::vector<ULONG> table(in.Take(1) % 33);
    for (ULONG& c : table) c = in.Take(4);
    SIZEL targetSize = {64, 64};
    HSURF targetHandle = (HSURF)EngCreateBitmap(targetSize, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    Check(targetHandle != NULL && EngAssociateSurface(targetHandle, d.hdev, 0));
    SURFOBJ* target = EngLockSurface(targetHandle);
    HSURF patternHandle = (HSURF)EngCreateBitmap(size, 0, format, topDown ? BMF_TOPDOWN : 0, NULL);
    Check(patternHandle != NULL);
    SURFOBJ* pattern = EngLockSurface(patternHandle);
    std::string pixels = in.Rest();
    if (pattern->cjBits)
        memcpy(pattern->pvBits, pixels.data(), pixels.size() < pattern->cjBits ? pixels.size() : pattern->cjBits);
    XLATEOBJ* xlate = table.empty() ? NULL : PlatEngCreateXlate(XO_TABLE, (ULONG)table.size(), table.data(), NULL, NULL);
    PLAT_ENG_BRUSH_DESC desc;
    memset(&desc, 0, sizeof desc);
    desc.solidColor = 0xFFFFFFFF;
    desc.target = target;
    desc.pattern = hatch < HS_DDI_MAX ? NULL : pattern;
    desc.xlate = xlate;
    desc.hatch = hatch;
    BRUSHOBJ* brush = PlatEngCreateBrush(&desc);
    Check(brush != NULL);
    POINTL origin = {(LONG)(in.size % 7), 3};
    BrushGetRealized(d.pdev, target, brush, &origin);
    PlatEngDeleteBrush(brush);
    if (xlate) PlatEngDeleteXlate(xlate);
    EngUnlockSurface(pattern);
    EngDeleteSurface(patternHandle);
    EngUnlockSurface(target);
    EngDeleteSurface(targetHandle);
}

void Profile(Device& d, const std::string& spec)
{
    fuzzprinter::Bytes in(spec);
    LOGCOLORSPACEW space;
    memset(&space, 0, sizeof space);
    space.lcsSignature = (in.Take(1) & 1) ? LCS_SIGNATURE : in.Take(4);
    space.lcsSize = sizeof space;
    space.lcsIntent = in.Take(4);
    std::vector<BYTE> profile(spec.begin() + (std::ptrdiff_t)in.pos, spec.end());  // exactly sized
    DrvIcmCreateColorTransform((DHPDEV)d.pdev, &space, NULL, 0, profile.empty() ? NULL : profile.data(),
                               (ULONG)profile.size(), NULL, 0, 0);
    DrvIcmDeleteColorTransform((DHPDEV)d.pdev, NULL);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool attached = [] {
        fuzzprinter::Printer();
        PdevProcessAttach((HMODULE)GetModuleHandleW(NULL));
        return true;
    }();
    (void)attached;
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 4);
    LONG objects = PlatEngObjectCount(PLAT_ENG_ALL);

    // A document started on a device of the default devmode, continued after a reset to a
    // device of the fuzzed devmode (as ResetDC does within a document), and ended there.
    std::u16string name;
    for (size_t i = 0; i + 1 < parts[1].size(); i += 2)
        name.push_back((char16_t)((BYTE)parts[1][i] | (BYTE)parts[1][i + 1] << 8));
    std::vector<BYTE> dm = Devmode(parts[0]);
    Device first = Enable(NULL);
    Check(first.pdev != NULL);
    SURFOBJ so;
    memset(&so, 0, sizeof so);
    so.dhpdev = (DHPDEV)first.pdev;
    BOOL started = DrvStartDoc(&so, (LPWSTR)name.c_str(), 7);
    Device second = Enable(dm.empty() ? NULL : (const DEVMODEW*)dm.data());
    if (second.pdev) {
        if (DrvResetPDEV((DHPDEV)first.pdev, (DHPDEV)second.pdev)) so.dhpdev = (DHPDEV)second.pdev;
    }
    if (started) DrvEndDoc(&so, 0);
    if (second.pdev) Disable(first);
    else second = first;

    Brush(second, parts[2]);
    Profile(second, parts[3]);
    Disable(second);
    Check(PlatEngObjectCount(PLAT_ENG_ALL) == objects);
    Check(PlatIcmObjectCount() == 0);
    return 0;
}
