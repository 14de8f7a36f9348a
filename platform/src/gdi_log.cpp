// The operation log of the drawing layer: one line of text per drawing call, kept in order up
// to a cap, for tests that ask what was drawn ("text 'A4' at 12,30", "blt rop 0xA000C9 ...").
// Line numbers count every line since the last clear, dropped ones included, so that a test that
// remembers the count before it draws reads its own lines even once the cap is reached.
#include "gdi_internal.h"
#include <deque>
#include <stdarg.h>

namespace {
std::mutex g_logLock;
UINT g_dropped;  // lines dropped from the front since the last clear
std::deque<std::string>& Lines()
{
    static std::deque<std::string>* d = new std::deque<std::string>;
    return *d;
}
}

void GdiLog(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::lock_guard<std::mutex> lock(g_logLock);
    auto& l = Lines();
    l.emplace_back(buf);
    if (l.size() > PLAT_GDI_LOG_CAP) {
        l.pop_front();
        g_dropped++;
    }
}

std::string GdiLogText(LPCWSTR s, int n)
{
    // At most 200 characters of the text, as UTF-8, in the log line.
    if (!s || n <= 0) return std::string();
    std::string t = PlatWideToUtf8(s, n > 200 ? 200 : n);
    return n > 200 ? t + "..." : t;
}

void GdiResetLog(void)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    Lines().clear();
    g_dropped = 0;
}

PLAT_EXPORT UINT PlatGdiGetOpCount(void)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_dropped + (UINT)Lines().size();
}

PLAT_EXPORT DWORD PlatGdiGetOp(UINT index, char* out, DWORD size)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    auto& l = Lines();
    if (index < g_dropped || index - g_dropped >= l.size()) {
        if (out && size) out[0] = 0;
        return 0;
    }
    const std::string& s = l[index - g_dropped];
    if (out && size) {
        size_t n = std::min<size_t>(s.size(), size - 1);
        memcpy(out, s.data(), n);
        out[n] = 0;
    }
    return (DWORD)s.size();
}

PLAT_EXPORT int PlatGdiFindOp(LPCSTR text, UINT from)
{
    if (!text) return -1;
    std::lock_guard<std::mutex> lock(g_logLock);
    auto& l = Lines();
    for (size_t i = from > g_dropped ? from - g_dropped : 0; i < l.size(); i++)
        if (l[i].find(text) != std::string::npos) return (int)(i + g_dropped);
    return -1;
}

PLAT_EXPORT UINT PlatGdiCountOps(LPCSTR text)
{
    if (!text) return 0;
    std::lock_guard<std::mutex> lock(g_logLock);
    UINT n = 0;
    for (const std::string& s : Lines())
        if (s.find(text) != std::string::npos) n++;
    return n;
}

PLAT_EXPORT void PlatGdiClearOps(void) { GdiResetLog(); }
