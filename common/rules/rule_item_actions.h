// The action lists of the description nodes behind the items, run under the rules.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Runs the action list of the description node of every item that has one, in item-table
// order; returns the number of item rows.
INT32 ItemRunAllActions(DriverContext* ctx);
// The action list's result for one item, or 0 when the item or its node is missing.
UINT16 ItemRunActions(DriverContext* ctx, UINT16 itemId);
// Runs the action lists of the installed options of the printer's installable units (the
// duplex unit, the finisher): the model turns there off what needs a unit the
// printer has not, so that a job never asks the printer for it.
void RuleRunInstallableUnitActions(DriverContext* ctx);
VPLX_END_DECLS
