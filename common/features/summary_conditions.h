// The display conditions of the settings summary, as data: which settings must hold which values
// for an entry of a label to be shown.
#pragma once
#include "settings/context/context.h"

// Labels first-last are shown only while the setting has the value (group 1), or only while
// both settings have their values (group 2, second item 0 for one).
typedef struct _SumSettingRow {
    UINT16 first, last;
    UINT16 item1;
    INT32 value1;
    UINT16 item2;
    INT32 value2;
} SumSettingRow;
// The occurrence-th entry of a label (counted per group and label) is shown only while the
// settings have their values (item2 0: one setting).
typedef struct _SumOccurrenceRow {
    UINT8 group;
    UINT16 label;
    UINT8 occurrence;
    UINT16 item1;
    INT32 value1;
    UINT16 item2;
    INT32 value2;
} SumOccurrenceRow;
// The first setting has its value and the second one of two values.
typedef struct _SumEitherRow {
    UINT16 label;
    UINT16 item1;
    INT32 value1;
    UINT16 item2;
    INT32 either, other;
} SumEitherRow;
// An inserted-sheet media type entry: shown only while the page's sheet is switched on. The
// entry's value setting is matched against the named control's setting, or against the media
// setting when the page is not in the context.
typedef struct _SumInsertRow {
    UINT16 page, control;
    UINT16 media;
    UINT16 sheetSwitch;
} SumInsertRow;
// A label shown for the environments of a mask (bit n: vdmOSKind n), or a label hidden while a
// setting has a value, or by its description rule (item's node disables option 0).
typedef struct _SumLabelItem {
    UINT16 label;
    UINT16 item;
    INT32 value;
} SumLabelItem;

VPLX_BEGIN_DECLS
// Each table is ended by a row whose first field is 0.
const SumSettingRow* SumSingleRows(void);         // group 1
const SumSettingRow* SumPairRows(void);           // group 2
const SumOccurrenceRow* SumOccurrenceRows(void);  // groups 3-6
const SumEitherRow* SumEitherRows(void);          // group 7
const SumInsertRow* SumInsertRows(void);          // group 8
const SumLabelItem* SumEnvironmentRows(void);     // group 9 (value: the mask)
const SumLabelItem* SumTextRows(void);            // group 10 (item: the text setting)
const SumLabelItem* SumTintBlockRows(void);       // group 14 (shown while item = value)
const SumLabelItem* SumRuleRows(void);            // group 15
VPLX_END_DECLS
