// vplxctl driver install: a model's files from a host folder installed as a printer driver,
// all of them or nothing (driver_install.cpp).
#pragma once
#include <windows.h>
#include <string>

struct DriverInstallRequest {
    const char* from;           // the model folder on the host
    std::u16string name;        // the driver's name
    std::u16string driverFile;  // the graphics library (by name; found beside the programs)
    std::u16string configFile;  // the user-interface library
    const char* programsDir;    // host folder of the built driver libraries; NULL: none
    std::u16string dataFile;    // the description; empty: the folder's one .vpd file
    std::u16string helpFile;    // empty: the folder's first .chm or .hlp file, if any
    bool force;                 // replace installed files that are as new as or newer than the model's
    bool quiet;                 // no line on success
    bool unchecked = false;     // install a description with lines the driver cannot read or use
};

// Installs the model of the request. The folder must exist and hold a description; only the
// model's files are taken (the description, the files it names, the model INI files and the
// files they name, the help file). The driver's two libraries, when the request names them by
// bare names the model folder does not hold, are taken from `programsDir` where it holds them:
// the spooler then loads them from the driver folder and calls the configuration library's
// printer events. The caller must be an administrator; an installed model file that the
// model's copy would not replace (not older, different) stops the install unless `force`; a
// description with a line the driver cannot read or use (the check of vplxdesc check) stops
// it unless `unchecked`. Nothing is copied before every check has passed. Returns the exit
// code, with a one-line message on standard error on failure.
int DriverInstall(const DriverInstallRequest& r);
