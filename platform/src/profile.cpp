// The profile API: INI files read and written with Windows' semantics.
//
// A file is read whole and split into lines; each line keeps its bytes exactly as they
// were, so that a write changes only the lines it means to change (comments, odd bytes and
// undecodable text elsewhere survive). Sections and keys match case-insensitively and with
// surrounding blanks trimmed; the first of several equal sections or keys is the one used.
// A file is parsed once per change: the lines are spans of one copy of its bytes, their names and
// values spans of one buffer of text, and a line of plain ASCII bytes is parsed as it is; the
// parsed form keeps the list of its section headers.
//
// Files are ANSI (the machine's ANSI code page), UTF-16 with a byte-order mark (either byte
// order) or UTF-8 with a byte-order mark; a write keeps the encoding and a new file is ANSI.
// A write goes to a temporary file of its writer beside the file, synced, renamed over it and
// the folder synced (PlatReplaceHostFile), so a reader never sees a half-written file and a
// crash or a power loss leaves the old file or the new one.
//
// As Windows keeps a cached copy of the file it writes, so does this one while the writing
// thread holds a machine-wide (named) mutex: the writes change the process's copy, which every
// profile call of the process reads, and reach the file together, when the thread lets go of its
// last such mutex (the other processes that take it then see them all), before any other file
// call of the process touches a path (CreateFileW, CopyFileW, MoveFileExW and the others), before
// a program is started, when the process exits, and at once for a writer that holds no such
// mutex. A burst of writes under the mutex (an install writes hundreds of keys, each followed by
// its flush) so costs one replacement of each file, not one per key. A file another process
// changed meanwhile gets the held changes made again on what it holds now, so that nothing it
// wrote is lost.
// Writers are serialised by a lock in the process and by flock on the file's folder across
// processes.
#include "internal_text.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <stdlib.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
enum IniEncoding { ENC_ANSI, ENC_UTF8, ENC_UTF16LE, ENC_UTF16BE };
enum LineKind : unsigned char { LINE_OTHER, LINE_SECTION, LINE_ENTRY };

// A part of one of the document's buffers: [at, at + len).
struct Span {
    size_t at = 0, len = 0;
    bool empty() const { return len == 0; }
};

// One line of the file. Its bytes (in the file's encoding, without its end) and its end ("" for
// a last line without one) are spans of the document's `text`; its name (section name or key)
// and value, trimmed, are spans of the document's `wide`.
struct IniLine {
    Span raw, eol;
    Span name, value;
    LineKind kind = LINE_OTHER;
    bool hasValue = false;  // the entry has an '='
};

// A parsed file. `text` starts with the file's bytes (the byte-order mark first); lines a write
// makes put their bytes after them, so a line's span stays valid in a copy of the document.
// `sections` lists the lines of the section headers while `indexed` holds (the document as read;
// a change clears it).
struct IniDoc {
    int encoding = ENC_ANSI;
    size_t bomLen = 0;
    bool exists = false;
    bool unreadable = false;  // the file is there but could not be read: it must not be replaced
    bool indexed = false;
    std::string text;
    std::u16string wide;
    std::vector<IniLine> lines;
    std::vector<size_t> sections;

    std::u16string_view Name(const IniLine& l) const { return std::u16string_view(wide).substr(l.name.at, l.name.len); }
    std::u16string_view Value(const IniLine& l) const { return std::u16string_view(wide).substr(l.value.at, l.value.len); }
    const char* Bytes(Span s) const { return text.data() + s.at; }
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

// An argument without its surrounding blanks (NULL is empty).
std::u16string_view TrimArg(LPCWSTR s)
{
    if (!s) return std::u16string_view();
    size_t b = 0, e = PlatWcsLen(s);
    while (b < e && IsBlank(s[b])) b++;
    while (e > b && IsBlank(s[e - 1])) e--;
    return std::u16string_view(s + b, e - b);
}

bool NameEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i] && PlatToUpper(a[i]) != PlatToUpper(b[i])) return false;
    return true;
}

// Appends the part [b, e) of s without its surrounding blanks to `wide`; returns its span.
template <typename C> Span AppendTrimmed(std::u16string& wide, const C* s, size_t b, size_t e)
{
    while (b < e && IsBlank(static_cast<WCHAR>(s[b]))) b++;
    while (e > b && IsBlank(static_cast<WCHAR>(s[e - 1]))) e--;
    Span span{wide.size(), e - b};
    wide.resize(span.at + span.len);
    char16_t* out = wide.data() + span.at;
    for (size_t i = b; i < e; i++) *out++ = static_cast<char16_t>(s[i]);
    return span;
}

// The first c in s[from, to), or `to`.
template <typename C> size_t Find(const C* s, size_t from, size_t to, C c)
{
    if constexpr (sizeof(C) == 1) {
        const void* hit = from < to ? memchr(s + from, c, to - from) : nullptr;
        return hit ? static_cast<size_t>(static_cast<const C*>(hit) - s) : to;
    } else {
        while (from < to && s[from] != c) from++;
        return from;
    }
}

