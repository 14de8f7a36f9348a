// The list of the modules' dialog callbacks, by module row (the order of the library's module
// table: presets, stamps, quality, custom size, covers, installed options, fonts, summary,
// administrator limits, print type). One line per module that has a dialog half. A module whose
// sheet build answers more query codes or events than its window-less half names its own query
// or event callback too (NULL keeps the row's).
#include "modules/mod_dialogs.h"
#include "modules/mod_cover_dlg.h"
#include "modules/mod_summary_dlg.h"
#include "modules/mod_limit_dlg.h"
#include "modules/mod_print_type_dlg.h"
#include "modules/mod_font_dlg.h"
#include "modules/mod_options_dlg.h"
#include "features/module_table.h"
#include "modules/mod_preset_dlg.h"
#include "modules/mod_quality_dlg.h"
#include "modules/mod_size_dlg.h"
#include "modules/mod_stamp_dlg.h"

namespace {

struct DialogRow {
    int moduleRow;
    FeatureDialogFn dialog;
    FeatureQueryFn query;  // NULL: the row's own
    FeatureEventFn event;  // NULL: the row's own
};

const DialogRow kDialogs[] = {
    {FM_PRESETS, PgPresetDialog},
    {FM_STAMPS, PgStampDialog, NULL, PgStampEvent},
    {FM_QUALITY, PgQualityDialog, PgQualityQueryPages},
    {FM_CUSTOM_SIZE, PgSizeDialog},
    {FM_COVERS, PgCoverDialog, PgCoverQuerySheet, PgCoverEventSheet},
    {FM_OPTIONS, PgOptionDialog},
    {FM_FONTS, PgFontDialog},
    {FM_SUMMARY, PgSummaryDialog},
    {FM_LIMITS, PgLimitOnDialog, PgLimitOnQuery, PgLimitOnEvent},
    {FM_PRINT_TYPE, PgPrintTypeOnDialog, PgPrintTypeOnQuery, PgPrintTypeOnEvent},
    {-1, NULL},  // end of the list
};

}  // namespace

INT32 ModInstallDialogs(void)
{
    INT32 count = 0;
    const FeatureModuleRow* table = TblGetFeatureModuleTable(NULL);
    for (const DialogRow& row : kDialogs) {
        if (row.moduleRow < 0) break;
        const FeatureModuleRow& current = table[row.moduleRow];
        FeatureQueryFn query = row.query ? row.query : current.query;
        FeatureEventFn event = row.event ? row.event : current.event;
        if (PgRegisterFeatureModule(row.moduleRow, query, row.dialog, event)) count++;
    }
    return count;
}
