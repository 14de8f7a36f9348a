// The option walk the list-like control types share: the options of a control's description
// node in list order up to the first code 0, leaving out the options its rules disable (asked
// only when the node carries per-option conditions). An option code doubles as the resource id
// of the entry's text, picture and icon.
#pragma once
#include "settings/context/context_pages.h"

// Where a walk stands: the node and its next option record.
typedef struct _CtlOptionWalk {
    const FeatureNode* node;
    const void* next;
} CtlOptionWalk;

VPLX_BEGIN_DECLS
// Starts a walk over node's options (none for a NULL node or one without a value).
void CtlBeginOptionWalk(CtlOptionWalk* walk, const FeatureNode* node);
// The next option code, or 0 when the walk is over (at the end or at a code 0); *offered
// (when given) receives whether the rules leave it offered.
UINT16 CtlNextOption(DriverContext* ctx, CtlOptionWalk* walk, BOOL* offered);
// The next offered option code, or 0 when the walk is over.
UINT16 CtlNextOfferedOption(DriverContext* ctx, CtlOptionWalk* walk);
// The lowest and highest value of a control's numeric node (its NumericValue record): TRUE
// with both filled, FALSE (outputs untouched) without a numeric node.
BOOL CtlGetNumericRange(const ControlRow* control, LONG* minimum, LONG* maximum);
VPLX_END_DECLS
