// Code tables of the common settings block: what each code of a member byte stands for, and
// which value of a setting each bit of the capability part stands for. A member code is
// outside input; every lookup goes through CommonMapCode, which answers for any code.
#pragma once
#include <windows.h>

// Codes firstCode .. firstCode + count - 1 of a member byte and the value each stands for.
typedef struct _CommonCodeMap {
    UINT16 firstCode;
    UINT16 count;
    const INT32* values;
} CommonCodeMap;

// Values of the tray map that are taken from the first installed finisher's row.
enum {
    COMMON_TRAY_FINISHER_THIRD = -2,   // its third column
    COMMON_TRAY_FINISHER_SECOND = -3,  // its second column
};

// The value of a code, or `other` for a code the map does not hold.
static inline INT32 CommonMapCode(const CommonCodeMap* map, UINT code, INT32 other)
{
    if (!map || code < map->firstCode || code - map->firstCode >= map->count) return other;
    return map->values[code - map->firstCode];
}

// One n-up code: the n-up kind and layout (NUP_TYPE_NONE: by orientation, the first 2-in-1
// layout of an upright or a lying sheet).
typedef struct _CommonNupCode {
    INT32 kind;
    INT32 layout;
} CommonNupCode;

VPLX_BEGIN_DECLS
extern const CommonCodeMap g_CommonDuplexTypes;  // byte 2, codes 2-4
extern const CommonCodeMap g_CommonSortTypes;    // byte 3, codes 2-4
extern const CommonCodeMap g_CommonPunchTypes;   // byte 4, codes 2-4
extern const CommonCodeMap g_CommonStapleTypes;  // byte 5, codes 2-12
extern const CommonCodeMap g_CommonOutputTrays;  // byte 6, codes 1-17
extern const CommonCodeMap g_CommonResolutions;  // byte 7, codes 1-3
extern const CommonCodeMap g_CommonPrintAreas;   // byte 8, codes 1-2
extern const CommonCodeMap g_CommonScaleCodes;   // bytes 10-11, codes 0x4001-0x4007
extern const CommonCodeMap g_CommonPaperSizes;   // byte 13, codes 1-18
// Byte 12, codes 2-7 (index code - 2).
#define COMMON_NUP_FIRST_CODE 2
#define COMMON_NUP_CODE_COUNT 6
extern const CommonNupCode g_CommonNupCodes[COMMON_NUP_CODE_COUNT];

// Capability bits: the value of a setting each bit stands for, bit 0 first.
extern const CommonCodeMap g_CommonCapsSortTypes;    // byte 2
extern const CommonCodeMap g_CommonCapsPunchTypes;   // byte 4
extern const CommonCodeMap g_CommonCapsStapleTypes;  // bytes 5-6
VPLX_END_DECLS
