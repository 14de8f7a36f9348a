// Fixture of the bidi query tests.
#include "bidi_fixture.h"
#include <filesystem>
#include <fstream>
#include "settings/base/loc_files.h"
#include "settings/base/language.h"
#include "session/ctx_open.h"
#include "settings/items/item_language.h"

void BidiTest::SetUp()
{
    DevmodeTest::SetUp();
    // The queue talks both ways.
    std::vector<BYTE> info(8192);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), (DWORD)info.size(), &needed));
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)info.data();
    pi->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
    ASSERT_TRUE(GetPrinterDriverW(printer_, NULL, 2, info.data(), (DWORD)info.size(), &needed));
    libDir_ = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
    libDir_.resize(libDir_.rfind(u'\\') + 1);
    InstallModule(true);
    std::u16string model(kModel, kModel + strlen(kModel));
    ModelIni(u"Models", model.c_str());
    Printer(std::string("model = ") + kModel + "\n");
    ClearJournal();
    Reopen();
}

void BidiTest::TearDown()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    DevmodeTest::TearDown();
}

void BidiTest::Reopen()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = Open(0);
    ASSERT_NE(ctx_, nullptr);
}

void BidiTest::InstallModule(bool install)
{
    std::string target = Host(DriverFile(u"vx4man64.dll").c_str());
    std::filesystem::remove(target);
    if (install) std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/vx4man64.dll", target);
}

void BidiTest::Printer(const std::string& fixture) { WriteHostFile(Host(DriverFile(u"vx4man64.txt").c_str()), fixture); }

void BidiTest::ModelIni(const char16_t* section, const char16_t* value)
{
    BOOL ok = WritePrivateProfileStringW(section, u"ZANDO NOVRA TQ K736 VPLX", value, DriverFile(u"VX95D172.ini").c_str());
    if (value) { ASSERT_TRUE(ok); }
}

std::vector<std::string> BidiTest::Journal()
{
    std::vector<std::string> lines;
    std::ifstream in(Host(DriverFile(u"vx4man64.log").c_str()), std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int BidiTest::Count(const std::string& prefix)
{
    int n = 0;
    for (const std::string& l : Journal()) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

void BidiTest::ClearJournal() { std::filesystem::remove(Host(DriverFile(u"vx4man64.log").c_str())); }

void BidiTest::Switch(const char16_t* key, const char16_t* value)
{
    LPCWSTR ini = LocGetUserIniPath(ctx_);
    ASSERT_TRUE(ini && ini[0]);
    std::u16string dir = ini;
    CreateDirectoryW(dir.substr(0, dir.rfind(u'\\')).c_str(), NULL);
    BOOL ok = WritePrivateProfileStringW(CtxGetLanguageCode(ctx_), key, value, ini);
    // Deleting a key of a file that does not exist yet has nothing to do.
    if (value) { ASSERT_TRUE(ok); }
}

std::string BidiTest::Text(UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx_, id);
    std::u16string buf(ItemStringCapacity(d) + 1, 0);
    ItemGetString(ctx_, d, buf.data());
    std::string out;
    for (char16_t c : buf) {
        if (!c) break;
        out.push_back((char)c);
    }
    return out;
}

std::vector<BYTE> BidiTest::PrinterData(const char16_t* name)
{
    std::vector<BYTE> buf(1024);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer_, (LPWSTR)name, &type, buf.data(), (DWORD)buf.size(), &needed) != ERROR_SUCCESS) return {};
    buf.resize(needed);
    return buf;
}
