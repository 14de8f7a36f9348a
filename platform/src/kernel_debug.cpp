// Debug output. The machine's debugger is a log: every text goes, as UTF-8 and as it was given,
// to "debug.log" in the machine root, appended in one write so that texts of several threads
// or processes do not mix.
#include "internal.h"
#include <fcntl.h>
#include <string>
#include <unistd.h>

static void Append(const std::string& text)
{
    if (text.empty()) return;
    std::string path = std::string(PlatGetRootDir()) + "/debug.log";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

PLAT_EXPORT void WINAPI OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (lpOutputString) Append(PlatWideToUtf8(lpOutputString));
}

PLAT_EXPORT void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    if (lpOutputString) Append(lpOutputString);
}
