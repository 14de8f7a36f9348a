// The custom paper size slots of the work record: the user's ten free sizes (papers 384-393),
// kept per user in the "FreeSize<n><language>" sections of the user settings file, and the two
// built-in custom sizes of the devmode (the page custom size, paper 256, and the print custom
// size, paper 448). The paper geometry, the device capabilities and devmode validation read
// the slots; the custom-size items 915-919 and 920-924 carry one entry at a time between the
// slots, the settings and the file.
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/language.h"
#include "settings/base/static_tables.h"
#include "settings/base/storage_state.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_language.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_blocks.h"
#include <strsafe.h>

// Items of the entry being edited and of the source-paper entry, in slot field order.
enum { FREE_SIZE_ITEM_COUNT = 5 };
// The built-in custom sizes: {paper, resource string of its name, first of its four items}.
static const struct {
    UINT16 paperId, nameString, firstItem;
} g_BuiltinSizes[] = {
    {PAPER_CUSTOM_PAGE, 752, 340},
    {PAPER_CUSTOM_PRINT, 753, 344},
};
enum { FREE_SIZE_NAME_CHARS = sizeof(FreeSizeSlot::name) / sizeof(WCHAR) };
// A slot the model INI does not describe: A4 (210 x 297 mm in 1/1200 inch), tray 4, orientation 1.
enum {
    FREE_SIZE_DEFAULT_WIDTH = 9921,
    FREE_SIZE_DEFAULT_LENGTH = 14031,
    FREE_SIZE_DEFAULT_TRAY = 4,
    FREE_SIZE_DEFAULT_ORIENT = 1
};

// Slot-to-paper table: slots 0-9 are the free sizes, 10 and 11 the built-in custom sizes.
static const struct {
    UINT16 slot, paperId;
} g_PaperSlots[STORAGE_FREE_SIZE_SLOTS] = {
    {0, 384},
    {1, 385},
    {2, 386},
    {3, 387},
    {4, 388},
    {5, 389},
    {6, 390},
    {7, 391},
    {8, 392},
    {9, 393},
    {10, PAPER_CUSTOM_PAGE},
    {11, PAPER_CUSTOM_PRINT},
};

// Per-slot copies of the free sizes: slot n uses items 1118 + 4n to 1121 + 4n.
static const FreeSizeSlotItems g_SlotItems[FREE_SIZE_SLOT_COUNT + 1] = {
    {1118, 1119, 1120, 1121},
    {1122, 1123, 1124, 1125},
    {1126, 1127, 1128, 1129},
    {1130, 1131, 1132, 1133},
    {1134, 1135, 1136, 1137},
    {1138, 1139, 1140, 1141},
    {1142, 1143, 1144, 1145},
    {1146, 1147, 1148, 1149},
    {1150, 1151, 1152, 1153},
    {1154, 1155, 1156, 1157},
    {0, 0, 0, 0},
};

// Keys of items 915-919 when an item has no name of its own.
static LPCWSTR const g_FreeSizeKeys[FREE_SIZE_ITEM_COUNT] = {
    TEXT("wdmFreeSizeName"), TEXT("wdmFreeSizeWidth"),  TEXT("wdmFreeSizeLength"),
    TEXT("wdmFreeSizeTray"), TEXT("wdmFreeSizeOrient"),
};

// ---- table ------------------------------------------------------------------------------------------

BOOL UsetIsFreeSizePaper(LONG_PTR paperId) { return paperId >= PAPER_FREE_SIZE_FIRST && paperId <= PAPER_FREE_SIZE_LAST; }

INT32 UsetGetFreeSizeSlotCount(DriverContext* ctx) { return FREE_SIZE_SLOT_COUNT; }

INT32 UsetGetPaperSlotRows(DriverContext* ctx) { return UsetGetFreeSizeSlotCount(ctx) + 2; }

UINT16 UsetPaperIdToSlot(UINT16 paperId, DriverContext* ctx)
{
    INT32 rows = UsetGetPaperSlotRows(ctx);
    for (INT32 i = 0; i < rows && i < STORAGE_FREE_SIZE_SLOTS; i++)
        if (g_PaperSlots[i].paperId == paperId) return g_PaperSlots[i].slot;
    return FREE_SIZE_SLOT_NONE;
}

