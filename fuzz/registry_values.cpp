// Fuzz target of what the driver reads from the registry: the print log's machine-wide
// defaults, the custom set-up's "save device setup" switch, the job-code keys of the user and
// of the machine that the client-side-rendering clean-up empties of its "\\CSR|" values, and
// the plug-ins the registry lists by category. The input is a list of values, each record:
//   a byte of the key: bits 0-1 the area (0 the print log, 1 the custom set-up, 2 a job-code
//     key, 3 a plug-in category), bits 2-5 its number (job-code keys 0-7 the user's, 8-10 the
//     machine's; the plug-in categories 0-2);
//   a value name (1-byte counted ANSI; for a plug-in "ID|NAME": the plug-in's subkey, then the
//     value's name), a 1-byte registry type and the value's bytes (2-byte counted).
// Every reader then runs once: the switch is on exactly for a value whose first two bytes are
// 1 and 0 and that fits its buffer; the clean-up leaves every other value of a key and no
// "\\CSR|" value; a plug-in list holds distinct ids of 1-250 characters.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "driver_install.h"
#include "devcomm/plugin.h"
#include "settings/base/reg_values.h"
#include "install/inst_csr.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

const LPCWSTR kJobCodeKeys[] = {
    u"SOFTWARE\\ZANDO\\JOBCODE\\JCBillingCode",    u"SOFTWARE\\ZANDO\\JOBCODE\\JCDocBoxPassword",
    u"SOFTWARE\\ZANDO\\JOBCODE\\JCInfo1",          u"SOFTWARE\\ZANDO\\JOBCODE\\JCJobID",
    u"SOFTWARE\\ZANDO\\JOBCODE\\JCOwnerID",        u"SOFTWARE\\ZANDO\\JOBCODE\\JCPrintPassword",
    u"SOFTWARE\\ZANDO\\JOBCODE\\JCUserID",         u"SOFTWARE\\ZANDO\\JOBCODE\\JCUserName",
    u"SOFTWARE\\ZANDO\\JOBCODE\\JCDriverLanguage", u"SOFTWARE\\ZANDO\\JOBCODE\\JCDriverPDL",
    u"SOFTWARE\\ZANDO\\JOBCODE\\JCDriverVersion",
};
const int kUserKeys = 8;
const char* const kCategories[] = {PLUGIN_CATEGORY_UI_CONTROL, PLUGIN_CATEGORY_TINT_BLOCK, PLUGIN_CATEGORY_OUTPUT_FILTER};

HKEY RootOf(int jobKey) { return jobKey < kUserKeys ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

struct Input {
    const uint8_t* data;
    size_t size, pos = 0;
    UINT32 Take(int bytes)
    {
        UINT32 v = 0;
        for (int i = 0; i < bytes; i++) v |= (UINT32)(pos < size ? data[pos++] : 0) << (8 * i);
        return v;
    }
    std::string Counted(size_t n)
    {
        if (n > size - pos) n = size - pos;
        std::string s((const char*)data + pos, n);
        pos += n;
        return s;
    }
};

std::u16string Wide(const std::string& ansi)
{
    std::u16string w(ansi.size() + 1, 0);
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), (int)ansi.size(), (LPWSTR)w.data(), (int)w.size());
    w.resize(n > 0 ? n : 0);
    return w;
}

void Put(HKEY root, LPCWSTR key, const std::u16string& name, DWORD type, const std::string& value)
{
    HKEY h = NULL;
    if (RegCreateKeyW(root, key, &h) != ERROR_SUCCESS) return;
    RegSetValueExW(h, name.c_str(), 0, type, (const BYTE*)value.data(), (DWORD)value.size());
    RegCloseKey(h);
}

