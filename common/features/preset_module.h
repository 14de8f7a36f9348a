// Presets without windows: the list edits that work directly on the per-user list (swap, move,
// delete, import of a preset file), the name searches, the decision of the save-preset dialog's
// OK, and the grey states of the maintenance dialog's buttons.
//
// The list is the printer's section of the user settings file: "Count" and per entry i the keys
// "PresetList<i>" (the preset file), "PresetList<i>Name" and "PresetList<i>Comment". Entry 0 is
// the driver's default preset: it is never moved, deleted or moved over. Every edit discards
// the preset snapshots, so that the next apply reads the files again. Names compare exactly
// (case-sensitive).
#pragma once
#include "settings/context/context.h"

#define PG_PRESET_OPTION_NONE 118   // vdmPresetNo when no preset is current
#define PG_PRESET_OPTION_FIRST 119  // the option value of entry 0
#define PG_PRESET_LIST_MAX 16

// What the save-preset dialog's OK leads to: a message to show (0 none) and, when the dialog
// may close, the new option value of vdmPresetNo.
typedef struct _PgPresetSaveDecision {
    UINT messageId;     // 10052, 10032, 10024, 10049 or 0
    BOOL close;         // TRUE: vdmPresetNo := presetNo and the dialog ends with OK
    LONG_PTR presetNo;  // f + 119, or 118 for a new preset
} PgPresetSaveDecision;

// One pair of the refresh-restore list: an item row of the context and its option value. The
// list ends with a pair of zeros.
typedef struct _PgPresetRestorePair {
    INT32 row;
    INT32 option;
} PgPresetRestorePair;

VPLX_BEGIN_DECLS
// The option values of every numeric printer-property and custom-paper item row, taken before the
// maintenance dialog's Refresh re-installs the presets; NULL when the context has no items or
// memory fails. Free it with PgPresetApplyRestoreList (or UtilFreeGlobal).
PgPresetRestorePair* PgPresetBuildRestoreList(DriverContext* ctx);
// Writes every pair's option value back to its row, so that a refresh never changes those
// settings, and frees the list. The number of rows written.
INT32 PgPresetApplyRestoreList(DriverContext* ctx, PgPresetRestorePair* list);
// The entry whose name (at most 260 characters read) equals name: preferred when that entry
// matches, else the first, else -1.
INT32 PgPresetFindByName(DriverContext* ctx, LPCWSTR name, INT32 preferred);
// The duplicate-name search. With index -1 every pair i < j of entries is compared and the first
// match gives j; with index >= 0 name (the edited name of that entry) is compared with every
// other entry and the first match gives j for index 0, index itself for index > 0. -1 when no
// name is used twice.
INT32 PgPresetFindDuplicateName(DriverContext* ctx, INT32 index, LPCWSTR name);
// Exchanges the file, name and comment of entries a and b (each pair read before either is
// written). FALSE for an index outside the list.
BOOL PgPresetSwapEntries(DriverContext* ctx, INT32 a, INT32 b);
// Empties the last entry's three keys and lowers "Count" by one. FALSE when index is not the
// last entry or is entry 0.
BOOL PgPresetRemoveLastEntry(DriverContext* ctx, INT32 index);  // no caller: kept for the interface
// The target of Move back (next FALSE) or Move next on entry e of count entries: e - 1 or e + 1
// when the move is allowed, else e (entry 0 neither moves nor is moved over).
INT32 PgPresetMoveTarget(INT32 e, INT32 count, BOOL next);
// Moves entry e one place back or on; the new position, or e when nothing moved.
INT32 PgPresetMoveEntry(DriverContext* ctx, INT32 e, BOOL next);
// Deletes entry s > 0 by carrying it to the end and removing the last entry. Returns the
// position to select afterwards (s, or the new last when s was the last), -1 when nothing was
// deleted (entry 0, or s outside the list).
INT32 PgPresetDeleteEntry(DriverContext* ctx, INT32 s);
// Appends the preset file as a new entry: its name and comment from the file's section of the
// printer, a missing name made of the file name without its last extension ("D:\sets\a.b.vsd"
// lists as "a.b"). FALSE when the list is full or the list cannot be written.
BOOL PgPresetImportFile(DriverContext* ctx, LPCWSTR path);
// The next file of a path chosen in the open-file dialog, whose first file name begins at
// nameOffset. When the text after the offset holds a blank it is a multiple selection in the
// classic form (the folder, then the names, each after a single blank): each name gives the
// folder, a backslash unless the folder ends with one, and the name. Otherwise the whole text is
// the one file. *cursor starts at 0 and moves on with each call. Returns 1 with the path in out
// (capacity characters), 0 when no file is left, -1 for a path that does not fit (skipped; the
// next call goes on with the following name).
INT32 PgPresetNextChosenFile(LPCWSTR chosen, INT32 nameOffset, INT32* cursor, LPWSTR out, INT32 capacity);
// Imports every file of the chosen path (as PgPresetNextChosenFile splits it) while the list
// has room; the number imported.
INT32 PgPresetImportChosenFiles(DriverContext* ctx, LPCWSTR chosen, INT32 nameOffset);
// The save-preset dialog's OK for the typed name with cur the option value of vdmPresetNo:
// answerReplace is the user's answer to 10032 (IDYES or IDNO), read only when that question is
// asked (a name of another preset while no preset is current). A name equal to entry 0's with
// no preset current replaces entry 0 without the question when it is writable.
PgPresetSaveDecision PgPresetDecideSave(DriverContext* ctx, LPCWSTR name, LONG_PTR cur, int answerReplace);
// The module's query callback: it answers no code (0), as do the installed-options,
// font-substitution and summary rows that share it.
INT32 PgPresetQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// The module's event callback: event 3, the grey states of the maintenance buttons.
INT32 PgPresetEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
