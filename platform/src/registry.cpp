// The registry, kept in the root's machine.db: HKEY_LOCAL_MACHINE, HKEY_USERS with one hive
// per user SID, HKEY_CURRENT_USER as the configured user's hive and HKEY_CLASSES_ROOT as
// HKLM\SOFTWARE\Classes. Names are case-insensitive, values are stored byte for byte as given
// (a REG_SZ written without its terminator reads back without it). Every call is one
// transaction. Subkeys enumerate in the order of their case-folded names, values in the
// order they were first created (a value that is written again keeps its place).
//
// Access follows the usual defaults of a Windows machine: administrators may do everything;
// other users may read HKEY_LOCAL_MACHINE and HKEY_USERS and have full access to their own
// hive only. A key handle keeps the rights it was opened with.
#include "keytree.h"
#include "security_internal.h"
#include <errno.h>
#include "internal_text.h"
#include <mutex>
#include <set>

namespace {
// The kind is set when the object is made and asked for again in every lookup and close, so a
// handle that does not name a registry key comes back as ERROR_INVALID_HANDLE.
const int kKeyKind = 0x101;  // kernel handle kind of an open registry key

// The hive is what access is decided by. HIVE_USERS_ROOT is HKEY_USERS itself; whatever lies below
// it counts as HIVE_USER, together with the SID that names the hive.
enum Hive { HIVE_MACHINE, HIVE_USERS_ROOT, HIVE_USER };

// The object behind an open HKEY. base has to stay the first member, because the code casts
// between PlatObject* and RegKeyObj* in both directions.
struct RegKeyObj {
    PlatObject base;
    int64_t key;
    ACCESS_MASK granted;
    // Root generation at the time of opening. Resolve refuses the handle once the current
    // generation differs, since key ids belong to the root they were read from.
    DWORD generation;
    Hive hive;
    std::string userSid;  // for HIVE_USER: the folded SID text of the hive
};

// A key an operation starts from: a predefined key or an open handle.
struct KeyRef {
    // 0 stands for no key here and in the results of the tree walks.
    int64_t key = 0;
    ACCESS_MASK granted = 0;
    Hive hive = HIVE_MACHINE;
    std::string userSid;
};

// The WOW64 view bits are accepted in a request for any hive the caller may use, then stripped by
// Grant. Nothing else looks at them, so both views reach the same keys.
const ACCESS_MASK kWowBits = KEY_WOW64_64KEY | KEY_WOW64_32KEY;
GENERIC_MAPPING g_keyMapping = {KEY_READ, KEY_WRITE, KEY_EXECUTE, KEY_ALL_ACCESS};

// Deletes through the real type so that userSid is destroyed with the object. It is handed to
// PlatObjectInit and not called directly here.
void DestroyKey(PlatObject* o) { delete reinterpret_cast<RegKeyObj*>(o); }

// Folded in the same way as the SID that HiveOf takes from a path, so the two can be compared with
// ==.
std::string OwnSidText()
{
    return PlatFoldName(PlatUtf8ToWide(PlatSidText(PlatUserSid(PlatConfig().userName)).c_str()).c_str());
}

// What the calling identity may do in a hive.
ACCESS_MASK Allowed(Hive hive, const std::string& userSid)
{
    PlatIdentity id;
    PlatEffectiveIdentity(&id);
    // SYNCHRONIZE and the view bits are added because Grant rejects every bit that is missing from
    // this mask.
    ACCESS_MASK all = KEY_ALL_ACCESS | SYNCHRONIZE | kWowBits;
    if (id.admin) return all;
    switch (hive) {
    case HIVE_MACHINE:
    case HIVE_USERS_ROOT: return KEY_READ | SYNCHRONIZE | kWowBits;
    // Both sides are folded text. A user whose SID does not match gets 0, so not even reading
    // another user's hive is possible without being an administrator.
    case HIVE_USER: return userSid == PlatFoldName(PlatUtf8ToWide(PlatSidText(id.userSid).c_str()).c_str()) ? all : 0;
    }
    return 0;
}

// The rights a handle gets: the request with generic rights mapped, MAXIMUM_ALLOWED as all
// the hive allows. FALSE when something asked for is not allowed.
bool Grant(ACCESS_MASK desired, Hive hive, const std::string& userSid, ACCESS_MASK* granted)
{
    // Example: a user who is no administrator asks for GENERIC_READ in HIVE_MACHINE. It maps to
    // KEY_READ, which is inside the allowed mask, and is granted. KEY_SET_VALUE is outside it, so
    // the answer is false and *granted is left alone.
    ACCESS_MASK allowed = Allowed(hive, userSid);
    bool maximum = (desired & MAXIMUM_ALLOWED) != 0;
    // The flag is no right of its own and is not in the allowed mask, so leaving it in would make
    // the test below fail. Rights named next to it must still be allowed.
    desired &= ~MAXIMUM_ALLOWED;
    MapGenericMask(&desired, &g_keyMapping);
    if (desired & ~allowed) return false;
    *granted = (maximum ? allowed : desired) & ~kWowBits;
    // MAXIMUM_ALLOWED fails only where nothing is allowed, as in another user's hive. A plain
    // request for 0 succeeds, but the handle then fails every call that checks a right.
    return maximum ? *granted != 0 : true;
}

// Creates the configured user's hive (with its Software key) on first use in this root.
LONG EnsureUserHive(int64_t* key)
{
    // Guards only the set of known hives, not the database. Two threads may both reach the writing
    // part, which therefore has to cope with a hive that already exists.
    static std::mutex lock;
    // Hives already ensured by this process, by root generation and SID, so a change of root or of
    // configured user makes the check run again.
    static std::set<std::pair<DWORD, std::string>> known;
    std::string sidText = PlatSidText(PlatUserSid(PlatConfig().userName));
    std::u16string wsid = PlatUtf8ToWide(sidText.c_str());
    {
        // The usual case needs only this reading transaction. The block ends it before the writing
        // one begins.
        PlatTxn t(false);
        if (!t.Ok()) return static_cast<LONG>(t.Error());
        *key = PlatKeyChild(t, PLAT_KEY_USERS, wsid);
        std::lock_guard<std::mutex> g(lock);
        // Both conditions count: a known hive that was deleted meanwhile has key 0 and is created
        // again, and an existing hive not seen before still gets its Software key below.
        if (*key && known.count({PlatGetRootGeneration(), sidText})) return ERROR_SUCCESS;
    }
    PlatTxn t(true);
    if (!t.Ok()) return static_cast<LONG>(t.Error());
    bool created;
    *key = PlatKeyCreate(t, PLAT_KEY_USERS, {wsid}, nullptr, false, &created);
    if (*key) PlatKeyCreate(t, *key, {u"Software"}, nullptr, false, &created);
    // Leaving before the commit means the hive is not remembered, so the next call tries again.
    if (!*key || !t.Commit()) return static_cast<LONG>(t.Error() ? t.Error() : ERROR_REGISTRY_IO_FAILED);
    std::lock_guard<std::mutex> g(lock);
    // Recorded only after the commit, so the set does not name a hive whose creation failed.
    known.insert({PlatGetRootGeneration(), sidText});
    return ERROR_SUCCESS;
}

// Turns a predefined key or a handle into a KeyRef. Predefined keys take their rights anew on
// every call, while a handle brings those it was opened with. Whether the key still exists is left
// to the caller's transaction.
LONG Resolve(HKEY h, KeyRef* ref)
{
    if (h == HKEY_LOCAL_MACHINE || h == HKEY_CLASSES_ROOT) {
        ref->hive = HIVE_MACHINE;
        ref->key = PLAT_KEY_MACHINE;
        if (h == HKEY_CLASSES_ROOT) {
            PlatTxn t(false);
            if (!t.Ok()) return static_cast<LONG>(t.Error());
            // Looked up on each call, so HKEY_CLASSES_ROOT fails with ERROR_FILE_NOT_FOUND for as
            // long as SOFTWARE\Classes does not exist.
            ref->key = PlatKeyWalk(t, PLAT_KEY_MACHINE, {u"SOFTWARE", u"Classes"});
            if (!ref->key) return ERROR_FILE_NOT_FOUND;
        }
        // The result can be ignored: every identity may at least read this hive, so the maximum is
        // never empty.
        Grant(MAXIMUM_ALLOWED, ref->hive, std::string(), &ref->granted);
        return ERROR_SUCCESS;
    }
    if (h == HKEY_USERS) {
        ref->hive = HIVE_USERS_ROOT;
        ref->key = PLAT_KEY_USERS;
        Grant(MAXIMUM_ALLOWED, ref->hive, std::string(), &ref->granted);
        return ERROR_SUCCESS;
    }
    if (h == HKEY_CURRENT_USER) {
        LONG rc = EnsureUserHive(&ref->key);
        if (rc != ERROR_SUCCESS) return rc;
        ref->hive = HIVE_USER;
        // Carried along so that keys opened below are checked against this SID by Grant.
        ref->userSid = OwnSidText();
        ref->granted = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    PlatObject* o = PlatHandleRef(reinterpret_cast<HANDLE>(h), kKeyKind);
    if (!o) return ERROR_INVALID_HANDLE;
    RegKeyObj* k = reinterpret_cast<RegKeyObj*>(o);
    // Compared while the reference is held. The fields are copied before the release for the same
    // reason: the release may destroy the object if the handle is closed at the same time.
    bool current = k->generation == PlatGetRootGeneration();
    ref->key = k->key;
    ref->granted = k->granted;
    ref->hive = k->hive;
    ref->userSid = k->userSid;
    PlatObjectRelease(o);
    return current ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Hive of a key reached from `base` through `path`.
void HiveOf(const KeyRef& base, const std::vector<std::u16string>& path, Hive* hive, std::string* userSid)
{
    *hive = base.hive;
    *userSid = base.userSid;
    if (base.hive == HIVE_USERS_ROOT && !path.empty()) {
        *hive = HIVE_USER;
        *userSid = PlatFoldName(path[0].c_str(), static_cast<ptrdiff_t>(path[0].size()));
    }
}

// Wraps a key id in a new handle. On success the object belongs to the handle; *out is written
// only then.
LONG NewKeyHandle(int64_t key, ACCESS_MASK granted, Hive hive, const std::string& userSid, PHKEY out)
{
    RegKeyObj* k = new RegKeyObj();
    PlatObjectInit(&k->base, kKeyKind, DestroyKey);
    k->key = key;
    k->granted = granted;
    k->generation = PlatGetRootGeneration();
    k->hive = hive;
    k->userSid = userSid;
    HANDLE h = PlatHandleAlloc(&k->base);
    if (!h) {
        // No handle took the object over, so the reference from PlatObjectInit is given up here.
        PlatObjectRelease(&k->base);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    *out = reinterpret_cast<HKEY>(h);
    return ERROR_SUCCESS;
}

// The fixed top keys and each direct child of HKEY_USERS, that is, each user's hive. DeleteKey
// refuses to remove these.
bool IsHiveRoot(PlatTxn& t, int64_t key)
{
    if (key == PLAT_KEY_MACHINE || key == PLAT_KEY_USERS || key == PLAT_KEY_SPOOLER) return true;
    return PlatKeyParent(t, key) == PLAT_KEY_USERS;
}

// For use after a failure only. The fallback keeps a transaction without an error code from being
// reported as 0, which is ERROR_SUCCESS.
LONG TxnError(const PlatTxn& t) { return static_cast<LONG>(t.Error() ? t.Error() : ERROR_REGISTRY_IO_FAILED); }

// What every call on an open key begins with: the handle resolved, the access right checked,
// a transaction begun (writing or not) and the key still present in it; then body's answer,
// or the error of the first of those steps that failed.
template <typename Body> LONG WithPresentKey(HKEY hKey, ACCESS_MASK right, bool write, Body body)
{
    KeyRef ref;
    LONG rc = Resolve(hKey, &ref);
    if (rc != ERROR_SUCCESS) return rc;
    // One common bit is enough to pass, so right should be a single right, as it is in the calls
    // here; a combined mask would not be checked in full.
    if (!(ref.granted & right)) return ERROR_ACCESS_DENIED;
    PlatTxn t(write);
    if (!t.Ok()) return TxnError(t);
    // The key may have been deleted through another handle since this one was opened.
    if (!PlatKeyExists(t, ref.key)) return ERROR_KEY_DELETED;
    return body(t, ref);
}

// A null name and an empty name both mean the key's default value.
std::u16string ValueName(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }

// --- ANSI text of the A functions: the configured ANSI code page. -------------------------
std::string WideBytesToAnsi(const std::string& wideBytes)
{
    // Stored data may have any length. The division drops an odd last byte, so 5 bytes give 2
    // characters, and the copy avoids reading the bytes through a wider pointer type.
    std::u16string w(wideBytes.size() / 2, u'\0');
    if (!w.empty()) memcpy(&w[0], wideBytes.data(), w.size() * 2);
    return PlatWideToMulti(CP_ACP, w.data(), w.size());
}

// Converts exactly n bytes, including a terminator if the caller counted one: "AB" with its
// terminator is 3 bytes and becomes 6. Without one, none is added.
std::string AnsiToWideBytes(const char* s, size_t n)
{
    std::u16string w = PlatMultiToWide(CP_ACP, s, n);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
}

std::u16string AnsiName(LPCSTR s) { return PlatAnsiToWide(s); }

// The types whose data the A functions convert. Data of other types passes through them byte for
// byte.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Keys opened recently without creating (found or not), each with the database's mark taken
// before the walk: the walk is not repeated while the database did not change.
struct CachedWalk {
    PlatDbMark mark;
    int64_t base;
    std::u16string path;  // the components joined by '\\'
    // Kept apart from key so that a cached answer can still tell ERROR_KEY_DELETED from
    // ERROR_FILE_NOT_FOUND.
    bool baseExists;
    int64_t key;  // 0: not there
};
// Guards both the cache and g_walkCacheNext.
std::mutex g_walkCacheLock;
// Never destroyed, so a registry call made late during process exit still finds a usable vector.
std::vector<CachedWalk>& g_walkCache = *new std::vector<CachedWalk>;
constexpr size_t kWalkCacheSize = 64;
// The slot to be overwritten next once the cache is full.
size_t g_walkCacheNext = 0;

// Gives the cache its key: the components A and B become A\B, and an empty path becomes an empty
// string.
std::u16string JoinPath(const std::vector<std::u16string>& path)
{
    std::u16string n;
    for (auto& c : path) n += (n.empty() ? u"" : u"\\") + c;
    return n;
}

// Only an entry with the very same mark counts as a hit; one from before a change is passed over.
// The outputs are untouched when false is returned.
bool FindWalk(const PlatDbMark& now, int64_t base, const std::u16string& path, bool* baseExists, int64_t* key)
{
    std::lock_guard<std::mutex> g(g_walkCacheLock);
    for (auto& w : g_walkCache)
        // Names that differ in length differ (case folds unit for unit).
        if (w.base == base && w.path.size() == path.size() && w.mark == now &&
            PlatWcsICmp(w.path.c_str(), path.c_str()) == 0) {
            *baseExists = w.baseExists;
            *key = w.key;
            return true;
        }
    return false;
}

void KeepWalk(const PlatDbMark& mark, int64_t base, const std::u16string& path, bool baseExists, int64_t key)
{
    // Without a valid mark a later change could not be noticed, so the result is not kept.
    if (!mark.valid) return;
    std::lock_guard<std::mutex> g(g_walkCacheLock);
    CachedWalk w{mark, base, path, baseExists, key};
    for (auto& old : g_walkCache)
        if (old.base == base && old.path.size() == path.size() && PlatWcsICmp(old.path.c_str(), path.c_str()) == 0) {
            // Replaces the entry whatever its mark, so a base and path have one entry at most and
            // outdated ones do not pile up for the same key.
            old = std::move(w);
            return;
        }
    if (g_walkCache.size() < kWalkCacheSize) {
        g_walkCache.push_back(std::move(w));
        return;
    }
    // Slots are reused in turn: with 64 entries filled, the next new walk overwrites slot 0, the
    // one after it slot 1, and after slot 63 it starts over at 0.
    g_walkCache[g_walkCacheNext] = std::move(w);
    g_walkCacheNext = (g_walkCacheNext + 1) % kWalkCacheSize;
}

// Common path of all opens and creates. Access is settled before the key is looked for, so a
// refused caller does not learn whether it exists. cls and options matter only when a key is
// really created.
LONG OpenOrCreate(HKEY hKey, LPCWSTR lpSubKey, LPCWSTR cls, DWORD options, REGSAM sam, bool create, PHKEY out,
                  LPDWORD disposition)
{
    if (!out) return ERROR_INVALID_PARAMETER;
    KeyRef base;
    LONG rc = Resolve(hKey, &base);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> path;
    DWORD err = ERROR_SUCCESS;
    if (!PlatKeySplit(lpSubKey, &path, &err)) return static_cast<LONG>(err);
    Hive hive;
    std::string userSid;
    HiveOf(base, path, &hive, &userSid);
    ACCESS_MASK granted = 0;
    if (!Grant(sam, hive, userSid, &granted)) return ERROR_ACCESS_DENIED;

    // An open that creates nothing asked again while the database did not change finds what the
    // last one found.
    PlatDbMark mark;
    // The mark comes before the walk on purpose. If the database changes in between, the result is
    // stored under the older mark and is not found again; a mark taken afterwards would make an
    // outdated result look current. When no mark can be had, the open goes through the transaction
    // below.
    if (!create && PlatDbTakeMark(&mark)) {
        std::u16string joined = JoinPath(path);
        bool baseExists = false;
        int64_t found = 0;
        if (!FindWalk(mark, base.key, joined, &baseExists, &found)) {
            PlatTxn t(false);
            if (!t.Ok()) return TxnError(t);
            baseExists = PlatKeyExists(t, base.key);
            found = baseExists ? PlatKeyWalk(t, base.key, path) : 0;
            // A failed read also leaves found at 0. It must not enter the cache as a key that is
            // not there.
            if (!t.Ok()) return TxnError(t);
            KeepWalk(mark, base.key, joined, baseExists, found);
        }
        if (!baseExists) return ERROR_KEY_DELETED;
        if (!found) return ERROR_FILE_NOT_FOUND;
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
        // Only the key id comes from the cache. The rights were worked out for this caller above,
        // and each open gets a handle of its own.
        return NewKeyHandle(found, granted, hive, userSid, out);
    }
    PlatTxn t(create);
    if (!t.Ok()) return TxnError(t);
    if (!PlatKeyExists(t, base.key)) return ERROR_KEY_DELETED;
    // Looks before creating, so an existing key is opened without the right to make subkeys, and
    // nothing is committed in that case.
    int64_t key = PlatKeyWalk(t, base.key, path);
    bool created = false;
    if (!key) {
        if (!t.Ok()) return TxnError(t);
        if (!create) return ERROR_FILE_NOT_FOUND;
        // Creating needs the right to make subkeys where the new keys go.
        if (!(Allowed(hive, userSid) & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        key = PlatKeyCreate(t, base.key, path, cls, (options & REG_OPTION_VOLATILE) != 0, &created);
        // Committed before the handle is made, so the handle refers to a key that other
        // transactions can see.
        if (!key || !t.Commit()) return TxnError(t);
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return NewKeyHandle(key, granted, hive, userSid, out);
}

LONG QueryValue(HKEY hKey, const std::u16string& name, LPDWORD lpType, std::string* data)
{
    return WithPresentKey(hKey, KEY_QUERY_VALUE, false, [&](PlatTxn& t, const KeyRef& ref) -> LONG {
        DWORD type = 0;
        // A false result means either no such value or a failed read; the state of the transaction
        // tells which. The other lookups here use the same test.
        if (!PlatValueGet(t, ref.key, name, &type, data)) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnError(t);
        if (lpType) *lpType = type;
        return ERROR_SUCCESS;
    });
}

// For 10 bytes of data, a buffer of 4 gives ERROR_MORE_DATA with *lpcbData set to 10 and nothing
// copied. A null lpData gives success with the size 10, which is how callers ask for the size.
LONG CopyOut(const std::string& data, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpcbData) return ERROR_SUCCESS;
    DWORD size = static_cast<DWORD>(data.size());
    if (lpData && *lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData && size) memcpy(lpData, data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

LONG SetValue(HKEY hKey, const std::u16string& name, DWORD type, const void* data, size_t n)
{
    // 16383 characters is the documented Windows limit for a value name.
    if (name.size() > 16383) return ERROR_INVALID_PARAMETER;
    return WithPresentKey(hKey, KEY_SET_VALUE, true, [&](PlatTxn& t, const KeyRef& ref) -> LONG {
        if (!PlatValueSet(t, ref.key, name, type, data, n) || !t.Commit()) return TxnError(t);
        return ERROR_SUCCESS;
    });
}

// Copies a name into a caller's buffer of *cch characters (with the terminator); on success
// *cch is the length without it.
LONG CopyName(const std::u16string& s, LPWSTR buf, LPDWORD cch)
{
    // The terminator needs room too: "Run" fits when *cch is 4, which then becomes 3, but not when
    // it is 3. On failure *cch is unchanged, so a caller that should report the needed length sets
    // it itself.
    if (s.size() + 1 > *cch) return ERROR_MORE_DATA;
    memcpy(buf, s.data(), s.size() * sizeof(WCHAR));
    buf[s.size()] = 0;
    *cch = static_cast<DWORD>(s.size());
    return ERROR_SUCCESS;
}
}

PLAT_EXPORT LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    return OpenOrCreate(hKey, lpSubKey, nullptr, 0, samDesired, false, phkResult, nullptr);
}

PLAT_EXPORT LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    std::u16string sub = AnsiName(lpSubKey);
    // A null subkey is passed on as null and not as the empty string the conversion yields, so
    // both variants treat it alike.
    return OpenOrCreate(hKey, lpSubKey ? sub.c_str() : nullptr, nullptr, 0, samDesired, false, phkResult, nullptr);
}

PLAT_EXPORT LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    // Hands back the same handle and opens no new one, so closing *phkResult also closes hKey.
    if (!lpSubKey || !*lpSubKey) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return OpenOrCreate(hKey, lpSubKey, nullptr, 0, MAXIMUM_ALLOWED, false, phkResult, nullptr);
}

PLAT_EXPORT LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                           REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                           PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return OpenOrCreate(hKey, lpSubKey, lpClass, dwOptions, samDesired, true, phkResult, lpdwDisposition);
}

PLAT_EXPORT LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    // As in RegOpenKeyW, the caller gets hKey itself and not a second handle.
    if (!lpSubKey || !*lpSubKey) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return OpenOrCreate(hKey, lpSubKey, nullptr, 0, MAXIMUM_ALLOWED, true, phkResult, nullptr);
}

PLAT_EXPORT LSTATUS WINAPI RegCloseKey(HKEY hKey)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hKey);
    // The predefined keys are a run of constants and not handles from the handle table, so closing
    // one succeeds and changes nothing.
    if (v >= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) && v <= reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_CONFIG))
        return ERROR_SUCCESS;
    return PlatHandleClose(reinterpret_cast<HANDLE>(hKey), kKeyKind) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

