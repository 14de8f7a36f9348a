// The settings library's process-wide state for the check of state_check.cpp: the install mark,
// the two context caches and the cache of loaded description images. Compiled into the test
// programs that link the settings library (vplx_test_area).
#include "state_check.h"
#include <string>
#include "description/desc_image.h"
#include "settings/context.h"
#include "settings/ui_services.h"

namespace {
bool Register()
{
    StateCheckAdd("the printer-initialisation mark (CtxEnterPrinterInit)",
                  [] { return "depth " + std::to_string(CtxGetPrinterInitDepth()); });
    StateCheckAdd("the context caches", [] {
        return std::to_string(CtxCacheCount(1)) + " + " + std::to_string(CtxCacheCount(2)) + " contexts";
    });
    StateCheckAdd("the cache of loaded description images",
                  [] { return std::to_string(DescImageCacheCount()) + " images"; });
    return true;
}
const bool g_registered = Register();
}
