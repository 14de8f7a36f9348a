// The hand-written parts of the pages that the tables cannot say: the one-time setup of change
// kinds, control flags, shared controls and item aliases when a context's pages are first
// initialised; the texts some pages set when they open; and the page-kind predicates.
#pragma once
#include "pages/dlg_state.h"

// Change kinds an item write raises (mask 0x11F0000 of the item and control flag words).
#define DLG_CHANGE_PAPER 0x1030000u
#define DLG_CHANGE_FOLD 0x100000u
#define DLG_FLAG_DISPLAY_UNITS 0x80000000u

VPLX_BEGIN_DECLS
// The one-time setup of a context's pages (before the controls get their nodes): item change
// kinds, control flags by control id, the fixed preset value list, shared symbols, shared
// storage, item aliases, and the picture controls' extra blocks copied into the context's own
// dialog record (never shared between contexts).
void DlgSetupControlFlags(DriverContext* ctx);
// The generic page hook (installed with DlgSetPageHandler, called through
// DlgSetInitialPageTexts of the settings library): on WM_INITDIALOG of a page (no control) sets the texts of page 1003's
// watermark check box and page 1011's orientation buttons; always 0.
INT32 DlgPageTextsHook(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// The layout page keeps one list per orientation of the N-up orders and of the binding edges
// (the portrait pictures and the landscape ones, both showing one setting): TRUE for such a list
// while the document's orientation (dmOrientation) is the other one, so that the page shows
// only the list of the current orientation. FALSE for every other control.
BOOL DlgHiddenByOrientation(DriverContext* ctx, const PageRow* page, const ControlRow* control);
// TRUE for one of those orientation lists: an orientation change concerns it even when its own
// setting was not written.
BOOL DlgIsOrientationList(const PageRow* page, const ControlRow* control);
// TRUE for a file-dialog or folder page (flags 0x100-0x2000 or 0x8000 in the low 16 bits);
// DlgIsPlainPage is its negation.
BOOL DlgIsFilePage(const PageRow* page);
BOOL DlgIsPlainPage(const PageRow* page);
VPLX_END_DECLS
