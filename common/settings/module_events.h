// The events the property pages' numeric edits, spins, sliders and value handling send the
// feature modules through CtxBroadcastEvent, by number, and the records they carry. Both sides
// take the numbers and records from here: the controls (ui64/controls, ui64/pages) that send
// them and the modules (common/features) that answer. A module may change the record's value
// or answer through it; 0 in an answer field means no answer.
#pragma once
#include "context.h"

enum {
    CTL_EVENT_NUM_SHOW = 38,               // refresh of a numeric edit: value out, shown instead of the item's
    CTL_EVENT_NUM_TYPED = 39,              // a numeric edit changed: the value as typed
    CTL_EVENT_NUM_COMPARE = 40,            // a numeric edit loses the focus: value out to compare with
    CTL_EVENT_NUM_STORE = 41,              // a numeric edit loses the focus: the value about to be stored
    DLG_EVENT_VALUE_RESTORED = 42,         // an alert put a setting's value back (no record)
    CTL_EVENT_SPIN_DISPLAY_POSITION = 43,  // a display-unit spin moved: the position in display units
    CTL_EVENT_SPIN_RANGE = 46,             // a spin's range, which a module may give (CtlSpinRangeEvent)
    DLG_EVENT_NODE_ACTIONS_RAN = 47,       // the actions of a node of a page ran (DlgNodeActionsEvent)
    CTL_EVENT_NUM_INCH_MATCH = 51,         // refresh in inches: flag out, the text is compared in hundredths
    CTL_EVENT_NUMERIC_STEP = 55,           // an arrow key stepped a numeric edit: the new value
    CTL_EVENT_SLIDER_REVERSED = 58,        // asks whether a slider runs right to left: value out non-zero
};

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
