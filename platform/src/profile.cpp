// The profile API: INI files read and written with Windows' semantics.
//
// A file is read whole and split into lines; each line keeps its bytes exactly as they
// were, so that a write changes only the lines it means to change (comments, odd bytes and
// undecodable text elsewhere survive). Sections and keys match case-insensitively and with
// surrounding blanks trimmed; the first of several equal sections or keys is the one used.
//
// Files are ANSI (the machine's ANSI code page), UTF-16 with a byte-order mark (either byte
// order) or UTF-8 with a byte-order mark; a write keeps the encoding and a new file is ANSI.
// A write goes to a temporary file of its writer beside the file and is renamed over it
// (PlatReplaceHostFileUnsynced), so a reader never sees a half-written file and every process
// sees the write when the call returns; the all-NULL flush has nothing left to do. As on
// Windows, a write does not wait for the disk: a burst of writes (an install writes hundreds
// of keys, each followed by its flush) costs no sync per key. The process syncs the files it
// wrote when it exits.
// Writers are serialised by a lock in the process and by flock on the file's folder across
// processes.
#include "internal_text.h"
#include "root_files_unsynced.h"
#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
enum IniEncoding { ENC_ANSI, ENC_UTF8, ENC_UTF16LE, ENC_UTF16BE };
enum LineKind { LINE_OTHER, LINE_SECTION, LINE_ENTRY };

struct IniLine {
    std::string raw;        // the bytes of the line in the file's encoding, without its end
    std::string eol;        // the line's end as found ("" for a last line without one)
    int kind;
    std::u16string name;    // section name or key, trimmed
    std::u16string value;   // value of an entry, trimmed
    bool hasValue;          // the entry has an '='
};

struct IniDoc {
    int encoding;
    std::string bom;
    bool exists;
    bool unreadable;        // the file is there but could not be read: it must not be replaced
    std::vector<IniLine> lines;
};

// --- text helpers ----------------------------------------------------------------------

bool IsBlank(WCHAR c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A; }

std::u16string Trim(const std::u16string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) b++;
    while (e > b && IsBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

std::u16string TrimArg(LPCWSTR s) { return s ? Trim(std::u16string(s)) : std::u16string(); }

bool NameEqual(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i] && PlatToUpper(a[i]) != PlatToUpper(b[i])) return false;
    return true;
}

// The part [b, e) of s without its surrounding blanks.
std::u16string TrimRange(const char16_t* s, size_t b, size_t e)
{
    while (b < e && IsBlank(s[b])) b++;
    while (e > b && IsBlank(s[e - 1])) e--;
    return std::u16string(s + b, e - b);
}

// Parses the text of one line (already decoded) into its kind, name and value.
void ParseLine(IniLine& line, const std::u16string& decoded)
{
    // A NUL ends the line's text, as it would end a C string on Windows.
    const char16_t* text = decoded.data();
    size_t n = decoded.find(u'\0');
    if (n == std::u16string::npos) n = decoded.size();
    size_t b = 0;
    while (b < n && IsBlank(text[b])) b++;
    line.kind = LINE_OTHER;
    line.hasValue = false;
    line.name.clear();
    line.value.clear();
    if (b == n || text[b] == ';') return;
    if (text[b] == '[') {
        size_t close = n;
        while (close > 0 && text[close - 1] != ']') close--;
        // The last ']' of the text, when it is after the '['; else the section name runs to the end.
        size_t end = close > b + 1 ? close - 1 : n;
        line.kind = LINE_SECTION;
        line.name = TrimRange(text, b + 1, end);
        return;
    }
    line.kind = LINE_ENTRY;
    size_t eq = b;
    while (eq < n && text[eq] != '=') eq++;
    if (eq == n) {
        line.name = TrimRange(text, b, n);
        return;
    }
    line.name = TrimRange(text, b, eq);
    line.value = TrimRange(text, eq + 1, n);
    line.hasValue = true;
}

std::u16string Decode(int enc, const char* p, size_t n)
{
    switch (enc) {
    case ENC_UTF16LE:
    case ENC_UTF16BE: {
        std::u16string out(n / 2, 0);
        for (size_t i = 0; i < n / 2; i++) {
            unsigned char a = static_cast<unsigned char>(p[2 * i]), b = static_cast<unsigned char>(p[2 * i + 1]);
            out[i] = enc == ENC_UTF16LE ? static_cast<WCHAR>(a | (b << 8)) : static_cast<WCHAR>((a << 8) | b);
        }
        return out;
    }
    case ENC_UTF8: return PlatMultiToWide(CP_UTF8, p, n);
    default: return PlatMultiToWide(CP_ACP, p, n);
    }
}

