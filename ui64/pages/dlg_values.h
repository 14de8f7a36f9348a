// Value changes of the page controls: a handler that takes a user's choice writes it through
// DlgSetControlValue or DlgApplyControlValue, which run the description's alerts and actions,
// restore the old value when an alert refuses the change, and propagate the change by kind
// (DlgPropagateValueChange, settings/ui_services.h).
#pragma once
#include "pages/dlg_state.h"
#include "description/desc_rules.h"

VPLX_BEGIN_DECLS
// store = 1 writes value to the control's item first; store = 0 only evaluates (the value is
// already written, or control is an empty record that only carries a node). 1 when an alert
// rejected the change and the old value was restored, else 0.
INT32 DlgApplyControlValue(DriverContext* ctx, PageRow* page, ControlRow* control, LONG_PTR value, INT32 store);
// DlgApplyControlValue with store = 1.
INT32 DlgSetControlValue(DriverContext* ctx, PageRow* page, ControlRow* control, LONG_PTR value);
// Shows an alert's message box; the answer (IDOK, IDCANCEL, ...), 0 when its message id has no
// message-table row.
INT32 DlgShowAlertMessage(DriverContext* ctx, const AlertEntry* alert, HWND owner);
// Shows the node's active alert, runs the answer's actions and opens the resolving dialog they
// name when a page is given; the answer, 0 when the node has no active alert.
INT32 DlgShowConflictAlert(DriverContext* ctx, PageRow* page, FeatureNode* node);
// Runs the node's actions for a change kind; 1 when a resolving dialog was opened.
INT32 DlgRunNodeActions(DriverContext* ctx, PageRow* page, FeatureNode* node, UINT32 changeKind);
VPLX_END_DECLS
