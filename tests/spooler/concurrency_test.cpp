// Several processes on one machine root: concurrent writers of one printer's data lose
// nothing, and a process killed in the middle of a write leaves machine.db readable with the
// write wholly there or wholly absent.
#include "spooler_fixture.h"
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {
class ConcurrencyTest : public SpoolerTest {
protected:
    // "ok" from SQLite's own check of the database file, or its complaint.
    std::string Integrity()
    {
        sqlite3* db = nullptr;
        std::string out = "cannot open";
        if (sqlite3_open_v2((root_ + "/machine.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    int64_t Count(const char* sql)
    {
        sqlite3* db = nullptr;
        int64_t n = -1;
        if (sqlite3_open_v2((root_ + "/machine.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    }
    // Runs `body` in a child process; its result is the child's exit status.
    template <typename F> pid_t Spawn(F body)
    {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) _exit(body());
        return pid;
    }
};

std::string Pattern(char c, size_t n) { return std::string(n, c); }
}

TEST_F(ConcurrencyTest, TwoProcessesWritingOnePrinterLoseNothing)
{
    const DWORD kPerChild = 120;
    auto writer = [&](DWORD who) {
        return [=]() {
            HANDLE h = nullptr;
            PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &d)) return 10;
            for (DWORD i = 0; i < kPerChild; i++) {
                std::u16string name = u"p" + std::u16string(1, u'0' + who) + u"-" + U16(std::to_string(i).c_str());
                DWORD v = (who << 16) | i;
                if (SetPrinterDataExW(h, u"Load", name.c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
                    return 11;
                if (SetPrinterDataW(h, const_cast<LPWSTR>(u"Shared"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) !=
                    ERROR_SUCCESS)
                    return 12;
            }
            ClosePrinter(h);
            return 0;
        };
    };
    pid_t a = Spawn(writer(1));
    pid_t b = Spawn(writer(2));
    int sa = 0, sb = 0;
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << sa;
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << sb;

    DWORD need = 0, count = 0;
    ASSERT_EQ(EnumPrinterDataExW(printer_, u"Load", nullptr, 0, &need, &count), (DWORD)ERROR_MORE_DATA);
    std::vector<BYTE> buf(need);
    ASSERT_EQ(EnumPrinterDataExW(printer_, u"Load", buf.data(), need, &need, &count), (DWORD)ERROR_SUCCESS);
    ASSERT_EQ(count, 2 * kPerChild);
    std::vector<bool> seen(2 * kPerChild);
    auto* v = reinterpret_cast<PRINTER_ENUM_VALUESW*>(buf.data());
    for (DWORD i = 0; i < count; i++) {
        DWORD data;
        memcpy(&data, v[i].pData, 4);
        DWORD who = data >> 16, n = data & 0xFFFF;
        ASSERT_TRUE((who == 1 || who == 2) && n < kPerChild);
        std::string expect = "p" + std::to_string(who) + "-" + std::to_string(n);
        EXPECT_EQ(U8(v[i].pValueName), expect);
        seen[(who - 1) * kPerChild + n] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    DataValue shared = ReadData(printer_, nullptr, u"Shared");
    DWORD last;
    memcpy(&last, shared.bytes.data(), 4);
    EXPECT_TRUE(last == ((1u << 16) | (kPerChild - 1)) || last == ((2u << 16) | (kPerChild - 1))) << last;
    EXPECT_EQ(Integrity(), "ok");
}

TEST_F(ConcurrencyTest, KilledInTheMiddleOfAWriteLeavesAllOrNothing)
{
    // Adding a printer takes many statements (the printer row, its keys, its values). Kill
    // the writer after each one in turn: each time the printer must be wholly absent, until
    // the point where the call completes.
    int killed = 0;
    for (DWORD point = 1; point < 200; point++) {
        pid_t pid = Spawn([&]() {
            PlatSetTestCrashPoint(point);
            HANDLE h = AddLocal(u"Crash Printer");
            return h ? 0 : 20;
        });
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(Integrity(), "ok") << "point " << point;
        // Every printer has its key, and no key is left without its printer.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM reg_keys WHERE parent = 3"), Count("SELECT COUNT(*) FROM printers"));
        DWORD err = 0;
        HANDLE h = Open(u"Crash Printer", PRINTER_ALL_ACCESS, &err);
        if (WIFSIGNALED(status)) {
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
            EXPECT_EQ(h, nullptr) << "point " << point;
            EXPECT_EQ(err, (DWORD)ERROR_INVALID_PRINTER_NAME);
            killed++;
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ReadData(h, u"DsSpooler", u"printerName").bytes, WBytes(u"Crash Printer"));
        ClosePrinter(h);
        break;
    }
    EXPECT_GE(killed, 5);

    // The same for a value written over an older one: the old bytes or the new, whole.
    DWORD old = 1, fresh = 2;
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"Kept"), REG_DWORD, reinterpret_cast<BYTE*>(&old), 4),
              (DWORD)ERROR_SUCCESS);
    pid_t pid = Spawn([&]() {
        PlatSetTestCrashPoint(1);
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &d);
        SetPrinterDataW(h, const_cast<LPWSTR>(u"Kept"), REG_DWORD, reinterpret_cast<BYTE*>(&fresh), 4);
        return 0;
    });
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadData(printer_, nullptr, u"Kept").bytes, Bytes(&old, 4));
}

TEST_F(ConcurrencyTest, KilledAtAnyMomentDuringLargeWrites)
{
    const size_t kSize = 256 * 1024;
    for (int round = 0; round < 4; round++) {
        pid_t pid = Spawn([&]() {
            HANDLE h = nullptr;
            PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &d)) return 30;
            for (int i = 0;; i++) {
                std::string data = Pattern(i % 2 ? 'B' : 'A', kSize);
                SetPrinterDataW(h, const_cast<LPWSTR>(u"Big"), REG_BINARY, reinterpret_cast<BYTE*>(&data[0]),
                                static_cast<DWORD>(kSize));
            }
        });
        // Let it write a while, then kill it wherever it is.
        for (int i = 0; i < 500 && ReadData(printer_, nullptr, u"Big").error != ERROR_SUCCESS; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(Integrity(), "ok");
        DataValue v = ReadData(printer_, nullptr, u"Big");
        ASSERT_EQ(v.error, (DWORD)ERROR_SUCCESS);
        ASSERT_EQ(v.bytes.size(), kSize);
        char c = v.bytes[0];
        EXPECT_TRUE(c == 'A' || c == 'B');
        EXPECT_EQ(v.bytes, Pattern(c, kSize));
    }
}

// A process reads a key's values from what it read before only while nobody changed the
// database: a value another process changes or adds is the one read next, for a small key
// (kept whole) and for one too large to keep (300 KB).
TEST_F(ConcurrencyTest, AValueAnotherProcessWritesIsTheOneReadNext)
{
    struct Case {
        const char16_t* key;
        size_t size;
    };
    for (Case c : {Case{u"PrinterDriverData", 4}, Case{u"Big", 100 * 1024}}) {
        SCOPED_TRACE(U8(c.key));
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            std::string bytes = Pattern('1', c.size);
            ASSERT_EQ(SetPrinterDataExW(printer_, c.key, name, REG_BINARY, reinterpret_cast<BYTE*>(&bytes[0]),
                                        static_cast<DWORD>(bytes.size())),
                      (DWORD)ERROR_SUCCESS);
        }
        EXPECT_EQ(ReadData(printer_, c.key, u"A").bytes, Pattern('1', c.size));
        EXPECT_EQ(ReadData(printer_, c.key, u"New").error, (DWORD)ERROR_FILE_NOT_FOUND);
        pid_t pid = Spawn([&]() {
            HANDLE h = nullptr;
            PRINTER_DEFAULTSW d = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &d)) return 10;
            std::string bytes = Pattern('2', c.size);
            for (const char16_t* name : {u"B", u"New"})
                if (SetPrinterDataExW(h, c.key, name, REG_BINARY, reinterpret_cast<BYTE*>(&bytes[0]),
                                      static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS)
                    return 11;
            if (DeletePrinterDataExW(h, c.key, u"C") != ERROR_SUCCESS) return 12;
            ClosePrinter(h);
            return 0;
        });
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadData(printer_, c.key, u"a").bytes, Pattern('1', c.size));
        EXPECT_EQ(ReadData(printer_, c.key, u"b").bytes, Pattern('2', c.size));
        EXPECT_EQ(ReadData(printer_, c.key, u"NEW").bytes, Pattern('2', c.size));
        EXPECT_EQ(ReadData(printer_, c.key, u"C").error, (DWORD)ERROR_FILE_NOT_FOUND);
    }
}
