// The two outside forms of one settings item: a value of the queue's printer data named by the
// item's key name (the item's raw little-endian bytes), and a key of an INI section (decimal
// text or text), in a file or in a setting-file text held in memory.
//
// Both forms are read back from outside (printer data any program can set, INI files any user
// can edit): a read never writes past the item, a number is read saturating and cut to the
// item's width, and a printer-data value shorter than the item leaves the rest of the item
// zero rather than whatever an earlier read left in the buffer.
#include "settings/base/loc_names.h"
#include "storage/store_seams.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include <winspool.h>
#include <strsafe.h>

enum {
    SCRATCH_BYTES = 1044,  // reads up to this size allocate nothing
    NUMBER_CHARS = 16,     // numbers are read from at most 15 characters
    SENTINEL_EXTRA = 9,    // the sentinel default: size + 9 '*'
};

// The two text items whose empty key empties them (a missing key leaves them alone).
static BOOL IsSentinelText(UINT64 id) { return id == ITEM_vdmCopyProtectChar || id == ITEM_wdmAuthenticationUserName; }

static BOOL IsBit(UINT type) { return type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31; }
static BOOL IsText(UINT type)
{
    return type == ITYPE_TEXT || type == ITYPE_WTEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT8;
}
static BOOL IsNumber(UINT type) { return type >= ITYPE_S8 && type <= ITYPE_U32; }

// Bytes a number of the type code takes in printer data.
static UINT NumberBytes(UINT type)
{
    if (type == ITYPE_S8 || type == ITYPE_U8) return 1;
    if (type == ITYPE_S16 || type == ITYPE_U16) return 2;
    return 4;
}

// vdmLogging is kept as REG_DWORD, every other item as REG_BINARY.
static DWORD RegistryTypeOf(const ItemDescriptor* row) { return row->id == ITEM_vdmLogging ? REG_DWORD : REG_BINARY; }

// ---- printer data ------------------------------------------------------------------------------------

static BOOL WriteNamed(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR valueName)
{
    UINT type = ITEM_TYPE(row->sizeType), size = ITEM_SIZE(row->sizeType);
    BYTE raw[4] = {0, 0, 0, 0};
    const BYTE* data = raw;
    DWORD bytes;
    if (IsText(type)) {
        data = ItemValuePtr(ctx, row);
        if (!data) return TRUE;
        bytes = size;
    } else if (IsBit(type)) {
        VbPutU32(raw, ItemReadStoredValue(ctx, row) ? 1u : 0u);
        bytes = 4;
    } else if (IsNumber(type)) {
        VbPutU32(raw, (UINT32)ItemReadStoredValue(ctx, row));
        bytes = NumberBytes(type);
    } else {
        // No printer-data form for the codes the item table does not use.
        return TRUE;
    }
    return SetPrinterDataW(printer, (LPWSTR)valueName, RegistryTypeOf(row), (LPBYTE)data, bytes) == ERROR_SUCCESS;
}

BOOL PrnDataWriteItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row)
{
    if (!row || !row->keyName || !row->keyName[0]) return TRUE;
    return WriteNamed(printer, ctx, row, row->keyName);
}

BOOL PrnDataWriteItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* row)
{
    if (!row || !row->aux || !row->aux->itemName || !row->aux->itemName[0]) return FALSE;
    return WriteNamed(printer, ctx, row, row->aux->itemName);
}

// One value of the server queue's printer data through the print-server module (exactly the
// item's size, stored in the local queue too) into the item.
static BOOL ReadFromServer(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR valueName, void* serverState)
{
    UINT type = ITEM_TYPE(row->sizeType), size = ITEM_SIZE(row->sizeType);
    DWORD expected = IsBit(type) ? 4 : size;
    DWORD regType = RegistryTypeOf(row);
    BYTE* storage = ItemValuePtr(ctx, row);
    if (!serverState || !expected || !storage) return FALSE;
    BYTE* buf = (BYTE*)UtilAllocZero(expected);
    if (!buf) return FALSE;
    BOOL ok = StoreDevcomm()->pullPrinterData(printer, valueName, NULL, buf, expected, NULL, regType,
                                              (struct _ServerModuleState*)serverState) != 0;
    if (ok && IsBit(type)) ok = ItemWriteStoredValue(ctx, row, VbGetU32(buf) != 0);
    else if (ok) CopyMemory(storage, buf, size);
    UtilFreeGlobal(buf);
    return ok;
}