PLAT_EXPORT LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                            LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::string data;
    // lpType is filled in by the lookup, so the caller has the type even when the data does not
    // fit.
    LONG rc = QueryValue(hKey, ValueName(lpValueName), lpType, &data);
    if (rc != ERROR_SUCCESS) return rc;
    return CopyOut(data, lpData, lpcbData);
}

PLAT_EXPORT LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                            LPDWORD lpcbData)
{
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::string data;
    // Held locally because the type decides about the conversion even when the caller passes no
    // lpType.
    DWORD type = 0;
    LONG rc = QueryValue(hKey, AnsiName(lpValueName), &type, &data);
    if (rc != ERROR_SUCCESS) return rc;
    if (lpType) *lpType = type;
    // Text values are answered in the ANSI code page.
    if (IsStringType(type)) data = WideBytesToAnsi(data);
    // Sizes refer to the converted text: a stored "AB" with its terminator takes 6 bytes but is
    // reported as 3 in a single-byte code page.
    return CopyOut(data, lpData, lpcbData);
}

PLAT_EXPORT LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                          DWORD cbData)
{
    // A null pointer is fine with a size of 0, which stores an empty value.
    if (!lpData && cbData) return ERROR_NOACCESS;
    return SetValue(hKey, ValueName(lpValueName), dwType, lpData, cbData);
}

