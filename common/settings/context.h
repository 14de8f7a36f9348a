// The driver context: the per-printer working record every settings operation takes first,
// its work record, its copies of the item, page and model tables, the feature-module list,
// the two process-wide context caches, the history ring and the page and control lookups.
#pragma once
#include <windows.h>
#include "settings/base/value_block.h"
#include "settings/base/util.h"
#include "settings/tables/table_types.h"
#include "settings/base/env_identity.h"

typedef struct DescriptionImage DescriptionImage;   // the compiled model description
typedef struct ApiContextState ApiContextState;     // state of the application interface
typedef struct _FeatureNode FeatureNode;            // a feature node of the description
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
    UINT64 sizeType;        // bits 0-15 size, 24-29 type code, 30-31 section
    UINT64 offset;          // in its section
    UINT64 storeKind;
    LPCWSTR sectionName;
    LPCWSTR keyName;
    UINT64 stateBits;       // bits 0-1 write marker, bits 2-9 the row's static flags
    ItemAuxRecord* aux;
    UINT64 runtimeFlags;    // bit 31 length in display units; 0x11F0000 change kinds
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
typedef INT32 (*FeatureDialogFn)(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message,
                                 WPARAM wParam, LPARAM lParam, void* priv);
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
// and frees it through the release it installs (UiSetDialogStateRelease, ui_services.h).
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

    PrinterIdentity identity;   // env_spool, storage_services (names and spooler records)
    StorageState* storage;      // storage_* (INI paths, language, free sizes, undo fonts, presets)
    SheetState* sheet;          // the sheet entry points and devmode_commit
    DocumentState* document;    // devmode_merge, the graphics library's save sets and chapters
    ApiContextState* api;       // api_services (the application interface)
    RuleState* rules;           // common/rules
    DevcommState* devcomm;      // common/devcomm
    DialogState* dialog;        // ui64/pages (the property pages), NULL until a page needs it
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
#define CTX_MODE_BARE 4

// How a context is released (CtxDestroy).
enum {
    CTX_RELEASE_CACHE_GENERAL = 0,  // offer to table 2
    CTX_RELEASE_CACHE_DEVCAPS = 4,  // offer to table 1
    CTX_RELEASE_DESTROY = 5,        // destroy at once
    CTX_RELEASE_KEEP_FONTS = 6,     // any other value: destroy, leave the font lists alone
};

#define CTX_CACHE_LIFETIME_MS 500u

// ---- seams filled by other parts of the library -------------------------------------------

// What the context asks of the model description and of the default devmode builder.
// `loadImage` binds the model description; without one the context loads the compiled image
// of its queue's data file (DescLoadImage), and creation in modes 0-3 fails when there is none.
// `createDefault` builds the default value block of a new context for a creation mode 0-3;
// without one the context gets the default devmode of its description (DmCreateDefault).
// `isPrintPaperLandscape` answers whether the
// printed paper lies landscape (the second value lists of items 120 and 121); without it the
// sheet rule RuleIsPrintPaperLandscape answers.
typedef struct _CtxBuildHooks {
    DescriptionImage* (*loadImage)(DriverContext* ctx);
    SettingsValueBlock* (*createDefault)(DriverContext* ctx, int mode);
    INT32 (*isPrintPaperLandscape)(DriverContext* ctx);
} CtxBuildHooks;

VPLX_BEGIN_DECLS
// Installs the hooks (NULL restores the built-in behaviour) and returns the previous ones.
// Only tests and tools that want contexts of their own making install any.
CtxBuildHooks CtxSetBuildHooks(const CtxBuildHooks* hooks);  // Test seam.
// A bare value block: every value 0, the private header's section bases in place; NULL when
// there is no memory. The `createDefault` of callers that want contexts without the
// description's defaults.
SettingsValueBlock* CtxCreateBareBlock(DriverContext* ctx, int mode);  // For test build hooks.

// ---- caches (process-wide) ------------------------------------------------------------------
// Creating, opening and closing a context: session/ctx_open.h.
// Destroys the cached contexts released more than CTX_CACHE_LIFETIME_MS ago, or all of them;
// the number destroyed.
INT32 CtxCachePurge(BOOL all);
// Empties both cache tables without destroying anything and without taking the cache locks
// (process attach, before the locks are created).
void CtxCacheReset(void);
// Number of contexts held by table 1 or 2 (diagnostics and tests).
INT32 CtxCacheCount(int table);  // Tests and diagnostics only.

