// Fixture of the printer set-up tests.
#include "install_fixture.h"
#include "description/desc_image.h"
#include "settings/base/env.h"
#include "session/ctx_open.h"
#include <filesystem>

void InstallTest::SetUp()
{
    RootTest::SetUp();
    CtxCachePurge(TRUE);
    SetUserLocale(0x409);
    ASSERT_NO_FATAL_FAILURE(InstallDriver());
    printer_ = AddPrinter(u"VPLX Test");
    ASSERT_NE(printer_, nullptr) << GetLastError();
    // The files the driver reads are in the folder the spooler installed them to.
    driverDir_ = InstalledDriverDir(printer_);
    ASSERT_FALSE(driverDir_.empty());
    driverDir_.pop_back();
}

void InstallTest::TearDown()
{
    CtxCachePurge(TRUE);
    DescFreeAllCachedImages();
    for (HANDLE h : handles_) ClosePrinter(h);
    handles_.clear();
    EnvTermLocks();
    RootTest::TearDown();
}

void InstallTest::InstallDriver(const std::u16string& helpFile)
{
    ModelDriverInstall how;
    how.dependents = {u"VX95R1us.DLL", u"VX95R1gm.DLL", u"VX95C1XX.DLL"};
    how.helpFile = helpFile;
    ASSERT_NO_FATAL_FAILURE(InstallModelDriver(how));
}

HANDLE InstallTest::AddPrinter(const char16_t* name)
{
    HANDLE h = AddModelPrinter(name);
    if (h) handles_.push_back(h);
    return h;
}

DriverContext* InstallTest::Open(HANDLE printer, int mode)
{
    return CtxCreate(
        {.printer = printer, .secondPrinter = printer, .flags = (UINT16)(mode | CTX_FLAG_HOLDS_MUTEX), .kind = CTX_KIND_UI});
}

void InstallTest::SetUserLocale(LCID lcid)
{
    PLAT_MACHINE_CONFIG cfg;
    ASSERT_TRUE(PlatGetMachineConfig(&cfg));
    cfg.userLcid = lcid;
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
}

void InstallTest::InstallProgram(const std::u16string& relative)
{
    std::string host = Host(DriverFile(relative.c_str()).c_str());
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::copy_file(std::string(VPLX_BIN_DIR) + "/vplxtest_expand", host,
                               std::filesystem::copy_options::overwrite_existing);
}

bool InstallTest::HostExists(const char16_t* winPath)
{
    return std::filesystem::exists(std::filesystem::symlink_status(Host(winPath)));
}

void InstallTest::InstallDriverFile(const char* name)
{
    std::filesystem::copy_file(std::string(VPLX_DRIVER_FILES_DIR) + "/" + name, Host(DriverFile(U16(name).c_str()).c_str()),
                               std::filesystem::copy_options::overwrite_existing);
}
