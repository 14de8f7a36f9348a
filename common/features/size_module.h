// Custom paper size without windows: the inch-exact copy of the document's custom paper size,
// the conversion of the custom size when the display unit changes, the module's queries
// 200-205 (binding the input controls, exchanging length and width, default trays, the list
// dialog's slot) and the events through which the numeric controls ask for values and ranges.
//
// Inch mode is custom paper (dmPaperSize 256) shown in inches (vdmDspUnit 1) while the input
// dialog edits the paper size (wdmInputFreeSizeType 1). In inch mode the controls show and take
// vdmPaperINCHLength / vdmPaperINCHWidth (0.01 inch) instead of the dots, so that switching the
// unit back and forth does not drift by dot rounding; outside it the dots are the only size.
#pragma once
#include "settings/context/context.h"
#include "settings/context/context_event_records.h"

// The module answers the numeric controls' events (settings/context/context_event_records.h): 38-41, 43 and 55
// with a CtlValueEvent (dots or display units), 51 (value: the flag that the control keeps
// exactly what was typed), 46 with the range in dots, and 47 after a node's actions ran.

VPLX_BEGIN_DECLS
// TRUE in inch mode (see above).
BOOL PgSizeIsInchMode(DriverContext* ctx);
// Brings the inch copy in step with the custom paper size in dots, kept within the active
// controls' display ranges where the dots are within their nodes' ranges. Nothing when the
// input page lacks an active length or width control. The copy is written only when it changes.
void PgSizeSyncInchSize(DriverContext* ctx);
// The display unit's change as the unit dialog confirms it: nothing when vdmDspUnit equals
// wdmDspUnit; otherwise wdmDspUnit follows and the document's custom paper size is carried into
// the new unit (into the inch copy for inches, into the dots for millimetres), directly between
// 0.1 mm and 0.01 inch so that a round trip gives the value back. TRUE when the unit changed.
BOOL PgSizeApplyUnitChange(DriverContext* ctx);
// The module's callbacks: queries 200-205 and the numeric-control events.
INT32 PgSizeQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgSizeEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
