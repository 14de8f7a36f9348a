// Printer drivers of the spooler: the driver directory, installing a driver (its files go
// into the version folder "3" of the environment's driver directory, as on Windows), the
// DRIVER_INFO_1/2/3 records, and removing a driver.
//
// An installer copies the driver's files into the driver directory (GetPrinterDriverDirectoryW)
// or names them by full path, then calls AddPrinterDriver(Ex)W, which copies each file into
// the version folder and records the driver with the full paths of the copies. A file found
// in neither place is recorded by name only: the driver's program libraries are found beside
// the programs of this tree when they are loaded, so they need not be in the root.
#include "spooler_internal.h"
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sets the last error and gives FALSE in one expression, so a check can leave its function with a
// single return.
BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

// Falls back to ERROR_GEN_FAILURE when the transaction holds no code, so a failed call does not
// leave 0, which reads as success, as its last error.
DWORD TxnErr(const PlatTxn& t) { return t.Error() ? t.Error() : ERROR_GEN_FAILURE; }

// One row of the drivers table. An unset SplStr stands for a NULL column, while name, env and
// version have a value in each row that AddPrinterDriverExW writes.
struct SplDriver {
    int64_t id = 0;
    std::u16string name, env;
    DWORD version = 3;
    SplStr driverPath, dataFile, configFile, helpFile, monitor, defaultDatatype;
    std::u16string dependents;  // multi-string units with the final double NUL; empty when none
};

// ReadDriver takes these columns by position, from id at 0 to default_datatype at 10. A column
// added or moved here needs the same change there; LoadDriver and AllDrivers both build their
// SELECT from this list.
const char* kDriverColumns =
    "id, name, environment, version, driver_path, data_file, config_file, help_file, dependent_files, monitor_name,"
    " default_datatype";

void ReadDriver(PlatStmt& q, SplDriver* d)
{
    d->id = q.ColInt(0);
    d->name = SplW(q.ColText(1));
    d->env = SplW(q.ColText(2));
    d->version = static_cast<DWORD>(q.ColInt(3));
    d->driverPath = SplCol(q, 4);
    d->dataFile = SplCol(q, 5);
    d->configFile = SplCol(q, 6);
    d->helpFile = SplCol(q, 7);
    // The blob holds raw UTF-16 units, so 6 bytes become 3 units and an odd last byte would be
    // dropped. A NULL column is meant to arrive as no bytes, which leaves dependents empty.
    std::string dep = q.ColBlobStr(8);
    d->dependents.assign(dep.size() / 2, u'\0');
    if (!d->dependents.empty()) memcpy(&d->dependents[0], dep.data(), d->dependents.size() * 2);
    d->monitor = SplCol(q, 9);
    d->defaultDatatype = SplCol(q, 10);
}

// False means either no such driver or a failed read. A caller that must tell them apart asks
// t.Ok() afterwards, as GetPrinterDriverW and DeletePrinterDriverExW do.
bool LoadDriver(PlatTxn& t, const std::u16string& name, const std::u16string& env, SplDriver* d)
{
    static const std::string sql = std::string("SELECT ") + kDriverColumns +
                                   " FROM drivers WHERE fold = ?1 AND env_fold = ?2";
    PlatStmt q(t, sql.c_str());
    // Both keys pass through the PlatFoldName that AddPrinterDriverExW uses to fill fold and
    // env_fold, so stored and looked-up names are folded alike.
    q.Text(1, PlatFoldName(name.c_str())).Text(2, PlatFoldName(env.c_str()));
    if (q.Step() != SQLITE_ROW) return false;
    ReadDriver(q, d);
    return true;
}

// The drivers of printers read recently, each with the database's mark taken before the read.
struct CachedDriver {
    // Compared with a mark taken at the next request; an entry whose mark differs is passed over
    // and later overwritten by KeepDriver.
    PlatDbMark mark;
    int64_t printer;
    std::u16string env;
    SplDriver driver;
};
// Guards g_driverCache. Drivers are copied in and out while it is held, so no reference into the
// vector outlives the lock.
std::mutex g_driverCacheLock;
// Allocated once and not destroyed, so a call that comes while the process runs its static
// destructors still finds a live vector.
std::vector<CachedDriver>& g_driverCache = *new std::vector<CachedDriver>;
constexpr size_t kDriverCacheSize = 16;