std::string Encode(int enc, const std::u16string& s)
{
    switch (enc) {
    case ENC_UTF16LE:
    case ENC_UTF16BE: {
        std::string out(s.size() * 2, '\0');
        for (size_t i = 0; i < s.size(); i++) {
            char lo = static_cast<char>(s[i] & 0xFF), hi = static_cast<char>(s[i] >> 8);
            out[2 * i] = enc == ENC_UTF16LE ? lo : hi;
            out[2 * i + 1] = enc == ENC_UTF16LE ? hi : lo;
        }
        return out;
    }
    case ENC_UTF8: return PlatWideToMulti(CP_UTF8, s.data(), s.size());
    default: return PlatWideToMulti(CP_ACP, s.data(), s.size());
    }
}

void ParseDoc(const std::string& bytes, bool exists, IniDoc& doc)
{
    doc.exists = exists;
    doc.unreadable = false;
    doc.lines.clear();
    doc.bom.clear();
    doc.encoding = ENC_ANSI;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t start = 0;
    if (bytes.size() >= 2 && u[0] == 0xFF && u[1] == 0xFE) doc.encoding = ENC_UTF16LE, start = 2;
    else if (bytes.size() >= 2 && u[0] == 0xFE && u[1] == 0xFF) doc.encoding = ENC_UTF16BE, start = 2;
    else if (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) doc.encoding = ENC_UTF8, start = 3;
    doc.bom = bytes.substr(0, start);
    size_t unit = (doc.encoding == ENC_UTF16LE || doc.encoding == ENC_UTF16BE) ? 2 : 1;
    size_t end = start + (bytes.size() - start) / unit * unit;   // an odd last byte of UTF-16 is dropped
    auto unitAt = [&](size_t i) -> unsigned {
        if (unit == 1) return u[i];
        return doc.encoding == ENC_UTF16LE ? (u[i] | (u[i + 1] << 8)) : ((u[i] << 8) | u[i + 1]);
    };
    size_t pos = start;
    while (pos < end) {
        size_t i = pos;
        while (i < end && unitAt(i) != '\n' && unitAt(i) != '\r') i += unit;
        IniLine line;
        line.raw.assign(bytes, pos, i - pos);
        size_t next = i;
        if (i < end) {
            next = i + unit;
            if (unitAt(i) == '\r' && next < end && unitAt(next) == '\n') next += unit;
            line.eol.assign(bytes, i, next - i);
        }
        ParseLine(line, Decode(doc.encoding, line.raw.data(), line.raw.size()));
        doc.lines.push_back(std::move(line));
        pos = next;
    }
}

std::string Serialize(const IniDoc& doc)
{
    std::string out = doc.bom;
    for (auto& l : doc.lines) {
        out += l.raw;
        out += l.eol;
    }
    return out;
}

IniLine MakeLine(int enc, const std::u16string& text)
{
    IniLine line;
    line.raw = Encode(enc, text);
    line.eol = Encode(enc, u"\r\n");
    ParseLine(line, text);
    return line;
}

// --- lookups ---------------------------------------------------------------------------

size_t FindSection(const IniDoc& doc, const std::u16string& name)
{
    for (size_t i = 0; i < doc.lines.size(); i++)
        if (doc.lines[i].kind == LINE_SECTION && NameEqual(doc.lines[i].name, name)) return i;
    return std::string::npos;
}

size_t SectionEnd(const IniDoc& doc, size_t header)
{
    size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LINE_SECTION) i++;
    return i;
}

size_t FindKey(const IniDoc& doc, size_t header, const std::u16string& key)
{
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; i++)
        if (doc.lines[i].kind == LINE_ENTRY && !doc.lines[i].name.empty() && NameEqual(doc.lines[i].name, key)) return i;
    return std::string::npos;
}

// --- files -------------------------------------------------------------------------------

