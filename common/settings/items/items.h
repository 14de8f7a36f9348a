// Settings items: lookup by id and symbol, typed reads and writes of the current, applied and
// lock-default copies, value maps, strings, display texts and units, change flags, printer
// font lists and the derived items and predicates that many callers share.
#pragma once
#include "settings/context/context.h"
#include "settings/tables/item_ids.h"

// Record of the control-state event (EVENT_CONTROL_STATE) sent to the feature modules: a
// module that decides a control's grey state writes it into the control's state bits 2-3 and
// sets handled.
typedef struct _ControlStateEvent {
    ControlRow* control;
    PageRow* page;
    UINT64 handled;
} ControlStateEvent;
static_assert(sizeof(ControlStateEvent) == 24, "ControlStateEvent: three 64-bit fields");

typedef struct _OptionConditionEntry OptionConditionEntry;

// The option code that is always disabled for a control (ItemIsNodeDisabled).
#define ITEM_OPTION_ALWAYS_DISABLED 2478

// Rows of the font lists.
enum { FONT_TABLE_ROW_BYTES = 128, PRINTER_FONT_ROW_BYTES = 68 };

// Type codes the string functions know beside ITYPE_TEXT and ITYPE_WTEXT.
enum { ITYPE_TEXT7 = 7, ITYPE_WTEXT8 = 8 };

VPLX_BEGIN_DECLS
// Writes the three section-base words (0, 1,236, 6,500) into a block.
void VbWriteSectionBases(SettingsValueBlock* block);
// TRUE when the section-base word of the section (1-3) in the block holds its fixed base.
// Item addressing trusts no other value: a block whose word differs has no values in that
// section (a devmode copied in from outside may carry any bytes there).
BOOL VbSectionBaseIsValid(const SettingsValueBlock* block, UINT section);

// ---- lookup ---------------------------------------------------------------------------------
// NULL for the context means the template.
ItemDescriptor* ItemFindById(DriverContext* ctx, UINT16 id);
// The key name of an item (its static row's name); NULL for an item the table lacks.
LPCWSTR ItemGetKeyName(DriverContext* ctx, UINT16 itemId);
ItemDescriptor* ItemFindBySymbolCode(DriverContext* ctx, UINT16 symbolId);
// For many symbol lookups in a row: the first row of each symbol code, found in one walk of the
// item table (NULL when memory runs out); ItemFindBySymbolCodeIn answers what
// ItemFindBySymbolCode answers, through the index when there is one. The table must not change
// while the index is used.
UINT32* ItemBuildSymbolIndex(DriverContext* ctx);
ItemDescriptor* ItemFindBySymbolCodeIn(DriverContext* ctx, const UINT32* index, UINT16 symbolId);
void ItemFreeSymbolIndex(UINT32* index);
BYTE* ItemValuePtr(DriverContext* ctx, const ItemDescriptor* d);
BYTE* ItemAppliedValuePtr(DriverContext* ctx, const ItemDescriptor* d);
// The same in the lock-default copy.
BYTE* ItemDefaultValuePtr(DriverContext* ctx, const ItemDescriptor* d);  // no caller: kept for the interface
// Address of a value in any block (NULL when the block's section-base word is not the fixed one).
BYTE* ItemBlockValuePtr(SettingsValueBlock* block, const ItemDescriptor* d);
BYTE* ItemListSlot(SettingsValueBlock* block, UINT16 id);
BOOL ItemIsListId(UINT64 id);

// ---- typed reads and writes ---------------------------------------------------------------
LONG_PTR ItemReadBlockValue(SettingsValueBlock* block, const ItemDescriptor* d);
BOOL ItemWriteBlockValue(SettingsValueBlock* block, const ItemDescriptor* d, LONG_PTR value);
LONG_PTR ItemReadStoredValue(DriverContext* ctx, const ItemDescriptor* d);
LONG_PTR ItemReadAppliedValue(DriverContext* ctx, const ItemDescriptor* d);
BOOL ItemWriteStoredValue(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value);
LONG_PTR ItemGetStoredValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out);
LONG_PTR ItemGetAppliedValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out);
LONG_PTR ItemGetLockDefaultValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out);
BOOL ItemSetStoredValueById(DriverContext* ctx, UINT16 id, LONG_PTR value, ItemDescriptor** out);
// A typed write into the applied copy, without any marking.
BOOL ItemSetAppliedValueById(DriverContext* ctx, UINT16 id, LONG_PTR value, ItemDescriptor** out);

