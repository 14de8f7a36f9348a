// What the settings library asks of the layers above it, as tables of functions those layers
// fill in at start-up (session/session_seams.cpp installs them all once, when the library is
// loaded). An entry called before its table is installed is a wiring fault: a debug build stops
// with the entry's name (seam_guard.h); a release build gives the answer of a model without
// rules, stored lists, printer communication or feature modules: no node, nothing disabled,
// greyed or locked, nothing loaded, no module.
#pragma once
#include "context_record.h"

typedef struct _DescPaperSize DescPaperSize;  // settings/items/item_nodes.h

// The model's rules (common/rules): the node of an item that its rules enable, the option
// tests (disabled, greyed, locked by an administrator's lock: the node's lock rules) and node
// actions, the output paper's size, the sheet orientation and the selectable
// values of an item.
typedef struct _CtxRuleHooks {
    FeatureNode* (*nodeForItem)(UINT16 itemId, DriverContext* ctx);
    FeatureNode* (*findNodeByNameIndex)(UINT16 symbolId, DriverContext* ctx);
    UINT32 (*isOptionDisabled)(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
    UINT32 (*isOptionGreyed)(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
    UINT32 (*isOptionLocked)(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
    UINT16 (*runNodeActions)(const FeatureNode* node, DriverContext* ctx);
    INT32 (*outputPaperSize)(DriverContext* ctx, DescPaperSize* size);
    INT32 (*isPrintPaperLandscape)(DriverContext* ctx);
    INT32 (*listSelectableValues)(DriverContext* ctx, UINT16 itemId, INT32 capacity, INT32* values, INT32* count);
} CtxRuleHooks;

// Where settings live (common/storage): the history's snapshot of the presets, the staged copy
// of the user settings file during a list edit, the item classes of the printer data.
typedef struct _CtxStoreHooks {
    INT32 (*presetSnapshot)(DriverContext* ctx, LPCWSTR listKey, INT32 operation);
    LPCWSTR (*stageRedirect)(DriverContext* ctx, LPCWSTR file);
    INT32 (*loadPrinterDataItems)(HANDLE printer, DriverContext* ctx, INT32 which);
} CtxStoreHooks;

// Printer communication (common/devcomm): whether a type-17 print server serves the printer
// name, the silent query of the device information, and the device-information INI made or
// given the shared rights (where there is no data directory of its own to secure).
typedef struct _CtxDevcommHooks {
    BOOL (*isServerConnectionType17)(HANDLE printer, LPCWSTR printerName);
    INT32 (*queryDeviceInfoSilent)(DriverContext* ctx);
    void (*createDeviceIni)(DriverContext* ctx);
} CtxDevcommHooks;

// The feature modules (common/features): their table, the computed values of the quality and
// print-type modules and the limits of the custom-size edit controls (1/1200 inch; the first
// result the maximum, the second the minimum; FALSE for any other control).
typedef struct _CtxModuleHooks {
    const FeatureModuleRow* (*moduleTable)(INT32* count);
    INT32 (*qualityComputedValue)(DriverContext* ctx, UINT16 id);
    INT32 (*printTypeComputedValue)(DriverContext* ctx, UINT16 id);
    BOOL (*sizeControlLimits)(DriverContext* ctx, const ControlRow* control, LONG* first, LONG* second);
} CtxModuleHooks;

VPLX_BEGIN_DECLS
// Install a table (NULL: the answers without the layer); the tables in use.
void CtxSetRuleHooks(const CtxRuleHooks* hooks);
void CtxSetStoreHooks(const CtxStoreHooks* hooks);
void CtxSetDevcommHooks(const CtxDevcommHooks* hooks);
void CtxSetModuleHooks(const CtxModuleHooks* hooks);
const CtxRuleHooks* CtxRules(void);
const CtxStoreHooks* CtxStore(void);
const CtxDevcommHooks* CtxDevcomm(void);
const CtxModuleHooks* CtxModules(void);
VPLX_END_DECLS
