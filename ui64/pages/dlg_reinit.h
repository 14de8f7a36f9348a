// Re-initialisation of choice controls whose possible values depend on another setting: when a
// tray, paper size, output tray, layout kind, preset or watermark list may offer other entries
// after a change elsewhere, the controls that show them are set up again from their items. Only
// controls of pages that are open (have a window) are touched.
#pragma once
#include "pages/dlg_state.h"

// One control of one page; a list of them ends with a zero page id.
typedef struct _DlgPageControl {
    UINT16 pageId;
    UINT16 controlId;
} DlgPageControl;

VPLX_BEGIN_DECLS
// For every pair of the list whose page row exists and has a window and whose control row is
// on that page, runs the control's init (CtlInitControl). Returns how many were re-initialised;
// 0 for a NULL context or list.
INT32 DlgReinitControls(DriverContext* ctx, const DlgPageControl* pairs);
// The paper sources of the paper and basic pages (dmDefaultSource).
INT32 DlgReinitSourceTrayChoices(DriverContext* ctx);
// The paper sizes and output paper sizes of the paper and basic pages.
INT32 DlgReinitPaperSizeChoices(DriverContext* ctx);
// The output trays of the paper and basic pages.
INT32 DlgReinitOutputTrayChoices(DriverContext* ctx);
// The N-up kind and duplex kind lists of the layout page.
INT32 DlgReinitNupDuplexTypeLists(DriverContext* ctx);
// The sixteen preset controls (icon lists, preset number lists, preset name fields). The two
// icon lists (maintenance list 2139 and the paper page's list 2001) first fall back to the
// first preset (option 119) when their option value names an entry at or past the preset count.
INT32 DlgReinitPresetControls(DriverContext* ctx);
// The layout page's watermark list, emptied and set up again, only while a watermark is active;
// 0 otherwise.
INT32 DlgReinitWatermarkList(DriverContext* ctx);
VPLX_END_DECLS
