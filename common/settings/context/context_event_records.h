// The records the property pages' numeric edits, spins, sliders and value handling send the
// feature modules with their events (the numbers: context_event_ids.h), and those of the devmode's
// events, which the merge (common/session) and the paper items send. Both sides take the
// records from here: the controls (ui64/controls, ui64/pages) and the devmode code that send
// them and the modules (common/features) that answer. A module may change the record's value
// or answer through it; 0 in an answer field means no answer.
#pragma once
#include "context.h"
#include "context_event_ids.h"

// Events 38-41, 43, 51, 55 and 58: {control, value}, the control and a value in or out (in
// display units where the control shows display units, else in the item's units); both fields
// 64 bits wide.
typedef struct _CtlValueEvent {
    ControlRow* control;
    INT64 value;
} CtlValueEvent;
static_assert(sizeof(CtlValueEvent) == 16, "CtlValueEvent: two 64-bit fields");

// Event 46: a module that sets answered to 1 gives the range.
typedef struct _CtlSpinRangeEvent {
    ControlRow* control;
    INT64 maximum;
    INT64 minimum;
    UINT64 answered;
} CtlSpinRangeEvent;
static_assert(sizeof(CtlSpinRangeEvent) == 32, "CtlSpinRangeEvent: four 64-bit fields");

// Event 47: the page and the node whose actions ran.
typedef struct _DlgNodeActionsEvent {
    PageRow* page;
    FeatureNode* node;
} DlgNodeActionsEvent;

// Event 32: the devmode, the item row the value is for, and the value a module may replace.
typedef struct _DmValueEventData {
    DEVMODEW* devmode;
    ItemDescriptor* row;
    UINT32 value;
    UINT32 reserved;
} DmValueEventData;
static_assert(sizeof(DmValueEventData) == 24, "DmValueEventData: three 64-bit fields");

// Events 44 and 45: the devmode and a field a module sets when it has dealt with the size.
typedef struct _DmDevmodeEventData {
    DEVMODEW* devmode;
    INT64 handled;
} DmDevmodeEventData;
