// The colour-matching data file named in the job header (specials 101 and 102): the driver
// directory and a file chosen by the model code and the colour-matching mode of the object
// class (text, lines, images) that the template node's sub-key picks; for a user colour
// profile, the profile's own path.
#include "tpl_expand.h"
#include <strsafe.h>
#include <string.h>
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

#define TPL_PATH_BYTES 260
#define TPL_PROFILE_PATH_CHARS 522
#define TPL_PROFILE_PAGE 4011          // the add-colour-profile page
#define TPL_PROFILE_PATH_CONTROL 2825  // its profile-path control

// File names of the second generation, per model code, for the modes 2, 6, 32, 36, 37 and any
// other mode.
typedef struct _TplColorFileRow {
    UINT32 modelCode;  // 0 ends the table; the row after it serves every other model
    const char* files[6];
} TplColorFileRow;

static const TplColorFileRow s_colorFilesV2[] = {
    {143, {"VX85C152.vxm", "VX85C153.vxm", "VX85C15H.vxm", "VX85C151.vxm", "VX85C151.vxm", "VX85C151.vxm"}},
    {147, {"VX86C152.vxm", "VX86C153.vxm", "VX86C15H.vxm", "VX86C151.vxm", "VX86C151.vxm", "VX86C151.vxm"}},
    {149, {"VX87C152.vxm", "VX87C153.vxm", "VX87C15H.vxm", "VX87C151.vxm", "VX87C151.vxm", "VX87C151.vxm"}},
    {152, {"VX88C152.vxm", "VX88C153.vxm", "VX88C15H.vxm", "VX88C151.vxm", "VX88C151.vxm", "VX88C151.vxm"}},
    {156, {"VX8CC152.vxm", "VX8CC153.vxm", "VX8CC15H.vxm", "VX8CC151.vxm", "VX8CC151.vxm", "VX8CC151.vxm"}},
    {164, {"VX8FC152.vxm", "VX8FC153.vxm", "VX8FC15H.vxm", "VX8FC151.vxm", "VX8FC151.vxm", "VX8FC151.vxm"}},
    {160, {"VX8EC152.vxm", "VX8EC153.vxm", "VX8EC15H.vxm", "VX8EC15H.vxm", "VX8EC15B.vxm", "VX8EC151.vxm"}},
    {162, {"VX8DC152.vxm", "VX8DC153.vxm", "VX8DC15H.vxm", "VX8DC15H.vxm", "VX8DC15B.vxm", "VX8DC151.vxm"}},
    {170, {"VX8BC152.vxm", "VX8BC153.vxm", "VX8BC15H.vxm", "VX8BC15H.vxm", "VX8BC15B.vxm", "VX8BC151.vxm"}},
    {172, {"VX90C152.vxm", "VX90C153.vxm", "VX90C15H.vxm", "VX90C15H.vxm", "VX90C15B.vxm", "VX90C151.vxm"}},
    {179, {"VX98C152.vxm", "VX98C153.vxm", "VX98C15H.vxm", "VX98C15H.vxm", "VX98C15B.vxm", "VX98C151.vxm"}},
    {181, {"VX94C050.dat", "VX94C050.dat", "VX94C050.dat", "VX94C050.dat", "VX94C050.dat", "VX94C050.dat"}},
    {189, {"VX95C152.vxm", "VX95C153.vxm", "VX95C15H.vxm", "VX95C15H.vxm", "VX95C15B.vxm", "VX95C151.vxm"}},
    {0, {"VX99C152.vxm", "VX99C153.vxm", "VX99C151.vxm", "VX99C151.vxm", "VX99C151.vxm", "VX99C151.vxm"}},
};

// Series names of the first generation's model codes (the file is the series, "C15", a digit
// and ".vxm").
typedef struct _TplSeriesRow {
    UINT32 modelCode;
    const char* series;
} TplSeriesRow;

static const TplSeriesRow s_seriesV1[] = {
    {130, "VX80"}, {131, "VX81"}, {137, "VX82"}, {139, "VX83"}, {141, "VX84"}, {143, "VX85"},
    {147, "VX86"}, {149, "VX87"}, {152, "VX88"}, {156, "VX8C"}, {160, "VX8E"}, {162, "VX8D"},
    {164, "VX8F"}, {170, "VX8B"}, {172, "VX90"}, {179, "VX98"}, {189, "VX95"}, {0, NULL},
};

static const char* V2FileName(UINT32 modelCode, LONG_PTR mode)
{
    const TplColorFileRow* r = s_colorFilesV2;
    while (r->modelCode && r->modelCode != modelCode) r++;
    switch (mode) {
    case 2: return r->files[0];
    case 6: return r->files[1];
    case 32: return r->files[2];
    case 36: return r->files[3];
    case 37: return r->files[4];
    default: return r->files[5];
    }
}

static const char* SeriesOf(UINT32 modelCode)
{
    for (const TplSeriesRow* r = s_seriesV1; r->series; r++)
        if (r->modelCode == modelCode) return r->series;
    return NULL;
}

// The setting of the object class the sub-key picks: 0 text, 1 and 2 lines, 3 and above images.
static UINT16 ClassSetting(INT16 subKey)
{
    if (subKey >= 3) return ITEM_wdmColorMatchingImage;
    if (subKey >= 1) return ITEM_wdmColorMatchingLine;
    return ITEM_wdmColorMatchingText;
}

static LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// The driver directory followed by the file name, emitted when not empty.
static void EmitDriverFile(const TplItemRef* ref, const char* fileName, TplCursor* cursor)
{
    WCHAR dir[MAX_PATH];
    char path[TPL_PATH_BYTES + 1 + 16];
    path[0] = 0;
    if (LocGetDriverDir(ref->ctx, dir, MAX_PATH)) UtilWideToAnsi(path, dir, TPL_PATH_BYTES + 1);
    StringCchCatA(path, sizeof path, fileName);
    if (path[0]) TplEmitOutsideValue(ref->node->commands, path, strlen(path), cursor);
}

// A user colour profile: the colour-profile module loads it into its settings, and the
// profile-path setting then names the file.
static void EmitUserProfile(const TplItemRef* ref, UINT16 query, TplCursor* cursor)
{
    DriverContext* ctx = ref->ctx;
    CtxQueryFeatureModules(ctx, query);
    PageRow* page = CtxFindPageById(ctx, TPL_PROFILE_PAGE);
    ControlRow* control = page ? CtxFindControlByItem(ctx, page, TPL_PROFILE_PATH_CONTROL) : NULL;
    if (!control) return;
    const ItemDescriptor* d = control->item ? control->item : ItemFindBySymbolCode(ctx, control->symbolId);
    if (!d || ItemStringCapacity(d) > TPL_PROFILE_PATH_CHARS) return;
    LPWSTR wide = (LPWSTR)UtilAllocZero(TPL_PROFILE_PATH_CHARS * sizeof(WCHAR));
    if (!wide) return;
    if (ItemGetString(ctx, d, wide)) {
        char path[TPL_PATH_BYTES + 1];
        UtilWideToAnsi(path, wide, sizeof path);
        if (path[0]) TplEmitOutsideValue(ref->node->commands, path, strlen(path), cursor);
    }
    UtilFreeGlobal(wide);
}

void TplColorDataFileV2(const TplItemRef* ref, TplCursor* cursor)
{
    DriverContext* ctx = ref->ctx;
    if (!Stored(ctx, ITEM_vdmMachineTypeColor)) return;
    UINT16 classSetting = ClassSetting(ref->subKey);
    BOOL fromClass = Stored(ctx, ITEM_vdmAdjustMode) == 1;
    LONG_PTR m;
    if (fromClass) {
        m = Stored(ctx, classSetting);
    } else {
        m = Stored(ctx, ITEM_vdmColorMatchingMode);
        if (m >= 128 && m <= 131) {
            BOOL evenFirst = m == 128 || m == 130;
            if (classSetting == ITEM_wdmColorMatchingImage || m == 129) m = 2;
            else if (classSetting == ITEM_wdmColorMatchingLine && evenFirst) m = 1;
            else if (classSetting == ITEM_wdmColorMatchingText && evenFirst) m = 6;
            else m = 0;
        }
    }
    if (m == 0) return;
    if (m >= 200 && m <= 215) {
        UINT16 query = !fromClass                                  ? 0x72
                       : classSetting == ITEM_wdmColorMatchingText ? 0x73
                       : classSetting == ITEM_wdmColorMatchingLine ? 0x74
                                                                   : 0x75;
        EmitUserProfile(ref, query, cursor);
        return;
    }
    EmitDriverFile(ref, V2FileName(MiGetNumber(ctx, MI_MODEL_CODE), m), cursor);
}

void TplColorDataFileV1(const TplItemRef* ref, TplCursor* cursor)
{
    DriverContext* ctx = ref->ctx;
    if (!Stored(ctx, ITEM_vdmMachineTypeColor)) return;
    UINT32 model = MiGetNumber(ctx, MI_MODEL_CODE);
    UINT16 d = ClassSetting(ref->subKey);
    LONG_PTR m = Stored(ctx, ITEM_vdmColorMatchingMode);
    BOOL media2 = Stored(ctx, ITEM_vdmMediaType) == 2;
    BOOL adjust = Stored(ctx, ITEM_vdmAdjustMode) == 1;
    const char* series = SeriesOf(model);
    char name[16];
    if (model == 130 || model == 131) {
        // The first series use the mode as it is.
        StringCchPrintfA(name, sizeof name, "%sC15%d.vxm", series, media2 ? (m == 1 ? 3 : 4) : (m == 1 ? 1 : 2));
        EmitDriverFile(ref, name, cursor);
        return;
    }
    BOOL known = series != NULL;
    if (adjust) m = Stored(ctx, d);
    else if (known && d == ITEM_wdmColorMatchingImage && m != 0 && m != 1) m = 2;
    if (m == 0 || m == 131) return;
    if (!known) {
        if (d == ITEM_wdmColorMatchingImage) m = 2;
        series = "VX99";
    }
    BOOL firstGroup = m == 1 || m == 128 || m == 130;
    if (known && model >= 143) {
        // The later series have one file for the first group; any other mode takes the file
        // that the second generation's table gives the series for it.
        if (firstGroup) StringCchPrintfA(name, sizeof name, "%sC151.vxm", series);
        else StringCchCopyA(name, sizeof name, V2FileName(model, m));
    } else {
        StringCchPrintfA(name, sizeof name, "%sC15%d.vxm", series, media2 ? (firstGroup ? 3 : 4) : (firstGroup ? 1 : 2));
    }
    EmitDriverFile(ref, name, cursor);
}
