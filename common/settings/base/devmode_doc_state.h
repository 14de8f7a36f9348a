// The document state of a driver context: the flags of the last devmode merge with its answers
// about the tint-block plug-in, the two save sets of the output-paper adjustments and the
// chapter table of the job header. The merge owns the first part; the graphics library reaches
// the rest through DmGetDocSaveSet and DmGetChapterTableSlot (devmode_merge.h).
#pragma once
#include <windows.h>

// The output-paper adjustments of a document as saved before a change (saved: 1 while held).
typedef struct _DmDocSaveSet {
    INT32 saved;
    UINT32 outPaperSize;
    UINT32 scaleFunc;
    UINT32 scaleType;
} DmDocSaveSet;

enum { DM_DOC_SAVE_SETS = 2 };

typedef struct _DocumentState {
    UINT32 mergeFlags;         // flags of the last devmode merge (kept until the next one)
    INT32 tintBlockListed;     // the last merge's answers about the tint-block plug-in: in the
    INT32 tintBlockInstalled;  // queue's plug-in list, and installed in the driver directory
    DmDocSaveSet saveSets[DM_DOC_SAVE_SETS];
    void* chapterRows;               // the job header's chapter table (a global block), or NULL
    INT32 chapterCount;              // its rows
    INT32 chapterSavedCount;         // wdmChapterNum before the last delete or clear of entries
    INT32 chapterItemsLoaded;        // 1 once the chapter settings came from the user settings file
    struct _DmMergeMemo* mergeMemo;  // what the last remembered merge read and left (DmMergeRemembered), or NULL
} DocumentState;