PLAT_EXPORT LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                          DWORD cbData)
{
    if (!lpData && cbData) return ERROR_NOACCESS;
    if (IsStringType(dwType)) {
        // Stored as UTF-16, so the W functions read the same text. The size that is stored is that
        // of the converted data, not cbData.
        std::string wide = AnsiToWideBytes(reinterpret_cast<const char*>(lpData), cbData);
        return SetValue(hKey, AnsiName(lpValueName), dwType, wide.data(), wide.size());
    }
    return SetValue(hKey, AnsiName(lpValueName), dwType, lpData, cbData);
}

PLAT_EXPORT LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return WithPresentKey(hKey, KEY_SET_VALUE, true, [&](PlatTxn& t, const KeyRef& ref) -> LONG {
        if (!PlatValueDelete(t, ref.key, ValueName(lpValueName))) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnError(t);
        return t.Commit() ? ERROR_SUCCESS : TxnError(t);
    });
}

// Shared by RegDeleteKey and RegDeleteTree. All removals happen in one transaction, so an error on
// the way leaves the tree as it was.
static LSTATUS DeleteKey(HKEY hKey, LPCWSTR lpSubKey, bool tree)
{
    KeyRef base;
    LONG rc = Resolve(hKey, &base);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::u16string> path;
    DWORD err = ERROR_SUCCESS;
    if (!PlatKeySplit(lpSubKey, &path, &err)) return static_cast<LONG>(err);
    Hive hive;
    std::string userSid;
    HiveOf(base, path, &hive, &userSid);
    // Tests the caller's rights in the hive and not those of the handle. KEY_READ does not contain
    // DELETE, so ordinary users can delete only in their own hive.
    if (!(Allowed(hive, userSid) & DELETE)) return ERROR_ACCESS_DENIED;
    PlatTxn t(true);
    if (!t.Ok()) return TxnError(t);
    if (!PlatKeyExists(t, base.key)) return ERROR_KEY_DELETED;
    int64_t key = PlatKeyWalk(t, base.key, path);
    if (!key) return t.Ok() ? ERROR_FILE_NOT_FOUND : TxnError(t);
    // It is the null pointer that selects this branch. The key itself stays, so the test for hive
    // roots does not apply.
    if (tree && !lpSubKey) {
        // RegDeleteTree without a subkey empties the key itself.
        for (auto& c : PlatKeyChildren(t, key))
            if (!PlatKeyDeleteTree(t, c.id)) return TxnError(t);
        for (auto& v : PlatKeyValues(t, key)) PlatValueDelete(t, key, v.name);
    } else {
        if (IsHiveRoot(t, key)) return ERROR_ACCESS_DENIED;
        // A key with subkeys is not deleted by RegDeleteKey.
        if (!tree && PlatKeyHasChildren(t, key)) return ERROR_ACCESS_DENIED;
        if (!PlatKeyDeleteTree(t, key)) return TxnError(t);
    }
    return t.Commit() ? ERROR_SUCCESS : TxnError(t);
}

