// Tray labels: static controls that show a tray's name, the paper size it holds, a small
// picture of the paper's orientation in it and its media type, painted by hand because the
// parts come from different settings. The feature pages use the painters as message callbacks
// of their label controls; DlgPaintTrayLabelByTable serves the labels of the fixed table.
#pragma once
#include "pages/dlg_state.h"

// What a label shows.
enum {
    DLG_TRAY_LABEL_FULL = 0,       // name, paper size, orientation picture, "/" media type
    DLG_TRAY_LABEL_NO_MEDIA = 1,   // name, paper size, orientation picture
    DLG_TRAY_LABEL_TEXT_ONLY = 2,  // name only
};
// The tray index whose label shows no picture and no media (the first extension slot).
#define DLG_TRAY_EXTENSION_SLOT 29
// The tray's items: orientation, paper and media of tray index t (0-31) are these + t.
#define DLG_TRAY_ORIENT_ITEM 10143
#define DLG_TRAY_PAPER_ITEM 10175
#define DLG_TRAY_MEDIA_ITEM 10207

// One row of the label table; the table ends with a zero row.
typedef struct _TrayLabelRow {
    UINT16 controlId;
    UINT16 trayIndex;
} TrayLabelRow;

VPLX_BEGIN_DECLS
// The label table (58 rows and the zero row).
const TrayLabelRow* DlgGetTrayLabelTable(void);
// Paints control as the label of tray index trayIndex (0-31) in mode (DLG_TRAY_LABEL_*):
// WM_ERASEBKGND posts WM_PAINT to the control and answers 1; WM_PAINT paints (on the picture
// state's caller DC when one is set, else the control's window DC) and answers 1; any other
// message, a missing control window or an index past 31 answers 0.
INT32 DlgPaintTrayLabel(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex, INT32 mode);
// DlgPaintTrayLabel in mode full, no media and text only.
INT32 DlgPaintTrayLabelFull(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex);
INT32 DlgPaintTrayLabelNoMedia(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex);
INT32 DlgPaintTrayLabelTextOnly(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex);
// The labels of the table: with no control and WM_ERASEBKGND, the first table row whose control
// is on the page, shown and enabled, is painted as for WM_PAINT; a shown and enabled control of
// the table is painted in full with its row's tray index. 0 when nothing was painted.
INT32 DlgPaintTrayLabelByTable(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message);
VPLX_END_DECLS
