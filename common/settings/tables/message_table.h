// The driver's message table: 62 rows of a message id, the resource string it shows and the
// name the description's rules use for it. Constant and shared by every context.
#pragma once
#include "settings/tables/table_types.h"

typedef struct _MessageTable MessageTable;
typedef struct _MessageRow {
    UINT16 messageId;
    UINT16 stringId;
    UINT32 reserved;
    const char* name;
    UINT64 reserved2;
} MessageRow;
static_assert(sizeof(MessageRow) == 24, "MessageRow");

struct _MessageTable {
    INT16 count;
    const MessageRow* rows;
};

VPLX_BEGIN_DECLS
const MessageTable* TblGetMessageTable(void);
// The row whose name equals the given one exactly (strcmp), or NULL (also for NULL).
const MessageRow* TblFindMessageByName(const char* name);
VPLX_END_DECLS
