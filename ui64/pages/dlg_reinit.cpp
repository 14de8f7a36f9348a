// Re-initialisation of dependent choice controls. See dlg_reinit.h.
#include "pages/dlg_reinit.h"
#include "controls/ctl_dispatch.h"
#include "pages/dlg_pages.h"
#include "settings/items/items.h"
#include "storage/preset_list.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

// ---- the groups of controls ---------------------------------------------------------------------

static const DlgPageControl kSourceTrays[] = {{1001, 2007}, {1002, 2007}, {0, 0}};
static const DlgPageControl kPaperSizes[] = {{1001, 2017}, {1001, 2023}, {1002, 2017}, {1002, 2053}, {0, 0}};
static const DlgPageControl kOutputTrays[] = {{1001, 2011}, {1002, 2066}, {0, 0}};
static const DlgPageControl kNupDuplexTypes[] = {{1003, 2085}, {1003, 2087}, {0, 0}};
// The first two are the preset icon lists, whose value must name an existing preset.
static const DlgPageControl kPresetControls[] = {
    {1007, 2139}, {1001, 2001}, {1002, 2036}, {1002, 2388}, {1003, 2078}, {1003, 2389},
    {1004, 2095}, {1004, 2390}, {4016, 2921}, {4016, 2924}, {4030, 3112}, {4030, 3113},
    {1005, 2109}, {1005, 2391}, {1042, 2713}, {1042, 2733}, {0, 0},
};
static const int kPresetIconLists = 2;
static const DlgPageControl kWatermarkList[] = {{1003, 2089}, {0, 0}};

// ---- the walk -------------------------------------------------------------------------------------

// The control of an open page, or NULL.
static ControlRow* OpenControl(DriverContext* ctx, const DlgPageControl* pair, PageRow** page)
{
    PageRow* row = CtxFindPageById(ctx, pair->pageId);
    if (!row || !row->window) return NULL;
    *page = row;
    return CtxFindControlByItem(ctx, row, pair->controlId);
}

INT32 DlgReinitControls(DriverContext* ctx, const DlgPageControl* pairs)
{
    if (!ctx || !pairs) return 0;
    INT32 done = 0;
    for (const DlgPageControl* p = pairs; p->pageId; p++) {
        PageRow* page = NULL;
        ControlRow* c = OpenControl(ctx, p, &page);
        if (!c) continue;
        CtlInitControl(ctx, page, c);
        done++;
    }
    return done;
}

INT32 DlgReinitSourceTrayChoices(DriverContext* ctx) { return DlgReinitControls(ctx, kSourceTrays); }
INT32 DlgReinitPaperSizeChoices(DriverContext* ctx) { return DlgReinitControls(ctx, kPaperSizes); }
INT32 DlgReinitOutputTrayChoices(DriverContext* ctx) { return DlgReinitControls(ctx, kOutputTrays); }
INT32 DlgReinitNupDuplexTypeLists(DriverContext* ctx) { return DlgReinitControls(ctx, kNupDuplexTypes); }

INT32 DlgReinitPresetControls(DriverContext* ctx)
{
    if (!ctx) return 0;
    INT32 count = PresetGetCount(ctx), done = 0;
    for (int i = 0; kPresetControls[i].pageId; i++) {
        PageRow* page = NULL;
        ControlRow* c = OpenControl(ctx, &kPresetControls[i], &page);
        if (!c) continue;
        if (i < kPresetIconLists) {
            // An icon list left on a preset that no longer exists shows the first one.
            LONG_PTR option = ItemGetControlOptionValue(ctx, c);
            if (option - DLG_PRESET_BASE >= count) ItemSetControlOptionValue(ctx, c, DLG_PRESET_BASE);
        }
        CtlInitControl(ctx, page, c);
        done++;
    }
    return done;
}

INT32 DlgReinitWatermarkList(DriverContext* ctx)
{
    if (!ctx || ItemGetActiveWatermarkId(ctx) == -1) return 0;
    PageRow* page = NULL;
    ControlRow* c = OpenControl(ctx, &kWatermarkList[0], &page);
    if (!c) return 0;
    if (c->window) SendMessageW(c->window, CB_RESETCONTENT, 0, 0);
    CtlInitControl(ctx, page, c);
    return 1;
}
