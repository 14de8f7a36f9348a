// The script reader of vplxprops page --script: the text of steps separated by ';' becomes a
// list of steps whose words are checked before anything is played.
#pragma once
#include <string>
#include <vector>

// Limits of one script.
enum { PAGE_SCRIPT_MAX_BYTES = 65536, PAGE_SCRIPT_MAX_STEPS = 1000, PAGE_SCRIPT_MAX_WAIT_MS = 600000 };

enum PageStepKind {
    PAGE_STEP_SELECT,  // id, text: the entry whose text is text, else (a number) of that index
    PAGE_STEP_CLICK,   // id ("check" and "click")
    PAGE_STEP_TYPE,    // id, text
    PAGE_STEP_KEY,     // number: the virtual key
    PAGE_STEP_ANSWER,  // number: the button id answering the next message box
    PAGE_STEP_WAIT,    // number: milliseconds of the virtual clock
    PAGE_STEP_CLOSE,   // number: IDOK (ok), IDCANCEL (cancel) or 0 (apply, the page stays)
};

struct PageStep {
    PageStepKind kind;
    int id = 0;          // 1-65535 for the steps on a control
    long number = 0;
    std::string text;    // the rest of the step after the id (select, type)
    std::string source;  // the step as written, for messages
};

// Reads a script: FALSE with a one-line reason (naming the step) for an empty or oversized
// script, an unknown step, a wrong number of words or a word out of its range. Empty steps
// (";;") are skipped.
bool PageScriptParse(const std::string& script, std::vector<PageStep>* steps, std::string* why);
