// The print spooler: printer handles, printers (local queues and connections to shared
// printers on other servers), their PRINTER_INFO_* records and their printer data.
//
// A printer handle is a spooler handle (a table of its own), holding the rights granted at
// OpenPrinterW by the printer's security descriptor: administrators get PRINTER_ALL_ACCESS,
// everyone PRINTER_ACCESS_USE, unless the printer was given a descriptor of its own. Changing
// a printer or its data needs PRINTER_ACCESS_ADMINISTER on the handle. A connection is a
// printer whose name is "\\SERVER\Printer", with pServerName "\\SERVER" and the attribute
// PRINTER_ATTRIBUTE_NETWORK. Printer data lives in the key tree under a key of the printer;
// SetPrinterDataW and its relatives work on the subkey "PrinterDriverData", as on Windows.
// Every call is one transaction of machine.db.
#include "spooler_internal.h"
#include <vplxplat_test.h>
#include <winddiui.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {
// Guards g_handles and g_nextHandle. The functions below copy an SplHandle in or out while they
// hold it, so no reference into the table outlives the lock and another thread may close the
// handle at any moment.
std::mutex g_handleLock;
std::unordered_map<uintptr_t, SplHandle> g_handles;
// Each new handle takes this value and moves it on by 16: 0x20000000, then 0x20000010. A closed
// handle's value is not handed out again, so a stale handle is not found rather than reaching
// another printer.
uintptr_t g_nextHandle = 0x20000000;  // far from the kernel handle table's values

// Calls counted by the name the function passes (a literal of its own): one entry per
// literal, summed by name when asked.
std::mutex g_countLock;
// The key is the address of the literal, not its text, so counting is one hash lookup with no
// string compare. The map lives on the heap and is not deleted, so a call made while static
// objects are torn down at exit still finds it.
std::unordered_map<const char*, DWORD>& g_counts = *new std::unordered_map<const char*, DWORD>;

const char16_t kDriverDataKey[] = u"PrinterDriverData";
// Counted in UTF-16 units. AddPrinterW applies it to the printer part of a connection only, so a
// whole "\\SERVER\Printer" name may be longer.
const size_t kMaxPrinterName = 220;

// What a local printer added for a driver that hears printer events carries until the driver has
// set it up: the driver's own mark of a set-up under way (common/install/inst_worker.h,
// INST_INIT_PENDING_VALUE: REG_BINARY, 4 bytes, the install type of a new local printer, 1). It
// is stored with the printer, so that no kill between the commit and the event leaves a printer
// its driver cannot tell from a set-up one; the driver's event takes it away.
const char16_t kDriverSetUpPendingValue[] = u"VPLXInitPending";
// AddPrinterW stores the four bytes of this DWORD as they lie in memory, 01 00 00 00 on x64, so
// its type must stay four bytes wide.
const DWORD kDriverSetUpLocalPrinter = 1;

// The test hook that stops AddPrinterW right after its commit (PlatSetTestStopAddAfterCommit).
std::atomic<bool> g_stopAddAfterCommit{false};

// Lets a BOOL entry point set the error and leave in one return. The printer-data functions do not
// use it: they return their error code as the result.
BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

