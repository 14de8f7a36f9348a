// A script step on one control of a page or sheet, played as the user's input: the click, the
// typed text, the chosen entry.
#pragma once
#include <windows.h>
#include <string>
#include "props_script.h"

// Plays a click, type or select step on the control. type replaces an edit's text, typed; on a
// drop-down list it chooses the first entry whose text begins with the text, as the keyboard's
// search does, and with none the choice stays and *note says so. select chooses the entry whose
// text is the step's text, else the entry of the index the text gives. FALSE with the reason.
bool PropsPlayControlStep(HWND control, const PropsStep& step, std::string* note, std::string* why);
// The text the control shows the user, in UTF-8: the chosen entry of a list or combo box ("" when
// none is chosen), else the control's window text.
std::string PropsShownText(HWND control);
