// The colour-profile list of the user settings file, the profile-file check, the computed
// settings of the profile dialogs, and the quality module's callbacks without windows.
#include "quality_profiles.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_catalogue.h"
#include "settings/context/context_pages.h"
#include "settings/context/context_event_ids.h"
#include "settings/devmode/devmode_merge_flags.h"
#include "settings/base/ui_sheet_state.h"
#include "storage/quality_list.h"
#include "settings/items/item_blocks.h"
#include "settings/items/item_language.h"
#include <strsafe.h>
#include "settings/context/context_query_ids.h"
#include "settings/context/context_control_ids.h"

enum {
    COMPUTED_DRIVER_PROFILE = 1292,
    COMPUTED_LIST_FULL = 1293,
    COMPUTED_FILE_VALID = 1294,
    COMPUTED_LAST = 1307,
    PROFILE_OPTION_FIRST = 565,  // option value of user profile 0 (565-580)
    PROFILE_OPTION_LAST = 580,
    HEADER_BYTES = 52,
};

// The matching settings in slot order: all objects, text, line art, image.
static const UINT16 g_MatchingSettings[4] = {
    ITEM_vdmColorMatchingMode,
    ITEM_wdmColorMatchingText,
    ITEM_wdmColorMatchingLine,
    ITEM_wdmColorMatchingImage,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// ---- the profile file ------------------------------------------------------------------------------

static const struct {
    BYTE offset;
    char bytes[5];
} g_HeaderFields[] = {
    {4, "VXMS"}, {12, "prtr"}, {20, "RGB "}, {36, "acsp"}, {48, "ZAND"},
};

BOOL PgQualityCheckProfileHeader(const BYTE* bytes, SIZE_T size)
{
    if (!bytes || size < HEADER_BYTES) return FALSE;
    for (const auto& f : g_HeaderFields)
        if (memcmp(bytes + f.offset, f.bytes, 4) != 0) return FALSE;
    return TRUE;
}

BOOL PgQualityCheckProfileFile(LPCWSTR path)
{
    if (!path || !path[0]) return FALSE;
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return FALSE;
    BYTE header[HEADER_BYTES];
    DWORD got = 0;
    BOOL read = ReadFile(f, header, sizeof header, &got, NULL);
    CloseHandle(f);
    return read && PgQualityCheckProfileHeader(header, got);
}

// ---- the list --------------------------------------------------------------------------------------

static LPCWSTR ListSection(DriverContext* ctx) { return UsetGetLanguageSection(ctx); }

static INT32 ReadListValue(DriverContext* ctx, LPCWSTR key, INT32 def)
{
    LPCWSTR file = LocGetUserIniPath(ctx), section = ListSection(ctx);
    return file && section && section[0] ? (INT32)IniGetInt(section, key, def, file) : def;
}

INT32 PgQualityProfileMax(DriverContext* ctx)
{
    INT32 max = ReadListValue(ctx, TEXT("CmmMax"), PG_QUALITY_PROFILE_LIMIT);
    return max < 0 ? 0 : max > PG_QUALITY_PROFILE_LIMIT ? PG_QUALITY_PROFILE_LIMIT : max;
}

INT32 PgQualityProfileCount(DriverContext* ctx)
{
    INT32 count = ReadListValue(ctx, TEXT("CmmCount"), 0), max = PgQualityProfileMax(ctx);
    return count < 0 ? 0 : count > max ? max : count;
}

INT32 PgQualityProfileDefaultCount(DriverContext* ctx) { return ReadListValue(ctx, TEXT("CmmDefault"), 4); }

BOOL PgQualitySetProfileCount(DriverContext* ctx, INT32 count)
{
    LPCWSTR file = LocGetUserIniPath(ctx), section = ListSection(ctx);
    if (!file || !section || !section[0]) return FALSE;
    WCHAR number[16];
    StringCchPrintfW(number, ARRAYSIZE(number), TEXT("%d"), (int)count);
    return IniWriteString(section, TEXT("CmmCount"), number, file);
}

void PgQualityFormatProfileSection(DriverContext* ctx, INT32 index, LPWSTR buf)
{
    LPCWSTR language = ListSection(ctx);
    WCHAR code[8];
    lstrcpynW(code, language ? language : TEXT(""), 8);
    StringCchPrintfW(buf, PG_QUALITY_PROFILE_SECTION_CHARS, TEXT("ColorMatching%d%s"), (int)index, code);
    IniSanitizeSectionName(buf);
}

// The two dialog settings as narrow texts through their rows.
static BOOL ProfileRows(DriverContext* ctx, ItemDescriptor** name, ItemDescriptor** path)
{
    *name = ItemFindById(ctx, ITEM_IDC_CMM_EDIT_NAME);
    *path = ItemFindById(ctx, ITEM_IDC_CMM_EDIT_FILE);
    return *name && *path;
}

BOOL PgQualityLoadProfileEntry(DriverContext* ctx, INT32 index)
{
    ItemDescriptor *name, *path;
    if (!ProfileRows(ctx, &name, &path)) return FALSE;
    WCHAR nameText[PG_QUALITY_PROFILE_TEXT_CHARS] = {0}, pathText[PG_QUALITY_PROFILE_TEXT_CHARS] = {0};
    if (index >= PgQualityProfileCount(ctx)) index = 0;
    LPCWSTR file = LocGetUserIniPath(ctx);
    if (index >= 0 && file) {
        WCHAR section[PG_QUALITY_PROFILE_SECTION_CHARS];
        PgQualityFormatProfileSection(ctx, index, section);
        IniGetString(section, TEXT("vdmColorMatchingMode"), TEXT(""), nameText, PG_QUALITY_PROFILE_TEXT_CHARS, file);
        IniGetString(section, TEXT("wdmColorProfilePath"), TEXT(""), pathText, PG_QUALITY_PROFILE_TEXT_CHARS, file);
    }
    // The settings keep what fits them.
    ItemSetString(ctx, name, nameText);
    ItemSetString(ctx, path, pathText);
    return TRUE;
}

// The two settings into entry index (0 <= index < count only).
static BOOL PgQualitySaveProfileEntry(DriverContext* ctx, INT32 index)
{
    ItemDescriptor *name, *path;
    if (index < 0 || index >= PgQualityProfileCount(ctx) || !ProfileRows(ctx, &name, &path)) return FALSE;
    LPCWSTR file = LocGetUserIniPath(ctx);
    if (!file) return FALSE;
    LPWSTR nameText = (LPWSTR)UtilAllocZero(ItemStringCapacity(name) * sizeof(WCHAR));
    LPWSTR pathText = (LPWSTR)UtilAllocZero(ItemStringCapacity(path) * sizeof(WCHAR));
    BOOL ok = FALSE;
    if (nameText && pathText && ItemGetString(ctx, name, nameText) && ItemGetString(ctx, path, pathText)) {
        WCHAR section[PG_QUALITY_PROFILE_SECTION_CHARS];
        PgQualityFormatProfileSection(ctx, index, section);
        ok = IniWriteString(section, TEXT("vdmColorMatchingMode"), nameText, file) &&
             IniWriteString(section, TEXT("wdmColorProfilePath"), pathText, file);
    }
    UtilFreeGlobal(nameText);
    UtilFreeGlobal(pathText);
    return ok;
}

void PgQualityDeleteProfileEntry(DriverContext* ctx, INT32 index)
{
    INT32 count = PgQualityProfileCount(ctx);
    if (index < 0 || index >= count) return;
    for (INT32 n = index; n + 1 < count; n++) {
        PgQualityLoadProfileEntry(ctx, n + 1);
        PgQualitySaveProfileEntry(ctx, n);
    }
    PgQualitySetProfileCount(ctx, count - 1);
}

BOOL PgQualityAddProfileEntry(DriverContext* ctx)
{
    INT32 count = PgQualityProfileCount(ctx);
    if (count >= PgQualityProfileMax(ctx)) return FALSE;
    if (!PgQualitySetProfileCount(ctx, count + 1)) return FALSE;
    return PgQualitySaveProfileEntry(ctx, count);
}

INT32 PgQualityProfileIndexOfSetting(DriverContext* ctx, UINT16 id)
{
    INT32 index = (INT32)Get(ctx, id) - PG_QUALITY_PROFILE_FIRST_VALUE;
    return index >= 0 && index < PgQualityProfileCount(ctx) ? index : -1;
}

// The colour-matching setting the adjustment mode and object make active.
static UINT16 PgQualityActiveMatchingSetting(DriverContext* ctx)
{
    if (Get(ctx, ITEM_vdmAdjustMode) == 0) return ITEM_vdmColorMatchingMode;
    LONG_PTR object = Get(ctx, ITEM_vdmAdjustObject);
    return object == 0 ? ITEM_wdmColorMatchingText : object == 1 ? ITEM_wdmColorMatchingLine : ITEM_wdmColorMatchingImage;
}

void PgQualityRememberMatchingMode(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    SheetState* s = ctx->work->sheet;
    LONG_PTR mode = Get(ctx, ITEM_vdmAdjustMode), object = Get(ctx, ITEM_vdmAdjustObject);
    int slot = mode == 0 ? 0 : mode == 1 && object >= 0 && object <= 2 ? (int)object + 1 : -1;
    if (slot < 0) return;
    s->rememberedMatching[slot] = (BYTE)Get(ctx, g_MatchingSettings[slot]);
    s->rememberedMatchingMask |= (BYTE)(1u << slot);
}

const PgQualityRemembered* PgQualityGetRemembered(DriverContext* ctx)
{
    static_assert(offsetof(SheetState, rememberedMatchingMask) == offsetof(SheetState, rememberedMatching) + 4,
                  "the mask follows the four values");
    return ctx && ctx->work ? (const PgQualityRemembered*)ctx->work->sheet->rememberedMatching : NULL;
}

// After the profile list changed (event 36): while a user quality set is active, each of the
// four colour-matching settings that names a profile beyond the list takes the value the set's
// installed copy holds. The other settings stay as they were. Returns the settings replaced.
static INT32 PgQualityRevalidateMatchingModes(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    LONG_PTR set = ItemGetActiveUserMacroIndex(ctx);
    if (set < 0) return 0;
    LONG_PTR current[4], own[4];
    for (int i = 0; i < 4; i++) current[i] = Get(ctx, g_MatchingSettings[i]);
    // The set's own values come from a load into a copy that is undone again.
    if (!CtxPushDevmodeHistory(ctx)) return 0;
    ItemTable* rows = CtxSaveItemRows(ctx);
    UsetReloadQualityFromVsq(ctx, (INT32)set);
    for (int i = 0; i < 4; i++) own[i] = Get(ctx, g_MatchingSettings[i]);
    if (rows) CtxRestoreItemRows(ctx, rows);
    CtxPopDevmodeHistory(ctx, TRUE);
    INT32 count = PgQualityProfileCount(ctx), replaced = 0;
    for (int i = 0; i < 4; i++) {
        if (current[i] < PG_QUALITY_PROFILE_FIRST_VALUE || current[i] - PG_QUALITY_PROFILE_FIRST_VALUE < count) continue;
        ItemSetStoredValueById(ctx, g_MatchingSettings[i], own[i], NULL);
        replaced++;
    }
    return replaced;
}

// Event 56: the density preview's pictures take their shift from the density of their object.
static INT32 PictureShift(DriverContext* ctx, PgQualityPictureEvent* e)
{
    if (!e->control || e->control->controlId != CTL_DENSITY_SAMPLE) return 1;
    static const struct {
        UINT16 picture, item;
    } pictures[] = {
        {6990, ITEM_vdmTonerSaveDensityImage},
        {6982, ITEM_vdmTonerSaveDensityText},
        {7668, ITEM_vdmTonerSaveDensityLine},
    };
    static const INT64 shifts[] = {25, 13, 0};
    for (const auto& p : pictures) {
        if (e->pictureId != p.picture) continue;
        LONG_PTR density = Get(ctx, p.item);
        if (density >= 0 && density < 3) e->shift = shifts[density];
    }
    return 1;
}

// Event 58: the three density sliders run opposite to their values.
static INT32 SliderReverse(PgQualitySliderEvent* e)
{
    if (e->control && (e->control->controlId == CTL_DENSITY_TEXT_BAR || e->control->controlId == CTL_DENSITY_LINE_BAR ||
                       e->control->controlId == CTL_DENSITY_PHOTO_BAR))
        e->reverse = 1;
    return 1;
}

INT32 PgQualityComputed(DriverContext* ctx, UINT16 id, BOOL checkFile)
{
    switch (id) {
    case COMPUTED_DRIVER_PROFILE:
        // The profile choice shows vdmColorMatchingMode; no selection counts as a driver profile.
        return PgQualityProfileIndexOfSetting(ctx, ITEM_vdmColorMatchingMode) < PgQualityProfileDefaultCount(ctx);
    case COMPUTED_LIST_FULL: return PgQualityProfileCount(ctx) >= PgQualityProfileMax(ctx);
    case COMPUTED_FILE_VALID: {
        if (!checkFile) return 1;
        ItemDescriptor *name, *path;
        if (!ProfileRows(ctx, &name, &path)) return 0;
        LPWSTR text = (LPWSTR)UtilAllocZero(ItemStringCapacity(path) * sizeof(WCHAR));
        INT32 valid = text && ItemGetString(ctx, path, text) ? PgQualityCheckProfileFile(text) : 0;
        UtilFreeGlobal(text);
        return valid;
    }
    default: return 0;
    }
}

// ---- callbacks ------------------------------------------------------------------------------------

// Event 15 (installation of the user defaults): the language section's list limits go from the
// source settings file into the target's; the count becomes the default count unless the flag
// is set and the target keeps one.
typedef struct _PgQualityInstallEvent {
    LPCWSTR source;
    LPCWSTR target;
    UINT64 flag;
} PgQualityInstallEvent;

static INT32 CopyListLimits(DriverContext* ctx, const PgQualityInstallEvent* e)
{
    LPCWSTR section = ListSection(ctx);
    if (!section || !section[0] || !e->source || !e->target) return 0;
    WCHAR max[16], def[16];
    StringCchPrintfW(max, ARRAYSIZE(max), TEXT("%d"), (int)IniGetInt(section, TEXT("CmmMax"), 0, e->source));
    StringCchPrintfW(def, ARRAYSIZE(def), TEXT("%d"), (int)IniGetInt(section, TEXT("CmmDefault"), 0, e->source));
    IniWriteString(section, TEXT("CmmMax"), max, e->target);
    IniWriteString(section, TEXT("CmmDefault"), def, e->target);
    WCHAR count[16];
    if (e->flag == 0 || !IniGetString(section, TEXT("CmmCount"), TEXT(""), count, 16, e->target))
        IniWriteString(section, TEXT("CmmCount"), def, e->target);
    return 1;
}

static INT32 ProfileName(DriverContext* ctx, ResModuleTextEvent* e)
{
    if (e->stringId < PROFILE_OPTION_FIRST || e->stringId > PROFILE_OPTION_LAST || !e->text || e->capacity <= 0) return 0;
    ItemDescriptor *name, *path;
    if (!PgQualityLoadProfileEntry(ctx, (INT32)(e->stringId - PROFILE_OPTION_FIRST)) || !ProfileRows(ctx, &name, &path))
        return 0;
    WCHAR text[PG_QUALITY_PROFILE_TEXT_CHARS] = {0};
    if (ItemStringCapacity(name) <= PG_QUALITY_PROFILE_TEXT_CHARS) ItemGetString(ctx, name, text);
    lstrcpynW(e->text, text,
              (int)(e->capacity < PG_QUALITY_PROFILE_TEXT_CHARS ? e->capacity : PG_QUALITY_PROFILE_TEXT_CHARS));
    return 1;
}

INT32 PgQualityQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    switch (code) {
    case QUERY_PROFILE_ADD:
        // A full list takes nothing; there is no one to warn without a window.
        PgQualityAddProfileEntry(ctx);
        return 1;
    case QUERY_PROFILE_DELETE_SELECTED: {
        INT32 index = PgQualityProfileIndexOfSetting(ctx, ITEM_vdmColorMatchingMode);
        PgQualityDeleteProfileEntry(ctx, index);
        PgQualityRememberMatchingMode(ctx);
        CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
        return 1;
    }
    case QUERY_PROFILE_SAVE_SELECTED:
        PgQualitySaveProfileEntry(ctx, PgQualityProfileIndexOfSetting(ctx, ITEM_vdmColorMatchingMode));
        return 1;
    case QUERY_PROFILE_SAVE_ALL_MODULES: CtxQueryFeatureModules(ctx, QUERY_PROFILE_SAVE_SELECTED); return 1;
    case QUERY_PROFILE_ADD_ALL_MODULES: CtxQueryFeatureModules(ctx, QUERY_PROFILE_ADD); return 1;
    case DM_QUERY_AFTER_QUALITY: {
        ItemDescriptor* mode = ItemFindById(ctx, ITEM_vdmAdjustMode);
        if (!mode || !TblIsValueAllowed(ITEM_vdmAdjustMode, (DWORD)ItemReadStoredValue(ctx, mode))) return 1;
        INT32 index = PgQualityProfileIndexOfSetting(ctx, PgQualityActiveMatchingSetting(ctx));
        if (index >= 0) PgQualityLoadProfileEntry(ctx, index);
        return 1;
    }
    default:
        if (code >= QUERY_PROFILE_LOAD_FIRST && code < QUERY_PROFILE_LOAD_FIRST + 4) {
            PgQualityLoadProfileEntry(ctx,
                                      PgQualityProfileIndexOfSetting(ctx,
                                                                     g_MatchingSettings[code - QUERY_PROFILE_LOAD_FIRST]));
            return 1;
        }
        if (code >= QUERY_PROFILE_SAVE_FIRST && code < QUERY_PROFILE_SAVE_FIRST + 4) {
            PgQualitySaveProfileEntry(ctx,
                                      PgQualityProfileIndexOfSetting(ctx,
                                                                     g_MatchingSettings[code - QUERY_PROFILE_SAVE_FIRST]));
            return 1;
        }
        return 0;
    }
}

INT32 PgQualityEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (!ctx) return 0;
    if (event == EVENT_QUALITY_CHANGED) {
        PgQualityRevalidateMatchingModes(ctx);
        return 1;
    }
    if (!data) return 0;
    switch (event) {
    case EVENT_MODEL_LISTS_COPIED: return CopyListLimits(ctx, (const PgQualityInstallEvent*)data);
    case EVENT_MODULE_TEXT: return ProfileName(ctx, (ResModuleTextEvent*)data);
    case EVENT_PICTURE_ADJUST: return PictureShift(ctx, (PgQualityPictureEvent*)data);
    case EVENT_SLIDER_REVERSED: return SliderReverse((PgQualitySliderEvent*)data);
    default: return 0;
    }
}
