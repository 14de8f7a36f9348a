// Stand-in for the printer maker's job-credential library "ZANJC64.DLL" (driver directory).
//
// It keeps the job fields of each printer, hands them out on request, takes new values and
// tells whether the printer authenticates by card. Three files beside the library:
//
//   ZANJC64.ini  how it behaves, section [Library] (numbers decimal or 0x hexadecimal):
//     Versions=517,...     the interface versions it accepts (default 517)
//     Refuse=<code>        its answer to any other version (default 0x20000002)
//     NoTable=1            it accepts a version but hands out no table
//     CardAuth=1           the printer authenticates by card (property 1 of field 9 has 0x100)
//     ProbeAnswer=<code>   its answer to a size probe of a field with a value (default 0x20000001)
//     Needed<code>=<n>     the size it claims for field <code> in a size probe (default: the truth)
//     Unterminated=1       text answers fill the whole buffer, without a terminator
//     Fail<op>=<code>      the answer of an operation: Open, Close, Get, Put, Drop, Language,
//                          Flags, Property, State (default 0)
//   ZANJC64.dat  the fields it keeps, one section per printer, key "Field<code>"; the values of
//                the password fields (3, 8, 10, 11) are kept protected for the machine
//                (CryptProtectData, hexadecimal), never as plain text.
//   ZANJC64.log  one line per call: operation, field code, type, sizes and answer, never a value.
#include <windows.h>
#include "devcomm/jobcred_iface.h"

