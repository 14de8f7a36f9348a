// Checks the status handlers make before they keep a paper or job change: whether the
// description raises a given alert for a value, and whether the paper in force conflicts with
// the resolution once the paper items are computed again.
#pragma once
#include "settings/context/context.h"

// String ids of the alert messages the handlers test for.
#define API_ALERT_LOCKED_FREE_SIZE 10205  // a custom size while the administrator locks settings
#define API_ALERT_JOB_TYPE_CUSTOM_PAPER 10075

VPLX_BEGIN_DECLS
// 1 when the item's main node has an active alert whose message has string id stringId; with
// trial non-zero the item holds value during the test and its old value afterwards. 0 without
// an item, a node or such an alert.
INT32 ApiAlertIsMessage(DriverContext* ctx, UINT16 item, UINT16 stringId, LONG_PTR value, INT32 trial);
// Computes the paper items again from the settings (resolution from the destination resolution,
// source paper from the devmode's custom size when it carries one, else from the paper size, then
// the output paper) and answers the description's paper-against-resolution condition: non-zero
// when the paper in force conflicts.
INT32 ApiPaperFitsResolutionRule(DriverContext* ctx);
VPLX_END_DECLS