// Parses the text of one line (decoded: UTF-16 units, or bytes that are each the character of
// their code) into its kind, name and value; name and value go to `wide`.
template <typename C> void ParseLine(IniLine& line, std::u16string& wide, const C* text, size_t len)
{
    // A NUL ends the line's text, as it would end a C string on Windows.
    size_t n = Find(text, 0, len, C(0));
    size_t b = 0;
    while (b < n && IsBlank(static_cast<WCHAR>(text[b]))) b++;
    line.kind = LINE_OTHER;
    line.hasValue = false;
    line.name = Span();
    line.value = Span();
    if (b == n || text[b] == ';') return;
    if (text[b] == '[') {
        size_t close = n;
        while (close > 0 && text[close - 1] != ']') close--;
        // The last ']' of the text, when it is after the '['; else the section name runs to the end.
        size_t end = close > b + 1 ? close - 1 : n;
        line.kind = LINE_SECTION;
        line.name = AppendTrimmed(wide, text, b + 1, end);
        return;
    }
    line.kind = LINE_ENTRY;
    size_t eq = Find(text, b, n, C('='));
    if (eq == n) {
        line.name = AppendTrimmed(wide, text, b, n);
        return;
    }
    line.name = AppendTrimmed(wide, text, b, eq);
    line.value = AppendTrimmed(wide, text, eq + 1, n);
    line.hasValue = true;
}

void DecodeInto(int enc, const char* p, size_t n, std::u16string& out)
{
    switch (enc) {
    case ENC_UTF16LE:
    case ENC_UTF16BE: {
        out.resize(n / 2);
        for (size_t i = 0; i < n / 2; i++) {
            unsigned char a = static_cast<unsigned char>(p[2 * i]), b = static_cast<unsigned char>(p[2 * i + 1]);
            out[i] = enc == ENC_UTF16LE ? static_cast<WCHAR>(a | (b << 8)) : static_cast<WCHAR>((a << 8) | b);
        }
        return;
    }
    case ENC_UTF8: out = PlatMultiToWide(CP_UTF8, p, n); return;
    default: out = PlatMultiToWide(CP_ACP, p, n); return;
    }
}

std::u16string Decode(int enc, const char* p, size_t n)
{
    std::u16string out;
    DecodeInto(enc, p, n, out);
    return out;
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

// Whether the ANSI code page decodes every byte below 0x80 to the character of that code, so that
// a line of such bytes can be parsed as it is. Asked once per code page.
bool AnsiKeepsAscii()
{
    static std::atomic<uint64_t> known{0};  // code page << 2 | 2 | answer; 0 before the first ask
    UINT acp = PlatResolveCodePage(CP_ACP);
    uint64_t k = known.load(std::memory_order_relaxed);
    if (k && (k >> 2) == acp) return (k & 1) != 0;
    char all[128];
    for (int c = 0; c < 128; c++) all[c] = static_cast<char>(c);
    std::u16string w = PlatMultiToWide(acp, all, sizeof all);
    bool same = w.size() == sizeof all;
    for (size_t c = 0; same && c < sizeof all; c++) same = w[c] == c;
    known.store(static_cast<uint64_t>(acp) << 2 | 2 | (same ? 1 : 0), std::memory_order_relaxed);
    return same;
}

// Whether any of the n bytes at p is 0x80 or above.
bool HasHighByte(const unsigned char* p, size_t n)
{
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        memcpy(&w, p + i, 8);
        high |= w;
    }
    for (; i < n; i++) high |= p[i];
    return (high & 0x8080808080808080ULL) != 0;
}

// Appends a line whose bytes and end are given to the document and parses it.
void AddLine(IniDoc& doc, std::vector<IniLine>& into, size_t at, const std::string& raw, const std::string& eol,
             const std::u16string& decoded)
{
    IniLine line;
    line.raw = Span{doc.text.size(), raw.size()};
    doc.text += raw;
    line.eol = Span{doc.text.size(), eol.size()};
    doc.text += eol;
    ParseLine(line, doc.wide, decoded.data(), decoded.size());
    into.insert(into.begin() + static_cast<ptrdiff_t>(at), line);
}