namespace {

// Answers the calls of two function tables, one for credential fields and one for an encoder, in
// the way the INI file sets, and logs them. JCGetInterface picks the table by version; the caller
// then opens a session or encoder, passes its number to the other operations and closes it. A
// typical operation looks up the number, checks its arguments, lets Answer put a configured code
// in place of success, and works only if the result is 0. Field values go through ReadField and
// WriteField to a file keyed by printer name, so they outlast the session.
HMODULE g_self;
LONG g_tables;                // tables handed out and not given back
enum { MAX_SESSIONS = 16 };
// An id of 0 marks a free slot. The printer name is cut to 260 characters and selects the section
// of the store. Bit 0 of flags makes OpGetField log a request for the card holder.
struct Session {
    UINT64 id;
    UINT32 flags;
    WCHAR printer[261];
};
Session g_sessions[MAX_SESSIONS];
// The last number given out, shared by sessions and encoders. Numbers are not reused, so a closed
// one stays unknown even after its slot is taken again, and a session number finds no encoder.
UINT64 g_nextSession;
// Held in OpOpen and EncOpen while a free slot is sought and filled, so that two openers cannot
// take the same slot or number.
CRITICAL_SECTION g_lock;

// ---- files beside the library ----------------------------------------------------------------------

BOOL FileBeside(LPCWSTR name, LPWSTR out)
{
    DWORD n = GetModuleFileNameW(g_self, out, MAX_PATH);
    // A path that does not fit is cut and its length comes back as MAX_PATH, so it is refused
    // here.
    if (!n || n >= MAX_PATH) return FALSE;
    while (n > 0 && out[n - 1] != '\\') n--;
    int m = lstrlenW(name);
    // n is now the length of the directory with its backslash. For a library in "C:\d\" n is 5,
    // and "ZANJC64.ini" needs 5 + 11 + 1 = 17 characters.
    if (n + m + 1 > MAX_PATH) return FALSE;
    memcpy(out + n, name, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

int HexDigit(WCHAR c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Stops at the first character that is not a digit, which lets Accepts call it in the middle of a
// list: "517,642" gives 517. "0x1F" gives 31, text without a leading digit gives 0, and larger
// numbers wrap at 32 bits.
UINT32 ParseNumber(LPCWSTR s)
{
    UINT32 v = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        for (s += 2; *s; s++) {
            int d = HexDigit(*s);
            if (d < 0) break;
            v = v * 16 + (UINT32)d;
        }
    } else {
        for (; *s >= '0' && *s <= '9'; s++) v = v * 10 + (UINT32)(*s - '0');
    }
    return v;
}

UINT32 Setting(LPCWSTR key, UINT32 def)
{
    WCHAR ini[MAX_PATH], text[64];
    if (!FileBeside(TEXT("ZANJC64.ini"), ini)) return def;
    GetPrivateProfileStringW(TEXT("Library"), key, TEXT(""), text, 64, ini);
    // The default stands in only for a missing or empty key; a text that is no number counts as 0.
    // The file is consulted at each use, nothing is kept in memory here.
    return text[0] ? ParseNumber(text) : def;
}

// cap is the size of the whole buffer in characters, terminator included. Text that does not fit
// is cut, and later appends to a full buffer add nothing.
void Append(LPWSTR buf, int cap, LPCWSTR s)
{
    int n = lstrlenW(buf);
    lstrcpynW(buf + n, s, cap - n);
}

void AppendNumber(LPWSTR buf, int cap, LPCWSTR format, UINT32 v)
{
    // Room for 31 characters: a format may hold one number of up to 10 digits and only a short
    // label.
    WCHAR t[32];
    wsprintfW(t, format, v);
    Append(buf, cap, t);
}

void Log(LPCWSTR line)
{
    WCHAR path[MAX_PATH];
    if (!FileBeside(TEXT("ZANJC64.log"), path)) return;
    HANDLE f = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return;
    // OPEN_ALWAYS keeps the old content and starts at offset 0, so without this move each line
    // would overwrite the beginning of the log.
    SetFilePointer(f, 0, NULL, FILE_END);
    CHAR narrow[512];
    int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, narrow, sizeof narrow - 2, NULL, NULL);
    if (n > 0) {
        // n includes the terminator, whose place the newline takes: "load" gives n = 5 and five
        // bytes are written. A line that does not fit in narrow gives 0 and is left out.
        narrow[n - 1] = '\n';
        DWORD written = 0;
        WriteFile(f, narrow, (DWORD)n, &written, NULL);
    }
    CloseHandle(f);
}

// Builds the key from "Fail" and the operation, so "Open" reads FailOpen. The result 0 lets the
// operation go on; anything else becomes its answer and its work is skipped, except that OpClose
// still frees the slot.
UINT32 Answer(LPCWSTR op, UINT32 def = 0)
{
    WCHAR key[32] = TEXT("Fail");
    Append(key, 32, op);
    return Setting(key, def);
}

// ---- sessions -------------------------------------------------------------------------------------------

Session* FindSession(UINT64 id)
{
    // The test of id itself keeps the number 0 from matching a free slot.
    for (Session& s : g_sessions)
        if (id && s.id == id) return &s;
    return NULL;
}

// ReadField and WriteField both decide by this test whether a value is encrypted. A code added
// here makes plain values already stored for it unreadable.
BOOL IsPassword(UINT32 code) { return code == 3 || code == 8 || code == 10 || code == 11; }

// Asked only by OpGetField and OpPutField; the state, drop and property operations take any code.
BOOL KnownField(UINT32 code) { return (code >= 1 && code <= 11) || (code >= 256 && code <= 258); }

// ---- the store ------------------------------------------------------------------------------------------

void FieldKey(UINT32 code, LPWSTR key) { wsprintfW(key, TEXT("Field%u"), code); }

void Section(const Session* s, LPWSTR out)
{
    lstrcpynW(out, s->printer, 261);
    // Brackets delimit section names in the file, so they become commas. Printers named "A[1]" and
    // "A,1," therefore share one section.
    for (WCHAR* p = out; *p; p++)
        if (*p == '[' || *p == ']') *p = ',';
}

// The value of a field as UTF-16 in out (capacity in characters); FALSE when it has none.
BOOL ReadField(const Session* s, UINT32 code, LPWSTR out, int capacity)
{
    WCHAR store[MAX_PATH], section[261], key[32];
    // Emptied first, so that the caller finds a terminated text even when the answer is FALSE.
    out[0] = 0;
    if (!FileBeside(TEXT("ZANJC64.dat"), store)) return FALSE;
    Section(s, section);
    FieldKey(code, key);
    enum { HEX_CHARS = 4096 };
    LPWSTR text = (LPWSTR)LocalAlloc(LPTR, HEX_CHARS * sizeof(WCHAR));
    if (!text) return FALSE;
    // An ordinary field stored as empty text counts as having no value. An empty password still
    // has an encrypted blob, so it is found and read as empty text.
    BOOL has = GetPrivateProfileStringW(section, key, TEXT(""), text, HEX_CHARS, store) > 0;
    if (has && IsPassword(code)) {
        BYTE blob[HEX_CHARS / 2];
        DWORD n = 0;
        // Two digits make one byte: "4A" gives 4 * 16 + 10 = 74. A digit left over at the end is
        // dropped, and any other character ends the blob, which then fails to decrypt.
        for (LPCWSTR p = text; p[0] && p[1] && n < sizeof blob; p += 2) {
            int hi = HexDigit(p[0]), lo = HexDigit(p[1]);
            if (hi < 0 || lo < 0) break;
            blob[n++] = (BYTE)(hi * 16 + lo);
        }
        DATA_BLOB in = {n, blob}, plain = {0, NULL};
        has = CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &plain);
        if (has) {
            // cbData counts bytes. WriteField encrypts the terminator too, so "abc" comes back as
            // 8 bytes and 4 characters. The limit leaves one place in out for the terminator set
            // below.
            int chars = (int)(plain.cbData / 2) < capacity - 1 ? (int)(plain.cbData / 2) : capacity - 1;
            memcpy(out, plain.pbData, chars * sizeof(WCHAR));
            out[chars] = 0;
            // Wiped before release so that the password does not stay in freed memory.
            // CryptUnprotectData allocates this buffer, and the caller must release it with
            // LocalFree.
            SecureZeroMemory(plain.pbData, plain.cbData);
            LocalFree(plain.pbData);
        }
    } else if (has) {
        lstrcpynW(out, text, capacity);
    }
    SecureZeroMemory(text, HEX_CHARS * sizeof(WCHAR));
    LocalFree(text);
    return has;
}

BOOL WriteField(const Session* s, UINT32 code, LPCWSTR value)
{
    WCHAR store[MAX_PATH], section[261], key[32];
    if (!FileBeside(TEXT("ZANJC64.dat"), store)) return FALSE;
    Section(s, section);
    FieldKey(code, key);
    // NULL as the value removes the key, which is how OpDropField deletes a field.
    if (!value) return WritePrivateProfileStringW(section, key, NULL, store);
    if (!IsPassword(code)) return WritePrivateProfileStringW(section, key, value, store);
    DATA_BLOB in = {(DWORD)((lstrlenW(value) + 1) * sizeof(WCHAR)), (BYTE*)value}, out = {0, NULL};
    // The blob is bound to the machine and not to the user, so a process under another account of
    // this machine can read the field back. The key name goes in only as the description of the
    // blob.
    if (!CryptProtectData(&in, key, NULL, NULL, NULL, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out))
        return FALSE;
    // Two digits for each byte and one terminator: 3 bytes need 7 characters. Each wsprintfW below
    // ends the text, and the next one overwrites that terminator.
    LPWSTR hex = (LPWSTR)LocalAlloc(LPTR, (out.cbData * 2 + 1) * sizeof(WCHAR));
    BOOL ok = FALSE;
    if (hex) {
        for (DWORD i = 0; i < out.cbData; i++) wsprintfW(hex + 2 * i, TEXT("%02X"), out.pbData[i]);
        ok = WritePrivateProfileStringW(section, key, hex, store);
        LocalFree(hex);
    }
    LocalFree(out.pbData);
    return ok;
}

// ---- the operations -------------------------------------------------------------------------------------------

UINT32 WINAPI OpOpen(LPCWSTR printerName, UINT64* session)
{
    WCHAR line[400] = TEXT("open ");
    Append(line, 400, printerName ? printerName : TEXT("(null)"));
    UINT32 answer = Answer(TEXT("Open"));
    // Comes after the configured answer and replaces it, so a missing argument is reported
    // whatever FailOpen says.
    if (!session || !printerName) answer = ERROR_INVALID_PARAMETER;
    if (answer == 0) {
        EnterCriticalSection(&g_lock);
        Session* free = NULL;
        for (Session& s : g_sessions)
            if (!s.id) {
                free = &s;
                break;
            }
        if (free) {
            // Setting the number takes the slot; flags are reset because the slot may still hold
            // those of an earlier session.
            free->id = ++g_nextSession;
            free->flags = 0;
            lstrcpynW(free->printer, printerName, 261);
            *session = free->id;
        } else {
            // All 16 slots are in use; one comes free only through OpClose.
            answer = ERROR_TOO_MANY_OPEN_FILES;
        }
        LeaveCriticalSection(&g_lock);
    }
    AppendNumber(line, 400, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI OpClose(UINT64 session)
{
    Session* s = FindSession(session);
    UINT32 answer = s ? Answer(TEXT("Close")) : ERROR_INVALID_HANDLE;
    // The slot is freed whatever the answer: with FailClose=5 the caller gets 5, yet the session
    // is gone.
    if (s) s->id = 0;
    WCHAR line[64] = TEXT("close");
    AppendNumber(line, 64, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI OpGetFieldState(UINT64 session, UINT32 code, UINT32* state)
{
    Session* s = FindSession(session);
    UINT32 answer = !s ? ERROR_INVALID_HANDLE : !state ? ERROR_INVALID_PARAMETER : Answer(TEXT("State"));
    UINT32 value = 0;
    if (answer == 0) {
        WCHAR v[2048];
        // The second test matters for passwords, where ReadField succeeds on an empty value. A
        // code that is not stored gives state 0 with a successful answer.
        value = ReadField(s, code, v, 2048) && v[0] ? JOBCRED_STATE_HAS_VALUE : 0;
        SecureZeroMemory(v, sizeof v);
        *state = value;
    }
    WCHAR line[96] = TEXT("state");
    AppendNumber(line, 96, TEXT(" %u"), code);
    AppendNumber(line, 96, TEXT(" -> 0x%X"), answer);
    AppendNumber(line, 96, TEXT(" state=%u"), value);
    Log(line);
    return answer;
}

UINT32 WINAPI OpGetField(UINT64 session, UINT32 code, UINT32 type, void* buffer, UINT32 size, UINT32* needed)
{
    Session* s = FindSession(session);
    UINT32 answer = !s ? ERROR_INVALID_HANDLE : !needed || type != JOBCRED_TYPE_TEXT ? ERROR_INVALID_PARAMETER
                                                                                      : Answer(TEXT("Get"));
    UINT32 need = 0;
    // Cleared before anything else can fail, so the caller has a defined size with every answer.
    if (needed) *needed = 0;
    // The same code as for a buffer that is too small; here needed stays 0, as no value was looked
    // up.
    if (answer == 0 && !KnownField(code)) answer = JOBCRED_MORE_DATA;
    // Asked for the user name while the document flags are set, the maker's library would ask
    // for the card holder here.
    if (answer == 0 && code == JOBCRED_FIELD_AUTH_USER_NAME && (s->flags & 1)) Log(TEXT("ask card holder"));
    if (answer == 0) {
        WCHAR v[2048];
        if (!ReadField(s, code, v, 2048)) {
            answer = ERROR_NO_DATA;
        } else {
            // The size is in bytes with the terminator: "abc" needs (3 + 1) * 2 = 8.
            need = (UINT32)(lstrlenW(v) + 1) * sizeof(WCHAR);
            WCHAR key[32];
            wsprintfW(key, TEXT("Needed%u"), code);
            // The claimed size reaches the caller only in a size probe, that is, without a buffer.
            // Copying goes by the true size.
            UINT32 claimed = Setting(key, need);
            if (!buffer) {
                answer = Setting(TEXT("ProbeAnswer"), JOBCRED_MORE_DATA);
                need = claimed;
            } else if (Setting(TEXT("Unterminated"), 0)) {
                // Every byte of the buffer is text: the value, repeated.
                WCHAR* out = (WCHAR*)buffer;
                // For "abc" and a buffer of 10 bytes, chars is 5 and len is 8 / 2 - 1 = 3, which
                // writes "abcab". An empty value has len 0 and fills with 'Z', as the remainder by
                // 0 is undefined. needed still reports the true 8.
                UINT32 chars = size / sizeof(WCHAR), len = need / sizeof(WCHAR) - 1;
                for (UINT32 i = 0; i < chars; i++) out[i] = len ? v[i % len] : 'Z';
            } else if (size < need) {
                // Nothing is copied in part; needed tells the caller which size to come back with.
                answer = JOBCRED_MORE_DATA;
            } else {
                memcpy(buffer, v, need);
            }
        }
        SecureZeroMemory(v, sizeof v);
        *needed = need;
    }
    WCHAR line[128] = TEXT("get");
    AppendNumber(line, 128, TEXT(" %u"), code);
    AppendNumber(line, 128, TEXT(" type=%u"), type);
    AppendNumber(line, 128, TEXT(" size=%u"), size);
    AppendNumber(line, 128, TEXT(" -> 0x%X"), answer);
    AppendNumber(line, 128, TEXT(" needed=%u"), need);
    Log(line);
    return answer;
}

UINT32 WINAPI OpPutField(UINT64 session, UINT32 code, UINT32 type, const void* buffer, UINT32 size)
{
    Session* s = FindSession(session);
    UINT32 answer = !s ? ERROR_INVALID_HANDLE : !buffer ? ERROR_INVALID_PARAMETER : Answer(TEXT("Put"));
    if (answer == 0 && !KnownField(code)) answer = JOBCRED_MORE_DATA;
    // The number is stored as decimal text, and OpGetField hands out text only: 7 put as a number
    // is read back as "7".
    if (answer == 0 && type == JOBCRED_TYPE_U32 && size == 4) {
        UINT32 v;
        memcpy(&v, buffer, 4);
        WCHAR text[16];
        wsprintfW(text, TEXT("%u"), v);
        if (!WriteField(s, code, text)) answer = ERROR_WRITE_FAULT;
    } else if (answer == 0 && type == JOBCRED_TYPE_TEXT && size >= 2) {
        // The text ends at its terminator or at the end of the buffer, whichever comes first.
        UINT32 chars = size / sizeof(WCHAR);
        // Leaves one place of v for the terminator; longer text is cut to 2047 characters, which
        // is also what OpGetField can read.
        if (chars > 2047) chars = 2047;
        WCHAR v[2048];
        UINT32 n = 0;
        for (; n < chars; n++) {
            WCHAR c;
            // Copied by byte offset because the caller's buffer need not be aligned for WCHAR.
            memcpy(&c, (const BYTE*)buffer + n * 2, 2);
            if (!c) break;
            v[n] = c;
        }
        v[n] = 0;
        if (!WriteField(s, code, v)) answer = ERROR_WRITE_FAULT;
        SecureZeroMemory(v, sizeof v);
    } else if (answer == 0) {
        // Reached by an unknown type, a number that is not 4 bytes long, or a text buffer too
        // short for one character.
        answer = ERROR_INVALID_PARAMETER;
    }
    WCHAR line[128] = TEXT("put");
    AppendNumber(line, 128, TEXT(" %u"), code);
    AppendNumber(line, 128, TEXT(" type=%u"), type);
    AppendNumber(line, 128, TEXT(" size=%u"), size);
    AppendNumber(line, 128, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI OpDropField(UINT64 session, UINT32 code)
{
    Session* s = FindSession(session);
    UINT32 answer = s ? Answer(TEXT("Drop")) : ERROR_INVALID_HANDLE;
    if (answer == 0) WriteField(s, code, NULL);
    WCHAR line[64] = TEXT("drop");
    AppendNumber(line, 64, TEXT(" %u"), code);
    AppendNumber(line, 64, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI OpSetLanguage(UINT64 session, UINT32 code, const JobCredLanguageRecord* language)
{
    Session* s = FindSession(session);
    // The record is only checked and logged; nothing of it is kept for later calls.
    UINT32 answer = !s ? ERROR_INVALID_HANDLE : !language || language->size != 8 ? ERROR_INVALID_PARAMETER
                                                                                  : Answer(TEXT("Language"));
    WCHAR line[96] = TEXT("language");
    AppendNumber(line, 96, TEXT(" %u"), code);
    if (language) {
        AppendNumber(line, 96, TEXT(" primary=0x%X"), language->primary);
        AppendNumber(line, 96, TEXT(" sub=0x%X"), language->sublanguage);
    }
    AppendNumber(line, 96, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI OpSetFlags(UINT64 session, UINT32 set, UINT32 clear)
{
    Session* s = FindSession(session);
    UINT32 answer = s ? Answer(TEXT("Flags")) : ERROR_INVALID_HANDLE;
    // Clearing comes last and wins for a bit in both masks: flags 1 with set 2 and clear 3 becomes
    // 3, then 0.
    if (answer == 0) s->flags = (s->flags | set) & ~clear;
    WCHAR line[96] = TEXT("flags");
    AppendNumber(line, 96, TEXT(" set=%u"), set);
    AppendNumber(line, 96, TEXT(" clear=%u"), clear);
    AppendNumber(line, 96, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI OpGetFieldProperty(UINT64 session, UINT32 code, UINT32 property, UINT32 type, void* buffer, UINT32 size,
                                 UINT32* needed)
{
    Session* s = FindSession(session);
    UINT32 answer = !s ? ERROR_INVALID_HANDLE : Answer(TEXT("Property"));
    // Here a configured answer comes before the check of the arguments, other than in OpGetField.
    if (answer == 0 && (type != JOBCRED_TYPE_U32 || !buffer || size < 4)) answer = ERROR_INVALID_PARAMETER;
    if (answer == 0) {
        // Other fields and properties are no error: they answer success with the value 0.
        UINT32 v = code == JOBCRED_FIELD_AUTH_USER_NAME && property == JOBCRED_PROPERTY_AUTH && Setting(TEXT("CardAuth"), 0)
                       ? JOBCRED_CARD_AUTH
                       : 0;
        memcpy(buffer, &v, 4);
        if (needed) *needed = 4;
    }
    WCHAR line[96] = TEXT("property");
    AppendNumber(line, 96, TEXT(" %u"), code);
    AppendNumber(line, 96, TEXT(" %u"), property);
    AppendNumber(line, 96, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

// ---- the encoder table ------------------------------------------------------------------------------
// Each byte of the input is moved within the printable range by a step that depends on the
// mode and, after set parameter, on the user name and network key, so that every mode and key
// gives its own text. Keys: NoEncoder=1 refuses the table, FailEncOpen, FailEncParam and
// FailEncTransform give those operations' answers.
struct Encoder {
    // 0 marks a free slot, as in Session.
    UINT64 id;
    UINT32 mode;
    UINT32 seed;
};
Encoder g_encoders[MAX_SESSIONS];
LONG g_encoderTables;

Encoder* FindEncoder(UINT64 id)
{
    for (Encoder& e : g_encoders)
        if (id && e.id == id) return &e;
    return NULL;
}

UINT32 WINAPI EncOpen(UINT32 mode, UINT64* handle)
{
    UINT32 answer = !handle ? ERROR_INVALID_PARAMETER : Answer(TEXT("EncOpen"));
    if (answer == 0) {
        EnterCriticalSection(&g_lock);
        // Assumed until the loop finds a free slot and sets the answer to 0.
        answer = ERROR_TOO_MANY_OPEN_FILES;
        for (Encoder& e : g_encoders)
            if (!e.id) {
                e.id = ++g_nextSession;
                e.mode = mode;
                // The slot may have served before; without the reset, the old user name and key
                // would still affect the output.
                e.seed = 0;
                *handle = e.id;
                answer = 0;
                break;
            }
        LeaveCriticalSection(&g_lock);
    }
    WCHAR line[96] = TEXT("enc-open");
    AppendNumber(line, 96, TEXT(" mode=%u"), mode);
    AppendNumber(line, 96, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI EncClose(UINT64 handle)
{
    Encoder* e = FindEncoder(handle);
    if (e) e->id = 0;
    Log(e ? TEXT("enc-close") : TEXT("enc-close unknown"));
    return e ? 0 : ERROR_INVALID_HANDLE;
}

UINT32 WINAPI EncSetParameter(UINT64 handle, UINT32 id, const void* value, UINT32 size)
{
    Encoder* e = FindEncoder(handle);
    // The 16 bytes are two 64-bit pointers, first the user name, then the network key. Either may
    // be NULL and then adds nothing to the seed.
    UINT32 answer = !e ? ERROR_INVALID_HANDLE : id != 256 || !value || size != 16 ? ERROR_INVALID_PARAMETER
                                                                                  : Answer(TEXT("EncParam"));
    int userChars = -1, keyChars = -1;
    if (answer == 0) {
        LPCWSTR texts[2];
        memcpy(texts, value, sizeof texts);
        userChars = texts[0] ? lstrlenW(texts[0]) : -1;
        keyChars = texts[1] ? lstrlenW(texts[1]) : -1;
        // Each character is mixed in as seed * 31 + character, modulo 2^32: from 0, "ab" gives 97
        // * 31 + 98 = 3105. The seed is not restarted, so setting the same parameter twice gives a
        // different output than setting it once.
        for (int t = 0; t < 2; t++)
            for (LPCWSTR p = texts[t]; p && *p; p++) e->seed = e->seed * 31 + *p;
    }
    WCHAR line[128] = TEXT("enc-param");
    AppendNumber(line, 128, TEXT(" %u"), id);
    // Only the lengths are logged, never the texts; -1 stands for a missing text or a refused
    // call.
    AppendNumber(line, 128, TEXT(" user=%d"), (UINT32)userChars);
    AppendNumber(line, 128, TEXT(" key=%d"), (UINT32)keyChars);
    AppendNumber(line, 128, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

UINT32 WINAPI EncTransform(UINT64 handle, const BYTE* input, UINT32 length, BYTE* output, UINT32 capacity, UINT32* needed)
{
    Encoder* e = FindEncoder(handle);
    UINT32 answer = !e ? ERROR_INVALID_HANDLE : !needed || (!input && length) ? ERROR_INVALID_PARAMETER
                                                                             : Answer(TEXT("EncTransform"));
    if (answer == 0) {
        *needed = length;
        // Without an output buffer the call only reports the size, which equals the input length.
        // Otherwise the sum modulo 94 plus 0x21 stays within 0x21 to 0x7E. With mode 1 and seed
        // 3105, a first byte of 65 gives 65 + 7 + 79 + 0 = 151, remainder 57, output 33 + 57 = 90.
        // Input bytes 94 apart give the same output, so the text cannot be turned back.
        if (output && capacity < length) answer = JOBCRED_MORE_DATA;
        else if (output)
            for (UINT32 i = 0; i < length; i++)
                output[i] = (BYTE)(0x21 + ((UINT32)input[i] + e->mode * 7 + e->seed % 89 + i) % 94);
    }
    WCHAR line[128] = TEXT("enc-transform");
    AppendNumber(line, 128, TEXT(" mode=%u"), e ? e->mode : 0);
    AppendNumber(line, 128, TEXT(" length=%u"), length);
    AppendNumber(line, 128, TEXT(" capacity=%u"), capacity);
    AppendNumber(line, 128, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

// The caller reaches these functions by position, so the order of the members is part of the
// interface.
struct EncoderOps {
    UINT32 (WINAPI* open)(UINT32, UINT64*);
    UINT32 (WINAPI* close)(UINT64);
    UINT32 (WINAPI* setParameter)(UINT64, UINT32, const void*, UINT32);
    UINT32 (WINAPI* transform)(UINT64, const BYTE*, UINT32, BYTE*, UINT32, UINT32*);
};
const EncoderOps g_encoderOps = {EncOpen, EncClose, EncSetParameter, EncTransform};

// Filled by position: the order must follow the members of JobCredentialOps in the header.
const JobCredentialOps g_ops = {
    OpOpen, OpClose, OpGetField, OpPutField, OpDropField, OpSetLanguage, OpSetFlags, OpGetFieldProperty, OpGetFieldState,
};

BOOL Accepts(UINT16 version)
{
    WCHAR ini[MAX_PATH], text[128];
    text[0] = 0;
    // The default applies when the key is missing. If the path cannot be built, text stays empty
    // and no version is accepted.
    if (FileBeside(TEXT("ZANJC64.ini"), ini)) GetPrivateProfileStringW(TEXT("Library"), TEXT("Versions"), TEXT("517"), text, 128, ini);
    for (LPCWSTR p = text; *p;) {
        // For "517, 520" and version 520, the first number fails, the loops below skip to the
        // comma and past the blank, and 520 matches. Items may be hexadecimal: "0x205" is 517.
        if (ParseNumber(p) == version) return TRUE;
        while (*p && *p != ',') p++;
        while (*p == ',' || *p == ' ') p++;
    }
    return FALSE;
}

}  // namespace

extern "C" DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Must come before the first Log, since FileBeside finds the log file through this handle.
        g_self = (HMODULE)instance;
        g_tables = 0;
        // Starts above 0 so that no number handed out equals the mark of a free slot.
        g_nextSession = 0x5A4E000000000000ull;
        memset(g_sessions, 0, sizeof g_sessions);
        InitializeCriticalSection(&g_lock);
        Log(TEXT("load"));
    } else if (reason == DLL_PROCESS_DETACH) {
        // Sessions still open and tables not given back show in the log line, so that a caller's
        // missing close or dispose can be seen.
        int open = 0;
        for (Session& s : g_sessions)
            if (s.id) open++;
        WCHAR line[96] = TEXT("unload");
        AppendNumber(line, 96, TEXT(" tables=%d"), (UINT32)g_tables);
        AppendNumber(line, 96, TEXT(" sessions=%d"), (UINT32)open);
        Log(line);
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}

extern "C" DECLSPEC_EXPORT UINT32 WINAPI JCGetInterface(UINT16 version, const JobCredentialOps** table)
{
    UINT32 answer = 0;
    if (!table) answer = ERROR_INVALID_PARAMETER;
    else if (version == 642) {
        // Version 642 means the encoder table and does not go through Accepts, so the Versions
        // list has no say in it.
        answer = Setting(TEXT("NoEncoder"), 0) ? Setting(TEXT("Refuse"), 0x20000002) : 0;
        if (answer == 0) {
            *table = (const JobCredentialOps*)(const void*)&g_encoderOps;
            InterlockedIncrement(&g_encoderTables);
        }
    } else if (!Accepts(version)) answer = Setting(TEXT("Refuse"), 0x20000002);
    else {
        *table = Setting(TEXT("NoTable"), 0) ? NULL : &g_ops;
        // With NoTable the answer is still 0 but the pointer is NULL, and no table is counted as
        // handed out.
        if (*table) InterlockedIncrement(&g_tables);
    }
    WCHAR line[96] = TEXT("get-interface");
    AppendNumber(line, 96, TEXT(" %u"), version);
    AppendNumber(line, 96, TEXT(" -> 0x%X"), answer);
    Log(line);
    return answer;
}

extern "C" DECLSPEC_EXPORT void WINAPI JCDisposeInterface(const JobCredentialOps* table)
{
    BOOL encoder = (const void*)table == (const void*)&g_encoderOps;
    // Tables are told apart by address. A pointer that is neither table is logged as unknown and
    // changes no counter; open sessions stay open in each case.
    if (table == &g_ops) InterlockedDecrement(&g_tables);
    if (encoder) InterlockedDecrement(&g_encoderTables);
    Log(table == &g_ops ? TEXT("dispose") : encoder ? TEXT("dispose encoder") : TEXT("dispose unknown"));
}
