// The interface of the printer maker's bidi module "vx4man64.dll": its initialise export, the
// entry table it fills, the request masks, the answer codes of get and get extended and the
// answers the driver tolerates. The module's own code and the driver both build on this contract.
#pragma once
#include <windows.h>

#define BIDI_MODULE_NAME TEXT("vx4man64.dll")
#define BIDI_MODULE_NAME_9X TEXT("vxoman32.dll")
#define BIDI_EXPORT_INITIALIZE "ZandoInitializeBidiApiV2W"

// Request category masks.
#define BIDI_MASK_PARTIAL 0x104u           // the version texts only
#define BIDI_MASK_FULL 0x2011Cu            // trays, options, memory, versions
#define BIDI_MASK_CUSTOM_MEDIA 0x2000000u  // added when custom media are wanted
// The one category of prepare and get extended.
#define BIDI_CATEGORY_EXTENDED 15u
// The model-name buffer of the model name entry, in characters (32 and a terminator).
#define BIDI_MODEL_NAME_CHARS 33u

// Answer codes of get.
enum {
    BIDI_ANSWER_TRAYS = 1,           // u32 device tray codes; the return value is the count
    BIDI_ANSWER_OPTIONS = 2,         // u32 installed-option codes
    BIDI_ANSWER_SYSTEM_VERSION = 8,  // narrow text
    BIDI_ANSWER_MEMORY = 11,         // u32 memory size in kilobytes
    BIDI_ANSWER_TRAY_PAPER = 20,     // u32 device paper code per tray
    BIDI_ANSWER_TRAY_MEDIA = 21,     // u32 device media code per tray
    BIDI_ANSWER_TRAY_ATTR = 23,      // u32 attribute word per tray
    BIDI_ANSWER_CUSTOM_COUNT = 80,
    BIDI_ANSWER_CUSTOM_MEDIA = 81,
    BIDI_ANSWER_CUSTOM_NAMES = 82,
    BIDI_ANSWER_CUSTOM_CHARSET = 83,
};
// Sub-codes of get extended (category 15).
enum {
    BIDI_EXT_EMULATION_VERSION = 2,  // narrow text
    BIDI_EXT_MEMORY_TYPE = 258,      // u32: 1 or 2
    BIDI_EXT_OTHER = 259,            // narrow text
};
// Bits of the tray attribute word.
#define BIDI_ATTR_LOCKED 0x1u
#define BIDI_ATTR_COVER 0x4u
#define BIDI_ATTR_MARK_SHEET 0x8u
#define BIDI_ATTR_REVERSE_COVER 0x200u

// Last errors the driver takes as success: after request or prepare, and after a size probe of
// get extended.
#define BIDI_ERROR_TOLERATED_REQUEST 102u
#define BIDI_ERROR_TOLERATED_PROBE 5u
// get answers -1 on error.
#define BIDI_GET_ERROR (-1)

typedef HANDLE BIDI_HANDLE;

// The entry table the initialise export fills: an 8-byte head of the module's own, then eight
// entry points. Every entry reports a failure through the thread's last error.
typedef struct _BidiEntryTable {
    BYTE head[8];
    // Opens the printer (UTF-16 name): non-zero and *ok non-zero = the printer answers.
    BOOL (*open)(LPCWSTR printer, BIDI_HANDLE* handle, INT32* ok);
    void (*close)(BIDI_HANDLE handle);
    // Sends a request of the category mask; *request receives the request handle; *out is the
    // module's own word. Non-zero = success.
    BOOL (*request)(BIDI_HANDLE handle, BIDI_HANDLE* request, UINT32 mask, UINT32* out);
    // Prepares the extended answers of a category on the request; non-zero = success.
    BOOL (*prepare)(BIDI_HANDLE handle, BIDI_HANDLE* request, UINT16 category, UINT32 one);
    // The printer's model name into buf (chars characters, terminated); non-zero = success.
    BOOL (*modelName)(BIDI_HANDLE handle, UINT32 zero, LPWSTR buf, UINT32 chars);
    void* unused;
    // An answer: with a null buffer only *needed counts; with a buffer the entry count for array
    // answers, non-zero for texts, BIDI_GET_ERROR on error.
    INT32 (*get)(BIDI_HANDLE request, UINT32 code, void* buf, UINT32 size, UINT32* needed);
    // An extended answer; non-zero = success.
    BOOL (*getExtended)(BIDI_HANDLE request, UINT16 category, UINT32 subCode, void* buf, UINT32 size, UINT32* needed);
} BidiEntryTable;
static_assert(sizeof(BidiEntryTable) == 8 + 8 * sizeof(void*), "BidiEntryTable: head and eight slots");

// The initialise export: fills the table; non-zero on success.
typedef BOOL (*BidiInitializeFn)(BidiEntryTable* table);