void ParseDoc(std::string bytes, bool exists, IniDoc& doc)
{
    doc.exists = exists;
    doc.unreadable = false;
    doc.lines.clear();
    doc.sections.clear();
    doc.wide.clear();
    doc.encoding = ENC_ANSI;
    doc.text = std::move(bytes);
    const std::string& t = doc.text;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(t.data());
    size_t size = t.size();
    size_t start = 0;
    if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE) doc.encoding = ENC_UTF16LE, start = 2;
    else if (size >= 2 && u[0] == 0xFE && u[1] == 0xFF) doc.encoding = ENC_UTF16BE, start = 2;
    else if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) doc.encoding = ENC_UTF8, start = 3;
    doc.bomLen = start;
    doc.wide.reserve(size);
    std::u16string decoded;
    if (doc.encoding == ENC_UTF16LE || doc.encoding == ENC_UTF16BE) {
        size_t end = start + (size - start) / 2 * 2;  // an odd last byte is dropped
        bool le = doc.encoding == ENC_UTF16LE;
        auto unitAt = [&](size_t i) -> unsigned { return le ? (u[i] | (u[i + 1] << 8)) : ((u[i] << 8) | u[i + 1]); };
        size_t pos = start;
        while (pos < end) {
            size_t i = pos;
            while (i < end && unitAt(i) != '\n' && unitAt(i) != '\r') i += 2;
            IniLine line;
            line.raw = Span{pos, i - pos};
            size_t next = i;
            if (i < end) {
                next = i + 2;
                if (unitAt(i) == '\r' && next < end && unitAt(next) == '\n') next += 2;
            }
            line.eol = Span{i, next - i};
            DecodeInto(doc.encoding, t.data() + pos, i - pos, decoded);
            ParseLine(line, doc.wide, decoded.data(), decoded.size());
            if (line.kind == LINE_SECTION) doc.sections.push_back(doc.lines.size());
            doc.lines.push_back(line);
            pos = next;
        }
    } else {
        // Bytes: a line of bytes below 0x80 is its own text (UTF-8, or an ANSI code page that
        // keeps them); any other line is decoded first.
        bool asciiIsText = doc.encoding == ENC_UTF8 || AnsiKeepsAscii();
        bool allAscii = asciiIsText && !HasHighByte(u + start, size - start);
        // The next LF and the next CR at or after pos (each byte is looked at once).
        size_t lf = 0, cr = 0;
        size_t pos = start;
        while (pos < size) {
            if (pos == start || lf < pos) lf = Find(u, pos, size, static_cast<unsigned char>('\n'));
            if (pos == start || cr < pos) cr = Find(u, pos, size, static_cast<unsigned char>('\r'));
            size_t i = lf < cr ? lf : cr;
            IniLine line;
            line.raw = Span{pos, i - pos};
            size_t next = i;
            if (i < size) {
                next = i + 1;
                if (u[i] == '\r' && next < size && u[next] == '\n') next++;
            }
            line.eol = Span{i, next - i};
            if (allAscii || (asciiIsText && !HasHighByte(u + pos, i - pos))) {
                ParseLine(line, doc.wide, u + pos, i - pos);
            } else {
                DecodeInto(doc.encoding, t.data() + pos, i - pos, decoded);
                ParseLine(line, doc.wide, decoded.data(), decoded.size());
            }
            if (line.kind == LINE_SECTION) doc.sections.push_back(doc.lines.size());
            doc.lines.push_back(line);
            pos = next;
        }
    }
    doc.indexed = true;
}

std::string Serialize(const IniDoc& doc)
{
    std::string out(doc.text, 0, doc.bomLen);
    for (auto& l : doc.lines) {
        out.append(doc.Bytes(l.raw), l.raw.len);
        out.append(doc.Bytes(l.eol), l.eol.len);
    }
    return out;
}

// Adds the line of `text` (with a CRLF end) to the document before line `at`.
void InsertLine(IniDoc& doc, size_t at, const std::u16string& text)
{
    doc.indexed = false;
    AddLine(doc, doc.lines, at, Encode(doc.encoding, text), Encode(doc.encoding, u"\r\n"), text);
}

// Gives line `i` a CRLF end.
void EndLine(IniDoc& doc, size_t i)
{
    std::string eol = Encode(doc.encoding, u"\r\n");
    doc.lines[i].eol = Span{doc.text.size(), eol.size()};
    doc.text += eol;
}

// --- lookups ---------------------------------------------------------------------------

size_t FindSection(const IniDoc& doc, std::u16string_view name)
{
    if (doc.indexed) {
        for (size_t i : doc.sections)
            if (doc.lines[i].name.len == name.size() && NameEqual(doc.Name(doc.lines[i]), name)) return i;
        return std::string::npos;
    }
    for (size_t i = 0; i < doc.lines.size(); i++)
        if (doc.lines[i].kind == LINE_SECTION && NameEqual(doc.Name(doc.lines[i]), name)) return i;
    return std::string::npos;
}

size_t SectionEnd(const IniDoc& doc, size_t header)
{
    size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LINE_SECTION) i++;
    return i;
}

