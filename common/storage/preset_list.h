// The user's preset list in the list section of the user settings file: up to sixteen entries
// "PresetList%d" (the preset's setting file) with "Name" and "Comment", applied, checked for
// read-only and given files of their own; and the in-memory snapshots that make switching back
// to a preset read no file.
//
// A snapshot is one block per entry holding, in item-table order, the values of the preset
// items (state bits 0x0C or 0xC0); restoring one sets or clears only the bits of bit items, so
// that other items sharing their word stay as they are.
#pragma once
#include "settings/context/context.h"

// Capacity of the preset list.
#define PRESET_LIST_MAX 16

VPLX_BEGIN_DECLS
// Entries n = 0-15 of the list section: "PresetList%d" the preset's setting file, + "Name" (at most
// 36 characters), + "Comment" (at most 512); "Count" the number of entries.
// "PresetList%d" with the index, "Name" appended for kind 1, "Comment" for kind 2; returns buf
// (at least PRESET_LIST_KEY_CHARS characters).
#define PRESET_LIST_KEY_CHARS 40
LPWSTR PresetFormatListKey(LPWSTR buf, INT32 index, INT32 kind);

// The entry of exactly "PresetList<n>" (n 0-15), or -1.
INT32 PresetKeyIndex(LPCWSTR key);

// "Count" of the list section (default 0).
INT32 PresetGetCount(DriverContext* ctx);

// The values of items 925 wdmPresetName and 926 wdmPresetComment in the current settings.
BYTE* PresetGetNameBuffer(DriverContext* ctx);
BYTE* PresetGetCommentBuffer(DriverContext* ctx);

// The snapshot of an entry (one block of the preset items' values): op 2 takes it (0), op 1
// restores it (1, or 0 without one; bit items by their own bit only), op 3 frees all, op 0
// forgets all without freeing; ops 1 and 2 give 0 for a key that names no entry 0-15.
INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation);

// Makes the entry current: its snapshot when one was taken, else its file (entry 0's when it has
// none; VsuLoadFile 0x8004). A file that cannot be loaded is warned about (message 10023) and
// entry 0 applied; only a file that is gone or unreadable empties the entry's link. Then its
// name and comment into 925/926, the watermark checked against "StampCount" (items 60/118), the
// snapshot taken and event 11. 1, or 0 without a context or key.
INT32 PresetApplyByKey(DriverContext* ctx, LPCWSTR key);

// Index 0-15: PresetApplyByKey of its key; any other index empties items 925 and 926. 1.
INT32 PresetSelectIndex(DriverContext* ctx, INT32 index);

// Reloads the entry from the driver's installed copy (the data directory, the entry file's base
// name with extension "vsd", its language section) when there is one; 1 when reloaded.
INT32 PresetReloadFromDataDir(DriverContext* ctx, INT32 index);

// FALSE when the file's "Readonly" (section: the printer name) reads 1.
BOOL PresetIsFileWritable(DriverContext* ctx, LPCWSTR file);

// FALSE for an index outside 0-15, else PresetIsFileWritable of the entry's file.
BOOL PresetIsIndexWritable(DriverContext* ctx, INT32 index);

// TRUE when entry `index` (0-15) has no file of its own: none, or one with the extension "vsr" (a
// user copy of an installed preset, which a save must not change).
BOOL PresetNeedsOwnFile(DriverContext* ctx, INT32 index);
// Gives an entry without a file, or one whose file has the extension "vsr" (a user copy of an
// installed preset), a new file (PresetSaveNewEntry: the current settings saved into the first
// free name before the entry names it). 1, or 0 when no name is free or the file could not be
// written (the entry then stays as it was).
INT32 PresetAssignVsuFile(DriverContext* ctx, INT32 index);
VPLX_END_DECLS