UINT16 UsetSlotToPaperId(UINT16 slot, UINT16 rowCount)
{
    for (UINT16 i = 0; i < rowCount && i < STORAGE_FREE_SIZE_SLOTS; i++)
        if (g_PaperSlots[i].slot == slot) return g_PaperSlots[i].paperId;
    return 0;
}

const FreeSizeSlotItems* UsetGetFreeSizeSlotItems(void) { return g_SlotItems; }

FreeSizeSlot* UsetGetFreeSizeSlot(DriverContext* ctx, UINT16 slot)
{
    if (!ctx || !ctx->work || slot >= STORAGE_FREE_SIZE_SLOTS) return NULL;
    return &ctx->work->storage->freeSizeSlots[slot];
}

LPWSTR UsetFormatFreeSizeSection(LPWSTR buf, UINT16 slot, DriverContext* ctx)
{
    if (!buf) return NULL;
    StringCchPrintfW(buf, FREE_SIZE_SECTION_CHARS, TEXT("FreeSize%u"), (UINT)slot);
    // The code is the table's two or three letters; anything longer is not taken.
    LPCWSTR code = TblGetLanguageCode(ctx);
    UINT n = (UINT)lstrlenW(buf);
    for (UINT i = 0; code && code[i] && n + 1 < FREE_SIZE_SECTION_CHARS; i++) buf[n++] = code[i];
    buf[n] = 0;
    return buf;
}

// ---- the built-in custom sizes -------------------------------------------------------------------

INT32 UsetLoadBuiltinCustomSize(DriverContext* ctx, UINT16 paperId, UINT16 slot)
{
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    if (!s) return 0;
    for (const auto& b : g_BuiltinSizes) {
        if (b.paperId != paperId) continue;
        ResLoadString(ctx, b.nameString, s->name, FREE_SIZE_NAME_CHARS, TRUE);
        s->width = (INT32)ItemGetOptionValueById(ctx, b.firstItem, NULL);
        s->length = (INT32)ItemGetOptionValueById(ctx, (UINT16)(b.firstItem + 1), NULL);
        s->tray = (INT16)ItemGetStoredValueById(ctx, (UINT16)(b.firstItem + 2), NULL);
        s->orientation = (INT16)ItemGetStoredValueById(ctx, (UINT16)(b.firstItem + 3), NULL);
        return 1;
    }
    return 0;
}

// ---- slots and items ------------------------------------------------------------------------------

// Items first .. first + 4 := the slot.
static INT32 SlotToItems(DriverContext* ctx, UINT16 slot, UINT16 first)
{
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    if (!s) return 0;
    WCHAR name[FREE_SIZE_NAME_CHARS];
    lstrcpynW(name, s->name, FREE_SIZE_NAME_CHARS);
    ItemSetString(ctx, ItemFindById(ctx, first), name);
    ItemSetOptionValueById(ctx, (UINT16)(first + 1), s->width, NULL);
    ItemSetOptionValueById(ctx, (UINT16)(first + 2), s->length, NULL);
    ItemSetStoredValueById(ctx, (UINT16)(first + 3), s->tray, NULL);
    ItemSetStoredValueById(ctx, (UINT16)(first + 4), s->orientation, NULL);
    return 1;
}

// The slot := items first .. first + 4; an entry without a name is called by the slot's
// resource text.
static INT32 ItemsToSlot(DriverContext* ctx, UINT16 slot, UINT16 first)
{
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    if (!s) return 0;
    s->width = (INT32)ItemGetOptionValueById(ctx, (UINT16)(first + 1), NULL);
    s->length = (INT32)ItemGetOptionValueById(ctx, (UINT16)(first + 2), NULL);
    s->tray = (INT16)ItemGetStoredValueById(ctx, (UINT16)(first + 3), NULL);
    s->orientation = (INT16)ItemGetStoredValueById(ctx, (UINT16)(first + 4), NULL);
    ItemDescriptor* d = ItemFindById(ctx, first);
    WCHAR name[CTX_SCRATCH_CHARS];
    name[0] = 0;
    if (d && ItemStringCapacity(d) <= CTX_SCRATCH_CHARS) ItemGetString(ctx, d, name);
    if (!name[0]) ResLoadString(ctx, (UINT)(STR_FREE_SIZE_NAME_FIRST + slot), name, FREE_SIZE_NAME_CHARS, FALSE);
    lstrcpynW(s->name, name, FREE_SIZE_NAME_CHARS);
    return 1;
}

