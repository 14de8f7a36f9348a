// The correction of a new connection's settings file copied from its server.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

VPLX_BEGIN_DECLS
// The copy of a new connection's common lists into the user's own file, under the named mutex:
// "DefaultVsu" and "BatchInstVsu" of the printer's section (either empty: nothing more), the
// "BatchInstVsu" bundle's settings, custom sizes and watermarks (job items saved to printer
// data), then "Count"/"PresetList%d" (with "Name" and "Comment") and "QualityCount"/
// "QualityList%d" (with "Name") pointing at copies in the per-user directory that hold the
// entry files' sections (the printer's, "condition" and "disable" of a preset file, the
// printer's of a quality file). An entry whose name is not a plain file name is left out. 0 done
// or nothing to copy, 1 when a path cannot be built, the mutex cannot be had, the per-user
// directory cannot be made, a copy or a key cannot be written or the copies cannot reach the disk
// as it is let go (the reason in the last error; an entry names its copy only once it is made).
INT32 InstCorrectConnectionIni(HANDLE printer, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
VPLX_END_DECLS