// Host path of a profile file: a name without a path is in the Windows folder, NULL is win.ini.
bool ResolveFile(LPCWSTR file, std::string& host, PlatPathStat* mapped = nullptr)
{
    std::u16string name = file && *file ? std::u16string(file) : std::u16string(u"win.ini");
    if (name.find_first_of(u"\\/:") == std::u16string::npos) {
        WCHAR dir[MAX_PATH];
        UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;
        name = std::u16string(dir, n) + u"\\" + name;
    }
    return PlatMapPath(name.c_str(), host, 0, mapped) != FALSE;
}

// Reads a whole file; FALSE when it cannot be read (*missing when it does not exist). *read
// (when given) gets the status of the file read.
bool ReadBytes(const std::string& host, std::string& bytes, bool* missing, struct stat* status = nullptr)
{
    *missing = false;
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    if (status) *status = st;
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

// Recently read files and their parsed form; reused while the bytes are the same and the
// ANSI code page has not changed. A file whose status (identity, size, times) is the one it had
// when it was read is not read again, provided it had last changed well before that read: file
// times advance in coarse steps (a few milliseconds), so a change in the same step would not
// show in them.
struct CacheEntry {
    std::string host;
    std::string bytes;
    UINT acp;
    std::shared_ptr<const IniDoc> doc;
    bool settled;           // the status below stands for the bytes
    struct stat st;
};
constexpr long long kSettledNs = 200LL * 1000 * 1000;
long long Ns(const struct timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }
bool SameStatus(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && Ns(a.st_mtim) == Ns(b.st_mtim) &&
           Ns(a.st_ctim) == Ns(b.st_ctim);
}
std::mutex g_cacheLock;
std::vector<CacheEntry>& g_cache = *new std::vector<CacheEntry>;
constexpr size_t kCacheEntries = 8;

// The parsed file; `mapped` (may be NULL) is what the mapping of its path found: a file it found
// missing is an empty file without another look, and the status it found is not taken again.
std::shared_ptr<const IniDoc> LoadDoc(const std::string& host, const PlatPathStat* mapped = nullptr)
{
    if (mapped && mapped->missing) {
        static const std::shared_ptr<const IniDoc> empty = [] {
            auto doc = std::make_shared<IniDoc>();
            ParseDoc(std::string(), false, *doc);
            return doc;
        }();
        return empty;
    }
    struct stat now;
    bool known = mapped && mapped->known && !S_ISLNK(mapped->st.st_mode);
    if (known) now = mapped->st;
    if ((known || stat(host.c_str(), &now) == 0) && S_ISREG(now.st_mode)) {
        UINT acp = GetACP();
        std::lock_guard<std::mutex> lock(g_cacheLock);
        for (auto& e : g_cache)
            if (e.host == host && e.acp == acp && e.settled && SameStatus(e.st, now)) return e.doc;
    }
    std::string bytes;
    bool missing;
    struct stat got;
    struct timespec readAt;
    clock_gettime(CLOCK_REALTIME, &readAt);
    if (!ReadBytes(host, bytes, &missing, &got)) {
        auto doc = std::make_shared<IniDoc>();
        ParseDoc(std::string(), false, *doc);
        doc->unreadable = !missing;
        return doc;
    }
    UINT acp = GetACP();
    bool settled = Ns(got.st_mtim) + kSettledNs < Ns(readAt) && Ns(got.st_ctim) + kSettledNs < Ns(readAt);
    {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        for (size_t i = 0; i < g_cache.size(); i++)
            if (g_cache[i].host == host && g_cache[i].acp == acp && g_cache[i].bytes == bytes) {
                g_cache[i].settled = settled;
                g_cache[i].st = got;
                return g_cache[i].doc;
            }
    }
    auto doc = std::make_shared<IniDoc>();
    ParseDoc(bytes, true, *doc);
    std::lock_guard<std::mutex> lock(g_cacheLock);
    for (size_t i = 0; i < g_cache.size(); i++)
        if (g_cache[i].host == host) {
            g_cache.erase(g_cache.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    if (g_cache.size() >= kCacheEntries) g_cache.pop_back();
    g_cache.insert(g_cache.begin(), CacheEntry{host, std::move(bytes), acp, doc, settled, got});
    return doc;
}

std::mutex g_writeLock;

// Replaces the file with new contents through a temporary file of this writer in the same
// folder; a file that exists keeps its owner's permission bits.
bool ReplaceFile(const std::string& host, const std::string& data)
{
    struct stat st;
    bool exists = stat(host.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);   // a read-only file or a folder of that name
        return false;
    }
    PlatNoteTempWriter(PlatGetRootDir());
    DWORD err = PlatReplaceHostFileUnsynced(host, data, exists ? (st.st_mode & 0700) : PLAT_FILE_MODE);
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return false;
    }
    return true;
}

// Runs one change on a file under the writers' locks: the change edits the parsed file and
// says whether anything changed; only then is the file rewritten.
template <typename Change> BOOL ModifyFile(LPCWSTR file, Change change)
{
    std::string host;
    if (!ResolveFile(file, host)) return FALSE;
    size_t slash = host.rfind('/');
    std::string dir = slash == std::string::npos || slash == 0 ? std::string("/") : host.substr(0, slash);
    std::lock_guard<std::mutex> lock(g_writeLock);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    while (flock(dfd, LOCK_EX) != 0 && errno == EINTR) {}
    IniDoc doc = *LoadDoc(host);
    BOOL ok = TRUE;
    if (doc.unreadable) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
    } else if (change(doc)) ok = ReplaceFile(host, Serialize(doc)) ? TRUE : FALSE;
    flock(dfd, LOCK_UN);
    close(dfd);
    return ok;
}

