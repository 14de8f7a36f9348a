// What is done with a driver context (its record is settings/base/context_record.h): the build
// hooks, the two process-wide context caches, the accessors, the feature-module list and the page
// and control lookups. (The history ring and the other value blocks a context keeps are the
// items': settings/items/item_blocks.h.)
#pragma once
#include <windows.h>
#include "settings/base/context_record.h"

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
// The hooks installed (every field NULL without any): the default block's builder reads
// `createDefault` (DescCreateDefaultBlock, settings/devmode/devmode.h).
const CtxBuildHooks* CtxGetBuildHooks(void);

// ---- caches (process-wide) ------------------------------------------------------------------
// Creating, opening and closing a context: session/ctx_open.h.
// Destroys the cached contexts released more than CTX_CACHE_LIFETIME_MS ago, or all of them;
// the number destroyed.
INT32 CtxCachePurge(BOOL all);
// Empties both cache tables without destroying anything and without taking the cache locks
// (process attach, before the locks are created).
void CtxCacheReset(void);
// Process attach (and the graphics library's enable): empties the context caches (CtxCacheReset),
// creates the two cache locks and forgets the mutex handle (EnvCreateLocks). No caller needs it
// before using the library: a cache lock is made on its first use and the mutex is opened when
// first taken.
void EnvInitLocks(void);
// Number of contexts held by table 1 or 2 (diagnostics and tests).
INT32 CtxCacheCount(int table);  // Tests and diagnostics only.

// ---- helpers ------------------------------------------------------------------------------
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
INT32 CtxDispatchDialogMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                               LPARAM lParam);
INT32 CtxBroadcastEvent(DriverContext* ctx, UINT event, void* data);
// Event 11: the settings were replaced in bulk.
void CtxNotifySettingsReloaded(DriverContext* ctx);
// The dialog callback of the feature modules of the builds without user interface: answers none.
INT32 ModDialogNone(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                    void* priv);

// ---- item rows ------------------------------------------------------------------------------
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

VPLX_END_DECLS
