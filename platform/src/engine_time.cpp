// Time services of the graphics engine: the local time of the machine's clock, the same one
// GetLocalTime reads (and the test local time while a test has set one).
#include "internal.h"
#include <winddi.h>

PLAT_EXPORT VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf)
{
    if (!ptf) return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    ptf->usYear = st.wYear;
    ptf->usMonth = st.wMonth;
    ptf->usDay = st.wDay;
    ptf->usHour = st.wHour;
    ptf->usMinute = st.wMinute;
    ptf->usSecond = st.wSecond;
    ptf->usMilliseconds = st.wMilliseconds;
    ptf->usWeekday = st.wDayOfWeek;
}