// The four bytes in memory order, as a REG_DWORD holds them: 4 becomes 04 00 00 00 on x64.
std::string DwordBytes(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// The terminating null belongs to the stored bytes: "RAW" gives 8 bytes and an empty string gives
// 2.
std::string SzBytes(const std::u16string& s)
{
    return std::string(reinterpret_cast<const char*>(s.c_str()), (s.size() + 1) * sizeof(WCHAR));
}

// ReadPrinter takes these columns by position, from 0 (id) to 25 (the job count of the subselect).
// A column added or moved here needs the same change there, or later fields are filled from the
// wrong column.
const char* kPrinterColumns =
    "id, name, server_name, share_name, port_name, driver_name, comment, location, sep_file, print_processor,"
    " datatype, parameters, attributes, priority, default_priority, start_time, until_time, status, devmode,"
    " security, dns_timeout, trt_timeout, object_guid, ds_action, data_key,"
    " (SELECT COUNT(*) FROM jobs WHERE jobs.printer = printers.id)";

// Fills p from the row q stands on, so Step must have returned SQLITE_ROW. The text fields keep
// NULL and the empty string apart through SplCol.
void ReadPrinter(PlatStmt& q, SplPrinter* p)
{
    p->id = q.ColInt(0);
    p->name = SplCol(q, 1);
    p->server = SplCol(q, 2);
    p->share = SplCol(q, 3);
    p->port = SplCol(q, 4);
    p->driver = SplCol(q, 5);
    p->comment = SplCol(q, 6);
    p->location = SplCol(q, 7);
    p->sepFile = SplCol(q, 8);
    p->printProcessor = SplCol(q, 9);
    p->datatype = SplCol(q, 10);
    p->parameters = SplCol(q, 11);
    p->attributes = static_cast<DWORD>(q.ColInt(12));
    p->priority = static_cast<DWORD>(q.ColInt(13));
    p->defaultPriority = static_cast<DWORD>(q.ColInt(14));
    p->startTime = static_cast<DWORD>(q.ColInt(15));
    p->untilTime = static_cast<DWORD>(q.ColInt(16));
    p->status = static_cast<DWORD>(q.ColInt(17));
    // A stored devmode whose sizes do not add up is read as none, so the code that packs it for
    // callers need not check it again.
    p->devmode = SplCheckedDevmode(q.ColBlobStr(18));
    p->security = q.ColBlobStr(19);
    PlatSdView v;
    // A descriptor that does not parse is dropped here, and SplPrinterSecurity then answers with
    // the default one. The access check is therefore not handed malformed bytes from the table.
    if (!p->security.empty() && !PlatParseRelativeSd(p->security.data(), p->security.size(), &v)) p->security.clear();
    p->dnsTimeout = static_cast<DWORD>(q.ColInt(20));
    p->trtTimeout = static_cast<DWORD>(q.ColInt(21));
    p->objectGuid = SplCol(q, 22);
    p->dsAction = static_cast<DWORD>(q.ColInt(23));
    p->dataKey = q.ColInt(24);
    p->jobs = static_cast<DWORD>(q.ColInt(25));
}

// The loop ends on the last row and on a failed read alike, so the caller has to look at t.Ok()
// before it trusts the list, as EnumPrintersW does.
std::vector<SplPrinter> AllPrinters(PlatTxn& t)
{
    std::vector<SplPrinter> v;
    static const std::string sql = std::string("SELECT ") + kPrinterColumns + " FROM printers ORDER BY id";
    PlatStmt q(t, sql.c_str());
    while (q.Step() == SQLITE_ROW) {
        SplPrinter p;
        ReadPrinter(q, &p);
        v.push_back(std::move(p));
    }
    return v;
}

// Compares folded names, so the spelling a caller uses need not match the stored one. 0 means no
// such printer or a failed query; t.Ok() tells the two apart.
int64_t FindPrinter(PlatTxn& t, const std::u16string& name)
{
    PlatStmt q(t, "SELECT id FROM printers WHERE fold = ?1");
    q.Text(1, PlatFoldName(name.c_str(), static_cast<ptrdiff_t>(name.size())));
    return q.Step() == SQLITE_ROW ? q.ColInt(0) : 0;
}

// Looks only at the two leading backslashes and asks for at least one unit after them. "\\SERVER"
// passes too, so code that needs both parts has to call SplitConnection.
bool IsConnectionName(const std::u16string& n) { return n.size() > 2 && n[0] == '\\' && n[1] == '\\'; }

// "\\SERVER\Printer" -> "SERVER", "Printer". FALSE unless both parts are there.
bool SplitConnection(const std::u16string& n, std::u16string* server, std::u16string* printer)
{
    if (!IsConnectionName(n)) return false;
    // The search starts behind the leading backslashes. For "\\SRV\Laser" it finds index 5, so the
    // server is the 3 units from index 2 and the printer is what follows from index 6.
    size_t s = n.find('\\', 2);
    // Refuses "\\SRV" (no separator), "\\\Laser" (empty server, separator at 2) and "\\SRV\"
    // (nothing behind the separator).
    if (s == std::u16string::npos || s == 2 || s + 1 >= n.size()) return false;
    *server = n.substr(2, s - 2);
    *printer = n.substr(s + 1);
    // "\\SRV\A\B" is refused here, after both outputs were already written, so callers may read
    // them only when the result is true.
    return printer->find('\\') == std::u16string::npos;
}

// The name a printer is known by: a local printer named with this machine's name in front
// ("\\VPLXHOST\Printer") is the local printer "Printer".
std::u16string CanonicalName(const std::u16string& n)
{
    std::u16string server, printer;
    // A name that does not split, or that names another server, comes back unchanged, so this can
    // be applied to whatever the caller passed. Opening, adding, renaming and deleting connections
    // go through it, so both spellings of a local printer meet the same row.
    if (SplitConnection(n, &server, &printer) && PlatWcsICmp(server.c_str(), SplComputerName().c_str()) == 0) return printer;
    return n;
}

// Accepts 1 to 220 units without backslash, comma, exclamation mark or control characters. A
// backslash would collide with the form of connection names, and a comma with the comma-separated
// description that FillInfo1 builds.
bool ValidLocalName(const std::u16string& n)
{
    if (n.empty() || n.size() > kMaxPrinterName) return false;
    for (WCHAR c : n)
        if (c == '\\' || c == ',' || c == '!' || c < 32) return false;
    return true;
}

// Checks the descriptor against the identity the calling thread has now, impersonated or not.
// OpenPrinterW stores the result in the handle and later calls test only that, so a changed
// descriptor affects handles opened afterwards, not those already open.
ACCESS_MASK CallerRights(const std::string& sd, ACCESS_MASK desired, const GENERIC_MAPPING* mapping, bool* ok)
{
    PlatIdentity id;
    PlatEffectiveIdentity(&id);
    ACCESS_MASK granted = 0;
    *ok = PlatCheckAccess(sd, id, desired, mapping, &granted);
    return granted;
}

// Keeps the spooler's own "DsSpooler" values of a printer in step with its fields.
void WriteDsSpooler(PlatTxn& t, const SplPrinter& p)
{
    // p.dataKey must already be set, because the values go below it. AddPrinterW therefore calls
    // this after creating the key, and SetPrinterW after loading the row.
    bool created;
    int64_t k = PlatKeyCreate(t, p.dataKey, {u"DsSpooler"}, nullptr, false, &created);
    if (!k) return;
    std::u16string server, printer;
    std::u16string shortServer = SplComputerName(), printerName = p.name.s;
    if (SplitConnection(p.name.s, &server, &printer)) {
        shortServer = server;
        printerName = printer;
    }
    // The share name stands in for the printer name when there is one: printer "Laser" on VPLXHOST
    // gives "\\VPLXHOST\Laser", and with the share "L1" it gives "\\VPLXHOST\L1". A connection
    // uses the server and printer parts of its own name.
    std::u16string unc = u"\\\\" + shortServer + u"\\" + (p.share.set && !p.share.s.empty() ? p.share.s : printerName);
    // SzBytes already ends each string with a null. The port list is a REG_MULTI_SZ and needs one
    // null unit more to end the list, hence the two extra bytes: "LPT1:" takes 12 + 2 = 14 bytes.
    struct {
        const char16_t* name;
        DWORD type;
        std::string data;
    } vals[] = {
        {u"printerName", REG_SZ, SzBytes(printerName)},
        {u"shortServerName", REG_SZ, SzBytes(shortServer)},
        {u"serverName", REG_SZ, SzBytes(shortServer)},
        {u"uNCName", REG_SZ, SzBytes(unc)},
        {u"driverName", REG_SZ, SzBytes(p.driver.s)},
        {u"portName", REG_MULTI_SZ, SzBytes(p.port.s) + std::string(2, '\0')},
        {u"printShareName", REG_SZ, SzBytes(p.share.s)},
        {u"location", REG_SZ, SzBytes(p.location.s)},
        {u"description", REG_SZ, SzBytes(p.comment.s)},
        {u"priority", REG_DWORD, DwordBytes(p.priority)},
        {u"versionNumber", REG_DWORD, DwordBytes(4)},
        {u"printSpooling", REG_SZ, SzBytes(u"PrintAfterSpooled")},
    };
    for (auto& v : vals) PlatValueSet(t, k, v.name, v.type, v.data.data(), v.data.size());
}

// Does not return 0, even when the transaction recorded no error, because its callers hand the
// result on as an error code and 0 would read as ERROR_SUCCESS.
DWORD TxnErr(const PlatTxn& t) { return t.Error() ? t.Error() : ERROR_GEN_FAILURE; }

// The registry-style data key of a handle: the printer's, or the server's. Writing needs
// the administer right of the handle.
DWORD DataRoot(PlatTxn& t, HANDLE h, bool write, int64_t* root, SplHandle* hs)
{
    if (!SplHandleGet(h, hs)) return ERROR_INVALID_HANDLE;
    if (hs->kind == SPL_SERVER) {
        // A handle opened under another root generation refers to ids of another database state,
        // so it counts as invalid instead of being looked up by number.
        if (hs->generation != PlatGetRootGeneration()) return ERROR_INVALID_HANDLE;
        if (write && !(hs->granted & SERVER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
        // Writing creates the "Server" key when it is missing. Reading only looks for it, so *root
        // can be 0 with ERROR_SUCCESS and callers must test it before walking further.
        bool created;
        *root = write ? PlatKeyCreate(t, PLAT_KEY_SPOOLER, {u"Server"}, nullptr, false, &created)
                      : PlatKeyChild(t, PLAT_KEY_SPOOLER, u"Server");
        return ERROR_SUCCESS;
    }
    // Only the printer's data key is read: the whole record (its devmode, its security, the
    // count of its jobs) is what every printer-data call would otherwise load.
    if (hs->kind != SPL_PRINTER || hs->generation != PlatGetRootGeneration()) return ERROR_INVALID_HANDLE;
    PlatStmt q(t, "SELECT data_key FROM printers WHERE id = ?1");
    q.Int(1, hs->printer);
    // The handle is good but its row is gone: the printer was deleted while the handle stayed
    // open. A failed query also yields no row, so t.Ok() decides which error is reported.
    if (q.Step() != SQLITE_ROW) return t.Ok() ? ERROR_PRINTER_DELETED : TxnErr(t);
    // Tested after the row was found, so a handle without the right to a deleted printer gets
    // ERROR_PRINTER_DELETED, not ERROR_ACCESS_DENIED.
    if (write && !(hs->granted & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    *root = q.ColInt(0);
    return ERROR_SUCCESS;
}

// The key that path names below the handle's printer-data root (DataRoot) into *key: 0 when it
// or the root is not there. The error of DataRoot, else ERROR_SUCCESS.
DWORD DataKey(PlatTxn& t, HANDLE h, bool write, const std::vector<std::u16string>& path, int64_t* key)
{
    SplHandle hs;
    int64_t root = 0;
    // `write` asks for the administer right but does not create the keys of the path; SetData does
    // that itself. A missing key and a failed walk both leave *key at 0, so callers test t.Ok()
    // before they report ERROR_FILE_NOT_FOUND.
    DWORD err = DataRoot(t, h, write, &root, &hs);
    if (err) return err;
    *key = root ? PlatKeyWalk(t, root, path) : 0;
    return ERROR_SUCCESS;
}

// An empty key name stands for the printer-data root. Only EnumPrinterKeyW allows it, to list the
// top keys; elsewhere it is refused, so DeletePrinterKeyW cannot be pointed at the whole root.
DWORD KeyPath(LPCWSTR key, std::vector<std::u16string>* path, bool allowEmpty)
{
    if (!key || (!*key && !allowEmpty)) return ERROR_INVALID_PARAMETER;
    DWORD err = ERROR_SUCCESS;
    // Whatever PlatKeySplit objects to, the caller sees ERROR_INVALID_PARAMETER; its own error
    // code is not passed on.
    if (!PlatKeySplit(key, path, &err)) return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

// The values a print server answers from its own state.
bool ServerValue(const std::u16string& name, DWORD* type, std::string* data)
{
    const PLAT_MACHINE_CONFIG& c = PlatConfig();
    // Value names are compared without regard to case.
    auto is = [&](const char16_t* n) { return PlatWcsICmp(name.c_str(), n) == 0; };
    if (is(SPLREG_ARCHITECTURE)) *type = REG_SZ, *data = SzBytes(u"x64");
    else if (is(SPLREG_DEFAULT_SPOOL_DIRECTORY)) *type = REG_SZ, *data = SzBytes(u"C:\\Windows\\System32\\spool\\PRINTERS");
    else if (is(SPLREG_MAJOR_VERSION)) *type = REG_DWORD, *data = DwordBytes(3);
    else if (is(SPLREG_MINOR_VERSION)) *type = REG_DWORD, *data = DwordBytes(0);
    else if (is(SPLREG_DNS_MACHINE_NAME)) *type = REG_SZ, *data = SzBytes(SplComputerName());
    else if (is(SPLREG_DS_PRESENT)) *type = REG_DWORD, *data = DwordBytes(0);
    else if (is(SPLREG_OS_VERSION) || is(SPLREG_OS_VERSIONEX)) {
        // OSVERSIONINFOW (276 bytes) or OSVERSIONINFOEXW (284 bytes).
        bool ex = is(SPLREG_OS_VERSIONEX);
        // Both records start with 5 DWORDs (20 bytes) and 128 units of service-pack text (256
        // bytes), 276 in all. The longer one adds three WORDs and two bytes, which makes 284. The
        // string starts zeroed, so parts not written below read as zero.
        std::string v(ex ? 284 : 276, '\0');
        DWORD head[5] = {static_cast<DWORD>(v.size()), c.osMajor, c.osMinor, c.osBuild, c.platformId};
        memcpy(&v[0], head, sizeof head);
        // Copies at most the 256 bytes of the text field, and less when the configuration's array
        // is shorter, so the text cannot run into the fields at offset 276.
        memcpy(&v[20], c.csdVersion, std::min<size_t>(sizeof c.csdVersion, 256));
        if (ex) {
            WORD w[3] = {c.servicePackMajor, c.servicePackMinor, c.suiteMask};
            // The three WORDs fill offsets 276 to 281 and the product type goes to 282. Byte 283
            // is the reserved one and stays zero.
            memcpy(&v[276], w, sizeof w);
            v[282] = static_cast<char>(c.productType);
        }
        *type = REG_BINARY;
        *data = v;
    } else {
        // Not one of the built-in names: GetData then looks for a value of that name stored under
        // the "Server" key.
        return false;
    }
    return true;
}

// The printer-data keys read recently: every value of the key (or the key's absence), with
// the database's mark taken before the read, reused while the database has not changed since.
// A job reads a hundred values of one key one at a time: the first read loads them all.
struct CachedKey {
    // The entry answers only while a freshly taken mark equals this one. A commit makes it stale
    // without anyone having to remove it.
    PlatDbMark mark;
    int64_t printer;
    std::string path;  // the key's path below the printer's data, folded, each part ending in '\\'
    // False records that the key itself is missing, so repeated reads of an absent key are
    // answered without a transaction too.
    bool exists;
    std::unordered_map<std::string, std::pair<DWORD, std::string>> values;  // by folded name
};
// Guards g_keyCache and g_keyCacheNext. A hit copies the value into the caller's buffer while the
// lock is held, because another thread may replace the entry right after.
std::mutex g_keyCacheLock;
std::vector<CachedKey>& g_keyCache = *new std::vector<CachedKey>;
constexpr size_t kKeyCacheSize = 8;
// A key whose values hold more bytes than this is not kept whole: its values are read one by one.
constexpr size_t kKeyCacheBytes = 256 * 1024;
// The slot replaced next once all 8 are filled. It goes round 0, 1, ... 7, 0 whatever was read
// last, and replacing an entry of the same printer and path does not move it.
size_t g_keyCacheNext = 0;

// Each part gets its own trailing backslash and the whole is folded, so "PrinterDriverData"
// becomes the folded form of "PrinterDriverData\" and different spellings of one key share an
// entry.
std::string KeyCachePath(const std::vector<std::u16string>& path)
{
    std::u16string n;
    for (auto& c : path) n += c + u"\\";
    return PlatFoldName(n.c_str(), static_cast<ptrdiff_t>(n.size()));
}

// The answer of a value read: its size and type, and its bytes when the buffer holds them.
DWORD Answer(DWORD type, const std::string& data, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded)
{
    *pcbNeeded = static_cast<DWORD>(data.size());
    // Size and type are given even when the data does not fit, so a caller can ask with an empty
    // buffer first: a 4-byte value read with nSize 0 gives a size of 4, its type and
    // ERROR_MORE_DATA.
    if (pType) *pType = type;
    // An empty value succeeds with a null buffer, since there is nothing to copy.
    if (nSize < data.size() || (!pData && !data.empty())) return ERROR_MORE_DATA;
    if (!data.empty()) memcpy(pData, data.data(), data.size());
    return ERROR_SUCCESS;
}

// The answer (into *answer, and the caller's buffers) from a kept key read under the mark
// `now`; FALSE when none is kept.
bool AnswerFromKept(const PlatDbMark& now, int64_t printer, const std::string& path, const std::string& name, LPDWORD pType,
                    LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded, DWORD* answer)
{
    std::lock_guard<std::mutex> g(g_keyCacheLock);
    for (auto& k : g_keyCache)
        if (k.printer == printer && k.path == path && k.mark == now) {
            // For a missing key or value *pType and *pcbNeeded stay as they were, just as when
            // GetData finds nothing in the database.
            auto v = k.exists ? k.values.find(name) : k.values.end();
            *answer = v == k.values.end() ? ERROR_FILE_NOT_FOUND
                                          : Answer(v->second.first, v->second.second, pType, pData, nSize, pcbNeeded);
            // True means the question was settled, not that the value exists: *answer may well be
            // ERROR_FILE_NOT_FOUND or ERROR_MORE_DATA.
            return true;
        }
    return false;
}

// Every value of `key` (0: the key is not there) read in `t` and kept under `mark`, with the
// value `name` of it into *found, *type and *data; FALSE when the key is too large to keep or
// the read failed.
bool KeepKey(PlatTxn& t, const PlatDbMark& mark, int64_t printer, const std::string& path, int64_t key,
             const std::string& name, bool* found, DWORD* type, std::string* data)
{
    // Without a valid mark there would be no way to tell later whether the copy is still current.
    if (!mark.valid) return false;
    CachedKey k{mark, printer, path, key != 0, {}};
    if (key) {
        PlatStmt q(t, "SELECT fold, type, data FROM reg_values WHERE key = ?1");
        q.Int(1, key);
        size_t bytes = 0;
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            bytes += q.ColBytes(2);
            // Only the data bytes count towards the 256 KB limit, not the names. On this return
            // nothing is kept and the outputs are untouched, and GetData reads its one value
            // directly.
            if (bytes > kKeyCacheBytes) return false;
            k.values.emplace(q.ColText(0), std::make_pair(static_cast<DWORD>(q.ColInt(1)), q.ColBlobStr(2)));
        }
        // The loop also stops on a read error. A partial set must not be kept, because each value
        // missing from it would then be reported as not existing.
        if (rc != SQLITE_DONE || !t.Ok()) return false;
    }
    // The wanted value is looked up and copied out before k is moved into the cache below; after
    // the move, v would no longer point into k.
    auto v = k.values.find(name);
    *found = v != k.values.end();
    if (*found) {
        *type = v->second.first;
        *data = v->second.second;
    }
    std::lock_guard<std::mutex> g(g_keyCacheLock);
    for (auto& old : g_keyCache)
        if (old.printer == printer && old.path == path) {
            // Replaces the entry of the same printer and path even when it is stale, so there is
            // at most one entry for each and an old copy takes up no further slot.
            old = std::move(k);
            return true;
        }
    if (g_keyCache.size() < kKeyCacheSize) {
        g_keyCache.push_back(std::move(k));
        return true;
    }
    g_keyCache[g_keyCacheNext] = std::move(k);
    g_keyCacheNext = (g_keyCacheNext + 1) % kKeyCacheSize;
    return true;
}

// A key name split into its parts and folded for the kept keys, for the last key name a
// thread read values of: a job reads a hundred values by the same key name.
struct ParsedKeyName {
    // The key name exactly as it was passed. SameText compares it unit for unit, so another
    // spelling of the same key is parsed again but ends up with the same folded keyPath.
    std::u16string raw;
    std::vector<std::u16string> path;
    std::string keyPath;  // KeyCachePath(path)
};
// One per thread, so it needs no lock. It holds only what follows from the name itself, so reads
// through different handles can share it.
thread_local ParsedKeyName t_keyName;
thread_local bool t_keyNameSet = false;
// The folded value name of the read in progress (its storage kept from read to read).
thread_local std::string t_valueName;

bool SameText(const std::u16string& a, LPCWSTR b)
{
    for (size_t i = 0; i < a.size(); i++)
        if (b[i] != a[i]) return false;  // stops at b's end, which no unit of a matches
    // The loop has matched all of a; b must end there as well. With a = "Print" and b = "Printer"
    // the loop passes, but b[5] is 'e', so the answer is false.
    return b[a.size()] == 0;
}

// The parts of a key name (KeyPath's answer and error).
DWORD ParseKeyName(LPCWSTR key, const ParsedKeyName** out)
{
    // *out points into the thread's own record and holds good until this thread parses another key
    // name. After an error its contents must not be used.
    ParsedKeyName& m = t_keyName;
    *out = &m;
    // A null key misses this shortcut and goes on to KeyPath, which refuses it.
    if (key && t_keyNameSet && SameText(m.raw, key)) return ERROR_SUCCESS;
    // Cleared before the record is rewritten and set again only at the end. A name that fails to
    // parse may leave path changed while raw still holds the earlier name, and that mix must not
    // be taken for a match.
    t_keyNameSet = false;
    DWORD err = KeyPath(key, &m.path, false);
    if (err) return err;
    m.raw.assign(key);
    m.keyPath = KeyCachePath(m.path);
    t_keyNameSet = true;
    return ERROR_SUCCESS;
}

// Tries the kept keys first, then one read transaction that also loads the whole key for the next
// reads. `serverValues` lets a print server answer from its own state and is set only for
// GetPrinterDataW.
DWORD GetData(HANDLE h, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded,
              bool serverValues)
{
    const ParsedKeyName* key = nullptr;
    DWORD err = ParseKeyName(pKeyName, &key);
    if (err) return err;
    if (!pValueName || !pcbNeeded) return ERROR_INVALID_PARAMETER;
    // A printer's value read again while the database did not change is the one read before.
    SplKind kind = SPL_SERVER;
    int64_t printer = 0;
    DWORD generation = 0;
    PlatDbMark mark;
    // The mark is taken before the transaction begins. If another process commits in between, the
    // values are newer than their mark and are merely read once more; taken afterwards, old values
    // could pass as current. Server handles are not cached.
    bool cacheable = SplHandlePrinter(h, &kind, &printer, &generation) && kind == SPL_PRINTER &&
                     generation == PlatGetRootGeneration() && PlatDbTakeMark(&mark);
    // Filled in only when cacheable is true; otherwise it may still hold the name of an earlier
    // read. KeepKey, its only other user here, is reached under the same condition.
    std::string& valueName = t_valueName;
    if (cacheable) {
        PlatFoldNameInto(pValueName, -1, &valueName);
        DWORD answer;
        // This path skips DataRoot and loses no check by it: the handle's kind and generation were
        // tested above, a deleted printer would have changed the mark, and reading asks for no
        // right.
        if (AnswerFromKept(mark, printer, key->keyPath, valueName, pType, pData, nSize, pcbNeeded, &answer)) return answer;
    }
    DWORD type = 0;
    std::string data;
    bool found = false;
    {
        PlatTxn t(false);
        if (!t.Ok()) return TxnErr(t);
        SplHandle hs;
        int64_t root = 0;
        err = DataRoot(t, h, false, &root, &hs);
        if (err) return err;
        // The built-in values win over stored ones of the same name, which are looked up only when
        // this finds nothing.
        if (serverValues && hs.kind == SPL_SERVER) found = ServerValue(pValueName, &type, &data);
        if (!found && root) {
            int64_t k = PlatKeyWalk(t, root, key->path);
            if (!t.Ok()) return TxnErr(t);
            // KeepKey is called even when k is 0, so that the absence of the key is remembered. If
            // it declines, the single value is read in the usual way. The handle was looked up
            // twice, so its kind and printer are compared with those the mark was taken for.
            if (!(cacheable && hs.kind == SPL_PRINTER && hs.printer == printer &&
                  KeepKey(t, mark, printer, key->keyPath, k, valueName, &found, &type, &data)) &&
                k)
                found = PlatValueGet(t, k, pValueName, &type, &data);
        }
        if (!t.Ok()) return TxnErr(t);
    }
    if (!found) return ERROR_FILE_NOT_FOUND;
    return Answer(type, data, pType, pData, nSize, pcbNeeded);
}

DWORD SetData(HANDLE h, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD type, LPBYTE pData, DWORD cbData)
{
    std::vector<std::u16string> path;
    DWORD err = KeyPath(pKeyName, &path, false);
    if (err) return err;
    // A null pData is accepted together with a length of 0, which stores an empty value.
    if (!pValueName || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
    PlatTxn t(true);
    if (!t.Ok()) return TxnErr(t);
    SplHandle hs;
    int64_t root = 0;
    err = DataRoot(t, h, true, &root, &hs);
    if (err) return err;
    bool created;
    // Creates the missing keys along the path, so a value can be set under a key name that was not
    // there before. Root 0 leaves key at 0 and ends in the error return below.
    int64_t key = root ? PlatKeyCreate(t, root, path, nullptr, false, &created) : 0;
    if (!key || !PlatValueSet(t, key, pValueName, type, pData, cbData) || !t.Commit()) return TxnErr(t);
    return ERROR_SUCCESS;
}

DWORD DeleteData(HANDLE h, LPCWSTR pKeyName, LPCWSTR pValueName)
{
    std::vector<std::u16string> path;
    DWORD err = KeyPath(pKeyName, &path, false);
    if (err) return err;
    if (!pValueName) return ERROR_INVALID_PARAMETER;
    PlatTxn t(true);
    if (!t.Ok()) return TxnErr(t);
    int64_t key = 0;
    err = DataKey(t, h, true, path, &key);
    if (err) return err;
    // When the transaction itself is fine, a failed delete means there was no such value. The key
    // stays, even when its last value is gone.
    if (!key || !PlatValueDelete(t, key, pValueName)) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnErr(t);
    return t.Commit() ? ERROR_SUCCESS : TxnErr(t);
}

void FillInfo2(SplPacker& pk, PRINTER_INFO_2W* r, const SplPrinter& p, bool withSecurity)
{
    // Callers may pass a record with undefined contents, such as the union in EnumPrintersW, so
    // fields and padding are cleared first. In a measuring run the packer returns null pointers,
    // and the record then counts for nothing but its sizes.
    memset(r, 0, sizeof *r);
    // The blobs go first, so that they sit at the 8-aligned top of the buffer.
    r->pDevMode = reinterpret_cast<LPDEVMODEW>(pk.Blob(p.devmode));
    // A caller without READ_CONTROL still gets the rest of the record, with a null descriptor.
    // Level 3 of GetPrinterW consists of nothing else and fails instead.
    r->pSecurityDescriptor = withSecurity ? pk.Blob(SplPrinterSecurity(p)) : nullptr;
    r->pServerName = pk.Str(p.server);
    r->pPrinterName = pk.Str(p.name);
    r->pShareName = pk.Str(p.share);
    r->pPortName = pk.Str(p.port);
    r->pDriverName = pk.Str(p.driver);
    r->pComment = pk.Str(p.comment);
    r->pLocation = pk.Str(p.location);
    r->pSepFile = pk.Str(p.sepFile);
    r->pPrintProcessor = pk.Str(p.printProcessor);
    r->pDatatype = pk.Str(p.datatype);
    r->pParameters = pk.Str(p.parameters);
    r->Attributes = p.attributes;
    r->Priority = p.priority;
    r->DefaultPriority = p.defaultPriority;
    r->StartTime = p.startTime;
    r->UntilTime = p.untilTime;
    r->Status = p.status;
    r->cJobs = p.jobs;
    r->AveragePPM = 0;
}

void FillInfo1(SplPacker& pk, PRINTER_INFO_1W* r, const SplPrinter& p)
{
    memset(r, 0, sizeof *r);
    r->Flags = PRINTER_ENUM_ICON8;
    // Joins name, driver and location: "Laser,PCL,Room 4". The commas stay when a part is empty,
    // so a reader can still count the fields.
    r->pDescription = pk.Str(SplS(p.name.s + u"," + p.driver.s + u"," + p.location.s));
    r->pName = pk.Str(p.name);
    r->pComment = pk.Str(p.comment);
}

void FillInfo4(SplPacker& pk, PRINTER_INFO_4W* r, const SplPrinter& p)
{
    memset(r, 0, sizeof *r);
    r->pPrinterName = pk.Str(p.name);
    r->pServerName = pk.Str(p.server);
    r->Attributes = p.attributes;
}

void FillInfo5(SplPacker& pk, PRINTER_INFO_5W* r, const SplPrinter& p)
{
    memset(r, 0, sizeof *r);
    r->pPrinterName = pk.Str(p.name);
    r->pPortName = pk.Str(p.port);
    r->Attributes = p.attributes;
    r->DeviceNotSelectedTimeout = p.dnsTimeout;
    r->TransmissionRetryTimeout = p.trtTimeout;
}

// The row is chosen by the SID of the effective identity, so a thread that impersonates sees that
// user's devmode. No row, or one with inconsistent sizes, gives an empty string, which level 9
// reports as a null pDevMode.
std::string UserDevmode(PlatTxn& t, int64_t printer)
{
    PlatIdentity id;
    PlatEffectiveIdentity(&id);
    PlatStmt q(t, "SELECT devmode FROM user_devmodes WHERE printer = ?1 AND user_sid = ?2");
    q.Int(1, printer).Text(2, PlatSidText(id.userSid));
    return q.Step() == SQLITE_ROW ? SplCheckedDevmode(q.ColBlobStr(0)) : std::string();
}

bool SaveUserDevmode(PlatTxn& t, int64_t printer, const std::string& dm)
{
    PlatIdentity id;
    PlatEffectiveIdentity(&id);
    // An empty devmode deletes the user's row instead of storing an empty one. This is how a level
    // 9 call with a null pDevMode takes the user's setting back.
    if (dm.empty()) {
        PlatStmt d(t, "DELETE FROM user_devmodes WHERE printer = ?1 AND user_sid = ?2");
        d.Int(1, printer).Text(2, PlatSidText(id.userSid));
        return d.Run();
    }
    PlatStmt w(t, "INSERT OR REPLACE INTO user_devmodes(printer, user_sid, devmode) VALUES(?1, ?2, ?3)");
    w.Int(1, printer).Text(2, PlatSidText(id.userSid)).Blob(3, dm.data(), dm.size());
    return w.Run();
}

// Only drivers for "Windows x64" count; one installed solely for another environment does not
// serve a printer here. A failed query also gives false, and t.Ok() tells the difference.
bool DriverInstalled(PlatTxn& t, const std::u16string& name)
{
    PlatStmt q(t, "SELECT 1 FROM drivers WHERE fold = ?1 AND env_fold = ?2");
    q.Text(1, PlatFoldName(name.c_str())).Text(2, PlatFoldName(u"Windows x64"));
    return q.Step() == SQLITE_ROW;
}

// Writes the whole record over the row with p.id, so p should come from a load in the same
// transaction or be newly built, or changes made meanwhile are overwritten. data_key is not among
// the columns, and the job count is computed on reading.
bool SavePrinter(PlatTxn& t, const SplPrinter& p)
{
    PlatStmt u(t, "UPDATE printers SET name = ?2, fold = ?3, server_name = ?4, share_name = ?5, port_name = ?6,"
                  " driver_name = ?7, comment = ?8, location = ?9, sep_file = ?10, print_processor = ?11,"
                  " datatype = ?12, parameters = ?13, attributes = ?14, priority = ?15, default_priority = ?16,"
                  " start_time = ?17, until_time = ?18, status = ?19, devmode = ?20, security = ?21,"
                  " dns_timeout = ?22, trt_timeout = ?23, object_guid = ?24, ds_action = ?25 WHERE id = ?1");
    u.Int(1, p.id);
    // The folded name is written together with the name. FindPrinter searches by it alone, so a
    // printer saved with the two out of step could not be found under its new name.
    u.Text(2, SplU8(p.name.s)).Text(3, PlatFoldName(p.name.s.c_str()));
    SplBind(u, 4, p.server);
    SplBind(u, 5, p.share);
    SplBind(u, 6, p.port);
    SplBind(u, 7, p.driver);
    SplBind(u, 8, p.comment);
    SplBind(u, 9, p.location);
    SplBind(u, 10, p.sepFile);
    SplBind(u, 11, p.printProcessor);
    SplBind(u, 12, p.datatype);
    SplBind(u, 13, p.parameters);
    u.Int(14, p.attributes).Int(15, p.priority).Int(16, p.defaultPriority).Int(17, p.startTime);
    u.Int(18, p.untilTime).Int(19, p.status);
    // An empty devmode or descriptor is stored as NULL, which ReadPrinter reads back as "none": no
    // devmode, or the default security.
    if (p.devmode.empty()) u.Null(20);
    else u.Blob(20, p.devmode.data(), p.devmode.size());
    if (p.security.empty()) u.Null(21);
    else u.Blob(21, p.security.data(), p.security.size());
    u.Int(22, p.dnsTimeout).Int(23, p.trtTimeout);
    SplBind(u, 24, p.objectGuid);
    u.Int(25, p.dsAction);
    return u.Run();
}

bool DeletePrinterRows(PlatTxn& t, const SplPrinter& p)
{
    // Removes the data keys first and the printer row last. A false return can leave part of it
    // deleted within the transaction, so callers commit only after true. A dataKey of 0 means
    // there is no tree to delete.
    if (p.dataKey && !PlatKeyDeleteTree(t, p.dataKey)) return false;
    const char* sql[] = {"DELETE FROM jobs WHERE printer = ?1", "DELETE FROM user_devmodes WHERE printer = ?1",
                         "DELETE FROM printers WHERE id = ?1"};
    for (const char* s : sql) {
        PlatStmt d(t, s);
        d.Int(1, p.id);
        if (!d.Run()) return false;
    }
    return true;
}
}

// --- shared helpers ---------------------------------------------------------------------
GENERIC_MAPPING g_splPrinterMapping = {PRINTER_READ, PRINTER_WRITE, PRINTER_EXECUTE, PRINTER_ALL_ACCESS};
GENERIC_MAPPING g_splServerMapping = {SERVER_READ, SERVER_WRITE, SERVER_EXECUTE, SERVER_ALL_ACCESS};

// A null pointer gives an unset string, "" a set but empty one. The difference survives storage,
// as NULL against empty text, and comes back to callers as a null pointer against a pointer to "".
SplStr SplS(LPCWSTR p)
{
    SplStr s;
    if (p) {
        s.set = true;
        s.s = p;
    }
    return s;
}

// This overload has no way to say "unset": an empty string stays a set one.
SplStr SplS(const std::u16string& v)
{
    SplStr s;
    s.set = true;
    s.s = v;
    return s;
}

std::string SplU8(const std::u16string& s) { return PlatWideToUtf8(s.c_str(), static_cast<ptrdiff_t>(s.size())); }
std::u16string SplW(const std::string& s) { return PlatUtf8ToWide(s.c_str(), static_cast<ptrdiff_t>(s.size())); }

void SplBind(PlatStmt& st, int i, const SplStr& s)
{
    if (s.set) st.Text(i, SplU8(s.s));
    else st.Null(i);
}

SplStr SplCol(PlatStmt& st, int c)
{
    SplStr s;
    if (!st.ColIsNull(c)) {
        s.set = true;
        s.s = SplW(st.ColText(c));
    }
    return s;
}

// Fixed records lie at the front of the buffer, while strings and blobs are placed from the end
// downwards. The end is rounded down to a multiple of 8: 203 bytes are used as 200. A null buffer
// makes the packer only measure.
SplPacker::SplPacker(BYTE* buf, size_t cb, size_t fixed)
    : buf_(buf), end_(cb & ~size_t(7)), fixed_(fixed), measure_(buf == nullptr)
{}

LPWSTR SplPacker::Str(const SplStr& s)
{
    if (!s.set) return nullptr;
    size_t n = (s.s.size() + 1) * sizeof(WCHAR);
    // Counted in measuring and filling runs alike, so Need() is the same after both. Nothing here
    // checks for room: the buffer must have at least the bytes Need() gives for the same calls.
    used_ += n;
    if (measure_) return nullptr;
    end_ -= n;
    memcpy(buf_ + end_, s.s.c_str(), n);
    return reinterpret_cast<LPWSTR>(buf_ + end_);
}

LPWSTR SplPacker::Str(LPCWSTR s) { return Str(SplS(s)); }

// `units` must carry its own nulls, those between the strings and the one that ends the list,
// because none is added here.
LPWSTR SplPacker::Multi(const std::u16string& units)
{
    size_t n = units.size() * sizeof(WCHAR);
    used_ += n;
    if (measure_ || !n) return nullptr;
    end_ -= n;
    memcpy(buf_ + end_, units.data(), n);
    return reinterpret_cast<LPWSTR>(buf_ + end_);
}

BYTE* SplPacker::Blob(const std::string& bytes, bool keepEmpty)
{
    if (bytes.empty() && !keepEmpty) return nullptr;
    // The 7 extra bytes cover what rounding down can cost. With end_ at 200, a blob of 13 bytes
    // goes to 187 & ~7 = 184 and uses 16 bytes of the 20 counted.
    used_ += bytes.size() + 7;
    if (measure_) return nullptr;
    // Each blob starts at an offset that is a multiple of 8, whatever lengths of string were
    // placed before it, so structures such as a DEVMODEW are aligned if the buffer is.
    end_ = (end_ - bytes.size()) & ~size_t(7);
    if (!bytes.empty()) memcpy(buf_ + end_, bytes.data(), bytes.size());
    return buf_ + end_;
}

// Rounded up to a multiple of 8, since the constructor rounds the buffer's end down: 136 fixed and
// 30 packed bytes make 166, so 168 are asked for.
size_t SplPacker::Need() const { return (fixed_ + used_ + 7) & ~size_t(7); }

HANDLE SplHandleNew(const SplHandle& h)
{
    std::lock_guard<std::mutex> g(g_handleLock);
    uintptr_t v = g_nextHandle;
    g_nextHandle += 16;
    g_handles[v] = h;
    return reinterpret_cast<HANDLE>(v);
}

// Hands out a copy, so a later change to the table does not reach it; use SplHandleUpdate to write
// one back. This lookup also sets the last error, which SplHandlePrinter and SplHandleUpdate do
// not.
bool SplHandleGet(HANDLE h, SplHandle* out)
{
    std::lock_guard<std::mutex> g(g_handleLock);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
    if (it == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    *out = it->second;
    return true;
}

// Copies three plain fields instead of the whole SplHandle with its strings, which keeps the
// cached path of GetData short.
bool SplHandlePrinter(HANDLE h, SplKind* kind, int64_t* printer, DWORD* generation)
{
    std::lock_guard<std::mutex> g(g_handleLock);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
    if (it == g_handles.end()) return false;
    *kind = it->second.kind;
    *printer = it->second.printer;
    *generation = it->second.generation;
    return true;
}

// Replaces the whole record, so `in` should be a recent copy from SplHandleGet with only the
// wanted fields changed. False when the handle was closed in the meantime; it is not brought back.
bool SplHandleUpdate(HANDLE h, const SplHandle& in)
{
    std::lock_guard<std::mutex> g(g_handleLock);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
    if (it == g_handles.end()) return false;
    it->second = in;
    return true;
}

bool SplHandleClose(HANDLE h)
{
    std::lock_guard<std::mutex> g(g_handleLock);
    return g_handles.erase(reinterpret_cast<uintptr_t>(h)) != 0;
}

// Counts all open spooler handles, those to the print server included, because both kinds share
// one table.
PLAT_EXPORT DWORD PlatGetOpenPrinterCount(void)
{
    std::lock_guard<std::mutex> g(g_handleLock);
    return static_cast<DWORD>(g_handles.size());
}

// A snapshot: the lock is gone when the caller goes through the list, so a handle in it may have
// been closed by then.
std::vector<HANDLE> SplHandlesWithDocument()
{
    std::vector<HANDLE> out;
    std::lock_guard<std::mutex> g(g_handleLock);
    for (auto& h : g_handles)
        if (h.second.job) out.push_back(reinterpret_cast<HANDLE>(h.first));
    return out;
}

bool SplLoadPrinter(PlatTxn& t, int64_t id, SplPrinter* p)
{
    static std::string sql = std::string("SELECT ") + kPrinterColumns + " FROM printers WHERE id = ?1";
    PlatStmt q(t, sql.c_str());
    q.Int(1, id);
    // No row and a failed query both end here with *p untouched; callers use t.Ok() to choose the
    // error.
    if (q.Step() != SQLITE_ROW) return false;
    ReadPrinter(q, p);
    return true;
}

std::string SplPrinterSecurity(const SplPrinter& p)
{
    if (!p.security.empty()) return p.security;
    std::string admins = PlatWellKnownSid(PLAT_SID_ADMINS), system = PlatWellKnownSid(PLAT_SID_SYSTEM);
    // Administrators and the system get everything, everyone else PRINTER_EXECUTE, which covers
    // opening the printer for printing. The last two entries are inherit-only: they do not count
    // for the printer itself but pass to the objects in it, giving a job's creator and the
    // administrators full rights to the job.
    return PlatBuildSd(admins, system,
                       {{ACCESS_ALLOWED_ACE_TYPE, 0, PRINTER_ALL_ACCESS, admins},
                        {ACCESS_ALLOWED_ACE_TYPE, 0, PRINTER_ALL_ACCESS, system},
                        {ACCESS_ALLOWED_ACE_TYPE, 0, PRINTER_EXECUTE, PlatWellKnownSid(PLAT_SID_EVERYONE)},
                        {ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE, JOB_ALL_ACCESS,
                         PlatWellKnownSid(PLAT_SID_CREATOR_OWNER)},
                        {ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE, JOB_ALL_ACCESS, admins}});
}

std::string SplServerSecurity()
{
    std::string admins = PlatWellKnownSid(PLAT_SID_ADMINS), system = PlatWellKnownSid(PLAT_SID_SYSTEM);
    return PlatBuildSd(admins, system,
                       {{ACCESS_ALLOWED_ACE_TYPE, 0, SERVER_ALL_ACCESS, admins},
                        {ACCESS_ALLOWED_ACE_TYPE, 0, SERVER_ALL_ACCESS, system},
                        {ACCESS_ALLOWED_ACE_TYPE, 0, SERVER_EXECUTE, PlatWellKnownSid(PLAT_SID_EVERYONE)}});
}

// Settles whether the handle still leads to a printer, not whether it may be used for the purpose:
// each caller tests hs->granted itself. The row is loaded through t, so what the caller then
// writes in t rests on the current record.
DWORD SplPrinterOfHandle(PlatTxn& t, HANDLE h, SplHandle* hs, SplPrinter* p)
{
    if (!SplHandleGet(h, hs) || hs->kind != SPL_PRINTER || hs->generation != PlatGetRootGeneration())
        return ERROR_INVALID_HANDLE;
    if (!SplLoadPrinter(t, hs->printer, p)) return t.Ok() ? ERROR_PRINTER_DELETED : TxnErr(t);
    return ERROR_SUCCESS;
}

bool SplCopyDevmode(const DEVMODEW* dm, std::string* out)
{
    out->clear();
    // No devmode is a valid input and gives an empty string with true, so callers that store the
    // result clear what was there before.
    if (!dm) return true;
    const BYTE* b = reinterpret_cast<const BYTE*>(dm);
    WORD size, extra;
    // Copied byte by byte, so the caller's structure need not be aligned.
    memcpy(&size, b + offsetof(DEVMODEW, dmSize), 2);
    memcpy(&extra, b + offsetof(DEVMODEW, dmDriverExtra), 2);
    // The public part must reach at least dmFields and stay within the sizes devmodes have.
    if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || size > 1024) return false;
    // Takes the public part and the driver's private part behind it: dmSize 220 with dmDriverExtra
    // 100 gives 320 bytes. The caller's memory must hold that many, since the structure's own
    // sizes are all there is to go by.
    out->assign(reinterpret_cast<const char*>(b), size + static_cast<size_t>(extra));
    return true;
}

std::string SplCheckedDevmode(const std::string& bytes)
{
    if (bytes.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return std::string();
    WORD size, extra;
    memcpy(&size, bytes.data() + offsetof(DEVMODEW, dmSize), 2);
    memcpy(&extra, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
    // Here the real length is known, so the two sizes must add up to it exactly: 320 bytes with
    // 220 and 100 pass, 319 are treated as no devmode.
    if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || size > 1024 ||
        bytes.size() != size + static_cast<size_t>(extra))
        return std::string();
    return bytes;
}

std::u16string SplComputerName() { return std::u16string(PlatConfig().computerName); }

// No name means this machine. The name must start with two backslashes, so "Laser" and "VPLXHOST"
// are not servers, and "\\VPLXHOST\Laser" is not equal to the computer name; OpenPrinterW takes
// all of these for printer names.
bool SplIsLocalServer(LPCWSTR name)
{
    if (!name || !*name) return true;
    if (name[0] != '\\' || name[1] != '\\') return false;
    return PlatWcsICmp(name + 2, SplComputerName().c_str()) == 0;
}

// Gives back the spelling of the table, whatever case the caller used. SplDriverDirectory compares
// exactly and relies on that.
bool SplEnvironment(LPCWSTR env, std::u16string* out)
{
    static const char16_t* known[] = {u"Windows x64", u"Windows NT x86", u"Windows IA64", u"Windows 4.0"};
    if (!env || !*env) {
        *out = u"Windows x64";
        return true;
    }
    for (auto k : known)
        if (PlatWcsICmp(env, k) == 0) {
            *out = k;
            return true;
        }
    return false;
}

std::u16string SplDriverDirectory(const std::u16string& env)
{
    // Also the answer for a name not listed below, so `env` should have gone through
    // SplEnvironment first.
    std::u16string sub = u"x64";
    if (env == u"Windows NT x86") sub = u"W32X86";
    else if (env == u"Windows IA64") sub = u"IA64";
    else if (env == u"Windows 4.0") sub = u"WIN40";
    return u"C:\\Windows\\System32\\spool\\drivers\\" + sub;
}

// An administrator is whoever the server's descriptor grants SERVER_ACCESS_ADMINISTER. The check
// follows the thread's impersonation, so the answer can change between two calls on the same
// thread.
bool SplIsAdminCaller()
{
    bool ok;
    CallerRights(SplServerSecurity(), SERVER_ACCESS_ADMINISTER, &g_splServerMapping, &ok);
    return ok;
}

void SplCount(const char* function)
{
    std::lock_guard<std::mutex> g(g_countLock);
    // The pointer itself is stored, so `function` has to stay valid for the life of the process,
    // as a literal does.
    g_counts[function]++;
}

PLAT_EXPORT DWORD PlatGetSpoolerCallCount(LPCSTR function)
{
    std::lock_guard<std::mutex> g(g_countLock);
    DWORD n = 0;
    // A null name adds up the calls of all functions. Names are compared by text here, because
    // equal literals may lie at different addresses.
    for (auto& c : g_counts)
        if (!function || strcmp(c.first, function) == 0) n += c.second;
    return n;
}

PLAT_EXPORT void PlatResetSpoolerCallCounts(void)
{
    std::lock_guard<std::mutex> g(g_countLock);
    g_counts.clear();
}

// --- printers -----------------------------------------------------------------------------
namespace {
// Printers found by name recently, with their descriptor and the database's mark taken before
// the search.
struct CachedOpen {
    PlatDbMark mark;
    std::u16string name;
    int64_t id;
    // The descriptor in force, the default one included, not the outcome of a check. Each open
    // runs the access check again for its own caller.
    std::string security;
};
std::mutex g_openCacheLock;
std::vector<CachedOpen>& g_openCache = *new std::vector<CachedOpen>;
constexpr size_t kOpenCacheSize = 16;

bool FindOpened(const PlatDbMark& now, const std::u16string& name, int64_t* id, std::string* security)
{
    std::lock_guard<std::mutex> g(g_openCacheLock);
    for (auto& c : g_openCache)
        if (c.mark == now && PlatWcsICmp(c.name.c_str(), name.c_str()) == 0) {
            *id = c.id;
            *security = c.security;
            return true;
        }
    return false;
}

void KeepOpened(const PlatDbMark& mark, const std::u16string& name, int64_t id, const std::string& security)
{
    std::lock_guard<std::mutex> g(g_openCacheLock);
    for (auto& c : g_openCache)
        if (PlatWcsICmp(c.name.c_str(), name.c_str()) == 0) {
            // Updates the entry in place, stale or not, so a name occupies one slot at most and
            // keeps its position in the eviction order.
            c = CachedOpen{mark, name, id, security};
            return;
        }
    // Drops the entry that was added first, whether or not it was used lately.
    if (g_openCache.size() >= kOpenCacheSize) g_openCache.erase(g_openCache.begin());
    g_openCache.push_back(CachedOpen{mark, name, id, security});
}
}

PLAT_EXPORT BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault)
{
    SplCount("OpenPrinterW");
    if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
    *phPrinter = NULL;
    SplHandle hs;
    hs.generation = PlatGetRootGeneration();
    // 0 means the caller named no rights. The checks below then ask for the plain right to use the
    // printer or to enumerate the server.
    ACCESS_MASK desired = pDefault ? pDefault->DesiredAccess : 0;
    if (pDefault) {
        hs.datatype = SplS(pDefault->pDatatype);
        if (!SplCopyDevmode(pDefault->pDevMode, &hs.devmode)) return Fail(ERROR_INVALID_PARAMETER);
    }
    if (SplIsLocalServer(pPrinterName)) {
        hs.kind = SPL_SERVER;
        bool ok;
        hs.granted = CallerRights(SplServerSecurity(), desired ? desired : SERVER_ACCESS_ENUMERATE, &g_splServerMapping,
                                  &ok);
        if (!ok) return Fail(ERROR_ACCESS_DENIED);
        *phPrinter = SplHandleNew(hs);
        return TRUE;
    }
    std::u16string name = CanonicalName(pPrinterName);
    // Jobs of clients that died are dropped before a client meets the queue, looked for again
    // when anything was committed since the last look.
    {
        static std::mutex reapLock;
        static PlatDbMark reaped;
        PlatDbMark now;
        bool known = PlatDbTakeMark(&now);
        // Held during the search for dead jobs, so two threads opening printers at once do not
        // both go looking: the second waits and then compares its mark with the updated one.
        std::lock_guard<std::mutex> lock(reapLock);
        if (!known || !(now == reaped)) {
            SplReapDeadJobs();
            // Dropping jobs can itself commit, so the mark is taken anew afterwards. With the
            // earlier mark, each open after such a removal would look once more for nothing.
            reaped = PlatDbTakeMark(&now) ? now : PlatDbMark();
        }
    }
    // A printer opened again while the database did not change is the one found before.
    PlatDbMark mark;
    // Taken after the dead jobs were dropped, since that may change the database and make an
    // earlier mark useless as a key.
    bool marked = PlatDbTakeMark(&mark);
    int64_t id = 0;
    std::string security;
    if (!marked || !FindOpened(mark, name, &id, &security)) {
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        id = FindPrinter(t, name);
        SplPrinter p;
        if (!id || !SplLoadPrinter(t, id, &p)) return Fail(t.Ok() ? ERROR_INVALID_PRINTER_NAME : TxnErr(t));
        security = SplPrinterSecurity(p);
        if (marked) KeepOpened(mark, name, id, security);
    }
    bool ok;
    // Made for a cached printer as well, because the thread's identity may differ from that of the
    // open that filled the cache. The granted rights go into the handle and are what later calls
    // test.
    hs.granted = CallerRights(security, desired ? desired : PRINTER_ACCESS_USE, &g_splPrinterMapping, &ok);
    if (!ok) return Fail(ERROR_ACCESS_DENIED);
    hs.kind = SPL_PRINTER;
    hs.printer = id;
    *phPrinter = SplHandleNew(hs);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI ClosePrinter(HANDLE hPrinter)
{
    SplCount("ClosePrinter");
    SplHandle hs;
    if (!SplHandleGet(hPrinter, &hs)) return FALSE;
    // Has to come before the handle is removed, since EndDocPrinter finds the document through it.
    if (hs.job) EndDocPrinter(hPrinter);  // a document still open ends with its handle
    // Another thread may have closed the handle since it was looked up; only one of the two calls
    // succeeds.
    if (!SplHandleClose(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

namespace {
// Printer rows that GetPrinterW read, each with the mark of the database it was read at
// (PlatDbMark): while the mark is the same nothing was committed, so a repeated read of an
// unchanged printer needs no transaction (and no system call), and a change by any process
// is seen at once.
struct CachedPrinter {
    PlatDbMark mark;
    // Shared and constant: a reader can go on using the record after the cache has replaced or
    // dropped it, without holding the lock.
    std::shared_ptr<const SplPrinter> printer;
};
std::mutex g_printerCacheLock;
std::unordered_map<int64_t, CachedPrinter>& g_printerCache = *new std::unordered_map<int64_t, CachedPrinter>;
const size_t kPrinterCacheSize = 16;

// The printer of a handle from the cache when nothing was committed since it was read.
std::shared_ptr<const SplPrinter> CachedPrinterOfHandle(HANDLE h, SplHandle* hs)
{
    // Fills *hs even when no cached row is returned, and GetPrinterW needs it on a hit too,
    // because the granted rights belong to the handle and not to the cached printer.
    if (!SplHandleGet(h, hs) || hs->kind != SPL_PRINTER || hs->generation != PlatGetRootGeneration()) return nullptr;
    PlatDbMark now;
    if (!PlatDbTakeMark(&now)) return nullptr;
    std::lock_guard<std::mutex> g(g_printerCacheLock);
    auto it = g_printerCache.find(hs->printer);
    // A deleted printer cannot be answered from here: its deletion was a commit, so the mark
    // differs and the normal path reports the error.
    if (it == g_printerCache.end() || !(it->second.mark == now)) return nullptr;
    return it->second.printer;
}

// Keeps a printer read in a transaction begun after `mark` was taken.
void KeepPrinter(const PlatDbMark& mark, const std::shared_ptr<const SplPrinter>& p)
{
    if (!mark.valid) return;
    std::lock_guard<std::mutex> g(g_printerCacheLock);
    // When 16 printers are kept and another comes along, the whole cache is emptied; those still
    // in use are read again on their next call.
    if (g_printerCache.size() >= kPrinterCacheSize && !g_printerCache.count(p->id)) g_printerCache.clear();
    g_printerCache[p->id] = CachedPrinter{mark, p};
}
}

PLAT_EXPORT BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded)
{
    SplCount("GetPrinterW");
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    SplHandle hs;
    std::string userDm;
    // Level 9 is the calling user's own devmode: it is always read.
    std::shared_ptr<const SplPrinter> cached = Level == 9 ? nullptr : CachedPrinterOfHandle(hPrinter, &hs);
    if (!cached) {
        PlatDbMark mark;
        PlatDbTakeMark(&mark);  // before the transaction: never newer than what it reads
        SplPrinter loaded;
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &loaded);
        if (err) return Fail(err);
        // Read in the same transaction as the printer, but not cached with it, because it depends
        // on the calling user.
        if (Level == 9) userDm = UserDevmode(t, loaded.id);
        cached = std::make_shared<const SplPrinter>(std::move(loaded));
        KeepPrinter(mark, cached);
    }
    const SplPrinter& p = *cached;
    bool canReadSecurity = (hs.granted & READ_CONTROL) != 0;
    switch (Level) {
    case 1:
        return SplPackRecord<PRINTER_INFO_1W>(pPrinter, cbBuf, pcbNeeded,
                                              [&](SplPacker& pk, PRINTER_INFO_1W& r) { FillInfo1(pk, &r, p); });
    case 2:
        return SplPackRecord<PRINTER_INFO_2W>(pPrinter, cbBuf, pcbNeeded, [&](SplPacker& pk, PRINTER_INFO_2W& r) {
            FillInfo2(pk, &r, p, canReadSecurity);
        });
    case 3:
        if (!canReadSecurity) return Fail(ERROR_ACCESS_DENIED);
        return SplPackRecord<PRINTER_INFO_3>(pPrinter, cbBuf, pcbNeeded, [&](SplPacker& pk, PRINTER_INFO_3& r) {
            r.pSecurityDescriptor = pk.Blob(SplPrinterSecurity(p));
        });
    case 4:
        return SplPackRecord<PRINTER_INFO_4W>(pPrinter, cbBuf, pcbNeeded,
                                              [&](SplPacker& pk, PRINTER_INFO_4W& r) { FillInfo4(pk, &r, p); });
    case 5:
        return SplPackRecord<PRINTER_INFO_5W>(pPrinter, cbBuf, pcbNeeded,
                                              [&](SplPacker& pk, PRINTER_INFO_5W& r) { FillInfo5(pk, &r, p); });
    case 7:
        return SplPackRecord<PRINTER_INFO_7W>(pPrinter, cbBuf, pcbNeeded, [&](SplPacker& pk, PRINTER_INFO_7W& r) {
            memset(&r, 0, sizeof r);
            bool published = (p.attributes & PRINTER_ATTRIBUTE_PUBLISHED) != 0;
            // The GUID is given only while the printer is published. The action reported is
            // derived from the attribute, not from the action that was last set.
            r.pszObjectGUID = published ? pk.Str(p.objectGuid) : nullptr;
            r.dwAction = published ? DSPRINT_PUBLISH : DSPRINT_UNPUBLISH;
        });
    case 8:
    case 9:
        // Both levels have the same layout and differ only in the source: the printer's own
        // devmode for 8, the calling user's for 9. Without one, pDevMode is null.
        return SplPackRecord<PRINTER_INFO_8W>(pPrinter, cbBuf, pcbNeeded, [&](SplPacker& pk, PRINTER_INFO_8W& r) {
            r.pDevMode = reinterpret_cast<LPDEVMODEW>(pk.Blob(Level == 8 ? p.devmode : userDm));
        });
    default: return Fail(ERROR_INVALID_LEVEL);
    }
}

PLAT_EXPORT BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command)
{
    SplCount("SetPrinterW");
    // The record is loaded, changed in memory by the branch of the level, and saved once at the
    // end in the same transaction. A branch that fails halfway returns before the save and the
    // commit, so its earlier changes to p have no effect.
    PlatTxn t(true);
    if (!t.Ok()) return Fail(TxnErr(t));
    SplHandle hs;
    SplPrinter p;
    DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
    if (err) return Fail(err);
    ACCESS_MASK need = PRINTER_ACCESS_ADMINISTER;
    if (Level == 3) need = WRITE_DAC;
    if (Level == 9) need = PRINTER_ACCESS_USE;
    // All bits of `need` must have been granted at open: WRITE_DAC for level 3, use of the printer
    // for a user's own devmode at level 9, the administer right for the rest.
    if ((hs.granted & need) != need) return Fail(ERROR_ACCESS_DENIED);
    if (Level != 0 && !pPrinter) return Fail(ERROR_INVALID_PARAMETER);

    if (Level == 0) {
        switch (Command) {
        case PRINTER_CONTROL_PAUSE: p.status |= PRINTER_STATUS_PAUSED; break;
        case PRINTER_CONTROL_RESUME: p.status &= ~static_cast<DWORD>(PRINTER_STATUS_PAUSED); break;
        case PRINTER_CONTROL_PURGE: {
            PlatStmt d(t, "DELETE FROM jobs WHERE printer = ?1");
            d.Int(1, p.id);
            // Deletes all jobs of the printer. The row is then saved unchanged below, and the
            // commit at the end makes the deletion last.
            d.Run();
            break;
        }
        case PRINTER_CONTROL_SET_STATUS:
            if (!pPrinter) return Fail(ERROR_INVALID_PARAMETER);
            // For this command pPrinter does not point to a record but to the new status, a DWORD,
            // which replaces all status bits at once.
            memcpy(&p.status, pPrinter, sizeof(DWORD));
            break;
        default: return Fail(ERROR_INVALID_PRINTER_COMMAND);
        }
    } else if (Level == 2) {
        PRINTER_INFO_2W in;
        memcpy(&in, pPrinter, sizeof in);
        if (!in.pPrinterName || !in.pPortName || !in.pDriverName) return Fail(ERROR_INVALID_PARAMETER);
        std::u16string newName = CanonicalName(in.pPrinterName);
        // An exact comparison, so a change of case alone also counts as a rename. For a connection
        // that is the only one allowed: it must still match the old name when case is ignored.
        if (newName != p.name.s) {
            // A connection keeps the name of the printer on its server.
            bool conn = (p.attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
            if (conn ? PlatWcsICmp(newName.c_str(), p.name.s.c_str()) != 0 : !ValidLocalName(newName))
                return Fail(ERROR_INVALID_PRINTER_NAME);
            int64_t other = FindPrinter(t, newName);
            // A name that differs only in case finds the printer's own row, for example "laser" to
            // "Laser"; only a different id is a conflict.
            if (other && other != p.id) return Fail(ERROR_PRINTER_ALREADY_EXISTS);
            p.name = SplS(newName);
        }
        if (!DriverInstalled(t, in.pDriverName)) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        // Here a null pDevMode keeps the present devmode, whereas at level 8 it removes it.
        if (in.pDevMode) {
            if (!SplCopyDevmode(in.pDevMode, &p.devmode)) return Fail(ERROR_INVALID_PARAMETER);
        }
        if (in.pSecurityDescriptor) {
            if (!(hs.granted & WRITE_DAC)) return Fail(ERROR_ACCESS_DENIED);
            std::string sd;
            if (!PlatSdToRelative(in.pSecurityDescriptor, &sd)) return FALSE;
            // Only the DACL is taken over; owner and group in the caller's descriptor are ignored.
            // The base is the descriptor in force, so a printer that had the default now stores
            // one of its own.
            p.security = PlatMergeSd(SplPrinterSecurity(p), sd, DACL_SECURITY_INFORMATION);
        }
        // Null strings are taken as they come and stored as NULL: they do not mean "leave as it
        // is". A caller that changes one field should start from the record GetPrinterW returned.
        p.share = SplS(in.pShareName);
        p.port = SplS(in.pPortName);
        p.driver = SplS(in.pDriverName);
        p.comment = SplS(in.pComment);
        p.location = SplS(in.pLocation);
        p.sepFile = SplS(in.pSepFile);
        p.printProcessor = SplS(in.pPrintProcessor);
        p.datatype = SplS(in.pDatatype);
        p.parameters = SplS(in.pParameters);
        // Where a printer lives (local or on a server) is not changed by its attributes.
        DWORD keep = p.attributes & (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_PUBLISHED);
        // The three bits come from the stored printer, the others from the caller. A local printer
        // (0x40) set with shared and network (0x08 and 0x10) ends up with 0x48: shared and still
        // local.
        p.attributes = (in.Attributes & ~static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK |
                                                            PRINTER_ATTRIBUTE_PUBLISHED)) |
                       keep;
        // 0 is out of range here, although AddPrinterW takes it as priority 1.
        if (in.Priority < MIN_PRIORITY || in.Priority > MAX_PRIORITY) return Fail(ERROR_INVALID_PRIORITY);
        p.priority = in.Priority;
        p.defaultPriority = in.DefaultPriority;
        p.startTime = in.StartTime;
        p.untilTime = in.UntilTime;
        if (Command) return Fail(ERROR_INVALID_PRINTER_COMMAND);
    } else if (Level == 3) {
        PRINTER_INFO_3 in;
        memcpy(&in, pPrinter, sizeof in);
        std::string sd;
        if (!PlatSdToRelative(in.pSecurityDescriptor, &sd)) return FALSE;
        p.security = PlatMergeSd(SplPrinterSecurity(p), sd,
                                 DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION);
    } else if (Level == 4) {
        PRINTER_INFO_4W in;
        memcpy(&in, pPrinter, sizeof in);
        DWORD keep = p.attributes & (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_PUBLISHED);
        // Level 4 changes the attributes alone; the printer and server names in the record are not
        // looked at.
        p.attributes = (in.Attributes & ~static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK |
                                                            PRINTER_ATTRIBUTE_PUBLISHED)) |
                       keep;
    } else if (Level == 5) {
        PRINTER_INFO_5W in;
        memcpy(&in, pPrinter, sizeof in);
        // Unlike at level 2, a null port keeps the present one. The printer name in the record is
        // ignored.
        if (in.pPortName) p.port = SplS(in.pPortName);
        DWORD keep = p.attributes & (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_PUBLISHED);
        p.attributes = (in.Attributes & ~static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK |
                                                            PRINTER_ATTRIBUTE_PUBLISHED)) |
                       keep;
        p.dnsTimeout = in.DeviceNotSelectedTimeout;
        p.trtTimeout = in.TransmissionRetryTimeout;
    } else if (Level == 7) {
        PRINTER_INFO_7W in;
        memcpy(&in, pPrinter, sizeof in);
        // The pending bit only qualifies an action, so it is removed before the action is
        // compared. If nothing else is set, the action is 0 and is refused below.
        DWORD action = in.dwAction & ~static_cast<DWORD>(DSPRINT_PENDING);
        if (action == DSPRINT_PUBLISH || action == DSPRINT_REPUBLISH ||
            (action == DSPRINT_UPDATE && (p.attributes & PRINTER_ATTRIBUTE_PUBLISHED))) {
            p.attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
            // The GUID is made once and survives republishing and updating. Unpublishing drops it,
            // so publishing after that gives a new one.
            if (!p.objectGuid.set) {
                char guid[40];
                // The printer's id fills the first group and the low 48 bits of the current time
                // the last, so printer 7 starts with {00000007-0000-4000-8000-. The text is 38
                // characters and fits the buffer with its null.
                snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012llX}", static_cast<unsigned>(p.id),
                         static_cast<unsigned long long>(PlatNowFileTime() & 0xFFFFFFFFFFFFULL));
                p.objectGuid = SplS(PlatUtf8ToWide(guid));
            }
        } else if (action == DSPRINT_UNPUBLISH) {
            p.attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_PUBLISHED);
            // An update of a printer that is not published reaches neither this branch nor the one
            // above: it only records the action.
            p.objectGuid = SplStr();
        } else if (action != DSPRINT_UPDATE) {
            return Fail(ERROR_INVALID_PARAMETER);
        }
        p.dsAction = action;
    } else if (Level == 8) {
        PRINTER_INFO_8W in;
        memcpy(&in, pPrinter, sizeof in);
        if (!SplCopyDevmode(in.pDevMode, &p.devmode)) return Fail(ERROR_INVALID_PARAMETER);
    } else if (Level == 9) {
        PRINTER_INFO_9W in;
        memcpy(&in, pPrinter, sizeof in);
        std::string dm;
        if (!SplCopyDevmode(in.pDevMode, &dm)) return Fail(ERROR_INVALID_PARAMETER);
        // Goes to a table of its own and leaves the printer's row alone, so this branch commits
        // and returns without the common save below.
        if (!SaveUserDevmode(t, p.id, dm) || !t.Commit()) return Fail(TxnErr(t));
        return TRUE;
    } else {
        return Fail(ERROR_INVALID_LEVEL);
    }
    if (!SavePrinter(t, p)) return Fail(TxnErr(t));
    if (Level == 2) WriteDsSpooler(t, p);
    if (!t.Commit()) return Fail(TxnErr(t));
    return TRUE;
}

PLAT_EXPORT HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter)
{
    SplCount("AddPrinterW");
    if (!SplIsLocalServer(pName)) {
        SetLastError(ERROR_INVALID_NAME);
        return NULL;
    }
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return NULL;
    }
    if (!pPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PRINTER_INFO_2W in;
    memcpy(&in, pPrinter, sizeof in);
    if (!in.pPrinterName || !in.pDriverName) {
        // The printer name is looked at first: when both names are missing, the error speaks of
        // the printer's name.
        SetLastError(in.pPrinterName ? ERROR_UNKNOWN_PRINTER_DRIVER : ERROR_INVALID_PRINTER_NAME);
        return NULL;
    }
    // A connection: "\\SERVER\Printer", or a server name with a printer name.
    std::u16string name = CanonicalName(in.pPrinterName);
    std::u16string server, printer;
    bool conn = false;
    if (in.pServerName && *in.pServerName && !SplIsLocalServer(in.pServerName)) {
        std::u16string s = in.pServerName;
        // Accepts the server with or without its backslashes: "SRV" and "Laser" become
        // "\\SRV\Laser" in two steps. A printer name that already is a connection name is kept as
        // it is, and its own server part counts.
        if (!IsConnectionName(s)) s = u"\\\\" + s;
        if (!IsConnectionName(name)) name = s + u"\\" + name;
        conn = true;
    } else if (IsConnectionName(name)) {
        conn = true;
    }
    if (conn) {
        if (!SplitConnection(name, &server, &printer) || !ValidLocalName(printer)) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return NULL;
        }
    } else {
        if (!ValidLocalName(name)) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return NULL;
        }
        // Asked of local printers only; a connection may come without a port and then gets an
        // empty one.
        if (!in.pPortName || !*in.pPortName) {
            SetLastError(ERROR_UNKNOWN_PORT);
            return NULL;
        }
        // Local printers are added by administrators; a connection belongs to its user.
        if (!SplIsAdminCaller()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return NULL;
        }
    }
    SplPrinter p;
    p.name = SplS(name);
    // Taken from the split name and not from pServerName, so the server stored agrees with the
    // printer's name.
    if (conn) p.server = SplS(u"\\\\" + server);
    // A connection added without a share name gets the printer's name on its server; a local
    // printer gets an empty one.
    p.share = SplS(in.pShareName ? std::u16string(in.pShareName) : conn ? printer : std::u16string());
    p.port = SplS(in.pPortName ? std::u16string(in.pPortName) : std::u16string());
    p.driver = SplS(in.pDriverName);
    p.comment = SplS(in.pComment ? in.pComment : u"");
    p.location = SplS(in.pLocation ? in.pLocation : u"");
    p.sepFile = SplS(in.pSepFile ? in.pSepFile : u"");
    p.printProcessor = SplS(in.pPrintProcessor ? in.pPrintProcessor : u"winprint");
    p.datatype = SplS(in.pDatatype ? in.pDatatype : u"RAW");
    p.parameters = SplS(in.pParameters ? in.pParameters : u"");
    p.attributes = (in.Attributes &
                    ~static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_PUBLISHED)) |
                   (conn ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
    // 0 means the caller left the priority open. The check below then only has to look at the
    // upper end.
    p.priority = in.Priority ? in.Priority : 1;
    if (p.priority > MAX_PRIORITY) {
        SetLastError(ERROR_INVALID_PRIORITY);
        return NULL;
    }
    p.defaultPriority = in.DefaultPriority;
    p.startTime = in.StartTime;
    p.untilTime = in.UntilTime;
    if (!SplCopyDevmode(in.pDevMode, &p.devmode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (in.pSecurityDescriptor) {
        std::string sd;
        if (!PlatSdToRelative(in.pSecurityDescriptor, &sd)) return NULL;
        // Laid over the default descriptor, so a part that the caller's descriptor leaves out has
        // a base to come from.
        p.security = PlatMergeSd(SplPrinterSecurity(p), sd,
                                 DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION);
    }

    // Asked before the transaction: finding out loads the driver's library.
    bool marked = !conn && SplDriverHearsPrinterEvents(p.driver.s);
    // The transaction ends before the driver hears of the printer: the event's own calls are
    // transactions of their own, not parts of this one.
    {
        PlatTxn t(true);
        if (!t.Ok()) {
            SetLastError(TxnErr(t));
            return NULL;
        }
        // Looked up inside the transaction that inserts the printer, so that the answer and the
        // new row belong together.
        if (FindPrinter(t, name)) {
            SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
            return NULL;
        }
        if (!DriverInstalled(t, p.driver.s)) {
            SetLastError(t.Ok() ? ERROR_UNKNOWN_PRINTER_DRIVER : TxnErr(t));
            return NULL;
        }
        // The row is inserted with its name only, because its id is needed first: the data key is
        // named after the id. SavePrinter then fills in the remaining columns.
        PlatStmt ins(t, "INSERT INTO printers(name, fold) VALUES(?1, ?2)");
        ins.Text(1, SplU8(name)).Text(2, PlatFoldName(name.c_str()));
        if (!ins.Run()) {
            SetLastError(TxnErr(t));
            return NULL;
        }
        p.id = PlatDbLastId(t);
        bool created;
        // Printer 7 gets the key "7" below the spooler's key, next to the server's "Server".
        p.dataKey = PlatKeyCreate(t, PLAT_KEY_SPOOLER, {SplW(std::to_string(p.id))}, nullptr, false, &created);
        int64_t driverData = p.dataKey ? PlatKeyCreate(t, p.dataKey, {kDriverDataKey}, nullptr, false, &created) : 0;
        // SavePrinter does not write data_key, so without this update the row would have no way to
        // its printer data.
        PlatStmt key(t, "UPDATE printers SET data_key = ?2 WHERE id = ?1");
        key.Int(1, p.id).Int(2, p.dataKey);
        if (!p.dataKey || !driverData || !key.Run() || !SavePrinter(t, p) ||
            (marked && !PlatValueSet(t, driverData, kDriverSetUpPendingValue, REG_BINARY, &kDriverSetUpLocalPrinter,
                                     sizeof kDriverSetUpLocalPrinter))) {
            SetLastError(TxnErr(t));
            return NULL;
        }
        WriteDsSpooler(t, p);
        if (!t.Commit()) {
            SetLastError(TxnErr(t));
            return NULL;
        }
    }
    // The test hook: the call ends here as a spooler killed after the commit would, before the
    // driver hears of the printer.
    if (g_stopAddAfterCommit.load()) {
        SetLastError(ERROR_OPERATION_ABORTED);
        return NULL;
    }
    SplHandle hs;
    hs.kind = SPL_PRINTER;
    hs.printer = p.id;
    hs.generation = PlatGetRootGeneration();
    // The creator gets all rights without a check against the new printer's descriptor, even if
    // that descriptor would grant it less on a later open.
    hs.granted = PRINTER_ALL_ACCESS;
    HANDLE h = SplHandleNew(hs);
    // The driver sets the new printer up; a printer its driver refuses is not kept.
    if (h && !SplRunPrinterEvent(h, name, conn ? PRINTER_EVENT_ADD_CONNECTION : PRINTER_EVENT_INITIALIZE)) {
        // Saved before the clean-up, whose own calls may change the last error. A driver that
        // refuses without setting one is reported as ERROR_CAN_NOT_COMPLETE.
        DWORD err = GetLastError() ? GetLastError() : ERROR_CAN_NOT_COMPLETE;
        SplHandleClose(h);
        PlatTxn d(true);
        SplPrinter added;
        // The printer is loaded again because the driver's event may have changed or removed it;
        // if it is already gone there is nothing left to delete.
        if (d.Ok() && SplLoadPrinter(d, p.id, &added) && DeletePrinterRows(d, added)) d.Commit();
        SetLastError(err);
        return NULL;
    }
    // A local printer added without a devmode keeps the driver's default devmode as its own, as
    // Windows' spooler does: it asks the driver for it (DrvConvertDevMode with
    // CDM_DRIVER_DEFAULT) and GetPrinter level 2 (pDevMode) and level 8 then give it. A driver
    // that gives none leaves the printer without one.
    std::string defaults;
    // Asking the driver and saving its answer may change the last error. The printer has been
    // added by now, so the value from before is put back at the end.
    DWORD keep = GetLastError();
    if (h && !conn && p.devmode.empty() && SplDriverDefaultDevmode(h, name, &defaults)) {
        PlatTxn k(true);
        SplPrinter added;
        // Works on a freshly loaded record: the driver's event ran after p was saved, and writing
        // p back would undo what it changed. If the event gave the printer a devmode, that one
        // stays. When saving fails, the printer is kept without a default.
        if (k.Ok() && SplLoadPrinter(k, p.id, &added) && added.devmode.empty()) {
            added.devmode = defaults;
            if (SavePrinter(k, added)) k.Commit();
        }
    }
    SetLastError(keep);
    return h;
}

PLAT_EXPORT void PlatSetTestStopAddAfterCommit(BOOL stop) { g_stopAddAfterCommit.store(stop != FALSE); }

bool PlatTestStopAddArmed() { return g_stopAddAfterCommit.load(); }

PLAT_EXPORT BOOL WINAPI DeletePrinter(HANDLE hPrinter)
{
    SplCount("DeletePrinter");
    {
        // The driver hears of the deletion while the printer is still there.
        PlatTxn r(false);
        SplHandle hs;
        SplPrinter p;
        if (!r.Ok()) return Fail(TxnErr(r));
        DWORD err = SplPrinterOfHandle(r, hPrinter, &hs, &p);
        if (err) return Fail(err);
        // Tested before the event too, so the driver is not told of a deletion that the handle
        // does not permit.
        if (!(hs.granted & DELETE)) return Fail(ERROR_ACCESS_DENIED);
        // Ends the read transaction before the driver runs, whose spooler calls open transactions
        // of their own.
        r.Commit();
        // The result is not looked at, so a driver cannot prevent the deletion.
        SplRunPrinterEvent(hPrinter, p.name.s, PRINTER_EVENT_DELETE);
    }
    PlatTxn t(true);
    if (!t.Ok()) return Fail(TxnErr(t));
    SplHandle hs;
    SplPrinter p;
    // Looked up anew, since the driver's event or another process may have deleted the printer
    // meanwhile. After the deletion the handle remains in the table until ClosePrinter, and calls
    // that need the printer get ERROR_PRINTER_DELETED.
    DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
    if (err) return Fail(err);
    if (!(hs.granted & DELETE)) return Fail(ERROR_ACCESS_DENIED);
    if (!DeletePrinterRows(t, p) || !t.Commit()) return Fail(TxnErr(t));
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DeletePrinterConnectionW(LPWSTR pName)
{
    SplCount("DeletePrinterConnectionW");
    if (!pName) return Fail(ERROR_INVALID_PARAMETER);
    SplRunPrinterEventByName(CanonicalName(pName), PRINTER_EVENT_DELETE_CONNECTION);
    PlatTxn t(true);
    if (!t.Ok()) return Fail(TxnErr(t));
    SplPrinter p;
    int64_t id = FindPrinter(t, CanonicalName(pName));
    // A local printer is refused with the same error as an unknown name; those go through
    // DeletePrinter, which needs a handle with the DELETE right.
    if (!id || !SplLoadPrinter(t, id, &p) || !(p.attributes & PRINTER_ATTRIBUTE_NETWORK))
        return Fail(t.Ok() ? ERROR_INVALID_PRINTER_NAME : TxnErr(t));
    if (!DeletePrinterRows(t, p) || !t.Commit()) return Fail(TxnErr(t));
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                      LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    SplCount("EnumPrintersW");
    if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    if (Level != 1 && Level != 2 && Level != 4 && Level != 5) return Fail(ERROR_INVALID_LEVEL);
    std::vector<SplPrinter> all;
    {
        // The transaction covers only the reading. The records are packed from copies afterwards,
        // so filling the caller's buffer does not keep it open.
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        all = AllPrinters(t);
        if (!t.Ok()) return Fail(TxnErr(t));
    }
    bool local = (Flags & PRINTER_ENUM_LOCAL) != 0, conns = (Flags & PRINTER_ENUM_CONNECTIONS) != 0;
    std::u16string server;
    if (Flags & PRINTER_ENUM_NAME) {
        // With the name flag, an empty name or this machine's own selects the local printers, just
        // as the local flag does.
        if (SplIsLocalServer(Name)) local = true;
        else server = Name;  // the connections to that server
    }
    // Points into `all`, which must stay unchanged until packing is done.
    std::vector<const SplPrinter*> sel;
    for (auto& p : all) {
        bool isConn = (p.attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
        bool take = (local && !isConn) || (conns && isConn) ||
                    (!server.empty() && isConn && PlatWcsICmp(p.server.s.c_str(), server.c_str()) == 0);
        // Together with other flags the default flag narrows the selection: local and default
        // gives the default printer only if it is local. As the sole flag it selects the default
        // printer wherever that lives, which the next line handles.
        if ((Flags & PRINTER_ENUM_DEFAULT) && !(p.attributes & PRINTER_ATTRIBUTE_DEFAULT)) take = false;
        if (Flags == PRINTER_ENUM_DEFAULT) take = (p.attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0;
        if (take) sel.push_back(&p);
    }
    size_t rec = Level == 1   ? sizeof(PRINTER_INFO_1W)
                 : Level == 2 ? sizeof(PRINTER_INFO_2W)
                 : Level == 4 ? sizeof(PRINTER_INFO_4W)
                              : sizeof(PRINTER_INFO_5W);
    // The records stand one after another at the front and their strings and blobs at the back.
    // Three printers at level 4, 24 bytes each on x64, need 72 bytes of records before any text.
    BOOL ok = SplPack(pPrinterEnum, cbBuf, pcbNeeded, rec * sel.size(), [&](SplPacker& pk, BYTE* out) {
        for (size_t i = 0; i < sel.size(); i++) {
            union {
                PRINTER_INFO_1W i1;
                PRINTER_INFO_2W i2;
                PRINTER_INFO_4W i4;
                PRINTER_INFO_5W i5;
            } r;
            if (Level == 1) FillInfo1(pk, &r.i1, *sel[i]);
            else if (Level == 2) FillInfo2(pk, &r.i2, *sel[i], true);
            else if (Level == 4) FillInfo4(pk, &r.i4, *sel[i]);
            else FillInfo5(pk, &r.i5, *sel[i]);
            // In a measuring run `out` is null and only the sizes count. Otherwise the finished
            // record is copied in, which asks nothing of the alignment of the caller's buffer.
            if (out) memcpy(out + i * rec, &r, rec);
        }
    });
    if (ok) *pcReturned = static_cast<DWORD>(sel.size());
    return ok;
}

// --- printer data --------------------------------------------------------------------------
PLAT_EXPORT DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                         LPDWORD pcbNeeded)
{
    SplCount("GetPrinterDataW");
    // The last argument lets a server handle answer built-in values such as the architecture
    // before its stored ones.
    return GetData(hPrinter, kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded, true);
}

PLAT_EXPORT DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                           LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded)
{
    SplCount("GetPrinterDataExW");
    // With this call a server handle reads stored values only, since a built-in value has no key
    // name to be asked under.
    return GetData(hPrinter, pKeyName, pValueName, pType, pData, nSize, pcbNeeded, false);
}

PLAT_EXPORT DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData)
{
    SplCount("SetPrinterDataW");
    return SetData(hPrinter, kDriverDataKey, pValueName, Type, pData, cbData);
}

PLAT_EXPORT DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                                           DWORD cbData)
{
    SplCount("SetPrinterDataExW");
    return SetData(hPrinter, pKeyName, pValueName, Type, pData, cbData);
}

PLAT_EXPORT DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName)
{
    SplCount("DeletePrinterDataW");
    return DeleteData(hPrinter, kDriverDataKey, pValueName);
}

