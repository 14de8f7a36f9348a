// One section of a setting file in either direction: the section a transfer uses, the header
// that decides whether a file is of this model, version and language (and steps an older one's
// settings up), and the walk over the item rows that reads each selected item from its key or
// writes it as a "key=value" line of the section.
//
// A read loads the whole file once and looks keys up in that text (the in-memory reader of the
// storage layer); the file is outside input, so every value goes through the item codec into a
// bounded buffer and is cut to its item. A write collects the section in a buffer that grows
// as needed and replaces the whole section with one profile call.
#include "settings/base/loc_names.h"
#include "storage/storage_upgrade.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_select.h"
#include "storage/storage_vsu_props.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/reg_values.h"
#include "settings/resources/res_messages.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    SECTION_CHARS = 261,
    NUMBER_CHARS = 16,    // numbers are read from at most 15 characters
    VISITED_ROWS = 1249,  // ids 1-1249, or every row with VSU_PRINTER_PROPERTY
    HEADER_MISSING = 0xFFFF,
    WRITE_BUFFER_CHARS = 32768,  // the first size of a section's write buffer
    CONVERT_FLOOR = 300,         // older versions are never stepped up
};

// Event 24 record.
typedef struct _VsuTransferEventData {
    UINT64 flags;
    LPCWSTR file;
} VsuTransferEventData;

static BOOL IsAbsolute(LPCWSTR path) { return path && path[0] && path[1] == ':'; }
static BOOL InRange(UINT64 id, UINT64 first, UINT64 last) { return id >= first && id <= last; }

BOOL VsuSameVersionHundred(UINT16 a, UINT16 b) { return a / 100 == b / 100; }

// ---- the section ---------------------------------------------------------------------------------------

LPWSTR VsuSectionName(DriverContext* ctx, UINT32 flags, LPWSTR out)
{
    LPCWSTR name;
    if (flags & VSU_SIDE_SECTION) name = TEXT("VPLXVsdSection");
    else if ((flags & VSU_READ) && (flags & (VSU_LANGUAGE | VSU_DEFAULT_FILE))) name = UsetGetLanguageSection(ctx);
    else name = LocGetPrinterName(ctx);
    lstrcpynW(out, name ? name : TEXT(""), SECTION_CHARS);
    IniSanitizeSectionName(out);
    return out;
}

// ---- the header ----------------------------------------------------------------------------------------

// A header number of the in-memory section, HEADER_MISSING when the key is absent or empty.
static UINT32 HeaderValue(const WCHAR* section, LPCWSTR key, UINT32* cursor)
{
    WCHAR text[NUMBER_CHARS];
    if (!section || !VsuGetKeyValue(key, TEXT(""), text, NUMBER_CHARS, section, cursor) || !text[0]) return HEADER_MISSING;
    return (UINT32)UtilParseLong(text) & 0xFFFF;
}

// Steps the settings up from an older version of the same generation.
static void StepUp(DriverContext* ctx, UINT32 fileVersion)
{
    UINT32 current = MiGetNumber(ctx, MI_DEVMODE_VERSION);
    if (fileVersion >= CONVERT_FLOOR && current >= CONVERT_FLOOR && InstCompareVersions(fileVersion, current) == 1)
        InstRunConvertDevmodeRule(fileVersion, current, ctx);
}

INT32 VsuWriteHeader(LPCWSTR file, LPWSTR buffer, UINT32 capacity, DriverContext* ctx, LPCWSTR section, UINT32* cursor,
                     BOOL versionOnly)
{
    struct Key {
        LPCWSTR name;
        UINT32 value;
    };
    const Key keys[] = {
        {TEXT("VsuVersion"), MiGetNumber(ctx, MI_SETTING_FILE_VERSION)},
        {TEXT("VsuMachine"), MiGetNumber(ctx, MI_MODEL_CODE)},
        {TEXT("VsuLanguage"), (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL)},
        {TEXT("VsuOSKind"), (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmOSKind, NULL)},
    };
    INT32 result = 0;
    for (UINT i = 0; i < (versionOnly ? 1u : 4u); i++) {
        WCHAR text[NUMBER_CHARS];
        StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%lu"), (ULONG)keys[i].value);
        result = buffer ? VsuAppendKey(cursor, keys[i].name, text, buffer, capacity)
                        : IniWriteString(section, keys[i].name, text, file);
    }
    return result;
}

