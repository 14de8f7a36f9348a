// Windows paths on the host. "C:\Windows\X.ini" lives at "<root>/C/Windows/X.ini"; UNC paths
// "\\server\share\..." at "<root>/UNC/server/share/...". Components that exist on the host are
// matched case-insensitively, as on Windows; the first missing component and those after it are
// kept as written, so that a file or folder being created gets the case its creator gave it.
// A path written in the case it has on the host (the usual case) is found with one lstat.
#include "internal.h"
#include <dirent.h>
#include <errno.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {
std::mutex g_cwdLock;
std::u16string g_cwd = u"C:\\";

constexpr bool IsSep(WCHAR c) { return c == '\\' || c == '/'; }
bool IsLetter(WCHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters Windows refuses in a path component.
constexpr bool IsBadChar(WCHAR c, bool wild)
{
    if (c < 32) return true;
    switch (c) {
    case '<':
    case '>':
    case '"':
    case '|':
    case ':': return true;
    case '*':
    case '?': return !wild;
    default: return false;
    }
}

// Splits a full Windows path into its prefix (drive "C:" or "\\server\share") and components,
// resolving "." and "..". FALSE on a bad name.
bool Split(const std::u16string& in, std::u16string& prefix, std::vector<std::u16string>& parts, bool wildLast)
{
    std::u16string p = in;
    if (p.size() >= 4 && IsSep(p[0]) && IsSep(p[1]) && p[2] == '?' && IsSep(p[3])) p.erase(0, 4);
    size_t i = 0;
    if (p.size() >= 2 && IsLetter(p[0]) && p[1] == ':') {
        prefix = std::u16string(1, PlatFoldCase(p[0])) + u":";
        i = 2;
        if (i < p.size() && !IsSep(p[i])) {
            // "C:name" is relative to the drive's current directory; the stand-in keeps one
            // current directory, used when it is on that drive, else the drive root.
            std::u16string cwd = PlatCurrentDir();
            std::u16string rest = p.substr(i);
            std::u16string base = (PlatFoldCase(cwd[0]) == prefix[0]) ? cwd : prefix + u"\\";
            return Split(base + u"\\" + rest, prefix, parts, wildLast);
        }
    } else if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
        size_t s = 2, e = s;
        while (e < p.size() && !IsSep(p[e])) e++;
        size_t s2 = e + 1, e2 = s2;
        while (e2 < p.size() && !IsSep(p[e2])) e2++;
        if (e == s || s2 >= p.size() || e2 == s2) return false;
        prefix = u"\\\\" + p.substr(s, e - s) + u"\\" + p.substr(s2, e2 - s2);
        i = e2;
    } else {
        return false;
    }
    parts.clear();
    while (i < p.size()) {
        while (i < p.size() && IsSep(p[i])) i++;
        size_t j = i;
        while (j < p.size() && !IsSep(p[j])) j++;
        if (j == i) break;
        std::u16string comp = p.substr(i, j - i);
        i = j;
        if (comp == u".") continue;
        if (comp == u"..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        // Windows drops trailing dots and spaces of a component.
        while (!comp.empty() && (comp.back() == '.' || comp.back() == ' ')) comp.pop_back();
        if (comp.empty()) return false;
        parts.push_back(comp);
    }
    for (size_t k = 0; k < parts.size(); k++) {
        bool wild = wildLast && k + 1 == parts.size();
        for (WCHAR c : parts[k])
            if (IsBadChar(c, wild)) return false;
    }
    return true;
}

// Listings of folders searched recently, each kept with the folder's identity and change time:
// a folder whose change time is unchanged has the same entries. A listing is kept only when the
// folder last changed well before it was read: the kernel's file times advance in coarse
// steps (a few milliseconds), so a change in the same step as the read would not show.
struct DirListing {
    std::string dir;
    dev_t dev;
    ino_t ino;
    struct timespec mtime, ctime;
    std::shared_ptr<const PlatFolderNames> names;
};
std::mutex g_listingLock;
std::vector<DirListing>& g_listings = *new std::vector<DirListing>;
constexpr size_t kListings = 16;
size_t g_listingNext = 0;
constexpr long long kSettledNs = 200LL * 1000 * 1000;

long long Ns(const struct timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

bool SameTime(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool IsAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}

std::string PlatFolderMatch(const PlatFolderNames& names, const std::string& name)
{
    bool ascii = IsAscii(name);
    for (size_t i = 0; i < names.names.size(); i++)
        if (PlatFolderNameEqual(names, i, name, ascii)) return names.names[i];
    return std::string();
}

bool PlatFolderNameEqual(const PlatFolderNames& names, size_t i, const std::string& name, bool nameAscii)
{
    const std::string& n = names.names[i];
    if (!nameAscii || !names.ascii[i]) return PlatUtf8IEqual(n, name);
    // Both ASCII: the folding of PlatUtf8IEqual is that of the letters a-z alone.
    if (n.size() != name.size()) return false;
    for (size_t k = 0; k < n.size(); k++) {
        unsigned char a = static_cast<unsigned char>(n[k]), b = static_cast<unsigned char>(name[k]);
        if (a != b && ((a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z')) return false;
    }
    return true;
}

std::shared_ptr<const PlatFolderNames> PlatListFolder(const std::string& dir, const struct stat* known)
{
    struct stat ds;
    bool haveDir;
    if (known) {
        ds = *known;
        haveDir = true;
    } else {
        haveDir = stat(dir.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode);
    }
    if (haveDir) {
        std::lock_guard<std::mutex> lock(g_listingLock);
        for (auto& l : g_listings)
            if (l.dir == dir && l.dev == ds.st_dev && l.ino == ds.st_ino && SameTime(l.mtime, ds.st_mtim) &&
                SameTime(l.ctime, ds.st_ctim))
                return l.names;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return nullptr;
    auto names = std::make_shared<PlatFolderNames>();
    while (struct dirent* e = readdir(d)) {
        names->names.push_back(e->d_name);
        names->ascii.push_back(IsAscii(names->names.back()));
    }
    closedir(d);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (haveDir && Ns(ds.st_mtim) + kSettledNs < Ns(now) && Ns(ds.st_ctim) + kSettledNs < Ns(now)) {
        std::lock_guard<std::mutex> lock(g_listingLock);
        DirListing l{dir, ds.st_dev, ds.st_ino, ds.st_mtim, ds.st_ctim, names};
        bool kept = false;
        for (auto& old : g_listings)
            if (old.dir == dir) {
                old = l;
                kept = true;
            }
        if (!kept && g_listings.size() < kListings) g_listings.push_back(l);
        else if (!kept) {
            g_listings[g_listingNext] = l;
            g_listingNext = (g_listingNext + 1) % kListings;
        }
    }
    return names;
}

namespace {
// The entry of `dir` whose name equals `name` case-insensitively, or "" when none does. `known`
// (may be NULL) is the folder's stat when the caller has just found that `name` as written is
// not in it: neither is looked up again.
std::string FindEntry(const std::string& dir, const std::string& name, const struct stat* known = nullptr)
{
    if (!known) {
        struct stat st;
        std::string exact = dir + "/" + name;
        if (lstat(exact.c_str(), &st) == 0) return name;
    }
    std::shared_ptr<const PlatFolderNames> names = PlatListFolder(dir, known);
    return names ? PlatFolderMatch(*names, name) : std::string();
}
}

std::u16string PlatCurrentDir()
{
    std::lock_guard<std::mutex> lock(g_cwdLock);
    return g_cwd;
}

void PlatSetCurrentDir(const std::u16string& full)
{
    std::lock_guard<std::mutex> lock(g_cwdLock);
    g_cwd = full;
}

namespace {
// The prefix and components of the full path of winPath (relative paths taken from the current
// folder), split once; wildLast as for Split. FALSE with the last error set.
bool FullParts(LPCWSTR winPath, std::u16string& prefix, std::vector<std::u16string>& parts, bool wildLast)
{
    if (!winPath || !*winPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::u16string in(winPath);
    if (!(in.size() >= 2 && ((IsLetter(in[0]) && in[1] == ':') || (IsSep(in[0]) && IsSep(in[1]))))) {
        std::u16string cwd = PlatCurrentDir();
        if (IsSep(in[0])) in = cwd.substr(0, 2) + in;  // "\x" is relative to the current drive
        else in = cwd + u"\\" + in;
    }
    if (!Split(in, prefix, parts, wildLast)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

// Length of the full path FullParts' result stands for.
size_t FullLength(const std::u16string& prefix, const std::vector<std::u16string>& parts)
{
    size_t n = prefix.size() + (parts.empty() ? 1 : 0);
    for (auto& c : parts) n += 1 + c.size();
    return n;
}
}

namespace {
// Paths of at least this many units are too long to map (ERROR_FILENAME_EXCED_RANGE).
constexpr size_t kMaxPathUnits = MAX_PATH * 4;

// What an ASCII character is in a plain path: a name character, one a name must not end in
// (Windows drops trailing dots and spaces), the separator (or the end of the path), or a
// character Windows refuses in a name or one the plain route leaves to FullParts (wildcards,
// '/').
enum : unsigned char { kNotPlain = 0, kName = 1, kNotLast = 3, kSeparator = 4 };
constexpr unsigned char kCopied = 1;  // the bit of the kinds copied as they are
struct AsciiKinds {
    unsigned char kind[128];
    constexpr AsciiKinds() : kind()
    {
        // The characters Windows refuses, the wildcards and both separators are not plain.
        for (int c = 32; c < 128; c++) {
            const WCHAR w = static_cast<WCHAR>(c);
            kind[c] = IsBadChar(w, false) || IsSep(w) ? kNotPlain : kName;
        }
        kind[static_cast<int>('.')] = kNotLast;
        kind[static_cast<int>(' ')] = kNotLast;
        kind[static_cast<int>('\\')] = kSeparator;
        kind[0] = kSeparator;  // the end of the path ends its last component
    }
};
constexpr AsciiKinds kAscii;

// Room for the host path of any plain path.
constexpr size_t kPlainHostChars = kKeptRootChars + 3 * kMaxPathUnits;

// Copies the name characters (ASCII, copied as they are) of s[0, room) to `out` up to the
// first other character; returns how many there are. Kept out of line: on its own the loop
// compiles to a few instructions a character.
__attribute__((noinline)) size_t NameRun(const WCHAR* s, size_t room, char* out)
{
    size_t i = 0;
    for (; i < room; i++) {
        WCHAR c = s[i];
        if (c >= 0x80 || !(kAscii.kind[c] & kCopied)) break;
        out[i] = static_cast<char>(c);
    }
    return i;
}

// The host path, as written, of a plain full drive path "C:\Folder\File.ext": one whose
// components none is empty, "." or "..", ends in a dot or a space, or holds a forward slash, a
// wildcard or a character Windows refuses, the whole shorter than the limit. Such a path is its
// own full path, its components are those FullParts gives, and its host path is the drive folder
// followed by each component in UTF-8: written here into `out` (kPlainHostChars) in one pass.
// The length, or 0 for any other path, which FullParts maps.
size_t PlainDrivePath(LPCWSTR p, char* out)
{
    if (!IsLetter(p[0]) || p[1] != ':' || p[2] != '\\') return 0;
    const char* root;
    size_t rootLen = PlatRootOfThread(&root);
    if (!rootLen) return 0;
    memcpy(out, root, rootLen);
    char* o = out + rootLen;
    o[0] = '/';
    o[1] = static_cast<char>(p[0] & ~0x20);  // the drive letter in upper case
    o[2] = '/';
    o += 3;
    const WCHAR* s = p + 3;
    const WCHAR* end = p + kMaxPathUnits;
    for (;;) {
        // A run of name characters, then what ends it.
        size_t run = NameRun(s, static_cast<size_t>(end - s), o);
        s += run;
        o += run;
        if (s == end) return 0;
        WCHAR c = *s;
        if (c >= 0x80) {
            size_t used;
            o += PlatPutUtf8(s, 2, o, &used);
            s += used;
            if (s >= end) return 0;
            continue;
        }
        if (kAscii.kind[c] != kSeparator) return 0;
        // The component just ended is not empty and ends in neither a dot nor a space.
        if (s[-1] < 0x80 && kAscii.kind[s[-1]] != kName) return 0;
        if (!c) return static_cast<size_t>(o - out);
        *o++ = '/';
        if (++s == end) return 0;
    }
}
}

BOOL PlatFullWindowsPath(LPCWSTR winPath, std::u16string& full)
{
    std::u16string prefix;
    std::vector<std::u16string> parts;
    if (!FullParts(winPath, prefix, parts, true)) return FALSE;
    full = prefix;
    for (auto& c : parts) full += u"\\" + c;
    if (parts.empty()) full += u"\\";
    return TRUE;
}

namespace {
// PlatMapPath for every path but a plain one that exists as written (or is wanted as written).
// `exact`, when not empty, is the host path as written of a plain path, whose lstat has just
// failed with `lstatError`.
BOOL MapGeneral(LPCWSTR winPath, std::string& host, DWORD flags, PlatPathStat* found, std::string exact, int lstatError)
{
    // The components of the full path are those a second split of it would give: each is
    // already free of separators, "." and "..", and of trailing dots and spaces. A plain path is
    // split only when the walk below needs its components.
    bool plain = !exact.empty();
    std::u16string prefix;
    std::vector<std::u16string> parts;
    bool wildLast = false;
    if (!plain) {
        if (!FullParts(winPath, prefix, parts, (flags & PLAT_MAP_WILDCARDS) != 0)) return FALSE;
        if (FullLength(prefix, parts) >= kMaxPathUnits) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return FALSE;
        }
        // A last component with wildcards is never looked up.
        wildLast = (flags & PLAT_MAP_WILDCARDS) && !parts.empty() &&
                   parts.back().find_first_of(u"*?") != std::u16string::npos;
        if (!wildLast) {
            if (prefix[0] == '\\') {
                size_t s = prefix.find('\\', 2);
                exact = PlatRootFile("UNC") + "/" + PlatWideToUtf8(prefix.substr(2, s - 2).c_str()) + "/" +
                        PlatWideToUtf8(prefix.substr(s + 1).c_str());
            } else {
                exact = PlatDriveDir(prefix[0]);
            }
            for (auto& c : parts) exact += "/" + PlatWideToUtf8(c.c_str());
        }
    }
    // The common case first: when the path exists with every component exactly as written, the
    // walk below would pick each one as written too (an exact name is always preferred), so one
    // lstat of the whole path gives the same answer.
    if (!wildLast) {
        struct stat own;
        struct stat& st = found ? found->st : own;
        if (!plain) {
            if (flags & PLAT_MAP_AS_WRITTEN) {
                host = std::move(exact);
                return TRUE;
            }
            if (lstat(exact.c_str(), &st) == 0) {
                if (found) found->known = true;
                host = std::move(exact);
                return TRUE;
            }
            lstatError = errno;
        }
        // A file that is not there (a probe for an optional file) in a folder that is, as
        // written: only the last component is looked for in the folder, for the same reason.
        // The last component of a plain path is its host path's last name.
        size_t slash = exact.rfind('/');
        if ((plain || !parts.empty()) && lstatError == ENOENT && slash != std::string::npos && slash > 0) {
            std::string parent = exact.substr(0, slash);
            if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                std::string name = plain ? exact.substr(slash + 1) : PlatWideToUtf8(parts.back().c_str());
                std::string entry = FindEntry(parent, name, &st);
                host = parent + "/" + (entry.empty() ? name : entry);
                if (found) found->missing = entry.empty();
                return TRUE;
            }
        }
    }
    if (plain) FullParts(winPath, prefix, parts, (flags & PLAT_MAP_WILDCARDS) != 0);
    std::string dir;
    if (prefix[0] == '\\') {
        // \\server\share: both matched case-insensitively like components.
        size_t s = prefix.find('\\', 2);
        std::string unc = PlatRootFile("UNC");
        std::string server = PlatWideToUtf8(prefix.substr(2, s - 2).c_str());
        std::string share = PlatWideToUtf8(prefix.substr(s + 1).c_str());
        std::string fs = FindEntry(unc, server);
        dir = unc + "/" + (fs.empty() ? server : fs);
        std::string fh = FindEntry(dir, share);
        dir += "/" + (fh.empty() ? share : fh);
    } else {
        dir = PlatDriveDir(prefix[0]);
    }
    bool exists = true;
    for (size_t k = 0; k < parts.size(); k++) {
        std::string name = PlatWideToUtf8(parts[k].c_str());
        bool wildcard = (flags & PLAT_MAP_WILDCARDS) && k + 1 == parts.size() &&
                        name.find_first_of("*?") != std::string::npos;
        if (exists && !wildcard) {
            std::string found = FindEntry(dir, name);
            if (found.empty()) exists = false;
            else name = found;
        }
        dir += "/" + name;
    }
    host = std::move(dir);
    return TRUE;
}
}

BOOL PlatMapPath(LPCWSTR winPath, std::string& host, DWORD flags, PlatPathStat* found)
{
    if (found) {
        found->known = false;
        found->missing = false;
    }
    // A plain full path (the usual case) is its own full path: its host path as written comes
    // in one pass, and one lstat tells whether it is there as written.
    char plain[kPlainHostChars + 1];
    size_t n = winPath && !(flags & PLAT_MAP_GENERAL) ? PlainDrivePath(winPath, plain) : 0;
    if (!n) return MapGeneral(winPath, host, flags, found, std::string(), 0);
    plain[n] = 0;
    if (!(flags & PLAT_MAP_AS_WRITTEN)) {
        struct stat own;
        struct stat& st = found ? found->st : own;
        if (lstat(plain, &st) != 0) return MapGeneral(winPath, host, flags, found, std::string(plain, n), errno);
        if (found) found->known = true;
    }
    host = std::string(plain, n);
    return TRUE;
}

DWORD PlatErrnoToWin32(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_BUSY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    default: return ERROR_GEN_FAILURE;
    }
}

PLAT_EXPORT DWORD PlatMapPathToHost(LPCWSTR winPath, char* hostPath, DWORD hostSize)
{
    std::string host;
    if (!PlatMapPath(winPath, host, 0)) return 0;
    if (!hostPath || host.size() + 1 > hostSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(hostPath, host.c_str(), host.size() + 1);
    return static_cast<DWORD>(host.size());
}
