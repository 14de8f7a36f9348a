// The pages of a print job through a printer graphics library, as GDI drives it: DrvEnableDriver
// and the hook table, an engine device with DrvEnablePDEV and DrvCompletePDEV, the surface,
// DrvStartDoc, per page DrvStartPage, the page's drawing and DrvSendPage, then DrvEndDoc and the
// device released. A drawing call goes to the driver's hook when the surface is hooked for it,
// else to the engine's own function. On a banding surface each page is drawn once per band:
// DrvStartBanding, the page's calls in the band's coordinates and clipped to it, DrvNextBand,
// until the driver hands back the origin (-1, -1) (it ends the page itself, so no DrvSendPage
// follows). Shared by vplxprint and the Windows probes, so that both drive the driver alike.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "page_script.h"

struct GdiJob {
    HMODULE module;  // the graphics library, loaded
    HANDLE printer;  // the spooler's printer handle the device is made for
    LPWSTR printerName;
    DEVMODEW* devmode;  // handed to DrvEnablePDEV (may be NULL)
    LPWSTR document;    // the document's name (DrvStartDoc)
    DWORD job;          // the spooler job's id
    int pages;
    const ScriptProgram* program;  // the pages' drawing, or NULL for blank pages
    const char* tool;              // the name the messages start with
    void* context;                 // handed to the callbacks
    // Reports a failed call `what` (GetLastError still set) on stderr; the exit code.
    int (*fail)(void* context, const char* what);
    // What the device told GDI of itself and the surface it made (may be NULL).
    void (*device)(void* context, const GDIINFO& gdi, const DEVINFO& devinfo, SURFOBJ* surface, BOOL banding);
    // After page `page` (0-based) was printed, the page's size in device pixels; its exit code
    // (0 to go on). May be NULL.
    int (*pageDone)(void* context, int page, SIZEL pageSize);
};

// Prints the job's pages; 0 when every call succeeded, else the exit code (failures reported).
int GdiJobPrintPages(const GdiJob& job);