PLAT_EXPORT DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName)
{
    SplCount("DeletePrinterDataExW");
    return DeleteData(hPrinter, pKeyName, pValueName);
}

PLAT_EXPORT DWORD WINAPI DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName)
{
    SplCount("DeletePrinterKeyW");
    std::vector<std::u16string> path;
    DWORD err = KeyPath(pKeyName, &path, false);
    if (err) return err;
    PlatTxn t(true);
    if (!t.Ok()) return TxnErr(t);
    int64_t key = 0;
    err = DataKey(t, hPrinter, true, path, &key);
    if (err) return err;
    if (!key) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnErr(t);
    // Removes the key with its values and everything below it.
    if (!PlatKeyDeleteTree(t, key) || !t.Commit()) return TxnErr(t);
    return ERROR_SUCCESS;
}

PLAT_EXPORT DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                          LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData)
{
    SplCount("EnumPrinterDataW");
    if (!pcbValueName || (pData && !pcbData)) return ERROR_INVALID_PARAMETER;
    std::vector<PlatValueEntry> values;
    {
        PlatTxn t(false);
        if (!t.Ok()) return TxnErr(t);
        SplHandle hs;
        int64_t root = 0;
        DWORD err = DataRoot(t, hPrinter, false, &root, &hs);
        if (err) return err;
        // A printer without this key is treated as one without values: the enumeration ends at
        // once instead of failing.
        int64_t key = root ? PlatKeyChild(t, root, kDriverDataKey) : 0;
        if (key) values = PlatKeyValues(t, key);
        if (!t.Ok()) return TxnErr(t);
    }
    // Both sizes 0 is a question about sizes, and the index is ignored. The two maxima may come
    // from different values: "A" with 100 bytes and "Model" with 4 give 12 for the name, its null
    // included, and 100 for the data.
    if (cbValueName == 0 && cbData == 0) {
        // The sizes that are enough for every value of the printer.
        if (values.empty()) return ERROR_NO_MORE_ITEMS;
        DWORD maxName = 0, maxData = 0;
        for (auto& v : values) {
            maxName = std::max<DWORD>(maxName, static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR)));
            maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
        }
        *pcbValueName = maxName;
        if (pcbData) *pcbData = maxData;
        return ERROR_SUCCESS;
    }
    // The values are read anew on each call and the index counts within that reading, so setting
    // or deleting values during an enumeration can shift it.
    if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
    const PlatValueEntry& v = values[dwIndex];
    DWORD nameBytes = static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR));
    DWORD dataBytes = static_cast<DWORD>(v.data.size());
    *pcbValueName = nameBytes;
    if (pcbData) *pcbData = dataBytes;
    if (pType) *pType = v.type;
    // Sizes and type were set above, so a caller with too small a buffer learns what this value
    // needs. Unlike the data, the name cannot be left out: a null name buffer ends here too.
    if (!pValueName || cbValueName < nameBytes || cbData < dataBytes || (!pData && dataBytes)) return ERROR_MORE_DATA;
    memcpy(pValueName, v.name.c_str(), nameBytes);
    if (dataBytes) memcpy(pData, v.data.data(), dataBytes);
    return ERROR_SUCCESS;
}

