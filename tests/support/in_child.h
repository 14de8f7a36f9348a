// Test support: a step run by another process on the same machine root.
#pragma once
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a forked child on the same machine root and waits for it: its exit code
// (0 when every step in it worked).
template <typename F> int InChild(F body)
{
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
