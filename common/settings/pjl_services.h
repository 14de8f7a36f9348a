// Records of the PJL job-variable table that the settings library reads (the table itself
// belongs to the application library's PJL engine), and the build without user interface.
#pragma once
#include "context.h"

typedef struct _PjlAssignment {
    const struct _PjlAssignment* next;
    UINT16 itemId;
    INT32 value;
} PjlAssignment;

typedef struct _PjlValueRow {
    UINT64 flags;               // bit 0: the value switches the feature off
    UINT64 value;
    const char* text;
    const PjlAssignment* firstAssignment;
    const void* conditions;
} PjlValueRow;

typedef struct _PjlValueList {
    UINT64 count;
    const PjlValueRow* rows;
} PjlValueList;

typedef struct _PjlCommandRow {
    UINT64 itemId;              // 0 = a row without a setting
    UINT64 accessMask;          // bit 0 job variable, bit 1 has a condition chain
    const void* conditions;
    const PjlValueList* values;
} PjlCommandRow;

typedef struct _PjlCommandTable {
    UINT32 count;
    const PjlCommandRow* rows;
} PjlCommandTable;

VPLX_BEGIN_DECLS
// The dialog callback of the feature modules of the builds without user interface.
INT32 ModDialogNone(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                    LPARAM lParam, void* priv);
// Process detach of the application library.
void PjlLibraryDetach(void);
VPLX_END_DECLS