INT32 UsetCopySlotToFreeSizeItems(DriverContext* ctx, UINT16 slot) { return SlotToItems(ctx, slot, ITEM_wdmFreeSizeName); }

INT32 UsetCopySlotToSrcFreeSizeItems(DriverContext* ctx, UINT16 slot)
{
    return SlotToItems(ctx, slot, ITEM_wdmSrcFreeSizeName);
}

INT32 UsetCopyFreeSizeItemsToSlot(DriverContext* ctx, UINT16 slot) { return ItemsToSlot(ctx, slot, ITEM_wdmFreeSizeName); }

INT32 UsetCopySrcFreeSizeItemsToSlot(DriverContext* ctx, UINT16 slot)
{
    return ItemsToSlot(ctx, slot, ITEM_wdmSrcFreeSizeName);
}

INT32 UsetCopySlotToFreeSizeNItems(DriverContext* ctx, UINT16 slot)
{
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    if (!s || slot >= FREE_SIZE_SLOT_COUNT) return 0;
    const FreeSizeSlotItems* ids = &g_SlotItems[slot];
    ItemSetStoredValueById(ctx, ids->width, s->width, NULL);
    ItemSetStoredValueById(ctx, ids->length, s->length, NULL);
    ItemSetStoredValueById(ctx, ids->tray, s->tray, NULL);
    ItemSetStoredValueById(ctx, ids->orientation, s->orientation, NULL);
    return 1;
}

// ---- the user settings file ------------------------------------------------------------------------

// Reads one item from its key of the section. A key that is missing or empty leaves the item
// as it is and gives FALSE. Numbers are read from at most 15 characters and cut to the item's
// size; texts are cut to the item's size by the string write.
static BOOL ReadItemKey(DriverContext* ctx, ItemDescriptor* d, LPCWSTR section, LPCWSTR key, LPCWSTR file)
{
    if (!d || !key) return FALSE;
    UINT type = ITEM_TYPE(d->sizeType);
    if (type == ITYPE_TEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT || type == ITYPE_WTEXT8) {
        WCHAR text[CTX_SCRATCH_CHARS];
        if (!IniGetString(section, key, TEXT(""), text, CTX_SCRATCH_CHARS, file) || !text[0]) return FALSE;
        return ItemSetString(ctx, d, text) != NULL;
    }
    WCHAR number[16];
    if (!IniGetString(section, key, TEXT(""), number, 16, file) || !number[0]) return FALSE;
    LONG v = UtilParseLong(number);
    if (type >= 16 && type <= 47) v = v != 0;
    return ItemWriteStoredValue(ctx, d, v);
}

// Clears the five items from `first` (the name and the sizes only when `sizesOnly`), then reads
// the keys of items 915-919 of the section of `file` into them; 1 when one was read.
static INT32 LoadSectionInto(DriverContext* ctx, UINT16 first, LPCWSTR section, LPCWSTR file, BOOL sizesOnly)
{
    ItemDescriptor* rows[FREE_SIZE_ITEM_COUNT];
    for (UINT16 i = 0; i < FREE_SIZE_ITEM_COUNT; i++) {
        rows[i] = ItemFindById(ctx, (UINT16)(first + i));
        if (!sizesOnly || i < 3) ItemWriteStoredValue(ctx, rows[i], 0);
        if (rows[i] && i == 0 && (!sizesOnly || i < 3)) ItemSetString(ctx, rows[i], TEXT(""));
    }
    INT32 loaded = 0;
    if (!file || !file[0] || !section) return 0;
    for (UINT16 i = 0; i < FREE_SIZE_ITEM_COUNT; i++) {
        LPCWSTR key = ItemGetKeyName(ctx, (UINT16)(ITEM_wdmFreeSizeName + i));
        if (ReadItemKey(ctx, rows[i], section, key ? key : g_FreeSizeKeys[i], file)) loaded = 1;
    }
    return loaded;
}