PLAT_EXPORT LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    // With a null subkey DeleteKey would go for the key behind hKey itself.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return DeleteKey(hKey, lpSubKey, false);
}

PLAT_EXPORT LSTATUS WINAPI RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) { return DeleteKey(hKey, lpSubKey, true); }

PLAT_EXPORT LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                         LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (!lpName || !lpcchName || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    return WithPresentKey(hKey, KEY_ENUMERATE_SUB_KEYS, false, [&](PlatTxn& t, const KeyRef& ref) -> LONG {
        PlatKeyEntry e;
        if (!PlatKeyChildAt(t, ref.key, dwIndex, &e)) return t.Ok() ? ERROR_NO_MORE_ITEMS : TxnError(t);
        // Both buffers are checked before either is written. On ERROR_MORE_DATA the names and
        // lengths are therefore untouched, and the two CopyName calls below cannot fail.
        if (e.name.size() + 1 > *lpcchName || (lpClass && e.cls.size() + 1 > *lpcchClass)) return ERROR_MORE_DATA;
        CopyName(e.name, lpName, lpcchName);
        if (lpClass) CopyName(e.cls, lpClass, lpcchClass);
        if (lpftLastWriteTime) {
            // A FILETIME is a 64-bit count in two halves: 0x01D9000000000005 gives low 5 and high
            // 0x01D90000.
            lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(e.mtime);
            lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(e.mtime) >> 32);
        }
        return ERROR_SUCCESS;
    });
}

