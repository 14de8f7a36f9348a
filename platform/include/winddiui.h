// The printer interface's contract with the spooler, as far as the driver uses it: the modes
// of the devmode conversion.
#pragma once
#include "winnt.h"
#include "windef.h"

// fMode of DrvConvertDevMode.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04
