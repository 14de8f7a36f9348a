// The driver context's record: the per-printer working record every settings operation takes
// first, its work record with the subsystems' records it points to, and the item and feature-
// module tables it carries. Types only: the functions on a context are in settings/context/context.h.
#pragma once
#include <windows.h>
#include "value_block.h"
#include "util.h"
#include "settings/tables/table_types.h"
#include "env_identity.h"

typedef struct DescriptionImage DescriptionImage;  // the compiled model description
typedef struct ApiContextState ApiContextState;    // state of the application interface
typedef struct _FeatureNode FeatureNode;           // a feature node of the description
typedef struct _MessageTable MessageTable;
typedef struct _PageTable PageTable;
typedef struct _PageRow PageRow;
typedef struct _ControlRow ControlRow;
typedef struct _ModelInfo ModelInfo;
typedef struct _DriverContext DriverContext;

// ---- items ------------------------------------------------------------------------------

// Per-context companion of a descriptor: the value map (replaceable per context) and the
// item name.
typedef struct _ItemAuxRecord {
    const ItemValueMap* valueMap;
    LPCWSTR itemName;
} ItemAuxRecord;

// Run-time item row of a context's item table.
typedef struct _ItemDescriptor {
    UINT64 id;
    UINT64 symbolId;
    UINT64 sizeType;  // bits 0-15 size, 24-29 type code, 30-31 section
    UINT64 offset;    // in its section
    UINT64 storeKind;
    LPCWSTR sectionName;
    LPCWSTR keyName;
    UINT64 stateBits;  // bits 0-1 write marker, bits 2-9 the row's static flags
    ItemAuxRecord* aux;
    UINT64 runtimeFlags;  // bit 31 length in display units; 0x11F0000 change kinds
} ItemDescriptor;
static_assert(sizeof(ItemDescriptor) == 80, "ItemDescriptor: ten 64-bit fields");

typedef struct _ItemTable {
    INT16 count;
    ItemDescriptor* rows;
    ItemAuxRecord* auxRecords;  // the companions of the rows, one block owned by the table
} ItemTable;

#define ITEM_STATE_WRITTEN_MASK 0x3ull
#define ITEM_STATE_STATIC_MASK 0x3FFull
#define ITEM_RT_DISPLAY_UNITS 0x80000000ull
#define ITEM_RT_CHANGE_MASK 0x11F0000ull

// ---- feature modules --------------------------------------------------------------------

