// What the stand-in knows of a loaded module, for the services that read a module's contents
// (the resource functions): a data bundle is the whole file mapped read-only; a code module is
// a host shared object reached through its dlopen handle.
#pragma once
#include "internal.h"

typedef struct PLAT_MODULE_INFO {
    BOOL dataFile;      // TRUE: loaded as data (a data bundle, or LOAD_LIBRARY_AS_DATAFILE)
    const BYTE* image;  // data file: its bytes (NULL for an empty file)
    SIZE_T imageSize;
    void* dl;              // code module: the host handle (NULL for data files)
    const char* hostPath;  // host file; valid while the module stays loaded
    BOOL bundleKnown;      // TRUE once PlatModuleKeepBundle recorded the module's bundle
    const BYTE* bundle;    // that bundle (NULL: the module has no valid one)
    SIZE_T bundleSize;
} PLAT_MODULE_INFO;

// Fills `info` for a module handle of LoadLibrary*/GetModuleHandle* (NULL: the program).
// FALSE with ERROR_MOD_NOT_FOUND for an unknown handle.
BOOL PlatModuleInfo(HMODULE hModule, PLAT_MODULE_INFO* info);
// Records the resource bundle found and checked for a loaded module (NULL: it has none), which
// PlatModuleInfo then reports until the module is unloaded: a module's bytes do not change
// while it is loaded, so the search and the check are made once. FALSE for an unknown handle.
BOOL PlatModuleKeepBundle(HMODULE hModule, const BYTE* bundle, SIZE_T bundleSize);
// A symbol defined by the code module itself (not by a library it depends on), or NULL.
void* PlatModuleSymbol(HMODULE hModule, const char* name);
