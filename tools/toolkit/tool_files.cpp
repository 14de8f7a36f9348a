// Reading file arguments and writing output files of the tools (see tool_files.h).
#include "tool_files.h"
#include <vplxplat.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// ".<name>.<pid>.<n>.tmp" (n a random decimal number): the temporary file a write of <name>
// uses, named as the machine root names the temporary files of its writers.
static std::string TempName(const std::string& name, long pid, unsigned tag)
{
    char suffix[48];
    snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", pid, tag);
    return "." + name + suffix;
}

// Temporary files of earlier writes of the same target whose process has ended (a write
// killed before its rename): their own name pattern and a dead writer, never anything else.
static void RemoveStaleTemps(const fs::path& target)
{
    std::error_code ec;
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string prefix = "." + target.filename().string() + ".";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.size() <= prefix.size() + 4 || n.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = 0;
        unsigned tag = 0;
        char tail = 0;
        if (sscanf(n.c_str() + prefix.size(), "%ld.%u.tm%c", &pid, &tag, &tail) != 3 || tail != 'p' || pid <= 0) continue;
        if (TempName(target.filename().string(), pid, tag) != n) continue;
        if (!PlatHostProcessEnded((DWORD)pid)) continue;
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

bool ToolWriteFile(const char* path, const void* data, size_t size, std::string* why)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        *why = "is a folder, not a file";
        return false;
    }
    fs::path target(path);
    RemoveStaleTemps(target);
    // A write killed before its rename leaves its temporary file to the next process that
    // opens the machine root, when the file lies in it.
    PlatNoteTempFileWriter();
    // A new file is private to its owner, whatever the umask; a replaced file keeps its modes.
    struct stat st;
    mode_t mode = stat(path, &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : TOOL_FILE_MODE;
    std::random_device rd;
    fs::path temp = target.parent_path() / TempName(target.filename().string(), (long)getpid(), (unsigned)rd());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = std::string("cannot be written: ") + strerror(errno);
        return false;
    }
    bool ok = fchmod(fd, mode) == 0;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (ok && left) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else {
            p += n;
            left -= (size_t)n;
        }
    }
    int err = ok ? 0 : errno;
    // On disk before it takes the target's place.
    if (ok && fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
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

bool ToolMakeFolders(const char* path, std::string* why)
{
    std::error_code ec;
    fs::path whole(path);
    fs::path at;
    for (const fs::path& part : whole) {
        at /= part;
        if (fs::is_directory(at, ec)) continue;
        // Folders the tool makes are private to their owner, whatever the umask.
        if (mkdir(at.c_str(), TOOL_FOLDER_MODE) != 0 && errno != EEXIST) {
            *why = std::string("cannot be made: ") + strerror(errno);
            return false;
        }
        chmod(at.c_str(), TOOL_FOLDER_MODE);
    }
    return true;
}
