// Command-line arguments of the host tools: the help request and numbers parsed strictly.
//
// A number is decimal digits or "0x" and hexadecimal digits, nothing before or after it (no
// sign, no blank, no unit), and inside the range the caller states; anything else is refused
// with a one-line message that names the argument, the accepted range and what was given.
// Yes-or-no values are 1/0, yes/no or true/false in any case.
#pragma once
#include <stdint.h>

// Exit codes of every tool.
enum {
    TOOL_EXIT_OK = 0,
    TOOL_EXIT_FAILED = 1,   // the work failed (a file, the printer, the machine root)
    TOOL_EXIT_USAGE = 2,    // the command line was wrong
};

// True when any argument after the program name is "--help" or "-h".
bool ToolWantsHelp(int argc, char** argv);
// The number of `text` in min..max into *out; false for anything else.
bool ToolParseNumber(const char* text, uint64_t min, uint64_t max, uint64_t* out);
// A yes-or-no value; false for anything else.
bool ToolParseYesNo(const char* text, bool* out);
// ToolParseNumber with the one-line message "TOOL: WHAT must be a whole number from MIN to
// MAX (decimal or 0x hexadecimal), not "TEXT"" on standard error when it fails.
bool ToolNumberArg(const char* tool, const char* what, const char* text, uint64_t min, uint64_t max, uint64_t* out);
// ToolParseYesNo with the message "TOOL: WHAT must be 1, 0, yes, no, true or false, not "TEXT"".
bool ToolYesNoArg(const char* tool, const char* what, const char* text, bool* out);
