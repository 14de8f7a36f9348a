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
    TOOL_EXIT_FAILED = 1,  // the work failed (a file, the printer, the machine root)
    TOOL_EXIT_USAGE = 2,   // the command line was wrong
};

// True when any argument after the program name is "--help" or "-h".
bool ToolWantsHelp(int argc, char** argv);
// The number of `text` in min..max into *out; false for anything else.
bool ToolParseNumber(const char* text, uint64_t min, uint64_t max, uint64_t* out);
// ToolParseNumber for a count or an id, which is written in decimal only: "0x10" is refused.
bool ToolParseDecimal(const char* text, uint64_t min, uint64_t max, uint64_t* out);
// A yes-or-no value; false for anything else.
bool ToolParseYesNo(const char* text, bool* out);
// ToolParseNumber with the one-line message "TOOL: WHAT must be a whole number from MIN to
// MAX (decimal or 0x hexadecimal), not "TEXT"" on standard error when it fails.
bool ToolNumberArg(const char* tool, const char* what, const char* text, uint64_t min, uint64_t max, uint64_t* out);
// ToolParseDecimal with the message "TOOL: WHAT must be a whole number from MIN to MAX
// (decimal), not "TEXT"" on standard error when it fails.
bool ToolDecimalArg(const char* tool, const char* what, const char* text, uint64_t min, uint64_t max, uint64_t* out);
// ToolParseYesNo with the message "TOOL: WHAT must be 1, 0, yes, no, true or false, not "TEXT"".
bool ToolYesNoArg(const char* tool, const char* what, const char* text, bool* out);
// "TOOL: MESSAGE (TOOL --help shows how)" on standard error, one line; returns TOOL_EXIT_USAGE.
int ToolUsageError(const char* tool, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether argv[*i] is the option `name` ("--printer") that takes a value. 1: it is, *value is
// the next argument and *i steps over it; 0: it is another argument; -1: it is, but nothing
// follows it, and the message "TOOL: NAME needs a value" is on standard error.
int ToolOptionValue(const char* tool, int argc, char** argv, int* i, const char* name, const char** value);
// The message for argv[i], an argument no branch of a tool's parser took, on one line with the
// help hint: "TOOL: --x needs a value" when it is last on the line and one of valueOptions (a
// NULL-ended list of the options that take a value), "TOOL: unknown option --x" for another
// word that starts with '-' (not "-" alone), "TOOL: unexpected argument "x"" for anything
// else. Returns TOOL_EXIT_USAGE.
int ToolBadArgument(const char* tool, int argc, char** argv, int i, const char* const* valueOptions);
// A command line that gives --printer an empty name is wrong: true after the one-line message
// "TOOL: --printer needs a printer's name, not an empty one" (the caller exits 2).
bool ToolEmptyPrinterArg(const char* tool, int argc, char** argv);
