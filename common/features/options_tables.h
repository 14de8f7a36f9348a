// Installed options: the rules of the installable-option check list and the tray key table that
// maps a tray's option code to its slot among the 32 per-tray settings.
#pragma once
#include "settings/context/context.h"

#define OPT_TRAY_SLOTS 32  // per-tray settings exist for slots 0-31 only

// A setting and one of its option values.
typedef struct _OptSettingValue {
    UINT16 itemId;
    INT32 value;
} OptSettingValue;
// An entry of a requires list: a non-zero marker (0 ends the list) and an option key.
typedef struct _OptRequirement {
    UINT16 marker;
    UINT16 key;
} OptRequirement;

// One installable option of the check list. It counts as installed when item1 has value1 and,
// when item2 is not 0, item2 has value2 (option values).
typedef struct _OptRuleRow {
    UINT16 key;  // option code, also the label's string id
    UINT16 item1;
    INT32 value1;
    UINT16 item2;
    INT32 value2;
    const OptSettingValue* grey;         // while it holds, the entry is greyed; or NULL
    const OptRequirement* requirements;  // at least one of these must be installed too; or NULL
    const OptSettingValue* onList;       // written after switching on (item 0 ends); or NULL
    const OptSettingValue* offList;      // written after switching off; or NULL
    UINT32 rebuildTrays;
    UINT32 redrawList;
} OptRuleRow;

typedef struct _OptTrayKeyRow {
    UINT32 slot;
    UINT16 key;
} OptTrayKeyRow;

// Flags of OptApplyRequirements.
enum { OPT_FLAG_REBUILD_TRAYS = 0x1, OPT_FLAG_REDRAW_LIST = 0x2 };

VPLX_BEGIN_DECLS
// The rule rows (OptionRuleTable), ended by a row with key 0; the model code is not used.
const OptRuleRow* TblGetOptionRuleTable(UINT32 modelCode);
// The tray key rows (OptTrayKeyTable), ended by a row with key 0.
const OptTrayKeyRow* OptGetTrayKeyTable(void);
// The rule row of an option key, or NULL.
const OptRuleRow* OptFindRule(UINT32 key);
// Slot index of the first tray row with that key; a key the table lacks gives the first row's.
// Slot indices can lie outside 0-31 (OPT_TRAY_SLOTS): callers that address per-tray settings
// check the slot first.
INT32 OptTrayIndexOfKey(UINT32 key);
// Whether the option of a rule row is installed under the context's settings.
BOOL OptIsInstalled(DriverContext* ctx, const OptRuleRow* row);
// Switches a row on (item1 := value1, item2 := value2, then its on list) or off (item1 :=
// 1 - value1, then its off list).
void OptSwitchRule(DriverContext* ctx, const OptRuleRow* row, BOOL on);
// Switches on what installed rows require; bits of OPT_FLAG_* for the rows it switched on.
UINT32 OptApplyRequirements(DriverContext* ctx, const OptRuleRow* changed);
// The per-tray setting of a slot (0-31): base is one of ITEM_vdmTrayField0, ITEM_vdmTrayOrient0,
// ITEM_vdmTray1Paper, ITEM_vdmTray1Media, ITEM_vdmTrayLock0. 0 for a slot outside 0-31.
UINT16 OptTraySetting(UINT16 base, INT32 slot);
// The module's event callback: answers no event.
INT32 PgOptionEvent(DriverContext* ctx, UINT event, void* data, void* priv);  // no caller: kept for the interface
VPLX_END_DECLS