INT32 UsetLoadSrcFreeSizeIndex(DriverContext* ctx, UINT16 slot)
{
    if (!UsetGetFreeSizeSlot(ctx, slot) || !ctx->values) return 0;
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    return LoadSectionInto(ctx, ITEM_wdmSrcFreeSizeName, UsetFormatFreeSizeSection(section, slot, ctx),
                           LocGetUserIniPath(ctx), FALSE);
}

INT32 UsetLoadModelFreeSizeIndex(DriverContext* ctx, UINT16 slot)
{
    if (!UsetGetFreeSizeSlot(ctx, slot) || !ctx->values) return 0;
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    return LoadSectionInto(ctx, ITEM_wdmFreeSizeName, UsetFormatFreeSizeSection(section, slot, ctx), LocGetModelIniPath(ctx),
                           TRUE);
}

INT32 UsetGetModelFreeSizeCount(DriverContext* ctx)
{
    LPCWSTR file = LocGetModelIniPath(ctx);
    if (!file || !file[0]) return 0;
    return IniGetInt(UsetGetLanguageSection(ctx), TEXT("FreeSizeCount"), 0, file) == FREE_SIZE_SLOT_COUNT
               ? FREE_SIZE_SLOT_COUNT
               : 0;
}

BOOL UsetSetFreeSizeCount(DriverContext* ctx, INT32 count)
{
    if (!ctx || !ctx->work) return FALSE;
    LPCWSTR file = LocGetUserIniPathFromInfo(ctx, ctx->work->identity.printerInfo, ctx->work->identity.driverInfo);
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), count);
    return file && file[0] && IniWriteString(UsetGetLanguageSection(ctx), TEXT("FreeSizeCount"), text, file);
}

// Whether the user settings file holds a list of free sizes in the language of `section`: the
// section has "FreeSizeCount" (the install writes it with the list, and every save of the list).
static BOOL UserFreeSizeListWritten(DriverContext* ctx, LPCWSTR section)
{
    LPCWSTR file = LocGetUserIniPath(ctx);
    WCHAR count[16];
    return file && file[0] && section && IniGetString(section, TEXT("FreeSizeCount"), TEXT(""), count, 16, file) && count[0];
}

// The install writes the list in the language of the driver's help file only. A display
// language of another code whose list the user settings file does not hold while the help
// file's language has one is shown the model's default sizes.
static BOOL ListIsTheModelsInThisLanguage(DriverContext* ctx)
{
    LPCWSTR own = UsetGetLanguageSection(ctx), installed = LocGetHelpFileLanguageCode(ctx);
    return lstrcmpiW(own, installed) != 0 && !UserFreeSizeListWritten(ctx, own) && UserFreeSizeListWritten(ctx, installed);
}

// The slot := the model's default size of the slot (its section of the model INI, else A4 on
// the bypass tray, portrait), named by the slot's resource text.
static INT32 LoadSlotDefault(DriverContext* ctx, UINT16 slot, LPCWSTR modelIni)
{
    static const INT32 defaults[4] = {FREE_SIZE_DEFAULT_WIDTH, FREE_SIZE_DEFAULT_LENGTH, FREE_SIZE_DEFAULT_TRAY,
                                      FREE_SIZE_DEFAULT_ORIENT};
    FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    if (!s) return 0;
    ResLoadString(ctx, (UINT)(STR_FREE_SIZE_NAME_FIRST + slot), s->name, FREE_SIZE_NAME_CHARS, FALSE);
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    UsetFormatFreeSizeSection(section, slot, ctx);
    INT32 v[4];
    for (int i = 0; i < 4; i++) {
        LPCWSTR key = ItemGetKeyName(ctx, (UINT16)(ITEM_wdmFreeSizeWidth + i));
        v[i] = modelIni && modelIni[0] ? (INT32)IniGetInt(section, key ? key : g_FreeSizeKeys[i + 1], defaults[i], modelIni)
                                       : defaults[i];
    }
    s->width = v[0];
    s->length = v[1];
    s->tray = (INT16)v[2];
    s->orientation = (INT16)v[3];
    return 1;
}

