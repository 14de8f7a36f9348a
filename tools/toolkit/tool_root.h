// The machine root a host tool works on, checked before the tool touches it.
//
// The root is the folder named by --root, or else the default one of the stand-in ($VPLX_ROOT,
// the nearest .vplx-root folder above the current one, ./.vplx-root). A command that only reads
// needs the root to be there already; a command that writes may create it, but only inside a
// folder that exists (a mistyped --root never grows a tree of folders).
#pragma once

// Makes `dir` (NULL: the default root) the tool's machine root. False, with the one-line
// reason on standard error, when the root is missing and `mayCreate` is false, when its
// parent folder is missing, when it is not a folder, or when it cannot be used.
bool ToolUseRoot(const char* tool, const char* dir, bool mayCreate);

// For a command that names a printer (--printer NAME): a printer lives in a machine root, so the
// default root must be there already; a command never makes one for want of it. True when the
// command names no printer or the root is there (false with the reason, as ToolUseRoot).
bool ToolUsePrinterRoot(const char* tool, int argc, char** argv);
