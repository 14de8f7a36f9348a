// The script of a played property sheet (vplxprops sheet --script): one step a line, '#' starts
// a comment line. The steps:
//   tab INDEX            choose the sheet's tab INDEX (0-98)
//   click ID             click control ID (1-65535)
//   type ID TEXT         type TEXT (the rest of the line) into control ID
//   select ID INDEX      choose entry INDEX of list or combo box ID
//   set NAME VALUE       set the setting NAME to VALUE (the rest of the line)
//   ok | cancel | apply  press the sheet's button
//   answer BUTTON        the next message box is answered with BUTTON (ok, cancel, yes, no);
//                        a box without a queued answer gets its default button
#pragma once
#include <stddef.h>
#include <string>
#include <vector>

#define SHEET_SCRIPT_MAX_BYTES (64 * 1024)
#define SHEET_SCRIPT_MAX_STEPS 1000

enum SheetStepKind {
    SHEET_STEP_TAB, SHEET_STEP_CLICK, SHEET_STEP_TYPE, SHEET_STEP_SELECT, SHEET_STEP_SET,
    SHEET_STEP_OK, SHEET_STEP_CANCEL, SHEET_STEP_APPLY, SHEET_STEP_ANSWER
};

struct SheetStep {
    SheetStepKind kind;
    int line;                // 1-based line of the script
    long id = 0, number = 0; // the control id; the tab or entry index; answer: the button id
    std::string name, text;  // set: the setting; type and set: the text
};

// Parses the whole script; false with the reason in words ("line N ("...") : ...") at the first
// bad line, or when it holds more than SHEET_SCRIPT_MAX_STEPS steps.
bool SheetScriptParse(const std::string& text, std::vector<SheetStep>* steps, std::string* why);
// A whole decimal number (an optional '-', at most ten digits) within [lo, hi].
bool SheetScriptNumber(const std::string& s, long lo, long hi, long* out);
