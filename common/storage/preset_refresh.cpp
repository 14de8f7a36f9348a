// The one-time preset refresh: the user's preset list is checked again against the model's
// current conditions (after the installed options changed): entries that no longer apply are
// dropped, the others keep their order, and the shipped presets that now apply are appended.
// It runs once per printer and user settings file ("PresetRefresh" in the printer's section and
// as printer data).
//
// The user-interface library installs the questions and the installed-options page
// (PresetSetRefreshUi); without them (the libraries without windows) nothing is asked, entries
// are dropped without a question, and the refresh that waits for the options page does not run.
#include <winspool.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/preset_list.h"
#include "storage/preset_conditions.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "store_ini.h"
#include "storage/preset_install.h"
#include "storage/preset_refresh.h"
#include "settings/items/item_tables.h"
#include "store_default_vsu.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    BUILD_SWITCH_PRESET_REFRESH = 1,
    LIST_NAME_CHARS = 513,
    PRESET_LOAD_SILENT = VSU_PRESET | VSU_SILENT,
};

static PresetRefreshUi g_Ui;

PresetRefreshUi PresetSetRefreshUi(const PresetRefreshUi* ui)
{
    PresetRefreshUi old = g_Ui;
    if (ui) g_Ui = *ui;
    else memset(&g_Ui, 0, sizeof g_Ui);
    return old;
}

// The context whose refresh has the installed-options page open (the page runs modally on
// the dialog thread; a refresh inside it keeps the outer one's and puts it back).
static DriverContext* g_OptionsShownFor;

BOOL PresetRefreshShowsOptions(DriverContext* ctx) { return ctx && ctx == g_OptionsShownFor; }

