// The user's watermark list: its saves, re-saves and the model's watermarks.
#pragma once
#include "settings/context/context.h"

enum { USET_STAMP_SCRATCH = 256 };  // the watermark entry saved without touching the count

VPLX_BEGIN_DECLS
// Saves the current watermark as entry index under the named mutex: vdmWmID := index, the section
// written, then the count raised to index + 1 when it is not above index (not for
// USET_STAMP_SCRATCH). 0 and nothing written for a negative index or one of USET_STAMP_MAX or
// more (other than the scratch entry).
INT32 UsetSaveStampIndex(DriverContext* ctx, INT32 index);
// A new watermark entry at "StampCount" from the current settings, the count read and raised
// under the named mutex; its index, or -1 when the list is full or the save failed.
INT32 UsetAppendStamp(DriverContext* ctx);
// Removes entry index (below the count) under the named mutex: the entries after it move one
// place down, the count drops by one and the former last section is deleted, in that order. The
// settings are as before. 1, or 0 for an index that is not below the count.
INT32 UsetDeleteStampIndex(DriverContext* ctx, INT32 index);
// Every entry loaded and saved again; the settings are as before. 1.
INT32 UsetResaveStampList(DriverContext* ctx);
// "StampCount" of the model INI's language section (0 when absent, at most USET_STAMP_MAX).
INT32 UsetGetModelStampCount(DriverContext* ctx);  // no caller: kept for the interface
// The watermark items of that section of the model INI.
INT32 UsetLoadStampFromModelIni(DriverContext* ctx, INT32 index);  // no caller: kept for the interface
VPLX_END_DECLS
