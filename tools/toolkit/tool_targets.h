// The output targets of a host tool (--png DIR, --out FILE), made ready or refused before the
// tool does any work, so that a wrong target never costs a finished job its output.
#pragma once

// The folder `dir` exists afterwards (it is created when missing, but only inside a folder
// that exists, with the modes the umask gives a new folder). False, with the one-line reason on
// standard error, when it is a file, when its parent folder is missing, when it cannot be
// created or when the tool may not write into it.
bool ToolPrepareOutputDir(const char* tool, const char* what, const char* dir);
// The file `file` can be written: its folder exists and it is not a folder itself. False, with
// the one-line reason on standard error, otherwise. Nothing is created.
bool ToolCheckOutputFile(const char* tool, const char* what, const char* file);