size_t FindKey(const IniDoc& doc, size_t header, std::u16string_view key)
{
    if (key.empty()) return std::string::npos;  // an entry without a name is never a key
    // Names of another length are passed over first.
    for (size_t i = header + 1; i < doc.lines.size() && doc.lines[i].kind != LINE_SECTION; i++) {
        const IniLine& l = doc.lines[i];
        if (l.name.len == key.size() && l.kind == LINE_ENTRY && NameEqual(doc.Name(l), key)) return i;
    }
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

// Recently read files and their parsed form (whose text is the file's bytes); reused while the
// bytes are the same and the ANSI code page has not changed. A file whose status (identity, size, times) is the one it had
// when it was read is not read again, provided it had last changed well before that read: file
// times advance in coarse steps (a few milliseconds), so a change in the same step would not
// show in them.
struct CacheEntry {
    std::string host;
    UINT acp;
    std::shared_ptr<const IniDoc> doc;
    bool settled;  // the status below stands for the bytes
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
// Changes held for a file (see the top of the file): the file as this process sees it, the bytes
// they were made on and the changes themselves, in order, to make again on what another process
// wrote meanwhile.
struct HeldWrites {
    std::shared_ptr<const IniDoc> doc;
    std::string base;
    bool baseExists = false;
    std::vector<std::function<bool(IniDoc&)>> changes;
    uint64_t last = 0;  // when the last change was made (g_heldSeq): the files reach the disk in this order
};
std::mutex g_heldLock;  // after g_writeLock when both are taken
std::map<std::string, HeldWrites>& g_held = *new std::map<std::string, HeldWrites>;
std::atomic<size_t> g_heldFiles{0};
uint64_t g_heldSeq = 0;  // counts the held changes (guarded by g_heldLock)

pid_t g_heldPid = 0;  // the process the held changes are of
// Folders in which a file was put in place while the writer still held its mutex (a held file
// for a file call of the process, a write-through move): synced when the held writes are let go
// or before the machine's database changes. Guarded by g_dirsLock, which is taken last.
std::mutex g_dirsLock;
std::vector<std::string>& g_dirsToSync = *new std::vector<std::string>;
std::atomic<bool> g_dirsPending{false};

void PublishAtExit();

// The held writes reach their files at the process's exit at the latest.
void PublishAtExitOnce()
{
    static bool atExit = (atexit(PublishAtExit), true);
    (void)atExit;
}

void NoteDirToSync(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(g_dirsLock);
    g_dirsPending.store(true, std::memory_order_release);
    if (std::find(g_dirsToSync.begin(), g_dirsToSync.end(), dir) == g_dirsToSync.end()) g_dirsToSync.push_back(dir);
}

// The folders left to sync, taken out of the list: all of them, or (`only` given) those among
// `only`.
std::vector<std::string> TakeDirsToSync(const std::vector<std::string>* only)
{
    std::lock_guard<std::mutex> lock(g_dirsLock);
    std::vector<std::string> out;
    if (!only) {
        out.swap(g_dirsToSync);
    } else {
        for (auto it = g_dirsToSync.begin(); it != g_dirsToSync.end();) {
            if (std::find(only->begin(), only->end(), *it) == only->end()) {
                ++it;
                continue;
            }
            out.push_back(*it);
            it = g_dirsToSync.erase(it);
        }
    }
    g_dirsPending.store(!g_dirsToSync.empty(), std::memory_order_release);
    return out;
}

// The first held write of the thread's batch (the writes it made while it owned a machine-wide
// mutex) that could not be put in its file, ERROR_SUCCESS when none: the caller that lets the
// mutex go is told (PlatTakeHeldWriteFailure).
thread_local DWORD t_heldWriteFailure = ERROR_SUCCESS;

void NoteHeldWriteFailure(DWORD err)
{
    if (err != ERROR_SUCCESS && t_heldWriteFailure == ERROR_SUCCESS && PlatThreadHoldsMachineMutex())
        t_heldWriteFailure = err;
}

// Forgets the changes a forked child inherited from its parent: they are the parent's to write.
// The caller holds g_heldLock.
void ForgetInheritedHeld()
{
    if (g_heldPid == getpid()) return;
    g_held.clear();
    {
        std::lock_guard<std::mutex> dirs(g_dirsLock);
        g_dirsToSync.clear();
        g_dirsPending.store(false, std::memory_order_release);
    }
    g_heldFiles.store(0, std::memory_order_release);
    g_heldPid = getpid();
}

std::shared_ptr<const IniDoc> HeldDoc(const std::string& host)
{
    if (g_heldFiles.load(std::memory_order_acquire) == 0) return nullptr;
    std::lock_guard<std::mutex> lock(g_heldLock);
    ForgetInheritedHeld();
    auto it = g_held.find(host);
    return it == g_held.end() ? nullptr : it->second.doc;
}

std::shared_ptr<const IniDoc> LoadDoc(const std::string& host, const PlatPathStat* mapped = nullptr)
{
    if (std::shared_ptr<const IniDoc> held = HeldDoc(host)) return held;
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
            if (g_cache[i].host == host && g_cache[i].acp == acp && g_cache[i].doc->text == bytes) {
                g_cache[i].settled = settled;
                g_cache[i].st = got;
                return g_cache[i].doc;
            }
    }
    auto doc = std::make_shared<IniDoc>();
    ParseDoc(std::move(bytes), true, *doc);
    std::lock_guard<std::mutex> lock(g_cacheLock);
    for (size_t i = 0; i < g_cache.size(); i++)
        if (g_cache[i].host == host) {
            g_cache.erase(g_cache.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    if (g_cache.size() >= kCacheEntries) g_cache.pop_back();
    g_cache.insert(g_cache.begin(), CacheEntry{host, acp, doc, settled, got});
    return doc;
}

std::mutex g_writeLock;

// Replaces the file with new contents through a temporary file of this writer in the same
// folder; a file that exists keeps its owner's permission bits.
bool ReplaceFile(const std::string& host, const std::string& data, bool syncDir = true, bool countWrite = true)
{
    struct stat st;
    bool exists = stat(host.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);  // a read-only file or a folder of that name
        return false;
    }
    PlatNoteTempWriter(PlatGetRootDir());
    // The tests' full disk counts every write the caller asked for once: a held write was
    // counted when it was held.
    DWORD err = countWrite && PlatTestDiskFull()
                    ? ERROR_DISK_FULL
                    : PlatReplaceHostFile(host, data, exists ? (st.st_mode & 0700) : PLAT_FILE_MODE, syncDir);
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return false;
    }
    if (!syncDir) NoteDirToSync(PlatHostDirOf(host));
    return true;
}

// Whether a file could be replaced now (it is missing, or a regular file its owner may write).
bool Replaceable(const std::string& host)
{
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return true;
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR);
}