// The header of the in-memory section is this printer's: model code, display language and a
// version of the same hundred as the build's setting-file version (exact: the same version).
static BOOL HeaderOfThisPrinter(const WCHAR* section, DriverContext* ctx, UINT32* cursor, BOOL exact, UINT32* versionOut)
{
    UINT32 version = HeaderValue(section, TEXT("VsuVersion"), cursor);
    UINT32 machine = HeaderValue(section, TEXT("VsuMachine"), cursor);
    UINT32 language = HeaderValue(section, TEXT("VsuLanguage"), cursor);
    UINT16 build = (UINT16)MiGetNumber(ctx, MI_SETTING_FILE_VERSION);
    *versionOut = version;
    return version != HEADER_MISSING && machine != HEADER_MISSING && language != HEADER_MISSING &&
           machine == (MiGetNumber(ctx, MI_MODEL_CODE) & 0xFFFF) &&
           language == ((UINT32)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL) & 0xFFFF) &&
           (exact ? version == build : VsuSameVersionHundred((UINT16)version, build));
}

BOOL VsuHeaderMatchesExactly(LPCWSTR file, LPCWSTR section, DriverContext* ctx)
{
    if (!file || !section || !section[0] || !ctx || !ctx->items || !ctx->values || !IsAbsolute(file)) return FALSE;
    WCHAR name[SECTION_CHARS];
    lstrcpynW(name, section, SECTION_CHARS);
    IniSanitizeSectionName(name);
    WCHAR* text = VsuReadFileText(file, 0);
    if (!text) return FALSE;
    UINT32 cursor = 0, version = HEADER_MISSING;
    BOOL same = HeaderOfThisPrinter(VsuFindSection(name, text), ctx, &cursor, TRUE, &version);
    VsuFreeFileText(text);
    return same;
}

static INT32 VsuCheckHeader(LPCWSTR file, const WCHAR* section, UINT32 flags, DriverContext* ctx, UINT32* cursor,
                            BOOL message)
{
    if (flags & VSU_LANGUAGE) return TRUE;
    if (flags & (VSU_SOURCE_CUSTOM_SIZE | VSU_DEFAULT_FILE)) return TRUE;
    // Watermark and custom-size sections carry the version alone and are never refused.
    if (flags & (VSU_STAMP | VSU_CUSTOM_SIZE)) {
        UINT32 version = HeaderValue(section, TEXT("VsuVersion"), cursor);
        if (version != HEADER_MISSING) StepUp(ctx, version);
        return TRUE;
    }
    UINT32 version = HEADER_MISSING;
    if (!HeaderOfThisPrinter(section, ctx, cursor, FALSE, &version)) {
        if (message && !(flags & (VSU_QUALITY | VSU_SILENT)))
            DlgShowWarningWithText(ctx, NULL, STR_MSG_SETTINGS_FILE_FOREIGN, file);
        return FALSE;
    }
    StepUp(ctx, version);
    return TRUE;
}

// ---- keys ----------------------------------------------------------------------------------------------

// The key of an item: its item name; the public fields without one by their decimal id.
static LPCWSTR KeyOf(DriverContext* ctx, INT index, ItemDescriptor* row, LPWSTR buf, UINT capacity)
{
    LPCWSTR name = ItemGetKeyName(ctx, (UINT16)row->id);
    if (name && name[0]) return name;
    if (index >= 34) return NULL;
    StringCchPrintfW(buf, capacity, TEXT("%d"), (int)row->id);
    return buf;
}

// ---- the write buffer ------------------------------------------------------------------------------------

typedef struct _VsuWriteBuffer {
    LPWSTR text;
    UINT32 capacity, used;
} VsuWriteBuffer;

// Doubles the buffer, keeping its lines; FALSE when memory runs out or the size would wrap.
static BOOL Grow(VsuWriteBuffer* b)
{
    if (b->capacity > 0x4000000u) return FALSE;
    UINT32 bigger = b->capacity * 2;
    LPWSTR text = (LPWSTR)UtilAllocZero(bigger * sizeof(WCHAR));
    if (!text) return FALSE;
    CopyMemory(text, b->text, (b->used + 1) * sizeof(WCHAR));
    UtilFreeGlobal(b->text);
    b->text = text;
    b->capacity = bigger;
    return TRUE;
}

// Appends the item's line; a line that does not fit grows the buffer and is tried again. A
// value that can never be written (a line end in it) stays a failed item.
static BOOL AppendItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR file, VsuWriteBuffer* b)
{
    for (;;) {
        UINT32 cursor = b->used;
        if (PrnDataWriteItemIni(printer, ctx, row, file, b->text, &cursor, b->capacity)) {
            b->used = cursor;
            return TRUE;
        }
        // Room for the longest line the item can give (its text, quoting, key and line end).
        UINT32 need = ItemStringCapacity(row) + (UINT32)lstrlenW(row->keyName ? row->keyName : TEXT("")) + 16;
        if (b->capacity - b->used > need + 2) return FALSE;
        if (!Grow(b)) return FALSE;
    }
}

// ---- the transfer ----------------------------------------------------------------------------------------

