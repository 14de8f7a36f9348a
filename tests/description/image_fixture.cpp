// Test support of the description image tests (see image_fixture.h).
#include "image_fixture.h"
#include "session/ctx_open.h"

const char* const kModelPath = VPLX_SOURCE_DIR "/models/VX95D171.vpd";

std::string ModelText() { return ReadFile(kModelPath); }

void ImageTest::SetUp()
{
    RulesTest::SetUp();
    DescFreeAllCachedImages();
}

void ImageTest::TearDown()
{
    DescFreeAllCachedImages();
    RuleSetActiveNodeTests(nullptr);
    RulesTest::TearDown();
}

ImagePtr ImageTest::Build(const std::string& text)
{
    ParsePtr state = ParseText(text, 1252);
    return ImagePtr(state ? DescImageFromParseState(state.get()) : nullptr);
}

std::string ImageTest::Block(const std::string& text)
{
    ParsePtr state = ParseText(text, 1252);
    BYTE* block = state ? DescBuildImageBlock(state.get()) : nullptr;
    if (!block) return "";
    UINT32 size;
    memcpy(&size, block + 32, 4);
    std::string bytes(reinterpret_cast<const char*>(block), size);
    DescFreeImageBlock(block);
    return bytes;
}

std::string ImageTest::Stamped(std::string block, LPCWSTR dataPath, LPCWSTR driverVersion)
{
    DescImageStamp stamp;
    if (block.empty() || !DescGetFileStamp(dataPath, &stamp)) return "";
    stamp.driverVersion = driverVersion;
    if (!DescStampImageBlock(reinterpret_cast<BYTE*>(&block[0]), &stamp)) return "";
    return block;
}

void ImageTest::Reseal(std::string& block)
{
    if (block.size() < DESC_SEAL_SIZE) return;
    UINT64 sum = DescImageChecksum(reinterpret_cast<const BYTE*>(block.data()), block.size());
    memcpy(&block[block.size() - 8], &sum, 8);
}

std::string ImageTest::DumpOf(const DescriptionImage* image)
{
    char* text = DescDumpImage(image);
    std::string out = text ? text : "";
    DescFreeBlock(text);
    return out;
}

void ImageTest::PutFile(LPCWSTR winPath, const std::string& bytes) { WriteHostFile(Host(winPath), bytes); }

bool ImageTest::FileExists(LPCWSTR winPath) { return GetFileAttributesW(winPath) != INVALID_FILE_ATTRIBUTES; }

std::string ImageTest::FileBytes(LPCWSTR winPath) { return FileExists(winPath) ? ReadHostFile(Host(winPath)) : ""; }

std::u16string ImageTest::CachePath(LPCWSTR dataPath)
{
    WCHAR out[DESC_CACHE_PATH_CHARS];
    return DescGetCacheFilePath(out, dataPath) ? std::u16string(out) : std::u16string();
}

UINT64 ImageTest::WriteTime(LPCWSTR winPath)
{
    HANDLE f = CreateFileW(winPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return 0;
    FILETIME t;
    BOOL ok = GetFileTime(f, NULL, NULL, &t);
    CloseHandle(f);
    return ok ? ((UINT64)t.dwHighDateTime << 32 | t.dwLowDateTime) : 0;
}

bool ImageTest::SetWriteTime(LPCWSTR winPath, UINT64 time)
{
    HANDLE f = CreateFileW(winPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return false;
    FILETIME t;
    t.dwLowDateTime = (DWORD)time;
    t.dwHighDateTime = (DWORD)(time >> 32);
    BOOL ok = SetFileTime(f, NULL, NULL, &t);
    CloseHandle(f);
    return ok != FALSE;
}

#include <winspool.h>
#include "settings/base/env.h"
#include "settings/items/item_blocks.h"

void ModelPrinterTest::SetUp()
{
    ImageTest::SetUp();
    CtxCachePurge(TRUE);
    CtxBuildHooks hooks = {.createDefault = CtxCreateBareBlock};
    CtxSetBuildHooks(&hooks);
    PLAT_MACHINE_CONFIG cfg;
    PlatGetMachineConfig(&cfg);
    cfg.administrator = TRUE;
    PlatSetMachineConfig(&cfg);
    std::string dir = root_ + "/C/Windows/System32/spool/drivers/x64/";
    WriteHostFile(dir + "VX95D171.vpd", ModelText());
    for (const char* f : {"vplxgr.dll", "vplxui.dll"}) WriteHostFile(dir + f, "stand-in");
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = const_cast<LPWSTR>(kDriver);
    di.pDriverPath = const_cast<LPWSTR>(u"vplxgr.dll");
    di.pDataFile = const_cast<LPWSTR>(u"VX95D171.vpd");
    di.pConfigFile = const_cast<LPWSTR>(u"vplxui.dll");
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&di), APD_COPY_NEW_FILES)) << GetLastError();
    printer_ = AddPrinter(u"VPLX Model");
    ASSERT_NE(printer_, nullptr);
    LPWSTR path = DescGetDataFilePath(printer_);
    ASSERT_NE(path, nullptr);
    dataPath_ = path;
    DescFreeBlock(path);
}

void ModelPrinterTest::TearDown()
{
    CtxCachePurge(TRUE);
    if (printer_) ClosePrinter(printer_);
    EnvTermLocks();
    ImageTest::TearDown();
}

HANDLE ModelPrinterTest::AddPrinter(const char16_t* name)
{
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = const_cast<LPWSTR>(name);
    pi.pPortName = const_cast<LPWSTR>(u"FILE:");
    pi.pDriverName = const_cast<LPWSTR>(kDriver);
    pi.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
    return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
}

DriverContext* ModelPrinterTest::Open(HANDLE printer)
{
    return CtxCreate({.printer = printer, .secondPrinter = printer, .kind = CTX_KIND_UI});
}