// Makes sure the last line ends before a line is added after it.
void EndLastLine(IniDoc& doc)
{
    if (!doc.lines.empty() && doc.lines.back().eol.empty()) doc.lines.back().eol = Encode(doc.encoding, u"\r\n");
}

// Index after the last line of a section that is not blank (new keys go there, keeping the
// blank lines that separate it from the next section).
size_t SectionInsertPoint(const IniDoc& doc, size_t header)
{
    size_t end = SectionEnd(doc, header);
    size_t at = header + 1;
    for (size_t i = header + 1; i < end; i++)
        if (doc.lines[i].kind != LINE_OTHER || !Trim(Decode(doc.encoding, doc.lines[i].raw.data(), doc.lines[i].raw.size())).empty())
            at = i + 1;
    return at;
}

bool SetValue(IniDoc& doc, const std::u16string& app, const std::u16string& key, const std::u16string& value)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) {
        EndLastLine(doc);
        doc.lines.push_back(MakeLine(doc.encoding, u"[" + app + u"]"));
        doc.lines.push_back(MakeLine(doc.encoding, key + u"=" + value));
        return true;
    }
    size_t k = FindKey(doc, header, key);
    if (k != std::string::npos) {
        if (doc.lines[k].hasValue && doc.lines[k].value == value) return false;   // unchanged
        std::string eol = doc.lines[k].eol;
        doc.lines[k] = MakeLine(doc.encoding, doc.lines[k].name + u"=" + value);
        if (!eol.empty()) doc.lines[k].eol = eol;
        return true;
    }
    size_t at = SectionInsertPoint(doc, header);
    if (at == doc.lines.size()) EndLastLine(doc);
    else if (doc.lines[at - 1].eol.empty()) doc.lines[at - 1].eol = Encode(doc.encoding, u"\r\n");
    doc.lines.insert(doc.lines.begin() + static_cast<ptrdiff_t>(at), MakeLine(doc.encoding, key + u"=" + value));
    return true;
}

bool DeleteKey(IniDoc& doc, const std::u16string& app, const std::u16string& key)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t k = FindKey(doc, header, key);
    if (k == std::string::npos) return false;
    doc.lines.erase(doc.lines.begin() + static_cast<ptrdiff_t>(k));
    return true;
}

bool DeleteSection(IniDoc& doc, const std::u16string& app)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t end = SectionEnd(doc, header);
    doc.lines.erase(doc.lines.begin() + static_cast<ptrdiff_t>(header), doc.lines.begin() + static_cast<ptrdiff_t>(end));
    return true;
}

