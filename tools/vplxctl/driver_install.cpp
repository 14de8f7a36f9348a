// vplxctl driver install (see driver_install.h). The checks read the host folder with the C++
// library; the install itself goes through the stand-in: the chosen files are staged in the
// driver directory (PlatImportHostFiles) and AddPrinterDriverExW copies them into the version
// folder and records the driver.
#include "driver_install.h"
#include <vplxplat.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <initializer_list>
#include <filesystem>
#include <random>
#include <vector>
#include "tool_args.h"
#include "tool_files.h"
#include "tool_text.h"
#include "description/desc_parse.h"
#include "description/desc_reader.h"

namespace fs = std::filesystem;

namespace {
const char kTool[] = "vplxctl";
const size_t kMaxModelText = 16u << 20;

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    return s;
}

bool HasExt(const std::string& name, const char* ext)
{
    std::string n = Lower(name);
    size_t k = strlen(ext);
    return n.size() > k && n.compare(n.size() - k, k, ext) == 0;
}

// The folder's file whose name matches `name` case-insensitively, or "".
std::string FindName(const std::vector<std::string>& files, const std::string& name)
{
    for (const std::string& f : files)
        if (Lower(f) == Lower(name)) return f;
    return "";
}

// A bare file name as a description or INI value names one: no folder, a dot and a short
// extension of letters and digits.
bool LooksLikeFileName(const std::string& v)
{
    if (v.empty() || v.size() > 255 || v.find_first_of("\\/:*?\"<> \t") != std::string::npos) return false;
    size_t dot = v.rfind('.');
    if (dot == std::string::npos || dot == 0 || v.size() - dot - 1 < 1 || v.size() - dot - 1 > 4) return false;
    for (size_t i = dot + 1; i < v.size(); i++)
        if (!isalnum((unsigned char)v[i])) return false;
    return true;
}

// File names a description names in quoted keyword values (*Keyword: "NAME.EXT") and an INI
// file or settings bundle in its values (key=NAME.EXT, or a path below %sysdir% or %windir%).
std::vector<std::string> NamedFiles(const std::string& text, bool ini)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::string value;
        if (!ini) {
            if (line.size() < 2 || line[0] != '*' || line[1] == '%') continue;
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            size_t q1 = line.find('"', colon), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
            if (q2 == std::string::npos) continue;
            value = line.substr(q1 + 1, q2 - q1 - 1);
        } else {
            if (line.empty() || line[0] == ';' || line[0] == '[') continue;
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            value = line.substr(eq + 1);
            while (!value.empty() && (value[0] == ' ' || value[0] == '\t')) value.erase(0, 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        }
        // A target in the Windows or system directory names the driver directory's file of its name.
        for (const char* prefix : {"%sysdir%", "%windir%"}) {
            size_t n = strlen(prefix);
            if (Lower(value.substr(0, n)) == prefix) {
                value = value.substr(n);
                if (!value.empty() && value[0] == '\\') value.erase(0, 1);
                break;
            }
        }
        if (LooksLikeFileName(value)) out.push_back(value);
    }
    return out;
}

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// The host path of a Windows path in the root, or "".
std::string HostPath(const std::u16string& win)
{
    char host[4096];
    return PlatMapPathToHost(win.c_str(), host, sizeof host) ? std::string(host) : std::string();
}

// The description's lines the driver cannot read or use, as vplxdesc check counts them (code
// page 1252): "" when there is none, else the count and the first of them.
std::string DescriptionFaults(const std::string& text)
{
    DescParseState* state = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 1252);
    if (!state) return "the check ran out of memory";
    std::string why;
    const DescParseStats& st = state->stats;
    if (st.lines <= st.refused) {
        why = "no line the description reader accepts";
    } else {
        UINT32 bad = st.malformed + st.refused + st.unresolved;
        if (bad || state->noteCount) {
            char head[96];
            snprintf(head, sizeof head, "%u line%s the driver cannot read or use", bad ? bad : state->noteCount,
                     (bad ? bad : state->noteCount) == 1 ? "" : "s");
            why = head;
            if (state->noteCount)
                why += " (line " + std::to_string(state->notes[0].line) + ": " + state->notes[0].text + ")";
        }
    }
    DescFreeParseState(state);
    return why;
}

bool SameContent(const fs::path& a, const fs::path& b)
{
    std::string x, y, why;
    return ToolReadFile(a.c_str(), kMaxModelText, &x, &why) && ToolReadFile(b.c_str(), kMaxModelText, &y, &why) && x == y;
}
}

