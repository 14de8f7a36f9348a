// The key tree shared by the registry and the printer data (see keytree.h).
#include "keytree.h"

namespace {
std::string U8(const std::u16string& s) { return PlatWideToUtf8(s.c_str(), static_cast<ptrdiff_t>(s.size())); }
// The folded form is what lookups compare and what subkeys are sorted by. Each statement that
// writes or searches a fold column must use this function, or names would stop matching.
std::string Fold(const std::u16string& s) { return PlatFoldName(s.c_str(), static_cast<ptrdiff_t>(s.size())); }
std::u16string W(const std::string& s) { return PlatUtf8ToWide(s.c_str(), static_cast<ptrdiff_t>(s.size())); }
}

// Counts UTF-16 units, not bytes or code points: a character outside the basic plane takes four
// bytes in UTF-8 and counts as 2.
size_t PlatWideLength(const std::string& utf8) { return W(utf8).size(); }

bool PlatKeySplit(LPCWSTR path, std::vector<std::u16string>* parts, DWORD* error)
{
    // A null path counts as empty and succeeds. After a failure the vector may still hold the
    // components read before the bad one, so callers should go by the return value.
    parts->clear();
    if (!path) return true;
    size_t n = PlatWcsLen(path);
    if (n && path[0] == '\\') {
        *error = ERROR_BAD_PATHNAME;
        return false;
    }
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j < n && path[j] != '\\') j++;
        if (j == i) {
            *error = ERROR_BAD_PATHNAME;
            return false;
        }
        if (j - i > 255) {
            *error = ERROR_INVALID_PARAMETER;
            return false;
        }
        parts->emplace_back(path + i, j - i);
        i = j + 1;
        // One trailing backslash ends the path.
        if (i == n) break;
    }
    return true;
}

bool PlatKeyExists(PlatTxn& t, int64_t key)
{
    PlatStmt q(t, "SELECT 1 FROM reg_keys WHERE id = ?1");
    q.Int(1, key);
    return q.Step() == SQLITE_ROW;
}

