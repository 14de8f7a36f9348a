// The feature-module events of the control dispatch and the page refresh, and the records they
// carry. The modules receive them through CtxBroadcastEvent and may change what the record
// points at (a control's state bits) or answer non-zero.
#pragma once
#include "settings/ui_services.h"
#include "settings/module_events.h"

// The events of the numeric edits, spins and sliders and their records, which the feature
// modules share: settings/module_events.h.
enum {
    CTL_EVENT_REFRESH_CONTROL = 66,  // a control is about to be refreshed: CtlRefreshEvent
};

// {page, control}: the page being refreshed and the control whose state is decided next.
typedef struct _CtlRefreshEvent {
    PageRow* page;
    ControlRow* control;
} CtlRefreshEvent;
