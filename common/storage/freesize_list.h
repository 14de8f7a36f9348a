// The user's custom paper sizes list: its saves and re-saves.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Items 915-919 into the section of the user settings file (VsuSaveFile with VSU_CUSTOM_SIZE), then
// items 916-919 into the per-slot items of the slot whose section that is. The save's result.
INT32 UsetSaveFreeSizeIndex(DriverContext* ctx, UINT16 slot);
// The ten slots written (each slot into items 915-919, then saved) and the language's
// "FreeSizeCount" set to 10; the settings are as before. 1 when every slot and the count were
// written.
INT32 UsetSaveFreeSizeList(DriverContext* ctx);
// Every slot's section loaded and saved again; the settings are as before. 1.
INT32 UsetResaveFreeSizeList(DriverContext* ctx);
VPLX_END_DECLS