// ---- helpers ------------------------------------------------------------------------------
BOOL CtxSaveDevmodeCopy(DriverContext* ctx);
BOOL CtxFreeSavedFontLists(DriverContext* ctx);
const void* CtxFindDriverName(DriverContext* ctx, LPCWSTR name);
BOOL CtxTestModeFlags(DriverContext* ctx, UINT32 bits);
// The creation mode of the context (0-4, CTX_FLAG_MODE_MASK of its flags); 0 without a work record.
INT32 CtxGetMode(DriverContext* ctx);
// One of the document's two save sets of the output-paper adjustments (set 0 or 1); NULL for
// another set number or a context without a work record.
DmDocSaveSet* CtxGetDocSaveSet(DriverContext* ctx, int set);
// Where the job header's chapter table of the context is kept (a global block the context frees
// when its feature modules detach); NULL without a work record.
void** CtxGetChapterTableSlot(DriverContext* ctx);
// The merge flags of the context's work record (0 without one); the setter returns the old word.
UINT32 CtxGetMergeFlags(DriverContext* ctx);
UINT32 CtxSetMergeFlags(DriverContext* ctx, UINT32 flags);
LPCWSTR CtxCopyLanguageCode(DriverContext* ctx);
LPCWSTR CtxGetPrinterName(DriverContext* ctx);
// CtxGetPrinterNameFromCopy is used by the locale INI defaults (inst_locale).
// No caller in the driver: kept for the interface.
LPCWSTR CtxGetPrinterNameFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo);
LPCWSTR CtxGetPrinterNameFromCopy(void* ignored, DriverContext* ctx);

// The process-wide printer-initialisation mark (PrinterInitInProgress): while any caller of the
// initialisation worker is inside its work, every new context is install work (kind bit 0x40000)
// and uses the common user settings file. Kept as a count of the works running, so that one
// thread that ends does not clear the mark of another: each CtxEnterPrinterInit is matched by
// exactly one CtxLeavePrinterInit on every path (a leave without an enter changes nothing).
// CtxGetPrinterInitDepth is the count (0 when no work runs); every entry point of the printer
// interface ends with the count it began with.
void CtxEnterPrinterInit(void);
void CtxLeavePrinterInit(void);
LONG CtxGetPrinterInitDepth(void);

// ---- feature modules ------------------------------------------------------------------------
BOOL CtxAttachFeatureModules(DriverContext* ctx);
void CtxDetachFeatureModules(DriverContext* ctx);
INT32 CtxQueryFeatureModules(DriverContext* ctx, UINT16 code);
INT32 CtxDispatchDialogMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message,
                               WPARAM wParam, LPARAM lParam);
INT32 CtxBroadcastEvent(DriverContext* ctx, UINT event, void* data);
// Event 11: the settings were replaced in bulk.
void CtxNotifySettingsReloaded(DriverContext* ctx);

// ---- history and item rows ------------------------------------------------------------------
BOOL CtxPushDevmodeHistory(DriverContext* ctx);
BOOL CtxPopDevmodeHistory(DriverContext* ctx, BOOL restore);
ItemTable* CtxSaveItemRows(DriverContext* ctx);
void CtxRestoreItemRows(DriverContext* ctx, ItemTable* copy);

// ---- pages and controls ---------------------------------------------------------------------
PageRow* CtxFindPageById(DriverContext* ctx, UINT16 pageId);
PageRow* CtxFindPageByWindow(DriverContext* ctx, HWND window);
PageRow* CtxFindPageByName(DriverContext* ctx, const char* name);
ControlRow* CtxGetPageControl(PageRow* page, INT32 index);  // NULL for a NULL page or past its count.
ControlRow* CtxFindControlByItem(DriverContext* ctx, PageRow* page, UINT16 controlId);
ControlRow* CtxFindControlByWindow(DriverContext* ctx, PageRow* page, HWND window);
ControlRow* CtxFindControlById(DriverContext* ctx, PageRow* page, UINT16 symbolId);
// No caller in the driver: kept for the interface.
ControlRow* CtxFindControlBySymbolName(DriverContext* ctx, PageRow* page, const char* name);

// ---- template -------------------------------------------------------------------------------
DriverContext* TblGetTemplateContext(void);
// The context itself, or the template for NULL.
DriverContext* CtxOrTemplate(DriverContext* ctx);
VPLX_END_DECLS
