// The list of the modules' dialog callbacks, by module row (the order of the library's module
// table: presets, stamps, quality, custom size, covers, installed options, fonts, summary,
// administrator limits, print type). One line per module that has a dialog half.
#include "modules/mod_dialogs.h"
#include "settings/page_services.h"

namespace {

struct DialogRow {
    int moduleRow;
    FeatureDialogFn dialog;
};

const DialogRow kDialogs[] = {
    {-1, NULL},  // end of the list
};

}  // namespace

INT32 ModInstallDialogs(void)
{
    INT32 count = 0;
    const FeatureModuleRow* table = PgGetFeatureModuleTable(NULL);
    for (const DialogRow& row : kDialogs) {
        if (row.moduleRow < 0) break;
        const FeatureModuleRow& current = table[row.moduleRow];
        if (PgRegisterFeatureModule(row.moduleRow, current.query, row.dialog, current.event)) count++;
    }
    return count;
}
