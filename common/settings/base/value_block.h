// The settings value block: the three sections every item value lives in, their fixed bases
// and sizes, the list-pointer slots, and small helpers that read and write unaligned fields.
#pragma once
#include <windows.h>

// The value block is treated as bytes; its devmode layout is described where the devmode is.
typedef struct SettingsValueBlock SettingsValueBlock;

enum {
    VB_PUBLIC_SIZE = 220,     // DEVMODEW
    VB_PRIVATE_SIZE = 1016,   // dmDriverExtra
    VB_EXCHANGE_SIZE = 1236,  // public + private: the devmode that leaves the context
    VB_SECTION1_SIZE = 1236,
    VB_SECTION2_SIZE = 5264,
    VB_SECTION3_SIZE = 4136,
    VB_BLOCK_SIZE = 10636,  // whole block: section 1 + 2 + 3
    VB_SECTION1_BASE = 0,
    VB_SECTION2_BASE = 1236,
    VB_SECTION3_BASE = 6500,
    // Header words of the private part that name the section bases.
    VB_OFS_SECTION1_WORD = 361,
    VB_OFS_SECTION2_WORD = 363,
    VB_OFS_SECTION3_WORD = 365,
    // Four 64-bit list-pointer slots (font tables) inside section 2.
    VB_OFS_LIST_SLOTS = 1584,
    VB_LIST_SLOT_COUNT = 4,
    VB_LIST_SLOTS_BYTES = 8 * VB_LIST_SLOT_COUNT,  // the four slots, in bytes
};
static_assert(VB_SECTION1_SIZE + VB_SECTION2_SIZE + VB_SECTION3_SIZE == VB_BLOCK_SIZE, "value block size");
static_assert(VB_SECTION2_BASE + VB_SECTION2_SIZE == VB_SECTION3_BASE, "section 3 follows section 2");
static_assert(VB_OFS_LIST_SLOTS >= VB_SECTION2_BASE && VB_OFS_LIST_SLOTS + VB_LIST_SLOTS_BYTES <= VB_SECTION3_BASE,
              "list slots lie in section 2");

// Little-endian field access at any byte position.
static inline UINT16 VbGetU16(const void* p)
{
    UINT16 v;
    memcpy(&v, p, 2);
    return v;
}
static inline UINT32 VbGetU32(const void* p)
{
    UINT32 v;
    memcpy(&v, p, 4);
    return v;
}
static inline UINT64 VbGetU64(const void* p)
{
    UINT64 v;
    memcpy(&v, p, 8);
    return v;
}
static inline void VbPutU16(void* p, UINT16 v) { memcpy(p, &v, 2); }
static inline void VbPutU32(void* p, UINT32 v) { memcpy(p, &v, 4); }
static inline void* VbGetPtr(const void* p)
{
    void* v;
    memcpy(&v, p, sizeof v);
    return v;
}
static inline void VbPutPtr(void* p, const void* v) { memcpy(p, &v, sizeof v); }

static inline BYTE* VbBytes(SettingsValueBlock* b) { return (BYTE*)b; }
static inline const BYTE* VbBytes(const SettingsValueBlock* b) { return (const BYTE*)b; }