INT32 VsuTransferSection(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    CtxSetFileLoadError(ctx, VSU_STATUS_OK);
    if (!ctx || !ctx->items || !ctx->values || !IsAbsolute(file)) return 0;
    BOOL reading = (flags & VSU_READ) != 0, writing = (flags & VSU_WRITE) != 0;
    if (reading == writing) return 0;
    WCHAR section[SECTION_CHARS];
    VsuSectionName(ctx, flags, section);

    WCHAR* text = NULL;
    const WCHAR* sectionText = NULL;
    VsuWriteBuffer out = {NULL, WRITE_BUFFER_CHARS, 0};
    UINT32 cursor = 0;
    if (reading) {
        text = VsuReadFileText(file, 0);
        if (!text) {
            CtxSetFileLoadError(ctx, VSU_STATUS_UNREADABLE);
            return 0;
        }
        sectionText = VsuFindSection(section, text);
        // A sealed section that is cut short or changed is not read at all.
        if (VsuCheckSectionSeal(sectionText) == VSU_SEAL_BROKEN) {
            VsuFreeFileText(text);
            CtxSetFileLoadError(ctx, VSU_STATUS_UNREADABLE);
            return 0;
        }
        if (!VsuCheckHeader(file, sectionText, flags, ctx, &cursor, !(flags & VSU_SILENT))) {
            VsuFreeFileText(text);
            CtxSetFileLoadError(ctx, VSU_STATUS_REFUSED);
            return 1;
        }
        if (!VsuCheckLockedItems(ctx, sectionText, file, flags)) {
            VsuFreeFileText(text);
            CtxSetFileLoadError(ctx, VSU_STATUS_LOCKED);
            return 0;
        }
    } else {
        out.text = (LPWSTR)UtilAllocZero(out.capacity * sizeof(WCHAR));
        if (!out.text) return 0;
        if (!(flags & (VSU_SOURCE_CUSTOM_SIZE | VSU_DEFAULT_FILE)) &&
            !VsuWriteHeader(file, out.text, out.capacity, ctx, section, &out.used,
                            (flags & (VSU_STAMP | VSU_CUSTOM_SIZE)) != 0)) {
            UtilFreeGlobal(out.text);
            return 0;
        }
    }

    INT32 result = 1;
    // Without its section a file gives none of its items.
    if (reading && !sectionText) result = 0;
    INT count = ctx->items->count;
    if (!(flags & VSU_PRINTER_PROPERTY) && count > VISITED_ROWS) count = VISITED_ROWS;
    UINT16 customFirst = VsuCustomSizeFirstId(flags);
    if (customFirst && count > 6) count = 6;
    for (INT i = 0; i < count && (sectionText || writing); i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (InRange(row->id, 697, 914)) continue;
        // The devmode's header (name, versions and sizes) belongs to the devmode, never to a file
        // (a custom-size transfer takes its own items in place of these rows).
        if (reading && !customFirst && InRange(row->id, ITEM_dmDeviceName, ITEM_dmDriverExtra)) continue;
        row = VsuSelectItem(ctx, row, i, flags);
        if (!row) continue;
        WCHAR number[NUMBER_CHARS];
        LPCWSTR key = KeyOf(ctx, customFirst ? 34 : i, row, number, ARRAYSIZE(number));
        if (!key) continue;
        // The row's own section and key are lent out for this one transfer.
        LPCWSTR ownSection = row->sectionName, ownKey = row->keyName;
        row->sectionName = section;
        row->keyName = key;
        BOOL ok;
        if (reading) {
            // A read item is marked written and the context changed, as any item write does.
            ok = VsuReadItemKey(ctx, row, file, sectionText, &cursor);
            if (flags == VSU_READ && row->id == ITEM_vdmPresetNo) ItemWriteStoredValue(ctx, row, 255);
        } else {
            ok = AppendItem(printer, ctx, row, file, &out);
        }
        row->sectionName = ownSection;
        row->keyName = ownKey;
        if (!ok) result = 0;
    }

    if (writing) {
        if (flags == VSU_WRITE) VsuWritePrinterPropertyFile(file, VSU_DEFAULT_FILE, ctx);
        // The profile cache of the file is flushed, then the whole section is replaced.
        IniFlush(file);
        DWORD n = VsuSplitLines(out.text, out.used);
        if (n + 1 < out.capacity || Grow(&out)) {
            out.text[n] = 0;
            out.text[n + 1] = 0;
            if (!IniWriteSection(section, out.text, file)) result = 0;
        } else {
            result = 0;
        }
        UtilFreeGlobal(out.text);
    }
    VsuFreeFileText(text);
    VsuTransferEventData e = {flags, file};
    CtxBroadcastEvent(ctx, EVENT_TRANSFER_DONE, &e);
    return result;
}
