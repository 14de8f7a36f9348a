// Fuzz target of the profile API: the input is an INI file. Every section and key it lists is
// read back with full and with short buffers (the short answers must be prefixes of the full
// ones), then a key is written and deleted again: every earlier value must read back unchanged
// and the deleted key must be gone.
#include <windows.h>
#include <vplxplat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "driver_install.h"
#include "input_file.h"

namespace {
const WCHAR kFile[] = u"C:\\fuzz\\input.ini";

void Check(bool ok)
{
    if (!ok) abort();
}

std::vector<std::u16string> SplitList(const WCHAR* buf, DWORD n)
{
    std::vector<std::u16string> out;
    DWORD i = 0;
    while (i < n && buf[i]) {
        std::u16string s(buf + i);
        i += static_cast<DWORD>(s.size()) + 1;
        out.push_back(s);
    }
    return out;
}

struct Entry {
    std::u16string app, key, value;
};

std::vector<Entry> ReadAll(std::vector<WCHAR>& buf)
{
    std::vector<Entry> all;
    DWORD n = GetPrivateProfileSectionNamesW(buf.data(), static_cast<DWORD>(buf.size()), kFile);
    Check(n < buf.size());
    for (auto& app : SplitList(buf.data(), n)) {
        DWORD k = GetPrivateProfileStringW(app.c_str(), NULL, u"", buf.data(), static_cast<DWORD>(buf.size()), kFile);
        Check(k < buf.size());
        for (auto& key : SplitList(buf.data(), k)) {
            DWORD v = GetPrivateProfileStringW(app.c_str(), key.c_str(), u"\x01", buf.data(), static_cast<DWORD>(buf.size()),
                                               kFile);
            Check(v < buf.size() && buf[v] == 0);
            std::u16string value(buf.data(), v);
            for (DWORD size = 1; size <= 3; size++) {
                WCHAR small[4] = {'#', '#', '#', '#'};
                DWORD s = GetPrivateProfileStringW(app.c_str(), key.c_str(), u"\x01", small, size, kFile);
                Check(s <= size - 1 && small[s] == 0 && small[size] == '#');
                Check(value.compare(0, s, small, s) == 0);
            }
            GetPrivateProfileIntW(app.c_str(), key.c_str(), 0, kFile);
            all.push_back(Entry{app, key, value});
        }
        DWORD s = GetPrivateProfileSectionW(app.c_str(), buf.data(), static_cast<DWORD>(buf.size()), kFile);
        Check(s < buf.size());
    }
    // The ANSI forms with a small buffer.
    char abuf[16];
    DWORD a = GetPrivateProfileSectionNamesA(abuf, sizeof abuf, "C:\\fuzz\\input.ini");
    Check(a <= sizeof abuf - 1 && abuf[a] == 0);
    return all;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string host;
    if (host.empty()) {
        if (!RootUseForProcess()) abort();
        host = fuzzfile::HostPath(kFile);
    }
    if (!data) return 0;
    fuzzfile::Put(host, data, size);

    std::vector<WCHAR> buf(1 << 16);
    std::vector<Entry> before = ReadAll(buf);
    std::u16string app = before.empty() ? std::u16string(u"fuzz") : before[0].app;
    Check(WritePrivateProfileStringW(app.c_str(), u"fuzz_added_key", u"fuzz value", kFile) != FALSE);
    for (auto& e : before) {
        if (e.key == u"fuzz_added_key" || lstrcmpiW(e.key.c_str(), u"fuzz_added_key") == 0) continue;
        DWORD v = GetPrivateProfileStringW(e.app.c_str(), e.key.c_str(), u"\x01", buf.data(), static_cast<DWORD>(buf.size()),
                                           kFile);
        Check(std::u16string(buf.data(), v) == e.value);
    }
    DWORD v = GetPrivateProfileStringW(app.c_str(), u"FUZZ_ADDED_KEY", u"", buf.data(), static_cast<DWORD>(buf.size()),
                                       kFile);
    Check(std::u16string(buf.data(), v) == u"fuzz value");
    // Deleting it again leaves the other values as they were.
    Check(WritePrivateProfileStringW(app.c_str(), u"fuzz_added_key", NULL, kFile) != FALSE);
    for (auto& e : before) {
        // The delete removed that key, also when the input had it.
        if (lstrcmpiW(e.key.c_str(), u"fuzz_added_key") == 0) continue;
        DWORD w = GetPrivateProfileStringW(e.app.c_str(), e.key.c_str(), u"\x01", buf.data(), static_cast<DWORD>(buf.size()),
                                           kFile);
        Check(std::u16string(buf.data(), w) == e.value);
    }
    bool hadKey = false;
    for (auto& e : before) hadKey = hadKey || lstrcmpiW(e.key.c_str(), u"fuzz_added_key") == 0;
    if (!hadKey) {
        DWORD g = GetPrivateProfileStringW(app.c_str(), u"fuzz_added_key", u"gone", buf.data(),
                                           static_cast<DWORD>(buf.size()), kFile);
        Check(std::u16string(buf.data(), g) == u"gone");
    }
    return 0;
}