// Takes the folder's writer lock (flock); the descriptor, or -1 with the last error set.
int LockFolder(const std::string& host)
{
    int dfd = open(PlatHostDirOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    while (flock(dfd, LOCK_EX) != 0 && errno == EINTR) {}
    return dfd;
}

void UnlockFolder(int dfd)
{
    flock(dfd, LOCK_UN);
    close(dfd);
}

// Takes the changes held for a file out of the list (the caller holds g_writeLock); FALSE when
// none are held.
bool TakeHeld(const std::string& host, HeldWrites* out)
{
    std::lock_guard<std::mutex> lock(g_heldLock);
    ForgetInheritedHeld();
    auto it = g_held.find(host);
    if (it == g_held.end()) return false;
    *out = std::move(it->second);
    g_held.erase(it);
    g_heldFiles.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

// The bytes the held changes give the file (whose folder lock the caller holds): the file as this
// process sees it when nobody else changed it since, else the changes made again on what it holds
// now. FALSE with the last error set when the file cannot be read; *changed is FALSE when the
// file keeps its bytes.
bool HeldBytes(const std::string& host, const HeldWrites& held, std::string* data, bool* changed)
{
    std::string bytes;
    bool missing = false;
    bool read = ReadBytes(host, bytes, &missing);
    *changed = true;
    if (!read && !missing) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (read ? held.baseExists && bytes == held.base : !held.baseExists) {
        *data = Serialize(*held.doc);
        // Changes that end where they began (a key written and then given back its value)
        // leave the file as it is: nothing to replace or to sync.
        *changed = !read || *data != bytes;
        return true;
    }
    IniDoc now;
    ParseDoc(std::string(bytes), read, now);
    bool any = false;
    for (auto& change : held.changes) {
        now.indexed = false;
        any = change(now) || any;
    }
    *data = Serialize(now);
    *changed = any && (!read || *data != bytes);
    return true;
}

// Writes the changes held for a file into it (the caller holds g_writeLock). While the thread
// still holds its mutex the folder is synced when it lets go (the writes are not yet told to the
// other processes).
bool PublishHeld(const std::string& host)
{
    HeldWrites held;
    if (!TakeHeld(host, &held)) return true;
    int dfd = LockFolder(host);
    bool ok = dfd >= 0;
    std::string data;
    bool changed = false;
    if (ok && PlatTestDiskFullNow()) {
        SetLastError(ERROR_DISK_FULL);  // the disk filled up after the writes were held
        ok = false;
    }
    ok = ok && HeldBytes(host, held, &data, &changed) &&
         (!changed || ReplaceFile(host, data, !PlatThreadHoldsMachineMutex(), false));
    if (dfd >= 0) UnlockFolder(dfd);
    if (!ok) NoteHeldWriteFailure(GetLastError());
    return ok;
}

// Runs one change on a file under the writers' locks: the change edits the parsed file and
// says whether anything changed; only then is the file rewritten, or the change held (see the
// top of the file).
template <typename Change> BOOL ModifyFile(LPCWSTR file, Change change)
{
    std::string host;
    if (!ResolveFile(file, host)) return FALSE;
    std::lock_guard<std::mutex> lock(g_writeLock);
    bool hold = PlatThreadHoldsMachineMutex();
    if (std::shared_ptr<const IniDoc> held = HeldDoc(host)) {
        IniDoc doc = *held;
        doc.indexed = false;
        if (change(doc) && Serialize(doc) != Serialize(*held)) {
            if (PlatTestDiskFull()) {
                SetLastError(ERROR_DISK_FULL);  // the write fails as it would have when made at once
                return FALSE;
            }
            std::lock_guard<std::mutex> heldLock(g_heldLock);
            HeldWrites& h = g_held[host];
            h.doc = std::make_shared<const IniDoc>(std::move(doc));
            h.changes.emplace_back(change);
            h.last = ++g_heldSeq;
        }
        return hold || PublishHeld(host) ? TRUE : FALSE;
    }
    int dfd = LockFolder(host);
    if (dfd < 0) return FALSE;
    std::shared_ptr<const IniDoc> before = LoadDoc(host);
    IniDoc doc = *before;
    doc.indexed = false;  // the change may add, move or remove sections
    BOOL ok = TRUE;
    if (doc.unreadable) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
    } else if (change(doc) && (!before->exists || Serialize(doc) != before->text)) {
        // A change that leaves the bytes as they were (a section written again as it is) does not
        // replace the file, as a key written with its own value does not.
        if (!hold) {
            ok = ReplaceFile(host, Serialize(doc)) ? TRUE : FALSE;
        } else if (!Replaceable(host)) {
            SetLastError(ERROR_ACCESS_DENIED);  // a read-only file or a folder of that name
            ok = FALSE;
        } else if (PlatTestDiskFull()) {
            SetLastError(ERROR_DISK_FULL);  // the write fails as it would have when made at once
            ok = FALSE;
        } else {
            std::lock_guard<std::mutex> heldLock(g_heldLock);
            ForgetInheritedHeld();
            HeldWrites& h = g_held[host];
            h.doc = std::make_shared<const IniDoc>(std::move(doc));
            h.base = before->text;
            h.baseExists = before->exists;
            h.changes.emplace_back(change);
            h.last = ++g_heldSeq;
            g_heldFiles.fetch_add(1, std::memory_order_acq_rel);
            PublishAtExitOnce();
        }
    }
    UnlockFolder(dfd);
    return ok;
}

// Writes every held file into place at once (PlatReplaceHostFiles), in the order they were last
// changed, under the writer locks of their folders, taken in the order of the folders' names; the file `keep` (a host path, or
// null) stays held. The folders left to sync are synced with them (`allDirs`), or only those
// the batch syncs anyway. Returns ERROR_SUCCESS, or the error of the first file that could not be
// put in place (that file keeps its bytes on the disk, and the process's copy of it is dropped).
DWORD PublishAllHeld(const std::string* keep, bool allDirs)
{
    std::lock_guard<std::mutex> lock(g_writeLock);
    std::vector<std::pair<std::string, HeldWrites>> all;
    {
        std::lock_guard<std::mutex> heldLock(g_heldLock);
        ForgetInheritedHeld();
        for (auto it = g_held.begin(); it != g_held.end();) {  // in the order of their names
            if (keep && it->first == *keep) {
                ++it;
                continue;
            }
            all.emplace_back(it->first, std::move(it->second));
            it = g_held.erase(it);
        }
        g_heldFiles.store(g_held.size(), std::memory_order_release);
    }
    // The files reach the disk in the order in which the process last changed them, so that a
    // kill between two renames never leaves a file in place without those written before it (a
    // list file without its members).
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
    DWORD failure = ERROR_SUCCESS;
    auto fail = [&failure](DWORD err) {
        if (failure == ERROR_SUCCESS) failure = err != ERROR_SUCCESS ? err : ERROR_WRITE_FAULT;
    };
    std::vector<std::string> dirs;
    for (auto& h : all) {
        std::string d = PlatHostDirOf(h.first);
        if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
    }
    std::sort(dirs.begin(), dirs.end());
    std::vector<std::string> pendingDirs = TakeDirsToSync(allDirs ? nullptr : &dirs);
    if (all.empty()) {
        for (auto& d : pendingDirs)
            if (!PlatSyncDir(d)) fail(PlatErrnoToWin32(errno));
        return failure;
    }
    std::vector<int> locks;
    for (auto& d : dirs) locks.push_back(LockFolder(d + "/"));
    // The tests' full disk: a disk that filled up after the writes were held takes none of them.
    bool full = PlatTestDiskFullNow();
    std::vector<PlatHostReplacement> batch;
    for (auto& h : all) {
        std::string data;
        bool changed = false;
        struct stat st;
        bool exists = stat(h.first.c_str(), &st) == 0;
        if (full) {
            fail(ERROR_DISK_FULL);
            continue;
        }
        if (!Replaceable(h.first)) {
            fail(ERROR_ACCESS_DENIED);  // made read-only, or a folder put in its place, meanwhile
            continue;
        }
        if (!HeldBytes(h.first, h.second, &data, &changed)) {
            fail(GetLastError());
            continue;
        }
        if (!changed) continue;
        batch.push_back(
            PlatHostReplacement{h.first, std::move(data), exists ? (st.st_mode & 0700) : PLAT_FILE_MODE, ERROR_SUCCESS});
    }
    if (!batch.empty()) PlatNoteTempWriter(PlatGetRootDir());
    PlatReplaceHostFiles(batch, pendingDirs);
    for (auto& f : batch)
        if (f.result != ERROR_SUCCESS) fail(f.result);
    for (int fd : locks)
        if (fd >= 0) UnlockFolder(fd);
    return failure;
}

void PublishAtExit() { PlatPublishHeldProfileWrites(); }

// Makes sure the last line ends before a line is added after it.
void EndLastLine(IniDoc& doc)
{
    if (!doc.lines.empty() && doc.lines.back().eol.empty()) EndLine(doc, doc.lines.size() - 1);
}

// Index after the last line of a section that is not blank (new keys go there, keeping the
// blank lines that separate it from the next section).
size_t SectionInsertPoint(const IniDoc& doc, size_t header)
{
    size_t end = SectionEnd(doc, header);
    size_t at = header + 1;
    for (size_t i = header + 1; i < end; i++)
        if (doc.lines[i].kind != LINE_OTHER ||
            !Trim(Decode(doc.encoding, doc.Bytes(doc.lines[i].raw), doc.lines[i].raw.len)).empty())
            at = i + 1;
    return at;
}

bool SetValue(IniDoc& doc, const std::u16string& app, const std::u16string& key, const std::u16string& value)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) {
        EndLastLine(doc);
        InsertLine(doc, doc.lines.size(), u"[" + app + u"]");
        InsertLine(doc, doc.lines.size(), key + u"=" + value);
        return true;
    }
    size_t k = FindKey(doc, header, key);
    if (k != std::string::npos) {
        if (doc.lines[k].hasValue && doc.Value(doc.lines[k]) == value) return false;  // unchanged
        Span eol = doc.lines[k].eol;
        std::u16string name(doc.Name(doc.lines[k]));
        doc.lines.erase(doc.lines.begin() + static_cast<ptrdiff_t>(k));
        InsertLine(doc, k, name + u"=" + value);
        if (!eol.empty()) doc.lines[k].eol = eol;
        return true;
    }
    size_t at = SectionInsertPoint(doc, header);
    if (at == doc.lines.size()) EndLastLine(doc);
    else if (doc.lines[at - 1].eol.empty()) EndLine(doc, at - 1);
    InsertLine(doc, at, key + u"=" + value);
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
    if (header == std::string::npos) {
        EndLastLine(doc);
        InsertLine(doc, doc.lines.size(), u"[" + app + u"]");
        for (auto& e : entries) InsertLine(doc, doc.lines.size(), e);
        return true;
    }
    // The old body goes, except the blank lines that end it.
    size_t from = header + 1, to = SectionInsertPoint(doc, header);
    doc.lines.erase(doc.lines.begin() + static_cast<ptrdiff_t>(from), doc.lines.begin() + static_cast<ptrdiff_t>(to));
    if (doc.lines[header].eol.empty()) EndLine(doc, header);
    for (size_t i = 0; i < entries.size(); i++) InsertLine(doc, from + i, entries[i]);
    return true;
}

