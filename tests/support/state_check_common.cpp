// The settings library's process-wide state for the check of state_check.cpp: the install mark,
// the two context caches and the cache of loaded description images. Compiled into the test
// programs that link the settings library (vplx_test_area).
#include "state_check.h"
#include <string>
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "settings/base/env.h"

namespace {
bool Register()
{
    StateCheckAdd("the printer-initialisation mark (CtxEnterPrinterInit)",
                  [] { return "depth " + std::to_string(CtxGetPrinterInitDepth()); });
    StateCheckAdd("the context caches",
                  [] { return std::to_string(CtxCacheCount(1)) + " + " + std::to_string(CtxCacheCount(2)) + " contexts"; });
    // Answers a machine of the default configuration gives (NT 5 or later, no Terminal Server)
    // may stay cached from one test to the next; any other answer is a machine a test set up.
    StateCheckAdd("the cached operating-system answers (EnvResetCachedAnswers)", [] {
        int answers = EnvGetCachedAnswers(), nt5 = answers >> 4, terminal = answers & 0xF;
        std::string text;
        if (nt5 == 2) text += "NT 5 or later: no; ";
        if (terminal == 1) text += "Terminal Server: yes; ";
        return text.empty() ? std::string("none but a default machine's") : text;
    });
    StateCheckAdd("the cache of loaded description images",
                  [] { return std::to_string(DescImageCacheCount()) + " images"; });
    return true;
}
const bool g_registered = Register();
}
