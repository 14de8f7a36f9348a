// The language resource libraries of a context and their strings: the string library (string
// table, dialog templates, icons and part of the bitmaps) and the picture library (the other
// bitmaps), each loaded on first use and kept until the context is released; strings by id,
// decorated with current setting values where the decoration table says so; the library of a
// bitmap id; and decimal numbers for display, with a decimal comma in the languages that use one.
#pragma once
#include "settings/context/context.h"

// Kinds of decoration.
enum {
    RES_DECORATE_TRAY_NAME = 1,     // ":" and the tray's own name
    RES_DECORATE_CUSTOM_SIZE = 2,   // a custom size with its dimensions and unit
    RES_DECORATE_UNIT = 3,          // the current display unit's name
    RES_DECORATE_MODULE = 4,        // rewritten by the feature modules (event 16)
    RES_DECORATE_SIZE_RANGE = 5,    // a "%s"-"%s" template filled with the size range
    RES_DECORATE_CUSTOM_MEDIA = 6,  // a custom media name
};
enum { RES_STRING_LIBRARY = 0, RES_PICTURE_LIBRARY = 1 };

typedef struct _ResDecorationRow {
    INT32 stringId;
    UINT16 itemId;
    UINT16 zero;
    INT32 kind;
} ResDecorationRow;
static_assert(sizeof(ResDecorationRow) == 12, "ResDecorationRow: 12-byte rows");

typedef struct _ResPictureRange {
    INT32 first, last;
    INT32 library;
} ResPictureRange;
static_assert(sizeof(ResPictureRange) == 12, "ResPictureRange: 12-byte rows");

// Event 16 record: the feature modules rewrite the text in place.
typedef struct _ResModuleTextEvent {
    INT64 stringId;
    LPWSTR text;
    INT64 capacity;  // characters of text, its terminator included
} ResModuleTextEvent;

// The size limits of a custom size for a tray and orientation (in 1/1200 inch), of the width
// (lengthFlag 0) or the length (1): the custom-size module's (features/size_limits.h), which
// session/session_seams.cpp installs when the library is loaded. FALSE when none.
typedef BOOL (*ResSizeLimitsFn)(DriverContext* ctx, LONG_PTR tray, LONG_PTR orientation, LONG* maximum, LONG* minimum,
                                INT32 lengthFlag);

// Provider of resource strings: fills buf (capacity in characters) with string id of the
// context's language library; returns the length, 0 when the string is missing.
typedef INT32 (*ResStringProvider)(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity);

// One string of the string library kept for a walk that sets many items to the same string:
// ResLoadStringMemo fills it and answers from it while the id and the capacity are the same.
typedef struct _ResStringMemo {
    BOOL held;
    HMODULE library;  // the library the string came from
    UINT id;
    INT32 capacity;
    BOOL decorate;
    INT32 length;
    WCHAR text[CTX_SCRATCH_CHARS];
} ResStringMemo;

VPLX_BEGIN_DECLS
// Resource strings. ResLoadString empties the buffer and fills it from the installed provider,
// else from the context's language resource library (ResLoadLibraryString); without the library the
// buffer stays empty. Returns the length.
ResStringProvider ResSetStringProvider(ResStringProvider provider);  // Test seam.
INT32 ResLoadString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate);
void ResFreeModules(DriverContext* ctx);
LPWSTR ResUseDecimalComma(LPWSTR text);
// (The libraries' paths are LocGetLanguageFilePath and LocGetResourceDllPath of the storage
// services.) The context's string and picture libraries, loaded with LoadLibraryW on first use;
// NULL when they cannot be loaded (the next call tries again) and for the template.
HMODULE ResGetStringModule(DriverContext* ctx);
HMODULE ResGetPictureModule(DriverContext* ctx);
// String `id` of the library into buf (at most capacity - 1 characters and a terminator); the
// length, 0 and an empty buf when the library or the string is missing. ResLoadString uses
// this when no other provider is installed.
INT32 ResLoadLibraryString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity);
// String `id` of a module's string tables into buf, read from the resource itself (a longer
// string is cut to capacity - 1 characters); the length, 0 and an empty buf when the module, its
// table or the string is missing or the table is cut short.
INT32 ResReadStringTable(HMODULE module, UINT id, LPWSTR buf, INT32 capacity);
// The decoration of the first row of the decoration table for the string id (nothing when no
// row has it) on text, a buffer of capacity characters that the result always fits.
void ResDecorateString(DriverContext* ctx, UINT id, LPWSTR text, INT32 capacity);
// Whether the decoration table has a row for the string id (whose text then depends on the
// settings of the moment).
BOOL ResHasDecoration(UINT id);
// ResLoadString with a memo (NULL: ResLoadString itself). The memo is set empty by its owner
// (held 0) and serves one context. A string of the context's loaded library that has no
// decoration (or is loaded without it) is kept in the memo, and a load of the same id with the
// same capacity and decoration flag from the same library is answered from it; a string of an
// installed provider, a decorated one, or one loaded while the library is missing goes through
// ResLoadString each time.
INT32 ResLoadStringMemo(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate, ResStringMemo* memo);
// The length at which ANSI text of length bytes is cut to fit a buffer of capacity (the
// terminator included): length itself when it is below capacity, else at most capacity - 1
// bytes, ending before a double-byte lead byte (0x81-0x9F, 0xE0-0xFC) whose trail byte would be
// cut. 0 for a capacity below 2.
INT32 ResAnsiCutLength(const BYTE* text, INT32 length, INT32 capacity);
// src into out (capacity characters) through the ANSI code page, cut as ResAnsiCutLength says;
// the conversion holds at most 257 bytes. Returns the characters written.
INT32 ResCopyCutAsAnsi(LPCWSTR src, LPWSTR out, INT32 capacity);
// value as a fixed-point number with as many decimals as scale has factors of ten (1 to 4;
// any other scale: the integer), with a decimal comma where the display language uses one;
// buf holds at least RES_FIXED_POINT_CHARS characters. Returns buf.
#define RES_FIXED_POINT_CHARS 32
LPWSTR ResFormatFixedPoint(LPWSTR buf, LONG scale, LONG value, DriverContext* ctx);
// The library of a bitmap id: the one the picture-range table names for it (the next rows when
// that library cannot be loaded); NULL when no row holds the id. The resource form gives the raw
// RT_BITMAP resource from it (bitmap objects: res_bitmaps.h).
HMODULE ResGetBitmapModule(DriverContext* ctx, UINT id);
HGLOBAL ResLoadBitmapResource(DriverContext* ctx, UINT id);
// The library that holds a bitmap id: RES_STRING_LIBRARY, RES_PICTURE_LIBRARY, or -1 for none
// (the first matching row).
INT32 ResBitmapLibraryOf(UINT id);
const ResDecorationRow* ResGetDecorationTable(void);
const ResPictureRange* ResGetPictureRangeTable(void);
// Installs the custom-size limits (NULL: none, the values stay as they are); the previous one.
ResSizeLimitsFn ResSetSizeLimits(ResSizeLimitsFn fn);
VPLX_END_DECLS
