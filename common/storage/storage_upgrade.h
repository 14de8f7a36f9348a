// Settings versions: the comparison of a stored version (of a devmode or a setting file) with
// the model's, and the step-wise conversion of older settings of the same generation through
// the description's conversion rule set.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS

// Answers of InstCompareVersions and InstCompareDevmodeVersion (-1 for no devmode).
enum { INST_DEVMODE_AS_IS = 0, INST_DEVMODE_UPGRADE = 1, INST_DEVMODE_FOREIGN = 2 };

// A stored settings version against the current one, each read as generation (v / 100) and
// step (v % 100): 2 when both generations are below 3; with the same generation 1 when the
// stored step is lower, else 0; 0 for a higher stored generation, 2 for a lower one.
INT32 InstCompareVersions(UINT32 stored, UINT32 current);

// InstCompareVersions of the devmode's private version (dmSize + 137) and the model's current
// version; 2 for a devmode too short to hold a version, -1 for none.
INT32 InstCompareDevmodeVersion(const DEVMODEW* devmode);

// Runs the description's rule set "VPD_ConvertDevmode" once per step from + 1 ... to, item
// 1020 wdmConvertVersion holding the step's version (the rule may move it on to skip steps; the
// walk ends once it reads `to` or more). A description without the rule set runs nothing. 0
// only when the symbol table lacks the rule's name, else 1.
INT32 InstRunConvertDevmodeRule(UINT32 from, UINT32 to, DriverContext* ctx);

// When the comparison gives 1: the conversion from the devmode's version to the current one on
// the context's settings, then the current version into the context's own devmode; the rule
// run's result. Otherwise 0 and nothing changes. The given devmode is only read.
INT32 InstUpgradeDevmode(const DEVMODEW* devmode, DriverContext* ctx);
VPLX_END_DECLS
