// Test support of the spooler tests.
#include "spooler_fixture.h"

void SpoolerTest::SetUp()
{
    RootTest::SetUp();
    InstallDriver();
    printer_ = AddLocal(kPrinter, PRINTER_ATTRIBUTE_ENABLE_BIDI);
    ASSERT_NE(printer_, nullptr);
}

void SpoolerTest::TearDown()
{
    if (printer_) ClosePrinter(printer_);
    RootTest::TearDown();
}

void SpoolerTest::InstallDriver()
{
    std::string dir = root_ + "/C/Windows/System32/spool/drivers/x64/";
    for (const char* f : {"vplxgr.dll", "vplxui.dll", "model.vpd", "VX95D172.ini", "vplxus.chm", "VX95C124.DLL"})
        WriteHostFile(dir + f, std::string("contents of ") + f);
    RegisterDriver(APD_COPY_NEW_FILES);
}

void SpoolerTest::RegisterDriver(DWORD flags)
{
    DRIVER_INFO_3W di = {};
    WCHAR deps[] = u"VX95D172.ini\0VX95C124.DLL\0";
    di.cVersion = 3;
    di.pName = const_cast<LPWSTR>(kDriver);
    di.pDriverPath = const_cast<LPWSTR>(u"vplxgr.dll");
    di.pDataFile = const_cast<LPWSTR>(u"model.vpd");
    di.pConfigFile = const_cast<LPWSTR>(u"vplxui.dll");
    di.pHelpFile = const_cast<LPWSTR>(u"vplxus.chm");
    di.pDependentFiles = deps;
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&di), flags)) << GetLastError();
}

HANDLE SpoolerTest::AddLocal(const char16_t* name, DWORD attributes, const DEVMODEW* dm)
{
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = const_cast<LPWSTR>(name);
    pi.pPortName = const_cast<LPWSTR>(u"VPLX_1:");
    pi.pDriverName = const_cast<LPWSTR>(kDriver);
    pi.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
    pi.pDevMode = const_cast<DEVMODEW*>(dm);
    pi.Attributes = attributes;
    return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
}

HANDLE SpoolerTest::Open(const char16_t* name, ACCESS_MASK access, DWORD* error)
{
    PRINTER_DEFAULTSW d = {nullptr, nullptr, access};
    HANDLE h = nullptr;
    SetLastError(0);
    BOOL ok = OpenPrinterW(const_cast<LPWSTR>(name), &h, access ? &d : nullptr);
    if (error) *error = ok ? 0 : GetLastError();
    return ok ? h : nullptr;
}

void SpoolerTest::SetAdmin(bool admin)
{
    PLAT_MACHINE_CONFIG c;
    PlatGetMachineConfig(&c);
    c.administrator = admin;
    ASSERT_TRUE(PlatSetMachineConfig(&c));
}

DEVMODEW SpoolerTest::MakeDevmode(short paper, WORD extra)
{
    DEVMODEW dm = {};
    memcpy(dm.dmDeviceName, u"VPLX Test", 20);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = extra;
    dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    dm.dmPaperSize = paper;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    return dm;
}

DataValue ReadData(HANDLE h, const char16_t* key, const char16_t* name)
{
    DataValue v = {0, 0, std::string()};
    DWORD need = 0;
    v.error = key ? GetPrinterDataExW(h, key, name, &v.type, nullptr, 0, &need)
                  : GetPrinterDataW(h, const_cast<LPWSTR>(name), &v.type, nullptr, 0, &need);
    if (v.error != ERROR_MORE_DATA && v.error != ERROR_SUCCESS) return v;
    std::string buf(need, '\0');
    v.error = key ? GetPrinterDataExW(h, key, name, &v.type, reinterpret_cast<BYTE*>(&buf[0]), need, &need)
                  : GetPrinterDataW(h, const_cast<LPWSTR>(name), &v.type, reinterpret_cast<BYTE*>(&buf[0]), need, &need);
    v.bytes = buf.substr(0, need);
    return v;
}

std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
std::string WBytes(const char16_t* s) { return Bytes(s, (std::u16string(s).size() + 1) * 2); }
