// What the model's rules allow now, as the application interface's status handlers ask it: the
// select state of a value on the item's active node, and the PJL value names of the values an
// item may take.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// ItemGetValueSelectState on the item's active node in the description (ISEL_*; 0 without a
// context or row).
INT32 ItemGetValueSelectStateActive(ItemDescriptor* row, UINT16 id, LONG_PTR value, DriverContext* ctx);
// The PJL value texts of the item's value list (the variable table's row of access 1 or 2) whose
// values the rules allow, each with its NUL and one more NUL. -1 when the item has no such list
// or memory runs out; 0 with length 0 when no value is allowed, 0 when the list fits `capacity`
// (copied); 1 with the list's length when the buffer is NULL or too small (nothing copied).
INT32 PjlGetAllowedValueNames(DriverContext* ctx, UINT16 id, INT32 capacity, LPSTR buffer, INT32* length);
VPLX_END_DECLS
