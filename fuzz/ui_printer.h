// Support of the fuzz targets of the printer interface: the printer of fuzz/model_printer.h
// with the interface library attached to the process once, as the spooler loads it.
#pragma once
#include "model_printer.h"
#include "ui_entry.h"

namespace fuzzui {

// The printer's handle, the interface attached at the first call.
inline HANDLE Printer()
{
    static HANDLE printer = [] {
        HANDLE h = fuzzprinter::Printer();
        UiDllMain(NULL, DLL_PROCESS_ATTACH);
        return h;
    }();
    return printer;
}

}  // namespace fuzzui