PLAT_EXPORT DWORD WINAPI EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                                            LPDWORD pcbEnumValues, LPDWORD pnEnumValues)
{
    SplCount("EnumPrinterDataExW");
    std::vector<std::u16string> path;
    DWORD err = KeyPath(pKeyName, &path, false);
    if (err) return err;
    if (!pcbEnumValues || !pnEnumValues) return ERROR_INVALID_PARAMETER;
    *pnEnumValues = 0;
    std::vector<PlatValueEntry> values;
    {
        PlatTxn t(false);
        if (!t.Ok()) return TxnErr(t);
        int64_t key = 0;
        err = DataKey(t, hPrinter, false, path, &key);
        if (err) return err;
        if (!key) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnErr(t);
        values = PlatKeyValues(t, key);
        if (!t.Ok()) return TxnErr(t);
    }
    size_t rec = sizeof(PRINTER_ENUM_VALUESW);
    BOOL ok = SplPack(pEnumValues, cbEnumValues, pcbEnumValues, rec * values.size(), [&](SplPacker& pk, BYTE* out) {
        for (size_t i = 0; i < values.size(); i++) {
            PRINTER_ENUM_VALUESW r;
            memset(&r, 0, sizeof r);
            // An empty value gets a null pData with cbData 0. For the others the packer places the
            // data at a multiple of 8, so it can be read as a structure.
            r.pData = pk.Blob(values[i].data);
            r.cbData = static_cast<DWORD>(values[i].data.size());
            r.pValueName = pk.Str(SplS(values[i].name));
            r.cbValueName = static_cast<DWORD>((values[i].name.size() + 1) * sizeof(WCHAR));
            r.dwType = values[i].type;
            if (out) memcpy(out + i * rec, &r, rec);
        }
    });
    // SplPack reports by BOOL, while this function returns its error. *pnEnumValues is still 0
    // then.
    if (!ok) return ERROR_MORE_DATA;
    *pnEnumValues = static_cast<DWORD>(values.size());
    return ERROR_SUCCESS;
}

