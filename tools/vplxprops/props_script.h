// The one script reader of vplxprops: the played page (page --script S) and the played sheet
// (sheet --script FILE) read the same steps, separated by ';' or by line ends; a line whose
// first word begins with '#' is a comment. The steps:
//   tab INDEX              choose the sheet's tab INDEX (0-98)
//   click ID | check ID    click control ID (1-65535)
//   type ID TEXT           type TEXT (the rest of the step after one blank) into control ID
//   select ID ENTRY        choose the entry of list or combo box ID whose text is ENTRY, or,
//                          when ENTRY is a number that no entry shows, the entry of that index
//   set NAME VALUE         set the setting NAME (its key name or item number) to VALUE
//   key NAME               a key: enter, escape, tab, space, up, down or a key number 1-254
//   answer BUTTON          the next message box gets BUTTON: ok, cancel, yes, no, retry, ignore
//   wait MS                MS milliseconds of the virtual clock pass (0-600000)
//   ok | cancel | apply    press the button of that name
//   show ID                print the text control ID shows the user: the chosen entry of a list
//                          or combo box ("" when none is chosen), else the control's own text
//   state ID               print that text with the rest of what the user sees of control ID:
//                          the option a list's chosen entry stands for, a check box's or radio
//                          button's mark, greyed or enabled, and the lock mark beside it or none
// Every number is a whole decimal number (or 0x hexadecimal) within its range; a failure is one
// line: 'line N ("STEP"): REASON'.
#pragma once
#include <string>
#include <vector>

enum { PROPS_SCRIPT_MAX_BYTES = 65536, PROPS_SCRIPT_MAX_STEPS = 1000, PROPS_SCRIPT_MAX_WAIT_MS = 600000 };

enum PropsStepKind {
    PROPS_STEP_TAB,
    PROPS_STEP_CLICK,
    PROPS_STEP_TYPE,
    PROPS_STEP_SELECT,
    PROPS_STEP_SET,
    PROPS_STEP_KEY,
    PROPS_STEP_ANSWER,
    PROPS_STEP_WAIT,
    PROPS_STEP_OK,
    PROPS_STEP_CANCEL,
    PROPS_STEP_APPLY,
    PROPS_STEP_SHOW,
    PROPS_STEP_STATE,
    PROPS_STEP_KINDS
};
// The steps a verb plays, as a mask of (1 << kind).
#define PROPS_STEPS_ALL ((1u << PROPS_STEP_KINDS) - 1u)
#define PROPS_STEPS_PAGE (PROPS_STEPS_ALL & ~((1u << PROPS_STEP_TAB) | (1u << PROPS_STEP_SET)))

struct PropsStep {
    PropsStepKind kind;
    int line = 0;        // 1-based line of the script
    long id = 0;         // the control id of click, type, select, show, state
    long number = -1;    // tab and wait: the number; key: the key; answer: the button id;
                         // select: the index ENTRY names when it is a number, else -1
    std::string name;    // set: the setting
    std::string text;    // type and select: the text; set: the value
    std::string source;  // the step as written (printable), for messages
};

// Reads a whole script; FALSE with the one-line reason at the first bad step, for a step the
// verb does not play (not in allowed), an empty or oversized script, or more than
// PROPS_SCRIPT_MAX_STEPS steps. *steps holds nothing then.
bool PropsScriptParse(const std::string& text, unsigned allowed, std::vector<PropsStep>* steps, std::string* why);
// A whole decimal number (an optional '-', or 0x hexadecimal) within [lo, hi].
bool PropsScriptNumber(const std::string& s, long lo, long hi, long* out);