// ---- value maps -------------------------------------------------------------------------------
LONG_PTR ItemStoredToOptionValue(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR stored);
// An option code found in neither list passes unchanged; one of the list not in use (items 92,
// 94, 120 and 121) gives its stored value there.
LONG_PTR ItemOptionToStoredValue(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR option);
BOOL ItemIsStoredValueListed(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR stored);
LONG_PTR ItemGetOptionValue(DriverContext* ctx, const ItemDescriptor* d);
LONG_PTR ItemGetOptionValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out);
LONG_PTR ItemGetOptionValueBySymbol(DriverContext* ctx, UINT16 symbolId, ItemDescriptor** out);
// The option value a control shows: the item's option value (for an item with two lists, the
// code of the list in use, which the model's node must offer, as the job header needs it).
LONG_PTR ItemGetControlOptionValue(DriverContext* ctx, const ControlRow* control);
BOOL ItemSetOptionValue(DriverContext* ctx, ItemDescriptor* d, LONG_PTR option);
BOOL ItemSetOptionValueById(DriverContext* ctx, UINT16 id, LONG_PTR option, ItemDescriptor** out);
BOOL ItemSetControlOptionValue(DriverContext* ctx, const ControlRow* control, LONG_PTR option);
BOOL ItemSetOptionValueOrText(DriverContext* ctx, UINT16 id, LONG_PTR value);
// The same for a row already found (a walk over the context's rows); FALSE for NULL. A walk
// that sets many text items passes a memo of the strings it loads (res_strings.h; NULL: none).
// The strings come through ItemStrings() (item_string_hooks.h).
BOOL ItemSetRowOptionValueOrText(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value, struct _ResStringMemo* memo);

// ---- strings -----------------------------------------------------------------------------------
BYTE* ItemGetString(DriverContext* ctx, const ItemDescriptor* d, LPWSTR buf);
BYTE* ItemSetString(DriverContext* ctx, ItemDescriptor* d, LPCWSTR text);
BYTE* ItemGetStringViaControl(DriverContext* ctx, UINT16 controlId, LPWSTR buf);
BYTE* ItemSetStringViaControl(DriverContext* ctx, UINT16 controlId, LPCWSTR text);
// Characters a buffer for ItemGetString must hold for the item (its size plus a terminator).
UINT ItemStringCapacity(const ItemDescriptor* d);

// ---- units ---------------------------------------------------------------------------------------
// Display unit kinds of the conversions below: 0.1 mm (vdmDspUnit 0) and 0.01 inch (vdmDspUnit 1).
enum {
    UNIT_TENTH_MM = 1,
    UNIT_HUNDREDTH_INCH = 2,
};
// Lengths inside the settings (paper sizes, custom sizes, margins) are dots at this resolution.
enum { UNIT_DOTS_PER_INCH = 1200 };
BOOL ItemIsUnitMillimetre(DriverContext* ctx);
LONG ItemGetInDisplayUnits(DriverContext* ctx, UINT16 id, LONG value);
LONG ItemSetFromDisplayUnits(DriverContext* ctx, UINT16 id, LONG displayValue);
UINT32 ItemDisplayUnitsToDots(UINT unitKind, UINT32 value, UINT32 resolution);
UINT32 ItemDotsToDisplayUnits(UINT unitKind, UINT32 value, UINT32 resolution);
BOOL ItemGetCustomSizeLimits(DriverContext* ctx, UINT16 id, LONG* minimum, LONG* maximum);
// The unsigned conversions between dots and display units.
UINT32 UnitDotsToTenthMm(UINT32 dots, UINT32 resolution);
UINT32 UnitDotsToHundredthInch(UINT32 dots, UINT32 resolution);
UINT32 UnitTenthMmToDots(UINT32 tenthMm, UINT32 resolution);
UINT32 UnitRescale(UINT32 value, UINT32 from, UINT32 to);

// ---- change flags ----------------------------------------------------------------------------------
UINT32 CtxAddChangeFlags(DriverContext* ctx, UINT32 bits);
UINT32 CtxGetChangeFlags(DriverContext* ctx);
void CtxClearChangeFlags(DriverContext* ctx, UINT32 bits);
void CtxSetFileLoadError(DriverContext* ctx, INT32 code);
INT32 CtxGetFileLoadError(DriverContext* ctx);

// ---- fonts ---------------------------------------------------------------------------------------
INT32 DmGetPrinterFontCount(DriverContext* ctx);
LPCWSTR DmGetPrinterFontName(DriverContext* ctx, INT32 index);
// Used by the font-substitution dialog.
BOOL DmReplaceFontTable(DriverContext* ctx, INT32 count, void* table);
// Used by the font-substitution dialog's list rows.
LPCWSTR DmLookupFontSubstitute(DriverContext* ctx, LPCWSTR faceName);
LPWSTR UtilGetDefaultFontName(DriverContext* ctx, LPWSTR buf);

