// Time: the tick count (with the test clock that tests and tools set through vplxplat.h), the
// system and local clock, FILETIME and SYSTEMTIME conversions and the performance counter.
#include "kernel_internal.h"
#include <errno.h>

namespace {
std::atomic<bool> g_testClock{false};
std::atomic<ULONGLONG> g_testTicks{0};
std::atomic<bool> g_testLocal{false};
SYSTEMTIME g_testLocalTime;  // written only while g_testLocal is false

ULONGLONG MonotonicMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m)
{
    static const unsigned char kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days between 1601-01-01 and 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

void FileTimeToSystemTimeValue(ULONGLONG ft, SYSTEMTIME* st)
{
    ULONGLONG ms = ft / 10000;
    int64_t days = static_cast<int64_t>(ms / 86400000ULL);
    DWORD msOfDay = static_cast<DWORD>(ms % 86400000ULL);
    int64_t y;
    unsigned m, d;
    CivilFromDays(days - kDays1601To1970, &y, &m, &d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(msOfDay / 3600000);
    st->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
    st->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

// Offset of local time from UTC now, in seconds (east positive).
long LocalOffsetNow()
{
    time_t now = time(NULL);
    struct tm tm;
    localtime_r(&now, &tm);
    return tm.tm_gmtoff;
}
}

struct timespec KTimespecFromFileTime(ULONGLONG ft)
{
    int64_t rel = static_cast<int64_t>(ft) - static_cast<int64_t>(kFileTimeUnixEpoch);
    struct timespec ts;
    int64_t sec = rel / 10000000;
    int64_t rem = rel % 10000000;
    if (rem < 0) {
        rem += 10000000;
        sec--;
    }
    ts.tv_sec = static_cast<time_t>(sec);
    ts.tv_nsec = static_cast<long>(rem * 100);
    return ts;
}

PLAT_EXPORT void PlatSetTestClock(BOOL enable, DWORD ticks)
{
    g_testTicks.store(ticks);
    g_testClock.store(enable != FALSE);
}

PLAT_EXPORT void PlatAdvanceTestClock(DWORD ms) { g_testTicks.fetch_add(ms); }

bool PlatTestClockArmed() { return g_testClock.load(); }

bool PlatTestLocalTimeArmed() { return g_testLocal.load(); }

PLAT_EXPORT ULONGLONG WINAPI GetTickCount64(void)
{
    if (g_testClock.load()) return g_testTicks.load();
    return MonotonicMs();
}

PLAT_EXPORT DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

PLAT_EXPORT void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    if (!lpSystemTimeAsFileTime) return;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    *lpSystemTimeAsFileTime = KFileTimeMake(KFileTimeFromTimespec(ts));
}

PLAT_EXPORT void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime) return;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    FileTimeToSystemTimeValue(KFileTimeValue(ft), lpSystemTime);
}

PLAT_EXPORT void PlatSetTestLocalTime(const SYSTEMTIME* time)
{
    g_testLocal.store(false);
    if (!time) return;
    g_testLocalTime = *time;
    g_testLocal.store(true);
}

PLAT_EXPORT void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime) return;
    if (g_testLocal.load()) {
        *lpSystemTime = g_testLocalTime;
        return;
    }
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    localtime_r(&ts.tv_sec, &tm);
    lpSystemTime->wYear = static_cast<WORD>(tm.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(tm.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(tm.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(tm.tm_min);
    lpSystemTime->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

PLAT_EXPORT BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpFileTime || !lpSystemTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG v = KFileTimeValue(*lpFileTime);
    if (v > 0x7FFFFFFFFFFFFFFFULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FileTimeToSystemTimeValue(v, lpSystemTime);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME lpFileTime)
{
    if (!st || !lpFileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
    ULONGLONG ms = static_cast<ULONGLONG>(days) * 86400000ULL + st->wHour * 3600000ULL + st->wMinute * 60000ULL +
                   st->wSecond * 1000ULL + st->wMilliseconds;
    *lpFileTime = KFileTimeMake(ms * 10000);
    return TRUE;
}

static BOOL ShiftFileTime(const FILETIME* in, LPFILETIME out, int64_t shift)
{
    if (!in || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG v = KFileTimeValue(*in);
    if ((shift < 0 && v < static_cast<ULONGLONG>(-shift)) ||
        (shift > 0 && v > 0xFFFFFFFFFFFFFFFFULL - static_cast<ULONGLONG>(shift))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = KFileTimeMake(v + static_cast<ULONGLONG>(shift));
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    return ShiftFileTime(lpFileTime, lpLocalFileTime, static_cast<int64_t>(LocalOffsetNow()) * 10000000);
}

PLAT_EXPORT BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    return ShiftFileTime(lpLocalFileTime, lpFileTime, -static_cast<int64_t>(LocalOffsetNow()) * 10000000);
}

PLAT_EXPORT BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (!lpPerformanceCount) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    lpPerformanceCount->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (!lpFrequency) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    lpFrequency->QuadPart = 10000000;
    return TRUE;
}
