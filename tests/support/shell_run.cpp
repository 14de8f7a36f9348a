#include "shell_run.h"
#include <stdio.h>
#include <sys/wait.h>

ShellRun ShellRunCommand(const std::string& commandLine)
{
    ShellRun r = {-1, std::string()};
    FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