typedef INT32 (*FeatureQueryFn)(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
typedef INT32 (*FeatureDialogFn)(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                                 LPARAM lParam, void* priv);
typedef INT32 (*FeatureEventFn)(DriverContext* ctx, UINT event, void* data, void* priv);

typedef struct _FeatureModuleRow {
    INT64 privateSize;
    void* privateData;
    FeatureQueryFn query;
    FeatureDialogFn dialog;
    FeatureEventFn event;
} FeatureModuleRow;
static_assert(sizeof(FeatureModuleRow) == 40, "FeatureModuleRow: 40-byte rows");

typedef struct _FeatureModuleList {
    FeatureModuleRow* rows;
    INT16 count;
} FeatureModuleList;
static_assert(sizeof(FeatureModuleList) == 16, "FeatureModuleList");

// ---- work record --------------------------------------------------------------------------

enum {
    CTX_SCRATCH_CHARS = 1025,
    CTX_HISTORY_DEPTH = 3,
};

// The records of the rules and of printer communication: those layers sit above settings,
// make and free their records themselves (rules/rule_state.h, devcomm/devcomm_state.h), and
// the context only holds them.
typedef struct _RuleState RuleState;
typedef struct _DevcommState DevcommState;
// The record of the property pages (open pages, pictures): the user-interface library makes it
// and frees it through the release it installs (UiSetDialogStateRelease, context_pages.h).
typedef struct _DialogState DialogState;
// The records of the settings storage (storage_state.h), of the sheet entry points
// (ui_sheet_state.h) and of the devmode merge (devmode_doc_state.h): made with the work record
// in one block and freed with it; only the code that uses one includes its header.
typedef struct _StorageState StorageState;
typedef struct _SheetState SheetState;
typedef struct _DocumentState DocumentState;
typedef struct _DmDocSaveSet DmDocSaveSet;

// The context's working record: the context's own state (creation kind and mode, the caller's
// mode bits, change tracking, the history ring, the applied and lock-default copies, the
// feature modules), then one member per subsystem record. Each record belongs to the code
// named beside it; other libraries reach it through that code's functions.
typedef struct _WorkArea {
    UINT32 kind;
    INT16 mode;
    INT32 docPropertiesMode;
    INT32 useGlobalMutex;
    INT32 checkAdmin;
    INT32 changed;
    UINT32 changeFlags;
    SettingsValueBlock* historyBlocks[CTX_HISTORY_DEPTH];
    UINT32 historyChangeMasks[CTX_HISTORY_DEPTH];
    SettingsValueBlock* savedBlock;
    SettingsValueBlock* defaultBlock;
    UINT32 modelVariantBits;
    UINT16 pendingLabelId;
    WCHAR scratchText[CTX_SCRATCH_CHARS];
    FeatureModuleList* featureModules;

    PrinterIdentity identity;  // env_identity.h, filled by env_spool.cpp: the printer names and spooler records
    StorageState* storage;     // storage_* (INI paths, language, free sizes, undo fonts, presets)
    SheetState* sheet;         // the sheet entry points and devmode_commit
    DocumentState* document;   // devmode_merge, the graphics library's save sets and chapters
    ApiContextState* api;      // context_api (the application interface)
    RuleState* rules;          // common/rules
    DevcommState* devcomm;     // common/devcomm
    DialogState* dialog;       // ui64/pages (the property pages), NULL until a page needs it
} WorkArea;

// ---- the context --------------------------------------------------------------------------

struct _DriverContext {
    HANDLE printer;
    HANDLE secondPrinter;
    UINT16 currentPageId;
    ItemTable* items;
    PageTable* pages;
    const SymbolTable* symbols;
    const ValueNameTable* valueNames1;
    const ValueNameTable* valueNames2;
    const MessageTable* messages;
    ModelInfo* modelInfo;
    SettingsValueBlock* values;
    DescriptionImage* image;
    WorkArea* work;
    HMODULE stringModule;
    HMODULE bitmapModule;
};

// Context kinds.
#define CTX_KIND_UI 0x80000000u
#define CTX_KIND_SILENT_DOCPROP 0x2000000u
#define CTX_KIND_DEVCAPS 0x1000000u
#define CTX_KIND_GRAPHICS 0x20000000u
#define CTX_KIND_GRAPHICS_REQUEST 0x10000u
#define CTX_KIND_EXC_PJL 0x100000u
#define CTX_KIND_EXC_DRIVER 0x200000u
#define CTX_KIND_INSTALL_BIT 0x40000u

// Creation flags.
#define CTX_FLAG_MODE_MASK 0x00FF
#define CTX_FLAG_HOLDS_MUTEX 0x0100
#define CTX_FLAG_NO_ADMIN_CHECK 0x0200
#define CTX_FLAG_LOAD_STORED 0x0400
#define CTX_FLAG_REUSE 0x0800
#define CTX_FLAG_ANY_HANDLE 0x1000

// Creation modes (CTX_FLAG_MODE_MASK of the creation flags). Modes 0-3 bind the description and
// build a default devmode; only the full mode loads the stored settings without
// CTX_FLAG_LOAD_STORED and applies the pending install-time settings and the queue's locks.
enum {
    CTX_MODE_FULL = 0,
    // The display language from the driver's own help file; a queue devmode that is taken has
    // its derived fields refreshed.
    CTX_MODE_DRIVER_LANGUAGE = 1,
    // The driver name is not looked up.
    CTX_MODE_NO_DRIVER_NAME = 2,
    // The queue's stored devmode is taken only at the current devmode version.
    CTX_MODE_CURRENT_VERSION = 3,
    // A bare record: no description, no value block (this mode and above).
    CTX_MODE_BARE = 4,
};

// The page table a context carries (its rows are the property sheets': settings/context/context_pages.h).
struct _PageTable {
    INT16 count;
    PageRow* rows;
};
