// The output paper's size through the rules.
#pragma once
#include "settings/context/context.h"
#include "settings/items/item_nodes.h"

VPLX_BEGIN_DECLS
// Size (0.1 mm) of the output paper (item 46): the document paper for code 1024, a custom size
// through RuleGetCustomPaperSize in slot mode, any other paper as if it were the document
// paper (item 8 is unchanged afterwards). 0 when the paper is not found.
INT32 DescGetOutputPaperSize(DriverContext* ctx, DescPaperSize* size);
VPLX_END_DECLS
