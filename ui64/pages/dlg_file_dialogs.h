// Setting-file and picture file dialogs: the page rows that are file dialogs (open, save, load
// or delete setting files, a stamp picture, an overlay file, a colour-data file, the folder of
// intermediate files) run the system's old-style file dialog with the row's template from the
// string library and the hook of this file. The hook checks the user's choice before the dialog
// may close; the last folder of each kind is remembered in the user settings file; the chosen
// path, the accepted flag and the pending setting-file action are left in the dialog record for
// the dialog engine.
//
// Design: one table row per kind (its flag bit, filter, title, start file and folder key); the
// hook works on the dialog's standard controls (<dlgs.h>: edt1 the name edit, lst2 the folder
// list, lst1 the file list, cmb1 the type list). Every refusal is a warning box and keeps the dialog open;
// trial loads run on a pushed history snapshot that is always restored. Several files chosen at
// once are taken from the file list's selected entries (a name may hold blanks) and handed on in
// the NUL-separated form: the folder, each name, then an empty name.
#pragma once
#include "pages/dlg_state.h"
#include <commdlg.h>
#include <dlgs.h>

// The file-dialog kinds: the flag bits of a page row (low 16 bits).
enum {
    DLG_FILE_OPEN = 0x100,          // open setting files, several at once (page 4001)
    DLG_FILE_MANAGER = 0x200,       // save, load or delete a setting file (page 4002)
    DLG_FILE_STAMP = 0x400,         // a stamp picture (page 4003)
    DLG_FILE_OVERLAY_SAVE = 0x800,  // save an overlay file (page 4007)
    DLG_FILE_OVERLAY = 0x1000,      // choose an overlay file (page 4008)
    DLG_FILE_SAVE = 0x2000,         // save a setting file (page 4009)
    DLG_FILE_COLOUR = 0x4000,       // a colour-data file (no page row carries it)
    DLG_FILE_FOLDER = 0x8000,       // the folder of intermediate files (page 4015)
};
// The setting-file manager's buttons, which are also its pending actions.
enum { DLG_FILE_ACTION_SAVE = 5001, DLG_FILE_ACTION_LOAD = 5002, DLG_FILE_ACTION_DELETE = 5003 };
// Longest text of the name edit and of the chosen path.
#define DLG_FILE_TEXT_CHARS 1025
// Longest path the save branches take (characters before the terminator).
#define DLG_FILE_SAVE_PATH_LIMIT 258

// The texts a prepared dialog record points at, owned by the caller for the dialog's life.
typedef struct _DlgFileDialogTexts {
    WCHAR title[DLG_FILE_TEXT_CHARS];
    WCHAR filter[2 * DLG_FILE_TEXT_CHARS + 32];
    WCHAR initialDir[MAX_PATH];
} DlgFileDialogTexts;

VPLX_BEGIN_DECLS
// The kind of a page row: its first kind bit in the order 0x100, 0x200, 0x4000, 0x400, 0x1000,
// 0x2000, 0x800, 0x8000; 0 for a row that is not a file dialog (or no row).
UINT32 DlgGetFileKind(const PageRow* row);
// The kind's pattern: for 0x4000 "*.*" when the dialog's type list shows its second entry (or
// later), else "*.vxm"; 0x400 "*.bmp"; 0x800, 0x1000 or page 1037 "*.vpo"; otherwise "*.vsu".
LPCWSTR DlgGetFileFilter(HWND dialog, const PageRow* row);
// TRUE when the pattern is "*.*", or when the last four characters of the path are "." and the
// pattern's three letters (each as it is or upper case).
BOOL DlgHasFilterExtension(HWND dialog, const PageRow* row, LPCWSTR path);
// TRUE when the path, in the active code page, opens for reading (the file is closed again);
// FALSE for a path the code page cannot hold.
BOOL DlgFileExists(LPCWSTR path);
// The key under which the kind's last folder is remembered, or NULL for kinds without one.
LPCWSTR DlgGetFolderKey(const PageRow* row);
// The kind's remembered folder into buf (MAX_PATH characters, empty by default); its length, 0
// for kinds without a key.
DWORD DlgGetRememberedFolder(DriverContext* ctx, const PageRow* row, LPWSTR buf);
// Remembers the folder of path (up to its last '\'; a drive root keeps its backslash) under the
// kind's key in the printer's section of the user settings file; nothing for kinds without one.
void DlgRememberFolder(DriverContext* ctx, const PageRow* row, LPCWSTR path);
// Fills the dialog record for the kind: flags (page 4001 several files at once), title, filter,
// start file (into ofn->lpstrFile, which the caller gives with nMaxFile), initial folder and, for
// the folder kind, the stored folder of intermediate files. Size, owner, instance, template,
// hook and custom data are the caller's. FALSE without context, row or file buffer.
BOOL DlgPrepareFileDialog(DriverContext* ctx, const PageRow* row, OPENFILENAMEW* ofn, DlgFileDialogTexts* texts);
// Runs the prepared dialog (save dialogs for 0x200 and 0x2000, open dialogs otherwise) and, on a
// valid choice, stores the path into the kind's item, remembers its folder and copies it into the
// dialog record's chosen path. TRUE on a valid choice.
BOOL DlgRunFileDialog(DriverContext* ctx, const PageRow* row, OPENFILENAMEW* ofn);
// The whole file dialog of a page row, owned by owner: the record with the row's template from
// the string library and the hook, prepared and run. TRUE on a valid choice; FALSE on Cancel, on
// a failure and for a row that is not a file dialog.
BOOL DlgOpenFileDialog(DriverContext* ctx, UINT16 pageId, HWND owner);
// The i-th file of the last choice as a full path into out (capacity characters): the path
// itself for a single file; FALSE when there is no such file or it does not fit.
BOOL DlgGetChosenFile(DriverContext* ctx, INT32 index, LPWSTR out, INT32 capacity);
// 1 when path names the same file as one of the setting files of the user's preset list or
// quality list (whatever the spelling of the path); 0 otherwise. Nothing is written.
INT32 DlgIsSettingsFileRegistered(DriverContext* ctx, LPCWSTR path);
// The hook of every file dialog of the pages; custom data of the record is the context.
UINT_PTR CALLBACK DlgFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
VPLX_END_DECLS
