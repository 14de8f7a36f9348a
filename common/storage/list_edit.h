// Edits of a list section of the user settings file, and the new setting file of a list entry.
#pragma once
#include "settings/context/context.h"

// Every change of a list (append, delete, move, name, count) reads the section whole, changes it
// in memory and writes it back in one section write, with the named mutex held from the read to
// the write: no neighbour's change is lost between them and a killed edit leaves the old or the
// new section. Begin gives up the file a killed save recorded under LIST_PENDING_FILE_KEY when
// no entry names it (the list's section goes from it, and the file when nothing else is left in
// it), and the private copies of that file the save left (VsuRemoveStaleStages).
// Begin gives NULL (and holds nothing) for a missing file name or section, or a section too
// large to read whole; Commit writes only when something changed, and Commit and Cancel release
// the mutex and free the edit.
#define LIST_PENDING_FILE_KEY TEXT("VsuPendingFile")
typedef struct ListEdit ListEdit;
#define LIST_EDIT_KEEP_PENDING 0x1u  // the edit of a save that made the pending file itself
// A new setting file for a list entry, made whole before the list names it: under the named
// mutex the first free name (UsetMakeNewVsuName) is recorded as pending, the current settings
// are saved into it (VsuSaveFile with saveFlags), and one edit then writes the entry's keys
// (formatKey(n, 0) the file, formatKey(n, k + 1) texts[k]), the count (index < 0: a new entry at
// the count, refused when the list holds `limit` entries) and drops the mark; with index >= 0
// only that existing entry's file key is set, and its texts with textsOfIndex (an entry given a
// new file and new names as one change). With `retire`, the file the entry named before: the edit
// that names the new file records it as pending in the same write, and Begin gives it up as a
// pending file once the list is on the disk (or with the next edit of the list), unless an entry
// still names it; only a file of the folder the new one is in. The entry's
// index, or -1 with nothing left behind.
enum { LIST_KEY_CHARS = 40, LIST_SCAN_LIMIT = 256 };
// The kinds of formatKey: an entry's file, then its texts (a name, and a preset's comment).
enum { LIST_KEY_FILE = 0, LIST_KEY_NAME = 1, LIST_KEY_COMMENT = 2 };
typedef struct {
    LPCWSTR ini, section, countKey;
    INT32 limit, index;
    UINT32 saveFlags;
    LPWSTR (*formatKey)(LPWSTR buf, INT32 n, INT32 kind);
    LPCWSTR texts[2];
    INT32 textCount;
    BOOL textsOfIndex;
    LPCWSTR retire;
} ListNewEntry;

VPLX_BEGIN_DECLS
ListEdit* ListEditBegin(DriverContext* ctx, LPCWSTR file, LPCWSTR section, UINT32 flags);
// The key's value (one pair of surrounding quotes taken off) into out; its length, 0 when missing.
DWORD ListEditGet(ListEdit* edit, LPCWSTR key, LPWSTR out, DWORD capacity);
// The key's value as a decimal number, or def when missing or empty.
INT32 ListEditGetInt(ListEdit* edit, LPCWSTR key, INT32 def);
// Sets the key (added at the section's end when new); a NULL value removes it. The value is
// written so that the profile API and ListEditGet read it back unchanged (blanks at its ends and
// a pair of quotes around it are kept). FALSE for a value holding a line end.
BOOL ListEditSet(ListEdit* edit, LPCWSTR key, LPCWSTR value);
BOOL ListEditSetInt(ListEdit* edit, LPCWSTR key, INT32 value);
// Writes the edited section and lets the mutex go; FALSE (the reason in the last error) when the
// section could not be written or did not reach the disk as the mutex went.
BOOL ListEditCommit(ListEdit* edit);
// Lets the mutex go without writing anything.
void ListEditCancel(ListEdit* edit);

// A new entry's file and the entry naming it; the entry's index, or -1 with the reason in the last
// error (the list and the files as they were).
INT32 ListSaveNewEntry(DriverContext* ctx, const ListNewEntry* entry);
VPLX_END_DECLS
