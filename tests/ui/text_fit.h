// Whether the texts of a dialog's controls fit them, measured as the controls draw them: shared
// by the tests of the dialog templates and of the dialogs the pages open.
#pragma once
#include <windows.h>
#include <string>

// The texts of a dialog's controls that do not fit them, as "PAGE/CONTROL "TEXT"" lines: a static
// text that needs more lines than its height holds or a word wider than it, a check box's or
// radio button's single line wider than the room beside its box, a push button's wider than its
// face, a group box's title wider than its frame. Only the dialog's own children are measured,
// with shownOnly only those shown (not a control its rule hides, nor one a dialog shrank to a
// pixel).
std::string TextsCutOff(HWND dialog, UINT16 pageId, bool shownOnly = false);
