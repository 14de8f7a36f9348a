// Reading a setting file into a context: the section of the transfer, the header that decides
// whether the file is of this model, version and language, the items each kind of load takes,
// and the text form of each value type. Setting files are INI files in the profile format; the
// file is outside input, so every value is read into a bounded buffer and cut to its item.
#include "storage_services.h"
#include "build_variant.h"
#include "env.h"
#include "items.h"
#include "static_tables.h"
#include "util.h"

enum {
    SECTION_CHARS = 261,
    NUMBER_CHARS = 16,              // numbers are read from at most 15 characters
    VISITED_ROWS = 1249,            // ids 1-1249, or every row with VSU_PRINTER_PROPERTY
    HEADER_MISSING = 0xFFFF,
    EVENT_SETTING_FILE_ITEM = 6,    // a feature module may leave an item out of the transfer
    SUBSET_PRESET = 0xC, SUBSET_QUALITY = 0x30, SUBSET_STAMP = 0xC0,   // state bits of the rows
};

// Event 6: the item row and the module's answer (1 leaves the item out).
typedef struct _VsuItemEventData {
    ItemDescriptor* row;
    UINT64 answer;
} VsuItemEventData;

static BOOL IsAbsolute(LPCWSTR path) { return path && path[0] && path[1] == ':'; }
static BOOL InRange(UINT64 id, UINT64 first, UINT64 last) { return id >= first && id <= last; }

// ---- header ----------------------------------------------------------------------------------------

static UINT32 HeaderValue(LPCWSTR section, LPCWSTR key, LPCWSTR file)
{
    WCHAR text[NUMBER_CHARS];
    if (!IniGetString(section, key, TEXT(""), text, NUMBER_CHARS, file) || !text[0]) return HEADER_MISSING;
    return (UINT32)UtilParseLong(text);
}

BOOL VsuSameVersionHundred(UINT16 a, UINT16 b) { return a / 100 == b / 100; }

// 1 when the header lets the transfer read the section.
static BOOL HeaderAccepted(LPCWSTR section, UINT32 flags, DriverContext* ctx, LPCWSTR file)
{
    if (flags & VSU_LANGUAGE) return TRUE;
    if (flags & (VSU_SOURCE_CUSTOM_SIZE | VSU_DEFAULT_FILE)) return TRUE;
    // Watermark and custom-size sections carry the version alone and are never refused.
    if (flags & (VSU_STAMP | VSU_CUSTOM_SIZE)) return TRUE;
    UINT32 version = HeaderValue(section, TEXT("VsuVersion"), file);
    UINT32 machine = HeaderValue(section, TEXT("VsuMachine"), file);
    UINT32 language = HeaderValue(section, TEXT("VsuLanguage"), file);
    if (version == HEADER_MISSING || machine == HEADER_MISSING || language == HEADER_MISSING) return FALSE;
    return machine == MiGetNumber(ctx, MI_MODEL_CODE) &&
           language == (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL) &&
           VsuSameVersionHundred((UINT16)version, (UINT16)MiGetNumber(ctx, MI_SETTING_FILE_VERSION));
}

// ---- item selection --------------------------------------------------------------------------------

BOOL VsuIsDocumentItem(const ItemDescriptor* row)
{
    if (!row || !row->id) return FALSE;
    UINT64 id = row->id;
    if (InRange(id, 1, 5) || InRange(id, 697, 914) || InRange(id, 1250, 1543) || InRange(id, 10001, 10434)) return FALSE;
    return !(id == ITEM_vdmJOBPassword || id == ITEM_vdmStoredPassword || InRange(id, ITEM_vdmPausePrintFileName, ITEM_vdmSavePrintPassword) ||
             id == ITEM_vdmPrintAndSavePassword || id == ITEM_vdmPrintAndSaveFileName);
}

BOOL VsuIsPrinterPropertyItem(const ItemDescriptor* row)
{
    if (!row) return FALSE;
    UINT64 id = row->id;
    return InRange(id, ITEM_vdmServerLogCode, ITEM_vdmLockDstResolutionBoth) && !InRange(id, ITEM_vdmServerLogCode, ITEM_vdmInstOptionFont) &&
           !InRange(id, ITEM_vdmPrnFuncAuthenticationMode, ITEM_vdmPrnFuncAuthenticationSecureMode);
}

// The custom-paper function is not in this build (feature bit 12 is clear).
BOOL VsuIsCustomPaperItem(DriverContext* ctx, const ItemDescriptor* row)
{
    return row && InRange(row->id, ITEM_wdmCustomMediaDataNum, ITEM_wdmMedia16NameCharSet) && TblIsFeatureEnabled(ctx, FEATURE_CUSTOM_PAPER, 0) && TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER) &&
           CtxTestModeFlags(ctx, 1);
}

