// The table of what the items ask of the resources, and its answer while it is not installed
// (the entry first reports itself as empty: settings/base/seam_guard.h).
#include "item_string_hooks.h"
#include "settings/base/seam_guard.h"

static INT32 NoString(DriverContext*, UINT, LPWSTR buf, INT32 capacity, BOOL, ResStringMemo*)
{
    SeamReportEmpty("ItemStrings().loadString");
    if (buf && capacity > 0) buf[0] = 0;
    return 0;
}
static constexpr ItemStringHooks kNoStrings = {.loadString = NoString};
constinit static ItemStringHooks g_Strings = kNoStrings;
void ItemSetStringHooks(const ItemStringHooks* hooks) { g_Strings = hooks ? *hooks : kNoStrings; }
const ItemStringHooks* ItemStrings(void) { return &g_Strings; }
