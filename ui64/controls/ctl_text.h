// The text, tab and tree types of the page controls. Label-like types and the push buttons show
// a setting through format strings of the description's options (the string of each option
// code takes the item's option value as its one number); the tab control (type 104) shows one
// group of the page's controls per tab; the tree view (type 105) lists every page of the
// context with each control's symbol and current value.
#pragma once
#include "controls/ctl_extra.h"
#include "controls/ctl_types.h"

// The tab control's pages: TabPagesExtra of controls/ctl_extra.h (kind 6).

VPLX_BEGIN_DECLS
// Refresh of the label types and push buttons: for each option the node offers (the walk
// stops at code 0; options the rules disable are left out when the node has per-option
// conditions), the option's string formats the item's option value and becomes the window's
// text, so the last offered option with a string wins. A string that does not take one
// integer, or none, is refused and leaves the text as it was. Nothing without a window or a
// node: the template's text stays. A node without an item formats the value 0.
void CtlRefreshStaticText(DriverContext* ctx, PageRow* page, ControlRow* control);
// Init of a tab control: inserts one tab per row of its kind-6 block (label string, item
// parameter the context) and shows tab 0. 0.
INT32 CtlInitTab(DriverContext* ctx, PageRow* page, ControlRow* control);
// WM_NOTIFY with TCN_SELCHANGE shows the tab the control now selects; never reported as
// handled (0).
INT32 CtlTabMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// Hides the controls of every tab but index in the page window, then shows those of tab index
// (a control listed by several tabs ends shown only when the chosen tab lists it). Nothing
// without a kind-6 block or a page window.
void CtlShowTabPage(PageRow* page, ControlRow* tab, INT32 index);
// Init of the tree view: empties it, then one root entry per page row of the context (the
// page's name) with one child per control row: "symbol name\uFF1Avalue" (the option value of the
// control's item in decimal), or "none" when the symbol has no name row. A row whose window is
// not a tree view (the trays list of the installed-options page, a list view its feature module
// fills) is left alone. 0.
INT32 CtlInitSettingsTree(DriverContext* ctx, PageRow* page, ControlRow* control);
// The tree view's messages: none is handled (0).
INT32 CtlTreeMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
VPLX_END_DECLS