// --- queries -------------------------------------------------------------------------------

void ListSections(const IniDoc& doc, std::vector<std::u16string>& out)
{
    for (auto& l : doc.lines)
        if (l.kind == LINE_SECTION && !l.name.empty()) out.emplace_back(doc.Name(l));
}

bool ListKeys(const IniDoc& doc, std::u16string_view app, std::vector<std::u16string>& out)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; i++)
        if (doc.lines[i].kind == LINE_ENTRY && !doc.lines[i].name.empty()) out.emplace_back(doc.Name(doc.lines[i]));
    return true;
}

bool ListEntries(const IniDoc& doc, std::u16string_view app, std::vector<std::u16string>& out)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t end = SectionEnd(doc, header);
    for (size_t i = header + 1; i < end; i++) {
        const IniLine& l = doc.lines[i];
        if (l.kind != LINE_ENTRY || (l.name.empty() && l.value.empty())) continue;
        std::u16string entry(doc.Name(l));
        if (l.hasValue) {
            entry += u'=';
            entry += doc.Value(l);
        }
        out.push_back(std::move(entry));
    }
    return true;
}

// The value of a key as GetPrivateProfileString returns it (one pair of surrounding quotes
// removed); FALSE when the key has no value.
bool QueryValue(const IniDoc& doc, std::u16string_view app, std::u16string_view key, std::u16string& value)
{
    size_t header = FindSection(doc, app);
    if (header == std::string::npos) return false;
    size_t k = FindKey(doc, header, key);
    if (k == std::string::npos || !doc.lines[k].hasValue) return false;
    std::u16string_view v = doc.Value(doc.lines[k]);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    value.assign(v);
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
        unsigned d = (c >= '0' && c <= '9')   ? c - '0'
                     : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                     : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                              : 99;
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
            // The flush: a write is in the file when its call returns, or (held under a
            // machine-wide mutex) when the writer lets go of the mutex. Windows answers 0 here.
            return FALSE;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The changes capture their arguments by value: a held change may be made again later.
    std::u16string a = Trim(*app);
    if (!key) return ModifyFile(file, [a](IniDoc& doc) { return DeleteSection(doc, a); });
    std::u16string k = Trim(*key);
    if (!value) return ModifyFile(file, [a, k](IniDoc& doc) { return DeleteKey(doc, a, k); });
    return ModifyFile(file, [a, k, v = *value](IniDoc& doc) { return SetValue(doc, a, k, v); });
}

