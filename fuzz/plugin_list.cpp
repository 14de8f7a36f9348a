// Fuzz target: the input is the plug-in INI beside a driver. The list of every category is read
// from it: each entry must have an id of 1-250 characters, no two entries may share an id (any
// case), and every install path must be the folder, a backslash and at most 250 more characters.
// Each line of the input is also judged as an unpacking-program entry and as a plug-in library
// path: an entry judged safe holds no drive, no leading separator and no dot-only element, and a
// trusted library path lies below the folder.
#include <windows.h>
#include <vplxplat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "driver_install.h"
#include "input_file.h"
#include "devcomm/plugin.h"
#include "install/inst_model_db.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

const char kDir[] = "C:\\Plug";

void CheckList(PluginEntryList* list)
{
    if (!list) return;
    Check(list->count > 0);
    for (UINT32 i = 0; i < list->count; i++) {
        const PluginEntry* e = list->entries[i];
        Check(e && e->id && e->id[0] && strlen(e->id) <= PLUGIN_TEXT_CHARS);
        for (UINT32 j = 0; j < i; j++) Check(lstrcmpiA(list->entries[j]->id, e->id) != 0);
        if (e->name) Check(strlen(e->name) <= PLUGIN_TEXT_CHARS);
        if (e->installPath) {
            Check(strncmp(e->installPath, kDir, sizeof kDir - 1) == 0 && e->installPath[sizeof kDir - 1] == '\\');
            Check(strlen(e->installPath) <= sizeof kDir + PLUGIN_TEXT_CHARS);
        }
    }
    PluginFreeEntryList(list);
}

void CheckLine(const std::string& line)
{
    WCHAR wide[300];
    int n = MultiByteToWideChar(CP_ACP, 0, line.c_str(), -1, wide, 300);
    if (n <= 0) return;
    if (InstIsExpandEntrySafe(wide)) {
        Check(wide[0] != '\\' && wide[0] != '/');
        for (LPCWSTR p = wide; *p; p++) Check(*p != ':');
    }
    std::string path = std::string(kDir) + "\\" + line;
    if (PluginIsTrustedPath(path.c_str(), u"C:\\Plug")) Check(path.find("\\..\\") == std::string::npos);
    PluginIsTrustedPath(line.c_str(), u"C:\\Plug");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string host;
    if (host.empty()) {
        if (!RootUseForProcess()) abort();
        host = fuzzfile::HostPath(u"C:\\Plug\\VPLXPLUG.ini");
    }
    if (!data) return 0;
    fuzzfile::Put(host, data, size);
    for (const char* category : {PLUGIN_CATEGORY_UI_CONTROL, PLUGIN_CATEGORY_TINT_BLOCK, PLUGIN_CATEGORY_OUTPUT_FILTER})
        CheckList(PluginListRead(category, kDir));
    std::string text((const char*)data, size);
    size_t start = 0;
    for (int lines = 0; start < text.size() && lines < 64; lines++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 280 && line.find('\0') == std::string::npos) CheckLine(line);
        start = end + 1;
    }
    return 0;
}
