// The stop of a debug build at an entry of a layer table called before its layer installed it.
#include "seam_guard.h"
#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
static BOOL g_Stop = FALSE;
#else
static BOOL g_Stop = TRUE;
#endif

BOOL SeamSetStopWhenEmpty(BOOL stop)
{
    BOOL old = g_Stop;
    g_Stop = stop ? TRUE : FALSE;
    return old;
}

void SeamReportEmpty(const char* entry)
{
    if (!g_Stop) return;
    char line[160];
    snprintf(line, sizeof line, "vplx: %s was called before its layer installed it\n", entry ? entry : "a seam");
    OutputDebugStringA(line);
    fputs(line, stderr);
    fflush(stderr);
    abort();
}