BOOL WriteSection(const std::u16string& app, const std::vector<std::u16string>* entries, LPCWSTR file)
{
    std::u16string a = Trim(app);
    if (!entries) return ModifyFile(file, [a](IniDoc& doc) { return DeleteSection(doc, a); });
    return ModifyFile(file, [a, e = *entries](IniDoc& doc) { return ReplaceSection(doc, a, e); });
}
}

// --- Win32 entry points --------------------------------------------------------------------

DWORD PlatPublishHeldProfileWrites(bool syncDirs)
{
    if (g_heldFiles.load(std::memory_order_acquire) == 0 && (!syncDirs || !g_dirsPending.load(std::memory_order_acquire)))
        return ERROR_SUCCESS;
    DWORD err = PublishAllHeld(nullptr, syncDirs);
    NoteHeldWriteFailure(err);
    return err;
}

DWORD PlatPublishOtherHeldProfileWrites(const std::string& host)
{
    if (g_heldFiles.load(std::memory_order_acquire) == 0) return ERROR_SUCCESS;
    DWORD err = PublishAllHeld(&host, false);
    NoteHeldWriteFailure(err);
    return err;
}

DWORD PlatTakeHeldWriteFailure(void)
{
    DWORD err = t_heldWriteFailure;
    t_heldWriteFailure = ERROR_SUCCESS;
    return err;
}

