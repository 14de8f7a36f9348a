// Texts of the host tools: UTF-8 from the command line to UTF-16 and back, an error code with
// the system's message for it ("error 1801 (the printer name is invalid)"), a secret shown
// only by its length, and the machine root the tools use.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <string>

std::u16string ToolWide(const char* utf8);
// At most n units of s (up to its terminator) as UTF-8; "(null)" for NULL.
std::string ToolUtf8(LPCWSTR s, size_t n = (size_t)-1);
// "error N (the system's message, first letter small, without the period)"; "error N" for a
// code without a message.
std::string ToolErrorText(DWORD err);
// "TOOL: WHAT failed: error N (...)" on standard error; returns TOOL_EXIT_FAILED.
int ToolFail(const char* tool, const char* what, DWORD err);
// An outside text (a document or printer name) for one line of output: control characters as
// \r, \n, \t or \xNN, a backslash doubled.
std::string ToolVisible(const std::string& text);
// A password or network key as "(set, N characters)", or "(not set)".
std::string ToolSecretText(size_t characters);
// "no printers in the machine root DIR" with how the root is chosen, for a root without
// printers.
std::string ToolNoPrintersText();
// True when the machine root holds no printer (false when it holds one or cannot be read).
bool ToolRootHasNoPrinters();
