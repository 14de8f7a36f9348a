// Administrator limits without windows: the display copies of the locked values, the locked
// defaults that description actions bring back, and the "Lock" entries that keep the preset and
// quality files of the user consistent with the lock bits.
//
// For a setting with key K, the key "K" + "Lock" beside K in a listed preset or quality file
// holds the file's own value of K while the lock is on; K itself then holds the locked value.
// Unlocking writes the saved value back and removes the entry. Lock upkeep writes only files
// inside the driver's folder or the user's own folder: a list entry that names any other file
// (the user settings file is writable by every user) is skipped.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Whether lock upkeep may write a file: an absolute path without "." or ".." parts inside the
// driver's folder or the user's folder.
BOOL PgLimitIsOwnFile(DriverContext* ctx, LPCWSTR path);
// Events 59 (preset files) and 60 (quality files).
void PgLimitWritePresetLocks(DriverContext* ctx);
// The preset (or quality) member file of entry index beside a bundle file "V<code><n>.vsb": the
// entry's digit in place of n and "vsd" (or, with the code raised by one, "vsq"). FALSE when
// the name has not that shape or the index has no digit.
BOOL PgLimitBundleMemberPath(LPCWSTR bundle, INT32 index, BOOL quality, LPWSTR out);
// The property sheets' events 63 and 64: the "Lock" keys of the locked settings leave the language section of every
// preset (or quality) member file a bundle export wrote.
void PgLimitStripBundlePresetLocks(DriverContext* ctx, LPCWSTR bundle);
void PgLimitStripBundleQualityLocks(DriverContext* ctx, LPCWSTR bundle);
// The module's callbacks in the builds without windows: query 312 and 10000-11976, events 59
// and 60 only (a bundle exported there keeps its members' "Lock" entries).
INT32 PgLimitQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgLimitEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