bool ReplaceSection(IniDoc& doc, const std::u16string& app, const std::vector<std::u16string>& entries)
{
    size_t header = FindSection(doc, app);
    std::vector<IniLine> fresh;
    for (auto& e : entries) fresh.push_back(MakeLine(doc.encoding, e));
    if (header == std::string::npos) {
        EndLastLine(doc);
        doc.lines.push_back(MakeLine(doc.encoding, u"[" + app + u"]"));
        doc.lines.insert(doc.lines.end(), fresh.begin(), fresh.end());
        return true;
    }
    // The old body goes, except the blank lines that end it.
    size_t from = header + 1, to = SectionInsertPoint(doc, header);
    doc.lines.erase(doc.lines.begin() + static_cast<ptrdiff_t>(from), doc.lines.begin() + static_cast<ptrdiff_t>(to));
    if (doc.lines[header].eol.empty()) doc.lines[header].eol = Encode(doc.encoding, u"\r\n");
    doc.lines.insert(doc.lines.begin() + static_cast<ptrdiff_t>(from), fresh.begin(), fresh.end());
    return true;
}

// --- queries -------------------------------------------------------------------------------

void ListSections(const IniDoc& doc, std::vector<std::u16string>& out)
{
    for (auto& l : doc.lines)
        if (l.kind == LINE_SECTION && !l.name.empty()) out.push_back(l.name);
}

bool ListKeys(const IniDoc& doc, const std::u16string& app, std::vector<std::u16string>& out)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; i++)
        if (doc.lines[i].kind == LINE_ENTRY && !doc.lines[i].name.empty()) out.push_back(doc.lines[i].name);
    return true;
}

bool ListEntries(const IniDoc& doc, const std::u16string& app, std::vector<std::u16string>& out)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; i++) {
        const IniLine& l = doc.lines[i];
        if (l.kind != LINE_ENTRY || (l.name.empty() && l.value.empty())) continue;
        out.push_back(l.hasValue ? l.name + u"=" + l.value : l.name);
    }
    return true;
}

// The value of a key as GetPrivateProfileString returns it (one pair of surrounding quotes
// removed); FALSE when the key has no value.
bool QueryValue(const IniDoc& doc, const std::u16string& app, const std::u16string& key, std::u16string& value)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t k = FindKey(doc, header, key);
    if (k == std::string::npos || !doc.lines[k].hasValue) return false;
    value = doc.lines[k].value;
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return true;
}

// --- buffers -------------------------------------------------------------------------------

// Stores one string, truncated to size - 1 characters; returns the count stored.
DWORD FillString(WCHAR* buf, DWORD size, const std::u16string& s)
{
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy(buf, s.data(), n * sizeof(WCHAR));
    buf[n] = 0;
    return static_cast<DWORD>(n);
}

// Stores a list of strings, each followed by a NUL and the list by one more. When it does
// not fit, the last string that fits in part is cut and the buffer ends in two NULs; the
// result is then size - 2. Returns the count stored without the final NUL.
DWORD FillList(WCHAR* buf, DWORD size, const std::vector<std::u16string>& items)
{
    if (size < 2) {
        if (size) buf[0] = 0;
        return 0;
    }
    size_t pos = 0;
    for (auto& it : items) {
        if (pos + it.size() + 1 > static_cast<size_t>(size) - 1) {
            // pos is at most size - 1 here (the previous string ended at size - 2).
            size_t n = pos < static_cast<size_t>(size) - 2 ? static_cast<size_t>(size) - 2 - pos : 0;
            memcpy(buf + pos, it.data(), n * sizeof(WCHAR));
            buf[size - 2] = 0;
            buf[size - 1] = 0;
            return size - 2;
        }
        memcpy(buf + pos, it.data(), it.size() * sizeof(WCHAR));
        pos += it.size();
        buf[pos++] = 0;
    }
    buf[pos] = 0;
    if (pos == 0) buf[1] = 0;
    return static_cast<DWORD>(pos);
}

// The ANSI forms: the same rules in bytes, never cutting a double-byte character in two.
size_t FitBytes(const std::string& s, size_t room)
{
    size_t keep = 0;
    while (keep < s.size()) {
        size_t l = PlatMultiCharLen(CP_ACP, s.data() + keep, s.size() - keep);
        if (keep + l > room) break;
        keep += l;
    }
    return keep;
}

DWORD FillStringA(char* buf, DWORD size, const std::u16string& w)
{
    std::string s = PlatWideToMulti(CP_ACP, w.data(), w.size());
    size_t n = s.size() <= size - 1 ? s.size() : FitBytes(s, size - 1);
    memcpy(buf, s.data(), n);
    buf[n] = 0;
    return static_cast<DWORD>(n);
}

