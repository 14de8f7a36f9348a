// Value changes of the page controls: a handler that takes a user's choice writes it through
// DlgSetControlValue or DlgApplyControlValue, which run the description's alerts and actions,
// restore the old value when an alert refuses the change, and propagate the change by kind
// (DlgPropagateValueChange, settings/context/context_pages.h).
#pragma once
#include "pages/dlg_state.h"
#include "description/desc_rules.h"

// The page services value changes use that the dialog engine owns: the page refresh (full = 1
// treats every setting as changed) and the removal of the item tip of a page window. They are
// the engine's DlgRefreshPage and tip removal unless others are installed (tests record them);
// a slot left empty is a point where a value change does nothing.
typedef struct _DlgValueServices {
    void (*refreshPage)(DriverContext* ctx, PageRow* page, INT32 full);
    void (*removeItemTip)(DriverContext* ctx, HWND page);
} DlgValueServices;

VPLX_BEGIN_DECLS
// Installs the services (copied; NULL puts the engine's back).  Test seam.
void DlgSetValueServices(const DlgValueServices* services);
// Refreshes page through the installed refresh; nothing without one.
void DlgRequestPageRefresh(DriverContext* ctx, PageRow* page, INT32 full);
// store = 1 writes value to the control's item first; store = 0 only evaluates (the value is
// already written, or control is an empty record that only carries a node). 1 when an alert
// rejected the change and the old value was restored, else 0. An alert is shown at once, except
// for a numeric edit (type 63): its alert is posted to the page (message 0x8001, wParam the
// control id, lParam the alert) to show after the edit's own work, and the new value stays.
INT32 DlgApplyControlValue(DriverContext* ctx, PageRow* page, ControlRow* control, LONG_PTR value, INT32 store);
// DlgApplyControlValue with store = 1.
INT32 DlgSetControlValue(DriverContext* ctx, PageRow* page, ControlRow* control, LONG_PTR value);
// Shows an alert's message box; the answer (IDOK, IDCANCEL, ...), 0 when its message id has no
// message-table row.
INT32 DlgShowAlertMessage(DriverContext* ctx, const AlertEntry* alert, HWND owner);
// Shows the node's active alert, runs the answer's actions and opens the resolving dialog they
// name when a page is given (refreshing the page when that dialog is cancelled); the answer, 0
// when the node has no active alert.
INT32 DlgShowConflictAlert(DriverContext* ctx, PageRow* page, FeatureNode* node);
// Runs the node's actions for a change kind (event 47 to the feature modules, the actions, the
// propagation of the change) and opens the resolving dialog they name when a page is given; 1
// when a resolving dialog was opened. Nothing (0) for the node a resolving dialog is open for.
INT32 DlgRunNodeActions(DriverContext* ctx, PageRow* page, FeatureNode* node, UINT32 changeKind);
VPLX_END_DECLS
