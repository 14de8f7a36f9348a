// The user's quality sets and watermarks kept in the per-user settings file: the list entries
// "QualityList%d" (a setting file) with their names, and the watermark sections "Stamp%d%s".
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The section of the per-user lists in the user settings file: the printer name.
LPCWSTR UsetGetListSection(DriverContext* ctx);

// Item 927 wdmUserSetName := the entry's "<key>Name" value (empty when missing).
BOOL UsetLoadQualityName(DriverContext* ctx, LPCWSTR listKey);

// Loads the quality file the entry names (VsuLoadFile with VSU_QUALITY), then its name.
INT32 UsetApplyQualityByKey(DriverContext* ctx, LPCWSTR listKey);
INT32 UsetApplyQualityIndex(DriverContext* ctx, INT32 index);

// "Stamp%d%s" with the index and the language code of vdmLanguageID; returns buf (at least
// USET_STAMP_SECTION_CHARS characters).
#define USET_STAMP_SECTION_CHARS 40
LPWSTR UsetFormatStampSection(LPWSTR buf, INT32 index, DriverContext* ctx);

// "StampCount" is written as decimal text into the language section of the user settings file
// (from the context's printer and driver records, as the count is read).
BOOL UsetSetStampCount(DriverContext* ctx, INT32 count);

// The watermark items of that section of the user settings file.
INT32 UsetLoadStampSection(DriverContext* ctx, LPCWSTR section);

// The watermark entry index, then vdmWmID := index.
INT32 UsetLoadStampIndex(DriverContext* ctx, INT32 index);

// "StampCount" of the display language's section of the user settings file (0 when absent),
// never more than the list holds (USET_STAMP_MAX).
INT32 UsetGetStampCount(DriverContext* ctx);
#define USET_STAMP_MAX 32

// While the watermark function is on and vdmWmKind is an allowed kind: the entry vdmWmID names.
INT32 UsetLoadSelectedStamp(DriverContext* ctx);
VPLX_END_DECLS