// ---- derived items and predicates ------------------------------------------------------------------
BOOL ItemNeedsFitToAutoPaper(DriverContext* ctx);
BOOL ItemIsLetterPaperRegion(DriverContext* ctx);
INT32 ItemGetAutoOutputPaper(DriverContext* ctx);
INT32 ItemGetOutputPaperSize(DriverContext* ctx);
INT32 ItemGetAuthFieldsFilled(DriverContext* ctx, UINT32 mask);
void ItemSetAuthCharsets(DriverContext* ctx, UINT32 mask);  // Used by the authentication dialog.
UINT32 ItemAcpCharsetCode(void);
BOOL ItemSetAcpCharset(DriverContext* ctx, UINT16 id);
BOOL ItemIsTextCharAllowed(WCHAR c, int kind);
BOOL ItemAnyLockBitSet(DriverContext* ctx);
LONG_PTR ItemGetLockInfo(DriverContext* ctx);
BOOL ItemIsDefaultLocked(DriverContext* ctx);
BOOL ItemIsTrayLocked(DriverContext* ctx);
BOOL ItemIsMediaLocked(DriverContext* ctx);
BOOL ItemIsNupKindLocked(DriverContext* ctx);
BOOL ItemIsNupKindAllLocked(DriverContext* ctx);
BOOL ItemIsDuplexLocked(DriverContext* ctx);
BOOL ItemIsPrintTypeLocked(DriverContext* ctx);
BOOL ItemIsResolutionLocked(DriverContext* ctx);
BOOL ItemIsColorLocked(DriverContext* ctx);
BOOL ItemLanguageUsesDecimalComma(DriverContext* ctx);
LONG_PTR ItemGetCustomFunc(DriverContext* ctx, UINT16 id);
// vdmWmID when the watermark function is on, else -1.
LONG_PTR ItemGetActiveWatermarkId(DriverContext* ctx);
// The option value of vdmUserPrintMacro minus 135 while vdmUseUserMacro is 1, else -1.
LONG_PTR ItemGetActiveUserMacroIndex(DriverContext* ctx);
BOOL ItemSetUnlessCodeOne(UINT32 deviceCode, UINT16 id, LONG_PTR value, DriverContext* ctx);
// Item 684 vdmDriverID := "DriverID" of the driver's section in the model INI (0 when the
// model INI path is not a full path).
BOOL ItemDriverIdLoad(DriverContext* ctx);
// Items 562/563 (and unless flags bit 0, 530/531) from the print-notification module.
void ItemLoadPrintNotificationCaps(DriverContext* ctx, UINT32 flags);

// ---- control rules ----------------------------------------------------------------------------
// A control row carries the description node of its item; these wrap the node lookups and the
// rule tests for the property pages.

// The description node whose key is the symbol id, or NULL.
FeatureNode* ItemGetFeatureNode(DriverContext* ctx, UINT16 symbolId);
// The option code of an option entry of the node: the entry's value for the list kinds (1, 2),
// the u16 at its start for a String node (16), else 0. (The option's rules come from the image:
// DescGetNodeOptionConditions.)
UINT16 ItemGetNodeValue(const FeatureNode* node, const void* optionEntry);
// The option entry after optionEntry for the list kinds, NULL for the others.
const void* ItemGetNodeValueRecord(const FeatureNode* node, const void* optionEntry);
// The feature-level disable test of the symbol's node; 0 for symbol 0 or no node.
UINT32 ItemIsRuleIdDisabled(DriverContext* ctx, UINT16 symbolId);
// 0 without a node; 1 for ITEM_OPTION_ALWAYS_DISABLED; else the feature-level disable test
// and, when it passes on a list node, the option's own.
UINT32 ItemIsNodeDisabled(DriverContext* ctx, const FeatureNode* node, UINT16 optionCode);
// The grey state 0-3 of a control: a feature module's answer to the control-state event, else
// the node's grey tests. The control's stored state bits are the same afterwards.
UINT32 ItemComputeControlState(DriverContext* ctx, PageRow* page, ControlRow* control);
// 1 when the grey state differs from the control's stored bits 2-3, or a grey program of the
// node's rules reads an item written since the last refresh.
BOOL ItemControlStateChanged(DriverContext* ctx, PageRow* page, ControlRow* control);
// The same for the disable state (stored bits 0-1) and the disable programs.
BOOL ItemControlDisableChanged(DriverContext* ctx, ControlRow* control);
// Whether a control that carries a lock message is locked now: by its node's lock rules, else
// by its lock item.
BOOL ItemIsControlLocked(DriverContext* ctx, const ControlRow* control);
VPLX_END_DECLS