static BOOL ReadNamed(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR valueName, UINT32 flags,
                      void* serverState)
{
    if (flags & PRNDATA_READ_FROM_SERVER) return ReadFromServer(printer, ctx, row, valueName, serverState);
    UINT type = ITEM_TYPE(row->sizeType), size = ITEM_SIZE(row->sizeType);
    DWORD regType = 0, needed = 0;
    if (IsBit(type)) {
        BYTE raw[4] = {0, 0, 0, 0};
        if (GetPrinterDataW(printer, (LPWSTR)valueName, &regType, raw, 4, &needed) != ERROR_SUCCESS) return FALSE;
        return ItemWriteStoredValue(ctx, row, VbGetU32(raw) != 0);
    }
    BYTE* storage = ItemValuePtr(ctx, row);
    if (!size || !storage) return FALSE;
    BYTE scratch[SCRATCH_BYTES];
    BYTE* buf = scratch;
    if (size > SCRATCH_BYTES) {
        buf = (BYTE*)UtilAllocZero(size);
        if (!buf) return FALSE;
    } else {
        ZeroMemory(scratch, size);
    }
    // A value larger than the item does not fit the buffer and fails the read.
    BOOL ok = GetPrinterDataW(printer, (LPWSTR)valueName, &regType, buf, size, &needed) == ERROR_SUCCESS;
    if (ok) CopyMemory(storage, buf, size);
    if (buf != scratch) UtilFreeGlobal(buf);
    return ok;
}

BOOL PrnDataReadItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, UINT32 flags, void* serverState)
{
    if (!row || !row->keyName || !row->keyName[0]) return TRUE;
    return ReadNamed(printer, ctx, row, row->keyName, flags, serverState);
}

BOOL PrnDataReadItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* row)
{
    if (!row || !row->aux || !row->aux->itemName || !row->aux->itemName[0]) return FALSE;
    return ReadNamed(printer, ctx, row, row->aux->itemName, 0, NULL);
}

// ---- INI form ------------------------------------------------------------------------------------------

static BOOL IsDrivePath(LPCWSTR path) { return path && path[0] && path[1] == ':'; }

// The row's section, or the printer's name in its place.
static LPCWSTR SectionOf(DriverContext* ctx, const ItemDescriptor* row, BOOL reading)
{
    if (row->sectionName && row->sectionName[0]) return row->sectionName;
    if (!ctx) return NULL;
    return reading ? LocGetPrinterNameFromInfo(ctx, ctx->work ? ctx->work->identity.printerInfo : NULL)
                   : LocGetPrinterName(ctx);
}

// The key's value: from the in-memory section when one is given, else from the file.
static DWORD ReadKey(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD capacity, LPCWSTR path,
                     const WCHAR* sectionText, UINT32* cursor)
{
    if (sectionText) {
        UINT32 start = 0;
        return VsuGetKeyValue(key, def, out, capacity, sectionText, cursor ? cursor : &start);
    }
    return IniGetString(section, key, def, out, capacity, path);
}

