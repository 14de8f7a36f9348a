// The re-save of all of the user's lists.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Outside a connection the class-2 items and font tables into printer data, the job-merge keys
// refreshed (InstRefreshJobMergeKeys), then the preset, quality, watermark and custom-size lists
// re-saved in the current format; the settings are as before. 1.
INT32 InstResaveUserLists(HANDLE printer, DriverContext* ctx);
VPLX_END_DECLS