PLAT_EXPORT DWORD WINAPI EnumPrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName, LPWSTR pSubkey, DWORD cbSubkey,
                                         LPDWORD pcbSubkey)
{
    SplCount("EnumPrinterKeyW");
    std::vector<std::u16string> path;
    DWORD err = KeyPath(pKeyName, &path, true);
    if (err) return err;
    if (!pcbSubkey) return ERROR_INVALID_PARAMETER;
    std::u16string multi;
    {
        PlatTxn t(false);
        if (!t.Ok()) return TxnErr(t);
        int64_t key = 0;
        err = DataKey(t, hPrinter, false, path, &key);
        if (err) return err;
        if (!key) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnErr(t);
        // Builds a list of null-terminated names with one more null at the end: "A" and "Bc" take
        // 2 + 3 + 1 = 6 units, 12 bytes. Only direct children are listed, so a caller walks deeper
        // one key at a time.
        for (auto& c : PlatKeyChildren(t, key)) {
            multi += c.name;
            multi.push_back(0);
        }
        if (!t.Ok()) return TxnErr(t);
    }
    multi.push_back(0);
    // A list without names would be a single null; a second one is added, so the result is 4 bytes
    // long and ends in two nulls like any other.
    if (multi.size() == 1) multi.push_back(0);
    // In bytes, not in characters, the same unit as cbSubkey.
    DWORD need = static_cast<DWORD>(multi.size() * sizeof(WCHAR));
    *pcbSubkey = need;
    if (!pSubkey || cbSubkey < need) return ERROR_MORE_DATA;
    memcpy(pSubkey, multi.data(), need);
    return ERROR_SUCCESS;
}