// The read tests of one row, in the order the transfer makes them (the module's answer last
// but one of the cheap tests, as it may cost a module some work).
static BOOL Selected(DriverContext* ctx, ItemDescriptor* row, UINT32 flags)
{
    UINT64 id = row->id, state = row->stateBits;
    if ((flags & VSU_PRESET) && !(state & SUBSET_PRESET)) return FALSE;
    if ((flags & VSU_QUALITY) && !(state & SUBSET_QUALITY)) return FALSE;
    // Without user interface the watermark's line and pattern items always belong to its subset.
    if ((flags & VSU_STAMP) && !(state & SUBSET_STAMP) &&
        !(BuildStampTakesLineItems() && InRange(id, ITEM_wdmWmLinePitch, ITEM_wdmWmSecretPattern)))
        return FALSE;
    if ((flags & VSU_DEFAULT_FILE) && InRange(id, 1, 5)) return FALSE;
    VsuItemEventData e = {row, 0};
    CtxBroadcastEvent(ctx, EVENT_SETTING_FILE_ITEM, &e);
    if (e.answer == 1) return FALSE;
    if ((flags & VSU_SECTION3_ONLY) && ITEM_SECTION(row->sizeType) != 3) return FALSE;
    if ((flags & VSU_PRINTER_PROPERTY) && !VsuIsPrinterPropertyItem(row) && !VsuIsCustomPaperItem(ctx, row)) return FALSE;
    if (flags == VSU_READ && (!VsuIsDocumentItem(row) || id == ITEM_vdmSupportFunc2SelectJobComplete ||
                              id == ITEM_vdmSupportFunc2SelectJobErr)) return FALSE;
    if ((flags & VSU_SIDE_SECTION) && !(state & SUBSET_PRESET)) return FALSE;
    if (InRange(id, 1113, 1116)) return FALSE;
    if ((flags & VSU_DEFAULT_FILE) && (id == ITEM_vdmFunc2SelectJobComplete || id == ITEM_vdmFunc2SelectJobErr ||
                                          id == ITEM_vdmSupportFunc2SelectJobComplete || id == ITEM_vdmSupportFunc2SelectJobErr)) return FALSE;
    if (TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) && InRange(id, ITEM_wdmLock000Info, ITEM_wdmLock015Info)) return FALSE;
    return TRUE;
}

// ---- values ------------------------------------------------------------------------------------------

// One item from its key through the codec, with the transfer's section and key lent to the row.
static BOOL ReadKeyAs(DriverContext* ctx, ItemDescriptor* row, LPCWSTR section, LPCWSTR key, LPCWSTR file)
{
    LPCWSTR ownSection = row->sectionName, ownKey = row->keyName;
    row->sectionName = section;
    row->keyName = key;
    BOOL ok = VsuReadItemKey(ctx, row, file, NULL, NULL);
    row->sectionName = ownSection;
    row->keyName = ownKey;
    return ok;
}

// The key of an item: its item name; the public fields without one by their decimal id.
static LPCWSTR KeyOf(DriverContext* ctx, INT index, ItemDescriptor* row, LPWSTR buf)
{
    LPCWSTR name = ItemGetKeyName(ctx, (UINT16)row->id);
    if (name && name[0]) return name;
    if (index >= 34) return NULL;
    wsprintfW(buf, TEXT("%d"), (int)row->id);
    return buf;
}

// ---- the transfer -----------------------------------------------------------------------------------

static void SectionOf(DriverContext* ctx, UINT32 flags, LPWSTR out)
{
    LPCWSTR name;
    if (flags & VSU_SIDE_SECTION) name = TEXT("VPLXVsdSection");
    else if (flags & (VSU_LANGUAGE | VSU_DEFAULT_FILE)) name = UsetGetLanguageSection(ctx);
    else name = LocGetPrinterName(ctx);
    lstrcpynW(out, name ? name : TEXT(""), SECTION_CHARS);
    IniSanitizeSectionName(out);
}

INT32 VsuTransferSection(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    CtxSetFileLoadError(ctx, VSU_STATUS_OK);
    if (!ctx || !ctx->items || !ctx->values || !IsAbsolute(file)) return 0;
    // This build reads setting files; writing them is the saver's.
    if (!(flags & VSU_READ) || (flags & VSU_WRITE)) return 0;
    if (!PathFileExists(file)) {
        CtxSetFileLoadError(ctx, VSU_STATUS_UNREADABLE);
        return 0;
    }
    WCHAR section[SECTION_CHARS];
    SectionOf(ctx, flags, section);
    if (!HeaderAccepted(section, flags, ctx, file)) {
        CtxSetFileLoadError(ctx, VSU_STATUS_REFUSED);
        return 1;
    }
    INT32 result = 1;
    INT count = ctx->items->count;
    if (!(flags & VSU_PRINTER_PROPERTY) && count > VISITED_ROWS) count = VISITED_ROWS;
    UINT16 customFirst = (flags & VSU_SOURCE_CUSTOM_SIZE) ? 920 : (flags & VSU_CUSTOM_SIZE) ? 915 : 0;
    for (INT i = 0; i < count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (customFirst) {
            // The custom-size transfers take their five items in place of the first rows.
            if (i >= 5) break;
            row = ItemFindById(ctx, (UINT16)(customFirst + i));
            if (!row) continue;
        }
        if (InRange(row->id, 697, 914) || !Selected(ctx, row, flags)) continue;
        WCHAR number[NUMBER_CHARS];
        LPCWSTR key = KeyOf(ctx, customFirst ? 34 : i, row, number);
        if (!key) continue;
        if (!ReadKeyAs(ctx, row, section, key, file)) result = 0;
    }
    return result;
}

INT32 VsuLoadFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    EnvLockGlobalMutex(ctx);
    // The application library loads with the adjustment mode off, and puts it back.
    BOOL adjust = BuildLoadsWithoutAdjustMode() && ItemGetStoredValueById(ctx, ITEM_vdmAdjustMode, NULL) == 1;
    if (adjust) ItemSetStoredValueById(ctx, ITEM_vdmAdjustMode, 0, NULL);
    INT32 result = VsuTransferSection(printer, file, flags | VSU_READ, ctx);
    if (adjust) ItemSetStoredValueById(ctx, ITEM_vdmAdjustMode, 1, NULL);
    INT32 status = CtxGetFileLoadError(ctx);
    EnvUnlockGlobalMutex(ctx);
    CtxSetFileLoadError(ctx, status);
    return result;
}