int DriverInstall(const DriverInstallRequest& r)
{
    std::error_code ec;
    fs::path from(r.from);
    if (!fs::exists(from, ec)) {
        fprintf(stderr, "%s: cannot install from %s: the folder does not exist\n", kTool, r.from);
        return TOOL_EXIT_FAILED;
    }
    if (!fs::is_directory(from, ec)) {
        fprintf(stderr, "%s: cannot install from %s: it is a file, not a model folder\n", kTool, r.from);
        return TOOL_EXIT_FAILED;
    }
    std::vector<std::string> files;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !it->is_regular_file(ec)) continue;
        files.push_back(name);
    }
    if (ec) {
        fprintf(stderr, "%s: cannot read the model folder %s: %s\n", kTool, r.from, ec.message().c_str());
        return TOOL_EXIT_FAILED;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        fprintf(stderr,
                "%s: cannot install from %s: the folder holds no files (a model folder holds its description, "
                "a .vpd file)\n",
                kTool, r.from);
        return TOOL_EXIT_FAILED;
    }

    // The description.
    std::string data;
    if (!r.dataFile.empty()) {
        data = FindName(files, ToolUtf8(r.dataFile.c_str()));
        if (data.empty()) {
            fprintf(stderr, "%s: cannot install from %s: it holds no description %s\n", kTool, r.from,
                    ToolUtf8(r.dataFile.c_str()).c_str());
            return TOOL_EXIT_FAILED;
        }
    } else {
        std::vector<std::string> vpd;
        for (const std::string& f : files)
            if (HasExt(f, ".vpd")) vpd.push_back(f);
        if (vpd.empty()) {
            fprintf(stderr, "%s: cannot install from %s: the folder holds no model description (.vpd file); it holds %s\n",
                    kTool, r.from, Join(files).c_str());
            return TOOL_EXIT_FAILED;
        }
        if (vpd.size() > 1) {
            fprintf(stderr,
                    "%s: cannot install from %s: the folder holds %zu descriptions (%s); choose one with --data-file\n",
                    kTool, r.from, vpd.size(), Join(vpd).c_str());
            return TOOL_EXIT_FAILED;
        }
        data = vpd[0];
    }

    // The model's files: the description, the model INI files, the help file, and the files
    // the description and the INI files name.
    std::vector<std::string> take = {data};
    auto add = [&](const std::string& name) {
        std::string f = FindName(files, name);
        if (!f.empty() && std::find(take.begin(), take.end(), f) == take.end()) take.push_back(f);
    };
    std::string help = r.helpFile.empty() ? std::string() : FindName(files, ToolUtf8(r.helpFile.c_str()));
    if (!r.helpFile.empty() && help.empty()) {
        fprintf(stderr, "%s: cannot install from %s: it holds no help file %s\n", kTool, r.from,
                ToolUtf8(r.helpFile.c_str()).c_str());
        return TOOL_EXIT_FAILED;
    }
    for (const std::string& f : files) {
        if (HasExt(f, ".ini")) add(f);
        if (help.empty() && (HasExt(f, ".chm") || HasExt(f, ".hlp"))) help = f;
    }
    if (!help.empty()) add(help);
    for (size_t i = 0; i < take.size(); i++) {
        // Descriptions, INI files and settings bundles name further files.
        bool ini = HasExt(take[i], ".ini") || HasExt(take[i], ".vsb") || HasExt(take[i], ".vsc");
        if (!HasExt(take[i], ".vpd") && !ini) continue;
        std::string text, why;
        if (!ToolReadFile((from / take[i]).c_str(), kMaxModelText, &text, &why)) {
            fprintf(stderr, "%s: cannot install from %s: %s %s\n", kTool, r.from, take[i].c_str(), why.c_str());
            return TOOL_EXIT_FAILED;
        }
        for (const std::string& named : NamedFiles(text, ini)) add(named);
    }
    std::vector<std::string> left;
    for (const std::string& f : files)
        if (std::find(take.begin(), take.end(), f) == take.end()) left.push_back(f);

    // The driver's libraries that come from the programs' folder rather than from the model.
    std::vector<std::string> libs;
    for (const std::u16string* lib : {&r.driverFile, &r.configFile}) {
        std::string name = ToolUtf8(lib->c_str());
        if (!r.programsDir || name.empty() || name.find_first_of("\\/:") != std::string::npos) continue;
        if (!FindName(files, name).empty() || std::find(libs.begin(), libs.end(), name) != libs.end()) continue;
        if (fs::is_regular_file(fs::path(r.programsDir) / name, ec)) libs.push_back(name);
    }

    // Rights before any copy.
    PLAT_MACHINE_CONFIG config;
    if (!PlatGetMachineConfig(&config) || !config.administrator) {
        fprintf(stderr,
                "%s: installing a driver failed: %s: only an administrator installs drivers "
                "(vplxctl config set admin=yes)\n",
                kTool, ToolErrorText(ERROR_ACCESS_DENIED).c_str());
        return TOOL_EXIT_FAILED;
    }

    // The description as the driver will read it: a file with lines it cannot read or use
    // would install and then fail in the printer's first job.
    if (!r.unchecked) {
        std::string text, why;
        if (!ToolReadFile((from / data).c_str(), kMaxModelText, &text, &why)) {
            fprintf(stderr, "%s: cannot install from %s: %s %s\n", kTool, r.from, data.c_str(), why.c_str());
            return TOOL_EXIT_FAILED;
        }
        std::string faults = DescriptionFaults(text);
        if (!faults.empty()) {
            fprintf(stderr,
                    "%s: nothing installed: the description %s has %s; vplxdesc check %s lists them "
                    "(--unchecked installs it anyway)\n",
                    kTool, data.c_str(), faults.c_str(), (from / data).c_str());
            return TOOL_EXIT_FAILED;
        }
    }
    DWORD need = 0;
    GetPrinterDriverDirectoryW(NULL, NULL, 1, NULL, 0, &need);
    std::vector<BYTE> dirBuf(need ? need : 2);
    if (!need || !GetPrinterDriverDirectoryW(NULL, NULL, 1, dirBuf.data(), need, &need))
        return ToolFail(kTool, "GetPrinterDriverDirectoryW", GetLastError());
    std::u16string driverDir = (LPCWSTR)dirBuf.data();

    // Installed files the model's copy would not replace.
    if (!r.force) {
        std::vector<std::string> kept;
        for (const std::string& f : take) {
            std::string installed = HostPath(driverDir + u"\\3\\" + ToolWide(f.c_str()));
            if (installed.empty() || !fs::is_regular_file(installed, ec)) continue;
            fs::path source = from / f;
            if (fs::last_write_time(source, ec) > fs::last_write_time(installed, ec)) continue;
            if (!SameContent(source, installed)) kept.push_back(f);
        }
        if (!kept.empty()) {
            fprintf(stderr,
                    "%s: nothing installed: the installed %s %s as new as or newer than the model's copy in %s "
                    "(--force replaces %s)\n",
                    kTool, Join(kept).c_str(), kept.size() == 1 ? "is" : "are", r.from, kept.size() == 1 ? "it" : "them");
            return TOOL_EXIT_FAILED;
        }
    }

    // Stage the chosen files (with their dates) in the driver directory.
    std::random_device rd;
    fs::path stage = fs::temp_directory_path(ec) / ("vplx-stage-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(stage, ec);
    auto stageFile = [&](const fs::path& source, const std::string& f) {
        if (ec) return;
        fs::copy_file(source, stage / f, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::last_write_time(stage / f, fs::last_write_time(source, ec), ec);
    };
    for (const std::string& f : take) stageFile(from / f, f);
    for (const std::string& f : libs) stageFile(fs::path(r.programsDir) / f, f);
    if (ec) {
        fprintf(stderr, "%s: cannot prepare the model's files: %s\n", kTool, ec.message().c_str());
        fs::remove_all(stage, ec);
        return TOOL_EXIT_FAILED;
    }
    DWORD copied = PlatImportHostFiles(stage.c_str(), driverDir.c_str(), NULL, 0);
    DWORD copyError = GetLastError();
    fs::remove_all(stage, ec);
    if (copied == (DWORD)-1) return ToolFail(kTool, "copying the model's files into the driver directory", copyError);

    std::u16string dataW = ToolWide(data.c_str()), helpW = ToolWide(help.c_str()), deps;
    for (const std::string& f : take)
        if (f != data && f != help) deps += ToolWide(f.c_str()) + std::u16string(1, 0);
    deps += std::u16string(1, 0);
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = (LPWSTR)r.name.c_str();
    di.pDriverPath = (LPWSTR)r.driverFile.c_str();
    di.pDataFile = (LPWSTR)dataW.c_str();
    di.pConfigFile = (LPWSTR)r.configFile.c_str();
    di.pHelpFile = help.empty() ? NULL : (LPWSTR)helpW.c_str();
    di.pDependentFiles = deps.size() > 1 ? (LPWSTR)deps.c_str() : NULL;
    di.pDefaultDataType = (LPWSTR)u"RAW";
    DWORD flags = APD_COPY_NEW_FILES | (r.force ? APD_COPY_ALL_FILES : 0);
    if (!AddPrinterDriverExW(NULL, 3, (LPBYTE)&di, flags)) return ToolFail(kTool, "AddPrinterDriverExW", GetLastError());
    if (!r.quiet) {
        printf("driver \"%s\" installed from %s: %zu file%s (%s)\n", ToolUtf8(r.name.c_str()).c_str(), r.from, take.size(),
               take.size() == 1 ? "" : "s", Join(take).c_str());
        if (!libs.empty()) printf("  with the driver's libraries %s\n", Join(libs).c_str());
        if (!left.empty()) printf("  left out, not files of the model: %s\n", Join(left).c_str());
    }
    return TOOL_EXIT_OK;
}
