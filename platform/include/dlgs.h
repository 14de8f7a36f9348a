// Control ids of the common dialogs' templates, for hook procedures and custom templates of the
// old-style file dialogs.
#pragma once

#define chx1 0x0410   // read-only check box
#define psh15 0x040e  // Help
#define stc1 0x0440   // the current folder
#define stc2 0x0441   // label of the file-type list
#define stc3 0x0442   // label of the file-name edit
#define stc4 0x0443   // label of the drive list
#define lst1 0x0460   // files of the current folder
#define lst2 0x0461   // folders: the path from the drive down, then the subfolders
#define cmb1 0x0470   // file types (the filter)
#define cmb2 0x0471   // drives
#define edt1 0x0480   // file name
