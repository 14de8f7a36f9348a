// Fixture of the printer set-up tests: a fresh root with the embedded model's driver installed
// (optionally with a help file), a local queue "VPLX Test", the model INI and installer INI the
// installation package would leave, copies of the test unpacking program, and contexts of the
// real description.
#pragma once
#include "driver_root.h"
#include <winspool.h>
#include <string>
#include "settings/context/context.h"

class InstallTest : public DriverRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Installs (again) the model's driver, with a help file of that name when not empty.
    void InstallDriver(const std::u16string& helpFile = u"");
    // Adds a printer of the model's driver (closed by TearDown); a connection for "\\server\name".
    HANDLE AddPrinter(const char16_t* name);
    // A context of the queue in that creation mode, holding the mutex (NULL on failure).
    DriverContext* Open(HANDLE printer, int mode);
    static void SetUserLocale(LCID lcid);
    // A file of the driver directory (Windows path) and its host path.
    std::u16string DriverFile(const char16_t* name) const { return driverDir_ + u"\\" + name; }
    // Writes the model INI (VX95D172.ini) / installer INI (VXINST.INI) of the driver directory.
    void WriteModelIni(const std::string& text) { WriteHostFile(Host(DriverFile(u"VX95D172.ini").c_str()), text); }
    void WriteInstallerIni(const std::string& text) { WriteHostFile(Host(DriverFile(u"VXINST.INI").c_str()), text); }
    // Copies the test unpacking program into the driver directory under that relative name.
    void InstallProgram(const std::u16string& relative);
    // Copies a built driver file (a plug-in stand-in) into the driver directory.
    void InstallDriverFile(const char* name);
    std::string HostText(const char16_t* winPath) { return ReadHostFile(Host(winPath)); }
    bool HostExists(const char16_t* winPath);
    std::u16string driverDir_;  // the installed driver's folder, without trailing backslash
    HANDLE printer_ = NULL;
    std::vector<HANDLE> handles_;
};
