// The machine database: connection per process and root, schema, transactions and statements.
//
// A damaged database is never read as an empty one. The first process to open a root after
// a user of it went away without closing (its write-ahead log is still there) runs SQLite's
// integrity check; a failed check, and any SQLITE_CORRUPT or SQLITE_NOTADB later, marks the
// root damaged for this process: every call then fails with ERROR_BADDB and nothing writes
// to the file (no checkpoint either), so that what is left in it can still be saved. An empty
// machine.db (no bytes, or no tables) is damaged too: a new one appears only with its tables.
// Processes hold a shared flock on ".locks/machine.db.users" while their connection is open;
// the one that gets it exclusively knows it is alone.
#include "db.h"
#include <errno.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

namespace {
// The connection of this process. A root switch (generation) or a fork (pid) opens a new one;
// a connection inherited over fork is abandoned, never closed, since closing it in the child
// could disturb the parent's locks and its WAL.
struct DbConn {
    sqlite3* db = nullptr;
    DWORD generation = 0;
    pid_t pid = 0;
    int usersFd = -1;  // shared flock of the users' lock file while open
    uint64_t serial = 0;
    const volatile unsigned char* walIndex = nullptr;  // the connection's mapping of region 0
    std::unordered_map<std::string, sqlite3_stmt*> stmts;
};

// The root this process found damaged (generation and pid), and SQLite's words for it.
struct DbDamage {
    DWORD generation = 0;
    pid_t pid = 0;
    std::string problem;
};

std::recursive_mutex g_dbLock;
DbConn g_conn;
DbDamage g_damage;
uint64_t g_connectionSerial = 0;  // counts the connections this process opened

// This process's id without a system call per transaction: refreshed in a child of fork.
std::atomic<pid_t> g_pid{getpid()};
void RefreshPid() { g_pid.store(getpid()); }
bool g_forkHook = (pthread_atfork(nullptr, nullptr, RefreshPid), true);
// SQLite's count of its own memory takes a global lock at every allocation; nothing here reads
// the count (nor sets a heap limit, which needs it). Set while the library loads, before any
// connection; refused, harmlessly, if the program already started SQLite.
bool g_noMemoryCount = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
pid_t CurrentPid() { return g_pid.load(std::memory_order_relaxed); }

// The wal-index header at the start of the shared-memory index of a database in WAL mode:
// two copies of the 48-byte header, which every commit of any connection rewrites (its
// change counter, frame count and checksums) and a restart of the log changes (its salts).
const int kWalIndexRegion = 32768;
const size_t kWalHeaderBytes = 96;
thread_local PlatTxn* t_active = nullptr;
std::atomic<long> g_crashAfter{0};

const int kBusyTimeoutMs = 30000;
// 2: jobs carry the process that spools them (owner_pid, owner_start).
const int kSchemaVersion = 2;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
    " class TEXT NOT NULL DEFAULT '', volatile INTEGER NOT NULL DEFAULT 0, mtime INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold));"
    "CREATE TABLE IF NOT EXISTS drivers("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, fold TEXT NOT NULL, environment TEXT NOT NULL,"
    " env_fold TEXT NOT NULL, version INTEGER NOT NULL, driver_path TEXT, data_file TEXT, config_file TEXT,"
    " help_file TEXT, dependent_files BLOB, monitor_name TEXT, default_datatype TEXT, UNIQUE(fold, env_fold));"
    "CREATE TABLE IF NOT EXISTS printers("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, fold TEXT NOT NULL UNIQUE, server_name TEXT,"
    " share_name TEXT, port_name TEXT, driver_name TEXT, comment TEXT, location TEXT, sep_file TEXT,"
    " print_processor TEXT, datatype TEXT, parameters TEXT, attributes INTEGER NOT NULL DEFAULT 0,"
    " priority INTEGER NOT NULL DEFAULT 1, default_priority INTEGER NOT NULL DEFAULT 0,"
    " start_time INTEGER NOT NULL DEFAULT 0, until_time INTEGER NOT NULL DEFAULT 0,"
    " status INTEGER NOT NULL DEFAULT 0, devmode BLOB, security BLOB,"
    " dns_timeout INTEGER NOT NULL DEFAULT 15000, trt_timeout INTEGER NOT NULL DEFAULT 45000,"
    " object_guid TEXT, ds_action INTEGER NOT NULL DEFAULT 0, data_key INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS user_devmodes("
    " printer INTEGER NOT NULL, user_sid TEXT NOT NULL, devmode BLOB NOT NULL, PRIMARY KEY(printer, user_sid));"
    "CREATE TABLE IF NOT EXISTS forms("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, fold TEXT NOT NULL UNIQUE, flags INTEGER NOT NULL,"
    " cx INTEGER NOT NULL, cy INTEGER NOT NULL, left_ INTEGER NOT NULL, top_ INTEGER NOT NULL,"
    " right_ INTEGER NOT NULL, bottom_ INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS jobs("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, printer INTEGER NOT NULL, document TEXT, user_name TEXT,"
    " machine_name TEXT, notify_name TEXT, datatype TEXT, print_processor TEXT, parameters TEXT, driver_name TEXT,"
    " devmode BLOB, status_text TEXT, status INTEGER NOT NULL DEFAULT 0, priority INTEGER NOT NULL DEFAULT 1,"
    " start_time INTEGER NOT NULL DEFAULT 0, until_time INTEGER NOT NULL DEFAULT 0,"
    " total_pages INTEGER NOT NULL DEFAULT 0, pages_printed INTEGER NOT NULL DEFAULT 0,"
    " size INTEGER NOT NULL DEFAULT 0, submitted INTEGER NOT NULL DEFAULT 0, spool_file TEXT,"
    " owner_pid INTEGER, owner_start INTEGER);"
    "CREATE TABLE IF NOT EXISTS file_security("
    " path TEXT PRIMARY KEY, win_path TEXT NOT NULL, ident TEXT NOT NULL, sd BLOB NOT NULL,"
    " applied INTEGER NOT NULL DEFAULT 0);";

void ForgetConn(bool close)
{
    if (close) {
        for (auto& s : g_conn.stmts) sqlite3_finalize(s.second);
        if (g_conn.db) sqlite3_close(g_conn.db);
        if (g_conn.usersFd >= 0) ::close(g_conn.usersFd);
    }
    g_conn.stmts.clear();
    g_conn.db = nullptr;
    g_conn.usersFd = -1;
    g_conn.walIndex = nullptr;
}

bool DamagedHere() { return g_damage.pid == CurrentPid() && g_damage.generation == PlatGetRootGeneration(); }

// Closes a connection without letting SQLite write to the file (no checkpoint of the log).
void CloseUntouched(sqlite3* db)
{
    if (!db) return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

void MarkDamaged(const std::string& problem)
{
    g_damage.generation = PlatGetRootGeneration();
    g_damage.pid = CurrentPid();
    g_damage.problem = problem.empty() ? std::string("the database file is damaged") : problem;
    if (g_conn.db && g_conn.pid == CurrentPid()) {
        for (auto& s : g_conn.stmts) sqlite3_finalize(s.second);
        g_conn.stmts.clear();
        CloseUntouched(g_conn.db);
        g_conn.db = nullptr;
        g_conn.walIndex = nullptr;
        if (g_conn.usersFd >= 0) ::close(g_conn.usersFd);
        g_conn.usersFd = -1;
    }
}

bool IsDamageCode(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB; }

// SQLite's integrity check: "" when it passes, else its first complaint (or the error).
std::string IntegrityProblem(sqlite3* db, int* rc)
{
    sqlite3_stmt* st = nullptr;
    *rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    std::string out;
    if (*rc == SQLITE_OK) {
        int step;
        while ((step = sqlite3_step(st)) == SQLITE_BUSY) usleep(5000);
        if (step == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            if (out == "ok") out.clear();
            else if (out.empty()) out = "the integrity check failed";
        } else {
            *rc = step;
            out = sqlite3_errmsg(db);
        }
    } else {
        out = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    if (*rc == SQLITE_DONE) *rc = SQLITE_OK;
    return out;
}

// Closes this process's connection at exit, so that the last user of a root leaves no log
// behind and the next one knows the root was left cleanly.
void CloseAtExit()
{
    std::unique_lock<std::recursive_mutex> lock(g_dbLock, std::try_to_lock);
    if (!lock.owns_lock() || t_active || !g_conn.db || g_conn.pid != CurrentPid()) return;
    ForgetConn(true);
}

// Runs SQL text, waiting while another process holds the lock (some pragmas do not go
// through the busy handler).
int ExecRetry(sqlite3* db, const char* sql)
{
    for (int i = 0;; i++) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || i > kBusyTimeoutMs / 5) return rc;
        usleep(5000);
    }
}

// The schema version the database file records; 0 when it cannot be read.
int StoredSchemaVersion(sqlite3* db)
{
    int version = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

// Creates the tables and the fixed root keys on first use of a root (and what a later version
// adds, for a root an older one made).
int CreateSchema(sqlite3* db)
{
    // A root whose file records this version has it all: the version is read without the
    // write lock, which only a root that needs the work (or a file this process cannot write,
    // which then fails here as before) goes on to take.
    if (sqlite3_db_readonly(db, "main") == 0 && StoredSchemaVersion(db) >= kSchemaVersion) return SQLITE_OK;
    int rc = ExecRetry(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    int version = StoredSchemaVersion(db);
    if (version < kSchemaVersion) {
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        // A root an older version made has its jobs table without the spooling process.
        sqlite3_stmt* probe = nullptr;
        bool hasOwner = sqlite3_prepare_v2(db, "SELECT owner_pid, owner_start FROM jobs LIMIT 0", -1, &probe, nullptr) ==
                        SQLITE_OK;
        sqlite3_finalize(probe);
        if (rc == SQLITE_OK && !hasOwner)
            rc = sqlite3_exec(
                db, "ALTER TABLE jobs ADD COLUMN owner_pid INTEGER; ALTER TABLE jobs ADD COLUMN owner_start INTEGER;",
                nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            long long now = static_cast<long long>(PlatNowFileTime());
            char sql[1024];
            snprintf(sql, sizeof sql,
                     "INSERT OR IGNORE INTO reg_keys(id, parent, name, fold, mtime) VALUES"
                     " (%d, 0, 'MACHINE', 'MACHINE', %lld), (%d, 0, 'USER', 'USER', %lld),"
                     " (%d, 0, 'SPOOLER', 'SPOOLER', %lld);"
                     "INSERT OR IGNORE INTO reg_keys(parent, name, fold, mtime) VALUES"
                     " (%d, 'SOFTWARE', 'SOFTWARE', %lld), (%d, 'SYSTEM', 'SYSTEM', %lld);"
                     "INSERT OR IGNORE INTO reg_keys(parent, name, fold, mtime) SELECT id, 'Classes', 'CLASSES', %lld"
                     " FROM reg_keys WHERE parent = %d AND fold = 'SOFTWARE';"
                     "PRAGMA user_version = %d;",
                     PLAT_KEY_MACHINE, now, PLAT_KEY_USERS, now, PLAT_KEY_SPOOLER, now, PLAT_KEY_MACHINE, now,
                     PLAT_KEY_MACHINE, now, now, PLAT_KEY_MACHINE, kSchemaVersion);
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    return ExecRetry(db, "COMMIT");
}

// Makes machine.db with its tables when it is not there, FALSE (with *error and *problem) when
// it cannot. The tables are made in a private file of this process beside it, which is then
// moved in under the name only if the name is still free: so no process ever finds a
// machine.db whose tables are still being made, and a machine.db without tables is one that
// was emptied (or is not ours), never a new one. A process killed half way leaves only its
// private file, which the root's tidy removes.
// *existed: machine.db was there, or another process made it first.
bool PrepareFile(const std::string& path, bool* existed, DWORD* error, std::string* problem)
{
    struct stat st;
    *existed = true;
    if (stat(path.c_str(), &st) == 0) return true;
    if (errno != ENOENT) {
        *error = PlatErrnoToWin32(errno);
        *problem = strerror(errno);
        return false;
    }
    PlatNoteTempWriter(PlatGetRootDir());
    std::string tmp = PlatTempNameFor(path);
    int fd = open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, PLAT_FILE_MODE);
    if (fd < 0) {
        *error = PlatErrnoToWin32(errno);
        *problem = strerror(errno);
        return false;
    }
    close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The private file needs no journal of its own: unfinished, it is thrown away.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = CreateSchema(db);
    if (rc != SQLITE_OK) *problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    int moved = -1, moveErr = 0;
    if (rc == SQLITE_OK) {
        moved = renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        moveErr = moved == 0 ? 0 : errno;
        if (moved != 0 && (moveErr == EINVAL || moveErr == ENOSYS)) {
            // A file system without the no-replace rename: a hard link also fails when the
            // name is taken.
            moved = link(tmp.c_str(), path.c_str());
            moveErr = moved == 0 ? 0 : errno;
        }
    }
    unlink(tmp.c_str());
    if (rc != SQLITE_OK) {
        *error = PlatDbError(rc);
        return false;
    }
    if (moved != 0 && moveErr != EEXIST) {
        *error = PlatErrnoToWin32(moveErr);
        *problem = strerror(moveErr);
        return false;
    }
    *existed = moved != 0;
    return true;
}

// "" unless the existing machine.db has no bytes. Judged before SQLite opens it, since SQLite
// would throw away a log it finds beside an empty file.
std::string EmptyProblem(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size == 0) return "the file is empty";
    return std::string();
}

// The count of the database's tables, -1 (with *rc) when it cannot be read.
int TableCount(sqlite3* db, int* rc)
{
    sqlite3_stmt* st = nullptr;
    *rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    int n = -1;
    if (*rc == SQLITE_OK) {
        int step = sqlite3_step(st);
        if (step == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        else *rc = step;
    }
    sqlite3_finalize(st);
    return n;
}

// Takes the shared users' lock; *alone when this process got it exclusively first.
int TakeUsersLock(bool* alone)
{
    std::string dir = PlatRootFile(".locks");
    mkdir(dir.c_str(), PLAT_DIR_MODE);
    int fd = open((dir + "/machine.db.users").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, PLAT_FILE_MODE);
    *alone = false;
    if (fd < 0) return -1;
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    *alone = rc == 0;
    while (!*alone && flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
    return fd;
}

// The connection for the current root, opened (and the schema created) when needed.
// Called with g_dbLock held. `check`: run the integrity check whatever the root's state.
sqlite3* Connection(DWORD* error, bool check = false, std::string* problem = nullptr)
{
    DWORD gen = PlatGetRootGeneration();
    pid_t pid = CurrentPid();
    if (g_conn.db && g_conn.pid != pid) ForgetConn(false);
    if (g_conn.db && g_conn.generation != gen) ForgetConn(true);
    if (DamagedHere()) {
        *error = ERROR_BADDB;
        if (problem) *problem = g_damage.problem;
        return nullptr;
    }
    if (g_conn.db && !check) return g_conn.db;
    if (g_conn.db) ForgetConn(true);

    PlatEnsureRootLayout();
    std::string path = PlatRootFile("machine.db");
    bool existed = false;
    std::string why;
    if (!PrepareFile(path, &existed, error, &why)) {
        if (problem) *problem = why;
        return nullptr;
    }
    if (existed && !(why = EmptyProblem(path)).empty()) {
        MarkDamaged(why);
        *error = ERROR_BADDB;
        if (problem) *problem = why;
        return nullptr;
    }
    PlatTidyRootOnce(check);
    bool alone = false;
    int usersFd = TakeUsersLock(&alone);
    // A log left behind by the last user means it went away without closing.
    struct stat wal;
    bool unclean = alone && stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;

    sqlite3* db = nullptr;
    // Never made here: a machine.db that went away in the meantime is not made again empty.
    // Without SQLite's own lock of the connection: every use of it (the transactions, their
    // statements, the mark, the close) holds g_dbLock.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::string damage;
    // Asked before anything is written (the switch to the log writes the file's header).
    if (rc == SQLITE_OK && existed && TableCount(db, &rc) == 0 && rc == SQLITE_OK) {
        damage = "it holds no tables";
        rc = SQLITE_NOTADB;
    }
    if (rc == SQLITE_OK) rc = ExecRetry(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK && existed && (unclean || check)) {
        damage = IntegrityProblem(db, &rc);
        if (rc == SQLITE_OK && !damage.empty()) rc = SQLITE_CORRUPT;
    }
    // NORMAL: with the write-ahead log a commit is seen by every process at once and a crash
    // never damages the database; the log is synced at its checkpoints (and when the last
    // connection closes), not at every commit, so a power loss may take the last commits, as
    // Windows' own lazy flush of the registry would. An install of hundreds of values then costs
    // a few syncs, not one per value.
    if (rc == SQLITE_OK)
        rc = ExecRetry(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; PRAGMA journal_size_limit=4194304");
    // The log and its index stay when the last connection closes (the log emptied by its
    // checkpoint), so that a process does not make and remove both files every time.
    if (rc == SQLITE_OK) {
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    if (rc == SQLITE_OK) rc = CreateSchema(db);
    if (alone && usersFd >= 0) flock(usersFd, LOCK_SH);
    if (rc != SQLITE_OK) {
        if (IsDamageCode(rc)) {
            if (damage.empty()) damage = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            CloseUntouched(db);
            if (usersFd >= 0) close(usersFd);
            MarkDamaged(damage);
        } else {
            if (problem) *problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            if (usersFd >= 0) close(usersFd);
        }
        *error = PlatDbError(rc);
        if (problem && IsDamageCode(rc)) *problem = g_damage.problem;
        return nullptr;
    }
    static bool atExit = (atexit(CloseAtExit), true);
    (void)atExit;
    g_conn.db = db;
    g_conn.generation = gen;
    g_conn.pid = pid;
    g_conn.usersFd = usersFd;
    g_conn.serial = ++g_connectionSerial;
    return db;
}

sqlite3_stmt* Prepared(sqlite3* db, const char* sql)
{
    auto it = g_conn.stmts.find(sql);
    if (it != g_conn.stmts.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return nullptr;
    g_conn.stmts.emplace(sql, st);
    return st;
}

// Runs a transaction statement (BEGIN, COMMIT, ROLLBACK) of this process's connection, prepared
// once, waiting as ExecRetry does while another process holds the lock.
int ControlRetry(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = db == g_conn.db ? Prepared(db, sql) : nullptr;
    if (!st) return ExecRetry(db, sql);
    for (int i = 0;; i++) {
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE) return SQLITE_OK;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || i > kBusyTimeoutMs / 5) return rc;
        usleep(5000);
    }
}
}

DWORD PlatDbError(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_BUSY;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_BADDB;
    case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
    case SQLITE_IOERR: return ERROR_REGISTRY_IO_FAILED;
    case SQLITE_TOOBIG: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
    }
}

PlatTxn::PlatTxn(bool write) : write_(write)
{
    // The machine's writes reach the disk in the order the process made them: profile writes the
    // process still holds go before a change of the database (printer data, the registry), so
    // that a process killed after it leaves none of the database's changes without the INI
    // writes made before them. Writes that could not reach their files fail the change, which
    // must not reach the disk without them.
    if (write && !t_active) {
        DWORD lost = PlatPublishHeldProfileWrites();
        if (lost != ERROR_SUCCESS) {
            error_ = lost;
            return;
        }
    }
    if (t_active) {
        // Joined transactions share the outer one's fate.
        db_ = t_active->db_;
        ok_ = t_active->ok_;
        error_ = t_active->error_;
        if (write && !t_active->write_) {
            ok_ = false;
            error_ = ERROR_INVALID_FUNCTION;
        }
        return;
    }
    g_dbLock.lock();
    outer_ = true;
    db_ = Connection(&error_);
    if (!db_) {
        g_dbLock.unlock();
        outer_ = false;
        return;
    }
    int rc = ControlRetry(db_, write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (rc != SQLITE_OK) {
        error_ = PlatDbError(rc);
        if (IsDamageCode(rc)) MarkDamaged(sqlite3_errmsg(db_));
        g_dbLock.unlock();
        outer_ = false;
        db_ = nullptr;
        return;
    }
    ok_ = true;
    t_active = this;
}

PlatTxn::~PlatTxn()
{
    if (!outer_) {
        if (t_active && !ok_) {
            if (damaged_ && t_active->problem_.empty()) t_active->problem_ = problem_;
            t_active->Fail(damaged_ ? SQLITE_CORRUPT : SQLITE_ERROR);
        }
        return;
    }
    if (!done_) {
        sqlite3_stmt* st = db_ == g_conn.db ? Prepared(db_, "ROLLBACK") : nullptr;
        if (st) {
            sqlite3_step(st);
            sqlite3_reset(st);
        } else {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    t_active = nullptr;
    if (damaged_) MarkDamaged(problem_);
    g_dbLock.unlock();
}

void PlatTxn::Fail(int rc)
{
    if (ok_) error_ = PlatDbError(rc) ? PlatDbError(rc) : ERROR_GEN_FAILURE;
    ok_ = false;
    if (IsDamageCode(rc)) {
        damaged_ = true;
        if (problem_.empty() && db_) problem_ = sqlite3_errmsg(db_);
    }
}

bool PlatTxn::NoRoom()
{
    if (!roomAsked_) {
        roomAsked_ = true;
        noRoom_ = PlatTestDiskFull();
    }
    return noRoom_;
}

bool PlatTxn::Commit()
{
    if (!ok_) return false;
    if (!outer_) return true;
    int rc = ControlRetry(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        Fail(rc);
        return false;
    }
    done_ = true;
    return true;
}

PlatStmt::PlatStmt(PlatTxn& txn, const char* sql) : txn_(txn)
{
    if (!txn.Db()) return;
    st_ = Prepared(txn.Db(), sql);
    if (!st_) txn.Fail(sqlite3_errcode(txn.Db()));
}

PlatStmt::~PlatStmt()
{
    if (st_) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
}

PlatStmt& PlatStmt::Int(int i, int64_t v)
{
    if (st_) sqlite3_bind_int64(st_, i, v);
    return *this;
}

PlatStmt& PlatStmt::Text(int i, const std::string& s)
{
    if (st_) sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
}

PlatStmt& PlatStmt::TextOrNull(int i, const std::string* s) { return s ? Text(i, *s) : Null(i); }

PlatStmt& PlatStmt::Blob(int i, const void* p, size_t n)
{
    // A zero-length blob is still a blob (not NULL): values of zero bytes exist.
    static const char empty = 0;
    if (st_) sqlite3_bind_blob64(st_, i, n ? p : &empty, n, SQLITE_TRANSIENT);
    return *this;
}

PlatStmt& PlatStmt::Null(int i)
{
    if (st_) sqlite3_bind_null(st_, i);
    return *this;
}

int PlatStmt::Step()
{
    if (!st_ || !txn_.Ok()) return SQLITE_MISUSE;
    if (txn_.Writing() && !sqlite3_stmt_readonly(st_) && txn_.NoRoom()) {
        txn_.Fail(SQLITE_FULL);
        return SQLITE_FULL;
    }
    int rc = sqlite3_step(st_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        txn_.Fail(rc);
        return rc;
    }
    // Test hook: die in the middle of a write transaction, after its n-th changing statement.
    if (txn_.Writing() && g_crashAfter.load() > 0 && !sqlite3_stmt_readonly(st_) && g_crashAfter.fetch_sub(1) == 1)
        kill(getpid(), SIGKILL);
    return rc;
}

bool PlatStmt::Run()
{
    int rc;
    while ((rc = Step()) == SQLITE_ROW) {}
    return rc == SQLITE_DONE;
}

int64_t PlatStmt::ColInt(int c) const { return st_ ? sqlite3_column_int64(st_, c) : 0; }

std::string PlatStmt::ColText(int c) const
{
    if (!st_) return std::string();
    const unsigned char* t = sqlite3_column_text(st_, c);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st_, c)) : std::string();
}

bool PlatStmt::ColIsNull(int c) const { return !st_ || sqlite3_column_type(st_, c) == SQLITE_NULL; }
const void* PlatStmt::ColBlob(int c) const { return st_ ? sqlite3_column_blob(st_, c) : nullptr; }
size_t PlatStmt::ColBytes(int c) const { return st_ ? static_cast<size_t>(sqlite3_column_bytes(st_, c)) : 0; }

std::string PlatStmt::ColBlobStr(int c) const
{
    if (!st_) return std::string();
    const void* p = sqlite3_column_blob(st_, c);
    size_t n = static_cast<size_t>(sqlite3_column_bytes(st_, c));
    return p && n ? std::string(static_cast<const char*>(p), n) : std::string();
}

int64_t PlatDbLastId(PlatTxn& txn) { return txn.Db() ? sqlite3_last_insert_rowid(txn.Db()) : 0; }
int PlatDbChanges(PlatTxn& txn) { return txn.Db() ? sqlite3_changes(txn.Db()) : 0; }

std::string PlatFoldName(LPCWSTR s, ptrdiff_t len)
{
    std::string out;
    PlatFoldNameInto(s, len, &out);
    return out;
}

void PlatFoldNameInto(LPCWSTR s, ptrdiff_t len, std::string* out)
{
    size_t n = len < 0 ? PlatWcsLen(s) : static_cast<size_t>(len);
    // A name of ASCII characters (most are) folds to its own bytes in upper case.
    out->resize(n);
    char* a = out->data();
    size_t i = 0;
    for (; i < n && s[i] < 0x80; i++) a[i] = static_cast<char>(s[i] >= 'a' && s[i] <= 'z' ? s[i] - 32 : s[i]);
    if (i == n) return;
    std::u16string f;
    f.reserve(n);
    for (size_t i = 0; i < n; i++) f.push_back(PlatFoldCase(s[i]));
    *out = PlatWideToUtf8(f.c_str(), static_cast<ptrdiff_t>(f.size()));
}

int64_t PlatNowFileTime()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // 100 ns intervals between 1601-01-01 and 1970-01-01.
    return static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + 116444736000000000LL;
}

bool PlatDbTakeMark(PlatDbMark* m)
{
    m->valid = false;
    // Inside a transaction of this thread the mark says nothing about what it changed.
    if (t_active) return false;
    std::lock_guard<std::recursive_mutex> lock(g_dbLock);
    if (!g_conn.db || g_conn.pid != CurrentPid() || g_conn.generation != PlatGetRootGeneration()) return false;
    if (!g_conn.walIndex) {
        // The connection's own mapping of the index, through the documented file interface;
        // it stays where it is while the connection is open.
        sqlite3_file* f = nullptr;
        volatile void* region = nullptr;
        if (sqlite3_file_control(g_conn.db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
            f->pMethods->iVersion < 2 || !f->pMethods->xShmMap ||
            f->pMethods->xShmMap(f, 0, kWalIndexRegion, 0, &region) != SQLITE_OK || !region)
            return false;
        g_conn.walIndex = static_cast<const volatile unsigned char*>(region);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    // Read in words of 8 bytes (the mapping is page-aligned), in the order a byte copy would.
    static_assert(kWalHeaderBytes % 8 == 0 && sizeof m->header == kWalHeaderBytes, "whole words");
    const volatile uint64_t* words = reinterpret_cast<const volatile uint64_t*>(g_conn.walIndex);
    for (size_t i = 0; i < kWalHeaderBytes / 8; i++) {
        uint64_t w = words[i];
        memcpy(m->header + 8 * i, &w, 8);
    }
    m->connection = g_conn.serial;
    m->valid = true;
    return true;
}

PLAT_EXPORT BOOL PlatCheckRoot(PLAT_ROOT_REPORT* r)
{
    if (!r) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    memset(r, 0, sizeof *r);
    std::lock_guard<std::recursive_mutex> lock(g_dbLock);
    if (t_active) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    struct stat st;
    bool existed = stat(PlatRootFile("machine.db").c_str(), &st) == 0;
    // The file may have been mended or replaced since this process found it damaged.
    g_damage = DbDamage();
    DWORD err = 0;
    std::string problem;
    sqlite3* db = Connection(&err, true, &problem);
    PLAT_ROOT_TIDY tidy = PlatTidyRootOnce(false);
    r->modesRepaired = tidy.modesRepaired;
    r->staleFilesRemoved = tidy.staleFilesRemoved;
    if (!db) {
        r->database = err == ERROR_BADDB ? PLAT_DB_DAMAGED : PLAT_DB_UNUSABLE;
        r->error = err ? err : ERROR_GEN_FAILURE;
        snprintf(r->problem, sizeof r->problem, "%s", problem.c_str());
        SetLastError(r->error);
        return FALSE;
    }
    r->database = existed ? PLAT_DB_OK : PLAT_DB_NEW;
    PlatTxn t(false);
    const char* counts[] = {"SELECT COUNT(*) FROM printers", "SELECT COUNT(*) FROM drivers", "SELECT COUNT(*) FROM jobs"};
    DWORD* into[] = {&r->printers, &r->drivers, &r->jobs};
    for (int i = 0; i < 3 && t.Ok(); i++) {
        PlatStmt q(t, counts[i]);
        if (q.Step() == SQLITE_ROW) *into[i] = static_cast<DWORD>(q.ColInt(0));
    }
    if (!t.Ok()) {
        r->database = t.Error() == ERROR_BADDB ? PLAT_DB_DAMAGED : PLAT_DB_UNUSABLE;
        r->error = t.Error();
        snprintf(r->problem, sizeof r->problem, "%s", t.Error() == ERROR_BADDB ? "the database file is damaged" : "");
        SetLastError(r->error);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

PLAT_EXPORT void PlatSetTestCrashPoint(DWORD writes) { g_crashAfter.store(static_cast<long>(writes)); }

bool PlatTestCrashPointArmed() { return g_crashAfter.load() > 0; }
