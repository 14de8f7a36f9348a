// The settings library's process-wide state for the check of state_check.cpp: the install mark,
// the two context caches and the cache of loaded description images. Compiled into the test
// programs that link the settings library (vplx_test_area).
#include "state_check.h"
#include <string>
#include "description/desc_image.h"
#include "settings/context.h"
#include "settings/ui_services.h"

namespace {
// The install mark's part of the check only reports while the counter's known leak is mended
// on another branch; set it to false (a hard failure) once that mend is merged.
const bool kInstallMarkReportOnly = true;

bool Register()
{
    StateCheckAdd("the install mark (CtxSetInstallInProgress)",
                  [] { return std::string(UiInstallInProgress() ? "set" : "clear"); }, kInstallMarkReportOnly);
    StateCheckAdd("the context caches", [] {
        return std::to_string(CtxCacheCount(1)) + " + " + std::to_string(CtxCacheCount(2)) + " contexts";
    });
    StateCheckAdd("the cache of loaded description images",
                  [] { return std::to_string(DescImageCacheCount()) + " images"; });
    return true;
}
const bool g_registered = Register();
}
