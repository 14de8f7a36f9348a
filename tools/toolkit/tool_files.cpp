// Reading file arguments and writing output files of the tools (see tool_files.h).
#include "tool_files.h"
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

static bool ReadStream(FILE* f, size_t maxBytes, std::string* out, std::string* why)
{
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out->size() + n > maxBytes) {
            *why = "is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        out->append(chunk, n);
    }
    if (ferror(f)) {
        *why = std::string("cannot be read: ") + strerror(errno);
        return false;
    }
    return true;
}

bool ToolReadFile(const char* path, size_t maxBytes, std::string* out, std::string* why)
{
    out->clear();
    if (!strcmp(path, "-")) return ReadStream(stdin, maxBytes, out, why);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        *why = "is a folder, not a file";
        return false;
    }
    FILE* f = fopen(path, "rb");
    if (!f) {
        *why = std::string("cannot be read: ") + strerror(errno);
        return false;
    }
    bool ok = ReadStream(f, maxBytes, out, why);
    fclose(f);
    return ok;
}

bool ToolWriteFile(const char* path, const void* data, size_t size, std::string* why)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        *why = "is a folder, not a file";
        return false;
    }
    fs::path target(path);
    std::random_device rd;
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".%08x.tmp", (unsigned)rd());
    fs::path temp = target.parent_path() / ("." + target.filename().string() + suffix);
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        *why = std::string("cannot be written: ") + strerror(errno);
        return false;
    }
    bool ok = fwrite(data, 1, size, f) == size;
    int err = errno;
    ok = fflush(f) == 0 && ok;
    if (!ok) err = errno;
    ok = fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(temp, target, ec);
        if (ec) {
            *why = "cannot be replaced: " + ec.message();
            fs::remove(temp, ec);
            return false;
        }
        return true;
    }
    *why = std::string("cannot be written: ") + strerror(err ? err : EIO);
    fs::remove(temp, ec);
    return false;
}