// Decimal text as an unsigned 32-bit number: blanks, a sign, the digits; beyond the range the
// nearest end (a negative number wraps, as the signed form would store it).
static UINT32 ParseUnsigned(LPCWSTR s)
{
    while (*s == ' ' || *s == '\t') s++;
    BOOL negative = FALSE;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    UINT64 v = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if ((v = v * 10 + (UINT64)(*s - '0')) > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
    if (negative) return v > 0x80000000ull ? 0x80000000u : (UINT32)(0u - (UINT32)v);
    return (UINT32)v;
}

// A number's text as the item stores it, cut to its width.
static LONG_PTR NumberOf(const ItemDescriptor* row, LPCWSTR text)
{
    UINT type = ITEM_TYPE(row->sizeType), size = ITEM_SIZE(row->sizeType);
    if (type == ITYPE_U32) return (LONG_PTR)ParseUnsigned(text);
    LONG v = UtilParseLong(text);
    switch (type) {
    case ITYPE_S8: return (INT8)v;
    case ITYPE_S16: return (INT16)v;
    case ITYPE_U8: return (UINT8)v;
    case ITYPE_U16: return (UINT16)v;
    case ITYPE_S32: return (INT32)v;
    default: break;
    }
    // A bit item: the number cut by the item's size decides.
    UINT32 u = (UINT32)v;
    if (size == 1) u &= 0xFF;
    else if (size == 2) u &= 0xFFFF;
    else if (size != 4) u = 0;
    return u != 0;
}

static BOOL ReadTextKey(DriverContext* ctx, ItemDescriptor* row, LPCWSTR section, LPCWSTR path, const WCHAR* text,
                        UINT32* cursor)
{
    UINT size = ITEM_SIZE(row->sizeType);
    if (!size) return FALSE;
    if (!IsSentinelText(row->id)) {
        LPWSTR buf = (LPWSTR)UtilAllocZero((size + 1) * sizeof(WCHAR));
        if (!buf) return FALSE;
        BOOL ok = ReadKey(section, row->keyName, TEXT(""), buf, size, path, text, cursor) && buf[0] &&
                  ItemSetString(ctx, row, buf) != NULL;
        UtilFreeGlobal(buf);
        return ok;
    }
    // A default longer than the item can hold tells an empty key from a missing one.
    UINT marks = size + SENTINEL_EXTRA;
    LPWSTR def = (LPWSTR)UtilAllocZero((marks + 1) * sizeof(WCHAR));
    LPWSTR buf = (LPWSTR)UtilAllocZero((marks + 1) * sizeof(WCHAR));
    BOOL ok = FALSE;
    if (def && buf) {
        for (UINT i = 0; i < marks; i++) def[i] = '*';
        DWORD n = ReadKey(section, row->keyName, def, buf, marks + 1, path, text, cursor);
        if (n == 0 || memcmp(buf, def, marks * sizeof(WCHAR)) != 0) {
            buf[size] = 0;
            ok = ItemSetString(ctx, row, buf) != NULL;
        }
    }
    UtilFreeGlobal(def);
    UtilFreeGlobal(buf);
    return ok;
}

BOOL VsuReadItemKey(DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, const WCHAR* sectionText, UINT32* cursor)
{
    if (!row || !IsDrivePath(iniPath) || !row->keyName || !row->keyName[0]) return TRUE;
    LPCWSTR section = SectionOf(ctx, row, TRUE);
    if (!section && !sectionText) return FALSE;
    UINT type = ITEM_TYPE(row->sizeType);
    if (IsText(type)) return ReadTextKey(ctx, row, section, iniPath, sectionText, cursor);
    if (!IsNumber(type) && !IsBit(type)) return TRUE;
    WCHAR number[NUMBER_CHARS];
    if (!ReadKey(section, row->keyName, TEXT(""), number, NUMBER_CHARS, iniPath, sectionText, cursor) || !number[0])
        return FALSE;
    return ItemWriteStoredValue(ctx, row, NumberOf(row, number));
}

// The value text of a number by the type code.
static void FormatNumber(DriverContext* ctx, const ItemDescriptor* row, LPWSTR out, UINT capacity)
{
    UINT type = ITEM_TYPE(row->sizeType);
    LONG_PTR v = ItemReadStoredValue(ctx, row);
    if (IsBit(type)) StringCchPrintfW(out, capacity, TEXT("%d"), v ? 1 : 0);
    else if (type == ITYPE_S8 || type == ITYPE_S16 || type == ITYPE_S32)
        StringCchPrintfW(out, capacity, TEXT("%ld"), (LONG)(INT32)v);
    else StringCchPrintfW(out, capacity, TEXT("%lu"), (ULONG)(UINT32)v);
}

BOOL PrnDataWriteItemIni(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, WCHAR* buffer,
                         UINT32* cursor, UINT32 bufferChars)
{
    if (!row || !IsDrivePath(iniPath) || !row->keyName || !row->keyName[0]) return TRUE;
    UINT type = ITEM_TYPE(row->sizeType);
    if (!IsText(type) && !IsNumber(type) && !IsBit(type)) return TRUE;
    LPCWSTR section = SectionOf(ctx, row, FALSE);
    if (!buffer && (!section || !section[0])) return FALSE;
    WCHAR number[NUMBER_CHARS];
    LPWSTR value = number;
    LPWSTR text = NULL;
    if (IsText(type)) {
        value = text = (LPWSTR)UtilAllocZero((ItemStringCapacity(row) + 1) * sizeof(WCHAR));
        if (!text || !ItemGetString(ctx, row, text)) {
            UtilFreeGlobal(text);
            return FALSE;
        }
    } else {
        FormatNumber(ctx, row, number, ARRAYSIZE(number));
    }
    BOOL ok;
    if (buffer) {
        ok = cursor && VsuAppendKey(cursor, row->keyName, value, buffer, bufferChars);
    } else {
        // The value as the profile API reads it back; a value holding a line end is refused.
        UINT room = (UINT)lstrlenW(value) + 3;
        LPWSTR line = (LPWSTR)UtilAllocZero(room * sizeof(WCHAR));
        ok = line && VsuFormatValue(value, line, room) && IniWriteString(section, row->keyName, line, iniPath);
        UtilFreeGlobal(line);
    }
    UtilFreeGlobal(text);
    return ok;
}
