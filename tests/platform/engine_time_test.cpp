// The graphics engine's local time: the fields of the machine's local clock, and the test local
// time that GetLocalTime and EngQueryLocalTime share while a test has set one.
#include "test_root.h"
#include <winddi.h>

namespace {

TEST(EngineTime, LocalTimeFields)
{
    SYSTEMTIME st = {};
    st.wYear = 2031;
    st.wMonth = 11;
    st.wDayOfWeek = 3;
    st.wDay = 19;
    st.wHour = 23;
    st.wMinute = 4;
    st.wSecond = 59;
    st.wMilliseconds = 999;
    PlatSetTestLocalTime(&st);
    ENG_TIME_FIELDS t;
    memset(&t, 0xFF, sizeof t);
    EngQueryLocalTime(&t);
    EXPECT_EQ(t.usYear, 2031);
    EXPECT_EQ(t.usMonth, 11);
    EXPECT_EQ(t.usDay, 19);
    EXPECT_EQ(t.usHour, 23);
    EXPECT_EQ(t.usMinute, 4);
    EXPECT_EQ(t.usSecond, 59);
    EXPECT_EQ(t.usMilliseconds, 999);
    EXPECT_EQ(t.usWeekday, 3);
    SYSTEMTIME back;
    GetLocalTime(&back);
    EXPECT_EQ(back.wYear, 2031);
    EXPECT_EQ(back.wMinute, 4);
    EngQueryLocalTime(NULL);

    // Back on the host clock: the engine's fields are the local time's.
    PlatSetTestLocalTime(NULL);
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    EngQueryLocalTime(&t);
    GetLocalTime(&after);
    EXPECT_GE(t.usYear, before.wYear);
    EXPECT_LE(t.usYear, after.wYear);
    EXPECT_GE(t.usMonth, 1);
    EXPECT_LE(t.usMonth, 12);
    EXPECT_LE(t.usWeekday, 6);
    EXPECT_NE(t.usYear, 2031);
}

}  // namespace