PLAT_EXPORT LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                         LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (!lpName || !lpcchName || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    // Room for a key name of 255 characters, the Windows limit, and its terminator. A class that
    // does not fit its buffer makes the W call answer ERROR_MORE_DATA.
    WCHAR name[256], cls[1024];
    DWORD cchName = 256, cchClass = 1024;
    LONG rc = RegEnumKeyExW(hKey, dwIndex, name, &cchName, lpReserved, lpClass ? cls : nullptr,
                            lpClass ? &cchClass : nullptr, lpftLastWriteTime);
    if (rc != ERROR_SUCCESS) return rc;
    // The W call returns lengths in characters without the terminator, hence the factor 2 for
    // bytes.
    std::string n = WideBytesToAnsi(std::string(reinterpret_cast<char*>(name), cchName * 2));
    std::string c = lpClass ? WideBytesToAnsi(std::string(reinterpret_cast<char*>(cls), cchClass * 2)) : std::string();
    // Checked again after the conversion, because a multi-byte code page may need more bytes than
    // there were characters.
    if (n.size() + 1 > *lpcchName || (lpClass && c.size() + 1 > *lpcchClass)) return ERROR_MORE_DATA;
    memcpy(lpName, n.c_str(), n.size() + 1);
    *lpcchName = static_cast<DWORD>(n.size());
    if (lpClass) {
        memcpy(lpClass, c.c_str(), c.size() + 1);
        *lpcchClass = static_cast<DWORD>(c.size());
    }
    return ERROR_SUCCESS;
}

