// The high-resolution performance counter.
#pragma once
#include "winnt.h"

VPLX_BEGIN_DECLS
// The counter runs at 10 MHz (100 ns units) from the host's monotonic clock.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
VPLX_END_DECLS
