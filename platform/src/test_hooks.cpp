// Which test hooks of the stand-in are armed now (PlatGetArmedTestHooks): each hook answers
// beside its own code; this gathers them into the bits of vplxplat_test.h.
#include "internal.h"
#include <vplxplat_test.h>

PLAT_EXPORT DWORD PlatGetArmedTestHooks(void)
{
    DWORD bits = 0;
    if (PlatTestDiskFullArmed()) bits |= PLAT_TEST_HOOK_DISK_FULL;
    if (PlatTestCrashPointArmed()) bits |= PLAT_TEST_HOOK_CRASH_POINT;
    if (PlatTestStopAddArmed()) bits |= PLAT_TEST_HOOK_STOP_ADD;
    if (PlatTestClockArmed()) bits |= PLAT_TEST_HOOK_CLOCK;
    if (PlatTestLocalTimeArmed()) bits |= PLAT_TEST_HOOK_LOCAL_TIME;
    if (PlatTestAllocFailureArmed()) bits |= PLAT_TEST_HOOK_ALLOC_FAILURE;
    if (PlatProcessImagePathSet()) bits |= PLAT_TEST_HOOK_IMAGE_PATH;
    if (PlatFileEventHookSet()) bits |= PLAT_TEST_HOOK_FILE_EVENTS;
    if (PlatProcessStartHookSet()) bits |= PLAT_TEST_HOOK_PROCESS_START;
    return bits;
}
