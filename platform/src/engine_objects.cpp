// The engine objects' registry, the engine devices that the GDI side creates, the object
// counts and failure hook of the control interface, and the engine's code-page query.
#include "engine_internal.h"
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace {
// The registry's lock: held for a map's insert, erase or find only, so a spin lock serves. (Not
// std::mutex: the engine is also built into the Windows build's drawing probe, whose compiler's
// C++ library of the win32 thread model has no std::mutex.)
class RegistryLock {
public:
    // The lower-case lock and unlock are the names std::lock_guard needs. The lock is not
    // recursive: a thread that takes it again while holding it spins forever, so code under the
    // lock must not call EngLookup, EngShouldFail or the like.
    void lock()
    {
        while (flag_.test_and_set(std::memory_order_acquire)) {}
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};
RegistryLock g_lock;
std::unordered_map<const void*, int>* g_objects;  // handle -> kind

// The first `after` calls pass, then `count` calls fail. With {2, 1} calls one and two pass, the
// third fails and the fourth passes again.
struct FailRule {
    DWORD after;
    DWORD count;
};
std::map<std::string, FailRule>* g_failRules;
std::atomic<ULONG> g_uniq{0};

// Creates the map on first use, so it does not depend on the order in which static objects are
// initialised. Call it with g_lock held, as creation and access are otherwise unguarded.
std::unordered_map<const void*, int>& Objects()
{
    if (!g_objects) g_objects = new std::unordered_map<const void*, int>();
    return *g_objects;
}
}  // namespace

bool EngRegister(EngObject* obj)
{
    std::lock_guard<RegistryLock> lock(g_lock);
    try {
        // The kind is copied here, so it must be set before registering. The key is the address of
        // the object's first member, which is also the address of the whole object; the casts from
        // handles rely on `base` staying first.
        Objects()[obj] = obj->kind;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool EngUnregister(void* handle, int kind)
{
    std::lock_guard<RegistryLock> lock(g_lock);
    auto& objects = Objects();
    auto it = objects.find(handle);
    if (it == objects.end() || it->second != kind) return false;
    objects.erase(it);
    return true;
}

EngObject* EngLookup(const void* handle, int kind)
{
    if (!handle) return NULL;
    std::lock_guard<RegistryLock> lock(g_lock);
    auto& objects = Objects();
    auto it = objects.find(handle);
    // The handle serves only as a key until it is found with the right kind, so a stale or foreign
    // value is not dereferenced, and a surface's handle does not pass for a palette's.
    if (it == objects.end() || it->second != kind) return NULL;
    return (EngObject*)handle;
}

// Each call uses up one step of the function's rule, so an engine function should ask once per
// call, with the exact name given to PlatEngFailCalls.
bool EngShouldFail(const char* function)
{
    std::lock_guard<RegistryLock> lock(g_lock);
    if (!g_failRules) return false;
    auto it = g_failRules->find(function);
    if (it == g_failRules->end()) return false;
    FailRule& r = it->second;
    if (r.after > 0) {
        r.after--;
        return false;
    }
    if (r.count == 0) return false;
    // 0xFFFFFFFF is never counted down, so such a rule fails every call until it is removed. Any
    // other rule stays in the map at zero and lets calls pass.
    if (r.count != 0xFFFFFFFFu) r.count--;
    return true;
}

ULONG EngNextUniq() { return ++g_uniq; }

// ---- control interface ------------------------------------------------------------------------

PLAT_EXPORT HDEV PlatEngCreateDevice(void)
{
    EngDevice* d = new (std::nothrow) EngDevice();
    if (!d) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    d->base.kind = ENG_KIND_DEVICE;
    if (!EngRegister(&d->base)) {
        delete d;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    return (HDEV)d;
}

PLAT_EXPORT BOOL PlatEngSetDevicePdev(HDEV hdev, DHPDEV dhpdev)
{
    EngDevice* d = (EngDevice*)EngLookup(hdev, ENG_KIND_DEVICE);
    if (!d) return FALSE;
    d->pdev = dhpdev;
    return TRUE;
}

PLAT_EXPORT DHPDEV PlatEngGetDevicePdev(HDEV hdev)
{
    EngDevice* d = (EngDevice*)EngLookup(hdev, ENG_KIND_DEVICE);
    return d ? d->pdev : NULL;
}

PLAT_EXPORT BOOL PlatEngSetDeviceHooks(HDEV hdev, const DRVFN* hooks, ULONG count)
{
    EngDevice* d = (EngDevice*)EngLookup(hdev, ENG_KIND_DEVICE);
    // A count of zero is accepted with NULL hooks and empties the table.
    if (!d || (count && !hooks)) return FALSE;
    try {
        d->hooks.assign(hooks, hooks + count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

PFN EngDeviceHook(HDEV hdev, ULONG index)
{
    EngDevice* d = (EngDevice*)EngLookup(hdev, ENG_KIND_DEVICE);
    if (!d) return NULL;
    // If an index occurs twice in the table, the first entry wins.
    for (const DRVFN& f : d->hooks)
        if (f.iFunc == index) return f.pfn;
    return NULL;
}

PLAT_EXPORT BOOL PlatEngDeleteDevice(HDEV hdev)
{
    // Unregistering comes first, so a second delete or a handle of another kind is refused before
    // anything is freed.
    if (!EngUnregister(hdev, ENG_KIND_DEVICE)) return FALSE;
    delete (EngDevice*)hdev;
    return TRUE;
}

PLAT_EXPORT LONG PlatEngObjectCount(int kind)
{
    std::lock_guard<RegistryLock> lock(g_lock);
    LONG n = 0;
    for (auto& o : Objects())
        if (kind == PLAT_ENG_ALL || o.second == kind) n++;
    return n;
}

PLAT_EXPORT void PlatEngFailCalls(LPCSTR function, DWORD after, DWORD count)
{
    std::lock_guard<RegistryLock> lock(g_lock);
    if (!g_failRules) g_failRules = new std::map<std::string, FailRule>();
    if (!function) {
        g_failRules->clear();
        return;
    }
    // A count of zero removes the rule; otherwise the new rule replaces the old one whole,
    // progress included.
    if (count == 0) g_failRules->erase(function);
    else (*g_failRules)[function] = FailRule{after, count};
}

// ---- code pages ---------------------------------------------------------------------------------

PLAT_EXPORT VOID APIENTRY EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage)
{
    if (OemCodePage) *OemCodePage = (USHORT)GetOEMCP();
    if (AnsiCodePage) *AnsiCodePage = (USHORT)GetACP();
}

PLAT_EXPORT VOID APIENTRY EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                                 PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                                 ULONG BytesInUnicodeString)
{
    // Zero is stored up front, so every early return and a failed conversion report no bytes.
    if (BytesInMultiByteString) *BytesInMultiByteString = 0;
    if (!MultiByteString || !MaxBytesInMultiByteString || !UnicodeString || BytesInUnicodeString < 2) return;
    // The source length is in bytes and is halved to characters, an odd last byte being dropped: 7
    // bytes convert 3 characters. With an explicit length no terminator is added.
    int made = WideCharToMultiByte(CP_ACP, 0, UnicodeString, (int)(BytesInUnicodeString / 2), MultiByteString,
                                   (int)MaxBytesInMultiByteString, NULL, NULL);
    if (made > 0 && BytesInMultiByteString) *BytesInMultiByteString = (ULONG)made;
}
