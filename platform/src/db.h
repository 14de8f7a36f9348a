// The machine database (machine.db in the root): one SQLite connection per process and root,
// in WAL mode with a busy timeout, so that several processes can share one root. Every API
// call that touches the database runs as one transaction (PlatTxn), so that a call either
// happens as a whole or not at all, also when the process dies in the middle of it.
#pragma once
#include "internal.h"
#include <sqlite3.h>
#include <string>

// One transaction. The constructor takes the process's database lock and begins (a write
// transaction takes the write lock at once, so that it never fails half way for a lock);
// the destructor rolls back unless Commit succeeded. A transaction begun on a thread that
// already runs one joins it.
class PlatTxn {
public:
    explicit PlatTxn(bool write);
    ~PlatTxn();
    PlatTxn(const PlatTxn&) = delete;
    PlatTxn& operator=(const PlatTxn&) = delete;
    // FALSE when the transaction could not begin or a statement failed.
    bool Ok() const { return ok_; }
    // The Win32 error of the first failure (ERROR_BUSY, ERROR_DISK_FULL, ...).
    DWORD Error() const { return error_; }
    // Commits (the outermost transaction only); FALSE with Error() set on failure.
    bool Commit();
    // Marks the transaction failed with a SQLite result code.
    void Fail(int rc);
    bool Writing() const { return write_; }
    sqlite3* Db() const { return db_; }
    // The full disk of the tests (PlatSetTestDiskFull): asked at the transaction's first change,
    // whose answer holds for all of its changes (a transaction is one write).
    bool NoRoom();

private:
    bool roomAsked_ = false;
    bool noRoom_ = false;
    sqlite3* db_ = nullptr;
    bool write_ = false;
    bool outer_ = false;
    bool ok_ = false;
    bool done_ = false;
    bool damaged_ = false;  // a statement found the database damaged
    std::string problem_;   // SQLite's words for the damage
    DWORD error_ = ERROR_SUCCESS;
};

// A prepared statement of the current connection (cached per connection), reset when the
// object goes. Step returns SQLITE_ROW, SQLITE_DONE or an error (which fails the transaction).
class PlatStmt {
public:
    PlatStmt(PlatTxn& txn, const char* sql);
    ~PlatStmt();
    PlatStmt(const PlatStmt&) = delete;
    PlatStmt& operator=(const PlatStmt&) = delete;
    PlatStmt& Int(int i, int64_t v);
    PlatStmt& Text(int i, const std::string& s);
    PlatStmt& TextOrNull(int i, const std::string* s);
    PlatStmt& Blob(int i, const void* p, size_t n);
    PlatStmt& Null(int i);
    int Step();
    // Steps to completion (for statements without rows); TRUE when done without error.
    bool Run();
    int64_t ColInt(int c) const;
    std::string ColText(int c) const;
    bool ColIsNull(int c) const;
    const void* ColBlob(int c) const;
    size_t ColBytes(int c) const;
    // The column's bytes (a blob or text) as a string.
    std::string ColBlobStr(int c) const;

private:
    PlatTxn& txn_;
    sqlite3_stmt* st_ = nullptr;
};

// A mark of what is committed in the database, taken without a system call: two equal marks
// mean that no process committed anything in between. It is a copy of the header of the
// database's shared-memory index (WAL mode), which every commit of any connection rewrites.
// Taken before a transaction begins, a mark is never newer than what the transaction reads.
struct PlatDbMark {
    unsigned char header[96];
    uint64_t connection = 0;  // which connection of the process (each open is a new one)
    bool valid = false;
    bool operator==(const PlatDbMark& o) const
    {
        return valid && o.valid && connection == o.connection && memcmp(header, o.header, sizeof header) == 0;
    }
};
// FALSE (and an invalid mark) when this process has no open connection to the current root
// or the database has no shared index.
bool PlatDbTakeMark(PlatDbMark* m);

// Win32 error for a SQLite result code.
DWORD PlatDbError(int rc);
// The rowid of the last insert of this connection.
int64_t PlatDbLastId(PlatTxn& txn);
// Rows changed by the last statement.
int PlatDbChanges(PlatTxn& txn);

// Root keys of the key tree that the registry and the printer data share.
enum {
    PLAT_KEY_MACHINE = 1,  // HKEY_LOCAL_MACHINE
    PLAT_KEY_USERS = 2,    // HKEY_USERS (one subkey per user SID; HKEY_CURRENT_USER is one of them)
    PLAT_KEY_SPOOLER = 3,  // printer data: one subkey per printer id, plus "Server"
};

// Case-folded form of a name, as the key and value lookups compare names.
std::string PlatFoldName(LPCWSTR s, ptrdiff_t len = -1);
// The same into *out, reusing its storage (for a lookup that keeps no copy of the name).
void PlatFoldNameInto(LPCWSTR s, ptrdiff_t len, std::string* out);
// Current time as a FILETIME count of 100 ns since 1601.
int64_t PlatNowFileTime();
