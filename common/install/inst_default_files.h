// The default files a model ships, brought to their places when a printer is installed.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Container sections, the model INI's extra files, the default bundle's presets and quality
// sets (flags | 0x2); 1, or 0 when memory is short.
INT32 InstInstallDefaultFiles(DriverContext* ctx, UINT32 flags);
VPLX_END_DECLS