// A hit needs the same printer, the same environment ignoring case, and an equal mark. The whole
// driver is copied out, so one entry serves each record level.
bool FindCachedDriver(const PlatDbMark& now, int64_t printer, const std::u16string& env, SplDriver* d)
{
    std::lock_guard<std::mutex> g(g_driverCacheLock);
    for (auto& c : g_driverCache)
        if (c.printer == printer && c.mark == now && PlatWcsICmp(c.env.c_str(), env.c_str()) == 0) {
            *d = c.driver;
            return true;
        }
    return false;
}

// Holds at most one entry for a printer and environment: a newer read replaces the older one in
// place, and only a new pair makes the vector grow.
void KeepDriver(const PlatDbMark& mark, int64_t printer, const std::u16string& env, const SplDriver& d)
{
    // Without a valid mark nothing could later show whether the entry is still current.
    if (!mark.valid) return;
    std::lock_guard<std::mutex> g(g_driverCacheLock);
    for (auto& c : g_driverCache)
        if (c.printer == printer && PlatWcsICmp(c.env.c_str(), env.c_str()) == 0) {
            c = CachedDriver{mark, printer, env, d};
            return;
        }
    // The front entry is the one inserted first, not the one used least recently, because a
    // replacement keeps its place. With 16 entries held, a new pair drops index 0 and is added at
    // the end.
    if (g_driverCache.size() >= kDriverCacheSize) g_driverCache.erase(g_driverCache.begin());
    g_driverCache.push_back(CachedDriver{mark, printer, env, d});
}

std::vector<SplDriver> AllDrivers(PlatTxn& t)
{
    static const std::string sql = std::string("SELECT ") + kDriverColumns + " FROM drivers ORDER BY id";
    std::vector<SplDriver> v;
    PlatStmt q(t, sql.c_str());
    // A failed step ends the loop just as the last row does, so the list may be short after an
    // error; EnumPrinterDriversW checks t.Ok() before it uses the result.
    while (q.Step() == SQLITE_ROW) {
        SplDriver d;
        ReadDriver(q, &d);
        v.push_back(std::move(d));
    }
    return v;
}

// The names of a caller's multi-string, read no further than its double NUL (and never past
// 32,767 characters).
std::vector<std::u16string> MultiNames(LPCWSTR p)
{
    std::vector<std::u16string> v;
    if (!p) return v;
    const size_t kMax = 32767;
    size_t i = 0;
    // For the units a, NUL, b, c, NUL, NUL the first pass takes "a" and moves i to 2, the second
    // takes "bc" and moves i to 5, where the NUL ends the list. The bound is tested before p[i]
    // and p[j] are read.
    while (i < kMax && p[i]) {
        size_t j = i;
        while (j < kMax && p[j]) j++;
        v.emplace_back(p + i, j - i);
        i = j + 1;
    }
    return v;
}

// Splits the stored form of the dependent files. Unlike MultiNames it is bounded by the string's
// own length, so a blob without its final NULs still gives its last name.
std::vector<std::u16string> DependentList(const std::u16string& units)
{
    std::vector<std::u16string> v;
    size_t i = 0;
    while (i < units.size() && units[i]) {
        size_t j = units.find(u'\0', i);
        if (j == std::u16string::npos) j = units.size();
        v.push_back(units.substr(i, j - i));
        i = j + 1;
    }
    return v;
}

std::u16string BaseName(const std::u16string& p)
{
    // The colon counts as a separator too, so "C:a.dll" gives "a.dll". A path that ends in a
    // separator gives an empty name, which InstallFile refuses.
    size_t s = p.find_last_of(u"\\/:");
    return s == std::u16string::npos ? p : p.substr(s + 1);
}