INT32 PresetCheckNoConflict(LPCWSTR file, DriverContext* ctx)
{
    if (!file || !ctx || !ctx->values) return 0;
    UINT size = DmGetBufferSize();
    BYTE* kept = (BYTE*)UtilAllocZero(size);
    if (!kept) return 0;
    memcpy(kept, ctx->values, size);
    VsuLoadFile(ctx->printer, file, PRESET_LOAD_SILENT, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    INT32 result = 1;
    if (status != VSU_STATUS_REFUSED && status != VSU_STATUS_LOCKED) {
        // The preset control shows vdmPresetNo: its node's alert tells a conflict.
        FeatureNode* node = DescGetNodeForItem(ITEM_vdmPresetNo, ctx);
        result = (!node || (INT16)RuleGetActiveAlertValue(node, ctx) <= 0) ? 1 : 0;
    }
    memcpy(ctx->values, kept, size);
    UtilFreeGlobal(kept);
    return result;
}

// The rows of the user's list.
static INT32 ReadRows(DriverContext* ctx, PresetListRow* rows)
{
    LPCWSTR user = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    INT32 count = PresetGetCount(ctx);
    if (count > PRESET_LIST_MAX) count = PRESET_LIST_MAX;
    if (count < 0) count = 0;
    for (INT32 i = 0; i < count; i++) {
        WCHAR key[40];
        PresetListRow* r = &rows[i];
        memset(r, 0, sizeof *r);
        IniGetString(section, PresetFormatListKey(key, i, 0), TEXT(""), r->listed, 260, user);
        IniGetString(section, PresetFormatListKey(key, i, 1), TEXT(""), r->name, LIST_NAME_CHARS, user);
        IniGetString(section, PresetFormatListKey(key, i, 2), TEXT(""), r->comment, LIST_NAME_CHARS, user);
        if (!PathReplaceExt(r->vsdName, r->listed, TEXT("vsd"))) r->vsdName[0] = 0;
    }
    return count;
}

INT32 PresetRefreshRun(DriverContext* ctx, INT32 mode)
{
    if (!ctx) return 0;
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    WCHAR defaultFile[MAX_PATH];
    if (!lang || !lang[0] || !InstUserGetDefaultVsu(defaultFile, ctx)) return 0;
    UINT listed = IniGetInt(lang, TEXT("NumDeficonfiles"), 0xFFFF, defaultFile);
    if (listed == 0xFFFF) return 0;
    if (listed > 0xFFFE) listed = 0xFFFE;
    PresetListRow* rows = (PresetListRow*)UtilAllocZero(PRESET_LIST_MAX * sizeof(PresetListRow));
    WCHAR(*shipped)[MAX_PATH] = (WCHAR(*)[MAX_PATH])UtilAllocZero((listed ? listed : 1) * MAX_PATH * sizeof(WCHAR));
    if (!rows || !shipped) {
        UtilFreeGlobal(rows);
        UtilFreeGlobal(shipped);
        return 0;
    }
    const PresetListOps* ops = PresetGetListOps();
    INT32 result = 1;
    for (UINT u = 1; u <= listed && result; u++) {
        WCHAR key[32];
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Deficonfiles%u"), u);
        BOOL ok = IniGetString(lang, key, TEXT(""), shipped[u - 1], 260, defaultFile) > 0;
        if (ok)
            ok = ops->expandFilePath ? ops->expandFilePath(shipped[u - 1], MAX_PATH, ctx)
                                     : StoreExpandPlainPath(shipped[u - 1]) && PathHasShortExt(shipped[u - 1]);
        if (!ok) result = 0;
    }
    INT32 count = result ? ReadRows(ctx, rows) : 0;
    INT32 marked = 0;
    for (INT32 i = 0; i < count && result; i++) {
        PresetListRow* r = &rows[i];
        int extLen = 0;
        LPCWSTR ext = PathGetExt(r->listed, &extLen);
        if (extLen == 3 && lstrcmpW(ext, TEXT("vsr")) == 0) {
            // A user copy of a shipped preset: its conditions decide.
            for (UINT u = 0; u < listed; u++)
                if (lstrcmpiW(PathGetBaseName(shipped[u]), PathGetBaseName(r->vsdName)) == 0) {
                    r->drop = !PresetCheckConditionOptions(r->listed, ctx) || !PresetCheckWatermarkOff(r->listed, ctx);
                    break;
                }
        } else if (r->listed[0]) {
            r->drop = !PresetCheckNoConflict(r->listed, ctx);
        }
        if (r->drop) marked++;
    }
    if (result && marked && (mode & 0xFF) && g_Ui.askDrop && !g_Ui.askDrop(ctx)) result = 0;
    if (result) {
        if (ops->clearPresetList) ops->clearPresetList(ctx);
        for (INT32 i = 0; i < count; i++)
            if (!rows[i].drop && ops->appendPreset) ops->appendPreset(rows[i].listed, rows[i].name, rows[i].comment, 0, ctx);
        result = PresetInstallFromList(defaultFile, lang, PRESET_INST_APPEND | PRESET_INST_CHECKED | PRESET_INST_REFRESH,
                                       ctx, count, rows);
    }
    UtilFreeGlobal(rows);
    UtilFreeGlobal(shipped);
    return result;
}

INT32 PresetRefreshStep(DriverContext* ctx, INT32 mode)
{
    if (!ctx || !TblIsBuildSwitchOn(BUILD_SWITCH_PRESET_REFRESH)) return 1;
    LPCWSTR user = LocGetUserIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!user || !StoreHasDrive(user) || !section || !section[0]) return 1;
    UINT packDone = IniGetInt(section, TEXT("PackInstallDone"), 0, user) & 0xFF;
    UINT refreshed = IniGetInt(section, TEXT("PresetRefresh"), 0, user) & 0xFF;
    if (mode == PRESET_REFRESH_MODE_DEVICE && packDone == 1) return 1;
    if (mode == PRESET_REFRESH_MODE_DOCUMENT && (DmGetCurBiDirect(ctx) || packDone == 1)) mode = PRESET_REFRESH_MODE_APPLIED;
    if (refreshed) return 1;
    BOOL terminal = EnvIsTerminalServer(ctx->printer);
    if (mode == PRESET_REFRESH_MODE_DOCUMENT) {
        // Only once the user confirmed the installed options.
        if (terminal || !g_Ui.optionsPage) return 1;
        DriverContext* outer = g_OptionsShownFor;
        g_OptionsShownFor = ctx;
        INT32 confirmed = g_Ui.optionsPage(ctx);
        g_OptionsShownFor = outer;
        if (!confirmed) return 1;
        PrnDataSaveItems(ctx->printer, ctx, 2, 0);
    } else if (mode == PRESET_REFRESH_MODE_DEVICE) {
        if (terminal) return 1;
        if (g_Ui.notice) g_Ui.notice(ctx);
    } else if (mode != PRESET_REFRESH_MODE_APPLIED) {
        return 1;
    }
    PresetRefreshRun(ctx, 0);
    IniWriteString(section, TEXT("PresetRefresh"), TEXT("1"), user);
    UINT32 one = 1;
    PrnDataSetBinary(ctx->printer, &one, sizeof one, TEXT("PresetRefresh"));
    return 1;
}
