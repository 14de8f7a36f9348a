// The output targets of a host tool (see tool_targets.h).
#include "tool_targets.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The folder a path lies in ("." for a bare name).
fs::path FolderOf(const char* path)
{
    // Normalizing first resolves "." and ".." in the text, so "a/../b" is judged as "b".
    fs::path p = fs::path(path).lexically_normal();
    // "out/" has an empty last component; without this step its parent would be "out" itself, the
    // very folder that may not exist yet.
    if (!p.has_filename()) p = p.parent_path();
    fs::path parent = p.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}
}  // namespace

// An existing folder is only tested for access, and a missing one is made one level deep. Each
// refusal prints its own line, so callers need no message of their own.
bool ToolPrepareOutputDir(const char* tool, const char* what, const char* dir)
{
    std::error_code ec;
    if (!dir || !*dir) {
        fprintf(stderr, "%s: %s is an empty path\n", tool, what);
        return false;
    }
    fs::file_status st = fs::status(dir, ec);
    if (fs::exists(st)) {
        if (fs::is_directory(st)) {
            // Adding a file to a folder takes both write and search permission, so both are asked
            // for.
            if (access(dir, W_OK | X_OK) == 0) return true;
            fprintf(stderr, "%s: cannot write into %s %s: %s\n", tool, what, dir, strerror(errno));
            return false;
        }
        fprintf(stderr, "%s: %s %s is a file, not a folder\n", tool, what, dir);
        return false;
    }
    fs::path parent = FolderOf(dir);
    if (!fs::is_directory(parent, ec)) {
        fprintf(stderr, "%s: cannot create %s %s: its folder %s does not exist\n", tool, what, dir, parent.c_str());
        return false;
    }
    // create_directory also returns false without an error when the folder already exists, for
    // example because another process made it after the check above. Only a real error code counts
    // as failure.
    if (!fs::create_directory(dir, ec) && ec) {
        fprintf(stderr, "%s: cannot create %s %s: %s\n", tool, what, dir, ec.message().c_str());
        return false;
    }
    // The folder is the user's output, outside the machine root: it gets the modes the umask
    // gives a new folder.
    return true;
}

// Tests the target's kind and its folder, not permissions, so the write itself can still fail and
// must be checked by the caller.
bool ToolCheckOutputFile(const char* tool, const char* what, const char* file)
{
    std::error_code ec;
    if (!file || !*file) {
        fprintf(stderr, "%s: %s is an empty path\n", tool, what);
        return false;
    }
    if (fs::is_directory(file, ec)) {
        fprintf(stderr, "%s: %s %s is a folder, not a file\n", tool, what, file);
        return false;
    }
    fs::path parent = FolderOf(file);
    if (!fs::is_directory(parent, ec)) {
        fprintf(stderr, "%s: cannot write %s %s: its folder %s does not exist\n", tool, what, file, parent.c_str());
        return false;
    }
    return true;
}