// Installs one driver file into the version folder; *target is its full Windows path there.
bool InstallFile(const std::u16string& given, const std::u16string& driverDir, const std::u16string& versionDir, DWORD flags,
                 std::u16string* target, DWORD* err)
{
    // Only the last part of the given path is kept, so files from different source folders with
    // the same name share one target.
    std::u16string base = BaseName(given);
    if (base.empty()) {
        *err = ERROR_INVALID_PARAMETER;
        return false;
    }
    *target = versionDir + u"\\" + base;
    // A name with any separator or colon is taken as it stands; a bare name such as "a.dll" is
    // looked for in the driver directory.
    bool fullPath = given.find_first_of(u"\\/:") != std::u16string::npos;
    std::u16string source = fullPath ? given : driverDir + u"\\" + base;
    std::string hs, ht;
    if (!PlatMapPath(source.c_str(), hs) || !PlatMapPath(target->c_str(), ht)) {
        *err = ERROR_INVALID_NAME;
        return false;
    }
    struct stat ss, st;
    // Only regular files count. A directory of that name is treated as no file.
    bool haveSource = stat(hs.c_str(), &ss) == 0 && S_ISREG(ss.st_mode);
    bool haveTarget = stat(ht.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // With no source the call still succeeds, with *target set, so the driver is recorded under
    // that path. It fails only when the caller asked for APD_COPY_FROM_DIRECTORY and the version
    // folder has no such file either.
    if (!haveSource) {
        if (!haveTarget && (flags & APD_COPY_FROM_DIRECTORY)) {
            *err = ERROR_FILE_NOT_FOUND;
            return false;
        }
        return true;
    }
    // Same device and inode: the caller named the installed copy itself, so there is nothing to
    // copy.
    if (haveTarget && ss.st_dev == st.st_dev && ss.st_ino == st.st_ino) return true;
    // Seconds decide first, nanoseconds only on a tie, and equal times are not newer. Since
    // PlatCopyHostFile gives the copy its source's times, installing an unchanged file again
    // copies nothing.
    bool newer = !haveTarget || ss.st_mtim.tv_sec > st.st_mtim.tv_sec ||
                 (ss.st_mtim.tv_sec == st.st_mtim.tv_sec && ss.st_mtim.tv_nsec > st.st_mtim.tv_nsec);
    // APD_COPY_ALL_FILES replaces even a newer target. Without it an older source leaves the
    // target alone, and that counts as success.
    if ((flags & APD_COPY_ALL_FILES) || newer) return PlatCopyHostFile(hs, ht, err);
    return true;
}

// SplPack runs this twice, first with a null out to measure and then to write. Both runs must ask
// the packer for the same strings, or the measured size would not fit what is written.
void FillDriver(SplPacker& pk, BYTE* out, DWORD level, const SplDriver& d)
{
    if (level == 1) {
        DRIVER_INFO_1W r;
        r.pName = pk.Str(SplS(d.name));
        if (out) memcpy(out, &r, sizeof r);
        return;
    }
    // DRIVER_INFO_2W has the same leading fields as DRIVER_INFO_3W, so one structure serves both
    // levels and level 2 copies only its front part.
    DRIVER_INFO_3W r;
    memset(&r, 0, sizeof r);
    r.cVersion = d.version;
    r.pName = pk.Str(SplS(d.name));
    r.pEnvironment = pk.Str(SplS(d.env));
    r.pDriverPath = pk.Str(d.driverPath);
    r.pDataFile = pk.Str(d.dataFile);
    r.pConfigFile = pk.Str(d.configFile);
    // Packed for level 3 only; at level 2 these strings would enlarge the needed size with no
    // field pointing to them.
    if (level == 3) {
        r.pHelpFile = pk.Str(d.helpFile);
        r.pDependentFiles = pk.Multi(d.dependents);
        r.pMonitorName = pk.Str(d.monitor);
        r.pDefaultDataType = pk.Str(d.defaultDatatype);
    }
    if (out) memcpy(out, &r, level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
}

// Any level other than 1 or 2 gets the level 3 size, so callers check the range first.
size_t DriverRecordSize(DWORD level)
{
    return level == 1 ? sizeof(DRIVER_INFO_1W) : level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
}

// Every file of a driver, as full Windows paths.
std::vector<std::u16string> DriverFiles(const SplDriver& d)
{
    std::vector<std::u16string> v;
    // The optional help file may be unset, and an empty path names no file; both are left out, so
    // DeletePrinterDriverExW gets only real paths to compare and remove.
    for (const SplStr* s : {&d.driverPath, &d.dataFile, &d.configFile, &d.helpFile})
        if (s->set && !s->s.empty()) v.push_back(s->s);
    for (auto& f : DependentList(d.dependents)) v.push_back(f);
    return v;
}
}

std::u16string SplDriverConfigFile(const std::u16string& name)
{
    PlatTxn t(false);
    SplDriver d;
    // A database failure and an unknown driver both give the empty string; the caller cannot tell
    // them apart.
    if (!t.Ok() || !LoadDriver(t, name, u"Windows x64", &d)) return std::u16string();
    return d.configFile.s;
}

PLAT_EXPORT BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                                   DWORD cbBuf, LPDWORD pcbNeeded)
{
    SplCount("GetPrinterDriverDirectoryW");
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    if (!SplIsLocalServer(pName)) return Fail(ERROR_INVALID_NAME);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    std::u16string env;
    if (!SplEnvironment(pEnvironment, &env)) return Fail(ERROR_INVALID_ENVIRONMENT);
    std::u16string dir = SplDriverDirectory(env);
    // Counted in bytes with the final NUL: a directory of 10 characters needs 22.
    DWORD need = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
    *pcbNeeded = need;
    // The needed size is already stored here, so a caller can ask with a null buffer first and
    // call again with one that is large enough.
    if (!pDriverDirectory || cbBuf < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(pDriverDirectory, dir.c_str(), need);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                          LPDWORD pcbNeeded)
{
    SplCount("GetPrinterDriverW");
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    if (Level < 1 || Level > 3) return Fail(ERROR_INVALID_LEVEL);
    std::u16string env;
    if (!SplEnvironment(pEnvironment, &env)) return Fail(ERROR_INVALID_ENVIRONMENT);
    SplDriver d;
    // A printer's driver asked for again while the database did not change is the one read before.
    SplHandle pre;
    // The mark is taken before the read. If the database changes in between, the entry carries the
    // older mark and will not match later; a mark taken afterwards could pair old data with a new
    // state.
    PlatDbMark mark;
    // Only an open printer handle of the current root may use the cache. Other handles go on to
    // SplPrinterOfHandle, which supplies the error to report.
    bool cacheable = SplHandleGet(hPrinter, &pre) && pre.kind == SPL_PRINTER && pre.generation == PlatGetRootGeneration() &&
                     PlatDbTakeMark(&mark);
    if (!cacheable || !FindCachedDriver(mark, pre.printer, env, &d)) {
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        SplHandle hs;
        SplPrinter p;
        DWORD err = SplPrinterOfHandle(t, hPrinter, &hs, &p);
        if (err) return Fail(err);
        if (!LoadDriver(t, p.driver.s, env, &d)) return Fail(t.Ok() ? ERROR_UNKNOWN_PRINTER_DRIVER : TxnErr(t));
        // The handle was looked up twice. The driver is kept only if both lookups gave the same
        // printer, since the entry is filed under the first one.
        if (cacheable && hs.printer == pre.printer) KeepDriver(mark, pre.printer, env, d);
    }
    return SplPack(pDriverInfo, cbBuf, pcbNeeded, DriverRecordSize(Level),
                   [&](SplPacker& pk, BYTE* out) { FillDriver(pk, out, Level, d); });
}

PLAT_EXPORT BOOL WINAPI EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                            LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    SplCount("EnumPrinterDriversW");
    if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    if (!SplIsLocalServer(pName)) return Fail(ERROR_INVALID_NAME);
    if (Level < 1 || Level > 3) return Fail(ERROR_INVALID_LEVEL);
    // "all" in any case skips the environment check and selects the drivers of every environment.
    bool all = pEnvironment && PlatWcsICmp(pEnvironment, u"all") == 0;
    std::u16string env;
    if (!all && !SplEnvironment(pEnvironment, &env)) return Fail(ERROR_INVALID_ENVIRONMENT);
    std::vector<SplDriver> sel;
    {
        PlatTxn t(false);
        if (!t.Ok()) return Fail(TxnErr(t));
        for (auto& d : AllDrivers(t))
            if (all || PlatWcsICmp(d.env.c_str(), env.c_str()) == 0) sel.push_back(d);
        // Catches a read that broke off part way, which would otherwise be reported as a complete
        // but shorter list.
        if (!t.Ok()) return Fail(TxnErr(t));
    }
    size_t rec = DriverRecordSize(Level);
    BOOL ok = SplPack(pDriverInfo, cbBuf, pcbNeeded, rec * sel.size(), [&](SplPacker& pk, BYTE* out) {
        // The records lie side by side at the start of the buffer, record i at i * rec. While
        // measuring, out stays null for each of them.
        for (size_t i = 0; i < sel.size(); i++) FillDriver(pk, out ? out + i * rec : nullptr, Level, sel[i]);
    });
    // With a buffer that is too small the count stays 0 and only *pcbNeeded tells the caller
    // anything.
    if (ok) *pcReturned = static_cast<DWORD>(sel.size());
    return ok;
}

