// The feature-module events of the control dispatch and the page refresh, and the records they
// carry. The modules receive them through CtxBroadcastEvent and may change what the record
// points at (a control's state bits) or answer non-zero.
#pragma once
#include "settings/ui_services.h"

enum {
    CTL_EVENT_NUMERIC_STEP = 55,     // an arrow key stepped a numeric edit: CtlValueEvent
    CTL_EVENT_SLIDER_REVERSED = 58,  // asks whether a slider runs right to left: CtlValueEvent (value 0)
    CTL_EVENT_REFRESH_CONTROL = 66,  // a control is about to be refreshed: CtlRefreshEvent
};

// {control, value}: the control and a value in or out (0 where none); both fields 64 bits wide.
typedef struct _CtlValueEvent {
    ControlRow* control;
    INT64 value;
} CtlValueEvent;
static_assert(sizeof(CtlValueEvent) == 16, "CtlValueEvent: two 64-bit fields");

// {page, control}: the page being refreshed and the control whose state is decided next.
typedef struct _CtlRefreshEvent {
    PageRow* page;
    ControlRow* control;
} CtlRefreshEvent;