DWORD FillListA(char* buf, DWORD size, const std::vector<std::u16string>& items)
{
    if (size < 2) {
        if (size) buf[0] = 0;
        return 0;
    }
    size_t pos = 0;
    for (auto& w : items) {
        std::string it = PlatWideToMulti(CP_ACP, w.data(), w.size());
        if (pos + it.size() + 1 > static_cast<size_t>(size) - 1) {
            size_t n = pos < static_cast<size_t>(size) - 2 ? FitBytes(it, static_cast<size_t>(size) - 2 - pos) : 0;
            memcpy(buf + pos, it.data(), n);
            buf[size - 2] = 0;
            buf[size - 1] = 0;
            if (pos + n < static_cast<size_t>(size) - 2) memset(buf + pos + n, 0, static_cast<size_t>(size) - 2 - pos - n);
            return size - 2;
        }
        memcpy(buf + pos, it.data(), it.size());
        pos += it.size();
        buf[pos++] = 0;
    }
    buf[pos] = 0;
    if (pos == 0) buf[1] = 0;
    return static_cast<DWORD>(pos);
}

// The default string of GetPrivateProfileString loses its trailing blanks.
std::u16string DefaultText(LPCWSTR def)
{
    std::u16string d = def ? std::u16string(def) : std::u16string();
    while (!d.empty() && IsBlank(d.back())) d.pop_back();
    return d;
}

// What GetPrivateProfileString answers, as a single string or as a list.
struct StringAnswer {
    bool isList;
    std::u16string text;
    std::vector<std::u16string> list;
};

StringAnswer QueryString(LPCWSTR app, LPCWSTR key, LPCWSTR def, LPCWSTR file)
{
    StringAnswer a = {false, std::u16string(), {}};
    std::string host;
    PlatPathStat mapped;
    if (!ResolveFile(file, host, &mapped)) {
        a.isList = !app || !key;
        a.text = DefaultText(def);
        return a;
    }
    std::shared_ptr<const IniDoc> doc = LoadDoc(host, &mapped);
    if (!app) {
        a.isList = true;
        ListSections(*doc, a.list);
    } else if (!key) {
        a.isList = true;
        ListKeys(*doc, TrimArg(app), a.list);
    } else if (!QueryValue(*doc, TrimArg(app), TrimArg(key), a.text)) {
        a.text = DefaultText(def);
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    return a;
}

UINT ParseProfileInt(const std::u16string& s, INT def)
{
    // Blanks, a sign, then digits: decimal, or hexadecimal after 0x, octal after 0o,
    // binary after 0b; the number ends at the first other character. It wraps at 32 bits.
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) i++;
    if (i == s.size()) return static_cast<UINT>(def);
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
    unsigned base = 10;
    if (i + 1 < s.size() && s[i] == '0') {
        WCHAR p = PlatToLower(s[i + 1]);
        if (p == 'x') base = 16;
        else if (p == 'o') base = 8;
        else if (p == 'b') base = 2;
        if (base != 10) i += 2;
    }
    uint32_t v = 0;
    for (; i < s.size(); i++) {
        WCHAR c = s[i];
        unsigned d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
        if (d >= base) break;
        v = v * base + d;
    }
    return neg ? 0u - v : v;
}

std::u16string Wide(LPCSTR s) { return PlatAnsiToWide(s); }

// Splits a double-NUL-terminated list into its strings.
template <typename C> std::vector<std::basic_string<C>> SplitList(const C* p)
{
    std::vector<std::basic_string<C>> out;
    while (p && *p) {
        std::basic_string<C> s(p);
        p += s.size() + 1;
        out.push_back(s);
    }
    return out;
}

BOOL WriteString(const std::u16string* app, const std::u16string* key, const std::u16string* value, LPCWSTR file)
{
    if (!app) {
        if (!key && !value) {
            // The flush: every write is already on disk. Windows answers 0 here.
            return FALSE;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string a = Trim(*app);
    if (!key) return ModifyFile(file, [&](IniDoc& doc) { return DeleteSection(doc, a); });
    std::u16string k = Trim(*key);
    if (!value) return ModifyFile(file, [&](IniDoc& doc) { return DeleteKey(doc, a, k); });
    return ModifyFile(file, [&](IniDoc& doc) { return SetValue(doc, a, k, *value); });
}

BOOL WriteSection(const std::u16string& app, const std::vector<std::u16string>* entries, LPCWSTR file)
{
    std::u16string a = Trim(app);
    if (!entries) return ModifyFile(file, [&](IniDoc& doc) { return DeleteSection(doc, a); });
    return ModifyFile(file, [&](IniDoc& doc) { return ReplaceSection(doc, a, *entries); });
}
}

// --- Win32 entry points --------------------------------------------------------------------

PLAT_EXPORT DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                  LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0) return 0;
    StringAnswer a = QueryString(lpAppName, lpKeyName, lpDefault, lpFileName);
    return a.isList ? FillList(lpReturnedString, nSize, a.list) : FillString(lpReturnedString, nSize, a.text);
}

