// The seven operations on the colour-profile list and the chapter table that the application
// interface's status items use: count and load a profile; insert, delete, clear, read back and
// compare chapters.
#pragma once
#include "settings/context/context.h"

// The argument block: six 32-bit words. The first two members are pointer-sized slots, since
// operation 1's second member and operation 6's first two members are addresses.
typedef struct _ChapterProfileOpRecord {
    union {
        UINT32 w0;
        void* p0;
    };
    union {
        UINT32 w1;
        void* p1;
    };
    UINT32 w2, w3, w4, w5;
} ChapterProfileOpRecord;

enum {
    API_CP_PROFILE_COUNT = 0,
    API_CP_PROFILE_LOAD = 1,
    API_CP_CHAPTER_INSERT = 2,
    API_CP_CHAPTER_DELETE = 3,
    API_CP_CHAPTER_CLEAR = 4,
    API_CP_CHAPTER_READ = 5,
    API_CP_CHAPTER_COMPARE = 6,
};
// Characters operation 1 copies into its buffer at most (the matching-mode text and its end).
#define API_CP_PROFILE_NAME_CHARS 261

VPLX_BEGIN_DECLS
// Runs operation op on the record: 1 when it ran, 0 for an unknown op or a failed lookup (then
// nothing is written).
INT32 ApiStatusChapterProfileOp(DriverContext* ctx, UINT32 op, ChapterProfileOpRecord* record);
// The number of colour profiles (operation 0), 0 when the operation fails.
INT32 ApiColorProfileCount(DriverContext* ctx);
// The matching-mode text of profile `index` into `text` (API_CP_PROFILE_NAME_CHARS wide
// characters; empty when the operation fails); 1 or 0 (operation 1).
INT32 ApiColorProfileName(DriverContext* ctx, INT32 index, LPWSTR text);
VPLX_END_DECLS
