// Fuzz target of the path and text helpers, which take paths from INI files, printer data
// and the registry: the input is split into a UTF-16 path and a buffer size. Every helper
// must stay within its buffer (guard characters after the given size), keep its result
// terminated and keep the documented relations (an expansion that succeeds leaves a drive
// letter; name parts lie inside the path).
#include <windows.h>
#include <vplxplat.h>
#include <settings/base/util.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "driver_install.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}
const WCHAR kGuard = 0xFDFD;

// A buffer of `size` characters followed by guards.
struct Guarded {
    std::vector<WCHAR> b;
    int size;
    explicit Guarded(int n) : b((size_t)n + 8, kGuard), size(n) {}
    WCHAR* p() { return b.data(); }
    void CheckGuards()
    {
        for (size_t i = (size_t)size; i < b.size(); i++) Check(b[i] == kGuard);
    }
    void CheckTerminated() { Check(std::char_traits<char16_t>::find(b.data(), (size_t)size, 0) != nullptr); }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* root = RootUseForProcess();
    if (!root) abort();
    if (size < 1) return 0;
    int bufSize = 1 + data[0] % 300;
    std::u16string path;
    for (size_t i = 1; i + 1 < size; i += 2) path += (char16_t)(data[i] | (data[i + 1] << 8));
    // Keep the text free of terminators inside, so the helpers see all of it.
    for (auto& c : path)
        if (!c) c = u'?';
    LPCWSTR in = path.c_str();

    // Name parts point into the path.
    int len = 0;
    LPCWSTR base = PathGetBaseName(in);
    Check(base >= in && base <= in + path.size());
    LPCWSTR ext = PathGetExt(in, &len);
    Check(ext >= in && ext + len <= in + path.size());
    LPCWSTR stem = PathGetStem(in, &len);
    Check(stem >= in && stem + len <= in + path.size());
    PathHasShortExt(in);

    WCHAR out[MAX_PATH + 8];
    for (int i = MAX_PATH; i < MAX_PATH + 8; i++) out[i] = kGuard;
    if (PathReplaceExt(out, in, u"vsr")) Check(lstrlenW(out) < MAX_PATH);
    for (int i = MAX_PATH; i < MAX_PATH + 8; i++) Check(out[i] == kGuard);

    {
        Guarded g(bufSize);
        g.p()[0] = 0;
        PathResolveSystemRelative(g.p(), bufSize, in);
        g.CheckGuards();
        g.CheckTerminated();
    }
    {
        Guarded g(bufSize);
        g.p()[0] = 0;
        PathJoinSystemDir(g.p(), bufSize, in);
        g.CheckGuards();
        g.CheckTerminated();
    }
    {
        Guarded g(bufSize);
        size_t n = path.size() < (size_t)bufSize - 1 ? path.size() : (size_t)bufSize - 1;
        std::copy(path.begin(), path.begin() + (ptrdiff_t)n, g.p());
        g.p()[n] = 0;
        int ok = PathExpandSystemVars(g.p(), bufSize, NULL);
        g.CheckGuards();
        g.CheckTerminated();
        if (ok) Check(g.p()[0] && g.p()[1] == ':');
    }
    {
        std::vector<char> a((size_t)bufSize + 8, (char)0xFD);
        UtilWideToAnsi(a.data(), in, bufSize);
        for (size_t i = (size_t)bufSize; i < a.size(); i++) Check(a[i] == (char)0xFD);
        Check(memchr(a.data(), 0, (size_t)bufSize) != nullptr);
        Guarded g(bufSize);
        std::string ansi(a.data());
        UtilAnsiToWide(g.p(), ansi.c_str(), bufSize);
        g.CheckGuards();
        g.CheckTerminated();
    }
    return 0;
}