INT32 UsetLoadFreeSizeDefaults(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    LPCWSTR file = LocGetModelIniPath(ctx);
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT; slot++)
        if (!LoadSlotDefault(ctx, slot, file)) return 0;
    return 1;
}

BOOL UsetIsCustomPaperInInch(DriverContext* ctx)
{
    return !ItemIsUnitMillimetre(ctx) && ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL) == PAPER_CUSTOM_PAGE;
}

BOOL UsetIsCustomPaperInMm(DriverContext* ctx)
{
    return ItemIsUnitMillimetre(ctx) && ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL) == PAPER_CUSTOM_PAGE;
}

UINT32 UsetMetricToInchUnits(UINT32 value) { return (UINT32)((UINT64)value * 100 / 254); }

UINT32 UsetInchToMetricUnits(UINT32 value)
{
    // Raised until the way back gives at least the value (saturating at the top of the range).
    UINT64 m = (UINT64)value * 254 / 100;
    while (m < 0xFFFFFFFFull && m * 100 / 254 < value) m++;
    return m > 0xFFFFFFFFull ? 0xFFFFFFFFu : (UINT32)m;
}

INT32 UsetLoadFreeSizeIndex(DriverContext* ctx, UINT16 slot)
{
    if (!UsetGetFreeSizeSlot(ctx, slot) || !ctx->values) return 0;
    ItemDescriptor* rows[FREE_SIZE_ITEM_COUNT];
    for (UINT16 i = 0; i < FREE_SIZE_ITEM_COUNT; i++) {
        rows[i] = ItemFindById(ctx, (UINT16)(ITEM_wdmFreeSizeName + i));
        ItemWriteStoredValue(ctx, rows[i], 0);
    }
    INT32 loaded = 0;
    LPCWSTR file = LocGetUserIniPath(ctx);
    if (file && file[0]) {
        WCHAR section[FREE_SIZE_SECTION_CHARS];
        UsetFormatFreeSizeSection(section, slot, ctx);
        for (UINT16 i = 0; i < FREE_SIZE_ITEM_COUNT; i++) {
            LPCWSTR key = ItemGetKeyName(ctx, (UINT16)(ITEM_wdmFreeSizeName + i));
            if (ReadItemKey(ctx, rows[i], section, key ? key : g_FreeSizeKeys[i], file)) loaded = 1;
        }
    }
    // The slot's per-slot items follow the entry just read.
    if (slot < FREE_SIZE_SLOT_COUNT) {
        const FreeSizeSlotItems* ids = &g_SlotItems[slot];
        ItemSetStoredValueById(ctx, ids->width, ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeWidth, NULL), NULL);
        ItemSetStoredValueById(ctx, ids->length, ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeLength, NULL), NULL);
        ItemSetStoredValueById(ctx, ids->tray, ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeTray, NULL), NULL);
        ItemSetStoredValueById(ctx, ids->orientation, ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeOrient, NULL), NULL);
    }
    return loaded;
}

INT32 UsetLoadFreeSizeList(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->values) return 0;
    if (CtxGetChangeFlags(ctx) & CHANGE_FLAG_FREE_SIZE_LOADED) return 1;
    // A display language whose list the user settings file never held, while the install's
    // language has one: a slot the user has not saved in it yet is the model's default size, as
    // it is in the install's language.
    BOOL written = !ListIsTheModelsInThisLanguage(ctx);
    LPCWSTR modelIni = written ? NULL : LocGetModelIniPath(ctx);
    // The loads go through the custom-size items; the history puts the settings back.
    if (!CtxPushDevmodeHistory(ctx)) return 0;
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT; slot++) {
        INT32 loaded = UsetLoadFreeSizeIndex(ctx, slot);
        UsetCopyFreeSizeItemsToSlot(ctx, slot);
        if (!written && !loaded) LoadSlotDefault(ctx, slot, modelIni);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT; slot++) UsetCopySlotToFreeSizeNItems(ctx, slot);
    CtxAddChangeFlags(ctx, CHANGE_FLAG_FREE_SIZE_LOADED);
    return 1;
}
