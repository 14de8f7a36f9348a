// The machine root of a host tool (see tool_root.h).
#include "tool_root.h"
#include <stdio.h>
#include <string.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vplxplat.h>
#include "tool_text.h"

namespace fs = std::filesystem;

// Checks run from cheapest to most binding, and the root is switched only after all of them pass,
// so a refused path leaves the current root as it was. With mayCreate, a missing root passes as
// long as its parent folder exists.
bool ToolUseRoot(const char* tool, const char* dir, bool mayCreate)
{
    std::string path = dir ? dir : PlatGetRootDir();
    if (path.empty()) {
        fprintf(stderr, "%s: the machine root is an empty path\n", tool);
        return false;
    }
    std::error_code ec;
    fs::path root = fs::absolute(path, ec);
    // If no absolute form can be made, the checks go on with the path as given.
    if (ec) root = path;
    fs::file_status st = fs::status(root, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) {
            fprintf(stderr, "%s: cannot use the machine root %s: it is a file, not a folder\n", tool, path.c_str());
            return false;
        }
    } else if (!mayCreate) {
        fprintf(stderr, "%s: there is no machine root %s (vplxctl init creates one; this command does not)\n", tool,
                path.c_str());
        return false;
    } else {
        fs::path parent = root.lexically_normal();
        // A trailing slash leaves an empty last component, so it is dropped before the parent is
        // taken: "/tmp/new/" becomes "/tmp/new", whose parent is "/tmp".
        if (!parent.has_filename()) parent = parent.parent_path();
        parent = parent.parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            fprintf(stderr, "%s: cannot create the machine root %s: its folder %s does not exist\n", tool, path.c_str(),
                    parent.c_str());
            return false;
        }
    }
    // Only a named folder has to be set; with NULL, the path checked above came from
    // PlatGetRootDir itself.
    if (dir && !PlatSetRootDir(dir)) {
        fprintf(stderr, "%s: cannot use the machine root %s: %s\n", tool, dir, ToolErrorText(GetLastError()).c_str());
        return false;
    }
    return true;
}

bool ToolUsePrinterRoot(const char* tool, int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (!strcmp(argv[i], "--printer")) return ToolUseRoot(tool, nullptr, false);
    return true;
}
