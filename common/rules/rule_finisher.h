// Whether the installed finisher can do what the settings ask of the output paper: take it at
// all, take it fed portrait or landscape, staple it at the chosen position, punch it with the
// chosen hole pattern; and in which direction the paper must be fed for the staple or punch
// position to land where the user wants it.
#pragma once
#include "rule_accessors.h"

// The kinds of finisher condition.
typedef enum RuleFinKind {
    RK_PORT_SET,
    RK_LAND_SET,
    RK_SUPPORT_SIZE,
    RK_PUNCH_TYPE_SUPPORT,
    RK_STAPLE_TYPE_SUPPORT,
    RK_SUPPORT_SIZE_EX,
    RK_SIZE_NOT_EXCLUDED,
    RK_COUNT
} RuleFinKind;

// Feed directions of RuleGetForceFeedDirection.
enum { RULE_FORCE_NONE = 0, RULE_FORCE_PORTRAIT = 1, RULE_FORCE_LANDSCAPE = 2, RULE_FORCE_EITHER = 3 };

VPLX_BEGIN_DECLS
// One finisher condition (0/1) of the families Fin1, Fin2, Fin3, Fin1Dom, Fin3Dom and Fin4Dom;
// 0 for another family and for a kind the family does not have (Fin3Dom punches nothing).
BOOL RuleFinisherCondition(DriverContext* ctx, RuleFinFamily family, RuleFinKind kind);
// The finisher condition behind a computed condition item: TRUE with *value filled when the
// id names one, FALSE for other ids.
BOOL RuleGetFinisherConditionById(DriverContext* ctx, UINT16 itemId, UINT32* value);
// 0 no requirement, 1 the paper must be fed portrait, 2 landscape, 3 either.
UINT16 RuleGetForceFeedDirection(DriverContext* ctx);
VPLX_END_DECLS
