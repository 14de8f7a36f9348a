// Saving and re-saving the user's presets, and adding entries to the preset list.
#pragma once
#include "settings/context/context.h"

// With flag 0x40 the user copy must be offered (PresetOfferedReason), else nothing is added; an
// empty or missing name becomes "NoName"; then PgPresetAppendEntry. 1 (0 only for a NULL copy or
// context): the install loops count their attempts themselves.
#define PRESET_APPEND_CHECK_OFFER 0x40u

VPLX_BEGIN_DECLS
// Saves the current settings with items 925 and 926 as the entry's "Name" and "Comment" as one
// change: a new file of the current settings (ListSaveNewEntry) that the entry names with them in
// one list edit, so that the entry, its names and its files are all changed or all as they were.
// The file the entry named before is given up with that edit when it is the entry's own and in
// the folder of the new one (its printer's section goes, the file when nothing else is in it);
// a shipped favourite's user copy stays. The preset snapshots are freed.
// 1, or 0 with the reason in the last error (an entry without a file: ERROR_FILE_NOT_FOUND).
INT32 PresetSaveIndex(DriverContext* ctx, INT32 index);
// PresetSaveIndex, and for an entry without a file (PresetNeedsOwnFile) a new file of its own
// named with the entry's name and comment in the same way. 1, or 0 with the reason in the last
// error.
INT32 PresetSaveIndexAsOwn(DriverContext* ctx, INT32 index);
// The current settings into the entry's file (VsuSaveFile with VSU_PRESET), without the name
// and comment; 0 without an entry file or when the save failed.
INT32 PresetSaveSettingsIndex(DriverContext* ctx, INT32 index);
// Every entry below "Count": its installed copy reloaded when there is one, applied, saved again;
// a "Readonly" value of its file survives the save. The settings are as before. 1, or 0 when the
// devmode history cannot be pushed.
INT32 PresetResaveList(DriverContext* ctx);
// Appends entry n = "Count" (file, name, comment; the user settings file of the context's printer
// and driver records), then "Count" = n + 1, and frees the snapshots. 0 and nothing written when
// the list already holds PRESET_LIST_MAX entries or the file is unknown.
INT32 PgPresetAppendEntry(DriverContext* ctx, LPCWSTR file, LPCWSTR name, LPCWSTR comment);
// A preset entry with a new setting file of the current settings (ListSaveNewEntry): index < 0
// appends an entry named `name` with `comment`, else entry `index` gets the new file. The
// entry's index, or -1 with nothing written.
INT32 PresetSaveNewEntry(DriverContext* ctx, LPCWSTR name, LPCWSTR comment, INT32 index);
// "Count" = 0 and the snapshots freed; 1 when written.
INT32 PgPresetClearList(DriverContext* ctx);

INT32 PresetAppendChecked(void* ignored, LPCWSTR userCopy, LPCWSTR name, LPCWSTR comment, UINT32 flags, DriverContext* ctx);
// Every user copy path is accepted (1).
BOOL PresetAcceptCopyPath(LPCWSTR userCopy, DriverContext* ctx);  // no caller: kept for the interface
VPLX_END_DECLS
