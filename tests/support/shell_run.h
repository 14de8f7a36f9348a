// Test support: one shell command line run to its end, with what it printed.
#pragma once
#include <string>

// The exit code of a run (-1 when it could not be started or did not exit normally) and
// everything it wrote, its errors joined to its output.
struct ShellRun {
    int status;
    std::string out;
};

// Runs commandLine through the shell with its error stream joined to its output.
ShellRun ShellRunCommand(const std::string& commandLine);
