// Machine-root support: temporary roots, the model's driver and its printers.
#include "driver_install.h"
#include <winspool.h>
#include <vplxplat.h>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

const char16_t* const kModelDriverName = u"ZANDO NOVRA TQ K736 VPLX";

namespace {

std::vector<std::string>& ProcessRoots()
{
    static std::vector<std::string> roots;
    return roots;
}

void RemoveProcessRoots()
{
    // The error_code overload keeps a folder that cannot be removed from throwing out of an exit
    // handler, which would end the process, and lets the loop go on to the remaining roots.
    for (const std::string& r : ProcessRoots()) {
        std::error_code ec;
        std::filesystem::remove_all(r, ec);
    }
}

}  // namespace

const char* RootUseForProcess()
{
    const char* root = PlatCreateTempRoot();
    if (!root) return NULL;
    // Registered once, while the list is still empty. Calling ProcessRoots() first also constructs
    // the static vector before atexit runs, so at exit the handler runs before the vector is
    // destroyed.
    if (ProcessRoots().empty()) atexit(RemoveProcessRoots);
    ProcessRoots().push_back(root);
    return root;
}

BOOL RootSetAdministrator(BOOL admin)
{
    PLAT_MACHINE_CONFIG cfg;
    // The current configuration is read first so that changing the administrator flag leaves its
    // other settings as they were.
    PlatGetMachineConfig(&cfg);
    cfg.administrator = admin;
    return PlatSetMachineConfig(&cfg);
}

BOOL RootWriteFile(LPCWSTR winPath, const std::string& bytes)
{
    char host[4096];
    DWORD n = PlatMapPathToHost(winPath, host, sizeof host);
    if (!n) return FALSE;
    std::filesystem::path path(std::string(host, n));
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the stream fails to open and
    // out.good() reports it below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? TRUE : FALSE;
}

BOOL RootImportModelFiles(LPCWSTR winDir)
{
    // Only (DWORD)-1 counts as failure, so a result of 0 is still success.
    return PlatImportHostFiles(VPLX_SOURCE_DIR "/models", winDir, NULL, 0) != (DWORD)-1;
}

BOOL RootInstallModelDriver(const ModelDriverInstall& how, std::u16string* driverDir)
{
    // The administrator setting is left on after the return, whether the installation succeeds or
    // not.
    if (!RootSetAdministrator(TRUE)) return FALSE;
    WCHAR dir[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed)) return FALSE;
    std::u16string base = dir;
    if (how.modelFiles && !RootImportModelFiles(dir)) return FALSE;
    if (PlatImportHostFiles(VPLX_DRIVER_FILES_DIR, dir, NULL, 0) == (DWORD)-1) return FALSE;
    std::u16string driverFile = base + u"\\vplxgr.dll", dataFile = base + u"\\VX95D171.vpd",
                   configFile = base + u"\\vplxui.dll", name = kModelDriverName;
    if (!RootWriteFile(driverFile.c_str(), "stand-in") || !RootWriteFile(configFile.c_str(), "stand-in")) return FALSE;
    // This has to come after the model files are imported, because it truncates and replaces the
    // VX95D171.vpd they may have brought.
    if (!how.description.empty() && !RootWriteFile(dataFile.c_str(), how.description)) return FALSE;
    // The spooler expects the dependent files as one block, each name ended by a null and the
    // block by one more. The default single name, VX95R1us.DLL, gives 12 characters and 2 nulls.
    std::u16string dependents;
    for (const std::u16string& d : how.dependents) {
        dependents += d;
        dependents.push_back(0);
    }
    dependents.push_back(0);
    // The structure only points into the local strings, so they must stay alive and unchanged
    // until AddPrinterDriverW returns. pEnvironment stays NULL, which means the current
    // environment.
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = name.data();
    di.pDriverPath = driverFile.data();
    di.pDataFile = dataFile.data();
    di.pConfigFile = configFile.data();
    di.pDependentFiles = dependents.data();
    // Declared outside the if block so that its buffer outlives the pHelpFile pointer taken
    // inside.
    std::u16string helpFile = base + u"\\" + how.helpFile;
    if (!how.helpFile.empty()) {
        if (!RootWriteFile(helpFile.c_str(), "stand-in")) return FALSE;
        di.pHelpFile = helpFile.data();
    }
    if (!AddPrinterDriverW(NULL, 3, (LPBYTE)&di)) return FALSE;
    if (driverDir) *driverDir = base;
    return TRUE;
}

BOOL RootInstallStandInDriver(const char16_t* helpFile, DWORD copyFlags)
{
    if (!RootSetAdministrator(TRUE)) return FALSE;
    // Without a help file the fourth entry is empty, and the loop below skips it.
    std::u16string files[4] = {u"C:\\Drivers\\VX95G.DLL", u"C:\\Drivers\\VX95D171.vpd", u"C:\\Drivers\\VX95U.DLL",
                               helpFile ? helpFile : u""};
    for (auto& f : files) {
        if (!f.empty() && !RootWriteFile(f.c_str(), "stand-in")) return FALSE;
    }
    std::u16string name = kModelDriverName, env = u"Windows x64";
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = name.data();
    di.pEnvironment = env.data();
    di.pDriverPath = files[0].data();
    di.pDataFile = files[1].data();
    di.pConfigFile = files[2].data();
    if (helpFile) {
        di.pHelpFile = files[3].data();
        // copyFlags takes effect on this path only; without a help file the plain call below
        // ignores it.
        return AddPrinterDriverExW(NULL, 3, (LPBYTE)&di, copyFlags);
    }
    return AddPrinterDriverW(NULL, 3, (LPBYTE)&di);
}

HANDLE RootAddModelPrinter(const char16_t* name, DWORD attributes)
{
    // The structure's fields are pointers to writable text, so the constants are copied into local
    // strings that live through the call.
    std::u16string n = name, driver = kModelDriverName, port = u"FILE:", proc = u"winprint";
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = n.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    pi.pPrintProcessor = proc.data();
    pi.Attributes = attributes;
    return AddPrinterW(NULL, 2, (LPBYTE)&pi);
}

std::u16string RootInstalledDriverDir(HANDLE printer)
{
    std::vector<BYTE> info(8192);
    DWORD needed = 0;
    // Any failure gives an empty string, including driver data larger than the 8192 bytes, as the
    // call is not repeated with the needed size.
    if (!GetPrinterDriverW(printer, NULL, 2, info.data(), (DWORD)info.size(), &needed)) return u"";
    std::u16string path = ((DRIVER_INFO_2W*)info.data())->pDriverPath;
    // Adding 1 keeps the backslash: C:\Drivers\VX95G.DLL would give C:\Drivers\. Without a
    // backslash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.rfind(u'\\') + 1);
}