// 0 means not found, so no key may have 0 as its id.
int64_t PlatKeyChild(PlatTxn& t, int64_t parent, const std::u16string& name)
{
    PlatStmt q(t, "SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
    q.Int(1, parent).Text(2, Fold(name));
    return q.Step() == SQLITE_ROW ? q.ColInt(0) : 0;
}

// An empty path gives base back without checking that it exists; PlatKeyExists does that.
int64_t PlatKeyWalk(PlatTxn& t, int64_t base, const std::vector<std::u16string>& path)
{
    int64_t k = base;
    for (auto& p : path) {
        k = PlatKeyChild(t, k, p);
        if (!k) return 0;
    }
    return k;
}

// Walks down like PlatKeyWalk but inserts what is missing. Keys that already exist keep their
// class and volatile flag. With A present, creating A\B\C inserts B and C, touches A and B, and
// gives cls to C alone; the volatile flag goes to both. An empty path returns base with *created
// false.
int64_t PlatKeyCreate(PlatTxn& t, int64_t base, const std::vector<std::u16string>& path, LPCWSTR cls, bool isVolatile,
                      bool* created)
{
    int64_t k = base;
    *created = false;
    for (size_t i = 0; i < path.size(); i++) {
        int64_t c = PlatKeyChild(t, k, path[i]);
        if (!c) {
            bool last = i + 1 == path.size();
            PlatStmt ins(t,
                         "INSERT INTO reg_keys(parent, name, fold, class, volatile, mtime) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
            ins.Int(1, k).Text(2, U8(path[i])).Text(3, Fold(path[i]));
            ins.Text(4, last && cls ? PlatWideToUtf8(cls) : std::string()).Int(5, isVolatile ? 1 : 0);
            ins.Int(6, PlatNowFileTime());
            if (!ins.Run()) return 0;
            // The new row's id becomes the parent for the next component, so it is fetched right
            // after the insert.
            c = PlatDbLastId(t);
            PlatKeyTouch(t, k);
            if (last) *created = true;
        }
        k = c;
    }
    // PlatKeyTouch returns no result, so the state of the transaction is tested before the id is
    // handed out.
    return t.Ok() ? k : 0;
}

int64_t PlatKeyParent(PlatTxn& t, int64_t key)
{
    PlatStmt q(t, "SELECT parent FROM reg_keys WHERE id = ?1");
    q.Int(1, key);
    return q.Step() == SQLITE_ROW ? q.ColInt(0) : 0;
}

bool PlatKeyHasChildren(PlatTxn& t, int64_t key)
{
    PlatStmt q(t, "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1");
    q.Int(1, key);
    return q.Step() == SQLITE_ROW;
}

bool PlatKeyDeleteTree(PlatTxn& t, int64_t key)
{
    // Collect the subtree first, then delete it, so that no statement walks rows it deletes.
    std::vector<int64_t> all{key};
    // The vector is both result and work list: children are appended while the loop runs, so it
    // goes by index, as growth would invalidate iterators. If key 5 has children 6 and 7, and 6
    // has child 8, the list ends as 5, 6, 7, 8.
    for (size_t i = 0; i < all.size(); i++) {
        PlatStmt q(t, "SELECT id FROM reg_keys WHERE parent = ?1");
        q.Int(1, all[i]);
        while (q.Step() == SQLITE_ROW) all.push_back(q.ColInt(0));
    }
    // Read before the deletions, because the row that names the parent is the first key row to go.
    int64_t parent = PlatKeyParent(t, key);
    for (int64_t k : all) {
        PlatStmt dv(t, "DELETE FROM reg_values WHERE key = ?1");
        dv.Int(1, k);
        // An early return leaves the earlier deletions in the caller's transaction, which has to
        // be rolled back for the tree to stay whole.
        if (!dv.Run()) return false;
        PlatStmt dk(t, "DELETE FROM reg_keys WHERE id = ?1");
        dk.Int(1, k);
        if (!dk.Run()) return false;
    }
    if (parent) PlatKeyTouch(t, parent);
    return t.Ok();
}

void PlatKeyTouch(PlatTxn& t, int64_t key)
{
    PlatStmt u(t, "UPDATE reg_keys SET mtime = ?2 WHERE id = ?1");
    u.Int(1, key).Int(2, PlatNowFileTime());
    u.Run();
}

bool PlatKeyRename(PlatTxn& t, int64_t key, const std::u16string& name)
{
    int64_t parent = PlatKeyParent(t, key);
    int64_t other = PlatKeyChild(t, parent, name);
    // Finding the key itself is no conflict: changing "Port" to "PORT" folds to the same name and
    // must still be allowed.
    if (other && other != key) return false;
    // Name and fold change together; with an old fold, the key would still be found and sorted
    // under its former name.
    PlatStmt u(t, "UPDATE reg_keys SET name = ?2, fold = ?3 WHERE id = ?1");
    u.Int(1, key).Text(2, U8(name)).Text(3, Fold(name));
    return u.Run();
}

bool PlatValueGet(PlatTxn& t, int64_t key, const std::u16string& name, DWORD* type, std::string* data)
{
    PlatStmt q(t, "SELECT type, data FROM reg_values WHERE key = ?1 AND fold = ?2");
    q.Int(1, key).Text(2, Fold(name));
    if (q.Step() != SQLITE_ROW) return false;
    // Either output may be null when the caller wants only the other, or only to know whether the
    // value exists. Neither is written when the value is missing.
    if (type) *type = static_cast<DWORD>(q.ColInt(0));
    if (data) *data = q.ColBlobStr(1);
    return true;
}

// One statement serves both cases, keyed by the folded name. Setting "Port" and then "PORT" leaves
// one row, still called "Port", with the second type and data.
bool PlatValueSet(PlatTxn& t, int64_t key, const std::u16string& name, DWORD type, const void* data, size_t n)
{
    // An existing value keeps its place in the enumeration order (and the case of its name).
    PlatStmt w(t, "INSERT INTO reg_values(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                  " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    w.Int(1, key).Text(2, U8(name)).Text(3, Fold(name)).Int(4, type).Blob(5, data, n);
    if (!w.Run()) return false;
    PlatKeyTouch(t, key);
    return t.Ok();
}

bool PlatValueDelete(PlatTxn& t, int64_t key, const std::u16string& name)
{
    PlatStmt d(t, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
    d.Int(1, key).Text(2, Fold(name));
    // No changed row means there was no such value; the key's time then stays as it was. The count
    // is tested before the touch, which runs an UPDATE of its own.
    if (!d.Run() || PlatDbChanges(t) == 0) return false;
    PlatKeyTouch(t, key);
    return true;
}

// The index is a position at the time of the call, not a lasting handle. With subkeys a, b and c,
// deleting a moves b to index 0, so a caller going on to index 1 gets c and misses b.
bool PlatKeyChildAt(PlatTxn& t, int64_t key, DWORD index, PlatKeyEntry* out)
{
    PlatStmt q(t, "SELECT name, class, mtime, id FROM reg_keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    q.Int(1, key).Int(2, index);
    if (q.Step() != SQLITE_ROW) return false;
    out->name = W(q.ColText(0));
    out->cls = W(q.ColText(1));
    out->mtime = q.ColInt(2);
    out->id = q.ColInt(3);
    return true;
}

bool PlatValueAt(PlatTxn& t, int64_t key, DWORD index, PlatValueEntry* out)
{
    // Ordering by seq rather than by name keeps a value's position when its data is replaced. The
    // index shifts after deletions just as in PlatKeyChildAt.
    PlatStmt q(t, "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY seq LIMIT 1 OFFSET ?2");
    q.Int(1, key).Int(2, index);
    if (q.Step() != SQLITE_ROW) return false;
    out->name = W(q.ColText(0));
    out->type = static_cast<DWORD>(q.ColInt(1));
    out->data = q.ColBlobStr(2);
    return true;
}

std::vector<PlatKeyEntry> PlatKeyChildren(PlatTxn& t, int64_t key)
{
    std::vector<PlatKeyEntry> v;
    // Uses the same order as PlatKeyChildAt, so element i here is the subkey that function returns
    // for index i. The list is a copy that callers can walk while they change the tree.
    PlatStmt q(t, "SELECT name, class, mtime, id FROM reg_keys WHERE parent = ?1 ORDER BY fold");
    q.Int(1, key);
    while (q.Step() == SQLITE_ROW) {
        PlatKeyEntry e;
        e.name = W(q.ColText(0));
        e.cls = W(q.ColText(1));
        e.mtime = q.ColInt(2);
        e.id = q.ColInt(3);
        v.push_back(std::move(e));
    }
    return v;
}

std::vector<PlatValueEntry> PlatKeyValues(PlatTxn& t, int64_t key)
{
    // An empty result can mean a key without values or a key that does not exist; the two are not
    // told apart here.
    std::vector<PlatValueEntry> v;
    PlatStmt q(t, "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY seq");
    q.Int(1, key);
    while (q.Step() == SQLITE_ROW) {
        PlatValueEntry e;
        e.name = W(q.ColText(0));
        e.type = static_cast<DWORD>(q.ColInt(1));
        e.data = q.ColBlobStr(2);
        v.push_back(std::move(e));
    }
    return v;
}

bool PlatKeyInfo(PlatTxn& t, int64_t key, PlatKeyEntry* out)
{
    PlatStmt q(t, "SELECT name, class, mtime FROM reg_keys WHERE id = ?1");
    q.Int(1, key);
    // For a missing key *out is left untouched, so the caller must test the result before reading
    // it.
    if (q.Step() != SQLITE_ROW) return false;
    out->name = W(q.ColText(0));
    out->cls = W(q.ColText(1));
    out->mtime = q.ColInt(2);
    out->id = key;
    return true;
}
