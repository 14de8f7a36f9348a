// A script step on one control of a page or sheet, played as the user's input: the click, the
// typed text, the chosen entry.
#pragma once
#include <windows.h>
#include <string>
#include "props_script.h"
#include "settings/context/context.h"

// Plays a click, type or select step on the control. type replaces an edit's text, typed; on a
// drop-down list it chooses the first entry whose text begins with the text, as the keyboard's
// search does, and with none the choice stays and *note says so. select chooses the entry whose
// text is the step's text, else the entry of the index the text gives. FALSE with the reason.
bool PropsPlayControlStep(HWND control, const PropsStep& step, std::string* note, std::string* why);
// The text the control shows the user, in UTF-8: the chosen entry of a list or combo box ("" when
// none is chosen), else the control's window text.
std::string PropsShownText(HWND control);
// The rest of what the user sees of the control, as "TEXT" followed by, for a list or combo box
// with a chosen entry, "option NAME" (the option code the entry stands for, by its symbol name
// when the setting has one); for a check box or radio button ", checked" or ", not checked"; then
// ", greyed" or ", enabled", and ", lock mark" when the page shows the lock mark beside it, else
// ", no lock mark". ctx is the context of the control's page (NULL: no option names, no lock mark).
std::string PropsShownState(DriverContext* ctx, HWND control);
