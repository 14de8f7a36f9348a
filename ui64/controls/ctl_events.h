// The feature-module events of the control dispatch and the page refresh, and the records they
// carry. The modules receive them through CtxBroadcastEvent and may change what the record
// points at (a control's state bits) or answer non-zero.
#pragma once
#include "settings/context/context_pages.h"
#include "settings/context/context_event_records.h"

// The records of the numeric edits, spins and sliders, which the feature modules share:
// settings/context/context_event_records.h; the event numbers: settings/context/context_event_ids.h.
// The page refresh's event (the page and the control whose state is decided next) carries a
// PgControlEventData (features/module_table.h).