// The value names of a key ("" for none; false when it cannot be opened).
bool Names(HKEY root, LPCWSTR key, std::vector<std::u16string>* out)
{
    out->clear();
    HKEY h = NULL;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    for (DWORD i = 0;; i++) {
        WCHAR name[16384];
        DWORD chars = 16384;
        if (RegEnumValueW(h, i, name, &chars, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        out->push_back(std::u16string(name, chars));
    }
    RegCloseKey(h);
    return true;
}

bool IsCsr(const std::u16string& name)
{
    char ansi[8] = {0};
    std::u16string head = name.substr(0, 6);
    WideCharToMultiByte(CP_ACP, 0, head.c_str(), -1, ansi, sizeof ansi, NULL, NULL);
    return strcmp(ansi, "\\\\CSR|") == 0;
}

void CheckSwitch()
{
    BYTE data[600] = {0};
    DWORD type = 0, bytes = 520;
    HKEY h = NULL;
    bool on = false;
    if (RegOpenKeyW(HKEY_LOCAL_MACHINE, REG_CUSTOM_SETUP_KEY, &h) == ERROR_SUCCESS) {
        on = RegQueryValueExW(h, u"SaveDeviceSetup", NULL, &type, data, &bytes) == ERROR_SUCCESS && data[0] == 1 &&
             data[1] == 0;
        RegCloseKey(h);
    }
    Check(RegIsSaveDeviceSetup(NULL) == (on ? TRUE : FALSE));
}

void CheckPlugins(const char* category)
{
    PluginEntryList* list = PluginListRead(category, "C:\\NoPlugins");
    if (!list) return;
    Check(list->count > 0);
    for (UINT32 i = 0; i < list->count; i++) {
        const PluginEntry* e = list->entries[i];
        Check(e && e->id && e->id[0] && strlen(e->id) <= PLUGIN_TEXT_CHARS);
        for (UINT32 j = 0; j < i; j++) {
            if (lstrcmpiA(list->entries[j]->id, e->id) != 0) continue;
            fprintf(stderr, "plug-in id listed twice: '%s' and '%s'\n", list->entries[j]->id, e->id);
            abort();
        }
        if (e->name) Check(strlen(e->name) <= PLUGIN_TEXT_CHARS);
        if (e->installPath) Check(strlen(e->installPath) <= PLUGIN_TEXT_CHARS);
    }
    PluginFreeEntryList(list);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool root = RootUseForProcess() != NULL;
    Check(root);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\ZANDO");
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\ZANDO");
    if (!data) return 0;
    Input in{data, size};
    for (int count = 0; count < 64 && in.pos < in.size; count++) {
        UINT32 key = in.Take(1);
        std::string name = in.Counted(in.Take(1));
        UINT32 type = in.Take(1);
        std::string value = in.Counted(in.Take(2));
        UINT32 area = key & 3, number = (key >> 2) & 15;
        if (area == 0) {
            Put(HKEY_LOCAL_MACHINE, REG_PRINT_LOG_KEY, Wide(name), type, value);
        } else if (area == 1) {
            Put(HKEY_LOCAL_MACHINE, REG_CUSTOM_SETUP_KEY, Wide(name), type, value);
        } else if (area == 2) {
            int k = (int)(number % ARRAYSIZE(kJobCodeKeys));
            Put(RootOf(k), kJobCodeKeys[k], Wide(name), type, value);
        } else {
            size_t bar = name.find('|');
            std::string id = bar == std::string::npos ? name : name.substr(0, bar);
            std::string valueName = bar == std::string::npos ? "Name" : name.substr(bar + 1);
            char sub[600];
            snprintf(sub, sizeof sub, PLUGIN_REGISTRY_FORMAT "\\%s", kCategories[number % 3], id.c_str());
            HKEY h = NULL;
            if (RegCreateKeyW(HKEY_LOCAL_MACHINE, Wide(sub).c_str(), &h) == ERROR_SUCCESS) {
                RegSetValueExA(h, valueName.c_str(), 0, type, (const BYTE*)value.data(), (DWORD)value.size());
                RegCloseKey(h);
            }
        }
    }

    CheckSwitch();
    Check(RegEnsurePrintLogDefaults(NULL) != FALSE);
    // The clean-up of each job-code key: the other values stay, no "\\CSR|" value does.
    for (int k = 0; k < (int)ARRAYSIZE(kJobCodeKeys); k++) {
        std::vector<std::u16string> before, after;
        bool opened = Names(RootOf(k), kJobCodeKeys[k], &before);
        INT32 r = InstDeleteCsrValues(kJobCodeKeys[k], RootOf(k));
        Check(opened || r == 0);
        if (!r) continue;
        Check(Names(RootOf(k), kJobCodeKeys[k], &after));
        std::vector<std::u16string> kept;
        for (auto& n : before)
            if (!IsCsr(n)) kept.push_back(n);
        Check(after == kept);
    }
    for (const char* c : kCategories) CheckPlugins(c);
    return 0;
}