PLAT_EXPORT LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                         LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    return WithPresentKey(hKey, KEY_QUERY_VALUE, false, [&](PlatTxn& t, const KeyRef& ref) -> LONG {
        PlatValueEntry e;
        if (!PlatValueAt(t, ref.key, dwIndex, &e)) return t.Ok() ? ERROR_NO_MORE_ITEMS : TxnError(t);
        if (e.name.size() + 1 > *lpcchValueName) return ERROR_MORE_DATA;
        if (lpType) *lpType = e.type;
        // The data goes first because it can fail. On ERROR_MORE_DATA *lpcchValueName still holds
        // the buffer's size and the call can be repeated with a larger data buffer.
        LONG rc = CopyOut(e.data, lpData, lpcbData);
        if (rc != ERROR_SUCCESS) return rc;
        CopyName(e.name, lpValueName, lpcchValueName);
        return ERROR_SUCCESS;
    });
}

PLAT_EXPORT LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                            LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                            LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                            LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime)
{
    if (lpClass && !lpcchClass) return ERROR_INVALID_PARAMETER;
    KeyRef ref;
    LONG rc = Resolve(hKey, &ref);
    if (rc != ERROR_SUCCESS) return rc;
    if (!(ref.granted & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    PlatTxn t(false);
    if (!t.Ok()) return TxnError(t);
    PlatKeyEntry self;
    // Reading the key's own entry also shows whether it still exists, so no separate check is
    // made.
    if (!PlatKeyInfo(t, ref.key, &self)) return t.Ok() ? ERROR_KEY_DELETED : TxnError(t);
    std::vector<PlatKeyEntry> kids = PlatKeyChildren(t, ref.key);
    std::vector<PlatValueEntry> vals = PlatKeyValues(t, ref.key);
    // A failed read could leave the lists short, so nothing is counted before this test.
    if (!t.Ok()) return TxnError(t);
    DWORD maxKey = 0, maxClass = 0, maxName = 0, maxData = 0;
    for (auto& k : kids) {
        // Name and class lengths are in characters without a terminator, so a caller has to add 1
        // for its buffer. Data lengths below are in bytes.
        maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(k.name.size()));
        maxClass = std::max<DWORD>(maxClass, static_cast<DWORD>(k.cls.size()));
    }
    for (auto& v : vals) {
        maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpClass) {
        // If the class does not fit, the call ends here with the needed length, not counting the
        // terminator, and none of the counts are filled in.
        rc = CopyName(self.cls, lpClass, lpcchClass);
        if (rc != ERROR_SUCCESS) {
            *lpcchClass = static_cast<DWORD>(self.cls.size());
            return rc;
        }
    } else if (lpcchClass) {
        *lpcchClass = static_cast<DWORD>(self.cls.size());
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(kids.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = maxClass;
    if (lpcValues) *lpcValues = static_cast<DWORD>(vals.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) {
        // The keys have the default security of their hive: owner, group and a DACL.
        std::string admins = PlatWellKnownSid(PLAT_SID_ADMINS), system = PlatWellKnownSid(PLAT_SID_SYSTEM);
        // Built only to measure it; the descriptor itself is not returned.
        std::string sd = PlatBuildSd(admins, system,
                                     {{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, admins},
                                      {ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, system},
                                      {ACCESS_ALLOWED_ACE_TYPE, 0, KEY_READ, PlatWellKnownSid(PLAT_SID_USERS)}});
        *lpcbSecurityDescriptor = static_cast<DWORD>(sd.size());
    }
    if (lpftLastWriteTime) {
        lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(self.mtime);
        lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(self.mtime) >> 32);
    }
    return ERROR_SUCCESS;
}

PLAT_EXPORT LSTATUS WINAPI RegFlushKey(HKEY hKey)
{
    // Every change is committed to disk by the call that makes it.
    KeyRef ref;
    // What remains to be done is to report a handle that is not valid.
    return Resolve(hKey, &ref);
}