PLAT_EXPORT DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                  LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0) return 0;
    std::u16string app = Wide(lpAppName), key = Wide(lpKeyName), def = Wide(lpDefault), file = Wide(lpFileName);
    StringAnswer a = QueryString(lpAppName ? app.c_str() : NULL, lpKeyName ? key.c_str() : NULL,
                                 lpDefault ? def.c_str() : NULL, lpFileName ? file.c_str() : NULL);
    return a.isList ? FillListA(lpReturnedString, nSize, a.list) : FillStringA(lpReturnedString, nSize, a.text);
}

PLAT_EXPORT UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName)
{
    if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
    StringAnswer a = QueryString(lpAppName, lpKeyName, u"", lpFileName);
    return a.text.empty() ? static_cast<UINT>(nDefault) : ParseProfileInt(a.text, nDefault);
}

PLAT_EXPORT UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
    std::u16string app = Wide(lpAppName), key = Wide(lpKeyName), file = Wide(lpFileName);
    return GetPrivateProfileIntW(app.c_str(), key.c_str(), nDefault, lpFileName ? file.c_str() : NULL);
}

PLAT_EXPORT DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0) return 0;
    std::vector<std::u16string> list;
    std::string host;
    if (lpAppName && ResolveFile(lpFileName, host)) ListEntries(*LoadDoc(host), TrimArg(lpAppName), list);
    return FillList(lpReturnedString, nSize, list);
}

PLAT_EXPORT DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0) return 0;
    std::vector<std::u16string> list;
    std::string host;
    std::u16string file = Wide(lpFileName);
    if (lpAppName && ResolveFile(lpFileName ? file.c_str() : NULL, host)) ListEntries(*LoadDoc(host), Trim(Wide(lpAppName)), list);
    return FillListA(lpReturnedString, nSize, list);
}

PLAT_EXPORT DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpszReturnBuffer || nSize == 0) return 0;
    std::vector<std::u16string> list;
    std::string host;
    if (ResolveFile(lpFileName, host)) ListSections(*LoadDoc(host), list);
    return FillList(lpszReturnBuffer, nSize, list);
}

PLAT_EXPORT DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpszReturnBuffer || nSize == 0) return 0;
    std::vector<std::u16string> list;
    std::string host;
    std::u16string file = Wide(lpFileName);
    if (ResolveFile(lpFileName ? file.c_str() : NULL, host)) ListSections(*LoadDoc(host), list);
    return FillListA(lpszReturnBuffer, nSize, list);
}

PLAT_EXPORT BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName)
{
    std::u16string app = lpAppName ? lpAppName : u"", key = lpKeyName ? lpKeyName : u"", value = lpString ? lpString : u"";
    return WriteString(lpAppName ? &app : NULL, lpKeyName ? &key : NULL, lpString ? &value : NULL, lpFileName);
}

PLAT_EXPORT BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    std::u16string app = Wide(lpAppName), key = Wide(lpKeyName), value = Wide(lpString), file = Wide(lpFileName);
    return WriteString(lpAppName ? &app : NULL, lpKeyName ? &key : NULL, lpString ? &value : NULL,
                       lpFileName ? file.c_str() : NULL);
}

PLAT_EXPORT BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::u16string> entries = SplitList(lpString);
    return WriteSection(lpAppName, lpString ? &entries : NULL, lpFileName);
}

PLAT_EXPORT BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::u16string> entries;
    for (auto& s : SplitList(lpString)) entries.push_back(Wide(s.c_str()));
    std::u16string file = Wide(lpFileName);
    return WriteSection(Wide(lpAppName), lpString ? &entries : NULL, lpFileName ? file.c_str() : NULL);
}