void PlatSyncDirLater(const std::string& dir)
{
    NoteDirToSync(dir);
    PublishAtExitOnce();
}

bool PlatProfileWritesHeld(const std::string& host) { return HeldDoc(host) != nullptr; }

DWORD PlatPublishHeldProfileWritesAs(const std::string& host, const std::string& target, mode_t mode)
{
    std::lock_guard<std::mutex> lock(g_writeLock);
    HeldWrites held;
    if (!TakeHeld(host, &held)) return ERROR_FILE_NOT_FOUND;
    // The folders' writer locks, in the order of their names (as every writer takes two).
    std::string from = PlatHostDirOf(host), to = PlatHostDirOf(target);
    int first = LockFolder(from < to ? host : target);
    int second = from == to ? -1 : LockFolder(from < to ? target : host);
    std::string data;
    bool changed = false;
    DWORD err = ERROR_SUCCESS;
    if (first < 0 || (from != to && second < 0)) err = ERROR_PATH_NOT_FOUND;
    else if (PlatTestDiskFullNow()) err = ERROR_DISK_FULL;  // the disk filled up after the writes were held
    else if (!HeldBytes(host, held, &data, &changed)) err = GetLastError();
    else {
        PlatNoteTempWriter(PlatGetRootDir());
        bool later = PlatThreadHoldsMachineMutex();
        err = PlatReplaceHostFile(target, data, mode, !later);
        // The old name goes (a file only the process had seen is not there to remove).
        if (err == ERROR_SUCCESS && unlink(host.c_str()) != 0 && errno != ENOENT) err = PlatErrnoToWin32(errno);
        if (err == ERROR_SUCCESS && later) {
            NoteDirToSync(to);
            NoteDirToSync(from);
        } else if (err == ERROR_SUCCESS && from != to && !PlatSyncDir(from)) {
            err = PlatErrnoToWin32(errno);
        }
    }
    if (second >= 0) UnlockFolder(second);
    if (first >= 0) UnlockFolder(first);
    return err;
}

bool PlatHoldProfileWritesAs(const std::string& host, const std::string& target)
{
    if (!PlatThreadHoldsMachineMutex() || g_heldFiles.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(g_writeLock);
    struct stat st;
    if (lstat(host.c_str(), &st) == 0 || !Replaceable(target) || !HeldDoc(host)) return false;
    int dfd = LockFolder(target);
    if (dfd < 0) return false;
    std::string bytes;
    bool missing = false;
    bool read = ReadBytes(target, bytes, &missing);
    HeldWrites moved;
    bool ok = (read || missing) && TakeHeld(host, &moved);
    if (ok) {
        // The target becomes the file as the process sees it, whatever another process writes
        // into it meanwhile (a move replaces the whole file).
        std::shared_ptr<const IniDoc> doc = moved.doc;
        std::lock_guard<std::mutex> heldLock(g_heldLock);
        ForgetInheritedHeld();
        bool had = g_held.count(target) != 0;
        HeldWrites& h = g_held[target];
        h.doc = doc;
        h.base = read ? bytes : std::string();
        h.baseExists = read;
        h.changes.clear();
        h.changes.emplace_back([doc](IniDoc& now) {
            now = *doc;
            return true;
        });
        h.last = ++g_heldSeq;
        if (!had) g_heldFiles.fetch_add(1, std::memory_order_acq_rel);
        PublishAtExitOnce();
    }
    UnlockFolder(dfd);
    return ok;
}

bool PlatPublishHeldProfileWritesOf(const std::string& host, bool folder,
                                    bool (*named)(const std::string& name, const void* with), const void* with)
{
    if (g_heldFiles.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(g_writeLock);
    std::vector<std::string> hosts;
    {
        std::lock_guard<std::mutex> heldLock(g_heldLock);
        ForgetInheritedHeld();
        for (auto& h : g_held)
            if (h.first == host || (folder && PlatHostDirOf(h.first) == host &&
                                    (!named || named(h.first.substr(h.first.rfind('/') + 1), with))))
                hosts.push_back(h.first);
    }
    for (auto& h : hosts) PublishHeld(h);
    return !hosts.empty();
}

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

PLAT_EXPORT DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                                   LPCWSTR lpFileName)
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
    if (lpAppName && ResolveFile(lpFileName ? file.c_str() : NULL, host))
        ListEntries(*LoadDoc(host), Trim(Wide(lpAppName)), list);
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

PLAT_EXPORT BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                                   LPCWSTR lpFileName)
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
