// Bringing every stored list of a printer into the current format after the driver changed: the
// printer's class-2 items and font tables stored again, the job-merge keys refreshed from the
// model INI, then the preset, quality, watermark and custom-size lists of the user settings file,
// each entry loaded and saved again. Each list walk pushes and restores the devmode history
// itself, so the working settings are as before.
#include <windows.h>
#include "storage/prn_fonts.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "storage/freesize_list.h"
#include "install/inst_model_ini.h"
#include "install/inst_list_resave.h"
#include "storage/preset_save.h"
#include "storage/quality_list.h"
#include "storage/stamp_list.h"

INT32 InstResaveUserLists(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 1;
    if (!EnvIsPrinterConnection(ctx)) PrnDataSaveClass2AndFonts(printer ? printer : ctx->printer, ctx);
    InstRefreshJobMergeKeys(ctx);
    PresetResaveList(ctx);
    UsetResaveQualityList(ctx);
    UsetResaveStampList(ctx);
    UsetResaveFreeSizeList(ctx);
    return 1;
}