// Arguments and rights are checked first, then the files are copied, and only then is the row
// written. A failure among the files therefore leaves the table untouched, though files copied
// before it stay in the version folder.
PLAT_EXPORT BOOL WINAPI AddPrinterDriverExW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo, DWORD dwFileCopyFlags)
{
    SplCount("AddPrinterDriverExW");
    if (!SplIsLocalServer(pName)) return Fail(ERROR_INVALID_NAME);
    if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
    if (!pDriverInfo) return Fail(ERROR_INVALID_PARAMETER);
    DRIVER_INFO_3W in;
    // A level 2 caller supplies only the front part, so the fields of level 3 stay null.
    memset(&in, 0, sizeof in);
    memcpy(&in, pDriverInfo, Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
    if (!in.pName || !*in.pName || !in.pDriverPath || !*in.pDriverPath || !in.pDataFile || !*in.pDataFile ||
        !in.pConfigFile || !*in.pConfigFile)
        return Fail(ERROR_INVALID_PARAMETER);
    if (in.cVersion > 3) return Fail(ERROR_INVALID_PARAMETER);
    SplDriver d;
    if (!SplEnvironment(in.pEnvironment, &d.env)) return Fail(ERROR_INVALID_ENVIRONMENT);
    if (!SplIsAdminCaller()) return Fail(ERROR_ACCESS_DENIED);
    d.name = in.pName;
    d.version = in.cVersion;
    std::u16string driverDir = SplDriverDirectory(d.env);
    std::u16string versionDir = driverDir + u"\\" + SplW(std::to_string(d.version));
    std::string hostVersionDir;
    if (!PlatMapPath(versionDir.c_str(), hostVersionDir)) return FALSE;
    // The result is not looked at, because the folder normally exists from an earlier
    // installation.
    mkdir(hostVersionDir.c_str(), PLAT_DIR_MODE);

    DWORD err = ERROR_SUCCESS;
    std::u16string target;
    // A null or empty name is no error: its field stays unset and is stored as NULL. target and
    // err are shared with the code below, so err holds the reason of the latest failure.
    auto install = [&](LPCWSTR f, SplStr* out) {
        if (!f || !*f) return true;
        if (!InstallFile(f, driverDir, versionDir, dwFileCopyFlags, &target, &err)) return false;
        *out = SplS(target);
        return true;
    };
    if (!install(in.pDriverPath, &d.driverPath) || !install(in.pDataFile, &d.dataFile) ||
        !install(in.pConfigFile, &d.configFile) || (Level == 3 && !install(in.pHelpFile, &d.helpFile)))
        return Fail(err);
    if (Level == 3) {
        for (auto& f : MultiNames(in.pDependentFiles)) {
            // Each path is followed by one NUL and the list by one more, so two files are stored
            // as path, NUL, path, NUL, NUL. With no files the string stays empty.
            if (!InstallFile(f, driverDir, versionDir, dwFileCopyFlags, &target, &err)) return Fail(err);
            d.dependents += target;
            d.dependents.push_back(0);
        }
        if (!d.dependents.empty()) d.dependents.push_back(0);
        d.monitor = SplS(in.pMonitorName);
        d.defaultDatatype = SplS(in.pDefaultDataType);
    }

    // The old row is deleted and the new one inserted in one transaction, so other readers do not
    // see the driver missing in between.
    PlatTxn t(true);
    if (!t.Ok()) return Fail(TxnErr(t));
    // A driver installed again replaces the earlier one of its environment.
    // The printers of a driver installed over an earlier one hear of the upgrade afterwards.
    std::vector<std::u16string> upgraded;
    {
        PlatStmt was(t, "SELECT 1 FROM drivers WHERE fold = ?1 AND env_fold = ?2");
        was.Text(1, PlatFoldName(d.name.c_str())).Text(2, PlatFoldName(d.env.c_str()));
        // The printers are gathered only when the driver was there before. For a new driver the
        // list stays empty and no printer is upgraded.
        if (was.Step() == SQLITE_ROW) {
            PlatStmt users(t, "SELECT name FROM printers WHERE driver_name = ?1 COLLATE NOCASE ORDER BY id");
            users.Text(1, SplU8(d.name));
            while (users.Step() == SQLITE_ROW) upgraded.push_back(SplCol(users, 0).s);
        }
    }
    PlatStmt del(t, "DELETE FROM drivers WHERE fold = ?1 AND env_fold = ?2");
    del.Text(1, PlatFoldName(d.name.c_str())).Text(2, PlatFoldName(d.env.c_str()));
    del.Run();
    PlatStmt ins(t, "INSERT INTO drivers(name, fold, environment, env_fold, version, driver_path, data_file, config_file,"
                    " help_file, dependent_files, monitor_name, default_datatype)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    ins.Text(1, SplU8(d.name)).Text(2, PlatFoldName(d.name.c_str())).Text(3, SplU8(d.env));
    ins.Text(4, PlatFoldName(d.env.c_str())).Int(5, d.version);
    SplBind(ins, 6, d.driverPath);
    SplBind(ins, 7, d.dataFile);
    SplBind(ins, 8, d.configFile);
    SplBind(ins, 9, d.helpFile);
    if (d.dependents.empty()) ins.Null(10);
    else ins.Blob(10, d.dependents.data(), d.dependents.size() * sizeof(WCHAR));
    SplBind(ins, 11, d.monitor);
    SplBind(ins, 12, d.defaultDatatype);
    if (!ins.Run() || !t.Commit()) return Fail(TxnErr(t));
    // Runs after the commit, so the printers' upgrade finds the new row. It returns nothing, so
    // its outcome does not change the result of the installation.
    SplUpgradePrinters(upgraded, versionDir);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo)
{
    // APD_COPY_NEW_FILES sets neither of the flags that InstallFile tests, which leaves its
    // default of copying a file only when it is newer.
    return AddPrinterDriverExW(pName, Level, pDriverInfo, APD_COPY_NEW_FILES);
}

PLAT_EXPORT BOOL WINAPI DeletePrinterDriverExW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName, DWORD dwDeleteFlag,
                                               DWORD dwVersionFlag)
{
    SplCount("DeletePrinterDriverExW");
    if (!SplIsLocalServer(pName)) return Fail(ERROR_INVALID_NAME);
    if (!pDriverName) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string env;
    if (!SplEnvironment(pEnvironment, &env)) return Fail(ERROR_INVALID_ENVIRONMENT);
    if (!SplIsAdminCaller()) return Fail(ERROR_ACCESS_DENIED);
    // Filled inside the transaction but unlinked after it, so a deletion that does not commit
    // keeps the driver's files.
    std::vector<std::u16string> unused;
    {
        PlatTxn t(true);
        if (!t.Ok()) return Fail(TxnErr(t));
        SplDriver d;
        if (!LoadDriver(t, pDriverName, env, &d)) return Fail(t.Ok() ? ERROR_UNKNOWN_PRINTER_DRIVER : TxnErr(t));
        if ((dwDeleteFlag & DPD_DELETE_SPECIFIC_VERSION) && d.version != dwVersionFlag)
            return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        // Printers refer to a driver by name alone, so one printer with that name blocks removal
        // in whichever environment is given.
        PlatStmt used(t, "SELECT 1 FROM printers WHERE driver_name = ?1 COLLATE NOCASE LIMIT 1");
        used.Text(1, SplU8(d.name));
        if (used.Step() == SQLITE_ROW) return Fail(ERROR_PRINTER_DRIVER_IN_USE);
        // Both flags are handled alike: even DPD_DELETE_ALL_FILES keeps a file that is shared.
        if (dwDeleteFlag & (DPD_DELETE_UNUSED_FILES | DPD_DELETE_ALL_FILES)) {
            // Files that another driver also names stay.
            std::vector<std::u16string> others;
            for (auto& o : AllDrivers(t))
                if (o.id != d.id)
                    for (auto& f : DriverFiles(o)) others.push_back(f);
            for (auto& f : DriverFiles(d)) {
                bool shared = false;
                // Full paths are compared ignoring case, so a file recorded as x.dll by one driver
                // and X.DLL by another in the same folder counts as shared.
                for (auto& o : others) shared = shared || PlatWcsICmp(o.c_str(), f.c_str()) == 0;
                if (!shared) unused.push_back(f);
            }
        }
        PlatStmt del(t, "DELETE FROM drivers WHERE id = ?1");
        del.Int(1, d.id);
        if (!del.Run() || !t.Commit()) return Fail(TxnErr(t));
    }
    for (auto& f : unused) {
        std::string host;
        // The result is ignored: a file may have been recorded by name only and never have
        // existed, and the driver is already gone from the table.
        if (PlatMapPath(f.c_str(), host)) unlink(host.c_str());
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName)
{
    // Without flags the driver is removed whatever its version, and its files stay.
    return DeletePrinterDriverExW(pName, pEnvironment, pDriverName, 0, 0);
}
